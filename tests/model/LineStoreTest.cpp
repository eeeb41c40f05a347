#include <gtest/gtest.h>

#include "model/LineStore.h"
#include "model/Pretty.h"

using namespace pellork;

// Every alternative of every line type goes in and comes back equal, with
// the same debugging text, and a pending failure is still pending.
TEST(LineStore, ReplaysTheSameLines) {
    Operand da = OP_DA{Const{{Neg{UF_NUM{"4"}}, posName("x")}}, AM_BIS{Register::ESI, Register::EDI, "04"}};
    Operand star = opStar(opStar(OP_D{constOf(Pos{ufTimes(UF_NUM{"2"}, ufTimes(UF_NAME{"a"}, UF_LABEL{".L"}))})}));
    std::vector<AsmLine> lines = {
        Pseudo{-3, "\t.stabs \"\xe9\",100"},
        Label{7, "main:"},
        Real{1, NoCC{}, Insn{DontAnnMe{}, Opcode::O_pushfl, {}}},
        Real{2, CC{"a.c", LineNumber::ofField("(12)"), "f"},
             Insn{SomeAnns{{AnnR{4, da}, AnnM{8, OP_A{AM_BI{Register::EAX, Register::EBX}}},
                            AnnW{1, OP_A{AM_IS{Register::ECX, "8"}}}, AnnC{"save"}},
                           nullptr},
                  Opcode::O_nop, {da, star, OP_REG{Register::ST_7}, OP_LIT{Const{}}}}},
        Real{3, CC{"a.c", LineNumber::ofField("bad"), "g"},
             Insn{SomeAnns{{AnnR{4, OP_A{AM_B{Register::ESP}}}},
                           std::make_shared<const RunFailure>(incompleteFailure("later"))},
                  Opcode::O_popl, {star}}},
    };
    LineStore store;
    for (const auto& l : lines) store.push(l);
    EXPECT_EQ(store.size(), lines.size());
    std::vector<AsmLine> back = drain(store.replay());
    EXPECT_EQ(store.size(), 0u);  // consumed
    ASSERT_EQ(back.size(), lines.size());
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(back[i], lines[i]) << i;
        EXPECT_EQ(ppAsmLineDebug(back[i]), ppAsmLineDebug(lines[i])) << i;
    }
    // The last line still carries its unread line number and its pending failure.
    const Real& r = std::get<Real>(back.back());
    EXPECT_EQ(r.cc.ifCC()->line.text(), "bad");
    const SomeAnns& s = std::get<SomeAnns>(r.insn.anns);
    ASSERT_EQ(s.anns.size(), 1u);
    ASSERT_TRUE(s.pending);
    EXPECT_EQ(s.pending->message(), incompleteFailure("later").message());
    EXPECT_EQ(ppFinal(r.insn), "popl **2*a*.L");
}

namespace {

// A program with the shapes the store keeps apart: repeated and one-off
// instructions, runs of lines that share one cost centre, equal cost centres
// that are separate values, NoCC between them, line numbers that go back,
// and texts longer than a chunk.
std::vector<AsmLine> mixedProgram() {
    const Operand local = OP_DA{Const{{Neg{UF_NUM{"12"}}}}, AM_B{Register::EBP}};
    const Insn load{SomeAnns{{AnnR{4, local}}, nullptr}, Opcode::O_movl, {local, OP_REG{Register::EAX}}};
    const Insn bump{DontAnnMe{}, Opcode::O_addl, {OP_LIT{constOf(posNum("1"))}, OP_D{constOf(posName("zorvane_icount"))}}};
    const CostCentre shared = CC{"m.c", LineNumber::ofField("7"), "main"};
    std::vector<AsmLine> out;
    for (std::int32_t i = 0; i < 300; ++i) {
        const std::int32_t n = i % 17 == 16 ? i - 40 : i;
        switch (i % 6) {
        case 0: out.push_back(Pseudo{n, "\t.stabn 68,0," + std::to_string(i) + ",.LM" + std::to_string(i)}); break;
        case 1: out.push_back(Label{n, ".LM" + std::to_string(i) + ":"}); break;
        case 2: out.push_back(Real{n, shared, load}); break;
        case 3: out.push_back(Real{n, i % 4 == 1 ? shared : CostCentre(CC{"m.c", LineNumber::ofInt(i), "main"}), load}); break;
        case 4: out.push_back(Real{n, NoCC{}, bump}); break;
        default: {
            // One of a kind: a constant no other line has.
            const Operand d = OP_D{constOf(posNum(std::to_string(1000 + i)))};
            out.push_back(Real{n, shared, Insn{SomeAnns{{AnnW{2, d}}, nullptr}, Opcode::O_movw, {OP_REG{Register::AX}, d}}});
        }
        }
    }
    out.push_back(Pseudo{5, std::string(3u << 20, 'x')});
    out.push_back(Real{6, shared, load});
    out.push_back(Label{7, std::string(100, 'y')});
    out.push_back(Pseudo{8, "\t.text"});  // shorter than the text before it
    out.push_back(Label{9, "f:"});
    return out;
}

// How a reader's caller takes the lines: moved out, copied (the line left
// as it was given), or each in turn.
enum class Take { Move, Copy, Alternate };

std::vector<std::pair<AsmLine, bool>> readBack(LineStore& store, Take take = Take::Move) {
    std::vector<std::pair<AsmLine, bool>> out;
    LineStore::Reader in = store.read();
    bool mark = true;
    while (AsmLine* l = in.next(mark)) {
        if (take == Take::Move || (take == Take::Alternate && out.size() % 2 == 0))
            out.emplace_back(std::move(*l), mark);
        else
            out.emplace_back(*l, mark);
    }
    return out;
}

}  // namespace

// However much of the program the store shares (everything that repeats,
// or nothing beyond the first instruction), and however the reader's caller
// takes the lines (the reader fills its lines in place), the lines and their
// marks come back the same, cost centres included.
TEST(LineStore, SharedAndOwnRecordsReadBackAlike) {
    const std::vector<AsmLine> lines = mixedProgram();
    for (std::size_t allowance : {LineStore::kShareAllowance, std::size_t{0}})
      for (Take take : {Take::Move, Take::Copy, Take::Alternate}) {
        LineStore store(allowance);
        for (std::size_t i = 0; i < lines.size(); ++i) store.push(lines[i], i % 3 == 1);
        if (allowance) EXPECT_EQ(store.sharedInsns(), 2u + 50u);  // load, bump and the one-offs
        else EXPECT_LT(store.sharedInsns(), 10u);
        const auto back = readBack(store, take);
        ASSERT_EQ(back.size(), lines.size()) << allowance;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(back[i].first, lines[i]) << allowance << " " << int(take) << " line " << i;
            EXPECT_EQ(back[i].second, i % 3 == 1) << allowance << " " << int(take) << " line " << i;
            if (const Real* r = std::get_if<Real>(&lines[i])) {
                EXPECT_EQ(ppCostCentre(std::get<Real>(back[i].first).cc), ppCostCentre(r->cc)) << i;
            }
        }
      }
}

// The store is smaller than the lines' text: a repeated instruction takes
// a few bytes per line.
TEST(LineStore, RepeatedInstructionsTakeAFewBytes) {
    const Operand local = OP_DA{Const{{Neg{UF_NUM{"12"}}}}, AM_B{Register::EBP}};
    const Insn load{SomeAnns{{AnnR{4, local}}, nullptr}, Opcode::O_movl, {local, OP_REG{Register::EAX}}};
    const CostCentre c = CC{"m.c", LineNumber::ofInt(3), "main"};
    LineStore store;
    store.push(Real{1, c, load});
    const std::size_t first = store.bytes();
    for (std::int32_t i = 2; i <= 1001; ++i) store.push(Real{i, c, load});
    EXPECT_EQ(store.bytes() - first, 1000u * 3u);  // head, line step, instruction number
}

// A pending failure stays pending in every line that shares its instruction.
TEST(LineStore, SharedInstructionsKeepTheirPendingFailure) {
    const Insn late{SomeAnns{{AnnR{4, OP_A{AM_B{Register::ESI}}}},
                             std::make_shared<const RunFailure>(incompleteFailure("later"))},
                    Opcode::O_movsl, {}};
    LineStore store;
    for (std::int32_t i = 0; i < 3; ++i) store.push(Real{i, NoCC{}, late}, true);
    EXPECT_EQ(store.sharedInsns(), 1u);
    const auto back = readBack(store);
    ASSERT_EQ(back.size(), 3u);
    for (const auto& [l, mark] : back) {
        EXPECT_TRUE(mark);
        const SomeAnns& s = std::get<SomeAnns>(std::get<Real>(l).insn.anns);
        ASSERT_EQ(s.anns.size(), 1u);
        ASSERT_TRUE(s.pending);
        EXPECT_EQ(s.pending->message(), incompleteFailure("later").message());
    }
}
