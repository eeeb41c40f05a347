#include <gtest/gtest.h>

#include "model/AnnotationQueries.h"
#include "model/Failure.h"
#include "model/Pretty.h"
#include "support/PrettyForms.h"

using namespace pellork;

namespace {
AsmLine realLine(std::int32_t n, CostCentre cc, Opcode op, std::vector<Operand> ops) {
    return Real{n, std::move(cc), Insn{someAnnsNone(), op, std::move(ops)}};
}
// Takes a plain function pointer, so only lambdas without captures can be passed. The fixed text
// for a normal return matches no expected message, so a reporter that fails to throw makes the
// comparison fail. Exceptions of other types pass through to the test framework.
std::string messageOf(void (*f)()) {
    try {
        f();
    } catch (const RunFailure& e) {
        return e.message();
    }
    return "<no failure>";
}
}  // namespace

TEST(ModelEquality, StructuralOverEveryField) {
    Operand a = OP_DA{constOf(posNum("8")), AM_BIS{Register::EBX, Register::ECX, "4"}};
    AsmLine l = realLine(3, NoCC{}, Opcode::O_movl, {a, OP_REG{Register::EAX}});
    EXPECT_EQ(l, l);
    // Each of these lines differs from l in exactly one place: the line number, the cost centre,
    // then the opcode.
    EXPECT_NE(l, realLine(4, NoCC{}, Opcode::O_movl, {a, OP_REG{Register::EAX}}));
    EXPECT_NE(l, realLine(3, CC{"a", LineNumber::ofInt(1), "f"}, Opcode::O_movl, {a, OP_REG{Register::EAX}}));
    EXPECT_NE(l, realLine(3, NoCC{}, Opcode::O_movw, {a, OP_REG{Register::EAX}}));
    // Numbers and scales are texts, never evaluated.
    EXPECT_NE(Operand(OP_D{constOf(posNum("0x10"))}), Operand(OP_D{constOf(posNum("16"))}));
    EXPECT_NE(AddrMode(AM_IS{Register::EAX, "4"}), AddrMode(AM_IS{Register::EAX, "04"}));
    // The two stars come from separate calls, so equality has to reach the operand inside them.
    EXPECT_EQ(Operand(opStar(a)), Operand(opStar(a)));
    EXPECT_NE(Operand(opStar(a)), Operand(opStar(OP_REG{Register::EAX})));
    EXPECT_EQ(UnsignedFormula(ufTimes(UF_NUM{"2"}, UF_NAME{"x"})), UnsignedFormula(ufTimes(UF_NUM{"2"}, UF_NAME{"x"})));
    EXPECT_NE(UnsignedFormula(UF_NAME{"x"}), UnsignedFormula(UF_LABEL{"x"}));
    // The annotation states.
    EXPECT_NE(someAnnsNone(), AnnotationSet(DontAnnMe{}));
    EXPECT_NE(someAnnsNone(), AnnotationSet(SomeAnns{{AnnC{"save"}}, nullptr}));
    EXPECT_TRUE(isUnannotated(someAnnsNone()));
    EXPECT_FALSE(isUnannotated(AnnotationSet(DontAnnMe{})));
    // Other line kinds.
    EXPECT_FALSE(isRealLine(Label{1, "a:"}));
    EXPECT_FALSE(isRealLine(Pseudo{1, ".text"}));
    EXPECT_TRUE(isRealLine(l));
    // Number and text are the same here, so only the kind of line tells the two apart.
    EXPECT_NE(AsmLine(Label{1, "a:"}), AsmLine(Pseudo{1, "a:"}));
}

TEST(ModelConstants, SharedValues) {
    EXPECT_EQ(ppFinal(insnPushfl()), "pushfl");
    EXPECT_EQ(ppFinal(insnPopfl()), "popfl");
    EXPECT_EQ(insnPushfl().anns, AnnotationSet(DontAnnMe{}));
    EXPECT_EQ(ppFinal(Const{{posNum4()}}), "4");
    EXPECT_EQ(opcodeMnemonic(Opcode::O_movl), "movl");
    EXPECT_EQ(opcodeMnemonic(Opcode::O_nop), "nop");
    // Ordinals are fixed numbers, so inserting or reordering opcodes in front of these two breaks
    // the test.
    EXPECT_EQ(ordinal(Opcode::O_nop), 205);
    EXPECT_EQ(ordinal(Opcode::O_sall), 16);
    EXPECT_EQ(opcodeName(Opcode::O_repz), "O_repz");
}

TEST(Failures, ReportersFrameTheirMessages) {
    EXPECT_EQ(messageOf([] { bad("x"); }), "\npellork: Bad input: x\n");
    // An empty message still leaves its line in place, holding just the three blanks of the
    // indent.
    EXPECT_EQ(messageOf([] { incomplete(""); }), "\npellork: Unhandled instruction set artefact:\n   \n");
    // The newline in the argument is kept and the reporter adds its own, which gives two at the
    // end.
    EXPECT_EQ(messageOf([] { internal("t\n"); }), "\npellork: Internal error: t\n\n");
    std::string u = messageOf([] { unhandledCase("someFunction"); });
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The line number behind the colon is left open, so moving code in this file does not break
    // it.
    EXPECT_EQ(u.rfind("tests/model/ModelTest.cpp:", 0), 0u) << u;
    EXPECT_NE(u.find("someFunction"), std::string::npos);
    EXPECT_EQ(u.substr(u.size() - 2), "\n\n");
    std::string io = messageOf([] { ioFailure("openFile", "/no/such", ENOENT); });
    EXPECT_EQ(io, "/no/such: openFile: No such file or directory\n");
}

TEST(Failures, PendingFailureIsRaisedWhenWalkedPast) {
    Operand m = OP_A{AM_B{Register::EAX}};
    SomeAnns s{{AnnR{4, m}}, std::make_shared<const RunFailure>(incompleteFailure("later"))};
    AnnotationSet set = s;
    EXPECT_TRUE(hasAccessAnn(set));  // the first access stands before the failure
    EXPECT_THROW(annsOf(set), RunFailure);
    // With no annotation in front of it, the failure is the first thing the search meets.
    SomeAnns none{{}, std::make_shared<const RunFailure>(incompleteFailure("now"))};
    EXPECT_THROW(hasAccessAnn(AnnotationSet(none)), RunFailure);
    EXPECT_FALSE(hasAccessAnn(AnnotationSet(DontAnnMe{})));
    // A comment is no access, and with a null failure the walk ends normally with false.
    EXPECT_FALSE(hasAccessAnn(AnnotationSet(SomeAnns{{AnnC{"c"}}, nullptr})));
}

TEST(AnnotationQueries, AnnotationsAndComments) {
    EXPECT_TRUE(annsOf(AnnotationSet(DontAnnMe{})).empty());
    EXPECT_TRUE(annsOf(someAnnsNone()).empty());
    EXPECT_FALSE(isNotAnnC(AnnC{"x"}));
    EXPECT_TRUE(isNotAnnC(AnnM{8, OP_A{AM_B{Register::EAX}}}));
}

