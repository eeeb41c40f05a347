#include "model/Output.h"

#include <cerrno>
#include <cstring>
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
        // write may take only part of the bytes, so the loop goes on with the rest.
        p += w;
        n -= static_cast<std::size_t>(w);
    }
}

}  // namespace pellork
