// The options read from the command line: the level (the lowest given wins),
// -v, the dumps asked for and the --ddump- arguments that name none; a dump
// is wanted only at a level whose run computes its stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "driver/Options.h"

namespace pellork {
namespace {

TEST(Options, LevelVerboseAndBadDumpFlags) {
    struct Case {
        std::vector<std::string> flags;
        int level;
        bool verbose;
        std::vector<std::string> bad;
    } cases[] = {
        {{}, -1, false, {}},
        {{"--level2", "--level1"}, 1, false, {}},
        {{"--level2", "-v", "--level0"}, 0, true, {}},
        {{"--level3", "-x", "--ddump", "level1"}, -1, false, {}},
        {{"--ddump-x", "--level1", "--ddump-", "--ddump-x", "--ddump-ccs", "--ddump-ccsx"},
         1, false, {"--ddump-x", "--ddump-", "--ddump-x", "--ddump-ccsx"}},
    };
    for (const auto& c : cases) {
        const Options o = parseOptions(c.flags);
        const std::string what = ::testing::PrintToString(c.flags);
        EXPECT_EQ(o.level, c.level) << what;
        EXPECT_EQ(o.verbose, c.verbose) << what;
        EXPECT_EQ(o.badDumpFlags, c.bad) << what;
    }
    // Without a level no stage runs, so no dump is wanted.
    EXPECT_FALSE(dumpWanted("--ddump-parsed", parseOptions({"--ddump-parsed"})));
}

TEST(Options, ADumpIsWantedWhenAskedForAndItsStageRuns) {
    const std::vector<std::string> asked = {"--ddump-parsed", "--ddump-use-bbs", "--ddump-ccs"};
    for (int level = 0; level <= 2; ++level) {
        std::vector<std::string> flags = asked;
        flags.push_back("--level" + std::to_string(level));
        const Options o = parseOptions(flags);
        ASSERT_EQ(o.level, level);
        EXPECT_TRUE(dumpWanted("--ddump-parsed", o)) << level;
        EXPECT_EQ(dumpWanted("--ddump-use-bbs", o), level >= 1) << level;
        EXPECT_EQ(dumpWanted("--ddump-ccs", o), level == 2) << level;
        // Dumps not asked for, and texts that name no dump, are never wanted.
        for (const auto& d : validDumpFlags()) {
            if (std::find(asked.begin(), asked.end(), d.flag) == asked.end()) {
                EXPECT_FALSE(dumpWanted(d.flag, o)) << level << d.flag;
            }
        }
        EXPECT_FALSE(dumpWanted("--ddump-x", o));
    }
}

}  // namespace
}  // namespace pellork
