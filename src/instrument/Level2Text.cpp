#include "instrument/Level2Text.h"

#include <array>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "instrument/CcTable.h"
#include "instrument/FinalLine.h"
#include "instrument/HookCall.h"
#include "instrument/Level2.h"
#include "instrument/Peephole.h"
#include "instrument/RepeatedInsnText.h"
#include "model/ChunkStore.h"
#include "model/Digits.h"
#include "model/Pretty.h"

namespace pellork {

namespace {

// A line of the final text as the peephole pass sees it: the text (without
// its newline), the shape of the line it stands for and which half of a
// counter increment its instruction is. A silent line (a debugging
// directive) takes its place in the pass but is not written.
struct TextLine {
    std::string_view text;
    PeepShape shape = PeepShape::NotReal;
    CounterHalf half = CounterHalf::None;
    bool silent = false;
};

struct TextLineScan {
    static PeepShape shape(const TextLine& l) { return l.shape; }
    static CounterHalf half(const TextLine& l) { return l.half; }
};

// The program held as its final text, for level2Program. Every line is
// printed as it is held (finalLineOf); what an instrumented instruction's
// hook calls need is held per access (the access form and the leal operand's
// text), their text made as the walk reaches them. Records in a chunk store
// hold it all. A failure pending in an instrumented instruction is kept and
// raised when the walk reaches it; nothing behind it is kept, since nothing
// behind it is ever written.
class HeldText {
public:
    using Line = TextLine;

    void hold(const AsmLine& l, bool instrumented);
    bool next();
    bool instrumented() const { return instrumented_; }
    TextLine& line() { return line_; }
    void makeCalls(std::int32_t k);
    TextLine* nextMade();
    Generator<TextLine> table(CcTableBuilder& supplied);

private:
    // A record is a tag byte and what its kind needs: a line its text's
    // length and bytes (the tag holds its shape, its counter half and the
    // silent bit); an instrumented instruction the count of its accesses,
    // per access its form and the length and bytes of its leal operand's
    // text, then its own text's length and bytes; the failure nothing.
    // Numbers are varints.
    enum Tag : std::uint8_t { kText = 0, kHooks = 1 << 5, kFailure = 2 << 5 };
    static constexpr std::uint8_t kShapeBits = 3, kHalfShift = 2, kHalfBits = 3 << kHalfShift, kSilentBit = 1 << 4,
                                  kKindBits = 3 << 5;

    // The accesses of the instrumented instruction at which the walk stands.
    struct Access {
        std::uint32_t form;
        std::string_view operand;
    };

    // The texts made here (the hook calls, the table's lines) are kept in a
    // ring while the pass may hold them: it holds fewer lines than the ring.
    static constexpr std::size_t kMade = 2 * kPeepholeWindow;
    // The lines the pass holds, and the one it took last, lie in as many
    // blocks at most (a block holds at least one record): older blocks are
    // given back.
    static constexpr std::size_t kKept = kPeepholeWindow + 1;

    std::string& madeText() { return made_[nextMade_++ % kMade]; }

    ChunkStore store_{std::size_t{1} << 18};
    std::exception_ptr failure_;
    RepeatedInsnText repeated_;
    TextBuffer scratch_;
    TextBuffer operand_;
    std::string record_;
    HookCallTexts forms_;

    // Where the walk stands: the block and the place in it, the line there
    // and, for an instrumented instruction, its accesses.
    std::size_t block_ = 0;
    const char* at_ = nullptr;
    const char* end_ = nullptr;
    TextLine line_;
    bool instrumented_ = false;
    bool failed_ = false;  // the instruction whose failure is kept
    std::vector<Access> accesses_;
    // The calls being made: the record offset's text, the next access, and
    // the form whose last line is still to come.
    char offset_[12];
    std::size_t offsetSize_ = 0;
    std::size_t nextAccess_ = 0;
    const HookCallText* tail_ = nullptr;
    TextLine madeLine_;
    std::array<std::string, kMade> made_;
    std::size_t nextMade_ = 0;
};

void HeldText::hold(const AsmLine& l, bool instrumented) {
    if (failure_) return;
    const FinalLine f = finalLineOf(l);
    if (!f.insn) {
        // A debugging directive is not written: only its place is kept.
        const std::string_view text = f.text ? std::string_view(*f.text) : std::string_view();
        char* p = store_.room(1 + kMaxVarint + text.size());
        *p = static_cast<char>(kText | static_cast<std::uint8_t>(PeepShape::NotReal) | (f.silent() ? kSilentBit : 0));
        char* q = putVarint(p + 1, text.size());
        copyBytes(q, text.data(), text.size());
        store_.commit(q + text.size());
        return;
    }
    const Insn& insn = *f.insn;
    std::size_t count = 0;
    if (instrumented) {
        // Every failure of the instruction is raised here, before anything
        // of it is stored. The record is made whole first: it must lie in
        // one block.
        record_.clear();
        try {
            forEachHookCall(insn, [&](AccessKind kind, std::int32_t size, const Operand& address) {
                operand_.clear();
                printOperand(operand_, address);
                char head[2 * kMaxVarint];
                char* p = putVarint(head, forms_.formOf(kind, size));
                p = putVarint(p, operand_.size());
                record_.append(head, static_cast<std::size_t>(p - head));
                record_ += operand_.view();
                ++count;
            });
        } catch (...) {
            failure_ = std::current_exception();
            char* p = store_.room(1);
            *p = static_cast<char>(kFailure);
            store_.commit(p + 1);
            return;
        }
    }
    scratch_.clear();
    writeFinalInsnText(scratch_, insn, repeated_);
    const std::string_view text = scratch_.view().substr(0, scratch_.size() - 1);
    char* p = store_.room(1 + 2 * kMaxVarint + record_.size() + text.size());
    *p = static_cast<char>((instrumented ? kHooks : kText) | static_cast<std::uint8_t>(peepShapeOf(insn)) |
                           static_cast<std::uint8_t>(static_cast<std::uint8_t>(counterHalfOf(insn)) << kHalfShift));
    char* q = p + 1;
    if (instrumented) {
        q = putVarint(q, count);
        copyBytes(q, record_.data(), record_.size());
        q += record_.size();
    }
    q = putVarint(q, text.size());
    copyBytes(q, text.data(), text.size());
    store_.commit(q + text.size());
}

bool HeldText::next() {
    while (at_ == end_) {
        if (at_) ++block_;
        if (block_ >= store_.blocks()) return false;
        if (block_ >= kKept) store_.release(block_ - kKept);
        at_ = store_.begin(block_);
        end_ = store_.end(block_);
    }
    const auto tag = static_cast<std::uint8_t>(*at_++);
    instrumented_ = (tag & kKindBits) != kText;
    failed_ = (tag & kKindBits) == kFailure;
    if (failed_) return true;
    if ((tag & kKindBits) == kHooks) {
        accesses_.resize(takeVarint(at_));
        for (Access& a : accesses_) {
            a.form = static_cast<std::uint32_t>(takeVarint(at_));
            const std::size_t n = takeVarint(at_);
            a.operand = std::string_view(at_, n);
            at_ += n;
        }
    }
    const std::size_t n = takeVarint(at_);
    line_.text = std::string_view(at_, n);
    at_ += n;
    line_.shape = static_cast<PeepShape>(tag & kShapeBits);
    line_.half = static_cast<CounterHalf>((tag & kHalfBits) >> kHalfShift);
    line_.silent = tag & kSilentBit;
    return true;
}

void HeldText::makeCalls(std::int32_t k) {
    if (failed_) std::rethrow_exception(failure_);
    offsetSize_ = static_cast<std::size_t>(writeInt(offset_, recordOffset(k)) - offset_);
    nextAccess_ = 0;
}

TextLine* HeldText::nextMade() {
    // Each call one text line, but for the last call's last instruction, a
    // line of its own as in the synthesised program. A call's instructions
    // are plain ones (no flags save, no counter half) and the pass looks two
    // lines ahead of a plain one (further only past a bare popfl): from each of them but the very last it
    // looks no further than the instruction the calls stand before, which
    // is made with them and cannot fail, so joined they go out when they
    // would one by one. From the very last it looks past the instruction to
    // the line after it, which can fail: joined to the lines in front, it
    // would hold them back. A line per instruction instead costs 11% more
    // instructions (220.5M against 198.3M on the first 1.3 MB of the
    // benchmark unit).
    madeLine_ = TextLine{};
    if (tail_) {
        madeLine_.text = tail_->lastLine();
        madeLine_.shape = tail_->lastShape();
        tail_ = nullptr;
        return &madeLine_;
    }
    if (nextAccess_ == accesses_.size()) return nullptr;
    const Access& a = accesses_[nextAccess_++];
    const HookCallText& form = forms_.at(a.form);
    const bool last = nextAccess_ == accesses_.size();
    std::string& text = madeText();
    text.clear();
    form.append(text, a.operand, std::string_view(offset_, offsetSize_), last);
    madeLine_.text = text;
    madeLine_.shape = PeepShape::Real;
    if (last) tail_ = &form;
    return &madeLine_;
}

Generator<TextLine> HeldText::table(CcTableBuilder& supplied) {
    // The last blocks of the store stay: the pass may hold their lines while
    // it takes the table's first ones.
    Generator<AsmLine> rows = supplied.tableText();
    while (AsmLine* l = rows.pull()) {
        std::string& text = madeText();
        text = std::move(std::get<Pseudo>(*l).text);
        TextLine row;
        row.text = text;
        co_yield std::move(row);
    }
}

}  // namespace

void writeLevel2Text(Generator<AsmLine> ccs, Output& out) {
    Generator<TextLine> lines = peepholeScan<TextLine, TextLineScan>(level2Program<HeldText>(std::move(ccs)));
    TextBuffer& text = out.buffer();
    while (TextLine* l = lines.pull()) {
        if (l->silent) continue;
        text.appendLine(l->text);
        out.lineDone();
    }
}

}  // namespace pellork
