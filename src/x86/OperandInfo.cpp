/*
 * Turns the instruction list of model/InstructionSet.h into one constant record per opcode and
 * answers questions about opcodes from it. The list is expanded once, into an array indexed by
 * opcode ordinal, and checks at compile time guard its length and its special rules. The lookups
 * for special rules and block ends read that array directly, while x86info hands out a table of
 * variants converted from it on first use. The show functions turn those variants into message
 * text.
 */
#include "x86/OperandInfo.h"

#include <array>

#include "model/Show.h"

namespace pellork {

namespace {

// One record's operand information as plain constant data: the kind of the
// information, for an OI list up to three effect alternatives, and for an
// OI_Special its rule.
enum class Kind : std::uint8_t { Special, Jumpy, NoEffect, Error, List };
enum class Effect : std::uint8_t { RR, RM, RW, nW, RRM, R, M, W };
// Sizes sit in signed bytes and the builders below cast to them, so a size has to lie between -128
// and 127. Slots an effect has no use for hold 0, and effectOf leaves them out.
struct EffectRow {
    Effect effect;
    std::int8_t s1, s2, s3;
};
// One shape serves every kind, which keeps the records plain constants. count is above 0 just for
// List, and special differs from kNoRule just for Special.
struct Row {
    Kind kind;
    std::uint8_t count;
    std::array<EffectRow, 3> alts;
    SpecialRule special;
};

// The words the records are written in (model/InstructionSet.h).
constexpr EffectRow eRR(int a, int b) { return {Effect::RR, std::int8_t(a), std::int8_t(b), 0}; }
constexpr EffectRow eRM(int a, int b) { return {Effect::RM, std::int8_t(a), std::int8_t(b), 0}; }
constexpr EffectRow eRW(int a, int b) { return {Effect::RW, std::int8_t(a), std::int8_t(b), 0}; }
// Takes a single size although the effect covers two operands (see operandCount).
constexpr EffectRow enW(int a) { return {Effect::nW, std::int8_t(a), 0, 0}; }
constexpr EffectRow eRRM(int a, int b, int c) { return {Effect::RRM, std::int8_t(a), std::int8_t(b), std::int8_t(c)}; }
constexpr EffectRow eR(int a) { return {Effect::R, std::int8_t(a), 0, 0}; }
constexpr EffectRow eM(int a) { return {Effect::M, std::int8_t(a), 0, 0}; }
constexpr EffectRow eW(int a) { return {Effect::W, std::int8_t(a), 0, 0}; }

constexpr SpecialRule kNoRule{SpecialKind::None, 0};
// The array has three places, so a shorter list repeats its last alternative as filler. count
// tells how many are real: with one alternative a, alts is {a, a, a} and count is 1.
constexpr Row oi(EffectRow a) { return {Kind::List, 1, {a, a, a}, kNoRule}; }
constexpr Row oi(EffectRow a, EffectRow b) { return {Kind::List, 2, {a, b, b}, kNoRule}; }
constexpr Row oi(EffectRow a, EffectRow b, EffectRow c) { return {Kind::List, 3, {a, b, c}, kNoRule}; }
// The access size travels inside the rule, since a special row has no alternatives to carry it.
constexpr Row special(SpecialKind k, int size) { return {Kind::Special, 0, {}, {k, size}}; }
constexpr Row jumpy() { return {Kind::Jumpy, 0, {}, kNoRule}; }
constexpr Row noEffect() { return {Kind::NoEffect, 0, {}, kNoRule}; }
constexpr Row error() { return {Kind::Error, 0, {}, kNoRule}; }
// The rule names of the special column (Push, Pop, ...) and the two words of
// the block column.
using enum SpecialKind;
constexpr bool goesOn = true;
constexpr bool ends = false;

struct Record {
    Row row;
    bool continuesBlock;
};

// Indexed by ordinal.
constexpr Record kRecords[] = {
#define X(mnemonic, info, block, repeat) {info, block},
    PELLORK_INSTRUCTION_SET(X)
#undef X
};
// The array takes its length from the macro expansion, so a record too many or too few stops the
// build here. buildTable relies on this when it indexes up to kOpcodeCount.
static_assert(std::size(kRecords) == kOpcodeCount, "one record per opcode");

// The classification applies the rule of every special record, so each has
// one.
constexpr bool everySpecialHasARule() {
    // The two tests must agree, so this rejects a special row without a rule as well as a rule on
    // a row of another kind.
    for (const Record& r : kRecords)
        if ((r.row.kind == Kind::Special) != (r.row.special.kind != SpecialKind::None)) return false;
    return true;
}
static_assert(everySpecialHasARule(), "special(rule, size) names a rule other than None");

// Maps the constant form to the variant form, passing on just the sizes the effect has.
OperandEffect effectOf(const EffectRow& e) {
    switch (e.effect) {
        case Effect::RR: return OE_RR{e.s1, e.s2};
        case Effect::RM: return OE_RM{e.s1, e.s2};
        case Effect::RW: return OE_RW{e.s1, e.s2};
        case Effect::nW: return OE_nW{e.s1};
        case Effect::RRM: return OE_RRM{e.s1, e.s2, e.s3};
        case Effect::R: return OE_R{e.s1};
        case Effect::M: return OE_M{e.s1};
        case Effect::W: return OE_W{e.s1};
    }
    return OE_R{e.s1};  // not reached: every Effect is listed above
}

// The four kinds without data return at once; List leaves the switch and has its alternatives
// built below.
OperandInfo infoOf(const Row& row) {
    switch (row.kind) {
        case Kind::Special: return OI_Special{};
        case Kind::Jumpy: return OI_Jumpy{};
        case Kind::NoEffect: return OI_NoEffect{};
        case Kind::Error: return OI_Error{};
        case Kind::List: break;
    }
    OI list;
    list.alts.reserve(row.count);
    // Stops at count, so the filler that oi puts behind a short list never reaches the table.
    for (std::size_t k = 0; k < row.count; ++k) list.alts.push_back(effectOf(row.alts[k]));
    return list;
}

std::vector<std::pair<Opcode, OperandInfo>> buildTable() {
    std::vector<std::pair<Opcode, OperandInfo>> table;
    table.reserve(kOpcodeCount);
    // Walking the ordinals upwards is what makes entry i belong to the opcode of ordinal i, as the
    // header promises.
    for (int o = 0; o < kOpcodeCount; ++o) table.emplace_back(opcodeFromOrdinal(o), infoOf(kRecords[o].row));
    return table;
}

// Gives null for an opcode outside the records. The cast to an unsigned type lets one comparison
// cover both ends, because a negative ordinal would become a huge index.
const Record* recordOf(Opcode op) {
    const auto i = static_cast<std::size_t>(ordinal(op));
    return i < std::size(kRecords) ? &kRecords[i] : nullptr;
}

// Puts the space in front of each size, so callers append the constructor's name without a
// trailing one.
void appendSizes(std::string& out, std::initializer_list<std::int32_t> sizes) {
    for (std::int32_t s : sizes) {
        out += ' ';
        out += showIntArg(s);
    }
}

}  // namespace

const std::vector<std::pair<Opcode, OperandInfo>>& x86info() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference. Initialization of a local static is also thread-safe.
    static const std::vector<std::pair<Opcode, OperandInfo>> table = buildTable();
    return table;
}

// An opcode outside the records gets the same answer as one without a special rule: kind None and
// size 0.
SpecialRule specialRule(Opcode op) {
    const Record* r = recordOf(op);
    return r ? r->row.special : kNoRule;
}

bool continuesBlock(Opcode op) {
    const Record* r = recordOf(op);
    // An opcode without a record counts as ending its block.
    return r && r->continuesBlock;
}

int operandCount(const OperandEffect& e) {
    struct Count {
        int operator()(const OE_RR&) const { return 2; }
        int operator()(const OE_RM&) const { return 2; }
        int operator()(const OE_RW&) const { return 2; }
        // Two operands but one stored size, so the count can't be taken from the number of sizes.
        int operator()(const OE_nW&) const { return 2; }
        int operator()(const OE_RRM&) const { return 3; }
        int operator()(const OE_R&) const { return 1; }
        int operator()(const OE_M&) const { return 1; }
        int operator()(const OE_W&) const { return 1; }
    };
    return std::visit(Count{}, e);
}

std::string showOperandEffect(int prec, const OperandEffect& e) {
    struct Show {
        std::string& out;
        void operator()(const OE_RR& x) const { out += "OE_RR"; appendSizes(out, {x.s1, x.s2}); }
        void operator()(const OE_RM& x) const { out += "OE_RM"; appendSizes(out, {x.s1, x.s2}); }
        void operator()(const OE_RW& x) const { out += "OE_RW"; appendSizes(out, {x.s1, x.s2}); }
        void operator()(const OE_nW& x) const { out += "OE_nW"; appendSizes(out, {x.s}); }
        void operator()(const OE_RRM& x) const {
            out += "OE_RRM";
            appendSizes(out, {x.s1, x.s2, x.s3});
        }
        void operator()(const OE_R& x) const { out += "OE_R"; appendSizes(out, {x.s}); }
        void operator()(const OE_M& x) const { out += "OE_M"; appendSizes(out, {x.s}); }
        void operator()(const OE_W& x) const { out += "OE_W"; appendSizes(out, {x.s}); }
    };
    // The constructor has arguments, so as a field of something else it needs parentheses around
    // the whole text.
    const bool parens = prec >= 10;
    std::string out;
    if (parens) out += '(';
    std::visit(Show{out}, e);
    if (parens) out += ')';
    return out;
}

std::string showOperandInfo(int prec, const OperandInfo& i) {
    struct Show {
        int prec;
        std::string operator()(const OI_Special&) const { return "OI_Special"; }
        std::string operator()(const OI_Jumpy&) const { return "OI_Jumpy"; }
        std::string operator()(const OI_NoEffect&) const { return "OI_NoEffect"; }
        std::string operator()(const OI_Error&) const { return "OI_Error"; }
        // The only form that looks at prec, as the others are single words. Two alternatives come
        // out as OI [first,second], and at precedence 10 or more as (OI [first,second]).
        std::string operator()(const OI& x) const {
            const bool parens = prec >= 10;
            std::string out;
            if (parens) out += '(';
            out += "OI [";
            for (std::size_t k = 0; k < x.alts.size(); ++k) {
                if (k) out += ',';
                // Precedence 0, because the brackets and commas already separate the alternatives.
                out += showOperandEffect(0, x.alts[k]);
            }
            out += ']';
            if (parens) out += ')';
            return out;
        }
    };
    return std::visit(Show{prec}, i);
}

}  // namespace pellork
