#include "instrument/HookCall.h"

#include <array>
#include <iterator>
#include <deque>
#include <utility>

#include "model/Failure.h"
#include "model/Pretty.h"
#include "model/Show.h"

namespace pellork {

namespace {

AnnotationSet commentSet(const char* text) { return SomeAnns{{AnnC{text}}, nullptr}; }

// The comments the instructions carry in the debugging form, per kind: the
// saves, the three middle instructions, the restores.
struct HookComments {
    AnnotationSet save, steps[3], rest;
};

const HookComments& commentsOf(AccessKind kind) {
    static const std::array<HookComments, 3> v = {{
        {commentSet("save"), {commentSet("rd-1"), commentSet("rd-2"), commentSet("rd-3")}, commentSet("rest")},
        {commentSet("save"), {commentSet("mo-1"), commentSet("mo-2"), commentSet("mo-3")}, commentSet("rest")},
        {commentSet("save"), {commentSet("wr-1"), commentSet("wr-2"), commentSet("wr-3")}, commentSet("rest")},
    }};
    return v[static_cast<std::size_t>(kind)];
}

std::string hookName(AccessKind kind, std::int32_t size) {
    static const std::array<std::string, 3> prefixes = {"zorvane_hook_Rd", "zorvane_hook_Mo", "zorvane_hook_Wr"};
    return prefixes[static_cast<std::size_t>(kind)] + showInt(size);
}

// The operand list of the call of kind's hook for an access of `size`
// bytes, made once per kind and size and shared by every call to that hook.
// The lists stay where they are made (a deque does not move its elements
// when it grows).
const SharedVec<Operand>& callOperands(AccessKind kind, std::int32_t size) {
    static std::array<std::deque<std::pair<std::int32_t, SharedVec<Operand>>>, 3> made;
    auto& known = made[static_cast<std::size_t>(kind)];
    for (const auto& [s, ops] : known)
        if (s == size) return ops;
    known.emplace_back(size, SharedVec<Operand>{OP_D{constOf(posName(hookName(kind, size)))}});
    return known.back().second;
}

// The registers the call saves, pushed in this order and restored in the
// reverse order; nothing else is pushed before the leal.
constexpr Register kSaved[] = {Register::EAX, Register::EBX};
constexpr std::int32_t kPushedBytes = 4 * static_cast<std::int32_t>(std::size(kSaved));
// The classifier writes the implicit stack slots of pushl, call, popl and
// ret for a stack with two more words on it.
constexpr std::int32_t kImplicitSlotsPushedBytes = 8;

// The operand list of a save or restore of r, shared by every call.
const SharedVec<Operand>& regOperand(Register r) {
    static const std::array<SharedVec<Operand>, kRegisterCount> lists = [] {
        std::array<SharedVec<Operand>, kRegisterCount> v;
        for (int i = 0; i < kRegisterCount; ++i) v[static_cast<std::size_t>(i)] = {OP_REG{static_cast<Register>(i)}};
        return v;
    }();
    return lists[static_cast<std::size_t>(r)];
}

Operand recordOperandOf(std::string offset) {
    std::vector<SignedFormula> terms;
    terms.reserve(2);
    terms.push_back(posLabel("$.Lzorvane_magic_buckets"));
    terms.push_back(posNum(std::move(offset)));
    return Operand(std::in_place_type<OP_D>, OP_D{Const{std::move(terms)}});
}

bool isEspBased(const AddrMode& m) {
    if (const AM_B* b = std::get_if<AM_B>(&m)) return b->base == Register::ESP;
    if (const AM_BI* b = std::get_if<AM_BI>(&m)) return b->base == Register::ESP;
    if (const AM_BIS* b = std::get_if<AM_BIS>(&m)) return b->base == Register::ESP;
    return false;
}

}  // namespace

std::vector<Insn> hookCallInsns(AccessKind kind, std::int32_t size, Operand address, Operand record) {
    const HookComments& c = commentsOf(kind);
    std::vector<Insn> out;
    out.reserve(2 * std::size(kSaved) + 3);
    for (Register r : kSaved) out.push_back(Insn{c.save, Opcode::O_pushl, regOperand(r)});
    out.push_back(Insn{c.steps[0], Opcode::O_leal, {std::move(address), OP_REG{Register::EAX}}});
    out.push_back(Insn{c.steps[1], Opcode::O_movl, {std::move(record), OP_REG{Register::EBX}}});
    out.push_back(Insn{c.steps[2], Opcode::O_call, callOperands(kind, size)});
    for (auto r = std::rbegin(kSaved); r != std::rend(kSaved); ++r)
        out.push_back(Insn{c.rest, Opcode::O_popl, regOperand(*r)});
    return out;
}

HookAccess hookAccessOf(const Annotation& a) {
    if (const AnnR* r = std::get_if<AnnR>(&a)) return {AccessKind::Read, r->size, &r->op};
    if (const AnnM* m = std::get_if<AnnM>(&a)) return {AccessKind::Modify, m->size, &m->op};
    if (const AnnW* w = std::get_if<AnnW>(&a)) return {AccessKind::Write, w->size, &w->op};
    // Fixed output text (model/Failure.h): "useAnnot" is the report's wording.
    internal("useAnnot on comment annotation");
}

Operand recordOperand(std::int32_t k) { return recordOperandOf(showInt(recordOffset(k))); }

const Operand& lealOperand(const Operand& o, Opcode op, bool implicitStack, Operand& adjusted) {
    // The destination of popl is formed after the stack pointer is raised.
    const std::int32_t extra = implicitStack            ? kPushedBytes - kImplicitSlotsPushedBytes
                               : op == Opcode::O_popl ? kPushedBytes + 4
                                                      : kPushedBytes;
    if (extra == 0) return o;
    if (const OP_A* a = std::get_if<OP_A>(&o)) {
        if (!isEspBased(a->m)) return o;
        adjusted = OP_DA{constOf(posNum(showInt(extra))), a->m};
        return adjusted;
    }
    if (const OP_DA* d = std::get_if<OP_DA>(&o)) {
        if (!isEspBased(d->m)) return o;
        std::vector<SignedFormula> terms = d->c.terms;
        terms.push_back(posNum(showInt(extra)));
        adjusted = OP_DA{Const{std::move(terms)}, d->m};
        return adjusted;
    }
    return o;
}

HookCallText::HookCallText(AccessKind kind, std::int32_t size) {
    // The stand-ins print as themselves: a name and a number are written as
    // their text.
    constexpr char kAddress = '\x01', kOffset = '\x02';
    const std::vector<Insn> insns = hookCallInsns(kind, size, OP_D{constOf(posName(std::string(1, kAddress)))},
                                                  recordOperandOf(std::string(1, kOffset)));
    TextBuffer text;
    for (std::size_t i = 0; i + 1 < insns.size(); ++i) writeFinalInsnLine(text, insns[i]);
    std::string_view head = text.view();
    head.remove_suffix(1);  // the newline behind the last but one instruction
    const std::size_t address = head.find(kAddress), offset = head.find(kOffset);
    if (address == std::string_view::npos || offset == std::string_view::npos ||
        head.find(kAddress, address + 1) != std::string_view::npos ||
        head.find(kOffset, offset + 1) != std::string_view::npos)
        internal("HookCallText: the hook call must show its address and its record once each");
    offsetFirst_ = offset < address;
    const std::size_t first = offsetFirst_ ? offset : address, second = offsetFirst_ ? address : offset;
    pieces_[0] = head.substr(0, first);
    pieces_[1] = head.substr(first + 1, second - first - 1);
    pieces_[2] = head.substr(second + 1);
    text.clear();
    writeFinalInsnLine(text, insns.back());
    last_ = text.view().substr(0, text.size() - 1);
    lastShape_ = peepShapeOf(insns.back());
}

void HookCallText::append(std::string& out, std::string_view address, std::string_view offset,
                          bool withoutLast) const {
    out += pieces_[0];
    out += offsetFirst_ ? offset : address;
    out += pieces_[1];
    out += offsetFirst_ ? address : offset;
    out += pieces_[2];
    if (withoutLast) return;
    out += '\n';
    out += last_;
}

std::uint32_t HookCallTexts::formOf(AccessKind kind, std::int32_t size) {
    // Neighbouring accesses are mostly of one form.
    if (last_ < keys_.size() && keys_[last_].kind == kind && keys_[last_].size == size) return last_;
    for (std::uint32_t i = 0; i < keys_.size(); ++i)
        if (keys_[i].kind == kind && keys_[i].size == size) return last_ = i;
    keys_.push_back({kind, size});
    texts_.emplace_back(kind, size);
    return last_ = static_cast<std::uint32_t>(keys_.size() - 1);
}

}  // namespace pellork
