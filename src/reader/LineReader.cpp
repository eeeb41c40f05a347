#include "reader/LineReader.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "model/Failure.h"

namespace pellork {

bool LineReader::next(std::string_view& line) {
    if (partialGiven_) {
        partial_.clear();
        partialGiven_ = false;
    }
    if (ended_) return false;
    for (;;) {
        if (start_ < size_) {
            const char* b = block_.data();
            const void* nl = std::memchr(b + start_, '\n', size_ - start_);
            if (nl) {
                const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nl) - b);
                if (partial_.empty()) {
                    line = std::string_view(b + start_, end - start_);
                } else {
                    partial_.append(b + start_, end - start_);
                    line = partial_;
                    partialGiven_ = true;
                }
                start_ = end + 1;
                return true;
            }
            partial_.append(b + start_, size_ - start_);
            start_ = size_;
        }
        ssize_t r = ::read(fd_, block_.data(), block_.size());
        if (r < 0) {
            if (errno == EINTR) continue;
            ioFailure("hGetContents", "<stdin>", errno);
        }
        if (r == 0) {
            ended_ = true;
            if (partial_.empty()) return false;
            line = partial_;
            partialGiven_ = true;
            return true;
        }
        start_ = 0;
        size_ = static_cast<std::size_t>(r);
    }
}

Generator<std::string> readLines(int fd) {
    LineReader in(fd);
    std::string_view line;
    while (in.next(line)) {
        std::string text(line);
        co_yield std::move(text);
    }
}

}  // namespace pellork
