#pragma once
// Helpers shared by the reader tests: printable forms of tokens and operands
// for gtest.
#include <ostream>
#include <string>

#include "model/Asm.h"
#include "model/Pretty.h"
#include "reader/Generics.h"
#include "support/PrettyForms.h"

namespace pellork {

inline void PrintTo(const Token& t, std::ostream* os) {
    static const char* const kinds[] = {"LReg", "LNum", "LName", "LLabel", "LComma", "LLParen",
                                        "LRParen", "LPlus", "LMinus", "LStar", "LDollar"};
    *os << kinds[static_cast<int>(t.kind)];
    if (t.kind <= TokenKind::LLabel) *os << " '" << t.text << "'";
}

inline void PrintTo(const Operand& o, std::ostream* os) { *os << ppOperand(PPMode::PPDebug, o); }
inline void PrintTo(const Insn& i, std::ostream* os) { *os << ppFinal(i); }

}  // namespace pellork
