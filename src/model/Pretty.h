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
inline std::string ppConst(PPMode, const Const& c) {
    return toText([&](TextBuffer& b) { printConst(b, c); });
}
inline std::string ppSignedFormula(PPMode, const SignedFormula& f) {
    return toText([&](TextBuffer& b) { printSignedFormula(b, f); });
}
inline std::string ppUnsignedFormula(PPMode, const UnsignedFormula& f) {
    return toText([&](TextBuffer& b) { printUnsignedFormula(b, f); });
}
inline std::string ppAddrMode(const AddrMode& a) {
    return toText([&](TextBuffer& b) { printAddrMode(b, a); });
}
inline std::string ppOperand(PPMode, const Operand& o) {
    return toText([&](TextBuffer& b) { printOperand(b, o); });
}
inline std::string ppAnnotation(PPMode, const Annotation& a) {
    return toText([&](TextBuffer& b) { printAnnotation(b, a); });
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

// The Pretty interface: ppMode for each of the 13 printable types, and the
// derived ppFinal, ppDebug and ppList.
inline std::string ppMode(PPMode, Register r) { return std::string(ppReg(r)); }
inline std::string ppMode(PPMode, const AddrMode& a) { return ppAddrMode(a); }
inline std::string ppMode(PPMode m, const Operand& o) { return ppOperand(m, o); }
inline std::string ppMode(PPMode m, const Annotation& a) { return ppAnnotation(m, a); }
inline std::string ppMode(PPMode m, const Insn& i) { return ppInsn(m, i.anns, i.op, i.operands); }
inline std::string ppMode(PPMode m, const AsmLine& l) { return ppAsmLine(m, l); }
inline std::string ppMode(PPMode m, const BasicBlock& b) { return ppBlock(m, b); }
inline std::string ppMode(PPMode m, const Const& c) { return ppConst(m, c); }
inline std::string ppMode(PPMode, const CostCentre& c) { return ppCostCentre(c); }
inline std::string ppMode(PPMode, Opcode op) { return std::string(ppOpcode(op)); }
inline std::string ppMode(PPMode m, const SignedFormula& f) { return ppSignedFormula(m, f); }
inline std::string ppMode(PPMode m, const UnsignedFormula& f) { return ppUnsignedFormula(m, f); }
inline std::string ppMode(PPMode, const PreLine& p) { return ppPreLine(p); }

template <class T>
std::string ppFinal(const T& v) {
    return ppMode(PPMode::PPFinal, v);
}
template <class T>
std::string ppDebug(const T& v) {
    return ppMode(PPMode::PPDebug, v);
}
// Texts joined by ","; annotations are joined by three blanks.
template <class T>
std::string ppList(PPMode m, const std::vector<T>& xs) {
    constexpr std::string_view sep = std::is_same_v<T, Annotation> ? "   " : ",";
    std::string out;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        if (i) out += sep;
        out += ppMode(m, xs[i]);
    }
    return out;
}

}  // namespace pellork
