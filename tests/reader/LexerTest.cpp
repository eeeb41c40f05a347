// Tokenising one statement: token kinds and texts, the "%st(" rule, the
// register spellings, and the pending lexical error.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "reader/Lexer.h"
#include "reader/ReaderTestUtil.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using testing::failureOf;

// One statement with its expected result. Tokens and an error can both be present, since lexing
// keeps what it read before the bad character.
struct Row {
    std::string text;
    std::vector<Token> tokens;          // the tokens in front of any bad character
    std::optional<std::string> error;   // the text of the lexical error, if any
};

// The tokens of the list, in order.
std::vector<Token> listed(const Tokens& ts) {
    std::vector<Token> out;
    ts.forEach([&](const Token& t) { out.push_back(t); });
    return out;
}

TEST(Lexer, TokensAndErrors) {
    const Row rows[] = {
        {"movl $-4,8(%ebp)",
         {LName("movl"), LDollar, LMinus, LNum("4"), LComma, LNum("8"), LLParen, LReg("%ebp"), LRParen}, {}},
        {"fxch %st(1)", {LName("fxch"), LReg("%st(1)")}, {}},
        {"fld %st", {LName("fld"), LReg("%st")}, {}},
        {"fld %st (1)", {LName("fld"), LReg("%st"), LLParen, LNum("1"), LRParen}, {}},
        {"%st(12)", {LReg("%st(12)")}, {}},
        {"%st(8)", {LReg("%st("), LNum("8"), LRParen}, {}},
        {"%st(x)", {LReg("%st("), LName("x"), LRParen}, {}},
        {"%st1", {LReg("%st"), LNum("1")}, {}},
        {"%st(1))", {LReg("%st(1))")}, {}},
        {"%st(", {LReg("%st(")}, {}},
        {"0x1fz", {LNum("0x1f"), LName("z")}, {}},
        {"1b", {LNum("1b")}, {}},
        {"0xABCDEFx9", {LNum("0xABCDEFx9")}, {}},
        {"1.5", {LNum("1"), LLabel(".5")}, {}},
        {".L5+4", {LLabel(".L5"), LPlus, LNum("4")}, {}},
        {"_x.y2", {LName("_x.y2")}, {}},
        {"\xC0\xFF\xD8x", {LName("\xC0\xFF\xD8x")}, {}},
        {"a$b", {LName("a"), LDollar, LName("b")}, {}},
        {"*%eax+-", {LStar, LReg("%eax"), LPlus, LMinus}, {}},
        {"nop # a b", {LName("nop")}, {}},
        {"nop #?", {LName("nop")}, {}},
        {" \t\r\n\v\f\xA0" "ret", {LName("ret")}, {}},
        {"", {}, {}},
        {"%EAX", {}, "lexical error on: `%EAX'"},
        {"%sp", {}, "lexical error on: `%sp'"},
        {"movl %es:4,%eax", {LName("movl")}, "lexical error on: `%es:4,%eax'"},
        {"foo:bar", {LName("foo")}, "lexical error on: `:bar'"},
        {"movl %eax,%ebx ? # x", {LName("movl"), LReg("%eax"), LComma, LReg("%ebx")},
         "lexical error on: `? # x'"},
        {"a\xD7" "b", {LName("a")}, "lexical error on: `\xD7" "b'"},
        {"x\xAA", {LName("x")}, "lexical error on: `\xAA'"},
        {"%", {}, "lexical error on: `%'"},
        {"%eax1", {LReg("%eax"), LNum("1")}, {}},
        {"%eaxx", {}, "lexical error on: `%eaxx'"},
    };
    for (const Row& row : rows) {
        const Tokens ts = lexer(row.text);
        EXPECT_EQ(listed(ts), row.tokens) << row.text;
        // The error is raised when the position of the bad character is asked for.
        auto f = failureOf([&] { ts.at(ts.size()); });
        EXPECT_EQ(f, row.error ? "\npellork: Bad input: " + *row.error + "\n" : std::string())
            << row.text;
    }
}

TEST(Lexer, TokenTextsPointIntoTheStatement) {
    // The tokens hold views into this string, not copies, so it must outlive them.
    const std::string s = "movl foo,%eax";
    const Tokens ts = lexer(s);
    ASSERT_EQ(ts.size(), 4u);
    // "movl " takes 5 characters, so "foo" starts at offset 5. The comma at 8 is token 2, which
    // leaves "%eax" at 9 as token 3.
    EXPECT_EQ(ts.at(1)->text.data(), s.data() + 5);
    EXPECT_EQ(ts.at(3)->text.data(), s.data() + 9);
}

// The reader's spellings, from the register records: every register's
// printed name, and "%st(0)" beside "%st" for ST_0.
TEST(Lexer, RegisterSpellings) {
    std::string names;
    for (const RegisterSpelling& s : kRegisterSpellings) (names += s.text) += ' ';
    EXPECT_EQ(names,
              "%eax %ebx %ecx %edx %edi %esi %ebp %esp %ax %bx %cx %dx %si %di %bp "
              "%al %bl %cl %dl %ah %bh %ch %dh %st %st(0) %st(1) %st(2) %st(3) %st(4) %st(5) %st(6) %st(7) ");
    // Spelling k names register k, except "%st(0)", a second name of ST_0.
    ASSERT_EQ(kRegisterSpellings.size(), 32u);
    for (std::size_t k = 0; k < kRegisterSpellings.size(); ++k) {
        const RegisterSpelling& s = kRegisterSpellings[k];
        Register want = static_cast<Register>(k <= 24 ? std::min<std::size_t>(k, 23) : k - 1);
        EXPECT_EQ(s.reg, want) << s.text;
        EXPECT_EQ(lookupReg(s.text), want) << s.text;
    }
    // Every printed name reads back as its register.
    ASSERT_EQ(kRegisterCount, 31);
    for (int r = 0; r < kRegisterCount; ++r)
        EXPECT_EQ(lookupReg(registerName(static_cast<Register>(r))), static_cast<Register>(r)) << r;
    for (const char* s : {"%sp", "%EAX", "%st(8)", "%st(12)", "%st(", "%st()", "%st(1", "eax", "%eax ",
                          "", "%e", "%st(0)x", "%ea\0x"})
        EXPECT_FALSE(lookupReg(s)) << s;
    EXPECT_FALSE(lookupReg(std::string_view("%st\0", 4)));
}

}  // namespace
}  // namespace pellork
