/*
 * Masks the commas inside double quotes, one byte for one, so that a later split cuts only at
 * those outside.
 */
#include "support/StabSplit.h"

namespace pellork::testing {

std::string hideQuotedCommas(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    bool inside = false;
    for (char c : s) {
        if (c == '"') inside = !inside;
        else if (inside && c == ',') c = '_';
        out += c;
    }
    return out;
}

std::vector<std::string> splitCommas(std::string_view s) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < s.size()) {
        std::size_t end = pos;
        while (end < s.size() && s[end] != ',') ++end;
        // Two commas in a row keep their empty piece: "a,,b" gives "a", "" and "b".
        out.emplace_back(s.substr(pos, end - pos));
        pos = end + 1;  // past the comma
    }
    return out;
}

}  // namespace pellork::testing
