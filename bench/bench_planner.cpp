// Automatic timetabling on a term of 80 groups, 150 teachers and 1,120 workload rows with a two-week main
// timetable of 6,720 lessons: the builder's preparation (dense numbers, calendar data, items), and deleting
// the main timetable with its journal rows; the two-subgroup builder up to the end of its search.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QTemporaryDir>

#include "current/calc.h"
#include "current/undo.h"
#include "data/lookups.h"
#include "planner/builder.h"
#include "planner/delosn.h"
#include "planner/oldbuilder.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {

struct QuietHost : planner::Host {
    void AddProtocolLine(const QString&, int) override {}
};

void build(const QString& path) {
    OpenTermDatabase(path, QDate(2026, 11, 1));
    DB->Execute("DELETE FROM SPPREP;");
    DB->Execute("DELETE FROM SPGRUP;");
    DB->Execute("DELETE FROM SPAUD;");
    DB->Execute("DELETE FROM SPKAUD;");
    DB->Execute("DELETE FROM SPRASP;");
    DB->BeginTrans();
    DB->Execute("INSERT INTO SPRASP (IDR, DAT1, DAT2, DEY, FW) VALUES (1, ?, ?, False, 0);", {kTermStart, kTermEnd});
    for (int p = 1; p <= 150; ++p)
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (?, ?);", {p, QStringLiteral("Преподаватель %1").arg(p)});
    for (int g = 1; g <= 80; ++g)
        DB->Execute("INSERT INTO SPGRUP (IDG, NAIM, IDO, kolStud) VALUES (?, ?, ?, 25);",
                    {g, QStringLiteral("Группа %1").arg(g), 1 + g % 8});
    for (int t = 1; t <= 3; ++t) DB->Execute("INSERT INTO SPAUD (IDT, NAIM) VALUES (?, 'Тип');", {t});
    for (int a = 1; a <= 60; ++a)
        DB->Execute("INSERT INTO SPKAUD (IDA, KAUDI, IDT, KOL) VALUES (?, ?, ?, 30);",
                    {a, QString::number(100 + a), 1 + a % 3});
    AddTermTimetable(
        1,
        [](dao::Recordset& rs, int, int k) {
            rs.setValue("IDT", 1 + k % 3);
            rs.setValue("IDD", 1 + k);
            rs.setValue("IDGG", k % 3);
            rs.setValue("Po_Zam", false);
            rs.setValue("PRAKT", false);
        },
        [](auto&, int, int) {});
    DB->CommitTrans();
    KolNed = 2;
    KolDn = 6;
    AvtoUrS = 1;
    AvtoUrPo = 7;
    rsRasp->Edit();
    rsRasp->setValue("MaxPgg", 2);
    rsRasp->Update();
}

void BM_Preparation(benchmark::State& state) {
    for (auto _ : state) {
        QuietHost host;
        planner::Builder b(0, 1, {}, host);
        const Stopwatch t;
        b.Start();
        const bool ok = b.Prepare();
        const Span took = t.elapsed();
        state.counters["prepare_ms"] = took.wall * 1000;
        state.counters["prepare_cpu_ms"] = took.cpu * 1000;
        state.counters["items"] = ok ? b.data().ItemCount : -1;
    }
}
BENCHMARK(BM_Preparation)->Unit(benchmark::kMillisecond)->Iterations(3);

// Answers every time-limit question Yes, on a clock that moves a second at each reading, so the figures
// do not depend on the machine; after `patience` questions it stops and declines the partial timetable.
struct PatientHost : QuietHost {
    qint64 now = 0;
    int asked = 0, patience = 40;
    qint64 Clock() override { return now += 1000; }
    int Ask(const QString& text, int) override {
        if (!text.startsWith(QStringLiteral("Затруднительно"))) return ui::vbNo;
        return ++asked <= patience ? ui::vbYes : ui::vbNo;
    }
};

// How a search ended and what it did.
void searchCounters(benchmark::State& state, planner::RunEnd end, const planner::Builder& b, const PatientHost& host) {
    state.counters["end"] = static_cast<double>(end);
    state.counters["questions"] = host.asked;
    state.counters["positions"] = static_cast<double>(b.counts().positions);
    state.counters["placements"] = static_cast<double>(b.counts().placements);
    state.counters["step_backs"] = static_cast<double>(b.counts().stepBacks);
    state.counters["day_jumps"] = static_cast<double>(b.counts().dayJumps);
    state.counters["teacher_jumps"] = static_cast<double>(b.counts().teacherJumps);
}

void BM_Search(benchmark::State& state) {
    for (auto _ : state) {
        PatientHost host;
        planner::Builder b(0, 1, {}, host);
        b.Start();
        b.Prepare();
        const Stopwatch t;
        b.Availability();
        const planner::RunEnd capacities = b.Capacities();
        const Span prepared = t.elapsed();
        const planner::RunEnd end = capacities == planner::RunEnd::Prepared ? b.Search() : capacities;
        const Span took = t.elapsed();
        state.counters["capacities_ms"] = prepared.wall * 1000;
        state.counters["search_ms"] = (took.wall - prepared.wall) * 1000;
        searchCounters(state, end, b, host);
    }
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond)->Iterations(1);

// The two-subgroup builder: the preparation, the availability, capacities and feasibility test, and the
// placement search.
void BM_OldBuilder(benchmark::State& state) {
    for (auto _ : state) {
        PatientHost host;
        planner::OldBuilder b(0, 1, {}, host);
        const Stopwatch t;
        b.Start();
        const bool ok = b.Prepare();
        const Span prepared = t.elapsed();
        planner::RunEnd end = planner::RunEnd::DataError;
        if (ok) {
            b.Availability();
            end = b.Capacities();
        }
        const Span capacities = t.elapsed();
        if (end == planner::RunEnd::Prepared) end = b.Placement();
        const Span took = t.elapsed();
        state.counters["prepare_ms"] = prepared.wall * 1000;
        state.counters["capacities_ms"] = (capacities.wall - prepared.wall) * 1000;
        state.counters["search_ms"] = (took.wall - capacities.wall) * 1000;
        state.counters["items"] = b.data().ItemCount;
        searchCounters(state, end, b, host);
    }
}
BENCHMARK(BM_OldBuilder)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_DeleteMainTimetable(benchmark::State& state) {
    for (auto _ : state) {
        {
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                         ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
            const Stopwatch t;
            planner::AskDelOsnRasp(QStringLiteral("1"), 1, {}, QStringLiteral("по всем группам"));
            const Span took = t.elapsed();
            state.counters["delete_ms"] = took.wall * 1000;
            state.counters["delete_cpu_ms"] = took.cpu * 1000;
        }
        state.counters["journalled"] = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toDouble();
        state.PauseTiming();
        UndoLast();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteMainTimetable)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(
        argc, argv,
        [] {
            static QTemporaryDir dir;
            build(dir.path() + "/term.db");
        },
        &CloseProgramDatabase);
}
