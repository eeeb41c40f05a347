#pragma once
// Level 1: 64-bit counters of executed instructions (per block) and of
// memory reads and writes (per access).
#include <cstdint>
#include <string>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"
#include "x86/Classify.h"

namespace pellork {

// pushfl; addl $n,s; adcl $0,4+s; popfl -- adds n to the 64-bit counter at s.
// The adcl's operand is built with its terms in the order 4, s: the
// peephole pass (counterHalfOf) recognises an increment by that form.
std::vector<Insn> incr64(std::int32_t n, const std::string& symbol);
// The increments by one of the read counter, the write counter, and both.
const std::vector<Insn>& incrReads();
const std::vector<Insn>& incrWrites();
const std::vector<Insn>& incrReadsWrites();
// The immediate $0.
const Operand& opLitZero();

// The increment that counts one access of kind k.
const std::vector<Insn>& accessIncrement(AccessKind k);

// Each block with the increment of its instruction count. A block goes on
// whole to the stage that takes its lines one at a time (annotate or
// synthLevel1Unannotated). Every line yielded here instead, one stage more
// that each line passes through, cost on the benchmark unit under callgrind
// 2.8% of level 1's instructions (1424.3M against 1384.9M) and 2.2% of level
// 2's (1961.1M against 1918.3M), and 3 to 5% of either's time (medians of 31
// pinned pairs).
Generator<CountedBlock> use_bb(Generator<BasicBlock> blocks);

// Puts the increments in front of every instruction that accesses memory.
// A comment among a line's accesses has no increment and fails; the whole
// list is checked before any of the line's increments goes out, so the line
// fails before its first increment.
Generator<AsmLine> synthLevel1(Generator<AsmLine> lines);
// synthLevel1(annotate(blocks)) with the same lines, pulled and failing in
// the same order, except that an input instruction whose accesses are plain
// (plainAccessKinds) gets its increments from their kinds and goes out
// unannotated. For a run that prints none of these lines.
Generator<AsmLine> synthLevel1Unannotated(Generator<CountedBlock> blocks);

}  // namespace pellork
