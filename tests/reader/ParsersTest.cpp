// The operand and opcode parsers: the grammar's ordered choices, the values
// built, and the operand texts that leave a statement unread.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/Pretty.h"
#include "support/PrettyForms.h"
#include "reader/Lexer.h"
#include "reader/Parsers.h"
#include "reader/ReaderTestUtil.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using testing::failureOf;

// Numbers stay as the text written: 0x1f is kept as "0x1f" and not converted, so it prints back in
// the same base.
UnsignedFormula num(std::string s) { return UF_NUM{std::move(s)}; }
UnsignedFormula name(std::string s) { return UF_NAME{std::move(s)}; }
UnsignedFormula label(std::string s) { return UF_LABEL{std::move(s)}; }
UnsignedFormula times(UnsignedFormula a, UnsignedFormula b) { return ufTimes(std::move(a), std::move(b)); }
// A constant is a list of signed terms, added up in order; products sit inside a single term.
Const konst(std::vector<SignedFormula> ts) { return Const{std::move(ts)}; }

constexpr Register EAX = Register::EAX, EBX = Register::EBX, EBP = Register::EBP,
                   ESI = Register::ESI, EDI = Register::EDI;

TEST(Parsers, OperandValues) {
    struct Row {
        std::string text;
        Operand value;
        std::string printed;
    };
    // Each row gives the text, the value expected and its printed form, which differs where the
    // text has redundant parentheses or writes %st(0). The scale in an address is kept as text,
    // like other numbers, and need not be a power of two: 3 is accepted. A product binds tighter
    // than a sign, so a-b*c is the two terms +a and -(b*c), and 2*3*4 groups to the right.
    const Row rows[] = {
        {"%eax", OP_REG{EAX}, "%eax"},
        {"%st", OP_REG{Register::ST_0}, "%st"},
        {"%st(0)", OP_REG{Register::ST_0}, "%st"},
        {"%st(7)", OP_REG{Register::ST_7}, "%st(7)"},
        {"$-4", OP_LIT{konst({Neg{num("4")}})}, "$-4"},
        {"$0x1f", OP_LIT{konst({Pos{num("0x1f")}})}, "$0x1f"},
        {"-4(%ebp)", OP_DA{konst({Neg{num("4")}}), AM_B{EBP}}, "-4(%ebp)"},
        {"foo+8", OP_D{konst({Pos{name("foo")}, Pos{num("8")}})}, "foo+8"},
        {".LC0", OP_D{konst({Pos{label(".LC0")}})}, ".LC0"},
        {"a-b*c", OP_D{konst({Pos{name("a")}, Neg{times(name("b"), name("c"))}})}, "a-b*c"},
        {"(%eax)", OP_A{AM_B{EAX}}, "(%eax)"},
        {"(%eax,%ebx)", OP_A{AM_BI{EAX, EBX}}, "(%eax,%ebx)"},
        {"8(,%eax,4)", OP_DA{konst({Pos{num("8")}}), AM_IS{EAX, "4"}}, "8(,%eax,4)"},
        {"x(%esi,%edi,3)", OP_DA{konst({Pos{name("x")}}), AM_BIS{ESI, EDI, "3"}}, "x(%esi,%edi,3)"},
        {"*%eax", opStar(OP_REG{EAX}), "*%eax"},
        {"*.L5(,%eax,4)", opStar(OP_DA{konst({Pos{label(".L5")}}), AM_IS{EAX, "4"}}), "*.L5(,%eax,4)"},
        {"**x", opStar(opStar(OP_D{konst({Pos{name("x")}})})), "**x"},
        {"$(4)", OP_LIT{konst({Pos{num("4")}})}, "$4"},
        {"$2*3*4", OP_LIT{konst({Pos{times(num("2"), times(num("3"), num("4")))}})}, "$2*3*4"},
        {"((a))", OP_D{konst({Pos{name("a")}})}, "a"},
        {"-a+(b*c)-d", OP_D{konst({Neg{name("a")}, Pos{times(name("b"), name("c"))}, Neg{name("d")}})},
         "-a+b*c-d"},
        {"a*(b)", OP_D{konst({Pos{times(name("a"), name("b"))}})}, "a*b"},
        {"4(%eax,%ebx,0x10)", OP_DA{konst({Pos{num("4")}}), AM_BIS{EAX, EBX, "0x10"}}, "4(%eax,%ebx,0x10)"},
    };
    for (const Row& row : rows) {
        // The tokens refer to the text they were made from, so that text has to outlive them; the
        // row does.
        const Tokens ts = lexer(row.text);
        auto r = pOperand(ts, 0);
        ASSERT_TRUE(r) << row.text;
        EXPECT_EQ(r->value, row.value) << row.text;
        EXPECT_EQ(ppOperand(PPMode::PPFinal, r->value), row.printed) << row.text;
        // rest is the index of the first unread token, so equality with the size means that the
        // whole text was read.
        EXPECT_EQ(r->rest, ts.size()) << row.text;
    }
}

// Operand texts that leave tokens unread: what the operand parser takes,
// and how many tokens it leaves.
TEST(Parsers, OperandsThatLeaveTokens) {
    struct Row {
        std::string text;
        std::optional<std::string> taken;  // printed operand, or none at all
        std::size_t left;
    };
    // When a longer form fails, the parser falls back to a shorter one that fits and leaves the
    // remainder. "4(%eax,%ebx,%ecx)" has 8 tokens; a register cannot be the scale, so only the 4
    // is taken and 7 are left. In "2*(3)*4" the parenthesised factor ends the product, which
    // leaves the last star and the 4. Such leftovers are no error here; the parse stage turns them
    // into a syntax error.
    const Row rows[] = {
        {"$+4", std::nullopt, 3},
        {"(a)*b", "a", 2},
        {"$foo(%eax)", "$foo", 3},
        {"(%eax,%ebx,)", std::nullopt, 6},
        {"foo(%eax", "foo", 2},
        {"a+", "a", 1},          // a sign with no formula behind it stays unread
        {"a+-b", "a", 3},
        {"(a+b)", std::nullopt, 5},  // only a formula may stand in parentheses
        {"%eax(%ebx)", "%eax", 3},
        {"4(%eax,%ebx,%ecx)", "4", 7},
        {"(,%eax)", std::nullopt, 4},
        {"*", std::nullopt, 1},
        {"$", std::nullopt, 1},
        {"a*", "a", 1},
        {"2*(3)*4", "2*3", 2},
    };
    for (const Row& row : rows) {
        const Tokens ts = lexer(row.text);
        auto r = pOperand(ts, 0);
        std::optional<std::string> taken;
        if (r) taken = ppOperand(PPMode::PPFinal, r->value);
        EXPECT_EQ(taken, row.taken) << row.text;
        // With no operand nothing was read, so the count left is that of all tokens: 3 for "$+4".
        EXPECT_EQ(ts.size() - (r ? r->rest : 0), row.left) << row.text;
    }
}

TEST(Parsers, OperandListTakesTwoOrMoreBeforeOne) {
    // This makes 10 tokens: one for %eax, four for 4(%ebp), two for $1, two commas and the x. The
    // list ends before the x, at index 9.
    const Tokens ts = lexer("%eax,4(%ebp),$1 x");
    auto r = pOperands(ts, 0);
    ASSERT_TRUE(r);
    ASSERT_EQ(r->value.size(), 3u);
    EXPECT_EQ(ppOperand(PPMode::PPFinal, r->value[2]), "$1");
    EXPECT_EQ(r->rest, 9u);
    const Tokens none = lexer(",%eax");
    // An empty list is a success that reads nothing, which is what lets an instruction such as ret
    // stand alone. The comma stays unread for the caller to reject.
    auto r2 = pOperands(none, 0);
    ASSERT_TRUE(r2);
    EXPECT_TRUE(r2->value.empty());
    EXPECT_EQ(r2->rest, 0u);
}

TEST(Parsers, OpcodeAcceptsExactlyTheMnemonics) {
    // Goes through the opcodes by ordinal, so a new one is covered without a change here. It also
    // requires that no mnemonic followed by x is itself a mnemonic.
    for (int k = 0; k < kOpcodeCount; ++k) {
        const Opcode op = opcodeFromOrdinal(k);
        const std::string m(opcodeMnemonic(op));
        const std::string statement = m + " %eax";  // token texts point into it
        const Tokens ts = lexer(statement);
        auto r = pOpcode(ts, 0);
        ASSERT_TRUE(r) << m;
        EXPECT_EQ(r->value, op);
        EXPECT_EQ(r->rest, 1u);
        std::string upper = m;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        EXPECT_FALSE(pOpcode(lexer(upper), 0)) << upper;
        EXPECT_FALSE(pOpcode(lexer(m + "x"), 0)) << m;
    }
    // Digits inside a mnemonic do not split it.
    EXPECT_TRUE(pOpcode(lexer("f2xm1"), 0));
    EXPECT_TRUE(pOpcode(lexer("fldl2e"), 0));
    // The empty text has no tokens, so position 0 is already the end; this must give no result
    // rather than a read past it. "mov" shows that a mere prefix is not enough, and "O_movl" that
    // the enumerator's spelling is not accepted.
    for (const char* s : {"", "%eax", "1", ".movl", "mov", "O_movl", "frobnicate", "movl_"})
        EXPECT_FALSE(pOpcode(lexer(s), 0)) << s;
}

TEST(Parsers, FindReg) {
    EXPECT_EQ(findReg("%st(3)"), Register::ST_3);
    EXPECT_EQ(findReg("%dh"), Register::DH);
    // An unclosed or empty index fails in the same way as one out of range, with the register text
    // quoted in full.
    for (const char* s : {"%st(12)", "%st(1", "%st()", "%st("})
        EXPECT_EQ(failureOf([&] { findReg(s); }),
                  std::string("\npellork: Unhandled instruction set artefact:\n   findReg: `") + s + "'\n");
}

TEST(Parsers, UnknownRegisterTextDoesNotFailTheParse) {
    // The operand parser accepts register texts that findReg refuses. This lets a syntax error
    // later in the statement take precedence over the unknown register.
    const Tokens ts = lexer("4(%st(12),%st(),2)");
    auto r = pOperand(ts, 0);
    ASSERT_TRUE(r);
    EXPECT_TRUE(std::holds_alternative<OP_DA>(r->value));
    EXPECT_EQ(r->rest, ts.size());
}

TEST(Parsers, NestingPastTheBoundThrows) {
    // Below the bound, deep nesting parses and the parser keeps working after.
    std::string deep = std::string(400, '(') + "a" + std::string(400, ')');
    auto ok = pOperand(lexer(deep), 0);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ppOperand(PPMode::PPFinal, ok->value), "a");
    // No parenthesis is closed, so the text would not parse in any case. The exception shows that
    // the depth is checked while going in, one level past the bound.
    const std::string tooDeep = std::string(kMaxNesting + 1, '(') + "a";
    EXPECT_THROW(pOperand(lexer(tooDeep), 0), NestingTooDeep);
    // Stars are subject to the same bound as parentheses.
    const std::string stars = std::string(kMaxNesting + 1, '*') + "%eax";
    EXPECT_THROW(pOperand(lexer(stars), 0), NestingTooDeep);
    // The depth count unwound with the throw: the same deep operand still parses.
    EXPECT_TRUE(pOperand(lexer(deep), 0));
}

}  // namespace
}  // namespace pellork
