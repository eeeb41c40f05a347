#pragma once
// Small shared operations on sequences and annotations.
#include <cstdint>
#include <string>
#include <string_view>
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

template <class T>
std::vector<T> concatAll(std::vector<std::vector<T>> xss) {
    std::vector<T> out;
    for (auto& xs : xss)
        for (auto& x : xs) out.push_back(std::move(x));
    return out;
}

template <class A, class B>
std::pair<std::vector<A>, std::vector<B>> unzipPairs(std::vector<std::pair<A, B>> ps) {
    std::pair<std::vector<A>, std::vector<B>> out;
    out.first.reserve(ps.size());
    out.second.reserve(ps.size());
    for (auto& p : ps) {
        out.first.push_back(std::move(p.first));
        out.second.push_back(std::move(p.second));
    }
    return out;
}

template <class T, class X>
std::vector<T> alwaysNil(const X&) {
    return {};
}

// The annotations of a set; DontAnnMe has none. Raises a pending failure.
const std::vector<Annotation>& annsOf(const AnnotationSet& s);

// True for a memory access (AnnR, AnnM, AnnW), false for a comment.
inline bool isNotAnnC(const Annotation& a) { return !std::holds_alternative<AnnC>(a); }

// Whether the set holds an access annotation. Walks only as far as the first
// access, so a failure pending behind it is not raised here.
bool hasAccessAnn(const AnnotationSet& s);

// Position of the first element equal to key; an absent key is an internal error.
std::int32_t indexOf(const std::vector<std::string>& names, std::string_view key);

// The CC of every Real line that carries one, in line order.
std::vector<CostCentre> lineCCs(const std::vector<AsmLine>& lines);

}  // namespace pellork
