/*
 * Checks the text writers for quoted strings, cost centres, triples and integers, and the reader
 * of line numbers. Fixed tables pin the exact text of chosen inputs, while two further tests
 * compare against a reference built another way: std::to_string for integers, and quoting one
 * character at a time for strings. The writers that append to a TextBuffer are run behind text
 * already in it, so output that overwrote or dropped that text would show up.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "model/Digits.h"
#include "model/Show.h"
#include "support/ShowForms.h"

using namespace pellork;

TEST(ShowQuoted, EscapesEveryCharacterClass) {
    struct Case {
        // The input is a std::string because one case holds a NUL byte; its explicit length 5
        // keeps the bytes from "\0" on, where a plain literal would convert to an empty string.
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
    // A negative number standing as an argument is put in parentheses, so -3 gives (-3), while the
    // triple below writes the same -3 bare between its commas.
    EXPECT_EQ(showCostCentre(CC{"x.c", LineNumber::ofInt(-3), "main"}), "CC \"x.c\" (-3) \"main\"");
    EXPECT_EQ(showCostCentre(CC{"a\"b", LineNumber::ofInt(0), "f"}), "CC \"a\\\"b\" 0 \"f\"");
    EXPECT_EQ(showCostCentre(NoCC{}), "NoCC");
    EXPECT_EQ(showIntTriple({0, 12, 1}), "(0,12,1)");
    EXPECT_EQ(showIntTriple({0, -3, 1}), "(0,-3,1)");
    EXPECT_EQ(showIntArg(-3), "(-3)");
    EXPECT_EQ(showIntArg(0), "0");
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
        // This call stands outside the try block, so building from bad text must not throw; the
        // failure is due only when value() is asked for.
        LineNumber l = LineNumber::ofField(c.text);
        if (c.ok) {
            EXPECT_EQ(l.value(), c.value) << c.text;
        } else {
            try {
                l.value();
                // Reached only if value() returned; the failure is recorded and the loop goes on
                // to the remaining texts.
                ADD_FAILURE() << "read " << c.text;
            } catch (const RunFailure& f) {
                EXPECT_EQ(f.message(), std::string("unreadable line number: `") + c.text + "'");
            }
        }
    }
}

// The integer writers give the text of the general form on every edge of the
// 32-bit range and around every change of digit count.
TEST(ShowForms, IntegerWritersAgreeWithTheGeneralForm) {
    std::vector<std::int32_t> values = {0, 1, -1, 9, 10, -10, 99, 100, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    // The counter needs 64 bits: after 1000000000 it becomes 10000000000, which ends the loop but
    // does not fit in 32. The largest value pushed, 1000000001, still fits. For p = 10 the values
    // are 9, 10, 11 and their negatives.
    for (std::int64_t p = 10; p <= 1000000000; p *= 10)
        for (std::int64_t d : {-1, 0, 1})
            for (std::int64_t sign : {1, -1}) values.push_back(static_cast<std::int32_t>(sign * (p + d)));
    for (std::int32_t n = -1000; n <= 1000; n += 7) values.push_back(n);
    for (std::int32_t n : values) {
        std::string general = std::to_string(n);
        // The longest text, "-2147483648", takes 11 characters, so a '#' is left behind every
        // number and reading at end stays inside the array.
        char text[16];
        std::memset(text, '#', sizeof text);
        char* end = writeInt(text, n);
        EXPECT_EQ(std::string(text, end), general);
        EXPECT_EQ(text[end - text], '#');  // nothing written past the end
        EXPECT_EQ(showInt(n), general);
        // Written behind text, into a buffer that grows for it.
        TextBuffer printed(1);
        printed.put('x');
        printInt(printed, n);
        EXPECT_EQ(printed.view(), std::string("x").append(general));
        TextBuffer arg(1);
        arg.put('y');
        printIntArg(arg, n);
        EXPECT_EQ(arg.view(), std::string("y").append(n < 0 ? std::string("(").append(general).append(")") : general));
        EXPECT_EQ(showIntArg(n), arg.view().substr(1));
    }
    EXPECT_EQ(showIntTriple({INT32_MIN, 0, INT32_MAX}), "(-2147483648,0,2147483647)");
}

// Quoting whole runs of plain characters at once gives the text of quoting
// character by character, wherever the runs start and end.
TEST(ShowQuoted, RunsOfPlainCharactersAndEscapesMixed) {
    // The reference calls showQuoted on single characters, so it relies on the table test above
    // for each escape and itself supplies only the joining and the separators.
    auto oneByOne = [](std::string_view s) {
        std::string out = "\"";
        for (std::size_t i = 0; i < s.size(); ++i) {
            std::string q = showQuoted(s.substr(i, 1));
            // Drops the quote at each end: a lone double quote is shown in four characters, of
            // which the middle two, backslash and quote, are kept.
            std::string body = q.substr(1, q.size() - 2);
            out += body;
            // The separators depend on the next character.
            unsigned char c = static_cast<unsigned char>(s[i]);
            bool hasNext = i + 1 < s.size();
            // Without the separator, character 14 before H would read \SOH, the text of character
            // 1.
            if (hasNext && c == 14 && s[i + 1] == 'H') out += "\\&";
            // Codes from 128 are written in decimal, so \xe9 before 1 gives \233\&1, not \2331.
            // Character 127 has a name instead, and before 9 it gives \DEL9 with no separator.
            if (hasNext && c >= 128 && s[i + 1] >= '0' && s[i + 1] <= '9') out += "\\&";
        }
        return out + "\"";
    };
    std::vector<std::string> cases = {std::string(300, 'a'), "\"quoted\" \\path\\ ok", "\x0eHello\x0e" "H",
                                      "\xe9" "1234\xff" "x\x7f" "9", std::string("a\0b", 3), "plain text",
                                      "tail\\", "\"", "mixed\tcontrol\n" + std::string(40, 'z') + "\x80"};
    for (const auto& s : cases) EXPECT_EQ(showQuoted(s), oneByOne(s)) << s;
    TextBuffer out(1);
    out.append("pre");
    printQuoted(out, "a\"b");
    EXPECT_EQ(out.view(), "pre\"a\\\"b\"");
}
