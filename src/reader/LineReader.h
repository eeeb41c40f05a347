#pragma once
// Standard input's text as lines, read in large blocks.
#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace pellork
