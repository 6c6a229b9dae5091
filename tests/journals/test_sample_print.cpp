// The register of unassigned workload on the sample institution, with one group's main timetable deleted,
// printed and read back.
#include <QDir>
#include <QFile>
#include <QTreeWidget>

#include "current/calc.h"
#include "data/globals.h"
#include "journals/frmOsnNagr.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "sampledb.h"
#include "settings/frmUrDial.h"

namespace {
// Takes the path handed over for opening and drops it, so no viewer starts and the test reads the
// printed workbook from disk.
void ignoreOpen(const QString&) {}
}  // namespace

TEST_F(SampleDb, RegisterOfAGroupWithoutTimetablePrints) {
    ASSERT_TRUE(built_);
    const QString templates = dir_->file("Шаблоны");
    QDir().mkpath(templates);
    QFile::copy(testutil::fixturesDir() + "/../../resources/Шаблоны/Журнал неназначенных (шаблон).xlsx",
                templates + "/Журнал неназначенных (шаблон).xlsx");
    QDir().mkpath(dir_->file("Документы"));
    shell::setOpenRecorder(&ignoreOpen);

    auto group = DB->OpenRecordset("SELECT IDG, NAIM FROM SPGRUP ORDER BY NAIM", dao::dbOpenSnapshot);
    ASSERT_FALSE(group->Eof());
    const int idg = group->value("IDG").toInt();
    const QString name = group->value("NAIM").toString();
    // The lessons go first, for the version in use and this group alone; CalcNazna then runs for
    // the same pair, before the window fills its list in Ref.
    DB->Execute("DELETE FROM UROKI WHERE IDR=? AND IDG=?", {GetVeros(), idg});
    CalcNazna(GetVeros(), idg);

    frmOsnNagr w;
    w.Ref();
    const QTreeWidget* list = w.list();
    int ofGroup = 0;
    // Each comparison adds 0 or 1. The check for more than zero below keeps the final comparison
    // from passing as 0 = 0.
    for (int r = 0; r < list->topLevelItemCount(); ++r) ofGroup += list->topLevelItem(r)->text(2) == name;
    ASSERT_GT(ofGroup, 0);

    // Two answers, in the order printing asks for them: the dialog, accepted through its own
    // handler, then the message box.
    ui::Script s{ui::dialog([](QDialog* d) {
                     static_cast<frmUrDial*>(d)->OKButton_Click();
                     return 1;
                 }),
                 ui::button(ui::vbOK)};
    w.bPrint_click();
    ASSERT_EQ(s.messages().size(), 1);
    const QString file = dir_->file("Документы/Журнал неназначенных.xlsx");
    ASSERT_TRUE(QFile::exists(file)) << s.messages()[0].toStdString();

    xl::Application app;
    const xl::Worksheet* ws = app.Workbooks().Open(file)->ActiveSheet();
    EXPECT_TRUE(std::get<QString>(ws->valueAt(2, 1)).startsWith("Проект: "));
    // Four rows stand above the data, so a list of 10 rows must end in row 14, with nothing
    // written below it.
    EXPECT_EQ(ws->lastUsedRow(), 4 + list->topLevelItemCount());
    int printed = 0;
    for (int r = 5; r <= ws->lastUsedRow(); ++r) {
        const xl::CellValue v = ws->valueAt(r, 2);
        // A cell that holds no text gives null here and counts as 0.
        const auto* cell = std::get_if<QString>(&v);
        printed += cell && *cell == name;
    }
    EXPECT_EQ(printed, ofGroup);
}
