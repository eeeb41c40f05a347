#include "instrument/Level1.h"

#include "model/ListUtils.h"
#include "model/Show.h"

namespace pellork {

const Operand& opLitZero() {
    static const Operand v = OP_LIT{constOf(posNum("0"))};
    return v;
}

std::vector<Insn> incr64(std::int32_t n, const std::string& symbol) {
    std::vector<Insn> out;
    out.reserve(4);
    out.push_back(insnPushfl());
    out.push_back(Insn{DontAnnMe{}, Opcode::O_addl,
                       {OP_LIT{constOf(posNum(showInt(n)))}, OP_D{constOf(posName(symbol))}}});
    // The high word's operand is written number first (4+s): the peephole
    // pass recognises exactly this term order.
    out.push_back(Insn{DontAnnMe{}, Opcode::O_adcl,
                       {opLitZero(), OP_D{Const{{posNum4(), posName(symbol)}}}}});
    out.push_back(insnPopfl());
    return out;
}

const std::vector<Insn>& incrReads() {
    static const std::vector<Insn> v = incr64(1, "zorvane_level1_reads");
    return v;
}

const std::vector<Insn>& incrWrites() {
    static const std::vector<Insn> v = incr64(1, "zorvane_level1_writes");
    return v;
}

const std::vector<Insn>& incrReadsWrites() {
    static const std::vector<Insn> v = [] {
        std::vector<Insn> both = incrReads();
        both.insert(both.end(), incrWrites().begin(), incrWrites().end());
        return both;
    }();
    return v;
}

// The increment that counts one access. A comment counts nothing: one
// reaching here means annotation and synthesis disagree about what an access
// is, which the report pins to this function.
const std::vector<Insn>& accessIncrement(const Annotation& a) {
    if (std::holds_alternative<AnnR>(a)) return incrReads();
    if (std::holds_alternative<AnnM>(a)) return incrReadsWrites();
    if (std::holds_alternative<AnnW>(a)) return incrWrites();
    unhandledCase("useIncAnns");
}

const std::vector<Insn>& accessIncrement(AccessKind k) {
    switch (k) {
        case AccessKind::Read: return incrReads();
        case AccessKind::Modify: return incrReadsWrites();
        case AccessKind::Write: return incrWrites();
    }
    unhandledCase("accessIncrement");
}

std::vector<Insn> useIncAnns(const std::vector<Annotation>& anns) {
    std::vector<Insn> out;
    for (const auto& a : anns) {
        const std::vector<Insn>& piece = accessIncrement(a);
        out.insert(out.end(), piece.begin(), piece.end());
    }
    return out;
}

Generator<AsmLine> synthLevel1(Generator<AsmLine> lines) {
    while (AsmLine* line = lines.pull()) {
        const Real* r = std::get_if<Real>(line);
        if (r && hasAccessAnn(r->insn.anns)) {
            // The whole list: a failure pending behind the first access is
            // raised here, and so is a comment among the accesses, before any
            // increment goes out.
            const std::vector<Annotation>& anns = annsOf(r->insn.anns);
            for (const Annotation& a : anns) accessIncrement(a);
            for (const Annotation& a : anns)
                for (const Insn& j : accessIncrement(a)) {
                    // Built as a named line: GCC 12 destroys a braced
                    // temporary inside a co_yield expression twice.
                    AsmLine inc(std::in_place_type<Real>, r->line, r->cc, j);
                    co_yield std::move(inc);
                }
        }
        co_yield std::move(*line);
    }
}

}  // namespace pellork
