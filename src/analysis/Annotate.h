#pragma once
// Attaches to every input instruction the memory accesses it makes.
#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

// Classifies the line where it is held. Directives, labels and the
// instructions the program made itself are left as they are.
void annotateInPlace(AsmLine& l);
Generator<AsmLine> annotate(Generator<AsmLine> lines);

}  // namespace pellork
