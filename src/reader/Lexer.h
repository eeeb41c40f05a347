#pragma once
// Turns one instruction statement into tokens; owns the register table.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "reader/Generics.h"
#include "reader/PackedName.h"

namespace pellork {

// The 32 register names the reader accepts, in table order.
const std::vector<std::pair<std::string, Register>>& registerTable();

// The register of the first table entry named exactly `text`, or nothing.
// Never fails: the lexer and the parsers use it while reading a statement;
// the failing lookup (findReg) is made once the statement has parsed.
std::optional<Register> lookupReg(std::string_view text);
// The same lookup by the text's key (PackedName.h).
using RegisterIndex = PackedIndex<Register, 6>;  // 64 slots for 32 names
const RegisterIndex& registerIndex();

// Lexes the whole statement; a bad character ends the list with a pending
// lexical error. Token texts are views into `text`, which must outlive them.
Tokens lexer(std::string_view text);

}  // namespace pellork
