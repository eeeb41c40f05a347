#pragma once
// The instruction set the program understands, one record per opcode. Every
// table and rule about opcodes is made from this list: the enumerator and its
// names (model/Opcode.h), the operand-effect table and the opcodes after which
// a basic block goes on (x86/OperandInfo.cpp), the special rules of the
// classification (x86/Classify.cpp) and the repeat-prefix expansion
// (analysis/Simplifier.cpp). Adding an opcode is adding its line here.
//
// PELLORK_INSTRUCTION_SET(X) expands X(mnemonic, position, info, block, repeat)
// once per opcode, in declaration order: a record's place in the list is its
// ordinal. Every expansion takes all five parts by name, so a record that
// lacks one does not build. A new opcode goes at the end, with the next
// position, so that the ordinals and places of the others stay.
//
//   mnemonic  the assembler text, at most kMaxMnemonic bytes; the enumerator is
//             O_ followed by it.
//   position  the 1-based place of the opcode's entry in the operand-effect
//             table, which keeps an order of its own; every place from 1 to
//             the number of opcodes is taken exactly once.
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
    /* X(mnemonic, position, info, block, repeat) */ \
    X(movl,      1, oi(eRW(4, 4)),                        goesOn,  no) \
    X(movw,      2, oi(eRW(2, 2)),                        goesOn,  no) \
    X(movb,      3, oi(eRW(1, 1)),                        goesOn,  no) \
    X(movzbw,    4, oi(eRW(1, 2)),                        goesOn,  no) \
    X(movzbl,    5, oi(eRW(1, 4)),                        goesOn,  no) \
    X(movzwl,    6, oi(eRW(2, 4)),                        goesOn,  no) \
    X(movsbw,    7, oi(eRW(1, 2)),                        goesOn,  no) \
    X(movsbl,    8, oi(eRW(1, 4)),                        goesOn,  no) \
    X(movswl,    9, oi(eRW(2, 4)),                        goesOn,  no) \
    X(pushl,    10, special(Push, 4),                     goesOn,  no) \
    X(popl,     11, special(Pop, 4),                      goesOn,  no) \
    X(pushfl,   12, error(),                              ends,    no) \
    X(popfl,    13, error(),                              ends,    no) \
    X(notl,     65, oi(eM(4)),                            ends,    no) \
    X(notw,     66, oi(eM(2)),                            ends,    no) \
    X(notb,     67, oi(eM(1)),                            ends,    no) \
    X(sall,     14, oi(eRM(1, 4)),                        goesOn,  no) \
    X(salw,     15, oi(eRM(1, 2)),                        goesOn,  no) \
    X(salb,     16, oi(eRM(1, 1)),                        goesOn,  no) \
    X(sarl,     17, oi(eRM(1, 4)),                        goesOn,  no) \
    X(sarw,     18, oi(eRM(1, 2)),                        ends,    no) \
    X(sarb,     19, oi(eRM(1, 1)),                        ends,    no) \
    X(shrl,     20, oi(eRM(1, 4)),                        goesOn,  no) \
    X(shrw,     21, oi(eRM(1, 2)),                        goesOn,  no) \
    X(shrb,     22, oi(eRM(1, 1)),                        goesOn,  no) \
    X(roll,     23, oi(eRM(1, 4)),                        ends,    no) \
    X(rolw,     24, oi(eRM(1, 2)),                        ends,    no) \
    X(rolb,     25, oi(eRM(1, 1)),                        ends,    no) \
    X(rorl,     26, oi(eRM(1, 4)),                        ends,    no) \
    X(rorw,     27, oi(eRM(1, 2)),                        ends,    no) \
    X(rorb,     28, oi(eRM(1, 1)),                        ends,    no) \
    X(shldl,    29, oi(eRRM(4, 4, 4), eRM(4, 4)),         ends,    no) \
    X(shrdl,    30, oi(eRRM(4, 4, 4), eRM(4, 4)),         ends,    no) \
    X(addl,     31, oi(eRM(4, 4)),                        goesOn,  no) \
    X(addw,     32, oi(eRM(2, 2)),                        goesOn,  no) \
    X(addb,     33, oi(eRM(1, 1)),                        goesOn,  no) \
    X(adcl,     34, oi(eRM(4, 4)),                        ends,    no) \
    X(subl,     35, oi(eRM(4, 4)),                        goesOn,  no) \
    X(subw,     36, oi(eRM(2, 2)),                        goesOn,  no) \
    X(subb,     37, oi(eRM(1, 1)),                        goesOn,  no) \
    X(sbbl,     38, oi(eRM(4, 4)),                        ends,    no) \
    X(imull,    39, oi(eM(4), eRM(4, 4), eRRM(4, 4, 4)),  ends,    no) \
    X(imulw,    41, oi(eM(2), eRM(2, 2)),                 ends,    no) \
    X(imulb,    40, oi(eM(1)),                            ends,    no) \
    X(mull,     42, oi(eM(4)),                            ends,    no) \
    X(divl,     44, oi(eM(4)),                            ends,    no) \
    X(divw,     45, oi(eM(2)),                            ends,    no) \
    X(divb,     46, oi(eM(1)),                            ends,    no) \
    X(idivl,    43, oi(eM(4)),                            ends,    no) \
    X(xorl,     47, oi(eRM(4, 4)),                        goesOn,  no) \
    X(xorw,     48, oi(eRM(2, 2)),                        goesOn,  no) \
    X(xorb,     49, oi(eRM(1, 1)),                        goesOn,  no) \
    X(andl,     50, oi(eRM(4, 4)),                        goesOn,  no) \
    X(andw,     51, oi(eRM(2, 2)),                        goesOn,  no) \
    X(andb,     52, oi(eRM(1, 1)),                        goesOn,  no) \
    X(orl,      53, oi(eRM(4, 4)),                        goesOn,  no) \
    X(orw,      54, oi(eRM(2, 2)),                        goesOn,  no) \
    X(orb,      55, oi(eRM(1, 1)),                        goesOn,  no) \
    X(incl,     56, oi(eM(4)),                            goesOn,  no) \
    X(incw,     57, oi(eM(2)),                            goesOn,  no) \
    X(incb,     58, oi(eM(1)),                            goesOn,  no) \
    X(decl,     59, oi(eM(4)),                            goesOn,  no) \
    X(decw,     60, oi(eM(2)),                            goesOn,  no) \
    X(decb,     61, oi(eM(1)),                            goesOn,  no) \
    X(negl,     62, oi(eM(4)),                            ends,    no) \
    X(negw,     63, oi(eM(2)),                            ends,    no) \
    X(negb,     64, oi(eM(1)),                            ends,    no) \
    X(testl,    68, oi(eRR(4, 4)),                        goesOn,  no) \
    X(testw,    69, oi(eRR(2, 2)),                        goesOn,  no) \
    X(testb,    70, oi(eRR(1, 1)),                        goesOn,  no) \
    X(leal,     71, oi(enW(4)),                           goesOn,  no) \
    X(cmpl,     72, oi(eRR(4, 4)),                        goesOn,  no) \
    X(cmpw,     73, oi(eRR(2, 2)),                        goesOn,  no) \
    X(cmpb,     74, oi(eRR(1, 1)),                        goesOn,  no) \
    X(cmpsb,    75, special(Compare, 1),                  ends,    repzString) \
    X(scasb,    76, special(Scan, 1),                     ends,    repzString) \
    X(movsl,    77, special(Move, 4),                     ends,    repString) \
    X(movsw,    78, special(Move, 2),                     ends,    repString) \
    X(movsb,    79, special(Move, 1),                     ends,    repString) \
    X(stosl,    80, special(Store, 4),                    ends,    repString) \
    X(stosw,    81, special(Store, 2),                    ends,    repString) \
    X(stosb,    82, special(Store, 1),                    ends,    repString) \
    X(leave,    83, error(),                              ends,    no) \
    X(ret,      84, special(Ret, 4),                      ends,    no) \
    X(call,     85, special(Call, 4),                     ends,    no) \
    X(jmp,      86, jumpy(),                              ends,    no) \
    X(je,       87, jumpy(),                              ends,    no) \
    X(jne,      88, jumpy(),                              ends,    no) \
    X(jl,       89, jumpy(),                              ends,    no) \
    X(jle,      90, jumpy(),                              ends,    no) \
    X(jg,       91, jumpy(),                              ends,    no) \
    X(jge,      92, jumpy(),                              ends,    no) \
    X(js,       93, jumpy(),                              ends,    no) \
    X(jns,      94, jumpy(),                              ends,    no) \
    X(jz,       95, jumpy(),                              ends,    no) \
    X(jnz,      96, jumpy(),                              ends,    no) \
    X(jc,       97, jumpy(),                              ends,    no) \
    X(jnc,      98, jumpy(),                              ends,    no) \
    X(jo,       99, jumpy(),                              ends,    no) \
    X(jno,     100, jumpy(),                              ends,    no) \
    X(ja,      101, jumpy(),                              ends,    no) \
    X(jae,     102, jumpy(),                              ends,    no) \
    X(jb,      103, jumpy(),                              ends,    no) \
    X(jbe,     104, jumpy(),                              ends,    no) \
    X(jp,      105, jumpy(),                              ends,    no) \
    X(seta,    106, oi(eW(1)),                            goesOn,  no) \
    X(setae,   107, oi(eW(1)),                            goesOn,  no) \
    X(setb,    108, oi(eW(1)),                            goesOn,  no) \
    X(setbe,   109, oi(eW(1)),                            goesOn,  no) \
    X(sete,    110, oi(eW(1)),                            goesOn,  no) \
    X(setne,   111, oi(eW(1)),                            goesOn,  no) \
    X(setl,    112, oi(eW(1)),                            goesOn,  no) \
    X(setle,   113, oi(eW(1)),                            goesOn,  no) \
    X(setg,    114, oi(eW(1)),                            goesOn,  no) \
    X(setge,   115, oi(eW(1)),                            goesOn,  no) \
    X(setc,    116, oi(eW(1)),                            goesOn,  no) \
    X(setcb,   117, oi(eW(1)),                            goesOn,  no) \
    X(btl,     118, oi(eRR(4, 4)),                        ends,    no) \
    X(btsl,    119, oi(eRM(4, 4)),                        ends,    no) \
    X(btrl,    121, oi(eRM(4, 4)),                        ends,    no) \
    X(btcl,    120, oi(eRM(4, 4)),                        ends,    no) \
    X(cld,     122, noEffect(),                           ends,    no) \
    X(cltd,    123, noEffect(),                           ends,    no) \
    X(cwtl,    124, noEffect(),                           ends,    no) \
    X(cbtw,    125, noEffect(),                           ends,    no) \
    X(rep,     126, error(),                              ends,    repPrefix) \
    X(repz,    127, error(),                              ends,    repzPrefix) \
    X(repnz,   128, error(),                              ends,    repzPrefix) \
    X(fild,    133, oi(eR(4)),                            ends,    no) \
    X(fildl,   134, oi(eR(4)),                            ends,    no) \
    X(fildll,  135, oi(eR(8)),                            ends,    no) \
    /* x87 arithmetic: with one operand a memory read, with two only stack registers. */ \
    X(fsubp,   165, oi(eRM(8, 8)),                        ends,    no) \
    X(fsubr,   172, oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fsubrp,  166, oi(eRM(8, 8)),                        ends,    no) \
    X(fsubrl,  167, oi(eR(8)),                            goesOn,  no) \
    X(fsubrs,  168, oi(eR(4)),                            ends,    no) \
    X(fsubs,   169, oi(eR(4)),                            ends,    no) \
    X(fsubl,   170, oi(eR(8)),                            goesOn,  no) \
    X(fsub,    171, oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(faddp,   160, oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fadds,   161, oi(eR(4)),                            ends,    no) \
    X(faddl,   162, oi(eR(8)),                            goesOn,  no) \
    X(fadd,    164, oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fiaddl,  163, oi(eR(4)),                            ends,    no) \
    X(fmul,    173, oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fmuls,   174, oi(eR(4)),                            ends,    no) \
    X(fmull,   175, oi(eR(8)),                            ends,    no) \
    X(fmulp,   176, oi(eR(8), eRM(8, 8)),                 ends,    no) \
    X(fimull,  177, oi(eR(8)),                            ends,    no) \
    X(fdiv,    178, oi(eRM(8, 8)),                        ends,    no) \
    X(fdivp,   179, oi(eRM(8, 8)),                        ends,    no) \
    X(fdivr,   180, oi(eRM(8, 8)),                        ends,    no) \
    X(fdivrs,  182, oi(eR(4)),                            ends,    no) \
    X(fdivrl,  181, oi(eR(8)),                            ends,    no) \
    X(fdivrp,  183, oi(eRM(8, 8)),                        ends,    no) \
    X(fidivl,  185, oi(eR(4)),                            ends,    no) \
    X(fidivrl, 184, oi(eR(4)),                            ends,    no) \
    X(fdivl,   186, oi(eR(8)),                            ends,    no) \
    X(fdivs,   187, oi(eR(4)),                            ends,    no) \
    X(fprem,   188, noEffect(),                           ends,    no) \
    /* The extended-precision load and store (fldt, fstpt) count 8 bytes, like the doubles. */ \
    X(fstp,    138, oi(eW(8)),                            goesOn,  no) \
    X(fsts,    140, oi(eW(4)),                            ends,    no) \
    X(fstps,   139, oi(eW(4)),                            ends,    no) \
    X(fstl,    136, oi(eW(8)),                            ends,    no) \
    X(fstpl,   137, oi(eW(8)),                            goesOn,  no) \
    X(fstpt,   141, oi(eW(8)),                            ends,    no) \
    X(fst,     145, oi(eW(8)),                            ends,    no) \
    X(fistl,   142, oi(eW(4)),                            ends,    no) \
    X(fistpl,  143, oi(eW(4)),                            ends,    no) \
    X(fistpll, 144, oi(eW(8)),                            ends,    no) \
    X(fld,     129, oi(eR(8)),                            ends,    no) \
    X(flds,    132, oi(eR(4)),                            ends,    no) \
    X(fldl,    131, oi(eR(8)),                            goesOn,  no) \
    X(fldt,    130, oi(eR(8)),                            ends,    no) \
    X(fldz,    146, noEffect(),                           ends,    no) \
    X(fld1,    147, noEffect(),                           goesOn,  no) \
    X(fldl2e,  148, noEffect(),                           ends,    no) \
    X(fldln2,  149, noEffect(),                           ends,    no) \
    X(fchs,    150, noEffect(),                           ends,    no) \
    X(fsin,    151, noEffect(),                           ends,    no) \
    X(fcos,    152, noEffect(),                           ends,    no) \
    X(fptan,   153, noEffect(),                           ends,    no) \
    X(fsqrt,   154, noEffect(),                           ends,    no) \
    X(fpatan,  155, noEffect(),                           ends,    no) \
    X(fabs,    156, noEffect(),                           ends,    no) \
    X(f2xm1,   157, noEffect(),                           ends,    no) \
    X(fscale,  158, noEffect(),                           ends,    no) \
    X(fyl2x,   159, noEffect(),                           ends,    no) \
    X(fucom,   189, noEffect(),                           ends,    no) \
    X(fucomp,  190, noEffect(),                           ends,    no) \
    X(fucompp, 191, noEffect(),                           ends,    no) \
    X(fcomp,   192, noEffect(),                           ends,    no) \
    X(fcompp,  193, noEffect(),                           ends,    no) \
    X(fcoml,   195, oi(eR(8)),                            goesOn,  no) \
    X(fcompl,  198, oi(eR(8)),                            ends,    no) \
    X(ficompl, 199, oi(eR(4)),                            ends,    no) \
    X(fcoms,   194, oi(eR(4)),                            ends,    no) \
    X(fcom,    196, oi(eR(8)),                            ends,    no) \
    X(fcomps,  197, oi(eR(4)),                            ends,    no) \
    X(fnstsw,  200, oi(eW(2)),                            goesOn,  no) \
    X(fnstcw,  201, oi(eW(2)),                            ends,    no) \
    X(fldcw,   202, oi(eR(2)),                            ends,    no) \
    X(frndint, 204, noEffect(),                           ends,    no) \
    X(fxch,    203, noEffect(),                           ends,    no) \
    X(sahf,    205, noEffect(),                           ends,    no) \
    X(nop,     206, noEffect(),                           ends,    no) \
    /* the end of the list: every record above ends in a backslash */
// clang-format on
