#include "instrument/Peephole.h"

#include <cstdint>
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

// What the window's structural tests need to know of a line, found once
// when it is pulled.
enum class Shape : std::uint8_t { NotReal, Real, BarePopfl, BarePushfl };

Shape shapeOf(const AsmLine& l) {
    const Real* r = std::get_if<Real>(&l);
    if (!r) return Shape::NotReal;
    if (r->insn.operands.empty()) {
        if (r->insn.op == Opcode::O_popfl) return Shape::BarePopfl;
        if (r->insn.op == Opcode::O_pushfl) return Shape::BarePushfl;
    }
    return Shape::Real;
}

// The scan's window: the lines pulled but not yet passed on, never more than
// six. The line pulled last stays where its stream keeps it until the next
// pull, so a line that is passed on before anything more is pulled (every
// directive and label, and the line at which the pattern broke) is never
// moved into the window's own ring.
class Window {
public:
    explicit Window(Generator<AsmLine>& lines) : lines_(lines) {}

    // Whether the window holds at least n lines, pulling only as far as needed.
    bool have(std::size_t n) { return count_ >= n || pullTo(n); }
    AsmLine& operator[](std::size_t i) { return i < held_ ? ring_[(head_ + i) % kSlots] : *last_; }
    Shape shape(std::size_t i) const { return shapes_[(head_ + i) % kSlots]; }
    bool isReal(std::size_t i) const { return shape(i) != Shape::NotReal; }
    const Insn& insn(std::size_t i) { return std::get<Real>((*this)[i]).insn; }

    // Forgets the first line (which the caller has moved out).
    void popFront() {
        --count_;
        if (held_ == 0) {
            last_ = nullptr;
            return;
        }
        head_ = (head_ + 1) % kSlots;
        --held_;
    }
    // Drops the third and fourth lines: the first two move up next to the fifth.
    void dropThirdAndFourth() {
        (*this)[3] = std::move((*this)[1]);
        (*this)[2] = std::move((*this)[0]);
        shapes_[(head_ + 3) % kSlots] = shape(1);
        shapes_[(head_ + 2) % kSlots] = shape(0);
        popFront();
        popFront();
    }

private:
    bool pullTo(std::size_t n) {
        while (count_ < n && !ended_) {
            if (last_) {
                ring_[(head_ + held_) % kSlots] = std::move(*last_);
                ++held_;
            }
            last_ = lines_.pull();
            if (!last_) {
                ended_ = true;
                break;
            }
            shapes_[(head_ + held_) % kSlots] = shapeOf(*last_);
            ++count_;
        }
        return count_ >= n;
    }

    static constexpr std::size_t kSlots = 8;
    Generator<AsmLine>& lines_;
    AsmLine ring_[kSlots];           // the held lines, from head_ on
    Shape shapes_[kSlots] = {};      // of every line in the window, by the same places
    std::size_t head_ = 0, held_ = 0, count_ = 0;
    AsmLine* last_ = nullptr;        // pulled last, still in the stream, at place held_
    bool ended_ = false;
};

}  // namespace

Generator<AsmLine> peephole(Generator<AsmLine> lines) {
    Window w(lines);
    // The tests in their order; each one pulls its line only when the ones
    // before it held.
    auto matches = [&] {
        return w.isReal(0) && w.have(2) && w.isReal(1) &&
               w.have(3) && w.shape(2) == Shape::BarePopfl &&
               w.have(4) && w.shape(3) == Shape::BarePushfl &&
               w.have(5) && w.isReal(4) &&
               w.have(6) && w.isReal(5) &&
               isCounterIncrPair(w.insn(0).op, w.insn(0).operands, w.insn(1)) &&
               isCounterIncrPair(w.insn(4).op, w.insn(4).operands, w.insn(5));
    };
    while (w.have(1)) {
        if (matches()) {
            w.dropThirdAndFourth();
            continue;
        }
        co_yield std::move(w[0]);
        w.popFront();
    }
}

}  // namespace pellork
