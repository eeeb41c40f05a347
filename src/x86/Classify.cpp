#include "x86/Classify.h"

#include <optional>
#include <string_view>

#include "model/Pretty.h"

namespace pellork {

namespace {

// Ends the run: a popl without exactly one operand (defined at the end).
[[noreturn]] void poplOperandCountUnhandled();

// Fixed output text (model/Failure.h): "isMemOp" is the report's wording.
constexpr std::string_view kStarText = "isMemOp: not sure about *-form";

// The outcome of the memory test on one operand: an indirect target cannot
// be decided and ends the classification.
enum class MemTest : std::uint8_t { NotMemory, Memory, Undecidable };

// Looks only at the outermost form: a star is undecidable whatever it wraps. Rules that accept an
// indirect target therefore unwrap the star and test its inner operand instead.
MemTest memTest(const Operand& o) {
    struct Test {
        MemTest operator()(const OP_REG&) const { return MemTest::NotMemory; }
        MemTest operator()(const OP_LIT&) const { return MemTest::NotMemory; }
        MemTest operator()(const OP_D&) const { return MemTest::Memory; }
        MemTest operator()(const OP_DA&) const { return MemTest::Memory; }
        MemTest operator()(const OP_A&) const { return MemTest::Memory; }
        MemTest operator()(const OP_STAR&) const { return MemTest::Undecidable; }
    };
    return std::visit(Test{}, o);
}

// The classification stops at an undecidable memory test. With no access
// found before it the failure is raised now; otherwise the accesses found
// so far stand and the failure waits behind them.
SomeAnns stopAtUndecidable(std::vector<Annotation>&& kept) {
    // With a read on 4(%eax) followed by a slot on *%ebx, the read is returned and the failure is
    // pending. With the two operands swapped nothing has been kept yet, so the failure is raised
    // here and no result is returned.
    if (kept.empty()) incomplete(kStarText);
    return SomeAnns{std::move(kept), std::make_shared<const RunFailure>(incompleteFailure(kStarText))};
}

// The instruction as messages quote it: mnemonic and operands, no annotations.
std::string debugText(Opcode op, const std::vector<Operand>& operands) {
    return ppInsn(PPMode::PPDebug, someAnnsNone(), op, operands);
}

// Takes the complete information rather than the alternatives alone because the message prints it.
// Callers rely on this not returning: they go on to use the matched effect or the operand without
// another check.
[[noreturn]] void mismatch(const OperandInfo& info, Opcode op, const std::vector<Operand>& operands) {
    std::string t = "operand info (";
    t += showOperandInfo(0, info);
    t += ") doesn't match operand(s): ";
    t += debugText(op, operands);
    incomplete(t);
}

// One access that an effect alternative makes: its kind, its size and the
// operand (by position) it falls on.
struct Slot {
    AccessKind kind;
    std::int32_t size;
    std::size_t operand;
};
// Only the first count entries mean anything; the rest are zero filler that happens to read as
// valid slots, so loops must stop at count. Three entries suffice for the largest effect, OE_RRM.
struct Slots {
    std::array<Slot, 3> at;
    std::size_t count;
};

Slots slotsOf(const OperandEffect& e) {
    using A = AccessKind;
    struct Of {
        Slots operator()(const OE_RR& x) const { return {{{{A::Read, x.s1, 0}, {A::Read, x.s2, 1}}}, 2}; }
        Slots operator()(const OE_RM& x) const { return {{{{A::Read, x.s1, 0}, {A::Modify, x.s2, 1}}}, 2}; }
        Slots operator()(const OE_RW& x) const { return {{{{A::Read, x.s1, 0}, {A::Write, x.s2, 1}}}, 2}; }
        // The first operand only names an address.
        Slots operator()(const OE_nW& x) const { return {{{{A::Write, x.s, 1}}}, 1}; }
        Slots operator()(const OE_RRM& x) const {
            return {{{{A::Read, x.s1, 0}, {A::Read, x.s2, 1}, {A::Modify, x.s3, 2}}}, 3};
        }
        Slots operator()(const OE_R& x) const { return {{{{A::Read, x.s, 0}}}, 1}; }
        Slots operator()(const OE_M& x) const { return {{{{A::Modify, x.s, 0}}}, 1}; }
        Slots operator()(const OE_W& x) const { return {{{{A::Write, x.s, 0}}}, 1}; }
    };
    return std::visit(Of{}, e);
}

void appendAccess(std::vector<Annotation>& out, AccessKind a, std::int32_t size, const Operand& o) {
    switch (a) {
        case AccessKind::Read: out.emplace_back(std::in_place_type<AnnR>, size, o); return;
        case AccessKind::Modify: out.emplace_back(std::in_place_type<AnnM>, size, o); return;
        case AccessKind::Write: out.emplace_back(std::in_place_type<AnnW>, size, o); return;
    }
    unhandledCase("appendAccess");
}

// Table order decides between alternatives with equal operand counts, since the first one wins.
// The result points into alts and is valid only as long as that vector is; null means that no
// alternative fits.
const OperandEffect* firstMatching(const std::vector<OperandEffect>& alts, std::size_t n) {
    for (const OperandEffect& e : alts)
        if (static_cast<std::size_t>(operandCount(e)) == n) return &e;
    return nullptr;
}

// An OI list: the accesses of the first alternative that fits the operand
// count, keeping those on memory operands, in order.
SomeAnns classifyByEffects(const OI& info, const OperandInfo& whole, Opcode op,
                           const std::vector<Operand>& operands) {
    const OperandEffect* e = firstMatching(info.alts, operands.size());
    if (!e) mismatch(whole, op, operands);
    const Slots slots = slotsOf(*e);
    std::vector<Annotation> out;
    for (std::size_t k = 0; k < slots.count; ++k) {
        const Slot& s = slots.at[k];
        const Operand& o = operands[s.operand];
        switch (memTest(o)) {
            case MemTest::NotMemory: break;
            case MemTest::Memory: appendAccess(out, s.kind, s.size, o); break;
            case MemTest::Undecidable: return stopAtUndecidable(std::move(out));
        }
    }
    return SomeAnns{std::move(out), nullptr};
}

// A control transfer reads its target only when it is an indirect one in memory.
SomeAnns classifyJump(Opcode op, const std::vector<Operand>& operands) {
    // Exists only for the mismatch message, since this rule is not handed the information it was
    // chosen by.
    static const OperandInfo jumpy = OI_Jumpy{};
    if (operands.size() != 1) mismatch(jumpy, op, operands);
    const OP_STAR* star = std::get_if<OP_STAR>(&operands[0]);
    // A target without a star names the destination itself, so it yields no access even in a form
    // that memTest would call Memory. By contrast *8(%eax) reads 4 bytes at 8(%eax), and *%eax
    // reads nothing from memory.
    if (!star) return SomeAnns{};
    switch (memTest(*star->inner)) {
        case MemTest::NotMemory: return SomeAnns{};
        case MemTest::Memory: return SomeAnns{{AnnR{4, *star->inner}}, nullptr};
        case MemTest::Undecidable: break;
    }
    // Reached for a star inside a star. The empty list makes this raise at once rather than return
    // a pending failure.
    return stopAtUndecidable({});
}

// The displacement is passed as decimal text because posNum takes it in that form; "4" builds the
// operand 4(%esp).
Operand espSlot(const char* displacement) {
    return OP_DA{constOf(posNum(displacement)), AM_B{Register::ESP}};
}

// The special rules (SpecialKind, named by the opcodes' records) give the
// accesses of the stack and string instructions, which touch memory their
// operands do not name, so no operand-effect list can state them:
// - pushl and call store the pushed word at 4(%esp), after any read of
//   their operand (for call, of an indirect target); popl and ret load the
//   popped word from 8(%esp) before anything else. The displacements count
//   the two words a level-2 hook sequence pushes in front of the instruction.
// - The string instructions read (%edi) (scas), read (%edi) and (%esi)
//   (cmps), read (%esi) and write (%edi) (movs), or write (%edi) (stos).
// Each access covers the size in the opcode's record.

// The constant access list of a rule that looks at no operand (ret and the
// string instructions); the other rules have none.
std::vector<Annotation> implicitAnnsOf(SpecialRule r) {
    const Operand& src = stringSource();
    const Operand& dst = stringDest();
    switch (r.kind) {
        case SpecialKind::Ret: return {AnnR{r.size, stackLoadSlot()}};
        case SpecialKind::Scan: return {AnnR{r.size, dst}};
        case SpecialKind::Compare: return {AnnR{r.size, dst}, AnnR{r.size, src}};
        case SpecialKind::Move: return {AnnR{r.size, src}, AnnW{r.size, dst}};
        case SpecialKind::Store: return {AnnW{r.size, dst}};
        case SpecialKind::None: case SpecialKind::Push: case SpecialKind::Pop: case SpecialKind::Call: break;
    }
    return {};
}

SomeAnns classifySpecial(Opcode op, const std::vector<Operand>& operands) {
    static const OperandInfo special = OI_Special{};
    const SpecialRule rule = specialRule(op);
    switch (rule.kind) {
        case SpecialKind::Push: {
            if (operands.size() != 1) mismatch(special, op, operands);
            std::vector<Annotation> out;
            switch (memTest(operands[0])) {
                case MemTest::NotMemory: break;
                case MemTest::Memory: out.emplace_back(std::in_place_type<AnnR>, rule.size, operands[0]); break;
                case MemTest::Undecidable: return stopAtUndecidable(std::move(out));
            }
            out.emplace_back(std::in_place_type<AnnW>, rule.size, stackStoreSlot());
            return SomeAnns{std::move(out), nullptr};
        }
        case SpecialKind::Call: {
            if (operands.size() != 1) mismatch(special, op, operands);
            std::vector<Annotation> out;
            if (const OP_STAR* star = std::get_if<OP_STAR>(&operands[0])) {
                switch (memTest(*star->inner)) {
                    case MemTest::NotMemory: break;
                    case MemTest::Memory: out.emplace_back(std::in_place_type<AnnR>, rule.size, *star->inner); break;
                    case MemTest::Undecidable: return stopAtUndecidable(std::move(out));
                }
            }
            out.emplace_back(std::in_place_type<AnnW>, rule.size, stackStoreSlot());
            return SomeAnns{std::move(out), nullptr};
        }
        case SpecialKind::Pop: {
            if (operands.size() != 1) poplOperandCountUnhandled();
            std::vector<Annotation> out;
            out.emplace_back(std::in_place_type<AnnR>, rule.size, stackLoadSlot());
            switch (memTest(operands[0])) {
                case MemTest::NotMemory: break;
                case MemTest::Memory: out.emplace_back(std::in_place_type<AnnW>, rule.size, operands[0]); break;
                case MemTest::Undecidable: return stopAtUndecidable(std::move(out));
            }
            return SomeAnns{std::move(out), nullptr};
        }
        // The rules that look at no operand (every OI_Special record names
        // a rule: x86/OperandInfo.cpp checks it).
        default: return SomeAnns{implicitAnnsOf(rule), nullptr};
    }
}

}  // namespace

const Operand& stackStoreSlot() {
    static const Operand o = espSlot("4");
    return o;
}
const Operand& stackLoadSlot() {
    static const Operand o = espSlot("8");
    return o;
}
const Operand& stringSource() {
    static const Operand o = OP_A{AM_B{Register::ESI}};
    return o;
}
const Operand& stringDest() {
    static const Operand o = OP_A{AM_B{Register::EDI}};
    return o;
}

const OperandInfo& getOperandInfo(Opcode op) {
    static const std::vector<std::pair<Opcode, OperandInfo>>& table = x86info();
    return table[static_cast<std::size_t>(ordinal(op))].second;
}

SomeAnns classify(Opcode op, const std::vector<Operand>& operands) {
    const OperandInfo& info = getOperandInfo(op);
    // Holds references only, which is sound because the visit finishes within this call. info is
    // carried along so that a mismatch can print the whole entry and not just the alternative
    // being visited.
    struct Rule {
        Opcode op;
        const std::vector<Operand>& operands;
        const OperandInfo& info;
        SomeAnns operator()(const OI_NoEffect&) const { return SomeAnns{}; }
        SomeAnns operator()(const OI_Error&) const {
            std::string t = "unsimplified opcode: ";
            t += debugText(op, operands);
            internal(t);
        }
        SomeAnns operator()(const OI_Jumpy&) const { return classifyJump(op, operands); }
        SomeAnns operator()(const OI& x) const { return classifyByEffects(x, info, op, operands); }
        SomeAnns operator()(const OI_Special&) const { return classifySpecial(op, operands); }
    };
    return std::visit(Rule{op, operands, info}, info);
}

bool isImplicitStackAnn(Opcode op, std::size_t index, std::size_t count) {
    if (index >= count) return false;
    switch (specialRule(op).kind) {
        // pushl and call store the pushed word after any read of their operand.
        case SpecialKind::Push:
        case SpecialKind::Call: return index + 1 == count;
        // popl and ret load the popped word before anything else.
        case SpecialKind::Pop:
        case SpecialKind::Ret: return index == 0;
        default: return false;
    }
}

namespace {

// An opcode's rule resolved once from its information: whether it is an OI
// list (with the slots of the first alternative for each operand count), has
// no effect, or is a jump; the other kinds are left to classify.
struct PlainRule {
    enum class Kind : std::uint8_t { Other, NoEffect, Jumpy, List };
    Kind kind = Kind::Other;
    // Indexed by operand count, 0 to 3. An empty entry means that no alternative takes that many
    // operands, which is different from an effect whose slots all fall on registers.
    std::array<std::optional<Slots>, 4> byCount{};
};

PlainRule plainRuleOf(const OperandInfo& info) {
    PlainRule r;
    if (std::holds_alternative<OI_NoEffect>(info)) r.kind = PlainRule::Kind::NoEffect;
    if (std::holds_alternative<OI_Jumpy>(info)) r.kind = PlainRule::Kind::Jumpy;
    if (const OI* list = std::get_if<OI>(&info)) {
        r.kind = PlainRule::Kind::List;
        for (std::size_t n = 0; n < r.byCount.size(); ++n)
            if (const OperandEffect* e = firstMatching(list->alts, n)) r.byCount[n] = slotsOf(*e);
    }
    return r;
}

using PlainRules = std::array<PlainRule, kOpcodeCount>;

PlainRules buildPlainRules() {
    PlainRules r;
    for (std::size_t i = 0; i < r.size(); ++i) r[i] = plainRuleOf(x86info()[i].second);
    return r;
}

const PlainRules& plainRules() {
    static const PlainRules all = buildPlainRules();
    return all;
}

}  // namespace

bool plainAccessKinds(Opcode op, const std::vector<Operand>& operands, AccessKinds& out) {
    out.count = 0;
    const PlainRules& rules = plainRules();
    const auto i = static_cast<std::size_t>(ordinal(op));
    if (i >= rules.size()) return false;
    const PlainRule& rule = rules[i];
    switch (rule.kind) {
        case PlainRule::Kind::NoEffect: return true;
        case PlainRule::Kind::Jumpy:
            // A direct target reads nothing; an indirect one is classify's.
            return operands.size() == 1 && !std::holds_alternative<OP_STAR>(operands[0]);
        case PlainRule::Kind::List: {
            const std::size_t n = operands.size();
            if (n >= rule.byCount.size() || !rule.byCount[n]) return false;
            const Slots& slots = *rule.byCount[n];
            for (std::size_t k = 0; k < slots.count; ++k) {
                switch (memTest(operands[slots.at[k].operand])) {
                    case MemTest::NotMemory: break;
                    case MemTest::Memory: out.at[out.count++] = slots.at[k].kind; break;
                    case MemTest::Undecidable: return false;
                }
            }
            return true;
        }
        case PlainRule::Kind::Other: break;
    }
    return false;
}

namespace {

// Fixed output text (model/Failure.h). The report of an unhandled case names
// the position of its call and a function, and this one is reachable from
// input (a popl without exactly one operand): it keeps the position and the
// name it has always had, "src/x86/Classify.cpp:264" and `classifySpecial',
// whatever moves above it. Nothing follows it in this file, so no other line
// is renumbered. A test pins the report's text.
#line 264 "src/x86/Classify.cpp"
void poplOperandCountUnhandled() { unhandledCase("classifySpecial"); }

}  // namespace

}  // namespace pellork
