#pragma once
// Character classes of the reader, on bytes read as ISO-8859-1. One table of
// flags, built at compile time, so the preparser and the lexer classify a
// character with a single load.
#include <array>
#include <cstdint>

namespace pellork::charclass {

enum : std::uint8_t {
    kWhite = 1,     // blank, \t \n \v \f \r, 160
    kLetter = 2,    // A-Z a-z 192-214 216-246 248-255
    kDigit = 4,     // 0-9
    kIdent = 8,     // letters, digits, '.', '_'
    kNumber = 16,   // digits and "xabcdefABCDEF"
    kOctSet = 32,   // "(01234567)"
};

constexpr std::array<std::uint8_t, 256> makeTable() {
    std::array<std::uint8_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        std::uint8_t f = 0;
        if (c == ' ' || (c >= 9 && c <= 13) || c == 160) f |= kWhite;
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 192 && c <= 214) ||
                      (c >= 216 && c <= 246) || (c >= 248 && c <= 255);
        bool digit = c >= '0' && c <= '9';
        if (letter) f |= kLetter;
        if (digit) f |= kDigit;
        if (letter || digit || c == '.' || c == '_') f |= kIdent;
        if (digit || c == 'x' || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')) f |= kNumber;
        if ((c >= '0' && c <= '7') || c == '(' || c == ')') f |= kOctSet;
        t[static_cast<std::size_t>(c)] = f;
    }
    return t;
}

inline constexpr std::array<std::uint8_t, 256> kTable = makeTable();

constexpr bool has(char c, std::uint8_t flag) {
    return (kTable[static_cast<unsigned char>(c)] & flag) != 0;
}

}  // namespace pellork::charclass
