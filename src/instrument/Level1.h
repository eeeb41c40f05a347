#pragma once
// Level 1: 64-bit counters of memory reads and writes.
#include <cstdint>
#include <string>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"
#include "x86/Classify.h"

namespace pellork {

// pushfl; addl $n,s; adcl $0,4+s; popfl -- adds n to the 64-bit counter at s.
std::vector<Insn> incr64(std::int32_t n, const std::string& symbol);
// The increments by one of the read counter, the write counter, and both.
const std::vector<Insn>& incrReads();
const std::vector<Insn>& incrWrites();
const std::vector<Insn>& incrReadsWrites();
// The immediate $0.
const Operand& opLitZero();

// The increment that counts one access; a comment has none and fails.
const std::vector<Insn>& accessIncrement(const Annotation& a);
// The same by the kind of access alone.
const std::vector<Insn>& accessIncrement(AccessKind k);
// The increments that count these accesses, in their order.
std::vector<Insn> useIncAnns(const std::vector<Annotation>& anns);
// Puts the increments in front of every instruction that accesses memory.
Generator<AsmLine> synthLevel1(Generator<AsmLine> lines);

}  // namespace pellork
