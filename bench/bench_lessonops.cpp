// Assigning a lesson on the board benchmarks' term database: 84 groups (80 with lessons), 150 teachers, 60
// classrooms, a two-week main timetable of seven lessons a day and the term's current timetable created from it
// (about 58,000 lessons).
// One assignment is the checks, the journalled write, the recounts of the workload and the refill of a board of six
// group columns.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QDate>
#include <QTemporaryDir>
#include <vector>

#include "board/boardmodel.h"
#include "board/fillcolumn.h"
#include "board/lessonops.h"
#include "current/undo.h"
#include "data/boardobjects.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "platform/db/db.h"

namespace {

const QDate kWorking(2026, 11, 10);
// A lesson before the working date and one after it.
const QDate kBefore(2026, 9, 7), kAfter(2026, 11, 16);  // Mondays

// A current-timetable board in the day view: six columns of the groups, all on `day`, eight lessons tall.
void showGroupsOn(board::BoardModel& m, const QList<BoardObject>& groups, const QDate& day) {
    board::InstallContents(m);
    m.mainTimetable = false;
    m.periodView = false;
    m.vkd = 6;
    m.UrVid = 8;
    m.UrCur = 1;
    for (int c = 0; c < m.vkd; ++c) {
        board::BoardColumn& col = m.column(c);
        col.kindTag = "1";
        col.objects = groups;
        col.listIndex = c;
        col.date = day;
    }
    m.All_Ref();
}

// Argument 1: the lesson's date lies before the working date, so the workload's totals are recounted too.
void BM_AssignLesson(benchmark::State& state) {
    const QDate day = state.range(0) ? kBefore : kAfter;
    board::BoardModel m;
    const QList<BoardObject> groups = BoardObjects(1);
    showGroupsOn(m, groups, day);
    // The eighth lesson of the first group's column is free; its first workload row goes there, in a free room.
    m.nv = m.SelEnd = board::CellIndex(0, 7, 0);
    m.OneCell = true;
    const qint32 idn = GetFieldValue("SELECT Min(IDN) AS n FROM SPNAGR WHERE IDG=?", "n", {groups[0].id}).toInt();
    // A plan large enough that no date of the term reaches the norm.
    DB->Execute("UPDATE SPNAGR SET CHSEM=200 WHERE IDN=?", {idn});
    const board::KabPicker picker = [] { return std::optional<qint32>(60); };
    int written = 0;
    for (auto _ : state) {
        written += board::Nazn_Ur(m, idn, false, 0, false, false, picker) ? 1 : 0;
        state.PauseTiming();
        UndoLast();
        state.ResumeTiming();
    }
    state.counters["written"] = written;
}
BENCHMARK(BM_AssignLesson)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(20);

// Cancelling a selection of eight current lessons: the journalled removals, the recounts of their workloads and the
// refill of the board. Argument 1: the lessons lie before the working date, so the totals are recounted too.
void BM_CancelLessons(benchmark::State& state) {
    const QDate day = state.range(0) ? kBefore : kAfter;
    board::BoardModel m;
    const QList<BoardObject> groups = BoardObjects(1);
    showGroupsOn(m, groups, day);
    // Eight cells that show lessons, column by column.
    std::vector<int> cells;
    for (int c = 0; c < m.vkd && cells.size() < 8; ++c)
        for (int r = 0; r < m.UrVid && cells.size() < 8; ++r)
            if (m.cell(c, r, 0).CellKey[5] > 0) cells.push_back(board::CellIndex(c, r, 0));
    const qint64 before = RecCount("SELECT ID FROM UROKI");
    qint64 removed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i : cells) m.cell(i).CellSel = true;
        state.ResumeTiming();
        board::Otmn(m);
        state.PauseTiming();
        removed += before - RecCount("SELECT ID FROM UROKI");
        UndoLast();
        state.ResumeTiming();
    }
    state.counters["selected"] = static_cast<double>(cells.size());
    state.counters["removed"] = static_cast<double>(removed) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CancelLessons)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
    return RunBenchmarks(
        argc, argv,
        [] {
            static QTemporaryDir dir;
            BuildBoardTermDatabase(dir.path() + "/term.db", kWorking);
        },
        &CloseProgramDatabase);
}
