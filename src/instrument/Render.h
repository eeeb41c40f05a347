#pragma once
// Turns the final lines into assembly text on standard output.
#include <string>
#include <string_view>

#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Output.h"

namespace pellork {

// Whether a Pseudo line's text is a debugging directive (".stab..." after white space).
bool isStabDirective(std::string_view text);
// The final texts of the surviving lines.
Generator<std::string> renderFinal(Generator<AsmLine> lines);
// Writes the program text (each surviving line and "\n") into out as it is
// produced, then copies the hook source behind it; with -v, flushes out and
// reports completion on standard error. The caller flushes out at the end.
void writeOutput(Generator<AsmLine> lines, HookSource& hook, Output& out, Output& err);

}  // namespace pellork
