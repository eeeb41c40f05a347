#include "instrument/Peephole.h"

#include <string_view>
#include <utility>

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

// adcl operands: OP_LIT [Pos (UF_NUM z)], OP_D [Pos (UF_NUM f), Pos (UF_NAME y)]:
// number term first, as incr64 writes the high word of a counter.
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

// The first half of an increment pair: addl $n,x.
bool isCounterAddOperands(const std::vector<Operand>& ops) {
    const std::string* x = addShape(ops);
    return x && hasToolPrefix(*x);
}

// The second half: adcl $0,4+y.
bool isCounterCarryOperands(const std::vector<Operand>& ops) {
    AdcShape adc;
    if (!adcShape(ops, adc)) return false;
    return hasToolPrefix(*adc.y) && *adc.z == "0" && *adc.f == "4";
}

PeepShape peepShapeOf(const Insn& i) {
    if (i.operands.empty()) {
        if (i.op == Opcode::O_popfl) return PeepShape::BarePopfl;
        if (i.op == Opcode::O_pushfl) return PeepShape::BarePushfl;
    }
    return PeepShape::Real;
}

namespace {

// The program's lines as the scan sees them.
struct AsmLineScan {
    static PeepShape shape(const AsmLine& l) {
        const Real* r = std::get_if<Real>(&l);
        return r ? peepShapeOf(r->insn) : PeepShape::NotReal;
    }
    static CounterHalf half(const AsmLine& l) { return counterHalfOf(std::get_if<Real>(&l)->insn); }
};

}  // namespace

Generator<AsmLine> peephole(Generator<AsmLine> lines) { return peepholeScan<AsmLine, AsmLineScan>(std::move(lines)); }

}  // namespace pellork
