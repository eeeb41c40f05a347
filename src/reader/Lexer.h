#pragma once
// Turns one instruction statement into tokens; looks register texts up.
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

// The register spelled exactly `text` (kRegisterSpellings), or nothing.
// Never fails: the lexer and the parsers use it while reading a statement;
// the failing lookup (findReg) is made once the statement has parsed.
std::optional<Register> lookupReg(std::string_view text);
// The same lookup by the text's key (PackedName.h), in at least twice as
// many slots as there are spellings.
using RegisterIndex = PackedIndex<Register, 6>;
static_assert(kRegisterSpellings.size() * 2 <= 64, "the register index keeps half its slots free");
static_assert(kMaxRegisterName <= kMaxPackedName, "every register spelling packs into one key");
const RegisterIndex& registerIndex();

// Lexes the whole statement; a bad character ends the list with a pending
// lexical error. Token texts are views into `text`, which must outlive them.
Tokens lexer(std::string_view text);

}  // namespace pellork
