#pragma once
// Building and inspecting lines for the instrumentation tests.
#include <string>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Pretty.h"
#include "support/PrettyForms.h"
#include "reader/ParseStage.h"
#include "x86/Classify.h"

namespace pellork::testing {

// An instruction as the reader makes it from its text (not yet annotated).
inline Insn parsedInsn(const std::string& text) {
    return std::get<Real>(parseLine(PreLine(PreReal{1, text}))).insn;
}

// An input instruction after annotation: its accesses as classification finds them.
inline Insn annotatedInsn(const std::string& text) {
    Insn i = parsedInsn(text);
    i.anns = classify(i.op, i.operands);
    return i;
}

inline AsmLine realLine(std::int32_t n, Insn i, CostCentre c = NoCC{}) {
    return Real{n, std::move(c), std::move(i)};
}

inline CostCentre cc(std::string file, std::int32_t line, std::string func) {
    return CC{std::move(file), LineNumber::ofInt(line), std::move(func)};
}

inline std::vector<std::string> finals(const std::vector<AsmLine>& ls) {
    std::vector<std::string> out;
    for (const auto& l : ls) out.push_back(ppAsmLineFinal(l));
    return out;
}

inline std::vector<std::string> finals(const std::vector<Insn>& is) {
    std::vector<std::string> out;
    for (const auto& i : is) out.push_back(ppFinal(i));
    return out;
}

}  // namespace pellork::testing
