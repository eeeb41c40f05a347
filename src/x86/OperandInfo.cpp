/*
 * Describes the operands of each opcode in a constant table and turns that table, on first
 * request, into the variants that callers see. The compact rows pass through infoOf and effectOf
 * into x86info; keeping them apart lets the compiler check the row count, while the result can
 * hold vectors. A separate list, opcodeSet67, is also the source of the boolean array behind
 * inOpcodeSet67. These tables are function-local statics, built once and only read afterwards. The
 * remaining functions visit the variants to count operands or to write text, with showOperandInfo
 * calling showOperandEffect for each alternative of a list.
 */
#include "x86/OperandInfo.h"

#include <array>

#include "model/Show.h"

namespace pellork {

namespace {

using O = Opcode;

// One row of the table as plain constant data: the opcode, the kind of its
// information and, for an OI list, up to three effect alternatives.
enum class Kind : std::uint8_t { Special, Jumpy, NoEffect, Error, List };
// Has one tag for each alternative of OperandEffect. The two are tied together by name in
// effectOf, so a new effect needs a tag, a builder, a case there and an overload in both visitors.
enum class Effect : std::uint8_t { RR, RM, RW, nW, RRM, R, M, W };
// Sizes are bytes of memory and the largest in the table is 8, so an int8_t is enough. Effects
// with fewer than three sizes leave the rest at zero, and effectOf does not read those.
struct EffectRow {
    Effect effect;
    std::int8_t s1, s2, s3;
};
// The alternatives sit in a fixed array because a row must be a compile-time constant. Only the
// first count entries mean anything, and count is 0 for each kind but List.
struct Row {
    Opcode op;
    Kind kind;
    std::uint8_t count;
    std::array<EffectRow, 3> alts;
};

// The explicit int8_t casts are needed because brace initialisation refuses to narrow an int
// parameter. They do not check the range, so sizes must stay below 128.
constexpr EffectRow eRR(int a, int b) { return {Effect::RR, std::int8_t(a), std::int8_t(b), 0}; }
constexpr EffectRow eRM(int a, int b) { return {Effect::RM, std::int8_t(a), std::int8_t(b), 0}; }
constexpr EffectRow eRW(int a, int b) { return {Effect::RW, std::int8_t(a), std::int8_t(b), 0}; }
constexpr EffectRow enW(int a) { return {Effect::nW, std::int8_t(a), 0, 0}; }
constexpr EffectRow eRRM(int a, int b, int c) { return {Effect::RRM, std::int8_t(a), std::int8_t(b), std::int8_t(c)}; }
constexpr EffectRow eR(int a) { return {Effect::R, std::int8_t(a), 0, 0}; }
constexpr EffectRow eM(int a) { return {Effect::M, std::int8_t(a), 0, 0}; }
constexpr EffectRow eW(int a) { return {Effect::W, std::int8_t(a), 0, 0}; }

// The overloads set count from the number of effects given and fill the unused slots with a copy
// of the last one. The copies are padding: with count 1, nothing past the first slot is read.
constexpr Row oi(Opcode op, EffectRow a) { return {op, Kind::List, 1, {a, a, a}}; }
constexpr Row oi(Opcode op, EffectRow a, EffectRow b) { return {op, Kind::List, 2, {a, b, b}}; }
constexpr Row oi(Opcode op, EffectRow a, EffectRow b, EffectRow c) { return {op, Kind::List, 3, {a, b, c}}; }
constexpr Row special(Opcode op) { return {op, Kind::Special, 0, {}}; }
constexpr Row jumpy(Opcode op) { return {op, Kind::Jumpy, 0, {}}; }
constexpr Row none(Opcode op) { return {op, Kind::NoEffect, 0, {}}; }
constexpr Row error(Opcode op) { return {op, Kind::Error, 0, {}}; }

// The order of the rows is part of the table: the opcode parser is built
// from it in this order.
constexpr Row kRows[] = {
    oi(O::O_movl, eRW(4, 4)),   oi(O::O_movw, eRW(2, 2)),   oi(O::O_movb, eRW(1, 1)),
    oi(O::O_movzbw, eRW(1, 2)), oi(O::O_movzbl, eRW(1, 4)), oi(O::O_movzwl, eRW(2, 4)),
    oi(O::O_movsbw, eRW(1, 2)), oi(O::O_movsbl, eRW(1, 4)), oi(O::O_movswl, eRW(2, 4)),

    special(O::O_pushl), special(O::O_popl), error(O::O_pushfl), error(O::O_popfl),

    oi(O::O_sall, eRM(1, 4)), oi(O::O_salw, eRM(1, 2)), oi(O::O_salb, eRM(1, 1)),
    oi(O::O_sarl, eRM(1, 4)), oi(O::O_sarw, eRM(1, 2)), oi(O::O_sarb, eRM(1, 1)),
    oi(O::O_shrl, eRM(1, 4)), oi(O::O_shrw, eRM(1, 2)), oi(O::O_shrb, eRM(1, 1)),
    oi(O::O_roll, eRM(1, 4)), oi(O::O_rolw, eRM(1, 2)), oi(O::O_rolb, eRM(1, 1)),
    oi(O::O_rorl, eRM(1, 4)), oi(O::O_rorw, eRM(1, 2)), oi(O::O_rorb, eRM(1, 1)),

    oi(O::O_shldl, eRRM(4, 4, 4), eRM(4, 4)), oi(O::O_shrdl, eRRM(4, 4, 4), eRM(4, 4)),

    oi(O::O_addl, eRM(4, 4)), oi(O::O_addw, eRM(2, 2)), oi(O::O_addb, eRM(1, 1)),
    oi(O::O_adcl, eRM(4, 4)), oi(O::O_subl, eRM(4, 4)), oi(O::O_subw, eRM(2, 2)),
    oi(O::O_subb, eRM(1, 1)), oi(O::O_sbbl, eRM(4, 4)),

    oi(O::O_imull, eM(4), eRM(4, 4), eRRM(4, 4, 4)),
    oi(O::O_imulb, eM(1)),
    oi(O::O_imulw, eM(2), eRM(2, 2)),
    oi(O::O_mull, eM(4)), oi(O::O_idivl, eM(4)), oi(O::O_divl, eM(4)),
    oi(O::O_divw, eM(2)), oi(O::O_divb, eM(1)),

    oi(O::O_xorl, eRM(4, 4)), oi(O::O_xorw, eRM(2, 2)), oi(O::O_xorb, eRM(1, 1)),
    oi(O::O_andl, eRM(4, 4)), oi(O::O_andw, eRM(2, 2)), oi(O::O_andb, eRM(1, 1)),
    oi(O::O_orl, eRM(4, 4)),  oi(O::O_orw, eRM(2, 2)),  oi(O::O_orb, eRM(1, 1)),

    oi(O::O_incl, eM(4)), oi(O::O_incw, eM(2)), oi(O::O_incb, eM(1)),
    oi(O::O_decl, eM(4)), oi(O::O_decw, eM(2)), oi(O::O_decb, eM(1)),
    oi(O::O_negl, eM(4)), oi(O::O_negw, eM(2)), oi(O::O_negb, eM(1)),
    oi(O::O_notl, eM(4)), oi(O::O_notw, eM(2)), oi(O::O_notb, eM(1)),

    oi(O::O_testl, eRR(4, 4)), oi(O::O_testw, eRR(2, 2)), oi(O::O_testb, eRR(1, 1)),
    oi(O::O_leal, enW(4)),
    oi(O::O_cmpl, eRR(4, 4)),  oi(O::O_cmpw, eRR(2, 2)),  oi(O::O_cmpb, eRR(1, 1)),

    special(O::O_cmpsb), special(O::O_scasb), special(O::O_movsl), special(O::O_movsw),
    special(O::O_movsb), special(O::O_stosl), special(O::O_stosw), special(O::O_stosb),
    error(O::O_leave), special(O::O_ret), special(O::O_call),

    jumpy(O::O_jmp), jumpy(O::O_je),  jumpy(O::O_jne), jumpy(O::O_jl),  jumpy(O::O_jle),
    jumpy(O::O_jg),  jumpy(O::O_jge), jumpy(O::O_js),  jumpy(O::O_jns), jumpy(O::O_jz),
    jumpy(O::O_jnz), jumpy(O::O_jc),  jumpy(O::O_jnc), jumpy(O::O_jo),  jumpy(O::O_jno),
    jumpy(O::O_ja),  jumpy(O::O_jae), jumpy(O::O_jb),  jumpy(O::O_jbe), jumpy(O::O_jp),

    oi(O::O_seta, eW(1)), oi(O::O_setae, eW(1)), oi(O::O_setb, eW(1)),  oi(O::O_setbe, eW(1)),
    oi(O::O_sete, eW(1)), oi(O::O_setne, eW(1)), oi(O::O_setl, eW(1)),  oi(O::O_setle, eW(1)),
    oi(O::O_setg, eW(1)), oi(O::O_setge, eW(1)), oi(O::O_setc, eW(1)),  oi(O::O_setcb, eW(1)),

    oi(O::O_btl, eRR(4, 4)), oi(O::O_btsl, eRM(4, 4)), oi(O::O_btcl, eRM(4, 4)), oi(O::O_btrl, eRM(4, 4)),

    none(O::O_cld), none(O::O_cltd), none(O::O_cwtl), none(O::O_cbtw),
    error(O::O_rep), error(O::O_repz), error(O::O_repnz),

    // Loads. The extended-precision forms count 8 bytes, like the doubles.
    oi(O::O_fld, eR(8)),  oi(O::O_fldt, eR(8)), oi(O::O_fldl, eR(8)),
    oi(O::O_flds, eR(4)), oi(O::O_fild, eR(4)), oi(O::O_fildl, eR(4)),
    oi(O::O_fildll, eR(8)),

    // Stores.
    oi(O::O_fstl, eW(8)),  oi(O::O_fstpl, eW(8)),  oi(O::O_fstp, eW(8)),
    oi(O::O_fstps, eW(4)), oi(O::O_fsts, eW(4)),   oi(O::O_fstpt, eW(8)),
    oi(O::O_fistl, eW(4)), oi(O::O_fistpl, eW(4)), oi(O::O_fistpll, eW(8)),
    oi(O::O_fst, eW(8)),

    none(O::O_fldz),  none(O::O_fld1),   none(O::O_fldl2e), none(O::O_fldln2), none(O::O_fchs),
    none(O::O_fsin),  none(O::O_fcos),   none(O::O_fptan),  none(O::O_fsqrt),  none(O::O_fpatan),
    none(O::O_fabs),  none(O::O_f2xm1),  none(O::O_fscale), none(O::O_fyl2x),

    // x87 arithmetic: with one operand a memory read, with two only stack registers.
    oi(O::O_faddp, eR(8), eRM(8, 8)), oi(O::O_fadds, eR(4)), oi(O::O_faddl, eR(8)),
    oi(O::O_fiaddl, eR(4)),           oi(O::O_fadd, eR(8), eRM(8, 8)),

    oi(O::O_fsubp, eRM(8, 8)), oi(O::O_fsubrp, eRM(8, 8)), oi(O::O_fsubrl, eR(8)),
    oi(O::O_fsubrs, eR(4)),    oi(O::O_fsubs, eR(4)),      oi(O::O_fsubl, eR(8)),

    oi(O::O_fsub, eR(8), eRM(8, 8)), oi(O::O_fsubr, eR(8), eRM(8, 8)), oi(O::O_fmul, eR(8), eRM(8, 8)),
    oi(O::O_fmuls, eR(4)),           oi(O::O_fmull, eR(8)),            oi(O::O_fmulp, eR(8), eRM(8, 8)),
    oi(O::O_fimull, eR(8)),

    oi(O::O_fdiv, eRM(8, 8)), oi(O::O_fdivp, eRM(8, 8)), oi(O::O_fdivr, eRM(8, 8)),
    oi(O::O_fdivrl, eR(8)),   oi(O::O_fdivrs, eR(4)),    oi(O::O_fdivrp, eRM(8, 8)),
    oi(O::O_fidivrl, eR(4)),  oi(O::O_fidivl, eR(4)),    oi(O::O_fdivl, eR(8)),
    oi(O::O_fdivs, eR(4)),

    none(O::O_fprem), none(O::O_fucom), none(O::O_fucomp), none(O::O_fucompp),
    none(O::O_fcomp), none(O::O_fcompp),
    oi(O::O_fcoms, eR(4)),  oi(O::O_fcoml, eR(8)), oi(O::O_fcom, eR(8)),
    oi(O::O_fcomps, eR(4)), oi(O::O_fcompl, eR(8)), oi(O::O_ficompl, eR(4)),

    oi(O::O_fnstsw, eW(2)), oi(O::O_fnstcw, eW(2)), oi(O::O_fldcw, eR(2)),
    none(O::O_fxch), none(O::O_frndint), none(O::O_sahf), none(O::O_nop),
};
// Compares numbers of rows only. Exchanging one opcode for another would still compile, so an edit
// must itself keep each opcode to a single row.
static_assert(std::size(kRows) == kOpcodeCount, "one row per opcode");

// Picks the variant alternative for the tag and copies just the sizes it has, widened to 32 bits.
// The row eRW(1, 4) of movzbl becomes OE_RW{1, 4}, and enW(4) of leal becomes OE_nW{4}.
OperandEffect effectOf(const EffectRow& e) {
    switch (e.effect) {
        case Effect::RR: return OE_RR{e.s1, e.s2};
        case Effect::RM: return OE_RM{e.s1, e.s2};
        case Effect::RW: return OE_RW{e.s1, e.s2};
        case Effect::nW: return OE_nW{e.s1};
        case Effect::RRM: return OE_RRM{e.s1, e.s2, e.s3};
        case Effect::R: return OE_R{e.s1};
        case Effect::M: return OE_M{e.s1};
        case Effect::W: return OE_W{e.s1};
    }
    return OE_R{e.s1};  // not reached: every Effect is listed above
}

// The four kinds without data return an empty marker struct at once. List alone leaves the switch
// by break and goes on to build its vector below.
OperandInfo infoOf(const Row& row) {
    switch (row.kind) {
        case Kind::Special: return OI_Special{};
        case Kind::Jumpy: return OI_Jumpy{};
        case Kind::NoEffect: return OI_NoEffect{};
        case Kind::Error: return OI_Error{};
        case Kind::List: break;
    }
    OI list;
    list.alts.reserve(row.count);
    // Stops at count, not at the array's size. The row of shldl has count 2, so its OE_RRM and
    // OE_RM are copied and the padding in the third slot is left behind.
    for (std::size_t k = 0; k < row.count; ++k) list.alts.push_back(effectOf(row.alts[k]));
    return list;
}

// Keeps the order of kRows, which is not that of the enum: sall follows popfl here, while notl
// does there. A position in this table is therefore not an ordinal.
std::vector<std::pair<Opcode, OperandInfo>> buildTable() {
    std::vector<std::pair<Opcode, OperandInfo>> table;
    table.reserve(std::size(kRows));
    for (const Row& row : kRows) table.emplace_back(row.op, infoOf(row));
    return table;
}

// The empty braces set each entry to false before the members are marked. Indexing needs no test,
// as the list holds enumerators only and their ordinals lie below kOpcodeCount.
std::array<bool, kOpcodeCount> buildSet67Lookup() {
    std::array<bool, kOpcodeCount> in{};
    for (Opcode op : opcodeSet67()) in[static_cast<std::size_t>(ordinal(op))] = true;
    return in;
}

// Puts the space in front of each size, so the result can follow a constructor name directly and
// leaves no trailing blank.
void appendSizes(std::string& out, std::initializer_list<std::int32_t> sizes) {
    for (std::int32_t s : sizes) {
        out += ' ';
        out += showIntArg(s);
    }
}

}  // namespace

// The table is built in the first call, and the language makes that safe for concurrent callers.
// The reference stays valid until static objects are destroyed at exit, so callers need no copy.
const std::vector<std::pair<Opcode, OperandInfo>>& x86info() {
    static const std::vector<std::pair<Opcode, OperandInfo>> table = buildTable();
    return table;
}

// Membership is by exact opcode, not by family: sarl is in, while sarw and sarb are not, and imull
// is absent although it does not jump. Block boundaries, and with them the expected counts in the
// tests, depend on each entry.
const std::vector<Opcode>& opcodeSet67() {
    static const std::vector<Opcode> set = {
        O::O_pushl,  O::O_popl,   O::O_movl,   O::O_movw,   O::O_movb,   O::O_andl,
        O::O_andw,   O::O_andb,   O::O_orl,    O::O_orw,    O::O_orb,    O::O_xorl,
        O::O_xorw,   O::O_xorb,   O::O_addl,   O::O_addw,   O::O_addb,   O::O_subl,
        O::O_subw,   O::O_subb,   O::O_incl,   O::O_incw,   O::O_incb,   O::O_decl,
        O::O_decw,   O::O_decb,   O::O_cmpl,   O::O_cmpw,   O::O_cmpb,   O::O_sall,
        O::O_salw,   O::O_salb,   O::O_shrl,   O::O_shrw,   O::O_shrb,   O::O_sarl,
        O::O_leal,   O::O_movzbw, O::O_movzbl, O::O_movzwl, O::O_movsbw, O::O_movsbl,
        O::O_movswl, O::O_seta,   O::O_setae,  O::O_setb,   O::O_setbe,  O::O_sete,
        O::O_setne,  O::O_setl,   O::O_setle,  O::O_setg,   O::O_setge,  O::O_setc,
        O::O_setcb,  O::O_testl,  O::O_testw,  O::O_testb,  O::O_fld1,   O::O_fcoml,
        O::O_fnstsw, O::O_fstpl,  O::O_fstp,   O::O_fsubrl, O::O_fldl,   O::O_faddl,
        O::O_fsubl,
    };
    return set;
}

// Costs one array read instead of a search through 67 entries. The array is filled from
// opcodeSet67 on the first call, so the list stays the single place to edit.
bool inOpcodeSet67(Opcode op) {
    static const std::array<bool, kOpcodeCount> in = buildSet67Lookup();
    const auto i = static_cast<std::size_t>(ordinal(op));
    // The bound is tested first, so an Opcode cast from a number of 206 or more answers false
    // instead of reading past the array.
    return i < in.size() && in[i];
}

// Counts operands, not sizes. The two differ for OE_nW, which stores one size but stands for two
// operands, as in leal. With an overload for each alternative, a new one without a count fails to
// compile.
int operandCount(const OperandEffect& e) {
    struct Count {
        int operator()(const OE_RR&) const { return 2; }
        int operator()(const OE_RM&) const { return 2; }
        int operator()(const OE_RW&) const { return 2; }
        int operator()(const OE_nW&) const { return 2; }
        int operator()(const OE_RRM&) const { return 3; }
        int operator()(const OE_R&) const { return 1; }
        int operator()(const OE_M&) const { return 1; }
        int operator()(const OE_W&) const { return 1; }
    };
    return std::visit(Count{}, e);
}

// Wraps the name and sizes in parentheses when prec is 10 or more, as a constructor with arguments
// needs them when it is itself an argument. The same limit is used in showOperandInfo.
std::string showOperandEffect(int prec, const OperandEffect& e) {
    struct Show {
        // A reference to the caller's string, so the visit appends between the two parentheses
        // instead of building a second string.
        std::string& out;
        void operator()(const OE_RR& x) const { out += "OE_RR"; appendSizes(out, {x.s1, x.s2}); }
        void operator()(const OE_RM& x) const { out += "OE_RM"; appendSizes(out, {x.s1, x.s2}); }
        void operator()(const OE_RW& x) const { out += "OE_RW"; appendSizes(out, {x.s1, x.s2}); }
        void operator()(const OE_nW& x) const { out += "OE_nW"; appendSizes(out, {x.s}); }
        void operator()(const OE_RRM& x) const {
            out += "OE_RRM";
            appendSizes(out, {x.s1, x.s2, x.s3});
        }
        void operator()(const OE_R& x) const { out += "OE_R"; appendSizes(out, {x.s}); }
        void operator()(const OE_M& x) const { out += "OE_M"; appendSizes(out, {x.s}); }
        void operator()(const OE_W& x) const { out += "OE_W"; appendSizes(out, {x.s}); }
    };
    const bool parens = prec >= 10;
    std::string out;
    if (parens) out += '(';
    std::visit(Show{out}, e);
    if (parens) out += ')';
    return out;
}

// Only the list form can get parentheses: the other four are bare names without arguments and read
// the same at any precedence.
std::string showOperandInfo(int prec, const OperandInfo& i) {
    struct Show {
        int prec;
        std::string operator()(const OI_Special&) const { return "OI_Special"; }
        std::string operator()(const OI_Jumpy&) const { return "OI_Jumpy"; }
        std::string operator()(const OI_NoEffect&) const { return "OI_NoEffect"; }
        std::string operator()(const OI_Error&) const { return "OI_Error"; }
        std::string operator()(const OI& x) const {
            const bool parens = prec >= 10;
            std::string out;
            if (parens) out += '(';
            out += "OI [";
            // The comma goes in front of each element but the first, so three alternatives get two
            // commas and an empty list gives a bare pair of brackets.
            for (std::size_t k = 0; k < x.alts.size(); ++k) {
                if (k) out += ',';
                // Precedence 0 keeps parentheses off the elements, since the brackets and commas
                // already separate them.
                out += showOperandEffect(0, x.alts[k]);
            }
            out += ']';
            if (parens) out += ')';
            return out;
        }
    };
    return std::visit(Show{prec}, i);
}

}  // namespace pellork
