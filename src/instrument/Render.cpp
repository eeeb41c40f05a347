#include "instrument/Render.h"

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

bool isStabDirective(std::string_view text) {
    return dropLeadingWhite(text).substr(0, 5) == ".stab";
}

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
    void add(const Insn& i, const std::string& text) {
        Entry& e = slots_[slot(i)];
        e.op = i.op;
        e.operands = i.operands;
        e.text = text;
    }

private:
    struct Entry {
        Opcode op{};
        SharedVec<Operand> operands;
        std::string text;
    };
    static constexpr std::size_t kSlots = 64;
    static std::size_t slot(const Insn& i) {
        auto id = reinterpret_cast<std::uintptr_t>(i.operands.identity());
        return ((id >> 4) ^ (id >> 10) ^ static_cast<std::size_t>(i.op)) % kSlots;
    }
    Entry slots_[kSlots];
};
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
    // One scratch text for every line: rendering allocates nothing per line.
    std::string text;
    RepeatedText repeated;
    while (auto l = lines.pull()) {
        if (!survives(*l)) continue;
        const Real* r = std::get_if<Real>(l);
        const bool repeats = r && r->insn.operands.identity() && isMade(r->insn);
        if (repeats) {
            if (const std::string* t = repeated.find(r->insn)) {
                out.write(*t);
                continue;
            }
        }
        text.clear();
        appendAsmLine(text, PPMode::PPFinal, *l);
        text += '\n';
        if (repeats) repeated.add(r->insn, text);
        out.write(text);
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
