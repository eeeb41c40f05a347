#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "instrument/FinalLine.h"
#include "instrument/Level2.h"
#include "instrument/Level2Text.h"
#include "instrument/Peephole.h"
#include "model/Output.h"
#include "model/Pretty.h"
#include "x86/Classify.h"
#include "Lines.h"
#include "support/RunStage.h"

using namespace pellork;
using namespace pellork::testing;

namespace {

// The final text of a stream behind the peephole pass, as the output would
// hold it when the run ends or fails, and the failure.
struct Written {
    std::string text, failure;
};
Written writtenText(Generator<AsmLine> g) {
    Written w;
    Pulled p = pullAll(peephole(std::move(g)));
    for (const AsmLine& l : p.lines) {
        if (const Pseudo* s = std::get_if<Pseudo>(&l); s && isStabDirective(s->text)) continue;
        w.text += ppAsmLineFinal(l);
        w.text += '\n';
    }
    w.failure = p.failure;
    return w;
}

}  // namespace

namespace {

// What writeLevel2Text writes into an output over a temporary file, up to
// its failure.
Written writtenByText(Generator<AsmLine> g) {
    Written w;
    std::FILE* f = std::tmpfile();
    EXPECT_NE(f, nullptr);
    {
        Output out(fileno(f), 1 << 12);
        try {
            writeLevel2Text(std::move(g), out);
        } catch (const RunFailure& e) {
            w.failure = e.message();
        }
        out.flush();
    }
    std::rewind(f);
    char buf[1 << 12];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) w.text.append(buf, n);
    std::fclose(f);
    return w;
}

// A program, and whether its stream fails behind its last line.
struct Program {
    std::vector<AsmLine> lines;
    bool streamFails = false;
};

Generator<AsmLine> streamOf(const Program& p) {
    return p.streamFails ? linesThenFail(p.lines, "the stage fails") : replay(p.lines);
}

}  // namespace

// The program held as text gives the text of the synthesised lines behind
// the peephole pass, cut at the same place by the same failure: accesses of
// every kind, several per instruction; counter increments the pass joins
// around them, and ones that a directive, a hook call or an instrumented
// adcl keeps apart; failures behind a first access (where the pass looks
// ahead from an increment and from the last call's popl), a comment among
// the accesses, a failure of the stage behind a pending one, and failures in
// the table; and programs long enough for several blocks of the held text.
TEST(WriteLevel2Text, SameTextAndFailuresAsTheLines) {
    Operand m = OP_A{AM_B{Register::EDI}};
    auto pendingBehind = [&](Opcode op) {
        return Insn{SomeAnns{{AnnR{4, m}}, std::make_shared<const RunFailure>(RunFailure("behind"))}, op, {}};
    };
    auto addl = [](const std::string& name) {
        return Insn{DontAnnMe{}, Opcode::O_addl, {OP_LIT{constOf(posNum("2"))}, OP_D{constOf(posName(name))}}};
    };
    auto adcl = [](const std::string& name) {
        return Insn{DontAnnMe{}, Opcode::O_adcl,
                    {OP_LIT{constOf(posNum("0"))}, OP_D{Const{{posNum("4"), posName(name)}}}}};
    };
    auto counterOf = [&](std::int32_t n, const std::string& name) {
        return std::vector<AsmLine>{realLine(n, Insn{DontAnnMe{}, Opcode::O_pushfl, {}}), realLine(n, addl(name)),
                                    realLine(n, adcl(name)), realLine(n, Insn{DontAnnMe{}, Opcode::O_popfl, {}})};
    };
    auto counter = [&](std::int32_t n) { return counterOf(n, "zorvane_icount"); };
    auto join = [](std::initializer_list<std::vector<AsmLine>> parts) {
        std::vector<AsmLine> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    const CostCentre bad = CC{"x.c", LineNumber::ofField("zz"), "f"};
    // An adcl of a counter that accesses memory of its own.
    Insn accessingAdcl = adcl("zorvane_icount");
    accessingAdcl.anns = SomeAnns{{AnnM{4, OP_A{AM_B{Register::EAX}}}}, nullptr};
    const Insn withComment{SomeAnns{{AnnR{4, m}, AnnC{"note"}}, nullptr}, Opcode::O_movl, {}};
    std::vector<Program> programs = {
        {{Pseudo{1, "\t.text"}, Label{2, "main:"},
          realLine(3, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 3, "main")),
          realLine(4, annotatedInsn("addl %eax,4(%esp)"), cc("x.c", 4, "main")),
          realLine(5, annotatedInsn("movsl"), cc("x.c", 5, "main")),
          realLine(6, annotatedInsn("fstpl -16(%ebp)"), cc("y.c", 6, "g")),
          realLine(7, annotatedInsn("popl 4(%esp)"), cc("y.c", 7, "g")), Pseudo{8, ""},
          Pseudo{8, "\t.stabn 68,0,8,.LM8-main"}}},
        {join({counter(1), {realLine(2, annotatedInsn("pushl 8(%ebp)"), cc("x.c", 2, "f"))}, counter(3),
               counter(4), {realLine(5, annotatedInsn("popl %eax"), cc("x.c", 5, "f"))}, counter(6), counter(7),
               {realLine(8, annotatedInsn("movl (%eax),%ebx"), cc("x.c", 8, "f"))}})},
        // Three increments in a row, then increments kept apart.
        {join({counter(1), counter(2), counter(3), {Pseudo{4, "\t.stabn 68,0,4,.LM4-f"}}, counter(5),
               {realLine(6, Insn{DontAnnMe{}, Opcode::O_pushfl, {}}), realLine(6, addl("zorvane_icount")),
                Pseudo{6, "\t.stabn 68,0,6,.LM6-f"}, realLine(6, adcl("zorvane_icount")),
                realLine(6, Insn{DontAnnMe{}, Opcode::O_popfl, {}})},
               counter(7),
               {realLine(8, Insn{DontAnnMe{}, Opcode::O_pushfl, {}}), realLine(8, addl("zorvane_icount")),
                realLine(8, accessingAdcl, cc("x.c", 8, "f")), realLine(8, Insn{DontAnnMe{}, Opcode::O_popfl, {}})},
               counter(9), {realLine(10, addl("zorvane_icount"))}})},
        {join({{realLine(1, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 1, "f"))}, counter(2),
               {realLine(3, pendingBehind(Opcode::O_movsl), cc("x.c", 3, "f"))}})},
        {join({counter(1), {realLine(1, annotatedInsn("call *8(%ebp)"), cc("x.c", 1, "f"))}, counter(2),
               {realLine(3, pendingBehind(Opcode::O_movsl), cc("x.c", 3, "f"))}})},
        {{realLine(1, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 1, "f")),
          realLine(2, pendingBehind(Opcode::O_movsl), cc("x.c", 2, "f"))}},
        {{realLine(1, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 1, "f")),
          realLine(2, withComment, cc("x.c", 2, "f")),
          realLine(3, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 3, "f"))}},
        // A failure of the stage comes before one pending in an instruction.
        {{realLine(1, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 1, "f")),
          realLine(2, pendingBehind(Opcode::O_movsl), cc("x.c", 2, "f"))},
         true},
        {{realLine(2, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", 2, "f")),
          realLine(3, annotatedInsn("movl 12(%ebp),%eax"), bad)}},
        {{realLine(2, annotatedInsn("movl 8(%ebp),%eax"))}},
        {},
    };
    // Long enough for several blocks of held text and several joined lines
    // of the table: the program, then with a pending failure at the end,
    // then with a bad line number.
    std::vector<AsmLine> big;
    for (int i = 0; i < 20000; ++i) {
        if (i % 5 == 0) big.push_back(Label{i, ".L" + std::to_string(i) + ":"});
        if (i % 3)
            big.push_back(realLine(i, annotatedInsn("movl 8(%ebp),%eax"),
                                   cc("f" + std::to_string(i % 7) + ".c", i, "fn" + std::to_string(i % 13))));
        else
            big.push_back(realLine(i, annotatedInsn("movl %eax,%ebx")));
        if (i % 4 == 0) {
            std::vector<AsmLine> c = counter(i);
            big.insert(big.end(), c.begin(), c.end());
        }
    }
    programs.push_back({big});
    // Lines longer than a block of held text, among counters and accesses;
    // increments joined around such lines.
    std::vector<AsmLine> huge = join({counterOf(0, "zorvane_" + std::string(280000, 'c')),
                                      counterOf(0, "zorvane_" + std::string(290000, 'd'))});
    for (int i = 0; i < 12; ++i) {
        std::vector<AsmLine> c = counter(i);
        huge.insert(huge.end(), c.begin(), c.end());
        huge.push_back(realLine(i, annotatedInsn("movl 8(%ebp),%eax"), cc("x.c", i, "f")));
        if (i % 3 == 0) huge.push_back(Pseudo{i, "\t.ascii \"" + std::string(300000 + i, 'a') + "\""});
        if (i % 4 == 1) huge.push_back(Label{i, std::string(270000, 'L') + ":"});
    }
    programs.push_back({huge});
    std::vector<AsmLine> pending = big;
    pending.push_back(realLine(30000, pendingBehind(Opcode::O_movsl), cc("x.c", 3, "f")));
    programs.push_back({pending});
    big.push_back(realLine(40000, annotatedInsn("movl 8(%ebp),%eax"), bad));
    programs.push_back({big});

    int failing = 0;
    for (std::size_t i = 0; i < programs.size(); ++i) {
        const Written lines = writtenText(synthLevel2(streamOf(programs[i])));
        const Written text = writtenByText(streamOf(programs[i]));
        EXPECT_EQ(text.text, lines.text) << "program " << i;
        EXPECT_EQ(text.failure, lines.failure) << "program " << i;
        if (!lines.failure.empty()) ++failing;
    }
    EXPECT_EQ(failing, 9);
}
