#include <gtest/gtest.h>

#include "instrument/HookCall.h"
#include "instrument/Level2.h"
#include "model/AnnotationQueries.h"
#include "model/Pretty.h"
#include "support/PrettyForms.h"
#include "x86/Classify.h"
#include "Lines.h"
#include "support/RunStage.h"

using namespace pellork;
using namespace pellork::testing;

namespace {

// The debugging form of a line whose instruction carries one comment.
std::string commented(const std::string& insn, const std::string& comment) {
    std::string pad(insn.size() < 36 ? 36 - insn.size() : 0, ' ');
    return "R:        " + insn + pad + " #     " + comment;
}

// The seven final lines of one hook call.
std::vector<std::string> hookCall(const std::string& address, std::int32_t k, const std::string& hook) {
    return {"\tpushl %eax",
            "\tpushl %ebx",
            "\tleal " + address + ",%eax",
            "\tmovl $.Lzorvane_magic_buckets+" + std::to_string(28 * k) + ",%ebx",
            "\tcall " + hook,
            "\tpopl %ebx",
            "\tpopl %eax"};
}

std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The lines that level 2 makes for one line of a program in which k
// instrumented instructions, numbered on line 1, stand in front of it: the
// lines numbered as it is (which must be neither 0, the table's, nor 1).
std::vector<AsmLine> synthAfter(std::int32_t k, const AsmLine& line) {
    const std::int32_t n = lineNumberOf(line);
    EXPECT_GT(n, 1);
    std::vector<AsmLine> in;
    for (std::int32_t i = 0; i < k; ++i) in.push_back(realLine(1, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 1, "f")));
    in.push_back(line);
    std::vector<AsmLine> out;
    for (AsmLine& l : runStage(synthLevel2, std::move(in)))
        if (lineNumberOf(l) == n) out.push_back(std::move(l));
    return out;
}

// The lines that stand for one annotated instruction numbered k.
std::vector<AsmLine> synth(std::int32_t k, const std::string& insn) {
    return synthAfter(k, realLine(5, annotatedInsn(insn), cc("x.c", 5, "f")));
}

// The leal operands of a synthesised sequence, in order.
std::vector<std::string> lealOperands(const std::vector<AsmLine>& lines) {
    std::vector<std::string> out;
    for (const auto& l : lines) {
        const Insn& i = std::get<Real>(l).insn;
        if (i.op == Opcode::O_leal) out.push_back(ppOperand(PPMode::PPFinal, i.operands[0]));
    }
    return out;
}

}  // namespace

TEST(SynthLevel2, ReadOfFourthInstructionLineByLine) {
    CostCentre c = cc("x.c", 12, "main");
    AsmLine in = realLine(12, annotatedInsn("movl -4(%ebp),%edx"), c);
    AsmLine copy = in;
    std::vector<AsmLine> out = synthAfter(3, in);
    ASSERT_EQ(out.size(), 8u);
    const std::string cost = "\n             CC = x.c:12 main";
    EXPECT_EQ(ppAsmLineDebug(out[0]),
              "R:        pushl %eax                           #     save" + cost);
    std::vector<std::string> expected = {
        commented("pushl %eax", "save"),
        commented("pushl %ebx", "save"),
        commented("leal -4(%ebp),%eax", "rd-1"),
        // 37 characters: the marker follows without blanks.
        "R:        movl $.Lzorvane_magic_buckets+84,%ebx #     rd-2",
        commented("call zorvane_hook_Rd4", "rd-3"),
        commented("popl %ebx", "rest"),
        commented("popl %eax", "rest"),
        "R:        movl -4(%ebp),%edx                   # ANN r4: -4(%ebp)",
    };
    for (std::size_t i = 0; i < out.size(); ++i) {
        EXPECT_EQ(ppAsmLineDebug(out[i]), expected[i] + cost) << i;
        EXPECT_EQ(lineNumberOf(out[i]), 12);
    }
    EXPECT_EQ(out[7], copy);
}

TEST(SynthLevel2, EveryAccessGetsItsSequenceWithTheSameRecord) {
    struct Case {
        std::string insn;
        std::vector<std::string> out;
    } cases[] = {
        {"pushl 8(%ebp)", cat({hookCall("8(%ebp)", 2, "zorvane_hook_Rd4"),
                               hookCall("4(%esp)", 2, "zorvane_hook_Wr4"), {"\tpushl 8(%ebp)"}})},
        // The implicit stack slots are written for the pushed stack already.
        {"popl %ebx", cat({hookCall("8(%esp)", 2, "zorvane_hook_Rd4"), {"\tpopl %ebx"}})},
        {"ret", cat({hookCall("8(%esp)", 2, "zorvane_hook_Rd4"), {"\tret"}})},
        {"call foo", cat({hookCall("4(%esp)", 2, "zorvane_hook_Wr4"), {"\tcall foo"}})},
        {"addl $1,(%ebx)", cat({hookCall("(%ebx)", 2, "zorvane_hook_Mo4"), {"\taddl $1,(%ebx)"}})},
        {"incw 2(%eax)", cat({hookCall("2(%eax)", 2, "zorvane_hook_Mo2"), {"\tincw 2(%eax)"}})},
        {"movsb", cat({hookCall("(%esi)", 2, "zorvane_hook_Rd1"),
                       hookCall("(%edi)", 2, "zorvane_hook_Wr1"), {"\tmovsb"}})},
        {"fstpl -8(%ebp)", cat({hookCall("-8(%ebp)", 2, "zorvane_hook_Wr8"), {"\tfstpl -8(%ebp)"}})},
    };
    for (const auto& c : cases) EXPECT_EQ(finals(synth(2, c.insn)), c.out) << c.insn;
}

TEST(SynthLevel2, CommentsNameTheKindOfEachAccess) {
    std::vector<AsmLine> out = synth(0, "addl 4(%eax),(%ebx)");
    std::vector<std::string> comments;
    for (const auto& l : out) {
        const auto& anns = std::get<SomeAnns>(std::get<Real>(l).insn.anns).anns;
        if (anns.size() == 1 && std::holds_alternative<AnnC>(anns[0]))
            comments.push_back(std::get<AnnC>(anns[0]).text);
    }
    EXPECT_EQ(comments, (std::vector<std::string>{"save", "save", "rd-1", "rd-2", "rd-3", "rest", "rest",
                                                  "save", "save", "mo-1", "mo-2", "mo-3", "rest", "rest"}));
}

// The hook must see the address the instruction accesses: an operand the
// instruction names relative to %esp lies 8 bytes higher once the sequence
// has pushed two words (12 for the destination of popl).
TEST(SynthLevel2, EspBasedOperandsAreAdjustedForThePushedWords) {
    struct Case {
        std::string insn;
        std::vector<std::string> leal;
    } cases[] = {
        {"movl 4(%esp),%eax", {"4+8(%esp)"}},
        {"movl (%esp),%eax", {"8(%esp)"}},
        {"movl -4(%esp),%eax", {"-4+8(%esp)"}},
        {"movl %eax,x+4(%esp)", {"x+4+8(%esp)"}},
        {"movl %eax,(%esp,%ecx,4)", {"8(%esp,%ecx,4)"}},
        {"movl %eax,12(%esp,%ecx)", {"12+8(%esp,%ecx)"}},
        {"popl 4(%esp)", {"8(%esp)", "4+12(%esp)"}},
        {"popl (%esp)", {"8(%esp)", "12(%esp)"}},
        {"pushl 4(%esp)", {"4+8(%esp)", "4(%esp)"}},
        {"call *16(%esp)", {"16+8(%esp)", "4(%esp)"}},
        {"movl 4(%ebp),%eax", {"4(%ebp)"}},
        {"movl 4(%eax,%esp),%eax", {"4(%eax,%esp)"}},
        {"movl %esp,4(%eax)", {"4(%eax)"}},
    };
    for (const auto& c : cases) EXPECT_EQ(lealOperands(synth(0, c.insn)), c.leal) << c.insn;
}

TEST(SynthLevel2, AnnotationKeepsTheOperandAsWritten) {
    Insn i = annotatedInsn("movl 4(%esp),%eax");
    std::vector<AsmLine> out = synth(0, "movl 4(%esp),%eax");
    EXPECT_EQ(std::get<Real>(out.back()).insn, i);
    EXPECT_EQ(ppAsmLineDebug(out.back()).substr(46, 19), " # ANN r4: 4(%esp)\n");
}

// Lines without access pass as they are and take no number: the next
// instrumented instruction has the record after the last one's.
TEST(SynthLevel2, LinesWithoutAccessKeepTheNumber) {
    std::vector<AsmLine> same = {
        Pseudo{2, "\t.text"}, Label{3, "f:"}, realLine(4, annotatedInsn("movl %eax,%ebx")),
        realLine(5, Insn{DontAnnMe{}, Opcode::O_addl, parsedInsn("addl $1,x").operands})};
    std::vector<AsmLine> in = {realLine(1, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 1, "f"))};
    in.insert(in.end(), same.begin(), same.end());
    in.push_back(realLine(6, annotatedInsn("movl 4(%eax),%ebx"), cc("x.c", 6, "f")));
    const std::vector<AsmLine> out = runStage(synthLevel2, in);
    ASSERT_GE(out.size(), 8u + same.size() + 8u);
    EXPECT_EQ(finals(std::vector<AsmLine>(out.begin(), out.begin() + 8)),
              cat({hookCall("8(%ebp)", 0, "zorvane_hook_Rd4"), {"\tmovl 8(%ebp),%eax"}}));
    EXPECT_EQ(std::vector<AsmLine>(out.begin() + 8, out.begin() + 12), same);
    EXPECT_EQ(finals(std::vector<AsmLine>(out.begin() + 12, out.begin() + 20)),
              cat({hookCall("4(%eax)", 1, "zorvane_hook_Rd4"), {"\tmovl 4(%eax),%ebx"}}));
    EXPECT_EQ(lineNumberOf(out[20]), 0);
}

TEST(SynthLevel2, NumbersInstrumentedInstructionsAndAppendsTheTable) {
    std::vector<AsmLine> in = {Pseudo{1, "\t.text"}, Label{2, "main:"}};
    for (int i = 0; i < 10; ++i) {
        in.push_back(realLine(10 + i, annotatedInsn("movl %eax,%ebx")));
        in.push_back(realLine(10 + i, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 10 + i, "main")));
    }
    Pulled p = pullAll(synthLevel2(replay(std::move(in))));
    ASSERT_EQ(p.failure, "");
    std::vector<std::string> records;
    std::size_t tableStart = 0;
    for (std::size_t i = 0; i < p.lines.size(); ++i) {
        const AsmLine& l = p.lines[i];
        if (const Real* r = std::get_if<Real>(&l); r && r->insn.op == Opcode::O_movl &&
                                                     std::holds_alternative<OP_REG>(r->insn.operands[1]) &&
                                                     std::get<OP_REG>(r->insn.operands[1]).reg == Register::EBX &&
                                                     std::holds_alternative<OP_D>(r->insn.operands[0]))
            records.push_back(ppOperand(PPMode::PPFinal, r->insn.operands[0]));
        if (std::holds_alternative<Pseudo>(l) && lineNumberOf(l) == 0 && !tableStart) tableStart = i;
    }
    ASSERT_EQ(records.size(), 10u);
    EXPECT_EQ(records[0], "$.Lzorvane_magic_buckets+0");
    EXPECT_EQ(records[1], "$.Lzorvane_magic_buckets+28");
    EXPECT_EQ(records[9], "$.Lzorvane_magic_buckets+252");
    // 2 + 10 * (1 + 8) program lines, then the table.
    EXPECT_EQ(tableStart, 92u);
    EXPECT_EQ(ppAsmLineFinal(p.lines[tableStart + 1]), "\t# ---- start of the cost centers ----");
    EXPECT_EQ(ppAsmLineFinal(p.lines.back()), "\t# ---- end of the cost centers ----");
}

TEST(SynthLevel2, ProgramWithoutAccessesIsFollowedByAnEmptyTable) {
    std::vector<AsmLine> in = {Pseudo{1, "\t.text"}, realLine(2, annotatedInsn("movl %eax,%ebx"))};
    std::vector<AsmLine> out = runStage(synthLevel2, in);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(std::vector<AsmLine>(out.begin(), out.begin() + 2), in);
    std::vector<std::string> counts;
    for (const auto& s : finals(out))
        if (s.rfind("\t.long ", 0) == 0) counts.push_back(s);
    EXPECT_EQ(counts, (std::vector<std::string>{"\t.long 0", "\t.long 0", "\t.long 0",
                                                "\t.long .Lzorvane_magic_buckets"}));
}

TEST(SynthLevel2, SupplyUsageMismatchEndsTheRunBeforeAnyLine) {
    const std::string msg = "\npellork: Internal error: doFile: cc supply/usage mismatch\n\n";
    // An instrumented instruction without a cost centre.
    Pulled p = pullAll(synthLevel2(replay(std::vector<AsmLine>{
        Pseudo{1, "a"}, realLine(2, annotatedInsn("movl 8(%ebp),%eax"))})));
    EXPECT_EQ(p.failure, msg);
    EXPECT_TRUE(p.lines.empty());
    // A cost centre on an instruction without access.
    p = pullAll(synthLevel2(replay(std::vector<AsmLine>{
        realLine(2, annotatedInsn("movl %eax,%ebx"), cc("x.c", 2, "f"))})));
    EXPECT_EQ(p.failure, msg);
    EXPECT_TRUE(p.lines.empty());
}

TEST(SynthLevel2, ReadsTheWholeInputBeforeTheFirstLine) {
    Pulled p = pullAll(synthLevel2(linesThenFail({Pseudo{1, "a"}, Pseudo{2, "b"}}, "late input failure")));
    EXPECT_EQ(p.failure, "late input failure");
    EXPECT_TRUE(p.lines.empty());
}

TEST(SynthLevel2, LateFailuresComeWhileWriting) {
    Operand m = OP_A{AM_B{Register::EDI}};
    SomeAnns pending{{AnnR{4, m}}, std::make_shared<const RunFailure>(RunFailure("behind the first"))};
    Pulled p = pullAll(synthLevel2(replay(std::vector<AsmLine>{
        Pseudo{1, "a"}, realLine(2, Insn{pending, Opcode::O_movsl, {}}, cc("x.c", 2, "f"))})));
    EXPECT_EQ(p.failure, "behind the first");
    EXPECT_EQ(finals(p.lines), std::vector<std::string>{"a"});

    SomeAnns comment{{AnnR{4, m}, AnnC{"odd"}}, nullptr};
    p = pullAll(synthLevel2(replay(std::vector<AsmLine>{
        Pseudo{1, "a"}, realLine(2, Insn{comment, Opcode::O_movl, {}}, cc("x.c", 2, "f"))})));
    EXPECT_EQ(p.failure, "\npellork: Internal error: useAnnot on comment annotation\n");
    EXPECT_EQ(finals(p.lines), std::vector<std::string>{"a"});
}

TEST(SynthLevel2, LineNumbersAreReadOnlyByTheTable) {
    // The check counts the points without reading the line number; the
    // program and the table's first rows come out before it fails.
    CostCentre bad = CC{"x.c", LineNumber::ofField("zz"), "f"};
    Pulled p = pullAll(synthLevel2(replay(std::vector<AsmLine>{
        realLine(2, annotatedInsn("movl 8(%ebp),%eax"), bad)})));
    EXPECT_NE(p.failure, "");
    ASSERT_EQ(p.lines.size(), 8u + 7u);
    EXPECT_EQ(ppAsmLineFinal(p.lines[8]), "\t# ");
    EXPECT_EQ(ppAsmLineFinal(p.lines.back()), "\t# raw source points:");
}

// Over a program of every kind of access, repeated instructions, lines
// without access, directives and cost centres that change: every input line
// comes out as it went in, behind one seven-line call per access of its
// instruction when it is instrumented, each call numbered as it is and
// loading the record of its instruction's number among the instrumented.
TEST(SynthLevel2, EveryInstrumentedInstructionBehindItsCalls) {
    const std::vector<std::string> insns = {
        "movl -4(%ebp),%edx", "pushl 8(%ebp)", "popl %ebx",     "ret",           "call foo",
        "addl $1,(%ebx)",     "movsb",         "fstpl -8(%ebp)", "movl 4(%esp),%eax", "popl 4(%esp)",
        "movl %eax,%ebx",     "incw 2(%eax)",  "movl %eax,x+4(%esp)", "addl 4(%eax),(%ebx)"};
    std::vector<AsmLine> in;
    for (std::int32_t i = 0; i < 120; ++i) {
        const std::string& text = insns[static_cast<std::size_t>(i * 7) % insns.size()];
        if (i % 5 == 0) in.push_back(Pseudo{i, "\t.stabn 68,0," + std::to_string(i) + ",.LM"});
        if (i % 9 == 0) in.push_back(Label{i, ".L" + std::to_string(i) + ":"});
        Insn insn = annotatedInsn(text);
        const bool access = hasAccessAnn(insn.anns);
        in.push_back(realLine(i, std::move(insn), access ? cc("x.c", i / 10, "f") : NoCC{}));
    }
    const std::vector<AsmLine> got = runStage(synthLevel2, in);
    std::size_t at = 0;
    std::int32_t k = 0;
    for (const AsmLine& l : in) {
        const Real* r = std::get_if<Real>(&l);
        if (r && hasAccessAnn(r->insn.anns)) {
            const std::size_t calls = annsOf(r->insn.anns).size();
            const std::string record = ppOperand(PPMode::PPFinal, recordOperand(k++));
            for (std::size_t c = 0; c < calls; ++c) {
                ASSERT_LE(at + 7, got.size());
                const std::vector<AsmLine> call(got.begin() + static_cast<std::ptrdiff_t>(at),
                                                got.begin() + static_cast<std::ptrdiff_t>(at + 7));
                at += 7;
                for (const AsmLine& h : call) {
                    ASSERT_TRUE(std::holds_alternative<Real>(h));
                    EXPECT_EQ(std::get<Real>(h).line, r->line);
                    EXPECT_EQ(std::get<Real>(h).cc, r->cc);
                }
                const std::vector<std::string> text = finals(call);
                EXPECT_EQ(text[0], "\tpushl %eax");
                EXPECT_EQ(text[3], "\tmovl " + record + ",%ebx");
                EXPECT_EQ(text[4].rfind("\tcall zorvane_hook_", 0), 0u) << text[4];
                EXPECT_EQ(text[6], "\tpopl %eax");
            }
        }
        ASSERT_LT(at, got.size());
        EXPECT_EQ(got[at++], l);
    }
    EXPECT_GT(k, 90);
    // The table follows.
    ASSERT_LT(at, got.size());
    EXPECT_EQ(ppAsmLineFinal(got[at + 1]), "\t# ---- start of the cost centers ----");
}

// One instruction whose accesses of one kind have sizes no instruction had
// before: each call names its own size, however many new hook names the
// accesses before it made.
TEST(SynthLevel2, AccessesOfOneKindWithNewSizes) {
    const Operand m = OP_A{AM_B{Register::ESI}};
    std::vector<Annotation> anns;
    std::vector<std::string> calls;
    for (std::int32_t size : {3, 5, 6, 7, 9, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53}) {
        anns.push_back(AnnR{size, m});
        calls.push_back("\tcall zorvane_hook_Rd" + std::to_string(size));
    }
    const std::vector<AsmLine> out =
        synthAfter(0, realLine(2, Insn{SomeAnns{anns, nullptr}, Opcode::O_nop, {}}, cc("x.c", 2, "f")));
    std::vector<std::string> seen;
    for (const auto& s : finals(out))
        if (s.rfind("\tcall ", 0) == 0) seen.push_back(s);
    EXPECT_EQ(seen, calls);
}
