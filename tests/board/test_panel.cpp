// The workload list inside the board window: one refill after a burst of selection changes, header sorting, a
// lesson dropped on the list, a row dragged out of it, the selected workload shown on the board by the list's
// focus and keys, the empty lesson journal, and the print command's two ways.
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QDrag>
#include <QHeaderView>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <memory>

#include "board/boardgrid.h"
#include "board/fillcolumn.h"
#include "board/frmDocument.h"
#include "board/infostrip.h"
#include "board/picsquare.h"
#include "board/workload.h"
#include "data/journal.h"
#include "data/status.h"
#include "lessondb.h"
#include "override.h"
#include "platform/ui/syscolor.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "refbooks/frmSPRAV.h"

using namespace board;
using lessondb::Lesson;
using lessondb::Workload;

namespace {

const QDate kMonday = DayToDate(kCycleStart);

class PanelWindow : public lessondb::LessonDb {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<bool> showTipZKept_{ShowTipZ}, showZanKept_{ShowZan};

protected:
    void SetUp() override {
        LessonDb::SetUp();
        DB->Execute("INSERT INTO SPOTD (KOD, SOKR, NAIM) VALUES ('1', 'ОТД', 'Отделение')");
        const int ido = lastKey("SPOTD", "IDO");
        ivanov = teacher(QStringLiteral("Иванов"));
        petrov = teacher(QStringLiteral("Петров"));
        for (const char* name : {"Г1", "Г2", "Г3"}) groups << group(QString::fromUtf8(name));
        DB->Execute("UPDATE SPGRUP SET IDO=?", {ido});
        lecture = roomType(QStringLiteral("Лекционная"));
        r101 = room(QStringLiteral("101"), lecture);
        physics = subject(QStringLiteral("Физика"));
        KolUr = 6;
        NulUr = false;
        b = new frmDocument;
        b->setAttribute(Qt::WA_DeleteOnClose, false);
        ShowTipZ = false;
        b->model.periodView = false;
        b->model.mainTimetable = true;
        b->model.UrCur = 1;
        b->model.column(kHolder).date = kMonday;
    }
    void TearDown() override {
        delete b;
        frmDocument::operationHook = nullptr;
        frmDocument::runLessonDrag = nullptr;
        LessonDb::TearDown();
    }
    qint32 load(qint32 idp, qint32 idg, int ch) {
        Workload w{idp, idg, 0, lecture, physics, 40, ch, 0};
        w.datnn = QDate(2026, 9, 1);
        w.datkk = QDate(2026, 12, 31);
        return add(w);
    }
    // Column 0 shows the teacher, lesson 1 selected; the list refilled at once.
    void showTeacher(qint32 idp, int row = 0) {
        lessondb::ShowObject(b->model, 0, 0, idp, kMonday);
        b->model.nv = b->model.SelEnd = CellIndex(0, row, 0);
        b->model.SelectCells(b->model.nv, b->model.SelEnd);
        b->Timer1_Timer();
    }
    QStringList column(int c) const {
        QStringList out;
        for (int r = 0; r < b->Нагрузка->topLevelItemCount(); ++r) out << b->Нагрузка->topLevelItem(r)->text(c);
        return out;
    }
    static void drop(QWidget* target, const char* mime, QEvent::Type type) {
        QMimeData data;
        data.setData(QString::fromLatin1(mime), "1");
        if (type == QEvent::DragLeave) {
            QDragLeaveEvent e;
            QApplication::sendEvent(target, &e);
        } else if (type == QEvent::Drop) {
            // A drop lands on the widget that accepted the drag's entry.
            QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDropEvent e(QPointF(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &e);
        } else {
            QDragEnterEvent e(QPoint(5, 5), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &e);
        }
    }

    frmDocument* b = nullptr;
    qint32 ivanov = 0, petrov = 0, lecture = 0, r101 = 0, physics = 0;
    QList<qint32> groups;
};

TEST_F(PanelWindow, ABurstOfSelectionChangesGivesOneRefill) {
    load(ivanov, groups[0], 4);
    lessondb::ShowObject(b->model, 0, 0, ivanov, kMonday);
    EXPECT_EQ(b->Timer1->interval(), 350);
    const int before = b->refills;
    // Selection changes in quick succession: each restarts the countdown, none refills.
    for (int row = 0; row < 3; ++row) b->model.SelectCells(CellIndex(0, row, 0), CellIndex(0, row, 0));
    b->model.Рамка1_MouseDown(0, false);
    b->model.SelectCells(CellIndex(0, 0, 0), CellIndex(0, 0, 0));
    b->RestartNagrTimer();
    EXPECT_EQ(b->refills, before);
    EXPECT_TRUE(b->Timer1->isActive());
    // The countdown runs out (the timer is told to expire now instead of waiting): one refill, which stops it.
    b->Timer1->setInterval(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(b->refills, before + 1);
    EXPECT_FALSE(b->Timer1->isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(b->refills, before + 1);
    EXPECT_EQ(column(2), QStringList{"Г1"});
    // A filter from the menu refills at once and drops a pending countdown.
    b->Timer1->setInterval(350);
    b->RestartNagrTimer();
    b->NagrView(0);
    EXPECT_EQ(b->refills, before + 2);
    EXPECT_FALSE(b->Timer1->isActive());
}

// A group busy at the selected lesson is greyed in the teacher's list, and its grey reads: the painted letters
// stand well apart from the row's background.
TEST_F(PanelWindow, ABusyCounterpartIsGreyedAndItsTextReads) {
    load(ivanov, groups[0], 4);
    const qint32 other = load(petrov, groups[0], 4);
    add(Lesson{kMonday, 1, petrov, groups[0], 0, r101, physics, other});
    b->resize(1100, 700);
    b->show();
    showTeacher(ivanov);
    QTreeWidget* list = b->Нагрузка;
    ASSERT_EQ(list->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list->topLevelItem(0);
    int shown = -1;
    for (int c = 0; c < list->columnCount() && shown < 0; ++c)
        if (list->headerItem()->text(c).startsWith(QStringLiteral("Групп")) && !list->isColumnHidden(c)) shown = c;
    ASSERT_GE(shown, 0);
    EXPECT_EQ(row->toolTip(shown), QStringLiteral("Занят."));
    // The row as the list paints it when it is not the selected one.
    list->clearSelection();
    list->setCurrentItem(nullptr);
    QCoreApplication::processEvents();
    const QImage shot = list->viewport()->grab().toImage();
    const QRect cell = list->visualItemRect(row)
                           .intersected(QRect(list->header()->sectionViewportPosition(shown), 0,
                                              list->header()->sectionSize(shown), list->viewport()->height()))
                           .adjusted(2, 1, -2, -1);
    ASSERT_FALSE(cell.isEmpty());
    const QColor back = shot.pixelColor(cell.right(), cell.center().y());
    double strongest = 1;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            strongest = std::max(strongest, ui::Contrast(shot.pixelColor(x, y), back));
    EXPECT_GE(strongest, 4.5) << "the busy group's text on " << back.name().toStdString();
}

TEST_F(PanelWindow, HeaderClicksSortAscendingThenDescending) {
    // Planned hours 8, 24 and 12: as numbers, not as texts.
    load(ivanov, groups[0], 4);
    load(ivanov, groups[1], 12);
    load(ivanov, groups[2], 6);
    showTeacher(ivanov);
    ASSERT_EQ(b->Нагрузка->topLevelItemCount(), 3);
    const int plan = 6;  // header index of "План, час."
    b->Нагрузка_ColumnClick(plan);
    EXPECT_EQ(column(5), (QStringList{"8", "12", "24"}));
    b->Нагрузка_ColumnClick(plan);
    EXPECT_EQ(column(5), (QStringList{"24", "12", "8"}));
    EXPECT_TRUE(b->SortDesc);
    // Another header keeps the direction.
    b->Нагрузка_ColumnClick(3);
    EXPECT_EQ(column(2), (QStringList{"Г3", "Г2", "Г1"}));
    EXPECT_EQ(b->SortCol, 3);
    // A click on the header itself reaches the same handler.
    emit b->Нагрузка->header()->sectionClicked(2);
    EXPECT_EQ(column(2), (QStringList{"Г1", "Г2", "Г3"}));
}

// A click on the end date's head sorts the rows by date, on the free rooms' head by number, not as texts.
TEST_F(PanelWindow, TheEndDateAndFreeRoomsHeadsSortByDateAndByNumber) {
    const qint32 lab = roomType(QStringLiteral("Лаборатория")), comp = roomType(QStringLiteral("Компьютерный"));
    for (int i = 0; i < 12; ++i) room(QStringLiteral("Л%1").arg(i), lab);
    for (int i = 0; i < 3; ++i) room(QStringLiteral("К%1").arg(i), comp);
    const struct {
        qint32 idt;
        QDate end;
    } rows[] = {{lecture, QDate(2026, 12, 1)}, {lab, QDate(2026, 11, 15)}, {comp, QDate(2026, 12, 31)}};
    for (int i = 0; i < 3; ++i)
        DB->Execute("UPDATE SPNAGR SET IDT=?, DATKK=? WHERE IDN=?",
                    {rows[i].idt, rows[i].end.startOfDay(), load(ivanov, groups[i], 4)});
    b->resize(1200, 800);
    b->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b));
    showTeacher(ivanov);
    ASSERT_EQ(b->Нагрузка->topLevelItemCount(), 3);
    QHeaderView* head = b->Нагрузка->header();
    auto clickHead = [&](int section) {
        ASSERT_FALSE(head->isSectionHidden(section));
        b->Нагрузка->scrollTo(b->Нагрузка->model()->index(0, section));
        QCoreApplication::processEvents();
        const QPoint at(head->sectionViewportPosition(section) + head->sectionSize(section) / 2, head->height() / 2);
        ASSERT_TRUE(head->viewport()->rect().contains(at))
            << at.x() << "," << at.y() << " in " << head->viewport()->width() << "x" << head->viewport()->height()
            << " list " << b->Нагрузка->width() << " visible " << b->Нагрузка->isVisible();
        QTest::mouseClick(head->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    clickHead(32);
    EXPECT_EQ(column(32), (QStringList{"15.11.2026", "01.12.2026", "31.12.2026"}));
    clickHead(31);
    EXPECT_EQ(column(31), (QStringList{"1", "3", "12"}));
}

TEST_F(PanelWindow, ALessonDroppedOnTheListIsCancelledAndARowDroppedBackIsNot) {
    QStringList ran;
    frmDocument::operationHook = [&](const QString& name) { ran << name; };
    QWidget* list = b->Нагрузка->viewport();
    const QColor plain = b->Нагрузка->palette().color(QPalette::Base);
    b->model.DragLesson = true;
    drop(list, kMimeLesson, QEvent::DragEnter);
    EXPECT_EQ(b->Нагрузка->palette().color(QPalette::Base), QColor(0xA0, 0xB0, 0xCF));  // 13611168 as BBGGRR
    drop(list, kMimeLesson, QEvent::DragLeave);
    EXPECT_EQ(b->Нагрузка->palette().color(QPalette::Base), plain);
    drop(list, kMimeLesson, QEvent::Drop);
    EXPECT_EQ(ran, QStringList{"Otmn"});
    EXPECT_EQ(b->Нагрузка->palette().color(QPalette::Base), plain);
    // A row of the list dropped back on it: the drag ends, nothing is cancelled or assigned.
    ran.clear();
    b->model.DragLesson = true;
    drop(list, kMimeWorkload, QEvent::Drop);
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_FALSE(b->model.DragLesson);
}

TEST_F(PanelWindow, ARowDraggedOutOfTheListCarriesItsWorkloadCode) {
    const qint32 idn = load(ivanov, groups[0], 4);
    QByteArray carried;
    bool copy = false;
    int drags = 0;
    bool dragging = false;
    frmDocument::runLessonDrag = [&](QDrag* drag, bool c) {
        ++drags;
        carried = drag->mimeData()->data(QString::fromLatin1(kMimeWorkload));
        copy = c;
        dragging = b->model.DragLesson;
    };
    QWidget* list = b->Нагрузка->viewport();
    auto press = [&](QEvent::Type type, QPoint at, Qt::MouseButtons held) {
        QMouseEvent e(type, at, list->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(list, &e);
    };
    // An empty list drags nothing.
    press(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    press(QEvent::MouseMove, {60, 5}, Qt::LeftButton);
    EXPECT_EQ(drags, 0);
    showTeacher(ivanov);
    ASSERT_EQ(b->Нагрузка->topLevelItemCount(), 1);
    b->model.SelAdd = true;
    press(QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    press(QEvent::MouseMove, {6, 5}, Qt::LeftButton);  // not yet a drag
    EXPECT_EQ(drags, 0);
    press(QEvent::MouseMove, {60, 5}, Qt::RightButton);  // not the left button alone
    EXPECT_EQ(drags, 0);
    press(QEvent::MouseMove, {60, 5}, Qt::LeftButton);
    EXPECT_EQ(drags, 1);
    EXPECT_EQ(carried, QByteArray::number(idn));
    EXPECT_TRUE(copy);
    EXPECT_TRUE(dragging);
    EXPECT_TRUE(b->model.DragCopy);
    EXPECT_FALSE(b->model.SelAdd);
}

TEST_F(PanelWindow, FocusClicksAndNavigationKeysShowTheWorkloadAndLosingTheFocusHidesIt) {
    ShowZan = false;
    const qint32 idn = load(ivanov, groups[0], 4);
    add(Lesson{kMonday, 3, ivanov, groups[0], 0, r101, physics, idn});
    showTeacher(ivanov);
    const int lesson3 = CellIndex(0, 2, 0);
    auto underlined = [&] { return b->model.cell(lesson3).underline; };
    ASSERT_FALSE(underlined());
    auto key = [&](Qt::Key k) {
        QKeyEvent e(QEvent::KeyRelease, k, Qt::NoModifier);
        QApplication::sendEvent(b->Нагрузка, &e);
    };
    key(Qt::Key_A);
    EXPECT_FALSE(underlined());
    for (Qt::Key k : {Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown,
                      Qt::Key_Home, Qt::Key_End}) {
        b->Нагрузка_LostFocus();
        key(k);
        EXPECT_TRUE(underlined()) << k;
    }
    // A letter typed to find a row moves it as an arrow does; a shortcut, a held key's repeats and a key that types
    // nothing printable do not.
    struct Typed {
        const char* name;
        Qt::Key key;
        QString text;
        Qt::KeyboardModifiers mods;
        bool repeat;
        bool shows;
    };
    for (const Typed& c : {Typed{"a letter", Qt::Key_unknown, QStringLiteral("ф"), Qt::NoModifier, false, true},
                           Typed{"a capital", Qt::Key_unknown, QStringLiteral("Ф"), Qt::ShiftModifier, false, true},
                           Typed{"Ctrl with a letter", Qt::Key_unknown, QStringLiteral("ф"), Qt::ControlModifier, false,
                                 false},
                           Typed{"Alt with a letter", Qt::Key_unknown, QStringLiteral("ф"), Qt::AltModifier, false,
                                 false},
                           Typed{"a repeat of a letter", Qt::Key_unknown, QStringLiteral("ф"), Qt::NoModifier, true,
                                 false},
                           Typed{"a repeat of an arrow", Qt::Key_Down, QString(), Qt::NoModifier, true, false},
                           Typed{"Tab", Qt::Key_Tab, QStringLiteral("\t"), Qt::NoModifier, false, false}}) {
        SCOPED_TRACE(c.name);
        b->Нагрузка_LostFocus();
        QKeyEvent e(QEvent::KeyRelease, c.key, c.mods, c.text, c.repeat);
        QApplication::sendEvent(b->Нагрузка, &e);
        EXPECT_EQ(underlined(), c.shows);
    }
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(b->Нагрузка, &out);
    EXPECT_FALSE(underlined());
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(b->Нагрузка, &in);
    EXPECT_TRUE(underlined());
    b->Нагрузка_LostFocus();
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(b->Нагрузка->viewport(), &click);
    EXPECT_TRUE(underlined());
    // A refill while the list has the focus shows its first row at once.
    b->Нагрузка->setFocus();
    b->Нагрузка_LostFocus();
    b->Timer1_Timer();
    EXPECT_TRUE(underlined());
}

TEST_F(PanelWindow, AnEmptyJournalSaysSoAndLeavesTheQueryEmpty) {
    load(ivanov, groups[0], 4);
    showTeacher(ivanov);
    testutil::Override<QString> jurSQLKept(JurSQL, QStringLiteral("stale"));
    ui::Script s{ui::button(ui::vbOK)};
    b->Jurnal();
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].text, QStringLiteral("Журнал занятий по выбранным показателям пуст."));
    EXPECT_EQ(s.asked()[0].style, ui::vbInformation);
    EXPECT_TRUE(JurSQL.isEmpty());
}

// F9 on a journal that cannot be read: no message, nothing opened, one line in the usage log.
TEST_F(PanelWindow, F9OnAJournalThatCannotBeReadLeavesALogLineAndOpensNothing) {
    load(ivanov, groups[0], 4);
    showTeacher(ivanov);
    b->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(b));
    testutil::Override<QString> jurSQLKept(JurSQL, QStringLiteral("stale"));
    auto sql = [](const char* text) { ASSERT_EQ(sqlite3_exec(DB->handle(), text, nullptr, nullptr, nullptr), SQLITE_OK); };
    sql("ALTER TABLE UROKI RENAME TO UROKI_AWAY");
    ui::Script s;
    QTest::keyClick(b->grid, Qt::Key_F9);
    sql("ALTER TABLE UROKI_AWAY RENAME TO UROKI");
    EXPECT_TRUE(s.asked().empty()) << s.messages().join(u'\n').toStdString();
    EXPECT_EQ(JurSQL, QStringLiteral("stale"));
    const QStringList lines = QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger"))))
                                  .split(u'\n', Qt::SkipEmptyParts)
                                  .filter(QStringLiteral("Пропущена ошибка"));
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("UROKI"))) << lines[0].toStdString();
}

TEST_F(PanelWindow, WithoutAConnectionTheRefillSaysSoAndListsNothing) {
    load(ivanov, groups[0], 4);
    showTeacher(ivanov);
    ASSERT_EQ(b->Нагрузка->topLevelItemCount(), 1);
    auto held = std::move(DB);
    ui::Script s{ui::button(ui::vbOK)};
    b->Timer1_Timer();
    DB = std::move(held);
    EXPECT_EQ(s.messages(), QStringList{"Нет соединения с базой данных. Перезапустите программу."});
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].style, ui::vbCritical);
    EXPECT_EQ(b->Нагрузка->topLevelItemCount(), 0);
}

TEST_F(PanelWindow, PrintAsksForTheSheetOnlyFromTheList) {
    load(ivanov, groups[0], 4);
    showTeacher(ivanov);
    b->Нагрузка->setFocus();
    ASSERT_EQ(b->focusWidget(), b->Нагрузка);
    ui::Script s{ui::button(ui::vbNo)};
    testutil::Override<int> raspIDRKept(RaspIDR, 7);
    b->bPrint_click();
    EXPECT_EQ(s.messages(), QStringList{"Печатать лист нагрузки?"});
    EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    EXPECT_EQ(RaspIDR, 7);  // No does nothing at all
    EXPECT_FALSE(QDir(dir_.file("Документы")).exists() &&
                 !QDir(dir_.file("Документы")).entryList(QDir::Files).isEmpty());
}

// Yes prints the list's rows into a workbook made from the sheet's template, saved in "Документы".
TEST_F(PanelWindow, PrintFromTheListAnsweredYesSavesTheSheetOfItsRows) {
    const QString name = QStringLiteral("Лист нагрузки (шаблон).xlsx");
    QDir().mkpath(dir_.file(QStringLiteral("Шаблоны")));
    QDir().mkpath(dir_.file(QStringLiteral("Документы")));
    ASSERT_TRUE(QFile::copy(testutil::fixturesDir() + QStringLiteral("/../../resources/Шаблоны/") + name,
                            dir_.file(QStringLiteral("Шаблоны/") + name)));
    load(ivanov, groups[0], 4);
    showTeacher(ivanov);
    ASSERT_EQ(b->Нагрузка->topLevelItemCount(), 1);
    b->Нагрузка->setFocus();
    ASSERT_EQ(b->focusWidget(), b->Нагрузка);
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    b->bPrint_click();
    const QStringList files = QDir(dir_.file(QStringLiteral("Документы"))).entryList(QDir::Files);
    ASSERT_EQ(files.size(), 1) << files.join(u',').toStdString();
    EXPECT_EQ(s.messages(), (QStringList{"Печатать лист нагрузки?",
                                         "Печатная форма листа нагрузка выполнена и сохранена в файле \"" + files[0] +
                                             "\"."}));
    xl::Application app;
    xl::Worksheet* ws = app.Workbooks().Open(dir_.file(QStringLiteral("Документы/") + files[0]))->ActiveSheet();
    ASSERT_NE(ws, nullptr);
    const xl::CellValue teacher = ws->valueAt(5, 2);
    ASSERT_TRUE(std::holds_alternative<QString>(teacher));
    EXPECT_EQ(std::get<QString>(teacher), QStringLiteral("Иванов"));
}

}  // namespace

namespace {

// Two boards side by side: board 1 shows a teacher, board 2 a group with the cursor on another teacher's lesson.
// A lesson dragged by its square from board 1 onto a free cell of board 2 moves that lesson (not the one selected
// on board 2), board 1 shows it gone from its old cell, and the journal holds one move of it; a drop onto a board
// of the current timetable is refused with a message and changes nothing.
TEST_F(PanelWindow, ALessonDraggedOntoAnotherBoardMovesThatLesson) {
    OpenJournal();
    const qint32 w1 = load(ivanov, groups[0], 4);
    const qint32 w2 = load(petrov, groups[0], 4);
    const int dragged = add(Lesson{kMonday, 1, ivanov, groups[0], 0, r101, physics, w1});
    const int selectedThere = add(Lesson{kMonday, 2, petrov, groups[0], 0, r101, physics, w2});
    auto* b2 = new frmDocument;
    b2->setAttribute(Qt::WA_DeleteOnClose, false);
    b2->model.periodView = false;
    b2->model.mainTimetable = true;
    b2->model.UrCur = 1;
    b2->model.column(kHolder).date = kMonday;
    b->resize(900, 600);
    b2->resize(900, 600);
    b->show();
    b2->show();
    b2->move(b->geometry().right() + 10, b->y());
    showTeacher(ivanov);
    lessondb::ShowObject(b2->model, 0, 1, groups[0], kMonday);
    b2->model.nv = b2->model.SelEnd = CellIndex(0, 1, 0);
    b2->model.SelectCells(b2->model.nv, b2->model.SelEnd);
    ASSERT_EQ(b2->model.cell(CellIndex(0, 1, 0)).CellKey[5], selectedThere);

    // The platform's drag loop, as it delivers the lesson to board 2's cell of lesson 4.
    const int target = CellIndex(0, 3, 0);
    frmDocument* landing = b2;
    QPoint at = b2->grid->cellRect(target).center();
    frmDocument::runLessonDrag = [&](QDrag* drag, bool) {
        QDragEnterEvent enter(at, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(landing->grid, &enter);
        QDropEvent drop(QPointF(at), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(landing->grid, &drop);
    };
    auto dragFromBoard1 = [&] {
        QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(CellIndex(0, 0, 0)).center());
        ASSERT_EQ(b->model.nv, CellIndex(0, 0, 0));
        ASSERT_TRUE(b->Pic->isVisible());
        const QPoint in = b->Pic->rect().center();
        QTest::mousePress(b->Pic, Qt::LeftButton, Qt::NoModifier, in);
        QMouseEvent move(QEvent::MouseMove, QPointF(in + QPoint(30, 0)), QPointF(b->Pic->mapToGlobal(in + QPoint(30, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b->Pic, &move);
    };
    {
        ui::Script s;
        dragFromBoard1();
        EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    }
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM UROKI WHERE IDP=%1 AND UR=4;").arg(ivanov)), 1);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM UROKI WHERE ID=%1 AND UR=2;").arg(selectedThere)), 1);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM UROKI WHERE ID=%1;").arg(dragged)), 0);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM [LAST] WHERE REC=0 AND IDUR=%1;").arg(dragged)), 1);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM [LAST] WHERE REC=0;")), 1);
    // Both boards show the lesson where it now is.
    EXPECT_EQ(b->model.cell(CellIndex(0, 0, 0)).CellKey[5], 0);
    EXPECT_GT(b->model.cell(CellIndex(0, 3, 0)).CellKey[5], 0);
    EXPECT_GT(b2->model.cell(target).CellKey[5], 0);
    // The status line says what the drop did, though the other board's refresh wrote its own line.
    EXPECT_EQ(StatusText(), QStringLiteral("Занятие успешно перемещено."));

    // Dropped on board 2's object chooser, the lesson leads the column to its own group, not to the teacher of
    // the lesson selected there.
    b2->model.nv = b2->model.SelEnd = CellIndex(0, 1, 0);
    ASSERT_EQ(b2->model.cell(b2->model.nv).CellKey[5], selectedThere);
    at = QPoint(b2->grid->frameRect(0).left() + Px(800), b2->grid->frameRect(0).top() + Px(150));
    {
        ui::Script s;
        QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(CellIndex(0, 3, 0)).center());
        ASSERT_EQ(b->model.cell(b->model.nv).CellKey[1], ivanov);
        const QPoint in = b->Pic->rect().center();
        QTest::mousePress(b->Pic, Qt::LeftButton, Qt::NoModifier, in);
        QMouseEvent move(QEvent::MouseMove, QPointF(in + QPoint(30, 0)), QPointF(b->Pic->mapToGlobal(in + QPoint(30, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b->Pic, &move);
        EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    }
    EXPECT_EQ(b2->model.column(0).kindTag, QStringLiteral("1"));
    EXPECT_EQ(b2->model.column(0).objectKey(), groups[0]);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM [LAST] WHERE REC=0;")), 1);

    // A board of the current timetable does not take a lesson of the main one.
    at = b2->grid->cellRect(target).center();
    lessondb::ShowObject(b->model, 0, 0, ivanov, kMonday);
    b->model.nv = b->model.SelEnd = CellIndex(0, 3, 0);
    b2->model.mainTimetable = false;
    const int lessons = RecCount(QStringLiteral("SELECT * FROM UROKI;"));
    {
        ui::Script s{ui::button(ui::vbOK)};
        QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(CellIndex(0, 3, 0)).center());
        const QPoint in = b->Pic->rect().center();
        QTest::mousePress(b->Pic, Qt::LeftButton, Qt::NoModifier, in);
        QMouseEvent move(QEvent::MouseMove, QPointF(in + QPoint(30, 0)), QPointF(b->Pic->mapToGlobal(in + QPoint(30, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(b->Pic, &move);
        EXPECT_EQ(s.messages(), QStringList(QStringLiteral("Занятие нельзя перенести между основным и текущим "
                                                           "расписанием. Переместите (скопируйте) его в пределах "
                                                           "одного расписания.")));
    }
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM UROKI;")), lessons);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM UROKI WHERE IDP=%1 AND UR=4;").arg(ivanov)), 1);
    delete b2;
}

// The same drag with Ctrl held copies, as within one board: the lesson stays where it was on board 1, board 2's free
// cell gets a copy, and the journal holds one assignment and no removal. Whether it copies is said by the board the
// drag began on, not by the board it lands on.
TEST_F(PanelWindow, ALessonCtrlDraggedOntoAnotherBoardIsCopied) {
    OpenJournal();
    const qint32 w1 = load(ivanov, groups[0], 4);
    const int dragged = add(Lesson{kMonday, 1, ivanov, groups[0], 0, r101, physics, w1});
    auto b2 = std::make_unique<frmDocument>();
    b2->setAttribute(Qt::WA_DeleteOnClose, false);
    b2->model.periodView = false;
    b2->model.mainTimetable = true;
    b2->model.UrCur = 1;
    b2->model.column(kHolder).date = kMonday;
    b->resize(900, 600);
    b2->resize(900, 600);
    b->show();
    b2->show();
    b2->move(b->geometry().right() + 10, b->y());
    showTeacher(ivanov);
    lessondb::ShowObject(b2->model, 0, 1, groups[0], kMonday);
    const int target = CellIndex(0, 3, 0);
    const QPoint at = b2->grid->cellRect(target).center();
    frmDocument::runLessonDrag = [&](QDrag* drag, bool) {
        QDragEnterEvent enter(at, Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(b2->grid, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, drag->mimeData(), Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(b2->grid, &drop);
    };
    {
        ui::Script s;
        QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(CellIndex(0, 0, 0)).center());
        ASSERT_EQ(b->model.nv, CellIndex(0, 0, 0));
        ASSERT_TRUE(b->Pic->isVisible());
        const QPoint in = b->Pic->rect().center();
        QTest::mousePress(b->Pic, Qt::LeftButton, Qt::ControlModifier, in);
        QMouseEvent move(QEvent::MouseMove, QPointF(in + QPoint(30, 0)), QPointF(b->Pic->mapToGlobal(in + QPoint(30, 0))),
                         Qt::NoButton, Qt::LeftButton, Qt::ControlModifier);
        QApplication::sendEvent(b->Pic, &move);
        EXPECT_TRUE(s.asked().empty()) << s.messages().join("\n").toStdString();
    }
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM UROKI WHERE ID=%1 AND UR=1;").arg(dragged)), 1);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM UROKI WHERE IDP=%1 AND UR=4;").arg(ivanov)), 1);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM [LAST] WHERE REC=1;")), 1);
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM [LAST] WHERE REC=0;")), 0);
    EXPECT_EQ(b->model.cell(CellIndex(0, 0, 0)).CellKey[5], dragged);
    EXPECT_GT(b->model.cell(CellIndex(0, 3, 0)).CellKey[5], 0);
    EXPECT_GT(b2->model.cell(target).CellKey[5], 0);
}

}  // namespace

// The counters of the cursor lesson's workload: within its plan the strip recommends the hours a day, beyond it the
// strip says so in the recommendation's place.
TEST_F(PanelWindow, TheStripRecommendsTheHoursADayOnlyWhileTheLessonsWorkloadIsWithinItsPlan) {
    struct Case {
        int ch, nazna;  // lessons a week planned and placed
        bool over;
        const char* fact;
    };
    const Case cases[] = {{4, 1, false, "2"}, {1, 3, true, "6"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nazna);
        DB->Execute("DELETE FROM UROKI");
        DB->Execute("DELETE FROM SPNAGR");
        const qint32 idn = load(ivanov, groups[0], c.ch);
        DB->Execute("UPDATE SPNAGR SET NAZNA=? WHERE IDN=?", {c.nazna, idn});
        add(Lesson{kMonday, 1, ivanov, groups[0], 0, r101, physics, idn});
        // The lesson beyond the norm is marked so, as the recount marks it.
        DB->Execute("UPDATE UROKI SET MORE=?", {c.over});
        showTeacher(ivanov);
        ASSERT_EQ(b->model.cell(b->model.nv).CellKey[0], idn);
        EXPECT_EQ(b->model.strip.caption[25], QString::fromUtf8(c.fact));
        EXPECT_EQ(b->strip->Label1(26)->isVisibleTo(b->strip), c.over);
        if (c.over) {
            EXPECT_EQ(b->strip->Label1(26)->text(), QStringLiteral("Занятие сверх нагрузки"));
        }
        for (int i : {31, 32}) EXPECT_EQ(b->strip->Label1(i)->isVisibleTo(b->strip), !c.over) << i;
        if (!c.over) {
            EXPECT_EQ(b->strip->Label1(31)->text(), QStringLiteral("Реком-ся в день:"));
        }
    }
}
