#include "instrument/Level2.h"

#include <deque>

#include "instrument/HookCall.h"

namespace pellork {

namespace {

// The program held as the lines of the cost-centre stage; the hook calls and
// the table's rows made as lines when the walk reaches them. Each held line
// is let go once it has been handed on.
class HeldLines {
public:
    using Line = AsmLine;

    void hold(AsmLine& l, bool instrumented) { held_.emplace_back(std::move(l), instrumented); }
    bool next() {
        if (started_) held_.pop_front();
        started_ = true;
        return !held_.empty();
    }
    bool instrumented() const { return held_.front().second; }
    AsmLine& line() { return held_.front().first; }

    // The calls' instructions, each a line numbered and charged as the
    // instruction's.
    void makeCalls(std::int32_t k) {
        const Real& r = std::get<Real>(held_.front().first);
        const Operand record = recordOperand(k);
        made_.clear();
        next_ = 0;
        forEachHookCall(r.insn, [&](AccessKind kind, std::int32_t size, const Operand& address) {
            for (Insn& i : hookCallInsns(kind, size, address, record))
                made_.emplace_back(std::in_place_type<Real>, r.line, r.cc, std::move(i));
        });
    }
    AsmLine* nextMade() { return next_ < made_.size() ? &made_[next_++] : nullptr; }
    // A Pseudo line numbered 0 per row.
    static Generator<AsmLine> table(CcTableBuilder& supplied) { return supplied.table(); }

private:
    std::deque<std::pair<AsmLine, bool>> held_;
    bool started_ = false;
    std::vector<AsmLine> made_;
    std::size_t next_ = 0;
};

}  // namespace

Generator<AsmLine> synthLevel2(Generator<AsmLine> ccs) { return level2Program<HeldLines>(std::move(ccs)); }

}  // namespace pellork
