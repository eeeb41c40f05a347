#pragma once
// Buffered standard output written with write(2), the hook file opened early
// and copied late, and standard input read in large blocks.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "model/Generator.h"

namespace pellork {

// Copies n bytes; short runs, which most pieces of a line are, without a
// call.
inline void copyBytes(char* to, const char* from, std::size_t n) {
    if (n >= 8) {
        if (n > 16) {
            if (n > 32) {
                std::memcpy(to, from, n);
                return;
            }
            char a[16], b[16];  // two blocks that overlap when n < 32
            std::memcpy(a, from, 16);
            std::memcpy(b, from + n - 16, 16);
            std::memcpy(to, a, 16);
            std::memcpy(to + n - 16, b, 16);
            return;
        }
        std::uint64_t a, b;  // two words that overlap when n < 16
        std::memcpy(&a, from, 8);
        std::memcpy(&b, from + n - 8, 8);
        std::memcpy(to, &a, 8);
        std::memcpy(to + n - 8, &b, 8);
    } else if (n >= 4) {
        std::uint32_t a, b;
        std::memcpy(&a, from, 4);
        std::memcpy(&b, from + n - 4, 4);
        std::memcpy(to, &a, 4);
        std::memcpy(to + n - 4, &b, 4);
    } else {
        for (std::size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

// Copies s to p, which has room for it; returns the end of the copy.
inline char* putBytes(char* p, std::string_view s) {
    copyBytes(p, s.data(), s.size());
    return p + s.size();
}

// A growable run of bytes written through a raw cursor: renderers ask for
// room, write through the pointer they get and hand the advanced pointer
// back, so that appending a short piece is a bounds test and a copy.
class TextBuffer {
public:
    explicit TextBuffer(std::size_t capacity = 256);
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer();

    const char* data() const { return begin_; }
    char* begin() { return begin_; }
    std::size_t size() const { return static_cast<std::size_t>(cur_ - begin_); }
    bool empty() const { return cur_ == begin_; }
    std::string_view view() const { return {begin_, size()}; }
    void clear() { cur_ = begin_; }
    // Drops everything behind the first n bytes.
    void truncate(std::size_t n) { cur_ = begin_ + n; }

    void append(std::string_view s) {
        char* p = room(cur_, s.size());
        copyBytes(p, s.data(), s.size());
        cur_ = p + s.size();
    }
    // s and a newline.
    void appendLine(std::string_view s) {
        char* p = room(cur_, s.size() + 1);
        copyBytes(p, s.data(), s.size());
        p[s.size()] = '\n';
        cur_ = p + s.size() + 1;
    }
    void put(char c) {
        char* p = room(cur_, 1);
        *p = c;
        cur_ = p + 1;
    }

    // The end of the text, where a renderer starts writing.
    char* cursor() { return cur_; }
    // p (a position between the text's end and the end of the storage) with
    // at least n writable bytes behind it; the storage may move, so the
    // position returned replaces p.
    char* room(char* p, std::size_t n) {
        if (static_cast<std::size_t>(end_ - p) < n) p = grow(p, n);
        return p;
    }
    // Ends the text at p.
    void commit(char* p) { cur_ = p; }

private:
    char* grow(char* p, std::size_t n);
    char* begin_;
    char* cur_;
    char* end_;
};

// What `print` writes into a fresh buffer, as a string: how a message, a
// dump or a test gets the text of a value from the printer.
template <class Print>
std::string toText(Print&& print) {
    TextBuffer b(64);
    print(b);
    return std::string(b.view());
}

class Output {
public:
    explicit Output(int fd, std::size_t capacity = 1 << 16) : fd_(fd), capacity_(capacity), buf_(capacity + 256) {}
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void write(std::string_view s) {
        if (buf_.size() + s.size() > capacity_) {
            flush();
            if (s.size() >= capacity_) {
                writeAll(s);
                return;
            }
        }
        buf_.append(s);
    }
    void put(char c) {
        if (buf_.size() + 1 > capacity_) flush();
        buf_.put(c);
    }
    // The buffered text itself, for renderers that write whole lines into
    // it; each such line is followed by lineDone().
    TextBuffer& buffer() { return buf_; }
    // Hands the buffered text on once it has reached the buffer's capacity.
    void lineDone() {
        if (buf_.size() >= capacity_) flush();
    }
    // Hands everything buffered to the file descriptor.
    void flush() {
        if (!buf_.empty()) {
            // Emptied first: text whose writing fails is not offered again.
            std::string_view pending = buf_.view();
            buf_.clear();
            writeAll(pending);
        }
    }

private:
    void writeAll(std::string_view s);
    int fd_;
    std::size_t capacity_;
    TextBuffer buf_;
};

// The hook file of the level: opened when the level is known, read only
// while it is copied behind the program text. Level 0 has none.
class HookSource {
public:
    HookSource() = default;  // no file: copies nothing
    static HookSource open(const std::string& path);  // an io failure if it cannot be opened
    HookSource(HookSource&& o) noexcept;
    HookSource& operator=(HookSource&& o) noexcept;
    HookSource(const HookSource&) = delete;
    ~HookSource();

    void copyTo(Output& out);

private:
    int fd_ = -1;
    std::string path_;
};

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
