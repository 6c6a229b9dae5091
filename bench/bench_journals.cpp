// The substitution journal over a term and the problem list of one day on the term database: 80 groups,
// a two-week main timetable of seven lessons a day and its current timetable for 1 September to
// 31 December (about 58,800 lessons), every tenth current lesson with another teacher.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QDateEdit>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "current/tekrasp.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "journals/frmListZam.h"
#include "journals/frmProb.h"
#include "journals/journalqueries.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"

namespace {

const QDate kFrom = kTermStart, kTo = kTermEnd;
int g_project = 1;

void build(const QString& path) {
    OpenTermDatabase(path, QDate(2026, 11, 2));
    const int project = PrepareTermProject();
    DB->BeginTrans();
    AddTermGroups();
    AddTermTimetable(
        project, [](auto& rs, int g, int k) { rs.setValue("IDA", k % 3 == 0 ? 1 + g : 0); },
        [](auto& rs, int g, int ur) { rs.setValue("IDA", 1 + (g + ur) % 90); });
    DB->CommitTrans();
    CreateTermCurrentTimetable(project);
    DB->Execute("UPDATE SPRASP SET DEY=True WHERE IDR=?", {project});
    DB->Execute("UPDATE UROKI SET IDP=IDP+1 WHERE IDR=0 AND (ID Mod 10) = 0");
    InvalidateProjectCache();
    g_project = project;
}

void BM_SubstitutionJournalTerm(benchmark::State& state) {
    frmListZam w;
    w.picker(0)->setDate(kTo);
    for (auto _ : state) {
        w.picker(1)->setDate(kTo);
        w.picker(0)->setDate(kTo);
        const Stopwatch t;
        w.picker(0)->setDate(kFrom);  // the period 1 Sep – 31 Dec, built at once
        const Span took = t.elapsed();
        state.counters["fill_ms"] = took.wall * 1000;
        state.counters["rows"] = w.list()->topLevelItemCount();
    }
    state.counters["current_lessons"] = GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0", "n").toDouble();
}
BENCHMARK(BM_SubstitutionJournalTerm)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProblemListOneDay(benchmark::State& state) {
    settings::SaveSetting("User", "Osn", "False");
    frmProb w;
    int i = 0;
    for (auto _ : state) {
        const Stopwatch t;
        w.picker()->setDate(QDate(2026, 11, 3).addDays(++i % 2));  // a new day each time: a refresh
        const Span took = t.elapsed();
        state.counters["fill_ms"] = took.wall * 1000;
        state.counters["rows"] = w.list()->topLevelItemCount();
    }
}
BENCHMARK(BM_ProblemListOneDay)->Unit(benchmark::kMillisecond)->Iterations(4);

void BM_ProblemListMainDay(benchmark::State& state) {
    for (auto _ : state) {
        const Stopwatch t;
        const auto rows = LoadProblems(QDate(1999, 9, 7), g_project);
        state.counters["fill_ms"] = t.elapsed().wall * 1000;
        state.counters["rows"] = rows.size();
    }
}
BENCHMARK(BM_ProblemListMainDay)->Unit(benchmark::kMillisecond)->Iterations(4);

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
