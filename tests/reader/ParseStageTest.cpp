// The parse stage: lines made from statements, which of the three reading
// errors a bad statement reports, printing and reading back, and input
// nested far deeper than any compiler writes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Pretty.h"
#include "support/PrettyForms.h"
#include "reader/ParseStage.h"
#include "reader/Preparser.h"
#include "reader/ReaderTestUtil.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using testing::failureOf;

// The tests compare whole messages, so the leading newline and the line break with its indentation
// in these prefixes are part of what is checked.
const std::string kBad = "\npellork: Bad input: ";
const std::string kIncomplete = "\npellork: Unhandled instruction set artefact:\n   ";

// The report quotes the whole statement, not just the part left unread, so "nop ,x # done" appears
// with its comment. It ends in two newlines, where the lexical and register reports in the rows
// below end in one.
std::string syntaxError(int n, const std::string& s) {
    return kBad + "(stdin):" + std::to_string(n) + ": syntax error on `" + s + "'\n\n";
}

Insn insnOf(const std::string& statement) {
    AsmLine l = parseLine(PreLine(PreReal{1, statement}));
    return std::get<Real>(l).insn;
}

TEST(ParseStage, LinesMade) {
    EXPECT_EQ(parseLine(PreLine(PrePseudo{4, "\t.align 4;x"})), AsmLine(Pseudo{4, "\t.align 4;x"}));
    EXPECT_EQ(parseLine(PreLine(PreLabel{5, ".L3:"})), AsmLine(Label{5, ".L3:"}));
    EXPECT_EQ(parseLine(PreLine(PreReal{3, "ret"})),
              AsmLine(Real{3, NoCC{}, Insn{someAnnsNone(), Opcode::O_ret, {}}}));
    EXPECT_EQ(parseLine(PreLine(PreReal{7, "movl %eax,%ebx"})),
              AsmLine(Real{7, NoCC{}, Insn{someAnnsNone(), Opcode::O_movl,
                                           {OP_REG{Register::EAX}, OP_REG{Register::EBX}}}}));
    // The comment leaves no trace in the value: the result equals that of a bare nop.
    EXPECT_EQ(insnOf("nop # done"), (Insn{someAnnsNone(), Opcode::O_nop, {}}));
    // Only the first word is taken as an opcode. The movsl behind rep becomes an ordinary operand,
    // a constant holding a name.
    EXPECT_EQ(insnOf("rep movsl"),
              (Insn{someAnnsNone(), Opcode::O_rep, {OP_D{constOf(posName("movsl"))}}}));
    // The annotation set is the shared "still to be annotated" one.
    EXPECT_TRUE(isUnannotated(insnOf("pushl %ebp").anns));
}

TEST(ParseStage, ReadingErrors) {
    struct Row {
        int line;
        std::string statement;
        std::string message;
    };
    // An empty message means that the statement must parse. The other rows fix which error wins
    // when a statement has several. In "foo ?" the unknown opcode is reported before the bad
    // character is reached, and in "movl %eax,%ebx x ?" the stray x comes first. An unknown
    // register is reported only if the rest of the statement parses: "fld %st(12)" names the
    // register, while "fld %st(12) x" is a syntax error. Of two unknown registers the leftmost is
    // named, even inside an address.
    const Row rows[] = {
        {12, "frobnicate %eax", syntaxError(12, "frobnicate %eax")},
        {5, "movl %eax,", syntaxError(5, "movl %eax,")},
        {5, "movl %eax %ebx", syntaxError(5, "movl %eax %ebx")},
        {9, "", syntaxError(9, "")},
        {2, "nop # done ?", ""},  // the comment is never lexed
        {2, "nop ,x # done", syntaxError(2, "nop ,x # done")},
        {2, "nop x # done", ""},  // x is an operand
        {3, "movl ?", kBad + "lexical error on: `?'\n"},
        {3, "foo ?", syntaxError(3, "foo ?")},
        {3, "?", kBad + "lexical error on: `?'\n"},
        {3, "movl %eax,%ebx ?", kBad + "lexical error on: `?'\n"},
        {3, "movl %eax,%ebx x ?", syntaxError(3, "movl %eax,%ebx x ?")},
        {3, "movl $%EAX", kBad + "lexical error on: `%EAX'\n"},
        {3, "movl 4(%eax,%sp)", kBad + "lexical error on: `%sp)'\n"},
        {4, "fld %st(12)", kIncomplete + "findReg: `%st(12)'\n"},
        {4, "fld %st(12) x", syntaxError(4, "fld %st(12) x")},
        {4, "fld %st(1))", kIncomplete + "findReg: `%st(1))'\n"},
        {4, "fld %st(12),4(%eax,%st(13),2)", kIncomplete + "findReg: `%st(12)'\n"},
        {4, "movl 4(%eax,%st(13),2),%st(12)", kIncomplete + "findReg: `%st(13)'\n"},
        {4, "fld %st(", kIncomplete + "findReg: `%st('\n"},
        {4, "fld %st(8)", syntaxError(4, "fld %st(8)")},
        {6, "movl $+4,%eax", syntaxError(6, "movl $+4,%eax")},
        {6, "movl (a)*b,%eax", syntaxError(6, "movl (a)*b,%eax")},
        {6, "MOVL %eax,%ebx", syntaxError(6, "MOVL %eax,%ebx")},
        {6, "movl\t%eax,%ebx\t\r", ""},
    };
    for (const Row& row : rows) {
        // The row's line number shows up only in syntax errors; the lexical and register messages
        // carry none.
        auto f = failureOf([&] { parseLine(PreLine(PreReal{row.line, row.statement})); });
        EXPECT_EQ(f, row.message) << row.statement;
    }
}

TEST(ParseStage, StreamStopsAtTheFirstBadStatement) {
    // The fourth statement is bad as well, but in another way, so a stage that read ahead past the
    // third would give a different report.
    std::vector<PreLine> in = {PreLabel{1, "main:"}, PreReal{2, "ret"}, PreReal{3, "bogus"},
                               PreReal{4, "fld %st(9"}};
    // The first two lines are pulled outside failureOf, which shows that they are delivered before
    // the failure of the third, raised by the pull that reaches it.
    Generator<AsmLine> g = parseLines(replay(std::move(in)));
    ASSERT_TRUE(g.next());
    auto second = g.next();
    ASSERT_TRUE(second);
    EXPECT_EQ(lineNumberOf(*second), 2);
    EXPECT_EQ(failureOf([&] { g.next(); }), syntaxError(3, "bogus"));
}

TEST(ParseStage, PrintedInstructionsReadBackEqual) {
    const char* texts[] = {
        "movl $-4,8(%ebp)", "pushl %ebp", "movl %esp,%ebp", "subl $24,%esp", "call printf",
        "jmp *.L5(,%eax,4)", "jmp *%eax", "call **x", "leal 0(,%eax,4),%edx",
        "movl x(%esi,%edi,3),%eax", "movzbl -1(%ebp),%eax", "fldl .LC0", "fxch %st(1)",
        "fstp %st(0)", "faddp %st,%st(3)", "movl $a-b*c+(4*5),%eax", "movl $-a+b-c,%ecx",
        "movl foo+8,%eax", "movl (%eax,%ebx),%ecx", "incl (%eax)", "ret", "leave", "rep",
        "rep movsl", "movl $0x1f,%eax", "sall $2*3*4,%eax", "movl $(((4))),%eax",
        "testb $1,%al", "sete %dl", "cmpl $-2147483648,12(%ebp,%ecx,8)", "movw %ax,%bx",
        "movb $_x.y2,%ah", "jne .L5+4", "fnstsw %ax", "movl -(a)+b*(c),%eax",
    };
    // The printed text may differ from the one written, so the values are compared, not the texts.
    // Printing the second value must then give the same text again, which shows that one round
    // reaches the final form.
    for (const char* t : texts) {
        Insn first = insnOf(t);
        const std::string printed = ppFinal(first);
        Insn second = insnOf(printed);
        EXPECT_EQ(second, first) << t << " printed as " << printed;
        EXPECT_EQ(ppFinal(second), printed);
    }
    // Three places where the printed text differs from the input: redundant parentheses go, and
    // %st(0) is written as %st. Parentheses around a single factor go too, while the leading minus
    // stays.
    EXPECT_EQ(ppFinal(insnOf("movl $(((4))),%eax")), "movl $4,%eax");
    EXPECT_EQ(ppFinal(insnOf("fstp %st(0)")), "fstp %st");
    EXPECT_EQ(ppFinal(insnOf("movl -(a)+b*(c),%eax")), "movl -a+b*c,%eax");
}

// Lines a million characters long: nesting past the bound ends the run with
// a report naming the line; flat repetition parses.
TEST(ParseStage, MillionCharacterLines) {
    const std::size_t n = 1000000;
    const std::string tooDeep = kBad + "(stdin):8: expression nested too deeply\n";
    // A product counts as nesting because it is built to the right: a*a*a is a times (a times a).
    // These 500,000 factors therefore run into the bound just as the parentheses and stars do.
    std::string product = "movl $a";
    for (std::size_t i = 0; i < n / 2; ++i) product += "*a";
    // The first text never closes its parentheses and the last one does, yet both give the same
    // report, so the bound is met on the way in, before a missing parenthesis could matter.
    for (const std::string& s : {"movl " + std::string(n, '('), "jmp " + std::string(n, '*') + "%eax", product,
                                 "movl " + std::string(n, '(') + "a" + std::string(n, ')') + ",%eax"})
        EXPECT_EQ(failureOf([&] { parseLine(PreLine(PreReal{8, s})); }), tooDeep)
            << s.substr(0, 20);

    // A failing opcode is reported before any nesting is looked at.
    EXPECT_EQ(failureOf([&] { parseLine(PreLine(PreReal{8, "foo " + std::string(n, '(')})); }),
              syntaxError(8, "foo " + std::string(n, '(')));

    // Terms of a sum lie side by side in one vector, so length costs no depth: the first a and
    // 500,000 more make 500,001 terms.
    std::string sum = "movl $a";
    for (std::size_t i = 0; i < n / 2; ++i) sum += "+a";
    Insn s = insnOf(sum);
    EXPECT_EQ(std::get<OP_LIT>(s.operands[0]).c.terms.size(), n / 2 + 1);
    EXPECT_EQ(ppFinal(s), sum);

    // Operands form a flat list too: %eax and 200,000 times %ebx make 200,001.
    std::string list = "movl %eax";
    for (std::size_t i = 0; i < n / 5; ++i) list += ",%ebx";
    Insn l = insnOf(list);
    EXPECT_EQ(l.operands.size(), n / 5 + 1);
    EXPECT_EQ(l, insnOf(ppFinal(l)));

    // Nesting under the bound still builds, prints, compares and is freed.
    std::string deep = "movl " + std::string(900, '*') + "a";
    // Each star wraps the operand once more, so the value is 900 levels deep.
    Insn d = insnOf(deep);
    EXPECT_EQ(d, insnOf(ppFinal(d)));
    EXPECT_EQ(ppFinal(d), deep);
}

TEST(ParseStage, WholeTextThroughPreparseAndParse) {
    std::vector<std::pair<std::int32_t, std::string>> lines = {
        {1, "main:"}, {2, "\tpushl %ebp ; movl %esp,%ebp"}, {3, "\t.stabn 68,0,3,.LM1"}, {4, ".L2: ret"}};
    std::string out;
    Generator<AsmLine> g = parseLines(preparse(replay(std::move(lines))));
    while (auto l = g.next()) out += std::to_string(lineNumberOf(*l)) + ":" + ppAsmLineFinal(*l) + "\n";
    // The tab before an instruction comes from the printer, which is why "movl" has one although a
    // blank preceded it in the input. The directive's tab is part of its own text.
    EXPECT_EQ(out, "1:main:\n2:\tpushl %ebp\n2:\tmovl %esp,%ebp\n3:\t.stabn 68,0,3,.LM1\n4:.L2:\n4:\tret\n");
}

}  // namespace
}  // namespace pellork
