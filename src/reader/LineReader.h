#pragma once
// Standard input's text as lines, read in large blocks.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "model/Failure.h"
#include "model/Generator.h"

namespace pellork {

// The lines of a file descriptor's text, read in large blocks and split at
// '\n' only (a carriage return stays in its line); text after the last
// newline forms a last line. Each line is a view that stands until the next
// call; nothing is read before the first line is asked for.
class LineReader {
public:
    explicit LineReader(int fd) : fd_(fd), block_(1 << 16, '\0') {}
    // The next line, without its newline; false at the end of the text.
    bool next(std::string_view& line);

private:
    int fd_;
    std::string block_;
    std::size_t start_ = 0, size_ = 0;  // the block's unread part
    std::string partial_;               // a line begun in an earlier block
    bool partialGiven_ = false;         // the last line handed out was partial_
    bool ended_ = false;
};

// The lines of LineReader as strings.
Generator<std::string> readLines(int fd);

// Line numbers from start up (start above INT32_MIN), one per line taken.
// The count ends at the largest 32-bit integer; taking a line behind that
// ends the run rather than dropping input silently.
class LineNumbers {
public:
    explicit LineNumbers(std::int32_t start) : last_(start - 1) {}
    std::int32_t take() {
        // Fixed output text (model/Failure.h).
        if (last_ == INT32_MAX) bad("numberFrom: more than 2147483647 lines");
        return ++last_;
    }

private:
    std::int32_t last_;  // the number last given out
};

// Pairs the elements with start, start + 1, ... one at a time (LineNumbers).
template <class T>
Generator<std::pair<std::int32_t, T>> numberFrom(std::int32_t start, Generator<T> xs) {
    LineNumbers numbers(start);
    while (auto x = xs.pull()) co_yield std::pair<std::int32_t, T>(numbers.take(), std::move(*x));
}

}  // namespace pellork
