// Opening, verifying and upgrading a database file of a sample-sized institution.
#include "benchmain.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>

#include "data/openbd.h"
#include "platform/compat/vb.h"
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

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv);
}
