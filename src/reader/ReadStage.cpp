#include "reader/ReadStage.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <unistd.h>

#include "model/Failure.h"
#include "reader/FastInsn.h"
#include "reader/ParseStage.h"
#include "reader/Splitter.h"

namespace pellork {

namespace {

// The line of an instruction statement, its instruction read where the line
// holds it.
AsmLine realLine(std::int32_t n, std::string_view text) {
    AsmLine l(std::in_place_type<Real>, Real{n, NoCC{}, Insn{}});
    Insn& insn = std::get<Real>(l).insn;
    if (!fastInsnInto(text, insn)) insn = parseInsnGeneral(n, text);
    return l;
}

// The line of one statement, built where it will be held.
AsmLine makeLine(Cut::Kind kind, std::int32_t n, std::string_view text) {
    switch (kind) {
        case Cut::Pseudo: return AsmLine(std::in_place_type<Pseudo>, Pseudo{n, std::string(text)});
        case Cut::Label: return AsmLine(std::in_place_type<Label>, Label{n, std::string(text)});
        case Cut::Real: break;
    }
    return realLine(n, text);
}

}  // namespace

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
                AsmLine l = makeLine(c->kind, n, std::string_view(line.data() + c->begin, c->end - c->begin));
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
