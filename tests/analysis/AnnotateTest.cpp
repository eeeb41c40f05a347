/*
 * Checks the annotation stage, which gives input instructions the list of their memory accesses
 * and leaves other lines alone. Single lines go through annotateInPlace; whole programs go through
 * the generator, in one test behind the simplifier and block stages. The last two tests pin down
 * when a classification failure shows: behind an access it waits in the set, before the first
 * access it is raised as the line is produced.
 */
#include "analysis/Annotate.h"

#include <gtest/gtest.h>

#include "analysis/BasicBlocks.h"
#include "analysis/CostCentres.h"
#include "analysis/Lines.h"
#include "analysis/Simplifier.h"
#include "instrument/Level1.h"
#include "model/AnnotationQueries.h"
#include "support/Drain.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using namespace pellork::testing;
using R = Register;
using O = Opcode;

Operand espSlot(const char* disp) { return mem(disp, R::ESP); }

// The line as the annotation stage leaves it.
AsmLine annotateLine(AsmLine l) {
    // Works on the by-value copy, so a test can still compare the result with its input.
    annotateInPlace(l);
    return l;
}

// Needs an instruction line, as std::get throws for another kind. The result refers into l, which
// has to outlive it.
const std::vector<Annotation>& annsOfLine(const AsmLine& l) {
    return annsOf(std::get<Real>(l).insn.anns);
}

TEST(Annotate, LinesWithoutInputInstructionsAreUntouched) {
    // A made leave would fail classification: it must never get there.
    for (const AsmLine& l : {pseudo(1, "\t.text"), label(2, "f:"), made(3, O::O_leave),
                             made(4, O::O_pushfl), made(5, O::O_jmp, {sym(".L1")})})
        EXPECT_EQ(annotateLine(l), l);
}

TEST(Annotate, InputInstructionsGetTheirAccesses) {
    // Register operands and a direct jump touch no memory, so the lines come back equal to the
    // input.
    EXPECT_EQ(annotateLine(real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)})),
              real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}));
    EXPECT_EQ(annotateLine(real(2, O::O_jmp, {sym(".L4")})), real(2, O::O_jmp, {sym(".L4")}));

    AsmLine load = real(3, O::O_movl, {mem("8", R::EBP), reg(R::EAX)});
    // A cost centre set beforehand shows that annotating keeps it.
    std::get<Real>(load).cc = CC{"a.c", LineNumber::ofInt(7), "f"};
    AsmLine out = annotateLine(load);
    const Real& r = std::get<Real>(out);
    EXPECT_EQ(r.line, 3);
    EXPECT_EQ(r.cc, std::get<Real>(load).cc);
    EXPECT_EQ(r.insn.op, O::O_movl);
    EXPECT_EQ(r.insn.operands, std::get<Real>(load).insn.operands);
    EXPECT_EQ(annsOfLine(out), (std::vector<Annotation>{AnnR{4, mem("8", R::EBP)}}));

    // Whatever the set held before is not looked at.
    EXPECT_EQ(annsOfLine(annotateLine(annotated(4, O::O_popl, {reg(R::EBX)}, {AnnC{"old"}}))),
              (std::vector<Annotation>{AnnR{4, espSlot("8")}}));
}

TEST(Annotate, TheSimplifiersInstructionsAreAnnotatedLikeInputOnes) {
    std::vector<AsmLine> lines = drain(annotate(use_bb(merge_bbs(simpl_wrk(
        0, replay(std::vector<AsmLine>{real(1, O::O_rep), real(1, O::O_stosb), real(2, O::O_leave),
                                       real(3, O::O_popl, {reg(R::EBP)})}))))));
    std::vector<std::string> annotatedTexts;
    for (const auto& l : lines)
        if (const Real* r = std::get_if<Real>(&l))
            if (!std::holds_alternative<DontAnnMe>(r->insn.anns)) annotatedTexts.push_back(ppAsmLineFinal(l));
    // leave comes out as movl and popl, and both carry annotation sets like the popl from the
    // input.
    EXPECT_EQ(annotatedTexts, (std::vector<std::string>{"\tstosb", "\tmovl %ebp,%esp", "\tpopl %ebp",
                                                        "\tpopl %ebp"}));
    // Guards the index lines.size() - 3 used below.
    ASSERT_GE(lines.size(), 3u);
    const AsmLine& leavePop = lines[lines.size() - 2];
    const AsmLine& inputPop = lines.back();
    EXPECT_EQ(annsOfLine(leavePop), (std::vector<Annotation>{AnnR{4, espSlot("8")}}));
    EXPECT_EQ(annsOfLine(leavePop), annsOfLine(inputPop));
    EXPECT_TRUE(annsOfLine(lines[lines.size() - 3]).empty());  // movl %ebp,%esp
}

TEST(Annotate, AFailureBehindAnAccessStaysPending) {
    // The read of 8(%ebp) is found; the starred destination cannot be tested.
    AsmLine out = annotateLine(real(1, O::O_movl, {mem("8", R::EBP), star(reg(R::EAX))}));
    const AnnotationSet& s = std::get<Real>(out).insn.anns;
    // Finds the read without walking on to the pending failure, which annsOf in the next check
    // does raise.
    EXPECT_TRUE(hasAccessAnn(s));
    EXPECT_NE(failureOf([&] { annsOf(s); }).find("isMemOp: not sure about *-form"), std::string::npos);

    // The cost-centre walk stops at the first access and so does not fail.
    std::vector<AsmLine> ccs = drain(attachCCsFromStart(replay(std::vector<AsmLine>{out})));
    EXPECT_TRUE(std::get<Real>(ccs[0]).cc.isCC());
}

TEST(Annotate, AFailureBeforeAnyAccessComesWithItsLine) {
    // Lines in front of the failing one are delivered first.
    Generator<AsmLine> g = annotate(replay(std::vector<CountedBlock>{
        {1, {}, {real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}), real(2, O::O_pushfl), real(3, O::O_ret)}}}));
    // The register move is delivered before the stage reaches pushfl.
    ASSERT_TRUE(g.next());
    // As an input instruction pushfl fails, whereas the made pushfl in the first test passes
    // untouched.
    EXPECT_EQ(failureOf([&] { g.next(); }),
              "\npellork: Internal error: unsimplified opcode: pushfl\n");
}

}  // namespace
}  // namespace pellork
