#pragma once
// Small builders for the lines the analysis tests feed through the stages.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Pretty.h"
#include "support/PrettyForms.h"

namespace pellork::testing {

inline Operand reg(Register r) { return OP_REG{r}; }
inline Operand lit(std::string n) { return OP_LIT{constOf(posNum(std::move(n)))}; }
inline Operand sym(std::string s) { return OP_D{constOf(posName(std::move(s)))}; }
// disp(base), e.g. mem("8", Register::EBP) is 8(%ebp).
// Filled in place: moving a whole OP_DA here makes GCC 12 warn, under the
// sanitizers, about the unused fields of the other addressing modes.
inline Operand mem(std::string disp, Register base) {
    Operand o{std::in_place_type<OP_DA>};
    OP_DA& d = std::get<OP_DA>(o);
    d.c = constOf(posNum(std::move(disp)));
    d.m = AM_B{base};
    return o;
}
inline Operand star(Operand o) { return opStar(std::move(o)); }

// An input instruction as the reader delivers it: unannotated, NoCC.
inline AsmLine real(std::int32_t n, Opcode op, std::vector<Operand> ops = {}) {
    return Real{n, NoCC{}, Insn{someAnnsNone(), op, std::move(ops)}};
}
// An instruction the program made itself.
inline AsmLine made(std::int32_t n, Opcode op, std::vector<Operand> ops = {}) {
    return Real{n, NoCC{}, Insn{DontAnnMe{}, op, std::move(ops)}};
}
// An instruction that already carries annotations.
inline AsmLine annotated(std::int32_t n, Opcode op, std::vector<Operand> ops,
                         std::vector<Annotation> anns) {
    return Real{n, NoCC{}, Insn{SomeAnns{std::move(anns), nullptr}, op, std::move(ops)}};
}
inline AsmLine pseudo(std::int32_t n, std::string text) { return Pseudo{n, std::move(text)}; }
inline AsmLine label(std::int32_t n, std::string text) { return Label{n, std::move(text)}; }

inline std::vector<std::string> finalTexts(const std::vector<AsmLine>& ls) {
    std::vector<std::string> out;
    for (const auto& l : ls) out.push_back(ppAsmLineFinal(l));
    return out;
}

inline std::vector<std::int32_t> lineNumbers(const std::vector<AsmLine>& ls) {
    std::vector<std::int32_t> out;
    for (const auto& l : ls) out.push_back(lineNumberOf(l));
    return out;
}

}  // namespace pellork::testing
