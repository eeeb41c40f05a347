#pragma once
// Basic blocks: runs of lines that execute together, each counted as a whole.
#include <cstdint>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

bool isOriginalInsn(const AsmLine& l);
// The number of input instructions in a block, as its count increment adds
// them up.
std::int32_t originalInsnCount(const BasicBlock& b);
// Each simplified line wrapped as a one-line group, as merge_bbs takes them.
Generator<BasicBlock> singletonGroups(Generator<AsmLine> lines);
Generator<BasicBlock> merge_bbs(Generator<BasicBlock> groups);
// The same grouping over lines, each line taken as a group of its own (what
// the main flow gives it), without building the one-line groups.
Generator<BasicBlock> merge_bbs(Generator<AsmLine> lines);

}  // namespace pellork
