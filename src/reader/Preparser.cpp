#include "reader/Preparser.h"

#include <optional>

#include "reader/CharClass.h"
#include "reader/Splitter.h"

namespace pellork {

namespace {

PreLine makeLine(Cut::Kind kind, std::int32_t n, std::string text) {
    switch (kind) {
        case Cut::Pseudo: return PrePseudo{n, std::move(text)};
        case Cut::Label: return PreLabel{n, std::move(text)};
        case Cut::Real: break;
    }
    return PreReal{n, std::move(text)};
}

}  // namespace

Generator<PreLine> preparse(Generator<std::pair<std::int32_t, std::string>> lines) {
    while (auto l = lines.pull()) {
        const std::int32_t n = l->first;
        std::string& text = l->second;
        // The splitter only views text, so erasing or moving text makes that view stale and the
        // loop must end right after. In "a: nop" the label ends at 2 of 6 and is copied; nop ends
        // at 6, so three bytes are erased and the string is moved.
        Splitter split(text);
        while (auto c = split.next()) {
            if (c->end == text.size()) {
                // The statement runs to the end of the line, so it is the
                // line's last: reuse the line's own storage for it.
                text.erase(0, c->begin);
                co_yield makeLine(c->kind, n, std::move(text));
                break;
            }
            co_yield makeLine(c->kind, n, text.substr(c->begin, c->end - c->begin));
        }
    }
}

}  // namespace pellork
