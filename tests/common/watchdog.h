#pragma once
// A limit of its own for a step of a test that can block: a named pipe, a child process, a modal loop of the window
// system. The step runs while a Watchdog lives. When it has not ended within its limit, the watchdog says on the
// error output which test hung and in what step, then lets the step go with `release` when one is given (a writer
// opening the pipe a reader waits on): the step ends and the test fails by name with the same words. When no
// release is given, or the step still does not end a while after it, the program ends there, the test's name and
// the step said last: a hang never waits for the runner's limit of the whole program, which names no test.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace testutil {

class Watchdog {
public:
    Watchdog(std::string what, std::chrono::seconds limit, std::function<void()> release = {})
        : what_(std::move(what)), limit_(limit), release_(std::move(release)) {
        const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
        name_ = test ? std::string(test->test_suite_name()) + '.' + test->name() : std::string("(no test)");
        thread_ = std::thread([this] { watch(); });
    }
    ~Watchdog() {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ended_ = true;
        }
        woken_.notify_all();
        thread_.join();
        if (fired_) ADD_FAILURE() << what_ << " did not end within " << limit_.count() << " s";
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

    // True once the limit has passed with the step still running.
    bool fired() const {
        const std::lock_guard<std::mutex> lock(mutex_);
        return fired_;
    }

private:
    void watch() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (woken_.wait_for(lock, limit_, [this] { return ended_; })) return;
        fired_ = true;
        std::fprintf(stderr, "[  HUNG    ] %s: %s did not end within %lld s\n", name_.c_str(), what_.c_str(),
                     static_cast<long long>(limit_.count()));
        std::fflush(stderr);
        if (release_) {
            // Let go again and again: a step may wait on the same thing more than once.
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (std::chrono::steady_clock::now() < until) {
                lock.unlock();
                release_();
                lock.lock();
                if (woken_.wait_for(lock, std::chrono::milliseconds(100), [this] { return ended_; })) return;
            }
            std::fprintf(stderr, "[  HUNG    ] %s: %s did not end when let go\n", name_.c_str(), what_.c_str());
        }
        std::fprintf(stderr, "[  FAILED  ] %s (hung)\n", name_.c_str());
        std::fflush(stderr);
        std::_Exit(3);
    }

    const std::string what_;
    const std::chrono::seconds limit_;
    const std::function<void()> release_;
    std::string name_;
    mutable std::mutex mutex_;
    std::condition_variable woken_;
    bool ended_ = false;
    bool fired_ = false;
    std::thread thread_;
};

// The release of a step that waits on the named pipe at `path`: a reader waiting for a writer is given one that
// writes nothing, so it reads the end of the data; a writer waiting for a reader is given one that takes what is
// written and throws it away, until the release is dropped with its watchdog.
inline std::function<void()> releasePipe(const std::string& path) {
    auto reader = std::shared_ptr<int>(new int(-1), [](int* fd) {
        if (*fd >= 0) ::close(*fd);
        delete fd;
    });
    return [path, reader] {
        if (*reader < 0) *reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        char drain[4096];
        while (*reader >= 0 && ::read(*reader, drain, sizeof drain) > 0) {
        }
        const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    };
}

}  // namespace testutil
