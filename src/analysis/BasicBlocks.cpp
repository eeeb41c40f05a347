#include "analysis/BasicBlocks.h"

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <utility>

#include "analysis/Annotate.h"
#include "instrument/Level1.h"
#include "model/ListUtils.h"
#include "x86/Classify.h"
#include "x86/OperandInfo.h"

namespace pellork {

namespace {

// The counter that every block holding input instructions increments.
const std::string& icountSymbol() {
    static const std::string s = "zorvane_icount";
    return s;
}

// The increment of a block of n input instructions. Blocks are short, so
// each size's increment is built once and its lines are copied from it (a
// copy shares the operand lists). The common sizes have fixed places, the
// others places in a map; none moves while a stage walks it.
const std::vector<Insn>& blockIncrement(std::int32_t n) {
    static std::array<std::vector<Insn>, 64> common;
    static std::map<std::int32_t, std::vector<Insn>> others;
    std::vector<Insn>& slot =
        n >= 0 && n < static_cast<std::int32_t>(common.size()) ? common[static_cast<std::size_t>(n)] : others[n];
    if (slot.empty()) slot = incr64(n, icountSymbol());
    return slot;
}

}  // namespace

namespace {
[[noreturn]] [[gnu::cold]] void annotatedTooEarly() { internal("isOriginalInsn"); }

// isOriginalInsn, inlined where the block stages test every line.
inline bool originalInsn(const AsmLine& l) {
    const Real* r = std::get_if<Real>(&l);
    if (!r) return false;
    const SomeAnns* a = std::get_if<SomeAnns>(&r->insn.anns);
    if (!a) return false;
    // Blocks are formed before annotation: an annotated instruction here
    // means a stage ran out of order.
    if (!a->anns.empty() || a->pending) [[unlikely]]
        annotatedTooEarly();
    return true;
}
}  // namespace

bool isOriginalInsn(const AsmLine& l) { return originalInsn(l); }

Generator<BasicBlock> singletonGroups(Generator<AsmLine> lines) {
    while (auto l = lines.pull()) {
        BasicBlock b;
        b.push_back(std::move(*l));
        co_yield std::move(b);
    }
}

namespace {

// Whether line l joins a block whose last Real line is `last` (null while the
// block has none). The tests run in a fixed order so that a broken annotation
// set is reported where it is first looked at.
bool joinsBlock(const AsmLine& l, const AsmLine* last) {
    if (std::holds_alternative<Pseudo>(l)) return true;
    if (std::holds_alternative<Label>(l)) return false;
    if (!originalInsn(l)) return false;  // a DontAnnMe instruction
    if (!last) return false;
    if (!originalInsn(*last)) return false;
    return continuesBlock(std::get<Real>(*last).insn.op);
}

// The number of input instructions in a block, as its increment counts them.
std::int32_t originalInsnCount(const BasicBlock& b) {
    std::int32_t n = 0;
    for (const AsmLine& l : b)
        if (originalInsn(l)) ++n;
    return n;
}

}  // namespace

Generator<BasicBlock> merge_bbs(Generator<AsmLine> lines) {
    BasicBlock current;
    // Position in `current` of its last Real line, if it has one.
    std::optional<std::size_t> lastReal;

    while (AsmLine* l = lines.pull()) {
        if (!current.empty() && !joinsBlock(*l, lastReal ? &current[*lastReal] : nullptr)) {
            co_yield std::move(current);
            // The consumer has taken the lines (or the whole block); the
            // buffer is kept for the next block.
            current.clear();
            lastReal.reset();
        }
        if (isRealLine(*l)) lastReal = current.size();
        current.push_back(std::move(*l));
    }
    if (!current.empty()) co_yield std::move(current);
}

namespace {
// The lines of the groups, in order: merging groups is merging their lines.
Generator<AsmLine> groupLines(Generator<BasicBlock> groups) {
    while (BasicBlock* g = groups.pull())
        for (AsmLine& l : *g) co_yield std::move(l);
}
}  // namespace

Generator<BasicBlock> merge_bbs(Generator<BasicBlock> groups) { return merge_bbs(groupLines(std::move(groups))); }

Generator<AsmLine> use_bb(Generator<BasicBlock> blocks) {
    while (auto b = blocks.pull()) {
        if (b->empty()) internal("use_bb: empty bb");
        const std::int32_t n = originalInsnCount(*b);
        if (n > 0) {
            const std::int32_t line = lineNumberOf(b->front());
            for (const Insn& i : blockIncrement(n)) {
                // Built as a named local: GCC 12 destroys a braced temporary
                // in a co_yield expression twice.
                AsmLine l(std::in_place_type<Real>, line, NoCC{}, i);
                co_yield std::move(l);
            }
        }
        for (AsmLine& l : *b) co_yield std::move(l);
    }
}

namespace {
// An increment line, with the number and cost centre of what it counts
// (a cost centre is shared, so copying one is a reference count).
[[gnu::always_inline]] inline AsmLine incrementLine(std::int32_t n, const CostCentre& c, const Insn& i) {
    return AsmLine(std::in_place_type<Real>, n, c, i);
}
}  // namespace

// The steps of merge_bbs, use_bb, annotate and (at level 1) synthLevel1,
// done in that order at the same moments as the separate streams do them: a
// block is gathered up to the line that closes it, its lines are counted, and
// each line is classified (and its accesses counted) only when it is about to
// go out. Each line is moved once, into the block's buffer, and leaves from
// there.
Generator<AsmLine> annotatedBlocks(Generator<AsmLine> lines, BlockStages what) {
    const bool countAccesses = what != BlockStages::Annotated;
    const bool plainUnannotated = what == BlockStages::Level1Counts;
    AccessKinds kinds;
    BasicBlock block;
    AsmLine* l = lines.pull();
    while (l) {
        block.clear();
        std::optional<std::size_t> lastReal;
        do {
            if (isRealLine(*l)) lastReal = block.size();
            block.push_back(std::move(*l));
            l = lines.pull();
        } while (l && joinsBlock(*l, lastReal ? &block[*lastReal] : nullptr));
        // The line that closed the block (if any) stays with its producer
        // until the block has gone out: nothing is pulled before then.

        const std::int32_t n = originalInsnCount(block);
        if (n > 0) {
            const std::int32_t line = lineNumberOf(block.front());
            for (const Insn& i : blockIncrement(n)) {
                AsmLine inc(std::in_place_type<Real>, line, NoCC{}, i);
                co_yield std::move(inc);
            }
        }
        for (AsmLine& x : block) {
            if (plainUnannotated) {
                // Directives, labels and made instructions pass; a plain
                // input instruction gets its increments from the kinds of
                // its accesses, the others go the whole way below.
                const Real* r = std::get_if<Real>(&x);
                if (!r || std::holds_alternative<DontAnnMe>(r->insn.anns)) {
                    co_yield std::move(x);
                    continue;
                }
                if (plainAccessKinds(r->insn.op, r->insn.operands, kinds)) {
                    for (std::size_t k = 0; k < kinds.count; ++k)
                        for (const Insn& j : accessIncrement(kinds.at[k])) {
                            AsmLine inc = incrementLine(r->line, r->cc, j);
                            co_yield std::move(inc);
                        }
                    co_yield std::move(x);
                    continue;
                }
            }
            annotateInPlace(x);
            if (countAccesses) {
                const Real* r = std::get_if<Real>(&x);
                if (r && hasAccessAnn(r->insn.anns)) {
                    const std::vector<Annotation>& anns = annsOf(r->insn.anns);
                    for (const Annotation& a : anns) accessIncrement(a);
                    for (const Annotation& a : anns)
                        for (const Insn& j : accessIncrement(a)) {
                            AsmLine inc = incrementLine(r->line, r->cc, j);
                            co_yield std::move(inc);
                        }
                }
            }
            co_yield std::move(x);
        }
    }
}

}  // namespace pellork
