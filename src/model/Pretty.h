#pragma once
// Printed forms: the final form is the assembly text the program writes; the
// debugging form, used by the dumps and the classification messages, adds
// the annotations and the cost centre of instructions and lines.
//
// Every form is written by the print functions below into a TextBuffer:
// the output's own buffer for the program text, a temporary one (toText)
// where a message, a dump or a test needs a string. The pp functions are
// those strings.
#include <string>
#include <string_view>
#include <vector>

#include "model/Asm.h"
#include "model/Text.h"

namespace pellork {

// What separates the annotations in an instruction's debugging form.
constexpr std::string_view kAnnotationSeparator = "   ";

// The printer. Values whose text is the same in both modes take none.
void printOperand(TextBuffer& b, const Operand& o);
// Mnemonic and operands; in the debugging mode then the annotations.
void printInsn(TextBuffer& b, PPMode m, const AnnotationSet& anns, Opcode op, const std::vector<Operand>& ops);
void printAsmLine(TextBuffer& b, PPMode m, const AsmLine& l);
void printBlock(TextBuffer& b, PPMode m, const BasicBlock& blk);
void printPreLine(TextBuffer& b, const PreLine& p);
// The final text of an instruction line and its newline: most of what the
// program writes goes through here.
void writeFinalInsnLine(TextBuffer& b, const Insn& i);

// The printed forms that the program needs as strings: the debugging
// lines of the dumps and of the classification messages.
inline std::string ppInsn(PPMode m, const AnnotationSet& anns, Opcode op, const std::vector<Operand>& ops) {
    return toText([&](TextBuffer& b) { printInsn(b, m, anns, op, ops); });
}
inline std::string ppAsmLineDebug(const AsmLine& l) {
    return toText([&](TextBuffer& b) { printAsmLine(b, PPMode::PPDebug, l); });
}
inline std::string ppBlockDebug(const BasicBlock& blk) {
    return toText([&](TextBuffer& b) { printBlock(b, PPMode::PPDebug, blk); });
}
inline std::string ppPreLine(const PreLine& p) {
    return toText([&](TextBuffer& b) { printPreLine(b, p); });
}

}  // namespace pellork
