// Printing the students book of one group of 5,000 students into a workbook from its template and saving it;
// the individual timetables of a group of 100 students with six lessons a day over a two-week cycle.
#include "benchdb.h"
#include "benchmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "refbooks/frmSPRAV.h"
#include "refbooks/indrasp.h"
#include "refbooks/sprprint.h"
#include "settings/frmUrDial.h"

namespace {

// Together with kClass this sets both the students inserted and the list length each benchmark
// expects, which also tells whether the window opened on the right group.
constexpr int kRows = 5000;
constexpr int kClass = 100;
QTemporaryDir* g_dir = nullptr;

void buildInstitution() {
    g_dir = new QTemporaryDir;
    // One template for each of the two prints measured here.
    PreparePrintFolder(g_dir->path(), {"Справочник студентов (шаблон).xlsx", "Расписание студента (шаблон).xlsx"});
    OpenTermDatabase(g_dir->path() + "/books.db", QDate(2026, 11, 15));

    DB->BeginTrans();
    // The student rows name their group by number, 1 for this one and 2 for the next, so the two
    // inserts must keep this order.
    DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP) VALUES ('ИС-21', 0, 0, 0)");
    auto stud = DB->OpenRecordset("SPSTUD", dao::dbOpenTable);
    for (int i = 0; i < kRows; ++i) {
        stud->AddNew();
        stud->setValue("FAM", "Фамилия" + QString::number(i % 997));
        stud->setValue("IM", "Имя" + QString::number(i % 31));
        stud->setValue("OTCH", "Отчество");
        stud->setValue("IDG", 1);
        // Cycles through 0, 1 and 2, so the students are spread almost evenly over the three
        // values.
        stud->setValue("IDGG", i % 3);
        stud->setValue("POL", i % 2 == 0);
        stud->setValue("D_R", QDate(2008, 1, 1).addDays(i % 700));
        stud->setValue("DOC", "паспорт " + QString::number(100000 + i));
        stud->Update();
    }
    DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP) VALUES ('ИС-22', 0, 0, 0)");
    DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Дисциплина')");
    DB->Execute("INSERT INTO SPKAUD (KAUDI, IDT) VALUES ('101', 0)");
    // IDGG again cycles through 0, 1 and 2: 34 students get 0, and 33 each get 1 and 2.
    for (int i = 0; i < kClass; ++i)
        DB->Execute("INSERT INTO SPSTUD (FAM, IM, OTCH, IDG, IDGG, POL) VALUES (?, 'Имя', 'Отчество', 2, ?, 0)",
                    {"Студент" + QString::number(i), i % 3});
    // Two weeks from Monday, 6 September 1999. Days 6 and 13 are Sundays and fail day % 7 < 6,
    // which leaves 12 days of six lessons, 72 rows. IDGG is ur % 3: 0 for lessons 3 and 6, 1 for
    // lessons 1 and 4, 2 for lessons 2 and 5.
    for (int day = 0; day < 14; ++day)
        for (int ur = 1; ur <= 6 && day % 7 < 6; ++ur)
            DB->Execute(
                "INSERT INTO UROKI (DAT, UR, IDN, IDR, ZP, IDP, IDG, IDGG, IDA, IDD, MORE) "
                "VALUES (?, ?, 0, 1, False, 0, 2, ?, 1, 1, False)",
                {QDate(1999, 9, 6).addDays(day), ur, ur % 3});
    rsRasp->Edit();
    // The same number as the IDR of the lessons inserted above; the two must change together.
    rsRasp->setValue("VEROS", 1);
    rsRasp->Update();
    DB->CommitTrans();
}

// The database file lies in the temporary folder, so it is closed before the folder is deleted.
void closeInstitution() {
    CloseProgramDatabase();
    settings::setStorePath(QString());
    delete g_dir;
}

// The whole command: the chooser answered with OK, the rows written, the columns chosen, borders, saving.
void BM_PrintStudentsBook(benchmark::State& state) {
    // Chosen before the window is constructed, since the list is expected to hold the book's rows
    // straight after.
    TipSpr = 15;
    frmSPRAV w;
    if (w.Спр->topLevelItemCount() != kRows) state.SkipWithError("the group's students are not listed");
    // Must match the name PrintSprav saves under; otherwise the check in the loop reports that
    // nothing was saved.
    const QString file = g_dir->path() + "/Документы/Справочник студентов.xlsx";
    for (auto _ : state) {
        // The cast is unchecked, so the first dialog to open must be a frmUrDial. Its OK handler
        // is called directly, 1 is returned as the dialog's result, and the message that follows
        // is answered with OK.
        ui::Script s{ui::dialog([](QDialog* d) {
                         static_cast<frmUrDial*>(d)->OKButton_Click();
                         return 1;
                     }),
                     ui::button(ui::vbOK)};
        PrintSprav(w);
        // The check and the deletion stay out of the timing. Deleting the file each round also
        // means that finding it proves this round saved it.
        state.PauseTiming();
        if (!QFile::exists(file)) state.SkipWithError("nothing saved");
        QFile::remove(file);
        state.ResumeTiming();
    }
    state.counters["rows"] = w.Спр->topLevelItemCount();
}
BENCHMARK(BM_PrintStudentsBook)->Unit(benchmark::kMillisecond);

void BM_IndividualTimetables(benchmark::State& state) {
    // Written before the window is built so that it opens on the second group, ИС-22; the count of
    // kClass below confirms it.
    settings::SaveSetting("User", "ListIndexStud", "1");
    TipSpr = 15;
    frmSPRAV w;
    if (w.Спр->topLevelItemCount() != kClass) state.SkipWithError("the class is not listed");
    const QDir docs(g_dir->path() + "/Документы");
    for (auto _ : state) {
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        IndRasp(w);
        state.PauseTiming();
        // The saved files are found by pattern, not by fixed names. One match is enough to pass;
        // all matches are deleted so that the next round starts without them.
        const QStringList files = docs.entryList({"Расписание*.xlsx"}, QDir::Files);
        if (files.isEmpty()) state.SkipWithError("nothing saved");
        for (const QString& f : files) QFile::remove(docs.filePath(f));
        state.ResumeTiming();
    }
    state.counters["students"] = w.Спр->topLevelItemCount();
}
BENCHMARK(BM_IndividualTimetables)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarks(argc, argv, buildInstitution, closeInstitution); }
