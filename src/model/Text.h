#pragma once
// Text as the program handles it: bytes (ISO-8859-1), classified by code,
// and the buffer every printed form is written into.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace pellork {

// White space: blank, tab, line feed, vertical tab, form feed, carriage
// return and the no-break space (160).
inline bool isWhite(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13) || c == 160; }

// The text behind its leading white space.
inline std::string_view dropLeadingWhite(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isWhite(static_cast<unsigned char>(s[i]))) ++i;
    return s.substr(i);
}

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

}  // namespace pellork
