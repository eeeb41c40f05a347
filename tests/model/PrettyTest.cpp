#include <gtest/gtest.h>

#include <cstring>

#include "model/Text.h"
#include "model/Pretty.h"
#include "support/PrettyForms.h"

using namespace pellork;

namespace {
Operand reg(Register r) { return OP_REG{r}; }
Operand disp(Const c, AddrMode m) { return OP_DA{std::move(c), std::move(m)}; }
// Builds a constant of one positive term, whose plus sign disappears when it is printed first.
Const num(const char* n) { return constOf(posNum(n)); }
// Annotations come last and default to an empty set, so a test names them only where they matter.
Insn insn(Opcode op, std::vector<Operand> ops, AnnotationSet anns = someAnnsNone()) {
    return Insn{std::move(anns), op, std::move(ops)};
}
}  // namespace

TEST(PrettyOperands, FinalTextOfEveryShape) {
    struct Case {
        Operand op;
        const char* text;
    } cases[] = {
        {reg(Register::EAX), "%eax"},
        {reg(Register::DH), "%dh"},
        {reg(Register::ST_0), "%st"},
        {reg(Register::ST_3), "%st(3)"},
        {OP_LIT{Const{{Neg{UF_NUM{"1"}}}}}, "$-1"},
        {OP_LIT{Const{{Pos{UF_NUM{"0x1f"}}}}}, "$0x1f"},
        {disp(Const{{posName("x"), Neg{UF_NUM{"4"}}}}, AM_B{Register::EBP}), "x-4(%ebp)"},
        {OP_D{Const{{posName("x"), posNum("4")}}}, "x+4"},
        {OP_D{Const{{Pos{ufTimes(UF_NUM{"4"}, UF_NAME{"n"})}}}}, "4*n"},
        {OP_D{Const{{Pos{ufTimes(UF_NUM{"2"}, ufTimes(UF_NUM{"3"}, UF_NUM{"4"}))}}}}, "2*3*4"},
        // Every leading "+" goes, a leading "-" stays.
        {OP_D{Const{{posNum("8")}}}, "8"},
        {OP_D{Const{{Neg{UF_NUM{"4"}}, posName("x")}}}, "-4+x"},
        {OP_D{Const{}}, ""},
        // Texts that start with "+" lose it too while they lead the constant.
        {OP_D{Const{{posNum("+5")}}}, "5"},
        {OP_D{Const{{Neg{UF_NUM{"+5"}}}}}, "-+5"},
        {OP_D{Const{{posName(""), posNum("3")}}}, "3"},
        {OP_D{Const{{posName(""), posName(""), Neg{UF_NUM{"2"}}}}}, "-2"},
        {OP_LIT{Const{{Pos{UF_NUM{"++"}}, Pos{UF_NAME{"+x"}}}}}, "$x"},
        {OP_D{Const{{posName("a"), Pos{UF_NAME{"+x"}}}}}, "a++x"},
        {disp(Const{{Neg{UF_NAME{""}}}}, AM_B{Register::EBP}), "-(%ebp)"},
        {OP_D{Const{{Neg{ufTimes(UF_NUM{"2"}, ufTimes(UF_NAME{"n"}, UF_LABEL{".L1"}))}, posNum("1")}}},
         "-2*n*.L1+1"},
        {disp(Const{{posName("tab")}}, AM_IS{Register::ECX, "4"}), "tab(,%ecx,4)"},
        {disp(num("8"), AM_BIS{Register::ESI, Register::EDI, "1"}), "8(%esi,%edi,1)"},
        {OP_A{AM_BI{Register::EAX, Register::EBX}}, "(%eax,%ebx)"},
        {opStar(reg(Register::EAX)), "*%eax"},
        {opStar(disp(num("8"), AM_B{Register::EAX})), "*8(%eax)"},
        {opStar(opStar(OP_D{Const{{posLabel(".L5")}}})), "**.L5"},
    };
    for (const auto& c : cases) EXPECT_EQ(ppFinal(c.op), c.text);
}

TEST(PrettyInstructions, BaseTextAndDebugMarkers) {
    Operand m8 = disp(num("8"), AM_B{Register::EBP});
    EXPECT_EQ(ppFinal(insn(Opcode::O_ret, {})), "ret");
    EXPECT_EQ(ppFinal(insn(Opcode::O_movl, {reg(Register::EBP), reg(Register::ESP)})), "movl %ebp,%esp");

    // 17 characters, padded to 36, then the access marker.
    Insn annotated = insn(Opcode::O_movl, {m8, reg(Register::EAX)}, SomeAnns{{AnnR{4, m8}}, nullptr});
    EXPECT_EQ(ppDebug(annotated), "movl 8(%ebp),%eax" + std::string(19, ' ') + " # ANN r4: 8(%ebp)");
    EXPECT_EQ(ppFinal(annotated), "movl 8(%ebp),%eax");

    // Comments only: the other marker; annotations joined by three blanks.
    Insn comments = insn(Opcode::O_pushl, {reg(Register::EAX)}, SomeAnns{{AnnC{"save"}, AnnC{"x"}}, nullptr});
    // "pushl %eax" has 10 characters, so 26 blanks bring it to column 36.
    EXPECT_EQ(ppDebug(comments), "pushl %eax" + std::string(26, ' ') + " #     save   x");

    Insn both = insn(Opcode::O_addl, {OP_LIT{num("1")}, m8},
                     SomeAnns{{AnnM{4, m8}, AnnW{2, OP_A{AM_B{Register::EDI}}}}, nullptr});
    // The base text has 15 characters, so 21 blanks follow. Accesses print in list order with the
    // letter of their kind and their size in front.
    EXPECT_EQ(ppDebug(both), "addl $1,8(%ebp)" + std::string(21, ' ') + " # ANN m4: 8(%ebp)   w2: (%edi)");

    // No padding once the base text reaches 36 characters.
    Operand longName = OP_D{constOf(posName(std::string(31, 'a')))};
    // The mnemonic and its blank take 5 characters and the name 31, which is exactly 36. The
    // marker still begins with its own blank, so the texts never run together.
    Insn wide = insn(Opcode::O_incl, {longName}, SomeAnns{{AnnM{4, longName}}, nullptr});
    EXPECT_EQ(ppDebug(wide), "incl " + std::string(31, 'a') + " # ANN m4: " + std::string(31, 'a'));
    Operand longer = OP_D{constOf(posName(std::string(35, 'b')))};
    Insn wider = insn(Opcode::O_incl, {longer}, SomeAnns{{AnnM{4, longer}}, nullptr});
    EXPECT_EQ(ppDebug(wider), "incl " + std::string(35, 'b') + " # ANN m4: " + std::string(35, 'b'));

    // Neither an empty SomeAnns nor DontAnnMe shows a marker.
    EXPECT_EQ(ppDebug(insn(Opcode::O_nop, {})), "nop");
    EXPECT_EQ(ppDebug(insn(Opcode::O_pushfl, {}, DontAnnMe{})), "pushfl");
}

TEST(PrettyLines, BothModesOfEveryLineAndBlocks) {
    AsmLine pseudo = Pseudo{1, "\t.align 4"};
    AsmLine label = Label{2, "main:"};
    AsmLine real = Real{3, NoCC{}, insn(Opcode::O_movl, {reg(Register::EAX), reg(Register::EBX)})};
    AsmLine attributed = Real{4, CC{"f.c", LineNumber::ofInt(7), "g"}, insn(Opcode::O_ret, {})};
    EXPECT_EQ(ppAsmLineFinal(pseudo), "\t.align 4");
    EXPECT_EQ(ppAsmLineDebug(pseudo), "P: \t.align 4");
    EXPECT_EQ(ppAsmLineFinal(label), "main:");
    EXPECT_EQ(ppAsmLineDebug(label), "L: main:");
    // The tab in front of an instruction is added by the printer, whereas pseudo and label lines
    // are printed as stored and bring any tab themselves.
    EXPECT_EQ(ppAsmLineFinal(real), "\tmovl %eax,%ebx");
    EXPECT_EQ(ppAsmLineDebug(real), "R:        movl %eax,%ebx");
    EXPECT_EQ(ppAsmLineFinal(attributed), "\tret");
    // Only the debug form shows a cost centre, on a second line of its own. The NoCC line above
    // gets no such line.
    EXPECT_EQ(ppAsmLineDebug(attributed), "R:        ret\n             CC = f.c:7 g");
    EXPECT_EQ(ppBlockDebug({label, real}), "{ -- basic block\nL: main:\nR:        movl %eax,%ebx\n}");
    EXPECT_EQ(ppCostCentre(CC{"main.c", LineNumber::ofInt(12), "main"}), "main.c:12 main");
    EXPECT_EQ(ppCostCentre(NoCC{}), "NoCC");
    EXPECT_EQ(ppPreLine(PrePseudo{1, " .x"}), "preP:  .x");
    EXPECT_EQ(ppPreLine(PreLabel{1, "a:"}), "preL: a:");
    EXPECT_EQ(ppPreLine(PreReal{1, "nop "}), "preR: nop ");
    // The separator follows the element type: operands are joined by a comma, annotations by three
    // blanks.
    EXPECT_EQ(ppList(PPMode::PPFinal, std::vector<Operand>{reg(Register::EAX), OP_LIT{num("2")}}), "%eax,$2");
    EXPECT_EQ(ppList(PPMode::PPDebug, std::vector<Annotation>{AnnC{"a"}, AnnC{"b"}}), "a   b");
}

TEST(PrettyLines, AnnotatedDumpLineMarkerColumn) {
    Operand m = disp(Const{{Neg{UF_NUM{"4"}}}}, AM_B{Register::EBP});
    AsmLine l = Real{9, CC{"a.c", LineNumber::ofInt(3), "f"},
                     insn(Opcode::O_movl, {m, reg(Register::EDX)}, SomeAnns{{AnnR{4, m}}, nullptr})};
    std::string text = ppAsmLineDebug(l);
    // The marker starts right after the 46th character of the line.
    EXPECT_EQ(text.substr(46, 7), " # ANN ");
    // The marker is 7 characters long, so the annotations begin at offset 53.
    EXPECT_EQ(text.substr(53), "r4: -4(%ebp)\n             CC = a.c:3 f");
}

namespace {

// Operands of every shape, with texts of the lengths where copying changes
// method (0, 3, 4, 8, 16, 17 bytes and far longer), signs that the first
// term loses or keeps, and texts that start with "+" themselves.
std::vector<Operand> operandShapes() {
    std::vector<Operand> v;
    // Relies on register values running from 0 to kRegisterCount - 1 without gaps.
    for (int r = 0; r < kRegisterCount; ++r) v.push_back(reg(static_cast<Register>(r)));
    for (std::size_t n : {0, 1, 3, 4, 7, 8, 9, 15, 16, 17, 31, 300}) {
        std::string name(n, 'n');
        v.push_back(OP_D{constOf(posName(name))});
        v.push_back(OP_LIT{Const{{Neg{UF_NUM{name}}}}});
        v.push_back(disp(constOf(posLabel(name)), AM_IS{Register::EDX, name}));
        v.push_back(disp(Const{{posName(name), posNum("4")}}, AM_BIS{Register::ESP, Register::EBP, "8"}));
    }
    // The text itself begins with a plus, so a sign that belongs to the number stands right behind
    // the sign of the term.
    v.push_back(OP_D{Const{{posNum("+5")}}});
    v.push_back(OP_D{Const{{Neg{UF_NUM{"+5"}}}}});
    v.push_back(disp(Const{{Neg{UF_NAME{""}}}}, AM_B{Register::EBP}));
    // The empty name prints as a bare sign, which makes the sign of the next term a leading one
    // too. A writer that looks only at the first term would get this wrong.
    v.push_back(OP_D{Const{{posName(""), posNum("3")}}});
    v.push_back(OP_D{Const{{posName(""), posName(""), Neg{UF_NUM{"2"}}}}});
    v.push_back(OP_LIT{Const{{Pos{UF_NUM{"++"}}, Pos{UF_NAME{"+x"}}}}});
    v.push_back(OP_D{Const{{Neg{ufTimes(UF_NUM{"2"}, ufTimes(UF_NAME{"n"}, UF_LABEL{".L1"}))}, posNum("1")}}});
    v.push_back(OP_D{Const{}});
    v.push_back(OP_A{AM_B{Register::ST_7}});
    v.push_back(OP_A{AM_BI{Register::ST_1, Register::AH}});
    v.push_back(opStar(opStar(disp(num("8"), AM_B{Register::EAX}))));
    return v;
}

}  // namespace

// The final line written into a buffer that has to grow inside the line is
// the text written into one that has room, for every opcode and operand
// shape, whether through the instruction line writer or the general line
// printer; lines written one behind the other keep every earlier line
// intact.
TEST(PrettyLines, FinalLineTextWhereverTheBufferGrows) {
    std::vector<Operand> shapes = operandShapes();
    std::vector<AsmLine> lines;
    for (std::size_t n : {0, 1, 3, 4, 8, 15, 16, 17, 100, 5000}) {
        lines.emplace_back(std::in_place_type<Pseudo>, 1, std::string(n, 'p'));
        lines.emplace_back(std::in_place_type<Label>, 2, std::string(n, 'l') + ":");
    }
    lines.emplace_back(std::in_place_type<Pseudo>, 3, std::string("\t.ascii \"\xe9\\0\"\r", 14));
    std::size_t k = 0;
    for (int o = 0; o < kOpcodeCount; ++o) {
        for (std::size_t count = 0; count <= 3; ++count) {
            std::vector<Operand> ops;
            for (std::size_t j = 0; j < count; ++j) ops.push_back(shapes[k++ % shapes.size()]);
            lines.push_back(Real{4, NoCC{}, insn(opcodeFromOrdinal(o), ops)});
        }
    }
    for (const auto& s : shapes) lines.push_back(Real{5, NoCC{}, insn(Opcode::O_movl, {s, s})});

    std::string expected;
    TextBuffer all(1), roomy(1 << 16);
    for (const auto& l : lines) {
        roomy.clear();
        printAsmLine(roomy, PPMode::PPFinal, l);
        roomy.put('\n');
        ASSERT_LT(roomy.size(), std::size_t{1} << 16);  // it never grew
        const std::string text(roomy.view());
        expected += text;
        TextBuffer one(1);
        printAsmLine(one, PPMode::PPFinal, l);
        one.put('\n');
        ASSERT_EQ(one.view(), text);
        printAsmLine(all, PPMode::PPFinal, l);
        all.put('\n');
        if (const Real* r = std::get_if<Real>(&l)) {
            TextBuffer line(1);
            writeFinalInsnLine(line, r->insn);
            ASSERT_EQ(line.view(), text);
        }
    }
    EXPECT_EQ(all.view(), expected);
}

TEST(TextBuffer, GrowsKeepingTextAndUncommittedBytes) {
    TextBuffer b(1);
    b.append("abc");
    b.put('d');
    EXPECT_EQ(b.view(), "abcd");
    // Bytes written behind the end but not yet committed survive growth.
    char* p = b.room(b.cursor(), 2);
    *p++ = 'e';
    *p++ = 'f';
    // Growing may move the text, so the write position is passed in and replaced by the one
    // returned. The old pointer must not be used afterwards.
    p = b.room(p, 1000);
    std::memset(p, 'g', 1000);
    // Commit takes the new end position, not a count. The buffer then holds the 4 bytes from
    // before, "ef" and 1000 more.
    b.commit(p + 1000);
    EXPECT_EQ(b.view(), "abcdef" + std::string(1000, 'g'));
    b.truncate(2);
    EXPECT_EQ(b.view(), "ab");
    b.clear();
    EXPECT_TRUE(b.empty());
    b.append("");
    EXPECT_EQ(b.size(), 0u);
}

TEST(TextBuffer, LinesAppendedWhole) {
    TextBuffer b(1);
    // Length 0 still yields a line, consisting of the newline alone.
    for (std::size_t n : {0, 1, 3, 4, 8, 16, 17, 200}) b.appendLine(std::string(n, 'x'));
    std::string expected;
    for (std::size_t n : {0, 1, 3, 4, 8, 16, 17, 200}) expected += std::string(n, 'x') + "\n";
    EXPECT_EQ(b.view(), expected);
}

// Every length, across each change of copying method, copies exactly its
// bytes and nothing behind them.
TEST(TextBuffer, CopyBytesOfEveryShortLength) {
    // The 20 bytes beyond the longest copy are guard space: at n = 100 the check below reads
    // exactly up to the end of the array.
    char from[100], to[120];
    // The values run from 'A' to 49 places above it and never equal '#', so a byte copied too many
    // cannot pass for untouched filler.
    for (int i = 0; i < 100; ++i) from[i] = static_cast<char>('A' + i % 50);
    for (std::size_t n = 0; n <= 100; ++n) {
        // Refilled for each length, or the bytes of the previous copy would stand where the guard
        // is expected.
        std::memset(to, '#', sizeof to);
        copyBytes(to, from, n);
        EXPECT_EQ(std::string(to, n), std::string(from, n)) << n;
        EXPECT_EQ(std::string(to + n, 20), std::string(20, '#')) << n;
    }
}
