#include "model/Pretty.h"

#include <array>
#include <cstring>

#include "model/AnnotationQueries.h"
#include "model/Digits.h"

namespace pellork {

// ---------------------------------------------------------------- the printer
//
// The program text is most of what the program writes, so every form is
// written through a raw cursor: short pieces of known size (register
// names, an opcode with its tab) are copied as whole fixed-width blocks
// and the cursor advanced by their real length. Each put function writes
// at p, asking the buffer for room as it goes, and returns the text's end;
// the print functions commit that end.

namespace {

// A text of at most 15 bytes in a 16-byte block.
struct Piece {
    char text[16];
    std::uint8_t size;
};

// The three parts together must fit the 16 bytes of text, as the loop does not check. The bytes
// behind them stay zero and are not counted in size.
Piece pieceOf(std::string_view before, std::string_view s, std::string_view after) {
    Piece p{};
    std::size_t n = 0;
    for (std::string_view part : {before, s, after})
        for (char c : part) p.text[n++] = c;
    p.size = static_cast<std::uint8_t>(n);
    return p;
}

// The register names (at most kMaxRegisterName bytes).
const std::array<Piece, kRegisterCount> kRegPieces = [] {
    std::array<Piece, kRegisterCount> v{};
    for (int r = 0; r < kRegisterCount; ++r) v[r] = pieceOf("", registerName(static_cast<Register>(r)), "");
    return v;
}();

// Tab, mnemonic and blank (at most 9 bytes); the blank only counts when
// operands follow.
const std::array<Piece, kOpcodeCount> kInsnLeads = [] {
    std::array<Piece, kOpcodeCount> v{};
    // The index is the opcode's ordinal, which putInsn uses for the lookup. The mnemonic movl
    // gives a tab, "movl" and a blank, with size 6.
    for (int o = 0; o < kOpcodeCount; ++o) v[o] = pieceOf("\t", opcodeMnemonic(opcodeFromOrdinal(o)), " ");
    return v;
}();

inline char* putText(TextBuffer& b, char* p, std::string_view s) { return putBytes(b.room(p, s.size()), s); }

inline char* putChar(TextBuffer& b, char* p, char c) {
    p = b.room(p, 1);
    *p = c;
    return p + 1;
}

// Needs 16 bytes of room at p.
inline char* putReg(char* p, Register r) {
    const Piece& piece = kRegPieces[static_cast<std::size_t>(r)];
    // A fixed 8 bytes cover the longest name, such as %st(1) with 6. For %eax the cursor moves by
    // 4, and what is written next covers the surplus bytes.
    std::memcpy(p, piece.text, 8);
    return p + piece.size;
}

char* putUnsigned(TextBuffer& b, char* p, const UnsignedFormula& f);

// The text of a name, number or label.
inline const std::string* leafText(const UnsignedFormula& f) {
    switch (f.index()) {
    case 0: return &std::get_if<UF_NUM>(&f)->text;
    case 1: return &std::get_if<UF_NAME>(&f)->text;
    case 2: return &std::get_if<UF_LABEL>(&f)->text;
    default: return nullptr;
    }
}

char* putUnsigned(TextBuffer& b, char* p, const UnsignedFormula& f) {
    const UnsignedFormula* cur = &f;
    for (;;) {
        // A leaf is the last factor and ends the loop; past this line cur is a product, so the
        // get_if below finds one.
        if (const std::string* t = leafText(*cur)) return putText(b, p, *t);
        const UF_TIMES* t = std::get_if<UF_TIMES>(cur);
        p = putUnsigned(b, p, *t->left);
        p = putChar(b, p, '*');
        cur = t->right.get();
    }
}

char* putTerms(TextBuffer& b, char* p, const Const& c) {
    // Kept as an offset, because the room calls made while writing the terms can change where the
    // text lies.
    std::size_t start = static_cast<std::size_t>(p - b.begin());
    // Every "+" at the very beginning of the text is dropped: a positive
    // first term is written without its sign, then any "+" its own text
    // starts with goes too.
    const std::size_t count = c.terms.size();
    for (std::size_t k = 0; k < count; ++k) {
        const SignedFormula& t = c.terms[k];
        if (const Neg* n = std::get_if<Neg>(&t)) {
            p = putChar(b, p, '-');
            p = putUnsigned(b, p, n->f);
        } else {
            if (k) p = putChar(b, p, '+');
            p = putUnsigned(b, p, std::get_if<Pos>(&t)->f);
        }
    }
    char* s = b.begin() + start;
    // A "+" can stand here if the first term's own text starts with one, or if that text is empty
    // and a positive term follows. The terms "+5" and -3 give "+5-3" and then "5-3". Source and
    // target overlap, hence memmove.
    if (s < p && *s == '+') {
        char* k = s;
        while (k < p && *k == '+') ++k;
        std::memmove(s, k, static_cast<std::size_t>(p - k));
        p -= k - s;
    }
    return p;
}

// Most constants are one positive name, number or label, whose text is
// the constant's text unless it starts with "+"; a negative one (a
// displacement below the frame pointer) is its text behind the "-".
[[gnu::always_inline]] inline char* putConst(TextBuffer& b, char* p, const Const& c) {
    if (c.terms.size() == 1) {
        const SignedFormula& t = c.terms[0];
        if (const Pos* pos = std::get_if<Pos>(&t)) {
            if (const std::string* text = leafText(pos->f))
                if (!text->empty() && (*text)[0] != '+') return putText(b, p, *text);
        } else if (const std::string* text = leafText(std::get_if<Neg>(&t)->f)) {
            p = b.room(p, text->size() + 1);
            *p = '-';
            return putBytes(p + 1, *text);
        }
    }
    return putTerms(b, p, c);
}

[[gnu::always_inline]] inline char* putAddrMode(TextBuffer& b, char* p, const AddrMode& a) {
    switch (a.index()) {
    case 0: {
        const AM_B& m = *std::get_if<AM_B>(&a);
        p = b.room(p, 24);
        *p++ = '(';
        p = putReg(p, m.base);
        *p++ = ')';
        return p;
    }
    case 1: {
        const AM_BI& m = *std::get_if<AM_BI>(&a);
        p = b.room(p, 40);
        *p++ = '(';
        p = putReg(p, m.base);
        *p++ = ',';
        p = putReg(p, m.index);
        *p++ = ')';
        return p;
    }
    case 2: {
        const AM_IS& m = *std::get_if<AM_IS>(&a);
        p = b.room(p, 40 + m.scale.size());
        *p++ = '(';
        *p++ = ',';
        p = putReg(p, m.index);
        *p++ = ',';
        p = putBytes(p, m.scale);
        *p++ = ')';
        return p;
    }
    default: {
        const AM_BIS& m = *std::get_if<AM_BIS>(&a);
        p = b.room(p, 40 + m.scale.size());
        *p++ = '(';
        p = putReg(p, m.base);
        *p++ = ',';
        p = putReg(p, m.index);
        *p++ = ',';
        p = putBytes(p, m.scale);
        *p++ = ')';
        return p;
    }
    }
}

[[gnu::always_inline]] inline char* putOperand(TextBuffer& b, char* p, const Operand& o) {
    const Operand* cur = &o;
    while (const OP_STAR* s = std::get_if<OP_STAR>(cur)) {
        p = putChar(b, p, '*');
        cur = s->inner.get();
    }
    switch (cur->index()) {
    case 0:
        p = b.room(p, 16);
        return putReg(p, std::get_if<OP_REG>(cur)->reg);
    case 1:
        p = putChar(b, p, '$');
        return putConst(b, p, std::get_if<OP_LIT>(cur)->c);
    case 2: return putConst(b, p, std::get_if<OP_D>(cur)->c);
    case 3: {
        const OP_DA& x = *std::get_if<OP_DA>(cur);
        p = putConst(b, p, x.c);
        return putAddrMode(b, p, x.m);
    }
    default: return putAddrMode(b, p, std::get_if<OP_A>(cur)->m);
    }
}

// An instruction's mnemonic and operands, behind a tab when `tab` is set
// (as an instruction line starts).
template <class Ops>
[[gnu::always_inline]] inline char* putInsn(TextBuffer& b, char* p, Opcode op, const Ops& operands, bool tab) {
    const Piece& lead = kInsnLeads[static_cast<std::size_t>(ordinal(op))];
    const std::size_t count = operands.size();
    const std::size_t skip = tab ? 0 : 1;
    p = b.room(p, 16);
    std::memcpy(p, lead.text + skip, 16 - skip);
    if (count == 0) return p + lead.size - 1 - skip;
    p += lead.size - skip;
    for (std::size_t k = 0; k < count; ++k) {
        if (k) p = putChar(b, p, ',');
        p = putOperand(b, p, operands[k]);
    }
    return p;
}

char* putAnnotation(TextBuffer& b, char* p, const Annotation& a) {
    if (const AnnC* c = std::get_if<AnnC>(&a)) return putText(b, p, c->text);
    const auto access = [&](char kind, std::int32_t size, const Operand& op) {
        p = b.room(p, 14);
        *p++ = kind;
        p = writeInt(p, size);
        *p++ = ':';
        *p++ = ' ';
        return putOperand(b, p, op);
    };
    if (const AnnR* r = std::get_if<AnnR>(&a)) return access('r', r->size, r->op);
    if (const AnnM* m = std::get_if<AnnM>(&a)) return access('m', m->size, m->op);
    const AnnW& w = std::get<AnnW>(a);
    return access('w', w.size, w.op);
}

// The debugging form's annotations behind an instruction's text, which
// starts at `start`: the marker from column 36 on, the annotations joined
// by three blanks.
char* putAnnotations(TextBuffer& b, char* p, std::size_t start, const AnnotationSet& anns) {
    const SomeAnns* some = std::get_if<SomeAnns>(&anns);
    if (!some) return p;
    const std::vector<Annotation>& list = some->walk();
    if (list.empty()) return p;
    const std::size_t width = static_cast<std::size_t>(p - b.begin()) - start;
    const std::size_t pad = width < 36 ? 36 - width : 0;
    bool anyAccess = false;
    for (const auto& a : list) anyAccess = anyAccess || isNotAnnC(a);
    p = b.room(p, pad + 7);
    std::memset(p, ' ', pad);
    p += pad;
    p = putBytes(p, anyAccess ? " # ANN " : " #     ");
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) p = putText(b, p, kAnnotationSeparator);
        p = putAnnotation(b, p, list[i]);
    }
    return p;
}

template <class Ops>
char* putInsnMode(TextBuffer& b, char* p, PPMode m, const AnnotationSet& anns, Opcode op, const Ops& operands,
                  bool tab) {
    const std::size_t start = static_cast<std::size_t>(p - b.begin());
    p = putInsn(b, p, op, operands, tab);
    return m == PPMode::PPFinal ? p : putAnnotations(b, p, start, anns);
}

char* putCostCentre(TextBuffer& b, char* p, const CC& c) {
    p = putText(b, p, c.file);
    p = putChar(b, p, ':');
    p = b.room(p, 11);
    p = writeInt(p, c.line.value());
    p = putChar(b, p, ' ');
    return putText(b, p, c.func);
}

char* putAsmLine(TextBuffer& b, char* p, PPMode m, const AsmLine& l) {
    const bool debug = m == PPMode::PPDebug;
    switch (l.index()) {
    case 0:
        if (debug) p = putText(b, p, "P: ");
        return putText(b, p, std::get_if<Pseudo>(&l)->text);
    case 1:
        if (debug) p = putText(b, p, "L: ");
        return putText(b, p, std::get_if<Label>(&l)->text);
    default: {
        const Real& r = *std::get_if<Real>(&l);
        if (!debug) return putInsn(b, p, r.insn.op, r.insn.operands, true);
        p = putText(b, p, "R:        ");
        p = putInsnMode(b, p, m, r.insn.anns, r.insn.op, r.insn.operands, false);
        if (const CC* c = r.cc.ifCC()) {
            p = putText(b, p, "\n             CC = ");
            p = putCostCentre(b, p, *c);
        }
        return p;
    }
    }
}

// Runs put(b, b.cursor(), args...) and ends the text where it ends.
template <class Put, class... Args>
void print(TextBuffer& b, Put put, const Args&... args) {
    b.commit(put(b, b.cursor(), args...));
}

}  // namespace

void printOperand(TextBuffer& b, const Operand& o) { print(b, putOperand, o); }

void printInsn(TextBuffer& b, PPMode m, const AnnotationSet& anns, Opcode op, const std::vector<Operand>& ops) {
    b.commit(putInsnMode(b, b.cursor(), m, anns, op, ops, false));
}

void printAsmLine(TextBuffer& b, PPMode m, const AsmLine& l) { b.commit(putAsmLine(b, b.cursor(), m, l)); }

void printBlock(TextBuffer& b, PPMode m, const BasicBlock& blk) {
    b.append("{ -- basic block\n");
    for (const auto& l : blk) {
        printAsmLine(b, m, l);
        b.put('\n');
    }
    b.put('}');
}

void printPreLine(TextBuffer& b, const PreLine& p) {
    b.append(std::holds_alternative<PrePseudo>(p)  ? "preP: "
             : std::holds_alternative<PreLabel>(p) ? "preL: "
                                                   : "preR: ");
    b.append(p.text());
}

void writeFinalInsnLine(TextBuffer& b, const Insn& i) {
    if (i.operands.empty()) {
        // Tab and mnemonic; the newline takes the blank's place.
        const Piece& lead = kInsnLeads[static_cast<std::size_t>(ordinal(i.op))];
        char* p = b.room(b.cursor(), 16);
        std::memcpy(p, lead.text, 16);
        p[lead.size - 1] = '\n';
        b.commit(p + lead.size);
        return;
    }
    char* p = putInsn(b, b.cursor(), i.op, i.operands, true);
    p = putChar(b, p, '\n');
    b.commit(p);
}

}  // namespace pellork
