#pragma once
// A pull stream: a C++20 coroutine that yields values one at a time. A
// failure raised inside the coroutine is stored and rethrown at the
// consumer's pull, so failures appear in the order the values are pulled.
#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace pellork {

template <class T>
class Generator {
public:
    struct promise_type {
        // A yielded rvalue stays alive in the suspended coroutine, so only a
        // pointer to it is kept and the consumer moves it out once; a yielded
        // lvalue is copied into `held`.
        T* current = nullptr;
        std::optional<T> held;
        std::exception_ptr error;

        Generator get_return_object() {
            return Generator(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(T&& v) noexcept {
            current = std::addressof(v);
            return {};
        }
        std::suspend_always yield_value(const T& v) {
            held.emplace(v);
            current = std::addressof(*held);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using handle = std::coroutine_handle<promise_type>;

    Generator() = default;
    Generator(Generator&& o) noexcept : h_(std::exchange(o.h_, nullptr)) {}
    Generator& operator=(Generator&& o) noexcept {
        if (this != &o) {
            reset();
            h_ = std::exchange(o.h_, nullptr);
        }
        return *this;
    }
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    ~Generator() { reset(); }

    // The next value, or nothing at the end of the stream.
    std::optional<T> next() {
        T* v = pull();
        if (!v) return std::nullopt;
        return std::optional<T>(std::move(*v));
    }

    // The next value in place, or nullptr at the end of the stream. The value
    // lives in the producer until the stream is pulled again, so a consumer
    // moves it out (once) before its next pull.
    T* pull() {
        if (!h_ || h_.done()) return nullptr;
        h_.resume();
        auto& p = h_.promise();
        if (p.error) [[unlikely]]
            std::rethrow_exception(std::exchange(p.error, nullptr));
        // Every pull takes the value it finds, so a coroutine that ran to its
        // end without yielding leaves none: the end of the stream.
        return std::exchange(p.current, nullptr);
    }

private:
    explicit Generator(handle h) : h_(h) {}
    void reset() {
        if (h_) h_.destroy();
        h_ = nullptr;
    }
    handle h_;
};

// A stream over values already held (a materialised stage being replayed).
template <class T>
Generator<T> replay(std::vector<T> values) {
    for (auto& v : values) co_yield std::move(v);
}

}  // namespace pellork
