// The parser combinators: ordered committing choice, greedy repetition, the
// comma list that never fails, and exact name matching.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "reader/Generics.h"

namespace pellork {
namespace {

// A parser of one LName, whose value is its text.
ParseResult<std::string_view> pName(const Tokens& ts, std::size_t i) {
    const Token* t = ts.at(i);
    if (t && t->kind == TokenKind::LName) return POk<std::string_view>{t->text, i + 1};
    return PFail;
}

// Two LNames in a row, whose value is the first.
ParseResult<std::string_view> pTwoNames(const Tokens& ts, std::size_t i) {
    auto a = pName(ts, i);
    if (!a) return PFail;
    auto b = pName(ts, a->rest);
    if (!b) return PFail;
    return POk<std::string_view>{"two", b->rest};
}

// A token list as the lexer builds it: the tokens, then the pending lexical
// error if there is one.
Tokens toks(const std::vector<Token>& v, std::optional<std::string> lexError = std::nullopt) {
    Tokens ts;
    for (const Token& t : v) ts.push_back(t);
    if (lexError) ts.setLexError(std::move(*lexError));
    return ts;
}

std::string joined(const std::vector<std::string_view>& xs) {
    std::string s;
    for (auto x : xs) s += std::string(x) + ";";
    return s;
}

TEST(Tokens, EqualityByKindAndExactText) {
    EXPECT_EQ(LReg("%eax"), LReg("%eax"));
    EXPECT_NE(LReg("%eax"), LReg("%EAX"));
    EXPECT_NE(LNum("1"), LName("1"));
    const Token puncts[] = {LComma, LLParen, LRParen, LPlus, LMinus, LStar, LDollar};
    for (const Token& a : puncts)
        for (const Token& b : puncts) EXPECT_EQ(a == b, &a == &b);
    EXPECT_FALSE(LComma == LName(","));
}

TEST(Combinators, AltTakesSecondOnlyWhenFirstFails) {
    int qCalls = 0;
    auto counted = [&](const Tokens& ts, std::size_t i) {
        ++qCalls;
        return pTwoNames(ts, i);
    };
    Tokens ab = toks({LName("a"), LName("b")});
    auto r = pAlt(pName, counted)(ab, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value, "a");
    EXPECT_EQ(r->rest, 1u);  // the longer match of q is not taken
    EXPECT_EQ(qCalls, 0);

    Tokens numThenNames = toks({LNum("1"), LName("b")});
    auto failFirst = [](const Tokens&, std::size_t) -> ParseResult<std::string_view> { return PFail; };
    auto r2 = pAlt(failFirst, pName)(numThenNames, 1);
    ASSERT_TRUE(r2);
    EXPECT_EQ(r2->value, "b");
    EXPECT_EQ(r2->rest, 2u);
    EXPECT_FALSE(pAlt(failFirst, pName)(numThenNames, 0));
}

TEST(Combinators, AltsTakesFirstSuccessInListOrder) {
    Tokens ab = toks({LName("a"), LName("b")});
    auto r = pAlts(pTwoNames, pName)(ab, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->value, "two");
    EXPECT_EQ(r->rest, 2u);
    auto single = pAlts(pName)(ab, 1);
    ASSERT_TRUE(single);
    EXPECT_EQ(single->value, "b");
    EXPECT_FALSE(pAlts(pTwoNames, pName)(toks({LComma}), 0));
}

TEST(Combinators, CommaListRows) {
    struct Row {
        std::vector<Token> in;
        std::string values;
        std::size_t rest;  // position of the first token left
    };
    const Row rows[] = {
        {{LName("a"), LComma, LName("b"), LComma, LName("c")}, "a;b;c;", 5},
        {{LName("a")}, "a;", 1},
        {{LName("a"), LComma, LName("b")}, "a;b;", 3},
        {{}, "", 0},
        {{LComma, LName("a")}, "", 0},
        {{LName("a"), LComma}, "a;", 1},
        {{LName("a"), LComma, LComma, LName("b")}, "a;", 1},
        {{LName("a"), LName("b")}, "a;", 1},
        {{LName("a"), LComma, LName("b"), LComma, LName("c"), LComma}, "a;", 1},
    };
    for (const Row& row : rows) {
        Tokens ts = toks(row.in);
        auto r = pCommaList(pName)(ts, 0);
        ASSERT_TRUE(r);
        EXPECT_EQ(joined(r->value), row.values) << "row with " << row.in.size() << " tokens";
        EXPECT_EQ(r->rest, row.rest) << "row with " << row.in.size() << " tokens";
    }
}

TEST(Combinators, PendingLexicalErrorRaisedOnlyWhenReached) {
    Tokens ts = toks({LName("a"), LComma, LName("b")}, std::string("lexical error on: `?'"));
    // Nothing asks for the token behind "a": no error.
    auto one = pName(ts, 0);
    ASSERT_TRUE(one);
    // The comma list asks behind its last item, where the bad character is.
    try {
        pCommaList(pName)(ts, 0);
        FAIL() << "expected the lexical error";
    } catch (const RunFailure& e) {
        EXPECT_EQ(e.message(), "\npellork: Bad input: lexical error on: `?'\n");
    }
}

}  // namespace
}  // namespace pellork
