#pragma once
// What each opcode does to memory through its operands, as constant data,
// and the opcodes after which a basic block goes on.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "x86/Opcode.h"

namespace pellork {

struct OE_RR { std::int32_t s1, s2; };
struct OE_RM { std::int32_t s1, s2; };
struct OE_RW { std::int32_t s1, s2; };
struct OE_nW { std::int32_t s; };
struct OE_RRM { std::int32_t s1, s2, s3; };
struct OE_R { std::int32_t s; };
struct OE_M { std::int32_t s; };
struct OE_W { std::int32_t s; };
using OperandEffect = std::variant<OE_RR, OE_RM, OE_RW, OE_nW, OE_RRM, OE_R, OE_M, OE_W>;

struct OI_Special {};
struct OI_Jumpy {};
struct OI_NoEffect {};
struct OI_Error {};
struct OI { std::vector<OperandEffect> alts; };
using OperandInfo = std::variant<OI_Special, OI_Jumpy, OI_NoEffect, OI_Error, OI>;

// The 206 (opcode, info) pairs in the table's own order.
const std::vector<std::pair<Opcode, OperandInfo>>& x86info();
// The 67 block-continuation opcodes, in their order.
const std::vector<Opcode>& opcodeSet67();
// Membership in opcodeSet67 (a lookup by ordinal).
bool inOpcodeSet67(Opcode op);

// Number of operands an effect alternative takes.
int operandCount(const OperandEffect& e);

// Message text forms; precedence 10 or more adds the parentheses of a field.
std::string showOperandEffect(int prec, const OperandEffect& e);
std::string showOperandInfo(int prec, const OperandInfo& i);

}  // namespace pellork
