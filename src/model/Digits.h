#pragma once
// Integers written as decimal digits straight into a buffer: the printer's
// integer primitive, and a number's digits made once for the texts that
// show it many times (the cost-centre table's rows).
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace pellork {

// The text of an integer at top level (decimal, a leading "-" when
// negative) written at out (at most 11 bytes); returns its end. The
// printer's integer primitive: every integer the program writes is written
// by it.
char* writeInt(char* out, std::int32_t n);

// A number's text made once, for texts that show it more than once: at
// most 11 bytes in a 16-byte block.
struct Digits {
    char text[16];
    std::uint8_t size;
};
inline Digits digitsOf(std::int32_t n) {
    Digits d{};
    d.size = static_cast<std::uint8_t>(writeInt(d.text, n) - d.text);
    return d;
}
// The number at p, which has 16 bytes of room: the whole block is copied
// and the digits kept.
inline char* putDigits(char* p, const Digits& d) {
    std::memcpy(p, d.text, 16);
    return p + d.size;
}
// The number at argument position (in parentheses when negative); p has
// 18 bytes of room.
inline char* putDigitsArg(char* p, const Digits& d) {
    const bool negative = d.text[0] == '-';
    if (negative) *p++ = '(';
    p = putDigits(p, d);
    if (negative) *p++ = ')';
    return p;
}
// "(a,b,c)" at p, which has kTripleBound bytes of room.
constexpr std::size_t kTripleBound = 3 * 16 + 4;
inline char* putTriple(char* p, const Digits& a, const Digits& b, const Digits& c) {
    *p++ = '(';
    p = putDigits(p, a);
    *p++ = ',';
    p = putDigits(p, b);
    *p++ = ',';
    p = putDigits(p, c);
    *p++ = ')';
    return p;
}

}  // namespace pellork
