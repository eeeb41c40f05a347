#pragma once
// The module Generics: the generic parts the reader's lexer and parsers are
// built from. Tokens, parse results and the parser combinators, and the
// error reporters (model/Failure.h).
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "model/Failure.h"

namespace pellork {

// ---------------------------------------------------------------- tokens

enum class TokenKind : std::uint8_t {
    LReg, LNum, LName, LLabel,
    LComma, LLParen, LRParen, LPlus, LMinus, LStar, LDollar,
};

// A token's text is a view into the statement it was read from; the four
// text-carrying kinds have one, the seven punctuation kinds have none.
struct Token {
    TokenKind kind;
    std::string_view text;

    bool operator==(const Token& o) const { return kind == o.kind && text == o.text; }
};

inline Token LReg(std::string_view t) { return {TokenKind::LReg, t}; }
inline Token LNum(std::string_view t) { return {TokenKind::LNum, t}; }
inline Token LName(std::string_view t) { return {TokenKind::LName, t}; }
inline Token LLabel(std::string_view t) { return {TokenKind::LLabel, t}; }
inline constexpr Token LComma{TokenKind::LComma, {}};
inline constexpr Token LLParen{TokenKind::LLParen, {}};
inline constexpr Token LRParen{TokenKind::LRParen, {}};
inline constexpr Token LPlus{TokenKind::LPlus, {}};
inline constexpr Token LMinus{TokenKind::LMinus, {}};
inline constexpr Token LStar{TokenKind::LStar, {}};
inline constexpr Token LDollar{TokenKind::LDollar, {}};

// The tokens of one statement, lexed in full. When the statement holds a
// character that begins no token, the list ends there with a pending lexical
// error, raised only when a parser asks for the token at that place. A
// statement's few tokens are held inline; only a long one goes to the heap.
class Tokens {
public:
    Tokens() = default;

    void push_back(const Token& t) {
        if (n_ < kInline) inline_[n_] = t;
        else heap_.push_back(t);
        ++n_;
    }
    void setLexError(std::string text) { lexError_ = std::move(text); }

    // The token at position i, nullptr at the end of the list; asking for
    // the position of a bad character raises its lexical error.
    const Token* at(std::size_t i) const {
        if (i < n_) return i < kInline ? &inline_[i] : &heap_[i - kInline];
        if (lexError_) bad(*lexError_);
        return nullptr;
    }
    std::size_t size() const { return n_; }
    // Calls f on every token in order.
    template <class F>
    void forEach(F f) const {
        for (std::size_t i = 0; i < n_; ++i) f(i < kInline ? inline_[i] : heap_[i - kInline]);
    }

private:
    static constexpr std::size_t kInline = 16;
    Token inline_[kInline]{};
    std::size_t n_ = 0;
    std::vector<Token> heap_;
    std::optional<std::string> lexError_;  // the complete text handed to `bad`
};

// ---------------------------------------------------------------- parse results

// POk: the value and the position of the first token not consumed (the
// remaining tokens are always a suffix). PFail is the empty optional.
template <class V>
struct POk {
    V value;
    std::size_t rest;
};
template <class V>
using ParseResult = std::optional<POk<V>>;
inline constexpr std::nullopt_t PFail = std::nullopt;

// A parser is any callable (const Tokens&, std::size_t) -> ParseResult<V>.

// ---------------------------------------------------------------- combinators

// Ordered, committing choice: q is tried only when p fails on the same tokens.
template <class P, class Q>
auto pAlt(P p, Q q) {
    return [p = std::move(p), q = std::move(q)](const Tokens& ts, std::size_t i) {
        auto r = p(ts, i);
        if (r) return r;
        return q(ts, i);
    };
}

template <class P>
auto pAlts(P p) {
    return p;
}
template <class P, class Q, class... Rest>
auto pAlts(P p, Q q, Rest... rest) {
    return pAlts(pAlt(std::move(p), std::move(q)), std::move(rest)...);
}

// Zero or more items separated by LComma, as the ordered choice of: two or
// more items (p, LComma, any number of (p LComma), p); one item; none. Never
// fails; a trailing comma stays unread.
//
// p is deterministic, so where the choice would parse the same item again
// from the same tokens (the first item when the first alternative fails, the
// final item after the repetition stopped at it) the earlier result is used:
// same value, same tokens consumed, same tokens asked for, in the same order.
template <class P>
auto pCommaList(P p) {
    return [p = std::move(p)](const Tokens& ts, std::size_t i) {
        using V = std::decay_t<decltype(p(ts, i)->value)>;
        using R = ParseResult<std::vector<V>>;
        auto comma = [](const Tokens& tk, std::size_t j) -> bool {
            const Token* t = tk.at(j);
            return t && t->kind == TokenKind::LComma;
        };
        auto first = p(ts, i);
        if (!first) return R(POk<std::vector<V>>{{}, i});  // no item
        std::vector<V> items;
        items.reserve(2);
        if (comma(ts, first->rest)) {
            items.push_back(std::move(first->value));
            std::size_t j = first->rest + 1;
            for (;;) {
                auto item = p(ts, j);
                if (!item) break;  // no final item: two or more items fails
                if (!comma(ts, item->rest)) {
                    // The repetition stops here, and this item is the final one.
                    items.push_back(std::move(item->value));
                    return R(POk<std::vector<V>>{std::move(items), item->rest});
                }
                items.push_back(std::move(item->value));
                j = item->rest + 1;
            }
            // One item: the first, as parsed.
            items.resize(1);
            return R(POk<std::vector<V>>{std::move(items), first->rest});
        }
        items.push_back(std::move(first->value));
        return R(POk<std::vector<V>>{std::move(items), first->rest});
    };
}

}  // namespace pellork
