/*
 * Converts the text of a line number to an integer on request and supplies a few ready-made
 * values. The text is read afresh at each call of value(), so a bad one fails when it is used, not
 * when it is stored. The ready-made values are built at the first call and then shared by
 * reference.
 */
#include "model/Asm.h"

#include <limits>

#include "model/Text.h"

namespace pellork {

// Reads a decimal integer, optionally negative, optionally surrounded by
// white space and balanced parentheses; nothing else may stand in the text.
std::int32_t LineNumber::value() const {
    const std::string& s = text_;
    std::size_t i = 0, n = s.size();
    auto skipSpace = [&] {
        while (i < n && isWhite(static_cast<unsigned char>(s[i]))) ++i;
    };
    auto fail = [&]() -> std::int32_t {
        operationFailure("unreadable line number: `" + s + "'");
    };
    int parens = 0;
    skipSpace();
    while (i < n && s[i] == '(') {
        ++parens;
        ++i;
        skipSpace();
    }
    bool negative = false;
    if (i < n && s[i] == '-') {
        negative = true;
        ++i;
        skipSpace();
    }
    if (i >= n || s[i] < '0' || s[i] > '9') return fail();
    std::int64_t v = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') {
        v = v * 10 + (s[i] - '0');
        // One past the 32-bit maximum is let through here, since 2147483648 is fine after a minus
        // sign; the check below the negation rejects it when unsigned. Testing at each digit also
        // keeps v from overflowing.
        if (v > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1) return fail();
        ++i;
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<std::int32_t>::max()) return fail();
    skipSpace();
    while (parens > 0 && i < n && s[i] == ')') {
        --parens;
        ++i;
        skipSpace();
    }
    if (parens != 0 || i != n) return fail();
    return static_cast<std::int32_t>(v);
}

const AnnotationSet& someAnnsNone() {
    static const AnnotationSet v = SomeAnns{};
    return v;
}

const Insn& insnPushfl() {
    static const Insn v{DontAnnMe{}, Opcode::O_pushfl, {}};
    return v;
}

const Insn& insnPopfl() {
    static const Insn v{DontAnnMe{}, Opcode::O_popfl, {}};
    return v;
}

const SignedFormula& posNum4() {
    static const SignedFormula v = Pos{UF_NUM{"4"}};
    return v;
}

}  // namespace pellork
