/*
 * Packs a sequence of assembly lines into compact byte records and later rebuilds them in the same
 * order. push encodes each line against state left by the lines before it: the last line number,
 * the last cost centre, the names and the instructions already numbered. The Reader keeps matching
 * state and must therefore take the records from first to last. KeyWriter and Decoder are two
 * halves of one format, so a change to a tag or to the order of fields has to be made in both.
 * Reading consumes the store and frees its chunks as they are finished.
 */
#include "model/LineStore.h"

#include <algorithm>
#include <cstring>

namespace pellork {

namespace {

// ---------------------------------------------------------------- record layout
//
// A record per line: a head byte, the line number as a signed difference
// from the previous line's, then by kind
//   Pseudo, Label: the text (length, bytes);
//   Real: with a new cost centre its file (name number), line text and
//         function (name number); then the instruction: a shared one's
//         number, or its encoding (length, bytes), which a first occurrence
//         shares under the next number.

constexpr std::uint8_t kKindMask = 3;
enum : std::uint8_t { kPseudo = 0, kLabel = 1, kReal = 2 };
// The head byte holds the kind in bits 0 and 1, the mark in bit 2, the cost centre mode in bits 3
// and 4 and the instruction mode in bits 5 and 6. An unmarked Real with a new cost centre and a
// first instruction has 2 + 16 + 32 = 50.
constexpr std::uint8_t kMark = 4;
constexpr int kCCShift = 3;
enum : std::uint8_t { kNoCC = 0, kSameCC = 1, kNewCC = 2 };
constexpr int kInsnShift = 5;
enum : std::uint8_t { kSharedInsn = 0, kFirstInsn = 1, kOwnInsn = 2 };

constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
// A 64-bit value at seven bits a byte needs at most ten bytes, as nine hold only 63 bits.
constexpr std::size_t kMaxVarint = 10;

// What sharing an instruction costs, about, while the store is read: the
// decoded value and the writer's index entry, by the length of its encoding.
constexpr std::size_t kShareCostBase = 160;
constexpr std::size_t kShareCostPerByte = 24;

// Maps differences of either sign to small unsigned numbers, so both take few bytes: 0, -1, 1, -2
// become 0, 1, 2, 3. A negative number written directly would fill all ten bytes.
std::uint64_t zigzag(std::int64_t v) {
    return (static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63);
}
std::int64_t unzigzag(std::uint64_t z) { return static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1); }

// Writes seven bits a byte, lowest first, with the high bit set on all but the last byte: 300
// becomes AC 02. There is no bounds check, so the caller must have reserved kMaxVarint bytes.
char* putU(char* p, std::uint64_t v) {
    while (v >= 0x80) {
        *p++ = static_cast<char>((v & 0x7f) | 0x80);
        v >>= 7;
    }
    *p++ = static_cast<char>(v);
    return p;
}

char* putBytes(char* p, std::string_view s) {
    p = putU(p, s.size());
    std::memcpy(p, s.data(), s.size());
    return p + s.size();
}

// ---------------------------------------------------------------- instruction encoding

// The text of a name, number or label; null for a product.
const std::string* leafText(const UnsignedFormula& f) {
    // The case numbers are the places of the alternatives in UnsignedFormula, and they also serve
    // as tags in the encoding. Reordering the variant would break both this switch and the match
    // with Decoder::uf.
    switch (f.index()) {
    case 0: return &std::get_if<UF_NUM>(&f)->text;
    case 1: return &std::get_if<UF_NAME>(&f)->text;
    case 2: return &std::get_if<UF_LABEL>(&f)->text;
    default: return nullptr;
    }
}

// Writes an instruction's encoding into a scratch text that only grows, a
// few bytes at a time through a plain pointer.
class KeyWriter {
public:
    // The scratch text is never shrunk, so its size says nothing about the encoding; only
    // written() gives the true length. That view holds until the text grows or another writer
    // starts on it.
    explicit KeyWriter(std::string& out) : out_(out) {
        if (out_.size() < 256) out_.resize(256);
        p_ = out_.data();
        end_ = p_ + out_.size();
    }
    // The encoding: the front of the scratch text.
    std::string_view written() const { return {out_.data(), static_cast<std::size_t>(p_ - out_.data())}; }

    [[gnu::always_inline]] void byte(std::uint8_t b) {
        need(1);
        *p_++ = static_cast<char>(b);
    }
    [[gnu::always_inline]] void u(std::uint64_t v) {
        need(kMaxVarint);
        p_ = putU(p_, v);
    }
    [[gnu::always_inline]] void str(const std::string& s) {
        need(kMaxVarint + s.size());
        p_ = putU(p_, s.size());
        std::memcpy(p_, s.data(), s.size());
        p_ += s.size();
    }

private:
    [[gnu::always_inline]] void need(std::size_t n) {
        if (static_cast<std::size_t>(end_ - p_) < n) [[unlikely]]
            grow(n);
    }
    // Resizing may move the text, so both pointers are worked out again from the number of bytes
    // used. No pointer taken from p_ may be kept across a call of need.
    [[gnu::noinline]] void grow(std::size_t n) {
        const std::size_t used = static_cast<std::size_t>(p_ - out_.data());
        out_.resize(std::max(2 * out_.size(), used + n));
        p_ = out_.data() + used;
        end_ = out_.data() + out_.size();
    }

public:
    void uf(const UnsignedFormula& f) {
        // Products nest to the right: walk that side without recursion.
        const UnsignedFormula* cur = &f;
        while (const UF_TIMES* t = std::get_if<UF_TIMES>(cur)) {
            byte(3);
            // The left factor is written whole before the loop steps to the right one, which gives
            // prefix order. The product 4 * (x * y) becomes 3, 0 "4", 3, 1 "x", 1 "y".
            uf(*t->left);
            cur = t->right.get();
        }
        if (const UF_NUM* n = std::get_if<UF_NUM>(cur)) {
            byte(0);
            str(n->text);
        } else if (const UF_NAME* m = std::get_if<UF_NAME>(cur)) {
            byte(1);
            str(m->text);
        } else {
            byte(2);
            str(std::get<UF_LABEL>(*cur).text);
        }
    }

    void constant(const Const& c) {
        // Mostly one name, number or label, with its sign: written at once.
        if (c.terms.size() == 1) {
            const SignedFormula& t = c.terms[0];
            const Neg* neg = std::get_if<Neg>(&t);
            const UnsignedFormula& f = neg ? neg->f : std::get_if<Pos>(&t)->f;
            if (const std::string* text = leafText(f)) {
                // These bytes must equal what the general path below would write, because
                // encodings are compared to find equal instructions and the Decoder knows one form
                // only. A positive name "foo" gives 1, 1, 1, 3 and then its three letters.
                need(3 + kMaxVarint + text->size());
                p_[0] = 1;  // one term
                p_[1] = neg ? 0 : 1;
                p_[2] = static_cast<char>(f.index());  // the leaf's tag, as uf writes it
                p_ = putU(p_ + 3, text->size());
                std::memcpy(p_, text->data(), text->size());
                p_ += text->size();
                return;
            }
        }
        u(c.terms.size());
        for (const auto& t : c.terms) {
            if (const Neg* n = std::get_if<Neg>(&t)) {
                byte(0);
                uf(n->f);
            } else {
                byte(1);
                uf(std::get<Pos>(t).f);
            }
        }
    }

    // Tags by the alternatives' places: AM_B 0, AM_BI 1, AM_IS 2, AM_BIS 3.
    void addrMode(const AddrMode& m) {
        // Three bytes cover the tag and two registers; a scale reserves its own room in str.
        need(3);
        auto reg = [](Register r) { return static_cast<char>(static_cast<std::uint8_t>(r)); };
        switch (m.index()) {
        case 0:
            p_[0] = 0;
            p_[1] = reg(std::get_if<AM_B>(&m)->base);
            p_ += 2;
            return;
        case 1: {
            const AM_BI& bi = *std::get_if<AM_BI>(&m);
            p_[0] = 1;
            p_[1] = reg(bi.base);
            p_[2] = reg(bi.index);
            p_ += 3;
            return;
        }
        case 2: {
            const AM_IS& is = *std::get_if<AM_IS>(&m);
            p_[0] = 2;
            p_[1] = reg(is.index);
            p_ += 2;
            str(is.scale);
            return;
        }
        default: {
            const AM_BIS& bis = *std::get_if<AM_BIS>(&m);
            p_[0] = 3;
            p_[1] = reg(bis.base);
            p_[2] = reg(bis.index);
            p_ += 3;
            str(bis.scale);
            return;
        }
        }
    }

    // Tags by the alternatives' places: OP_REG 0, OP_LIT 1, OP_D 2, OP_DA 3,
    // OP_A 4, and 5 in front of the operand of each OP_STAR.
    void operand(const Operand& o) {
        const Operand* cur = &o;
        while (const OP_STAR* s = std::get_if<OP_STAR>(cur)) {
            byte(5);
            cur = s->inner.get();
        }
        switch (cur->index()) {
        case 0:
            need(2);
            p_[0] = 0;
            p_[1] = static_cast<char>(static_cast<std::uint8_t>(std::get_if<OP_REG>(cur)->reg));
            p_ += 2;
            return;
        case 1:
            byte(1);
            constant(std::get_if<OP_LIT>(cur)->c);
            return;
        case 2:
            byte(2);
            constant(std::get_if<OP_D>(cur)->c);
            return;
        case 3: {
            const OP_DA& x = *std::get_if<OP_DA>(cur);
            byte(3);
            constant(x.c);
            addrMode(x.m);
            return;
        }
        default:
            byte(4);
            addrMode(std::get_if<OP_A>(cur)->m);
            return;
        }
    }

    void annotation(const Annotation& a) {
        std::visit(
            [&](const auto& x) {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, AnnC>) {
                    byte(3);
                    str(x.text);
                } else {
                    byte(std::is_same_v<T, AnnR> ? 0 : std::is_same_v<T, AnnM> ? 1 : 2);
                    u(zigzag(x.size));
                    operand(x.op);
                }
            },
            a);
    }

    void insn(const Insn& i) {
        if (const SomeAnns* s = std::get_if<SomeAnns>(&i.anns)) {
            byte(1);
            // The list is read directly and not through walk(), which would throw the pending
            // failure while the line is merely being stored. The failure's message is written
            // behind the good annotations instead, so it still comes up when a later stage walks
            // them.
            u(s->anns.size());
            for (const auto& a : s->anns) annotation(a);
            if (s->pending) {
                byte(1);
                str(s->pending->message());
            } else {
                byte(0);
            }
        } else {
            byte(0);
        }
        // The opcode gets a single byte, so ordinals have to stay below 256.
        byte(static_cast<std::uint8_t>(ordinal(i.op)));
        u(i.operands.size());
        for (const auto& o : i.operands) operand(o);
    }

private:
    std::string& out_;
    char* p_;
    char* end_;
};

// Reads what KeyWriter and the record writer wrote.
class Decoder {
public:
    // The Decoder carries no end pointer. It has to start exactly where a record or an encoding
    // begins, and its reads must follow the writer's field by field.
    explicit Decoder(const char* p) : p_(p) {}
    const char* pos() const { return p_; }

    std::uint8_t byte() { return static_cast<std::uint8_t>(*p_++); }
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
    std::string str() {
        std::size_t n = u();
        std::string out(p_, n);
        p_ += n;
        return out;
    }
    Register reg() { return static_cast<Register>(byte()); }

    UnsignedFormula uf() {
        switch (byte()) {
        case 0: return UF_NUM{str()};
        case 1: return UF_NAME{str()};
        case 2: return UF_LABEL{str()};
        default: {
            // The two factors are read into named locals because C++ leaves the order of
            // evaluating function arguments open; nested calls could swap left and right.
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
        std::int32_t size = static_cast<std::int32_t>(unzigzag(u()));
        Operand o = operand();
        if (tag == 0) return Annotation(std::in_place_type<AnnR>, AnnR{size, std::move(o)});
        if (tag == 1) return Annotation(std::in_place_type<AnnM>, AnnM{size, std::move(o)});
        return Annotation(std::in_place_type<AnnW>, AnnW{size, std::move(o)});
    }
    Insn insn() {
        AnnotationSet anns = DontAnnMe{};
        if (byte() == 1) {
            SomeAnns some;
            std::size_t k = u();
            std::vector<Annotation> list;
            list.reserve(k);
            for (std::size_t i = 0; i < k; ++i) list.push_back(annotation());
            some.anns = std::move(list);
            // The failure is rebuilt from its message and stored, not thrown, so reading a line
            // back does not raise it.
            if (byte() == 1) some.pending = std::make_shared<const RunFailure>(str());
            anns = std::move(some);
        }
        Opcode op = opcodeFromOrdinal(byte());
        std::vector<Operand> ops;
        std::size_t k = u();
        ops.reserve(k);
        for (std::size_t i = 0; i < k; ++i) ops.push_back(operand());
        return Insn{std::move(anns), op, std::move(ops)};
    }

private:
    const char* p_;
};

}  // namespace

// ---------------------------------------------------------------- writing

char* LineStore::newChunk(std::size_t n) {
    // The fill of the chunk being left is recorded here, since the reader stops at that mark and
    // must not run into the unused tail. A record larger than kChunkBytes gets a chunk of its own
    // size, because the reader expects each record in one piece.
    if (!chunks_.empty()) chunks_.back().used = static_cast<std::size_t>(wp_ - chunks_.back().data.get());
    const std::size_t cap = n > kChunkBytes ? n : kChunkBytes;
    chunks_.push_back(Chunk{std::make_unique_for_overwrite<char[]>(cap), 0});
    wp_ = chunks_.back().data.get();
    end_ = wp_ + cap;
    return wp_;
}

namespace {

// A hash of an encoding, eight bytes at a time.
std::uint64_t hashKey(std::string_view s) {
    constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
    // The length goes into the seed because the tail is padded with zero bytes: "a" and "a"
    // followed by a zero byte would otherwise give the same word and the same hash. Collisions
    // cost only time, as find compares the bytes too.
    std::uint64_t h = s.size() * kMul;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    }
    std::uint64_t w = 0;
    std::memcpy(&w, s.data() + i, s.size() - i);
    h = (h ^ w) * kMul;
    return h ^ (h >> 32);
}

}  // namespace

std::uint32_t LineStore::KeyTable::find(std::string_view key, std::uint64_t hash) const {
    if (slots_.empty()) return kNone;
    // The table's size is a power of two, so the mask replaces a division. Probing ends at the
    // first empty slot, and there is one because add keeps at least half of the slots free.
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& s = slots_[i];
        if (s.id == kNone) return kNone;
        if (s.hash == hash && s.length == key.size() && std::memcmp(keys_.data() + s.at, key.data(), key.size()) == 0)
            return s.id;
    }
}

std::uint32_t LineStore::KeyTable::add(std::string_view key, std::uint64_t hash) {
    // The key must not be in the table yet, so callers try find first. With 1024 slots the 513th
    // key makes the table double. Ids are handed out as 0, 1, 2 and so on, an order the reader
    // relies on to number instructions without their ids being written.
    if (2 * (size_ + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = hash & mask;
    while (slots_[i].id != kNone) i = (i + 1) & mask;
    const std::uint32_t id = static_cast<std::uint32_t>(size_++);
    slots_[i] = Slot{hash, static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(key.size()), id};
    keys_.append(key);
    return id;
}

void LineStore::KeyTable::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 1024 : 2 * old.size(), Slot{});
    const std::size_t mask = slots_.size() - 1;
    // Entries move with their stored hash and id, so no key is hashed again and numbers already
    // written into records stay valid.
    for (const Slot& s : old) {
        if (s.id == kNone) continue;
        std::size_t i = s.hash & mask;
        while (slots_[i].id != kNone) i = (i + 1) & mask;
        slots_[i] = s;
    }
}

std::uint32_t LineStore::nameId(const std::string& s) {
    // The next free number is the size of names_, so map and vector must grow together: the id is
    // the index by which the reader finds the name.
    auto [it, added] = nameIds_.try_emplace(s, static_cast<std::uint32_t>(names_.size()));
    if (added) names_.push_back(s);
    return it->second;
}

std::string_view LineStore::encodeInsn(const Insn& i) {
    // The view returned points into key_, so it must be used before the next instruction is
    // encoded.
    KeyWriter w(key_);
    w.insn(i);
    return w.written();
}

namespace {

// The identity of an instruction's annotation set: DontAnnMe (null), or the
// shared list and pending failure of SomeAnns.
std::pair<const void*, const void*> annsIdentity(const AnnotationSet& s) {
    if (const SomeAnns* a = std::get_if<SomeAnns>(&s)) return {a->anns.identity(), a->pending.get()};
    return {nullptr, nullptr};
}

std::size_t knownSlot(const Insn& i, std::size_t slots) {
    const auto [anns, pending] = annsIdentity(i.anns);
    auto bits = [](const void* p) { return reinterpret_cast<std::uintptr_t>(p) >> 4; };
    std::uintptr_t h = bits(i.operands.identity()) * 31 + bits(anns) * 7 + bits(pending) +
                       static_cast<std::uintptr_t>(ordinal(i.op)) + (i.anns.index() << 8);
    return static_cast<std::size_t>(h ^ (h >> 7)) % slots;
}

// Whether two instructions are made of the very same lists (and so equal).
bool sameLists(const Insn& a, const Insn& b) {
    return a.op == b.op && a.anns.index() == b.anns.index() && annsIdentity(a.anns) == annsIdentity(b.anns) &&
           a.operands.identity() == b.operands.identity();
}

}  // namespace

std::uint32_t LineStore::knownInsn(const Insn& i) const {
    // There is one entry per slot, and a newer instruction replaces the older. A miss is harmless:
    // push then encodes the instruction and looks for it by its bytes.
    const KnownInsn& k = known_[knownSlot(i, known_.size())];
    return k.id != kNone && sameLists(k.insn, i) ? k.id : kNone;
}

void LineStore::rememberInsn(const Insn& i, std::uint32_t id) {
    KnownInsn& k = known_[knownSlot(i, known_.size())];
    k.insn = i;
    k.id = id;
}

void LineStore::push(const AsmLine& l, bool mark) {
    ++count_;
    const std::int32_t n = lineNumberOf(l);
    const std::uint64_t delta = zigzag(static_cast<std::int64_t>(n) - lastLine_);
    lastLine_ = n;
    std::uint8_t head = mark ? kMark : 0;

    const Real* r = std::get_if<Real>(&l);
    if (!r) {
        const std::string& text = std::holds_alternative<Pseudo>(l) ? std::get<Pseudo>(l).text
                                                                    : std::get<Label>(l).text;
        head |= std::holds_alternative<Pseudo>(l) ? kPseudo : kLabel;
        // The room asked for is an upper bound: head, two numbers at full length and the text.
        // commit receives the end actually reached.
        char* p = room(1 + 2 * kMaxVarint + text.size());
        *p++ = static_cast<char>(head);
        p = putU(p, delta);
        commit(putBytes(p, text));
        return;
    }

    head |= kReal;
    const CC* c = r->cc.ifCC();
    std::uint8_t ccMode = kNoCC;
    std::uint32_t fileId = 0, funcId = 0;
    // This tests for the same shared value, not for equal fields, since == may read the line
    // numbers and raise a failure on unreadable text. A line without a cost centre leaves lastCC_
    // alone here and in the reader, so a later line can still refer to it.
    if (c && r->cc.sameAs(lastCC_)) {
        ccMode = kSameCC;
    } else if (c) {
        ccMode = kNewCC;
        // Mostly the names of the cost centre before.
        fileId = !names_.empty() && names_[lastFile_] == c->file ? lastFile_ : nameId(c->file);
        // Files and functions share one table of names. The check for an empty table guards the
        // index before any name has been stored.
        funcId = !names_.empty() && names_[lastFunc_] == c->func ? lastFunc_ : nameId(c->func);
        lastFile_ = fileId;
        lastFunc_ = funcId;
        lastCC_ = r->cc;
    }
    head |= static_cast<std::uint8_t>(ccMode << kCCShift);

    std::uint8_t insnMode = kOwnInsn;
    // Only the instructions the stages make themselves (DontAnnMe) come
    // again as the same lists; a read instruction has lists of its own.
    const bool made = std::holds_alternative<DontAnnMe>(r->insn.anns);
    std::uint32_t id = made ? knownInsn(r->insn) : kNone;
    std::string_view key;
    if (id != kNone) {
        insnMode = kSharedInsn;
    } else {
        key = encodeInsn(r->insn);
        const std::uint64_t hash = hashKey(key);
        id = insnIds_.find(key, hash);
        if (id != kNone) {
            insnMode = kSharedInsn;
        } else if (shareCost_ <= bytes_ + shareAllowance_) {
            insnMode = kFirstInsn;
            // The cost is added after the test, so one instruction may carry the total past the
            // limit, and then new ones are written in full until bytes_ catches up. An encoding of
            // 20 bytes counts as 160 + 24 * 20 = 640.
            shareCost_ += kShareCostBase + kShareCostPerByte * key.size();
            id = insnIds_.add(key, hash);
        }
        if (insnMode != kOwnInsn && made) rememberInsn(r->insn, id);
    }
    head |= static_cast<std::uint8_t>(insnMode << kInsnShift);

    std::size_t bound = 1 + 2 * kMaxVarint;
    if (ccMode == kNewCC) bound += 3 * kMaxVarint + c->line.text().size();
    bound += insnMode == kSharedInsn ? kMaxVarint : kMaxVarint + key.size();
    char* p = room(bound);
    *p++ = static_cast<char>(head);
    p = putU(p, delta);
    if (ccMode == kNewCC) {
        p = putU(p, fileId);
        p = putBytes(p, c->line.text());
        p = putU(p, funcId);
    }
    // A first occurrence is written without its id; the reader derives it by counting.
    if (insnMode == kSharedInsn) p = putU(p, id);
    else p = putBytes(p, key);
    commit(p);
}

LineStore::Reader LineStore::read() { return Reader(std::move(*this)); }

Generator<AsmLine> LineStore::replay() {
    // As a coroutine, this body starts at the first pull. The store must stay alive and unchanged
    // until then, and is emptied at that moment.
    Reader in = read();
    bool mark;
    while (AsmLine* l = in.next(mark)) co_yield std::move(*l);
}

// ---------------------------------------------------------------- reading

LineStore::Reader::Reader(LineStore&& store) {
    if (!store.chunks_.empty())
        store.chunks_.back().used = static_cast<std::size_t>(store.wp_ - store.chunks_.back().data.get());
    chunks_ = std::move(store.chunks_);
    names_ = std::move(store.names_);
    // The number of shared instructions and the fill of the last chunk have to be taken before the
    // store is replaced by an empty one, which keeps only its allowance and can be filled again.
    insns_.reserve(store.insnIds_.size());
    store = LineStore(store.shareAllowance_);
    if (!chunks_.empty()) {
        p_ = chunks_[0].data.get();
        end_ = p_ + chunks_[0].used;
    }
}

bool LineStore::Reader::nextChunk() {
    // The loop also steps over chunks that hold no bytes. Once the last chunk is released, further
    // calls keep returning false.
    while (p_ == end_) {
        if (chunk_ >= chunks_.size()) return false;
        chunks_[chunk_].data.reset();  // read through: given back
        if (++chunk_ >= chunks_.size()) return false;
        p_ = chunks_[chunk_].data.get();
        end_ = p_ + chunks_[chunk_].used;
    }
    return true;
}

// Returns a slot that is reused, so the line is good only until the next call; the caller may move
// it out. At the end it returns null and leaves mark as it was.
AsmLine* LineStore::Reader::next(bool& mark) {
    if (p_ == end_ && !nextChunk()) return nullptr;
    Decoder in(p_);
    const std::uint8_t head = in.byte();
    mark = (head & kMark) != 0;
    lastLine_ = static_cast<std::int32_t>(lastLine_ + unzigzag(in.u()));
    const std::int32_t n = lastLine_;
    const std::uint8_t kind = head & kKindMask;
    if (kind != kReal) {
        const std::size_t len = in.u();
        const char* text = in.pos();
        p_ = text + len;
        // Into the slot's text, whose room is kept from line to line.
        if (kind == kPseudo) {
            // Moving a line out of the slot leaves the variant on the same alternative, so get_if
            // still finds it here, and every field is set again.
            Pseudo& p = *std::get_if<Pseudo>(&pseudo_);
            p.line = n;
            p.text.assign(text, len);
            return &pseudo_;
        }
        Label& l = *std::get_if<Label>(&label_);
        l.line = n;
        l.text.assign(text, len);
        return &label_;
    }

    Real& r = *std::get_if<Real>(&real_);
    r.line = n;
    const std::uint8_t ccMode = (head >> kCCShift) & 3;
    if (ccMode == kNewCC) {
        const std::string& file = names_[in.u()];
        std::string lineText = in.str();
        const std::string& func = names_[in.u()];
        // The line number goes back in as text, so an unreadable one still fails only when it is
        // used. Keeping the new value in lastCC_ lets the following kSameCC lines share it.
        lastCC_ = CC{file, LineNumber::ofField(std::move(lineText)), func};
        r.cc = lastCC_;
    } else if (ccMode == kSameCC) {
        r.cc = lastCC_;
    } else {
        r.cc = NoCC{};
    }

    const std::uint8_t insnMode = (head >> kInsnShift) & 3;
    if (insnMode == kSharedInsn) {
        r.insn = insns_[in.u()];
        p_ = in.pos();
        return &real_;
    }
    const std::size_t len = in.u();
    Decoder key(in.pos());
    // The position moves on by the stored length, while a separate Decoder reads the instruction
    // itself.
    p_ = in.pos() + len;
    if (insnMode == kFirstInsn) {
        // Each first occurrence is appended in record order, which gives it the number that add
        // assigned while writing. An instruction stored as kOwnInsn must stay out of this list, or
        // the later numbers would point to the wrong entries.
        insns_.push_back(key.insn());
        r.insn = insns_.back();
    } else {
        r.insn = key.insn();
    }
    return &real_;
}

}  // namespace pellork
