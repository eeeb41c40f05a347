#pragma once
// Printed forms: the final form is the assembly text the program writes; the
// debugging form, used by the dumps and the classification messages, adds
// the annotations and the cost centre of instructions and lines.
#include <string>
#include <string_view>
#include <vector>

#include "model/Asm.h"

namespace pellork {

class TextBuffer;

// Named printing operations.
std::string_view ppReg(Register r);
std::string ppConst(PPMode m, const Const& c);
std::string ppSignedFormula(PPMode m, const SignedFormula& f);
std::string ppUnsignedFormula(PPMode m, const UnsignedFormula& f);
std::string ppAddrMode(const AddrMode& a);
std::string ppOperand(PPMode m, const Operand& o);
std::string ppAnnotation(PPMode m, const Annotation& a);
std::string ppInsn(PPMode m, const AnnotationSet& anns, Opcode op, const std::vector<Operand>& ops);
std::string ppAsmLine(PPMode m, const AsmLine& l);
std::string ppAsmLineFinal(const AsmLine& l);
std::string ppAsmLineDebug(const AsmLine& l);
std::string ppBlock(PPMode m, const BasicBlock& b);
std::string ppBlockDebug(const BasicBlock& b);
std::string ppCostCentre(const CostCentre& c);
std::string_view ppOpcode(Opcode op);
std::string ppPreLine(const PreLine& p);

// Appending forms, for building output lines without temporaries.
void appendConst(std::string& out, const Const& c);
void appendUnsignedFormula(std::string& out, const UnsignedFormula& f);
void appendAddrMode(std::string& out, const AddrMode& a);
void appendOperand(std::string& out, const Operand& o);
void appendInsn(std::string& out, PPMode m, const Insn& i);
void appendAsmLine(std::string& out, PPMode m, const AsmLine& l);
// The final text of the line and its newline, written straight into the
// buffer: the text appendAsmLine gives in the final mode.
void writeFinalLine(TextBuffer& out, const AsmLine& l);
// The same for an instruction line.
void writeFinalInsnLine(TextBuffer& out, const Insn& i);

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
