#include "instrument/RepeatedInsnText.h"

namespace pellork {

RepeatedInsnText::RepeatedInsnText() {
    for (int o = 0; o < kOpcodeCount; ++o)
        bare_[static_cast<std::size_t>(o)] =
            toText([&](TextBuffer& b) { writeFinalInsnLine(b, Insn{DontAnnMe{}, opcodeFromOrdinal(o), {}}); });
}

}  // namespace pellork
