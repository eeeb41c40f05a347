#include "instrument/Render.h"

#include <cstdint>

#include "model/AnnotationQueries.h"
#include "model/Pretty.h"
#include "model/Text.h"
#include "model/Version.h"

namespace pellork {

namespace {

// An instruction the program made itself (a counter increment, loop control,
// a hook call), as opposed to an input instruction: only those repeat.
[[gnu::always_inline]] inline bool isMade(const Insn& i) {
    const SomeAnns* s = std::get_if<SomeAnns>(&i.anns);
    if (!s) return true;
    if (s->pending || s->anns.empty()) return false;
    for (const auto& a : s->anns)
        if (isNotAnnC(a)) return false;
    return true;
}

// writeFinalInsnText, built into the writer's loop: most lines of the
// output go through it.
[[gnu::always_inline]] inline void writeInsnText(TextBuffer& text, const Insn& insn, RepeatedInsnText& repeated) {
    if (insn.operands.empty()) {
        text.append(repeated.bare(insn.op));
        return;
    }
    const bool repeats = insn.operands.identity() && isMade(insn);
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
}  // namespace

RepeatedInsnText::RepeatedInsnText() {
    for (int o = 0; o < kOpcodeCount; ++o)
        bare_[static_cast<std::size_t>(o)] =
            toText([&](TextBuffer& b) { writeFinalInsnLine(b, Insn{DontAnnMe{}, opcodeFromOrdinal(o), {}}); });
}

void writeOutput(Generator<AsmLine> lines, HookSource& hook, Output& out, Output& err, bool verbose) {
    // Lines are written straight into the output's buffer.
    TextBuffer& text = out.buffer();
    RepeatedInsnText repeated;
    while (auto l = lines.pull()) {
        switch (l->index()) {
        case 0: {
            const Pseudo& p = *std::get_if<Pseudo>(&*l);
            if (isStabDirective(p.text)) continue;
            text.appendLine(p.text);  // the final form of a Pseudo line is its text
            break;
        }
        case 1: text.appendLine(std::get_if<Label>(&*l)->text); break;
        default: writeInsnText(text, std::get_if<Real>(&*l)->insn, repeated);
        }
        out.lineDone();
    }
    finishOutput(hook, out, err, verbose);
}

void writeFinalInsnText(TextBuffer& text, const Insn& insn, RepeatedInsnText& repeated) {
    writeInsnText(text, insn, repeated);
}

void finishOutput(HookSource& hook, Output& out, Output& err, bool verbose) {
    hook.copyTo(out);
    if (verbose) {
        // Standard output first, so that the report follows the text it reports on.
        out.flush();
        err.write(kNameAndVersion);
        err.write(": done\n");
        err.flush();
    }
}

}  // namespace pellork
