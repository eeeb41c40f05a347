#include <gtest/gtest.h>

#include <string>

#include "support/RunProgram.h"

namespace {
const std::string kHooks = std::string(PELLORK_SOURCE_DIR) + "/tests/golden/hooks";

std::string repeated(const std::string& line, std::size_t bytes) {
    std::string s;
    while (s.size() < bytes) s += line;
    return s;
}
}  // namespace

// At levels 0 and 1 the output is written while the input is still being
// read (block by block at level 1, so the input is cut into short blocks):
// with the input pipe held open, more than a megabyte of output must
// arrive before the input ends. A late failure then leaves a prefix of the
// output, and nothing after the report.
TEST(Streaming, OutputFlowsBeforeTheInputEndsAndStopsAtTheFailure) {
    struct Case {
        const char* level;
        std::string line, tail, report;
    } cases[] = {
        {"--level0", "\tmovl %eax,%ebx\n", "\tbogus %eax\n",
         "\nFail: \npellork: Bad input: (stdin):"},
        {"--level1", "\tmovl 8(%ebp),%eax\n\tnegl %eax\n", "\trep movsl\n",
         "\nFail: \npellork: Internal error: unsimplified opcode: rep movsl\n\n"},
    };
    for (const auto& c : cases) {
        std::string input = repeated(c.line, 3 << 20) + c.tail;
        RunResult r = runStreaming({kHooks, c.level}, input, 1 << 20, 60000);
        ASSERT_FALSE(r.timedOut) << c.level << ": no output before the end of the input";
        EXPECT_EQ(r.status, 1) << c.level;
        EXPECT_EQ(r.err.rfind(c.report, 0), 0u) << c.level << ": " << r.err.substr(0, 200);
        ASSERT_GE(r.out.size(), std::size_t(1) << 20) << c.level;
        // A prefix of the full output: whole lines of the program, no hook text.
        EXPECT_EQ(r.out.find("sample hooks"), std::string::npos) << c.level;
        EXPECT_EQ(r.out.find("bogus"), std::string::npos) << c.level;
        EXPECT_EQ(r.out.find("rep"), std::string::npos) << c.level;
    }
}
