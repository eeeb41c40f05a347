/*
 * Works out the table's file names, function names and source points directly from whole lists.
 * Names are numbered by first occurrence, so an index in a cooked point is also the name's
 * position in the list of distinct names. Only ccTable goes through the table builder.
 */
#include "support/CcTableLists.h"

#include <string_view>
#include <unordered_map>

#include "model/Failure.h"

namespace pellork::testing {

namespace {

// The reference points into c, so c must outlive it.
const CC& ccOf(const CostCentre& c, std::string_view function) {
    const CC* x = c.ifCC();
    if (!x) unhandledCase(function);
    return *x;
}

// Positions of the distinct keys, numbered in the order of first occurrence.
class FirstIndex {
public:
    // The key's position, given it the next one if it is new.
    std::int32_t add(std::string_view key, bool& isNew) {
        // The size is taken before the insertion: keys a, b, a get 0, 1, 0.
        auto [it, inserted] = index_.try_emplace(key, static_cast<std::int32_t>(index_.size()));
        isNew = inserted;
        return it->second;
    }

private:
    // The keys are views, so the callers' strings must outlive the index.
    std::unordered_map<std::string_view, std::int32_t> index_;
};

}  // namespace

std::vector<std::string> fileNames(const std::vector<CostCentre>& ccs) {
    std::vector<std::string> out;
    FirstIndex index;
    for (const auto& c : ccs) {
        bool isNew;
        const std::string& file = ccOf(c, "fileNames").file;
        index.add(file, isNew);
        if (isNew) out.push_back(file);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> nubFstParen(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::pair<std::string, std::string>> out;
    FirstIndex index;
    for (const auto& [func, file] : pairs) {
        bool isNew;
        index.add(func, isNew);
        // Later files of a known function are dropped: (f, a.c), (f, b.c) gives only f(a.c).
        if (isNew) out.emplace_back(func, func + "(" + file + ")");
    }
    return out;
}

std::vector<CookedPoint> cookPoints(const std::vector<CostCentre>& ccs) {
    std::vector<CookedPoint> out;
    out.reserve(ccs.size());
    // Files and functions are numbered separately, each from 0.
    FirstIndex files, funcs;
    for (const auto& c : ccs) {
        const CC& x = ccOf(c, "cookPoints");
        bool isNew;
        std::int32_t file = files.add(x.file, isNew);
        std::int32_t func = funcs.add(x.func, isNew);
        out.push_back(CookedPoint{file, x.line, func});
    }
    return out;
}

Generator<AsmLine> ccTable(std::vector<CostCentre> ccs) {
    CcTableBuilder table;
    for (const auto& c : ccs) table.add(c);
    return table.table();
}

}  // namespace pellork::testing
