#pragma once
// Charges every memory-accessing instruction to the source file, line and
// function that the debugging directives and labels make current.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

const std::string& stabItemText(const StabItem& item);
std::string hideQuotedCommas(std::string_view s);
std::vector<std::string> splitCommas(std::string_view s);

// The first fields of a stab's argument word (the text up to its first
// white space) as `splitCommas(hideQuotedCommas(word))` gives them, cut out
// of the text itself without copying: a comma splits only outside double
// quotes, so a field differs from the text only where a comma lies inside
// quotes.
class StabFields {
public:
    static constexpr std::size_t kMax = 3;  // the walk looks at no later field
    explicit StabFields(std::string_view text);
    // The number of fields, up to kMax.
    std::size_t count() const { return count_; }
    // Field i as it stands in the argument. Compared with a text that holds
    // no comma and no underscore it gives what the hidden field gives.
    std::string_view raw(std::size_t i) const { return field_[i]; }
    // Field i with its quoted commas hidden (made underscores).
    std::string hidden(std::size_t i) const;

private:
    std::string_view field_[kMax];
    std::size_t count_ = 0;
};

Generator<AsmLine> attachCCs(StabItem file, LineNumber line, StabItem function,
                             Generator<AsmLine> lines);
// The stage as the main flow builds it, from the default names and line 0.
Generator<AsmLine> attachCCsFromStart(Generator<AsmLine> lines);

const std::string& ccGetFileNm(const CostCentre& c);
const std::string& ccGetFuncNm(const CostCentre& c);
template <class V>
std::vector<std::pair<std::string, V>> zipFuncNames(const std::vector<CostCentre>& ccs,
                                                    const std::vector<V>& values) {
    std::vector<std::pair<std::string, V>> out;
    for (std::size_t i = 0; i < ccs.size() && i < values.size(); ++i)
        out.emplace_back(ccGetFuncNm(ccs[i]), values[i]);
    return out;
}

}  // namespace pellork
