#pragma once
// The cost-centre table's parts computed the plain way, from a whole list of
// cost centres: the forms the table builder must agree with.
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "instrument/CcTable.h"
#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork::testing {

// A point's file index, line number and function index.
using Point = std::array<std::int32_t, 3>;

// One cooked source point: the file and function indices of a cost centre and
// its line number, kept unread so that the points can be made and counted
// before anything reads a line number.
struct CookedPoint {
    std::int32_t file;
    LineNumber line;
    std::int32_t func;
    Point triple() const { return {file, line.value(), func}; }  // reads the line number
};

// The distinct file names in the order of their first occurrence.
std::vector<std::string> fileNames(const std::vector<CostCentre>& ccs);
// (function, "function(file)") for the first of the (function, file) pairs
// of each distinct function name, in the order of their first occurrence.
std::vector<std::pair<std::string, std::string>> nubFstParen(
    const std::vector<std::pair<std::string, std::string>>& pairs);
// One point per cost centre, in order: each name's index is the position of
// its first occurrence among the distinct names. No line number is read.
std::vector<CookedPoint> cookPoints(const std::vector<CostCentre>& ccs);

// The table's lines for the list, from a builder given every cost centre.
Generator<AsmLine> ccTable(std::vector<CostCentre> ccs);

}  // namespace pellork::testing
