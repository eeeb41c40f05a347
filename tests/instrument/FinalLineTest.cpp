#include <gtest/gtest.h>

#include <string>

#include "instrument/FinalLine.h"
#include "Lines.h"

using namespace pellork;
using namespace pellork::testing;

TEST(IsStabDirective, AfterWhiteSpaceTheFirstFiveCharacters) {
    struct Case {
        std::string text;
        bool stab;
    } cases[] = {
        {"\t.stabs \"main:F1\",36,0,0,main", true},
        {".stabn 68,0,12,.LM2", true},
        {"   .stab", true},
        {".stabd", true},
        {std::string("\xa0\v\f\r\n .stabx"), true},
        {".sta", false},
        {"", false},
        {"\t", false},
        {"\t# .stabs x", false},
        {"\t.Stabs x", false},
        {"x.stabs", false},
        // Behind a leading tab: a dot at once, more white space, anything else.
        {"\t.stab", true},
        {"\t.stabn 68,0,3,.LM1", true},
        {"\t.stax", false},
        {"\t.st", false},
        {"\t.", false},
        {"\t\t.stabs x", true},
        {"\t \v.stabd", true},
        {std::string("\t\xa0.stabs"), true},
        {"\t\t", false},
        {"\t#.stab", false},
        {"\tx.stab", false},
        {"\t.long 0", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isStabDirective(c.text), c.stab) << c.text;
}

// A directive line is silent however it is spelled, any other Pseudo line
// and a label are their own text, an instruction is printed.
TEST(FinalLineOf, SilentDirectivesTextsAndInstructions) {
    const AsmLine stab = Pseudo{1, "\t.stabn 68,0,3,.LM1"};
    const AsmLine spaced = Pseudo{1, "  .stabs \"x\",100,0,0,.Ltext0"};
    const AsmLine directive = Pseudo{2, "\t.text"};
    const AsmLine label = Label{3, "main:"};
    const AsmLine real = realLine(4, parsedInsn("movl %eax,%ebx"));
    EXPECT_TRUE(finalLineOf(stab).silent());
    EXPECT_TRUE(finalLineOf(spaced).silent());
    EXPECT_EQ(*finalLineOf(directive).text, "\t.text");
    EXPECT_EQ(finalLineOf(directive).insn, nullptr);
    EXPECT_EQ(*finalLineOf(label).text, "main:");
    EXPECT_EQ(finalLineOf(real).text, nullptr);
    EXPECT_EQ(finalLineOf(real).insn, &std::get<Real>(real).insn);
}
