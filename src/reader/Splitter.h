#pragma once
// Cuts one line of text into its statements.
#include <cstddef>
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
        const std::size_t received = pos_;  // the statement's text begins here
        std::size_t k = received;
        while (k < s_.size() && has(s_[k], charclass::kWhite)) ++k;
        if (k == s_.size()) return finish();

        // A label: identifier characters, ':', then white space or the end.
        std::size_t m = k;
        while (m < s_.size() && has(s_[m], charclass::kIdent)) ++m;
        if (m > k && m < s_.size() && s_[m] == ':' &&
            (m + 1 == s_.size() || has(s_[m + 1], charclass::kWhite))) {
            pos_ = m + 1;
            return Cut{Cut::Label, k, m + 1};
        }

        // A directive or comment keeps all it received, ';' included.
        if (s_[k] == '.' || s_[k] == '#') {
            done_ = true;
            return Cut{Cut::Pseudo, received, s_.size()};
        }

        // An instruction runs to the first ';'.
        std::size_t semi = s_.find(';', k);
        if (semi == std::string_view::npos) {
            done_ = true;
            return Cut{Cut::Real, k, s_.size()};
        }
        pos_ = semi + 1;
        return Cut{Cut::Real, k, semi};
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
