#pragma once
// Level 2: a hook call before every memory access, and the cost-centre table.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"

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

// The same program for the final text only, in fewer and larger lines: the
// hook calls in front of an instruction stand as one text line per access,
// and the table's rows as text lines of many rows each. Written out, it is
// the text of synthLevel2, and every failure comes after the same text: the
// lines joined are ones that pull nothing that can fail in between, and a
// block of rows ends in front of a row that fails. Behind a hook call comes
// the next access's call or the instruction itself, and pulling either cannot
// fail; but from the last call's final popl the pass behind looks past the
// instruction to the line after it, whose pull can fail (a failure pending in
// the next instruction), so that popl stays a line of its own, made without
// comment or cost centre. Only for a run that prints neither this stage nor
// the next.
Generator<AsmLine> synthLevel2Text(Generator<AsmLine> ccs);

}  // namespace pellork
