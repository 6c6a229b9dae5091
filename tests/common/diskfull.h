#pragma once
// A disk that fills up, for the tests of writes that must fail whole.
#include <csignal>

#include <sys/resource.h>

namespace testutil {

// While it lives, no file of this process may grow past `bytes`: a write beyond fails as on a disk that is full
// (the signal such a write raises is ignored meanwhile). Files already larger are untouched until written past.
class DiskFullAfter {
public:
    explicit DiskFullAfter(long long bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        signal_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{static_cast<rlim_t>(bytes), old_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~DiskFullAfter() {
        setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, signal_);
    }
    DiskFullAfter(const DiskFullAfter&) = delete;
    DiskFullAfter& operator=(const DiskFullAfter&) = delete;

private:
    rlimit old_{};
    void (*signal_)(int) = nullptr;
};

}  // namespace testutil
