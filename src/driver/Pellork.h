#pragma once
// The command line and the main flow.
#include <string>
#include <vector>

namespace pellork {

// The three streams of a run.
struct StdFds {
    int in = 0, out = 1, err = 2;
};

// Runs the whole program on the argument list (without the program name)
// and returns the exit status; nothing in a run ends the process itself.
int runMain(const std::vector<std::string>& args, StdFds fds = {});

}  // namespace pellork
