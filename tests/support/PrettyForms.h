#pragma once
// The printer's forms as strings, for tests: every printable value in either
// mode, through a temporary buffer, as the program prints it. The program
// itself prints registers, constants, formulas, addressing modes,
// annotations and cost centres only inside operands and lines, and takes
// strings only where its messages and dumps need them (model/Pretty.h).
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "model/Pretty.h"

namespace pellork {

// The forms of the values the program prints only inside an operand, an
// instruction or a line, cut out of that text: the program's printer writes
// them all.
inline void printReg(TextBuffer& b, Register r) { printOperand(b, OP_REG{r}); }
inline void printAddrMode(TextBuffer& b, const AddrMode& a) { printOperand(b, OP_A{a}); }
inline void printConst(TextBuffer& b, const Const& c) { printOperand(b, OP_D{c}); }
// A formula's own text: behind the "-" of a constant that is its negation
// (where no leading "+" is dropped).
inline std::string unsignedFormulaText(const UnsignedFormula& f) {
    return toText([&](TextBuffer& t) { printOperand(t, OP_D{Const{{Neg{f}}}}); }).substr(1);
}
inline void printUnsignedFormula(TextBuffer& b, const UnsignedFormula& f) { b.append(unsignedFormulaText(f)); }
// The sign, then the formula.
inline void printSignedFormula(TextBuffer& b, const SignedFormula& f) {
    if (const Neg* n = std::get_if<Neg>(&f)) {
        b.put('-');
        b.append(unsignedFormulaText(n->f));
    } else {
        b.put('+');
        b.append(unsignedFormulaText(std::get<Pos>(f).f));
    }
}
// An annotation as an instruction's debugging form shows it: behind the
// marker (" # ANN " or " #     ") that follows the instruction's text.
inline void printAnnotation(TextBuffer& b, const Annotation& a) {
    const std::vector<Operand> none;
    const std::string plain = ppInsn(PPMode::PPFinal, DontAnnMe{}, Opcode::O_nop, none);
    const std::string line = ppInsn(PPMode::PPDebug, SomeAnns{{a}, nullptr}, Opcode::O_nop, none);
    b.append(std::string_view(line).substr(line.find(" #", plain.size()) + std::string_view(" # ANN ").size()));
}
// A cost centre as a line's debugging form shows it, behind "CC = "; "NoCC"
// for none.
inline void printCostCentre(TextBuffer& b, const CostCentre& c) {
    if (!c.isCC()) {
        b.append("NoCC");
        return;
    }
    const std::string line = ppAsmLineDebug(Real{0, c, Insn{DontAnnMe{}, Opcode::O_nop, {}}});
    b.append(std::string_view(line).substr(line.find('\n') + std::string_view("\n             CC = ").size()));
}

// The printed forms as strings.
inline std::string ppOperand(PPMode, const Operand& o) {
    return toText([&](TextBuffer& b) { printOperand(b, o); });
}
inline std::string ppAsmLine(PPMode m, const AsmLine& l) {
    return toText([&](TextBuffer& b) { printAsmLine(b, m, l); });
}
inline std::string ppAsmLineFinal(const AsmLine& l) { return ppAsmLine(PPMode::PPFinal, l); }
inline std::string ppCostCentre(const CostCentre& c) {
    return toText([&](TextBuffer& b) { printCostCentre(b, c); });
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
inline void printMode(TextBuffer& b, PPMode, Opcode op) { b.append(opcodeMnemonic(op)); }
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
