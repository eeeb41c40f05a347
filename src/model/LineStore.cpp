#include "model/LineStore.h"

namespace pellork {

namespace {

enum : std::uint8_t { kPseudo, kLabel, kReal };

class Reader {
public:
    Reader(const std::string& buf, const std::vector<std::string>& names) : buf_(buf), names_(names) {}
    bool atEnd() const { return pos_ >= buf_.size(); }
    std::uint8_t byte() { return static_cast<std::uint8_t>(buf_[pos_++]); }
    std::uint64_t u() {
        std::uint64_t v = 0;
        int shift = 0;
        for (;;) {
            std::uint8_t b = byte();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
            shift += 7;
        }
    }
    std::int64_t s() {
        std::uint64_t z = u();
        return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
    }
    std::string str() {
        std::size_t n = u();
        std::string out = buf_.substr(pos_, n);
        pos_ += n;
        return out;
    }
    const std::string& name() { return names_[u()]; }
    Register reg() { return static_cast<Register>(byte()); }

    UnsignedFormula uf() {
        switch (byte()) {
        case 0: return UF_NUM{str()};
        case 1: return UF_NAME{str()};
        case 2: return UF_LABEL{str()};
        default: {
            UnsignedFormula a = uf();
            UnsignedFormula b = uf();
            return ufTimes(std::move(a), std::move(b));
        }
        }
    }
    Const constant() {
        std::vector<SignedFormula> terms;
        std::size_t n = u();
        terms.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            bool neg = byte() == 0;
            UnsignedFormula f = uf();
            if (neg) terms.emplace_back(std::in_place_type<Neg>, Neg{std::move(f)});
            else terms.emplace_back(std::in_place_type<Pos>, Pos{std::move(f)});
        }
        return Const{std::move(terms)};
    }
    AddrMode addrMode() {
        switch (byte()) {
        case 0: return AM_B{reg()};
        case 1: {
            Register b = reg();
            return AM_BI{b, reg()};
        }
        case 2: {
            Register i = reg();
            return AM_IS{i, str()};
        }
        default: {
            Register b = reg();
            Register i = reg();
            return AM_BIS{b, i, str()};
        }
        }
    }
    Operand operand() {
        switch (byte()) {
        case 0: return OP_REG{reg()};
        case 1: return OP_LIT{constant()};
        case 2: return OP_D{constant()};
        case 3: {
            Const c = constant();
            return Operand(std::in_place_type<OP_DA>, OP_DA{std::move(c), addrMode()});
        }
        case 4: return OP_A{addrMode()};
        default: return opStar(operand());
        }
    }
    Annotation annotation() {
        std::uint8_t tag = byte();
        if (tag == 3) return AnnC{str()};
        std::int32_t size = static_cast<std::int32_t>(s());
        Operand o = operand();
        if (tag == 0) return Annotation(std::in_place_type<AnnR>, AnnR{size, std::move(o)});
        if (tag == 1) return Annotation(std::in_place_type<AnnM>, AnnM{size, std::move(o)});
        return Annotation(std::in_place_type<AnnW>, AnnW{size, std::move(o)});
    }
    AsmLine line() {
        std::uint8_t kind = byte();
        std::int32_t n = static_cast<std::int32_t>(s());
        if (kind == kPseudo) return Pseudo{n, str()};
        if (kind == kLabel) return Label{n, str()};
        CostCentre cc = NoCC{};
        if (byte() == 1) {
            std::string file = name();
            std::string lineText = str();
            cc = CC{std::move(file), LineNumber::ofField(std::move(lineText)), name()};
        }
        AnnotationSet anns = DontAnnMe{};
        if (byte() == 1) {
            SomeAnns some;
            std::size_t k = u();
            std::vector<Annotation> list;
            list.reserve(k);
            for (std::size_t i = 0; i < k; ++i) list.push_back(annotation());
            some.anns = std::move(list);
            if (byte() == 1) some.pending = std::make_shared<const RunFailure>(str());
            anns = std::move(some);
        }
        Opcode op = opcodeFromOrdinal(byte());
        std::vector<Operand> ops;
        std::size_t k = u();
        ops.reserve(k);
        for (std::size_t i = 0; i < k; ++i) ops.push_back(operand());
        return Real{n, std::move(cc), Insn{std::move(anns), op, std::move(ops)}};
    }

private:
    const std::string& buf_;
    const std::vector<std::string>& names_;
    std::size_t pos_ = 0;
};

}  // namespace

void LineStore::putU(std::uint64_t v) {
    while (v >= 0x80) {
        buf_.push_back(static_cast<char>((v & 0x7f) | 0x80));
        v >>= 7;
    }
    buf_.push_back(static_cast<char>(v));
}

void LineStore::putStr(const std::string& s) {
    putU(s.size());
    buf_.append(s);
}

void LineStore::putName(const std::string& s) {
    auto [it, added] = nameIndex_.try_emplace(s, static_cast<std::uint32_t>(names_.size()));
    if (added) names_.push_back(s);
    putU(it->second);
}

void LineStore::putUF(const UnsignedFormula& f) {
    // Products nest to the right: walk that side without recursion.
    const UnsignedFormula* cur = &f;
    while (const UF_TIMES* t = std::get_if<UF_TIMES>(cur)) {
        buf_.push_back(3);
        putUF(*t->left);
        cur = t->right.get();
    }
    if (const UF_NUM* n = std::get_if<UF_NUM>(cur)) {
        buf_.push_back(0);
        putStr(n->text);
    } else if (const UF_NAME* m = std::get_if<UF_NAME>(cur)) {
        buf_.push_back(1);
        putStr(m->text);
    } else {
        buf_.push_back(2);
        putStr(std::get<UF_LABEL>(*cur).text);
    }
}

void LineStore::putConst(const Const& c) {
    putU(c.terms.size());
    for (const auto& t : c.terms) {
        if (const Neg* n = std::get_if<Neg>(&t)) {
            buf_.push_back(0);
            putUF(n->f);
        } else {
            buf_.push_back(1);
            putUF(std::get<Pos>(t).f);
        }
    }
}

void LineStore::putAddrMode(const AddrMode& m) {
    auto reg = [&](Register r) { buf_.push_back(static_cast<char>(r)); };
    if (const AM_B* b = std::get_if<AM_B>(&m)) {
        buf_.push_back(0);
        reg(b->base);
    } else if (const AM_BI* bi = std::get_if<AM_BI>(&m)) {
        buf_.push_back(1);
        reg(bi->base);
        reg(bi->index);
    } else if (const AM_IS* is = std::get_if<AM_IS>(&m)) {
        buf_.push_back(2);
        reg(is->index);
        putStr(is->scale);
    } else {
        const AM_BIS& bis = std::get<AM_BIS>(m);
        buf_.push_back(3);
        reg(bis.base);
        reg(bis.index);
        putStr(bis.scale);
    }
}

void LineStore::putOperand(const Operand& o) {
    const Operand* cur = &o;
    while (const OP_STAR* s = std::get_if<OP_STAR>(cur)) {
        buf_.push_back(5);
        cur = s->inner.get();
    }
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, OP_REG>) {
                buf_.push_back(0);
                buf_.push_back(static_cast<char>(x.reg));
            } else if constexpr (std::is_same_v<T, OP_LIT>) {
                buf_.push_back(1);
                putConst(x.c);
            } else if constexpr (std::is_same_v<T, OP_D>) {
                buf_.push_back(2);
                putConst(x.c);
            } else if constexpr (std::is_same_v<T, OP_DA>) {
                buf_.push_back(3);
                putConst(x.c);
                putAddrMode(x.m);
            } else if constexpr (std::is_same_v<T, OP_A>) {
                buf_.push_back(4);
                putAddrMode(x.m);
            }
        },
        *cur);
}

void LineStore::putAnnotation(const Annotation& a) {
    std::visit(
        [&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, AnnC>) {
                buf_.push_back(3);
                putStr(x.text);
            } else {
                buf_.push_back(std::is_same_v<T, AnnR> ? 0 : std::is_same_v<T, AnnM> ? 1 : 2);
                putS(x.size);
                putOperand(x.op);
            }
        },
        a);
}

void LineStore::push(const AsmLine& l) {
    ++count_;
    if (const Pseudo* p = std::get_if<Pseudo>(&l)) {
        buf_.push_back(kPseudo);
        putS(p->line);
        putStr(p->text);
        return;
    }
    if (const Label* b = std::get_if<Label>(&l)) {
        buf_.push_back(kLabel);
        putS(b->line);
        putStr(b->text);
        return;
    }
    const Real& r = std::get<Real>(l);
    buf_.push_back(kReal);
    putS(r.line);
    if (const CC* c = r.cc.ifCC()) {
        buf_.push_back(1);
        putName(c->file);
        putStr(c->line.text());
        putName(c->func);
    } else {
        buf_.push_back(0);
    }
    if (const SomeAnns* s = std::get_if<SomeAnns>(&r.insn.anns)) {
        buf_.push_back(1);
        putU(s->anns.size());
        for (const auto& a : s->anns) putAnnotation(a);
        if (s->pending) {
            buf_.push_back(1);
            putStr(s->pending->message());
        } else {
            buf_.push_back(0);
        }
    } else {
        buf_.push_back(0);
    }
    buf_.push_back(static_cast<char>(ordinal(r.insn.op)));
    putU(r.insn.operands.size());
    for (const auto& o : r.insn.operands) putOperand(o);
}

Generator<AsmLine> LineStore::replay() {
    Reader in(buf_, names_);
    while (!in.atEnd()) {
        AsmLine l = in.line();
        co_yield std::move(l);
    }
    std::string().swap(buf_);
    count_ = 0;
}

}  // namespace pellork
