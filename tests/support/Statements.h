#pragma once
// The statements of one line text, as the preparser splits it: for tests
// that look at single lines.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "reader/Preparser.h"
#include "support/Drain.h"

namespace pellork {

inline std::vector<PreLine> preparseLine(std::int32_t n, std::string_view s) {
    return drain(preparse(replay(std::vector<std::pair<std::int32_t, std::string>>{{n, std::string(s)}})));
}

}  // namespace pellork
