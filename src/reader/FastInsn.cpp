#include "reader/FastInsn.h"

#include <string>
#include <utility>
#include <vector>

#include "reader/CharClass.h"
#include "reader/Lexer.h"    // lookupReg
#include "reader/Parsers.h"  // lookupOpcode

namespace pellork {

namespace {

using charclass::has;

constexpr int kEnd = -1;      // the end of the text, or a comment
constexpr int kMaxStars = 4;  // '*' operands read here; deeper ones go the general way

// Reads one statement front to back. Every reader returns false as soon as
// the text leaves the shapes it knows; the caller then gives up on the
// statement as a whole, so a partly built value is never used.
class FastReader {
public:
    explicit FastReader(std::string_view s) : p_(s.data()), e_(s.data() + s.size()) {}

    std::optional<Insn> statement() {
        if (!startsName(peek())) return std::nullopt;
        const std::string_view mnemonic = run(charclass::kIdent);
        const std::optional<Opcode> op = lookupOpcode(mnemonic);
        if (!op) return std::nullopt;
        std::vector<Operand> ops;
        if (peek() != kEnd) {
            for (;;) {
                if (!operand(ops.emplace_back(OP_REG{}), 0)) return std::nullopt;
                const int c = peek();
                if (c == kEnd) break;
                if (c != ',') return std::nullopt;
                ++p_;
            }
        }
        return Insn{someAnnsNone(), *op, std::move(ops)};
    }

private:
    static bool startsName(int c) { return c >= 0 && (has(static_cast<char>(c), charclass::kLetter) || c == '_'); }
    static bool isDigit(int c) { return c >= 0 && has(static_cast<char>(c), charclass::kDigit); }

    // The next character that is not white space, kEnd at the end of the
    // text or at a '#', which comments out the rest.
    int peek() {
        while (p_ < e_ && has(*p_, charclass::kWhite)) ++p_;
        if (p_ == e_ || *p_ == '#') return kEnd;
        return static_cast<unsigned char>(*p_);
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
        const char* q = p_ + 1;
        while (q < e_ && has(*q, charclass::kLetter)) ++q;
        if (q - b == 3 && b[1] == 's' && b[2] == 't' && q < e_ && *q == '(')
            while (q < e_ && has(*q, charclass::kOctSet)) ++q;
        const std::optional<Register> r = lookupReg({b, static_cast<std::size_t>(q - b)});
        if (!r) return false;
        out = *r;
        p_ = q;
        return true;
    }

    // A number, a name or a label. A '*' behind it (a product) is never
    // taken: no reader here expects one there, so the statement goes the
    // general way.
    bool atom(UnsignedFormula& out) {
        const int c = peek();
        if (isDigit(c)) out.emplace<UF_NUM>(std::string(run(charclass::kNumber)));
        else if (startsName(c)) out.emplace<UF_NAME>(std::string(run(charclass::kIdent)));
        else if (c == '.') out.emplace<UF_LABEL>(std::string(run(charclass::kIdent)));
        else return false;
        return true;
    }

    // A first term (an atom, or '-' and an atom), then signed atoms.
    bool constant(Const& out) {
        std::vector<SignedFormula> terms;
        terms.reserve(1);
        if (peek() == '-') {
            ++p_;
            if (!atom(std::get<Neg>(terms.emplace_back(std::in_place_type<Neg>)).f)) return false;
        } else if (!atom(std::get<Pos>(terms.emplace_back(std::in_place_type<Pos>)).f)) {
            return false;
        }
        for (int c = peek(); c == '+' || c == '-'; c = peek()) {
            ++p_;
            SignedFormula& t = c == '+' ? terms.emplace_back(std::in_place_type<Pos>)
                                        : terms.emplace_back(std::in_place_type<Neg>);
            UnsignedFormula& f = c == '+' ? std::get<Pos>(t).f : std::get<Neg>(t).f;
            if (!atom(f)) return false;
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
                out.emplace<AM_B>(AM_B{base});
                return true;
            }
        }
        if (c != ',') return false;
        ++p_;
        if (peek() != '%' || !reg(index)) return false;
        c = peek();
        if (c == ')' && hasBase) {
            ++p_;
            out.emplace<AM_BI>(AM_BI{base, index});
            return true;
        }
        if (c != ',') return false;
        ++p_;
        if (!isDigit(peek())) return false;
        std::string scale(run(charclass::kNumber));
        if (peek() != ')') return false;
        ++p_;
        if (hasBase) out.emplace<AM_BIS>(AM_BIS{base, index, std::move(scale)});
        else out.emplace<AM_IS>(AM_IS{index, std::move(scale)});
        return true;
    }

    bool operand(Operand& out, int stars) {
        const int c = peek();
        if (c == '%') {
            Register r{};
            if (!reg(r)) return false;
            out.emplace<OP_REG>(OP_REG{r});
            return true;
        }
        if (c == '$') {
            ++p_;
            return constant(out.emplace<OP_LIT>().c);
        }
        if (c == '*') {
            if (stars == kMaxStars) return false;
            ++p_;
            Operand inner{OP_REG{}};
            if (!operand(inner, stars + 1)) return false;
            out.emplace<OP_STAR>(opStar(std::move(inner)));
            return true;
        }
        if (c == '(') {
            // A '(' in front of a register or a ',' opens an addressing
            // mode; in front of anything else it opens a formula.
            const char* save = p_++;
            const int d = peek();
            p_ = save;
            if (d != '%' && d != ',') return false;
            return addrMode(out.emplace<OP_A>().m);
        }
        Const k;
        if (!constant(k)) return false;
        if (peek() == '(') {
            OP_DA& da = out.emplace<OP_DA>();
            da.c = std::move(k);
            return addrMode(da.m);
        }
        out.emplace<OP_D>(OP_D{std::move(k)});
        return true;
    }

    const char* p_;
    const char* e_;
};

}  // namespace

std::optional<Insn> fastInsn(std::string_view text) { return FastReader(text).statement(); }

}  // namespace pellork
