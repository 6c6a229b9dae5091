// The timetable prints on a generated term: a day sheet of the current timetable for 80 groups, the two-week
// main timetable of 50 groups on a period sheet, the individual timetables of 150 teachers, the main timetable
// of 80 groups as rows over the cycle, the two-week form, and a month of the current timetable of 80 groups with
// the dates across, each saved into a workbook from its template.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "print/printchoice.h"
#include "print/printgrid.h"
#include "print/printprep.h"
#include "print/printrows.h"

namespace {

// Created by build and deleted by tearDown. The term database lies in this folder, so the folder
// has to outlive the open database.
QTemporaryDir* g_dir = nullptr;
// The key of the timetable that build fills. Prints of the main timetable pass it as PrnIDR;
// prints of the current one pass 0.
int g_project = 1;

// The order matters: the print folder first, then the database in it, then the lookup rows that
// the generated lessons refer to by number, and the current timetable last, once the main one is
// committed.
void build() {
    g_dir = new QTemporaryDir;
    PreparePrintFolder(g_dir->path(), {"Расписание на день (шаблон).xlsx", "Расписание на период (шаблон).xlsx",
                                       "Расписание преподавателя (шаблон).xlsx", "Основное расписание (шаблон).xlsx",
                                       "Основное на 2 недели (шаблон).xlsx"});
    OpenTermDatabase(g_dir->path() + "/term.db", QDate(2026, 11, 2));
    g_project = GetFieldValue("SELECT Min(IDR) AS m FROM SPRASP", "m").toInt();
    // There is no WHERE, so each row of SPRASP gets the term's dates and flags, not just the one
    // picked above.
    DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0", {kTermStart, kTermEnd});
    KolPgr = 2;

    // The 305 lookup rows (1 + 80 + 150 + 60 + 14), the generated timetable and the edit of rsRasp
    // go under one transaction instead of a commit for each statement.
    DB->BeginTrans();
    DB->Execute("INSERT INTO SPOTD (KOD, NAIM, SOKR) VALUES ('09.02.07', 'Информационные системы', 'ИС')");
    // The number is padded to two digits, giving ИС-01 to ИС-80, so the names sort in the order of
    // their numbers.
    for (int g = 1; g <= 80; ++g)
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP) VALUES (?, 1, 0, 0)",
                    {QString("ИС-%1").arg(g, 2, 10, QChar('0'))});
    for (int p = 1; p <= 150; ++p)
        DB->Execute("INSERT INTO SPPREP (FAMIO, IDK) VALUES (?, 0)", {QString("Преподаватель %1").arg(p)});
    for (int a = 1; a <= 60; ++a)
        DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT) VALUES (?, 0)", {QString::number(100 + a)});
    for (int d = 1; d <= 14; ++d)
        DB->Execute("INSERT INTO SPPRED (NAIM) VALUES (?)", {QString("Дисциплина %1").arg(d)});
    AddTermTimetable(
        g_project, [](auto&, int, int) {},
        [](dao::Recordset& rs, int g, int ur) {
            // The divisors here and in the next line equal the numbers of SPKAUD and SPPRED rows
            // inserted above, so the values stay within 1 to 60 and 1 to 14. For g + ur = 60 the
            // remainder is 0 and IDA is 1. Change the insert loops and these together.
            rs.setValue("IDA", 1 + (g + ur) % 60);
            rs.setValue("IDD", 1 + (g + ur) % 14);
            // Only ur 7 gets a non-zero IDGG, alternating with g: g = 1 gives 2, g = 2 gives 1.
            rs.setValue("IDGG", ur == 7 ? 1 + g % 2 : 0);
        });
    rsRasp->Edit();
    rsRasp->setValue("VEROS", g_project);
    rsRasp->setValue("RD_SC", 8);
    rsRasp->setValue("TIME_P", true);
    rsRasp->Update();
    DB->CommitTrans();
    CreateTermCurrentTimetable(g_project);
}

void tearDown() {
    CloseProgramDatabase();
    settings::setStorePath(QString());
    delete g_dir;
}

// The library times the whole iteration, including the reading back of the workbook; print_ms and
// print_cpu_ms cover the print alone. Each iteration overwrites the counters, so the last one's
// values are reported.
void run(benchmark::State& state, const PrintChoice& c, QString (*print)(const PrintChoice&) = &Print_Grid) {
    for (auto _ : state) {
        // Built inside the loop, so each iteration has its own Yes and OK to answer the print's
        // messages.
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        const Stopwatch t;
        const QString file = print(c);
        // Taken before the workbook is reopened, so the check below does not count as printing.
        const Span took = t.elapsed();
        state.counters["print_ms"] = took.wall * 1000;
        state.counters["print_cpu_ms"] = took.cpu * 1000;
        // An empty name means the print saved no file. The run ends here, as there is nothing to
        // open or count.
        if (file.isEmpty()) {
            state.SkipWithError("nothing saved");
            return;
        }
        // What the sheet holds, so that a fast print is seen to be a full one.
        xl::Application book;
        const xl::Worksheet* ws = book.Workbooks().Open(file)->ActiveSheet();
        int filled = 0;
        // Cells that hold no value are passed over, so formatting alone does not raise the count.
        ws->forEachCell(xl::Rect{1, 1, xl::kMaxRows, xl::kMaxCols}, [&](int, int, const xl::Cell& cell) {
            if (!std::holds_alternative<std::monostate>(cell.value)) ++filled;
        });
        state.counters["filled_cells"] = filled;
        state.counters["rows"] = ws->lastUsedRow();
        // Removed so that the next iteration does not find the file of this one.
        QFile::remove(file);
    }
}

// A print of the main timetable's two-week cycle of six days, with bans; `tip` 0 teachers, 1 groups.
PrintChoice cycleChoice(int tip) {
    // These two are globals, not part of the choice, and stay set after the call. The callers
    // build the choice before run starts, so this is outside the timing.
    KolNed = 2;
    KolDn = 6;
    PrintChoice c;
    c.PrnIDR = g_project;
    c.PrnTip = tip;
    c.bans = true;
    return c;
}

void BM_DaySheet80Groups(benchmark::State& state) {
    PrintChoice c;
    c.PrnIDR = 0;
    c.PrnTip = 1;
    c.PrnPer = 0;
    c.date = QDate(2026, 11, 2);
    run(state, c);
}
BENCHMARK(BM_DaySheet80Groups)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TwoWeekSheet50Groups(benchmark::State& state) {
    PrintChoice c;
    c.PrnIDR = g_project;
    c.PrnTip = 1;
    c.PrnVibTip = 2;
    // The leading 0 takes index 0, so PrnVibIDs[g] is group g. The list has 51 entries while
    // PrnVibKol counts the 50 groups.
    c.PrnVibIDs = {0};
    for (int g = 1; g <= 50; ++g) c.PrnVibIDs << g;
    c.PrnVibKol = 50;
    c.bans = true;
    run(state, c);
}
BENCHMARK(BM_TwoWeekSheet50Groups)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TeacherTimetables150(benchmark::State& state) { run(state, cycleChoice(0), &Print_Prep); }
BENCHMARK(BM_TeacherTimetables150)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_MainTimetableRows80Groups(benchmark::State& state) { run(state, cycleChoice(1), &Print_Osn); }
BENCHMARK(BM_MainTimetableRows80Groups)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TwoWeekForm63Groups(benchmark::State& state) { run(state, cycleChoice(1), &Print_TwoWeek); }
BENCHMARK(BM_TwoWeekForm63Groups)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_DatesAcrossMonth80Groups(benchmark::State& state) {
    // Taken from cycleChoice for the cycle's globals and the groups; the key and the bans are then
    // replaced, as this print is of the current timetable.
    PrintChoice c = cycleChoice(1);
    c.PrnIDR = 0;
    c.bans = false;
    c.PrnPer = 2;
    c.days = QStringLiteral("30");
    c.date = QDate(2026, 11, 2);
    run(state, c, &Print_OsnTek);
}
BENCHMARK(BM_DatesAcrossMonth80Groups)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, &build, &tearDown); }
