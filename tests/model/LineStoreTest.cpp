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
