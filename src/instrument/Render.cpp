#include "instrument/Render.h"

#include "model/ListUtils.h"
#include "model/Pretty.h"

namespace pellork {

namespace {

bool isWhite(unsigned char c) { return c == ' ' || (c >= 9 && c <= 13) || c == 160; }

bool survives(const AsmLine& l) {
    const Pseudo* p = std::get_if<Pseudo>(&l);
    return !p || !isStabDirective(p->text);
}

}  // namespace

bool isStabDirective(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isWhite(static_cast<unsigned char>(text[i]))) ++i;
    return text.substr(i, 5) == ".stab";
}

Generator<std::string> renderFinal(Generator<AsmLine> lines) {
    while (auto l = lines.pull())
        if (survives(*l)) co_yield ppAsmLineFinal(*l);
}

void writeOutput(Generator<AsmLine> lines, HookSource& hook, Output& out, Output& err) {
    // One scratch text for every line: rendering allocates nothing per line.
    std::string text;
    while (auto l = lines.pull()) {
        if (!survives(*l)) continue;
        text.clear();
        appendAsmLine(text, PPMode::PPFinal, *l);
        text += '\n';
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
