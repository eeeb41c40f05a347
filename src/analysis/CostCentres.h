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
