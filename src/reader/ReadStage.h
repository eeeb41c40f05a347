#pragma once
// The reading stages in one: standard input read in blocks, cut into lines,
// numbered, split into statements and parsed, each statement as the
// consumer reaches it.
#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

// The lines parseLines(preparse(numberFrom(1, readLines(fd)))) gives, in the
// same order and with the same failures at the same points, without a string
// or a stream per stage: a statement is read straight from the block it
// arrived in, and only the text a line keeps is copied.
Generator<AsmLine> readParsedLines(int fd);

}  // namespace pellork
