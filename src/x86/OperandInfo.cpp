#include "x86/OperandInfo.h"

#include <array>

#include "model/Show.h"

namespace pellork {

namespace {

using O = Opcode;

OperandInfo rr(std::int32_t a, std::int32_t b) { return OI{{OE_RR{a, b}}}; }
OperandInfo rm(std::int32_t a, std::int32_t b) { return OI{{OE_RM{a, b}}}; }
OperandInfo rw(std::int32_t a, std::int32_t b) { return OI{{OE_RW{a, b}}}; }
OperandInfo nw(std::int32_t s) { return OI{{OE_nW{s}}}; }
OperandInfo r(std::int32_t s) { return OI{{OE_R{s}}}; }
OperandInfo m(std::int32_t s) { return OI{{OE_M{s}}}; }
OperandInfo w(std::int32_t s) { return OI{{OE_W{s}}}; }
// The x87 arithmetic that takes either a memory operand or two stack registers.
OperandInfo r8OrRm88() { return OI{{OE_R{8}, OE_RM{8, 8}}}; }

std::vector<std::pair<Opcode, OperandInfo>> buildTable() {
    const OperandInfo special = OI_Special{};
    const OperandInfo jumpy = OI_Jumpy{};
    const OperandInfo none = OI_NoEffect{};
    const OperandInfo error = OI_Error{};
    // The order of the rows is part of the table: the opcode parser is built
    // from it in this order.
    return {
        {O::O_movl, rw(4, 4)},   {O::O_movw, rw(2, 2)},   {O::O_movb, rw(1, 1)},
        {O::O_movzbw, rw(1, 2)}, {O::O_movzbl, rw(1, 4)}, {O::O_movzwl, rw(2, 4)},
        {O::O_movsbw, rw(1, 2)}, {O::O_movsbl, rw(1, 4)}, {O::O_movswl, rw(2, 4)},

        {O::O_pushl, special}, {O::O_popl, special},
        {O::O_pushfl, error},  {O::O_popfl, error},

        {O::O_sall, rm(1, 4)}, {O::O_salw, rm(1, 2)}, {O::O_salb, rm(1, 1)},
        {O::O_sarl, rm(1, 4)}, {O::O_sarw, rm(1, 2)}, {O::O_sarb, rm(1, 1)},
        {O::O_shrl, rm(1, 4)}, {O::O_shrw, rm(1, 2)}, {O::O_shrb, rm(1, 1)},
        {O::O_roll, rm(1, 4)}, {O::O_rolw, rm(1, 2)}, {O::O_rolb, rm(1, 1)},
        {O::O_rorl, rm(1, 4)}, {O::O_rorw, rm(1, 2)}, {O::O_rorb, rm(1, 1)},

        {O::O_shldl, OI{{OE_RRM{4, 4, 4}, OE_RM{4, 4}}}},
        {O::O_shrdl, OI{{OE_RRM{4, 4, 4}, OE_RM{4, 4}}}},

        {O::O_addl, rm(4, 4)}, {O::O_addw, rm(2, 2)}, {O::O_addb, rm(1, 1)},
        {O::O_adcl, rm(4, 4)}, {O::O_subl, rm(4, 4)}, {O::O_subw, rm(2, 2)},
        {O::O_subb, rm(1, 1)}, {O::O_sbbl, rm(4, 4)},

        {O::O_imull, OI{{OE_M{4}, OE_RM{4, 4}, OE_RRM{4, 4, 4}}}},
        {O::O_imulb, m(1)},
        {O::O_imulw, OI{{OE_M{2}, OE_RM{2, 2}}}},
        {O::O_mull, m(4)}, {O::O_idivl, m(4)}, {O::O_divl, m(4)},
        {O::O_divw, m(2)}, {O::O_divb, m(1)},

        {O::O_xorl, rm(4, 4)}, {O::O_xorw, rm(2, 2)}, {O::O_xorb, rm(1, 1)},
        {O::O_andl, rm(4, 4)}, {O::O_andw, rm(2, 2)}, {O::O_andb, rm(1, 1)},
        {O::O_orl, rm(4, 4)},  {O::O_orw, rm(2, 2)},  {O::O_orb, rm(1, 1)},

        {O::O_incl, m(4)}, {O::O_incw, m(2)}, {O::O_incb, m(1)},
        {O::O_decl, m(4)}, {O::O_decw, m(2)}, {O::O_decb, m(1)},
        {O::O_negl, m(4)}, {O::O_negw, m(2)}, {O::O_negb, m(1)},
        {O::O_notl, m(4)}, {O::O_notw, m(2)}, {O::O_notb, m(1)},

        {O::O_testl, rr(4, 4)}, {O::O_testw, rr(2, 2)}, {O::O_testb, rr(1, 1)},
        {O::O_leal, nw(4)},
        {O::O_cmpl, rr(4, 4)},  {O::O_cmpw, rr(2, 2)},  {O::O_cmpb, rr(1, 1)},

        {O::O_cmpsb, special}, {O::O_scasb, special}, {O::O_movsl, special},
        {O::O_movsw, special}, {O::O_movsb, special}, {O::O_stosl, special},
        {O::O_stosw, special}, {O::O_stosb, special},
        {O::O_leave, error},
        {O::O_ret, special},   {O::O_call, special},

        {O::O_jmp, jumpy}, {O::O_je, jumpy},  {O::O_jne, jumpy}, {O::O_jl, jumpy},
        {O::O_jle, jumpy}, {O::O_jg, jumpy},  {O::O_jge, jumpy}, {O::O_js, jumpy},
        {O::O_jns, jumpy}, {O::O_jz, jumpy},  {O::O_jnz, jumpy}, {O::O_jc, jumpy},
        {O::O_jnc, jumpy}, {O::O_jo, jumpy},  {O::O_jno, jumpy}, {O::O_ja, jumpy},
        {O::O_jae, jumpy}, {O::O_jb, jumpy},  {O::O_jbe, jumpy}, {O::O_jp, jumpy},

        {O::O_seta, w(1)},  {O::O_setae, w(1)}, {O::O_setb, w(1)},  {O::O_setbe, w(1)},
        {O::O_sete, w(1)},  {O::O_setne, w(1)}, {O::O_setl, w(1)},  {O::O_setle, w(1)},
        {O::O_setg, w(1)},  {O::O_setge, w(1)}, {O::O_setc, w(1)},  {O::O_setcb, w(1)},

        {O::O_btl, rr(4, 4)}, {O::O_btsl, rm(4, 4)}, {O::O_btcl, rm(4, 4)}, {O::O_btrl, rm(4, 4)},

        {O::O_cld, none}, {O::O_cltd, none}, {O::O_cwtl, none}, {O::O_cbtw, none},
        {O::O_rep, error}, {O::O_repz, error}, {O::O_repnz, error},

        // Loads. The extended-precision forms count 8 bytes, like the doubles.
        {O::O_fld, r(8)},  {O::O_fldt, r(8)},  {O::O_fldl, r(8)},
        {O::O_flds, r(4)}, {O::O_fild, r(4)},  {O::O_fildl, r(4)},
        {O::O_fildll, r(8)},

        // Stores.
        {O::O_fstl, w(8)},  {O::O_fstpl, w(8)},  {O::O_fstp, w(8)},
        {O::O_fstps, w(4)}, {O::O_fsts, w(4)},   {O::O_fstpt, w(8)},
        {O::O_fistl, w(4)}, {O::O_fistpl, w(4)}, {O::O_fistpll, w(8)},
        {O::O_fst, w(8)},

        {O::O_fldz, none},  {O::O_fld1, none},   {O::O_fldl2e, none}, {O::O_fldln2, none},
        {O::O_fchs, none},  {O::O_fsin, none},   {O::O_fcos, none},   {O::O_fptan, none},
        {O::O_fsqrt, none}, {O::O_fpatan, none}, {O::O_fabs, none},   {O::O_f2xm1, none},
        {O::O_fscale, none}, {O::O_fyl2x, none},

        {O::O_faddp, r8OrRm88()}, {O::O_fadds, r(4)}, {O::O_faddl, r(8)},
        {O::O_fiaddl, r(4)},      {O::O_fadd, r8OrRm88()},

        {O::O_fsubp, rm(8, 8)}, {O::O_fsubrp, rm(8, 8)}, {O::O_fsubrl, r(8)},
        {O::O_fsubrs, r(4)},    {O::O_fsubs, r(4)},      {O::O_fsubl, r(8)},

        {O::O_fsub, r8OrRm88()}, {O::O_fsubr, r8OrRm88()}, {O::O_fmul, r8OrRm88()},
        {O::O_fmuls, r(4)},      {O::O_fmull, r(8)},       {O::O_fmulp, r8OrRm88()},
        {O::O_fimull, r(8)},

        {O::O_fdiv, rm(8, 8)},  {O::O_fdivp, rm(8, 8)},  {O::O_fdivr, rm(8, 8)},
        {O::O_fdivrl, r(8)},    {O::O_fdivrs, r(4)},     {O::O_fdivrp, rm(8, 8)},
        {O::O_fidivrl, r(4)},   {O::O_fidivl, r(4)},     {O::O_fdivl, r(8)},
        {O::O_fdivs, r(4)},

        {O::O_fprem, none}, {O::O_fucom, none}, {O::O_fucomp, none},
        {O::O_fucompp, none}, {O::O_fcomp, none}, {O::O_fcompp, none},
        {O::O_fcoms, r(4)}, {O::O_fcoml, r(8)}, {O::O_fcom, r(8)},
        {O::O_fcomps, r(4)}, {O::O_fcompl, r(8)}, {O::O_ficompl, r(4)},

        {O::O_fnstsw, w(2)}, {O::O_fnstcw, w(2)}, {O::O_fldcw, r(2)},
        {O::O_fxch, none}, {O::O_frndint, none}, {O::O_sahf, none}, {O::O_nop, none},
    };
}

std::array<bool, kOpcodeCount> buildSet67Lookup() {
    std::array<bool, kOpcodeCount> in{};
    for (Opcode op : opcodeSet67()) in[static_cast<std::size_t>(ordinal(op))] = true;
    return in;
}

void appendSizes(std::string& out, std::initializer_list<std::int32_t> sizes) {
    for (std::int32_t s : sizes) {
        out += ' ';
        out += showIntArg(s);
    }
}

}  // namespace

const std::vector<std::pair<Opcode, OperandInfo>>& x86info() {
    static const std::vector<std::pair<Opcode, OperandInfo>> table = buildTable();
    return table;
}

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

bool inOpcodeSet67(Opcode op) {
    static const std::array<bool, kOpcodeCount> in = buildSet67Lookup();
    const auto i = static_cast<std::size_t>(ordinal(op));
    return i < in.size() && in[i];
}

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

std::string showOperandEffect(int prec, const OperandEffect& e) {
    struct Show {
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
            for (std::size_t k = 0; k < x.alts.size(); ++k) {
                if (k) out += ',';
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
