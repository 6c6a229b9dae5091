// Assigning a lesson on the board benchmarks' term database: 84 groups (80 with lessons), 150 teachers, 60
// classrooms, a two-week main timetable of seven lessons a day and the term's current timetable created from it
// (about 58,000 lessons).
// One assignment is the checks, the journalled write, the recounts of the workload and the refill of a board of six
// group columns.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <vector>

#include "board/boardmodel.h"
#include "board/fillcolumn.h"
#include "board/lessonops.h"
#include "board/removal.h"
#include "current/undo.h"
#include "data/boardobjects.h"
#include "data/globals.h"
#include "data/lessonrow.h"
#include "data/lookups.h"
#include "platform/compat/vb.h"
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

// Copying one day of the current timetable (every lesson and ban of a Monday) to another date, in a transaction
// rolled back afterwards. Argument 0: one INSERT … SELECT, as creating the current timetable copies a day and Redo
// puts back a bulk command's lessons; 1: row by row through WriteLessonRow, the values read beforehand (not timed).
void BM_CopyDay(benchmark::State& state) {
    const bool perRow = state.range(0) == 1;
    const double from = vb::ToSerial(kAfter);
    const QDate to(2027, 1, 4);
    const QDateTime now = QDateTime::currentDateTime();
    std::vector<LessonValues> rows;
    {
        auto rs =
            DB->OpenRecordset("SELECT * FROM UROKI WHERE IDR=0 AND DAT=? ORDER BY ID", dao::dbOpenSnapshot, {from});
        auto n = [&](const char* f) { return rs->value(QString::fromLatin1(f)).toInt(); };
        for (; !rs->Eof(); rs->MoveNext())
            rows.push_back({.dat = to,
                            .ur = n("UR"),
                            .idn = n("IDN"),
                            .idnn = n("IDNN"),
                            .idp = n("IDP"),
                            .idg = n("IDG"),
                            .idgg = n("IDGG"),
                            .ida = n("IDA"),
                            .idd = n("IDD"),
                            .idr = 0,
                            .zp = n("ZP") != 0,
                            .more = n("MORE") != 0,
                            .idi = n("IDI"),
                            .dt = now,
                            .hand = false});
    }
    for (auto _ : state) {
        DB->BeginTrans();
        if (perRow) {
            auto lesson = DB->OpenRecordset("SELECT UROKI.* FROM UROKI WHERE ((UROKI.ID)=0);", dao::dbOpenDynaset);
            for (const LessonValues& v : rows) {
                lesson->AddNew();
                WriteLessonRow(*lesson, v);
                lesson->Update();
            }
        } else {
            DB->Execute(
                "INSERT INTO UROKI (DAT, IDN, IDNN, IDP, IDG, IDA, IDD, UR, IDGG, ZP, IDI, IDR, [MORE], DT, HAND) "
                "SELECT ?, IDN, IDNN, IDP, IDG, IDA, IDD, UR, IDGG, ZP, IDI, 0, [MORE], ?, False FROM UROKI "
                "WHERE IDR=0 AND DAT=? ORDER BY ID;",
                {QDateTime(to, QTime(0, 0)), now, from});
        }
        state.PauseTiming();
        DB->Rollback();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(rows.size());
}
BENCHMARK(BM_CopyDay)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(20);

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
