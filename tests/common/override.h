#pragma once
// A program global set for the length of a scope and put back as it was when the scope ends, however the test
// leaves it (a failed ASSERT returns early).
#include <algorithm>
#include <cstddef>

namespace testutil {

template <class T>
class Override {
public:
    // Keeps the value to put back; the global is left as it is.
    explicit Override(T& global) : global_(global), saved_(global) {}
    // Keeps the value to put back and sets the global to `now`.
    Override(T& global, const T& now) : global_(global), saved_(global) { global_ = now; }
    ~Override() { global_ = saved_; }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

private:
    T& global_;
    T saved_;
};

// A program-wide array (the confirmations, the palette, the preferred classrooms), kept and put back whole.
template <class T, std::size_t N>
class Override<T[N]> {
public:
    explicit Override(T (&global)[N]) : global_(global) { std::copy(global, global + N, saved_); }
    ~Override() { std::copy(saved_, saved_ + N, global_); }
    Override(const Override&) = delete;
    Override& operator=(const Override&) = delete;

private:
    T (&global_)[N];
    T saved_[N];
};

}  // namespace testutil
