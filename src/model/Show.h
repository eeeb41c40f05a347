#pragma once
// The message text form of values: an alternative's name and its fields,
// texts quoted with escapes, lists in brackets, tuples in parentheses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Asm.h"
#include "model/Text.h"

namespace pellork {

// The text of an integer at top level (decimal, a leading "-" when
// negative) written at out (at most 11 bytes); returns its end. The
// printer's integer primitive: every integer the program writes is written
// by it.
char* writeInt(char* out, std::int32_t n);

// The message forms written into a buffer.
// Integer at top level.
void printInt(TextBuffer& b, std::int32_t n);
// Integer at argument position: a negative one is wrapped in parentheses.
void printIntArg(TextBuffer& b, std::int32_t n);
// Text between double quotes with the escapes of a string literal.
void printQuoted(TextBuffer& b, std::string_view s);
// "CC \"f\" 12 \"g\"" (line at argument position) or "NoCC".
void printShownCostCentre(TextBuffer& b, const CostCentre& cc);
// "(a,b,c)".
void printIntTriple(TextBuffer& b, const std::array<std::int32_t, 3>& t);

// The same forms as strings.
std::string showInt(std::int32_t n);
std::string showIntArg(std::int32_t n);
inline std::string showQuoted(std::string_view s) {
    return toText([&](TextBuffer& b) { printQuoted(b, s); });
}
inline std::string showCostCentre(const CostCentre& cc) {
    return toText([&](TextBuffer& b) { printShownCostCentre(b, cc); });
}
inline std::string showIntTriple(const std::array<std::int32_t, 3>& t) {
    return toText([&](TextBuffer& b) { printIntTriple(b, t); });
}
// The register's alternative name: "EAX" ... "ST_7".
std::string_view showRegister(Register r);
// The opcode's alternative name: "O_movl"; never parenthesised.
std::string_view showOpcode(Opcode op);

}  // namespace pellork
