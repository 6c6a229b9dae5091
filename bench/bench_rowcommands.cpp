// Copying workload to other groups on the sample institution: 30 workload rows copied to 10 groups in one
// run (300 new rows, each target group's practice days and planned lessons recounted once), as the reference
// book window's copy does after the chooser and the question.
#include "benchmain.h"

#include <QFile>
#include <QTemporaryDir>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "refbooks/rowcommands.h"
#include "refbooks/rowselection.h"
#include "sample/sample.h"

namespace {

QTemporaryDir* g_dir = nullptr;
QString g_sample;

void closeAll() {
    CloseProgramDatabase();
}

void buildSample() {
    g_dir = new QTemporaryDir;
    shell::setAppPath(g_dir->path());
    settings::setStorePath(g_dir->filePath(QStringLiteral("settings.ini")));
    g_sample = g_dir->filePath(QStringLiteral("sample.db"));
    if (!CreateSampleBD(g_sample)) std::fprintf(stderr, "CreateSampleBD failed\n");
    closeAll();
}

QList<qint32> column(const QString& sql) {
    QList<qint32> out;
    for (auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot); !rs->Eof(); rs->MoveNext()) out << rs->value(0).toInt();
    return out;
}

void BM_CopyToGroups30x10(benchmark::State& state) {
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        closeAll();
        const QString path = g_dir->filePath(QStringLiteral("copy%1.db").arg(++n));
        QFile::copy(g_sample, path);
        DB = dao::OpenDatabase(path, true);
        rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
        const QList<qint32> keys = column(QStringLiteral("SELECT IDN FROM SPNAGR ORDER BY IDN;")).mid(0, 30);
        const QList<qint32> groups = column(QStringLiteral("SELECT IDG FROM SPGRUP ORDER BY IDG;"));
        QList<qint32> ids{0};
        // Ten groups from the end of the list, so most rows have ten targets.
        ids << groups.mid(std::max<qsizetype>(0, groups.size() - 10));
        if (keys.size() < 30 || ids.size() < 11) state.SkipWithError("the sample has too few rows or groups");
        state.ResumeTiming();

        const int created = InTransaction([&] { return CopyWorkloadRows(keys, 2, 10, ids, false); });
        benchmark::DoNotOptimize(created);
        state.counters["created"] = created;
    }
    closeAll();
}
BENCHMARK(BM_CopyToGroups30x10)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(argc, argv, buildSample, [] { delete g_dir; });
}
