#pragma once
// The opcode and operand parsers of one instruction statement.
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "model/Asm.h"
#include "reader/Generics.h"
#include "reader/Lexer.h"  // lookupReg
#include "reader/PackedName.h"

namespace pellork {

// The opcode whose mnemonic is exactly `text`, or nothing.
std::optional<Opcode> lookupOpcode(std::string_view text);
// The same lookup by the text's key (PackedName.h).
// 1024 slots, of which the opcode records fill at most a quarter (checked
// here), which keeps the probe sequences short.
using OpcodeIndex = PackedIndex<Opcode, 10>;
static_assert(kOpcodeCount <= (1 << 10) / 4, "the opcode index needs more slots");
const OpcodeIndex& opcodeIndex();

ParseResult<Opcode> pOpcode(const Tokens& ts, std::size_t i);
ParseResult<UnsignedFormula> pUF(const Tokens& ts, std::size_t i);
ParseResult<Const> pConst(const Tokens& ts, std::size_t i);
ParseResult<Operand> pOperand(const Tokens& ts, std::size_t i);
ParseResult<std::vector<Operand>> pOperands(const Tokens& ts, std::size_t i);

// While parsing, a register text that the table lacks stands as a
// placeholder register: a statement that fails to parse must report the
// syntax error, not the register. The parse stage resolves every register
// text with findReg once the statement has parsed completely.

// The register of a register text; an unknown text ends the run.
Register findReg(std::string_view text);

// Formulas in parentheses, products and '*' operands nest by recursion; past
// this depth the parsers throw NestingTooDeep, which the parse stage reports
// with the line number. Compiler output stays far below it.
inline constexpr int kMaxNesting = 1000;
struct NestingTooDeep {};

}  // namespace pellork
