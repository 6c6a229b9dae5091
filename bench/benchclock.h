#pragma once
// Wall time and the thread's own processor time of a measured step. The machine the benchmarks run on
// is often shared with builds; the processor time is the steadier figure then.
#include <benchmark/benchmark.h>
#include <time.h>
#include <QElapsedTimer>

inline double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + ts.tv_nsec / 1e9;
}

struct Span {
    double wall = 0, cpu = 0;  // seconds
};

class Stopwatch {
public:
    Stopwatch() : cpu_(ThreadCpuSeconds()) { t_.start(); }
    Span elapsed() const { return {t_.nsecsElapsed() / 1e9, ThreadCpuSeconds() - cpu_}; }

private:
    QElapsedTimer t_;
    double cpu_;
};

// Runs one measured step and reports its wall time as the counter `wallName` and its processor time as "cpu_ms".
template <class F>
void TimeStep(benchmark::State& state, const char* wallName, F&& step) {
    const Stopwatch t;
    step();
    const Span took = t.elapsed();
    state.counters[wallName] = took.wall * 1000;
    state.counters["cpu_ms"] = took.cpu * 1000;
}
