#pragma once
// Turns the final lines into assembly text on standard output.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/Asm.h"
#include "model/Generator.h"
#include "model/HookSource.h"
#include "model/Text.h"

namespace pellork {

// Whether a Pseudo line's text is a debugging directive (".stab..." after white space).
inline bool isStabDirective(std::string_view text) {
    const char* t = text.data();
    const char* end = t + text.size();
    // Most lines are a tab and then a dot or another character that is no
    // white space: decided at once.
    if (end - t >= 2 && t[0] == '\t') {
        if (t[1] == '.') return end - t >= 6 && t[2] == 's' && t[3] == 't' && t[4] == 'a' && t[5] == 'b';
        if (!isWhite(static_cast<unsigned char>(t[1]))) return false;
    }
    while (t < end && isWhite(static_cast<unsigned char>(*t))) ++t;
    return end - t >= 5 && t[0] == '.' && t[1] == 's' && t[2] == 't' && t[3] == 'a' && t[4] == 'b';
}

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

// Appends an instruction's final text and a newline, taking the text of a
// repeated one from `repeated`.
void writeFinalInsnText(TextBuffer& text, const Insn& insn, RepeatedInsnText& repeated);

// Writes the program text (each surviving line and "\n") into out as it is
// produced, then copies the hook source behind it; when verbose, flushes out
// and reports completion on err. The caller flushes out at the end.
void writeOutput(Generator<AsmLine> lines, HookSource& hook, Output& out, Output& err, bool verbose);
// What follows the program text: the hook source, and when verbose the report.
void finishOutput(HookSource& hook, Output& out, Output& err, bool verbose);

}  // namespace pellork
