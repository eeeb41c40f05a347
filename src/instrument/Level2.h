#pragma once
// Level 2: a hook call before every memory access, and the cost-centre
// table: the walk that puts the program out, and the program as lines, for a
// run that prints them.
#include <cstdint>
#include <string>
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
// before its first line, whichever way it holds the program. A function of
// its own, not part of level2Program's coroutine body: there its counts live
// in the coroutine's frame, and level 2 ran 0.1% more instructions.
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

// The level-2 program, made by one walk over the held program whichever way
// it is held. The whole cost-centre stage is taken first (holdLevel2Program,
// each line handed to the sink's hold); then, in order: each held line,
// behind the hook calls of its accesses when it is an instrumented
// instruction, the instrumented instructions numbered from 0 so that all the
// calls of instruction k load record k (recordOffset); then the cost-centre
// table. The rules of what goes out each stand once, whichever sink takes
// it: the calls of an instruction's accesses in forEachHookCall and
// hookCallInsns (HookCall.h), their numbering here, which text a line
// becomes and which directives are silent in finalLineOf (FinalLine.h),
// which lines the peephole pass joins in peepShapeOf, counterHalfOf and
// peepholeScan (Peephole.h), the table's rows in CcTableBuilder.
//
// The sink keeps the program in its own form and makes the lines of its run:
//   Sink::Line                 the lines it makes (the peephole pass's input)
//   hold(AsmLine&, bool)       keeps a line of the stage, with whether it is
//                              instrumented
//   bool next()                steps to the next held line (false behind the last)
//   bool instrumented()        whether that line is an instrumented instruction
//   makeCalls(std::int32_t k)  makes its hook calls, loading record k: a
//                              failure the instruction holds is raised here,
//                              before any of them goes out
//   Line* nextMade()           the calls' lines one by one, then null
//   Line& line()               the held line
//   Generator<Line> table(CcTableBuilder&)  the table's lines
// A line handed on stays where the sink keeps it until the walk is pulled
// again.
template <class Sink>
Generator<typename Sink::Line> level2Program(Generator<AsmLine> ccs) {
    using Line = typename Sink::Line;
    Sink sink;
    CcTableBuilder supplied;
    holdLevel2Program(ccs, supplied, [&](AsmLine& l, bool instrumented) { sink.hold(l, instrumented); });
    std::int32_t k = 0;
    while (sink.next()) {
        if (sink.instrumented()) {
            sink.makeCalls(k++);
            while (Line* call = sink.nextMade()) co_yield std::move(*call);
        }
        co_yield std::move(sink.line());
    }
    Generator<Line> table = sink.table(supplied);
    while (Line* row = table.pull()) co_yield std::move(*row);
}

// The level-2 program: the whole input is read and the cost centres checked
// against the instrumented instructions before the first line is delivered;
// the synthesised lines follow, then the cost-centre table, a Pseudo line
// numbered 0 per row. The program is held as plain lines, as every printed
// stage is: level2Program over them.
Generator<AsmLine> synthLevel2(Generator<AsmLine> ccs);

}  // namespace pellork
