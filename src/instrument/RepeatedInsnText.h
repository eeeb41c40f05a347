#pragma once
// An instruction's final text, the texts of the instructions the
// instrumentation repeats printed once and kept.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Asm.h"
#include "model/AnnotationQueries.h"
#include "model/Pretty.h"
#include "model/Text.h"

namespace pellork {

// The final texts of the instructions the instrumentation repeats: the
// counter increments and hook saves share their operand lists, so an
// instruction whose opcode and shared operand list were printed before has
// the same text. Each entry keeps its list alive, so an identity is never
// reused for another list while it is cached. The final lines of the
// instructions without operands (the counters' flag saves and restores are
// many of the lines written) are printed once, as the cache is made.
class RepeatedInsnText {
public:
    RepeatedInsnText();
    // The final line, newline included, of op without operands.
    const std::string& bare(Opcode op) const { return bare_[static_cast<std::size_t>(ordinal(op))]; }
    const std::string* find(const Insn& i) const {
        const Entry& e = slots_[slot(i)];
        if (e.text.empty() || e.op != i.op || e.operands.identity() != i.operands.identity()) return nullptr;
        return &e.text;
    }
    // Offers the text of an instruction that find did not know. A list is
    // kept only once it comes round a second time: most lists the program
    // makes belong to one access and never repeat. The first sighting is
    // only an address, which another list may take later; that list's own
    // text is what is then kept.
    void offer(const Insn& i, std::string_view text) {
        Entry& e = slots_[slot(i)];
        if (e.seen != i.operands.identity() || e.seenOp != i.op) {
            e.seen = i.operands.identity();
            e.seenOp = i.op;
            return;
        }
        e.op = i.op;
        e.operands = i.operands;
        e.text = text;
    }

private:
    struct Entry {
        Opcode op{};
        SharedVec<Operand> operands;
        std::string text;
        const void* seen = nullptr;
        Opcode seenOp{};
    };
    static constexpr std::size_t kSlots = 64;
    static std::size_t slot(const Insn& i) {
        auto id = reinterpret_cast<std::uintptr_t>(i.operands.identity());
        return ((id >> 4) ^ (id >> 10) ^ static_cast<std::size_t>(i.op)) % kSlots;
    }
    Entry slots_[kSlots];
    std::array<std::string, kOpcodeCount> bare_;
};

// An instruction the program made itself (a counter increment, loop control,
// a hook call), as opposed to an input instruction: only those repeat.
[[gnu::always_inline]] inline bool isMadeInsn(const Insn& i) {
    const SomeAnns* s = std::get_if<SomeAnns>(&i.anns);
    if (!s) return true;
    if (s->pending || s->anns.empty()) return false;
    for (const auto& a : s->anns)
        if (isNotAnnC(a)) return false;
    return true;
}

// Appends an instruction's final text and a newline, taking the text of a
// repeated one from `repeated`. Inline: most lines of the output go through
// it, in the writer's loop.
[[gnu::always_inline]] inline void writeFinalInsnText(TextBuffer& text, const Insn& insn, RepeatedInsnText& repeated) {
    if (insn.operands.empty()) {
        text.append(repeated.bare(insn.op));
        return;
    }
    const bool repeats = insn.operands.identity() && isMadeInsn(insn);
    const std::string* known = repeats ? repeated.find(insn) : nullptr;
    if (known) {
        text.append(*known);
        return;
    }
    std::size_t start = text.size();
    try {
        writeFinalInsnLine(text, insn);
    } catch (...) {
        text.truncate(start);  // no part of a line goes out
        throw;
    }
    if (repeats) repeated.offer(insn, text.view().substr(start));
}

}  // namespace pellork
