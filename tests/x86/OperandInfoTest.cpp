/*
 * Checks the table that gives each opcode its operand information, and a fixed list of 67 opcodes
 * with its membership test. The table has its own order, different from the opcode ordinals, so
 * both the completeness and some exact positions are pinned. Lookup must lead back to the entries
 * of that same table. The printed forms are compared character by character, because the
 * classifier's failure messages contain them.
 */
#include "x86/OperandInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>

#include "x86/Classify.h"

namespace pellork {
namespace {

using O = Opcode;

TEST(X86Info, HoldsEveryOpcodeExactlyOnceInTableOrder) {
    const auto& table = x86info();
    // Stops the test on a wrong size, as the fixed positions further down would otherwise index
    // past the end.
    ASSERT_EQ(table.size(), 206u);
    // Counts entries by ordinal, starting from zero: 0 at the end means a missing opcode, 2 a
    // doubled one.
    std::array<int, kOpcodeCount> seen{};
    for (const auto& entry : table) ++seen[static_cast<std::size_t>(ordinal(entry.first))];
    for (int i = 0; i < kOpcodeCount; ++i)
        EXPECT_EQ(seen[static_cast<std::size_t>(i)], 1) << opcodeName(opcodeFromOrdinal(i));

    // Positions are 1-based places in the table, not ordinals.
    EXPECT_EQ(table[0].first, O::O_movl);
    EXPECT_EQ(table[13].first, O::O_sall);  // position 14; sall's ordinal is 16
    EXPECT_EQ(table[28].first, O::O_shldl);
    EXPECT_EQ(table[38].first, O::O_imull);
    EXPECT_EQ(table[74].first, O::O_cmpsb);
    EXPECT_EQ(table[85].first, O::O_jmp);
    EXPECT_EQ(table[128].first, O::O_fld);
    EXPECT_EQ(table[187].first, O::O_fprem);
    EXPECT_EQ(table[205].first, O::O_nop);
}

TEST(X86Info, LookupGivesTheTableEntryForEveryOpcode) {
    // Compares addresses, not values: getOperandInfo has to return a reference into the very table
    // that x86info() returns, and an equal copy would fail.
    for (const auto& [op, info] : x86info()) EXPECT_EQ(&getOperandInfo(op), &info) << opcodeName(op);
}

// The entries the table deliberately sets apart from the processor or from
// their neighbours, and one of each kind of information.
TEST(X86Info, EntriesAsTheyPrint) {
    struct Case {
        Opcode op;
        const char* text;
    };
    // Sizes are in bytes and follow the operand order, so movzwl's OE_RW 2 4 reads two bytes and
    // writes four. The order of alternatives is part of the text as well: shldl lists its
    // three-operand form first, imull its one-operand form. fldt and fstpt show 8, although the
    // processor moves ten bytes for them.
    const Case cases[] = {
        {O::O_movl, "OI [OE_RW 4 4]"},
        {O::O_movzwl, "OI [OE_RW 2 4]"},
        {O::O_pushl, "OI_Special"},
        {O::O_pushfl, "OI_Error"},
        {O::O_sall, "OI [OE_RM 1 4]"},
        {O::O_shldl, "OI [OE_RRM 4 4 4,OE_RM 4 4]"},
        {O::O_imull, "OI [OE_M 4,OE_RM 4 4,OE_RRM 4 4 4]"},
        {O::O_imulw, "OI [OE_M 2,OE_RM 2 2]"},
        {O::O_imulb, "OI [OE_M 1]"},
        {O::O_leal, "OI [OE_nW 4]"},
        {O::O_testb, "OI [OE_RR 1 1]"},
        {O::O_cmpsb, "OI_Special"},
        {O::O_stosb, "OI_Special"},
        {O::O_leave, "OI_Error"},
        {O::O_ret, "OI_Special"},
        {O::O_jp, "OI_Jumpy"},
        {O::O_setcb, "OI [OE_W 1]"},
        {O::O_btl, "OI [OE_RR 4 4]"},
        {O::O_btrl, "OI [OE_RM 4 4]"},
        {O::O_cbtw, "OI_NoEffect"},
        {O::O_repnz, "OI_Error"},
        {O::O_fldt, "OI [OE_R 8]"},
        {O::O_fild, "OI [OE_R 4]"},
        {O::O_fld, "OI [OE_R 8]"},
        {O::O_fstpt, "OI [OE_W 8]"},
        {O::O_fst, "OI [OE_W 8]"},
        {O::O_fimull, "OI [OE_R 8]"},
        {O::O_fiaddl, "OI [OE_R 4]"},
        {O::O_fadd, "OI [OE_R 8,OE_RM 8 8]"},
        {O::O_fmulp, "OI [OE_R 8,OE_RM 8 8]"},
        {O::O_fdiv, "OI [OE_RM 8 8]"},
        {O::O_fsubrp, "OI [OE_RM 8 8]"},
        {O::O_fcomp, "OI_NoEffect"},
        {O::O_fcom, "OI [OE_R 8]"},
        {O::O_fcomps, "OI [OE_R 4]"},
        {O::O_fnstcw, "OI [OE_W 2]"},
        {O::O_fldcw, "OI [OE_R 2]"},
        {O::O_fxch, "OI_NoEffect"},
        {O::O_frndint, "OI_NoEffect"},
    };
    for (const Case& c : cases) EXPECT_EQ(showOperandInfo(0, getOperandInfo(c.op)), c.text) << opcodeName(c.op);
}

TEST(X86Info, MessageTextsAtBothPrecedences) {
    // Parentheses begin at precedence 10: 9 prints without them, 10 and 11 with them. An OI with
    // an empty list still has a field, so it follows the same rule.
    const OperandInfo rOrRm = OI{{OE_R{8}, OE_RM{8, 8}}};
    EXPECT_EQ(showOperandInfo(0, rOrRm), "OI [OE_R 8,OE_RM 8 8]");
    EXPECT_EQ(showOperandInfo(10, rOrRm), "(OI [OE_R 8,OE_RM 8 8])");
    EXPECT_EQ(showOperandInfo(11, rOrRm), "(OI [OE_R 8,OE_RM 8 8])");
    EXPECT_EQ(showOperandInfo(9, rOrRm), "OI [OE_R 8,OE_RM 8 8]");
    EXPECT_EQ(showOperandInfo(0, OI{}), "OI []");
    EXPECT_EQ(showOperandInfo(10, OI{}), "(OI [])");
    // These kinds have no fields, so they print the same at both precedences.
    for (int prec : {0, 10}) {
        EXPECT_EQ(showOperandInfo(prec, OI_Special{}), "OI_Special");
        EXPECT_EQ(showOperandInfo(prec, OI_Jumpy{}), "OI_Jumpy");
        EXPECT_EQ(showOperandInfo(prec, OI_NoEffect{}), "OI_NoEffect");
        EXPECT_EQ(showOperandInfo(prec, OI_Error{}), "OI_Error");
    }

    EXPECT_EQ(showOperandEffect(0, OE_RM{4, 4}), "OE_RM 4 4");
    EXPECT_EQ(showOperandEffect(10, OE_RM{4, 4}), "(OE_RM 4 4)");
    EXPECT_EQ(showOperandEffect(0, OE_nW{4}), "OE_nW 4");
    // Three different sizes, so that fields printed in the wrong order would show.
    EXPECT_EQ(showOperandEffect(0, OE_RRM{4, 2, 1}), "OE_RRM 4 2 1");
    EXPECT_EQ(showOperandEffect(0, OE_RR{1, 2}), "OE_RR 1 2");
    EXPECT_EQ(showOperandEffect(0, OE_RW{2, 4}), "OE_RW 2 4");
    EXPECT_EQ(showOperandEffect(0, OE_M{2}), "OE_M 2");
    EXPECT_EQ(showOperandEffect(10, OE_W{1}), "(OE_W 1)");
    // A size is a field: a negative one takes parentheses.
    EXPECT_EQ(showOperandEffect(0, OE_R{-1}), "OE_R (-1)");
}

TEST(X86Info, OperandCounts) {
    EXPECT_EQ(operandCount(OE_RR{4, 4}), 2);
    EXPECT_EQ(operandCount(OE_RM{4, 4}), 2);
    EXPECT_EQ(operandCount(OE_RW{4, 4}), 2);
    // One size but two operands: the first one, leal's address, is neither read nor written and so
    // has no size. Taking the count from the number of sizes would make leal match one operand.
    EXPECT_EQ(operandCount(OE_nW{4}), 2);
    EXPECT_EQ(operandCount(OE_RRM{4, 4, 4}), 3);
    EXPECT_EQ(operandCount(OE_R{4}), 1);
    EXPECT_EQ(operandCount(OE_M{4}), 1);
    EXPECT_EQ(operandCount(OE_W{4}), 1);
}

TEST(OpcodeSet67, SixtySevenDistinctMembersInOrder) {
    const auto& set = opcodeSet67();
    ASSERT_EQ(set.size(), 67u);
    // A set drops duplicates, so its size stays at 67 just when no opcode is listed twice.
    EXPECT_EQ(std::set<Opcode>(set.begin(), set.end()).size(), 67u);
    EXPECT_EQ(set[0], O::O_pushl);
    EXPECT_EQ(set[2], O::O_movl);
    EXPECT_EQ(set[35], O::O_sarl);
    EXPECT_EQ(set[36], O::O_leal);
    EXPECT_EQ(set[58], O::O_fld1);
    EXPECT_EQ(set[66], O::O_fsubl);
}

TEST(OpcodeSet67, MembershipFollowsTheListExactly) {
    const auto& set = opcodeSet67();
    for (int i = 0; i < kOpcodeCount; ++i) {
        const Opcode op = opcodeFromOrdinal(i);
        // A plain search through the list is the reference, run for all opcodes so that wrong
        // answers in both directions are found.
        const bool listed = std::find(set.begin(), set.end(), op) != set.end();
        EXPECT_EQ(inOpcodeSet67(op), listed) << opcodeName(op);
    }
    // Named members and non-members in addition to the loop, which would still pass if the list
    // and the membership test changed together.
    for (Opcode op : {O::O_sarl, O::O_pushl, O::O_popl, O::O_leal, O::O_setcb, O::O_testb, O::O_fld1,
                      O::O_fcoml, O::O_fnstsw, O::O_fstp, O::O_movswl})
        EXPECT_TRUE(inOpcodeSet67(op)) << opcodeName(op);
    // Close relatives are split on purpose here: sarl is a member but sarw and sarb are not, and
    // fcoml is one but fcom is not. Membership cannot be worked out from the instruction family.
    for (Opcode op : {O::O_sarw, O::O_sarb, O::O_adcl, O::O_sbbl, O::O_notl, O::O_negl, O::O_roll,
                      O::O_imull, O::O_divl, O::O_btl, O::O_je, O::O_jz, O::O_jmp, O::O_call, O::O_ret,
                      O::O_leave, O::O_cmpsb, O::O_scasb, O::O_movsl, O::O_movsw, O::O_movsb,
                      O::O_stosl, O::O_stosw, O::O_stosb, O::O_rep, O::O_repz, O::O_repnz, O::O_fld,
                      O::O_fcom, O::O_fstps, O::O_pushfl, O::O_nop})
        EXPECT_FALSE(inOpcodeSet67(op)) << opcodeName(op);
}

}  // namespace
}  // namespace pellork
