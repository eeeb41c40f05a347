#pragma once
// The printer's forms as strings, for tests: every printable value in either
// mode, through a temporary buffer, as the program prints it. The program
// itself takes strings only where its messages and dumps need them
// (model/Pretty.h).
#include <string>
#include <type_traits>
#include <vector>

#include "model/Pretty.h"

namespace pellork {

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
