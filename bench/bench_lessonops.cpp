// Assigning a lesson on a term database: 84 groups (80 with lessons), 150 teachers, 60 classrooms, a two-week
// main timetable of seven lessons a day and the term's current timetable created from it (about 58,000 lessons).
// One assignment is the checks, the journalled write, the recounts of the workload (the date lies before the
// working date, so the totals are recounted too) and the refill of a board of six group columns.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QDate>
#include <QTemporaryDir>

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
const QDate kDay(2026, 11, 9);  // a Monday before the working date

void build(const QString& path) {
    OpenTermDatabase(path, kWorking);
    const int project = PrepareTermProject();
    DB->BeginTrans();
    for (int p = 0; p < 150; ++p)
        DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES (?, 0, 0, 0)",
                    {QStringLiteral("Преподаватель %1").arg(p + 1, 3, 10, QLatin1Char('0'))});
    AddTermGroups();
    for (int g = 80; g < 84; ++g)
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP, IG) VALUES (?, 0, 0, 0, 0)", {g});
    for (int a = 0; a < 60; ++a)
        DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT, IA, KOL) VALUES (?, 0, 0, 30)", {100 + a});
    DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Математика')");
    AddTermTimetable(
        project,
        [](auto& rs, int, int) {
            rs.setValue("IDD", 1);
            rs.setValue("CH", 60);
        },
        [](auto& rs, int g, int ur) {
            rs.setValue("IDA", 1 + (g + ur) % 60);
            rs.setValue("IDD", 1);
        });
    DB->CommitTrans();
    CreateTermCurrentTimetable(project);
    InvalidateProjectCache();
}

void BM_AssignLesson(benchmark::State& state) {
    board::BoardModel m;
    board::InstallContents(m);
    m.mainTimetable = false;
    m.periodView = false;
    m.vkd = 6;
    m.UrVid = 8;
    m.UrCur = 1;
    const QList<BoardObject> groups = BoardObjects(1);
    for (int c = 0; c < m.vkd; ++c) {
        board::BoardColumn& col = m.column(c);
        col.kindTag = "1";
        col.objects = groups;
        col.listIndex = c;
        col.date = kDay;
    }
    m.All_Ref();
    // The eighth lesson of the first group's column is free; its first workload row goes there, in a free room.
    m.nv = m.SelEnd = board::CellIndex(0, 7, 0);
    m.OneCell = true;
    const qint32 idn = GetFieldValue("SELECT Min(IDN) AS n FROM SPNAGR WHERE IDG=?", "n", {groups[0].id}).toInt();
    const board::KabPicker picker = [] {
        DialOK = true;
        DialID = 60;
    };
    int written = 0;
    for (auto _ : state) {
        written += board::Nazn_Ur(m, idn, false, 0, false, false, picker) ? 1 : 0;
        state.PauseTiming();
        UndoLast();
        state.ResumeTiming();
    }
    state.counters["written"] = written;
}
BENCHMARK(BM_AssignLesson)->Unit(benchmark::kMillisecond)->Iterations(20);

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
