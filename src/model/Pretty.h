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

// The register's name, "%eax" ... "%st(7)".
std::string_view ppReg(Register r);
// The opcode's mnemonic.
std::string_view ppOpcode(Opcode op);

// What separates the annotations in an instruction's debugging form.
constexpr std::string_view kAnnotationSeparator = "   ";

// The printer. Values whose text is the same in both modes take none.
void printReg(TextBuffer& b, Register r);
void printConst(TextBuffer& b, const Const& c);
void printSignedFormula(TextBuffer& b, const SignedFormula& f);
void printUnsignedFormula(TextBuffer& b, const UnsignedFormula& f);
void printAddrMode(TextBuffer& b, const AddrMode& a);
void printOperand(TextBuffer& b, const Operand& o);
void printAnnotation(TextBuffer& b, const Annotation& a);
// Mnemonic and operands; in the debugging mode then the annotations.
void printInsn(TextBuffer& b, PPMode m, const AnnotationSet& anns, Opcode op, const std::vector<Operand>& ops);
void printAsmLine(TextBuffer& b, PPMode m, const AsmLine& l);
void printBlock(TextBuffer& b, PPMode m, const BasicBlock& blk);
void printCostCentre(TextBuffer& b, const CostCentre& c);
void printPreLine(TextBuffer& b, const PreLine& p);
// The final text of an instruction line and its newline: most of what the
// program writes goes through here.
void writeFinalInsnLine(TextBuffer& b, const Insn& i);

// The printed forms as strings.
inline std::string ppOperand(PPMode, const Operand& o) {
    return toText([&](TextBuffer& b) { printOperand(b, o); });
}
inline std::string ppInsn(PPMode m, const AnnotationSet& anns, Opcode op, const std::vector<Operand>& ops) {
    return toText([&](TextBuffer& b) { printInsn(b, m, anns, op, ops); });
}
inline std::string ppAsmLine(PPMode m, const AsmLine& l) {
    return toText([&](TextBuffer& b) { printAsmLine(b, m, l); });
}
inline std::string ppAsmLineFinal(const AsmLine& l) { return ppAsmLine(PPMode::PPFinal, l); }
inline std::string ppAsmLineDebug(const AsmLine& l) { return ppAsmLine(PPMode::PPDebug, l); }
inline std::string ppBlock(PPMode m, const BasicBlock& blk) {
    return toText([&](TextBuffer& b) { printBlock(b, m, blk); });
}
inline std::string ppBlockDebug(const BasicBlock& blk) { return ppBlock(PPMode::PPDebug, blk); }
inline std::string ppCostCentre(const CostCentre& c) {
    return toText([&](TextBuffer& b) { printCostCentre(b, c); });
}
inline std::string ppPreLine(const PreLine& p) {
    return toText([&](TextBuffer& b) { printPreLine(b, p); });
}

// The printer as one overload set, for code over any printable type: the
// form of each of the 13 types in mode m.
inline void printMode(TextBuffer& b, PPMode, Register r) { printReg(b, r); }
inline void printMode(TextBuffer& b, PPMode, const AddrMode& a) { printAddrMode(b, a); }
inline void printMode(TextBuffer& b, PPMode, const Operand& o) { printOperand(b, o); }
inline void printMode(TextBuffer& b, PPMode, const Annotation& a) { printAnnotation(b, a); }
inline void printMode(TextBuffer& b, PPMode m, const Insn& i) { printInsn(b, m, i.anns, i.op, i.operands); }
inline void printMode(TextBuffer& b, PPMode m, const AsmLine& l) { printAsmLine(b, m, l); }
inline void printMode(TextBuffer& b, PPMode m, const BasicBlock& blk) { printBlock(b, m, blk); }
inline void printMode(TextBuffer& b, PPMode, const Const& c) { printConst(b, c); }
inline void printMode(TextBuffer& b, PPMode, const CostCentre& c) { printCostCentre(b, c); }
inline void printMode(TextBuffer& b, PPMode, Opcode op) { b.append(ppOpcode(op)); }
inline void printMode(TextBuffer& b, PPMode, const SignedFormula& f) { printSignedFormula(b, f); }
inline void printMode(TextBuffer& b, PPMode, const UnsignedFormula& f) { printUnsignedFormula(b, f); }
inline void printMode(TextBuffer& b, PPMode, const PreLine& p) { printPreLine(b, p); }

// The Pretty interface: ppMode for each printable type, and the derived
// ppFinal, ppDebug and ppList.
template <class T>
std::string ppMode(PPMode m, const T& v) {
    return toText([&](TextBuffer& b) { printMode(b, m, v); });
}
template <class T>
std::string ppFinal(const T& v) {
    return ppMode(PPMode::PPFinal, v);
}
template <class T>
std::string ppDebug(const T& v) {
    return ppMode(PPMode::PPDebug, v);
}
// Texts joined by ","; annotations are joined as an instruction's are.
template <class T>
std::string ppList(PPMode m, const std::vector<T>& xs) {
    return toText([&](TextBuffer& b) {
        for (std::size_t i = 0; i < xs.size(); ++i) {
            if (i) b.append(std::is_same_v<T, Annotation> ? kAnnotationSeparator : std::string_view(","));
            printMode(b, m, xs[i]);
        }
    });
}

}  // namespace pellork
