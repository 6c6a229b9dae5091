// The journal lists take several rows with Ctrl and Shift clicks, as a user picks them, and the print then
// takes only the rows picked.
#include <QDir>
#include <QTest>
#include <QTreeWidget>

#include "journaldb.h"
#include "journals/frmLAST.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "settings/frmUrDial.h"

namespace {

void ignoreOpen(const QString&) {}

class JournalRows : public JournalDb {
protected:
    void SetUp() override {
        JournalDb::SetUp();
        const QString from = testutil::fixturesDir() + "/../../resources/Шаблоны";
        const QString name = "Журнал изменений (шаблон).xlsx";
        QDir().mkpath(dir_.file("Шаблоны"));
        ASSERT_TRUE(QFile::copy(from + "/" + name, dir_.file("Шаблоны/" + name)));
        QDir().mkpath(dir_.file("Документы"));
        shell::setOpenRecorder(&ignoreOpen);
    }
    // Prints the change journal through its column chooser and returns the first column of the printed rows.
    QStringList print(frmLAST& w, const QString& file) {
        ui::Script s{ui::dialog([](QDialog* d) {
                         static_cast<frmUrDial*>(d)->OKButton_Click();
                         return 1;
                     }),
                     ui::button(ui::vbOK)};
        w.bPrint_click();
        xl::Application app;
        xl::Worksheet* ws = app.Workbooks().Open(dir_.file("Документы/" + file))->ActiveSheet();
        QStringList out;
        for (int r = 4;; ++r) {
            const xl::CellValue v = ws->valueAt(r, 1);
            const QString* text = std::get_if<QString>(&v);
            if (!text || text->isEmpty()) break;
            out << *text;
        }
        return out;
    }
};

TEST_F(JournalRows, CtrlAndShiftClicksPickSeveralRowsAndThePrintTakesOnlyThem) {
    frmLAST w;
    w.resize(960, 440);
    testutil::showActive(&w);
    QTreeWidget* list = w.list();
    list->clear();
    for (const char* tag : {"a", "b", "c", "d", "e"}) {
        QStringList cells{QString()};
        for (int i = 1; i <= 16; ++i) cells << QString::fromLatin1(tag) + u'.' + QString::number(i);
        list->addTopLevelItem(new QTreeWidgetItem(cells));
    }
    auto clickRow = [&](int row, Qt::KeyboardModifiers mods) {
        const QRect r = list->visualItemRect(list->topLevelItem(row));
        ASSERT_FALSE(r.isEmpty());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, mods, r.center());
    };
    clickRow(1, Qt::NoModifier);
    clickRow(3, Qt::ControlModifier);
    EXPECT_EQ(list->selectedItems().size(), 2);
    EXPECT_EQ(print(w, "Журнал изменений.xlsx"), (QStringList{"b.1", "d.1"}));

    clickRow(0, Qt::NoModifier);
    clickRow(2, Qt::ShiftModifier);
    EXPECT_EQ(list->selectedItems().size(), 3);
    EXPECT_EQ(print(w, "Журнал изменений (1).xlsx"), (QStringList{"a.1", "b.1", "c.1"}));

    // A plain click leaves one row, which is only the cursor: everything prints.
    clickRow(4, Qt::NoModifier);
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(print(w, "Журнал изменений (2).xlsx"), (QStringList{"a.1", "b.1", "c.1", "d.1", "e.1"}));
}

}  // namespace
