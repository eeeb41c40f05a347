#include "reader/Lexer.h"

#include <array>
#include <cstdint>
#include <cstring>

#include "reader/CharClass.h"

namespace pellork {

const std::vector<std::pair<std::string, Register>>& registerTable() {
    static const std::vector<std::pair<std::string, Register>> table = {
        {"%eax", Register::EAX}, {"%ebx", Register::EBX}, {"%ecx", Register::ECX},
        {"%edx", Register::EDX}, {"%edi", Register::EDI}, {"%esi", Register::ESI},
        {"%ebp", Register::EBP}, {"%esp", Register::ESP}, {"%ax", Register::AX},
        {"%bx", Register::BX},   {"%cx", Register::CX},   {"%dx", Register::DX},
        {"%si", Register::SI},   {"%di", Register::DI},   {"%bp", Register::BP},
        {"%al", Register::AL},   {"%bl", Register::BL},   {"%cl", Register::CL},
        {"%dl", Register::DL},   {"%ah", Register::AH},   {"%bh", Register::BH},
        {"%ch", Register::CH},   {"%dh", Register::DH},   {"%st", Register::ST_0},
        {"%st(0)", Register::ST_0}, {"%st(1)", Register::ST_1}, {"%st(2)", Register::ST_2},
        {"%st(3)", Register::ST_3}, {"%st(4)", Register::ST_4}, {"%st(5)", Register::ST_5},
        {"%st(6)", Register::ST_6}, {"%st(7)", Register::ST_7},
    };
    return table;
}

const std::vector<std::string>& regNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& [name, reg] : registerTable()) v.push_back(name);
        return v;
    }();
    return names;
}

namespace {

// Every register name is at most 8 bytes, so a name packs into one 64-bit
// word (zero-padded; '\0' occurs in no name) and a lookup is a scan of 32
// word comparisons instead of 32 string comparisons.
std::uint64_t packName(std::string_view s) {
    std::uint64_t k = 0;
    std::memcpy(&k, s.data(), s.size());
    return k;
}

struct PackedTable {
    std::array<std::uint64_t, 32> keys{};
    std::array<Register, 32> regs{};
    std::size_t count = 0;
};

const PackedTable& packedTable() {
    static const PackedTable t = [] {
        PackedTable p;
        for (const auto& [name, reg] : registerTable()) {
            p.keys[p.count] = packName(name);
            p.regs[p.count] = reg;
            ++p.count;
        }
        return p;
    }();
    return t;
}

}  // namespace

std::optional<Register> lookupReg(std::string_view text) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    const PackedTable& t = packedTable();
    const std::uint64_t k = packName(text);
    // A text holding '\0' could pack like a shorter name; no name holds one.
    if (text.find('\0') != std::string_view::npos) return std::nullopt;
    for (std::size_t i = 0; i < t.count; ++i)
        if (t.keys[i] == k) return t.regs[i];
    return std::nullopt;
}

Tokens lexer(std::string_view text) {
    using charclass::has;
    std::vector<Token> toks;
    toks.reserve(8);
    const std::size_t n = text.size();
    std::size_t i = 0;
    auto runOf = [&](std::size_t j, std::uint8_t cls) {
        while (j < n && has(text[j], cls)) ++j;
        return j;
    };
    while (i < n) {
        const char c = text[i];
        if (has(c, charclass::kWhite)) {
            ++i;
            continue;
        }
        switch (c) {
            case '#': i = n; continue;  // a comment to the end
            case '$': toks.push_back(LDollar); ++i; continue;
            case '(': toks.push_back(LLParen); ++i; continue;
            case ')': toks.push_back(LRParen); ++i; continue;
            case '*': toks.push_back(LStar); ++i; continue;
            case '+': toks.push_back(LPlus); ++i; continue;
            case ',': toks.push_back(LComma); ++i; continue;
            case '-': toks.push_back(LMinus); ++i; continue;
            default: break;
        }
        if (c == '%') {
            const std::size_t nameEnd = runOf(i + 1, charclass::kLetter);
            const std::string_view name = text.substr(i + 1, nameEnd - i - 1);
            if (name == "st" && nameEnd < n && text[nameEnd] == '(') {
                // "%st(" and its index characters; looked up only once the
                // statement has parsed.
                const std::size_t end = runOf(nameEnd, charclass::kOctSet);
                toks.push_back(LReg(text.substr(i, end - i)));
                i = end;
                continue;
            }
            const std::string_view reg = text.substr(i, nameEnd - i);
            if (!lookupReg(reg)) break;
            toks.push_back(LReg(reg));
            i = nameEnd;
            continue;
        }
        if (has(c, charclass::kDigit)) {
            const std::size_t end = runOf(i + 1, charclass::kNumber);
            toks.push_back(LNum(text.substr(i, end - i)));
            i = end;
            continue;
        }
        if (has(c, charclass::kLetter) || c == '_' || c == '.') {
            const std::size_t end = runOf(i + 1, charclass::kIdent);
            const std::string_view t = text.substr(i, end - i);
            toks.push_back(c == '.' ? LLabel(t) : LName(t));
            i = end;
            continue;
        }
        break;  // a character that begins no token
    }
    std::optional<std::string> err;
    if (i < n) {
        err.emplace("lexical error on: `");
        *err += text.substr(i);
        *err += '\'';
    }
    return Tokens(std::move(toks), std::move(err));
}

}  // namespace pellork
