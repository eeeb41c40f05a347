#include <gtest/gtest.h>

#include "instrument/Level1.h"
#include "Lines.h"
#include "support/RunStage.h"

using namespace pellork;
using namespace pellork::testing;

namespace {

// The add and the add with carry change the flags, so they are saved before and restored after, or
// the program's next conditional jump could go wrong. The carry takes the count into the high
// word, 4 bytes up.
const std::vector<std::string> kReads = {"\tpushfl", "\taddl $1,zorvane_level1_reads",
                                         "\tadcl $0,4+zorvane_level1_reads", "\tpopfl"};
const std::vector<std::string> kWrites = {"\tpushfl", "\taddl $1,zorvane_level1_writes",
                                          "\tadcl $0,4+zorvane_level1_writes", "\tpopfl"};

std::vector<std::string> cat(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

std::vector<AsmLine> level1(std::vector<AsmLine> in) { return runStage(synthLevel1, std::move(in)); }

}  // namespace

TEST(Incr64, PrintsAndBuildsTheFourInstructions) {
    std::vector<Insn> is = incr64(17, "zorvane_icount");
    EXPECT_EQ(finals(is), (std::vector<std::string>{"pushfl", "addl $17,zorvane_icount",
                                                     "adcl $0,4+zorvane_icount", "popfl"}));
    // The mark keeps the pass from counting the counter updates themselves, which also access
    // memory.
    for (const auto& i : is) EXPECT_TRUE(std::holds_alternative<DontAnnMe>(i.anns));
    EXPECT_EQ(is[0], insnPushfl());
    EXPECT_EQ(is[3], insnPopfl());
    // Number term first, then the symbol: the shape the peephole pass matches.
    Operand high = OP_D{Const{{posNum4(), posName("zorvane_icount")}}};
    EXPECT_EQ(is[2].operands, (std::vector<Operand>{opLitZero(), high}));
    EXPECT_EQ(is[1].operands[0], Operand(OP_LIT{constOf(posNum("17"))}));
    EXPECT_EQ(ppFinal(incr64(-2, "c")[1]), "addl $-2,c");
}

// The accessors return references to one shared object, hence the comparison of addresses. The
// combined sequence is the read increment followed by the write increment.
TEST(Incr64, SharedIncrementsAreBuiltOnce) {
    EXPECT_EQ(&incrReads(), &incrReads());
    EXPECT_EQ(finals(incrReads()), (std::vector<std::string>{"pushfl", "addl $1,zorvane_level1_reads",
                                                            "adcl $0,4+zorvane_level1_reads", "popfl"}));
    std::vector<Insn> both = incrReads();
    both.insert(both.end(), incrWrites().begin(), incrWrites().end());
    EXPECT_EQ(incrReadsWrites(), both);
}

namespace {

// An instruction carrying these annotations, as annotation leaves it.
AsmLine withAnns(std::vector<Annotation> anns) {
    return realLine(1, Insn{SomeAnns{std::move(anns), nullptr}, Opcode::O_nop, {}}, cc("x.c", 1, "f"));
}

}  // namespace

TEST(SynthLevel1, OnePiecePerAnnotationWhateverTheSize) {
    Operand m = OP_A{AM_B{Register::EDI}};
    EXPECT_EQ(finals(level1({withAnns({})})), (std::vector<std::string>{"\tnop"}));
    EXPECT_EQ(finals(level1({withAnns({AnnW{1, m}})})), cat({kWrites, {"\tnop"}}));
    EXPECT_EQ(finals(level1({withAnns({AnnR{8, m}})})), cat({kReads, {"\tnop"}}));
    EXPECT_EQ(finals(level1({withAnns({AnnW{2, m}, AnnM{4, m}, AnnR{1, m}})})),
              cat({kWrites, kReads, kWrites, kReads, {"\tnop"}}));
}

// A comment among the accesses fails the line before any of its increments
// goes out, with the report that names the increment's maker.
TEST(SynthLevel1, CommentIsAnUnhandledCaseNamingTheFunction) {
    Operand m = OP_A{AM_B{Register::EDI}};
    Pulled p = pullAll(synthLevel1(replay(std::vector<AsmLine>{Pseudo{1, "a"}, withAnns({AnnR{4, m}, AnnC{"save"}})})));
    EXPECT_EQ(finals(p.lines), (std::vector<std::string>{"a"}));
    const std::string& msg = p.failure;
    EXPECT_NE(msg.find("Level1.cpp:"), std::string::npos) << msg;
    EXPECT_NE(msg.find("`useIncAnns'"), std::string::npos) << msg;
    ASSERT_GE(msg.size(), 2u);
    EXPECT_EQ(msg.substr(msg.size() - 2), "\n\n");
}

// Eight increment instructions and the original make nine lines, all with the line number and cost
// centre of the original.
TEST(SynthLevel1, ModifyGetsReadThenWriteIncrementThenItself) {
    CostCentre c = cc("x.c", 3, "f");
    std::vector<AsmLine> out = level1({realLine(7, annotatedInsn("addl $5,8(%ebx)"), c)});
    EXPECT_EQ(finals(out), cat({kReads, kWrites, {"\taddl $5,8(%ebx)"}}));
    for (const auto& l : out) {
        EXPECT_EQ(lineNumberOf(l), 7);
        EXPECT_EQ(std::get<Real>(l).cc, c);
    }
    // The instruction itself comes out as it went in, annotations and all.
    EXPECT_EQ(out.back(), realLine(7, annotatedInsn("addl $5,8(%ebx)"), c));
}

TEST(SynthLevel1, EveryAccessInOrderAndSizeDoesNotMatter) {
    struct Case {
        std::string insn;
        // `pushl` with a memory operand reads it and writes the stack, and `movsl` copies memory
        // to memory, so both get two increments. `leal` just computes an address and gets none.
        std::vector<std::string> out;
    } cases[] = {
        {"pushl 8(%ebp)", cat({kReads, kWrites, {"\tpushl 8(%ebp)"}})},
        {"movb %al,(%edi)", cat({kWrites, {"\tmovb %al,(%edi)"}})},
        {"fldl 8(%ebp)", cat({kReads, {"\tfldl 8(%ebp)"}})},
        {"movsl", cat({kReads, kWrites, {"\tmovsl"}})},
        {"movl %eax,%ebx", {"\tmovl %eax,%ebx"}},
        {"leal 8(%ebp),%eax", {"\tleal 8(%ebp),%eax"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(finals(level1({realLine(1, annotatedInsn(c.insn))})), c.out) << c.insn;
}

TEST(SynthLevel1, OtherLinesPassUnchanged) {
    // The fourth line does read memory, but its `DontAnnMe` mark lets it through uncounted, as
    // with the increments added below.
    std::vector<AsmLine> in = {Pseudo{1, "\t.text"}, Label{2, "main:"},
                               realLine(3, parsedInsn("movl %eax,%ebx")),
                               realLine(4, Insn{DontAnnMe{}, Opcode::O_movl, parsedInsn("movl 8(%ebp),%eax").operands})};
    for (const auto& i : incr64(2, "zorvane_icount")) in.push_back(realLine(5, i));
    std::vector<AsmLine> copy = in;
    EXPECT_EQ(level1(std::move(in)), copy);
}

TEST(SynthLevel1, FailureBehindFirstAccessSurfacesAtItsLine) {
    Operand m = OP_A{AM_B{Register::EDI}};
    SomeAnns pending{{AnnR{4, m}}, std::make_shared<const RunFailure>(RunFailure("behind"))};
    Pulled p = pullAll(synthLevel1(replay(std::vector<AsmLine>{
        Pseudo{1, "a"}, realLine(2, parsedInsn("movl %eax,%ebx")),
        realLine(3, Insn{pending, Opcode::O_movsl, {}}), Pseudo{4, "b"}})));
    EXPECT_EQ(p.failure, "behind");
    EXPECT_EQ(finals(p.lines), (std::vector<std::string>{"a", "\tmovl %eax,%ebx"}));
}

// The source fails right after its first line. All five output lines must arrive before that, so
// the error belongs to the sixth pull.
TEST(SynthLevel1, ReadsTheInputOnlyAsFarAsItsOutput) {
    Generator<AsmLine> g = synthLevel1(
        linesThenFail({realLine(1, annotatedInsn("movl 8(%ebp),%eax"))}, "late"));
    for (const auto& want : cat({kReads, {"\tmovl 8(%ebp),%eax"}})) {
        auto l = g.next();
        ASSERT_TRUE(l);
        EXPECT_EQ(ppAsmLineFinal(*l), want);
    }
    EXPECT_EQ(failureOf([&] { g.next(); }), "late");
}
