#include "analysis/Annotate.h"

#include "x86/Classify.h"

namespace pellork {

void annotateInPlace(AsmLine& l) {
    Real* r = std::get_if<Real>(&l);
    if (!r || std::holds_alternative<DontAnnMe>(r->insn.anns)) return;
    // Whatever list the instruction held is replaced. A failure found behind
    // some accesses stays pending inside the set until something walks there.
    r->insn.anns = classify(r->insn.op, r->insn.operands);
}

// Each line is classified as it is pulled: every consumer pulls a line at the
// moment it first needs that line's annotations. The line is classified where
// the producer holds it and passed on from there. The increment's lines are
// the program's own and are not classified.
Generator<AsmLine> annotate(Generator<CountedBlock> blocks) {
    while (CountedBlock* b = blocks.pull()) {
        for (const Insn& i : b->increment) {
            // Built as a named local: GCC 12 destroys a braced temporary
            // in a co_yield expression twice.
            AsmLine l = b->incrementLine(i);
            co_yield std::move(l);
        }
        for (AsmLine& l : b->lines) {
            annotateInPlace(l);
            co_yield std::move(l);
        }
    }
}

}  // namespace pellork
