#include "analysis/Simplifier.h"

#include <gtest/gtest.h>

#include "analysis/Lines.h"
#include "support/Drain.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using namespace pellork::testing;
using R = Register;
using O = Opcode;

// start is the first number used for generated labels. The list is taken by value, so a caller can
// pass its input here and still compare the result with it afterwards.
std::vector<AsmLine> simplify(std::vector<AsmLine> ls, std::int32_t start = 0) {
    return drain(simpl_wrk(start, replay(std::move(ls))));
}

// Generated loop labels come out as Pseudo lines, so filtering on that type finds them. The line
// number is put in front of the text to check both at once: label 3 gives "3
// .Lzorvane_x86_rep_expansion3:".
std::vector<std::string> labelTexts(const std::vector<AsmLine>& ls) {
    std::vector<std::string> out;
    for (const auto& l : ls)
        if (const Pseudo* p = std::get_if<Pseudo>(&l))
            out.push_back(std::to_string(p->line) + " " + p->text);
    return out;
}

TEST(Simplifier, EmptyProgramGivesNothing) { EXPECT_TRUE(simplify({}).empty()); }

TEST(Simplifier, ProgramWithoutPrefixesOrLeaveIsUnchanged) {
    // Operand-less instructions make the pass look one line ahead; the line
    // it looked at must come out as it went in.
    std::vector<AsmLine> in = {
        pseudo(1, "\t.text"),
        label(2, "main:"),
        real(3, O::O_pushl, {reg(R::EBP)}),
        real(4, O::O_movl, {reg(R::ESP), reg(R::EBP)}),
        real(5, O::O_cltd),
        real(5, O::O_ret),
        real(6, O::O_movsl),
        real(7, O::O_nop),
        made(8, O::O_pushfl),
        annotated(9, O::O_leave, {}, {AnnC{"x"}}),
    };
    // The last two inputs matter here: an instruction the program made and a leave that already
    // has annotations must both keep their form, although a plain leave would be rewritten.
    EXPECT_EQ(simplify(in), in);
}

// The pushfl and popfl stand outside the loop because testl and decl change the flags while movsl
// does not. With %ecx at 0 the jz leaves before the first move, so the loop body runs exactly %ecx
// times.
TEST(Simplifier, RepMovslBecomesTheLoopOfNineLines) {
    std::vector<AsmLine> out = simplify({real(12, O::O_rep), real(13, O::O_movsl)});
    EXPECT_EQ(finalTexts(out), (std::vector<std::string>{
                                   "\tpushfl",
                                   ".Lzorvane_x86_rep_expansion0:",
                                   "\ttestl %ecx,%ecx",
                                   "\tjz .Lzorvane_x86_rep_expansion1",
                                   "\tdecl %ecx",
                                   "\tmovsl",
                                   "\tjmp .Lzorvane_x86_rep_expansion0",
                                   ".Lzorvane_x86_rep_expansion1:",
                                   "\tpopfl",
                               }));
    // Every instruction takes the prefix's number; label lines hold their label.
    EXPECT_EQ(lineNumbers(out), (std::vector<std::int32_t>{12, 0, 12, 12, 12, 12, 12, 1, 12}));
    // The size is asserted, not just expected, because the checks below index into the list.
    ASSERT_EQ(out.size(), 9u);
    EXPECT_TRUE(std::holds_alternative<Pseudo>(out[1]));
    EXPECT_TRUE(std::holds_alternative<Pseudo>(out[7]));
    // Only the string instruction is left to be annotated and counted.
    for (std::size_t i : {0u, 2u, 3u, 4u, 6u, 8u})
        EXPECT_TRUE(std::holds_alternative<DontAnnMe>(std::get<Real>(out[i]).insn.anns)) << i;
    // Full equality also shows that the string instruction is still unannotated and has no
    // operands, which the printed text could not tell.
    EXPECT_EQ(out[5], real(12, O::O_movsl));
    // Text alone would accept any operand that prints the same, so the jump target is compared as
    // a structure too.
    EXPECT_EQ(std::get<Real>(out[3]).insn.operands,
              std::vector<Operand>{repLabelOperand(1)});
}

// Here the flags set by cmpsb decide whether to go on, so testl and decl each sit between a pushfl
// and a popfl. Leaving through label 1 happens with the flags still pushed, hence the popfl behind
// it. Leaving through label 2 happens after they were popped, so that label must stand behind the
// last popfl or the stack would be unbalanced.
TEST(Simplifier, RepzAndRepnzBecomeTheLoopOfFourteenLines) {
    std::vector<AsmLine> out = simplify({real(20, O::O_repz), real(21, O::O_cmpsb)});
    const std::vector<std::string> repz = {
        ".Lzorvane_x86_rep_expansion0:",
        "\tpushfl",
        "\ttestl %ecx,%ecx",
        "\tjz .Lzorvane_x86_rep_expansion1",
        "\tpopfl",
        "\tcmpsb",
        "\tpushfl",
        "\tdecl %ecx",
        "\tpopfl",
        "\tjnz .Lzorvane_x86_rep_expansion2",
        "\tjmp .Lzorvane_x86_rep_expansion0",
        ".Lzorvane_x86_rep_expansion1:",
        "\tpopfl",
        ".Lzorvane_x86_rep_expansion2:",
    };
    EXPECT_EQ(finalTexts(out), repz);
    EXPECT_EQ(lineNumbers(out), (std::vector<std::int32_t>{0, 20, 20, 20, 20, 20, 20, 20, 20, 20,
                                                           20, 1, 20, 2}));
    ASSERT_EQ(out.size(), 14u);
    EXPECT_EQ(out[5], real(20, O::O_cmpsb));
    // The indexes left out are the labels at 0, 11 and 13 and the string instruction at 5.
    for (std::size_t i : {1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u, 12u})
        EXPECT_TRUE(std::holds_alternative<DontAnnMe>(std::get<Real>(out[i]).insn.anns)) << i;

    // The repnz loop differs in its exit test: it stops on equality, so jz replaces jnz. The
    // string instruction changes only because this input uses scasb.
    std::vector<std::string> repnz = repz;
    repnz[5] = "\tscasb";
    repnz[9] = "\tjz .Lzorvane_x86_rep_expansion2";
    EXPECT_EQ(finalTexts(simplify({real(3, O::O_repnz), real(3, O::O_scasb)})), repnz);
}

// A rep expansion uses two label numbers, a repz expansion three and leave none. The input
// therefore takes 0-1, 2-3, 4-6 and 7-8, and a number used twice would define the same label
// twice.
TEST(Simplifier, LabelNumbersRunOnAcrossExpansionsAndLeave) {
    std::vector<AsmLine> out = simplify({
        real(1, O::O_rep), real(1, O::O_movsl),
        real(2, O::O_leave),
        real(3, O::O_rep), real(4, O::O_stosb),
        real(5, O::O_repz), real(5, O::O_cmpsb),
        real(6, O::O_rep), real(6, O::O_movsw),
    });
    EXPECT_EQ(labelTexts(out), (std::vector<std::string>{
                                   "0 .Lzorvane_x86_rep_expansion0:",
                                   "1 .Lzorvane_x86_rep_expansion1:",
                                   "2 .Lzorvane_x86_rep_expansion2:",
                                   "3 .Lzorvane_x86_rep_expansion3:",
                                   "4 .Lzorvane_x86_rep_expansion4:",
                                   "5 .Lzorvane_x86_rep_expansion5:",
                                   "6 .Lzorvane_x86_rep_expansion6:",
                                   "7 .Lzorvane_x86_rep_expansion7:",
                                   "8 .Lzorvane_x86_rep_expansion8:",
                               }));
    // The terms follow the input order: rep, leave, rep, repz, rep.
    EXPECT_EQ(out.size(), 9u + 2u + 9u + 14u + 9u);
    // The counter starts where the caller says.
    EXPECT_EQ(labelTexts(simplify({real(1, O::O_rep), real(1, O::O_movsb)}, 41)),
              (std::vector<std::string>{"41 .Lzorvane_x86_rep_expansion41:",
                                        "42 .Lzorvane_x86_rep_expansion42:"}));
}

TEST(Simplifier, LeaveBecomesMovlAndPopl) {
    AsmLine leave = real(9, O::O_leave);
    // The builder gives every line NoCC, so a real cost centre is set here to show that both
    // replacement lines inherit it.
    std::get<Real>(leave).cc = CC{"f.c", LineNumber::ofInt(3), "g"};
    std::vector<AsmLine> out = simplify({leave, real(10, O::O_ret)});
    EXPECT_EQ(finalTexts(out),
              (std::vector<std::string>{"\tmovl %ebp,%esp", "\tpopl %ebp", "\tret"}));
    ASSERT_EQ(out.size(), 3u);
    for (std::size_t i : {0u, 1u}) {
        const Real& r = std::get<Real>(out[i]);
        EXPECT_EQ(r.line, 9);
        EXPECT_EQ(r.cc, std::get<Real>(leave).cc);
        EXPECT_TRUE(isUnannotated(r.insn.anns));
    }
    EXPECT_EQ(out[2], real(10, O::O_ret));
}

TEST(Simplifier, PrefixesThatNoRuleMatchesPassThrough) {
    struct Case {
        const char* what;
        std::vector<AsmLine> in;
    };
    // Each row is both input and expected output. Together they show what a match needs: an
    // unannotated prefix without operands, directly followed by a plain string instruction of the
    // kind that prefix accepts. In the last row the failed rep must not swallow the repz behind
    // it.
    const std::vector<Case> cases = {
        {"rep on the last line", {real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}), real(2, O::O_rep)}},
        {"rep before a label", {real(1, O::O_rep), label(2, "x:"), real(3, O::O_movsl)}},
        {"rep before a pseudo-op", {real(1, O::O_rep), pseudo(2, "\t.p2align 2"), real(3, O::O_movsl)}},
        {"rep before cmpsb", {real(1, O::O_rep), real(2, O::O_cmpsb)}},
        {"repz before movsb", {real(1, O::O_repz), real(2, O::O_movsb)}},
        {"repnz before stosl", {real(1, O::O_repnz), real(2, O::O_stosl)}},
        {"rep with an operand", {real(1, O::O_rep, {reg(R::ECX)}), real(2, O::O_movsl)}},
        {"string insn with operands", {real(1, O::O_rep), real(2, O::O_movsb, {reg(R::ESI), reg(R::EDI)})}},
        {"generated string insn", {real(1, O::O_rep), made(2, O::O_movsl)}},
        {"annotated prefix", {annotated(1, O::O_rep, {}, {AnnC{"c"}}), real(2, O::O_movsl)}},
        {"leave with an operand", {real(1, O::O_leave, {reg(R::EBP)})}},
        {"two prefixes", {real(1, O::O_rep), real(2, O::O_repz), real(3, O::O_ret)}},
    };
    for (const auto& c : cases) EXPECT_EQ(simplify(c.in), c.in) << c.what;
}

TEST(Simplifier, LineLookedAheadAtIsStillExamined) {
    // cltd makes the pass read the rep behind it; that rep must still start
    // its own expansion, and a leave behind a failed prefix is still rewritten.
    std::vector<AsmLine> out = simplify({real(1, O::O_cltd), real(2, O::O_rep), real(3, O::O_movsl),
                                         real(4, O::O_rep), real(5, O::O_leave)});
    EXPECT_EQ(finalTexts(out), (std::vector<std::string>{
                                   "\tcltd",
                                   "\tpushfl",
                                   ".Lzorvane_x86_rep_expansion0:",
                                   "\ttestl %ecx,%ecx",
                                   "\tjz .Lzorvane_x86_rep_expansion1",
                                   "\tdecl %ecx",
                                   "\tmovsl",
                                   "\tjmp .Lzorvane_x86_rep_expansion0",
                                   ".Lzorvane_x86_rep_expansion1:",
                                   "\tpopfl",
                                   "\trep",
                                   "\tmovl %ebp,%esp",
                                   "\tpopl %ebp",
                               }));
    // The 4 is the rep that found no partner and stays, and the two 5s are the pair made from
    // leave.
    EXPECT_EQ(lineNumbers(out), (std::vector<std::int32_t>{1, 2, 0, 2, 2, 2, 2, 2, 1, 2, 4, 5, 5}));
}

TEST(Simplifier, ReadsNoFurtherThanOneLineAhead) {
    int pulled = 0;
    std::vector<AsmLine> in = {real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}), real(2, O::O_rep),
                               real(3, O::O_movsl), real(4, O::O_ret), real(5, O::O_nop)};
    // The source adds to pulled through a reference, so the variable has to outlive the generator.
    Generator<AsmLine> g = simpl_wrk(0, counted(in, pulled));
    ASSERT_TRUE(g.next());  // the movl has operands: no look-ahead
    EXPECT_EQ(pulled, 1);
    ASSERT_TRUE(g.next());  // the rep needs its successor
    EXPECT_EQ(pulled, 3);
    // The first of the nine expansion lines was taken above; these are the other eight, which come
    // without reading more input.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(g.next());
    EXPECT_EQ(pulled, 3);
    ASSERT_TRUE(g.next());  // ret: one line behind it
    EXPECT_EQ(pulled, 5);
}

}  // namespace
}  // namespace pellork
