#include "instrument/Render.h"

#include <array>
#include <cstdint>

#include "model/ListUtils.h"
#include "model/Pretty.h"
#include "model/Text.h"

namespace pellork {

namespace {

bool survives(const AsmLine& l) {
    const Pseudo* p = std::get_if<Pseudo>(&l);
    return !p || !isStabDirective(p->text);
}

}  // namespace

Generator<std::string> renderFinal(Generator<AsmLine> lines) {
    while (auto l = lines.pull())
        if (survives(*l)) co_yield ppAsmLineFinal(*l);
}

namespace {
// The final texts of the instructions the instrumentation repeats: the
// counter increments and hook saves share their operand lists, so an
// instruction whose opcode and shared operand list were printed before has
// the same text. Each entry keeps its list alive, so an identity is never
// reused for another list while it is cached.
class RepeatedText {
public:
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
};

// The final text of each instruction without operands: tab and mnemonic.
const std::array<std::string, kOpcodeCount> kBareTexts = [] {
    std::array<std::string, kOpcodeCount> v;
    for (int o = 0; o < kOpcodeCount; ++o)
        v[static_cast<std::size_t>(o)] = "\t" + std::string(ppOpcode(opcodeFromOrdinal(o)));
    return v;
}();

// An instruction the program made itself (a counter increment, loop control,
// a hook call), as opposed to an input instruction: only those repeat.
bool isMade(const Insn& i) {
    const SomeAnns* s = std::get_if<SomeAnns>(&i.anns);
    if (!s) return true;
    if (s->pending || s->anns.empty()) return false;
    for (const auto& a : s->anns)
        if (isNotAnnC(a)) return false;
    return true;
}
}  // namespace

void writeOutput(Generator<AsmLine> lines, HookSource& hook, Output& out, Output& err) {
    // Lines are written straight into the output's buffer.
    TextBuffer& text = out.buffer();
    RepeatedText repeated;
    while (auto l = lines.pull()) {
        switch (l->index()) {
        case 0: {
            const Pseudo& p = *std::get_if<Pseudo>(&*l);
            if (isStabDirective(p.text)) continue;
            text.appendLine(p.text);  // the final form of a Pseudo line is its text
            break;
        }
        case 1: text.appendLine(std::get_if<Label>(&*l)->text); break;
        default: {
            const Real& r = *std::get_if<Real>(&*l);
            if (r.insn.operands.empty()) {
                text.appendLine(kBareTexts[static_cast<std::size_t>(ordinal(r.insn.op))]);
                break;
            }
            const bool repeats = r.insn.operands.identity() && isMade(r.insn);
            const std::string* known = repeats ? repeated.find(r.insn) : nullptr;
            if (known) {
                text.append(*known);
                break;
            }
            std::size_t start = text.size();
            try {
                writeFinalInsnLine(text, r.insn);
            } catch (...) {
                text.truncate(start);  // no part of a line goes out
                throw;
            }
            if (repeats) repeated.offer(r.insn, text.view().substr(start));
        }
        }
        out.lineDone();
    }
    hook.copyTo(out);
    if (hasFlag("-v")) {
        // Standard output first, so that the report follows the text it reports on.
        out.flush();
        err.write("pellork-0.01: done\n");
        err.flush();
    }
}

}  // namespace pellork
