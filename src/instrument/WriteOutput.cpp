#include "instrument/WriteOutput.h"

#include "instrument/FinalLine.h"
#include "instrument/RepeatedInsnText.h"
#include "model/Text.h"
#include "model/Version.h"

namespace pellork {

void writeOutput(Generator<AsmLine> lines, HookSource& hook, Output& out, Output& err, bool verbose) {
    // Lines are written straight into the output's buffer.
    TextBuffer& text = out.buffer();
    RepeatedInsnText repeated;
    while (auto l = lines.pull()) {
        const FinalLine f = finalLineOf(*l);
        if (f.text) {
            text.appendLine(*f.text);
        } else if (f.insn) {
            writeFinalInsnText(text, *f.insn, repeated);
        } else {
            continue;  // silent
        }
        out.lineDone();
    }
    finishOutput(hook, out, err, verbose);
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
