#pragma once
// Character classes shared by every stage that looks at text: text is bytes
// (ISO-8859-1), classified by code.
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

}  // namespace pellork
