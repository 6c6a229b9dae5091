// Creating and deleting a term's current timetable: 80 groups, a two-week main timetable with seven
// lessons a day, 1 September to 31 December (about 58,000 lessons).
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "current/tekrasp.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/openbd.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {

const QDate kFrom = kTermStart, kTo = kTermEnd;
// Starts at 1, but build() overwrites it with the smallest IDR in SPRASP before the benchmark puts
// it into its request.
int g_project = 1;

void build(const QString& path) {
    OpenTermDatabase(path, QDate(2026, 11, 1));
    g_project = GetFieldValue("SELECT Min(IDR) AS m FROM SPRASP", "m").toInt();
    // There is no WHERE, so every project row gets the same term dates.
    DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=False, FW=0", {kFrom, kTo});

    // One transaction spans the whole bulk insert, so the rows are committed together.
    DB->BeginTrans();
    AddTermTimetable(
        g_project, [](auto&, int, int) {}, [](auto&, int, int) {});
    DB->CommitTrans();
}

void BM_CreateThenDeleteTerm(benchmark::State& state) {
    for (auto _ : state) {
        TekRaspRequest r;
        r.project = g_project;
        r.startWeek = 1;
        r.from = kFrom;
        r.to = kTo;
        {
            // Answers are listed in the order the boxes ask for them. The script is built before
            // the stopwatch starts and must live until the command returns.
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
            const Stopwatch t;
            CreateTekRaspForPeriod(r);
            const Span took = t.elapsed();
            state.counters["create_ms"] = took.wall * 1000;
            state.counters["create_cpu_ms"] = took.cpu * 1000;
        }
        // Counted between the two steps, while the rows with IDR=0 still exist, and outside both
        // stopwatches.
        state.counters["lessons"] = GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0", "n").toDouble();
        {
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                         ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
            const Stopwatch t;
            // Deletes the same dates that were just created, so the next iteration creates the
            // term again.
            DelTekRasp(kFrom, kTo);
            const Span took = t.elapsed();
            state.counters["delete_ms"] = took.wall * 1000;
            state.counters["delete_cpu_ms"] = took.cpu * 1000;
        }
    }
}
BENCHMARK(BM_CreateThenDeleteTerm)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(
        argc, argv,
        [] {
            // Static, because a local QTemporaryDir would remove the folder when the lambda
            // returns, while the database in it is still needed.
            static QTemporaryDir dir;
            build(dir.path() + "/term.db");
        },
        &CloseProgramDatabase);
}
