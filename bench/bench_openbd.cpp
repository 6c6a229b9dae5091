// Opening, verifying and upgrading a database file of a sample-sized institution.
#include "benchmain.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "../tests/common/synccount.h"
#include "data/openbd.h"
#include "platform/compat/vb.h"
#include "platform/db/asidefile.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {

// A complete file with a term's worth of rows: teachers, groups, workload, lessons, journal.
QString makeFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("bench.db"));
    if (!OpenBD(path, true) || !OpenBD(path, false)) return QString();
    dao::Database db;
    db.Open(path, dao::dbExclusive);
    db.BeginTrans();
    for (int i = 1; i <= 60; ++i)
        db.Execute("INSERT INTO SPPREP (FAMIO) VALUES (?)", {QStringLiteral("Преподаватель %1").arg(i)});
    for (int i = 1; i <= 40; ++i)
        db.Execute("INSERT INTO SPGRUP (NAIM) VALUES (?)", {QStringLiteral("Группа %1").arg(i)});
    for (int i = 1; i <= 400; ++i)
        db.Execute("INSERT INTO SPNAGR (IDP, IDG, IDD, CH) VALUES (?, ?, ?, 2)", {i % 60 + 1, i % 40 + 1, i % 30 + 1});
    for (int i = 0; i < 6000; ++i)
        db.Execute("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDN, IDR) VALUES (?, ?, ?, ?, ?, ?)",
                   {vb::kMainCycleStart + i % 12, i % 4 + 1, i % 60 + 1, i % 40 + 1, i % 400 + 1, i % 2});
    for (int i = 1; i <= 3000; ++i)
        db.Execute("INSERT INTO [LAST] (IDUR, UR, KOM, REC) VALUES (?, 1, 'Назначение', 1)", {i});
    db.CommitTrans();
    db.Close();
    return path;
}

void BM_OpenBD(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = makeFile(dir);
    if (path.isEmpty()) {
        state.SkipWithError("the sample file could not be made");
        return;
    }
    for (auto _ : state) {
        const bool ok = OpenBD(path, false);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("OpenBD failed");
    }
}
BENCHMARK(BM_OpenBD)->Unit(benchmark::kMillisecond);

// What the first start of the program pays once: a new file and the opening that completes it.
void BM_CreateAndFirstOpen(benchmark::State& state) {
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("new%1.db").arg(++n));
        const bool ok = OpenBD(path, true) && OpenBD(path, false);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError("OpenBD failed");
    }
}
BENCHMARK(BM_CreateAndFirstOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// A new empty file as Файл - Создать makes it: written aside, completed, made durable once and renamed into place.
// "syncs" counts the engine's waits on the disk per file (the two of the rename come on top).
void BM_CreateAside(benchmark::State& state) {
    synccount::install();
    QTemporaryDir dir;
    int n = 0;
    long syncs = 0;
    for (auto _ : state) {
        const long before = synccount::syncs();
        dao::AsideFile aside(dir.filePath(QStringLiteral("aside%1.db").arg(++n)));
        const bool ok = OpenBD(aside.path(), true) && OpenBD(aside.path(), false);
        if (ok) aside.commit();
        benchmark::DoNotOptimize(ok);
        syncs += synccount::syncs() - before;
        if (!ok) state.SkipWithError("OpenBD failed");
    }
    state.counters["syncs"] = benchmark::Counter(double(syncs), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_CreateAside)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv); }
