#pragma once
// A whole stream taken at once, for tests that look at a stage's output as a
// list.
#include <utility>
#include <vector>

#include "model/Generator.h"

namespace pellork {

template <class T>
std::vector<T> drain(Generator<T> g) {
    std::vector<T> out;
    while (auto v = g.next()) out.push_back(std::move(*v));
    return out;
}

}  // namespace pellork
