#include "reader/FastInsn.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "reader/CharClass.h"
#include "reader/Lexer.h"       // lookupReg, registerIndex
#include "reader/PackedName.h"
#include "reader/Parsers.h"     // opcodeIndex

namespace pellork {

namespace {

using charclass::has;

constexpr int kEnd = -1;      // the end of the text, or a comment
constexpr int kMaxStars = 4;  // '*' operands read here; deeper ones go the general way

// A key of a constant of one atom: the atom's packed text (PackedName.h),
// whose top bit is free, set for a negative term. The text decides the kind
// of atom, so equal keys mean equal constants.
constexpr std::uint64_t kNegativeKey = 1ull << 63;

// Constants of one atom recur all through compiler output (frame offsets,
// small numbers, the same few names), and a constant is an immutable value
// whose copies share one list: the last constant read under each slot is
// kept and handed out again for the same key.
class ConstCache {
public:
    struct Entry {
        std::uint64_t key = 0;  // 0: an empty slot (no packed text is 0)
        Const value;
    };
    Entry& slot(std::uint64_t key) {
        return slots_[static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kSlotBits))];
    }

private:
    static constexpr int kSlotBits = 9;
    std::array<Entry, 1u << kSlotBits> slots_;
};

ConstCache& constCache() {
    thread_local ConstCache cache;
    return cache;
}

// Reads one statement front to back. Every reader returns false as soon as
// the text leaves the shapes it knows; the caller then gives up on the
// statement as a whole, so a partly built value is never used. Values are
// built in place, in the lists that hold them.
class FastReader {
public:
    FastReader(std::string_view s, ConstCache& cache, const RegisterIndex& registers, const OpcodeIndex& opcodes)
        : p_(s.data()), e_(s.data() + s.size()), cache_(cache), registers_(registers), opcodes_(opcodes) {}

    bool statement(Insn& out) {
        if (!startsName(peek())) return false;
        const std::string_view mnemonic = run(charclass::kIdent);
        if (mnemonic.size() > kMaxPackedName) return false;
        const std::optional<Opcode> op = opcodes_.find(packName(mnemonic));
        if (!op) return false;
        std::vector<Operand> ops;
        if (peek() != kEnd) {
            ops.reserve(2);
            for (;;) {
                if (!operand(ops, 0)) return false;
                const int c = peek();
                if (c == kEnd) break;
                if (c != ',') return false;
                ++p_;
            }
        }
        out.anns = someAnnsNone();
        out.op = *op;
        out.operands = std::move(ops);
        return true;
    }

private:
    static bool startsName(int c) { return c >= 0 && (has(static_cast<char>(c), charclass::kLetter) || c == '_'); }
    static bool isDigit(int c) { return c >= 0 && has(static_cast<char>(c), charclass::kDigit); }

    // The next character that is not white space, kEnd at the end of the
    // text or at a '#', which comments out the rest.
    int peek() {
        for (;; ++p_) {
            if (p_ == e_) return kEnd;
            const char c = *p_;
            if (!has(c, charclass::kWhite)) return c == '#' ? kEnd : static_cast<unsigned char>(c);
        }
    }

    // The first character and the longest run of class `cls` behind it.
    std::string_view run(std::uint8_t cls) {
        const char* b = p_++;
        while (p_ < e_ && has(*p_, cls)) ++p_;
        return {b, static_cast<std::size_t>(p_ - b)};
    }

    // At a '%': a register name, or "%st(" and its index characters.
    bool reg(Register& out) {
        const char* b = p_;
        const char* q = b + 1;
        while (q < e_ && has(*q, charclass::kLetter)) ++q;
        const std::size_t len = static_cast<std::size_t>(q - b);
        std::optional<Register> r;
        if (len == 3 && b[1] == 's' && b[2] == 't' && q < e_ && *q == '(') {
            while (q < e_ && has(*q, charclass::kOctSet)) ++q;
            r = lookupReg({b, static_cast<std::size_t>(q - b)});
        } else if (len <= kMaxPackedName) {
            r = registers_.find(packName({b, len}));
        }
        if (!r) return false;
        out = *r;
        p_ = q;
        return true;
    }

    // The formula of an atom: a number, a name or a label by its first
    // character. A '*' behind it (a product) is never taken: no reader here
    // expects one there, so the statement goes the general way.
    static UnsignedFormula formula(std::string_view atom) {
        const char c = atom.front();
        if (has(c, charclass::kDigit)) return UF_NUM{std::string(atom)};
        if (c == '.') return UF_LABEL{std::string(atom)};
        return UF_NAME{std::string(atom)};
    }

    // The text of an atom at c, the next character, or nothing.
    bool atomText(int c, std::string_view& out) {
        if (isDigit(c)) out = run(charclass::kNumber);
        else if (startsName(c) || c == '.') out = run(charclass::kIdent);
        else return false;
        return true;
    }

    static void addTerm(std::vector<SignedFormula>& terms, bool negative, std::string_view atom) {
        if (negative) terms.emplace_back(std::in_place_type<Neg>, Neg{formula(atom)});
        else terms.emplace_back(std::in_place_type<Pos>, Pos{formula(atom)});
    }

    static Const singleTerm(bool negative, std::string_view atom) {
        std::vector<SignedFormula> terms;
        terms.reserve(1);
        addTerm(terms, negative, atom);
        return Const{std::move(terms)};
    }

    // A first term (an atom, or '-' and an atom), then signed atoms. A
    // constant of one short atom comes from the cache when it was read
    // before.
    bool constant(Const& out) {
        bool negative = false;
        int c = peek();
        if (c == '-') {
            negative = true;
            ++p_;
            c = peek();
        }
        std::string_view first;
        if (!atomText(c, first)) return false;
        c = peek();
        if (c != '+' && c != '-') {
            if (first.size() > kMaxPackedName) {
                out = singleTerm(negative, first);
                return true;
            }
            const std::uint64_t key = packName(first) | (negative ? kNegativeKey : 0);
            ConstCache::Entry& e = cache_.slot(key);
            if (e.key != key) {
                e.value = singleTerm(negative, first);
                e.key = key;
            }
            out = e.value;
            return true;
        }
        std::vector<SignedFormula> terms;
        terms.reserve(2);
        addTerm(terms, negative, first);
        for (; c == '+' || c == '-'; c = peek()) {
            ++p_;
            std::string_view next;
            if (!atomText(peek(), next)) return false;
            addTerm(terms, c == '-', next);
        }
        out.terms = std::move(terms);
        return true;
    }

    // At a '(': (base), (base,index), (base,index,scale) or (,index,scale).
    bool addrMode(AddrMode& out) {
        ++p_;
        Register base{}, index{};
        int c = peek();
        const bool hasBase = c == '%';
        if (hasBase) {
            if (!reg(base)) return false;
            c = peek();
            if (c == ')') {
                ++p_;
                out = AM_B{base};
                return true;
            }
        }
        if (c != ',') return false;
        ++p_;
        if (peek() != '%' || !reg(index)) return false;
        c = peek();
        if (c == ')' && hasBase) {
            ++p_;
            out = AM_BI{base, index};
            return true;
        }
        if (c != ',') return false;
        ++p_;
        if (!isDigit(peek())) return false;
        const std::string_view scale = run(charclass::kNumber);
        if (peek() != ')') return false;
        ++p_;
        if (hasBase) out = AM_BIS{base, index, std::string(scale)};
        else out = AM_IS{index, std::string(scale)};
        return true;
    }

    // One operand, added to the list.
    bool operand(std::vector<Operand>& ops, int stars) {
        const int c = peek();
        if (c == '%') {
            Register r{};
            if (!reg(r)) return false;
            ops.emplace_back(std::in_place_type<OP_REG>, OP_REG{r});
            return true;
        }
        if (c == '$') {
            ++p_;
            return constant(std::get<OP_LIT>(ops.emplace_back(std::in_place_type<OP_LIT>)).c);
        }
        if (c == '*') {
            if (stars == kMaxStars) return false;
            ++p_;
            std::vector<Operand> inner;
            if (!operand(inner, stars + 1)) return false;
            ops.emplace_back(std::in_place_type<OP_STAR>, opStar(std::move(inner.front())));
            return true;
        }
        if (c == '(') {
            // A '(' in front of a register or a ',' opens an addressing
            // mode; in front of anything else it opens a formula.
            const char* save = p_++;
            const int d = peek();
            p_ = save;
            if (d != '%' && d != ',') return false;
            return addrMode(std::get<OP_A>(ops.emplace_back(std::in_place_type<OP_A>)).m);
        }
        Const k;
        if (!constant(k)) return false;
        if (peek() == '(') {
            OP_DA& da = std::get<OP_DA>(ops.emplace_back(std::in_place_type<OP_DA>));
            da.c = std::move(k);
            return addrMode(da.m);
        }
        ops.emplace_back(std::in_place_type<OP_D>, OP_D{std::move(k)});
        return true;
    }

    const char* p_;
    const char* e_;
    ConstCache& cache_;
    const RegisterIndex& registers_;
    const OpcodeIndex& opcodes_;
};

}  // namespace

bool fastInsnInto(std::string_view text, Insn& out) {
    static const RegisterIndex& registers = registerIndex();
    static const OpcodeIndex& opcodes = opcodeIndex();
    return FastReader(text, constCache(), registers, opcodes).statement(out);
}

}  // namespace pellork
