/*
 * Starts the program under test with three pipes and serves them all from a single poll loop until
 * both output pipes end or the deadline passes. The loop interleaves writing input with draining
 * output, so neither side can block the other on a full pipe. Both public functions go through the
 * same routine and differ only in when they close the child's input. The child is reaped at the
 * end, which yields its status and peak memory.
 */
#include "support/RunProgram.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
RunResult run(const std::vector<std::string>& args, const std::string& input, bool keepStdinOpen,
              std::size_t closeAfterOutput, int timeoutMs) {
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) return {};
    // Writing to a child that has already closed its input then fails with EPIPE instead of
    // killing the test process.
    signal(SIGPIPE, SIG_IGN);
    pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must drop its own copy of the input's write end, or it would never see the end
        // of its input.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        std::vector<char*> argv;
        std::string bin = PELLORK_BIN;
        argv.push_back(bin.data());
        std::vector<std::string> copy = args;
        for (auto& a : copy) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    // While the parent held the write ends of the output pipes, reading them would never reach end
    // of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);
    RunResult r;
    std::size_t written = 0;
    bool inOpen = true;
    // With no input the write branch below never runs, so the end of input has to be signalled
    // here.
    if (input.empty() && !keepStdinOpen) {
        close(in[1]);
        inOpen = false;
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool outOpen = true, errOpen = true;
    char buf[65536];
    while (outOpen || errOpen) {
        std::vector<pollfd> fds;
        if (outOpen) fds.push_back({out[0], POLLIN, 0});
        if (errOpen) fds.push_back({err[0], POLLIN, 0});
        // The pipe is polled only while bytes remain; an idle writable pipe would wake poll at
        // once and spin the loop.
        bool wantWrite = inOpen && written < input.size();
        if (wantWrite) fds.push_back({in[1], POLLOUT, 0});
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        if (poll(fds.data(), fds.size(), static_cast<int>(left.count())) < 0 && errno != EINTR) break;
        for (auto& p : fds) {
            if (!p.revents) continue;
            if (p.fd == in[1]) {
                ssize_t w = write(in[1], input.data() + written, input.size() - written);
                if (w > 0) written += static_cast<std::size_t>(w);
                // A real write error drops the remaining input by counting it as written.
                if (w < 0 && errno != EAGAIN) written = input.size();
                if (written == input.size() && !keepStdinOpen && closeAfterOutput == 0) {
                    close(in[1]);
                    inOpen = false;
                }
                continue;
            }
            ssize_t n = read(p.fd, buf, sizeof buf);
            std::string& dst = p.fd == out[0] ? r.out : r.err;
            if (n > 0) {
                dst.append(buf, static_cast<std::size_t>(n));
                if (closeAfterOutput && inOpen && written == input.size() && r.out.size() >= closeAfterOutput) {
                    close(in[1]);
                    inOpen = false;
                }
            } else {
                (p.fd == out[0] ? outOpen : errOpen) = false;
            }
        }
    }
    // Closed before waiting, so a child still reading its input can finish.
    if (inOpen) close(in[1]);
    close(out[0]);
    close(err[0]);
    int st = 0;
    struct rusage usage {};
    wait4(pid, &st, 0, &usage);
    r.maxRssKb = usage.ru_maxrss;
    // Death by signal is reported as 128 plus its number: a child killed at the timeout by SIGKILL
    // (9) gives 137.
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    return r;
}
}  // namespace

RunResult runProgram(const std::vector<std::string>& args, const std::string& input, bool keepStdinOpen,
                     int timeoutMs) {
    return run(args, input, keepStdinOpen, 0, timeoutMs);
}

RunResult runStreaming(const std::vector<std::string>& args, const std::string& input, std::size_t outputBytes,
                       int timeoutMs) {
    return run(args, input, false, outputBytes, timeoutMs);
}
