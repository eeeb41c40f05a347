#include "instrument/Level2Text.h"

#include <array>
#include <exception>
#include <string>
#include <string_view>

#include "instrument/CcTable.h"
#include "instrument/HookCall.h"
#include "instrument/Level2.h"
#include "instrument/Peephole.h"
#include "instrument/Render.h"
#include "model/AnnotationQueries.h"
#include "model/ChunkStore.h"
#include "model/Digits.h"
#include "model/Pretty.h"
#include "x86/Classify.h"

namespace pellork {

namespace {

// A line of the final text as the peephole pass sees it: the text (without
// its newline), the shape of the line it stands for and, for a Real line,
// whether it and the line behind it are a counter increment pair. A silent
// line (a debugging directive) takes its place in the pass but is not
// written.
struct TextLine {
    std::string_view text;
    PeepShape shape = PeepShape::NotReal;
    bool pairStart = false;
    bool silent = false;
};

// The pair test of the pass, found when the pair was held: the pass only
// tests lines that were neighbours in the synthesised program (a line the
// pass dropped is a popfl or pushfl, and the adcl in front of one starts no
// pair either way).
struct TextLineScan {
    static PeepShape shape(const TextLine& l) { return l.shape; }
    static bool pair(const TextLine& l, const TextLine&) { return l.pairStart; }
};

// The held program: its final text and, for every instrumented instruction,
// what its hook calls need (the access form and the leal operand's text of
// each access), as records in a chunk store, read back as the synthesised
// lines. A failure pending in an instrumented instruction is kept and raised
// when the reading reaches it; nothing behind it is kept, since nothing
// behind it is ever written.
class HeldText {
public:
    // Appends a line of the cost-centre stage.
    void add(const AsmLine& l, bool instrumented);
    // The synthesised program's lines, then the table's (the store is spent).
    Generator<TextLine> lines(CcTableBuilder table);

private:
    // A record is a tag byte and what its kind needs: a text line its
    // length and bytes (the tag holds its shape and the pair and silent
    // bits); the hook calls of an instruction their count, then per access
    // its form and the length and bytes of its leal operand's text; the
    // failure nothing. Numbers are varints.
    enum Tag : std::uint8_t { kText = 0, kHooks = 1 << 4, kFailure = 2 << 4 };
    static constexpr std::uint8_t kShapeBits = 3, kPairBit = 1 << 2, kSilentBit = 1 << 3, kKindBits = 3 << 4;

    // Puts a text record; gives its tag.
    char* putText(std::string_view text, PeepShape shape, bool silent);
    void putHooks(const Insn& insn);

    ChunkStore store_{std::size_t{1} << 18};
    std::exception_ptr failure_;
    // An addl is a pair's start if the line behind it is the matching adcl:
    // its record's tag is set when that line comes.
    char* pendingTag_ = nullptr;
    Insn pendingInsn_{DontAnnMe{}, Opcode::O_nop, {}};
    RepeatedInsnText repeated_;
    TextBuffer scratch_;
    TextBuffer operand_;
    std::string record_;
    HookCallTexts hooks_;
};

char* HeldText::putText(std::string_view text, PeepShape shape, bool silent) {
    char* p = store_.room(1 + kMaxVarint + text.size());
    *p = static_cast<char>(kText | static_cast<std::uint8_t>(shape) | (silent ? kSilentBit : 0));
    char* q = putVarint(p + 1, text.size());
    copyBytes(q, text.data(), text.size());
    store_.commit(q + text.size());
    return p;
}

void HeldText::putHooks(const Insn& insn) {
    // Every failure of the instruction is raised here, before anything of
    // it is stored: a failure pending behind the first access (annsOf),
    // then a comment among the accesses (hookAccessOf). The record is made
    // whole first: it must lie in one block.
    const std::vector<Annotation>& anns = annsOf(insn.anns);
    record_.clear();
    for (std::size_t idx = 0; idx < anns.size(); ++idx) {
        const HookAccess a = hookAccessOf(anns[idx]);
        Operand adjusted;
        operand_.clear();
        printOperand(operand_, lealOperand(*a.operand, insn.op, isImplicitStackAnn(insn.op, idx, anns.size()), adjusted));
        char head[2 * kMaxVarint];
        char* p = putVarint(head, hooks_.formOf(a.kind, a.size));
        p = putVarint(p, operand_.size());
        record_.append(head, static_cast<std::size_t>(p - head));
        record_ += operand_.view();
    }
    char* p = store_.room(1 + kMaxVarint + record_.size());
    *p = static_cast<char>(kHooks);
    p = putVarint(p + 1, anns.size());
    copyBytes(p, record_.data(), record_.size());
    store_.commit(p + record_.size());
}

void HeldText::add(const AsmLine& l, bool instrumented) {
    if (failure_) return;
    const Real* r = std::get_if<Real>(&l);
    if (pendingTag_) {
        if (r && !instrumented && isCounterIncrPair(pendingInsn_.op, pendingInsn_.operands, r->insn))
            *pendingTag_ = static_cast<char>(*pendingTag_ | kPairBit);
        pendingTag_ = nullptr;
        pendingInsn_.operands = {};
    }
    if (!r) {
        // A debugging directive is not written: only its place is kept.
        if (const Pseudo* p = std::get_if<Pseudo>(&l)) {
            const bool silent = isStabDirective(p->text);
            putText(std::string_view(p->text).substr(0, silent ? 0 : p->text.size()), PeepShape::NotReal, silent);
        } else {
            putText(std::get<Label>(l).text, PeepShape::NotReal, false);
        }
        return;
    }
    if (instrumented) {
        try {
            putHooks(r->insn);
        } catch (...) {
            failure_ = std::current_exception();
            char* p = store_.room(1);
            *p = static_cast<char>(kFailure);
            store_.commit(p + 1);
            return;
        }
    }
    scratch_.clear();
    writeFinalInsnText(scratch_, r->insn, repeated_);
    const std::string_view text = scratch_.view();
    char* tag = putText(text.substr(0, text.size() - 1), peepShapeOf(r->insn), false);
    if (r->insn.op == Opcode::O_addl) {
        pendingTag_ = tag;
        pendingInsn_ = r->insn;
    }
}

Generator<TextLine> HeldText::lines(CcTableBuilder table) {
    // The texts made here (the hook calls, the table's lines) are kept in a
    // ring while the pass may hold them: it holds fewer lines than the ring.
    constexpr std::size_t kMade = 2 * kPeepholeWindow;
    // The lines the pass holds, and the one it took last, lie in as many
    // blocks at most (a block holds at least one record): older blocks are
    // given back.
    constexpr std::size_t kKept = kPeepholeWindow + 1;
    std::array<std::string, kMade> made;
    std::size_t nextMade = 0;
    std::int32_t k = 0;
    for (std::size_t b = 0; b < store_.blocks(); ++b) {
        if (b >= kKept) store_.release(b - kKept);
        const char* p = store_.begin(b);
        const char* const end = store_.end(b);
        while (p < end) {
            const auto tag = static_cast<std::uint8_t>(*p++);
            if ((tag & kKindBits) == kText) {
                TextLine line;
                const std::size_t n = takeVarint(p);
                line.text = std::string_view(p, n);
                p += n;
                line.shape = static_cast<PeepShape>(tag & kShapeBits);
                line.pairStart = tag & kPairBit;
                line.silent = tag & kSilentBit;
                co_yield std::move(line);
                continue;
            }
            if ((tag & kKindBits) == kFailure) std::rethrow_exception(failure_);
            // The hook calls of an instrumented instruction: each one text
            // line, but for the last call's last instruction.
            const std::size_t count = takeVarint(p);
            char offset[12];
            const std::string_view offsetText(
                offset, static_cast<std::size_t>(writeInt(offset, recordOffset(k++)) - offset));
            for (std::size_t idx = 0; idx < count; ++idx) {
                const HookCallText& form = hooks_.at(static_cast<std::uint32_t>(takeVarint(p)));
                const std::size_t n = takeVarint(p);
                const std::string_view operand(p, n);
                p += n;
                const bool last = idx + 1 == count;
                std::string& text = made[nextMade++ % kMade];
                text.clear();
                form.append(text, operand, offsetText, last);
                TextLine call;
                call.text = text;
                co_yield std::move(call);
                if (last) {
                    TextLine tail;
                    tail.text = form.lastLine();
                    tail.shape = form.lastShape();
                    co_yield std::move(tail);
                }
            }
        }
    }
    // The last blocks stay: the pass may hold their lines while it takes
    // the table's first ones.
    Generator<AsmLine> rows = table.tableText();
    while (AsmLine* l = rows.pull()) {
        std::string& text = made[nextMade++ % kMade];
        text = std::move(std::get<Pseudo>(*l).text);
        TextLine row;
        row.text = text;
        co_yield std::move(row);
    }
}

}  // namespace

void writeLevel2Text(Generator<AsmLine> ccs, Output& out) {
    HeldText held;
    CcTableBuilder supplied;
    holdLevel2Program(ccs, supplied, [&](const AsmLine& l, bool instrumented) { held.add(l, instrumented); });
    Generator<TextLine> lines = peepholeScan<TextLine, TextLineScan>(held.lines(std::move(supplied)));
    TextBuffer& text = out.buffer();
    while (TextLine* l = lines.pull()) {
        if (l->silent) continue;
        text.appendLine(l->text);
        out.lineDone();
    }
}

}  // namespace pellork
