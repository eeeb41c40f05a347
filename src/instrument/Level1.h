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
// peephole pass (isCounterIncrPair) recognises an increment by that form.
std::vector<Insn> incr64(std::int32_t n, const std::string& symbol);
// The increments by one of the read counter, the write counter, and both.
const std::vector<Insn>& incrReads();
const std::vector<Insn>& incrWrites();
const std::vector<Insn>& incrReadsWrites();
// The immediate $0.
const Operand& opLitZero();

// The increment that counts one access; a comment has none and fails.
// synthLevel1 calls it over a line's whole list before it yields any of the
// line's increments, so that the line fails before its first increment.
const std::vector<Insn>& accessIncrement(const Annotation& a);
// The increments that count these accesses, in their order.
std::vector<Insn> useIncAnns(const std::vector<Annotation>& anns);
// Puts the increments in front of every instruction that accesses memory.
Generator<AsmLine> synthLevel1(Generator<AsmLine> lines);

// Each block's lines, behind the increment of the block's instruction count
// when it has input instructions. A step given as `each` is applied to every
// line just before it goes out, so use_bb(b, annotateInPlace) gives the
// lines of annotate(use_bb(b)), pulled, classified and failing in the same
// order. Every run that does not dump use_bb's own lines takes that form:
// one stream fewer saves a suspension and a move per line, measured with
// callgrind on the first 1.3 MB of the benchmark unit as 4.4% of all
// instructions at level 1 and 3.7% at level 2, a margin level 1 needs to
// stay within 0.35 of the assembler's time on that unit.
Generator<AsmLine> use_bb(Generator<BasicBlock> blocks, void (*each)(AsmLine&) = nullptr);

}  // namespace pellork
