#include "instrument/CcTable.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include "model/Digits.h"
#include "model/Show.h"
#include "model/Text.h"

namespace pellork {

namespace {

// Every cost centre handed to the table is a CC (the supplied ones are taken
// from lines that carry one).
const CC& ccOf(const CostCentre& c) {
    const CC* x = c.ifCC();
    if (!x) unhandledCase("ccTable");  // fixed output text (model/Failure.h)
    return *x;
}

constexpr std::string_view kCommentLead = "\t# ";
constexpr std::string_view kItemLead = "\t#    ";  // the comment lead and three blanks
constexpr std::string_view kLongLead = "\t.long ";
constexpr std::string_view kByteLead = "\t.byte ";

const std::string& byteLine(unsigned char c) {
    static const std::array<std::string, 256> lines = [] {
        std::array<std::string, 256> v;
        for (int i = 0; i < 256; ++i) v[static_cast<std::size_t>(i)] = std::string(kByteLead) + showInt(i);
        return v;
    }();
    return lines[c];
}

const std::string& byteZero() { return byteLine(0); }

// The table's fixed rows.
constexpr std::string_view kRowCommentEmpty = "\t# ";
constexpr std::string_view kRowCommentStart = "\t# ---- start of the cost centers ----";
constexpr std::string_view kRowCommentFileNames = "\t# file names:";
constexpr std::string_view kRowCommentFuncNames = "\t# canonicalised function names:";
constexpr std::string_view kRowCommentRawPoints = "\t# raw source points:";
constexpr std::string_view kRowCommentCookedPoints = "\t# cooked source points:";
constexpr std::string_view kRowData = "\t.data";
constexpr std::string_view kRowAlign4 = "\t.align 4";
constexpr std::string_view kRowMagicTableLabel = ".Lzorvane_magic_table:";
constexpr std::string_view kRowCommentCounts = "\t# number of filenames, funcnames, points, cc addr";
constexpr std::string_view kRowLongMagicBuckets = "\t.long .Lzorvane_magic_buckets";
constexpr std::string_view kRowMagicBucketsLabel = ".Lzorvane_magic_buckets:";
constexpr std::string_view kRowCommentEnd = "\t# ---- end of the cost centers ----";
// The four zero words that close every point record, as rows.
constexpr std::string_view kRowsLongZero4 = "\t.long 0\n\t.long 0\n\t.long 0\n\t.long 0";

// Rows joined into text lines of about this size.
constexpr std::size_t kTextBlock = 16384;

// Whether a line number is written as nothing but decimal digits, few
// enough for any such number to fit: its value is then read at once.
bool isPlainDigits(const std::string& t) {
    const std::size_t n = t.size();
    if (n - 1 >= 9) return false;
    for (char c : t)
        if (static_cast<unsigned char>(c - '0') > 9) return false;
    return true;
}

std::int32_t plainValue(const std::string& t) {
    std::int32_t v = 0;
    for (char c : t) v = v * 10 + (c - '0');
    return v;
}

// The row writers: each writes its row at p, which has room for the row's
// bound, and returns the row's end. They are made of the printer's
// primitives: fixed texts and names copied by putBytes, numbers made once
// as Digits and written by putDigits, putDigitsArg and putTriple, names
// quoted by printQuoted.

// "\t.long n".
constexpr std::size_t kLongRowBound = kLongLead.size() + 16;
inline char* putLongRow(char* p, const Digits& n) { return putDigits(putBytes(p, kLongLead), n); }

// lead and "(file,line,func)".
inline char* putTripleRow(char* p, std::string_view lead, const Digits& file, const Digits& line,
                          const Digits& func) {
    return putTriple(putBytes(p, lead), file, line, func);
}

// The raw row of a point: its file's part, its line (in parentheses when
// negative), its function's part.
inline std::size_t rawPointBound(const std::string& head, const std::string& tail) {
    return head.size() + 18 + tail.size();
}
inline char* putRawPointRow(char* p, const std::string& head, const Digits& line, const std::string& tail) {
    return putBytes(putDigitsArg(putBytes(p, head), line), tail);
}

// A name in its list: the item lead and the name.
inline std::size_t itemBound(const std::string& s) { return kItemLead.size() + s.size(); }
inline char* putItemRow(char* p, const std::string& s) { return putBytes(putBytes(p, kItemLead), s); }

// The record of a point: its comment row, then its seven words, one row each.
constexpr std::size_t kRecordBound =
    kCommentLead.size() + kTripleBound + 1 + 3 * (kLongRowBound + 1) + kRowsLongZero4.size();
inline char* putRecordRows(char* p, const Digits& file, const Digits& line, const Digits& func) {
    p = putTripleRow(p, kCommentLead, file, line, func);
    *p++ = '\n';
    p = putLongRow(p, file);
    *p++ = '\n';
    p = putLongRow(p, line);
    *p++ = '\n';
    p = putLongRow(p, func);
    *p++ = '\n';
    return putBytes(p, kRowsLongZero4);
}

// The text the table's rows are written into: a row asks for room for its
// bound, writes through the cursor it gets and ends at the cursor it hands
// back. Every row is followed by a newline; the rows are delivered as one
// line, without the last newline, once they have reached kTextBlock bytes.
class RowText {
public:
    RowText() : text_(kTextBlock + 256) {}

    // The cursor of a row of at most `bound` bytes.
    char* start(std::size_t bound) { return text_.room(text_.cursor(), bound + 1); }
    void end(char* p) {
        *p++ = '\n';
        text_.commit(p);
    }
    void row(std::string_view s) { end(putBytes(start(s.size()), s)); }
    // lead and s quoted.
    void quotedRow(std::string_view lead, std::string_view s) {
        text_.append(lead);
        printQuoted(text_, s);
        text_.put('\n');
    }

    bool ready() const { return text_.size() >= kTextBlock; }
    bool empty() const { return text_.empty(); }
    // The rows written so far as one line, numbered 0.
    AsmLine take() {
        AsmLine l(std::in_place_type<Pseudo>, 0, std::string(text_.data(), text_.size() - 1));
        text_.clear();
        return l;
    }

private:
    TextBuffer text_;
};

// The rows of the table from its derived lists: the file names, the
// (function, canonical name) pairs and the points, each name index of a point
// pointing into those lists. The rows go out whenever a block is full; a
// section of a fixed number of rows is written whole.
Generator<AsmLine> tableBlocks(std::vector<std::string> files, std::vector<std::pair<std::string, std::string>> funcs,
                              PointList points) {
    RowText out;
    out.row(kRowCommentEmpty);
    out.row(kRowCommentStart);
    out.row(kRowCommentFileNames);
    for (const auto& f : files) {
        out.end(putItemRow(out.start(itemBound(f)), f));
        if (out.ready()) co_yield out.take();
    }
    out.row(kRowCommentFuncNames);
    for (const auto& g : funcs) {
        out.end(putItemRow(out.start(itemBound(g.second)), g.second));
        if (out.ready()) co_yield out.take();
    }
    out.row(kRowCommentRawPoints);
    // A point's cost centre is its file, line and function, which its indices
    // name: each name's quoted part of the row is made once.
    std::vector<std::string> fileHeads, funcTails;
    fileHeads.reserve(files.size());
    for (const auto& f : files) {
        fileHeads.push_back(toText([&](TextBuffer& b) {
            b.append(kItemLead);
            b.append("CC ");
            printQuoted(b, f);
            b.put(' ');
        }));
    }
    funcTails.reserve(funcs.size());
    for (const auto& g : funcs) {
        funcTails.push_back(toText([&](TextBuffer& b) {
            b.put(' ');
            printQuoted(b, g.first);
        }));
    }
    // The first rows that read line numbers; the numbers read are kept, as
    // text, for the rows behind. Only a number kept aside can be unreadable:
    // the rows in front of it go out before it is read, so that its failure
    // follows them.
    std::vector<Digits> lines(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (points.keptAside(i) && !out.empty()) co_yield out.take();
        lines[i] = digitsOf(points.lineValue(i));
        const std::string& head = fileHeads[static_cast<std::size_t>(points.file(i))];
        const std::string& tail = funcTails[static_cast<std::size_t>(points.func(i))];
        out.end(putRawPointRow(out.start(rawPointBound(head, tail)), head, lines[i], tail));
        if (out.ready()) co_yield out.take();
    }
    // The name indices as text.
    std::vector<Digits> indices;
    indices.reserve(std::max(files.size(), funcs.size()));
    for (std::size_t i = 0; i < std::max(files.size(), funcs.size()); ++i)
        indices.push_back(digitsOf(static_cast<std::int32_t>(i)));
    auto index = [&](std::int32_t i) -> const Digits& { return indices[static_cast<std::size_t>(i)]; };
    out.row(kRowCommentCookedPoints);
    for (std::size_t i = 0; i < points.size(); ++i) {
        out.end(putTripleRow(out.start(kItemLead.size() + kTripleBound), kItemLead, index(points.file(i)), lines[i],
                             index(points.func(i))));
        if (out.ready()) co_yield out.take();
    }
    out.row(kRowData);
    out.row(kRowAlign4);
    out.row(kRowMagicTableLabel);
    out.row(kRowCommentCounts);
    out.end(putLongRow(out.start(kLongRowBound), digitsOf(static_cast<std::int32_t>(files.size()))));
    out.end(putLongRow(out.start(kLongRowBound), digitsOf(static_cast<std::int32_t>(funcs.size()))));
    out.end(putLongRow(out.start(kLongRowBound), digitsOf(static_cast<std::int32_t>(points.size()))));
    out.row(kRowLongMagicBuckets);
    // Each name's quoted comment row, its byte rows and the closing zero byte.
    for (std::size_t n = 0; n < files.size() + funcs.size(); ++n) {
        const std::string& s = n < files.size() ? files[n] : funcs[n - files.size()].second;
        out.quotedRow(kCommentLead, s);
        for (char ch : s) {
            out.row(byteLine(static_cast<unsigned char>(ch)));
            if (out.ready()) co_yield out.take();
        }
        out.row(byteZero());
    }
    out.row(kRowAlign4);
    out.row(kRowMagicBucketsLabel);
    for (std::size_t i = 0; i < points.size(); ++i) {
        out.end(putRecordRows(out.start(kRecordBound), index(points.file(i)), lines[i], index(points.func(i))));
        if (out.ready()) co_yield out.take();
    }
    out.row(kRowCommentEmpty);
    out.row(kRowCommentEnd);
    co_yield out.take();
}

// The rows of blocks of the table's text, a line each.
Generator<AsmLine> splitRows(Generator<AsmLine> blocks) {
    while (AsmLine* block = blocks.pull()) {
        std::string_view rows = std::get<Pseudo>(*block).text;
        for (std::size_t end = 0; end != std::string_view::npos; rows.remove_prefix(end + 1)) {
            end = rows.find('\n');
            AsmLine row(std::in_place_type<Pseudo>, 0, std::string(rows.substr(0, end)));
            co_yield std::move(row);
            if (end == std::string_view::npos) break;
        }
    }
}

}  // namespace

void CcTableBuilder::add(const CostCentre& c) {
    const CC& x = ccOf(c);
    // Neighbouring points mostly share their file and their function: a name
    // equal to the last point's has its index without a lookup.
    if (lastFile_ < 0 || x.file != files_[static_cast<std::size_t>(lastFile_)]) {
        auto file = fileIndex_.try_emplace(x.file, static_cast<std::int32_t>(files_.size()));
        if (file.second) files_.push_back(x.file);
        lastFile_ = file.first->second;
    }
    if (lastFunc_ < 0 || x.func != funcs_[static_cast<std::size_t>(lastFunc_)].first) {
        auto func = funcIndex_.try_emplace(x.func, static_cast<std::int32_t>(funcs_.size()));
        if (func.second) funcs_.emplace_back(x.func, x.func + "(" + x.file + ")");
        lastFunc_ = func.first->second;
    }
    points_.push(lastFile_, x.line, lastFunc_);
}

void PointList::push(std::int32_t file, const LineNumber& line, std::int32_t func) {
    Packed p;
    p.file = file;
    p.func = func;
    p.odd = !isPlainDigits(line.text());
    if (p.odd) {
        p.line = static_cast<std::int32_t>(odd_.size());
        odd_.push_back(line);
    } else {
        p.line = plainValue(line.text());
    }
    char* to = points_.room(sizeof p);
    std::memcpy(to, &p, sizeof p);
    points_.commit(to + sizeof p);
    ++size_;
}

std::int32_t PointList::lineValue(std::size_t i) const {
    const Packed p = at(i);
    return p.odd ? odd_[static_cast<std::size_t>(p.line)].value() : p.line;
}

Generator<AsmLine> CcTableBuilder::table() { return splitRows(tableText()); }

Generator<AsmLine> CcTableBuilder::tableText() {
    fileIndex_.clear();
    funcIndex_.clear();
    lastFile_ = lastFunc_ = -1;
    return tableBlocks(std::move(files_), std::move(funcs_), std::move(points_));
}

}  // namespace pellork
