#pragma once
// Basic blocks and the per-block instruction-count increments.
#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

bool isOriginalInsn(const AsmLine& l);
// Each simplified line wrapped as a one-line group, as merge_bbs takes them.
Generator<BasicBlock> singletonGroups(Generator<AsmLine> lines);
Generator<BasicBlock> merge_bbs(Generator<BasicBlock> groups);
// The same grouping over lines, each line taken as a group of its own (what
// the main flow gives it), without building the one-line groups.
Generator<BasicBlock> merge_bbs(Generator<AsmLine> lines);
Generator<AsmLine> use_bb(Generator<BasicBlock> blocks);

}  // namespace pellork
