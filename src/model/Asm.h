#pragma once
// The values that flow between the stages: statements, lines, instructions,
// operands, addressing modes, constants, annotations and cost centres; the
// registers are in model/Registers.h. Every type is a tagged variant whose
// alternatives are declared in their fixed order; values are immutable once
// built.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "model/Failure.h"
#include "model/Opcode.h"
#include "model/Registers.h"
#include "model/SharedVec.h"

namespace pellork {

// ---------------------------------------------------------------- preparsed statements

struct PrePseudo { std::int32_t line; std::string text; };
struct PreLabel { std::int32_t line; std::string text; };
struct PreReal { std::int32_t line; std::string text; };
struct PreLine : std::variant<PrePseudo, PreLabel, PreReal> {
    using variant::variant;
    const std::string& text() const {
        return std::visit([](const auto& x) -> const std::string& { return x.text; }, *this);
    }
};

// ---------------------------------------------------------------- constants

struct UnsignedFormula;
using UFPtr = std::shared_ptr<const UnsignedFormula>;

struct UF_NUM { std::string text; bool operator==(const UF_NUM&) const = default; };
struct UF_NAME { std::string text; bool operator==(const UF_NAME&) const = default; };
struct UF_LABEL { std::string text; bool operator==(const UF_LABEL&) const = default; };
struct UF_TIMES {
    UFPtr left, right;
    bool operator==(const UF_TIMES& o) const;
};
struct UnsignedFormula : std::variant<UF_NUM, UF_NAME, UF_LABEL, UF_TIMES> {
    using variant::variant;
};
inline bool UF_TIMES::operator==(const UF_TIMES& o) const {
    return static_cast<const UnsignedFormula::variant&>(*left) == *o.left &&
           static_cast<const UnsignedFormula::variant&>(*right) == *o.right;
}
inline UF_TIMES ufTimes(UnsignedFormula a, UnsignedFormula b) {
    return UF_TIMES{std::make_shared<const UnsignedFormula>(std::move(a)),
                    std::make_shared<const UnsignedFormula>(std::move(b))};
}

struct Neg { UnsignedFormula f; bool operator==(const Neg&) const = default; };
struct Pos { UnsignedFormula f; bool operator==(const Pos&) const = default; };
struct SignedFormula : std::variant<Neg, Pos> {
    using variant::variant;
};

struct Const {
    SharedVec<SignedFormula> terms;
    bool operator==(const Const&) const = default;
};

// ---------------------------------------------------------------- addressing modes and operands

struct AM_B { Register base; bool operator==(const AM_B&) const = default; };
struct AM_BI { Register base, index; bool operator==(const AM_BI&) const = default; };
struct AM_IS { Register index; std::string scale; bool operator==(const AM_IS&) const = default; };
struct AM_BIS {
    Register base, index;
    std::string scale;
    bool operator==(const AM_BIS&) const = default;
};
struct AddrMode : std::variant<AM_B, AM_BI, AM_IS, AM_BIS> {
    using variant::variant;
};

struct Operand;
using OperandPtr = std::shared_ptr<const Operand>;

struct OP_REG { Register reg; bool operator==(const OP_REG&) const = default; };
struct OP_LIT { Const c; bool operator==(const OP_LIT&) const = default; };
struct OP_D { Const c; bool operator==(const OP_D&) const = default; };
struct OP_DA {
    Const c;
    AddrMode m;
    bool operator==(const OP_DA&) const = default;
};
struct OP_A { AddrMode m; bool operator==(const OP_A&) const = default; };
struct OP_STAR {
    OperandPtr inner;
    bool operator==(const OP_STAR& o) const;
};
struct Operand : std::variant<OP_REG, OP_LIT, OP_D, OP_DA, OP_A, OP_STAR> {
    using variant::variant;
};
inline bool OP_STAR::operator==(const OP_STAR& o) const {
    return static_cast<const Operand::variant&>(*inner) == *o.inner;
}
inline OP_STAR opStar(Operand o) { return OP_STAR{std::make_shared<const Operand>(std::move(o))}; }

// ---------------------------------------------------------------- annotations

struct AnnR { std::int32_t size; Operand op; bool operator==(const AnnR&) const = default; };
struct AnnM { std::int32_t size; Operand op; bool operator==(const AnnM&) const = default; };
struct AnnW { std::int32_t size; Operand op; bool operator==(const AnnW&) const = default; };
struct AnnC { std::string text; bool operator==(const AnnC&) const = default; };
struct Annotation : std::variant<AnnR, AnnM, AnnW, AnnC> {
    using variant::variant;
};

struct DontAnnMe { bool operator==(const DontAnnMe&) const = default; };

// The annotations of an instruction, in order. A classification that failed
// behind some accesses keeps those accesses and the failure: the failure is
// raised by whoever walks past the last good annotation (`walk`).
struct SomeAnns {
    SharedVec<Annotation> anns;
    std::shared_ptr<const RunFailure> pending;

    // The whole list; raises the pending failure, if any.
    const std::vector<Annotation>& walk() const {
        if (pending) throw *pending;
        return anns;
    }
    bool operator==(const SomeAnns& o) const { return walk() == o.walk(); }
};

struct AnnotationSet : std::variant<DontAnnMe, SomeAnns> {
    using variant::variant;
};

// ---------------------------------------------------------------- cost centres

// A source line number as a cost centre holds it. A number taken from a
// ".stabn" directive keeps its field text and is read only when printed or
// compared; a text that does not read as a 32-bit integer fails then.
class LineNumber {
public:
    LineNumber() : text_("0") {}
    static LineNumber ofInt(std::int32_t n) { return LineNumber(std::to_string(n)); }
    static LineNumber ofField(std::string text) { return LineNumber(std::move(text)); }
    std::int32_t value() const;  // raises the unreadable-number failure
    const std::string& text() const { return text_; }
    bool operator==(const LineNumber& o) const { return value() == o.value(); }

private:
    explicit LineNumber(std::string t) : text_(std::move(t)) {}
    std::string text_;
};

struct NoCC { bool operator==(const NoCC&) const = default; };
struct CC {
    std::string file;
    LineNumber line;
    std::string func;
    bool operator==(const CC&) const = default;
};
// A line's cost centre: none, or one immutable CC shared by every line that
// is charged to it. Copying one (into each line of an instruction's hook
// calls, say) counts a reference; comparing two compares their fields. The
// count is a plain integer: the program runs on one thread.
class CostCentre {
public:
    CostCentre() = default;
    CostCentre(NoCC) {}  // NOLINT: converts implicitly, like the alternatives of a variant
    CostCentre(CC c) : p_(new Body{std::move(c), 1}) {}  // NOLINT
    CostCentre(const CostCentre& o) : p_(o.p_) {
        if (p_) ++p_->refs;
    }
    CostCentre(CostCentre&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    CostCentre& operator=(const CostCentre& o) {
        CostCentre(o).swap(*this);
        return *this;
    }
    CostCentre& operator=(CostCentre&& o) noexcept {
        CostCentre(std::move(o)).swap(*this);
        return *this;
    }
    ~CostCentre() {
        if (p_ && --p_->refs == 0) delete p_;
    }
    void swap(CostCentre& o) noexcept {
        const Body* t = p_;
        p_ = o.p_;
        o.p_ = t;
    }

    bool isCC() const { return p_ != nullptr; }
    // The CC, or null for NoCC.
    const CC* ifCC() const { return p_ ? &p_->cc : nullptr; }

    // NoCC equals NoCC; two CCs compare their fields in order (so reading
    // both line numbers once the files agree), even when they are one value.
    bool operator==(const CostCentre& o) const {
        if (!p_ || !o.p_) return !p_ && !o.p_;
        return p_->cc == o.p_->cc;
    }

private:
    struct Body {
        CC cc;
        mutable std::size_t refs;
    };
    const Body* p_ = nullptr;
};

// ---------------------------------------------------------------- instructions and lines

struct Insn {
    AnnotationSet anns;
    Opcode op;
    SharedVec<Operand> operands;
    bool operator==(const Insn&) const = default;
};

struct Pseudo { std::int32_t line; std::string text; bool operator==(const Pseudo&) const = default; };
struct Label { std::int32_t line; std::string text; bool operator==(const Label&) const = default; };
struct Real {
    std::int32_t line;
    CostCentre cc;
    Insn insn;
    bool operator==(const Real&) const = default;
};
struct AsmLine : std::variant<Pseudo, Label, Real> {
    using variant::variant;
};

// A basic block: a non-empty list of lines.
using BasicBlock = std::vector<AsmLine>;
// A block with the increment of its instruction count (use_bb's): the
// increment's lines (none when the block holds no input instruction),
// numbered `line`, go before the block's lines.
struct CountedBlock {
    std::int32_t line = 0;
    std::span<const Insn> increment;
    BasicBlock lines;

    // The line of one instruction of the increment.
    AsmLine incrementLine(const Insn& i) const { return AsmLine(std::in_place_type<Real>, line, NoCC{}, i); }
};

// ---------------------------------------------------------------- walker names, print mode

struct StabName { std::string text; };
struct PlainName { std::string text; };
using StabItem = std::variant<StabName, PlainName>;

enum class PPMode : std::uint8_t { PPDebug, PPFinal };

// ---------------------------------------------------------------- helpers and shared constants

inline bool isRealLine(const AsmLine& l) { return std::holds_alternative<Real>(l); }
inline std::int32_t lineNumberOf(const AsmLine& l) {
    return std::visit([](const auto& x) { return x.line; }, l);
}

// True for SomeAnns of the empty list: an instruction still to be annotated.
inline bool isUnannotated(const AnnotationSet& s) {
    const SomeAnns* a = std::get_if<SomeAnns>(&s);
    return a && a->walk().empty();
}

const AnnotationSet& someAnnsNone();
const Insn& insnPushfl();
const Insn& insnPopfl();
const SignedFormula& posNum4();

// Builders used throughout.
inline Const constOf(SignedFormula t) { return Const{{std::move(t)}}; }
inline SignedFormula posNum(std::string n) { return Pos{UF_NUM{std::move(n)}}; }
inline SignedFormula posName(std::string n) { return Pos{UF_NAME{std::move(n)}}; }
inline SignedFormula posLabel(std::string n) { return Pos{UF_LABEL{std::move(n)}}; }

}  // namespace pellork
