// The import window's workload list sorts on every click of its header, shown and clicked as a user does.
#include <QHeaderView>
#include <QTreeWidget>

#include "exchange/frmImport.h"
#include "import_fixture.h"
#include "override.h"
#include "platform/ui/ui.h"

// Fills the database with the names a workload CSV refers to, writes that file, and calls
// RunImport with a script holding the file's path and a callback for the dialog. The header checks
// run inside that callback, so the script must exist before RunImport, and a flag tells the test
// body they were reached.
TEST_F(ImportDb, TheWorkloadListSortsOnEveryHeaderClick) {
    teacher(QStringLiteral("Иванов И.И."));
    for (const char* name : {"ИС-22", "ИС-23", "ИС-21"}) group(QString::fromUtf8(name));
    subject(QStringLiteral("Алгебра"));
    roomType(QStringLiteral("Лекционная"));
    add("SPTIPZ", "IDZ", {{"NAIM", QStringLiteral("Лекция")}});
    testutil::Override<qint16> tipSprKept(TipSpr, 0);
    QString text = QStringLiteral(
        "Преподаватель;Группа;П/г;Дисциплина;Аудитория;Тип аудитории;\"Всего, час.\";Начало;Окончание;Тип занятия\n");
    // The groups come as 22, 23, 21, neither ascending nor descending, so sorting either way has
    // to move rows.
    for (const char* name : {"ИС-22", "ИС-23", "ИС-21"})
        text += QStringLiteral("Иванов И.И.;%1;;Алгебра;;Лекционная;72;01.09.2026;30.12.2026;Лекция\n")
                    .arg(QString::fromUtf8(name));
    const QString p = write("load.csv", text.toUtf8());
    bool shown = false;
    ui::Script script{ui::text(p), ui::dialog([&](QDialog* d) {
                          auto* f = static_cast<frmImport*>(d);
                          testutil::showActive(f);
                          int column = -1;
                          for (int c = 0; c < f->Спр->columnCount() && column < 0; ++c)
                              if (f->Спр->headerItem()->text(c) == QStringLiteral("Группа")) column = c;
                          // EXPECT does not stop the callback, so the test below keeps -1 from
                          // being used as a column.
                          EXPECT_GE(column, 0);
                          if (column >= 0) {
                              shown = true;
                              testutil::expectHeaderSortsOnEachClick(f->Спр, column, column);
                          }
                          f->hide();
                          return int(QDialog::Rejected);
                      })};
    RunImport();
    // Still false if the callback never ran or found no such column.
    EXPECT_TRUE(shown);
}
