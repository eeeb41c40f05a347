#pragma once
// Attaches to every input instruction the memory accesses it makes.
#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

// Classifies the line where it is held. Directives, labels and the
// instructions the program made itself are left as they are.
void annotateInPlace(AsmLine& l);
// The lines of the counted blocks, each block's increment first, every line
// classified.
Generator<AsmLine> annotate(Generator<CountedBlock> blocks);

}  // namespace pellork
