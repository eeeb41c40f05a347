#pragma once
// The debugging dumps: every stage can be printed to standard error, in
// stage order, before the output is written.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "model/Generator.h"
#include "model/Output.h"

namespace pellork {

struct Options;

struct DumpFlag {
    std::string_view flag;
    std::array<bool, 3> atLevel;  // the levels at which the stage is computed
};

inline constexpr std::size_t kDumpCount = 9;
// The dump flags in their fixed order.
const std::array<DumpFlag, kDumpCount>& validDumpFlags();
bool isValidDumpFlag(std::string_view f);
// Whether the dump of this flag is asked for and its stage exists at the
// options' level.
bool dumpWanted(std::string_view flag, const Options& options);

// Writes one dump: drains the stage, printing each element to `err` as it
// arrives (so a failure mid-dump leaves the earlier elements standing), and
// returns a stream that replays the stage for the rest of the run. When the
// dump is not wanted the stage is returned untouched.
template <class T, class Printer>
Generator<T> writeDump(std::string_view flag, const Options& options, Generator<T> stage, Printer print,
                       Output& err) {
    if (!dumpWanted(flag, options)) return stage;
    err.write("\n\n-------- DEBUGGING OUTPUT FOR ");
    err.write(flag);
    err.write(":\n\n");
    std::vector<T> held;
    while (auto x = stage.pull()) {
        err.write(print(*x));
        err.put('\n');
        held.push_back(std::move(*x));
    }
    err.write("\n\n");
    err.flush();
    return replay(std::move(held));
}

}  // namespace pellork
