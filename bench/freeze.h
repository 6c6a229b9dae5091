#pragma once
// The longest freeze of a measured step: the longest stretch of wall time in which the event loop took no turn
// (from the step's start to the first turn, between two turns, from the last turn to the step's end). A window is
// painted, and a button answers, only at such a turn; a step that never turns the loop is one freeze as long as
// itself. A turn is each pass of the event dispatcher (its `awake`), whoever asks for it: the program's own
// progress points or the step's own processEvents(). A loop that waits for something else (a file packed beside it)
// takes no turn while nothing comes, though it would paint at once: the probe's own ticker, every 20 ms, is the
// event that comes, as a repaint or a click would.
// Beside the wall-clock freeze, which grows with the machine's load, the probe keeps the longest stretch of the
// thread's own processor time between two turns ("gap_cpu_ms"): the same on a busy machine as on a quiet one.
#include "benchclock.h"

#include <benchmark/benchmark.h>

#include <QAbstractEventDispatcher>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>

class FreezeProbe {
public:
    FreezeProbe() {
        clock_.start();
        lastCpu_ = ThreadCpuSeconds();
        if (auto* d = QAbstractEventDispatcher::instance())
            awake_ = QObject::connect(d, &QAbstractEventDispatcher::awake, [this] { mark(); });
        ticker_.setInterval(20);
        ticker_.start();
    }
    ~FreezeProbe() { QObject::disconnect(awake_); }
    FreezeProbe(const FreezeProbe&) = delete;
    FreezeProbe& operator=(const FreezeProbe&) = delete;

    // Ends the watch: the longest freeze in seconds.
    double stop() {
        mark();
        ticker_.stop();
        QObject::disconnect(awake_);
        return double(longest_) / 1e9;
    }
    int turns() const { return turns_; }
    // The longest processor time of the thread between two turns, in seconds (valid after stop()).
    double longestCpu() const { return longestCpu_; }

private:
    void mark() {
        const qint64 now = clock_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
        const double cpu = ThreadCpuSeconds();
        longestCpu_ = std::max(longestCpu_, cpu - lastCpu_);
        lastCpu_ = cpu;
        ++turns_;
    }

    QElapsedTimer clock_;
    QTimer ticker_;
    QMetaObject::Connection awake_;
    qint64 last_ = 0, longest_ = 0;
    double lastCpu_ = 0, longestCpu_ = 0;
    int turns_ = 0;
};

// Runs `step` under a probe and gives the counters "freeze_ms" and "gap_cpu_ms", each the largest of the
// iterations, and "turns".
template <class F>
void MeasureFreeze(benchmark::State& state, F&& step) {
    FreezeProbe probe;
    step();
    const double ms = probe.stop() * 1000;
    const auto it = state.counters.find("freeze_ms");
    state.counters["freeze_ms"] = it == state.counters.end() ? ms : std::max(double(it->second), ms);
    const double gap = probe.longestCpu() * 1000;
    const auto g = state.counters.find("gap_cpu_ms");
    state.counters["gap_cpu_ms"] = g == state.counters.end() ? gap : std::max(double(g->second), gap);
    state.counters["turns"] = probe.turns() - 1;
}
