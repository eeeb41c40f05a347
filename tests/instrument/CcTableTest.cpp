#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "instrument/CcTable.h"
#include "Lines.h"
#include "model/Show.h"

using namespace pellork;
using namespace pellork::testing;

namespace {

std::vector<std::string> table(std::vector<CostCentre> ccs) {
    std::vector<AsmLine> lines = drain(ccTable(std::move(ccs)));
    for (const auto& l : lines) {
        EXPECT_TRUE(std::holds_alternative<Pseudo>(l));
        EXPECT_EQ(lineNumberOf(l), 0);
    }
    return finals(lines);
}

// The rows between two rows of the table (exclusive).
std::vector<std::string> between(const std::vector<std::string>& t, const std::string& from,
                                 const std::string& to) {
    auto a = std::find(t.begin(), t.end(), from);
    auto b = std::find(a, t.end(), to);
    EXPECT_NE(b, t.end()) << from << " .. " << to;
    return a == t.end() ? std::vector<std::string>{} : std::vector<std::string>(a + 1, b);
}

}  // namespace

TEST(CcTable, OneFunctionTwoPointsRowByRow) {
    std::vector<std::string> expected = {
        "\t# ",
        "\t# ---- start of the cost centers ----",
        "\t# file names:",
        "\t#    x.c",
        "\t# canonicalised function names:",
        "\t#    main(x.c)",
        "\t# raw source points:",
        "\t#    CC \"x.c\" 12 \"main\"",
        "\t#    CC \"x.c\" 13 \"main\"",
        "\t# cooked source points:",
        "\t#    (0,12,0)",
        "\t#    (0,13,0)",
        "\t.data",
        "\t.align 4",
        ".Lzorvane_magic_table:",
        "\t# number of filenames, funcnames, points, cc addr",
        "\t.long 1",
        "\t.long 1",
        "\t.long 2",
        "\t.long .Lzorvane_magic_buckets",
        "\t# \"x.c\"",
        "\t.byte 120", "\t.byte 46", "\t.byte 99", "\t.byte 0",
        "\t# \"main(x.c)\"",
        "\t.byte 109", "\t.byte 97", "\t.byte 105", "\t.byte 110", "\t.byte 40",
        "\t.byte 120", "\t.byte 46", "\t.byte 99", "\t.byte 41", "\t.byte 0",
        "\t.align 4",
        ".Lzorvane_magic_buckets:",
        "\t# (0,12,0)",
        "\t.long 0", "\t.long 12", "\t.long 0", "\t.long 0", "\t.long 0", "\t.long 0", "\t.long 0",
        "\t# (0,13,0)",
        "\t.long 0", "\t.long 13", "\t.long 0", "\t.long 0", "\t.long 0", "\t.long 0", "\t.long 0",
        "\t# ",
        "\t# ---- end of the cost centers ----",
    };
    EXPECT_EQ(table({cc("x.c", 12, "main"), cc("x.c", 13, "main")}), expected);
}

TEST(CcTable, EmptyTable) {
    std::vector<std::string> expected = {
        "\t# ",
        "\t# ---- start of the cost centers ----",
        "\t# file names:",
        "\t# canonicalised function names:",
        "\t# raw source points:",
        "\t# cooked source points:",
        "\t.data",
        "\t.align 4",
        ".Lzorvane_magic_table:",
        "\t# number of filenames, funcnames, points, cc addr",
        "\t.long 0",
        "\t.long 0",
        "\t.long 0",
        "\t.long .Lzorvane_magic_buckets",
        "\t.align 4",
        ".Lzorvane_magic_buckets:",
        "\t# ",
        "\t# ---- end of the cost centers ----",
    };
    EXPECT_EQ(table({}), expected);
}

TEST(CcTable, OneFunctionNameInTwoFiles) {
    std::vector<std::string> t = table({cc("b.c", 1, "f"), cc("a.c", 2, "f"), cc("a.c", -3, "g")});
    EXPECT_EQ(between(t, "\t# file names:", "\t# canonicalised function names:"),
              (std::vector<std::string>{"\t#    b.c", "\t#    a.c"}));
    EXPECT_EQ(between(t, "\t# canonicalised function names:", "\t# raw source points:"),
              (std::vector<std::string>{"\t#    f(b.c)", "\t#    g(a.c)"}));
    EXPECT_EQ(between(t, "\t# raw source points:", "\t# cooked source points:"),
              (std::vector<std::string>{"\t#    CC \"b.c\" 1 \"f\"", "\t#    CC \"a.c\" 2 \"f\"",
                                        "\t#    CC \"a.c\" (-3) \"g\""}));
    EXPECT_EQ(between(t, "\t# cooked source points:", "\t.data"),
              (std::vector<std::string>{"\t#    (0,1,0)", "\t#    (1,2,0)", "\t#    (1,-3,1)"}));
    EXPECT_EQ(between(t, ".Lzorvane_magic_table:", "\t# \"b.c\""),
              (std::vector<std::string>{"\t# number of filenames, funcnames, points, cc addr", "\t.long 2",
                                        "\t.long 2", "\t.long 3", "\t.long .Lzorvane_magic_buckets"}));
}

TEST(CcTable, NamesAreEscapedInCommentsOnly) {
    std::string name = "a\"b\\\xe9";
    std::vector<std::string> t = table({cc(name, 1, "")});
    EXPECT_EQ(t[3], "\t#    " + name);
    EXPECT_EQ(t[5], "\t#    (" + name + ")");
    EXPECT_EQ(between(t, "\t.long .Lzorvane_magic_buckets", "\t.align 4"),
              (std::vector<std::string>{"\t# \"a\\\"b\\\\\\233\"", "\t.byte 97", "\t.byte 34", "\t.byte 98",
                                        "\t.byte 92", "\t.byte 233", "\t.byte 0", "\t# \"(a\\\"b\\\\\\233)\"",
                                        "\t.byte 40", "\t.byte 97", "\t.byte 34", "\t.byte 98", "\t.byte 92",
                                        "\t.byte 233", "\t.byte 41", "\t.byte 0"}));
}

TEST(CcTableParts, StringsAndPoints) {
    EXPECT_EQ(stringTable({"", "ab"}), (std::vector<std::string>{"\t# \"\"", "\t.byte 0", "\t# \"ab\"",
                                                                 "\t.byte 97", "\t.byte 98", "\t.byte 0"}));
    EXPECT_EQ(stringBytes(std::string("\xff\x01", 2)),
              (std::vector<std::string>{"\t.byte 255", "\t.byte 1", "\t.byte 0"}));
    EXPECT_EQ(ccPointLines({{1, -3, 2}, {0, 0, 0}}),
              (std::vector<std::string>{"\t# (1,-3,2)", "\t.long 1", "\t.long -3", "\t.long 2", "\t.long 0",
                                        "\t.long 0", "\t.long 0", "\t.long 0", "\t# (0,0,0)", "\t.long 0",
                                        "\t.long 0", "\t.long 0", "\t.long 0", "\t.long 0", "\t.long 0",
                                        "\t.long 0"}));
    EXPECT_TRUE(ccPointLines({}).empty());
}

TEST(CcTableParts, DerivedLists) {
    EXPECT_EQ(fileNames({cc("b.c", 1, "f"), cc("a.c", 1, "f"), cc("b.c", 1, "g")}),
              (std::vector<std::string>{"b.c", "a.c"}));
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(nubFstParen({P{"f", "a.c"}, P{"g", "a.c"}, P{"f", "b.c"}, P{"", "c.c"}, P{"", "d.c"}}),
              (std::vector<P>{P{"f", "f(a.c)"}, P{"g", "g(a.c)"}, P{"", "(c.c)"}}));
    EXPECT_TRUE(nubFstParen({}).empty());

    std::vector<CookedPoint> ps =
        cookPoints({cc("a.c", 5, "f"), cc("b.c", 6, "g"), cc("a.c", 7, "g"), cc("a.c", 5, "f")});
    ASSERT_EQ(ps.size(), 4u);
    EXPECT_EQ(ps[0].triple(), (Point{0, 5, 0}));
    EXPECT_EQ(ps[1].triple(), (Point{1, 6, 1}));
    EXPECT_EQ(ps[2].triple(), (Point{0, 7, 1}));
    EXPECT_EQ(ps[3].triple(), (Point{0, 5, 0}));  // equal points are not merged
}

TEST(CcTable, UnreadableLineNumberFailsAtItsRawPoint) {
    std::vector<CostCentre> ccs = {cc("x.c", 4, "f"), CC{"x.c", LineNumber::ofField("4x"), "f"}};
    // Making and counting the points reads no line number.
    EXPECT_EQ(cookPoints(ccs).size(), 2u);
    Pulled p = pullAll(ccTable(ccs));
    EXPECT_NE(p.failure, "");
    EXPECT_EQ(finals(p.lines), (std::vector<std::string>{
                                   "\t# ", "\t# ---- start of the cost centers ----", "\t# file names:",
                                   "\t#    x.c", "\t# canonicalised function names:", "\t#    f(x.c)",
                                   "\t# raw source points:", "\t#    CC \"x.c\" 4 \"f\""}));
}

// The point rows agree with the general forms of their cost centre and
// triple: names short and long (past what a row built on the stack holds),
// quotes and bytes that need escapes, lines negative, zero and at both ends
// of the 32-bit range, and many names so that indices grow.
TEST(CcTable, PointRowsAgreeWithTheGeneralForms) {
    std::vector<std::string> files = {"a.c", std::string(300, 'f'), "q\"\\\xe9.c", std::string(120, 'g')};
    std::vector<std::string> funcs = {"main", std::string(250, 'h'), "", "x\ny"};
    std::vector<std::int32_t> lineNos = {0, 1, -1, 12, -3, INT32_MAX, INT32_MIN, 1000000, 99};
    std::vector<CostCentre> ccs;
    for (int i = 0; i < 40; ++i)
        ccs.push_back(cc(i < 4 ? files[i % 4] : files[i % 4] + std::to_string(i), lineNos[i % lineNos.size()],
                         funcs[i % 4] + std::to_string(i / 2)));
    std::vector<std::string> t = table(ccs);

    std::vector<CookedPoint> points = cookPoints(ccs);
    std::vector<std::string> raw, cooked, records;
    for (std::size_t i = 0; i < ccs.size(); ++i) {
        raw.push_back("\t#    " + showCostCentre(ccs[i]));
        cooked.push_back("\t#    " + showIntTriple(points[i].triple()));
        records.push_back("\t# " + showIntTriple(points[i].triple()));
        for (std::int32_t x : points[i].triple()) records.push_back("\t.long " + std::to_string(x));
        for (int z = 0; z < 4; ++z) records.push_back("\t.long 0");
    }
    EXPECT_EQ(between(t, "\t# raw source points:", "\t# cooked source points:"), raw);
    EXPECT_EQ(between(t, "\t# cooked source points:", "\t.data"), cooked);
    EXPECT_EQ(between(t, ".Lzorvane_magic_buckets:", "\t# "), records);
}
