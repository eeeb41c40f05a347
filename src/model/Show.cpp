#include "model/Show.h"

#include "model/Digits.h"

namespace pellork {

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
