// The direct statement reader against the lexer and token parsers: on every
// instruction statement of the sample inputs (the golden cases' inputs, the
// driver fixtures, the example program) and on generated operand
// variations (near-misses included), whatever the direct reader accepts is
// exactly what the general reader builds, and parseInsn gives the general
// reader's value or failure on every statement.
#include <gtest/gtest.h>

#include "SampleFiles.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "model/Pretty.h"
#include "reader/FastInsn.h"
#include "reader/ParseStage.h"
#include "reader/Parsers.h"
#include "reader/Preparser.h"
#include "reader/ReaderTestUtil.h"
#include "support/RunStage.h"
#include "support/Statements.h"

namespace pellork {
namespace {

using testing::failureOf;

const std::string kSource = PELLORK_SOURCE_DIR;

// The direct reader's instruction, or nothing when it leaves the text to the
// general reader; a text it does not take leaves the instruction it was
// given as it was.
std::optional<Insn> fastInsn(std::string_view text) {
    const Insn before{DontAnnMe{}, Opcode::O_nop, {OP_REG{Register::EAX}}};
    Insn insn = before;
    if (fastInsnInto(text, insn)) return insn;
    EXPECT_EQ(insn, before) << "`" << text << "'";
    return std::nullopt;
}

// The general reader's result: the instruction, or the failure message.
struct Outcome {
    std::optional<Insn> insn;
    std::string failure;
};

Outcome general(const std::string& s) {
    Outcome o;
    o.failure = failureOf([&] { o.insn = parseInsnGeneral(7, s); });
    return o;
}

Outcome combined(const std::string& s) {
    Outcome o;
    o.failure = failureOf([&] { o.insn = parseInsn(7, s); });
    return o;
}

// Checks one statement; returns whether the direct reader accepted it.
bool agree(const std::string& s) {
    const Outcome g = general(s);
    const std::optional<Insn> f = fastInsn(s);
    if (f) {
        EXPECT_TRUE(g.insn.has_value()) << "direct reader accepts what fails: `" << s << "': " << g.failure;
        if (g.insn) {
            EXPECT_EQ(*f, *g.insn) << "`" << s << "'";
            EXPECT_EQ(ppAsmLineDebug(AsmLine(Real{7, NoCC{}, *f})), ppAsmLineDebug(AsmLine(Real{7, NoCC{}, *g.insn})))
                << "`" << s << "'";
        }
    }
    const Outcome c = combined(s);
    EXPECT_EQ(c.failure, g.failure) << "`" << s << "'";
    EXPECT_EQ(c.insn.has_value(), g.insn.has_value()) << "`" << s << "'";
    if (c.insn && g.insn) {
        EXPECT_EQ(*c.insn, *g.insn) << "`" << s << "'";
    }
    return f.has_value();
}

TEST(FastInsn, AgreesOnEverySampleStatement) {
    std::size_t statements = 0, accepted = 0;
    const auto files = pellork::testing::sampleFiles();
    ASSERT_GT(files.size(), 30u);
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        std::string line;
        while (std::getline(in, line)) {
            for (const PreLine& p : preparseLine(1, line)) {
                if (!std::holds_alternative<PreReal>(p)) continue;
                ++statements;
                if (agree(p.text())) ++accepted;
            }
        }
    }
    // The compiler output among the samples is nearly all in the common
    // shapes: the direct reader must take the bulk of it.
    ASSERT_GT(statements, 1000u);
    EXPECT_GT(accepted * 100, statements * 95) << accepted << " of " << statements;
}

// Operands in every shape the direct reader takes, and texts just beside
// them that it must leave to the general reader.
const std::vector<std::string> kOperands = {
    "%eax", "%esp", "%ax", "%dl", "%st", "%st(0)", "%st(7)", "%st(8)", "%st(1))", "%st (1)", "%eaxx", "%e ax", "%",
    "%EAX", "$5", "$-1", "$0x1F", "$u0_ia", "$.LC0", "$.LC0+4", "$-4-8+x", "$", "$(4)", "$4*2", "$4(%eax)", "$-",
    "$4+", "-24(%ebp)", "-8(%ebp,%eax,4)", "u0_ua(,%ecx,4)", "u0_ua(%eax,%ebx)", "(%eax)", "(%eax,%ebx)",
    "(%eax,%ebx,8)", "(,%ecx,4)", "(,%ecx)", "(%eax,)", "(%eax,%ebx,)", "(%eax", "(%eax,%ebx,4", "()", "(4)",
    "(4)(%eax)", "(x+1)", "( %eax , %ebx , 2 )", ".L57", ".L57+3", "foo-.L5", "x*4", "4*x(%eax)", "8g", "8eax",
    "0x10(%esi)", "12(%st(1))", "*%eax", "*.L5(,%eax,4)", "**%eax", "*****%eax", "*", "*$4", "* -4 ( %ebp )",
    "_x", "x.y", "1.5", "-(4)", "--4", "- 4", "+4", "4 + 5", "4 +- 5", "%eax%ebx", "\xe9t\xe9", "\xd7",
    "4(%ebp)\xa0", "a@b", "%st(0", "%st(",
};
const std::vector<std::string> kMnemonics = {"movl", "leave", "fxch", "jmp", "rep", "mov", "MOVL", "movlx", "_x",
                                             ".L1", "1movl", "movl.x", "fistpll", "fistplll"};
const std::vector<std::string> kSeparators = {",", ", ", " , ", "\t,\t", ",,", ""};
const std::vector<std::string> kEndings = {"", " ", " # note", "#", "\r", ",", " ,", " )", " x", " \x01"};

TEST(FastInsn, AgreesOnGeneratedVariations) {
    std::size_t accepted = 0, total = 0;
    for (const auto& m : kMnemonics)
        for (const auto& end : kEndings) {
            ++total;
            accepted += agree(m + end);
        }
    for (const auto& a : kOperands)
        for (const auto& end : kEndings) {
            ++total;
            accepted += agree("movl " + a + end);
            ++total;
            accepted += agree("call\t" + a + end);
        }
    for (const auto& a : kOperands)
        for (const auto& b : kOperands)
            for (const auto& sep : {kSeparators[0], kSeparators[2], kSeparators[5]}) {
                ++total;
                accepted += agree("addl " + a + sep + b);
            }
    for (const auto& sep : kSeparators) {
        ++total;
        accepted += agree("shldl $3" + sep + "%eax" + sep + "%edx");
    }
    // The variations hold both kinds in numbers: neither path is left untried.
    EXPECT_GT(accepted, total / 10);
    EXPECT_LT(accepted, total - total / 10);
}

// Constants read again are shared with the ones read before; a constant that
// differs only in its sign, its kind of atom or its length must never be
// handed out for another.
TEST(FastInsn, RepeatedConstantsKeepTheirOwnValue) {
    const std::vector<std::string> atoms = {"7", "-7", "07", "x7", "-x7", ".x7", "-.x7", "_7",
                                            "1234567", "-1234567", "12345678", "-12345678", "7+1", "-7-1"};
    std::size_t accepted = 0;
    for (int round = 0; round < 3; ++round)
        for (const auto& a : atoms)
            for (const auto& shape : {"pushl $" + a, "movl " + a + "(%eax), %ecx", "jmp " + a, "movl $" + a + ", " + a})
                accepted += agree(shape);
    EXPECT_EQ(accepted, 3 * atoms.size() * 4);
}

TEST(FastInsn, EveryMnemonicIsFoundAndOnlyThose) {
    for (int k = 0; k < kOpcodeCount; ++k) {
        const Opcode op = opcodeFromOrdinal(k);
        const std::string m(opcodeMnemonic(op));
        EXPECT_EQ(lookupOpcode(m), op) << m;
        EXPECT_EQ(lookupOpcode(m + "x"), std::nullopt) << m;
        EXPECT_EQ(lookupOpcode(m.substr(0, m.size() - 1)).has_value(),
                  [&] {
                      for (int j = 0; j < kOpcodeCount; ++j)
                          if (opcodeMnemonic(opcodeFromOrdinal(j)) == m.substr(0, m.size() - 1)) return true;
                      return false;
                  }())
            << m;
        // The direct reader gives the opcode of each mnemonic too.
        const std::optional<Insn> i = fastInsn(m);
        ASSERT_TRUE(i.has_value()) << m;
        EXPECT_EQ(i->op, op);
    }
    for (const char* s : {"", "O_movl", "MOVL", "movl ", "fistplll", "abcdefgh"})
        EXPECT_EQ(lookupOpcode(s), std::nullopt) << s;
}

}  // namespace
}  // namespace pellork
