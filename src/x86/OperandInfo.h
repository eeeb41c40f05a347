#pragma once
// What each opcode does to memory through its operands, as constant data,
// and the opcodes after which a basic block goes on; both made from the
// records of model/InstructionSet.h.
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "model/Opcode.h"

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

// One (opcode, info) pair per opcode, in ordinal order: entry i holds the
// opcode of ordinal i.
const std::vector<std::pair<Opcode, OperandInfo>>& x86info();

// The fixed rule of an OI_Special opcode, and the size of its accesses.
enum class SpecialKind : std::uint8_t {
    None,     // not an OI_Special opcode
    Push,     // pushl: reads its operand in memory, stores a word on the stack
    Pop,      // popl: loads a word from the stack, writes its operand in memory
    Call,     // call: reads an indirect target in memory, stores a word on the stack
    Ret,      // ret: loads a word from the stack
    Scan,     // scas: reads (%edi)
    Compare,  // cmps: reads (%edi), then (%esi)
    Move,     // movs: reads (%esi), writes (%edi)
    Store,    // stos: writes (%edi)
};
struct SpecialRule {
    SpecialKind kind;
    std::int32_t size;
};
SpecialRule specialRule(Opcode op);

// Whether the next instruction after op stays in the same basic block (the
// records' block column; a lookup by ordinal).
bool continuesBlock(Opcode op);

// Number of operands an effect alternative takes.
int operandCount(const OperandEffect& e);

// Message text forms; precedence 10 or more adds the parentheses of a field.
std::string showOperandEffect(int prec, const OperandEffect& e);
std::string showOperandInfo(int prec, const OperandInfo& i);

}  // namespace pellork
