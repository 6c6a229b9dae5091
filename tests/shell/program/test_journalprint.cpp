// The change log's print as the user makes it (F3, Ctrl+P): the column chooser comes up before the journal is read,
// the rows go into the workbook in the list's order as they are read, the program's window has its turns while they
// are written, and «Отмена» beside the progress bar stops the print with no workbook left.
#include <QAbstractEventDispatcher>
#include <QDir>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTreeWidget>
#include <set>

#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "journals/frmLAST.h"
#include "override.h"
#include "platform/settings/settings.h"
#include "platform/xl/workbook.h"
#include "platform/xl/xlsxio.h"
#include "settings/frmUrDial.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

class JournalPrintProgram : public ProgramOnSample {
protected:
    void SetUp() override {
        ProgramOnSample::SetUp();
        // Every column printed, so that a printed row reads as the list's sub-items 1 to 15.
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Opt5"), QString(16, u'1'));
    }

    static QString documents() { return shell::InAppPath(QStringLiteral("Документы")); }
    // The files of "Документы", hidden ones too (a workbook being written has a hidden name).
    static QStringList documentFiles() { return QDir(documents()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    // The change log opened with F3, as the user opens it.
    static frmLAST* openChangeLog(Program& p) {
        activateMain(p.main);
        QTest::keyClick(p.main, Qt::Key_F3);
        QCoreApplication::processEvents();
        QMdiSubWindow* sub = p.active();
        return sub ? qobject_cast<frmLAST*>(sub->widget()) : nullptr;
    }

    // The column chooser closed with its OK button; `rowsThen` gets the rows the list held when it came up.
    static ui::Answer chooserOk(const QTreeWidget* list, int& rowsThen) {
        return ui::dialog([list, &rowsThen](QDialog* d) {
            rowsThen = list->topLevelItemCount();
            d->show();
            QCoreApplication::processEvents();
            for (QPushButton* b : d->findChildren<QPushButton*>())
                if (b->text().remove(u'&') == QStringLiteral("OK") || b->text().remove(u'&') == QStringLiteral("ОК"))
                    QTest::mouseClick(b, Qt::LeftButton);
            d->hide();
            return d->result();
        });
    }

    // The data rows of a saved change-log print (below its header in row 3), each row's cells joined.
    static QStringList printedRows(const QString& path) {
        xl::Application app;
        const xl::Worksheet* ws = app.Workbooks().Open(path)->ActiveSheet();
        QStringList out;
        for (int r = 4; r <= ws->lastUsedRow(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 15; ++c) {
                const xl::CellValue v = ws->valueAt(r, c);
                cells << (std::holds_alternative<QString>(v) ? std::get<QString>(v) : QString());
            }
            out << cells.join(u'|');
        }
        return out;
    }

    static QStringList listRows(const QTreeWidget* list, int count) {
        QStringList out;
        for (int r = 0; r < count && r < list->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 1; c <= 15; ++c) cells << list->topLevelItem(r)->text(c);
            out << cells.join(u'|');
        }
        return out;
    }
};

QProgressBar* shownBar(frmMain* main) {
    for (QProgressBar* b : main->sbStatusBar->findChildren<QProgressBar*>())
        if (b->isVisible()) return b;
    return nullptr;
}

}  // namespace

// Ctrl+P on the change log, unsorted and then sorted by «Преподаватель»: the chooser comes up while the list still
// holds only its first part, and each workbook holds every row of the journal in the order the list shows them, the
// sorted one as the list's own sort puts the unsorted print's rows.
TEST_F(JournalPrintProgram, TheChooserComesFirstAndTheRowsGoInTheListsOrder) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmLAST* w = openChangeLog(p);
    ASSERT_NE(w, nullptr);
    QTreeWidget* list = w->list();
    const int total = GetFieldValue(QStringLiteral("SELECT Count(*) AS n FROM LAST"), QStringLiteral("n")).toInt();
    ASSERT_GT(total, JournalFrame::kPart);
    ASSERT_EQ(list->topLevelItemCount(), JournalFrame::kPart);
    const auto print = [&](const QString& name) {
        int rowsThen = -1;
        const QStringList before = documentFiles();
        ui::Script s{chooserOk(list, rowsThen), ui::button(ui::vbOK)};
        // The keyboard on the list, as the user's click on a row leaves it.
        activateMain(p.main);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_P, Qt::ControlModifier);
        EXPECT_EQ(rowsThen, JournalFrame::kPart) << "the chooser came up after the rows were read";
        EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Печатная форма Журнала изменений выполнена и сохранена в "
                                                           "файле \"") +
                                            name + QStringLiteral("\".")});
        EXPECT_EQ(list->topLevelItemCount(), JournalFrame::kPart) << "the print read the rows into the list";
        const QStringList rows = printedRows(documents() + u'/' + name);
        EXPECT_EQ(rows.size(), total);
        EXPECT_EQ(rows.mid(0, JournalFrame::kPart), listRows(list, JournalFrame::kPart));
        QFile::remove(documents() + u'/' + name);
        EXPECT_EQ(documentFiles(), before);
        return rows;
    };
    const QStringList unsorted = print(QStringLiteral("Журнал изменений.xlsx"));

    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(4) + header->sectionSize(4) / 2, header->height() / 2));
    QCoreApplication::processEvents();
    const QStringList sorted = print(QStringLiteral("Журнал изменений.xlsx"));

    QTreeWidget reference;
    reference.setColumnCount(16);
    for (const QString& row : unsorted) {
        QStringList cells = row.split(u'|');
        cells.prepend(QString());
        reference.addTopLevelItem(new QTreeWidgetItem(cells));
    }
    SortLV(&reference, 5, false, SortText, 0);
    const QStringList want = listRows(&reference, total);
    ASSERT_EQ(sorted.size(), want.size());
    for (int i = 0; i < want.size(); ++i) ASSERT_EQ(sorted[i], want[i]) << "row " << i + 1;
}

// «Отмена» beside the progress bar, clicked while the rows are being written: the event loop has had its turns on
// the way (a timer of the window's kind fired at several places of the bar), the print stops with no workbook in
// "Документы", not even a half-written one under its hidden name, no message, and the status line says the print was
// not made.
TEST_F(JournalPrintProgram, CancelWhileTheRowsAreWrittenLeavesNoWorkbook) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmLAST* w = openChangeLog(p);
    ASSERT_NE(w, nullptr);
    const QStringList before = documentFiles();

    // A timer as a window's own painting has: it fires at the event loop's turns.
    struct Ticks : QObject {
        std::set<int> barValues;
        QProgressBar* bar = nullptr;
        void timerEvent(QTimerEvent*) override {
            if (bar && bar->value() > 0) barValues.insert(bar->value());
        }
    } ticks;
    ticks.startTimer(0);
    int clickedAt = -1;
    const QMetaObject::Connection awake =
        QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&] {
            if (!LongCommand::Running()) return;
            if (!ticks.bar) ticks.bar = shownBar(p.main);
            if (clickedAt >= 0 || !ticks.bar || ticks.bar->value() < 100) return;
            auto* stop = p.main->sbStatusBar->findChild<QPushButton*>(QStringLiteral("printStop"));
            if (!stop || !stop->isVisible()) return;
            clickedAt = ticks.bar->value();
            QTest::mouseClick(stop, Qt::LeftButton);
        });
    int rowsThen = -1;
    ui::Script s{chooserOk(w->list(), rowsThen)};
    QTest::keyClick(w->list(), Qt::Key_P, Qt::ControlModifier);
    QObject::disconnect(awake);
    ASSERT_GE(clickedAt, 100) << "no turn of the event loop with the rows being written";
    EXPECT_GE(ticks.barValues.size(), 10u) << "the timer did not fire while the rows were written";
    EXPECT_EQ(s.messages(), QStringList());
    EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма не создана."));
    EXPECT_EQ(documentFiles(), before);
    EXPECT_EQ(p.main->sbStatusBar->findChild<QPushButton*>(QStringLiteral("printStop")), nullptr);
}

// «Отмена» clicked once every row is written, as the workbook's packing begins (the packing runs beside the painted
// window, and the click is made at its start): the click is still heard, as the book has not taken its name yet. No
// workbook is left in "Документы", no box says the print was made, and the status line says it was not.
namespace {
QPointer<frmMain> g_printingMain;
bool g_clickedAtPacking = false;
// The packing as the program runs it (beside the painted window), the print's «Отмена» clicked as it begins.
void clickThenPack(const std::function<void()>& work) {
    QPushButton* stop =
        g_printingMain ? g_printingMain->sbStatusBar->findChild<QPushButton*>(QStringLiteral("printStop")) : nullptr;
    if (stop && stop->isVisible() && stop->isEnabled() && !g_clickedAtPacking) {
        g_clickedAtPacking = true;
        QTest::mouseClick(stop, Qt::LeftButton);
    }
    LongCommand::Beside(work);
}
}  // namespace

TEST_F(JournalPrintProgram, CancelWhileTheWorkbookIsPackedIsStillHeard) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmLAST* w = openChangeLog(p);
    ASSERT_NE(w, nullptr);
    const QStringList before = documentFiles();
    g_clickedAtPacking = false;
    g_printingMain = p.main;
    xl::setPackRunner(&clickThenPack);
    const auto back = qScopeGuard([] {
        xl::setPackRunner(&LongCommand::Beside);
        g_printingMain = nullptr;
    });
    int rowsThen = -1;
    ui::Script s{chooserOk(w->list(), rowsThen), ui::button(ui::vbOK)};
    QTest::keyClick(w->list(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_TRUE(g_clickedAtPacking) << "the packing began with no «Отмена» to click";
    EXPECT_EQ(s.messages(), QStringList()) << "a box said the print was made after «Отмена» was taken";
    EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма не создана."));
    EXPECT_EQ(documentFiles(), before);
}
