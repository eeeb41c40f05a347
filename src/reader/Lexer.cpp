#include "reader/Lexer.h"

#include <array>
#include <cstdint>

#include "reader/CharClass.h"
#include "reader/PackedName.h"

namespace pellork {

// A register text of up to 7 bytes packs into one key (PackedName.h); the
// spellings of the register records are indexed once, in their order.
const RegisterIndex& registerIndex() {
    static const RegisterIndex index = [] {
        RegisterIndex x;
        for (const RegisterSpelling& s : kRegisterSpellings) x.add(s.text, s.reg);
        return x;
    }();
    return index;
}

std::optional<Register> lookupReg(std::string_view text) {
    if (text.empty() || text.size() > kMaxPackedName) return std::nullopt;  // key 0 marks an empty slot
    return registerIndex().find(packName(text));
}

Tokens lexer(std::string_view text) {
    using charclass::has;
    Tokens toks;
    const std::size_t n = text.size();
    std::size_t i = 0;
    // Gives the index just past the run, or j itself when text[j] is outside the class or j is n.
    auto runOf = [&](std::size_t j, std::uint8_t cls) {
        while (j < n && has(text[j], cls)) ++j;
        return j;
    };
    while (i < n) {
        const char c = text[i];
        if (has(c, charclass::kWhite)) {
            ++i;
            continue;
        }
        // Inside the switch, continue resumes the outer loop while break only leaves the switch,
        // so other characters reach the tests below.
        switch (c) {
            case '#': i = n; continue;  // a comment to the end
            case '$': toks.push_back(LDollar); ++i; continue;
            case '(': toks.push_back(LLParen); ++i; continue;
            case ')': toks.push_back(LRParen); ++i; continue;
            case '*': toks.push_back(LStar); ++i; continue;
            case '+': toks.push_back(LPlus); ++i; continue;
            case ',': toks.push_back(LComma); ++i; continue;
            case '-': toks.push_back(LMinus); ++i; continue;
            default: break;
        }
        if (c == '%') {
            const std::size_t nameEnd = runOf(i + 1, charclass::kLetter);
            const std::string_view name = text.substr(i + 1, nameEnd - i - 1);
            // A bad index is no lexical error: "%st(77)" becomes one token here, and findReg
            // rejects it later.
            if (name == "st" && nameEnd < n && text[nameEnd] == '(') {
                // "%st(" and its index characters; looked up only once the
                // statement has parsed.
                const std::size_t end = runOf(nameEnd, charclass::kOctSet);
                toks.push_back(LReg(text.substr(i, end - i)));
                i = end;
                continue;
            }
            const std::string_view reg = text.substr(i, nameEnd - i);
            // This break leaves the while loop with i still on the '%', so the error text starts
            // there.
            if (!lookupReg(reg)) break;
            toks.push_back(LReg(reg));
            i = nameEnd;
            continue;
        }
        // A sign is never part of a number: "-4(%ebp)" gives LMinus, LNum "4", LLParen, LReg
        // "%ebp", LRParen.
        if (has(c, charclass::kDigit)) {
            const std::size_t end = runOf(i + 1, charclass::kNumber);
            toks.push_back(LNum(text.substr(i, end - i)));
            i = end;
            continue;
        }
        if (has(c, charclass::kLetter) || c == '_' || c == '.') {
            const std::size_t end = runOf(i + 1, charclass::kIdent);
            const std::string_view t = text.substr(i, end - i);
            toks.push_back(c == '.' ? LLabel(t) : LName(t));
            i = end;
            continue;
        }
        break;  // a character that begins no token
    }
    // Only a break leaves i below n. Tokens read so far are kept, so a syntax error among them can
    // be reported before this one.
    if (i < n) {
        std::string err = "lexical error on: `";
        err += text.substr(i);
        err += '\'';
        toks.setLexError(std::move(err));
    }
    return toks;
}

}  // namespace pellork
