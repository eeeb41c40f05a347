#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "instrument/HookCall.h"
#include "model/AnnotationQueries.h"
#include "model/Pretty.h"
#include "support/PrettyForms.h"
#include "x86/Classify.h"
#include "Lines.h"
#include "support/RunStage.h"

using namespace pellork;
using namespace pellork::testing;

namespace {

// The instructions of one access's hook call, loading `record`.
std::vector<Insn> useAnnot(const Operand& record, const Annotation& a, Opcode op, bool implicitStack) {
    const HookAccess access = hookAccessOf(a);
    Operand adjusted;
    return hookCallInsns(access.kind, access.size, lealOperand(*access.operand, op, implicitStack, adjusted), record);
}

}  // namespace

TEST(RecordOperand, TwentyEightBytesPerInstruction) {
    EXPECT_EQ(ppOperand(PPMode::PPFinal, recordOperand(0)), "$.Lzorvane_magic_buckets+0");
    EXPECT_EQ(ppOperand(PPMode::PPFinal, recordOperand(1)), "$.Lzorvane_magic_buckets+28");
    EXPECT_EQ(ppOperand(PPMode::PPFinal, recordOperand(9)), "$.Lzorvane_magic_buckets+252");
    EXPECT_EQ(recordOperand(3), Operand(OP_D{Const{{posLabel("$.Lzorvane_magic_buckets"), posNum("84")}}}));
}

TEST(UseAnnot, CommentAnnotationIsAnInternalError) {
    EXPECT_EQ(failureOf([] { useAnnot(recordOperand(0), AnnC{"x"}, Opcode::O_movl, false); }),
              "\npellork: Internal error: useAnnot on comment annotation\n");
    EXPECT_EQ(finals(useAnnot(recordOperand(1), AnnW{2, OP_A{AM_B{Register::EDI}}}, Opcode::O_movw, false)),
              (std::vector<std::string>{"pushl %eax", "pushl %ebx", "leal (%edi),%eax",
                                        "movl $.Lzorvane_magic_buckets+28,%ebx", "call zorvane_hook_Wr2",
                                        "popl %ebx", "popl %eax"}));
}

namespace {

// The text of useAnnot's instructions written one line at a time, without
// the last newline: what a hook call's text must be.
std::string callOfLines(std::int32_t k, const Annotation& a, Opcode op, bool implicitStack) {
    const std::vector<Insn> seq = useAnnot(recordOperand(k), a, op, implicitStack);
    TextBuffer text;
    for (const Insn& i : seq) writeFinalInsnLine(text, i);
    return std::string(text.data(), text.size() - 1);
}

// The text of the same call from its access form's pieces, with the leal
// operand's text and the record offset put in; its last line kept apart
// when `lastApart`, as the held text keeps the last call's.
std::string callOfPieces(std::int32_t k, const Annotation& a, Opcode op, bool implicitStack, bool lastApart) {
    const HookAccess access = hookAccessOf(a);
    Operand adjusted;
    const std::string operand = ppFinal(lealOperand(*access.operand, op, implicitStack, adjusted));
    const HookCallText form(access.kind, access.size);
    std::string out = "prefix:";
    form.append(out, operand, std::to_string(recordOffset(k)), lastApart);
    if (lastApart) {
        EXPECT_EQ(form.lastShape(), PeepShape::Real);
        out += '\n';
        out += form.lastLine();
    }
    return out;
}

}  // namespace

// A hook call's text is made from pieces printed once per access form; put
// together with an access's operand and record offset, they must give the
// text of the instructions the lines carry, for accesses of every kind and
// size, operands based on %esp (raised by the pushed words, more for the
// destination of popl), implicit stack slots (left as they are), several
// accesses per instruction and record numbers of every length.
TEST(HookCallText, SameTextAsTheInstructionsOneByOne) {
    // Instructions as the classifier annotates them.
    const std::vector<std::string> insns = {
        "movl -4(%ebp),%edx", "movl %eax,(%esp)",      "movl 4(%esp),%eax",     "movl %eax,x+4(%esp)",
        "movl -4(%esp),%eax", "movl %eax,(%esp,%ecx,4)", "movl %eax,12(%esp,%ecx)", "movl 4(%eax,%esp),%eax",
        "pushl 8(%ebp)",      "pushl 4(%esp)",         "pushl (%esp)",          "popl %ebx",
        "popl 4(%esp)",       "popl (%esp)",           "popl x(%ebx)",          "ret",
        "call foo",           "call *16(%esp)",        "call *(%esp)",          "call *8(%ebp)",
        "addl $1,(%ebx)",     "addl 4(%eax),(%ebx)",   "incw 2(%eax)",          "incb (%esp)",
        "movsb",              "movsw",                 "movsl",                 "fstpl -8(%ebp)",
        "fldt 4(%esp)",       "movb %al,-1(%esp)",     "movl sym,%eax",         "movl sym+8,%eax",
        "movl .LC0(,%eax,4),%ecx", "addl %eax,4(%esp)", "movl -4-x(%esp),%eax", "movl 2*4(%esp),%eax"};
    // Accesses made by hand: the shapes an operand can have, odd sizes.
    const Operand esp = OP_A{AM_B{Register::ESP}};
    const std::vector<Annotation> made = {
        AnnR{4, esp},
        AnnM{2, OP_DA{Const{}, AM_B{Register::ESP}}},
        AnnW{1, OP_DA{Const{{posNum("+4")}}, AM_B{Register::ESP}}},
        AnnR{16, OP_DA{Const{{SignedFormula(Neg{UF_NUM{"4"}}), posName("y")}}, AM_BI{Register::ESP, Register::EAX}}},
        AnnW{10, OP_D{Const{{posLabel(".L5"), SignedFormula(Neg{UF_NUM{"2"}})}}}},
        AnnR{-3, OP_A{AM_IS{Register::EBX, "8"}}},
        AnnM{12, opStar(OP_A{AM_B{Register::ESP}})},
        AnnR{2147483647, OP_DA{constOf(posNum("4")), AM_BIS{Register::ESP, Register::ESI, "2"}}},
    };
    const std::int32_t ks[] = {0, 1, 3, 36, 357, 35714, 76695844};

    std::size_t compared = 0, implicitSeen = 0;
    auto check = [&](const Annotation& a, Opcode op, bool implicitStack, const std::string& what) {
        for (std::int32_t k : ks) {
            const std::string want = "prefix:" + callOfLines(k, a, op, implicitStack);
            EXPECT_EQ(callOfPieces(k, a, op, implicitStack, false), want) << what << " k=" << k;
            EXPECT_EQ(callOfPieces(k, a, op, implicitStack, true), want) << what << " k=" << k;
            ++compared;
        }
    };
    for (const std::string& text : insns) {
        const Insn i = annotatedInsn(text);
        const std::vector<Annotation>& anns = annsOf(i.anns);
        ASSERT_FALSE(anns.empty()) << text;
        for (std::size_t idx = 0; idx < anns.size(); ++idx) {
            const bool implicitStack = isImplicitStackAnn(i.op, idx, anns.size());
            implicitSeen += implicitStack;
            check(anns[idx], i.op, implicitStack, text + " #" + std::to_string(idx));
        }
    }
    for (std::size_t idx = 0; idx < made.size(); ++idx)
        for (Opcode op : {Opcode::O_movl, Opcode::O_popl, Opcode::O_pushl})
            for (bool implicitStack : {false, true})
                check(made[idx], op, implicitStack, "made #" + std::to_string(idx));
    EXPECT_GT(implicitSeen, 8u);
    EXPECT_GT(compared, 400u);

    // A sample of the text itself, for the adjusted operand of popl.
    EXPECT_EQ(callOfPieces(2, annsOf(annotatedInsn("popl 4(%esp)").anns)[1], Opcode::O_popl, false, false),
              "prefix:\tpushl %eax\n\tpushl %ebx\n\tleal 4+12(%esp),%eax\n"
              "\tmovl $.Lzorvane_magic_buckets+56,%ebx\n\tcall zorvane_hook_Wr4\n\tpopl %ebx\n\tpopl %eax");
    EXPECT_EQ(failureOf([] { hookAccessOf(AnnC{"x"}); }),
              "\npellork: Internal error: useAnnot on comment annotation\n");
}

// The forms a program uses are numbered as they first come, each number
// standing for its kind and size however the forms alternate.
TEST(HookCallTexts, OneNumberPerKindAndSize) {
    HookCallTexts texts;
    const std::pair<AccessKind, std::int32_t> forms[] = {
        {AccessKind::Read, 4}, {AccessKind::Write, 4}, {AccessKind::Read, 4}, {AccessKind::Read, 2},
        {AccessKind::Modify, 4}, {AccessKind::Write, 4}, {AccessKind::Read, 2}, {AccessKind::Modify, 4}};
    const std::uint32_t want[] = {0, 1, 0, 2, 3, 1, 2, 3};
    for (std::size_t i = 0; i < std::size(forms); ++i) {
        const auto [kind, size] = forms[i];
        const std::uint32_t form = texts.formOf(kind, size);
        EXPECT_EQ(form, want[i]) << i;
        std::string text;
        texts.at(form).append(text, "(%eax)", "0", false);
        const HookCallText made(kind, size);
        std::string direct;
        made.append(direct, "(%eax)", "0", false);
        EXPECT_EQ(text, direct) << i;
        EXPECT_NE(text.find(std::string(kind == AccessKind::Read ? "Rd" : kind == AccessKind::Write ? "Wr" : "Mo") +
                            std::to_string(size)),
                  std::string::npos)
            << text;
    }
}
