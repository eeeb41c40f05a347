/*
 * Runs the program through runProgram with chosen argument lists and checks its exit status,
 * standard output and standard error. The first test walks a table of failing command lines, where
 * standard error must match byte for byte. The other two run successfully and check which level
 * takes effect and what -v prints around a run. The cases share only the constants below, so they
 * do not depend on one another.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {
const std::string kHooks = std::string(PELLORK_SOURCE_DIR) + "/tests/golden/hooks";
// Follows the list of rejected flags in the expected report. The comparison is exact, so the
// names, their order and the indentation all matter.
const std::string kBadFlagTail =
    "\n   valid debugging flags are\n"
    "      --ddump-preparsed\n      --ddump-parsed\n      --ddump-simplified\n"
    "      --ddump-ident-bbs\n      --ddump-use-bbs\n      --ddump-annotated\n"
    "      --ddump-ccs\n      --ddump-synth\n      --ddump-peephole\n";
const std::string kNoLevel = "\nFail: \npellork: Internal error: profiling level not supplied by `zorvane'\n\n";
}  // namespace

TEST(CommandLine, ArgumentChecksComeFirstAndAreExact) {
    // Only the arguments and the full error text vary, since each row must exit with 1 and print
    // nothing on standard output. Rejected flags are expected in command-line order with repeats
    // kept, and before a missing level is reported. An argument that merely resembles a flag, such
    // as --ddump without the final hyphen, falls through to the missing-level report.
    struct Case {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{}, "\nFail: \npellork: Internal error: lib_path not supplied by `zorvane'\n\n"},
        {{"d", "--ddump-x", "--level1", "--ddump-x", "-v"},
         "pellork: bad debugging flag(s): --ddump-x --ddump-x" + kBadFlagTail},
        {{"d", "--ddump-", "--level0"}, "pellork: bad debugging flag(s): --ddump-" + kBadFlagTail},
        {{"d", "--level0", "--ddump-foo", "--ddump-ccsx"},
         "pellork: bad debugging flag(s): --ddump-foo --ddump-ccsx" + kBadFlagTail},
        // The first argument is always the directory, whatever its text.
        {{"--level1"}, kNoLevel},
        {{"d", "--ddump", "--level3", "-x"}, kNoLevel},
        {{"d", "-v"}, "pellork-0.01: annotating ...\n" + kNoLevel},
        {{"/no/such/dir", "--level1"},
         "\nFail: /no/such/dir/zorvane_hooks1_x86.s: openFile: No such file or directory\n\n"},
        // A directory in the hook file's place cannot be opened as the file.
        {{kHooks + "/dir-hooks", "--level1"},
         "\nFail: " + kHooks + "/dir-hooks/zorvane_hooks1_x86.s: openFile: Is a directory\n\n"},
        {{"/no/such/dir", "--level2", "-v"},
         "pellork-0.01: annotating ...\n"
         "\nFail: /no/such/dir/zorvane_hooks2_x86.s: openFile: No such file or directory\n\n"},
    };
    for (const auto& c : cases) {
        // The input never ends: a run that read it would hang until the timeout.
        RunResult r = runProgram(c.args, "nop\n", /*keepStdinOpen=*/true, 10000);
        // The label holds just the first argument, so the rows starting with "d" share the label
        // "d..."; the error text tells them apart.
        std::string what = c.args.empty() ? "(none)" : c.args[0] + "...";
        EXPECT_FALSE(r.timedOut) << what;
        EXPECT_EQ(r.status, 1) << what;
        EXPECT_EQ(r.out, "") << what;
        EXPECT_EQ(r.err, c.err) << what;
    }
}

TEST(CommandLine, LowestLevelWinsAndLevelZeroTouchesNoHookFile) {
    const std::string input = "\tpushl %ebp\n";
    // Level 0 never opens the (missing) hook file.
    RunResult r0 = runProgram({"/no/such/dir", "--level2", "--level0"}, input);
    EXPECT_EQ(r0.status, 0);
    EXPECT_EQ(r0.out, "\tpushl %ebp\n");
    EXPECT_EQ(r0.err, "");
    // Level 1 beats level 2 in either order: the level-1 hook text follows.
    for (auto args : {std::vector<std::string>{kHooks, "--level2", "--level1"},
                      std::vector<std::string>{kHooks, "--level1", "--level2"}}) {
        RunResult r = runProgram(args, input);
        EXPECT_EQ(r.status, 0) << r.err;
        // Looks for a phrase from the level-1 hook file instead of the whole output, so the rest
        // of the output may change without breaking this test.
        EXPECT_NE(r.out.find("level-1 sample hooks"), std::string::npos) << r.out;
    }
}

TEST(CommandLine, ProgressReportsBracketTheRun) {
    // With empty input the two progress lines are all that is printed, and both must go to
    // standard error so that standard output stays empty.
    RunResult r = runProgram({kHooks, "--level0", "-v"}, "");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "pellork-0.01: annotating ...\npellork-0.01: done\n");
}
