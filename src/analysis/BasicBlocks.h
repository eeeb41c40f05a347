#pragma once
// Basic blocks: runs of lines that execute together, each counted as a whole.
#include <cstdint>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

// The number of input instructions in a block, as its count increment adds
// them up.
std::int32_t originalInsnCount(const BasicBlock& b);
// The simplified lines grouped into blocks: a pseudo-op stays in the block
// it follows, and an input instruction joins it behind an input instruction
// that does not end a block; every other line begins a new block.
Generator<BasicBlock> merge_bbs(Generator<AsmLine> lines);

}  // namespace pellork
