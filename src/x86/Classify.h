#pragma once
// Which memory locations one execution of an instruction reads, writes or
// modifies, and how many bytes each access covers.
#include <array>
#include <vector>

#include "model/Asm.h"
#include "x86/OperandInfo.h"

namespace pellork {

// The accesses of an instruction in their fixed order. A failure found behind
// some accesses is kept in `pending` (raised when something walks past them);
// a failure before the first access is raised at once.
SomeAnns classify(Opcode op, const std::vector<Operand>& operands);

// The kind of one memory access, without its size or the operand it falls on:
// the one list of kinds for the classifier's rules, the level-1 increments
// and the level-2 hook calls.
enum class AccessKind : std::uint8_t { Read, Modify, Write };
struct AccessKinds {
    std::array<AccessKind, 3> at{};
    std::size_t count = 0;
};

// The kinds of the accesses classify finds, in their order, for the plain
// cases that cannot fail: an OI list alternative fitting the operands with no
// indirect operand among its slots, an opcode without effect, and a direct
// jump. For anything else returns false and only classify can tell.
bool plainAccessKinds(Opcode op, const std::vector<Operand>& operands, AccessKinds& out);

// The information of the opcode's entry in x86info.
const OperandInfo& getOperandInfo(Opcode op);

// Whether annotation number `index` of an instruction with opcode `op` is one
// of the implicit stack accesses (4(%esp) or 8(%esp)) that the stack rules of
// pushl, call, popl and ret add, as opposed to an operand the instruction names.
bool isImplicitStackAnn(Opcode op, std::size_t index, std::size_t count);

// The four implicit operands.
const Operand& stackStoreSlot();  // 4(%esp)
const Operand& stackLoadSlot();   // 8(%esp)
const Operand& stringSource();    // (%esi)
const Operand& stringDest();      // (%edi)

}  // namespace pellork
