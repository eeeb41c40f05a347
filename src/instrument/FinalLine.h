#pragma once
// Which text each line of the final program becomes: the rule that the
// writer of the lines and the held text of level 2 both follow.
#include <string>
#include <string_view>

#include "model/Asm.h"
#include "model/Text.h"

namespace pellork {

// Whether a Pseudo line's text is a debugging directive (".stab..." after white space).
inline bool isStabDirective(std::string_view text) {
    const char* t = text.data();
    const char* end = t + text.size();
    // Most lines are a tab and then a dot or another character that is no
    // white space: decided at once.
    if (end - t >= 2 && t[0] == '\t') {
        if (t[1] == '.') return end - t >= 6 && t[2] == 's' && t[3] == 't' && t[4] == 'a' && t[5] == 'b';
        if (!isWhite(static_cast<unsigned char>(t[1]))) return false;
    }
    while (t < end && isWhite(static_cast<unsigned char>(*t))) ++t;
    return end - t >= 5 && t[0] == '.' && t[1] == 's' && t[2] == 't' && t[3] == 'a' && t[4] == 'b';
}

// What a line is in the final text: its own text (a Pseudo line or a
// label), its instruction printed (a Real line), or nothing: a debugging
// directive is silent.
struct FinalLine {
    const std::string* text = nullptr;
    const Insn* insn = nullptr;
    bool silent() const { return !text && !insn; }
};

[[gnu::always_inline]] inline FinalLine finalLineOf(const AsmLine& l) {
    switch (l.index()) {
    case 0: {
        const Pseudo& p = *std::get_if<Pseudo>(&l);
        if (isStabDirective(p.text)) return {};
        return {&p.text, nullptr};
    }
    case 1: return {&std::get_if<Label>(&l)->text, nullptr};
    default: return {nullptr, &std::get_if<Real>(&l)->insn};
    }
}

}  // namespace pellork
