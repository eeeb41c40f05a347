#pragma once
// The hook call that level 2 puts in front of every memory access: its
// instructions, defined once, and their final text, printed from those
// instructions.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/Peephole.h"
#include "model/Asm.h"
#include "model/AnnotationQueries.h"
#include "x86/Classify.h"  // AccessKind, isImplicitStackAnn

namespace pellork {

// What a hook call needs of one access: its kind, its size and the operand
// it accesses. A comment annotation has none: an internal error.
struct HookAccess {
    AccessKind kind;
    std::int32_t size;
    const Operand* operand;
};
HookAccess hookAccessOf(const Annotation& a);

// The byte offset of instruction k's record among the records.
inline std::int32_t recordOffset(std::int32_t k) { return 28 * k; }

// $.Lzorvane_magic_buckets+28k: the address of instruction k's record.
Operand recordOperand(std::int32_t k);

// The hook call of an access of `kind` and `size`: the saves, the leal of
// the address into %eax, the record's address into %ebx, the call of the
// hook for the kind and size, the restores. Its instructions, with
// `address` the operand whose address the leal takes and `record` the
// record's address. The one definition of the sequence: the lines and the
// text both come from it.
std::vector<Insn> hookCallInsns(AccessKind kind, std::int32_t size, Operand address, Operand record);

// The operand whose address the leal takes for an access of o by an
// instruction `op`: o, but for a named operand based on %esp, which lies as
// many bytes higher as the call has pushed by then (4 more for the
// destination of popl, which forms that address after raising the stack
// pointer). `implicitStack` tells an implicit stack access of pushl, call,
// popl or ret, which the classifier writes for two pushed words already.
// The adjusted operand is made in `adjusted`.
const Operand& lealOperand(const Operand& o, Opcode op, bool implicitStack, Operand& adjusted);

// The hook calls in front of an instrumented instruction, one per access in
// the order of its annotations: call(kind, size, address) for each, with
// `address` the operand whose address the leal takes. The whole annotation
// list is taken first, so a failure pending behind the first access is
// raised before the first call; a comment among the accesses is raised as
// it is reached. Whoever puts the calls out makes them all before the first
// goes out.
template <class Call>
void forEachHookCall(const Insn& insn, Call call) {
    const std::vector<Annotation>& anns = annsOf(insn.anns);
    for (std::size_t idx = 0; idx < anns.size(); ++idx) {
        const HookAccess a = hookAccessOf(anns[idx]);
        Operand adjusted;
        call(a.kind, a.size, lealOperand(*a.operand, insn.op, isImplicitStackAnn(insn.op, idx, anns.size()), adjusted));
    }
}

// The final text of the hook call of one access form (kind and size):
// printed once from hookCallInsns, with stand-ins for the leal's operand and
// the record offset, and cut at them; a call's text is the pieces with the
// access's operand text and offset put in.
class HookCallText {
public:
    HookCallText(AccessKind kind, std::int32_t size);
    // Appends the call's text, its lines separated by newlines and none
    // behind the last; without the last instruction's line when
    // `withoutLast`.
    void append(std::string& out, std::string_view address, std::string_view offset, bool withoutLast) const;
    // The last instruction's text (no newline) and its shape in the
    // peephole pass.
    std::string_view lastLine() const { return last_; }
    PeepShape lastShape() const { return lastShape_; }

private:
    // pieces_[0], the first stand-in's text, pieces_[1], the second's,
    // pieces_[2] (without the last line); the address comes first unless
    // offsetFirst_.
    std::string pieces_[3];
    bool offsetFirst_ = false;
    std::string last_;
    PeepShape lastShape_ = PeepShape::Real;
};

// The texts of the access forms a program uses, each made when it is first
// asked for and numbered in that order.
class HookCallTexts {
public:
    std::uint32_t formOf(AccessKind kind, std::int32_t size);
    const HookCallText& at(std::uint32_t form) const { return texts_[form]; }

private:
    struct Key {
        AccessKind kind;
        std::int32_t size;
    };
    std::vector<Key> keys_;
    std::deque<HookCallText> texts_;
    std::uint32_t last_ = 0;
};

}  // namespace pellork
