#include "driver/Dumps.h"

#include "driver/Options.h"

namespace pellork {

const std::array<DumpFlag, kDumpCount>& validDumpFlags() {
    static const std::array<DumpFlag, kDumpCount> kFlags = {{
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

bool dumpWanted(std::string_view flag, const Options& options) {
    if (options.level < 0) return false;  // no stage runs without a level
    const auto& dumps = validDumpFlags();
    for (std::size_t i = 0; i < dumps.size(); ++i)
        if (dumps[i].flag == flag)
            return dumps[i].atLevel[static_cast<std::size_t>(options.level)] && options.dumps[i];
    return false;
}

}  // namespace pellork
