#pragma once
// Short names as one machine word: register names and mnemonics are at most
// 7 bytes, so a name packs into 64 bits (its bytes from the low end, and its
// length in the top byte). Two names are equal exactly when their keys are,
// and no key of a name is 0.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pellork {

inline constexpr std::size_t kMaxPackedName = 7;

// The key of s; s has 1 to kMaxPackedName bytes.
inline std::uint64_t packName(std::string_view s) {
    std::uint64_t k = static_cast<std::uint64_t>(s.size()) << 56;
    for (std::size_t i = 0; i < s.size(); ++i)
        k |= static_cast<std::uint64_t>(static_cast<unsigned char>(s[i])) << (8 * i);
    return k;
}

// Builds the key of a name one byte at a time, while the name is scanned.
class NamePacker {
public:
    // False once the name is longer than any key holds.
    bool add(char c) {
        if (n_ == kMaxPackedName) {
            over_ = true;
            return false;
        }
        k_ |= static_cast<std::uint64_t>(static_cast<unsigned char>(c)) << (8 * n_++);
        return true;
    }
    bool fits() const { return !over_ && n_ > 0; }
    std::uint64_t key() const { return k_ | (static_cast<std::uint64_t>(n_) << 56); }

private:
    std::uint64_t k_ = 0;
    std::size_t n_ = 0;
    bool over_ = false;
};

}  // namespace pellork
