// Splitting numbered lines into label, directive/comment and instruction
// statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Pretty.h"
#include "reader/CharClass.h"
#include "reader/Preparser.h"
#include "support/Drain.h"
#include "support/Statements.h"

namespace pellork {
namespace {

// The line number a statement carries, whatever its kind.
std::int32_t lineNo(const PreLine& l) {
    // The generic lambda needs a member called line in each alternative of PreLine; one without it
    // would not compile.
    return std::visit([](const auto& x) { return x.line; }, l);
}

// "preL: main:" and the like, one per statement, joined by '|'.
std::string shown(const std::vector<PreLine>& ls) {
    // The bar also follows the last statement, so an empty list gives "" while one empty
    // instruction gives "preR: |".
    std::string s;
    for (const auto& l : ls) s += ppPreLine(l) + "|";
    return s;
}

TEST(Preparser, StatementsOfOneLine) {
    struct Row {
        std::string line;
        std::string statements;
    };
    // A label needs white space or the end of the line after its colon, so "foo:movl" is one
    // instruction. White space is dropped before an instruction but kept before a directive or
    // comment. A semicolon ends an instruction, even inside a trailing comment, whereas a
    // directive or comment takes the rest of the line. Nothing follows a final semicolon, but one
    // with nothing before it yields an empty instruction.
    const Row rows[] = {
        {"", ""},
        {"  \t ", ""},
        {"main:", "preL: main:|"},
        {"foo:\tmovl %eax,%ebx", "preL: foo:|preR: movl %eax,%ebx|"},
        {"a: b: nop", "preL: a:|preL: b:|preR: nop|"},
        {"foo:movl", "preR: foo:movl|"},
        {"foo::", "preR: foo::|"},
        {".L3:", "preL: .L3:|"},
        {"1:", "preL: 1:|"},
        {"\t.align 4", "preP: \t.align 4|"},
        {"  # x; y", "preP:   # x; y|"},
        {"foo: .long 1", "preL: foo:|preP:  .long 1|"},
        {"movl $1,%eax ; ret", "preR: movl $1,%eax |preR: ret|"},
        {"ret;", "preR: ret|"},
        {"nop ;; nop", "preR: nop |preR: |preR: nop|"},
        {"nop # a;b", "preR: nop # a|preR: b|"},
        {"x ; .globl y", "preR: x |preP:  .globl y|"},
        {"foo:\r", "preL: foo:|"},
        {"  nop\r", "preR: nop\r|"},
        {"foo:\xA0nop", "preL: foo:|preR: nop|"},
        {"\xA0\xA0nop", "preR: nop|"},
        {"\xE9t\xE9:", "preL: \xE9t\xE9:|"},        // ISO-8859-1 letters are identifier characters
        {"a\xAA: nop", "preR: a\xAA: nop|"},         // 170 is not
        {"$x: nop", "preR: $x: nop|"},
        {"x: ; y: ret", "preL: x:|preR: |preL: y:|preR: ret|"},
        {"nop;", "preR: nop|"},
        {";", "preR: |"},
        {"a:\t# c; d", "preL: a:|preP: \t# c; d|"},
    };
    for (const Row& row : rows) EXPECT_EQ(shown(preparseLine(7, row.line)), row.statements) << row.line;
}

TEST(Preparser, CharacterClasses) {
    // The counter is an int because an unsigned char would wrap from 255 to 0 and the loop would
    // not end.
    for (int c = 0; c < 256; ++c) {
        const auto u = static_cast<unsigned char>(c);
        const bool white = c == ' ' || (c >= 9 && c <= 13) || c == 160;
        // 215 and 247 are the multiplication and division signs of ISO-8859-1, which lie among its
        // accented letters.
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                            (c >= 192 && c <= 255 && c != 215 && c != 247);
        EXPECT_EQ(isWhite(u), white) << c;
        EXPECT_EQ(charclass::has(static_cast<char>(u), charclass::kLetter), letter) << c;
        EXPECT_EQ(charclass::has(static_cast<char>(u), charclass::kIdent), letter || (c >= '0' && c <= '9') || c == '.' || c == '_') << c;
    }
}

// The lines are taken by value so that they live in the coroutine's frame. A reference to the
// caller's temporary list would dangle once the lines were pulled.
Generator<std::pair<std::int32_t, std::string>> numbered(std::vector<std::string> lines) {
    std::int32_t n = 1;
    for (auto& l : lines) co_yield {n++, std::move(l)};
}

TEST(Preparser, StreamKeepsLineNumbersAndOrder) {
    auto out = drain(preparse(numbered({"main:", "", "\tpushl %ebp ; ret", "  ", "\t.text", "x: y:"})));
    std::string s;
    for (const auto& l : out) s += std::to_string(lineNo(l)) + " " + ppPreLine(l) + "|";
    EXPECT_EQ(s, "1 preL: main:|3 preR: pushl %ebp |3 preR: ret|5 preP: \t.text|6 preL: x:|6 preL: y:|");
}

TEST(Preparser, HugeLinesSplitWithoutRecursion) {
    std::string labels;
    for (int i = 0; i < 1000000; ++i) labels += "a: ";
    auto ls = drain(preparse(numbered({labels, std::string(1000000, ';') + "ret"})));
    // The first line gives 1,000,000 labels, the second 1,000,000 empty instructions and the ret.
    // The check must stop the test on a mismatch, since fixed positions are read next.
    ASSERT_EQ(ls.size(), 2000001u);
    EXPECT_EQ(shown({ls[0], ls[999999], ls[1000000], ls[2000000]}), "preL: a:|preL: a:|preR: |preR: ret|");
    EXPECT_EQ(lineNo(ls[999999]), 1);
    EXPECT_EQ(lineNo(ls[2000000]), 2);
}

}  // namespace
}  // namespace pellork
