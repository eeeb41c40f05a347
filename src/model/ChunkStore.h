#pragma once
// Bytes held in blocks that never move, and the one variable-length integer
// code the program stores numbers in.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace pellork {

// An unsigned number in seven-bit groups, low first, the high bit of a
// byte set when another follows: at most kMaxVarint bytes.
constexpr std::size_t kMaxVarint = 10;
inline char* putVarint(char* p, std::uint64_t n) {
    while (n >= 0x80) {
        *p++ = static_cast<char>(0x80 | (n & 0x7f));
        n >>= 7;
    }
    *p++ = static_cast<char>(n);
    return p;
}
inline std::uint64_t takeVarint(const char*& p) {
    std::uint64_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto b = static_cast<unsigned char>(*p++);
        n |= static_cast<std::uint64_t>(b & 0x7f) << shift;
        if (b < 0x80) return n;
    }
}

// Records appended in blocks of at least `blockBytes`; a record lies in one
// block, and a block does not move once made, so a record's address stays
// good until its block is given back. Blocks are read in order, and a
// reader that is done with the front may give those blocks back.
class ChunkStore {
public:
    explicit ChunkStore(std::size_t blockBytes) : blockBytes_(blockBytes) {}
    // A store moved from is empty.
    ChunkStore(ChunkStore&& o) noexcept
        : blockBytes_(o.blockBytes_), blocks_(std::move(o.blocks_)), wp_(std::exchange(o.wp_, nullptr)),
          end_(std::exchange(o.end_, nullptr)) {
        o.blocks_.clear();
    }
    ChunkStore& operator=(ChunkStore&& o) noexcept {
        blockBytes_ = o.blockBytes_;
        blocks_ = std::move(o.blocks_);
        o.blocks_.clear();
        wp_ = std::exchange(o.wp_, nullptr);
        end_ = std::exchange(o.end_, nullptr);
        return *this;
    }

    // At least n writable bytes at the end, in one block; write them, then
    // commit where the record ends.
    char* room(std::size_t n) { return static_cast<std::size_t>(end_ - wp_) >= n ? wp_ : newBlock(n); }
    void commit(char* end) { wp_ = end; }

    std::size_t blocks() const { return blocks_.size(); }
    // Block b's first byte and the end of what was written into it.
    const char* begin(std::size_t b) const { return blocks_[b].data.get(); }
    const char* end(std::size_t b) const { return b + 1 == blocks_.size() ? wp_ : begin(b) + blocks_[b].used; }
    // Gives block b back; its records are gone.
    void release(std::size_t b) { blocks_[b].data.reset(); }

private:
    char* newBlock(std::size_t n) {
        if (!blocks_.empty()) blocks_.back().used = static_cast<std::size_t>(wp_ - blocks_.back().data.get());
        const std::size_t size = n > blockBytes_ ? n : blockBytes_;
        blocks_.push_back({std::make_unique_for_overwrite<char[]>(size), 0});
        wp_ = blocks_.back().data.get();
        end_ = wp_ + size;
        return wp_;
    }

    struct Block {
        std::unique_ptr<char[]> data;
        std::size_t used;  // of every block but the last, whose end is wp_
    };
    std::size_t blockBytes_;
    std::vector<Block> blocks_;
    char* wp_ = nullptr;
    char* end_ = nullptr;
};

}  // namespace pellork
