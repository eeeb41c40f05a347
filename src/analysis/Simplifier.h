#pragma once
// Rewrites `leave` and the repeated string instructions into plain loops.
#include <cstdint>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

Operand repLabelOperand(std::int32_t k);
Generator<AsmLine> simpl_wrk(std::int32_t label, Generator<AsmLine> lines);

}  // namespace pellork
