#pragma once
// Running a stage in a test: over a whole list, from a source that counts
// what the stage pulls or fails behind its lines, and catching the failure
// that ends the run.
#include <string>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "model/Failure.h"
#include "model/Generator.h"
#include "support/Drain.h"

namespace pellork::testing {

// A stream stage (a function from one stream to another) run over a whole
// list: its output as a list.
template <class Stage, class T>
auto runStage(Stage&& stage, std::vector<T> xs) {
    return drain(stage(replay(std::move(xs))));
}

// The message of the failure that f raises; empty when it raises none (a
// failure's message is never empty).
template <class F>
std::string failureOf(F&& f) {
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

// A source that counts how many values its consumer has pulled, so a test
// can see how far a stage reads ahead.
template <class T>
Generator<T> counted(std::vector<T> xs, int& pulled) {
    for (auto& x : xs) {
        ++pulled;
        co_yield std::move(x);
    }
}

}  // namespace pellork::testing
