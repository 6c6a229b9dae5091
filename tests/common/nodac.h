#pragma once
// A test that needs a folder closed to the user runs as root on most build machines, and root passes every
// permission. While a WithoutOverride lives, the test's thread gives up the superuser's right to pass over file
// permissions (and takes it back after), so that a folder closed to the user is closed to it too.
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace testutil {

class WithoutOverride {
public:
    WithoutOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        lowered_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutOverride() {
        if (lowered_) (void)::syscall(SYS_capset, &header_, saved_);
    }
    WithoutOverride(const WithoutOverride&) = delete;
    WithoutOverride& operator=(const WithoutOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool lowered_ = false;
};

}  // namespace testutil
