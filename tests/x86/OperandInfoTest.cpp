/*
 * Pins down the operand table and the lookups that go with it, by comparing them with expectations
 * written out here. The table is checked for position, for identity with what the lookup returns,
 * and for its printed form. Block continuation is compared with a list of mnemonics, and the
 * special rules with the table's own OI_Special entries. The tests change no shared state, so
 * their order doesn't matter. A deliberate change to a table entry, a printed form or the block
 * rule has to be made here too where a case names it.
 */
#include "x86/OperandInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <string_view>

#include "x86/Classify.h"

namespace pellork {
namespace {

using O = Opcode;

// One entry per opcode, at its ordinal: the lookup by ordinal finds the
// opcode's only entry.
TEST(X86Info, HoldsEveryOpcodeOnceInOrdinalOrder) {
    const auto& table = x86info();
    // A wrong size ends the test here, before the loop compares positions that would all be
    // shifted after a missing or extra entry.
    ASSERT_EQ(table.size(), 206u);
    // The size alone would also fit a table with one opcode twice and another left out; asking for
    // ordinal i at index i rules out both.
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(ordinal(table[i].first), static_cast<int>(i)) << opcodeName(table[i].first);
}

TEST(X86Info, LookupGivesTheTableEntryForEveryOpcode) {
    // Addresses are compared, not contents: many opcodes have equal entries, so a lookup that hit
    // the wrong row could still give an equal value. This needs getOperandInfo to return a
    // reference into the table itself, and the loop to bind by reference, since a copied pair
    // would have another address.
    for (const auto& [op, info] : x86info()) EXPECT_EQ(&getOperandInfo(op), &info) << opcodeName(op);
}

// The entries the table deliberately sets apart from the processor or from
// their neighbours, and one of each kind of information.
TEST(X86Info, EntriesAsTheyPrint) {
    struct Case {
        Opcode op;
        const char* text;
    };
    // Sizes stand in operand order: movzwl reads 2 bytes and writes 4, sall takes a 1-byte count
    // and modifies 4. The order of alternatives counts as well: imull goes from one operand to
    // three, while shldl has its three-operand form first.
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
    const OperandInfo rOrRm = OI{{OE_R{8}, OE_RM{8, 8}}};
    EXPECT_EQ(showOperandInfo(0, rOrRm), "OI [OE_R 8,OE_RM 8 8]");
    // Parentheses start at precedence 10: 9 still prints the bare form, 10 and 11 wrap it. The
    // effects inside the brackets stay bare in both cases.
    EXPECT_EQ(showOperandInfo(10, rOrRm), "(OI [OE_R 8,OE_RM 8 8])");
    EXPECT_EQ(showOperandInfo(11, rOrRm), "(OI [OE_R 8,OE_RM 8 8])");
    EXPECT_EQ(showOperandInfo(9, rOrRm), "OI [OE_R 8,OE_RM 8 8]");
    EXPECT_EQ(showOperandInfo(0, OI{}), "OI []");
    // An empty list is still a field, so this form is wrapped like a full one.
    EXPECT_EQ(showOperandInfo(10, OI{}), "(OI [])");
    // Forms without fields print the same at either precedence.
    for (int prec : {0, 10}) {
        EXPECT_EQ(showOperandInfo(prec, OI_Special{}), "OI_Special");
        EXPECT_EQ(showOperandInfo(prec, OI_Jumpy{}), "OI_Jumpy");
        EXPECT_EQ(showOperandInfo(prec, OI_NoEffect{}), "OI_NoEffect");
        EXPECT_EQ(showOperandInfo(prec, OI_Error{}), "OI_Error");
    }

    EXPECT_EQ(showOperandEffect(0, OE_RM{4, 4}), "OE_RM 4 4");
    EXPECT_EQ(showOperandEffect(10, OE_RM{4, 4}), "(OE_RM 4 4)");
    EXPECT_EQ(showOperandEffect(0, OE_nW{4}), "OE_nW 4");
    // Three different sizes show that the fields print in their declared order; equal ones would
    // hide a swap.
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
    // The count is of operands, not of sizes: OE_nW holds one size but takes two operands, because
    // the first, such as the address given to leal, is not accessed.
    EXPECT_EQ(operandCount(OE_nW{4}), 2);
    EXPECT_EQ(operandCount(OE_RRM{4, 4, 4}), 3);
    EXPECT_EQ(operandCount(OE_R{4}), 1);
    EXPECT_EQ(operandCount(OE_M{4}), 1);
    EXPECT_EQ(operandCount(OE_W{4}), 1);
}

// The opcodes after which a basic block goes on, as the block rule names them.
constexpr std::string_view kContinuing[] = {
    "pushl",  "popl",   "movl",   "movw",   "movb",   "andl",  "andw",   "andb",  "orl",    "orw",
    "orb",    "xorl",   "xorw",   "xorb",   "addl",   "addw",  "addb",   "subl",  "subw",   "subb",
    "incl",   "incw",   "incb",   "decl",   "decw",   "decb",  "cmpl",   "cmpw",  "cmpb",   "sall",
    "salw",   "salb",   "shrl",   "shrw",   "shrb",   "sarl",  "leal",   "movzbw", "movzbl", "movzwl",
    "movsbw", "movsbl", "movswl", "seta",   "setae",  "setb",  "setbe",  "sete",  "setne",  "setl",
    "setle",  "setg",   "setge",  "setc",   "setcb",  "testl", "testw",  "testb", "fld1",   "fcoml",
    "fnstsw", "fstpl",  "fstp",   "fsubrl", "fldl",   "faddl", "fsubl",
};

TEST(BlockContinuation, SixtySevenDistinctMembers) {
    std::set<std::string_view> members;
    for (int i = 0; i < kOpcodeCount; ++i) {
        const Opcode op = opcodeFromOrdinal(i);
        if (continuesBlock(op)) members.insert(opcodeMnemonic(op));
    }
    EXPECT_EQ(members.size(), 67u);
    // A mnemonic listed twice would collapse in the set and leave 66, so this shows that the list
    // itself has no repeats.
    EXPECT_EQ(std::set<std::string_view>(std::begin(kContinuing), std::end(kContinuing)).size(), 67u);
    EXPECT_EQ(members, std::set<std::string_view>(std::begin(kContinuing), std::end(kContinuing)));
}

// Asks about one opcode at a time, so a mismatch is reported with the name of the opcode that
// causes it.
TEST(BlockContinuation, MembershipFollowsTheListExactly) {
    for (int i = 0; i < kOpcodeCount; ++i) {
        const Opcode op = opcodeFromOrdinal(i);
        const bool listed =
            std::find(std::begin(kContinuing), std::end(kContinuing), opcodeMnemonic(op)) != std::end(kContinuing);
        EXPECT_EQ(continuesBlock(op), listed) << opcodeName(op);
    }
    // These hold without the list, so adding one of them to both the list and the rule still fails
    // here. Several are close relatives of members: sarl continues a block but sarw and sarb do
    // not, and fcoml does but fcom does not. Membership can't be widened by instruction family.
    for (Opcode op : {O::O_sarw, O::O_sarb, O::O_adcl, O::O_sbbl, O::O_notl, O::O_negl, O::O_roll,
                      O::O_imull, O::O_divl, O::O_btl, O::O_je, O::O_jz, O::O_jmp, O::O_call, O::O_ret,
                      O::O_leave, O::O_cmpsb, O::O_scasb, O::O_movsl, O::O_movsw, O::O_movsb,
                      O::O_stosl, O::O_stosw, O::O_stosb, O::O_rep, O::O_repz, O::O_repnz, O::O_fld,
                      O::O_fcom, O::O_fstps, O::O_pushfl, O::O_nop})
        EXPECT_FALSE(continuesBlock(op)) << opcodeName(op);
}

// Every OI_Special entry has a rule and nothing else has one; the rule's size
// is the width the mnemonic names.
TEST(SpecialRules, ExactlyTheSpecialEntriesHaveOne) {
    for (const auto& [op, info] : x86info()) {
        // Called for plain opcodes too, so specialRule has to answer None for them rather than
        // fail.
        const SpecialRule r = specialRule(op);
        EXPECT_EQ(r.kind != SpecialKind::None, std::holds_alternative<OI_Special>(info)) << opcodeName(op);
    }
    struct Case {
        Opcode op;
        SpecialKind kind;
        std::int32_t size;
    };
    // The loop above shows only that a rule exists; these cases fix which one. The three moves
    // share a kind and differ in size alone: 4, 2 and 1. The names call and ret carry no width
    // suffix; their 4 is the size of the return address on the stack.
    const Case cases[] = {
        {O::O_pushl, SpecialKind::Push, 4},  {O::O_popl, SpecialKind::Pop, 4},     {O::O_call, SpecialKind::Call, 4},
        {O::O_ret, SpecialKind::Ret, 4},     {O::O_scasb, SpecialKind::Scan, 1},   {O::O_cmpsb, SpecialKind::Compare, 1},
        {O::O_movsl, SpecialKind::Move, 4},  {O::O_movsw, SpecialKind::Move, 2},   {O::O_movsb, SpecialKind::Move, 1},
        {O::O_stosl, SpecialKind::Store, 4}, {O::O_stosw, SpecialKind::Store, 2},  {O::O_stosb, SpecialKind::Store, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(specialRule(c.op).kind, c.kind) << opcodeName(c.op);
        EXPECT_EQ(specialRule(c.op).size, c.size) << opcodeName(c.op);
    }
}

}  // namespace
}  // namespace pellork
