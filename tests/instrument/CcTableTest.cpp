#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "instrument/CcTable.h"
#include "support/CcTableLists.h"
#include "Lines.h"
#include "model/Show.h"
#include "support/ShowForms.h"
#include "support/Drain.h"
#include "support/RunStage.h"

using namespace pellork;
using namespace pellork::testing;

namespace {

// Besides returning the printed rows, this checks on every call that the table consists of
// `Pseudo` lines with line number 0, so each test that uses it covers that rule as well.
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
    // The first row equal to `from` counts, and the search for `to` starts at that same row. The
    // two texts must therefore differ, and a row such as `.align 4`, which occurs twice in a
    // table, is found at its first place after `from`.
    auto a = std::find(t.begin(), t.end(), from);
    auto b = std::find(a, t.end(), to);
    // A missing `from` also ends up here, because the second search then starts at the end and
    // finds nothing. The check does not stop the test, so the return below must cope with that
    // case.
    EXPECT_NE(b, t.end()) << from << " .. " << to;
    // Stepping past `a` is valid only when `from` was found, hence the empty result otherwise.
    return a == t.end() ? std::vector<std::string>{} : std::vector<std::string>(a + 1, b);
}

}  // namespace

// Pins the whole layout that `report.c` walks at run time: three counts and the record address,
// then the file names followed by the function names as zero-terminated bytes, then the records. A
// record is file index, line, function index and four zero words that serve as counters. Both
// points share file 0 and function 0, so the header says 1, 1, 2.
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

// With no points the headings, both labels and the four header words are still written. The counts
// are 0 and nothing stands between the record label and the closing comment, so a reader that goes
// by the counts visits no record.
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

// Files are numbered in order of first appearance, not sorted, so b.c is 0 and a.c is 1. Functions
// are numbered by name alone: the `f` of a.c shares entry 0, which keeps the label `f(b.c)` of its
// first point. The second point is therefore (1,2,0), with file 1 but function 0.
TEST(CcTable, OneFunctionNameInTwoFiles) {
    std::vector<std::string> t = table({cc("b.c", 1, "f"), cc("a.c", 2, "f"), cc("a.c", -3, "g")});
    EXPECT_EQ(between(t, "\t# file names:", "\t# canonicalised function names:"),
              (std::vector<std::string>{"\t#    b.c", "\t#    a.c"}));
    EXPECT_EQ(between(t, "\t# canonicalised function names:", "\t# raw source points:"),
              (std::vector<std::string>{"\t#    f(b.c)", "\t#    g(a.c)"}));
    // A negative line is put in parentheses in the raw row, but stands bare in the cooked triple
    // below.
    EXPECT_EQ(between(t, "\t# raw source points:", "\t# cooked source points:"),
              (std::vector<std::string>{"\t#    CC \"b.c\" 1 \"f\"", "\t#    CC \"a.c\" 2 \"f\"",
                                        "\t#    CC \"a.c\" (-3) \"g\""}));
    EXPECT_EQ(between(t, "\t# cooked source points:", "\t.data"),
              (std::vector<std::string>{"\t#    (0,1,0)", "\t#    (1,2,0)", "\t#    (1,-3,1)"}));
    EXPECT_EQ(between(t, ".Lzorvane_magic_table:", "\t# \"b.c\""),
              (std::vector<std::string>{"\t# number of filenames, funcnames, points, cc addr", "\t.long 2",
                                        "\t.long 2", "\t.long 3", "\t.long .Lzorvane_magic_buckets"}));
}

// The listing shows a name as it is, while the comment in front of its bytes escapes the quote,
// the backslash and byte 233, the last as a decimal escape. The bytes themselves are those of the
// unescaped name plus a closing zero.
TEST(CcTable, NamesAreEscapedInCommentsOnly) {
    std::string name = "a\"b\\\xe9";
    std::vector<std::string> t = table({cc(name, 1, "")});
    // Rows 3 and 5 are the single file name and the single function name, each right after its
    // heading. The empty function name leaves just the file in parentheses.
    EXPECT_EQ(t[3], "\t#    " + name);
    EXPECT_EQ(t[5], "\t#    (" + name + ")");
    EXPECT_EQ(between(t, "\t.long .Lzorvane_magic_buckets", "\t.align 4"),
              (std::vector<std::string>{"\t# \"a\\\"b\\\\\\233\"", "\t.byte 97", "\t.byte 34", "\t.byte 98",
                                        "\t.byte 92", "\t.byte 233", "\t.byte 0", "\t# \"(a\\\"b\\\\\\233)\"",
                                        "\t.byte 40", "\t.byte 97", "\t.byte 34", "\t.byte 98", "\t.byte 92",
                                        "\t.byte 233", "\t.byte 41", "\t.byte 0"}));
}

// The name strings and the point records: an empty name is its quoted
// comment and the closing zero byte alone, bytes past 127 and below 32 are
// written as their unsigned codes, and a record holds the point's three
// words (a negative line as it is) and four zero words.
TEST(CcTable, NameBytesAndPointRecords) {
    const std::string func("\xff\x01", 2);
    std::vector<std::string> t = table({cc("", -3, func), cc("", 0, func)});
    EXPECT_EQ(between(t, "\t.long .Lzorvane_magic_buckets", "\t.align 4"),
              (std::vector<std::string>{"\t# \"\"", "\t.byte 0", "\t# \"\\255\\SOH()\"", "\t.byte 255",
                                        "\t.byte 1", "\t.byte 40", "\t.byte 41", "\t.byte 0"}));
    EXPECT_EQ(between(t, ".Lzorvane_magic_buckets:", "\t# "),
              (std::vector<std::string>{"\t# (0,-3,0)", "\t.long 0", "\t.long -3", "\t.long 0", "\t.long 0",
                                        "\t.long 0", "\t.long 0", "\t.long 0", "\t# (0,0,0)", "\t.long 0",
                                        "\t.long 0", "\t.long 0", "\t.long 0", "\t.long 0", "\t.long 0",
                                        "\t.long 0"}));
}

TEST(CcTableParts, DerivedLists) {
    EXPECT_EQ(fileNames({cc("b.c", 1, "f"), cc("a.c", 1, "f"), cc("b.c", 1, "g")}),
              (std::vector<std::string>{"b.c", "a.c"}));
    using P = std::pair<std::string, std::string>;
    // Pairs are function and file. The first pair with a given function name wins and its file
    // goes into the label, so `f` from b.c and the second empty name from d.c leave no entry.
    EXPECT_EQ(nubFstParen({P{"f", "a.c"}, P{"g", "a.c"}, P{"f", "b.c"}, P{"", "c.c"}, P{"", "d.c"}}),
              (std::vector<P>{P{"f", "f(a.c)"}, P{"g", "g(a.c)"}, P{"", "(c.c)"}}));
    EXPECT_TRUE(nubFstParen({}).empty());

    // Files a.c and b.c get 0 and 1, as do functions f and g. The third point pairs file 0 with
    // function 1, although g was first seen in b.c, which shows that the two numberings are
    // independent.
    std::vector<CookedPoint> ps =
        cookPoints({cc("a.c", 5, "f"), cc("b.c", 6, "g"), cc("a.c", 7, "g"), cc("a.c", 5, "f")});
    ASSERT_EQ(ps.size(), 4u);
    EXPECT_EQ(ps[0].triple(), (Point{0, 5, 0}));
    EXPECT_EQ(ps[1].triple(), (Point{1, 6, 1}));
    EXPECT_EQ(ps[2].triple(), (Point{0, 7, 1}));
    EXPECT_EQ(ps[3].triple(), (Point{0, 5, 0}));  // equal points are not merged
}

// A line number is read when its raw row is made, so the failure comes after eight good rows: the
// opening, both name lists, the raw heading and the first point. Those rows must still reach the
// caller.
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
    // The four name shapes and nine line numbers run at different steps, so 36 points meet every
    // pairing of file shape and line, and 40 points cover them. The suffixes make all 40 file
    // names and all 40 function names distinct, so both indices climb to 39.
    for (int i = 0; i < 40; ++i)
        ccs.push_back(cc(i < 4 ? files[i % 4] : files[i % 4] + std::to_string(i), lineNos[i % lineNos.size()],
                         funcs[i % 4] + std::to_string(i / 2)));
    std::vector<std::string> t = table(ccs);

    // The expected rows are built from `cookPoints` and the show functions instead of the table's
    // own output, so a mistake in the row writing cannot hide in both sides.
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
    // The end row is exactly `\t# `, the blank comment that closes the table. Record comments
    // carry a triple after that prefix and so do not match it.
    EXPECT_EQ(between(t, ".Lzorvane_magic_buckets:", "\t# "), records);
}

// The builder keeps a line number written as plain digits as its value and
// any other text unread: both kinds, mixed over many points (past the
// builder's storage blocks), show as the values the general reading gives.
TEST(CcTable, LineNumberTextsShowAsTheirValues) {
    const std::vector<std::string> texts = {"0",   "7",  "42",        "999999999", "1000000000", "007",
                                            "00",  " 5", "(12)",      "( 3 )",     "-0",         "-8",
                                            "2147483647", "-2147483648", "123456789"};
    std::vector<CostCentre> ccs;
    for (std::size_t i = 0; i < 40000; ++i)
        ccs.push_back(CC{std::string("f").append(std::to_string(i % 3)).append(".c"),
                         LineNumber::ofField(texts[(i * 7) % texts.size()]),
                         std::string("g").append(std::to_string(i % 5))});
    std::vector<std::string> t = table(ccs);
    std::vector<std::string> cooked;
    for (const auto& p : cookPoints(ccs)) cooked.push_back(std::string("\t#    ").append(showIntTriple(p.triple())));
    EXPECT_EQ(between(t, "\t# cooked source points:", "\t.data"), cooked);
}

namespace {

// A builder's table both ways out: a row per line, and the rows written
// into text lines.
struct BothWays {
    Pulled rows;
    Pulled text;
};

// Each form gets a builder of its own, so neither result can depend on the other having been drawn
// first. Both tables are pulled to the end here, while the builders still exist, and a failure is
// kept beside the lines that came before it.
BothWays bothWays(const std::vector<CostCentre>& ccs) {
    CcTableBuilder perRow, joined;
    for (const auto& c : ccs) {
        perRow.add(c);
        joined.add(c);
    }
    return {pullAll(perRow.table()), pullAll(joined.tableText())};
}

// The newline goes in front of each row once `out` has text, so an empty first row would get no
// separator. A line other than a `Pseudo` makes `std::get` throw.
std::string joinedText(const std::vector<AsmLine>& lines) {
    std::string out;
    for (const auto& l : lines) {
        if (!out.empty()) out += '\n';
        out += std::get<Pseudo>(l).text;
    }
    return out;
}

// The text 7z is no number, but building the cost centre does not fail; the error shows when a
// table reads the value for a row.
CostCentre badLine(const std::string& file, const std::string& func) {
    return CC{file, LineNumber::ofField("7z"), func};
}

}  // namespace

// The rows written straight into text lines are the rows one per line,
// joined by newlines, up to the same failure: tables empty and of one
// point, names that are quoted with escapes in the raw rows and taken as they
// are elsewhere, long names, lines of every sign and size, an unreadable
// line number at the first, a middle and the last point, and tables long
// enough to fill many text lines, failing after several of them.
TEST(CcTableText, SameRowsAndFailureAsTheRowLines) {
    std::vector<std::string> files = {"a.c", "q\"\\\xe9.c", std::string(400, 'f'), "", "t\tab\x01.c"};
    std::vector<std::string> funcs = {"main", "x\ny", "", std::string(300, 'h'), "\xff\x7f"};
    std::vector<std::int32_t> lineNos = {0, 1, -1, 12, -3, INT32_MAX, INT32_MIN, 1000000, 99, 123456789};
    // The file suffix changes every 40 points and the function suffix every 3. Because three
    // neighbours differ in their base name, every point has a function name of its own, while
    // files recur; 6000 points use 750 files and 6000 functions.
    auto many = [&](int n) {
        std::vector<CostCentre> ccs;
        for (int i = 0; i < n; ++i)
            ccs.push_back(cc(files[static_cast<std::size_t>(i % 5)] + std::to_string(i / 40),
                             lineNos[static_cast<std::size_t>(i) % lineNos.size()],
                             funcs[static_cast<std::size_t>(i % 5)] + std::to_string(i / 3)));
        return ccs;
    };
    // The list is taken by value, so the caller's points stay as they were. An index equal to the
    // size appends, which is how the bad last case puts its point after 30 good ones.
    auto withBad = [](std::vector<CostCentre> ccs, std::size_t at) {
        ccs.insert(ccs.begin() + static_cast<std::ptrdiff_t>(at), badLine("b.c", "g"));
        return ccs;
    };
    struct Shape {
        std::string name;
        std::vector<CostCentre> ccs;
        std::size_t badAt;  // the index of the unreadable point; npos for none
    };
    const std::size_t none = std::string::npos;
    std::vector<Shape> shapes = {
        {"empty", {}, none},
        {"one point", {cc("x.c", 5, "main")}, none},
        {"names", many(60), none},
        {"bad only", {badLine("x.c", "f")}, 0},
        {"bad first", withBad(many(30), 0), 0},
        {"bad middle", withBad(many(30), 17), 17},
        {"bad last", withBad(many(30), 30), 30},
        {"long", many(6000), none},
        {"long, bad late", withBad(many(6000), 5000), 5000},
    };
    for (const Shape& s : shapes) {
        SCOPED_TRACE(s.name);
        const BothWays b = bothWays(s.ccs);
        // A failure is expected exactly when the shape holds a bad point. The next check then
        // demands the same message from both forms.
        EXPECT_EQ(b.rows.failure.empty(), s.badAt == none) << b.rows.failure;
        EXPECT_EQ(b.text.failure, b.rows.failure);
        for (const auto& l : b.text.lines) {
            ASSERT_TRUE(std::holds_alternative<Pseudo>(l));
            EXPECT_EQ(lineNumberOf(l), 0);
            const std::string& t = std::get<Pseudo>(l).text;
            // `joinedText` adds the newline between two text lines itself. An empty line or one
            // with a trailing newline would bring in a blank row or a double break.
            EXPECT_FALSE(t.empty());
            EXPECT_NE(t.back(), '\n');
        }
        const std::string text = joinedText(b.text.lines);
        EXPECT_EQ(text, joinedText(b.rows.lines));
        // Up to a failure, every row in front of the failing one is there.
        if (s.badAt != none) {
            // Counts the raw point rows by their start. The leading newline keeps the match to the
            // beginning of a row, and raw rows follow headings, so the first one has a newline
            // before it too. With the bad point at index 17, exactly 17 rows must be there.
            std::size_t raw = 0;
            for (std::size_t at = text.find("\n\t#    CC "); at != std::string::npos;
                 at = text.find("\n\t#    CC ", at + 1))
                ++raw;
            EXPECT_EQ(raw, s.badAt);
            // The failure falls in the raw section, so the heading of the next section must not
            // have been written.
            EXPECT_EQ(text.rfind("\n\t# cooked source points:"), std::string::npos);
        }
    }
    // Long tables come as a few large lines.
    const BothWays longTable = bothWays(many(6000));
    EXPECT_GT(longTable.text.lines.size(), 2u);
    // A point alone gives ten rows: one raw, one cooked, and a comment with seven words in its
    // record. That makes 60000 rows for 6000 points before any names, and the text form must need
    // less than a hundredth as many lines.
    EXPECT_LT(longTable.text.lines.size() * 100, longTable.rows.lines.size());
}

// A line number shows its value, whatever its text, or fails as its value
// does; the row lines and the text lines show it alike.
TEST(CcTableText, LineNumbersShowTheirValues) {
    const std::vector<std::string> texts = {"0",          "7",          "12",          "007",        "-0",
                                            " 12",        "12 ",        "(3)",         "( -5 )",     "-42",
                                            "123456789",  "1234567890", "2147483647",  "2147483648", "-2147483648",
                                            "-2147483649", "99999999999", "",          "+5",         "1 2",
                                            "12x",        "(4",         "0x10",        "--1"};
    int readable = 0;
    for (const std::string& t : texts) {
        SCOPED_TRACE("line `" + t + "'");
        const LineNumber line = LineNumber::ofField(t);
        std::int32_t value = 0;
        // Reading the value directly gives the reference: either a number or the message that both
        // table forms must repeat.
        const std::string failure = failureOf([&] { value = line.value(); });
        // A readable point comes first, so that a failure strikes at the second point with rows
        // already produced.
        const std::vector<CostCentre> ccs = {cc("a.c", 1, "f"), CC{"a.c", line, "f"}};
        const BothWays b = bothWays(ccs);
        EXPECT_EQ(b.rows.failure, failure);
        EXPECT_EQ(b.text.failure, failure);
        const std::string text = joinedText(b.text.lines);
        EXPECT_EQ(text, joinedText(b.rows.lines));
        if (!failure.empty()) continue;
        ++readable;
        const std::string v = std::to_string(value);
        // The raw row wraps a negative value in parentheses, while the triple and the `.long` word
        // do not. A value of -5 thus shows as (-5) in the first check and as -5 in the next two.
        const std::string arg = value < 0 ? "(" + v + ")" : v;
        EXPECT_NE(text.find("\n\t#    CC \"a.c\" " + arg + " \"f\"\n"), std::string::npos);
        EXPECT_NE(text.find("\n\t#    (0," + v + ",0)\n"), std::string::npos);
        EXPECT_NE(text.find("\n\t# (0," + v + ",0)\n\t.long 0\n\t.long " + v + "\n"), std::string::npos);
    }
    // Guards the loop, which skips the value checks for a text that fails: if every text were
    // refused, the rest of the test would still pass.
    EXPECT_EQ(readable, 14);
}

// The builder numbers the names as the general lists do, whether a name
// comes back at once, after others, or with another partner.
TEST(CcTable, BuilderNumbersNamesAsTheGeneralLists) {
    const std::vector<std::pair<std::string, std::string>> pairs = {
        {"a.c", "f"}, {"a.c", "f"}, {"b.c", "g"}, {"a.c", "f"}, {"b.c", "f"}, {"c.c", "h"},
        {"a.c", "g"}, {"a.c", "g"}, {"c.c", "f"}, {"b.c", "h"}, {"d.c", "k"}, {"a.c", "k"},
        {"a.c", "f"}, {"d.c", "f"}, {"d.c", "f"}, {"b.c", "g"}, {"e.c", "e.c"}, {"e.c", "f"}};
    std::vector<CostCentre> ccs;
    std::vector<std::pair<std::string, std::string>> funcFiles;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        ccs.push_back(cc(pairs[i].first, static_cast<std::int32_t>(i), pairs[i].second));
        funcFiles.emplace_back(pairs[i].second, pairs[i].first);
    }
    std::vector<std::string> files, funcs, cooked;
    for (const auto& f : fileNames(ccs)) files.push_back("\t#    " + f);
    for (const auto& g : nubFstParen(funcFiles)) funcs.push_back("\t#    " + g.second);
    for (const auto& p : cookPoints(ccs)) cooked.push_back(std::string("\t#    ").append(showIntTriple(p.triple())));
    ASSERT_EQ(files.size(), 5u);
    ASSERT_EQ(funcs.size(), 5u);

    const std::vector<std::string> t = table(ccs);
    EXPECT_EQ(between(t, "\t# file names:", "\t# canonicalised function names:"), files);
    EXPECT_EQ(between(t, "\t# canonicalised function names:", "\t# raw source points:"), funcs);
    EXPECT_EQ(between(t, "\t# cooked source points:", "\t.data"), cooked);
}

// A list longer than several of its blocks gives every point back as it was
// pushed, a line number of plain digits as its value, any other read only
// when asked for (and failing then if it cannot be read).
TEST(PointList, PointsAcrossBlocksComeBackAsPushed) {
    PointList points;
    const std::int32_t n = 50000;
    for (std::int32_t i = 0; i < n; ++i) {
        const LineNumber line = i % 1000 == 7   ? LineNumber::ofField("zz")
                                : i % 100 == 3 ? LineNumber::ofField(std::string("0").append(std::to_string(i)))
                                               : LineNumber::ofInt(i * 3);
        points.push(i % 11, line, i % 13 + i / 1000);
    }
    ASSERT_EQ(points.size(), static_cast<std::size_t>(n));
    int failed = 0;
    for (std::int32_t i = 0; i < n; ++i) {
        const auto at = static_cast<std::size_t>(i);
        EXPECT_EQ(points.file(at), i % 11);
        EXPECT_EQ(points.func(at), i % 13 + i / 1000);
        if (i % 1000 == 7) {
            EXPECT_NE(failureOf([&] { points.lineValue(at); }), "");
            ++failed;
        } else {
            EXPECT_EQ(points.lineValue(at), i % 100 == 3 ? i : i * 3) << i;
        }
    }
    EXPECT_EQ(failed, 50);
}
