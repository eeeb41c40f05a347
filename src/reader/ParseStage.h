#pragma once
// Turns statements into lines: directives, labels and parsed instructions.
#include <cstdint>
#include <string_view>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

// The instruction of one statement read from line n. The common shapes are
// read directly (FastInsn.h); every other statement, and every one that
// fails, goes through the lexer and the token parsers.
Insn parseInsn(std::int32_t n, std::string_view s);
// The lexer and the token parsers alone.
Insn parseInsnGeneral(std::int32_t n, std::string_view s);

// One statement as a line; an instruction that cannot be read ends the run
// (lexical, syntax or register-table error, in that order of discovery).
AsmLine parseLine(PreLine&& p);  // moves the statement's text into the line
Generator<AsmLine> parseLines(Generator<PreLine> statements);

}  // namespace pellork
