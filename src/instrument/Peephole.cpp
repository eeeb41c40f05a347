#include "instrument/Peephole.h"

#include <optional>

#include <string_view>

namespace pellork {

namespace {

constexpr std::string_view kToolPrefix = "zorvane_";

// The text of a constant of exactly one term Pos(UF_NUM t).
const std::string* singleNum(const Const& c) {
    if (c.terms.size() != 1) return nullptr;
    const Pos* p = std::get_if<Pos>(&c.terms[0]);
    if (!p) return nullptr;
    const UF_NUM* n = std::get_if<UF_NUM>(&p->f);
    return n ? &n->text : nullptr;
}

const std::string* nameOf(const SignedFormula& t) {
    const Pos* p = std::get_if<Pos>(&t);
    if (!p) return nullptr;
    const UF_NAME* n = std::get_if<UF_NAME>(&p->f);
    return n ? &n->text : nullptr;
}

const std::string* numOf(const SignedFormula& t) {
    const Pos* p = std::get_if<Pos>(&t);
    if (!p) return nullptr;
    const UF_NUM* n = std::get_if<UF_NUM>(&p->f);
    return n ? &n->text : nullptr;
}

// addl operands: OP_LIT [Pos (UF_NUM _)], OP_D [Pos (UF_NAME x)]; gives x.
const std::string* addShape(const std::vector<Operand>& ops) {
    if (ops.size() != 2) return nullptr;
    const OP_LIT* lit = std::get_if<OP_LIT>(&ops[0]);
    if (!lit || !singleNum(lit->c)) return nullptr;
    const OP_D* d = std::get_if<OP_D>(&ops[1]);
    if (!d || d->c.terms.size() != 1) return nullptr;
    return nameOf(d->c.terms[0]);
}

struct AdcShape {
    const std::string* z;  // the immediate's number text
    const std::string* f;  // the displacement's number text
    const std::string* y;  // the symbol
};

// adcl operands: OP_LIT [Pos (UF_NUM z)], OP_D [Pos (UF_NUM f), Pos (UF_NAME y)].
bool adcShape(const std::vector<Operand>& ops, AdcShape& out) {
    if (ops.size() != 2) return false;
    const OP_LIT* lit = std::get_if<OP_LIT>(&ops[0]);
    if (!lit || !(out.z = singleNum(lit->c))) return false;
    const OP_D* d = std::get_if<OP_D>(&ops[1]);
    if (!d || d->c.terms.size() != 2) return false;
    out.f = numOf(d->c.terms[0]);
    out.y = nameOf(d->c.terms[1]);
    return out.f && out.y;
}

bool hasToolPrefix(std::string_view name) { return name.substr(0, kToolPrefix.size()) == kToolPrefix; }

bool isBare(const AsmLine& l, Opcode op) {
    const Real* r = std::get_if<Real>(&l);
    return r && r->insn.op == op && r->insn.operands.empty();
}

}  // namespace

bool isCounterIncrPair(Opcode op, const std::vector<Operand>& ops, const Insn& next) {
    if (op != Opcode::O_addl) return false;
    const std::string* x = addShape(ops);
    if (!x) return false;
    if (next.op != Opcode::O_adcl) return false;
    AdcShape adc;
    if (!adcShape(next.operands, adc)) return false;
    return hasToolPrefix(*x) && hasToolPrefix(*adc.y) && *adc.z == "0" && *adc.f == "4";
}

namespace {
// The scan's window: at most six lines, in a ring so that dropping lines at
// either end moves nothing else.
class Window {
public:
    std::size_t size() const { return size_; }
    AsmLine& operator[](std::size_t i) { return *slots_[(head_ + i) % kSlots]; }
    void push_back(AsmLine&& l) {
        slots_[(head_ + size_) % kSlots].emplace(std::move(l));
        ++size_;
    }
    void pop_front() {
        slots_[head_].reset();
        head_ = (head_ + 1) % kSlots;
        --size_;
    }
    // Drops the third and fourth lines: the first two move up next to the fifth.
    void dropThirdAndFourth() {
        (*this)[3] = std::move((*this)[1]);
        (*this)[2] = std::move((*this)[0]);
        pop_front();
        pop_front();
    }

private:
    static constexpr std::size_t kSlots = 8;
    std::optional<AsmLine> slots_[kSlots];
    std::size_t head_ = 0, size_ = 0;
};
}  // namespace

Generator<AsmLine> peephole(Generator<AsmLine> lines) {
    // The window: the lines pulled but not yet passed on, never more than six.
    Window w;
    bool ended = false;
    // Whether the window holds at least n lines, pulling only as far as needed.
    auto have = [&](std::size_t n) {
        while (w.size() < n && !ended) {
            if (AsmLine* l = lines.pull()) w.push_back(std::move(*l));
            else ended = true;
        }
        return w.size() >= n;
    };
    auto insnAt = [&](std::size_t i) -> const Insn& { return std::get<Real>(w[i]).insn; };
    // The tests in their order; each one pulls its line only when the ones
    // before it held.
    auto matches = [&] {
        return isRealLine(w[0]) && have(2) && isRealLine(w[1]) &&
               have(3) && isBare(w[2], Opcode::O_popfl) &&
               have(4) && isBare(w[3], Opcode::O_pushfl) &&
               have(5) && isRealLine(w[4]) &&
               have(6) && isRealLine(w[5]) &&
               isCounterIncrPair(insnAt(0).op, insnAt(0).operands, insnAt(1)) &&
               isCounterIncrPair(insnAt(4).op, insnAt(4).operands, insnAt(5));
    };
    while (have(1)) {
        if (matches()) {
            w.dropThirdAndFourth();
            continue;
        }
        co_yield std::move(w[0]);
        w.pop_front();
    }
}

}  // namespace pellork
