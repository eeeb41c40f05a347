#include "analysis/CostCentres.h"

#include <array>
#include <utility>

#include "model/AnnotationQueries.h"
#include "model/Text.h"

namespace pellork {

namespace {

bool notColon(char c) { return c != ':'; }
bool notQuote(char c) { return c != '"'; }

// isWhite by table: the walk looks at every character of every directive's
// first words.
const std::array<bool, 256> kWhite = [] {
    std::array<bool, 256> t{};
    for (int i = 0; i < 256; ++i) t[static_cast<std::size_t>(i)] = isWhite(static_cast<unsigned char>(i));
    return t;
}();
inline bool white(char c) { return kWhite[static_cast<unsigned char>(c)]; }

// Cuts words out of a text at white space, front to back, without copying.
class Words {
public:
    explicit Words(std::string_view s) : s_(s) {}
    // The next word, or an empty view when there is none.
    std::string_view next() {
        skipWhite();
        std::size_t start = pos_;
        while (pos_ < s_.size() && !white(s_[pos_])) ++pos_;
        return s_.substr(start, pos_ - start);
    }
    // The text from the next word on, or an empty view when there is none.
    std::string_view rest() {
        skipWhite();
        return s_.substr(pos_);
    }

private:
    void skipWhite() {
        while (pos_ < s_.size() && white(s_[pos_])) ++pos_;
    }

private:
    std::string_view s_;
    std::size_t pos_ = 0;
};

std::string withoutQuotes(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        if (notQuote(c)) out += c;
    return out;
}

// Where the names come from and the line in force while the walk goes on,
// and the cost centre they make: built when the first access after a change
// needs it and shared by every access until the next change.
class WalkState {
public:
    WalkState(StabItem file, LineNumber line, StabItem function)
        : file_(std::move(file)), line_(std::move(line)), function_(std::move(function)) {}

    const StabItem& file() const { return file_; }
    const StabItem& function() const { return function_; }
    void setFile(StabItem f) {
        file_ = std::move(f);
        cc_ = NoCC{};
    }
    void setLine(LineNumber l) {
        line_ = std::move(l);
        cc_ = NoCC{};
    }
    void setFunction(StabItem f) {
        function_ = std::move(f);
        cc_ = NoCC{};
    }
    const CostCentre& cc() {
        if (!cc_.isCC()) cc_ = CC{stabItemText(file_), line_, stabItemText(function_)};
        return cc_;
    }

private:
    StabItem file_;
    LineNumber line_;
    StabItem function_;
    CostCentre cc_;
};

void applyStab(WalkState& st, std::string_view directive, std::string_view arg) {
    StabFields fields(arg);
    if (directive == ".stabn") {
        if (fields.count() >= 3 && fields.raw(0) == "68") st.setLine(LineNumber::ofField(fields.hidden(2)));
        return;
    }
    if (fields.count() < 2) return;
    const std::string_view type = fields.raw(1);
    if (type == "100") {
        std::string name = withoutQuotes(fields.hidden(0));
        // The directory stab names a path ending in a slash; it is skipped.
        if (name.empty() || name.back() != '/') st.setFile(StabName{std::move(name)});
    } else if (type == "132") {
        st.setFile(StabName{withoutQuotes(fields.hidden(0))});
    } else if (type == "36") {
        const std::string f = fields.hidden(0);
        if (withoutQuotes(f).empty()) return;
        std::size_t end = 0;
        while (end < f.size() && notColon(f[end])) ++end;
        st.setFunction(StabName{withoutQuotes(std::string_view(f).substr(0, end))});
    }
}

void applyFile(WalkState& st, Words& words) {
    if (!std::holds_alternative<PlainName>(st.file())) return;
    std::string_view name = words.next();
    if (name.empty() || !words.next().empty()) return;  // exactly one argument word
    if (name.size() > 1 && name.front() == '"' && name.back() == '"')
        st.setFile(PlainName{withoutQuotes(name)});
}

void applyPseudo(WalkState& st, std::string_view text) {
    Words words(text);
    std::string_view first = words.next();
    if (first == ".stabs" || first == ".stabn") {
        // Only the first argument word counts; it is cut at the first blank
        // (the fields end there).
        std::string_view arg = words.rest();
        if (!arg.empty()) applyStab(st, first, arg);
    } else if (first == ".file") {
        applyFile(st, words);
    }
}

void applyLabel(WalkState& st, std::string_view text) {
    // A function named by a ".stabs" directive is never replaced by a label.
    if (!std::holds_alternative<PlainName>(st.function())) return;
    std::string_view name = dropLeadingWhite(text);
    if (name.substr(0, 2) == ".L") return;  // local labels do not name functions
    if (!name.empty()) name.remove_suffix(1);  // the ':'
    st.setFunction(PlainName{std::string(name)});
}

}  // namespace

const std::string& stabItemText(const StabItem& item) {
    return std::visit([](const auto& x) -> const std::string& { return x.text; }, item);
}

StabFields::StabFields(std::string_view text) {
    std::size_t pos = 0;
    bool inside = false;
    bool wordEnds = false;
    while (!wordEnds && pos < text.size() && !white(text[pos]) && count_ < kMax) {
        std::size_t end = pos;
        for (; end < text.size(); ++end) {
            char c = text[end];
            if (white(c)) {
                wordEnds = true;
                break;
            }
            if (c == '"') inside = !inside;
            else if (c == ',' && !inside) break;
        }
        field_[count_++] = text.substr(pos, end - pos);
        pos = end + 1;  // past the comma; a comma at the very end leaves nothing
    }
}

std::string StabFields::hidden(std::size_t i) const {
    // Field i begins inside quotes when the fields before it hold an odd
    // number of double quotes (the commas between fields lie outside).
    bool inside = false;
    for (std::size_t j = 0; j < i; ++j)
        for (char c : field_[j])
            if (c == '"') inside = !inside;
    std::string out(field_[i]);
    for (char& c : out) {
        if (c == '"') inside = !inside;
        else if (inside && c == ',') c = '_';
    }
    return out;
}

Generator<AsmLine> attachCCs(StabItem file, LineNumber line, StabItem function,
                             Generator<AsmLine> lines) {
    WalkState st(std::move(file), std::move(line), std::move(function));
    while (auto l = lines.pull()) {
        if (Real* r = std::get_if<Real>(&*l)) {
            // Only as far as the first access: a classification failure that
            // lies behind it is left for whoever walks there.
            if (hasAccessAnn(r->insn.anns)) r->cc = st.cc();
        } else if (const Label* lab = std::get_if<Label>(&*l)) {
            applyLabel(st, lab->text);
        } else {
            applyPseudo(st, std::get<Pseudo>(*l).text);
        }
        co_yield std::move(*l);
    }
}

Generator<AsmLine> attachCCsFromStart(Generator<AsmLine> lines) {
    return attachCCs(PlainName{"_unknown_file_"}, LineNumber::ofInt(0),
                     PlainName{"_unknown_function_"}, std::move(lines));
}

}  // namespace pellork
