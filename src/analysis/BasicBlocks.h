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
// annotate(use_bb(merge_bbs(lines))) as one stage, or with countAccesses
// synthLevel1 of that: the same lines, pulled, classified and failing in the
// same order, without passing every line through each stream in turn.
Generator<AsmLine> annotatedBlocks(Generator<AsmLine> lines, bool countAccesses);

}  // namespace pellork
