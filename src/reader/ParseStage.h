#pragma once
// Turns statements into lines: directives, labels and parsed instructions.
#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

// One statement as a line; an instruction that cannot be read ends the run
// (lexical, syntax or register-table error, in that order of discovery).
AsmLine parseLine(const PreLine& p);
AsmLine parseLine(PreLine&& p);  // moves the statement's text into the line
// Completes a line. parseLine already builds every field and makes every
// register lookup, so this hands the line back as it is.
AsmLine forceLine(AsmLine l);
Generator<AsmLine> parseLines(Generator<PreLine> statements);

}  // namespace pellork
