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

// The first fields of a stab's argument word (the text up to its first
// white space): the word is split at every comma outside double quotes (a
// comma at its very end starts no field), and a comma inside quotes is read
// as an underscore. The fields are cut out of the text itself without
// copying, so a field differs from the text only where a comma lies inside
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

}  // namespace pellork
