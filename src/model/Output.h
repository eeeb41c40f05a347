#pragma once
// Buffered standard output written with write(2), the hook file opened early
// and copied late, and standard input read in large blocks.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/Generator.h"

namespace pellork {

class Output {
public:
    explicit Output(int fd, std::size_t capacity = 1 << 16) : fd_(fd), capacity_(capacity) {
        buf_.reserve(capacity_);
    }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view s) {
        if (buf_.size() + s.size() > capacity_) {
            flush();
            if (s.size() >= capacity_) {
                writeAll(s);
                return;
            }
        }
        buf_.append(s);
    }
    void put(char c) {
        if (buf_.size() + 1 > capacity_) flush();
        buf_.push_back(c);
    }
    // Hands everything buffered to the file descriptor.
    void flush() {
        if (!buf_.empty()) {
            std::string pending;
            pending.swap(buf_);
            buf_.reserve(capacity_);
            writeAll(pending);
        }
    }

private:
    void writeAll(std::string_view s);
    int fd_;
    std::size_t capacity_;
    std::string buf_;
};

// The hook file of the level: opened when the level is known, read only
// while it is copied behind the program text. Level 0 has none.
class HookSource {
public:
    HookSource() = default;  // no file: copies nothing
    static HookSource open(const std::string& path);  // an io failure if it cannot be opened
    HookSource(HookSource&& o) noexcept;
    HookSource& operator=(HookSource&& o) noexcept;
    HookSource(const HookSource&) = delete;
    ~HookSource();

    void copyTo(Output& out);

private:
    int fd_ = -1;
    std::string path_;
};

// The lines of a file descriptor's text, split at '\n' only (a carriage
// return stays in its line); text after the last newline forms a last line.
// Nothing is read before the first line is pulled.
Generator<std::string> readLines(int fd);

}  // namespace pellork
