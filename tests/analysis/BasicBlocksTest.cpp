/*
 * Checks how a stream of lines is cut into basic blocks and how a block's input instructions are
 * counted. Programs are built from small line helpers, run through merge_bbs and compared by block
 * text or block size. The rules covered are which opcodes end a block, how labels, pseudo-ops and
 * made instructions join or split, and that an instruction annotated too early is an internal
 * error.
 */
#include "analysis/BasicBlocks.h"

#include <gtest/gtest.h>

#include "analysis/Lines.h"
#include "support/Drain.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using namespace pellork::testing;
using R = Register;
using O = Opcode;

std::vector<BasicBlock> blocksOf(std::vector<AsmLine> ls) {
    return drain(merge_bbs(replay(std::move(ls))));
}

// The final text of each block, one string per block with lines joined by "|".
std::vector<std::string> blockTexts(const std::vector<BasicBlock>& bs) {
    std::vector<std::string> out;
    for (const auto& b : bs) {
        std::string s;
        for (const auto& l : b) {
            // Tests the text so far, so the separator goes between lines and not in front of the
            // first.
            if (!s.empty()) s += '|';
            s += ppAsmLineFinal(l);
        }
        out.push_back(s);
    }
    return out;
}

// The failure texts are compared whole, so each expectation adds the name and the closing newline
// to this prefix.
const std::string kInternal = "\npellork: Internal error: ";

// A block's count takes its input instructions only: not pseudo-ops,
// labels or the instructions the program made.
TEST(BasicBlocks, CountTakesInputInstructionsOnly) {
    EXPECT_EQ(originalInsnCount({}), 0);
    EXPECT_EQ(originalInsnCount({pseudo(1, "\t.text"), label(1, "f:"), made(1, O::O_pushfl)}), 0);
    // ret and nop make the 2; the pseudo-op and the made pushfl add nothing.
    EXPECT_EQ(originalInsnCount({pseudo(1, "\t.text"), real(1, O::O_ret), made(1, O::O_pushfl), real(2, O::O_nop)}), 2);
    // Counting has to come before annotation, since an instruction that already carries
    // annotations is refused.
    EXPECT_EQ(failureOf([] { originalInsnCount({real(1, O::O_nop), annotated(1, O::O_ret, {}, {AnnC{"x"}})}); }),
              kInternal + "isOriginalInsn\n");
}

TEST(BasicBlocks, EmptyProgramAndProgramWithoutInstructions) {
    EXPECT_TRUE(blocksOf({}).empty());
    std::vector<AsmLine> in = {pseudo(1, "\t.data"), label(2, "x:"), pseudo(3, "\t.long 1"),
                               label(4, "y:")};
    // Each label opens a new block, and the .long joins the one that x: opened, so four lines give
    // three blocks.
    EXPECT_EQ(blockTexts(blocksOf(in)),
              (std::vector<std::string>{"\t.data", "x:|\t.long 1", "y:"}));
}

TEST(BasicBlocks, FunctionEntryIsOneBlock) {
    std::vector<AsmLine> in = {
        label(4, "main:"),
        real(5, O::O_pushl, {reg(R::EBP)}),
        real(6, O::O_movl, {reg(R::ESP), reg(R::EBP)}),
        real(7, O::O_call, {sym("foo")}),
        real(8, O::O_movl, {reg(R::EAX), reg(R::EBX)}),
    };
    // The label stands alone because an instruction doesn't join a block that has none yet. call
    // closes the second block, which leaves the last movl on its own.
    EXPECT_EQ(blockTexts(blocksOf(in)),
              (std::vector<std::string>{"main:", "\tpushl %ebp|\tmovl %esp,%ebp|\tcall foo",
                                        "\tmovl %eax,%ebx"}));
}

TEST(BasicBlocks, WhereBlocksEnd) {
    // A register move doesn't end a block, so a split next to one comes from the line under test.
    auto mov = [](std::int32_t n) { return real(n, O::O_movl, {reg(R::EAX), reg(R::EBX)}); };
    // sizes holds the expected number of lines in each block, in order.
    struct Case {
        const char* what;
        std::vector<AsmLine> in;
        std::vector<std::size_t> sizes;
    };
    // For example, sarl, sarw, mov gives {2, 1}: the block goes on after sarl and ends after sarw.
    // With mov, made pushfl, pseudo-op, mov, mov the result is {1, 2, 2}, as the made instruction
    // starts a block, takes the pseudo-op and lets no instruction in behind it.
    const std::vector<Case> cases = {
        {"after jmp, without a label", {real(1, O::O_jmp, {sym(".L2")}), mov(2)}, {1, 1}},
        {"after a conditional jump", {mov(1), real(2, O::O_je, {sym(".L2")}), mov(3)}, {2, 1}},
        {"after call", {real(1, O::O_call, {sym("f")}), mov(2)}, {1, 1}},
        {"after ret", {real(1, O::O_ret), mov(2)}, {1, 1}},
        {"after imull", {real(1, O::O_imull, {reg(R::EAX), reg(R::EBX)}), mov(2)}, {1, 1}},
        {"after sarw, not after sarl",
         {real(1, O::O_sarl, {reg(R::EAX)}), real(2, O::O_sarw, {reg(R::AX)}), mov(3)}, {2, 1}},
        {"a pseudo-op does not split", {mov(1), pseudo(2, ".stabn 68,0,3,.LM1"), mov(3)}, {3}},
        {"a pseudo-op, then instructions up to ret",
         {mov(1), pseudo(1, "p"), real(2, O::O_addl, {reg(R::EAX), reg(R::EBX)}), real(3, O::O_ret),
          real(4, O::O_nop)},
         {4, 1}},
        {"a label does, and stands alone", {mov(1), label(2, ".L3:"), mov(3)}, {1, 1, 1}},
        {"an instruction never joins a block without one", {pseudo(1, "\t.text"), mov(2)}, {1, 1}},
        {"a made instruction keeps its pseudo-ops",
         {mov(1), made(2, O::O_pushfl), pseudo(2, "x"), mov(3), mov(4)}, {1, 2, 2}},
        {"nothing joins behind a made instruction", {made(1, O::O_popfl), made(2, O::O_popfl)}, {1, 1}},
    };
    for (const auto& c : cases) {
        std::vector<BasicBlock> bs = blocksOf(c.in);
        std::vector<std::size_t> sizes;
        for (const auto& b : bs) sizes.push_back(b.size());
        EXPECT_EQ(sizes, c.sizes) << c.what;
        // The blocks put together give back the lines.
        std::vector<AsmLine> flat;
        // Sizes alone would miss lines that were swapped or replaced, so the blocks are joined
        // again and compared with the input.
        for (auto& b : bs)
            for (auto& l : b) flat.push_back(l);
        EXPECT_EQ(flat, c.in) << c.what;
    }
}

TEST(BasicBlocks, BrokenAssumptionsAreInternalErrors) {
    // An instruction that already has its annotations, which this stage doesn't expect to meet.
    AsmLine done = annotated(2, O::O_movl, {mem("4", R::EBP), reg(R::EAX)},
                             {AnnR{4, mem("4", R::EBP)}});
    // An annotated instruction where a block's next line is tested...
    EXPECT_EQ(failureOf([&] { blocksOf({real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}), done}); }),
              kInternal + "isOriginalInsn\n");
    // ...or where the last instruction of the block is looked at.
    EXPECT_EQ(failureOf([&] { blocksOf({done, real(3, O::O_ret)}); }), kInternal + "isOriginalInsn\n");
    // Labels, pseudo-ops and made instructions join or split without looking.
    EXPECT_EQ(blocksOf({done, pseudo(3, "p"), label(4, "a:"), made(5, O::O_pushfl)}).size(), 3u);
}

}  // namespace
}  // namespace pellork
