// Building the sample database as the first start does: a new file, every step, the working state,
// the current timetable and the lessons beyond the norm.
#include "benchmain.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "../tests/common/synccount.h"
#include "data/globals.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "sample/sample.h"
#include "shell/startupfile.h"

namespace {

void closeAll() { CloseProgramDatabase(); }

void BM_CreateSampleBD(benchmark::State& state) {
    QTemporaryDir dir;
    shell::setAppPath(dir.path());
    settings::setStorePath(dir.filePath(QStringLiteral("settings.ini")));
    int n = 0;
    for (auto _ : state) {
        KolDn = 0;
        KolNed = 0;
        const QString path = dir.filePath(QStringLiteral("sample%1.db").arg(++n));
        const bool ok = CreateSampleBD(path);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("CreateSampleBD failed");
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateSampleBD)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first start in an empty program folder: the sample written aside, made durable and renamed into place, then
// opened under its name. "syncs" counts the engine's waits on the disk per start (the two of the rename come on top).
void BM_FirstStart(benchmark::State& state) {
    synccount::install();
    long syncs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        shell::setAppPath(dir.path());
        settings::setStorePath(dir.filePath(QStringLiteral("settings.ini")));
        KolDn = 0;
        KolNed = 0;
        const long before = synccount::syncs();
        state.ResumeTiming();
        const bool ok = OpenStartupDatabase();
        benchmark::DoNotOptimize(ok);
        state.PauseTiming();
        syncs += synccount::syncs() - before;
        if (!ok) state.SkipWithError("first start failed");
        closeAll();
        state.ResumeTiming();
    }
    state.counters["syncs"] = benchmark::Counter(double(syncs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->Iterations(5);

// A later start on the same file: open, verify, load the working state.
void BM_OpenStartupDatabase(benchmark::State& state) {
    QTemporaryDir dir;
    shell::setAppPath(dir.path());
    settings::setStorePath(dir.filePath(QStringLiteral("settings.ini")));
    if (!OpenStartupDatabase()) {
        state.SkipWithError("first start failed");
        return;
    }
    closeAll();
    for (auto _ : state) {
        const bool ok = OpenStartupDatabase();
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("start failed");
        state.PauseTiming();
        closeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenStartupDatabase)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    InstallSampleStartup();
    return RunBenchmarks(argc, argv);
}
