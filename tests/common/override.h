#pragma once
// A program global set for the length of a scope and put back as it was when the scope ends, however the test
// leaves it (a failed ASSERT returns early).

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

}  // namespace testutil
