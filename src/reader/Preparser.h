#pragma once
// Splits numbered input lines into statements: labels, directives or
// comments, and instructions.
#include <cstdint>
#include <string>
#include <utility>

#include "model/Asm.h"
#include "model/Generator.h"
#include "model/Text.h"

namespace pellork {

// The statements of every line in input order, each line split only when
// the consumer reaches it.
Generator<PreLine> preparse(Generator<std::pair<std::int32_t, std::string>> lines);

}  // namespace pellork
