#pragma once
// The registers the program understands, one record per register. The
// enumerator, the printed name (model/Pretty.cpp) and the spellings the
// reader accepts (reader/Lexer.cpp) are made from this list. Adding a
// register is adding its line here.
//
// PELLORK_REGISTERS(X) expands X(enumerator, name, alias) once per register,
// in declaration order: a record's place in the list is its ordinal.
//
//   enumerator  the Register enumerator.
//   name        the assembler text the printer writes, and the first spelling
//               the reader accepts; at most kMaxRegisterName bytes.
//   alias       a second spelling the reader accepts for the same register,
//               or "" for none.
//
// The reader's spellings, in order, are each record's name and then its
// alias: "%st" and "%st(0)" both read as ST_0, which prints as "%st".
//
// clang-format off
#define PELLORK_REGISTERS(X) \
    /* X(enumerator, name, alias) */ \
    X(EAX,  "%eax",   "") \
    X(EBX,  "%ebx",   "") \
    X(ECX,  "%ecx",   "") \
    X(EDX,  "%edx",   "") \
    X(EDI,  "%edi",   "") \
    X(ESI,  "%esi",   "") \
    X(EBP,  "%ebp",   "") \
    X(ESP,  "%esp",   "") \
    X(AX,   "%ax",    "") \
    X(BX,   "%bx",    "") \
    X(CX,   "%cx",    "") \
    X(DX,   "%dx",    "") \
    X(SI,   "%si",    "") \
    X(DI,   "%di",    "") \
    X(BP,   "%bp",    "") \
    X(AL,   "%al",    "") \
    X(BL,   "%bl",    "") \
    X(CL,   "%cl",    "") \
    X(DL,   "%dl",    "") \
    X(AH,   "%ah",    "") \
    X(BH,   "%bh",    "") \
    X(CH,   "%ch",    "") \
    X(DH,   "%dh",    "") \
    X(ST_0, "%st",    "%st(0)") \
    X(ST_1, "%st(1)", "") \
    X(ST_2, "%st(2)", "") \
    X(ST_3, "%st(3)", "") \
    X(ST_4, "%st(4)", "") \
    X(ST_5, "%st(5)", "") \
    X(ST_6, "%st(6)", "") \
    X(ST_7, "%st(7)", "")
// clang-format on

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace pellork {

enum class Register : std::uint8_t {
#define X(enumerator, name, alias) enumerator,
    PELLORK_REGISTERS(X)
#undef X
};

inline constexpr int kRegisterCount = 0
#define X(enumerator, name, alias) +1
    PELLORK_REGISTERS(X)
#undef X
    ;

// The longest spelling: the printer copies a name as one fixed block
// (model/Pretty.cpp) and the reader packs one into a machine word
// (reader/PackedName.h).
inline constexpr std::size_t kMaxRegisterName = 6;

// A spelling the reader accepts and the register it reads as.
struct RegisterSpelling {
    std::string_view text;
    Register reg;
};

namespace register_detail {
// Indexed by ordinal.
inline constexpr std::string_view kNames[kRegisterCount] = {
#define X(enumerator, name, alias) name,
    PELLORK_REGISTERS(X)
#undef X
};

inline constexpr std::size_t kSpellingCount = 0
#define X(enumerator, name, alias) +1 + (std::string_view(alias).empty() ? 0 : 1)
    PELLORK_REGISTERS(X)
#undef X
    ;

constexpr std::array<RegisterSpelling, kSpellingCount> spellings() {
    std::array<RegisterSpelling, kSpellingCount> out{};
    std::size_t n = 0;
    auto add = [&](std::string_view name, std::string_view alias, Register r) {
        out[n++] = {name, r};
        if (!alias.empty()) out[n++] = {alias, r};
    };
#define X(enumerator, name, alias) add(name, alias, Register::enumerator);
    PELLORK_REGISTERS(X)
#undef X
    return out;
}

constexpr bool spellingsFit() {
    for (const RegisterSpelling& s : spellings())
        if (s.text.size() < 2 || s.text.size() > kMaxRegisterName || s.text[0] != '%') return false;
    return true;
}
static_assert(spellingsFit(), "every spelling is % and 1 to kMaxRegisterName - 1 more bytes");
}  // namespace register_detail

// The printed name: "%eax" for EAX, "%st" for ST_0.
inline constexpr std::string_view registerName(Register r) { return register_detail::kNames[static_cast<int>(r)]; }

// Every spelling the reader accepts, in the records' order (each name, then
// its alias).
inline constexpr std::array<RegisterSpelling, register_detail::kSpellingCount> kRegisterSpellings =
    register_detail::spellings();

}  // namespace pellork
