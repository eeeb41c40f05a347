#pragma once
// The message text form of values: an alternative's name and its fields,
// texts quoted with escapes, lists in brackets, tuples in parentheses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Asm.h"

namespace pellork {

// Integer at top level: decimal, a leading "-" when negative.
std::string showInt(std::int32_t n);
// Integer at argument position: a negative one is wrapped in parentheses.
std::string showIntArg(std::int32_t n);
// The text of showInt written at out (at most 11 bytes); returns its end.
char* writeInt(char* out, std::int32_t n);
// showInt and showIntArg appended to out.
void appendInt(std::string& out, std::int32_t n);
void appendIntArg(std::string& out, std::int32_t n);
// Text between double quotes with the escapes of a string literal.
std::string showQuoted(std::string_view s);
void appendQuoted(std::string& out, std::string_view s);
// "CC \"f\" 12 \"g\"" (line at argument position) or "NoCC".
std::string showCostCentre(const CostCentre& cc);
// "(a,b,c)".
std::string showIntTriple(const std::array<std::int32_t, 3>& t);
// The register's alternative name: "EAX" ... "ST_7".
std::string_view showRegister(Register r);
// The opcode's alternative name: "O_movl"; never parenthesised.
std::string_view showOpcode(Opcode op);

}  // namespace pellork
