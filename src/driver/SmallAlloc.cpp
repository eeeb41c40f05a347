// The program's allocation functions: a run makes and drops millions of
// small values (operand lists, texts, lines) one after the other on one
// thread, so small blocks are kept on free lists by size class and reused,
// which costs a few instructions where the general allocator costs dozens.
// Larger blocks go to malloc. Only the program uses this; the sanitizer
// builds keep the standard functions so that every allocation is checked.
#if !defined(__SANITIZE_ADDRESS__)
#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 16;  // blocks of up to 256 bytes
constexpr std::size_t kChunk = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

// Every block carries its size class in a header word in front of it, so
// that the unsized delete knows where it goes.
struct Header {
    std::size_t cls;  // kClasses for a block from malloc
    std::size_t pad;  // keeps the block 16-byte aligned
};

FreeBlock* gFree[kClasses];
char* gChunk = nullptr;
std::size_t gChunkLeft = 0;

void* carve(std::size_t bytes) {
    if (gChunkLeft < bytes) {
        gChunk = static_cast<char*>(std::malloc(kChunk));
        if (!gChunk) return nullptr;
        gChunkLeft = kChunk;
    }
    void* p = gChunk;
    gChunk += bytes;
    gChunkLeft -= bytes;
    return p;
}

void* allocate(std::size_t n) {
    if (n == 0) n = 1;
    std::size_t cls = (n + kGranule - 1) / kGranule - 1;
    Header* h;
    if (cls < kClasses) {
        if (FreeBlock* b = gFree[cls]) {
            gFree[cls] = b->next;
            h = reinterpret_cast<Header*>(b);
        } else {
            h = static_cast<Header*>(carve(sizeof(Header) + (cls + 1) * kGranule));
            if (!h) return nullptr;
        }
        h->cls = cls;
    } else {
        h = static_cast<Header*>(std::malloc(sizeof(Header) + n));
        if (!h) return nullptr;
        h->cls = kClasses;
    }
    return h + 1;
}

void release(void* p) noexcept {
    if (!p) return;
    Header* h = static_cast<Header*>(p) - 1;
    if (h->cls == kClasses) {
        std::free(h);
        return;
    }
    const std::size_t cls = h->cls;  // the link below overwrites the header
    FreeBlock* b = reinterpret_cast<FreeBlock*>(h);
    b->next = gFree[cls];
    gFree[cls] = b;
}

void* allocateOrThrow(std::size_t n) {
    void* p = allocate(n);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

void* operator new(std::size_t n) { return allocateOrThrow(n); }
void* operator new[](std::size_t n) { return allocateOrThrow(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return allocate(n); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
#endif
