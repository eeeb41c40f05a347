#include "reader/ReadStage.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "model/Failure.h"
#include "reader/ParseStage.h"
#include "reader/Splitter.h"

namespace pellork {

Generator<AsmLine> readParsedLines(int fd) {
    std::string block(1 << 16, '\0');
    std::string partial;  // a line begun in an earlier block
    std::int32_t n = 1;
    bool exhausted = false;  // line number 2147483647 has been given out
    bool atEnd = false;
    while (!atEnd) {
        ssize_t r = ::read(fd, block.data(), block.size());
        if (r < 0) {
            if (errno == EINTR) continue;
            ioFailure("hGetContents", "<stdin>", errno);
        }
        std::string_view chunk(block.data(), static_cast<std::size_t>(r > 0 ? r : 0));
        std::size_t start = 0;
        for (;;) {
            std::string_view line;
            if (r == 0) {
                // Text after the last newline forms a last line.
                atEnd = true;
                if (partial.empty()) break;
                line = partial;
            } else {
                const void* nl = std::memchr(chunk.data() + start, '\n', chunk.size() - start);
                if (!nl) {
                    partial.append(chunk.substr(start));
                    break;
                }
                const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(nl) - chunk.data());
                if (partial.empty()) {
                    line = chunk.substr(start, end - start);
                } else {
                    partial.append(chunk.substr(start, end - start));
                    line = partial;
                }
                start = end + 1;
            }

            if (exhausted) bad("numberFrom: more than 2147483647 lines");
            Splitter split(line);
            while (auto c = split.next()) {
                const std::string_view text = line.substr(c->begin, c->end - c->begin);
                AsmLine l = c->kind == Cut::Pseudo  ? AsmLine(Pseudo{n, std::string(text)})
                            : c->kind == Cut::Label ? AsmLine(Label{n, std::string(text)})
                                                    : AsmLine(Real{n, NoCC{}, parseInsn(n, text)});
                co_yield std::move(l);
            }
            if (n == INT32_MAX) exhausted = true;
            else ++n;
            partial.clear();
            if (atEnd) break;
        }
    }
}

}  // namespace pellork
