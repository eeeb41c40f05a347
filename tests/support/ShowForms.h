#pragma once
// Message forms as strings, for tests: the quoted text, the shown cost
// centre and the triple of a cost-centre row, as the program's own
// primitives write them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Digits.h"
#include "model/Show.h"

namespace pellork {

inline std::string showQuoted(std::string_view s) {
    return toText([&](TextBuffer& b) { printQuoted(b, s); });
}

// "CC \"f\" 12 \"g\"" (line at argument position) or "NoCC".
inline void printShownCostCentre(TextBuffer& b, const CostCentre& cc) {
    const CC* c = cc.ifCC();
    if (!c) {
        b.append("NoCC");
        return;
    }
    // The line number is read first: a failure to read it leaves nothing.
    const std::int32_t line = c->line.value();
    b.append("CC ");
    printQuoted(b, c->file);
    b.put(' ');
    printIntArg(b, line);
    b.put(' ');
    printQuoted(b, c->func);
}

// "(a,b,c)".
inline void printIntTriple(TextBuffer& b, const std::array<std::int32_t, 3>& t) {
    b.commit(putTriple(b.room(b.cursor(), kTripleBound), digitsOf(t[0]), digitsOf(t[1]), digitsOf(t[2])));
}

inline std::string showCostCentre(const CostCentre& cc) {
    return toText([&](TextBuffer& b) { printShownCostCentre(b, cc); });
}
inline std::string showIntTriple(const std::array<std::int32_t, 3>& t) {
    return toText([&](TextBuffer& b) { printIntTriple(b, t); });
}

}  // namespace pellork
