#include "model/Output.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Failure.h"

namespace pellork {

void Output::writeAll(std::string_view s) {
    const char* p = s.data();
    std::size_t n = s.size();
    while (n > 0) {
        ssize_t w = ::write(fd_, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            ioFailure("write", "<stdout>", errno);
        }
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

HookSource HookSource::open(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) ioFailure("openFile", path, errno);
    // A directory opens for reading but holds no text: it cannot be the file.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        ioFailure("openFile", path, EISDIR);
    }
    HookSource h;
    h.fd_ = fd;
    h.path_ = path;
    return h;
}

HookSource::HookSource(HookSource&& o) noexcept : fd_(o.fd_), path_(std::move(o.path_)) { o.fd_ = -1; }

HookSource& HookSource::operator=(HookSource&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = o.fd_;
        path_ = std::move(o.path_);
        o.fd_ = -1;
    }
    return *this;
}

HookSource::~HookSource() {
    if (fd_ >= 0) ::close(fd_);
}

void HookSource::copyTo(Output& out) {
    if (fd_ < 0) return;
    std::string block(1 << 16, '\0');
    for (;;) {
        ssize_t r = ::read(fd_, block.data(), block.size());
        if (r < 0) {
            if (errno == EINTR) continue;
            ioFailure("hGetContents", path_, errno);
        }
        if (r == 0) break;
        out.write(std::string_view(block.data(), static_cast<std::size_t>(r)));
    }
}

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
