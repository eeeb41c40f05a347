#pragma once
// The message text form of values: an alternative's name and its fields,
// texts quoted with escapes, lists in brackets, tuples in parentheses.
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Asm.h"
#include "model/Text.h"

namespace pellork {

// The message forms written into a buffer.
// Integer at top level.
void printInt(TextBuffer& b, std::int32_t n);
// Integer at argument position: a negative one is wrapped in parentheses.
void printIntArg(TextBuffer& b, std::int32_t n);
// Text between double quotes with the escapes of a string literal.
void printQuoted(TextBuffer& b, std::string_view s);

// The same forms as strings.
std::string showInt(std::int32_t n);
std::string showIntArg(std::int32_t n);
// The opcode's alternative name: "O_movl"; never parenthesised.
std::string_view showOpcode(Opcode op);

}  // namespace pellork
