// Filling a reference book's list of 5,000 rows: one teacher's generated workload with streams (rows of three
// groups linked in turns), and the students book of one group.
#include "benchdb.h"
#include "benchmain.h"

#include <QTemporaryDir>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "refbooks/frmSPRAV.h"
#include "refbooks/sprmodel.h"

namespace {

// The number of rows inserted into both SPNAGR and SPSTUD, and the count each window's list must
// show before its refill is timed.
constexpr int kRows = 5000;
QTemporaryDir* g_dir = nullptr;

// The settings path is set before the database is opened, so the run keeps its settings in the
// temporary folder. All rows are then written in one transaction.
void buildInstitution() {
    g_dir = new QTemporaryDir;
    settings::setStorePath(g_dir->path() + "/settings.ini");
    OpenTermDatabase(g_dir->path() + "/books.db", QDate(2026, 11, 15));
    TermLetter[0] = "П";
    TermLetter[1] = "Г";
    // Eight different values: i = 0 gives 0x0000FF, i = 1 gives 0x20211F, because the low byte
    // carries into the next.
    for (int i = 0; i < 8; ++i) Colors[i] = 0x202020 * i + 0x0000FF;

    DB->BeginTrans();
    DB->Execute("INSERT INTO SPPREP (FAMIO, IDK, IDA) VALUES ('Смирнова А.А.', 0, 0)");
    DB->Execute("INSERT INTO SPAUD (NAIM, SOKR) VALUES ('Лекционная', 'Л')");
    for (int i = 0; i < 40; ++i)
        DB->Execute("INSERT INTO SPPRED (NAIM) VALUES (?)", {"Дисциплина " + QString::number(i)});
    for (int i = 0; i < 200; ++i)
        DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP) VALUES (?, 0, 0, 0)", {"Группа " + QString::number(i)});
    auto nagr = DB->OpenRecordset("SPNAGR", dao::dbOpenTable);
    for (int i = 0; i < kRows; ++i) {
        nagr->AddNew();
        // The key is read before Update because the stream link below is computed from it. With
        // keys rising by one, rows i = 0, 2 and 4 subtract 0, 2 and 4 and so share the key of row
        // 0; row 6 subtracts 0 and starts the next stream.
        const int idn = nagr->value("IDN").toInt();
        nagr->setValue("IDP", 1);
        // As 40 divides 200, a group always meets the same IDD: rows i and i + 200 agree in both,
        // and each such pair occurs 25 times in the 5,000 rows.
        nagr->setValue("IDG", 1 + i % 200);
        nagr->setValue("IDD", 1 + i % 40);
        nagr->setValue("IDT", 1);
        nagr->setValue("IDA", 0);
        // Runs through 36, 44, 52, 60 and 68, while CH below runs from 18 to 21, so neighbouring
        // rows differ in their hours.
        nagr->setValue("CHSEM", 36 + (i % 5) * 8);
        nagr->setValue("CH", 18 + i % 4);
        nagr->setValue("NAZNA", i % 9);
        nagr->setValue("IDGG", i % 3);
        nagr->setValue("DATNN", kTermStart);
        nagr->setValue("DATKK", kTermEnd);
        nagr->setValue("Po_Zam", false);
        nagr->setValue("PRAKT", false);
        nagr->setValue("WITHD", false);
        // Half the rows are linked, three to a stream, numbered by the stream's first row.
        if (i % 2 == 0) nagr->setValue("IDNN", idn - (i / 2) % 3 * 2);
        nagr->Update();
    }
    auto stud = DB->OpenRecordset("SPSTUD", dao::dbOpenTable);
    for (int i = 0; i < kRows; ++i) {
        stud->AddNew();
        // 997 and 31 have no common factor and their product, 30,907, exceeds kRows, so no two
        // students share both surname and first name.
        stud->setValue("FAM", "Фамилия" + QString::number(i % 997));
        stud->setValue("IM", "Имя" + QString::number(i % 31));
        stud->setValue("OTCH", "Отчество");
        // One group for all the students, so that its book lists all 5,000.
        stud->setValue("IDG", 1);
        stud->setValue("IDGG", i % 3);
        stud->setValue("POL", i % 2 == 0);
        // The dates repeat after 700 rows and run from 1 January 2008 to 30 November 2009.
        stud->setValue("D_R", QDate(2008, 1, 1).addDays(i % 700));
        stud->setValue("DOC", "паспорт " + QString::number(100000 + i));
        stud->Update();
    }
    DB->CommitTrans();
}

// The database is closed and the settings path cleared before the folder that holds both is
// deleted.
void closeInstitution() {
    CloseProgramDatabase();
    settings::setStorePath(QString());
    delete g_dir;
}

// The window's whole refill: the query, the rows with their keys and colours, the list, the totals.
void BM_RefWorkloadTeacherView(benchmark::State& state) {
    // Set before the window is constructed: the list is checked right after, so it must already
    // have been filled for this book.
    TipSpr = 0;
    frmSPRAV w;
    w.resize(1200, 700);
    // A wrong count marks the benchmark as failed and the loop below makes no iterations, so a
    // short list is never reported as a fast refill.
    if (w.Спр->topLevelItemCount() != kRows) state.SkipWithError("the teacher's workload is not listed");
    // The window is built once outside the loop, so its construction and first filling are not
    // timed.
    for (auto _ : state) w.Ref();
    state.counters["rows"] = w.Спр->topLevelItemCount();
}
BENCHMARK(BM_RefWorkloadTeacherView)->Unit(benchmark::kMillisecond);

void BM_RefStudentsBook(benchmark::State& state) {
    TipSpr = 15;
    frmSPRAV w;
    w.resize(1200, 700);
    if (w.Спр->topLevelItemCount() != kRows) state.SkipWithError("the group's students are not listed");
    for (auto _ : state) w.Ref();
    state.counters["rows"] = w.Спр->topLevelItemCount();
}
BENCHMARK(BM_RefStudentsBook)->Unit(benchmark::kMillisecond);

// The model alone: reading the rows with the stream rule, without a list.
void BM_ReadWorkloadRows(benchmark::State& state) {
    // The definition and the query text are prepared once; the loop times only the reading and the
    // ordering.
    const SprDefinition d = BuildSprDefinition(0);
    const QString sql = WorkloadSQL(0, 1, 2);
    for (auto _ : state) {
        SprRows r = ReadSprRows(d, sql, true, 3, 2);
        OrderByKey(r.rows);
        // Uses the result, so the compiler cannot drop the work as unneeded.
        benchmark::DoNotOptimize(r.rows.size());
    }
}
BENCHMARK(BM_ReadWorkloadRows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, buildInstitution, closeInstitution); }
