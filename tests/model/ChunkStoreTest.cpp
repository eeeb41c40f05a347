#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "model/ChunkStore.h"

using namespace pellork;

// Numbers at every group boundary come back, each in as many bytes as it
// has seven-bit groups, read from where the one before ends.
TEST(Varint, EveryGroupBoundaryRoundTrips) {
    std::vector<std::uint64_t> values;
    for (int bits = 0; bits <= 64; bits += 7) {
        const std::uint64_t top = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits);
        values.push_back(top - 1);
        if (bits < 64) values.push_back(top);
    }
    values.push_back(~std::uint64_t{0});
    std::string bytes(values.size() * kMaxVarint, '\0');
    char* p = bytes.data();
    std::vector<std::size_t> lengths;
    for (std::uint64_t v : values) {
        char* q = putVarint(p, v);
        lengths.push_back(static_cast<std::size_t>(q - p));
        p = q;
    }
    const char* r = bytes.data();
    for (std::size_t i = 0; i < values.size(); ++i) {
        const char* start = r;
        EXPECT_EQ(takeVarint(r), values[i]) << i;
        EXPECT_EQ(static_cast<std::size_t>(r - start), lengths[i]) << i;
        std::size_t groups = 1;
        for (std::uint64_t v = values[i]; v >= 0x80; v >>= 7) ++groups;
        EXPECT_EQ(lengths[i], groups) << values[i];
        EXPECT_LE(lengths[i], kMaxVarint);
    }
    EXPECT_EQ(r, p);
}

// Records of every size, some larger than a block, each lie whole in one
// block, stay where they were written while more come, and read back in
// order block by block.
TEST(ChunkStore, RecordsStayPutAndReadBackInOrder) {
    ChunkStore store(64);
    std::vector<std::string> records;
    std::vector<const char*> at;
    for (int i = 0; i < 300; ++i) {
        std::string r(static_cast<std::size_t>(i % 7 == 0 ? 70 + i : i % 23 + 1), static_cast<char>('a' + i % 26));
        char* p = store.room(r.size());
        for (std::size_t j = 0; j < r.size(); ++j) p[j] = r[j];
        store.commit(p + r.size());
        at.push_back(p);
        records.push_back(std::move(r));
    }
    for (std::size_t i = 0; i < records.size(); ++i)
        EXPECT_EQ(std::string(at[i], records[i].size()), records[i]) << i;
    std::string all, back;
    for (const auto& r : records) all += r;
    std::size_t found = 0;
    for (std::size_t b = 0; b < store.blocks(); ++b) {
        back.append(store.begin(b), store.end(b));
        for (; found < at.size() && at[found] >= store.begin(b) && at[found] < store.end(b); ++found)
            EXPECT_LE(at[found] + records[found].size(), store.end(b)) << found;
    }
    EXPECT_EQ(found, records.size());
    EXPECT_EQ(back, all);
    EXPECT_GT(store.blocks(), 30u);
}

// Blocks given back from the front leave the ones behind readable; a store
// moved from is empty and takes new records of its own.
TEST(ChunkStore, ReleaseAndMove) {
    ChunkStore store(16);
    for (int i = 0; i < 10; ++i) {
        char* p = store.room(16);
        for (int j = 0; j < 16; ++j) p[j] = static_cast<char>(i);
        store.commit(p + 16);
    }
    ASSERT_EQ(store.blocks(), 10u);
    for (std::size_t b = 0; b < 8; ++b) store.release(b);
    EXPECT_EQ(std::string(store.begin(9), store.end(9)), std::string(16, '\x09'));
    ChunkStore moved(std::move(store));
    EXPECT_EQ(moved.blocks(), 10u);
    EXPECT_EQ(store.blocks(), 0u);  // NOLINT: a store moved from is empty
    char* p = store.room(4);
    for (int j = 0; j < 4; ++j) p[j] = 'z';
    store.commit(p + 4);
    EXPECT_EQ(std::string(store.begin(0), store.end(0)), "zzzz");
    EXPECT_EQ(std::string(moved.begin(8), moved.end(8)), std::string(16, '\x08'));
}
