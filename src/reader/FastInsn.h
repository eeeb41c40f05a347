#pragma once
// A direct reader for the instruction statements compilers write most: the
// mnemonic and operands are read straight from the characters, without a
// token list or parser combinators.
#include <string_view>

#include "model/Asm.h"

namespace pellork {

// Reads into `out` the instruction of `text` when every character of it
// belongs to a shape this reader knows: registers, literals, constants of
// atoms joined by '+' and '-', the addressing modes, '*' in front of an
// operand, white space and a trailing comment. The value is the one the
// token parsers build from the same text. Anything else (an unknown
// character or mnemonic, a product or a parenthesised formula, a register
// text the table lacks, a statement that does not parse) is not taken: the
// result is false, `out` is left untouched, and the statement is left to
// the general reader, which reports its failure.
bool fastInsnInto(std::string_view text, Insn& out);

}  // namespace pellork
