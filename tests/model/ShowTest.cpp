#include <gtest/gtest.h>

#include "model/Show.h"

using namespace pellork;

TEST(ShowQuoted, EscapesEveryCharacterClass) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"", "\"\""},
        {"x.c", "\"x.c\""},
        {"a\"b\\c'", "\"a\\\"b\\\\c'\""},
        {std::string("\a\b\t\n\v\f\r", 7), "\"\\a\\b\\t\\n\\v\\f\\r\""},
        {std::string("\0\1\6\x0f\x1f", 5), "\"\\NUL\\SOH\\ACK\\SI\\US\""},
        {"\x7f", "\"\\DEL\""},
        // Shift-out before H gets a separator, before anything else none.
        {"\x0eH", "\"\\SO\\&H\""},
        {"\x0eI", "\"\\SOI\""},
        {"\x0e", "\"\\SO\""},
        // A numeric escape before a digit gets a separator.
        {"ab\n\xe9" "7", "\"ab\\n\\233\\&7\""},
        {"\xe9x", "\"\\233x\""},
        {"\xe9", "\"\\233\""},
        {"\x80\xff", "\"\\128\\255\""},
    };
    for (const auto& c : cases) EXPECT_EQ(showQuoted(c.in), c.out) << c.out;
}

TEST(ShowForms, CostCentresTriplesRegistersOpcodes) {
    EXPECT_EQ(showCostCentre(CC{"x.c", LineNumber::ofInt(12), "main"}), "CC \"x.c\" 12 \"main\"");
    EXPECT_EQ(showCostCentre(CC{"x.c", LineNumber::ofInt(-3), "main"}), "CC \"x.c\" (-3) \"main\"");
    EXPECT_EQ(showCostCentre(CC{"a\"b", LineNumber::ofInt(0), "f"}), "CC \"a\\\"b\" 0 \"f\"");
    EXPECT_EQ(showCostCentre(NoCC{}), "NoCC");
    EXPECT_EQ(showIntTriple({0, 12, 1}), "(0,12,1)");
    EXPECT_EQ(showIntTriple({0, -3, 1}), "(0,-3,1)");
    EXPECT_EQ(showIntArg(-3), "(-3)");
    EXPECT_EQ(showIntArg(0), "0");
    EXPECT_EQ(showRegister(Register::EAX), "EAX");
    EXPECT_EQ(showRegister(Register::ST_7), "ST_7");
    EXPECT_EQ(showOpcode(Opcode::O_setcb), "O_setcb");
}

TEST(LineNumberText, ReadsOnlyWholeDecimalIntegers) {
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"12", true, 12},        {"-3", true, -3},          {" 7 ", true, 7},
        {"(12)", true, 12},      {"( -4 )", true, -4},      {"((5))", true, 5},
        {"2147483647", true, 2147483647},                   {"-2147483648", true, INT32_MIN},
        {"2147483648", false, 0}, {"99999999999999999999", false, 0},
        {"", false, 0},          {"x", false, 0},           {"12a", false, 0},
        {"(12", false, 0},       {"12)", false, 0},         {"0x10", false, 0},
        {"+1", false, 0},        {"- ", false, 0},
    };
    for (const auto& c : cases) {
        LineNumber l = LineNumber::ofField(c.text);
        if (c.ok) {
            EXPECT_EQ(l.value(), c.value) << c.text;
        } else {
            try {
                l.value();
                ADD_FAILURE() << "read " << c.text;
            } catch (const RunFailure& f) {
                EXPECT_EQ(f.message(), std::string("unreadable line number: `") + c.text + "'");
            }
        }
    }
}
