#include "instrument/Level1.h"

#include <array>
#include <cstddef>
#include <map>
#include <utility>

#include "analysis/Annotate.h"
#include "analysis/BasicBlocks.h"
#include "model/AnnotationQueries.h"
#include "model/Show.h"

namespace pellork {

const Operand& opLitZero() {
    static const Operand v = OP_LIT{constOf(posNum("0"))};
    return v;
}

std::vector<Insn> incr64(std::int32_t n, const std::string& symbol) {
    std::vector<Insn> out;
    out.reserve(4);
    out.push_back(insnPushfl());
    out.push_back(Insn{DontAnnMe{}, Opcode::O_addl,
                       {OP_LIT{constOf(posNum(showInt(n)))}, OP_D{constOf(posName(symbol))}}});
    // The high word's operand is written number first (4+s): the peephole
    // pass (counterHalfOf) recognises exactly this term order, so s+4 would
    // keep the flags saves between adjacent increments.
    out.push_back(Insn{DontAnnMe{}, Opcode::O_adcl,
                       {opLitZero(), OP_D{Const{{posNum4(), posName(symbol)}}}}});
    out.push_back(insnPopfl());
    return out;
}

const std::vector<Insn>& incrReads() {
    static const std::vector<Insn> v = incr64(1, "zorvane_level1_reads");
    return v;
}

const std::vector<Insn>& incrWrites() {
    static const std::vector<Insn> v = incr64(1, "zorvane_level1_writes");
    return v;
}

const std::vector<Insn>& incrReadsWrites() {
    static const std::vector<Insn> v = [] {
        std::vector<Insn> both = incrReads();
        both.insert(both.end(), incrWrites().begin(), incrWrites().end());
        return both;
    }();
    return v;
}

const std::vector<Insn>& accessIncrement(AccessKind k) {
    switch (k) {
        case AccessKind::Read: return incrReads();
        case AccessKind::Modify: return incrReadsWrites();
        case AccessKind::Write: return incrWrites();
    }
    unhandledCase("accessIncrement");
}

namespace {

// The kind of an access annotation. A comment counts nothing: one reaching
// here means annotation and synthesis disagree about what an access is,
// which no input brings about. Fixed output text (model/Failure.h): the
// report names `useIncAnns', the step that makes a line's increments.
AccessKind kindOf(const Annotation& a) {
    if (std::holds_alternative<AnnR>(a)) return AccessKind::Read;
    if (std::holds_alternative<AnnM>(a)) return AccessKind::Modify;
    if (std::holds_alternative<AnnW>(a)) return AccessKind::Write;
    unhandledCase("useIncAnns");
}

// The accesses of an instruction, every failure of them raised first: annsOf
// walks the whole list, raising a failure pending behind the first access,
// and the loop (its results dropped) fails on a comment among the accesses.
// Only then does any increment of the line go out.
inline const std::vector<Annotation>& checkedAccesses(const AnnotationSet& s) {
    const std::vector<Annotation>& anns = annsOf(s);
    for (const Annotation& a : anns) kindOf(a);
    return anns;
}

}  // namespace

Generator<AsmLine> synthLevel1(Generator<AsmLine> lines) {
    while (AsmLine* line = lines.pull()) {
        const Real* r = std::get_if<Real>(line);
        if (r && hasAccessAnn(r->insn.anns)) {
            for (const Annotation& a : checkedAccesses(r->insn.anns))
                for (const Insn& j : accessIncrement(kindOf(a))) {
                    // Built as a named line: GCC 12 destroys a braced
                    // temporary inside a co_yield expression twice.
                    AsmLine inc(std::in_place_type<Real>, r->line, r->cc, j);
                    co_yield std::move(inc);
                }
        }
        co_yield std::move(*line);
    }
}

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

Generator<CountedBlock> use_bb(Generator<BasicBlock> blocks) {
    CountedBlock counted;
    while (BasicBlock* b = blocks.pull()) {
        if (b->empty()) internal("use_bb: empty bb");
        const std::int32_t n = originalInsnCount(*b);
        counted.line = lineNumberOf(b->front());
        counted.increment = n > 0 ? std::span<const Insn>(blockIncrement(n)) : std::span<const Insn>();
        // The lines change hands without moving: merge_bbs gets back the
        // buffer of the block before, whose lines the consumer has taken,
        // and fills it again.
        counted.lines.swap(*b);
        co_yield std::move(counted);
    }
}

// Level 1's synthesis in a run that prints none of its lines (the
// benchmark's case): most instructions have plain accesses, and counting
// them from their kinds skips building, walking and dropping their
// annotation lists. Measured on the benchmark unit against
// synthLevel1(annotate(..)), which classifies every instruction: 11% fewer
// instructions under callgrind on its first 1.3 MB (141.1M against
// 159.1M); before the blocks went whole to this stage, 10% (145.0M
// against 160.8M), and level 1 at 0.30 to 0.33 of the assembler's time
// against 0.35 to 0.39 (medians of 31 pinned pairs, three sessions), where
// level 1's target is 0.35.
Generator<AsmLine> synthLevel1Unannotated(Generator<CountedBlock> blocks) {
    AccessKinds kinds;
    while (CountedBlock* b = blocks.pull()) {
        for (const Insn& i : b->increment) {
            AsmLine inc = b->incrementLine(i);
            co_yield std::move(inc);
        }
        for (AsmLine& line : b->lines) {
            Real* r = std::get_if<Real>(&line);
            if (r && !std::holds_alternative<DontAnnMe>(r->insn.anns)) {
                if (plainAccessKinds(r->insn.op, r->insn.operands, kinds)) {
                    for (std::size_t k = 0; k < kinds.count; ++k)
                        for (const Insn& j : accessIncrement(kinds.at[k])) {
                            AsmLine inc(std::in_place_type<Real>, r->line, r->cc, j);
                            co_yield std::move(inc);
                        }
                    co_yield std::move(line);
                    continue;
                }
                annotateInPlace(line);
                if (hasAccessAnn(r->insn.anns)) {
                    for (const Annotation& a : checkedAccesses(r->insn.anns))
                        for (const Insn& j : accessIncrement(kindOf(a))) {
                            AsmLine inc(std::in_place_type<Real>, r->line, r->cc, j);
                            co_yield std::move(inc);
                        }
                }
            }
            co_yield std::move(line);
        }
    }
}

}  // namespace pellork
