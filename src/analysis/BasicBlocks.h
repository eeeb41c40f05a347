#pragma once
// Basic blocks and the per-block instruction-count increments.
#include <cstdint>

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
// What annotatedBlocks gives.
enum class BlockStages : std::uint8_t {
    // annotate(use_bb(merge_bbs(lines))).
    Annotated,
    // synthLevel1 of that.
    Level1,
    // The same lines as Level1, except that an instruction whose accesses are
    // plain (plainAccessKinds) is counted without its annotation list being
    // built: it goes out unannotated. For a consumer that never looks at the
    // annotations of the lines it takes.
    Level1Counts,
};
// The stages as one: the same lines, pulled, classified and failing in the
// same order, without passing every line through each stream in turn.
Generator<AsmLine> annotatedBlocks(Generator<AsmLine> lines, BlockStages what);

}  // namespace pellork
