#pragma once
// The command line's options, read once by the main flow and handed to the
// stages that need them.
#include <array>
#include <string>
#include <vector>

#include "driver/Dumps.h"

namespace pellork {

struct Options {
    // --level0, --level1 or --level2; the lowest given wins. -1 without one.
    int level = -1;
    bool verbose = false;  // -v: progress reports on standard error
    // The dumps asked for, by position in validDumpFlags().
    std::array<bool, kDumpCount> dumps{};
    // Every argument that begins with "--ddump-" and names no dump, in order.
    std::vector<std::string> badDumpFlags;
};

// The options of the arguments that follow the hook directory.
Options parseOptions(const std::vector<std::string>& flags);

}  // namespace pellork
