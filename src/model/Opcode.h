#pragma once
// The closed set of x86 mnemonics the program understands, made from the
// records of model/InstructionSet.h. The declaration order is the records'
// order and fixed: an opcode's ordinal indexes the name tables.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/InstructionSet.h"

namespace pellork {

enum class Opcode : std::uint8_t {
#define X(mnemonic, info, block, repeat) O_##mnemonic,
    PELLORK_INSTRUCTION_SET(X)
#undef X
};

inline constexpr int kOpcodeCount = 0
#define X(mnemonic, info, block, repeat) +1
    PELLORK_INSTRUCTION_SET(X)
#undef X
    ;

// The longest mnemonic: every one packs into a single machine word
// (reader/PackedName.h), which keeps the opcode lookup one hash probe.
inline constexpr std::size_t kMaxMnemonic = 7;

namespace opcode_detail {
// Indexed by ordinal; each name carries its "O_" so the mnemonic is a suffix.
inline constexpr std::string_view kNames[kOpcodeCount] = {
#define X(mnemonic, info, block, repeat) "O_" #mnemonic,
    PELLORK_INSTRUCTION_SET(X)
#undef X
};

constexpr bool mnemonicsFit() {
    for (std::string_view n : kNames)
        if (n.size() <= 2 || n.size() - 2 > kMaxMnemonic) return false;
    return true;
}
static_assert(mnemonicsFit(), "every mnemonic has 1 to kMaxMnemonic bytes");
}  // namespace opcode_detail

inline constexpr int ordinal(Opcode op) { return static_cast<int>(op); }
inline constexpr Opcode opcodeFromOrdinal(int i) { return static_cast<Opcode>(i); }

// Message text: the full enumerator name ("O_movl").
inline constexpr std::string_view opcodeName(Opcode op) { return opcode_detail::kNames[ordinal(op)]; }
// Assembler text: the enumerator name without "O_" (movl for O_movl).
inline constexpr std::string_view opcodeMnemonic(Opcode op) { return opcodeName(op).substr(2); }

// An opcode's part in a repeat-prefixed string instruction: the rep prefix
// repeats a move or store, repz and repnz repeat a compare or scan.
enum class RepeatRole : std::uint8_t { no, repPrefix, repzPrefix, repString, repzString };

namespace opcode_detail {
inline constexpr RepeatRole kRepeatRoles[kOpcodeCount] = {
#define X(mnemonic, info, block, repeat) RepeatRole::repeat,
    PELLORK_INSTRUCTION_SET(X)
#undef X
};
}  // namespace opcode_detail

inline constexpr RepeatRole repeatRole(Opcode op) { return opcode_detail::kRepeatRoles[ordinal(op)]; }

}  // namespace pellork
