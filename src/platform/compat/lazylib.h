#pragma once
// A system library that only some commands need (workbooks, encryption) is loaded at their first call instead of
// at every start. The program is linked, in place of the library, against stand-ins of the functions it calls
// (LAZYLIB_FUNCTION below, in the folder that calls them); each stand-in finds the library's own function at its
// first call. The command that needs the library asks for it first (require), so that a library that is missing
// or broken is told to the user and in the usage log instead of failing inside a stand-in.
#include <QString>
#include <atomic>
#include <mutex>
#include <type_traits>

namespace lazylib {

class Library {
public:
    // `fileName`: the name the dynamic linker knows it by (its soname, "libzip.so.4"); `what`: what it is for the
    // user ("библиотека книг Excel").
    Library(const char* fileName, const char* what) : fileName_(fileName), what_(what) {}
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    // Loads the library once; false, with the loader's reason in `why`, when it cannot be loaded (tried again at the
    // next call).
    bool load(QString* why = nullptr);
    // Loads it once; when it cannot be loaded, writes that in the usage log and raises vb::RuntimeError(`number`)
    // that names the library and why, for the command to tell the user.
    void require(int number = 1004);
    // Loads it once; when it cannot be loaded, writes that in the usage log and gives false (for a function whose
    // failure its caller already handles).
    bool loadOrLog();
    // Whether it is loaded in this run.
    bool loaded() const { return handle_.load(std::memory_order_acquire) != nullptr; }
    // The address of one of its functions; null when the library or the function is missing (written in the usage
    // log).
    void* function(const char* name);
    const char* fileName() const { return fileName_; }
    const char* what() const { return what_; }
    // Another file in place of the one named at construction, as long as the library is not loaded yet (a test
    // asks for a library that is not there).
    void setFileName(const char* fileName);

private:
    const char* fileName_;
    const char* what_;
    std::atomic<void*> handle_{nullptr};
    std::mutex mutex_;
};

// A library that cannot be loaded when it is asked for, or a function a stand-in does not find (its caller did not
// ask for the library first), makes a line for the usage log. The log's writer is above this layer: it installs
// itself here; without it the line goes to the standard error output.
void setLogSink(void (*sink)(const QString& line));
// A line for that log from another part of this layer (a stored secret that does not decrypt).
void note(const QString& line);

namespace detail {
void* resolve(Library& library, const char* name);
// What a stand-in gives when its function is missing: nothing, null or 0.
template <typename T>
T nothing() {
    if constexpr (!std::is_void_v<T>) return T{};
}
}  // namespace detail

}  // namespace lazylib

// A stand-in for the function `name` of `library` (a lazylib::Library), declared by the library's own header, which
// the file that uses this includes: its parameters (with their names) and the arguments that pass them on. A
// function the library does not give returns `missing` after its line in the log: the library's own failure value
// where its success is 0 (a close, a write, a comparison), so that no caller reads a missing function as done.
#define LAZYLIB_FUNCTION_OR(library, result, name, params, args, missing)            \
    extern "C" result name params {                                                  \
        using Fn = decltype(&::name);                                                \
        static std::atomic<Fn> found{nullptr};                                       \
        Fn real = found.load(std::memory_order_acquire);                             \
        if (!real) {                                                                 \
            real = reinterpret_cast<Fn>(::lazylib::detail::resolve(library, #name)); \
            if (!real) return missing;                                               \
            found.store(real, std::memory_order_release);                            \
        }                                                                            \
        return real args;                                                            \
    }

// The same where the value-initialised result (null, 0, nothing) is the library's failure.
#define LAZYLIB_FUNCTION(library, result, name, params, args) \
    LAZYLIB_FUNCTION_OR(library, result, name, params, args, ::lazylib::detail::nothing<result>())
