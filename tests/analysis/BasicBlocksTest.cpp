#include "analysis/BasicBlocks.h"

#include <gtest/gtest.h>

#include "analysis/Lines.h"
#include "analysis/Simplifier.h"

namespace pellork {
namespace {

using namespace pellork::testing;
using R = Register;
using O = Opcode;

std::vector<BasicBlock> blocksOf(std::vector<AsmLine> ls) {
    return drain(merge_bbs(singletonGroups(replay(std::move(ls)))));
}

std::vector<AsmLine> withCounts(std::vector<AsmLine> ls) {
    return drain(use_bb(merge_bbs(singletonGroups(replay(std::move(ls))))));
}

// The final text of each block, one string per block with lines joined by "|".
std::vector<std::string> blockTexts(const std::vector<BasicBlock>& bs) {
    std::vector<std::string> out;
    for (const auto& b : bs) {
        std::string s;
        for (const auto& l : b) {
            if (!s.empty()) s += '|';
            s += ppAsmLineFinal(l);
        }
        out.push_back(s);
    }
    return out;
}

const std::string kInternal = "\npellork: Internal error: ";

TEST(BasicBlocks, IsOriginalInsnTellsInputInstructions) {
    EXPECT_FALSE(isOriginalInsn(pseudo(1, "\t.text")));
    EXPECT_FALSE(isOriginalInsn(label(1, "f:")));
    EXPECT_FALSE(isOriginalInsn(made(1, O::O_pushfl)));
    EXPECT_TRUE(isOriginalInsn(real(1, O::O_ret)));
    EXPECT_EQ(failureOf([] { isOriginalInsn(annotated(1, O::O_ret, {}, {AnnC{"x"}})); }),
              kInternal + "isOriginalInsn\n");
}

TEST(BasicBlocks, EmptyProgramAndProgramWithoutInstructions) {
    EXPECT_TRUE(blocksOf({}).empty());
    EXPECT_TRUE(withCounts({}).empty());
    std::vector<AsmLine> in = {pseudo(1, "\t.data"), label(2, "x:"), pseudo(3, "\t.long 1"),
                               label(4, "y:")};
    EXPECT_EQ(blockTexts(blocksOf(in)),
              (std::vector<std::string>{"\t.data", "x:|\t.long 1", "y:"}));
    EXPECT_EQ(withCounts(in), in);
}

TEST(BasicBlocks, FunctionEntryIsOneBlockWithItsCount) {
    std::vector<AsmLine> in = {
        label(4, "main:"),
        real(5, O::O_pushl, {reg(R::EBP)}),
        real(6, O::O_movl, {reg(R::ESP), reg(R::EBP)}),
        real(7, O::O_call, {sym("foo")}),
        real(8, O::O_movl, {reg(R::EAX), reg(R::EBX)}),
    };
    EXPECT_EQ(blockTexts(blocksOf(in)),
              (std::vector<std::string>{"main:", "\tpushl %ebp|\tmovl %esp,%ebp|\tcall foo",
                                        "\tmovl %eax,%ebx"}));
    std::vector<AsmLine> out = withCounts(in);
    EXPECT_EQ(finalTexts(out), (std::vector<std::string>{
                                   "main:",
                                   "\tpushfl",
                                   "\taddl $3,zorvane_icount",
                                   "\tadcl $0,4+zorvane_icount",
                                   "\tpopfl",
                                   "\tpushl %ebp",
                                   "\tmovl %esp,%ebp",
                                   "\tcall foo",
                                   "\tpushfl",
                                   "\taddl $1,zorvane_icount",
                                   "\tadcl $0,4+zorvane_icount",
                                   "\tpopfl",
                                   "\tmovl %eax,%ebx",
                               }));
    EXPECT_EQ(lineNumbers(out),
              (std::vector<std::int32_t>{4, 5, 5, 5, 5, 5, 6, 7, 8, 8, 8, 8, 8}));
    for (std::size_t i : {1u, 2u, 3u, 4u, 8u, 9u, 10u, 11u}) {
        const Real& r = std::get<Real>(out[i]);
        EXPECT_TRUE(std::holds_alternative<DontAnnMe>(r.insn.anns)) << i;
        EXPECT_FALSE(r.cc.isCC()) << i;
    }
}

TEST(BasicBlocks, WhereBlocksEnd) {
    auto mov = [](std::int32_t n) { return real(n, O::O_movl, {reg(R::EAX), reg(R::EBX)}); };
    struct Case {
        const char* what;
        std::vector<AsmLine> in;
        std::vector<std::size_t> sizes;
    };
    const std::vector<Case> cases = {
        {"after jmp, without a label", {real(1, O::O_jmp, {sym(".L2")}), mov(2)}, {1, 1}},
        {"after a conditional jump", {mov(1), real(2, O::O_je, {sym(".L2")}), mov(3)}, {2, 1}},
        {"after call", {real(1, O::O_call, {sym("f")}), mov(2)}, {1, 1}},
        {"after ret", {real(1, O::O_ret), mov(2)}, {1, 1}},
        {"after imull", {real(1, O::O_imull, {reg(R::EAX), reg(R::EBX)}), mov(2)}, {1, 1}},
        {"after sarw, not after sarl",
         {real(1, O::O_sarl, {reg(R::EAX)}), real(2, O::O_sarw, {reg(R::AX)}), mov(3)}, {2, 1}},
        {"a pseudo-op does not split", {mov(1), pseudo(2, ".stabn 68,0,3,.LM1"), mov(3)}, {3}},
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
        for (auto& b : bs)
            for (auto& l : b) flat.push_back(l);
        EXPECT_EQ(flat, c.in) << c.what;
    }
}

TEST(BasicBlocks, GroupsAreJoinedAsOneSequenceOfLines) {
    std::vector<BasicBlock> groups = {
        {real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}), pseudo(1, "p")},
        {real(2, O::O_addl, {reg(R::EAX), reg(R::EBX)}), real(3, O::O_ret), real(4, O::O_nop)},
    };
    EXPECT_EQ(blockTexts(drain(merge_bbs(replay(groups)))),
              (std::vector<std::string>{"\tmovl %eax,%ebx|p|\taddl %eax,%ebx|\tret", "\tnop"}));
}

TEST(BasicBlocks, SimplifiedLoopsAndLeaveAreCounted) {
    std::vector<AsmLine> simplified = drain(simpl_wrk(
        0, replay(std::vector<AsmLine>{
               real(1, O::O_movl, {reg(R::EAX), reg(R::ECX)}), real(2, O::O_rep),
               real(2, O::O_movsl), real(3, O::O_pushl, {reg(R::EBX)}), real(4, O::O_leave),
               real(5, O::O_ret)})));
    std::vector<AsmLine> out = drain(use_bb(merge_bbs(singletonGroups(replay(simplified)))));
    EXPECT_EQ(finalTexts(out), (std::vector<std::string>{
                                   "\tpushfl",
                                   "\taddl $1,zorvane_icount",
                                   "\tadcl $0,4+zorvane_icount",
                                   "\tpopfl",
                                   "\tmovl %eax,%ecx",
                                   "\tpushfl",
                                   ".Lzorvane_x86_rep_expansion0:",
                                   "\ttestl %ecx,%ecx",
                                   "\tjz .Lzorvane_x86_rep_expansion1",
                                   "\tdecl %ecx",
                                   "\tpushfl",
                                   "\taddl $1,zorvane_icount",
                                   "\tadcl $0,4+zorvane_icount",
                                   "\tpopfl",
                                   "\tmovsl",
                                   "\tjmp .Lzorvane_x86_rep_expansion0",
                                   ".Lzorvane_x86_rep_expansion1:",
                                   "\tpopfl",
                                   // pushl, and leave's movl and popl, and ret: four.
                                   "\tpushfl",
                                   "\taddl $4,zorvane_icount",
                                   "\tadcl $0,4+zorvane_icount",
                                   "\tpopfl",
                                   "\tpushl %ebx",
                                   "\tmovl %ebp,%esp",
                                   "\tpopl %ebp",
                                   "\tret",
                               }));
    // The loop body's count carries the prefix's line number.
    EXPECT_EQ(lineNumberOf(out[11]), 2);
    EXPECT_EQ(lineNumberOf(out[19]), 3);
}

TEST(BasicBlocks, BrokenAssumptionsAreInternalErrors) {
    AsmLine done = annotated(2, O::O_movl, {mem("4", R::EBP), reg(R::EAX)},
                             {AnnR{4, mem("4", R::EBP)}});
    // An annotated instruction where a block's next line is tested...
    EXPECT_EQ(failureOf([&] { blocksOf({real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}), done}); }),
              kInternal + "isOriginalInsn\n");
    // ...or where the last instruction of the block is looked at.
    EXPECT_EQ(failureOf([&] { blocksOf({done, real(3, O::O_ret)}); }), kInternal + "isOriginalInsn\n");
    // Labels, pseudo-ops and made instructions join or split without looking.
    EXPECT_EQ(blocksOf({done, pseudo(3, "p"), label(4, "a:"), made(5, O::O_pushfl)}).size(), 3u);

    EXPECT_EQ(failureOf([] { drain(use_bb(replay(std::vector<BasicBlock>{{}}))); }),
              kInternal + "use_bb: empty bb\n");
    EXPECT_EQ(failureOf([&] { drain(use_bb(replay(std::vector<BasicBlock>{{done}}))); }),
              kInternal + "isOriginalInsn\n");
}

TEST(BasicBlocks, HoldsOneBlockAtATime) {
    int pulled = 0;
    std::vector<AsmLine> in = {
        real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}), real(2, O::O_call, {sym("f")}),
        real(3, O::O_movl, {reg(R::EAX), reg(R::EBX)}), real(4, O::O_ret), real(5, O::O_nop),
    };
    Generator<AsmLine> g = use_bb(merge_bbs(singletonGroups(counted(in, pulled))));
    ASSERT_TRUE(g.next());  // the first increment needs the whole first block
    EXPECT_EQ(pulled, 3);   // and the line that closes it
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(g.next());
    EXPECT_EQ(pulled, 3);
    ASSERT_TRUE(g.next());
    EXPECT_EQ(pulled, 5);
}

}  // namespace
}  // namespace pellork
