#include "instrument/Level2.h"

#include "model/LineStore.h"

#include <array>
#include <deque>
#include <exception>
#include <string>
#include <string_view>

#include "instrument/CcTable.h"
#include "instrument/Render.h"
#include "model/ListUtils.h"
#include "model/Output.h"
#include "model/Pretty.h"
#include "model/Show.h"
#include "x86/Classify.h"

namespace pellork {

namespace {

// ---------------------------------------------------------------- shared constants

// The first term of every record operand: the immediate address of the records.
const SignedFormula& posMagicBucketsImm() {
    static const SignedFormula v = posLabel("$.Lzorvane_magic_buckets");
    return v;
}

AnnotationSet commentSet(const char* text) { return SomeAnns{{AnnC{text}}, nullptr}; }

const AnnotationSet& saveAnns() {
    static const AnnotationSet v = commentSet("save");
    return v;
}

const AnnotationSet& restAnns() {
    static const AnnotationSet v = commentSet("rest");
    return v;
}

// Access kinds in the order read, modify, write.
enum Kind : std::size_t { kRead, kModify, kWrite };

// The numbered comments of the three middle instructions, per kind.
const std::array<AnnotationSet, 3>& stepAnns(Kind kind) {
    static const std::array<std::array<AnnotationSet, 3>, 3> v = {{
        {commentSet("rd-1"), commentSet("rd-2"), commentSet("rd-3")},
        {commentSet("mo-1"), commentSet("mo-2"), commentSet("mo-3")},
        {commentSet("wr-1"), commentSet("wr-2"), commentSet("wr-3")},
    }};
    return v[kind];
}

const std::string& hookPrefix(Kind kind) {
    static const std::array<std::string, 3> v = {"zorvane_hook_Rd", "zorvane_hook_Mo",
                                                 "zorvane_hook_Wr"};
    return v[kind];
}

const std::vector<Insn>& hookSaveInsns() {
    static const std::vector<Insn> v = {
        Insn{saveAnns(), Opcode::O_pushl, {OP_REG{Register::EAX}}},
        Insn{saveAnns(), Opcode::O_pushl, {OP_REG{Register::EBX}}},
    };
    return v;
}

const std::vector<Insn>& hookRestInsns() {
    static const std::vector<Insn> v = {
        Insn{restAnns(), Opcode::O_popl, {OP_REG{Register::EBX}}},
        Insn{restAnns(), Opcode::O_popl, {OP_REG{Register::EAX}}},
    };
    return v;
}

// The restores as the final text needs them: the same operand lists (whose
// text the renderer keeps by their identity), without the comments, which
// only the stage's dump shows.
const std::vector<Insn>& hookRestTextInsns() {
    static const std::vector<Insn> v = [] {
        std::vector<Insn> out;
        for (const Insn& i : hookRestInsns()) out.push_back(Insn{DontAnnMe{}, i.op, i.operands});
        return out;
    }();
    return v;
}

const SignedFormula& posNum8() {
    static const SignedFormula v = posNum("8");
    return v;
}

const SignedFormula& posNum12() {
    static const SignedFormula v = posNum("12");
    return v;
}

// ---------------------------------------------------------------- the %esp adjustment

bool isEspBased(const AddrMode& m) {
    if (const AM_B* b = std::get_if<AM_B>(&m)) return b->base == Register::ESP;
    if (const AM_BI* b = std::get_if<AM_BI>(&m)) return b->base == Register::ESP;
    if (const AM_BIS* b = std::get_if<AM_BIS>(&m)) return b->base == Register::ESP;
    return false;
}

// The operand whose address the leal computes. By the time the leal runs the
// sequence has pushed %eax and %ebx, so an operand that the instruction names
// relative to %esp lies 8 bytes higher than it reads; the destination of a
// popl 12, because popl forms that address after raising the stack pointer.
// The implicit stack slots are written for the pushed stack already.
Operand lealOperand(const Operand& o, Opcode op, bool implicitStack) {
    if (implicitStack) return o;
    const SignedFormula& extra = op == Opcode::O_popl ? posNum12() : posNum8();
    if (const OP_A* a = std::get_if<OP_A>(&o)) {
        if (isEspBased(a->m)) return OP_DA{constOf(extra), a->m};
    } else if (const OP_DA* d = std::get_if<OP_DA>(&o)) {
        if (isEspBased(d->m)) {
            std::vector<SignedFormula> terms = d->c.terms;
            terms.push_back(extra);
            return Operand(std::in_place_type<OP_DA>, OP_DA{Const{std::move(terms)}, d->m});
        }
    }
    return o;
}

// ---------------------------------------------------------------- sequences

// The operands of the call of kind's hook for an access of `size` bytes,
// built once per kind and size; they stay where they are made (a deque does
// not move its elements when it grows), since accesses keep their address.
const SharedVec<Operand>& callOperands(Kind kind, std::int32_t size) {
    static std::array<std::deque<std::pair<std::int32_t, SharedVec<Operand>>>, 3> made;
    auto& known = made[kind];
    for (const auto& [s, ops] : known)
        if (s == size) return ops;
    known.emplace_back(size, SharedVec<Operand>{OP_D{constOf(posName(hookPrefix(kind) + showInt(size)))}});
    return known.back().second;
}

// [o, %r], moving o in.
SharedVec<Operand> twoOperands(Operand o, Register r) {
    std::vector<Operand> ops;
    ops.reserve(2);
    ops.push_back(std::move(o));
    ops.emplace_back(std::in_place_type<OP_REG>, OP_REG{r});
    return ops;
}

// The parts of one access's sequence that depend on the access.
struct Access {
    const std::array<AnnotationSet, 3>* comments;  // of the leal, the movl and the call
    SharedVec<Operand> lealOperands;
    const SharedVec<Operand>* callOperands;
};

Access accessOf(const Annotation& a, Opcode op, bool implicitStack) {
    Kind kind;
    std::int32_t size;
    const Operand* operand;
    if (const AnnR* r = std::get_if<AnnR>(&a)) {
        kind = kRead;
        size = r->size;
        operand = &r->op;
    } else if (const AnnM* m = std::get_if<AnnM>(&a)) {
        kind = kModify;
        size = m->size;
        operand = &m->op;
    } else if (const AnnW* w = std::get_if<AnnW>(&a)) {
        kind = kWrite;
        size = w->size;
        operand = &w->op;
    } else {
        internal("useAnnot on comment annotation");
    }
    return Access{&stepAnns(kind), twoOperands(lealOperand(*operand, op, implicitStack), Register::EAX),
                  &callOperands(kind, size)};
}

// The instructions that every sequence shares: the two saves, then the two
// restores.
struct FixedInsns {
    const std::vector<Insn>& saves = hookSaveInsns();
    const std::vector<Insn>& rests = hookRestInsns();
};

// Instruction `step` (0 to 6) of an access's sequence, loading `record`.
Insn sequenceInsn(const FixedInsns& fixed, const Access& a, const SharedVec<Operand>& record, std::size_t step) {
    switch (step) {
    case 0:
    case 1: return fixed.saves[step];
    case 2: return Insn{(*a.comments)[0], Opcode::O_leal, a.lealOperands};
    case 3: return Insn{(*a.comments)[1], Opcode::O_movl, record};
    case 4: return Insn{(*a.comments)[2], Opcode::O_call, *a.callOperands};
    default: return fixed.rests[step - 5];
    }
}

SharedVec<Operand> recordOperands(std::int32_t k) { return twoOperands(recordOperand(k), Register::EBX); }

// ---------------------------------------------------------------- the text of a hook call's head

// What the text of a hook call needs of one access.
struct AccessRef {
    Kind kind;
    std::int32_t size;
    const Operand* operand;
};

AccessRef accessRefOf(const Annotation& a) {
    if (const AnnR* r = std::get_if<AnnR>(&a)) return {kRead, r->size, &r->op};
    if (const AnnM* m = std::get_if<AnnM>(&a)) return {kModify, m->size, &m->op};
    if (const AnnW* w = std::get_if<AnnW>(&a)) return {kWrite, w->size, &w->op};
    internal("useAnnot on comment annotation");
}

// The final text of lealOperand(o, op, implicitStack), without making it:
// the displacement of an operand based on %esp gets the pushed words as one
// more term, which is its whole text when it had none of its own.
void appendLealOperand(std::string& out, const Operand& o, Opcode op, bool implicitStack) {
    if (!implicitStack) {
        const std::string_view extra = op == Opcode::O_popl ? "12" : "8";
        if (const OP_A* a = std::get_if<OP_A>(&o)) {
            if (isEspBased(a->m)) {
                out += extra;
                appendAddrMode(out, a->m);
                return;
            }
        } else if (const OP_DA* d = std::get_if<OP_DA>(&o)) {
            if (isEspBased(d->m)) {
                const std::size_t start = out.size();
                appendConst(out, d->c);
                // A constant's text never starts with "+": the sign of the
                // added term goes only behind text of the constant's own.
                if (out.size() != start) out += '+';
                out += extra;
                appendAddrMode(out, d->m);
                return;
            }
        }
    }
    appendOperand(out, o);
}

// The constant pieces of the head's text around the leal operand, the
// record number and the size.
constexpr std::string_view kHeadLead = "\tpushl %eax\n\tpushl %ebx\n\tleal ";
constexpr std::string_view kHeadRecord = ",%eax\n\tmovl $.Lzorvane_magic_buckets+";
constexpr std::string_view kHeadCall[3] = {",%ebx\n\tcall zorvane_hook_Rd", ",%ebx\n\tcall zorvane_hook_Mo",
                                           ",%ebx\n\tcall zorvane_hook_Wr"};
// The head's bytes besides the operand's: the pieces, the record number and
// the size (at most 11 bytes each).
constexpr std::size_t kHeadFixedBytes = kHeadLead.size() + kHeadRecord.size() + kHeadCall[0].size() + 2 * 11;

inline char* put(char* p, std::string_view s) {
    copyBytes(p, s.data(), s.size());
    return p + s.size();
}

// Writes the head's text at p, which has room for kHeadFixedBytes and the
// operand's text; returns its end.
char* writeHead(char* p, Kind kind, std::int32_t size, std::string_view operand, std::string_view record) {
    p = put(p, kHeadLead);
    p = put(p, operand);
    p = put(p, kHeadRecord);
    p = put(p, record);
    p = put(p, kHeadCall[kind]);
    return writeInt(p, size);
}

// The head's text for an access, `record` being the text of 28k; the
// operand's text is made in `scratch`, whose room is kept.
std::string headText(const AccessRef& a, Opcode op, bool implicitStack, std::string_view record,
                     std::string& scratch) {
    scratch.clear();
    appendLealOperand(scratch, *a.operand, op, implicitStack);
    constexpr std::size_t kRoom = 256;
    if (kHeadFixedBytes + scratch.size() <= kRoom) {
        char text[kRoom];
        const char* end = writeHead(text, a.kind, a.size, scratch, record);
        return std::string(text, static_cast<std::size_t>(end - text));
    }
    std::string text(kHeadFixedBytes + scratch.size(), '\0');
    const char* end = writeHead(text.data(), a.kind, a.size, scratch, record);
    text.resize(static_cast<std::size_t>(end - text.data()));
    return text;
}

// The hook calls in front of one instrumented instruction: seven
// instructions per access, in the order of its annotations, all loading the
// instruction's one record. Made one instruction at a time as they are
// written; only the record, the leal operands and the call per access are
// made for the instruction, everything else is shared.
class HookCalls {
public:
    // Instruction number k with instruction i. The whole annotation list is
    // taken: a failure pending behind the first access is raised here, as is
    // a comment among the annotations, before any call exists.
    void reset(std::int32_t k, const Insn& i) {
        const std::vector<Annotation>& anns = annsOf(i.anns);
        accesses_.clear();
        for (std::size_t idx = 0; idx < anns.size(); ++idx)
            accesses_.push_back(accessOf(anns[idx], i.op, isImplicitStackAnn(i.op, idx, anns.size())));
        record_ = recordOperands(k);
    }
    std::size_t size() const { return 7 * accesses_.size(); }
    Insn at(std::size_t j) const { return sequenceInsn(fixed_, accesses_[j / 7], record_, j % 7); }

private:
    FixedInsns fixed_;
    std::vector<Access> accesses_;
    SharedVec<Operand> record_;
};

}  // namespace

Operand recordOperand(std::int32_t k) {
    std::vector<SignedFormula> terms;
    terms.reserve(2);
    terms.push_back(posMagicBucketsImm());
    terms.push_back(posNum(showInt(28 * k)));
    return Operand(std::in_place_type<OP_D>, OP_D{Const{std::move(terms)}});
}

std::vector<Insn> useAnnot(std::int32_t k, const Annotation& a, Opcode op, bool implicitStack) {
    const Access access = accessOf(a, op, implicitStack);
    const SharedVec<Operand> record = recordOperands(k);
    std::vector<Insn> out;
    out.reserve(7);
    const FixedInsns fixed;
    for (std::size_t step = 0; step < 7; ++step) out.push_back(sequenceInsn(fixed, access, record, step));
    return out;
}

void appendHookHead(std::string& out, std::int32_t k, const Annotation& a, Opcode op, bool implicitStack) {
    const AccessRef access = accessRefOf(a);
    char record[12];
    std::string scratch;
    out += headText(access, op, implicitStack,
                    std::string_view(record, static_cast<std::size_t>(writeInt(record, 28 * k) - record)), scratch);
}

std::vector<AsmLine> hookLines(std::int32_t n, const CostCentre& c, Insn i,
                               std::vector<Insn> sequences) {
    std::vector<AsmLine> out;
    out.reserve(sequences.size() + 1);
    for (auto& s : sequences) out.push_back(Real{n, c, std::move(s)});
    out.push_back(Real{n, c, std::move(i)});
    return out;
}

std::pair<std::int32_t, std::vector<AsmLine>> synthLine2(std::int32_t k, AsmLine line) {
    Real* r = std::get_if<Real>(&line);
    if (!r || !hasAccessAnn(r->insn.anns)) {
        std::vector<AsmLine> same;
        same.push_back(std::move(line));
        return {k, std::move(same)};
    }
    HookCalls hooks;
    hooks.reset(k, r->insn);
    std::vector<Insn> sequences;
    sequences.reserve(hooks.size());
    for (std::size_t j = 0; j < hooks.size(); ++j) sequences.push_back(hooks.at(j));
    return {k + 1, hookLines(r->line, r->cc, std::move(r->insn), std::move(sequences))};
}

namespace {

// The program held while the supply/usage check waits for the whole stage.
struct HeldProgram {
    LineStore lines;
    CcTableBuilder supplied;  // the cooked points of the supplied cost centres
};

// Takes the whole stage, each line marked with whether it is instrumented,
// and checks that every instrumented instruction has its cost centre.
void holdProgram(Generator<AsmLine>& ccs, HeldProgram& h) {
    std::size_t used = 0;
    while (auto l = ccs.pull()) {
        bool instrumented = false;
        if (const Real* r = std::get_if<Real>(&*l)) {
            instrumented = hasAccessAnn(r->insn.anns);
            if (instrumented) ++used;
            if (r->cc.isCC()) h.supplied.add(r->cc);
        }
        h.lines.push(*l, instrumented);
    }
    if (h.supplied.points() != used) internal("doFile: cc supply/usage mismatch\n");
}

}  // namespace

Generator<AsmLine> synthLevel2(Generator<AsmLine> ccs) {
    // Everything before the first line: the whole stage, its count of
    // instrumented instructions and the cost centres it supplies.
    HeldProgram held;
    holdProgram(ccs, held);

    // The lines as synthLine2 makes them, threading the instruction number,
    // each hook line made as it is delivered.
    std::int32_t k = 0;
    HookCalls hooks;
    LineStore::Reader lines = held.lines.read();
    bool instrumented;
    while (AsmLine* l = lines.next(instrumented)) {
        if (instrumented) {
            const Real& r = std::get<Real>(*l);
            hooks.reset(k++, r.insn);
            for (std::size_t j = 0; j < hooks.size(); ++j) {
                AsmLine h(std::in_place_type<Real>, r.line, r.cc, hooks.at(j));
                co_yield std::move(h);
            }
        }
        co_yield std::move(*l);
    }

    Generator<AsmLine> table = held.supplied.table();
    while (auto t = table.pull()) co_yield std::move(*t);
}

Generator<AsmLine> synthLevel2Text(Generator<AsmLine> ccs) {
    HeldProgram held;
    holdProgram(ccs, held);

    std::int32_t k = 0;
    const std::vector<Insn>& rests = hookRestTextInsns();
    // The restores' final text behind a call's text line: the first alone,
    // and both.
    static const std::pair<std::string, std::string> restTexts = [&rests] {
        TextBuffer b;
        writeFinalInsnLine(b, rests[0]);
        const std::string first(b.view());
        writeFinalInsnLine(b, rests[1]);
        const std::string both(b.view());
        return std::pair<std::string, std::string>("\n" + first.substr(0, first.size() - 1),
                                                   "\n" + both.substr(0, both.size() - 1));
    }();
    std::string operand;  // the text of a leal operand, its room kept
    LineStore::Reader lines = held.lines.read();
    bool instrumented;
    while (AsmLine* l = lines.next(instrumented)) {
        if (instrumented) {
            const Real& r = std::get<Real>(*l);
            // Every failure of the instruction is raised here, before its
            // first hook line: a failure pending behind the first access,
            // then a comment among the accesses.
            const std::vector<Annotation>& anns = annsOf(r.insn.anns);
            for (const Annotation& a : anns)
                if (!isNotAnnC(a)) internal("useAnnot on comment annotation");
            char record[12];
            const std::string_view recordText(record,
                                              static_cast<std::size_t>(writeInt(record, 28 * k++) - record));
            for (std::size_t idx = 0; idx < anns.size(); ++idx) {
                // The saves, the address, the record, the call and the
                // restores, but for the last call's final popl.
                const bool last = idx + 1 == anns.size();
                std::string text = headText(accessRefOf(anns[idx]), r.insn.op,
                                            isImplicitStackAnn(r.insn.op, idx, anns.size()), recordText, operand);
                text += last ? restTexts.first : restTexts.second;
                AsmLine joined(std::in_place_type<Pseudo>, r.line, std::move(text));
                co_yield std::move(joined);
                if (last) {
                    // Only its text is read from here on: no cost centre.
                    AsmLine h(std::in_place_type<Real>, r.line, NoCC{}, rests[1]);
                    co_yield std::move(h);
                }
            }
        }
        co_yield std::move(*l);
    }

    Generator<AsmLine> table = held.supplied.tableText();
    while (auto t = table.pull()) co_yield std::move(*t);
}

}  // namespace pellork
