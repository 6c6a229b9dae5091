// Automatic timetabling: the whole builder run (preparation to save) on the sample institution and on a
// generated term of 80 groups whose workload comes from a planted timetable, with the time of each phase,
// the peak memory and the search counters; the two-subgroup builder up to its placement; and deleting a main
// timetable with its journal rows.
#include "benchclock.h"
#include "benchmain.h"
#include "benchplanner.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <cstdio>

#include "current/undo.h"
#include "data/lookups.h"
#include "planner/builder.h"
#include "planner/delosn.h"
#include "planner/oldbuilder.h"
#include "planner/postpass.h"
#include "planner/save.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "sample/sample.h"

namespace {

struct QuietHost : planner::Host {
    QStringList lines;
    int questions = 0;
    void AddProtocolLine(const QString& line, int) override { lines << line; }
    // The clock runs twelve times fast, so the first time-limit question comes after ten seconds; it is
    // answered No (stop) and the partial timetable is declined. The closing message is answered OK.
    qint64 Clock() override { return planner::Host::Clock() * 12; }
    int Ask(const QString& text, int) override {
        if (text.startsWith(QStringLiteral("Затруднительно"))) ++questions;
        return text.startsWith(QStringLiteral("Расписание")) ? ui::vbOK : ui::vbNo;
    }
};

// The process's resident memory in kB: now (VmRSS) or its peak since the last reset (VmHWM).
long memoryKb(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(static_cast<int>(qstrlen(field))).trimmed().split(' ').value(0).toLong();
    return -1;
}
void resetPeak() {
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

void openSample() {
    CloseProgramDatabase();
    shell::setAppPath(folder().path());
    settings::setStorePath(folder().filePath(QStringLiteral("settings.ini")));
    KolDn = 0;
    KolNed = 0;
    static int n = 0;
    CreateSampleBD(folder().filePath(QStringLiteral("sample%1.db").arg(++n)));
    rsRasp->Edit();
    rsRasp->setValue("NewRaspMetod", true);
    rsRasp->Update();
}

PlannerTerm openTerm(int fillPercent) {
    CloseProgramDatabase();
    static int n = 0;
    PlannerTermSize size;
    size.fillPercent = fillPercent;
    return MakePlannerTermDatabase(folder().filePath(QStringLiteral("term%1.db").arg(++n)), size);
}

// The whole run as the dialog starts it.
void wholeRun(benchmark::State& state) {
    for (auto _ : state) {
        QuietHost host;
        resetPeak();
        state.counters["rss_before_kb"] = static_cast<double>(memoryKb("VmRSS:"));
        const Stopwatch t;
        const planner::RunEnd end = planner::s3(0, 1, {}, host);
        const Span took = t.elapsed();
        state.counters["run_ms"] = took.wall * 1000;
        state.counters["run_cpu_ms"] = took.cpu * 1000;
        state.counters["end"] = static_cast<double>(end);
        state.counters["questions"] = host.questions;
        state.counters["peak_kb"] = static_cast<double>(memoryKb("VmHWM:"));
    }
    state.counters["lessons"] =
        GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1 AND ZP=False", "n").toDouble();
}

// The same run phase by phase, with the search counters and the post-pass's effect on the groups' days.
void phases(benchmark::State& state) {
    for (auto _ : state) {
        QuietHost host;
        planner::Builder b(0, 1, {}, host);
        Stopwatch t;
        const auto lap = [&](const char* name) {
            state.counters[name] = t.elapsed().wall * 1000;
            t = Stopwatch();
        };
        b.Start();
        const bool prepared = b.Prepare();
        lap("prepare_ms");
        b.Availability();
        lap("availability_ms");
        const planner::RunEnd capacities = prepared ? b.Capacities() : planner::RunEnd::DataError;
        lap("capacities_ms");
        const planner::RunEnd end = capacities == planner::RunEnd::Prepared ? b.Search() : capacities;
        lap("search_ms");
        state.counters["end"] = static_cast<double>(end);
        if (end != planner::RunEnd::Placed) std::fprintf(stderr, "%s\n", qPrintable(host.lines.join(u'\n')));
        state.counters["positions"] = static_cast<double>(b.counts().positions);
        state.counters["placements"] = static_cast<double>(b.counts().placements);
        state.counters["step_backs"] = static_cast<double>(b.counts().stepBacks);
        state.counters["day_jumps"] = static_cast<double>(b.counts().dayJumps);
        state.counters["teacher_jumps"] = static_cast<double>(b.counts().teacherJumps);
        if (end != planner::RunEnd::Placed) continue;
        const planner::DayShape before = planner::MeasureDays(b.data(), b.geometry());
        t = Stopwatch();
        planner::PostPass(b.work(), b.geometry());
        lap("postpass_ms");
        const planner::DayShape after = planner::MeasureDays(b.data(), b.geometry());
        state.counters["gap_days_before"] = before.gapDays;
        state.counters["gap_days_after"] = after.gapDays;
        state.counters["late_starts_before"] = before.lateStarts;
        state.counters["late_starts_after"] = after.lateStarts;
        b.Classrooms();
        lap("classrooms_ms");
        planner::WriteBuiltTimetable(0, 1, {}, b.BuiltLessons(), false, host);
        lap("save_ms");
    }
}

void BM_SampleRun(benchmark::State& state) {
    openSample();  // before the loop: not timed
    wholeRun(state);
}
BENCHMARK(BM_SampleRun)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_SamplePhases(benchmark::State& state) { phases(state); }
BENCHMARK(BM_SamplePhases)->Unit(benchmark::kMillisecond)->Iterations(3);

// The term with its groups' slots filled to the given percentage by the planted timetable.
void BM_TermRun(benchmark::State& state) {
    const PlannerTerm term = openTerm(static_cast<int>(state.range(0)));
    wholeRun(state);
    state.counters["rows"] = term.rows;
    state.counters["planted"] = term.lessons;
    state.counters["bans"] = term.bans;
}
BENCHMARK(BM_TermRun)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(80)->Arg(60);

void BM_TermPhases(benchmark::State& state) {
    openTerm(static_cast<int>(state.range(0)));
    phases(state);
}
BENCHMARK(BM_TermPhases)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(80)->Arg(60);

// The two-subgroup builder on the generated term up to its placement: the preparation, then the availability,
// capacities and feasibility test.
void BM_OldUpToPlacement(benchmark::State& state) {
    openTerm(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        QuietHost host;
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
        const Span took = t.elapsed();
        state.counters["prepare_ms"] = prepared.wall * 1000;
        state.counters["capacities_ms"] = (took.wall - prepared.wall) * 1000;
        state.counters["end"] = static_cast<double>(end);
        state.counters["items"] = b.data().ItemCount;
    }
}
BENCHMARK(BM_OldUpToPlacement)->Unit(benchmark::kMillisecond)->Iterations(3)->Arg(80);

// Deleting the term's main timetable, every lesson and its journal row in one go; Undo puts it back.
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

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, {}, &CloseProgramDatabase); }
