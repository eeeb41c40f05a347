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

// Pairs the elements with start, start + 1, ... one at a time. The count
// ends at the largest 32-bit integer; taking an element behind that ends
// the run rather than dropping input silently.
template <class T>
Generator<std::pair<std::int32_t, T>> numberFrom(std::int32_t start, Generator<T> xs) {
    std::int32_t n = start;
    bool exhausted = false;
    while (auto x = xs.pull()) {
        // Fixed output text (model/Failure.h).
        if (exhausted) bad("numberFrom: more than 2147483647 lines");
        co_yield std::pair<std::int32_t, T>(n, std::move(*x));
        if (n == INT32_MAX) exhausted = true;
        else ++n;
    }
}

}  // namespace pellork
