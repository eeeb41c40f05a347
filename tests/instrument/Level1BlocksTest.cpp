// Level 1's block counts (use_bb) over the blocks merge_bbs makes, and the
// synthesis that counts without annotation lists (synthLevel1Unannotated).
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "analysis/Annotate.h"
#include "analysis/BasicBlocks.h"
#include "analysis/Lines.h"
#include "analysis/Simplifier.h"
#include "instrument/Level1.h"
#include "support/Drain.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using namespace pellork::testing;
using R = Register;
using O = Opcode;

// The lines of use_bb's blocks, in the order the stages after it take them.
std::vector<AsmLine> linesOf(const std::vector<CountedBlock>& bs) {
    std::vector<AsmLine> out;
    for (const CountedBlock& b : bs) {
        for (const Insn& i : b.increment) out.push_back(b.incrementLine(i));
        out.insert(out.end(), b.lines.begin(), b.lines.end());
    }
    return out;
}

std::vector<AsmLine> withCounts(std::vector<AsmLine> ls) {
    return linesOf(drain(use_bb(merge_bbs(replay(std::move(ls))))));
}

const std::string kInternal = "\npellork: Internal error: ";

TEST(BlockCounts, ProgramWithoutInstructionsGetsNoCount) {
    EXPECT_TRUE(withCounts({}).empty());
    std::vector<AsmLine> in = {pseudo(1, "\t.data"), label(2, "x:"), pseudo(3, "\t.long 1"),
                               label(4, "y:")};
    EXPECT_EQ(withCounts(in), in);
}

TEST(BlockCounts, FunctionEntryBlockHasItsCount) {
    std::vector<AsmLine> in = {
        label(4, "main:"),
        real(5, O::O_pushl, {reg(R::EBP)}),
        real(6, O::O_movl, {reg(R::ESP), reg(R::EBP)}),
        real(7, O::O_call, {sym("foo")}),
        real(8, O::O_movl, {reg(R::EAX), reg(R::EBX)}),
    };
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

TEST(BlockCounts, SimplifiedLoopsAndLeaveAreCounted) {
    std::vector<AsmLine> simplified = drain(simpl_wrk(
        0, replay(std::vector<AsmLine>{
               real(1, O::O_movl, {reg(R::EAX), reg(R::ECX)}), real(2, O::O_rep),
               real(2, O::O_movsl), real(3, O::O_pushl, {reg(R::EBX)}), real(4, O::O_leave),
               real(5, O::O_ret)})));
    std::vector<AsmLine> out = withCounts(simplified);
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

TEST(BlockCounts, BrokenAssumptionsAreInternalErrors) {
    AsmLine done = annotated(2, O::O_movl, {mem("4", R::EBP), reg(R::EAX)},
                             {AnnR{4, mem("4", R::EBP)}});
    EXPECT_EQ(failureOf([] { drain(use_bb(replay(std::vector<BasicBlock>{{}}))); }),
              kInternal + "use_bb: empty bb\n");
    EXPECT_EQ(failureOf([&] { drain(use_bb(replay(std::vector<BasicBlock>{{done}}))); }),
              kInternal + "isOriginalInsn\n");
}

// use_bb builds each block size's increment once and copies it: small sizes
// from fixed places, larger ones from a map. Blocks of each kind of size, in
// an order that comes back to sizes already built, must each get the
// increment incr64 builds for exactly their count.
TEST(BlockCounts, EverySizeGetsItsOwnIncrement) {
    const std::vector<std::int32_t> sizes = {1, 63, 64, 200, 1, 65, 64, 200, 2};
    std::vector<AsmLine> in;
    std::int32_t line = 1;
    for (std::int32_t n : sizes) {
        for (std::int32_t i = 1; i < n; ++i) in.push_back(real(line++, O::O_movl, {reg(R::EAX), reg(R::EBX)}));
        in.push_back(real(line++, O::O_ret));
    }
    std::vector<AsmLine> out = withCounts(in);
    std::vector<std::string> expected;
    for (std::int32_t n : sizes) {
        for (const Insn& i : incr64(n, "zorvane_icount")) expected.push_back(ppAsmLineFinal(AsmLine(Real{0, NoCC{}, i})));
        for (std::int32_t i = 1; i < n; ++i) expected.push_back("\tmovl %eax,%ebx");
        expected.push_back("\tret");
    }
    EXPECT_EQ(finalTexts(out), expected);
}

TEST(BlockCounts, HoldsOneBlockAtATime) {
    int pulled = 0;
    std::vector<AsmLine> in = {
        real(1, O::O_movl, {reg(R::EAX), reg(R::EBX)}), real(2, O::O_call, {sym("f")}),
        real(3, O::O_movl, {reg(R::EAX), reg(R::EBX)}), real(4, O::O_ret), real(5, O::O_nop),
    };
    // The lines as the stage after use_bb takes them.
    Generator<AsmLine> g = annotate(use_bb(merge_bbs(counted(in, pulled))));
    ASSERT_TRUE(g.next());  // the first increment needs the whole first block
    EXPECT_EQ(pulled, 3);   // and the line that closes it
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(g.next());
    EXPECT_EQ(pulled, 3);
    ASSERT_TRUE(g.next());
    EXPECT_EQ(pulled, 5);
}

// ---------------------------------------------------------------- counting without annotations

// How a line leaves a stage, with everything a later stage can look at:
// its text, number, cost centre and annotations (a pending failure by its
// message, without raising it).
std::string describeLine(const AsmLine& l, bool withAnns) {
    std::string s = std::to_string(lineNumberOf(l)) + " " + ppAsmLineFinal(l);
    const Real* r = std::get_if<Real>(&l);
    if (!r) return s;
    if (const CC* c = r->cc.ifCC()) s += " @" + c->file + ":" + c->line.text() + ":" + c->func;
    if (std::holds_alternative<DontAnnMe>(r->insn.anns)) return s + " made";
    if (!withAnns) return s;
    const SomeAnns& a = std::get<SomeAnns>(r->insn.anns);
    for (const Annotation& x : a.anns.vec()) {
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, AnnC>) {
                    s += " C:" + v.text;
                } else {
                    s += std::is_same_v<T, AnnR> ? " R" : std::is_same_v<T, AnnM> ? " M" : " W";
                    s += std::to_string(v.size) + ":" + ppOperand(PPMode::PPFinal, v.op);
                }
            },
            x);
    }
    if (a.pending) s += " pending:" + a.pending->message();
    return s;
}

// A source of lines that may fail after them (as the reader does on a bad
// line), counting what its consumer pulls.
Generator<AsmLine> source(std::vector<AsmLine> ls, std::string failure, int& pulled) {
    for (auto& l : ls) {
        ++pulled;
        co_yield std::move(l);
    }
    if (!failure.empty()) bad(failure);
}

// Everything a consumer sees, in order: each line with how many input lines
// had been pulled when it arrived, then the end or the failure.
std::vector<std::string> observe(const std::function<Generator<AsmLine>(Generator<AsmLine>)>& stage,
                                 const std::vector<AsmLine>& in, const std::string& failure,
                                 bool withAnns = true) {
    int pulled = 0;
    std::vector<std::string> seen;
    try {
        Generator<AsmLine> g = stage(source(in, failure, pulled));
        while (AsmLine* l = g.pull()) seen.push_back(std::to_string(pulled) + "| " + describeLine(*l, withAnns));
        seen.push_back(std::to_string(pulled) + "| end");
    } catch (const RunFailure& e) {
        seen.push_back(std::to_string(pulled) + "| failed: " + e.message());
    }
    return seen;
}

// Random programs over the cases that matter to blocks and annotation:
// operand-less and prefix-free instructions, calls and jumps that end blocks,
// memory operands, indirect operands (whose classification fails at once or
// behind an access), opcodes that must have been simplified away, wrong
// operand counts, directives, labels and made instructions, and now and then
// an instruction already annotated.
class Programs {
public:
    explicit Programs(unsigned seed) : rng_(seed), failing_(seed % 3 != 0) {}

    std::vector<AsmLine> program() {
        std::vector<AsmLine> out;
        const int n = pick(40);
        for (int i = 0; i < n; ++i) out.push_back(line(i + 1));
        return out;
    }
    std::string failure() { return pick(3) == 0 ? "bad line" : ""; }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    Operand operand() {
        switch (pick(failing_ ? 8 : 6)) {
            case 0: return reg(R::EAX);
            case 1: return lit("4");
            case 2: return sym("x");
            case 3: return mem("8", R::EBP);
            case 4: return Operand(std::in_place_type<OP_A>, AddrMode(std::in_place_type<AM_B>, R::ESI));
            case 5: return mem("-4", R::ESP);
            case 6: return star(reg(R::EAX));
            default: return star(mem("4", R::EBX));
        }
    }

    // An opcode with an operand count it takes.
    std::pair<Opcode, int> opcode() {
        static const std::pair<O, int> common[] = {
            {O::O_movl, 2},  {O::O_movl, 2},  {O::O_addl, 2},  {O::O_pushl, 1}, {O::O_popl, 1},
            {O::O_call, 1},  {O::O_ret, 0},   {O::O_jmp, 1},   {O::O_je, 1},    {O::O_leal, 2},
            {O::O_incl, 1},  {O::O_imull, 1}, {O::O_imull, 3}, {O::O_sarw, 2},  {O::O_sarl, 2},
            {O::O_cmpsb, 0}, {O::O_movsl, 0}, {O::O_stosb, 0}, {O::O_nop, 0},   {O::O_cld, 0},
            {O::O_fldl, 1},  {O::O_shldl, 3}, {O::O_testl, 2}, {O::O_movb, 2},  {O::O_fstpl, 1}};
        static const O failing[] = {O::O_pushfl, O::O_leave, O::O_rep};
        if (failing_ && pick(30) == 0) return {failing[pick(3)], 0};
        auto c = common[pick(static_cast<int>(std::size(common)))];
        if (failing_ && pick(15) == 0) c.second = pick(4);  // perhaps the wrong count
        return c;
    }

    AsmLine line(std::int32_t n) {
        const int kind = pick(20);
        if (kind < 3) return pseudo(n, pick(2) ? "\t.stabn 68,0,3,.LM1" : "\t.p2align 2");
        if (kind < 5) return label(n, ".L" + std::to_string(n) + ":");
        if (kind < 7) return made(n, pick(2) ? O::O_pushfl : O::O_popfl);
        if (kind == 7 && failing_ && pick(4) == 0)
            return annotated(n, O::O_movl, {mem("8", R::EBP), reg(R::EAX)}, {AnnR{4, mem("8", R::EBP)}});
        const auto [op, count] = opcode();
        std::vector<Operand> ops;
        for (int i = 0; i < count; ++i) ops.push_back(operand());
        AsmLine l = real(n, op, std::move(ops));
        if (pick(3) == 0) std::get<Real>(l).cc = CC{"f.c", LineNumber::ofInt(n), "g"};
        return l;
    }

    std::mt19937 rng_;
    bool failing_;
};

Generator<AsmLine> composedLevel1(Generator<AsmLine> in) {
    return synthLevel1(annotate(use_bb(merge_bbs(std::move(in)))));
}
Generator<AsmLine> countedLevel1(Generator<AsmLine> in) {
    return synthLevel1Unannotated(use_bb(merge_bbs(std::move(in))));
}

TEST(SynthLevel1Unannotated, AgreesWithTheStagesItStandsFor) {
    int failed = 0, ended = 0;
    for (unsigned seed = 1; seed <= 600; ++seed) {
        Programs p(seed);
        const std::vector<AsmLine> in = p.program();
        const std::string failure = p.failure();
        const std::vector<std::string> level1 = observe(composedLevel1, in, failure, false);
        // Counting without annotation lists: the same lines bar those lists.
        EXPECT_EQ(observe(countedLevel1, in, failure, false), level1) << "seed " << seed;
        (level1.back().find("| end") != std::string::npos ? ended : failed)++;
    }
    // Both outcomes are well represented.
    EXPECT_GT(ended, 150);
    EXPECT_GT(failed, 150);
}

TEST(BlockStages, CountAnnotateAndInstrumentABlock) {
    // A fixed case, to see the shape the random ones are compared in.
    std::vector<std::string> seen = observe(
        composedLevel1,
        {label(1, "f:"), real(2, O::O_pushl, {reg(R::EBP)}), real(3, O::O_movl, {mem("8", R::EBP), reg(R::EAX)}),
         real(4, O::O_ret), pseudo(5, "\t.p2align 2")},
        "");
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "2| 1 f:",
                        "5| 2 \tpushfl made",
                        "5| 2 \taddl $3,zorvane_icount made",
                        "5| 2 \tadcl $0,4+zorvane_icount made",
                        "5| 2 \tpopfl made",
                        "5| 2 \tpushfl made",
                        "5| 2 \taddl $1,zorvane_level1_writes made",
                        "5| 2 \tadcl $0,4+zorvane_level1_writes made",
                        "5| 2 \tpopfl made",
                        "5| 2 \tpushl %ebp W4:4(%esp)",
                        "5| 3 \tpushfl made",
                        "5| 3 \taddl $1,zorvane_level1_reads made",
                        "5| 3 \tadcl $0,4+zorvane_level1_reads made",
                        "5| 3 \tpopfl made",
                        "5| 3 \tmovl 8(%ebp),%eax R4:8(%ebp)",
                        "5| 4 \tpushfl made",
                        "5| 4 \taddl $1,zorvane_level1_reads made",
                        "5| 4 \tadcl $0,4+zorvane_level1_reads made",
                        "5| 4 \tpopfl made",
                        "5| 4 \tret R4:8(%esp)",
                        "5| 5 \t.p2align 2",
                        "5| end",
                    }));
}

}  // namespace
}  // namespace pellork
