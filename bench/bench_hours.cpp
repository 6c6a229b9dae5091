// The monthly statement on the term database: 80 groups, 150 teachers, a two-week main timetable of seven
// lessons a day and its current timetable for 1 September to 31 December (about 58,800 lessons), every
// fifth workload row of a group in a stream with the same row of the next group. Refilled: the group summary
// with a column per teacher, a group's per-day breakdown and a teacher's per-day breakdown with its totals.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "platform/db/db.h"
#include "reports/frmPFM.h"

namespace {

void build(const QString& path) {
    OpenTermDatabase(path, QDate(2026, 11, 2));
    const int project = PrepareTermProject();
    DB->BeginTrans();
    AddTermGroups();
    AddTermTeachers();
    AddTermTimetable(
        project, [](auto&, int, int) {}, [](auto&, int, int) {});
    DB->CommitTrans();
    CreateTermCurrentTimetable(project);
    // Streams: the lessons of every fifth workload row of an even group with the odd group after it.
    DB->Execute("UPDATE UROKI SET IDNN=IDN WHERE IDR=0 AND ((IDN-1) Mod 14) Mod 5 = 0 AND ((IDG-1) Mod 2) = 0");
    InvalidateProjectCache();
}

void BM_MonthGroupSummary(benchmark::State& state) {
    frmPFM w;
    w.Метка2_MouseDown(1);
    for (auto _ : state) {
        const Stopwatch t;
        w.Ref();
        const Span took = t.elapsed();
        state.counters["fill_ms"] = took.wall * 1000;
        state.counters["cpu_ms"] = took.cpu * 1000;
        const QTreeWidget* lv = w.summary();
        state.counters["rows"] = lv->topLevelItemCount();
        state.counters["columns"] = lv->columnCount();
        // The month's hours of every group together, from the totals row.
        state.counters["month_hours"] =
            ValueNumber(lv->topLevelItem(lv->topLevelItemCount() - 1)->text(lv->columnCount() - 4));
    }
}
BENCHMARK(BM_MonthGroupSummary)->Unit(benchmark::kMillisecond)->Iterations(3);

// Selects summary row r; the breakdown is built for it.
void BM_MonthBreakdown(benchmark::State& state) {
    frmPFM w;
    if (state.range(0) == 1) w.Метка2_MouseDown(1);
    w.Ref();
    int r = 0;
    for (auto _ : state) {
        w.summary()->clearSelection();
        const Stopwatch t;
        w.summary()->topLevelItem(r++ % 10)->setSelected(true);
        const Span took = t.elapsed();
        state.counters["fill_ms"] = took.wall * 1000;
        state.counters["cpu_ms"] = took.cpu * 1000;
        state.counters["rows"] = w.breakdown()->topLevelItemCount();
        state.counters["columns"] = w.breakdown()->columnCount();
    }
}
BENCHMARK(BM_MonthBreakdown)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(
        argc, argv,
        [] {
            static QTemporaryDir dir;
            qputenv("XDG_CONFIG_HOME", dir.path().toUtf8());
            build(dir.path() + "/term.db");
        },
        &CloseProgramDatabase);
}
