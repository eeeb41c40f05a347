#include "model/Failure.h"

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "model/Show.h"

namespace pellork {

RunFailure badFailure(std::string_view text) {
    std::string m = "\npellork: Bad input: ";
    m += text;
    m += '\n';
    return RunFailure(std::move(m));
}

RunFailure incompleteFailure(std::string_view text) {
    std::string m = "\npellork: Unhandled instruction set artefact:\n   ";
    m += text;
    m += '\n';
    return RunFailure(std::move(m));
}

RunFailure internalFailure(std::string_view text) {
    std::string m = "\npellork: Internal error: ";
    m += text;
    m += '\n';
    return RunFailure(std::move(m));
}

void bad(std::string_view text) { throw badFailure(text); }
void incomplete(std::string_view text) { throw incompleteFailure(text); }
void internal(std::string_view text) { throw internalFailure(text); }

void unhandledCase(std::string_view function, std::source_location where) {
    std::string m = where.file_name();
    m += ':';
    m += showInt(static_cast<std::int32_t>(where.line()));
    m += ": unhandled case in function `";
    m += function;
    m += "'\n";  // the description's own newline
    m += '\n';   // and the one every described failure gets
    throw RunFailure(std::move(m));
}

// Adds no header or newline of its own, so the report ends with the single newline that
// reportFailure appends.
void operationFailure(std::string_view description) { throw RunFailure(std::string(description)); }

void ioFailure(std::string_view operation, std::string_view path, int errnum) {
    std::string m(path);
    m += ": ";
    m += operation;
    m += ": ";
    m += std::strerror(errnum);
    m += '\n';
    throw RunFailure(std::move(m));
}

namespace {
// A write may take only part of the text, so the loop goes on from the first byte not yet written.
// An interrupted call is repeated; after another error the rest is dropped, as there is nowhere
// left to report it.
void writeAll(int fd, const char* p, size_t n) {
    while (n > 0) {
        ssize_t w = ::write(fd, p, n);
        if (w < 0) {
            if (errno == EINTR) continue;
            return;
        }
        p += w;
        n -= static_cast<size_t>(w);
    }
}
}  // namespace

int reportFailure(const RunFailure& failure, void (*flushStdout)(), int errFd) {
    if (flushStdout) {
        try {
            flushStdout();
        } catch (...) {
            // A failing flush is ignored: the report still goes out.
        }
    }
    std::string text = "\nFail: ";
    text += failure.message();
    text += '\n';
    writeAll(errFd, text.data(), text.size());
    return 1;
}

}  // namespace pellork
