#include "x86/Classify.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/Pretty.h"
#include "support/PrettyForms.h"
#include "support/RunStage.h"

namespace pellork {
namespace {

using O = Opcode;
using R = Register;
using Ops = std::vector<Operand>;

// Operands as the reader builds them.
Operand reg(R r) { return OP_REG{r}; }
Operand imm(const char* n) { return OP_LIT{constOf(posNum(n))}; }
// A label used as a value, not as a location: pushl of it gives just the stack write, with no
// read.
Operand immLabel(const char* l) { return OP_LIT{constOf(posLabel(l))}; }
Operand sym(const char* s) { return OP_D{constOf(posName(s))}; }
// Built exactly like sym, so isMemOp cannot tell a jump target from a variable. That `jmp .L5`
// reports no access has to come from the rule for jumps, not from the operand.
Operand label(const char* l) { return OP_D{constOf(posLabel(l))}; }
Operand at(const char* disp, R base) {
    return Operand(std::in_place_type<OP_DA>, constOf(posNum(disp)), AddrMode(std::in_place_type<AM_B>, base));
}
// The minus sign is a node of its own around the number, so the displacement is passed without it:
// atNeg("4", R::EBP) prints as -4(%ebp).
Operand atNeg(const char* disp, R base) {
    return Operand(std::in_place_type<OP_DA>, Const{{Neg{UF_NUM{disp}}}}, AddrMode(std::in_place_type<AM_B>, base));
}
Operand ind(R base) { return Operand(std::in_place_type<OP_A>, AddrMode(std::in_place_type<AM_B>, base)); }
// Can be nested; star(star(x)) is used below for forms that stay undecidable after a jump or call
// has taken off one star.
Operand star(Operand o) { return opStar(std::move(o)); }

std::string debugText(Opcode op, const Ops& ops) { return ppInsn(PPMode::PPDebug, someAnnsNone(), op, ops); }

// Kind, size and the operand's final text of every access, joined by " | ".
std::string describe(const std::vector<Annotation>& anns) {
    std::string out;
    for (const Annotation& a : anns) {
        if (!out.empty()) out += " | ";
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                // The branch is picked at compile time because text, size and op are looked up in
                // the concrete type of x; an ordinary if would have to compile both branches for
                // each annotation type.
                if constexpr (std::is_same_v<T, AnnC>) {
                    out += "C " + x.text;
                } else {
                    // What is neither AnnC, AnnR nor AnnM falls through to W, so a new annotation
                    // type would need its own branch here.
                    out += std::is_same_v<T, AnnR> ? "R" : std::is_same_v<T, AnnM> ? "M" : "W";
                    // A four-byte read of 8(%ebp) comes out as "R4 8(%ebp)".
                    out += std::to_string(x.size) + " " + ppOperand(PPMode::PPFinal, x.op);
                }
            },
            a);
    }
    return out;
}

using testing::failureOf;

const std::string kIncomplete = "\npellork: Unhandled instruction set artefact:\n   ";
const std::string kInternal = "\npellork: Internal error: ";
// The text raised when the memory test meets a starred operand, whatever is under the star.
const std::string kStar = kIncomplete + "isMemOp: not sure about *-form\n";

// One instruction and the describe() text expected for it; an empty text means that no access is
// reported.
struct Case {
    Opcode op;
    Ops operands;
    const char* accesses;
};

TEST(Classify, AccessesOfTheCasesThatMatter) {
    const Case cases[] = {
        // Table-driven alternatives: registers and immediates drop out.
        {O::O_movl, {reg(R::EAX), reg(R::EBX)}, ""},
        {O::O_movl, {at("8", R::EBP), reg(R::EAX)}, "R4 8(%ebp)"},
        {O::O_movl, {imm("0"), atNeg("4", R::EBP)}, "W4 -4(%ebp)"},
        {O::O_movl, {at("8", R::EBP), at("12", R::EBP)}, "R4 8(%ebp) | W4 12(%ebp)"},
        {O::O_movzbl, {ind(R::EDX), reg(R::EAX)}, "R1 (%edx)"},
        {O::O_addl, {imm("1"), sym("counter")}, "M4 counter"},
        {O::O_subb, {reg(R::AL), at("3", R::EAX)}, "M1 3(%eax)"},
        {O::O_cmpl, {reg(R::EAX), at("8", R::EBP)}, "R4 8(%ebp)"},
        {O::O_testb, {imm("1"), ind(R::EAX)}, "R1 (%eax)"},
        {O::O_sarw, {imm("1"), ind(R::EAX)}, "M2 (%eax)"},
        // leal's first operand only names an address.
        {O::O_leal, {at("8", R::EBP), reg(R::EAX)}, ""},
        {O::O_leal, {at("8", R::EBP), atNeg("4", R::EBP)}, "W4 -4(%ebp)"},
        // imull: one, two and three operands take different alternatives.
        {O::O_imull, {at("8", R::EBP)}, "M4 8(%ebp)"},
        {O::O_imull, {at("8", R::EBP), reg(R::EAX)}, "R4 8(%ebp)"},
        {O::O_imull, {imm("12"), reg(R::EAX), reg(R::EDX)}, ""},
        {O::O_imull, {imm("12"), at("8", R::EBP), atNeg("4", R::EBP)}, "R4 8(%ebp) | M4 -4(%ebp)"},
        // Every slot of the alternative that fits, in operand order.
        {O::O_imull, {at("12", R::EBP), at("8", R::EBP), atNeg("4", R::EBP)},
         "R4 12(%ebp) | R4 8(%ebp) | M4 -4(%ebp)"},
        {O::O_shldl, {ind(R::ECX), at("8", R::EBP), sym("x")}, "R4 (%ecx) | R4 8(%ebp) | M4 x"},
        {O::O_imulw, {at("2", R::EBP), reg(R::AX)}, "R2 2(%ebp)"},
        // shldl with two operands skips the three-operand alternative.
        {O::O_shldl, {reg(R::EAX), at("8", R::EBP)}, "M4 8(%ebp)"},
        {O::O_shrdl, {imm("3"), reg(R::EAX), at("8", R::EBP)}, "M4 8(%ebp)"},
        {O::O_setne, {at("8", R::EBP)}, "W1 8(%ebp)"},
        {O::O_btl, {imm("3"), at("8", R::EBP)}, "R4 8(%ebp)"},
        {O::O_btsl, {imm("3"), at("8", R::EBP)}, "M4 8(%ebp)"},
        // x87 sizes as the table has them.
        {O::O_fstpt, {at("16", R::ESP)}, "W8 16(%esp)"},
        {O::O_fldt, {at("16", R::ESP)}, "R8 16(%esp)"},
        {O::O_fimull, {at("8", R::EBP)}, "R8 8(%ebp)"},
        {O::O_fiaddl, {at("8", R::EBP)}, "R4 8(%ebp)"},
        {O::O_fild, {at("8", R::EBP)}, "R4 8(%ebp)"},
        {O::O_fadd, {at("8", R::EBP)}, "R8 8(%ebp)"},
        {O::O_fadd, {reg(R::ST_1), reg(R::ST_0)}, ""},
        {O::O_fnstcw, {atNeg("2", R::EBP)}, "W2 -2(%ebp)"},
        {O::O_fnstsw, {reg(R::AX)}, ""},
        // No effect: operands are never looked at, not even a star.
        {O::O_fcomp, {at("8", R::EBP)}, ""},
        {O::O_fcom, {at("8", R::EBP)}, "R8 8(%ebp)"},
        {O::O_fxch, {reg(R::ST_1)}, ""},
        {O::O_cld, {}, ""},
        {O::O_nop, {}, ""},
        {O::O_nop, {star(star(reg(R::EAX))), imm("1")}, ""},
        // Control transfers.
        {O::O_jmp, {label(".L5")}, ""},
        {O::O_je, {label(".L5")}, ""},
        {O::O_jmp, {star(reg(R::EAX))}, ""},
        {O::O_jmp, {OP_DA{constOf(posLabel(".L4")), AM_IS{R::EAX, "4"}}}, ""},
        {O::O_jmp, {star(OP_DA{constOf(posLabel(".L4")), AM_IS{R::EAX, "4"}})}, "R4 .L4(,%eax,4)"},
        // Stack rules.
        {O::O_call, {sym("foo")}, "W4 4(%esp)"},
        {O::O_call, {star(reg(R::EDX))}, "W4 4(%esp)"},
        {O::O_call, {star(at("12", R::EBX))}, "R4 12(%ebx) | W4 4(%esp)"},
        {O::O_call, {at("12", R::EBX)}, "W4 4(%esp)"},
        {O::O_pushl, {reg(R::EBP)}, "W4 4(%esp)"},
        {O::O_pushl, {immLabel(".LC0")}, "W4 4(%esp)"},
        {O::O_pushl, {at("8", R::EBP)}, "R4 8(%ebp) | W4 4(%esp)"},
        {O::O_popl, {reg(R::EBX)}, "R4 8(%esp)"},
        {O::O_popl, {at("4", R::EAX)}, "R4 8(%esp) | W4 4(%eax)"},
        {O::O_ret, {}, "R4 8(%esp)"},
        {O::O_ret, {imm("8")}, "R4 8(%esp)"},
        // String rules.
        {O::O_cmpsb, {}, "R1 (%edi) | R1 (%esi)"},
        {O::O_scasb, {}, "R1 (%edi)"},
        {O::O_movsl, {}, "R4 (%esi) | W4 (%edi)"},
        {O::O_movsw, {}, "R2 (%esi) | W2 (%edi)"},
        {O::O_movsb, {}, "R1 (%esi) | W1 (%edi)"},
        {O::O_stosl, {}, "W4 (%edi)"},
        {O::O_stosw, {}, "W2 (%edi)"},
        {O::O_stosb, {}, "W1 (%edi)"},
        // An operand that names the stack slot itself is recorded as written.
        {O::O_movl, {at("4", R::ESP), reg(R::EAX)}, "R4 4(%esp)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(debugText(c.op, c.operands));
        const SomeAnns result = classify(c.op, c.operands);
        EXPECT_FALSE(result.pending);
        EXPECT_EQ(describe(result.walk()), c.accesses);
    }
}

// The store slot serves pushl and call, the load slot popl and ret. Both are constants that do not
// depend on the instruction's own operands, so the expected texts above can spell them out as
// 4(%esp) and 8(%esp).
TEST(Classify, ImplicitOperandsAreTheFixedSlots) {
    EXPECT_EQ(ppOperand(PPMode::PPFinal, stackStoreSlot()), "4(%esp)");
    EXPECT_EQ(ppOperand(PPMode::PPFinal, stackLoadSlot()), "8(%esp)");
    EXPECT_EQ(ppOperand(PPMode::PPFinal, stringSource()), "(%esi)");
    EXPECT_EQ(ppOperand(PPMode::PPFinal, stringDest()), "(%edi)");
    // Equal to what the reader makes of the same text.
    EXPECT_TRUE(stackStoreSlot() == at("4", R::ESP));
    EXPECT_TRUE(stackLoadSlot() == at("8", R::ESP));
}

// The message is a std::string, not a plain pointer as in Case, because it is put together at run
// time from a prefix and the rest.
struct FailureCase {
    Opcode op;
    Ops operands;
    std::string message;
};

TEST(Classify, FailuresAndTheirTexts) {
    // Three groups: opcodes that must have been simplified away earlier, operand counts that fit
    // no alternative, and starred operands. The parentheses around the operand information belong
    // to the message itself, since OI_Jumpy stands in them too although it prints without any at
    // either precedence.
    const FailureCase cases[] = {
        {O::O_pushfl, {}, kInternal + "unsimplified opcode: pushfl\n"},
        {O::O_popfl, {}, kInternal + "unsimplified opcode: popfl\n"},
        {O::O_rep, {}, kInternal + "unsimplified opcode: rep\n"},
        {O::O_repz, {}, kInternal + "unsimplified opcode: repz\n"},
        {O::O_repnz, {}, kInternal + "unsimplified opcode: repnz\n"},
        {O::O_leave, {}, kInternal + "unsimplified opcode: leave\n"},
        {O::O_leave, {reg(R::EBP)}, kInternal + "unsimplified opcode: leave %ebp\n"},
        {O::O_movl, {reg(R::EAX)}, kIncomplete + "operand info (OI [OE_RW 4 4]) doesn't match operand(s): movl %eax\n"},
        {O::O_fdiv, {at("8", R::EBP)},
         kIncomplete + "operand info (OI [OE_RM 8 8]) doesn't match operand(s): fdiv 8(%ebp)\n"},
        {O::O_imulb, {imm("2"), reg(R::AL)},
         kIncomplete + "operand info (OI [OE_M 1]) doesn't match operand(s): imulb $2,%al\n"},
        {O::O_imull, {reg(R::EAX), reg(R::EBX), reg(R::ECX), reg(R::EDX)},
         kIncomplete +
             "operand info (OI [OE_M 4,OE_RM 4 4,OE_RRM 4 4 4]) doesn't match operand(s): imull %eax,%ebx,%ecx,%edx\n"},
        {O::O_jmp, {}, kIncomplete + "operand info (OI_Jumpy) doesn't match operand(s): jmp\n"},
        {O::O_jne, {label(".L1"), label(".L2")},
         kIncomplete + "operand info (OI_Jumpy) doesn't match operand(s): jne .L1,.L2\n"},
        {O::O_pushl, {}, kIncomplete + "operand info (OI_Special) doesn't match operand(s): pushl\n"},
        {O::O_call, {sym("f"), sym("g")}, kIncomplete + "operand info (OI_Special) doesn't match operand(s): call f,g\n"},
        // The operand count is checked before any memory test.
        {O::O_movl, {star(reg(R::EAX))},
         kIncomplete + "operand info (OI [OE_RW 4 4]) doesn't match operand(s): movl *%eax\n"},
        // Undecidable memory tests with no access before them fail at once.
        {O::O_movl, {star(reg(R::EAX)), reg(R::EBX)}, kStar},
        {O::O_movl, {star(reg(R::EAX)), at("8", R::EBP)}, kStar},
        {O::O_movl, {reg(R::EBX), star(reg(R::EAX))}, kStar},
        {O::O_pushl, {star(at("8", R::EBP))}, kStar},
        {O::O_jmp, {star(star(sym("x")))}, kStar},
        {O::O_call, {star(star(reg(R::EAX)))}, kStar},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(debugText(c.op, c.operands));
        // The result is dropped and walk() is not called, so a case passes just when classify
        // itself throws. A failure left in pending would show up here as "<no failure>".
        EXPECT_EQ(failureOf([&] { classify(c.op, c.operands); }), c.message);
    }
}

// The report of an unhandled case names our source file, line and function,
// and it is part of the run's output: moving the code that raises it changes
// what the program writes, and this is where that shows.
TEST(Classify, PoplWithoutExactlyOneOperandIsAnUnhandledCase) {
    for (const Ops& ops : {Ops{}, Ops{reg(R::EAX), reg(R::EBX)}})
        EXPECT_EQ(failureOf([&] { classify(O::O_popl, ops); }),
                  "src/x86/Classify.cpp:264: unhandled case in function `classifySpecial'\n\n");
}

// An undecidable test behind good accesses keeps them; the failure is raised
// by whoever walks past them.
TEST(Classify, FailureBehindAccessesIsDeferred) {
    // `kept` holds the accesses found before the undecidable operand; later operands do not show
    // up in it.
    struct Deferred {
        Opcode op;
        Ops operands;
        const char* kept;
    };
    // In the imull case the operands are tested from left to right: 8(%ebp) is kept, the star
    // stops the test, and 12(%ebp) is not reported although it is a plain memory operand.
    const Deferred cases[] = {
        {O::O_popl, {star(reg(R::EAX))}, "R4 8(%esp)"},
        {O::O_popl, {star(at("4", R::EAX))}, "R4 8(%esp)"},
        {O::O_movl, {at("8", R::EBP), star(reg(R::EAX))}, "R4 8(%ebp)"},
        {O::O_imull, {at("8", R::EBP), star(reg(R::EAX)), at("12", R::EBP)}, "R4 8(%ebp)"},
        {O::O_shldl, {at("8", R::EBP), at("12", R::EBP), star(reg(R::EAX))}, "R4 8(%ebp) | R4 12(%ebp)"},
    };
    for (const Deferred& c : cases) {
        SCOPED_TRACE(debugText(c.op, c.operands));
        // Declared outside the assertion so that the value assigned inside the macro is still
        // there for the checks that follow.
        SomeAnns result;
        ASSERT_NO_THROW(result = classify(c.op, c.operands));
        // Reads anns directly, because walk() would throw the pending failure.
        EXPECT_EQ(describe(result.anns), c.kept);
        // An ASSERT, since the next line dereferences pending.
        ASSERT_TRUE(result.pending);
        EXPECT_EQ(result.pending->message(), kStar);
        EXPECT_EQ(failureOf([&] { result.walk(); }), kStar);
    }
}

// The memory test of an operand, seen through a load into a register: a
// symbol, a displaced and a plain address are memory and read, a register
// and an immediate are not, and an indirect operand cannot be decided.
TEST(Classify, MemoryTests) {
    const struct {
        Operand source;
        const char* accesses;
    } cases[] = {
        {sym("x"), "R4 x"},
        {at("8", R::EBP), "R4 8(%ebp)"},
        {ind(R::EAX), "R4 (%eax)"},
        {reg(R::EAX), ""},
        {imm("1"), ""},
    };
    for (const auto& c : cases) {
        const Ops ops = {c.source, reg(R::EBX)};
        SCOPED_TRACE(debugText(O::O_movl, ops));
        SomeAnns result = classify(O::O_movl, ops);
        EXPECT_EQ(describe(result.anns), c.accesses);
        EXPECT_FALSE(result.pending);
    }
    EXPECT_EQ(failureOf([] { classify(O::O_movl, {star(at("8", R::EBP)), reg(R::EBX)}); }), kStar);
}

// Which annotations the stack rules add, by position; must follow the rule,
// not the operand text.
TEST(Classify, ImplicitStackAnnotations) {
    struct StackCase {
        Opcode op;
        Ops operands;
        const char* implicitMask;  // one character per annotation
    };
    // Position has to decide, because the texts can be equal: `pushl 4(%esp)` gives R4 4(%esp) and
    // then W4 4(%esp), and just the second is implicit. The stack write comes last for pushl and
    // call, the stack read first for popl and ret.
    const StackCase cases[] = {
        {O::O_pushl, {reg(R::EBP)}, "1"},
        {O::O_pushl, {at("8", R::EBP)}, "01"},
        {O::O_pushl, {at("4", R::ESP)}, "01"},
        {O::O_call, {sym("foo")}, "1"},
        {O::O_call, {star(at("12", R::EBX))}, "01"},
        {O::O_popl, {reg(R::EBX)}, "1"},
        {O::O_popl, {at("4", R::EAX)}, "10"},
        {O::O_popl, {at("8", R::ESP)}, "10"},
        {O::O_ret, {}, "1"},
        {O::O_movl, {at("4", R::ESP), reg(R::EAX)}, "0"},
        {O::O_movl, {reg(R::EAX), at("8", R::ESP)}, "0"},
        {O::O_addl, {at("4", R::ESP), at("8", R::ESP)}, "00"},
        {O::O_movsl, {}, "00"},
    };
    for (const StackCase& c : cases) {
        SCOPED_TRACE(debugText(c.op, c.operands));
        const SomeAnns result = classify(c.op, c.operands);
        const std::vector<Annotation>& anns = result.walk();
        std::string mask;
        // The annotation itself is not passed, just opcode, index and count; a list that was
        // filtered or reordered beforehand would therefore give wrong answers.
        for (std::size_t i = 0; i < anns.size(); ++i) mask += isImplicitStackAnn(c.op, i, anns.size()) ? '1' : '0';
        EXPECT_EQ(mask, c.implicitMask);
    }
    // The deferred popl keeps its implicit load first.
    const SomeAnns deferred = classify(O::O_popl, {star(reg(R::EAX))});
    // One annotation instead of the two of a complete popl to memory, so the rule has to find the
    // load from the front of the list.
    ASSERT_EQ(deferred.anns.size(), 1u);
    EXPECT_TRUE(isImplicitStackAnn(O::O_popl, 0, deferred.anns.size()));
    // Out of range is never implicit.
    EXPECT_FALSE(isImplicitStackAnn(O::O_pushl, 2, 2));
    EXPECT_FALSE(isImplicitStackAnn(O::O_ret, 0, 0));
}

}  // namespace
}  // namespace pellork

namespace pellork {
namespace {

// Every opcode with every list of up to three operands from a set of shapes
// (registers, immediates, symbols, memory, indirect forms): wherever the
// plain path gives kinds, classify succeeds with exactly those accesses.
TEST(PlainAccessKinds, AgreesWithClassifyWhereverItAnswers) {
    const Ops shapes = {reg(R::EAX),  imm("4"),          sym("x"),  at("8", R::EBP),
                        ind(R::ESI),  label(".L2"),      star(reg(R::EAX)), star(at("4", R::EBX))};
    // Starts with the empty list, which is both the case of no operands and the seed for the
    // longer ones.
    std::vector<Ops> lists = {{}};
    // `from` marks where the lists of the previous length begin. The rounds extend entries 0 to 0,
    // 1 to 8 and 9 to 72 by eight shapes each, which makes 1 + 8 + 64 + 512 = 585 lists.
    for (std::size_t from = 0, n = 0; n < 3; ++n) {
        // Fixed before the loop appends; comparing with lists.size() itself would never end.
        const std::size_t to = lists.size();
        for (std::size_t i = from; i < to; ++i)
            for (const Operand& o : shapes) {
                // A copy, because push_back on lists may move its elements and leave a reference
                // into it dangling.
                Ops l = lists[i];
                l.push_back(o);
                lists.push_back(l);
            }
        from = to;
    }
    // These counts keep the sweep from passing emptily: if plainAccessKinds declined everything,
    // no comparison would run and no expectation in the loop could fail.
    int answered = 0, withAccesses = 0, declined = 0;
    for (int k = 0; k < kOpcodeCount; ++k) {
        const Opcode op = opcodeFromOrdinal(k);
        for (const Ops& ops : lists) {
            AccessKinds kinds;
            // Declining makes no claim about the instruction, so kinds is not looked at and
            // classify is not asked.
            if (!plainAccessKinds(op, ops, kinds)) {
                ++declined;
                continue;
            }
            ++answered;
            std::string expected;
            try {
                const SomeAnns anns = classify(op, ops);
                for (const Annotation& a : anns.walk()) {
                    expected += std::holds_alternative<AnnR>(a) ? 'R' : std::holds_alternative<AnnM>(a) ? 'M'
                                                                       : std::holds_alternative<AnnW>(a) ? 'W' : 'C';
                }
            } catch (const RunFailure& e) {
                // Can never equal a string of the letters R, M and W, so an answer where classify
                // fails is reported as a mismatch together with the message.
                expected = "failure " + e.message();
            }
            std::string got;
            for (std::size_t i = 0; i < kinds.count; ++i)
                got += kinds.at[i] == AccessKind::Read ? 'R' : kinds.at[i] == AccessKind::Modify ? 'M' : 'W';
            EXPECT_EQ(got, expected) << debugText(op, ops);
            if (!got.empty()) ++withAccesses;
        }
    }
    // The plain path covers much, and declines much (the special rules,
    // indirect forms, wrong operand counts).
    EXPECT_GT(answered, 15000);
    EXPECT_GT(withAccesses, 2500);
    EXPECT_GT(declined, 50000);
}

}  // namespace
}  // namespace pellork
