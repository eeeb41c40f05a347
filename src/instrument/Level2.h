#pragma once
// Level 2: a hook call before every memory access, and the cost-centre
// table; the program as lines, for a run that prints them.
#include <cstdint>
#include <utility>
#include <vector>

#include "instrument/CcTable.h"
#include "model/AnnotationQueries.h"
#include "model/Asm.h"
#include "model/Failure.h"
#include "model/Generator.h"

namespace pellork {

// Takes the whole cost-centre stage, handing `keep` each line with whether
// it is instrumented, gathers the supplied cost centres and checks that
// every instrumented instruction has its cost centre: what level 2 does
// before its first line, whichever way it holds the program.
template <class Keep>
void holdLevel2Program(Generator<AsmLine>& ccs, CcTableBuilder& supplied, Keep keep) {
    std::size_t used = 0;
    while (AsmLine* l = ccs.pull()) {
        bool instrumented = false;
        if (const Real* r = std::get_if<Real>(l)) {
            instrumented = hasAccessAnn(r->insn.anns);
            if (instrumented) ++used;
            if (r->cc.isCC()) supplied.add(r->cc);
        }
        keep(*l, instrumented);
    }
    // Fixed output text (model/Failure.h): "doFile" is the report's wording.
    if (supplied.points() != used) internal("doFile: cc supply/usage mismatch\n");
}

// The level-2 program: the whole input is read and the cost centres checked
// against the instrumented instructions before the first line is delivered;
// the synthesised lines follow, then the cost-centre table. The program is
// held as plain lines, as every printed stage is.
Generator<AsmLine> synthLevel2(Generator<AsmLine> ccs);

}  // namespace pellork
