#pragma once
// Removes the popfl/pushfl pair between directly adjacent counter increments.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

// A six-line window: l1 l2 popfl pushfl l5 l6 with (l1,l2) and (l5,l6)
// increment pairs loses its popfl and pushfl, and is examined again.
Generator<AsmLine> peephole(Generator<AsmLine> lines);

// ---------------------------------------------------------------- the scan over any kind of line

// What the window's structural tests need to know of a line, found once
// when it is pulled.
enum class PeepShape : std::uint8_t { NotReal, Real, BarePopfl, BarePushfl };

// The shape of a Real line with this instruction.
PeepShape peepShapeOf(const Insn& i);

// Which half of a counter increment an instruction is: its addl (addl $n,x),
// its adcl (adcl $0,4+y), or neither, x and y beginning with "zorvane_". The
// adcl's displacement must have exactly the terms 4 and y in that order, the
// form incr64 (instrument/Level1.h) builds: an increment written y+4, the
// same address, is not recognised and keeps its flags saves. An increment
// pair is an Add line directly followed by a Carry line.
enum class CounterHalf : std::uint8_t { None, Add, Carry };
// Whether ops are those of a counter's addl, and of its adcl.
bool isCounterAddOperands(const std::vector<Operand>& ops);
bool isCounterCarryOperands(const std::vector<Operand>& ops);
inline CounterHalf counterHalfOf(const Insn& i) {
    if (i.op == Opcode::O_addl) return isCounterAddOperands(i.operands) ? CounterHalf::Add : CounterHalf::None;
    if (i.op == Opcode::O_adcl) return isCounterCarryOperands(i.operands) ? CounterHalf::Carry : CounterHalf::None;
    return CounterHalf::None;
}

// The most lines the scan holds pulled but not yet passed on.
constexpr std::size_t kPeepholeWindow = 6;

namespace peephole_detail {

// The scan's window: the lines pulled but not yet passed on. The line
// pulled last stays where its stream keeps it until the next pull, so a line
// that is passed on before anything more is pulled (every line that is not
// Real, and the line at which the pattern broke) is never moved into the
// window's own ring.
template <class Line, class Scan>
class Window {
public:
    explicit Window(Generator<Line>& lines) : lines_(lines) {}

    // Whether the window holds at least n lines, pulling only as far as needed.
    bool have(std::size_t n) { return count_ >= n || pullTo(n); }
    Line& operator[](std::size_t i) { return i < held_ ? ring_[(head_ + i) % kSlots] : *last_; }
    PeepShape shape(std::size_t i) const { return shapes_[(head_ + i) % kSlots]; }
    bool isReal(std::size_t i) const { return shape(i) != PeepShape::NotReal; }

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
            shapes_[(head_ + held_) % kSlots] = Scan::shape(*last_);
            ++count_;
        }
        return count_ >= n;
    }

    static constexpr std::size_t kSlots = 8;
    static_assert(kSlots >= kPeepholeWindow);
    Generator<Line>& lines_;
    Line ring_[kSlots] = {};             // the held lines, from head_ on
    PeepShape shapes_[kSlots] = {};      // of every line in the window, by the same places
    std::size_t head_ = 0, held_ = 0, count_ = 0;
    Line* last_ = nullptr;               // pulled last, still in the stream, at place held_
    bool ended_ = false;
};

}  // namespace peephole_detail

// The scan over lines of any kind: Scan::shape(line) gives a line's shape,
// and Scan::half(line), for a Real line, its counterHalfOf. The halves are
// asked for only once a window has the structure of the pattern: found for
// every addl and adcl as lines are pulled, they cost the lines' scan at
// level 1 2% more instructions (3.0M of 146M on the first 1.3 MB of the
// benchmark unit).
template <class Line, class Scan>
Generator<Line> peepholeScan(Generator<Line> lines) {
    peephole_detail::Window<Line, Scan> w(lines);
    // The tests in their order; each one pulls its line only when the ones
    // before it held. The pairs are tested last: how far the scan looks
    // ahead (and so which lines are out before a failure behind them) goes
    // by the lines' being instructions and flags saves alone.
    auto matches = [&] {
        return w.isReal(0) && w.have(2) && w.isReal(1) &&
               w.have(3) && w.shape(2) == PeepShape::BarePopfl &&
               w.have(4) && w.shape(3) == PeepShape::BarePushfl &&
               w.have(5) && w.isReal(4) &&
               w.have(kPeepholeWindow) && w.isReal(5) &&
               Scan::half(w[0]) == CounterHalf::Add && Scan::half(w[1]) == CounterHalf::Carry &&
               Scan::half(w[4]) == CounterHalf::Add && Scan::half(w[5]) == CounterHalf::Carry;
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
