#pragma once
// The cost-centre table appended to the program at level 2.
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "model/ChunkStore.h"
#include "model/Generator.h"

namespace pellork {

// The points of a table as the builder keeps them, 16 bytes each in a chunk
// store: the name indices, and the line number as its value when it is
// written as nothing but a few decimal digits (as nearly all are); any other
// line number is kept aside unread.
class PointList {
public:
    void push(std::int32_t file, const LineNumber& line, std::int32_t func);
    std::size_t size() const { return size_; }
    std::int32_t file(std::size_t i) const { return at(i).file; }
    std::int32_t func(std::size_t i) const { return at(i).func; }
    // The line number's value, read now for one kept aside (which can fail).
    std::int32_t lineValue(std::size_t i) const;
    // Whether the line number is kept aside: only such a number can fail.
    bool keptAside(std::size_t i) const { return at(i).odd != 0; }

private:
    struct Packed {
        std::int32_t file, func;
        std::int32_t line;  // the value, or the place among odd_
        std::int32_t odd;   // whether the line number is kept aside
    };
    // Every block holds this many points: a block is filled before the next
    // is made.
    static constexpr std::size_t kChunkPoints = 1 << 14;
    Packed at(std::size_t i) const {
        Packed p;
        std::memcpy(&p, points_.begin(i / kChunkPoints) + i % kChunkPoints * sizeof(Packed), sizeof(Packed));
        return p;
    }
    ChunkStore points_{kChunkPoints * sizeof(Packed)};
    std::size_t size_ = 0;
    std::vector<LineNumber> odd_;
};

// The table gathered one supplied cost centre at a time, keeping only the
// distinct names and one compact point per cost centre: what level 2 holds
// while it waits for its first output line.
class CcTableBuilder {
public:
    void add(const CostCentre& c);
    std::size_t points() const { return points_.size(); }
    // The table's rows written into text: Pseudo lines numbered 0 of many
    // rows each (about 16 KB), the rows separated by newlines and none behind
    // the last, produced front to back; a line number is read only as the
    // row that shows it is made. A row that cannot be made ends the line in
    // front of it: the rows so far are delivered, then the failure (the
    // builder is spent).
    Generator<AsmLine> tableText();
    // The same rows a Pseudo line numbered 0 each, up to the same failure.
    Generator<AsmLine> table();

private:
    std::vector<std::string> files_;
    std::vector<std::pair<std::string, std::string>> funcs_;  // (name, "name(file)")
    PointList points_;
    std::unordered_map<std::string, std::int32_t> fileIndex_, funcIndex_;
    std::int32_t lastFile_ = -1, lastFunc_ = -1;  // the names of the last point added
};

}  // namespace pellork
