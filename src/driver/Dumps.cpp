/*
 * One table of flags and levels backs both the command line's check of dump flags and each stage's
 * decision to print, so a new dump needs its row here.
 */
#include "driver/Dumps.h"

#include "model/ListUtils.h"

namespace pellork {

const std::array<DumpFlag, 9>& validDumpFlags() {
    static const std::array<DumpFlag, 9> kFlags = {{
        {"--ddump-preparsed", {true, true, true}},
        {"--ddump-parsed", {true, true, true}},
        {"--ddump-simplified", {true, true, true}},
        {"--ddump-ident-bbs", {false, true, true}},
        {"--ddump-use-bbs", {false, true, true}},
        {"--ddump-annotated", {false, true, true}},
        {"--ddump-ccs", {false, false, true}},
        {"--ddump-synth", {true, true, true}},
        {"--ddump-peephole", {true, true, true}},
    }};
    return kFlags;
}

bool isValidDumpFlag(std::string_view f) {
    for (const auto& d : validDumpFlags())
        if (d.flag == f) return true;
    return false;
}

bool dumpWanted(std::string_view flag, int level) {
    // The level indexes the row unchecked, so it must be 0 to 2; `--ddump-ccs` at level 1 gives
    // false even when the flag was passed.
    for (const auto& d : validDumpFlags())
        if (d.flag == flag) return d.atLevel[static_cast<std::size_t>(level)] && hasFlag(flag);
    return false;
}

}  // namespace pellork
