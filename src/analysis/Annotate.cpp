#include "analysis/Annotate.h"

#include <utility>

#include "x86/Classify.h"

namespace pellork {

AsmLine annotateLine(AsmLine l) {
    Real* r = std::get_if<Real>(&l);
    // Directives, labels and the instructions the program made itself are
    // never classified.
    if (!r || std::holds_alternative<DontAnnMe>(r->insn.anns)) return l;
    // Whatever list the instruction held is replaced. A failure found behind
    // some accesses stays pending inside the set until something walks there.
    r->insn.anns = classify(r->insn.op, r->insn.operands);
    return l;
}

// Each line is classified as it is pulled: every consumer pulls a line at the
// moment it first needs that line's annotations.
Generator<AsmLine> annotate(Generator<AsmLine> lines) {
    while (auto l = lines.pull()) co_yield annotateLine(std::move(*l));
}

}  // namespace pellork
