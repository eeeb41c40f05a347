#pragma once
// Removes the popfl/pushfl pair between directly adjacent counter increments.
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

// Whether op with ops is the addl of a counter increment (addl $n,x) and next
// its adcl (adcl $0,4+y), x and y beginning with "zorvane_".
bool isCounterIncrPair(Opcode op, const std::vector<Operand>& ops, const Insn& next);

// A six-line window: l1 l2 popfl pushfl l5 l6 with (l1,l2) and (l5,l6)
// increment pairs loses its popfl and pushfl, and is examined again.
Generator<AsmLine> peephole(Generator<AsmLine> lines);

}  // namespace pellork
