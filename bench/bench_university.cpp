// The sample institution beside a university of eight such institutions in one file (bench/university.h), so
// that what grows faster than the data shows: a later start on the file, a board's fill, the change journal (F3;
// the university's journal grown to 100,000 rows), the lesson journal of every lesson, the substitution journal of
// the term, creating the current timetable of the sample's term and the
// main timetable's print of every group; in each journal (the change journal, the lesson journal of every lesson,
// the substitution journal of the term) a header click and Ctrl+End, made as a user makes them in the shown list
// (the substitution journal's also timed together with the term's opening, each date then compared in the step);
// and the long commands as the user starts them: creating and deleting the current timetable, publishing the site,
// the database check, Save as, the prints and the main-timetable window's commands (the builder composing and
// completing the main timetable, and its deletion). Argument 0 is the sample, 1 the university (a journal benchmark's
// second argument is the clicked column, 0 for Ctrl+End). Each benchmark gives its wall and processor time, the
// processor time per lesson of the file ("cpu_us_per_lesson"), the memory the step took (the resident peak above the
// resident size before it, "peak_add_mb") and the longest stretch in which the window could not be painted nor
// answer a click (no turn of the event loop, "freeze_ms", and the longest processor time between two turns,
// "gap_cpu_ms", which does not grow with the machine's load; bench/freeze.h); a journal benchmark also its processor
// time per journal row ("cpu_us_per_row"; the substitution journal's print also with its opening's comparing,
// "open_and_print_cpu_us_per_row"). Six header clicks in turn on each journal are timed click by click, with End after
// them. The change journal's print stopped by its «Отмена» half way gives the longest stretch without a turn of the
// event loop from the click to the command's end ("stop_freeze_ms", "stop_gap_cpu_ms").
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"
#include "freeze.h"
#include "university.h"

#include <malloc.h>
#include <sys/resource.h>
#include <QAbstractEventDispatcher>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <memory>
#include <optional>
#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include "board/boardmodel.h"
#include "board/frmDocument.h"
#include "current/frmTekRas.h"
#include "current/tekrasp.h"
#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "journals/frmLAST.h"
#include "journals/frmListZam.h"
#include "journals/frmUROKI.h"
#include "journals/journalframe.h"
#include "journals/selectrules.h"
#include "planner/frmOsnRasp.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "platform/xl/xlsxio.h"
#include "print/printchoice.h"
#include "print/printgrid.h"
#include "print/printprep.h"
#include "refbooks/frmSPRAV.h"  // JurSQL
#include "sample/sample.h"
#include "settings/frmUrDial.h"
#include "shell/dbfile.h"
#include "shell/frmMain.h"
#include "shell/startupfile.h"
#include "web/frmPrintW.h"
#include "web/webrun.h"

namespace {

constexpr int kJournalRows = 100000;               // the university's change journal, as a term of daily use leaves it
const QDate kFrom(2020, 9, 1), kTo(2020, 12, 31);  // the sample's term

QTemporaryDir* g_dir = nullptr;
QString g_files[2];
int g_open = -1;

QString fileName(int which) { return g_dir->path() + (which == 0 ? "/sample.db" : "/university.db"); }

// The resident size now, with the peak brought down to it (and the heap's free memory given back first, so that
// what a step before left free does not hide the growth of this one).
long resetPeak() {
    malloc_trim(0);
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
    return university::MemoryKb("VmRSS:");
}

// Closes whatever file is open as the program's end does and starts on file `which` as a later start does.
void startOn(int which) {
    if (g_open == which && DB) return;
    CloseDatabaseAtExit();
    university::UseAtStart(g_files[which]);
    if (!OpenStartupDatabase()) std::fprintf(stderr, "the start on %s failed\n", qPrintable(g_files[which]));
    g_open = which;
}

double lessons() { return GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE ZP=False", "n").toDouble(); }

// Times one step on the open file and writes the counters every benchmark here gives.
template <class F>
void measure(benchmark::State& state, F&& step) {
    const double n = lessons();
    const long before = resetPeak();
    rusage r0{}, r1{};
    getrusage(RUSAGE_THREAD, &r0);
    const Stopwatch t;
    // Under `valgrind --tool=callgrind --instr-atstart=no` only the step itself is counted.
    CALLGRIND_START_INSTRUMENTATION;
    MeasureFreeze(state, step);
    CALLGRIND_STOP_INSTRUMENTATION;
    const Span took = t.elapsed();
    getrusage(RUSAGE_THREAD, &r1);
    // The part of the processor time spent in the system for the program (reads and writes of the file).
    state.counters["sys_ms"] = double(r1.ru_stime.tv_sec - r0.ru_stime.tv_sec) * 1000 +
                               double(r1.ru_stime.tv_usec - r0.ru_stime.tv_usec) / 1000;
    state.counters["wall_ms"] = took.wall * 1000;
    state.counters["cpu_ms"] = took.cpu * 1000;
    state.counters["lessons"] = n;
    state.counters["cpu_us_per_lesson"] = n > 0 ? took.cpu * 1e6 / n : 0;
    // The largest of the iterations: a later one may find memory an earlier one left to the heap.
    const double added = double(university::MemoryKb("VmHWM:") - before) / 1024;
    const auto it = state.counters.find("peak_add_mb");
    state.counters["peak_add_mb"] = it == state.counters.end() ? added : std::max(double(it->second), added);
}

void setUp() {
    g_dir = new QTemporaryDir;
    shell::setAppPath(g_dir->path());
    settings::setStorePath(g_dir->path() + "/settings.ini");
    shell::setOpenRecorder([](const QString&) {});
    PreparePrintFolder(g_dir->path(), {"Расписание на период (шаблон).xlsx"});
    g_files[0] = fileName(0);
    g_files[1] = fileName(1);
    if (!CreateSampleBD(g_files[0])) std::fprintf(stderr, "the sample was not built\n");
    CloseProgramDatabase();
    if (!university::MakeUniversityFile(g_files[1])) std::fprintf(stderr, "the university was not built\n");
    if (!university::GrowJournal(g_files[1], kJournalRows)) std::fprintf(stderr, "the journal did not grow\n");
}

void tearDown() {
    CloseProgramDatabase();
    settings::setStorePath(QString());
    delete g_dir;
}

// A later start after the program's end: open (not read whole again), verify, load the working state.
void BM_Start(benchmark::State& state) {
    const int which = int(state.range(0));
    startOn(which);
    const double n = lessons();
    for (auto _ : state) {
        CloseDatabaseAtExit();
        university::UseAtStart(g_files[which]);
        const long before = resetPeak();
        const Stopwatch t;
        const bool ok = OpenStartupDatabase();
        const Span took = t.elapsed();
        if (!ok) state.SkipWithError("the start failed");
        state.counters["wall_ms"] = took.wall * 1000;
        state.counters["cpu_ms"] = took.cpu * 1000;
        state.counters["lessons"] = n;
        state.counters["cpu_us_per_lesson"] = took.cpu * 1e6 / n;
        state.counters["peak_add_mb"] = double(university::MemoryKb("VmHWM:") - before) / 1024;
    }
}
BENCHMARK(BM_Start)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A board of the main timetable in the day view, one group per column, built and filled.
void BM_BoardFill(benchmark::State& state) {
    startOn(int(state.range(0)));
    for (const auto& [key, value] : {std::pair{"Osn", "True"},
                                     {"Hrono", "False"},
                                     {"vkv", "2"},
                                     {"vkg", "12"},
                                     {"UrVid", "4"},
                                     {"Tip", "1"},
                                     {"InfVid", "True"},
                                     {"InfNag", "True"}})
        settings::SaveSetting("User", key, value);
    for (auto _ : state) {
        measure(state, [] {
            frmDocument b;
            b.resize(1280, 800);
            board::BoardModel& m = b.model;
            const QList<BoardObject> groups = BoardObjects(1);
            for (int c = 0; c < m.vkd; ++c) {
                m.column(c).kindTag = "1";
                m.column(c).objects = groups;
                m.column(c).listIndex = (c * 7) % groups.size();
            }
            m.All_Ref();
        });
    }
}
BENCHMARK(BM_BoardFill)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// A journal window opened and shown until its first rows are there, `prepare` run first within the measured step;
// `table` is the table whose rows the journal lists.
template <class Window>
void openJournal(benchmark::State& state, const char* table, void (*prepare)() = nullptr) {
    startOn(int(state.range(0)));
    const double rows = GetFieldValue(QStringLiteral("SELECT Count(*) AS n FROM ") + table, "n").toDouble();
    for (auto _ : state) {
        Window* w = nullptr;
        measure(state, [&] {
            if (prepare) prepare();
            w = new Window;
            w->resize(960, 440);
            w->show();
            // The fill of its first activation, as the main window's opening gives it (the activation the showing
            // brings a moment later falls within the same second and leaves the list as it is).
            w->Form_Activate();
            QCoreApplication::processEvents();
        });
        state.counters["journal_rows"] = rows;
        state.counters["shown_rows"] = w->list()->topLevelItemCount();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

// F3: the change journal's window.
void BM_ChangeJournal(benchmark::State& state) { openJournal<frmLAST>(state, "LAST"); }
BENCHMARK(BM_ChangeJournal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The lesson journal of the query builder with no criterion set: every lesson and ban of the file.
void BM_LessonJournal(benchmark::State& state) {
    openJournal<frmUROKI>(state, "UROKI", [] { JurSQL = SelectListSQL(QString()); });
}
BENCHMARK(BM_LessonJournal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The substitution journal over the sample's whole term, shown until its first rows are there.
void BM_SubstitutionJournal(benchmark::State& state) {
    startOn(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto* w = new frmListZam;
        w->resize(960, 440);
        w->show();
        QCoreApplication::processEvents();
        state.ResumeTiming();
        measure(state, [&] {
            for (int i = 0; i < 2; ++i) {
                const QSignalBlocker b(w->picker(i));
                w->picker(i)->setDate(i == 0 ? kFrom : kTo);
            }
            w->Ref();
            QCoreApplication::processEvents();
        });
        state.counters["shown_rows"] = w->list()->topLevelItemCount();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SubstitutionJournal)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// ---- A journal sorted by a header click, and Ctrl+End ----

// A click on the header of the list's column `column`, as a user clicks it.
void clickJournalHeader(QTreeWidget* list, int column) {
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                             header->height() / 2));
    QCoreApplication::processEvents();
}

// Ctrl+End in the list, as a user presses it.
void pressJournalEnd(QTreeWidget* list) {
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
}

// What a journal benchmark does in its window once it shows its first rows: a header click (column > 0) or
// Ctrl+End (column 0).
struct JournalAction {
    int column = 0;
};

// Opens a journal window (untimed, `open` makes and fills it), then times one header click or Ctrl+End in it with
// its freeze; `rows` counts the journal's rows, the unit of its cost.
template <class Open>
void timeJournalAction(benchmark::State& state, Open&& open, int column, double rows) {
    for (auto _ : state) {
        state.PauseTiming();
        JournalFrame* w = open();
        state.ResumeTiming();
        QTreeWidget* list = w->list();
        list->setFocus();
        measure(state, [&] {
            if (column > 0)
                clickJournalHeader(list, column);
            else
                pressJournalEnd(list);
        });
        state.counters["journal_rows"] = rows;
        state.counters["cpu_us_per_row"] = rows > 0 ? state.counters["cpu_ms"] * 1000 / rows : 0;
        state.counters["shown_rows"] = list->topLevelItemCount();
        state.counters["current_row"] =
            list->currentItem() ? list->indexOfTopLevelItem(list->currentItem()) + 1 : 0;
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

template <class Window>
JournalFrame* openJournalWindow(int width = 960) {
    auto* w = new Window;
    w->resize(width, 440);
    w->show();
    w->Form_Activate();
    QCoreApplication::processEvents();
    return w;
}

// F3, then a click on «Преподаватель» (4), on «Дата» (2), or Ctrl+End (0).
void BM_ChangeJournalSort(benchmark::State& state) {
    startOn(int(state.range(0)));
    const double rows = GetFieldValue("SELECT Count(*) AS n FROM LAST", "n").toDouble();
    timeJournalAction(state, [] { return openJournalWindow<frmLAST>(); }, int(state.range(1)), rows);
}
BENCHMARK(BM_ChangeJournalSort)
    ->ArgsProduct({{0, 1}, {4, 2, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The lesson journal of every lesson and ban, then a click on «Преподаватель» (4), on «Дата» (2), or Ctrl+End (0).
void BM_LessonJournalSort(benchmark::State& state) {
    startOn(int(state.range(0)));
    const double rows = GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toDouble();
    timeJournalAction(
        state,
        [] {
            JurSQL = SelectListSQL(QString());
            return openJournalWindow<frmUROKI>();
        },
        int(state.range(1)), rows);
}
BENCHMARK(BM_LessonJournalSort)
    ->ArgsProduct({{0, 1}, {4, 2, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A substitution journal window, shown at the size the user sees it.
frmListZam* newSubstitutionJournal() {
    auto* w = new frmListZam;
    w->resize(1000, 440);
    w->show();
    return w;
}

// The journal lists the sample's term (its two dates set without a refill each) and is painted.
void listTerm(frmListZam* w) {
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker b(w->picker(i));
        w->picker(i)->setDate(i == 0 ? kFrom : kTo);
    }
    w->Ref();
    QCoreApplication::processEvents();
}

// The substitution journal listing the sample's term, as a click on its button leaves it.
JournalFrame* listedSubstitutionJournal() {
    frmListZam* w = newSubstitutionJournal();
    listTerm(w);
    return w;
}

// The term's current-timetable lessons: the unit of the substitution journal's cost, since it compares them.
double termLessons() { return GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0", "n").toDouble(); }

// The substitution journal of the sample's term, then a click on «Преподаватель (основное)» (8), on «Дата» (1), or
// Ctrl+End (0). Its unit is the term's current-timetable lessons, which the journal compares.
void BM_SubstitutionJournalSort(benchmark::State& state) {
    startOn(int(state.range(0)));
    const double rows = termLessons();
    timeJournalAction(
        state,
        &listedSubstitutionJournal,
        int(state.range(1)), rows);
}
BENCHMARK(BM_SubstitutionJournalSort)
    ->ArgsProduct({{0, 1}, {8, 1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// The substitution journal's sort alone is no measure of its cost per row: the sample's term has fewer rows than the
// list's first part, so its opening compares every date and its sort compares none, where the university's opening
// compares the first dates only and its sort the rest of the term (a quarter of it). So the term's opening and the
// click after it are also timed together, each date then compared within the step at both sizes: a click on
// «Преподаватель (основное)» (8), on «Дата» (1), or Ctrl+End (0).
void BM_SubstitutionJournalOpenAndSort(benchmark::State& state) {
    startOn(int(state.range(0)));
    const double rows = termLessons();
    const int column = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        frmListZam* w = newSubstitutionJournal();
        QCoreApplication::processEvents();
        QTreeWidget* list = w->list();
        list->setFocus();
        state.ResumeTiming();
        measure(state, [&] {
            listTerm(w);
            if (column > 0)
                clickJournalHeader(list, column);
            else
                pressJournalEnd(list);
        });
        state.counters["journal_rows"] = rows;
        state.counters["cpu_us_per_row"] = rows > 0 ? state.counters["cpu_ms"] * 1000 / rows : 0;
        state.counters["shown_rows"] = list->topLevelItemCount();
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SubstitutionJournalOpenAndSort)
    ->ArgsProduct({{0, 1}, {8, 1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Six header clicks in turn on six columns of a journal, each timed alone ("click<N>_cpu_ms", and its share of the
// first, the largest as "worst_to_first"), so that a click after many costs what the first does; then Ctrl+Home and
// End (without Ctrl) on the sorted list ("end_cpu_ms", and "end_row", the row End reached, against "journal_rows").
// The memory and the freeze are those of the six clicks and End together.
template <class Open>
void timeSixClicks(benchmark::State& state, Open&& open, const QList<int>& columns, double rows) {
    for (auto _ : state) {
        state.PauseTiming();
        JournalFrame* w = open();
        state.ResumeTiming();
        QTreeWidget* list = w->list();
        list->setFocus();
        QList<double> cpu;
        double end = 0;
        measure(state, [&] {
            for (int c : columns) {
                const Stopwatch t;
                clickJournalHeader(list, c);
                cpu << t.elapsed().cpu * 1000;
            }
            QTest::keyClick(list, Qt::Key_Home, Qt::ControlModifier);
            QCoreApplication::processEvents();
            const Stopwatch t;
            QTest::keyClick(list, Qt::Key_End);
            QCoreApplication::processEvents();
            end = t.elapsed().cpu * 1000;
        });
        double worst = 0;
        for (qsizetype i = 0; i < cpu.size(); ++i) {
            state.counters["click" + std::to_string(i + 1) + "_cpu_ms"] = cpu[i];
            worst = std::max(worst, cpu[i]);
        }
        state.counters["worst_to_first"] = cpu.value(0) > 0 ? worst / cpu[0] : 0;
        state.counters["end_cpu_ms"] = end;
        state.counters["end_row"] = list->currentIndex().row() + 1;
        state.counters["journal_rows"] = rows;
        state.PauseTiming();
        delete w;
        state.ResumeTiming();
    }
}

// F3, then «Преподаватель», «Дата», «Группа», «Дисциплина», «Пара», «Аудитория».
void BM_ChangeJournalSixSorts(benchmark::State& state) {
    startOn(int(state.range(0)));
    const double rows = GetFieldValue("SELECT Count(*) AS n FROM LAST", "n").toDouble();
    timeSixClicks(state, [] { return openJournalWindow<frmLAST>(); }, {4, 2, 5, 7, 3, 8}, rows);
}
BENCHMARK(BM_ChangeJournalSixSorts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The lesson journal of every lesson and ban, then the same six columns.
void BM_LessonJournalSixSorts(benchmark::State& state) {
    startOn(int(state.range(0)));
    const double rows = GetFieldValue("SELECT Count(*) AS n FROM UROKI", "n").toDouble();
    timeSixClicks(
        state,
        [] {
            JurSQL = SelectListSQL(QString());
            return openJournalWindow<frmUROKI>();
        },
        {4, 2, 5, 7, 3, 8}, rows);
}
BENCHMARK(BM_LessonJournalSixSorts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The substitution journal of the sample's term, then «Преподаватель (основное)», «Дата», «Группа», «Дисциплина
// (основное)», «Пара», «Аудитория (основное)».
void BM_SubstitutionJournalSixSorts(benchmark::State& state) {
    startOn(int(state.range(0)));
    const double rows = termLessons();
    timeSixClicks(
        state,
        &listedSubstitutionJournal,
        {8, 1, 4, 7, 5, 9}, rows);
}
BENCHMARK(BM_SubstitutionJournalSixSorts)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The current timetable of the sample's term made again from project 1 (the old one deleted first, untimed).
void BM_CreateCurrentTimetable(benchmark::State& state) {
    startOn(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        {
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                         ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
            DelTekRasp(kFrom, kTo);
        }
        state.ResumeTiming();
        TekRaspRequest r;
        r.project = 1;
        r.startWeek = 1;
        r.from = kFrom;
        r.to = kTo;
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        measure(state, [&] { CreateTekRaspForPeriod(r); });
        state.counters["current_lessons"] =
            GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0 AND ZP=False", "n").toDouble();
    }
}
BENCHMARK(BM_CreateCurrentTimetable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// «Все»: the main timetable's grid print of every group, saved into a workbook.
void BM_PrintAllGroups(benchmark::State& state) {
    startOn(int(state.range(0)));
    PrintChoice c;
    c.PrnIDR = 1;
    c.PrnTip = 1;
    c.PrnVibTip = 0;
    c.bans = true;
    for (auto _ : state) {
        QString file;
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        // As the print dialog runs it: a long command, painted at its progress points.
        measure(state, [&] {
            const LongCommand busy;
            file = Print_Grid(c);
        });
        if (file.isEmpty()) state.SkipWithError("nothing saved");
        state.counters["groups"] = GetFieldValue("SELECT Count(*) AS n FROM SPGRUP", "n").toDouble();
        // RASP_KEEP_PRINTS names a folder to keep the workbooks in, to be looked at in a spreadsheet program.
        const QString keep = qEnvironmentVariable("RASP_KEEP_PRINTS");
        if (!keep.isEmpty()) {
            const QString to = keep + (state.range(0) == 0 ? "/sample.xlsx" : "/university.xlsx");
            QFile::remove(to);
            QFile::copy(file, to);
        }
        QFile::remove(file);
    }
}
BENCHMARK(BM_PrintAllGroups)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// ---- The long commands, each as the user starts it, with the longest freeze of the window beside its time ----

// "Удалить текущее расписание" in the current-timetable window over the sample's term, every kind of row deleted;
// the current timetable is made again afterwards (untimed) for the benchmarks after it.
void BM_DeleteCurrentTimetable(benchmark::State& state) {
    startOn(int(state.range(0)));
    for (auto _ : state) {
        auto* w = new frmTekRas;
        w->DTPicker1[0]->setDate(kFrom);
        w->DTPicker1[1]->setDate(kTo);
        w->show();
        QCoreApplication::processEvents();
        const double rows =
            GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=0 AND DAT>=? AND DAT<=?", "n", {kFrom, kTo})
                .toDouble();
        {
            // The questions, the message that it is done, and no compaction after it.
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                         ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK),  ui::button(ui::vbNo)};
            measure(state, [&] { w->Command1[1]->click(); });
        }
        state.counters["deleted_rows"] = rows;
        state.PauseTiming();
        delete w;
        TekRaspRequest r;
        r.project = 1;
        r.startWeek = 1;
        r.from = kFrom;
        r.to = kTo;
        {
            ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
            CreateTekRaspForPeriod(r);
        }
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DeleteCurrentTimetable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// "Начать" in the publishing window: the whole site (every section), written beside the old one and swapped in.
void BM_PublishSite(benchmark::State& state) {
    startOn(int(state.range(0)));
    static bool laid = false;
    if (!laid) {
        web::CopyFolderOver(QCoreApplication::applicationDirPath() + "/../bin/Веб-шаблоны",
                            g_dir->path() + "/Веб-шаблоны");
        laid = true;
    }
    QDir(g_dir->path() + "/www").removeRecursively();
    QDir().mkpath(g_dir->path() + "/www");
    settings::SaveSetting("User", "www_pub", "1111110");
    for (auto _ : state) {
        frmPrintW w;
        w.show();
        QCoreApplication::processEvents();
        ui::Script done{ui::button(ui::vbOK)};
        measure(state, [&] { w.Command1->click(); });
        if (done.messages() != QStringList{QStringLiteral("Создание веб-страниц завершено.")})
            state.SkipWithError("the site was not published whole");
        int pages = 0;
        for (QDirIterator it(g_dir->path() + "/www", {"*.htm"}, QDir::Files); it.hasNext(); it.next()) ++pages;
        state.counters["pages"] = pages;
    }
}
BENCHMARK(BM_PublishSite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// "Проверка базы данных": the file closed, opened and verified again, its integrity checked, the working state back.
void BM_DatabaseCheck(benchmark::State& state) {
    startOn(int(state.range(0)));
    for (auto _ : state) {
        ui::Script verdict{ui::button(ui::vbOK)};
        measure(state, [] { dbfile::CheckCommand(); });
        if (verdict.messages() != QStringList{QStringLiteral("Проверка базы данных завершена. Ошибок не найдено.")})
            state.SkipWithError("the check did not find the file sound");
    }
}
BENCHMARK(BM_DatabaseCheck)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// "Сохранить базу данных как...": the file copied under a new name, which becomes the working file; the benchmarks
// after it start on the old file again (untimed).
void BM_SaveAs(benchmark::State& state) {
    startOn(int(state.range(0)));
    const QString copy = g_dir->path() + "/copy.db";
    for (auto _ : state) {
        QFile::remove(copy);
        ui::Script s{ui::text(copy)};
        measure(state, [] { dbfile::SaveAsCommand(); });
        if (PathBD != copy) state.SkipWithError("the copy did not become the working file");
        state.PauseTiming();
        g_open = -1;
        startOn(int(state.range(0)));
        QFile::remove(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveAs)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The teachers' timetables of the main timetable (one block per teacher), as the print dialog runs them.
void BM_PrintTeachers(benchmark::State& state) {
    startOn(int(state.range(0)));
    PreparePrintFolder(g_dir->path(), {"Расписание преподавателя (шаблон).xlsx"});
    PrintChoice c;
    c.PrnIDR = 1;
    c.PrnTip = 0;
    c.PrnVibTip = 0;
    for (auto _ : state) {
        QString file;
        ui::Script s{ui::button(ui::vbOK)};
        measure(state, [&] {
            const LongCommand busy;
            file = Print_Prep(c);
        });
        if (file.isEmpty()) state.SkipWithError("nothing saved");
        state.counters["teachers"] = GetFieldValue("SELECT Count(*) AS n FROM SPPREP", "n").toDouble();
        QFile::remove(file);
    }
}
BENCHMARK(BM_PrintTeachers)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

// The main-timetable window's three commands as the user starts them, on a copy of the file made afresh for each run
// (untimed): "Составить основное расписание" (0), the builder's whole run (the search and the save); "Досоставить
// основное расписание" (1) after the lessons of every other group were taken out of the main timetable (untimed); and
// "Удалить основное расписание" (2), every kind of row. The questions are answered as the user answers them to go on
// (the old timetable replaced, the closing message, no compaction). Beside the counters of every benchmark here,
// "save_freeze_ms" and "save_gap_cpu_ms" are the longest stretch without a turn of the event loop from the protocol
// line «Сохранение основного расписания.» to the command's end, and "placed_lessons" the project's lessons after it.
void BM_Builder(benchmark::State& state) {
    const int which = int(state.range(0));
    const int command = int(state.range(1));
    const QString copy = g_dir->path() + "/builder.db";
    for (auto _ : state) {
        state.PauseTiming();
        CloseDatabaseAtExit();
        g_open = -1;
        QFile::remove(copy);
        QFile::copy(g_files[which], copy);
        university::UseAtStart(copy);
        if (!OpenStartupDatabase()) state.SkipWithError("the start on the copy failed");
        DB->Execute("UPDATE RASP SET LockOR=False, VEROS=1;");
        if (command == 1) DB->Execute("DELETE FROM UROKI WHERE IDR=1 AND ZP=False AND (IDG MOD 2)=0;");
        auto* w = new frmOsnRasp;
        w->show();
        w->Cm1->setCurrentIndex(w->Cm1->findData(1));
        w->Cm1_Click();
        QCoreApplication::processEvents();
        std::optional<FreezeProbe> save;
        QObject::connect(w->Text2, &QPlainTextEdit::textChanged, w, [&] {
            if (!save && w->Text2->toPlainText().contains(QStringLiteral("Сохранение основного расписания.")))
                save.emplace();
        });
        state.ResumeTiming();
        {
            // Composing: the old timetable replaced; completing: the question. Then the closing message and no
            // compaction. Deleting: the six questions, the message and no compaction.
            ui::Script s = command < 2 ? ui::Script{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbNo)}
                                       : ui::Script{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                                                    ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                                                    ui::button(ui::vbOK),  ui::button(ui::vbNo)};
            measure(state, [&] { w->Command1[command]->click(); });
            const QStringList said = s.messages();
            const bool done = command < 2 ? said.size() == 3 && said[1].startsWith("Расписание составлено и сохранено")
                                          : said.size() == 8 && said[6] == "Основное расписание удалено.";
            if (!done) state.SkipWithError(qPrintable("the command did not end as asked: " + said.join(" | ")));
        }
        if (save) {
            state.counters["save_freeze_ms"] = save->stop() * 1000;
            state.counters["save_gap_cpu_ms"] = save->longestCpu() * 1000;
        }
        state.counters["placed_lessons"] =
            GetFieldValue("SELECT Count(*) AS n FROM UROKI WHERE IDR=1 AND ZP=False", "n").toDouble();
        state.PauseTiming();
        delete w;
        CloseDatabaseAtExit();
        QFile::remove(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Builder)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- A journal's print, Ctrl+P as the user gives it ----

// The rows of a saved journal print: its last row with a value, less the rows above the first printed one.
double printedRows(const QString& file, int firstRow) {
    xl::Application app;
    xl::Workbook* wb = app.Workbooks().Add();
    xl::ReadLimits limits;
    limits.valuesOnly = true;
    wb->removeAllSheets();
    xl::ReadXlsx(*wb, file, limits);
    return wb->ActiveSheet() ? std::max(0, wb->ActiveSheet()->lastUsedRow() - firstRow + 1) : 0;
}

// The print of the change journal (0, F3), of the lesson journal of every lesson and ban (1) or of the substitution
// journal over the sample's term (2), every column chosen, with the workbook saved: its processor time per printed
// row, the longest freeze, the memory it adds at its peak, and the processor time until the column chooser is up.
void BM_JournalPrint(benchmark::State& state) {
    startOn(int(state.range(0)));
    PreparePrintFolder(g_dir->path(),
                       {"Журнал изменений (шаблон).xlsx", "Журнал занятий (шаблон).xlsx", "Журнал замен (шаблон).xlsx"});
    const int journal = int(state.range(1));
    for (const char* key : {"Opt0", "Opt5"}) settings::SaveSetting("User", key, QString(20, u'1'));
    for (auto _ : state) {
        state.PauseTiming();
        JournalFrame* w = nullptr;
        // The substitution journal compares the dates it shows when it opens, and the print compares the rest: on the
        // sample the window has compared them all before the print, at 8x only the first. A printed row's whole cost
        // is the opening's comparing and the print's together.
        const double openCpu0 = ThreadCpuSeconds();
        if (journal == 0) {
            w = openJournalWindow<frmLAST>();
        } else if (journal == 1) {
            JurSQL = SelectListSQL(QString());
            w = openJournalWindow<frmUROKI>();
        } else {
            w = listedSubstitutionJournal();
        }
        const double openCpuMs = (ThreadCpuSeconds() - openCpu0) * 1000;
        state.ResumeTiming();
        double chooserCpu = -1;
        const double cpu0 = ThreadCpuSeconds();
        const auto chooser = ui::dialog([&](QDialog* d) {
            chooserCpu = ThreadCpuSeconds() - cpu0;
            static_cast<frmUrDial*>(d)->OKButton_Click();
            return 1;
        });
        ui::Script s = journal == 2 ? ui::Script{ui::button(ui::vbYes), ui::button(ui::vbOK)}
                                    : ui::Script{chooser, ui::button(ui::vbOK)};
        measure(state, [&] { w->bPrint_click(); });
        state.PauseTiming();
        const QStringList files = QDir(g_dir->path() + "/Документы").entryList(QDir::Files);
        if (files.size() != 1) state.SkipWithError("no single workbook saved");
        const QString file = g_dir->path() + "/Документы/" + files.value(0);
        const double rows = printedRows(file, journal == 2 ? 6 : 4);
        state.counters["printed_rows"] = rows;
        state.counters["cpu_us_per_row"] = rows > 0 ? state.counters["cpu_ms"] * 1000 / rows : 0;
        if (journal == 2)
            state.counters["open_and_print_cpu_us_per_row"] =
                rows > 0 ? (openCpuMs + state.counters["cpu_ms"]) * 1000 / rows : 0;
        state.counters["file_mb"] = double(QFileInfo(file).size()) / (1 << 20);
        if (chooserCpu >= 0) state.counters["chooser_cpu_ms"] = chooserCpu * 1000;
        // RASP_KEEP_PRINTS names a folder to keep the workbooks in, to be looked at in a spreadsheet program.
        if (const QString keep = qEnvironmentVariable("RASP_KEEP_PRINTS"); !keep.isEmpty())
            QFile::copy(file, keep + QStringLiteral("/journal%1-%2.xlsx").arg(state.range(1)).arg(state.range(0)));
        for (const QString& f : files) QFile::remove(g_dir->path() + "/Документы/" + f);
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JournalPrint)->ArgsProduct({{0, 1}, {0, 1, 2}})->Unit(benchmark::kMillisecond)->Iterations(1);

// «Отмена» of the change journal's print (F3, every column chosen) clicked once half its rows are written, as the user
// clicks it beside the progress bar: the longest stretch without a turn of the event loop from the click to the
// command's end ("stop_freeze_ms", and its processor time "stop_gap_cpu_ms"), the time from the click to that end
// ("stop_to_end_ms"), and where the bar stood. Nothing may be saved.
void BM_JournalPrintStop(benchmark::State& state) {
    startOn(int(state.range(0)));
    PreparePrintFolder(g_dir->path(), {"Журнал изменений (шаблон).xlsx"});
    settings::SaveSetting("User", "Opt5", QString(20, u'1'));
    // The print's «Отмена» stands on the main window's status line.
    frmMain main;
    main.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        state.PauseTiming();
        JournalFrame* w = openJournalWindow<frmLAST>();
        state.ResumeTiming();
        std::unique_ptr<FreezeProbe> afterClick;
        std::optional<Stopwatch> sinceClick;
        int clickedAt = -1, barMax = 0;
        const QMetaObject::Connection awake =
            QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
                if (afterClick || !LongCommand::Running()) return;
                QProgressBar* bar = nullptr;
                for (QProgressBar* b : main.sbStatusBar->findChildren<QProgressBar*>())
                    if (b->isVisible() && b->maximum() > 0) bar = b;
                if (!bar || bar->value() < bar->maximum() / 2) return;
                auto* stop = main.sbStatusBar->findChild<QPushButton*>(QStringLiteral("printStop"));
                if (!stop || !stop->isEnabled()) return;
                clickedAt = bar->value();
                barMax = bar->maximum();
                afterClick = std::make_unique<FreezeProbe>();
                sinceClick.emplace();
                QTest::mouseClick(stop, Qt::LeftButton);
            });
        ui::Script s{ui::dialog([](QDialog* d) {
            static_cast<frmUrDial*>(d)->OKButton_Click();
            return 1;
        })};
        measure(state, [&] { w->bPrint_click(); });
        QObject::disconnect(awake);
        if (!afterClick) {
            state.SkipWithError("«Отмена» was never clicked");
        } else {
            const Span tail = sinceClick->elapsed();
            const double freeze = afterClick->stop() * 1000;
            state.counters["stop_freeze_ms"] = std::max(double(state.counters["stop_freeze_ms"]), freeze);
            state.counters["stop_gap_cpu_ms"] =
                std::max(double(state.counters["stop_gap_cpu_ms"]), afterClick->longestCpu() * 1000);
            state.counters["stop_to_end_ms"] = std::max(double(state.counters["stop_to_end_ms"]), tail.wall * 1000);
            state.counters["clicked_at_row"] = clickedAt;
            state.counters["rows"] = barMax;
        }
        if (s.messages() != QStringList()) state.SkipWithError("a box came after «Отмена»");
        state.PauseTiming();
        const QStringList files = QDir(g_dir->path() + "/Документы").entryList(QDir::Files | QDir::Hidden);
        if (!files.isEmpty()) state.SkipWithError("a workbook was left after «Отмена»");
        for (const QString& f : files) QFile::remove(g_dir->path() + "/Документы/" + f);
        delete w;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_JournalPrintStop)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    InstallSampleStartup();
    return RunBenchmarks(argc, argv, &setUp, &tearDown);
}
