#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/Pretty.h"
#include "support/PrettyForms.h"
#include "reader/ParseStage.h"
#include "reader/Preparser.h"
#include "support/RunProgram.h"
#include "support/Statements.h"

namespace fs = std::filesystem;
using namespace pellork;

namespace {
const std::string kSource = PELLORK_SOURCE_DIR;
const std::string kHooks = kSource + "/tests/golden/hooks";
const std::vector<std::string> kAllDumps = {
    "--ddump-preparsed", "--ddump-parsed", "--ddump-simplified", "--ddump-ident-bbs", "--ddump-use-bbs",
    "--ddump-annotated", "--ddump-ccs",    "--ddump-synth",      "--ddump-peephole"};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Every input we hold: the whole-run cases, the example and the real
// compiler output fixtures.
std::vector<fs::path> allInputs() {
    std::vector<fs::path> out;
    for (const auto& d : fs::directory_iterator(kSource + "/tests/golden/cases"))
        if (fs::exists(d.path() / "input")) out.push_back(d.path() / "input");
    out.push_back(kSource + "/examples/sum.s");
    out.push_back(kSource + "/tests/driver/fixtures/mixed-O0.s");
    out.push_back(kSource + "/tests/driver/fixtures/mixed-O2.s");
    return out;
}
}  // namespace

// Level 0 is a fixed point: its output, simplified again, comes out the same.
TEST(Properties, LevelZeroIsIdempotent) {
    int checked = 0;
    for (const auto& in : allInputs()) {
        RunResult once = runProgram({kHooks, "--level0"}, slurp(in));
        if (once.status != 0) continue;
        RunResult twice = runProgram({kHooks, "--level0"}, once.out);
        EXPECT_EQ(twice.status, 0) << in;
        EXPECT_EQ(twice.out, once.out) << in;
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// Every instruction that reads, printed in its final form and read again,
// gives the same instruction.
TEST(Properties, FinalFormReadsBackAsTheSameInstruction) {
    int instructions = 0;
    for (const auto& in : allInputs()) {
        std::istringstream text(slurp(in));
        std::string line;
        std::int32_t n = 0;
        while (std::getline(text, line)) {
            ++n;
            for (const PreLine& p : preparseLine(n, line)) {
                if (!std::holds_alternative<PreReal>(p)) continue;
                AsmLine parsed;
                try {
                    parsed = parseLine(PreLine(p));
                } catch (const RunFailure&) {
                    continue;  // the error cases of the whole-run suite
                }
                std::string printed = ppAsmLineFinal(parsed);
                AsmLine again = parseLine(PreReal{n, printed.substr(1)});
                EXPECT_EQ(again, parsed) << in << ":" << n << ": " << printed;
                ++instructions;
            }
        }
    }
    EXPECT_GT(instructions, 1000);
}

// Dumps only add text on standard error: with every dump at level 2 the
// output is byte for byte the output without them, and each dump appears
// once, in stage order.
TEST(Properties, DumpsLeaveTheOutputUnchanged) {
    for (const char* fixture : {"mixed-O0.s", "mixed-O2.s"}) {
        std::string input = slurp(kSource + "/tests/driver/fixtures/" + fixture);
        for (const char* level : {"--level0", "--level1", "--level2"}) {
            RunResult plain = runProgram({kHooks, level}, input);
            std::vector<std::string> args = {kHooks, level};
            args.insert(args.end(), kAllDumps.begin(), kAllDumps.end());
            RunResult dumped = runProgram(args, input);
            ASSERT_EQ(plain.status, 0) << fixture << level << plain.err;
            ASSERT_EQ(dumped.status, 0) << fixture << level << dumped.err.substr(0, 500);
            EXPECT_EQ(dumped.out, plain.out) << fixture << level;
            EXPECT_EQ(plain.err, "");
            std::size_t pos = 0;
            int dumps = 0;
            for (const auto& flag : kAllDumps) {
                std::size_t at = dumped.err.find("\n\n-------- DEBUGGING OUTPUT FOR " + flag + ":\n\n", pos);
                if (at == std::string::npos) continue;
                EXPECT_GE(at, pos) << flag;
                pos = at + 1;
                ++dumps;
            }
            int expected = std::string(level) == "--level0" ? 5 : std::string(level) == "--level1" ? 8 : 9;
            EXPECT_EQ(dumps, expected) << fixture << level;
        }
    }
}
