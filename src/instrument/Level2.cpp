#include "instrument/Level2.h"

#include "model/LineStore.h"

#include <array>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "instrument/CcTable.h"
#include "instrument/Peephole.h"
#include "instrument/Render.h"
#include "model/ListUtils.h"
#include "model/Output.h"
#include "model/Pretty.h"
#include "model/Show.h"
#include "x86/Classify.h"

namespace pellork {

namespace {

// ---------------------------------------------------------------- shared constants

// The first term of every record operand: the immediate address of the records.
const SignedFormula& posMagicBucketsImm() {
    static const SignedFormula v = posLabel("$.Lzorvane_magic_buckets");
    return v;
}

AnnotationSet commentSet(const char* text) { return SomeAnns{{AnnC{text}}, nullptr}; }

const AnnotationSet& saveAnns() {
    static const AnnotationSet v = commentSet("save");
    return v;
}

const AnnotationSet& restAnns() {
    static const AnnotationSet v = commentSet("rest");
    return v;
}

// Access kinds in the order read, modify, write.
enum Kind : std::size_t { kRead, kModify, kWrite };

// The numbered comments of the three middle instructions, per kind.
const std::array<AnnotationSet, 3>& stepAnns(Kind kind) {
    static const std::array<std::array<AnnotationSet, 3>, 3> v = {{
        {commentSet("rd-1"), commentSet("rd-2"), commentSet("rd-3")},
        {commentSet("mo-1"), commentSet("mo-2"), commentSet("mo-3")},
        {commentSet("wr-1"), commentSet("wr-2"), commentSet("wr-3")},
    }};
    return v[kind];
}

const std::string& hookPrefix(Kind kind) {
    static const std::array<std::string, 3> v = {"zorvane_hook_Rd", "zorvane_hook_Mo",
                                                 "zorvane_hook_Wr"};
    return v[kind];
}

const std::vector<Insn>& hookSaveInsns() {
    static const std::vector<Insn> v = {
        Insn{saveAnns(), Opcode::O_pushl, {OP_REG{Register::EAX}}},
        Insn{saveAnns(), Opcode::O_pushl, {OP_REG{Register::EBX}}},
    };
    return v;
}

const std::vector<Insn>& hookRestInsns() {
    static const std::vector<Insn> v = {
        Insn{restAnns(), Opcode::O_popl, {OP_REG{Register::EBX}}},
        Insn{restAnns(), Opcode::O_popl, {OP_REG{Register::EAX}}},
    };
    return v;
}

const SignedFormula& posNum8() {
    static const SignedFormula v = posNum("8");
    return v;
}

const SignedFormula& posNum12() {
    static const SignedFormula v = posNum("12");
    return v;
}

// ---------------------------------------------------------------- the %esp adjustment

bool isEspBased(const AddrMode& m) {
    if (const AM_B* b = std::get_if<AM_B>(&m)) return b->base == Register::ESP;
    if (const AM_BI* b = std::get_if<AM_BI>(&m)) return b->base == Register::ESP;
    if (const AM_BIS* b = std::get_if<AM_BIS>(&m)) return b->base == Register::ESP;
    return false;
}

// The operand whose address the leal computes. By the time the leal runs the
// sequence has pushed %eax and %ebx, so an operand that the instruction names
// relative to %esp lies 8 bytes higher than it reads; the destination of a
// popl 12, because popl forms that address after raising the stack pointer.
// The implicit stack slots are written for the pushed stack already.
Operand lealOperand(const Operand& o, Opcode op, bool implicitStack) {
    if (implicitStack) return o;
    const SignedFormula& extra = op == Opcode::O_popl ? posNum12() : posNum8();
    if (const OP_A* a = std::get_if<OP_A>(&o)) {
        if (isEspBased(a->m)) return OP_DA{constOf(extra), a->m};
    } else if (const OP_DA* d = std::get_if<OP_DA>(&o)) {
        if (isEspBased(d->m)) {
            std::vector<SignedFormula> terms = d->c.terms;
            terms.push_back(extra);
            return Operand(std::in_place_type<OP_DA>, OP_DA{Const{std::move(terms)}, d->m});
        }
    }
    return o;
}

// ---------------------------------------------------------------- sequences

// The operands of the call of kind's hook for an access of `size` bytes,
// built once per kind and size; they stay where they are made (a deque does
// not move its elements when it grows), since accesses keep their address.
const SharedVec<Operand>& callOperands(Kind kind, std::int32_t size) {
    static std::array<std::deque<std::pair<std::int32_t, SharedVec<Operand>>>, 3> made;
    auto& known = made[kind];
    for (const auto& [s, ops] : known)
        if (s == size) return ops;
    known.emplace_back(size, SharedVec<Operand>{OP_D{constOf(posName(hookPrefix(kind) + showInt(size)))}});
    return known.back().second;
}

// [o, %r], moving o in.
SharedVec<Operand> twoOperands(Operand o, Register r) {
    std::vector<Operand> ops;
    ops.reserve(2);
    ops.push_back(std::move(o));
    ops.emplace_back(std::in_place_type<OP_REG>, OP_REG{r});
    return ops;
}

// The parts of one access's sequence that depend on the access.
struct Access {
    const std::array<AnnotationSet, 3>* comments;  // of the leal, the movl and the call
    SharedVec<Operand> lealOperands;
    const SharedVec<Operand>* callOperands;
};

Access accessOf(const Annotation& a, Opcode op, bool implicitStack) {
    Kind kind;
    std::int32_t size;
    const Operand* operand;
    if (const AnnR* r = std::get_if<AnnR>(&a)) {
        kind = kRead;
        size = r->size;
        operand = &r->op;
    } else if (const AnnM* m = std::get_if<AnnM>(&a)) {
        kind = kModify;
        size = m->size;
        operand = &m->op;
    } else if (const AnnW* w = std::get_if<AnnW>(&a)) {
        kind = kWrite;
        size = w->size;
        operand = &w->op;
    } else {
        internal("useAnnot on comment annotation");
    }
    return Access{&stepAnns(kind), twoOperands(lealOperand(*operand, op, implicitStack), Register::EAX),
                  &callOperands(kind, size)};
}

// The instructions that every sequence shares: the two saves, then the two
// restores.
struct FixedInsns {
    const std::vector<Insn>& saves = hookSaveInsns();
    const std::vector<Insn>& rests = hookRestInsns();
};

// Instruction `step` (0 to 6) of an access's sequence, loading `record`.
Insn sequenceInsn(const FixedInsns& fixed, const Access& a, const SharedVec<Operand>& record, std::size_t step) {
    switch (step) {
    case 0:
    case 1: return fixed.saves[step];
    case 2: return Insn{(*a.comments)[0], Opcode::O_leal, a.lealOperands};
    case 3: return Insn{(*a.comments)[1], Opcode::O_movl, record};
    case 4: return Insn{(*a.comments)[2], Opcode::O_call, *a.callOperands};
    default: return fixed.rests[step - 5];
    }
}

SharedVec<Operand> recordOperands(std::int32_t k) { return twoOperands(recordOperand(k), Register::EBX); }

// ---------------------------------------------------------------- the text of a hook call's head

// What the text of a hook call needs of one access.
struct AccessRef {
    Kind kind;
    std::int32_t size;
    const Operand* operand;
};

AccessRef accessRefOf(const Annotation& a) {
    if (const AnnR* r = std::get_if<AnnR>(&a)) return {kRead, r->size, &r->op};
    if (const AnnM* m = std::get_if<AnnM>(&a)) return {kModify, m->size, &m->op};
    if (const AnnW* w = std::get_if<AnnW>(&a)) return {kWrite, w->size, &w->op};
    internal("useAnnot on comment annotation");
}

// The final text of lealOperand(o, op, implicitStack), without making it:
// the displacement of an operand based on %esp gets the pushed words as one
// more term, which is its whole text when it had none of its own.
void appendLealOperand(TextBuffer& out, const Operand& o, Opcode op, bool implicitStack) {
    if (!implicitStack) {
        const std::string_view extra = op == Opcode::O_popl ? "12" : "8";
        if (const OP_A* a = std::get_if<OP_A>(&o)) {
            if (isEspBased(a->m)) {
                out.append(extra);
                printAddrMode(out, a->m);
                return;
            }
        } else if (const OP_DA* d = std::get_if<OP_DA>(&o)) {
            if (isEspBased(d->m)) {
                const std::size_t start = out.size();
                printConst(out, d->c);
                // A constant's text never starts with "+": the sign of the
                // added term goes only behind text of the constant's own.
                if (out.size() != start) out.put('+');
                out.append(extra);
                printAddrMode(out, d->m);
                return;
            }
        }
    }
    printOperand(out, o);
}

// The constant pieces of the head's text around the leal operand, the
// record number and the size.
constexpr std::string_view kHeadLead = "\tpushl %eax\n\tpushl %ebx\n\tleal ";
constexpr std::string_view kHeadRecord = ",%eax\n\tmovl $.Lzorvane_magic_buckets+";
constexpr std::string_view kHeadCall[3] = {",%ebx\n\tcall zorvane_hook_Rd", ",%ebx\n\tcall zorvane_hook_Mo",
                                           ",%ebx\n\tcall zorvane_hook_Wr"};
// The head's bytes besides the operand's: the pieces, the record number and
// the size (at most 11 bytes each).
constexpr std::size_t kHeadFixedBytes = kHeadLead.size() + kHeadRecord.size() + kHeadCall[0].size() + 2 * 11;

inline char* put(char* p, std::string_view s) {
    copyBytes(p, s.data(), s.size());
    return p + s.size();
}

// Writes the head's text at p, which has room for kHeadFixedBytes and the
// operand's text; returns its end.
char* writeHead(char* p, Kind kind, std::int32_t size, std::string_view operand, std::string_view record) {
    p = put(p, kHeadLead);
    p = put(p, operand);
    p = put(p, kHeadRecord);
    p = put(p, record);
    p = put(p, kHeadCall[kind]);
    return writeInt(p, size);
}

// Appends the head's text, `record` being the text of 28k and `operand`
// the leal operand's.
void appendHead(std::string& out, Kind kind, std::int32_t size, std::string_view operand,
                std::string_view record) {
    const std::size_t start = out.size();
    out.resize(start + kHeadFixedBytes + operand.size());
    const char* end = writeHead(out.data() + start, kind, size, operand, record);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

// The hook calls in front of one instrumented instruction: seven
// instructions per access, in the order of its annotations, all loading the
// instruction's one record. Made one instruction at a time as they are
// written; only the record, the leal operands and the call per access are
// made for the instruction, everything else is shared.
class HookCalls {
public:
    // Instruction number k with instruction i. The whole annotation list is
    // taken: a failure pending behind the first access is raised here, as is
    // a comment among the annotations, before any call exists.
    void reset(std::int32_t k, const Insn& i) {
        const std::vector<Annotation>& anns = annsOf(i.anns);
        accesses_.clear();
        for (std::size_t idx = 0; idx < anns.size(); ++idx)
            accesses_.push_back(accessOf(anns[idx], i.op, isImplicitStackAnn(i.op, idx, anns.size())));
        record_ = recordOperands(k);
    }
    std::size_t size() const { return 7 * accesses_.size(); }
    Insn at(std::size_t j) const { return sequenceInsn(fixed_, accesses_[j / 7], record_, j % 7); }

private:
    FixedInsns fixed_;
    std::vector<Access> accesses_;
    SharedVec<Operand> record_;
};

}  // namespace

Operand recordOperand(std::int32_t k) {
    std::vector<SignedFormula> terms;
    terms.reserve(2);
    terms.push_back(posMagicBucketsImm());
    terms.push_back(posNum(showInt(28 * k)));
    return Operand(std::in_place_type<OP_D>, OP_D{Const{std::move(terms)}});
}

std::vector<Insn> useAnnot(std::int32_t k, const Annotation& a, Opcode op, bool implicitStack) {
    const Access access = accessOf(a, op, implicitStack);
    const SharedVec<Operand> record = recordOperands(k);
    std::vector<Insn> out;
    out.reserve(7);
    const FixedInsns fixed;
    for (std::size_t step = 0; step < 7; ++step) out.push_back(sequenceInsn(fixed, access, record, step));
    return out;
}

void appendHookHead(std::string& out, std::int32_t k, const Annotation& a, Opcode op, bool implicitStack) {
    const AccessRef access = accessRefOf(a);
    TextBuffer operand(64);
    appendLealOperand(operand, *access.operand, op, implicitStack);
    char record[12];
    appendHead(out, access.kind, access.size, operand.view(),
               std::string_view(record, static_cast<std::size_t>(writeInt(record, 28 * k) - record)));
}

std::vector<AsmLine> hookLines(std::int32_t n, const CostCentre& c, Insn i,
                               std::vector<Insn> sequences) {
    std::vector<AsmLine> out;
    out.reserve(sequences.size() + 1);
    for (auto& s : sequences) out.push_back(Real{n, c, std::move(s)});
    out.push_back(Real{n, c, std::move(i)});
    return out;
}

std::pair<std::int32_t, std::vector<AsmLine>> synthLine2(std::int32_t k, AsmLine line) {
    Real* r = std::get_if<Real>(&line);
    if (!r || !hasAccessAnn(r->insn.anns)) {
        std::vector<AsmLine> same;
        same.push_back(std::move(line));
        return {k, std::move(same)};
    }
    HookCalls hooks;
    hooks.reset(k, r->insn);
    std::vector<Insn> sequences;
    sequences.reserve(hooks.size());
    for (std::size_t j = 0; j < hooks.size(); ++j) sequences.push_back(hooks.at(j));
    return {k + 1, hookLines(r->line, r->cc, std::move(r->insn), std::move(sequences))};
}

namespace {

// Takes the whole stage, handing `keep` each line with whether it is
// instrumented, gathers the supplied cost centres and checks that every
// instrumented instruction has its cost centre.
template <class Keep>
void holdProgram(Generator<AsmLine>& ccs, CcTableBuilder& supplied, Keep keep) {
    std::size_t used = 0;
    while (auto l = ccs.pull()) {
        bool instrumented = false;
        if (const Real* r = std::get_if<Real>(&*l)) {
            instrumented = hasAccessAnn(r->insn.anns);
            if (instrumented) ++used;
            if (r->cc.isCC()) supplied.add(r->cc);
        }
        keep(*l, instrumented);
    }
    if (supplied.points() != used) internal("doFile: cc supply/usage mismatch\n");
}

}  // namespace

Generator<AsmLine> synthLevel2(Generator<AsmLine> ccs) {
    // Everything before the first line: the whole stage, its count of
    // instrumented instructions and the cost centres it supplies.
    LineStore held;
    CcTableBuilder supplied;
    holdProgram(ccs, supplied, [&](const AsmLine& l, bool instrumented) { held.push(l, instrumented); });

    // The lines as synthLine2 makes them, threading the instruction number,
    // each hook line made as it is delivered.
    std::int32_t k = 0;
    HookCalls hooks;
    LineStore::Reader lines = held.read();
    bool instrumented;
    while (AsmLine* l = lines.next(instrumented)) {
        if (instrumented) {
            const Real& r = std::get<Real>(*l);
            hooks.reset(k++, r.insn);
            for (std::size_t j = 0; j < hooks.size(); ++j) {
                AsmLine h(std::in_place_type<Real>, r.line, r.cc, hooks.at(j));
                co_yield std::move(h);
            }
        }
        co_yield std::move(*l);
    }

    Generator<AsmLine> table = supplied.table();
    while (auto t = table.pull()) co_yield std::move(*t);
}

namespace {

// ---------------------------------------------------------------- the program held as text

// A line of the final text as the peephole pass sees it: the text (without
// its newline), the shape of the line it stands for and, for a Real line,
// whether it and the line behind it are a counter increment pair. A silent
// line (a debugging directive) takes its place in the pass but is not
// written.
struct TextLine {
    std::string_view text;
    PeepShape shape = PeepShape::NotReal;
    bool pairStart = false;
    bool silent = false;
};

// The pair test of the pass, found when the pair was held: the pass only
// tests lines that were neighbours in the synthesised program (a line the
// pass dropped is a popfl or pushfl, and the adcl in front of one starts no
// pair either way).
struct TextLineScan {
    static PeepShape shape(const TextLine& l) { return l.shape; }
    static bool pair(const TextLine& l, const TextLine&) { return l.pairStart; }
};

// The held program: its final text and, for every instrumented instruction,
// what its hook calls need (the kind, size and leal operand text of each
// access), as records in blocks of bytes, read back as the synthesised
// lines. A failure pending in an instrumented instruction is kept and raised
// when the reading reaches it; nothing behind it is kept, since nothing
// behind it is ever written.
class HeldText {
public:
    // Appends a line of the cost-centre stage.
    void add(const AsmLine& l, bool instrumented);
    // The synthesised program's lines, then the table's (the store is spent).
    Generator<TextLine> lines(CcTableBuilder table);

private:
    // A record is a tag byte and what its kind needs: a text line its
    // length and bytes (the tag holds its shape and the pair and silent
    // bits); the hook calls of an instruction their count, then per access
    // its kind byte, its size (4 bytes) and the length and bytes of its leal
    // operand's text; the failure nothing. Lengths are in seven-bit groups.
    enum Tag : std::uint8_t { kText = 0, kHooks = 1 << 4, kFailure = 2 << 4 };
    static constexpr std::uint8_t kShapeBits = 3, kPairBit = 1 << 2, kSilentBit = 1 << 3, kKindBits = 3 << 4;
    static constexpr std::size_t kBlock = std::size_t{1} << 18;

    char* room(std::size_t n);
    // Puts a text record; gives its tag.
    char* putText(std::string_view text, PeepShape shape, bool silent);
    void putHooks(const Insn& insn);
    static char* putSize(char* p, std::size_t n);

    std::vector<std::unique_ptr<char[]>> blocks_;
    std::vector<std::size_t> used_;  // of every block but the last, whose end is wp_
    char* wp_ = nullptr;
    char* end_ = nullptr;
    std::exception_ptr failure_;
    // An addl is a pair's start if the line behind it is the matching adcl:
    // its record's tag is set when that line comes.
    char* pendingTag_ = nullptr;
    Insn pendingInsn_{DontAnnMe{}, Opcode::O_nop, {}};
    RepeatedInsnText repeated_;
    TextBuffer scratch_;
    TextBuffer operand_;
    std::string record_;
};

char* HeldText::room(std::size_t n) {
    if (static_cast<std::size_t>(end_ - wp_) >= n) return wp_;
    if (!blocks_.empty()) used_.push_back(static_cast<std::size_t>(wp_ - blocks_.back().get()));
    const std::size_t size = n > kBlock ? n : kBlock;
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(size));
    wp_ = blocks_.back().get();
    end_ = wp_ + size;
    return wp_;
}

// A length in seven-bit groups, low first.
char* HeldText::putSize(char* p, std::size_t n) {
    while (n >= 0x80) {
        *p++ = static_cast<char>(0x80 | (n & 0x7f));
        n >>= 7;
    }
    *p++ = static_cast<char>(n);
    return p;
}

std::size_t takeSize(const char*& p) {
    std::size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= static_cast<std::size_t>(b & 0x7f) << shift;
        if (b < 0x80) return n;
    }
}

char* HeldText::putText(std::string_view text, PeepShape shape, bool silent) {
    char* p = room(1 + 10 + text.size());
    *p = static_cast<char>(kText | static_cast<std::uint8_t>(shape) | (silent ? kSilentBit : 0));
    char* q = putSize(p + 1, text.size());
    copyBytes(q, text.data(), text.size());
    wp_ = q + text.size();
    return p;
}

void HeldText::putHooks(const Insn& insn) {
    // Every failure of the instruction is raised here: a failure pending
    // behind the first access, then a comment among the accesses.
    const std::vector<Annotation>& anns = annsOf(insn.anns);
    for (const Annotation& a : anns)
        if (!isNotAnnC(a)) internal("useAnnot on comment annotation");
    // The record is made whole first: it must lie in one block.
    record_.clear();
    for (std::size_t idx = 0; idx < anns.size(); ++idx) {
        const AccessRef a = accessRefOf(anns[idx]);
        operand_.clear();
        appendLealOperand(operand_, *a.operand, insn.op, isImplicitStackAnn(insn.op, idx, anns.size()));
        char head[1 + 4 + 10];
        head[0] = static_cast<char>(a.kind);
        std::memcpy(head + 1, &a.size, 4);
        record_.append(head, static_cast<std::size_t>(putSize(head + 5, operand_.size()) - head));
        record_ += operand_.view();
    }
    char* p = room(1 + 10 + record_.size());
    *p = static_cast<char>(kHooks);
    p = putSize(p + 1, anns.size());
    copyBytes(p, record_.data(), record_.size());
    wp_ = p + record_.size();
}

void HeldText::add(const AsmLine& l, bool instrumented) {
    if (failure_) return;
    const Real* r = std::get_if<Real>(&l);
    if (pendingTag_) {
        if (r && !instrumented && isCounterIncrPair(pendingInsn_.op, pendingInsn_.operands, r->insn))
            *pendingTag_ = static_cast<char>(*pendingTag_ | kPairBit);
        pendingTag_ = nullptr;
        pendingInsn_.operands = {};
    }
    if (!r) {
        // A debugging directive is not written: only its place is kept.
        if (const Pseudo* p = std::get_if<Pseudo>(&l)) {
            const bool silent = isStabDirective(p->text);
            putText(std::string_view(p->text).substr(0, silent ? 0 : p->text.size()), PeepShape::NotReal, silent);
        } else {
            putText(std::get<Label>(l).text, PeepShape::NotReal, false);
        }
        return;
    }
    if (instrumented) {
        try {
            putHooks(r->insn);
        } catch (...) {
            failure_ = std::current_exception();
            char* p = room(1);
            *p = static_cast<char>(kFailure);
            wp_ = p + 1;
            return;
        }
    }
    scratch_.clear();
    writeFinalInsnText(scratch_, r->insn, repeated_);
    const std::string_view text = scratch_.view();
    char* tag = putText(text.substr(0, text.size() - 1), peepShapeOf(r->insn), false);
    if (r->insn.op == Opcode::O_addl) {
        pendingTag_ = tag;
        pendingInsn_ = r->insn;
    }
}

Generator<TextLine> HeldText::lines(CcTableBuilder table) {
    // The texts made here (the hook calls, the table's lines) are kept in a
    // ring while the pass may hold them: it holds fewer lines than the ring.
    constexpr std::size_t kMade = 2 * kPeepholeWindow;
    // The lines the pass holds, and the one it took last, lie in as many
    // blocks at most (a block holds at least one record): older blocks are
    // given back.
    constexpr std::size_t kKept = kPeepholeWindow + 1;
    std::array<std::string, kMade> made;
    std::size_t nextMade = 0;
    // The final text of the restores behind a call's text: the first alone
    // (the last call's final popl is a line of its own), and both.
    static const std::array<std::string_view, 2> kRests = {"\n\tpopl %ebx", "\n\tpopl %ebx\n\tpopl %eax"};
    static const std::string_view kLastPop = "\tpopl %eax";
    if (!blocks_.empty()) used_.push_back(static_cast<std::size_t>(wp_ - blocks_.back().get()));
    std::int32_t k = 0;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
        if (b >= kKept) blocks_[b - kKept].reset();
        const char* p = blocks_[b].get();
        const char* const end = p + used_[b];
        while (p < end) {
            const auto tag = static_cast<std::uint8_t>(*p++);
            if ((tag & kKindBits) == kText) {
                TextLine line;
                const std::size_t n = takeSize(p);
                line.text = std::string_view(p, n);
                p += n;
                line.shape = static_cast<PeepShape>(tag & kShapeBits);
                line.pairStart = tag & kPairBit;
                line.silent = tag & kSilentBit;
                co_yield std::move(line);
                continue;
            }
            if ((tag & kKindBits) == kFailure) std::rethrow_exception(failure_);
            // The hook calls of an instrumented instruction: each one
            // text line, but for the last call's final popl.
            const std::size_t count = takeSize(p);
            char record[12];
            const std::string_view recordText(record,
                                              static_cast<std::size_t>(writeInt(record, 28 * k++) - record));
            for (std::size_t idx = 0; idx < count; ++idx) {
                const Kind kind = static_cast<Kind>(*p++);
                std::int32_t size;
                std::memcpy(&size, p, 4);
                p += 4;
                const std::size_t n = takeSize(p);
                const std::string_view operand(p, n);
                p += n;
                const bool last = idx + 1 == count;
                std::string& text = made[nextMade++ % kMade];
                text.clear();
                appendHead(text, kind, size, operand, recordText);
                text += kRests[last ? 0 : 1];
                TextLine call;
                call.text = text;
                co_yield std::move(call);
                if (last) {
                    TextLine pop;
                    pop.text = kLastPop;
                    pop.shape = PeepShape::Real;
                    co_yield std::move(pop);
                }
            }
        }
    }
    // The last blocks stay: the pass may hold their lines while it takes
    // the table's first ones.
    Generator<AsmLine> rows = table.tableText();
    while (AsmLine* l = rows.pull()) {
        std::string& text = made[nextMade++ % kMade];
        text = std::move(std::get<Pseudo>(*l).text);
        TextLine row;
        row.text = text;
        co_yield std::move(row);
    }
}

}  // namespace

void writeLevel2Text(Generator<AsmLine> ccs, Output& out) {
    HeldText held;
    CcTableBuilder supplied;
    holdProgram(ccs, supplied, [&](const AsmLine& l, bool instrumented) { held.add(l, instrumented); });
    Generator<TextLine> lines = peepholeScan<TextLine, TextLineScan>(held.lines(std::move(supplied)));
    TextBuffer& text = out.buffer();
    while (TextLine* l = lines.pull()) {
        if (l->silent) continue;
        text.appendLine(l->text);
        out.lineDone();
    }
}

}  // namespace

