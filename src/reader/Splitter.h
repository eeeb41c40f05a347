#pragma once
// Cuts one line of text into its statements.
#include <cstddef>
#include <cstring>
#include <optional>
#include <string_view>

#include "reader/CharClass.h"

namespace pellork {

// One statement of a line: its kind and the byte range of its text.
struct Cut {
    enum Kind { Pseudo, Label, Real } kind;
    std::size_t begin, end;
};

// Cuts a line into statements front to back. Each step looks at the text
// behind the previous statement (behind a label's ':' or an instruction's
// ';'), so a line of many labels or semicolons is split in a loop, without
// recursion.
class Splitter {
public:
    explicit Splitter(std::string_view s) : s_(s) {}

    std::optional<Cut> next() {
        using charclass::has;
        if (done_) return std::nullopt;
        const char* const b = s_.data();
        const char* const e = b + s_.size();
        const std::size_t received = pos_;  // the statement's text begins here
        const char* k = b + received;
        while (k != e && has(*k, charclass::kWhite)) ++k;
        if (k == e) return finish();

        // A label: identifier characters, ':', then white space or the end.
        const char* m = k;
        while (m != e && has(*m, charclass::kIdent)) ++m;
        if (m != k && m != e && *m == ':' && (m + 1 == e || has(m[1], charclass::kWhite))) {
            pos_ = static_cast<std::size_t>(m + 1 - b);
            return Cut{Cut::Label, static_cast<std::size_t>(k - b), pos_};
        }

        // A directive or comment keeps all it received, ';' included.
        if (*k == '.' || *k == '#') {
            done_ = true;
            return Cut{Cut::Pseudo, received, s_.size()};
        }

        // An instruction runs to the first ';'.
        const std::size_t start = static_cast<std::size_t>(k - b);
        const void* semi = std::memchr(k, ';', static_cast<std::size_t>(e - k));
        if (!semi) {
            done_ = true;
            return Cut{Cut::Real, start, s_.size()};
        }
        const std::size_t end = static_cast<std::size_t>(static_cast<const char*>(semi) - b);
        pos_ = end + 1;
        return Cut{Cut::Real, start, end};
    }

private:
    std::optional<Cut> finish() {
        done_ = true;
        return std::nullopt;
    }

    std::string_view s_;
    std::size_t pos_ = 0;
    bool done_ = false;
};

}  // namespace pellork
