#pragma once
// A compact store of lines: a stage that must be held in full (level 2
// holds the whole attributed program before its first line, and keeps it
// as lines when its synthesis or the peephole pass is printed) is kept as
// bytes, smaller than the text it was read from, and read back as the very
// same values.
//
// Most instructions of a program repeat (the block counters, "movl
// -4(%ebp),%eax"), so an instruction is kept once and every later line that
// carries it keeps only its number; a line's cost centre is mostly the one
// of the line before, and its line number one more. The bytes lie in chunks
// that the reader gives back as it passes them.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

class LineStore {
public:
    class Reader;

    // A program whose instructions hardly repeat would take more memory
    // shared than in its records: sharing stops while the shared
    // instructions would take more than the records plus this allowance.
    static constexpr std::size_t kShareAllowance = std::size_t{8} << 20;
    explicit LineStore(std::size_t shareAllowance = kShareAllowance) : shareAllowance_(shareAllowance) {}
    LineStore(LineStore&&) = default;
    LineStore& operator=(LineStore&&) = default;

    // Appends a line, with one bit of the caller's that comes back with it.
    void push(const AsmLine& l, bool mark = false);
    std::size_t size() const { return count_; }
    // The bytes the lines take in the store.
    std::size_t bytes() const { return bytes_; }
    // How many distinct instructions the store keeps once.
    std::size_t sharedInsns() const { return insnIds_.size(); }

    // Reads the lines back in order; the store is consumed.
    Reader read();
    Generator<AsmLine> replay();

private:
    friend class Reader;
    struct Chunk {
        std::unique_ptr<char[]> data;
        std::size_t used = 0;
    };

    // n writable bytes at the end of the last chunk.
    char* room(std::size_t n) { return static_cast<std::size_t>(end_ - wp_) >= n ? wp_ : newChunk(n); }
    char* newChunk(std::size_t n);
    // The bytes up to `end` are written.
    void commit(char* end) {
        bytes_ += static_cast<std::size_t>(end - wp_);
        wp_ = end;
    }
    std::string_view encodeInsn(const Insn& i);  // into key_
    // The number of a shared instruction, found by what it is made of
    // rather than by its encoding; kNone if it is not known so.
    static constexpr std::uint32_t kNone = ~std::uint32_t{0};
    std::uint32_t knownInsn(const Insn& i) const;
    void rememberInsn(const Insn& i, std::uint32_t id);
    std::uint32_t nameId(const std::string& s);

    std::vector<Chunk> chunks_;  // the last one's `used` is kept in wp_
    char* wp_ = nullptr;         // where the last chunk's free bytes begin
    char* end_ = nullptr;        // and end
    std::size_t count_ = 0, bytes_ = 0;
    std::size_t shareAllowance_;
    std::size_t shareCost_ = 0;  // what the shared instructions will take while read
    std::int32_t lastLine_ = 0;
    CostCentre lastCC_;  // held, so that its identity cannot be taken by another
    std::vector<std::string> names_;
    std::unordered_map<std::string, std::uint32_t> nameIds_;
    std::uint32_t lastFile_ = 0, lastFunc_ = 0;  // the names of the last new cost centre
    // The encodings of the shared instructions and their numbers: open
    // addressing over one text that holds every encoding.
    class KeyTable {
    public:
        std::size_t size() const { return size_; }
        // The number of `key`, or kNone.
        std::uint32_t find(std::string_view key, std::uint64_t hash) const;
        // Gives the absent `key` the next number.
        std::uint32_t add(std::string_view key, std::uint64_t hash);

    private:
        struct Slot {
            std::uint64_t hash = 0;
            std::uint32_t at = 0, length = 0, id = kNone;
        };
        void grow();
        std::string keys_;
        std::vector<Slot> slots_;
        std::size_t size_ = 0;
    };
    std::string key_;  // scratch: the encoding of the instruction being pushed
    KeyTable insnIds_;
    // Instructions lately shared, by the identity of their lists: the
    // stages hand on the same lists for the instructions they make
    // themselves (the block counters, which carry DontAnnMe), and an entry
    // keeps its lists alive so that no other list can take their identity.
    struct KnownInsn {
        Insn insn{DontAnnMe{}, Opcode::O_nop, {}};
        std::uint32_t id = kNone;
    };
    static constexpr std::size_t kKnownSlots = 64;
    std::vector<KnownInsn> known_ = std::vector<KnownInsn>(kKnownSlots);
};

class LineStore::Reader {
public:
    explicit Reader(LineStore&& store);
    // The next line and its bit, or null at the end. The line lives until the
    // next call; the caller may move it out (leaving it of its kind).
    AsmLine* next(bool& mark);

private:
    bool nextChunk();

    std::vector<Chunk> chunks_;
    std::size_t chunk_ = 0;
    const char* p_ = nullptr;
    const char* end_ = nullptr;
    std::vector<std::string> names_;
    std::vector<Insn> insns_;  // the shared instructions by number
    std::int32_t lastLine_ = 0;
    CostCentre lastCC_;
    // A line of each kind, filled in place, so that a line of the kind
    // before keeps its storage.
    AsmLine pseudo_ = Pseudo{0, {}};
    AsmLine label_ = Label{0, {}};
    AsmLine real_ = Real{0, NoCC{}, Insn{DontAnnMe{}, Opcode::O_nop, {}}};
};

}  // namespace pellork
