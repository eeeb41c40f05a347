#pragma once
// Runs the built program as a child process with the given arguments and
// standard input, and collects its standard output, standard error and exit
// status. With `keepStdinOpen`, the input pipe is never closed, so a child
// that waits for the end of its input would hang (it is killed after the
// timeout and `timedOut` is set).
#include <string>
#include <vector>

struct RunResult {
    std::string out, err;
    int status = -1;
    bool timedOut = false;
    long maxRssKb = 0;
};

RunResult runProgram(const std::vector<std::string>& args, const std::string& input,
                     bool keepStdinOpen = false, int timeoutMs = 20000);

// Writes all of `input` and keeps standard input open until the program has
// written at least `outputBytes` bytes to standard output, then closes it: a
// program that writes nothing before its input ends runs into the timeout.
RunResult runStreaming(const std::vector<std::string>& args, const std::string& input,
                       std::size_t outputBytes, int timeoutMs = 20000);
