// The report and journal windows on the sample institution, opened from the main window's menus and driven by
// mouse and keys: their lists show every column caption whole, the problem list's mode switch and date, and
// the status line after a print that stops on the way.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/status.h"
#include "journals/frmProb.h"
#include "journals/journalframe.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "reports/frmAnl.h"
#include "reports/hoursframe.h"
#include "sampledb.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "terms.h"

namespace {

class ReportLists : public SampleDb {
protected:
    static void SetUpTestSuite() {
        SampleDb::SetUpTestSuite();
        ui::InstallWindowRules();
    }
    void SetUp() override {
        ASSERT_TRUE(built_);
        LoadTerms();
        InstallHoursReports();
        InstallFulfilmentReports();
        InstallJournals();
        shell::setOpenRecorder([](const QString&) {});
        frmSplash::setDelay(60000);
        main = new frmMain;
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        main->setGeometry(0, 0, 1280, 740);
        main->show();
        QApplication::setActiveWindow(main);
        QCoreApplication::processEvents();
        main->MDIArea->closeAllSubWindows();
    }
    void TearDown() override {
        main->MDIArea->closeAllSubWindows();
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Runs a menu command as the user chooses it, and returns the child window it brought in front.
    ChildWindow* choose(const char* item) {
        QAction* a = main->menuItem(QString::fromLatin1(item));
        EXPECT_NE(a, nullptr) << item;
        if (!a) return nullptr;
        a->trigger();
        QCoreApplication::processEvents();
        return main->ActiveChild();
    }

    frmMain* main = nullptr;
};

// Every visible column of every list in the window whose header section is narrower than its caption: the
// caption's text and the header's margins on both sides.
QStringList cutCaptions(QWidget* window) {
    QStringList out;
    for (QTreeWidget* list : window->findChildren<QTreeWidget*>()) {
        if (!list->isVisibleTo(window)) continue;
        const QHeaderView* header = list->header();
        const QFontMetrics fm = header->fontMetrics();
        const int margins = 2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int c = 0; c < list->columnCount(); ++c) {
            if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
            const QString caption = list->headerItem()->text(c);
            // A caption of two lines needs the width of its longer line.
            int need = 0;
            for (const QString& line : caption.split(u'\n')) need = std::max(need, fm.horizontalAdvance(line));
            need += margins;
            if (header->sectionSize(c) < need)
                out << QStringLiteral("%1 \"%2\": needs %3, has %4")
                           .arg(list->objectName(), caption)
                           .arg(need)
                           .arg(header->sectionSize(c));
        }
    }
    return out;
}

// With RASP_SHOTS set to a folder, the window in front is grabbed there, maximised inside the main window.
void shoot(ChildWindow* w, const char* name) {
    const QString folder = qEnvironmentVariable("RASP_SHOTS");
    if (folder.isEmpty()) return;
    w->parentWidget()->showMaximized();
    QCoreApplication::processEvents();
    QDir().mkpath(folder);
    w->window()->grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
}

// Each report and journal, in each of its modes (the mode letter clicked), shows every column caption whole.
TEST_F(ReportLists, EveryReportAndJournalShowsItsColumnCaptionsWhole) {
    const struct {
        const char* item;
        const char* window;
        int modes;  // how often a click on the mode letter gives another set of columns
    } cases[] = {
        {"mnuReportPF", "frmPF", 2},          {"mnuReportPFM", "frmPFM", 2},     {"mnuReportPFY", "frmPFY", 0},
        {"mnuReportPFT", "frmPFT", 2},        {"mnuReportPFTG", "frmPFT", 2},    {"mnuReportPFTA", "frmPFA", 1},
        {"mnuReportAP", "frmAnl", 0},         {"mnuReportAG", "frmAnl", 0},      {"mnuReportAA", "frmAnl", 0},
        {"mnuReportAT", "frmAnl", 0},         {"mnuReportZam", "frmListZam", 0}, {"mnuReportProb", "frmProb", 0},
        {"mnuReportNenazn", "frmOsnNagr", 0}, {"mnuEditIzm", "frmLAST", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        ChildWindow* w = choose(c.item);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->name(), QString::fromLatin1(c.window));
        EXPECT_EQ(cutCaptions(w), QStringList()) << w->windowTitle().toStdString();
        shoot(w, c.item);
        auto* report = qobject_cast<HoursFrame*>(w);
        for (int m = 0; report && m < c.modes; ++m) {
            QTest::mouseClick(static_cast<QWidget*>(report->modeLabel()), Qt::LeftButton);
            QCoreApplication::processEvents();
            EXPECT_EQ(cutCaptions(w), QStringList()) << w->windowTitle().toStdString() << " mode " << m + 1;
        }
        main->MDIArea->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The monthly statement's per-day breakdown, opened as a user opens it (the menu, a teacher's row clicked, then
// a click on a breakdown row where a day column is cut at the list's right edge), keeps its first columns in
// view: rows are chosen whole, so the click does not slide the list sideways to the day it fell on and hide
// the groups' names.
TEST_F(ReportLists, AClickOnTheMonthlyBreakdownLeavesItsFirstColumnsInView) {
    for (const QSize size : {QSize(1280, 800), QSize(1024, 768)}) {
        SCOPED_TRACE(size.width());
        main->resize(size);
        auto* w = qobject_cast<HoursFrame*>(choose("mnuReportPFM"));
        ASSERT_NE(w, nullptr);
        QTreeWidget* summary = w->summary();
        QTreeWidget* days = w->breakdown();
        // The first teacher whose month has a breakdown.
        for (int r = 0; r < summary->topLevelItemCount() && days->topLevelItemCount() < 2; ++r) {
            QTest::mouseClick(summary->viewport(), Qt::LeftButton, Qt::NoModifier,
                              summary->visualItemRect(summary->topLevelItem(r)).center());
            QCoreApplication::processEvents();
        }
        ASSERT_GE(days->topLevelItemCount(), 2);
        ASSERT_EQ(days->horizontalScrollBar()->value(), 0);
        // The day column that the list's right edge cuts.
        const QHeaderView* header = days->header();
        const int edge = days->viewport()->width();
        int cut = -1;
        for (int c = 0; c < days->columnCount() && cut < 0; ++c)
            if (header->sectionViewportPosition(c) < edge - 4 &&
                header->sectionViewportPosition(c) + header->sectionSize(c) > edge)
                cut = c;
        ASSERT_GE(cut, 0) << "no column is cut at the right edge";
        const QRect row = days->visualItemRect(days->topLevelItem(0));
        // The toolkit brings the clicked cell into view a moment after the click (past a double click's time): the
        // list is slid sideways then, and slid back where the list keeps its first columns. Waited for by that
        // slide, however late a busy machine lets it come.
        QSignalSpy slid(days->horizontalScrollBar(), &QScrollBar::valueChanged);
        QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint((header->sectionViewportPosition(cut) + edge) / 2, row.center().y()));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !slid.isEmpty(); }, 20000))
            << "the toolkit never brought the clicked cell into view";
        QCoreApplication::processEvents();
        EXPECT_TRUE(days->topLevelItem(0)->isSelected());
        EXPECT_EQ(days->horizontalScrollBar()->value(), 0);
        EXPECT_EQ(header->sectionViewportPosition(2), header->sectionPosition(2));
        // The keys still go through the rows.
        QTest::keyClick(days, Qt::Key_Down);
        EXPECT_TRUE(days->topLevelItem(1)->isSelected());
        EXPECT_EQ(days->horizontalScrollBar()->value(), 0);
        main->MDIArea->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QWidget* toolButton(QToolBar* bar, const char* key) {
    for (QAction* a : bar->actions())
        if (a->objectName() == QLatin1String(key)) return bar->widgetForAction(a);
    return nullptr;
}

// Leaving the main timetable for the current one shows a day of the current timetable, not a day of the
// main timetable's reference cycle in 1999; the year can then be typed.
TEST_F(ReportLists, TheProblemListsCurrentModeStartsAtTheWorkingDateAndTakesATypedYear) {
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Osn"), QStringLiteral("True"));
    auto* list = qobject_cast<frmProb*>(choose("mnuReportProb"));
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->mainMode());
    EXPECT_LT(list->picker()->date().year(), 2000);
    const QDate working = rsRasp->value(QStringLiteral("DATR")).toDate();
    ASSERT_TRUE(working.isValid());

    QWidget* current = toolButton(list->toolBar(), "keyCur");
    ASSERT_NE(current, nullptr);
    QTest::mouseClick(current, Qt::LeftButton);
    EXPECT_FALSE(list->mainMode());
    EXPECT_EQ(list->picker()->date(), working);
    // Pressed again it keeps the date the user has chosen.
    QTest::mouseClick(current, Qt::LeftButton);
    EXPECT_EQ(list->picker()->date(), working);

    // The year typed over the year section, chosen as a double-click chooses it.
    QDateEdit* picker = list->picker();
    picker->setFocus();
    picker->setSelectedSection(QDateTimeEdit::YearSection);
    const int year = working.year() + 1;
    QTest::keyClicks(picker, QString::number(year));
    QTest::keyClick(picker, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(picker->date().year(), year) << picker->text().toStdString();
    EXPECT_EQ(picker->date().month(), working.month());

    // Back to the main timetable: the board's day of the cycle.
    QTest::mouseClick(toolButton(list->toolBar(), "keyRas"), Qt::LeftButton);
    EXPECT_TRUE(list->mainMode());
    EXPECT_LT(list->picker()->date().year(), 2000);
}

// A print that stops on the way (here: its template is missing and the user declines to print without it)
// leaves no "Идет создание печатной формы ..." behind.
TEST_F(ReportLists, APrintThatStopsLeavesNoProgressLineBehind) {
    ChildWindow* w = choose("mnuReportProb");
    ASSERT_NE(w, nullptr);
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbNo)};
    QTest::mouseClick(main->tbToolBar->widgetForAction(main->toolButton(QStringLiteral("Print"))), Qt::LeftButton);
    ASSERT_EQ(s.messages().size(), 2);
    EXPECT_TRUE(s.messages()[1].contains(QStringLiteral("Выполнить печать без шаблона?")));
    EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма не создана."));
}

}  // namespace
