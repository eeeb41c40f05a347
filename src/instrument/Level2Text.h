#pragma once
// Level 2 written as final text, for a run that prints neither the
// synthesis nor the peephole pass.
#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Output.h"

namespace pellork {

// The final text of the level-2 program behind the peephole pass, written
// into out line by line as writeOutput would write it: the same text as
// synthLevel2's lines give, cut by every failure at the same place. The walk
// is level2Program's; the program is held as its final text rather than as
// lines, and the pass runs over those texts, each with the shape and the
// counter half the pass tests; what a hook call needs is held per access and
// its text made as the walk reaches it.
//
// What holding the text buys, against the same run held as lines
// (synthLevel2, peephole, writeOutput): on the first 1.3 MB of the benchmark
// unit 198M instructions against 364M; on the whole 13.5 MB unit 0.19 s and
// 25.7 MiB against 0.60 s and 261 MiB (whole process, paired runs).
void writeLevel2Text(Generator<AsmLine> ccs, Output& out);

}  // namespace pellork
