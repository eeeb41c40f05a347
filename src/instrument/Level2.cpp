#include "instrument/Level2.h"

#include "model/LineStore.h"

#include <array>
#include <string>

#include "instrument/CcTable.h"
#include "model/ListUtils.h"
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
const AnnotationSet& stepAnns(Kind kind, int step) {
    static const std::array<std::array<AnnotationSet, 3>, 3> v = {{
        {commentSet("rd-1"), commentSet("rd-2"), commentSet("rd-3")},
        {commentSet("mo-1"), commentSet("mo-2"), commentSet("mo-3")},
        {commentSet("wr-1"), commentSet("wr-2"), commentSet("wr-3")},
    }};
    return v[kind][static_cast<std::size_t>(step - 1)];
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

// Appends the seven instructions of access a's hook call, loading `record`.
void appendSequence(std::vector<Insn>& out, const Operand& record, const Annotation& a, Opcode op,
                    bool implicitStack) {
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
    const auto& saves = hookSaveInsns();
    out.insert(out.end(), saves.begin(), saves.end());
    out.push_back(Insn{stepAnns(kind, 1), Opcode::O_leal,
                       {lealOperand(*operand, op, implicitStack), OP_REG{Register::EAX}}});
    out.push_back(Insn{stepAnns(kind, 2), Opcode::O_movl, {record, OP_REG{Register::EBX}}});
    out.push_back(Insn{stepAnns(kind, 3), Opcode::O_call,
                       {OP_D{constOf(posName(hookPrefix(kind) + showInt(size)))}}});
    const auto& rests = hookRestInsns();
    out.insert(out.end(), rests.begin(), rests.end());
}

}  // namespace

Operand recordOperand(std::int32_t k) {
    return OP_D{Const{{posMagicBucketsImm(), posNum(showInt(28 * k))}}};
}

std::vector<Insn> useAnnot(std::int32_t k, const Annotation& a, Opcode op, bool implicitStack) {
    std::vector<Insn> out;
    out.reserve(7);
    appendSequence(out, recordOperand(k), a, op, implicitStack);
    return out;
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
    // The whole list: a failure pending behind the first access is raised here.
    const std::vector<Annotation>& anns = annsOf(r->insn.anns);
    const Operand record = recordOperand(k);
    std::vector<Insn> sequences;
    sequences.reserve(7 * anns.size());
    for (std::size_t idx = 0; idx < anns.size(); ++idx)
        appendSequence(sequences, record, anns[idx], r->insn.op,
                       isImplicitStackAnn(r->insn.op, idx, anns.size()));
    return {k + 1, hookLines(r->line, r->cc, std::move(r->insn), std::move(sequences))};
}

Generator<AsmLine> synthLevel2(Generator<AsmLine> ccs) {
    // Everything before the first line: the whole stage, its count of
    // instrumented instructions and the cost centres it supplies. The stage
    // is held compactly while it waits, each line marked with whether it is
    // instrumented.
    LineStore held;
    std::size_t used = 0;
    CcTableBuilder supplied;  // the cooked points of the supplied cost centres
    while (auto l = ccs.pull()) {
        bool instrumented = false;
        if (const Real* r = std::get_if<Real>(&*l)) {
            instrumented = hasAccessAnn(r->insn.anns);
            if (instrumented) ++used;
            if (r->cc.isCC()) supplied.add(r->cc);
        }
        held.push(*l, instrumented);
    }
    if (supplied.points() != used) internal("doFile: cc supply/usage mismatch\n");

    std::int32_t k = 0;
    LineStore::Reader lines = held.read();
    bool instrumented;
    while (AsmLine* l = lines.next(instrumented)) {
        // A line that is not instrumented stands for itself.
        if (!instrumented) {
            co_yield std::move(*l);
            continue;
        }
        auto [next, piece] = synthLine2(k, std::move(*l));
        k = next;
        for (auto& x : piece) co_yield std::move(x);
    }

    Generator<AsmLine> table = supplied.table();
    while (auto t = table.pull()) co_yield std::move(*t);
}

}  // namespace pellork
