#pragma once
// Turns the final lines into assembly text on standard output.
#include <string>
#include <string_view>

#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Output.h"
#include "model/Text.h"

namespace pellork {

// Whether a Pseudo line's text is a debugging directive (".stab..." after white space).
inline bool isStabDirective(std::string_view text) {
    const char* t = text.data();
    const char* end = t + text.size();
    // Most lines are a tab and then a dot or another character that is no
    // white space: decided at once.
    if (end - t >= 2 && t[0] == '\t') {
        if (t[1] == '.') return end - t >= 6 && t[2] == 's' && t[3] == 't' && t[4] == 'a' && t[5] == 'b';
        if (!isWhite(static_cast<unsigned char>(t[1]))) return false;
    }
    while (t < end && isWhite(static_cast<unsigned char>(*t))) ++t;
    return end - t >= 5 && t[0] == '.' && t[1] == 's' && t[2] == 't' && t[3] == 'a' && t[4] == 'b';
}

// The final texts of the surviving lines.
Generator<std::string> renderFinal(Generator<AsmLine> lines);
// Writes the program text (each surviving line and "\n") into out as it is
// produced, then copies the hook source behind it; with -v, flushes out and
// reports completion on standard error. The caller flushes out at the end.
void writeOutput(Generator<AsmLine> lines, HookSource& hook, Output& out, Output& err);

}  // namespace pellork
