/*
 * Numbers the mnemonics densely from 0, one byte each, and converts between enumerator and number
 * by plain casts. Tables with one slot per opcode can therefore be sized by kOpcodeCount and
 * indexed by ordinal, without a map.
 */
#pragma once
// The closed set of x86 mnemonics the program understands. The declaration
// order is fixed: an opcode's ordinal indexes the name tables.
#include <cstdint>
#include <string_view>

namespace pellork {

// No enumerator has an explicit value, so O_movl is 0 and O_nop is 205. An insertion in the middle
// shifts all later ordinals, and the one-byte base type ends at 255.
enum class Opcode : std::uint8_t {
    O_movl, O_movw, O_movb, O_movzbw, O_movzbl, O_movzwl, O_movsbw, O_movsbl,
    O_movswl, O_pushl, O_popl, O_pushfl, O_popfl, O_notl, O_notw, O_notb,
    O_sall, O_salw, O_salb, O_sarl, O_sarw, O_sarb, O_shrl, O_shrw,
    O_shrb, O_roll, O_rolw, O_rolb, O_rorl, O_rorw, O_rorb, O_shldl,
    O_shrdl, O_addl, O_addw, O_addb, O_adcl, O_subl, O_subw, O_subb,
    O_sbbl, O_imull, O_imulw, O_imulb, O_mull, O_divl, O_divw, O_divb,
    O_idivl, O_xorl, O_xorw, O_xorb, O_andl, O_andw, O_andb, O_orl,
    O_orw, O_orb, O_incl, O_incw, O_incb, O_decl, O_decw, O_decb,
    O_negl, O_negw, O_negb, O_testl, O_testw, O_testb, O_leal, O_cmpl,
    O_cmpw, O_cmpb, O_cmpsb, O_scasb, O_movsl, O_movsw, O_movsb, O_stosl,
    O_stosw, O_stosb, O_leave, O_ret, O_call, O_jmp, O_je, O_jne,
    O_jl, O_jle, O_jg, O_jge, O_js, O_jns, O_jz, O_jnz,
    O_jc, O_jnc, O_jo, O_jno, O_ja, O_jae, O_jb, O_jbe,
    O_jp, O_seta, O_setae, O_setb, O_setbe, O_sete, O_setne, O_setl,
    O_setle, O_setg, O_setge, O_setc, O_setcb, O_btl, O_btsl, O_btrl,
    O_btcl, O_cld, O_cltd, O_cwtl, O_cbtw, O_rep, O_repz, O_repnz,
    O_fild, O_fildl, O_fildll, O_fsubp, O_fsubr, O_fsubrp, O_fsubrl, O_fsubrs,
    O_fsubs, O_fsubl, O_fsub, O_faddp, O_fadds, O_faddl, O_fadd, O_fiaddl,
    O_fmul, O_fmuls, O_fmull, O_fmulp, O_fimull, O_fdiv, O_fdivp, O_fdivr,
    O_fdivrs, O_fdivrl, O_fdivrp, O_fidivl, O_fidivrl, O_fdivl, O_fdivs, O_fprem,
    O_fstp, O_fsts, O_fstps, O_fstl, O_fstpl, O_fstpt, O_fst, O_fistl,
    O_fistpl, O_fistpll, O_fld, O_flds, O_fldl, O_fldt, O_fldz, O_fld1,
    O_fldl2e, O_fldln2, O_fchs, O_fsin, O_fcos, O_fptan, O_fsqrt, O_fpatan,
    O_fabs, O_f2xm1, O_fscale, O_fyl2x, O_fucom, O_fucomp, O_fucompp, O_fcomp,
    O_fcompp, O_fcoml, O_fcompl, O_ficompl, O_fcoms, O_fcom, O_fcomps, O_fnstsw,
    O_fnstcw, O_fldcw, O_frndint, O_fxch, O_sahf, O_nop,
};

// Kept by hand: it must be the last ordinal plus one, here 205 + 1. It sizes the lookup array and
// is compared with the row count in OperandInfo.cpp.
inline constexpr int kOpcodeCount = 206;

// Assembler text: the enumerator name without "O_" (movl for O_movl).
std::string_view opcodeMnemonic(Opcode op);
// Message text: the full enumerator name ("O_movl").
std::string_view opcodeName(Opcode op);
// Widened to int, so that it can be used in arithmetic and printed as a number rather than a
// character.
inline constexpr int ordinal(Opcode op) { return static_cast<int>(op); }
// There is no range test. The caller must pass 0 to 205, since 206, for instance, yields a value
// that no enumerator names.
inline constexpr Opcode opcodeFromOrdinal(int i) { return static_cast<Opcode>(i); }

}  // namespace pellork
