#include "analysis/Simplifier.h"

#include <optional>
#include <string>
#include <utility>

#include "model/Show.h"

namespace pellork {

namespace {

constexpr std::string_view kLabelStem = ".Lzorvane_x86_rep_expansion";

std::string labelName(std::int32_t k) {
    std::string s(kLabelStem);
    s += showInt(k);
    return s;
}

// The line that places label k: a pseudo-op, so that it never starts a basic
// block. Its number field holds k itself.
AsmLine labelLine(std::int32_t k) {
    std::string s = labelName(k);
    s += ':';
    return Pseudo{k, std::move(s)};
}

// The loop bookkeeping instructions; never annotated, never counted.
const Insn& insnTestEcx() {
    static const Insn v{DontAnnMe{}, Opcode::O_testl,
                        {Operand{OP_REG{Register::ECX}}, Operand{OP_REG{Register::ECX}}}};
    return v;
}

const Insn& insnDecEcx() {
    static const Insn v{DontAnnMe{}, Opcode::O_decl, {Operand{OP_REG{Register::ECX}}}};
    return v;
}

Insn jumpTo(Opcode op, std::int32_t k) { return Insn{DontAnnMe{}, op, {repLabelOperand(k)}}; }

// The two instructions that stand for `leave`; both are annotated and
// counted like the input instruction they replace.
const Insn& insnMovlEbpEsp() {
    static const Insn v{someAnnsNone(), Opcode::O_movl,
                        {Operand{OP_REG{Register::EBP}}, Operand{OP_REG{Register::ESP}}}};
    return v;
}

const Insn& insnPoplEbp() {
    static const Insn v{someAnnsNone(), Opcode::O_popl, {Operand{OP_REG{Register::EBP}}}};
    return v;
}

// The parts of a repeat-prefixed string instruction (model/InstructionSet.h).
bool isRepMovsStos(Opcode op) { return repeatRole(op) == RepeatRole::repString; }

bool isRepzRepnz(Opcode op) { return repeatRole(op) == RepeatRole::repzPrefix; }

bool isCmpsScas(Opcode op) { return repeatRole(op) == RepeatRole::repzString; }

// An instruction line still to be annotated; only such lines are rewritten.
// Asked of every line, so it is always inlined.
[[gnu::always_inline]] inline const Real* unannotatedReal(const AsmLine& l) {
    const Real* r = std::get_if<Real>(&l);
    return r && isUnannotated(r->insn.anns) ? r : nullptr;
}

// The opcode of a line that can be the string instruction behind a prefix: an
// unannotated instruction without operands.
std::optional<Opcode> bareStringCandidate(const AsmLine& l) {
    const Real* r = unannotatedReal(l);
    if (!r || !r->insn.operands.empty()) return std::nullopt;
    return r->insn.op;
}

}  // namespace

Operand repLabelOperand(std::int32_t k) { return OP_D{constOf(posLabel(labelName(k)))}; }

Generator<AsmLine> simpl_wrk(std::int32_t label, Generator<AsmLine> lines) {
    std::int32_t k = label;
    // Lines are passed on where the producer holds them; only an operand-less
    // instruction, which must wait for its successor, is taken out of it.
    AsmLine* p = lines.pull();
    while (p) {
        const Real* r0 = unannotatedReal(*p);
        if (!r0 || !r0->insn.operands.empty()) {
            // Leaves with operands and everything else pass through; only an
            // operand-less instruction can be a prefix or a bare `leave`.
            co_yield std::move(*p);
            p = lines.pull();
            continue;
        }

        // An operand-less input instruction: its successor decides whether it
        // is a prefix with a string instruction behind it.
        AsmLine head = std::move(*p);
        const Real& r = std::get<Real>(head);
        const std::int32_t n = r.line;
        const Opcode op = r.insn.op;
        AsmLine* next = lines.pull();
        std::optional<Opcode> s = next ? bareStringCandidate(*next) : std::nullopt;

        auto real = [&](const Insn& i) -> AsmLine { return Real{n, r.cc, i}; };
        auto stringInsn = [&] { return real(Insn{someAnnsNone(), *s, {}}); };

        if (repeatRole(op) == RepeatRole::repPrefix && s && isRepMovsStos(*s)) {
            co_yield real(insnPushfl());
            co_yield labelLine(k);
            co_yield real(insnTestEcx());
            co_yield real(jumpTo(Opcode::O_jz, k + 1));
            co_yield real(insnDecEcx());
            co_yield stringInsn();
            co_yield real(jumpTo(Opcode::O_jmp, k));
            co_yield labelLine(k + 1);
            co_yield real(insnPopfl());
            k += 2;
            p = lines.pull();
            continue;
        }
        if (s && isRepzRepnz(op) && isCmpsScas(*s)) {
            co_yield labelLine(k);
            co_yield real(insnPushfl());
            co_yield real(insnTestEcx());
            co_yield real(jumpTo(Opcode::O_jz, k + 1));
            co_yield real(insnPopfl());
            co_yield stringInsn();
            co_yield real(insnPushfl());
            co_yield real(insnDecEcx());
            co_yield real(insnPopfl());
            co_yield real(jumpTo(op == Opcode::O_repz ? Opcode::O_jnz : Opcode::O_jz, k + 2));
            co_yield real(jumpTo(Opcode::O_jmp, k));
            co_yield labelLine(k + 1);
            co_yield real(insnPopfl());
            co_yield labelLine(k + 2);
            k += 3;
            p = lines.pull();
            continue;
        }
        if (op == Opcode::O_leave) {
            co_yield real(insnMovlEbpEsp());
            co_yield real(insnPoplEbp());
        } else {
            co_yield std::move(head);
        }
        // The successor was not consumed: it is examined next, as a head. It
        // stays where its producer holds it, as nothing has been pulled since.
        p = next;
    }
}

}  // namespace pellork
