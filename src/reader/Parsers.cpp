#include "reader/Parsers.h"

#include "reader/PackedName.h"

#include <string>
#include <array>
#include <cstdint>
#include <utility>

namespace pellork {

namespace {

// ---------------------------------------------------------------- nesting depth

thread_local int nesting = 0;

// Held by every parser that recursion passes through; bounds the depth.
class Nest {
public:
    Nest() {
        if (++nesting > kMaxNesting) {
            --nesting;
            throw NestingTooDeep{};
        }
    }
    ~Nest() { --nesting; }
    Nest(const Nest&) = delete;
    Nest& operator=(const Nest&) = delete;
};

// A success whose value is built in place from `value` (a value of V or of
// one of its alternatives), with no temporary V to move from.
template <class V, class T>
ParseResult<V> ok(T&& value, std::size_t rest) {
    return ParseResult<V>(std::in_place, std::forward<T>(value), rest);
}

// ---------------------------------------------------------------- tokens

bool isKind(const Tokens& ts, std::size_t i, TokenKind k) {
    const Token* t = ts.at(i);
    return t && t->kind == k;
}

// The token at i when it is of kind k, else nullptr.
const Token* textToken(const Tokens& ts, std::size_t i, TokenKind k) {
    const Token* t = ts.at(i);
    return t && t->kind == k ? t : nullptr;
}

// A register field while parsing; see the header.
Register regField(std::string_view text) { return lookupReg(text).value_or(Register::EAX); }

// ---------------------------------------------------------------- formulas

template <class Make>
ParseResult<UnsignedFormula> pUFText(const Tokens& ts, std::size_t i, TokenKind k, Make make) {
    const Token* t = textToken(ts, i, k);
    if (!t) return PFail;
    return ok<UnsignedFormula>(make(std::string(t->text)), i + 1);
}

ParseResult<UnsignedFormula> pUFNum(const Tokens& ts, std::size_t i) {
    return pUFText(ts, i, TokenKind::LNum, [](std::string s) { return UF_NUM{std::move(s)}; });
}
ParseResult<UnsignedFormula> pUFName(const Tokens& ts, std::size_t i) {
    return pUFText(ts, i, TokenKind::LName, [](std::string s) { return UF_NAME{std::move(s)}; });
}
ParseResult<UnsignedFormula> pUFLabel(const Tokens& ts, std::size_t i) {
    return pUFText(ts, i, TokenKind::LLabel, [](std::string s) { return UF_LABEL{std::move(s)}; });
}

const auto pUFAtom = pAlts(pUFNum, pUFName, pUFLabel);

// '(' formula ')': the parentheses leave no trace.
ParseResult<UnsignedFormula> pUFParens(const Tokens& ts, std::size_t i) {
    if (!isKind(ts, i, TokenKind::LLParen)) return PFail;
    auto f = pUF(ts, i + 1);
    if (!f || !isKind(ts, f->rest, TokenKind::LRParen)) return PFail;
    return ok<UnsignedFormula>(std::move(f->value), f->rest + 1);
}

// The ordered choice pUFTimes | pUFParens | pUFAtom, where pUFTimes is
// atom '*' formula (products nest to the right, their left factor an atom).
// pUFTimes and pUFAtom begin with the same atom, so it is read once: with
// an atom in front, pUFTimes either succeeds or leaves pUFParens (which
// needs a '(') to fail and pUFAtom to give that atom; without one, only
// pUFParens can succeed. The tokens looked at are the same as the plain
// choice looks at, so a lexical error surfaces at the same point.
ParseResult<UnsignedFormula> pUFChoice(const Tokens& ts, std::size_t i) {
    auto a = pUFAtom(ts, i);
    if (!a) return pUFParens(ts, i);
    if (isKind(ts, a->rest, TokenKind::LStar)) {
        if (auto b = pUF(ts, a->rest + 1))
            return ok<UnsignedFormula>(ufTimes(std::move(a->value), std::move(b->value)), b->rest);
    }
    return a;
}

// ---------------------------------------------------------------- constants

ParseResult<SignedFormula> pPosTerm(const Tokens& ts, std::size_t i) {
    if (!isKind(ts, i, TokenKind::LPlus)) return PFail;
    auto f = pUF(ts, i + 1);
    if (!f) return PFail;
    return ok<SignedFormula>(Pos{std::move(f->value)}, f->rest);
}
ParseResult<SignedFormula> pNegTerm(const Tokens& ts, std::size_t i) {
    if (!isKind(ts, i, TokenKind::LMinus)) return PFail;
    auto f = pUF(ts, i + 1);
    if (!f) return PFail;
    return ok<SignedFormula>(Neg{std::move(f->value)}, f->rest);
}

const auto pSignedTerm = pAlts(pPosTerm, pNegTerm);

// The first term, then as many signed terms as follow (a greedy repetition
// of pSignedTerm), collected straight into the constant's own list.
ParseResult<Const> constFrom(SignedFormula first, const Tokens& ts, std::size_t i) {
    std::vector<SignedFormula> terms;
    terms.push_back(std::move(first));
    while (auto t = pSignedTerm(ts, i)) {
        terms.push_back(std::move(t->value));
        i = t->rest;
    }
    return ok<Const>(Const{std::move(terms)}, i);
}

ParseResult<Const> pConstPos(const Tokens& ts, std::size_t i) {
    auto f = pUF(ts, i);
    if (!f) return PFail;
    return constFrom(Pos{std::move(f->value)}, ts, f->rest);
}
ParseResult<Const> pConstNeg(const Tokens& ts, std::size_t i) {
    if (!isKind(ts, i, TokenKind::LMinus)) return PFail;
    auto f = pUF(ts, i + 1);
    if (!f) return PFail;
    return constFrom(Neg{std::move(f->value)}, ts, f->rest);
}

const auto pConstChoice = pAlts(pConstPos, pConstNeg);

// ---------------------------------------------------------------- addressing modes

// reg ',' reg ',' num
ParseResult<AddrMode> pAmBIS(const Tokens& ts, std::size_t i) {
    const Token* b = textToken(ts, i, TokenKind::LReg);
    if (!b || !isKind(ts, i + 1, TokenKind::LComma)) return PFail;
    const Token* x = textToken(ts, i + 2, TokenKind::LReg);
    if (!x || !isKind(ts, i + 3, TokenKind::LComma)) return PFail;
    const Token* s = textToken(ts, i + 4, TokenKind::LNum);
    if (!s) return PFail;
    return ok<AddrMode>(AM_BIS{regField(b->text), regField(x->text), std::string(s->text)}, i + 5);
}
// reg ',' reg
ParseResult<AddrMode> pAmBI(const Tokens& ts, std::size_t i) {
    const Token* b = textToken(ts, i, TokenKind::LReg);
    if (!b || !isKind(ts, i + 1, TokenKind::LComma)) return PFail;
    const Token* x = textToken(ts, i + 2, TokenKind::LReg);
    if (!x) return PFail;
    return ok<AddrMode>(AM_BI{regField(b->text), regField(x->text)}, i + 3);
}
// ',' reg ',' num
ParseResult<AddrMode> pAmIS(const Tokens& ts, std::size_t i) {
    if (!isKind(ts, i, TokenKind::LComma)) return PFail;
    const Token* x = textToken(ts, i + 1, TokenKind::LReg);
    if (!x || !isKind(ts, i + 2, TokenKind::LComma)) return PFail;
    const Token* s = textToken(ts, i + 3, TokenKind::LNum);
    if (!s) return PFail;
    return ok<AddrMode>(AM_IS{regField(x->text), std::string(s->text)}, i + 4);
}
// reg
ParseResult<AddrMode> pAmB(const Tokens& ts, std::size_t i) {
    const Token* b = textToken(ts, i, TokenKind::LReg);
    if (!b) return PFail;
    return ok<AddrMode>(AM_B{regField(b->text)}, i + 1);
}

const auto pAddrModeChoice = pAlts(pAmBIS, pAmBI, pAmIS, pAmB);

// '(' addressing mode ')'
ParseResult<AddrMode> pParenAddrMode(const Tokens& ts, std::size_t i) {
    if (!isKind(ts, i, TokenKind::LLParen)) return PFail;
    auto m = pAddrModeChoice(ts, i + 1);
    if (!m || !isKind(ts, m->rest, TokenKind::LRParen)) return PFail;
    return ok<AddrMode>(std::move(m->value), m->rest + 1);
}

// ---------------------------------------------------------------- operands

ParseResult<Operand> pOpReg(const Tokens& ts, std::size_t i) {
    const Token* r = textToken(ts, i, TokenKind::LReg);
    if (!r) return PFail;
    return ok<Operand>(OP_REG{regField(r->text)}, i + 1);
}
ParseResult<Operand> pOpLit(const Tokens& ts, std::size_t i) {
    if (!isKind(ts, i, TokenKind::LDollar)) return PFail;
    auto c = pConst(ts, i + 1);
    if (!c) return PFail;
    return ok<Operand>(OP_LIT{std::move(c->value)}, c->rest);
}
// The ordered choice pOpDA | pOpD, where pOpDA is constant '(' mode ')' and
// pOpD a constant alone. Both begin with the same constant, so it is read
// once; when the addressing mode does not follow, pOpD's result is that
// constant, and no token is looked at that pOpDA did not look at.
ParseResult<Operand> pOpDAorD(const Tokens& ts, std::size_t i) {
    auto c = pConst(ts, i);
    if (!c) return PFail;
    if (auto m = pParenAddrMode(ts, c->rest))
        return ok<Operand>(OP_DA{std::move(c->value), std::move(m->value)}, m->rest);
    return ok<Operand>(OP_D{std::move(c->value)}, c->rest);
}
ParseResult<Operand> pOpA(const Tokens& ts, std::size_t i) {
    auto m = pParenAddrMode(ts, i);
    if (!m) return PFail;
    return ok<Operand>(OP_A{std::move(m->value)}, m->rest);
}
ParseResult<Operand> pOpStar(const Tokens& ts, std::size_t i) {
    if (!isKind(ts, i, TokenKind::LStar)) return PFail;
    auto o = pOperand(ts, i + 1);
    if (!o) return PFail;
    return ok<Operand>(opStar(std::move(o->value)), o->rest);
}

const auto pOperandList = pCommaList(pOperand);

}  // namespace

// ---------------------------------------------------------------- entry points

// A mnemonic has 1 to kMaxMnemonic bytes (model/Opcode.h checks it), so it
// packs into one key (PackedName.h), as register names do; the keys of the
// mnemonics are indexed once. Mnemonics are distinct, so the order they are
// added in does not matter.
const OpcodeIndex& opcodeIndex() {
    static const OpcodeIndex index = [] {
        OpcodeIndex x;
        for (int o = 0; o < kOpcodeCount; ++o) x.add(opcodeMnemonic(opcodeFromOrdinal(o)), opcodeFromOrdinal(o));
        return x;
    }();
    return index;
}

std::optional<Opcode> lookupOpcode(std::string_view text) {
    if (text.empty() || text.size() > kMaxPackedName) return std::nullopt;  // key 0 marks an empty slot
    return opcodeIndex().find(packName(text));
}

// Every mnemonic is a whole LName token, so a lookup by its text gives the
// opcode that an ordered choice over the mnemonics would.
ParseResult<Opcode> pOpcode(const Tokens& ts, std::size_t i) {
    const Token* t = textToken(ts, i, TokenKind::LName);
    if (!t) return PFail;
    const std::optional<Opcode> op = lookupOpcode(t->text);
    if (!op) return PFail;
    return ok<Opcode>(*op, i + 1);
}

ParseResult<UnsignedFormula> pUF(const Tokens& ts, std::size_t i) {
    Nest nest;
    return pUFChoice(ts, i);
}

ParseResult<Const> pConst(const Tokens& ts, std::size_t i) { return pConstChoice(ts, i); }

ParseResult<Operand> pOperand(const Tokens& ts, std::size_t i) {
    Nest nest;
    // The ordered choice of pOpReg, pOpLit, pOpDA/pOpD, pOpA and pOpStar,
    // decided by the first token: each
    // alternative begins with its own kind of token (a constant with a
    // number, name, label, "(" or "-"), so on any first token every other
    // alternative fails at once, without reading further.
    const Token* t = ts.at(i);
    if (!t) return PFail;
    switch (t->kind) {
        case TokenKind::LReg: return pOpReg(ts, i);
        case TokenKind::LDollar: return pOpLit(ts, i);
        case TokenKind::LStar: return pOpStar(ts, i);
        case TokenKind::LNum:
        case TokenKind::LName:
        case TokenKind::LLabel:
        case TokenKind::LMinus: return pOpDAorD(ts, i);
        case TokenKind::LLParen:
            if (auto r = pOpDAorD(ts, i)) return r;
            return pOpA(ts, i);
        default: return PFail;
    }
}

ParseResult<std::vector<Operand>> pOperands(const Tokens& ts, std::size_t i) {
    return pOperandList(ts, i);
}

Register findReg(std::string_view text) {
    if (auto r = lookupReg(text)) return *r;
    std::string m = "findReg: `";
    m += text;
    m += '\'';
    incomplete(m);
}

}  // namespace pellork
