#include "instrument/Level2.h"

#include <deque>

#include "instrument/HookCall.h"
#include "x86/Classify.h"

namespace pellork {

namespace {

// The hook calls in front of instrumented instruction number k, one per
// access in the order of its annotations, all loading the instruction's one
// record. The whole annotation list is taken first: a
// failure pending behind the first access is raised here, as is a comment
// among the annotations, before any call exists.
std::vector<Insn> hookCallsOf(std::int32_t k, const Insn& i) {
    const std::vector<Annotation>& anns = annsOf(i.anns);
    std::vector<Insn> out;
    const Operand record = recordOperand(k);
    for (std::size_t idx = 0; idx < anns.size(); ++idx) {
        std::vector<Insn> call = useAnnot(record, anns[idx], i.op, isImplicitStackAnn(i.op, idx, anns.size()));
        for (Insn& c : call) out.push_back(std::move(c));
    }
    return out;
}

}  // namespace

Generator<AsmLine> synthLevel2(Generator<AsmLine> ccs) {
    // Everything before the first line: the whole stage, its count of
    // instrumented instructions and the cost centres it supplies. Each line
    // is let go as it is delivered.
    std::deque<std::pair<AsmLine, bool>> held;
    CcTableBuilder supplied;
    holdLevel2Program(ccs, supplied, [&](AsmLine& l, bool instrumented) { held.emplace_back(std::move(l), instrumented); });

    // Each line behind the hook calls of its accesses when it is
    // instrumented, the instrumented instructions numbered from 0.
    std::int32_t k = 0;
    for (; !held.empty(); held.pop_front()) {
        auto& [line, instrumented] = held.front();
        if (instrumented) {
            const Real& r = std::get<Real>(line);
            for (Insn& call : hookCallsOf(k++, r.insn)) {
                AsmLine h(std::in_place_type<Real>, r.line, r.cc, std::move(call));
                co_yield std::move(h);
            }
        }
        co_yield std::move(line);
    }

    Generator<AsmLine> table = supplied.table();
    while (AsmLine* t = table.pull()) co_yield std::move(*t);
}

}  // namespace pellork
