#pragma once
// Splits numbered input lines into statements: labels, directives or
// comments, and instructions.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Text.h"

namespace pellork {


// Appends the statements of one line text to out.
void preparseLine(std::int32_t n, std::string_view s, std::vector<PreLine>& out);
std::vector<PreLine> preparseLine(std::int32_t n, std::string_view s);

// The statements of every line in input order, each line split only when
// the consumer reaches it.
Generator<PreLine> preparse(Generator<std::pair<std::int32_t, std::string>> lines);

}  // namespace pellork
