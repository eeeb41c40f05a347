#include <gtest/gtest.h>

#include "instrument/Level1.h"
#include "instrument/Peephole.h"
#include "Lines.h"
#include "support/RunStage.h"

using namespace pellork;
using namespace pellork::testing;

namespace {

// Whether op with ops and next are an increment pair: a counter's addl
// directly followed by its adcl.
bool isCounterIncrPair(Opcode op, const std::vector<Operand>& ops, const Insn& next) {
    return op == Opcode::O_addl && isCounterAddOperands(ops) && counterHalfOf(next) == CounterHalf::Carry;
}

// One increment as four lines in the order pushfl, addl, adcl, popfl. Tests below pick lines by
// index and cut off the first or last one, so they depend on this order.
std::vector<AsmLine> incrLines(std::int32_t n, const std::string& symbol, std::int32_t line = 1) {
    std::vector<AsmLine> out;
    for (const auto& i : incr64(n, symbol)) out.push_back(realLine(line, i));
    return out;
}

std::vector<AsmLine> cat(std::initializer_list<std::vector<AsmLine>> parts) {
    std::vector<AsmLine> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Compares by final text only; a test that cares about line numbers, cost centres or annotations
// must compare the lines from runStage instead.
std::vector<std::string> peep(std::vector<AsmLine> in) { return finals(runStage(peephole, std::move(in))); }

// An increment written by hand: addl $n,x; adcl $z,<high>.
std::vector<AsmLine> handIncr(const std::string& x, const std::string& z, Const high) {
    // The high word comes in as a whole Const, so a caller can vary the order and spelling of its
    // terms, which the match depends on.
    return {realLine(1, insnPushfl()),
            realLine(1, Insn{DontAnnMe{}, Opcode::O_addl,
                             {OP_LIT{constOf(posNum("1"))}, OP_D{constOf(posName(x))}}}),
            realLine(1, Insn{DontAnnMe{}, Opcode::O_adcl, {OP_LIT{constOf(posNum(z))}, OP_D{std::move(high)}}}),
            realLine(1, insnPopfl())};
}

}  // namespace

TEST(Peephole, BlockCountAndReadShareOneFlagSave) {
    std::vector<AsmLine> in = cat({incrLines(3, "zorvane_icount", 4), incrLines(1, "zorvane_level1_reads", 5),
                                   {realLine(5, annotatedInsn("movl 8(%ebp),%eax"))}});
    // Nine lines go in: 0 to 3 are the first increment, 4 to 7 the second, 8 the read. Only the
    // popfl at 3 and the pushfl at 4 go, which leaves seven.
    std::vector<AsmLine> out = runStage(peephole, in);
    EXPECT_EQ(finals(out), (std::vector<std::string>{"\tpushfl", "\taddl $3,zorvane_icount",
                                                     "\tadcl $0,4+zorvane_icount", "\taddl $1,zorvane_level1_reads",
                                                     "\tadcl $0,4+zorvane_level1_reads", "\tpopfl",
                                                     "\tmovl 8(%ebp),%eax"}));
    // The kept lines are the input's, numbers, cost centres and annotations included.
    std::vector<AsmLine> kept = {in[0], in[1], in[2], in[5], in[6], in[7], in[8]};
    EXPECT_EQ(out, kept);
}

TEST(Peephole, ChainsOfAnyLengthCollapse) {
    // Four counters make 16 lines; each of the three joints loses two, so 10 remain: one pushfl,
    // four addl/adcl pairs and one popfl.
    std::vector<std::string> expected = {"\tpushfl"};
    std::vector<AsmLine> in;
    const char* counters[] = {"zorvane_icount", "zorvane_level1_reads", "zorvane_level1_writes", "zorvane_x"};
    for (const char* c : counters) {
        auto piece = incrLines(1, c);
        in.insert(in.end(), piece.begin(), piece.end());
        expected.push_back(std::string("\taddl $1,") + c);
        expected.push_back(std::string("\tadcl $0,4+") + c);
    }
    expected.push_back("\tpopfl");
    EXPECT_EQ(peep(in), expected);
}

// Each case breaks the pattern at a joint, by a line in between, a missing flag instruction or an
// operand of another form, and so must come out unchanged. Operands are compared as written: the
// adcl needs the immediate 0 and a high word with 4 before the symbol, and equal values in another
// spelling do not count.
TEST(Peephole, WhatKeepsIncrementsApart) {
    auto a = incrLines(1, "zorvane_icount");
    auto b = incrLines(1, "zorvane_level1_writes");
    struct Case {
        const char* what;
        std::vector<AsmLine> in;
    } cases[] = {
        {"label between", cat({a, {Label{1, ".L3:"}}, b})},
        {"directive between", cat({a, {Pseudo{1, "\t.p2align 2"}}, b})},
        {"instruction between", cat({a, {realLine(1, parsedInsn("movl %eax,%ebx"))}, b})},
        {"no pushfl after the popfl", cat({a, {realLine(1, parsedInsn("movl %eax,%ebx"))},
                                           std::vector<AsmLine>(b.begin() + 1, b.end())})},
        {"no popfl before the pushfl", cat({std::vector<AsmLine>(a.begin(), a.end() - 1),
                                            {realLine(1, parsedInsn("movl %eax,%ebx"))}, b})},
        {"symbol first in the high word", cat({a, handIncr("zorvane_c", "0", Const{{posName("zorvane_c"), posNum4()}})})},
        {"00 is not 0", cat({a, handIncr("zorvane_c", "00", Const{{posNum4(), posName("zorvane_c")}})})},
        {"0x4 is not 4", cat({a, handIncr("zorvane_c", "0", Const{{posNum("0x4"), posName("zorvane_c")}})})},
        {"other symbols", cat({a, handIncr("counter", "0", Const{{posNum4(), posName("counter")}})})},
        {"prefix only in part", cat({a, handIncr("zorvane", "0", Const{{posNum4(), posName("zorvane")}})})},
        {"low word elsewhere", cat({a, handIncr("zorvane_c", "0", Const{{posNum4(), posName("other")}})})},
        {"too short", cat({a, {realLine(1, insnPushfl())}})},
    };
    for (const auto& c : cases) EXPECT_EQ(peep(c.in), finals(c.in)) << c.what;
    // The two halves need not name the same counter, nor be made by this program.
    EXPECT_EQ(peep(cat({a, handIncr("zorvane_c", "0", Const{{posNum4(), posName("zorvane_d")}})})).size(), 6u);
}

TEST(IsCounterIncrPair, ExactShapes) {
    const Insn adc = incr64(1, "zorvane_c")[2];
    const std::vector<Operand> add = incr64(7, "zorvane_c")[1].operands;
    EXPECT_TRUE(isCounterIncrPair(Opcode::O_addl, add, adc));
    EXPECT_FALSE(isCounterIncrPair(Opcode::O_subl, add, adc));
    EXPECT_FALSE(isCounterIncrPair(Opcode::O_addl, add, Insn{DontAnnMe{}, Opcode::O_sbbl, adc.operands}));
    EXPECT_FALSE(isCounterIncrPair(Opcode::O_addl, {add[0]}, adc));
    EXPECT_FALSE(isCounterIncrPair(Opcode::O_addl, {add[0], add[1], add[1]}, adc));
    // An immediate symbol, a negative number, a based operand: not the shape.
    EXPECT_FALSE(isCounterIncrPair(Opcode::O_addl, {OP_LIT{constOf(posName("n"))}, add[1]}, adc));
    EXPECT_FALSE(isCounterIncrPair(Opcode::O_addl, {OP_LIT{constOf(Neg{UF_NUM{"1"}})}, add[1]}, adc));
    EXPECT_FALSE(isCounterIncrPair(
        Opcode::O_addl, {add[0], OP_DA{constOf(posName("zorvane_c")), AM_B{Register::EAX}}}, adc));
    EXPECT_FALSE(isCounterIncrPair(Opcode::O_addl, {add[0], OP_D{Const{{posName("zorvane_c"), posNum("0")}}}},
                                   adc));
    // The high word written symbol first (y+4), the same address in the
    // other term order: only the order incr64 builds is an increment.
    const Insn swapped{DontAnnMe{}, Opcode::O_adcl,
                       {adc.operands[0], OP_D{Const{{posName("zorvane_c"), posNum4()}}}}};
    EXPECT_FALSE(isCounterIncrPair(Opcode::O_addl, add, swapped));
    // The annotation sets play no part.
    Insn annotatedAdc = adc;
    annotatedAdc.anns = someAnnsNone();
    EXPECT_TRUE(isCounterIncrPair(Opcode::O_addl, add, annotatedAdc));
}

// Each half of a pair is known from its own instruction: the addl and adcl
// incr64 builds are halves, by their opcodes alone; nothing else is, not
// even the same operands under the other opcode.
TEST(CounterHalfOf, TheAddlAndTheAdclOfAnIncrement) {
    const std::vector<Insn> incr = incr64(3, "zorvane_c");
    EXPECT_EQ(counterHalfOf(incr[0]), CounterHalf::None);  // pushfl
    EXPECT_EQ(counterHalfOf(incr[1]), CounterHalf::Add);
    EXPECT_EQ(counterHalfOf(incr[2]), CounterHalf::Carry);
    EXPECT_EQ(counterHalfOf(incr[3]), CounterHalf::None);  // popfl
    EXPECT_EQ(counterHalfOf(Insn{DontAnnMe{}, Opcode::O_adcl, incr[1].operands}), CounterHalf::None);
    EXPECT_EQ(counterHalfOf(Insn{DontAnnMe{}, Opcode::O_addl, incr[2].operands}), CounterHalf::None);
    EXPECT_EQ(counterHalfOf(Insn{DontAnnMe{}, Opcode::O_subl, incr[1].operands}), CounterHalf::None);
    EXPECT_EQ(counterHalfOf(parsedInsn("addl $1,counter")), CounterHalf::None);
    EXPECT_EQ(counterHalfOf(parsedInsn("addl $1,zorvane_x")), CounterHalf::Add);
    EXPECT_EQ(counterHalfOf(parsedInsn("adcl $0,4+zorvane_x")), CounterHalf::Carry);
    EXPECT_EQ(counterHalfOf(parsedInsn("adcl $0,zorvane_x+4")), CounterHalf::None);
    EXPECT_EQ(counterHalfOf(parsedInsn("adcl $1,4+zorvane_x")), CounterHalf::None);
}

TEST(Peephole, LooksAheadOnlyAsFarAsThePatternMatches) {
    // A directive is passed on without looking further.
    Pulled p = pullAll(peephole(linesThenFail({Pseudo{1, "a"}}, "later")));
    EXPECT_EQ(finals(p.lines), std::vector<std::string>{"a"});
    EXPECT_EQ(p.failure, "later");
    // An instruction followed by a directive: both pass before the failure.
    p = pullAll(peephole(linesThenFail({realLine(1, parsedInsn("ret")), Pseudo{2, "b"}}, "later")));
    EXPECT_EQ(finals(p.lines), (std::vector<std::string>{"\tret", "b"}));
    // A window matching as far as its fifth line needs the sixth.
    auto a = incrLines(1, "zorvane_icount");
    // The first pushfl passes once the third line proves not to be a popfl. The addl behind it
    // then starts a window of addl, adcl, popfl, pushfl, addl, whose sixth line is the failure, so
    // that addl is never delivered.
    p = pullAll(peephole(linesThenFail(cat({a, {realLine(1, insnPushfl()), a[1]}}), "later")));
    EXPECT_EQ(finals(p.lines), std::vector<std::string>{"\tpushfl"});
    EXPECT_EQ(p.failure, "later");
}

TEST(Peephole, HoldsOnlyTheWindow) {
    // A long chain: the first line comes out after at most six were read.
    int produced = 0;
    // The coroutine reaches its captures through the lambda object, so the lambda must stay a
    // named local that outlives the generator; calling a temporary lambda would leave it dangling.
    auto source = [&]() -> Generator<AsmLine> {
        for (int i = 0; i < 1000; ++i)
            for (auto& l : incrLines(1, "zorvane_icount")) {
                ++produced;
                co_yield std::move(l);
            }
    };
    Generator<AsmLine> g = peephole(source());
    auto first = g.next();
    ASSERT_TRUE(first);
    EXPECT_LE(produced, 6);
    std::size_t n = 1;
    while (g.next()) ++n;
    // 4000 lines go in and 999 joints lose two each, which leaves 2002: the outer pushfl and popfl
    // and 1000 pairs. The count starts at 1 for the line already pulled.
    EXPECT_EQ(n, 2u + 2 * 1000);
}

namespace {

// The pass as its rules read, over a list whose pulls fail at `failAt`:
// a plain queue, looking ahead only while the tests in order hold.
Pulled referencePeephole(const std::vector<AsmLine>& in, std::size_t failAt, const std::string& message) {
    Pulled out;
    std::vector<AsmLine> w;
    std::size_t next = 0;
    // Fills the window to n lines if the input allows. The check after the loop covers failAt
    // equal to in.size(), where the loop ends before reaching the failure; a larger failAt never
    // fails.
    auto have = [&](std::size_t n) {
        while (w.size() < n && next < in.size()) {
            if (next == failAt) throw RunFailure(message);
            w.push_back(in[next++]);
        }
        if (w.size() < n && next == failAt) throw RunFailure(message);
        return w.size() >= n;
    };
    auto bare = [](const AsmLine& l, Opcode op) {
        const Real* r = std::get_if<Real>(&l);
        return r && r->insn.op == op && r->insn.operands.empty();
    };
    auto pair = [&](std::size_t i) {
        const Insn& a = std::get<Real>(w[i]).insn;
        return isCounterIncrPair(a.op, a.operands, std::get<Real>(w[i + 1]).insn);
    };
    try {
        while (have(1)) {
            // The order of these tests is the rule being checked: each have(n) reads one more line
            // only while all tests before it hold, so moving one would shift the point of failure.
            // The isRealLine tests must also precede pair, whose std::get throws on other lines.
            if (isRealLine(w[0]) && have(2) && isRealLine(w[1]) && have(3) && bare(w[2], Opcode::O_popfl) &&
                have(4) && bare(w[3], Opcode::O_pushfl) && have(5) && isRealLine(w[4]) && have(6) &&
                isRealLine(w[5]) && pair(0) && pair(4)) {
                // Nothing is delivered here; the second pair moves up and later becomes the front
                // itself, which is how longer chains collapse.
                w.erase(w.begin() + 2, w.begin() + 4);
                continue;
            }
            out.lines.push_back(w.front());
            w.erase(w.begin());
        }
    } catch (const RunFailure& e) {
        // Lines still in the window are dropped, so only those delivered before the failure count.
        out.failure = e.message();
    }
    return out;
}

}  // namespace

// The pass keeps lines where their stream holds them as long as it can; on
// many programs made of increments, flag saves, other instructions and
// directives, failing at every point, it gives what the plain rules give:
// the same lines, and the failure after the same ones.
TEST(Peephole, AgreesWithThePlainRulesOnManyPrograms) {
    auto a = incrLines(2, "zorvane_icount");
    const std::vector<AsmLine> pieces = {
        a[0], a[1], a[2], a[3],
        realLine(2, parsedInsn("movl %eax,%ebx")),
        realLine(3, Insn{DontAnnMe{}, Opcode::O_addl, {OP_LIT{constOf(posNum("1"))}, OP_D{constOf(posName("other"))}}}),
        realLine(4, Insn{DontAnnMe{}, Opcode::O_popfl, {OP_REG{Register::EAX}}}),
        Pseudo{5, "\t.p2align 2"},
        Label{6, ".L3:"},
    };
    std::uint32_t seed = 12345;
    auto rnd = [&](std::uint32_t n) {
        // A fixed seed gives the same programs on every run. The upper bits are used because the
        // low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    std::size_t merged = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<AsmLine> in;
        const std::uint32_t len = rnd(24);
        for (std::uint32_t i = 0; i < len; ++i) {
            // Whole increments often enough that chains form.
            if (rnd(3) == 0) in.insert(in.end(), a.begin(), a.end());
            else in.push_back(pieces[rnd(static_cast<std::uint32_t>(pieces.size()))]);
        }
        // About half the rounds get size + 1, meaning no failure; the others fail at 0 to size,
        // where size means after the last line.
        const std::size_t failAt = rnd(2) ? in.size() + 1 : rnd(static_cast<std::uint32_t>(in.size() + 1));
        const Pulled want = referencePeephole(in, failAt, "late");
        std::vector<AsmLine> available(in.begin(), in.begin() + static_cast<std::ptrdiff_t>(std::min(failAt, in.size())));
        const Pulled got = failAt <= in.size() ? pullAll(peephole(linesThenFail(available, "late")))
                                               : pullAll(peephole(replay(in)));
        ASSERT_EQ(got.failure, want.failure) << round;
        ASSERT_EQ(got.lines, want.lines) << round;
        // Without a failure, the output can be shorter than the input only through a merge.
        if (want.lines.size() < available.size() && want.failure.empty()) ++merged;
    }
    EXPECT_GT(merged, 300u);  // the programs do exercise the merge
}
