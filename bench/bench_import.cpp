// Import of 50,000 CSV rows into the sample database: loading the file, the check pass and the import pass,
// for the workload (on the sample's names) and for students.
#include "benchmain.h"

#include <QFile>
#include <QTemporaryDir>

#include "data/globals.h"
#include "data/utils.h"
#include "exchange/import_pass.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "sample/sample.h"

namespace {

// Times loading a CSV file, checking its rows and importing them, for two kinds of data. setUp
// creates the sample database once, reads names from it and writes two files of kRows rows built
// on those names. Each benchmark then calls openCopy to work on a new copy of the sample, so rows
// imported by one run are not there for the next. The open database is shared through the global
// DB, which setOf and the passes use after openCopy has set it.
constexpr int kRows = 50000;
QTemporaryDir* g_dir = nullptr;
QString g_sample, g_workloadCsv, g_studentsCsv;

// Returns the first column of the query as text, in the order the record set gives it. DB must
// already be open.
QStringList names(const QString& sql) {
    QStringList out;
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) out << rs->value(0).toString();
    return out;
}

void closeDb() {
    CloseProgramDatabase();
}

// Closing comes first because the file about to be replaced may be the one in use. The old copy
// has to be removed explicitly, as QFile::copy does not overwrite an existing file. The globals DB
// and rsRasp are then set to the new copy.
void openCopy() {
    closeDb();
    const QString path = g_dir->filePath(QStringLiteral("work.db"));
    QFile::remove(path);
    QFile::copy(g_sample, path);
    DB = dao::OpenDatabase(path, true);
    rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
    KolNed = 2;
}

void setUp() {
    g_dir = new QTemporaryDir;
    shell::setAppPath(g_dir->path());
    settings::setStorePath(g_dir->filePath(QStringLiteral("settings.ini")));
    g_sample = g_dir->filePath(QStringLiteral("sample.db"));
    CreateSampleBD(g_sample);
    const QStringList teachers = names(QStringLiteral("SELECT FAMIO FROM SPPREP;"));
    const QStringList groups = names(QStringLiteral("SELECT NAIM FROM SPGRUP;"));
    const QStringList subjects = names(QStringLiteral("SELECT NAIM FROM SPPRED;"));
    const QStringList roomTypes = names(QStringLiteral("SELECT NAIM FROM SPAUD;"));
    const QStringList lessonTypes = names(QStringLiteral("SELECT NAIM FROM SPTIPZ;"));
    // The names are now held in lists, and the sample is closed before openCopy copies its file.
    closeDb();
    // The list sizes serve as divisors below, so an empty list has to stop the set-up here.
    if (teachers.isEmpty() || groups.isEmpty() || subjects.isEmpty() || roomTypes.isEmpty() || lessonTypes.isEmpty()) {
        std::fprintf(stderr, "the sample lacks names\n");
        return;
    }
    QByteArray w =
        "Преподаватель;Группа;П/г;Дисциплина;Аудитория;Тип аудитории;\"Всего, час.\";Начало;Окончание;"
        "Тип занятия;Примечание;Часов в 2 нед.\n";
    for (int i = 0; i < kRows; ++i) {
        // Teachers change fastest, then groups, then subjects, so a combination returns only after
        // teachers × groups × subjects rows. With 10 teachers and 4 groups, i = 57 gives teacher
        // index 7, group index 1 and, given at least two subjects, subject index 1.
        const int t = i % teachers.size(), g = (i / teachers.size()) % groups.size();
        const int s = (i / (teachers.size() * groups.size())) % subjects.size();
        // The fields follow the header's order. The two separators after the subject leave the
        // room empty, while its type is filled in.
        w += (teachers[t] + u';' + groups[g] + u';' + QString::number(i % 3) + u';' + subjects[s] + u';' + u';' +
              roomTypes[i % roomTypes.size()] + QStringLiteral(";72;01.09.2026;30.12.2026;") +
              lessonTypes[i % lessonTypes.size()] + QStringLiteral(";строка ") + QString::number(i) +
              QStringLiteral(";4\n"))
                 .toUtf8();
    }
    g_workloadCsv = g_dir->filePath(QStringLiteral("workload.csv"));
    QFile f(g_workloadCsv);
    f.open(QIODevice::WriteOnly);
    f.write(w);
    f.close();
    QByteArray st = "Фамилия;Имя;Отчество;Группа;П/г;Пол;Дата рождения;Удостоверение личности\n";
    // The day stays within 1 to 28, which March always has, and is padded to two digits: i = 27
    // gives 28.03.2005 and number 1000027. Surname and number both contain i, so no two students
    // are alike. The arg calls apply only to the literal after the group, so a percent sign in a
    // group's name is left alone.
    for (int i = 0; i < kRows; ++i)
        st += (QStringLiteral("Фамилия%1;Имя;Отчество;").arg(i) + groups[i % groups.size()] +
               QStringLiteral(";;%1;%2.03.2005;%3\n")
                   .arg(i % 2 ? QStringLiteral("ж") : QStringLiteral("м"))
                   .arg(1 + i % 28, 2, 10, QLatin1Char('0'))
                   .arg(1000000 + i))
                  .toUtf8();
    g_studentsCsv = g_dir->filePath(QStringLiteral("students.csv"));
    QFile s(g_studentsCsv);
    s.open(QIODevice::WriteOnly);
    s.write(st);
}

// Works on its own copy of the column set, which ReadTargetTypes then completes. The pointer is
// dereferenced untested, so kind must be one that ImportColumnSet knows; 0 and 15 are used here.
imp::ImportSet setOf(int kind) {
    imp::ImportSet set = *imp::ImportColumnSet(kind, false, 2);
    imp::ReadTargetTypes(set);
    return set;
}

// A wrong status or row count is only reported on stderr; the benchmark goes on with whatever rows
// it has.
void load(const imp::ImportSet& set, const QString& path, imp::ImportList& rows) {
    if (imp::LoadImportFile(path, imp::TypeCsv, set, rows) != imp::LoadStatus::Ok || rows.size() != kRows)
        std::fprintf(stderr, "load failed: %d rows\n", int(rows.size()));
}

void BM_Load(benchmark::State& state, int kind, const QString* path) {
    openCopy();
    const imp::ImportSet set = setOf(kind);
    for (auto _ : state) {
        imp::ImportList rows;
        load(set, *path, rows);
        benchmark::DoNotOptimize(rows.size());
    }
}

// Copying the database and loading the file happen with the clock paused, so only ImportRows is
// timed. Both are repeated for each iteration, because an import pass with check false would
// otherwise meet the rows of the one before.
void BM_Pass(benchmark::State& state, int kind, const QString* path, bool check) {
    for (auto _ : state) {
        state.PauseTiming();
        openCopy();
        const imp::ImportSet set = setOf(kind);
        imp::ImportList rows;
        load(set, *path, rows);
        state.ResumeTiming();
        const imp::PassResult r = imp::ImportRows(set, rows, check);
        state.counters["accepted"] = r.accepted;
    }
}

void BM_LoadWorkload(benchmark::State& s) { BM_Load(s, 0, &g_workloadCsv); }
void BM_CheckWorkload(benchmark::State& s) { BM_Pass(s, 0, &g_workloadCsv, true); }
void BM_ImportWorkload(benchmark::State& s) { BM_Pass(s, 0, &g_workloadCsv, false); }
void BM_LoadStudents(benchmark::State& s) { BM_Load(s, 15, &g_studentsCsv); }
void BM_CheckStudents(benchmark::State& s) { BM_Pass(s, 15, &g_studentsCsv, true); }
void BM_ImportStudents(benchmark::State& s) { BM_Pass(s, 15, &g_studentsCsv, false); }

BENCHMARK(BM_LoadWorkload)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckWorkload)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportWorkload)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_LoadStudents)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CheckStudents)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ImportStudents)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, setUp, closeDb); }
