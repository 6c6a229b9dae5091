// The board window inside the main window: creation from the stored state, numbers of open boards, the
// full reload after reference changes, the fall-back after a crash, and the settings dialog's rebuild.
#include <gtest/gtest.h>
#include "override.h"
#include "popupmenu.h"
#include "testutil.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <QGroupBox>
#include <QHeaderView>
#include <functional>
#include "board/boardgrid.h"
#include "board/frmDocument.h"
#include "board/frmKab.h"
#include "board/frmProp.h"
#include "board/infostrip.h"
#include "board/picsquare.h"
#include "board/workload.h"
#include "data/chartstate.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/utils.h"
#include "mainwindow_fixture.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "schemadb.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "testutil.h"

using namespace board;

namespace {

QString setting(const char* key) { return settings::GetSetting(QStringLiteral("User"), QString::fromLatin1(key)); }
void store(const char* key, const QString& value) {
    settings::SaveSetting(QStringLiteral("User"), QString::fromLatin1(key), value);
}

class BoardWindow : public BoardMainWindowTest {
protected:
    // Three groups, "Б 11", "Б 12" and "Б 13", keys 1 to 3.
    void addGroups() {
        auto rs = DB->OpenRecordset("SPGRUP", dao::dbOpenTable);
        for (const char* name : {"Б 11", "Б 12", "Б 13"}) {
            rs->AddNew();
            rs->setValue("NAIM", QString::fromUtf8(name));
            rs->setValue("IDO", 0);
            rs->setValue("IDA", 0);
            rs->Update();
        }
    }
    void addTeachers(int n) {
        auto rs = DB->OpenRecordset("SPPREP", dao::dbOpenTable);
        for (int i = 0; i < n; ++i) {
            rs->AddNew();
            rs->setValue("FAMIO", QStringLiteral("Преподаватель %1").arg(i, 2, 10, QLatin1Char('0')));
            rs->setValue("IDK", 0);
            rs->setValue("IDA", 0);
            rs->Update();
        }
    }
    void tick(int seconds = 2) { now_ = now_.addSecs(seconds); }
    QList<int> numbers() const {
        QList<int> out;
        for (QMdiSubWindow* s : main_->MDIArea->subWindowList(QMdiArea::CreationOrder))
            if (auto* c = qobject_cast<ChildWindow*>(s->widget())) out << c->ldocc();
        return out;
    }
};

TEST_F(BoardWindow, FirstBoardOfAUserWithEmptySettings) {
    frmDocument* b = open();
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->windowTitle().startsWith(QStringLiteral("Планшет занятий 1, "))) << b->windowTitle().toStdString();
    EXPECT_EQ(b->ldocc(), 1);
    EXPECT_EQ(KolDoc, 1);
    EXPECT_EQ(b->model.vkd, 6);
    EXPECT_EQ(b->model.vkv, 1);
    EXPECT_EQ(b->model.vkg, 6);
    EXPECT_EQ(b->model.UrVid, 4);
    EXPECT_EQ(b->model.UrCur, 1);
    EXPECT_EQ(b->model.nv, 0);
    EXPECT_TRUE(b->model.mainTimetable);
    EXPECT_TRUE(b->model.periodView);
    EXPECT_EQ(setting("Osn"), QStringLiteral("True"));
    // The period lies inside the reference cycle.
    EXPECT_GE(b->model.column(0).date, QDate(1999, 9, 6));
    EXPECT_LE(b->model.column(5).date, QDate(1999, 9, 19));
    EXPECT_TRUE(main_->menuItem(QStringLiteral("mnuViewRas"))->isChecked());
    EXPECT_TRUE(main_->menuItem(QStringLiteral("mnuViewHrono"))->isChecked());
    EXPECT_GT(b->grid->width(), 400) << b->width() << "x" << b->height() << " sub " << b->parentWidget()->width() << "x"
                                     << b->parentWidget()->height() << " minimized " << b->parentWidget()->isMinimized()
                                     << " state " << int(b->parentWidget()->windowState());
}

// The caption names the main timetable's project the settings row points at; a project no longer in its table adds
// the empty text.
TEST_F(BoardWindow, TheCaptionNamesTheMainTimetablesProjectOrNothingWhenItIsGone) {
    DB->Execute("UPDATE SPRASP SET MEMO='осень' WHERE IDR=1");
    struct Case {
        const char* what;
        int veros;
        QString caption;
    } cases[] = {
        {"the project", 1, "Планшет занятий 1, №1, "},
        {"a project gone", 999, "Планшет занятий 1, "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rsRasp->Edit();
        rsRasp->setValue("VEROS", c.veros);
        rsRasp->Update();
        frmDocument* b = open();
        ASSERT_NE(b, nullptr);
        if (c.veros == 1) {
            EXPECT_TRUE(b->windowTitle().startsWith(c.caption)) << b->windowTitle().toStdString();
            EXPECT_TRUE(b->windowTitle().endsWith(QStringLiteral(", осень"))) << b->windowTitle().toStdString();
        } else {
            EXPECT_EQ(b->windowTitle(), c.caption);
        }
        b->parentWidget()->close();
        flushDeletes();
        tick();
    }
}

namespace {
// A change made to the workload list, by name.
struct ListChange {
    const char* change;
    std::function<void()> make;
};
QFont doubled(QFont font) {
    font.setPointSizeF(font.pointSizeF() * 2);
    return font;
}
}  // namespace

// The workload list's header keeps its measure from one layout to the next (measuring every caption is most of a
// layout's cost), and is measured again whatever may change it: after each change below its height is what a fresh
// measure gives, so the rows under it are neither covered nor left below a gap.
TEST_F(BoardWindow, TheWorkloadListsHeaderIsMeasuredAgainWhenItsCaptionsFontOrColumnsChange) {
    frmDocument* b = open();
    ASSERT_NE(b, nullptr);
    QTreeWidget* list = b->Нагрузка;
    QHeaderView* h = list->header();
    const QFont font = list->font();
    const QFont larger = doubled(font);
    const ListChange changes[] = {
        {"a layout", [&] { b->Form_Resize(); }},
        {"a larger font", [&] { list->setFont(larger); }},
        {"another layout", [&] { b->Form_Resize(); }},
        {"the font back", [&] { list->setFont(font); }},
        {"a caption of two lines", [&] { list->headerItem()->setText(0, QStringLiteral("Преподаватель\nкафедры")); }},
        {"a column hidden", [&] { list->setColumnHidden(0, true); }},
        {"the column shown", [&] { list->setColumnHidden(0, false); }},
        {"a sort mark shown",
         [&] {
             h->setSortIndicatorShown(true);
             h->setSortIndicator(1, Qt::DescendingOrder);
         }},
        {"the sort mark moved", [&] { h->setSortIndicator(2, Qt::AscendingOrder); }},
        {"the columns set again", [&] { list->setHeaderLabels(WorkloadHeaders(false)); }},
    };
    int heights = 0;
    for (const auto& c : changes) {
        c.make();
        // What a new header measures of the same captions, font, sort mark and shown columns.
        QHeaderView fresh(Qt::Horizontal);
        fresh.setModel(list->model());
        fresh.setFont(h->font());
        fresh.setSortIndicatorShown(h->isSortIndicatorShown());
        fresh.setSortIndicator(h->sortIndicatorSection(), h->sortIndicatorOrder());
        for (int i = 0; i < h->count(); ++i) fresh.setSectionHidden(i, h->isSectionHidden(i));
        // The height is what the list lays its rows under (a horizontal header's width counts for nothing there).
        EXPECT_EQ(h->sizeHint().height(), fresh.sizeHint().height()) << c.change;
        EXPECT_EQ(h->minimumSectionSize(), fresh.minimumSectionSize()) << c.change;
        for (int i = 0; i < h->count(); ++i)
            EXPECT_EQ(h->sectionSizeHint(i), fresh.sectionSizeHint(i)) << c.change << ", column " << i;
        heights = std::max(heights, h->sizeHint().height());
    }
    EXPECT_GT(heights, h->sizeHint().height()) << "the larger font made the header no taller";
}

// The layout sets each shown column of the workload list no narrower than its caption, measured again after the
// captions, the font or the sort mark change.
TEST_F(BoardWindow, TheWorkloadListsColumnsAreNeverNarrowerThanTheirCaptionsAsTheyAreNow) {
    frmDocument* b = open();
    ASSERT_NE(b, nullptr);
    QTreeWidget* list = b->Нагрузка;
    int shown = 0;
    while (shown < list->columnCount() && list->isColumnHidden(shown)) ++shown;
    ASSERT_LT(shown, list->columnCount());
    const QFont font = list->font();
    const QFont larger = doubled(font);
    const ListChange changes[] = {
        {"the first layout", [] {}},
        {"a larger font", [&] { list->setFont(larger); }},
        {"the font back", [&] { list->setFont(font); }},
        {"a longer caption", [&] { list->headerItem()->setText(shown, QStringLiteral("Преподаватель кафедры")); }},
        {"a sort mark", [&] { list->header()->setSortIndicator(shown, Qt::DescendingOrder); }},
        {"the columns set again", [&] { list->setHeaderLabels(WorkloadHeaders(false)); }},
    };
    int widest = 0;
    for (const auto& c : changes) {
        c.make();
        b->Form_Resize();
        for (int column = 0; column < list->columnCount(); ++column) {
            if (list->isColumnHidden(column)) continue;
            EXPECT_GE(list->columnWidth(column), ColumnWidthForCaption(list, column, 1))
                << c.change << ", column " << column;
        }
        widest = std::max(widest, list->columnWidth(shown));
    }
    EXPECT_GT(widest, list->columnWidth(shown)) << "the larger font or the longer caption widened no column";
}

// A new board is activated as it is shown, right after its load has filled its columns: the activation does not
// read them again for the same days. A later activation does, and so does the first one when a lesson was written
// between the load and the showing.
TEST_F(BoardWindow, ANewBoardReadsItsColumnsOnceThoughItIsActivatedAsItIsShown) {
    addTeachers(1);
    addGroups();
    const qint32 teacher = GetFieldValue("SELECT Min(IDP) AS k FROM SPPREP", "k").toInt();
    rsRasp->Edit();
    rsRasp->setValue("VEROS", 1);
    rsRasp->Update();
    // The view every opening of a file stores: the main timetable's period from the cycle's first Monday.
    for (const auto& [key, value] : {std::pair{"Cur_data", "06.09.1999"},
                                     {"Osn", "True"},
                                     {"Hrono", "True"},
                                     {"Tip", "0"},
                                     {"ListIndex", "0"},
                                     {"UrCur", "1"},
                                     {"NV", "0"}})
        settings::SaveSetting(QStringLiteral("User"), QString::fromLatin1(key), QString::fromLatin1(value));
    frmDocument* a = open();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->activations, 1);
    EXPECT_EQ(a->model.fills, a->model.vkd) << "a column read twice";
    tick();
    frmDocument* b = open();
    ASSERT_NE(b, nullptr);
    tick();
    const int before = a->model.fills;
    main_->MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    ASSERT_EQ(a->activations, 2);
    EXPECT_EQ(a->model.fills - before, a->model.vkd) << "a later activation reads every column again";

    // Made and loaded, then a lesson of its teacher written on its first day, then shown.
    b->parentWidget()->close();
    flushDeletes();
    tick();
    auto* c = qobject_cast<frmDocument*>(CreateChildWindow(QStringLiteral("frmDocument")));
    ASSERT_NE(c, nullptr);
    ASSERT_TRUE(c->model.periodView);
    ASSERT_EQ(c->model.column(kHolder).objectKey(), teacher);
    EXPECT_EQ(c->model.cell(0).CellKey[5], 0);
    DB->Execute(
        "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) VALUES (?, 1, ?, 1, 0, 0, 0, "
        "0, 1, False, False)",
        {c->model.column(0).date.startOfDay(), teacher});
    main_->showChild(c);
    ASSERT_EQ(c->activations, 1);
    EXPECT_GT(c->model.cell(0).CellKey[5], 0) << "the lesson written before the showing is not shown";

    // Made and loaded, then shown only after the program went back to its event loop.
    c->parentWidget()->close();
    flushDeletes();
    tick();
    auto* d = qobject_cast<frmDocument*>(CreateChildWindow(QStringLiteral("frmDocument")));
    ASSERT_NE(d, nullptr);
    const int loaded = d->model.fills;
    QCoreApplication::processEvents();
    main_->showChild(d);
    ASSERT_EQ(d->activations, 1);
    EXPECT_EQ(d->model.fills - loaded, d->model.vkd) << "a board shown after the program waited kept its columns";
}

TEST_F(BoardWindow, ANewBoardTakesTheFirstFreeNumber) {
    open();
    frmDocument* second = open();
    open();
    EXPECT_EQ(numbers(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(KolDoc, 3);
    second->parentWidget()->close();
    flushDeletes();
    EXPECT_EQ(KolDoc, 2);
    tick();
    frmDocument* again = open();
    EXPECT_EQ(again->ldocc(), 2);
    EXPECT_TRUE(again->windowTitle().startsWith(QStringLiteral("Планшет занятий 2")));
}

TEST_F(BoardWindow, ReferenceChangeReloadsOnceAtTheNextActivation) {
    frmDocument* a = open();
    tick();
    frmDocument* b = open();
    const int loadsA = a->loads;
    testutil::Override<int> sprVerKept(SprVer, 5);
    tick();
    main_->MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    EXPECT_EQ(a->loads, loadsA + 1);
    EXPECT_EQ(a->model.SprVerShown, 5);
    tick();
    main_->MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(b->parentWidget()));
    tick();
    main_->MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    EXPECT_EQ(a->loads, loadsA + 1);
}

TEST_F(BoardWindow, ActivationsWithinOneSecondAreHandledOnce) {
    frmDocument* b = open();
    const int handled = b->activations;
    b->Form_Activate();
    EXPECT_EQ(b->activations, handled);
    tick(1);
    b->Form_Activate();
    EXPECT_EQ(b->activations, handled + 1);
}

TEST_F(BoardWindow, StoredColumnsAndTheCrashFallBack) {
    struct Case {
        int badExit, vkv, vkg, want;
    } cases[] = {{1, 3, 7, 6}, {0, 2, 7, 14}, {0, 4, 30, 60}, {0, 0, 0, 1}};
    for (const Case& c : cases) {
        store("Osn", QStringLiteral("True"));
        store("vkv", QString::number(c.vkv));
        store("vkg", QString::number(c.vkg));
        BadExit = c.badExit;
        frmDocument* b = open();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->model.vkd, c.want) << c.vkv << "x" << c.vkg;
        EXPECT_GE(b->model.ColsCreated, c.want - 1);
        b->parentWidget()->close();
        flushDeletes();
        tick();
    }
}

TEST_F(BoardWindow, StoredRowsAndCursorAreClamped) {
    store("Osn", QStringLiteral("True"));
    store("UrVid", QStringLiteral("12"));
    store("UrCur", QStringLiteral("7"));
    store("NV", QStringLiteral("9999"));
    frmDocument* b = open();
    EXPECT_EQ(b->model.UrVid, 8);
    EXPECT_EQ(b->model.UrCur, 1);
    EXPECT_EQ(b->model.nv, 0);
    EXPECT_FALSE(b->Верт->isEnabled());
}

TEST_F(BoardWindow, DeactivationStoresTheState) {
    addTeachers(3);
    frmDocument* a = open();
    a->Toolbar1_ButtonClick(QStringLiteral("keyCur"));
    a->Вид_Click(1);
    tick();
    open();
    EXPECT_EQ(setting("Osn"), QStringLiteral("False"));
    EXPECT_EQ(setting("vkg"), QStringLiteral("7"));
    EXPECT_EQ(setting("vkd"), QStringLiteral("7"));
    EXPECT_EQ(setting("Hrono"), QStringLiteral("True"));
    EXPECT_EQ(setting("NagrOsnView2"), QStringLiteral("0"));
    EXPECT_EQ(setting("Cur_data"), a->model.column(0).date.toString(QStringLiteral("dd.MM.yyyy")));
}

// A board closed maximized, minimized or in its frame leaves that state for the next board the user opens.
TEST_F(BoardWindow, ClosingTheBoardStoresTheStateOfItsFrame) {
    struct Case {
        const char* name;
        void (QWidget::*show)();
        const char* stored;
    };
    for (const Case& c : {Case{"maximized", &QWidget::showMaximized, "2"},
                          Case{"minimized", &QWidget::showMinimized, "1"},
                          Case{"normal", &QWidget::showNormal, "0"}}) {
        SCOPED_TRACE(c.name);
        store("DocSverRazv", QStringLiteral("9"));
        frmDocument* b = open();
        QMdiSubWindow* sub = main_->MDIArea->activeSubWindow();
        ASSERT_TRUE(sub);
        (sub->*c.show)();
        QCoreApplication::processEvents();
        main_->MDIArea->setActiveSubWindow(sub);
        b->parentWidget()->close();
        flushDeletes();
        tick();
        EXPECT_EQ(setting("DocSverRazv"), QString::fromLatin1(c.stored));
    }
}

// The view buttons "Спрятать/показать информационную панель", "Спрятать/показать лист нагрузки" and "Масштаб
// ячеек", clicked: each hides (shortens) what it names, and a second click brings it back.
TEST_F(BoardWindow, TheViewButtonsToggleThePanelTheListAndTheCellScale) {
    frmDocument* b = open();
    QMdiSubWindow* sub = main_->MDIArea->activeSubWindow();
    ASSERT_TRUE(sub);
    main_->resize(1400, 1000);
    sub->showMaximized();
    QCoreApplication::processEvents();
    struct Case {
        int button;
        const char* tip;
        std::function<int()> shown;  // what the button changes, as the user sees it
    };
    const std::vector<Case> cases = {
        {2, "Спрятать/показать информационную панель", [&] { return b->Frame5->isVisible() ? 1 : 0; }},
        {3, "Спрятать/показать лист нагрузки", [&] { return b->Нагрузка->isVisible() ? 1 : 0; }},
        {4, "Масштаб ячеек", [&] { return b->grid->cellRect(10).height(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tip);
        QToolButton* button = b->Вид[static_cast<size_t>(c.button)];
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(c.tip));
        const int before = c.shown();
        QTest::mouseClick(button, Qt::LeftButton);
        const int after = c.shown();
        EXPECT_NE(after, before);
        if (c.button < 4) {
            EXPECT_EQ(after, 0);
        } else {
            EXPECT_LT(after, before);
        }
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(c.shown(), before);
    }
}

TEST_F(BoardWindow, DayViewListsTheObjects) {
    addTeachers(9);
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    EXPECT_FALSE(b->model.periodView);
    EXPECT_EQ(b->model.column(0).objects.size(), 9);
    EXPECT_EQ(b->model.column(5).listIndex, 5);
    EXPECT_EQ(b->Полоса->maximum(), 3);
    b->Полоса->setValue(2);
    EXPECT_EQ(b->model.column(0).listIndex, 2);
    EXPECT_TRUE(main_->menuItem(QStringLiteral("mnuViewDay"))->isChecked());
}

TEST_F(BoardWindow, SettingsRebuildLeavesOneBoard) {
    open();
    tick();
    open();
    tick();
    frmDocument* last = open();
    const int loads = last->loads;
    main_->RebuildBoards();  // what OK in Параметры does
    flushDeletes();
    ASSERT_EQ(main_->MDIArea->subWindowList().size(), 1);
    EXPECT_EQ(KolDoc, 1);
    EXPECT_EQ(qobject_cast<frmDocument*>(main_->MDIArea->subWindowList().first()->widget()), last);
    EXPECT_EQ(last->loads, loads + 1);
    EXPECT_EQ(last->ldocc(), 1);
}

}  // namespace

namespace {

TEST_F(BoardWindow, RefreshComesBackToTheSamePlace) {
    addTeachers(9);
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    b->Полоса->setValue(2);
    b->model.nv = b->model.SelEnd = 310;
    b->model.SelectCells(310, 310);
    const QDate date = b->model.column(kHolder).date;
    for (int round = 0; round < 2; ++round) {
        b->Ref();
        EXPECT_FALSE(b->model.periodView);
        EXPECT_EQ(b->model.nv, 310);
        EXPECT_TRUE(b->model.cell(310).CellSel);
        EXPECT_EQ(b->model.column(0).listIndex, 2);
        EXPECT_EQ(b->model.column(0).objects.size(), 9);
        EXPECT_EQ(b->model.column(kHolder).date, date);
    }
}

// A journal asks for a board while three are open: the active board moves to the stored lesson.
TEST_F(BoardWindow, ThreeBoardsOpenTheActiveOneIsRepositioned) {
    addTeachers(9);
    open();
    tick();
    open();
    tick();
    frmDocument* b = open();
    store("Osn", QStringLiteral("True"));
    store("Hrono", QStringLiteral("True"));
    store("Tip", QStringLiteral("0"));
    store("ListIndex", QStringLiteral("7"));
    store("UrCur", QStringLiteral("3"));
    store("NV", QStringLiteral("211"));
    store("Cur_data", QStringLiteral("14.09.1999"));
    testutil::Override<bool> docPosKept(DocPos, true);
    tick();
    main_->LoadNewDoc();  // no fourth board: the active one is activated again
    b->Form_Activate();
    EXPECT_FALSE(DocPos);
    EXPECT_EQ(b->model.column(kHolder).listIndex, 7);
    EXPECT_EQ(b->model.UrCur, 3);
    // The stored cursor was on line 1 of a row without subgroup lessons: the fill moves it to line 0.
    EXPECT_EQ(b->model.nv, 210);
    EXPECT_EQ(b->model.MarkedCells(), 1);
    EXPECT_EQ(b->model.column(0).date, QDate(1999, 9, 14));  // the stored date is the first column's
}

TEST_F(BoardWindow, KindMenuSwitchesEveryColumn) {
    addTeachers(2);
    addGroups();
    frmDocument* b = open();
    main_->CallActive([](ChildWindow& c) { c.УстановитьПГА(1); });
    EXPECT_EQ(b->model.column(kHolder).kindTag, QStringLiteral("1"));
    EXPECT_EQ(b->model.column(kHolder).objects.size(), 3);
    EXPECT_EQ(b->holderList->currentText(), QStringLiteral("Б 11"));
    EXPECT_EQ(b->model.column(4).objectKey(), b->model.column(kHolder).objects[0].id);
}

}  // namespace

namespace {

TEST_F(BoardWindow, DayPickerStepsWholeDaysInsideTheCycle) {
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    b->holderDate->setDate(QDate(1999, 9, 12));
    EXPECT_EQ(b->holderDate->displayFormat(), QStringLiteral("dddd"));
    b->holderDate->stepBy(1);
    EXPECT_EQ(b->model.column(kHolder).date, QDate(1999, 9, 13));
    EXPECT_EQ(b->model.column(kHolder).headCaption, QStringLiteral("2"));
    EXPECT_EQ(b->model.column(3).date, QDate(1999, 9, 13));
    b->holderDate->setDate(QDate(1999, 9, 19));
    b->holderDate->stepBy(1);
    EXPECT_EQ(b->model.column(kHolder).date, QDate(1999, 9, 19));
    b->holderDate->setDate(QDate(1999, 9, 6));
    b->holderDate->stepBy(-1);
    EXPECT_EQ(b->model.column(kHolder).date, QDate(1999, 9, 6));
    // The current timetable: real dates, a calendar.
    b->Toolbar1_ButtonClick(QStringLiteral("keyCur"));
    EXPECT_TRUE(b->holderDate->calendarPopup());
    b->holderDate->setDate(QDate(2026, 2, 28));
    b->holderDate->stepBy(1);
    EXPECT_EQ(b->model.column(0).date, QDate(2026, 3, 1));
}

}  // namespace

namespace {

TEST_F(BoardWindow, AnInactiveBoardIsLaidOutAtItsActivation) {
    frmDocument* a = open();
    tick();
    open();
    const int colW = a->model.layout.ColW;
    a->parentWidget()->resize(a->parentWidget()->width() / 2, a->parentWidget()->height());
    EXPECT_EQ(a->model.layout.ColW, colW);
    tick();
    main_->MDIArea->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(a->parentWidget()));
    EXPECT_LT(a->model.layout.ColW, colW);
}

}  // namespace

namespace {

void press(QWidget* w, const QPoint& at, Qt::MouseButton button, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(w->mapToGlobal(at)), button, button, mods);
    QCoreApplication::sendEvent(w, &e);
}

TEST_F(BoardWindow, ClicksSelectCellsRowsAndColumns) {
    frmDocument* b = open();
    press(b->grid, b->grid->cellRect(320).center(), Qt::LeftButton);
    EXPECT_EQ(b->model.nv, 320);
    EXPECT_EQ(b->model.MarkedCells(), 1);
    press(b->grid, b->grid->cellRect(110).center(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(b->model.MarkedCells(), 2);
    // A lesson number selects its row across the board; a column's frame the whole column.
    press(b->grid, QPoint(Px(150), b->grid->cellRect(10).center().y()), Qt::LeftButton);
    EXPECT_EQ(b->model.MarkedCells(), 6);
    EXPECT_TRUE(b->model.cell(510).CellSel);
    const QRect f = b->grid->frameRect(4);
    press(b->grid, QPoint(f.left() + 1, f.bottom() - 1), Qt::LeftButton);
    EXPECT_EQ(b->model.nv, 400);
    EXPECT_EQ(b->model.MarkedCells(), 4);
    EXPECT_EQ(StatusText(), QStringLiteral("Выделено ячеек: 4"));
}

TEST_F(BoardWindow, ToolBarButtonsInTheirOrder) {
    frmDocument* b = open();
    QStringList keys, tips;
    for (QAction* a : b->Toolbar1->actions()) {
        keys << (a->isSeparator() ? QStringLiteral("|") : QString()) + a->objectName();
        tips << a->toolTip();
    }
    EXPECT_EQ(keys, (QStringList{"keyNazn", "keyPrep", "keyAud",  "|key1",    "keyDel",  "keyRe", "keyBusy", "|key2",
                                 "keyR1",   "keyR2",   "|key3",   "keyHrono", "keyDay",  "|key4", "keyRas",  "keyCur",
                                 "|",       "keyJur",  "keyProp", "|",        "keyGraf", "|keyS"}));
    EXPECT_EQ(tips[1], QStringLiteral("Заменить преподавателя (Ctrl+Enter)"));
    EXPECT_EQ(tips[6], QStringLiteral("Запретить занятие (Insert)"));
    EXPECT_EQ(tips[18], QStringLiteral("Информация (Alt+Enter)"));
    EXPECT_TRUE(b->Toolbar1->actions()[20]->isVisible());
    EXPECT_EQ(tips[20], QStringLiteral("Динамика трудности расписания"));
    EXPECT_FALSE(b->Toolbar1->actions()[21]->isVisible());
    EXPECT_TRUE(b->Toolbar1->actions()[19]->isVisible());
}

TEST_F(BoardWindow, ModeButtonsStayInPairsAndEveryPressIsLogged) {
    frmDocument* b = open();
    const QString tail = QStringLiteral(" (") + b->windowTitle() + QStringLiteral(")");
    // Each press is named by its button's tool tip: a blank name tells nothing of what was pressed.
    auto logged = [&] {
        QFile log(shell::InAppPath(QStringLiteral("logger")));
        if (!log.open(QIODevice::ReadOnly)) return 0;
        int n = 0;
        for (const QString& line : QString::fromUtf8(log.readAll()).split(u'\n')) {
            const qsizetype at = line.indexOf(QStringLiteral("Кнопка тулбара "));
            if (at < 0 || !line.endsWith(tail)) continue;
            EXPECT_FALSE(line.contains(QStringLiteral("Кнопка тулбара  ("))) << line.toStdString();
            ++n;
        }
        return n;
    };
    const int before = logged();
    QAction* r1 = b->Toolbar1->actions()[8];
    QAction* r2 = b->Toolbar1->actions()[9];
    int restarts = 0;
    b->model.restartNagrTimer = [&] { ++restarts; };
    r2->trigger();
    EXPECT_FALSE(b->model.AssignMode);
    EXPECT_TRUE(b->model.ModeChosen);
    EXPECT_TRUE(r2->isChecked());
    EXPECT_FALSE(r1->isChecked());
    r2->trigger();  // pressed again: it stays pressed
    EXPECT_TRUE(r2->isChecked());
    r1->trigger();
    EXPECT_TRUE(b->model.AssignMode);
    EXPECT_TRUE(r1->isChecked());
    EXPECT_FALSE(r2->isChecked());
    EXPECT_EQ(restarts, 3);
    {
        ui::Script s{ui::button(ui::vbOK)};
        b->Toolbar1->actions()[0]->trigger();  // keyNazn, with an empty workload list
        EXPECT_EQ(s.messages(), QStringList("Сначала необходимо выбрать нагрузку."));
    }
    b->Toolbar1->actions()[17]->trigger();  // keyJur
    EXPECT_EQ(logged() - before, 5);
}

TEST_F(BoardWindow, F1OnTheGridOpensTheManualAndGoesNoFurther) {
    frmDocument* b = open();
    b->model.nv = b->model.SelEnd = 110;
    ui::Script s{ui::button(ui::vbOK)};
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(b->grid, &f1);
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith(QStringLiteral("Руководство пользователя не найдено.")));
    // Alt+Enter reaches the grid after the information window: the range is applied again.
    s.add(ui::dialog([](QDialog* d) {
        EXPECT_NE(qobject_cast<frmProp*>(d), nullptr);
        return int(QDialog::Rejected);
    }));
    b->model.cell(320).CellSel = true;
    QKeyEvent altEnter(QEvent::KeyPress, Qt::Key_Return, Qt::AltModifier);
    QApplication::sendEvent(b->grid, &altEnter);
    EXPECT_FALSE(b->model.cell(320).CellSel);
    EXPECT_TRUE(b->model.cell(110).CellSel);
}

TEST_F(BoardWindow, EnterInAColumnDateGoesToItsTopCell) {
    frmDocument* b = open();
    ASSERT_TRUE(b->model.periodView);
    b->model.nv = b->model.SelEnd = 310;
    b->grid->headClicked(2);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(b->columnDate, &enter);
    EXPECT_EQ(b->model.nv, 200);
    EXPECT_EQ(b->model.MarkedCells(), 1);
    EXPECT_FALSE(b->columnDate->isVisible());
}

// Esc in a column's date picker leaves the cursor where it was and hands the keyboard to the board's object.
TEST_F(BoardWindow, EscapeInAColumnDateKeepsTheCursorAndGoesToTheBoardsObject) {
    frmDocument* b = open();
    ASSERT_TRUE(b->model.periodView);
    b->model.nv = b->model.SelEnd = 310;
    b->grid->headClicked(2);
    ASSERT_TRUE(b->columnDate->isVisible());
    QTest::keyClick(b->columnDate, Qt::Key_Escape);
    EXPECT_FALSE(b->columnDate->isVisible());
    EXPECT_EQ(b->model.nv, 310);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == b->holderList; }, 5000));
}

TEST_F(BoardWindow, InformationTakesTheCursorLessonOrItsColumnsObject) {
    addTeachers(3);
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    b->model.nv = 120;
    b->model.cell(120).CellKey[5] = 77;
    b->model.column(kHolder).headCaption = QStringLiteral("5");
    {
        // A lesson that no longer exists opens no window.
        ui::Script s;
        b->Toolbar1_ButtonClick(QStringLiteral("keyProp"));
        EXPECT_TRUE(s.asked().empty());
    }
    EXPECT_EQ(PropID, 77);
    EXPECT_EQ(PropCm, 0);
    EXPECT_EQ(PropIDN, b->model.column(1).objectKey());
    EXPECT_NE(PropIDN, 0);
    // An empty cell shows its column's teacher; the day view hands over the week of the board date, not the
    // column's kind letter.
    b->model.cell(120).CellKey[5] = 0;
    QStringList shown;
    {
        ui::Script s{ui::dialog([&](QDialog* d) {
            auto* p = static_cast<frmProp*>(d);
            shown << QStringLiteral("%1 %2 %3").arg(p->Основное).arg(p->nedel, p->fr[1][0]->title());
            return int(QDialog::Accepted);
        })};
        b->prop();
    }
    EXPECT_EQ(shown, QStringList{QStringLiteral("1 5 Преподаватель 01")});
    b->model.nv = -1;
    {
        ui::Script s;
        b->prop();
        EXPECT_TRUE(s.asked().empty());
    }
    EXPECT_EQ(PropID, 0);
    EXPECT_EQ(PropIDN, 0);
}

}  // namespace

namespace {

bool ticked(frmMain* main, const char* name, int index = -1) {
    return main->menuItem(QString::fromLatin1(name), index)->isChecked();
}

TEST_F(BoardWindow, ViewSwitchesTickTheMainWindowsViewMenu) {
    CloseRs(rsRasp);
    DB->Execute(QStringLiteral("UPDATE RASP SET DATR=?"), {QDateTime(QDate(2026, 3, 4), QTime())});
    rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
    ASSERT_FALSE(rsRasp->Eof());
    frmDocument* b = open();
    b->model.NagrOsnView = 2;
    b->model.NagrTekView = 4;
    b->model.NagrOsnView2 = true;
    struct Case {
        const char* key;
        const char* on[3];
        const char* off[3];
        int filter;
        const char* osn;
        QDate date;  // the board date after the key
    } cases[] = {
        {"keyCur",
         {"mnuViewCur", "mnuViewHrono", "mnuViewR1"},
         {"mnuViewRas", "mnuViewDay", "mnuViewR2"},
         4,
         "False",
         QDate(2026, 3, 4)},  // the working date
        {"keyDay",
         {"mnuViewCur", "mnuViewDay", "mnuViewR1"},
         {"mnuViewRas", "mnuViewHrono", "mnuViewR2"},
         4,
         "False",
         QDate(2026, 3, 4)},
        {"keyR2",
         {"mnuViewCur", "mnuViewDay", "mnuViewR2"},
         {"mnuViewRas", "mnuViewHrono", "mnuViewR1"},
         4,
         "False",
         QDate(2026, 3, 4)},
        // The main timetable shows the day of the reference cycle that stands for that Wednesday.
        {"keyRas",
         {"mnuViewRas", "mnuViewDay", "mnuViewR2"},
         {"mnuViewCur", "mnuViewHrono", "mnuViewR1"},
         2,
         "True",
         QDate(1999, 9, 8)},
        {"keyHrono",
         {"mnuViewRas", "mnuViewHrono", "mnuViewR2"},
         {"mnuViewCur", "mnuViewDay", "mnuViewR1"},
         2,
         "True",
         QDate(1999, 9, 8)},
        {"keyR1",
         {"mnuViewRas", "mnuViewHrono", "mnuViewR1"},
         {"mnuViewCur", "mnuViewDay", "mnuViewR2"},
         2,
         "True",
         QDate(1999, 9, 8)},
    };
    for (const Case& c : cases) {
        b->Toolbar1_ButtonClick(QString::fromLatin1(c.key));
        for (const char* name : c.on) EXPECT_TRUE(ticked(main_, name)) << c.key << " " << name;
        for (const char* name : c.off) EXPECT_FALSE(ticked(main_, name)) << c.key << " " << name;
        for (int i = 0; i <= 5; ++i) EXPECT_EQ(ticked(main_, "mnuNagr1", i), i == c.filter) << c.key << " " << i;
        EXPECT_TRUE(ticked(main_, "mnuNagr2")) << c.key;
        const bool current = QLatin1String(c.osn) == QLatin1String("False");
        EXPECT_EQ(main_->menuItem(QStringLiteral("mnuNagr1"), 5)->isEnabled(), current) << c.key;
        EXPECT_EQ(main_->menuItem(QStringLiteral("mnuNagr2"))->isEnabled(), !current) << c.key;
        EXPECT_EQ(setting("Osn"), QString::fromLatin1(c.osn)) << c.key;
        EXPECT_EQ(b->model.column(kHolder).date, c.date) << c.key;
    }
    b->model.NagrOsnView2 = false;
    b->SyncModes();
    EXPECT_FALSE(ticked(main_, "mnuNagr2"));
}

// On the main timetable the workload menu's "unassigned only" item hides the rows whose hours are all placed, and
// a second press shows them again.
TEST_F(BoardWindow, TheUnassignedOnlyItemTogglesTheMainTimetablesWorkloadRows) {
    addTeachers(1);
    addGroups();
    frmDocument* b = openCurrentTeacherBoard();
    ASSERT_TRUE(b);
    // The list shows a row with its subject, classroom type and the group's department.
    DB->Execute("INSERT INTO SPOTD (KOD, SOKR, NAIM) VALUES ('1', 'ОТД', 'Отделение')");
    DB->Execute("INSERT INTO SPAUD (NAIM, IT) VALUES ('Лекционная', 0)");
    DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Физика')");
    DB->Execute("UPDATE SPGRUP SET IDO=(SELECT Max(IDO) FROM SPOTD)");
    DB->Execute(
        "INSERT INTO SPNAGR (IDP, IDG, IDD, CHSEM, CH, K_UR, CPL, UR_DAY) VALUES (1, 2, 0, 0, 0, 0, 0, 0)");  // all placed
    DB->Execute("UPDATE SPNAGR SET NAZNA=0, IDT=(SELECT Max(IDT) FROM SPAUD), IDD=(SELECT Max(IDD) FROM SPPRED)");
    QAction* ras = nullptr;
    for (QAction* a : b->Toolbar1->actions())
        if (a->objectName() == QLatin1String("keyRas")) ras = a;
    ASSERT_TRUE(ras);
    QTest::mouseClick(b->Toolbar1->widgetForAction(ras), Qt::LeftButton);
    ASSERT_TRUE(b->model.mainTimetable);
    b->model.nv = b->model.SelEnd = 0;
    b->model.OneCell = true;
    b->model.NagrOsnView = 0;
    b->model.NagrOsnView2 = false;
    b->Timer1_Timer();
    ASSERT_EQ(b->Нагрузка->topLevelItemCount(), 2);
    QAction* item = main_->menuItem(QStringLiteral("mnuNagr2"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    EXPECT_TRUE(b->model.NagrOsnView2);
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(b->Нагрузка->topLevelItemCount(), 1);
    item->trigger();
    EXPECT_FALSE(b->model.NagrOsnView2);
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(b->Нагрузка->topLevelItemCount(), 2);
}

// The Действия menu, the tool bar and the grid's keys reach the board's operations.
TEST_F(BoardWindow, ActionsMenuButtonsAndKeysReachTheBoardsOperations) {
    frmDocument* b = open();
    QStringList ran;
    frmDocument::operationHook = [&](const QString& name) { ran << name; };
    for (const char* item : {"mnuDey1", "mnuDey2", "mnuDey3", "mnuDey4", "mnuDey5", "mnuDey6"})
        main_->Click(QString::fromLatin1(item));
    EXPECT_EQ(ran, (QStringList{"Nazn", "ChPr", "ChAu", "Otmn", "voss", "zapr"}));
    ran.clear();
    for (const char* key : {"keyNazn", "keyPrep", "keyAud", "keyDel", "keyRe", "keyBusy", "keyJur"})
        b->Toolbar1_ButtonClick(QString::fromLatin1(key));
    EXPECT_EQ(ran, (QStringList{"Nazn", "ChPr", "ChAu", "Otmn", "voss", "zapr", "Jurnal"}));
    ran.clear();
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_Delete, Qt::NoModifier}, {Qt::Key_Insert, Qt::NoModifier},    {Qt::Key_F8, Qt::NoModifier},
        {Qt::Key_F9, Qt::NoModifier},     {Qt::Key_Return, Qt::ShiftModifier}, {Qt::Key_Return, Qt::ControlModifier}};
    for (const auto& [key, mods] : keys) {
        QKeyEvent e(QEvent::KeyPress, key, mods);
        QApplication::sendEvent(b->grid, &e);
    }
    EXPECT_EQ(ran, (QStringList{"Otmn", "zapr", "voss", "Jurnal", "ChAu", "ChPr"}));
    frmDocument::operationHook = nullptr;
}

// Away from the workload list the print command opens the timetable print for the timetable the board shows.
TEST_F(BoardWindow, PrintOpensTheTimetablePrintForTheBoardsTimetable) {
    frmDocument* b = open();
    int opened = 0;
    frmMain::setWindowOpener(QStringLiteral("frmPrintZ"), [&] { ++opened; });
    b->grid->setFocus();
    ui::Script s;
    const struct {
        bool main;
        int veros, raspIdr;
    } cases[] = {{false, 3, 0}, {true, 0, 1}, {true, 3, 3}};
    testutil::Override<int> raspIDRKept(RaspIDR);
    for (const auto& c : cases) {
        rsRasp->Edit();
        rsRasp->setValue("VEROS", c.veros);
        rsRasp->Update();
        b->model.mainTimetable = c.main;
        RaspIDR = -5;
        main_->mnuFilePrint_Click();
        EXPECT_EQ(RaspIDR, c.raspIdr) << c.main << c.veros;
    }
    EXPECT_EQ(opened, 3);
    EXPECT_TRUE(s.asked().empty());
    frmMain::setWindowOpener(QStringLiteral("frmPrintZ"), nullptr);
}

TEST_F(BoardWindow, TheCornerLabelSelectsEveryCell) {
    frmDocument* b = open();
    b->model.nv = b->model.SelEnd = 320;
    b->model.SelectCells(320, 320);
    press(b->grid, QPoint(Px(150), Px(150)), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(b->model.nv, 0);
    EXPECT_EQ(b->model.SelEnd, 531);
    // An empty board shows one label a row: six columns of four rows.
    EXPECT_EQ(b->model.MarkedCells(), 24);
    EXPECT_EQ(StatusText(), QStringLiteral("Выделено ячеек: 24"));
}

void typeInto(QWidget* w, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &e);
    }
}

void key(QWidget* w, int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QKeyEvent e(QEvent::KeyPress, k, mods);
    QApplication::sendEvent(w, &e);
}

TEST_F(BoardWindow, AColumnsObjectIsTypedAndItsKeysMoveOn) {
    addTeachers(9);
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    QApplication::setActiveWindow(main_);
    b->grid->headClicked(2);
    ASSERT_TRUE(b->columnList->isVisible());
    EXPECT_EQ(b->columnList->currentText(), QStringLiteral("Преподаватель 02"));
    EXPECT_EQ(StatusText(), QStringLiteral("Преподаватель 02: Рекомендуется в день: 0,0 час."));
    // Each beginning typed that names another teacher refills the column with that teacher.
    typeInto(b->columnList, QStringLiteral("преподаватель 0"));
    EXPECT_EQ(b->model.column(2).listIndex, 0);
    typeInto(b->columnList, QStringLiteral("7"));
    EXPECT_EQ(b->model.column(2).listIndex, 7);
    EXPECT_EQ(b->columnList->lineEdit()->text(), QStringLiteral("Преподаватель 07"));
    // Shift+Enter does nothing; Enter puts the cursor on the column's first cell.
    key(b->columnList, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_TRUE(b->columnList->isVisible());
    key(b->columnList, Qt::Key_Return);
    EXPECT_EQ(b->model.nv, 200);
    EXPECT_EQ(b->model.SelEnd, 200);
    EXPECT_EQ(b->model.MarkedCells(), 1);
    EXPECT_FALSE(b->columnList->isVisible());
    // Esc goes to the board date.
    b->grid->headClicked(4);
    key(b->columnList, Qt::Key_Escape);
    EXPECT_FALSE(b->columnList->isVisible());
    EXPECT_TRUE(b->holderDate->hasFocus());
    EXPECT_EQ(b->model.column(4).listIndex, 4);
    // Text that names no teacher gives way to the column's teacher when the chooser is left, and the status bar
    // says so; the column keeps its teacher.
    b->grid->headClicked(5);
    typeInto(b->columnList, QStringLiteral("xyz"));
    QFocusEvent out(QEvent::FocusOut, Qt::MouseFocusReason);
    QApplication::sendEvent(b->columnList, &out);
    EXPECT_FALSE(b->columnList->isVisible());
    EXPECT_EQ(b->columnList->currentText(), QStringLiteral("Преподаватель 05"));
    EXPECT_EQ(StatusText(), QStringLiteral("«xyz» нет в списке; на планшете остается «Преподаватель 05»."));
    EXPECT_EQ(b->model.column(5).listIndex, 5);
    // In the period view Enter in the top bar's chooser goes to the date of the cursor's column.
    b->Toolbar1_ButtonClick(QStringLiteral("keyHrono"));
    b->model.nv = 310;
    key(b->holderList, Qt::Key_Return);
    EXPECT_TRUE(b->columnDate->isVisible());
    EXPECT_EQ(b->columnDate->property("column").toInt(), 3);
}

TEST_F(BoardWindow, ADroppedLessonTurnsAColumnToItsOtherParty) {
    addTeachers(3);
    addGroups();
    const qint32 group = 2;  // "Б 12"
    frmDocument* b = open();
    b->Toolbar1_ButtonClick(QStringLiteral("keyDay"));
    auto lesson = [&] {
        b->model.nv = b->model.SelEnd = 10;
        b->model.cell(10).CellKey = {5, b->model.column(0).objectKey(), group, 0, 0, 9};
    };
    QMimeData data;
    data.setData(QString::fromLatin1(kMimeLesson), QByteArray("9"));
    const QRect head = b->grid->frameRect(3);
    const QPoint chooser(head.left() + Px(800), head.top() + Px(150));
    lesson();
    QDragMoveEvent over(chooser, Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(b->grid)->event(&over);
    EXPECT_EQ(b->grid->dropHead(), 3);
    QDropEvent drop(QPointF(chooser), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject*>(b->grid)->event(&drop);
    EXPECT_EQ(b->grid->dropHead(), -1);
    EXPECT_EQ(b->model.column(3).kindTag, QStringLiteral("1"));
    EXPECT_EQ(b->model.column(3).objectKey(), group);
    EXPECT_EQ(b->model.column(2).kindTag, QStringLiteral("0"));
    // A cell dragged with the mouse and let go on a chooser drops there too.
    lesson();
    press(b->grid, b->grid->cellRect(10).center(), Qt::LeftButton);
    const QPoint other(b->grid->frameRect(4).left() + Px(800), b->grid->frameRect(4).top() + Px(150));
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(other), QPointF(b->grid->mapToGlobal(other)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b->grid, &release);
    EXPECT_EQ(b->model.column(4).kindTag, QStringLiteral("1"));
    EXPECT_EQ(b->model.column(4).objectKey(), group);
    // The period view's chooser turns every column and keeps its own object; it is lit while the lesson is
    // over it.
    b->Toolbar1_ButtonClick(QStringLiteral("keyHrono"));
    const qint32 teacher = b->model.column(kHolder).objectKey();
    lesson();
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b->holderList, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(b->holderList->palette().color(QPalette::Base), QColor(160, 176, 207));
    QDropEvent onHolder(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(b->holderList, &onHolder);
    EXPECT_NE(b->holderList->palette().color(QPalette::Base), QColor(160, 176, 207));
    for (int c = 0; c < b->model.vkd; ++c) {
        EXPECT_EQ(b->model.column(c).kindTag, QStringLiteral("1")) << c;
        EXPECT_EQ(b->model.column(c).objectKey(), group) << c;
    }
    EXPECT_EQ(b->model.column(kHolder).kindTag, QStringLiteral("0"));
    EXPECT_EQ(b->model.column(kHolder).objectKey(), teacher);
}

}  // namespace

// Enter in the workload list assigns its selected row to the selected cell, the classroom coming from the picker.
TEST_F(BoardWindow, EnterInTheWorkloadListAssignsTheSelectedRowThroughThePicker) {
    addTeachers(1);
    DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP, IG) VALUES ('ИС-1', 0, 0, 0, 0)");
    frmDocument* b = openCurrentTeacherBoard();
    BoardModel& m = b->model;
    m.nv = m.SelEnd = 0;
    m.OneCell = true;
    auto* row = new QTreeWidgetItem;
    row->setText(kWorkloadIdnColumn, QStringLiteral("1"));
    b->Нагрузка->addTopLevelItem(row);
    b->Нагрузка->setCurrentItem(row);
    ui::Script s{ui::dialog([](QDialog* d) {
        if (auto* picker = qobject_cast<frmKab*>(d)) picker->answer = 1;
        return int(QDialog::Accepted);
    })};
    key(b->Нагрузка, Qt::Key_Return);
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].kind, ui::Kind::ShowModal);
    EXPECT_EQ(GetFieldValue("SELECT IDA FROM UROKI WHERE IDP=1 AND UR=1", "IDA").toInt(), 1);
    EXPECT_EQ(StatusText(), QStringLiteral("Назначено занятие: Преподаватель 00, ИС-1, , 101."));
    EXPECT_GT(m.cell(0).CellKey[5], 0);
    CloseRs(rsLast);
}

// The keys 1 to 4 on the board show where the cursor lesson's teacher, group, classroom or classroom type is busy.
TEST_F(BoardWindow, TheDigitKeysShowTheOccupancyOfTheCursorLessonsParties) {
    addTeachers(1);
    DB->Execute("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP, IG) VALUES ('ИС-1', 0, 0, 0, 0)");
    frmDocument* b = openCurrentTeacherBoard();
    DB->Execute("INSERT INTO SPAUD (NAIM, IT) VALUES ('Лекционная', 0)");
    DB->Execute("UPDATE SPKAUD SET IDT=1");
    DB->Execute("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
                "VALUES (?, 1, 1, 1, 0, 1, 0, 1, 0, False, False)",
                {QDateTime(QDate(2026, 3, 3), QTime())});
    BoardModel& m = b->model;
    m.FillColumn(0);
    press(b->grid, b->grid->cellRect(0).center(), Qt::LeftButton);
    ASSERT_EQ(m.nv, 0);
    ASSERT_GT(m.cell(0).CellKey[5], 0);
    const std::pair<Qt::Key, const char*> cases[] = {
        {Qt::Key_1, "Занятость преподавателя: Преподаватель 00"},
        {Qt::Key_2, "Занятость группы: ИС-1"},
        {Qt::Key_3, "Занятость аудитории: 101"},
        {Qt::Key_4, "Занятость типа аудиторий: Лекционная"},
    };
    for (const auto& [k, status] : cases) {
        SCOPED_TRACE(status);
        SetStatusText(QString());
        key(b->grid, k);
        EXPECT_EQ(StatusText().trimmed(), QString::fromUtf8(status));
    }
    CloseRs(rsLast);
}

// A click on a tool bar's button; one that the bar's width hides is reached through the bar's extension arrow
// and the menu it opens.
void pressToolButton(QToolBar* bar, QAction* action) {
    QWidget* button = bar->widgetForAction(action);
    ASSERT_NE(button, nullptr);
    if (button->isVisible()) {
        QTest::mouseClick(button, Qt::LeftButton);
        return;
    }
    auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(more, nullptr);
    bool chosen = false;
    {
        testutil::WhenMenuUp look([&](QMenu* menu) {
            const QRect at = menu->actionGeometry(action);
            if (at.isValid()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, at.center());
                chosen = true;
            }
        });
        QTest::mouseClick(more, Qt::LeftButton);
    }
    EXPECT_TRUE(chosen) << "not in the extension's menu: " << action->objectName().toStdString();
}

// The chart's button is shown on the board's bar; a click on it opens the difficulty chart for the board's
// object, once however often it is pressed.
TEST_F(BoardWindow, TheChartButtonOpensTheDifficultyChartForTheBoardsObject) {
    struct Handed {
        int windows = 0;
        bool fromDoc = false;
        qint32 idg = -1;
    };
    static Handed handed;
    handed = Handed{};
    RegisterChildWindow(QStringLiteral("LView"), [] {
        ++handed.windows;
        handed.fromDoc = GrafFromDoc;
        handed.idg = GrafIDG;
        auto* w = new ChildWindow(QStringLiteral("LView"));
        w->setWindowTitle(QStringLiteral("Динамика трудности расписания"));
        return w;
    });
    GrafFromDoc = false;
    GrafIDG = 0;
    frmDocument* b = open();
    ASSERT_NE(b, nullptr);
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    QAction* chart = nullptr;
    for (QAction* a : b->Toolbar1->actions())
        if (a->objectName() == QStringLiteral("keyGraf")) chart = a;
    ASSERT_NE(chart, nullptr);
    EXPECT_TRUE(chart->isVisible());
    EXPECT_EQ(chart->toolTip(), QStringLiteral("Динамика трудности расписания"));
    pressToolButton(b->Toolbar1, chart);
    EXPECT_EQ(handed.windows, 1);
    EXPECT_TRUE(handed.fromDoc);
    EXPECT_EQ(handed.idg, b->model.column(kHolder).objectKey());
    // A second press brings the open chart forward rather than opening another.
    for (QMdiSubWindow* s : main_->MDIArea->subWindowList())
        if (s->widget() == b) main_->MDIArea->setActiveSubWindow(s);
    pressToolButton(b->Toolbar1, chart);
    EXPECT_EQ(handed.windows, 1);
    UnregisterChildWindow(QStringLiteral("LView"));
}

// The reports menu shows the chart's item, and choosing it with the mouse opens the chart.
TEST_F(BoardWindow, TheReportsMenuOpensTheDifficultyChart) {
    static int windows = 0;
    windows = 0;
    RegisterChildWindow(QStringLiteral("LView"), [] {
        ++windows;
        auto* w = new ChildWindow(QStringLiteral("LView"));
        w->setWindowTitle(QStringLiteral("Динамика трудности расписания"));
        return w;
    });
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    QAction* item = main_->menuItem(QStringLiteral("mnuGr"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isVisible());
    QMenu* reports = nullptr;
    for (QAction* top : main_->menuBar()->actions())
        if (top->menu() && top->menu()->actions().contains(item)) reports = top->menu();
    ASSERT_NE(reports, nullptr);
    QTest::mouseClick(main_->menuBar(), Qt::LeftButton, {},
                      main_->menuBar()->actionGeometry(reports->menuAction()).center());
    ASSERT_TRUE(reports->isVisible());
    QTest::mouseClick(reports, Qt::LeftButton, {}, reports->actionGeometry(item).center());
    EXPECT_EQ(windows, 1);
    UnregisterChildWindow(QStringLiteral("LView"));
}

// The top bar's date of a current-timetable day view shows whole: weekday, day, month's name and year.
TEST_F(BoardWindow, TheTopBarsDateShowsWhole) {
    frmDocument* b = open();
    ASSERT_NE(b, nullptr);
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_));
    for (const char* key : {"keyDay", "keyCur"})
        for (QAction* a : b->Toolbar1->actions())
            if (a->objectName() == QLatin1String(key)) pressToolButton(b->Toolbar1, a);
    ASSERT_FALSE(b->model.periodView);
    ASSERT_FALSE(b->model.mainTimetable);
    ASSERT_TRUE(b->holderDate->isVisible());
    for (const QDate d : {QDate(2026, 9, 20), QDate(2026, 9, 30), QDate(2026, 2, 28)}) {
        b->holderDate->setDate(d);
        auto* edit = b->holderDate->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        const QString shown = edit->text();
        EXPECT_EQ(shown, QLocale(QLocale::Russian).toString(d, QStringLiteral("ddd dd MMMM yyyy")));
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(shown), edit->contentsRect().width() - 4)
            << shown.toStdString() << " is cut";
        EXPECT_TRUE(b->holderDate->parentWidget()->rect().contains(b->holderDate->geometry()));
    }
}

// The information strip keeps every text whole however narrow the board: its counters stand beside the lesson's lines
// where they fit, and in one line under them where they do not, the frame and the workload list making room.
TEST_F(BoardWindow, TheStripsTextsStayWholeOnANarrowBoard) {
    frmDocument* b = open();
    ASSERT_NE(b, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(b->parentWidget());
    ASSERT_NE(sub, nullptr);
    main_->resize(1280, 900);
    sub->showNormal();
    InfoStrip s;
    s.caption[0] = QStringLiteral("Основное:");
    s.caption[3] = QStringLiteral("Степанова Т.В.");
    s.caption[4] = QStringLiteral("Иностранный язык (Пр)");
    s.caption[6] = QStringLiteral("Занятие сверх нагрузки");
    const char* counters[] = {"Всего:", "32", "План:", "4", "Факт:", "4"};
    for (int i = 0; i < 6; ++i) s.caption[20 + i] = QString::fromUtf8(counters[i]);
    s.caption[31] = QStringLiteral("Реком-ся в день:");
    s.caption[32] = QStringLiteral("0,3");
    s.label31Visible = s.label32Visible = true;
    const struct {
        int width;
        bool thirdLine;  // the stream's line of the strip shown
        bool beside;     // the counters beside the lesson's lines
    } cases[] = {{1200, false, true}, {620, false, false}, {620, true, false}, {1200, true, true}};
    for (const auto& c : cases) {
        s.caption[14] = c.thirdLine ? QStringLiteral("Поток:") : QString();
        b->strip->showStrip(s);
        sub->resize(c.width, 700);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        const QString where = QStringLiteral("%1 px, stream line %2").arg(c.width).arg(c.thirdLine);
        ASSERT_TRUE(b->Frame5->isVisible()) << where.toStdString();
        const QRect frame = b->Frame5->geometry();
        EXPECT_TRUE(b->rect().contains(frame)) << where.toStdString();
        for (int i = 0; i < 33; ++i) {
            QLabel* l = b->strip->Label1(i);
            if (!l->isVisibleTo(b->strip)) continue;
            const QRect r(l->mapTo(b, QPoint(0, 0)), l->size());
            EXPECT_TRUE(frame.contains(r)) << where.toStdString() << ": " << l->text().toStdString() << " is cut";
            EXPECT_GE(r.width(), l->sizeHint().width()) << l->text().toStdString();
            if (b->Нагрузка->isVisible()) {
                EXPECT_LE(r.bottom(), b->Нагрузка->geometry().top()) << l->text().toStdString() << " under the list";
            }
        }
        // Beside: the counters' first line above the lesson's second line (the main timetable's lesson).
        EXPECT_EQ(b->strip->Label1(20)->y() < b->strip->Label1(7)->y(), c.beside) << where.toStdString();
    }
}

// A board laid out again as its window is resized keeps the workload list where the user put the focus: the list is
// laid out where it stands, not hidden and shown again.
TEST_F(BoardWindow, TheWorkloadListKeepsTheFocusWhenTheBoardIsResized) {
    frmDocument* b = openCurrentTeacherBoard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->Нагрузка->isVisible(); }, 5000));
    QWidget* viewport = b->Нагрузка->viewport();
    QTest::mouseClick(main_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      viewport->mapTo(main_, viewport->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == b->Нагрузка; }, 5000));
    QWidget* frame = b->parentWidget();
    for (const QSize size : {frame->size() + QSize(40, 30), frame->size() - QSize(20, 10)}) {
        frame->resize(size);
        ASSERT_TRUE(QTest::qWaitFor([&] { return frame->size() == size; }, 5000));
        EXPECT_EQ(QApplication::focusWidget(), b->Нагрузка);
        EXPECT_TRUE(b->Нагрузка->isVisible());
    }
}

// In the workload list Enter on a list without rows asks nothing and assigns nothing, and Escape hands the focus
// back to the board.
TEST_F(BoardWindow, TheWorkloadListsEnterOnNoRowsDoesNothingAndEscapeGoesBackToTheBoard) {
    frmDocument* b = openCurrentTeacherBoard();
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->Нагрузка->isVisible(); }, 5000));
    b->Нагрузка->clear();
    QWidget* viewport = b->Нагрузка->viewport();
    QTest::mouseClick(main_->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      viewport->mapTo(main_, viewport->rect().center()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == b->Нагрузка; }, 5000));
    for (const Qt::Key k : {Qt::Key_Return, Qt::Key_Enter}) {
        ui::Script s;
        QTest::keyClick(b->Нагрузка, k, k == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
        EXPECT_EQ(QApplication::focusWidget(), b->Нагрузка);
    }
    EXPECT_EQ(GetFieldValue("SELECT COUNT(*) AS N FROM UROKI", "N").toInt(), 0);
    QTest::keyClick(b->Нагрузка, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == b->grid; }, 5000));
    CloseRs(rsLast);
}

// The right button on the cell's square pops up the main window's occupancy menu, on the workload list its filter
// menu, on a cell its actions menu: each at once, without holding the board.
TEST_F(BoardWindow, TheRightButtonPopsUpTheMenusOfTheSquareTheWorkloadListAndACell) {
    frmDocument* b = openCurrentTeacherBoard();
    press(b->grid, b->grid->cellRect(0).center(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->Pic->isVisible(); }, 5000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->Нагрузка->isVisible(); }, 5000));
    struct Case {
        const char* menu;
        QWidget* target;
        QPoint at;
    };
    const Case cases[] = {{"mnuZ0", b->Pic, b->Pic->rect().center()},
                          {"mnuNagr0", b->Нагрузка->viewport(), b->Нагрузка->viewport()->rect().center()},
                          {"mnuDey", b->grid, b->grid->cellRect(10).center()}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.menu);
        QAction* item = main_->menuItem(QString::fromLatin1(c.menu));
        ASSERT_TRUE(item && item->menu());
        // Through the main window's platform window, as the desktop delivers a click.
        QTest::mouseClick(main_->windowHandle(), Qt::RightButton, Qt::NoModifier,
                          c.target->mapTo(main_, c.at));
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() != nullptr; }, 5000));
        EXPECT_EQ(QApplication::activePopupWidget(), item->menu());
        item->menu()->close();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activePopupWidget() == nullptr; }, 5000));
    }
    EXPECT_EQ(b->model.nv, 10);  // the right button on a cell selects it first
}

// Switching the kind of the columns while a lesson is selected in the period view lands on that lesson's group; a
// lesson whose group is not listed lands on the first group.
TEST_F(BoardWindow, KindMenuOnALessonFollowsItsGroup) {
    addTeachers(1);
    addGroups();
    const qint32 teacher = GetFieldValue("SELECT Min(IDP) AS k FROM SPPREP", "k").toInt();
    const qint32 b12 = GetFieldValue("SELECT IDG AS k FROM SPGRUP WHERE NAIM='Б 12'", "k").toInt();
    rsRasp->Edit();
    rsRasp->setValue("VEROS", 1);
    rsRasp->Update();
    frmDocument* b = open();
    ASSERT_TRUE(b->model.periodView);
    ASSERT_EQ(b->model.column(kHolder).objectKey(), teacher);
    for (const auto& [c, idg] : {std::pair{0, b12}, std::pair{1, 999}})
        DB->Execute("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) VALUES (?, 1, ?, ?, 0, "
                    "0, 0, 0, 1, False, False)",
                    {b->model.column(c).date.startOfDay(), teacher, idg});
    b->model.All_Ref();
    struct Case {
        int cell;
        const char* group;
    };
    for (const Case& c : {Case{0, "Б 12"}, Case{100, "Б 11"}}) {
        SCOPED_TRACE(c.group);
        main_->CallActive([](ChildWindow& w) { w.УстановитьПГА(0); });
        press(b->grid, b->grid->cellRect(c.cell).center(), Qt::LeftButton);
        ASSERT_EQ(b->model.nv, c.cell);
        ASSERT_GT(b->model.cell(c.cell).CellKey[2], 0);
        main_->CallActive([](ChildWindow& w) { w.УстановитьПГА(1); });
        EXPECT_EQ(b->holderList->currentText(), QString::fromUtf8(c.group));
    }
}

// Hovering the grid shows the tip of what lies under the pointer: a cell's own tip, the week over a column's kind
// letter; where there is nothing to say (the day's name without a holiday, the corner) no tip stays up.
TEST_F(BoardWindow, HoveringTheGridShowsTheTipOfWhatLiesUnderThePointer) {
    frmDocument* b = open();
    BoardGrid* g = b->grid;
    const QRect head = g->frameRect(0);
    ASSERT_FALSE(b->model.cell(0).toolTip.isEmpty());
    const QString week = b->model.column(0).headToolTip;
    ASSERT_TRUE(week.startsWith(QStringLiteral("Неделя: "))) << week.toStdString();
    ASSERT_TRUE(b->model.column(0).dateToolTip.isEmpty());
    auto hover = [&](const QPoint& at) {
        QHelpEvent e(QEvent::ToolTip, at, g->mapToGlobal(at));
        QApplication::sendEvent(g, &e);
    };
    struct Case {
        const char* where;
        QPoint at;
        QString tip;  // empty: no tip up
    };
    const Case cases[] = {
        {"cell", g->cellRect(0).center(), b->model.cell(0).toolTip},
        {"day", QPoint(head.left() + Px(405) + 10, head.top() + 3), QString()},
        {"kind letter", QPoint(head.left() + 3, head.top() + 3), week},
        {"corner", QPoint(2, 2), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        hover(c.at);
        if (c.tip.isEmpty()) {
            EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
        } else {
            EXPECT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
            EXPECT_EQ(QToolTip::text(), c.tip);
        }
    }
}

// A timetable with lesson zero: the rows scroll up to it, the board shows one row more at most, and the workload
// list has its column; without it neither the row nor the column is there.
TEST_F(BoardWindow, LessonZeroHasItsRowOnTheBoardAndItsColumnInTheWorkloadList) {
    struct Case {
        bool lessonZero;
        int firstRow, mostRows;
    };
    for (const Case& c : {Case{true, 0, 9}, Case{false, 1, 8}}) {
        SCOPED_TRACE(c.lessonZero);
        NulUr = c.lessonZero;
        frmDocument* b = open();
        QMdiSubWindow* sub = main_->MDIArea->activeSubWindow();
        ASSERT_TRUE(sub);
        sub->showMaximized();
        QCoreApplication::processEvents();
        QTest::keyClick(b->Верт, Qt::Key_Home);
        EXPECT_EQ(b->Верт->value(), c.firstRow);
        EXPECT_EQ(b->model.UrCur, c.firstRow);
        for (int i = 0; i < 8; ++i) QTest::mouseClick(b->Вид[6], Qt::LeftButton);
        EXPECT_EQ(b->model.UrVid, c.mostRows);
        ASSERT_TRUE(b->Нагрузка->isVisible());
        EXPECT_EQ(b->Нагрузка->isColumnHidden(kWorkloadLessonColumn), !c.lessonZero);
        EXPECT_FALSE(b->Нагрузка->isColumnHidden(kWorkloadLessonColumn + 1));
        sub->close();
        flushDeletes();
    }
}

// Over a column's object in the day view the tip is the hours a day the object's workload recommends, on the main
// timetable from its lessons a week and on the current one from its rows' own figure; over a date of the current
// timetable's period view it is the date's holiday.
TEST_F(BoardWindow, HoveringAColumnsObjectOrDateShowsItsRecommendedHoursOrItsHoliday) {
    addTeachers(2);
    DB->Execute("INSERT INTO SPNAGR (IDP, IDG, IDD, CHSEM, CH, K_UR, CPL, UR_DAY) VALUES (1, 1, 0, 60, 12, 0, 0, 3)");
    for (int mn = 1; mn <= 12; ++mn)
        for (int day = 1; day <= 31; ++day)
            DB->Execute("INSERT INTO HOLI (DAY, MN, NAIM) VALUES (?, ?, ?)",
                        {day, mn, QStringLiteral("Праздник %1.%2").arg(day).arg(mn)});
    frmDocument* b = open();
    BoardGrid* g = b->grid;
    auto hover = [&](const QPoint& at) {
        QHelpEvent e(QEvent::ToolTip, at, g->mapToGlobal(at));
        QApplication::sendEvent(g, &e);
    };
    struct Case {
        const char* view;
        std::vector<const char*> buttons;
        std::function<QString()> tip;
    };
    const Case cases[] = {
        {"main, day", {"keyRas", "keyDay"}, [] { return QStringLiteral("Рекомендуется в день: 2,0 час."); }},
        {"current, day", {"keyCur", "keyDay"}, [] { return QStringLiteral("Рекомендуется в день: 3,0 час."); }},
        {"current, period",
         {"keyCur", "keyHrono"},
         [&] {
             const QDate d = b->model.column(0).date;
             return QStringLiteral("Праздник %1.%2").arg(d.day()).arg(d.month());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view);
        for (const char* key : c.buttons) b->Toolbar1_ButtonClick(QString::fromLatin1(key));
        QCoreApplication::processEvents();
        const QRect head = g->frameRect(0);
        hover(QPoint(head.left() + Px(405) + 10, head.top() + 3));
        ASSERT_TRUE(QTest::qWaitFor([] { return QToolTip::isVisible(); }, 5000));
        EXPECT_EQ(QToolTip::text(), c.tip());
        QToolTip::hideText();
        ASSERT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 5000));
    }
}

// A board of the main timetable opened on a real date shows that date's day of the reference cycle: the day view
// that very day, the period view the week from its Monday.
TEST_F(BoardWindow, AMainTimetableBoardOpenedOnARealDateShowsItsDayOfTheCycle) {
    addTeachers(1);
    const QDate wednesday(2026, 3, 4);
    const QDate cycleDay = OsnDate(wednesday);
    ASSERT_EQ(cycleDay.dayOfWeek(), 3);
    struct Case {
        const char* hrono;
        QDate shown;  // the date of the board's first column
    };
    for (const Case& c : {Case{"False", cycleDay}, Case{"True", cycleDay.addDays(-2)}}) {
        SCOPED_TRACE(c.hrono);
        for (const auto& [key, value] : {std::pair{"Cur_data", "04.03.2026"},
                                         {"Osn", "True"},
                                         {"Hrono", c.hrono},
                                         {"Tip", "0"},
                                         {"ListIndex", "0"},
                                         {"NV", "0"}})
            store(key, QString::fromLatin1(value));
        tick();
        frmDocument* b = open();
        ASSERT_NE(b, nullptr);
        ASSERT_TRUE(b->model.mainTimetable);
        EXPECT_EQ(b->model.column(0).date, c.shown);
        b->parentWidget()->close();
        flushDeletes();
    }
}

// The main timetable's "unassigned only" choice stays with the user: a board closed with it on opens with it on.
TEST_F(BoardWindow, TheUnassignedOnlyChoiceIsKeptForTheNextBoard) {
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        tick();
        frmDocument* b = open();
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->model.mainTimetable);
        QAction* item = main_->menuItem(QStringLiteral("mnuNagr2"));
        ASSERT_TRUE(item->isEnabled());
        if (item->isChecked() != on) item->trigger();
        ASSERT_EQ(b->model.NagrOsnView2, on);
        b->parentWidget()->close();
        flushDeletes();
        tick();
        frmDocument* again = open();
        ASSERT_TRUE(again);
        EXPECT_EQ(again->model.NagrOsnView2, on);
        EXPECT_EQ(main_->menuItem(QStringLiteral("mnuNagr2"))->isChecked(), on);
        again->parentWidget()->close();
        flushDeletes();
    }
}

// A board whose workload list the user sorted comes back, when the windows are opened again, with its rows in the
// order the header clicks gave them, not in the list's own order.
TEST_F(BoardWindow, AReopenedBoardKeepsTheOrderItsWorkloadListWasSortedIn) {
    addTeachers(1);
    addGroups();
    DB->Execute("INSERT INTO SPNAGR (IDP, IDG, IDD, CHSEM, CH, K_UR, CPL, UR_DAY) VALUES (1, 2, 0, 60, 6, 0, 0, 0)");
    DB->Execute("INSERT INTO SPNAGR (IDP, IDG, IDD, CHSEM, CH, K_UR, CPL, UR_DAY) VALUES (1, 3, 0, 60, 6, 0, 0, 0)");
    frmDocument* b = openCurrentTeacherBoard();
    ASSERT_TRUE(b);
    // The list shows rows with their subject, classroom type and the group's department.
    DB->Execute("INSERT INTO SPOTD (KOD, SOKR, NAIM) VALUES ('1', 'ОТД', 'Отделение')");
    DB->Execute("INSERT INTO SPAUD (NAIM, IT) VALUES ('Лекционная', 0)");
    DB->Execute("INSERT INTO SPPRED (NAIM) VALUES ('Физика')");
    DB->Execute("UPDATE SPGRUP SET IDO=(SELECT Max(IDO) FROM SPOTD)");
    DB->Execute("UPDATE SPNAGR SET IDT=(SELECT Max(IDT) FROM SPAUD), IDD=(SELECT Max(IDD) FROM SPPRED)");
    QAction* ras = nullptr;
    for (QAction* a : b->Toolbar1->actions())
        if (a->objectName() == QLatin1String("keyRas")) ras = a;
    ASSERT_TRUE(ras);
    QTest::mouseClick(b->Toolbar1->widgetForAction(ras), Qt::LeftButton);
    ASSERT_TRUE(b->model.mainTimetable);
    b->model.nv = b->model.SelEnd = 0;
    b->model.OneCell = true;
    b->Timer1_Timer();
    auto groups = [](const frmDocument* d) {
        QStringList out;
        for (int r = 0; r < d->Нагрузка->topLevelItemCount(); ++r) out << d->Нагрузка->topLevelItem(r)->text(2);
        return out;
    };
    // The list's own order, by the rows' status and fulfilment, is not the groups' order.
    ASSERT_EQ(groups(b), (QStringList{"Б 12", "Б 13", "Б 11"}));
    QHeaderView* header = b->Нагрузка->header();
    const QPoint at(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_EQ(groups(b), (QStringList{"Б 13", "Б 12", "Б 11"}));

    const QList<frmMain::ChildWindowRecord> records = main_->OpenChildWindows();
    // The closed board is gone; the one reopened may be given its address again, so it is the pointer kept to the
    // closed one that tells them apart.
    const QPointer<frmDocument> closed(b);
    b->parentWidget()->close();
    flushDeletes();
    ASSERT_TRUE(closed.isNull());
    tick();
    main_->ReopenChildWindows(records);
    auto* again = qobject_cast<frmDocument*>(main_->ActiveChild());
    ASSERT_TRUE(again);
    EXPECT_EQ(groups(again), (QStringList{"Б 13", "Б 12", "Б 11"}));
}
