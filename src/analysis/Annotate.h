#pragma once
// Attaches to every input instruction the memory accesses it makes.
#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

AsmLine annotateLine(AsmLine l);
Generator<AsmLine> annotate(Generator<AsmLine> lines);

}  // namespace pellork
