/*
 * Turns the model's assembly values, from registers up to lines and blocks, into text by two
 * parallel routes. The append functions add to the end of a string, the larger built from the
 * smaller, and most pp functions wrap one of them around a fresh string. The put functions write
 * only the final form, through a raw cursor p into a TextBuffer: each takes the cursor and returns
 * it moved past its text, and writeFinalInsnLine commits the result. Both routes have to give the
 * same final text, so a change to one must be made in the other too.
 */
#include "model/Pretty.h"

#include <array>
#include <cstring>

#include "model/ListUtils.h"
#include "model/Output.h"

namespace pellork {

// The table is indexed by the enum's value, so its order must be that of Register, where %edi
// comes before %esi but %si before %di. The table in showRegister follows the same order.
std::string_view ppReg(Register r) {
    static constexpr std::string_view kNames[kRegisterCount] = {
        "%eax", "%ebx", "%ecx", "%edx", "%edi", "%esi", "%ebp", "%esp",
        "%ax", "%bx", "%cx", "%dx", "%si", "%di", "%bp",
        "%al", "%bl", "%cl", "%dl", "%ah", "%bh", "%ch", "%dh",
        "%st", "%st(1)", "%st(2)", "%st(3)", "%st(4)", "%st(5)", "%st(6)", "%st(7)"};
    return kNames[static_cast<int>(r)];
}

// Writes "*" between factors and no brackets, so a*(b*c) and (a*b)*c both come out as a*b*c. Only
// a left factor costs a recursive call.
void appendUnsignedFormula(std::string& out, const UnsignedFormula& f) {
    // Products nest to the right; walk them without recursion on that side.
    const UnsignedFormula* cur = &f;
    for (;;) {
        if (auto* t = std::get_if<UF_TIMES>(cur)) {
            appendUnsignedFormula(out, *t->left);
            out += '*';
            cur = t->right.get();
            continue;
        }
        if (auto* n = std::get_if<UF_NUM>(cur)) out += n->text;
        else if (auto* s = std::get_if<UF_NAME>(cur)) out += s->text;
        else out += std::get<UF_LABEL>(*cur).text;
        return;
    }
}

static void appendSignedFormula(std::string& out, const SignedFormula& f) {
    if (auto* n = std::get_if<Neg>(&f)) {
        out += '-';
        appendUnsignedFormula(out, n->f);
    } else {
        out += '+';
        appendUnsignedFormula(out, std::get<Pos>(f).f);
    }
}

// Each term is first written with its sign, so the terms 8 and -4 give "+8-4", which is then cut
// to "8-4". The cut begins at start, the length on entry, so text already in out is left alone. A
// constant without terms adds nothing.
void appendConst(std::string& out, const Const& c) {
    std::size_t start = out.size();
    for (const auto& t : c.terms) appendSignedFormula(out, t);
    // Every "+" at the very beginning of the constant's text is dropped.
    std::size_t k = start;
    while (k < out.size() && out[k] == '+') ++k;
    out.erase(start, k - start);
}

void appendAddrMode(std::string& out, const AddrMode& a) {
    std::visit(
        [&](const auto& m) {
            using T = std::decay_t<decltype(m)>;
            out += '(';
            if constexpr (std::is_same_v<T, AM_B>) {
                out += ppReg(m.base);
            } else if constexpr (std::is_same_v<T, AM_BI>) {
                out += ppReg(m.base);
                out += ',';
                out += ppReg(m.index);
            } else if constexpr (std::is_same_v<T, AM_IS>) {
                // There is no base here, but its comma stays to keep the index in second place, as
                // in (,%ecx,4).
                out += ',';
                out += ppReg(m.index);
                out += ',';
                out += m.scale;
            } else {
                out += ppReg(m.base);
                out += ',';
                out += ppReg(m.index);
                out += ',';
                out += m.scale;
            }
            out += ')';
        },
        a);
}

void appendOperand(std::string& out, const Operand& o) {
    const Operand* cur = &o;
    // Each OP_STAR around the operand gives one "*". After the loop cur is another kind, so the
    // visit below has no branch for stars.
    while (auto* s = std::get_if<OP_STAR>(cur)) {
        out += '*';
        cur = s->inner.get();
    }
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, OP_REG>) {
                out += ppReg(x.reg);
            } else if constexpr (std::is_same_v<T, OP_LIT>) {
                out += '$';
                appendConst(out, x.c);
            } else if constexpr (std::is_same_v<T, OP_D>) {
                appendConst(out, x.c);
            } else if constexpr (std::is_same_v<T, OP_DA>) {
                appendConst(out, x.c);
                appendAddrMode(out, x.m);
            } else if constexpr (std::is_same_v<T, OP_A>) {
                appendAddrMode(out, x.m);
            }
        },
        *cur);
}

static void appendAnnotation(std::string& out, const Annotation& a) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, AnnC>) {
                out += x.text;
            } else {
                // Kind letter, size, then operand: an AnnR of size 4 on (%eax) reads "r4: (%eax)".
                out += std::is_same_v<T, AnnR> ? 'r' : std::is_same_v<T, AnnM> ? 'm' : 'w';
                out += std::to_string(x.size);
                out += ": ";
                appendOperand(out, x.op);
            }
        },
        a);
}

// Writes the instruction and, outside the final mode, its annotations behind a "#". With an empty
// list, or a set that is not SomeAnns, the text ends after the operands and is not padded.
static void appendInsnParts(std::string& out, PPMode m, const AnnotationSet& anns, Opcode op,
                            const std::vector<Operand>& ops) {
    std::size_t start = out.size();
    out += ppOpcode(op);
    for (std::size_t i = 0; i < ops.size(); ++i) {
        out += i ? ',' : ' ';
        appendOperand(out, ops[i]);
    }
    if (m == PPMode::PPFinal) return;
    const SomeAnns* some = std::get_if<SomeAnns>(&anns);
    if (!some) return;
    const std::vector<Annotation>& list = some->walk();
    if (list.empty()) return;
    // The width is counted from start, so a prefix already in out does not shift it. The 14
    // characters of "movl %eax,%ebx" get 22 blanks; a text of 36 or more gets none and pushes its
    // annotations to the right.
    std::size_t width = out.size() - start;
    if (width < 36) out.append(36 - width, ' ');
    bool anyAccess = false;
    for (const auto& a : list) anyAccess = anyAccess || isNotAnnC(a);
    // Both markers are 7 characters long, so the annotations of padded lines begin in the same
    // column with either one.
    out += anyAccess ? " # ANN " : " #     ";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += "   ";
        appendAnnotation(out, list[i]);
    }
}

void appendInsn(std::string& out, PPMode m, const Insn& i) { appendInsnParts(out, m, i.anns, i.op, i.operands); }

// Outside the final mode an instruction line can take two lines of text, the second for its cost
// centre. No newline is added at the end; ppBlock puts one after each line.
void appendAsmLine(std::string& out, PPMode m, const AsmLine& l) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, Pseudo>) {
                if (m == PPMode::PPDebug) out += "P: ";
                out += x.text;
            } else if constexpr (std::is_same_v<T, Label>) {
                if (m == PPMode::PPDebug) out += "L: ";
                out += x.text;
            } else {
                if (m == PPMode::PPFinal) {
                    out += '\t';
                    appendInsn(out, m, x.insn);
                    return;
                }
                out += "R:        ";
                appendInsn(out, m, x.insn);
                if (const CC* c = x.cc.ifCC()) {
                    out += "\n             CC = ";
                    out += c->file;
                    out += ':';
                    out += std::to_string(c->line.value());
                    out += ' ';
                    out += c->func;
                }
            }
        },
        l);
}

// ---------------------------------------------------------------- the final form, written raw
//
// The program text is most of what the program writes, so its lines are
// written through a raw cursor: short pieces of known size (register
// names, an opcode with its tab) are copied as whole fixed-width blocks
// and the cursor advanced by their real length.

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

// The register names (at most 6 bytes).
const std::array<Piece, kRegisterCount> kRegPieces = [] {
    std::array<Piece, kRegisterCount> v{};
    for (int r = 0; r < kRegisterCount; ++r) v[r] = pieceOf("", ppReg(static_cast<Register>(r)), "");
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

// The cursor is replaced by what room returns, so a pointer into the buffer from before the call
// must not be used after it. The other put functions follow the same rule.
inline char* putText(TextBuffer& b, char* p, std::string_view s) {
    p = b.room(p, s.size());
    copyBytes(p, s.data(), s.size());
    return p + s.size();
}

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
        // An empty text or one starting with "+" falls through to putTerms, which drops the sign.
        if (const Pos* pos = std::get_if<Pos>(&t)) {
            if (const std::string* text = leafText(pos->f))
                if (!text->empty() && (*text)[0] != '+') return putText(b, p, *text);
        } else if (const std::string* text = leafText(std::get_if<Neg>(&t)->f)) {
            // The "-" comes first, so a "+" in the text is not leading and stays. One request
            // covers sign and text.
            p = b.room(p, text->size() + 1);
            *p = '-';
            copyBytes(p + 1, text->data(), text->size());
            return p + 1 + text->size();
        }
    }
    return putTerms(b, p, c);
}

[[gnu::always_inline]] inline char* putAddrMode(TextBuffer& b, char* p, const AddrMode& a) {
    // The case numbers follow the order of AddrMode's alternatives. Each shape asks for room once,
    // for brackets, commas, registers and scale together. With names of at most 6 bytes the second
    // register starts no later than 8 bytes in, so 40 bytes leave it the 16 that putReg needs; the
    // scale has no fixed length and is added on top.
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
        copyBytes(p, m.scale.data(), m.scale.size());
        p += m.scale.size();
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
        copyBytes(p, m.scale.data(), m.scale.size());
        p += m.scale.size();
        *p++ = ')';
        return p;
    }
    }
}

char* putOperand(TextBuffer& b, char* p, const Operand& o) {
    const Operand* cur = &o;
    while (const OP_STAR* s = std::get_if<OP_STAR>(cur)) {
        p = putChar(b, p, '*');
        cur = s->inner.get();
    }
    // These numbers follow the order of Operand's alternatives. With the stars gone, the default
    // case can only be OP_A.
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

char* putInsn(TextBuffer& b, char* p, const Insn& i) {
    const Piece& lead = kInsnLeads[static_cast<std::size_t>(ordinal(i.op))];
    const std::size_t count = i.operands.size();
    p = b.room(p, 16);
    std::memcpy(p, lead.text, 16);
    // Stops at the blank, so that the next write replaces it: a lead of size 5, such as tab, "ret"
    // and blank, moves the cursor by 4.
    if (count == 0) return p + lead.size - 1;
    p += lead.size;
    for (std::size_t k = 0; k < count; ++k) {
        if (k) p = putChar(b, p, ',');
        p = putOperand(b, p, i.operands[k]);
    }
    return p;
}

}  // namespace

// The cursor is taken from the buffer once, carried through the put functions and handed back by
// commit only after the newline is in place.
void writeFinalInsnLine(TextBuffer& out, const Insn& i) {
    if (i.operands.empty()) {
        // Tab and mnemonic; the newline takes the blank's place.
        const Piece& lead = kInsnLeads[static_cast<std::size_t>(ordinal(i.op))];
        char* p = out.room(out.cursor(), 16);
        std::memcpy(p, lead.text, 16);
        p[lead.size - 1] = '\n';
        out.commit(p + lead.size);
        return;
    }
    char* p = putInsn(out, out.cursor(), i);
    p = putChar(out, p, '\n');
    out.commit(p);
}

// Only instruction lines need the raw cursor; the other kinds carry their finished text. Index 0
// is Pseudo, and with Real ruled out what remains is Label.
void writeFinalLine(TextBuffer& out, const AsmLine& l) {
    if (const Real* r = std::get_if<Real>(&l)) return writeFinalInsnLine(out, r->insn);
    out.appendLine(l.index() == 0 ? std::get_if<Pseudo>(&l)->text : std::get_if<Label>(&l)->text);
}

// The mode has no effect on a constant, nor on the formulas, operands and annotations printed
// below.
std::string ppConst(PPMode, const Const& c) {
    std::string out;
    appendConst(out, c);
    return out;
}

std::string ppSignedFormula(PPMode, const SignedFormula& f) {
    std::string out;
    appendSignedFormula(out, f);
    return out;
}

std::string ppUnsignedFormula(PPMode, const UnsignedFormula& f) {
    std::string out;
    appendUnsignedFormula(out, f);
    return out;
}

std::string ppAddrMode(const AddrMode& a) {
    std::string out;
    appendAddrMode(out, a);
    return out;
}

std::string ppOperand(PPMode, const Operand& o) {
    std::string out;
    appendOperand(out, o);
    return out;
}

std::string ppAnnotation(PPMode, const Annotation& a) {
    std::string out;
    appendAnnotation(out, a);
    return out;
}

std::string ppInsn(PPMode m, const AnnotationSet& anns, Opcode op, const std::vector<Operand>& ops) {
    std::string out;
    appendInsnParts(out, m, anns, op, ops);
    return out;
}

std::string ppAsmLine(PPMode m, const AsmLine& l) {
    std::string out;
    appendAsmLine(out, m, l);
    return out;
}

std::string ppAsmLineFinal(const AsmLine& l) { return ppAsmLine(PPMode::PPFinal, l); }
std::string ppAsmLineDebug(const AsmLine& l) { return ppAsmLine(PPMode::PPDebug, l); }

// The newline after each line puts the closing brace on a line of its own; an empty block is just
// the heading and the brace.
std::string ppBlock(PPMode m, const BasicBlock& b) {
    std::string out = "{ -- basic block\n";
    for (const auto& l : b) {
        appendAsmLine(out, m, l);
        out += '\n';
    }
    out += '}';
    return out;
}

std::string ppBlockDebug(const BasicBlock& b) { return ppBlock(PPMode::PPDebug, b); }

std::string ppCostCentre(const CostCentre& c) {
    if (!c.isCC()) return "NoCC";
    const CC& x = *c.ifCC();
    return x.file + ":" + std::to_string(x.line.value()) + " " + x.func;
}

std::string_view ppOpcode(Opcode op) { return opcodeMnemonic(op); }

// A line that is neither PrePseudo nor PreLabel counts as the third kind and gets "preR: ".
std::string ppPreLine(const PreLine& p) {
    std::string_view prefix = std::holds_alternative<PrePseudo>(p)  ? "preP: "
                              : std::holds_alternative<PreLabel>(p) ? "preL: "
                                                                    : "preR: ";
    std::string out(prefix);
    out += p.text();
    return out;
}

}  // namespace pellork
