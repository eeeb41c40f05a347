#include "analysis/BasicBlocks.h"

#include <cstddef>
#include <optional>

#include "x86/OperandInfo.h"

namespace pellork {

namespace {
// Fixed output text (model/Failure.h): the report is the name alone.
[[noreturn]] [[gnu::cold]] void annotatedTooEarly() { internal("isOriginalInsn"); }

// Whether a line is an instruction of the input (not one the program made):
// a Real line whose instruction may still be annotated. The failure keeps
// the name it is reported by.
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

}  // namespace

std::int32_t originalInsnCount(const BasicBlock& b) {
    std::int32_t n = 0;
    for (const AsmLine& l : b)
        if (originalInsn(l)) ++n;
    return n;
}

Generator<BasicBlock> merge_bbs(Generator<AsmLine> lines) {
    BasicBlock current;
    // Position in `current` of its last Real line, if it has one.
    std::optional<std::size_t> lastReal;

    while (AsmLine* l = lines.pull()) {
        if (!current.empty() && !joinsBlock(*l, lastReal ? &current[*lastReal] : nullptr)) {
            co_yield std::move(current);
            // The consumer has taken the lines, or the whole block, or given
            // back a buffer whose lines it has taken (use_bb); the buffer
            // is kept for the next block.
            current.clear();
            lastReal.reset();
        }
        if (isRealLine(*l)) lastReal = current.size();
        current.push_back(std::move(*l));
    }
    if (!current.empty()) co_yield std::move(current);
}

}  // namespace pellork
