#include "model/HookSource.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Failure.h"

namespace pellork {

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

}  // namespace pellork
