#pragma once
// Writes the final lines as assembly text on standard output, the hook
// source behind them.
#include "model/Asm.h"
#include "model/Generator.h"
#include "model/HookSource.h"
#include "model/Output.h"

namespace pellork {

// Writes the program text (each line's final text and "\n", none for a
// silent line: finalLineOf) into out as it is produced, then copies the hook
// source behind it; when verbose, flushes out and reports completion on err.
// The caller flushes out at the end.
void writeOutput(Generator<AsmLine> lines, HookSource& hook, Output& out, Output& err, bool verbose);
// What follows the program text: the hook source, and when verbose the report.
void finishOutput(HookSource& hook, Output& out, Output& err, bool verbose);

}  // namespace pellork
