#pragma once
// Buffered standard output written with write(2).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/Text.h"
namespace pellork {

class Output {
public:
    explicit Output(int fd, std::size_t capacity = 1 << 16) : fd_(fd), capacity_(capacity), buf_(capacity + 256) {}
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
        buf_.put(c);
    }
    // The buffered text itself, for renderers that write whole lines into
    // it; each such line is followed by lineDone().
    TextBuffer& buffer() { return buf_; }
    // Hands the buffered text on once it has reached the buffer's capacity.
    void lineDone() {
        if (buf_.size() >= capacity_) flush();
    }
    // Hands everything buffered to the file descriptor.
    void flush() {
        if (!buf_.empty()) {
            // Emptied first: text whose writing fails is not offered again.
            std::string_view pending = buf_.view();
            buf_.clear();
            writeAll(pending);
        }
    }

private:
    void writeAll(std::string_view s);
    int fd_;
    std::size_t capacity_;
    TextBuffer buf_;
};

}  // namespace pellork
