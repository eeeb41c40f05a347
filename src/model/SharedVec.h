#pragma once
// An immutable list shared between the values that hold it: copying one is
// a reference count, not a copy of its elements. Instructions and constants
// hold their operands and terms this way, so the fixed instruction lists
// that the instrumentation puts in front of every access are built once and
// shared by every line that carries them.
#include <initializer_list>
#include <memory>
#include <vector>

namespace pellork {

template <class T>
class SharedVec {
public:
    SharedVec() = default;
    SharedVec(std::vector<T> v)  // NOLINT: a list converts implicitly
        : p_(v.empty() ? nullptr : std::make_shared<const std::vector<T>>(std::move(v))) {}
    SharedVec(std::initializer_list<T> il) : SharedVec(std::vector<T>(il)) {}

    const std::vector<T>& vec() const { return p_ ? *p_ : none(); }
    operator const std::vector<T>&() const { return vec(); }  // NOLINT

    std::size_t size() const { return p_ ? p_->size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](std::size_t i) const { return (*p_)[i]; }
    const T& front() const { return p_->front(); }
    const T& back() const { return p_->back(); }
    typename std::vector<T>::const_iterator begin() const { return vec().begin(); }
    typename std::vector<T>::const_iterator end() const { return vec().end(); }

    bool operator==(const SharedVec& o) const { return p_ == o.p_ || vec() == o.vec(); }
    // The shared list itself: two SharedVecs with the same identity hold the
    // same elements (null for the empty list).
    const void* identity() const { return p_.get(); }

private:
    static const std::vector<T>& none() {
        static const std::vector<T> kEmpty;
        return kEmpty;
    }
    std::shared_ptr<const std::vector<T>> p_;
};

}  // namespace pellork
