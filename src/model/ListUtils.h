#pragma once
// Small shared operations on sequences and annotations.
#include <cstdint>
#include <utility>
#include <vector>

#include "model/Asm.h"
#include "model/Generator.h"

namespace pellork {

// Pairs the elements with start, start + 1, ... one at a time. The count
// ends at the largest 32-bit integer; taking an element behind that ends
// the run rather than dropping input silently.
template <class T>
Generator<std::pair<std::int32_t, T>> numberFrom(std::int32_t start, Generator<T> xs) {
    std::int32_t n = start;
    bool exhausted = false;
    while (auto x = xs.pull()) {
        if (exhausted) bad("numberFrom: more than 2147483647 lines");
        co_yield std::pair<std::int32_t, T>(n, std::move(*x));
        if (n == INT32_MAX) exhausted = true;
        else ++n;
    }
}

// The annotations of a set; DontAnnMe has none. Raises a pending failure.
const std::vector<Annotation>& annsOf(const AnnotationSet& s);

// True for a memory access (AnnR, AnnM, AnnW), false for a comment.
inline bool isNotAnnC(const Annotation& a) { return !std::holds_alternative<AnnC>(a); }

// Whether the set holds an access annotation. Walks only as far as the first
// access, so a failure pending behind it is not raised here.
bool hasAccessAnn(const AnnotationSet& s);

}  // namespace pellork
