#pragma once
// Level 2: a hook call before every memory access, and the cost-centre table.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Output.h"

namespace pellork {

// $.Lzorvane_magic_buckets+28k: the address of instruction k's record.
Operand recordOperand(std::int32_t k);

// The seven instructions of one access's hook call for instruction number k.
// `op` is the instruction's opcode and `implicitStack` tells an implicit stack
// access of pushl, call, popl or ret (written for the pushed stack already)
// from an operand the instruction names: a named operand based on %esp is
// handed to the leal 8 bytes higher (12 for the destination of popl), since
// the sequence has pushed two words by then.
std::vector<Insn> useAnnot(std::int32_t k, const Annotation& a, Opcode op, bool implicitStack);

// The final text of the first five of useAnnot's instructions (the saves,
// the address, the record and the call), each line ended by a newline but
// the last, appended to out.
void appendHookHead(std::string& out, std::int32_t k, const Annotation& a, Opcode op, bool implicitStack);

// The lines that stand for one line, and the next instruction number.
std::pair<std::int32_t, std::vector<AsmLine>> synthLine2(std::int32_t k, AsmLine line);

// Real(n, c, s) for every s of the sequences, then Real(n, c, i).
std::vector<AsmLine> hookLines(std::int32_t n, const CostCentre& c, Insn i,
                               std::vector<Insn> sequences);

// The level-2 program: the whole input is read and the cost centres checked
// against the instrumented instructions before the first line is delivered;
// the synthesised lines follow, then the cost-centre table.
Generator<AsmLine> synthLevel2(Generator<AsmLine> ccs);

// The final text of that program behind the peephole pass, written into out
// line by line as writeOutput would write it, for a run that prints neither
// stage: the same text, cut by every failure at the same place. The program
// is held as its final text rather than as lines, and the pass runs over
// those texts, each with the shape the pass tests; what a hook call needs is
// held per access and its text made as it is written. Each call is one text
// line, but for the last call's final popl, a Real line of its own as in the
// synthesised program: behind it the pass looks past the instruction to the
// line after it, which can fail.
void writeLevel2Text(Generator<AsmLine> ccs, Output& out);

}  // namespace pellork
