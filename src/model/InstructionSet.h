#pragma once
// The instruction set the program understands, one record per opcode. Every
// table and rule about opcodes is made from this list: the enumerator and its
// names (model/Opcode.h), the operand-effect table and the opcodes after which
// a basic block goes on (x86/OperandInfo.cpp), the special rules of the
// classification (x86/Classify.cpp) and the repeat-prefix expansion
// (analysis/Simplifier.cpp). Adding an opcode is adding its line here.
//
// PELLORK_INSTRUCTION_SET(X) expands X(mnemonic, info, block, repeat) once
// per opcode, in declaration order: a record's place in the list is its
// ordinal, and every table made from the list is in that order. Every
// expansion takes all four parts by name, so a record that lacks one does
// not build. A new opcode goes at the end, so that the ordinals of the
// others stay.
//
//   mnemonic  the assembler text, at most kMaxMnemonic bytes; the enumerator is
//             O_ followed by it.
//   info      what the instruction does to memory through its operands:
//               oi(e, ...)          up to three effect alternatives, tried in
//                                   order by operand count; eR, eM, eW, eRR,
//                                   eRM, eRW, eRRM name what happens at each
//                                   operand (Read, Modify, Write) and give the
//                                   access sizes in bytes; enW is a write to
//                                   the second operand, whose first only names
//                                   an address;
//               special(rule, size) a fixed rule of the classification (stack
//                                   and string instructions), with the size
//                                   of its accesses;
//               jumpy()             a control transfer, reading memory only
//                                   through an indirect target;
//               noEffect()          no memory access;
//               error()             an opcode the simplifier removes before
//                                   anything classifies it.
//   block     goesOn when the next instruction stays in the same basic block
//             behind this one, ends when this one ends its block.
//   repeat    the opcode's part in a repeat-prefixed string instruction:
//             repPrefix (rep) goes with a repString (movs, stos), repzPrefix
//             (repz, repnz) with a repzString (cmps, scas); no for the rest.
//
// clang-format off
#define PELLORK_INSTRUCTION_SET(X) \
    /* X(mnemonic, info, block, repeat) */ \
    X(movl,     oi(eRW(4, 4)),                        goesOn,  no) \
    X(movw,     oi(eRW(2, 2)),                        goesOn,  no) \
    X(movb,     oi(eRW(1, 1)),                        goesOn,  no) \
    X(movzbw,   oi(eRW(1, 2)),                        goesOn,  no) \
    X(movzbl,   oi(eRW(1, 4)),                        goesOn,  no) \
    X(movzwl,   oi(eRW(2, 4)),                        goesOn,  no) \
    X(movsbw,   oi(eRW(1, 2)),                        goesOn,  no) \
    X(movsbl,   oi(eRW(1, 4)),                        goesOn,  no) \
    X(movswl,   oi(eRW(2, 4)),                        goesOn,  no) \
    X(pushl,    special(Push, 4),                     goesOn,  no) \
    X(popl,     special(Pop, 4),                      goesOn,  no) \
    X(pushfl,   error(),                              ends,    no) \
    X(popfl,    error(),                              ends,    no) \
    X(notl,     oi(eM(4)),                            ends,    no) \
    X(notw,     oi(eM(2)),                            ends,    no) \
    X(notb,     oi(eM(1)),                            ends,    no) \
    X(sall,     oi(eRM(1, 4)),                        goesOn,  no) \
    X(salw,     oi(eRM(1, 2)),                        goesOn,  no) \
    X(salb,     oi(eRM(1, 1)),                        goesOn,  no) \
    X(sarl,     oi(eRM(1, 4)),                        goesOn,  no) \
    X(sarw,     oi(eRM(1, 2)),                        ends,    no) \
    X(sarb,     oi(eRM(1, 1)),                        ends,    no) \
    X(shrl,     oi(eRM(1, 4)),                        goesOn,  no) \
    X(shrw,     oi(eRM(1, 2)),                        goesOn,  no) \
    X(shrb,     oi(eRM(1, 1)),                        goesOn,  no) \
    X(roll,     oi(eRM(1, 4)),                        ends,    no) \
    X(rolw,     oi(eRM(1, 2)),                        ends,    no) \
    X(rolb,     oi(eRM(1, 1)),                        ends,    no) \
    X(rorl,     oi(eRM(1, 4)),                        ends,    no) \
    X(rorw,     oi(eRM(1, 2)),                        ends,    no) \
    X(rorb,     oi(eRM(1, 1)),                        ends,    no) \
    X(shldl,    oi(eRRM(4, 4, 4), eRM(4, 4)),         ends,    no) \
    X(shrdl,    oi(eRRM(4, 4, 4), eRM(4, 4)),         ends,    no) \
    X(addl,     oi(eRM(4, 4)),                        goesOn,  no) \
    X(addw,     oi(eRM(2, 2)),                        goesOn,  no) \
    X(addb,     oi(eRM(1, 1)),                        goesOn,  no) \
    X(adcl,     oi(eRM(4, 4)),                        ends,    no) \
    X(subl,     oi(eRM(4, 4)),                        goesOn,  no) \
    X(subw,     oi(eRM(2, 2)),                        goesOn,  no) \
    X(subb,     oi(eRM(1, 1)),                        goesOn,  no) \
    X(sbbl,     oi(eRM(4, 4)),                        ends,    no) \
    X(imull,    oi(eM(4), eRM(4, 4), eRRM(4, 4, 4)),  ends,    no) \
    X(imulw,    oi(eM(2), eRM(2, 2)),                 ends,    no) \
    X(imulb,    oi(eM(1)),                            ends,    no) \
    X(mull,     oi(eM(4)),                            ends,    no) \
    X(divl,     oi(eM(4)),                            ends,    no) \
    X(divw,     oi(eM(2)),                            ends,    no) \
    X(divb,     oi(eM(1)),                            ends,    no) \
    X(idivl,    oi(eM(4)),                            ends,    no) \
    X(xorl,     oi(eRM(4, 4)),                        goesOn,  no) \
    X(xorw,     oi(eRM(2, 2)),                        goesOn,  no) \
    X(xorb,     oi(eRM(1, 1)),                        goesOn,  no) \
    X(andl,     oi(eRM(4, 4)),                        goesOn,  no) \
    X(andw,     oi(eRM(2, 2)),                        goesOn,  no) \
    X(andb,     oi(eRM(1, 1)),                        goesOn,  no) \
    X(orl,      oi(eRM(4, 4)),                        goesOn,  no) \
    X(orw,      oi(eRM(2, 2)),                        goesOn,  no) \
    X(orb,      oi(eRM(1, 1)),                        goesOn,  no) \
    X(incl,     oi(eM(4)),                            goesOn,  no) \
    X(incw,     oi(eM(2)),                            goesOn,  no) \
    X(incb,     oi(eM(1)),                            goesOn,  no) \
    X(decl,     oi(eM(4)),                            goesOn,  no) \
    X(decw,     oi(eM(2)),                            goesOn,  no) \
    X(decb,     oi(eM(1)),                            goesOn,  no) \
    X(negl,     oi(eM(4)),                            ends,    no) \
    X(negw,     oi(eM(2)),                            ends,    no) \
    X(negb,     oi(eM(1)),                            ends,    no) \
    X(testl,    oi(eRR(4, 4)),                        goesOn,  no) \
    X(testw,    oi(eRR(2, 2)),                        goesOn,  no) \
    X(testb,    oi(eRR(1, 1)),                        goesOn,  no) \
    X(leal,     oi(enW(4)),                           goesOn,  no) \
    X(cmpl,     oi(eRR(4, 4)),                        goesOn,  no) \
    X(cmpw,     oi(eRR(2, 2)),                        goesOn,  no) \
    X(cmpb,     oi(eRR(1, 1)),                        goesOn,  no) \
    X(cmpsb,    special(Compare, 1),                  ends,    repzString) \
    X(scasb,    special(Scan, 1),                     ends,    repzString) \
    X(movsl,    special(Move, 4),                     ends,    repString) \
    X(movsw,    special(Move, 2),                     ends,    repString) \
    X(movsb,    special(Move, 1),                     ends,    repString) \
    X(stosl,    special(Store, 4),                    ends,    repString) \
    X(stosw,    special(Store, 2),                    ends,    repString) \
    X(stosb,    special(Store, 1),                    ends,    repString) \
    X(leave,    error(),                              ends,    no) \
    X(ret,      special(Ret, 4),                      ends,    no) \
    X(call,     special(Call, 4),                     ends,    no) \
    X(jmp,      jumpy(),                              ends,    no) \
    X(je,       jumpy(),                              ends,    no) \
    X(jne,      jumpy(),                              ends,    no) \
    X(jl,       jumpy(),                              ends,    no) \
    X(jle,      jumpy(),                              ends,    no) \
    X(jg,       jumpy(),                              ends,    no) \
    X(jge,      jumpy(),                              ends,    no) \
    X(js,       jumpy(),                              ends,    no) \
    X(jns,      jumpy(),                              ends,    no) \
    X(jz,       jumpy(),                              ends,    no) \
    X(jnz,      jumpy(),                              ends,    no) \
    X(jc,       jumpy(),                              ends,    no) \
    X(jnc,      jumpy(),                              ends,    no) \
    X(jo,       jumpy(),                              ends,    no) \
    X(jno,      jumpy(),                              ends,    no) \
    X(ja,       jumpy(),                              ends,    no) \
    X(jae,      jumpy(),                              ends,    no) \
    X(jb,       jumpy(),                              ends,    no) \
    X(jbe,      jumpy(),                              ends,    no) \
    X(jp,       jumpy(),                              ends,    no) \
    X(seta,     oi(eW(1)),                            goesOn,  no) \
    X(setae,    oi(eW(1)),                            goesOn,  no) \
    X(setb,     oi(eW(1)),                            goesOn,  no) \
    X(setbe,    oi(eW(1)),                            goesOn,  no) \
    X(sete,     oi(eW(1)),                            goesOn,  no) \
    X(setne,    oi(eW(1)),                            goesOn,  no) \
    X(setl,     oi(eW(1)),                            goesOn,  no) \
    X(setle,    oi(eW(1)),                            goesOn,  no) \
    X(setg,     oi(eW(1)),                            goesOn,  no) \
    X(setge,    oi(eW(1)),                            goesOn,  no) \
    X(setc,     oi(eW(1)),                            goesOn,  no) \
    X(setcb,    oi(eW(1)),                            goesOn,  no) \
    X(btl,      oi(eRR(4, 4)),                        ends,    no) \
    X(btsl,     oi(eRM(4, 4)),                        ends,    no) \
    X(btrl,     oi(eRM(4, 4)),                        ends,    no) \
    X(btcl,     oi(eRM(4, 4)),                        ends,    no) \
    X(cld,      noEffect(),                           ends,    no) \
    X(cltd,     noEffect(),                           ends,    no) \
    X(cwtl,     noEffect(),                           ends,    no) \
    X(cbtw,     noEffect(),                           ends,    no) \
    X(rep,      error(),                              ends,    repPrefix) \
    X(repz,     error(),                              ends,    repzPrefix) \
    X(repnz,    error(),                              ends,    repzPrefix) \
    X(fild,     oi(eR(4)),                            ends,    no) \
    X(fildl,    oi(eR(4)),                            ends,    no) \
    X(fildll,   oi(eR(8)),                            ends,    no) \
    /* x87 arithmetic: with one operand a memory read, with two only stack registers. */ \
    X(fsubp,    oi(eRM(8, 8)),                        ends,    no) \
    X(fsubr,    oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fsubrp,   oi(eRM(8, 8)),                        ends,    no) \
    X(fsubrl,   oi(eR(8)),                            goesOn,  no) \
    X(fsubrs,   oi(eR(4)),                            ends,    no) \
    X(fsubs,    oi(eR(4)),                            ends,    no) \
    X(fsubl,    oi(eR(8)),                            goesOn,  no) \
    X(fsub,     oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(faddp,    oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fadds,    oi(eR(4)),                            ends,    no) \
    X(faddl,    oi(eR(8)),                            goesOn,  no) \
    X(fadd,     oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fiaddl,   oi(eR(4)),                            ends,    no) \
    X(fmul,     oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fmuls,    oi(eR(4)),                            ends,    no) \
    X(fmull,    oi(eR(8)),                            ends,    no) \
    X(fmulp,    oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fimull,   oi(eR(8)),                            ends,    no) \
    X(fdiv,     oi(eRM(8, 8)),                        ends,    no) \
    X(fdivp,    oi(eRM(8, 8)),                        ends,    no) \
    X(fdivr,    oi(eRM(8, 8)),                        ends,    no) \
    X(fdivrs,   oi(eR(4)),                            ends,    no) \
    X(fdivrl,   oi(eR(8)),                            ends,    no) \
    X(fdivrp,   oi(eRM(8, 8)),                        ends,    no) \
    X(fidivl,   oi(eR(4)),                            ends,    no) \
    X(fidivrl,  oi(eR(4)),                            ends,    no) \
    X(fdivl,    oi(eR(8)),                            ends,    no) \
    X(fdivs,    oi(eR(4)),                            ends,    no) \
    X(fprem,    noEffect(),                           ends,    no) \
    /* The extended-precision load and store (fldt, fstpt) count 8 bytes, like the doubles. */ \
    X(fstp,     oi(eW(8)),                            goesOn,  no) \
    X(fsts,     oi(eW(4)),                            ends,    no) \
    X(fstps,    oi(eW(4)),                            ends,    no) \
    X(fstl,     oi(eW(8)),                            ends,    no) \
    X(fstpl,    oi(eW(8)),                            goesOn,  no) \
    X(fstpt,    oi(eW(8)),                            ends,    no) \
    X(fst,      oi(eW(8)),                            ends,    no) \
    X(fistl,    oi(eW(4)),                            ends,    no) \
    X(fistpl,   oi(eW(4)),                            ends,    no) \
    X(fistpll,  oi(eW(8)),                            ends,    no) \
    X(fld,      oi(eR(8)),                            ends,    no) \
    X(flds,     oi(eR(4)),                            ends,    no) \
    X(fldl,     oi(eR(8)),                            goesOn,  no) \
    X(fldt,     oi(eR(8)),                            ends,    no) \
    X(fldz,     noEffect(),                           ends,    no) \
    X(fld1,     noEffect(),                           goesOn,  no) \
    X(fldl2e,   noEffect(),                           ends,    no) \
    X(fldln2,   noEffect(),                           ends,    no) \
    X(fchs,     noEffect(),                           ends,    no) \
    X(fsin,     noEffect(),                           ends,    no) \
    X(fcos,     noEffect(),                           ends,    no) \
    X(fptan,    noEffect(),                           ends,    no) \
    X(fsqrt,    noEffect(),                           ends,    no) \
    X(fpatan,   noEffect(),                           ends,    no) \
    X(fabs,     noEffect(),                           ends,    no) \
    X(f2xm1,    noEffect(),                           ends,    no) \
    X(fscale,   noEffect(),                           ends,    no) \
    X(fyl2x,    noEffect(),                           ends,    no) \
    X(fucom,    noEffect(),                           ends,    no) \
    X(fucomp,   noEffect(),                           ends,    no) \
    X(fucompp,  noEffect(),                           ends,    no) \
    X(fcomp,    noEffect(),                           ends,    no) \
    X(fcompp,   noEffect(),                           ends,    no) \
    X(fcoml,    oi(eR(8)),                            goesOn,  no) \
    X(fcompl,   oi(eR(8)),                            ends,    no) \
    X(ficompl,  oi(eR(4)),                            ends,    no) \
    X(fcoms,    oi(eR(4)),                            ends,    no) \
    X(fcom,     oi(eR(8)),                            ends,    no) \
    X(fcomps,   oi(eR(4)),                            ends,    no) \
    X(fnstsw,   oi(eW(2)),                            goesOn,  no) \
    X(fnstcw,   oi(eW(2)),                            ends,    no) \
    X(fldcw,    oi(eR(2)),                            ends,    no) \
    X(frndint,  noEffect(),                           ends,    no) \
    X(fxch,     noEffect(),                           ends,    no) \
    X(sahf,     noEffect(),                           ends,    no) \
    X(nop,      noEffect(),                           ends,    no) \
    /* the end of the list: every record above ends in a backslash */
// clang-format on
