#pragma once
// Short names as one machine word: register names and mnemonics are at most
// 7 bytes (the limit of the instruction set's records, model/Opcode.h), so a
// name packs into 64 bits (its bytes from the low end, and its
// length in the top byte). Two names are equal exactly when their keys are,
// and no key of a name is 0.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "model/Opcode.h"

namespace pellork {

inline constexpr std::size_t kMaxPackedName = kMaxMnemonic;
static_assert(kMaxPackedName < 8, "the top byte of a key holds the length");

// The key of s; s has 1 to kMaxPackedName bytes.
inline std::uint64_t packName(std::string_view s) {
    std::uint64_t k = static_cast<std::uint64_t>(s.size()) << 56;
    for (std::size_t i = 0; i < s.size(); ++i)
        k |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    return k;
}

// Names of a fixed table by key, in an open-addressed hash table of
// 2^SlotBits slots: a lookup is a multiply and, nearly always, one word
// comparison. A name added twice keeps its first value.
template <class V, int SlotBits>
class PackedIndex {
public:
    void add(std::string_view name, V v) {
        const std::uint64_t k = packName(name);
        std::size_t s = slotOf(k);
        while (keys_[s] != 0 && keys_[s] != k) s = (s + 1) % keys_.size();
        if (keys_[s] == 0) {
            keys_[s] = k;
            values_[s] = v;
        }
    }
    std::optional<V> find(std::uint64_t k) const {
        for (std::size_t s = slotOf(k);; s = (s + 1) % keys_.size()) {
            if (keys_[s] == k) return values_[s];
            if (keys_[s] == 0) return std::nullopt;
        }
    }

private:
    static std::size_t slotOf(std::uint64_t k) {
        return static_cast<std::size_t>((k * 0x9E3779B97F4A7C15ull) >> (64 - SlotBits));
    }
    std::array<std::uint64_t, std::size_t{1} << SlotBits> keys_{};  // 0: an empty slot
    std::array<V, std::size_t{1} << SlotBits> values_{};
};

}  // namespace pellork
