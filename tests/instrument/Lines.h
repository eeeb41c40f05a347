#pragma once
// Building and inspecting lines for the instrumentation tests.
#include <functional>
#include <string>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Pretty.h"
#include "support/PrettyForms.h"
#include "reader/ParseStage.h"
#include "x86/Classify.h"
#include "support/Drain.h"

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

inline std::vector<AsmLine> runStage(std::function<Generator<AsmLine>(Generator<AsmLine>)> stage,
                                     std::vector<AsmLine> in) {
    return drain(stage(replay(std::move(in))));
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

// The message of the failure that f raises; empty when it raises none.
template <class F>
std::string failureOf(F f) {
    try {
        f();
    } catch (const RunFailure& e) {
        return e.message();
    }
    return "";
}

// Pulls from g until it ends or fails; the lines delivered before a failure
// and the failure's message.
struct Pulled {
    std::vector<AsmLine> lines;
    std::string failure;
};
inline Pulled pullAll(Generator<AsmLine> g) {
    Pulled p;
    try {
        while (auto l = g.next()) p.lines.push_back(std::move(*l));
    } catch (const RunFailure& e) {
        p.failure = e.message();
    }
    return p;
}

// A stream that delivers the lines, then fails with `message`.
inline Generator<AsmLine> linesThenFail(std::vector<AsmLine> ls, std::string message) {
    for (auto& l : ls) co_yield std::move(l);
    throw RunFailure(message);
}

}  // namespace pellork::testing
