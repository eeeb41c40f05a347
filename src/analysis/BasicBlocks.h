#pragma once
// Basic blocks and the per-block instruction-count increments.
#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

bool isOriginalInsn(const AsmLine& l);
// Each simplified line wrapped as a one-line group, as merge_bbs takes them.
Generator<BasicBlock> singletonGroups(Generator<AsmLine> lines);
Generator<BasicBlock> merge_bbs(Generator<BasicBlock> groups);
Generator<AsmLine> use_bb(Generator<BasicBlock> blocks);

}  // namespace pellork
