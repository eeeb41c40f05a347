#include "model/Opcode.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

namespace pellork {
namespace {

using O = Opcode;

TEST(Opcode, NamesAreDistinctAndTheMnemonicIsTheNameWithoutItsPrefix) {
    std::set<std::string_view> mnemonics;
    for (int i = 0; i < kOpcodeCount; ++i) {
        const Opcode op = opcodeFromOrdinal(i);
        const std::string_view name = opcodeName(op);
        EXPECT_EQ(std::string(name), "O_" + std::string(opcodeMnemonic(op)));
        EXPECT_GE(opcodeMnemonic(op).size(), 1u) << name;
        EXPECT_LE(opcodeMnemonic(op).size(), kMaxMnemonic) << name;
        mnemonics.insert(opcodeMnemonic(op));
    }
    EXPECT_EQ(mnemonics.size(), static_cast<std::size_t>(kOpcodeCount));
    EXPECT_EQ(kOpcodeCount, 206);
    EXPECT_EQ(opcodeMnemonic(O::O_fistpll), "fistpll");
    EXPECT_EQ(opcodeName(O::O_f2xm1), "O_f2xm1");
}

// The repeat expansion rewrites rep with a move or store behind it, and repz
// or repnz with a compare or scan; no other opcode takes part.
TEST(Opcode, RepeatRoles) {
    std::set<Opcode> seen;
    auto expect = [&](RepeatRole role, std::initializer_list<Opcode> ops) {
        for (Opcode op : ops) {
            EXPECT_EQ(repeatRole(op), role) << opcodeName(op);
            seen.insert(op);
        }
    };
    expect(RepeatRole::repPrefix, {O::O_rep});
    expect(RepeatRole::repzPrefix, {O::O_repz, O::O_repnz});
    expect(RepeatRole::repString, {O::O_movsl, O::O_movsw, O::O_movsb, O::O_stosl, O::O_stosw, O::O_stosb});
    expect(RepeatRole::repzString, {O::O_cmpsb, O::O_scasb});
    for (int i = 0; i < kOpcodeCount; ++i) {
        const Opcode op = opcodeFromOrdinal(i);
        if (!seen.count(op)) {
            EXPECT_EQ(repeatRole(op), RepeatRole::no) << opcodeName(op);
        }
    }
}

}  // namespace
}  // namespace pellork
