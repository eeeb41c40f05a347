#include "instrument/CcTable.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "model/ListUtils.h"
#include "model/Output.h"
#include "model/Show.h"

namespace pellork {

namespace {

// Every cost centre handed to the table is a CC (the supplied ones are taken
// from lines that carry one).
const CC& ccOf(const CostCentre& c) {
    const CC* x = c.ifCC();
    if (!x) unhandledCase("ccTable");
    return *x;
}

// Positions of the distinct keys, numbered in the order of first occurrence.
class FirstIndex {
public:
    // The key's position, given it the next one if it is new.
    std::int32_t add(std::string_view key, bool& isNew) {
        auto [it, inserted] = index_.try_emplace(key, static_cast<std::int32_t>(index_.size()));
        isNew = inserted;
        return it->second;
    }

private:
    std::unordered_map<std::string_view, std::int32_t> index_;
};

const std::string kCommentLead = "\t# ";  // txtCommentLead
const std::string kItemLead = "\t#    ";  // the comment lead and three blanks
const std::string kLongLead = "\t.long ";
const std::string kByteLead = "\t.byte ";

const std::string& byteLine(unsigned char c) {
    static const std::array<std::string, 256> lines = [] {
        std::array<std::string, 256> v;
        for (int i = 0; i < 256; ++i) v[static_cast<std::size_t>(i)] = kByteLead + showInt(i);
        return v;
    }();
    return lines[c];
}

const std::string& byteZero() { return byteLine(0); }

// The four zero words that close every point record.
const std::array<std::string, 4>& zeroLongs() {
    static const std::array<std::string, 4> v = [] {
        std::array<std::string, 4> z;
        for (auto& s : z) s = kLongLead + showInt(0);
        return z;
    }();
    return v;
}

template <class Emit>
void forStringLines(const std::string& s, Emit emit) {
    emit(kCommentLead + showQuoted(s));
    for (char ch : s) emit(byteLine(static_cast<unsigned char>(ch)));
    emit(byteZero());
}

template <class Emit>
void forPointLines(const Point& p, Emit emit) {
    emit(kCommentLead + showIntTriple(p));
    for (std::int32_t x : p) emit(kLongLead + showInt(x));
    for (const auto& z : zeroLongs()) emit(z);
}

AsmLine mkPseudo0(std::string text) { return AsmLine(std::in_place_type<Pseudo>, 0, std::move(text)); }

// A row made in its place: the text is copied once, into the line itself.
AsmLine pseudo0(std::string_view text) { return AsmLine(std::in_place_type<Pseudo>, 0, std::string(text)); }

}  // namespace

std::vector<std::string> fileNames(const std::vector<CostCentre>& ccs) {
    std::vector<std::string> out;
    FirstIndex index;
    for (const auto& c : ccs) {
        bool isNew;
        index.add(ccOf(c).file, isNew);
        if (isNew) out.push_back(ccOf(c).file);
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> nubFstParen(
    const std::vector<std::pair<std::string, std::string>>& pairs) {
    std::vector<std::pair<std::string, std::string>> out;
    std::unordered_set<std::string_view> seen;
    for (const auto& [func, file] : pairs)
        if (seen.insert(func).second) out.emplace_back(func, func + "(" + file + ")");
    return out;
}

// indexOf of the file name and of the function name, computed by hashing:
// every name looked up is one of the list, so the first position is the
// one its first occurrence was given.
std::vector<CookedPoint> cookPoints(const std::vector<CostCentre>& ccs) {
    std::vector<CookedPoint> out;
    out.reserve(ccs.size());
    FirstIndex files, funcs;
    for (const auto& c : ccs) {
        const CC& x = ccOf(c);
        bool isNew;
        std::int32_t file = files.add(x.file, isNew);
        std::int32_t func = funcs.add(x.func, isNew);
        out.push_back(CookedPoint{file, x.line, func});
    }
    return out;
}

std::vector<std::string> stringTable(const std::vector<std::string>& strings) {
    std::vector<std::string> out;
    for (const auto& s : strings) forStringLines(s, [&](std::string l) { out.push_back(std::move(l)); });
    return out;
}

std::vector<std::string> stringBytes(const std::string& s) {
    std::vector<std::string> out;
    out.reserve(s.size() + 1);
    for (char ch : s) out.push_back(byteLine(static_cast<unsigned char>(ch)));
    out.push_back(byteZero());
    return out;
}

std::vector<std::string> ccPointLines(const std::vector<Point>& points) {
    std::vector<std::string> out;
    out.reserve(8 * points.size());
    for (const auto& p : points) forPointLines(p, [&](std::string l) { out.push_back(std::move(l)); });
    return out;
}

namespace {

// The table's fixed lines, each one shared value.
#define PELLORK_FIXED_LINE(name, text)          \
    const AsmLine& name() {                     \
        static const AsmLine l = mkPseudo0(text); \
        return l;                               \
    }
PELLORK_FIXED_LINE(lineCommentEmpty, kCommentLead)
PELLORK_FIXED_LINE(lineCommentStart, kCommentLead + "---- start of the cost centers ----")
PELLORK_FIXED_LINE(lineCommentFileNames, kCommentLead + "file names:")
PELLORK_FIXED_LINE(lineCommentFuncNames, kCommentLead + "canonicalised function names:")
PELLORK_FIXED_LINE(lineCommentRawPoints, kCommentLead + "raw source points:")
PELLORK_FIXED_LINE(lineCommentCookedPoints, kCommentLead + "cooked source points:")
PELLORK_FIXED_LINE(lineData, "\t.data")
PELLORK_FIXED_LINE(align4Line, "\t.align 4")
PELLORK_FIXED_LINE(lineMagicTableLabel, ".Lzorvane_magic_table:")
PELLORK_FIXED_LINE(lineCommentCounts, kCommentLead + "number of filenames, funcnames, points, cc addr")
PELLORK_FIXED_LINE(lineLongMagicBuckets, kLongLead + ".Lzorvane_magic_buckets")
PELLORK_FIXED_LINE(lineMagicBucketsLabel, ".Lzorvane_magic_buckets:")
PELLORK_FIXED_LINE(lineCommentEnd, kCommentLead + "---- end of the cost centers ----")
PELLORK_FIXED_LINE(lineLongZero, kLongLead + "0")
#undef PELLORK_FIXED_LINE

// A number's decimal text, made once for the rows that show it.
struct Digits {
    char text[16];
    std::uint8_t size;
};

Digits digitsOf(std::int32_t n) {
    Digits d{};
    d.size = static_cast<std::uint8_t>(writeInt(d.text, n) - d.text);
    return d;
}

inline char* put(char* p, std::string_view s) {
    copyBytes(p, s.data(), s.size());
    return p + s.size();
}

// Copies the whole block, then keeps only the digits: p needs 16 bytes.
inline char* put(char* p, const Digits& d) {
    std::memcpy(p, d.text, 16);
    return p + d.size;
}

constexpr std::string_view kLongLeadText = "\t.long ";

// "\t.long n".
AsmLine longLine(const Digits& n) {
    char text[32];
    char* p = put(text, kLongLeadText);
    p = put(p, n);
    return pseudo0(std::string_view(text, static_cast<std::size_t>(p - text)));
}

AsmLine longLine(std::int32_t n) { return longLine(digitsOf(n)); }

// lead and "(file,line,func)".
AsmLine tripleLine(std::string_view lead, const Digits& file, const Digits& line, const Digits& func) {
    char text[80];
    char* p = put(text, lead);
    *p++ = '(';
    p = put(p, file);
    *p++ = ',';
    p = put(p, line);
    *p++ = ',';
    p = put(p, func);
    *p++ = ')';
    return pseudo0(std::string_view(text, static_cast<std::size_t>(p - text)));
}

// The raw row of a point: its file's part, its line, its function's part.
AsmLine rawPointLine(const std::string& head, std::int32_t line, const std::string& tail) {
    // Short rows, most of them, are put together on the stack.
    char row[256];
    if (head.size() + tail.size() <= sizeof row - 16) {
        char* p = put(row, head);
        if (line < 0) *p++ = '(';
        p = writeInt(p, line);
        if (line < 0) *p++ = ')';
        p = put(p, tail);
        return pseudo0(std::string_view(row, static_cast<std::size_t>(p - row)));
    }
    std::string text;
    text.reserve(head.size() + 13 + tail.size());
    text += head;
    appendIntArg(text, line);
    text += tail;
    return mkPseudo0(std::move(text));
}

AsmLine itemLine(const std::string& s) {
    std::string text;
    text.reserve(kItemLead.size() + s.size());
    text += kItemLead;
    text += s;
    return mkPseudo0(std::move(text));
}

AsmLine quotedCommentLine(const std::string& s) {
    std::string text = kCommentLead;
    appendQuoted(text, s);
    return mkPseudo0(std::move(text));
}

AsmLine byteRow(char c) { return pseudo0(byteLine(static_cast<unsigned char>(c))); }

// The rows of the table from its derived lists: the file names, the
// (function, canonical name) pairs and the points, each name index of a point
// pointing into those lists.
Generator<AsmLine> tableRows(std::vector<std::string> files,
                             std::vector<std::pair<std::string, std::string>> funcs,
                             std::vector<CookedPoint> points) {
    co_yield lineCommentEmpty();
    co_yield lineCommentStart();
    co_yield lineCommentFileNames();
    for (const auto& f : files) co_yield itemLine(f);
    co_yield lineCommentFuncNames();
    for (const auto& g : funcs) co_yield itemLine(g.second);
    co_yield lineCommentRawPoints();
    // A point's cost centre is its file, line and function, which its indices
    // name: each name's quoted part of the row is made once.
    std::vector<std::string> fileHeads, funcTails;
    fileHeads.reserve(files.size());
    for (const auto& f : files) {
        std::string head = kItemLead + "CC ";
        appendQuoted(head, f);
        head += ' ';
        fileHeads.push_back(std::move(head));
    }
    funcTails.reserve(funcs.size());
    for (const auto& g : funcs) {
        std::string tail = " ";
        appendQuoted(tail, g.first);
        funcTails.push_back(std::move(tail));
    }
    // The first row that reads line numbers: an unreadable one fails here,
    // after the rows in front of it were delivered. The numbers read are
    // kept, as text, for the rows behind.
    std::vector<Digits> lines;
    lines.reserve(points.size());
    for (const auto& p : points) {
        std::int32_t line = p.line.value();
        lines.push_back(digitsOf(line));
        co_yield rawPointLine(fileHeads[static_cast<std::size_t>(p.file)], line,
                              funcTails[static_cast<std::size_t>(p.func)]);
    }
    // The name indices as text.
    std::vector<Digits> indices;
    indices.reserve(std::max(files.size(), funcs.size()));
    for (std::size_t i = 0; i < std::max(files.size(), funcs.size()); ++i)
        indices.push_back(digitsOf(static_cast<std::int32_t>(i)));
    auto index = [&](std::int32_t i) -> const Digits& { return indices[static_cast<std::size_t>(i)]; };
    // The record words of the indices, each line made once and copied.
    std::vector<AsmLine> indexLongs;
    indexLongs.reserve(indices.size());
    for (const Digits& d : indices) indexLongs.push_back(longLine(d));
    constexpr std::string_view kItemLeadText = "\t#    ";
    constexpr std::string_view kCommentLeadText = "\t# ";
    co_yield lineCommentCookedPoints();
    for (std::size_t i = 0; i < points.size(); ++i)
        co_yield tripleLine(kItemLeadText, index(points[i].file), lines[i], index(points[i].func));
    co_yield lineData();
    co_yield align4Line();
    co_yield lineMagicTableLabel();
    co_yield lineCommentCounts();
    co_yield longLine(static_cast<std::int32_t>(files.size()));
    co_yield longLine(static_cast<std::int32_t>(funcs.size()));
    co_yield longLine(static_cast<std::int32_t>(points.size()));
    co_yield lineLongMagicBuckets();
    for (const auto& f : files) {
        co_yield quotedCommentLine(f);
        for (char ch : f) co_yield byteRow(ch);
        co_yield byteRow(0);
    }
    for (const auto& g : funcs) {
        co_yield quotedCommentLine(g.second);
        for (char ch : g.second) co_yield byteRow(ch);
        co_yield byteRow(0);
    }
    co_yield align4Line();
    co_yield lineMagicBucketsLabel();
    for (std::size_t i = 0; i < points.size(); ++i) {
        const Digits& file = index(points[i].file);
        const Digits& func = index(points[i].func);
        co_yield tripleLine(kCommentLeadText, file, lines[i], func);
        co_yield indexLongs[static_cast<std::size_t>(points[i].file)];
        co_yield longLine(lines[i]);
        co_yield indexLongs[static_cast<std::size_t>(points[i].func)];
        for (int z = 0; z < 4; ++z) co_yield lineLongZero();
    }
    co_yield lineCommentEmpty();
    co_yield lineCommentEnd();
}

}  // namespace

Generator<AsmLine> ccTable(std::vector<CostCentre> ccs) {
    CcTableBuilder table;
    for (const auto& c : ccs) table.add(c);
    return table.table();
}

void CcTableBuilder::add(const CostCentre& c) {
    const CC& x = ccOf(c);
    auto file = fileIndex_.try_emplace(x.file, static_cast<std::int32_t>(files_.size()));
    if (file.second) files_.push_back(x.file);
    auto func = funcIndex_.try_emplace(x.func, static_cast<std::int32_t>(funcs_.size()));
    if (func.second) funcs_.emplace_back(x.func, x.func + "(" + x.file + ")");
    points_.push_back(CookedPoint{file.first->second, x.line, func.first->second});
}

Generator<AsmLine> CcTableBuilder::table() {
    fileIndex_.clear();
    funcIndex_.clear();
    return tableRows(std::move(files_), std::move(funcs_), std::move(points_));
}

}  // namespace pellork
