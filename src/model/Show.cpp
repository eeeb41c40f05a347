#include "model/Show.h"

#include <cstring>

namespace pellork {

char* writeInt(char* out, std::int32_t n) {
    // Digits are produced from the magnitude, which INT_MIN has too, two at
    // a time from the last, straight into their places.
    static constexpr char kPairs[] =
        "0001020304050607080910111213141516171819202122232425262728293031323334353637383940414243444546474849"
        "5051525354555657585960616263646566676869707172737475767778798081828384858687888990919293949596979899";
    std::uint32_t m = static_cast<std::uint32_t>(n);
    if (n < 0) {
        *out++ = '-';
        m = 0u - m;
    }
    int digits = 1;
    for (std::uint32_t bound = 10; digits < 10 && m >= bound; bound *= 10) ++digits;
    char* end = out + digits;
    char* d = end;
    while (m >= 100) {
        std::uint32_t r = m % 100;
        m /= 100;
        d -= 2;
        d[0] = kPairs[2 * r];
        d[1] = kPairs[2 * r + 1];
    }
    if (m >= 10) {
        d[-2] = kPairs[2 * m];
        d[-1] = kPairs[2 * m + 1];
    } else {
        d[-1] = static_cast<char>('0' + m);
    }
    return end;
}

std::string showInt(std::int32_t n) {
    char text[12];
    return std::string(text, writeInt(text, n));
}

std::string showIntArg(std::int32_t n) {
    return toText([&](TextBuffer& b) { printIntArg(b, n); });
}

void printInt(TextBuffer& b, std::int32_t n) { b.commit(writeInt(b.room(b.cursor(), 11), n)); }

void printIntArg(TextBuffer& b, std::int32_t n) { b.commit(putDigitsArg(b.room(b.cursor(), 18), digitsOf(n))); }

void printQuoted(TextBuffer& b, std::string_view s) {
    static constexpr std::string_view kAscii[32] = {
        "NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "a",  "b",   "t",   "n",
        "v",   "f",   "r",   "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
        "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    b.put('"');
    for (std::size_t i = 0; i < s.size(); ++i) {
        // A run of printable characters other than the quote and the
        // backslash stands for itself.
        std::size_t run = i;
        while (run < s.size()) {
            unsigned char r = static_cast<unsigned char>(s[run]);
            if (r < 32 || r > 126 || r == '"' || r == '\\') break;
            ++run;
        }
        if (run > i) {
            b.append(s.substr(i, run - i));
            i = run;
            if (i == s.size()) break;
        }
        unsigned char c = static_cast<unsigned char>(s[i]);
        bool hasNext = i + 1 < s.size();
        unsigned char next = hasNext ? static_cast<unsigned char>(s[i + 1]) : 0;
        if (c == '"') {
            b.append("\\\"");
        } else if (c == '\\') {
            b.append("\\\\");
        } else if (c >= 32 && c <= 126) {
            b.put(static_cast<char>(c));
        } else if (c < 32) {
            b.put('\\');
            b.append(kAscii[c]);
            // "\SO" followed by "H" would read as "\SOH": separate them.
            if (c == 14 && hasNext && next == 'H') b.append("\\&");
        } else if (c == 127) {
            b.append("\\DEL");
        } else {
            b.put('\\');
            printInt(b, c);
            // A numeric escape followed by a digit would absorb it: separate them.
            if (hasNext && next >= '0' && next <= '9') b.append("\\&");
        }
    }
    b.put('"');
}

std::string_view showOpcode(Opcode op) { return opcodeName(op); }

}  // namespace pellork
