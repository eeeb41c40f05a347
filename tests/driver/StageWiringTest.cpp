// The block stages run as one stream unless a dump looks between them, and
// level 1 counts without annotation lists unless a later dump prints them:
// whichever way a run is wired, its output is the same.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/RunProgram.h"

namespace {

const std::string kSource = PELLORK_SOURCE_DIR;
const std::string kHooks = kSource + "/tests/golden/hooks";

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

TEST(StageWiring, EveryDumpAloneLeavesTheOutputOfLevelsOneAndTwoUnchanged) {
    const std::vector<std::string> inputs = {kSource + "/tests/driver/fixtures/mixed-O0.s",
                                             kSource + "/tests/driver/fixtures/mixed-O2.s",
                                             kSource + "/examples/sum.s"};
    const std::vector<std::string> dumps = {"--ddump-simplified", "--ddump-ident-bbs", "--ddump-use-bbs",
                                            "--ddump-annotated",  "--ddump-ccs",       "--ddump-synth",
                                            "--ddump-peephole"};
    for (const std::string& path : inputs) {
        const std::string input = slurp(path);
        for (const char* level : {"--level1", "--level2"}) {
            const RunResult plain = runProgram({kHooks, level}, input);
            ASSERT_EQ(plain.status, 0) << path << level << plain.err;
            ASSERT_FALSE(plain.out.empty());
            for (const std::string& dump : dumps) {
                const RunResult dumped = runProgram({kHooks, level, dump}, input);
                EXPECT_EQ(dumped.status, 0) << path << level << dump;
                EXPECT_EQ(dumped.out, plain.out) << path << level << dump;
            }
        }
    }
}

}  // namespace
