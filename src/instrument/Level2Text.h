#pragma once
// Level 2 written as final text, for a run that prints neither the
// synthesis nor the peephole pass.
#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Output.h"

namespace pellork {

// The final text of the level-2 program behind the peephole pass, written
// into out line by line as writeOutput would write it: the same text as
// synthLevel2's lines give, cut by every failure at the same place. The
// program is held as its final text rather than as lines, and the pass runs
// over those texts, each with the shape the pass tests; what a hook call
// needs is held per access and its text made as it is written. Each call is
// one text line, but for the last call's last instruction, a line of its own
// as in the synthesised program: behind it the pass looks past the
// instruction to the line after it, which can fail.
void writeLevel2Text(Generator<AsmLine> ccs, Output& out);

}  // namespace pellork
