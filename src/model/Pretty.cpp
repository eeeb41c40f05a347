#include "model/Pretty.h"

#include "model/ListUtils.h"

namespace pellork {

std::string_view ppReg(Register r) {
    static constexpr std::string_view kNames[kRegisterCount] = {
        "%eax", "%ebx", "%ecx", "%edx", "%edi", "%esi", "%ebp", "%esp",
        "%ax", "%bx", "%cx", "%dx", "%si", "%di", "%bp",
        "%al", "%bl", "%cl", "%dl", "%ah", "%bh", "%ch", "%dh",
        "%st", "%st(1)", "%st(2)", "%st(3)", "%st(4)", "%st(5)", "%st(6)", "%st(7)"};
    return kNames[static_cast<int>(r)];
}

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
                out += std::is_same_v<T, AnnR> ? 'r' : std::is_same_v<T, AnnM> ? 'm' : 'w';
                out += std::to_string(x.size);
                out += ": ";
                appendOperand(out, x.op);
            }
        },
        a);
}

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
    std::size_t width = out.size() - start;
    if (width < 36) out.append(36 - width, ' ');
    bool anyAccess = false;
    for (const auto& a : list) anyAccess = anyAccess || isNotAnnC(a);
    out += anyAccess ? " # ANN " : " #     ";
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (i) out += "   ";
        appendAnnotation(out, list[i]);
    }
}

void appendInsn(std::string& out, PPMode m, const Insn& i) { appendInsnParts(out, m, i.anns, i.op, i.operands); }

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

std::string ppPreLine(const PreLine& p) {
    std::string_view prefix = std::holds_alternative<PrePseudo>(p)  ? "preP: "
                              : std::holds_alternative<PreLabel>(p) ? "preL: "
                                                                    : "preR: ";
    std::string out(prefix);
    out += p.text();
    return out;
}

}  // namespace pellork
