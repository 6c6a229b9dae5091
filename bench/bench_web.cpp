// Publishing the whole web site on a generated term: 80 groups, 150 teachers and 60 classrooms, 1,120 workload
// rows and a current timetable of the whole term with the working date at its end — the list pages, the main,
// current and one-day timetables, the workload fulfilment pages and the 1,120 lesson journals; and on the sample
// institution as the first start makes it, through the publishing window as the user starts it. Each run gives its
// page count, the processor time per page and the memory the run took above what the process held before it.
#include "benchclock.h"
#include "benchdb.h"
#include "benchmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QTemporaryDir>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "sample/sample.h"
#include "shell/startupfile.h"
#include "university.h"
#include "web/frmPrintW.h"
#include "web/webrun.h"

namespace {

QTemporaryDir* g_dir = nullptr;

void noOpen(const QString&) {}

enum class Source { None, Term, Sample, University };
Source g_open = Source::None;

void build() {
    g_dir = new QTemporaryDir;
    settings::setStorePath(g_dir->path() + "/settings.ini");
    shell::setAppPath(g_dir->path());
    shell::setOpenRecorder(&noOpen);
    web::CopyFolderOver(QCoreApplication::applicationDirPath() + "/../bin/Веб-шаблоны", g_dir->path() + "/Веб-шаблоны");
    QDir().mkpath(g_dir->path() + "/www");
}

void openTerm() {
    OpenTermDatabase(g_dir->path() + "/term.db", kTermEnd);
    const int project = PrepareTermProject();
    KolPgr = 2;

    DB->BeginTrans();
    DB->Execute("INSERT INTO SPOTD (KOD, NAIM, SOKR) VALUES ('09.02.07', 'Информационные системы', 'ИС')");
    const int specialty = GetFieldValue("SELECT Max(IDO) AS m FROM SPOTD", "m").toInt();
    DB->Execute("INSERT INTO SPAUD (NAIM) VALUES ('Учебная')");
    const int roomType = GetFieldValue("SELECT Max(IDT) AS m FROM SPAUD", "m").toInt();
    DB->Execute("INSERT INTO SPTIPZ (NAIM) VALUES ('Лекция')");
    const int lessonType = GetFieldValue("SELECT Max(IDZ) AS m FROM SPTIPZ", "m").toInt();
    AddTermGroups();
    DB->Execute("UPDATE SPGRUP SET IDO=?", {specialty});
    for (int p = 1; p <= 150; ++p)
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO, IDK) VALUES (?, ?, 0)", {p, QString("Преподаватель %1").arg(p)});
    for (int a = 1; a <= 60; ++a)
        DB->Execute("INSERT INTO SPKAUD (IDA, KAUDI, IDT) VALUES (?, ?, ?)", {a, QString::number(100 + a), roomType});
    for (int d = 1; d <= 14; ++d)
        DB->Execute("INSERT INTO SPPRED (IDD, NAIM) VALUES (?, ?)", {d, QString("Дисциплина %1").arg(d)});
    AddTermTimetable(
        project,
        [&](dao::Recordset& rs, int g, int k) {
            rs.setValue("IDD", 1 + k);
            rs.setValue("IDT", roomType);
            rs.setValue("IDZ", lessonType);
            rs.setValue("IDA", k % 3 == 0 ? 1 + (g + k) % 60 : 0);
        },
        [](dao::Recordset& rs, int g, int ur) {
            rs.setValue("IDA", 1 + (g + ur) % 60);
            rs.setValue("IDD", 1 + (g + ur) % 14);
        });
    rsRasp->Edit();
    rsRasp->setValue("VEROS", project);
    rsRasp->Update();
    DB->CommitTrans();
    CreateTermCurrentTimetable(project);
    CalcItogi(0, 0, 0);
}

// The sample as the first start makes it; its working date is the one it was made with.
void openSample() {
    KolDn = 0;
    KolNed = 0;
    KolUr = 0;
    ChasUr = 2;
    QFile::remove(g_dir->path() + "/sample.db");
    if (!CreateSampleBD(g_dir->path() + "/sample.db")) std::fprintf(stderr, "the sample was not made\n");
}

// The sample eight times over, made once and opened as the start opens the file used last.
void openUniversity() {
    const QString path = g_dir->path() + "/university.db";
    if (!QFileInfo::exists(path) && !university::MakeUniversityFile(path)) {
        std::fprintf(stderr, "the university file was not made\n");
        return;
    }
    KolDn = 0;
    KolNed = 0;
    KolUr = 0;
    ChasUr = 2;
    university::UseAtStart(path);
    if (!OpenStartupDatabase()) std::fprintf(stderr, "the university file did not open\n");
}

void use(Source source) {
    if (g_open == source) return;
    CloseProgramDatabase();
    g_open = source;
    if (source == Source::Term) openTerm();
    if (source == Source::Sample) openSample();
    if (source == Source::University) openUniversity();
    QDir(g_dir->path() + "/www").removeRecursively();
    QDir().mkpath(g_dir->path() + "/www");
}

// Times the run, counts the pages it left and the memory it took above what the process held before it.
template <class Run>
void measure(benchmark::State& state, Run&& run) {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly)) clear.write("5");
    clear.close();
    const long before = university::MemoryKb("VmRSS:");
    const Stopwatch t;
    const bool ok = run();
    const Span took = t.elapsed();
    int pages = 0;
    for (QDirIterator it(g_dir->path() + "/www", {"*.htm"}, QDir::Files); it.hasNext(); it.next()) ++pages;
    state.counters["publish_s"] = took.wall;
    state.counters["publish_cpu_s"] = took.cpu;
    state.counters["ok"] = ok ? 1 : 0;
    state.counters["pages"] = pages;
    state.counters["cpu_ms_per_page"] = pages > 0 ? took.cpu * 1000 / pages : 0;
    state.counters["added_mb"] = static_cast<double>(university::MemoryKb("VmHWM:") - before) / 1024;
}

void tearDown() {
    CloseProgramDatabase();
    settings::setStorePath(QString());
    delete g_dir;
}

// One run on the generated term with the given section boxes ticked; the figures as counters.
void publish(benchmark::State& state, std::array<int, 7> checks, int encoding) {
    use(Source::Term);
    web::RunChoices c;
    c.folderText = QStringLiteral("www");
    c.encoding = encoding;
    c.checks = checks;
    c.workDate = kTermEnd;
    measure(state, [&] {
        web::WebRun run(c, web::RunView{});
        run.Command1_Click();
        return run.AllOk;
    });
}

// Every section, in Windows-1251 (0) and UTF-8 (1).
void BM_PublishWholeSite(benchmark::State& state) {
    for (auto _ : state) publish(state, {1, 1, 1, 1, 1, 1, 1}, static_cast<int>(state.range(0)));
}
BENCHMARK(BM_PublishWholeSite)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

// One section at a time: 0 lists, 1 main, 2 current, 3 one-day, 4 workload fulfilment, 5 journals.
void BM_PublishSection(benchmark::State& state) {
    std::array<int, 7> checks = {0, 0, 0, 0, 0, 0, 1};
    checks[static_cast<size_t>(state.range(0))] = 1;
    for (auto _ : state) publish(state, checks, 0);
}
BENCHMARK(BM_PublishSection)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(1);

// The whole site through the publishing window, as "Начать" starts it: the window's progress bar and log painted as
// the run goes. 0: the sample; 1: the university file, the sample eight times over.
void BM_PublishThroughTheWindow(benchmark::State& state) {
    use(state.range(0) == 0 ? Source::Sample : Source::University);
    settings::SaveSetting("User", "www_pub", "1111110");
    for (auto _ : state) {
        frmPrintW w;
        w.show();
        QCoreApplication::processEvents();
        ui::Script done{ui::button(ui::vbOK)};
        measure(state, [&] {
            w.Command1->click();
            return done.messages() == QStringList{QStringLiteral("Создание веб-страниц завершено.")};
        });
    }
}
BENCHMARK(BM_PublishThroughTheWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    InstallSampleStartup();
    return RunBenchmarks(argc, argv, build, tearDown);
}
