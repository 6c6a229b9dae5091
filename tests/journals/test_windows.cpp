// The problem list and the substitution journal as windows: columns, date rules, activation refresh and
// the hand-over to a board.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDateEdit>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "data/gotodoc.h"
#include "data/status.h"
#include "data/workingdate.h"
#include "journaldb.h"
#include "journals/frmListZam.h"
#include "journals/frmProb.h"
#include "journals/frmSelect.h"
#include "journals/frmUROKI.h"
#include "journals/selectrules.h"
#include "refbooks/frmSPRAV.h"  // JurSQL
#include "shell/dbfile.h"
#include "override.h"
#include "shell/frmMain.h"
#include "platform/settings/settings.h"

namespace {

const QString kUser = QStringLiteral("User");
int boards = 0;

class JournalWindows : public JournalDb {
protected:
    void SetUp() override {
        JournalDb::SetUp();
        boards = 0;
        JournalFrame::clock = [this] { return now_; };
        LoadNewDocHook = [] { ++boards; };
        rsRasp->Edit();
        rsRasp->setValue("DATR", QDate(2024, 3, 5));
        rsRasp->Update();
    }
    void TearDown() override {
        JournalFrame::clock = [] { return QDateTime::currentDateTime(); };
        LoadNewDocHook = nullptr;
        JournalDb::TearDown();
    }
    QDateTime now_{QDate(2024, 3, 5), QTime(10, 0)};
};

}  // namespace

TEST_F(JournalWindows, ProblemListHeadersFollowChasUr) {
    ChasUr = 1;
    settings::SaveSetting(kUser, "Osn", "False");
    frmProb w;
    EXPECT_EQ(w.windowTitle(), "Лист проблем");
    EXPECT_EQ(w.list()->headerItem()->text(2), "Час №");
    ChasUr = 2;
    frmProb w2;
    EXPECT_EQ(w2.list()->headerItem()->text(2), "Пара №");
    EXPECT_FALSE(w2.mainMode());
    EXPECT_EQ(w2.picker()->date(), QDate(2024, 3, 5));
}

// The substitution journal and the lesson journal name the lesson's column as the institution counts its lessons:
// hours or pairs.
TEST_F(JournalWindows, TheJournalsLessonColumnFollowsChasUr) {
    for (const auto& [chasUr, caption] : {std::pair{1, "Час"}, std::pair{2, "Пара"}}) {
        SCOPED_TRACE(chasUr);
        ChasUr = chasUr;
        frmListZam substitutions;
        EXPECT_EQ(substitutions.list()->headerItem()->text(5), caption);
        frmUROKI lessons;
        EXPECT_EQ(lessons.list()->headerItem()->text(3), caption);
    }
}

TEST_F(JournalWindows, MainModeKeepsTheDateInsideTheCycle) {
    settings::SaveSetting(kUser, "Osn", "True");
    settings::SaveSetting(kUser, "Cur_data", "25.09.1999");
    frmProb w;
    EXPECT_TRUE(w.mainMode());
    EXPECT_EQ(w.picker()->date(), QDate(1999, 9, 19));
    w.picker()->setDate(QDate(1999, 9, 1));
    EXPECT_EQ(w.picker()->date(), QDate(1999, 9, 6));
    w.Toolbar1_ButtonClick("keyCur");
    w.picker()->setDate(QDate(1999, 9, 1));
    EXPECT_EQ(w.picker()->date(), QDate(1999, 9, 1));
}

// A problem list opened again (after another database file, say) takes back the timetable and the day it showed and
// reads their problems; a state without a timetable or a day, or of the timetable and day shown, changes nothing
// and reads nothing again.
TEST_F(JournalWindows, TheProblemListTakesBackItsTimetableAndDay) {
    testutil::Override<int> osnIdrKept{OsnIDR};
    settings::SaveSetting(kUser, "Osn", "False");
    rsRasp->Edit();
    rsRasp->setValue("VEROS", 1);
    rsRasp->Update();
    const QDate today(2024, 3, 5), wednesday(1999, 9, 8);
    lesson(today, 1, 1, 1, 0, 0);     // the current timetable's lesson without a classroom
    lesson(wednesday, 2, 2, 2, 0, 1);  // the main timetable's, likewise
    frmProb w;
    ASSERT_FALSE(w.mainMode());
    const QVariantMap shown = w.viewState();
    lesson(today, 2, 2, 2, 0, 0);  // a problem the list has not read yet
    const auto groups = [&w] {
        QStringList out;
        for (int r = 0; r < w.list()->topLevelItemCount(); ++r) out << w.list()->topLevelItem(r)->text(1);
        return out;
    };
    QAction* mainButton = w.toolBar()->findChild<QAction*>("keyRas");
    ASSERT_NE(mainButton, nullptr);
    const struct {
        const char* name;
        QVariantMap state;
        bool main;
        QDate day;
        QStringList groups;
    } cases[] = {
        {"no day", {{"mainTimetable", true}}, false, today, {"ИС-11"}},
        {"a day that is no date", {{"mainTimetable", true}, {"date", "вчера"}}, false, today, {"ИС-11"}},
        {"no timetable", {{"date", wednesday}}, false, today, {"ИС-11"}},
        {"the timetable and day shown", shown, false, today, {"ИС-11"}},
        {"the main timetable's day", {{"mainTimetable", true}, {"date", wednesday}}, true, wednesday, {"ИС-12"}},
        {"the current timetable's day again", shown, false, today, {"ИС-11", "ИС-12"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.restoreView(c.state);
        EXPECT_EQ(w.mainMode(), c.main);
        EXPECT_EQ(mainButton->isChecked(), c.main);
        EXPECT_EQ(w.picker()->date(), c.day);
        EXPECT_EQ(groups(), c.groups);
    }
}

// The substitution journal opened again takes back its period a date at a time: a state without a date, or with
// one that is no date, keeps the date shown, and a state of the period shown reads nothing again.
TEST_F(JournalWindows, TheSubstitutionJournalTakesBackItsPeriod) {
    settings::SaveSetting(kUser, "Osn", "False");
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {QDate(2024, 3, 4), QDate(2024, 6, 29)});
    InvalidateProjectCache();
    const QDate today(2024, 3, 5), thursday(2024, 3, 7), friday(2024, 3, 8);
    lesson(today, 2, 1, 1, 0, 0);  // an added lesson of the current timetable
    lesson(thursday, 3, 2, 2, 0, 0);
    frmListZam w;
    ASSERT_EQ(w.picker(0)->date(), today);
    ASSERT_EQ(w.picker(1)->date(), today);
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    lesson(today, 4, 2, 2, 0, 0);  // another, not read yet
    const struct {
        const char* name;
        QVariantMap state;
        QDate from, to;
        int rows;
    } cases[] = {
        {"the period shown", {{"from", today}, {"to", today}}, today, today, 1},
        {"no dates", {}, today, today, 1},
        {"the end alone", {{"to", friday}}, today, friday, 3},
        {"a start that is no date", {{"from", "понедельник"}, {"to", friday}}, today, friday, 3},
        {"the start alone", {{"from", thursday}}, thursday, friday, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.restoreView(c.state);
        EXPECT_EQ(w.picker(0)->date(), c.from);
        EXPECT_EQ(w.picker(1)->date(), c.to);
        EXPECT_EQ(w.list()->topLevelItemCount(), c.rows);
    }
}

// The lesson journal opened again takes back its query and lists its lessons; a state without a query, or with the
// query it shows, keeps the list as it is and reads nothing again.
TEST_F(JournalWindows, TheLessonJournalTakesBackItsQuery) {
    const QDate d(2024, 3, 5);
    lesson(d, 1, 1, 1, 1, 0);
    lesson(d, 2, 2, 2, 1, 0);
    const QString first = SelectListSQL(" WHERE ((UROKI.IDP)=1)"), second = SelectListSQL(" WHERE ((UROKI.IDP)=2)");
    JurSQL = first;
    frmUROKI w;
    w.Form_Activate();
    ASSERT_EQ(w.listSQL(), first);
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    lesson(d, 3, 1, 1, 1, 0);  // a lesson of the first teacher the list has not read yet
    const auto teachers = [&w] {
        QStringList out;
        for (int r = 0; r < w.list()->topLevelItemCount(); ++r) out << w.list()->topLevelItem(r)->text(4);
        return out;
    };
    const struct {
        const char* name;
        QVariantMap state;
        QString query;
        QStringList teachers;
    } cases[] = {
        {"no query", {}, first, {"Иванов"}},
        {"a blank query", {{"query", "  "}}, first, {"Иванов"}},
        {"the query shown", {{"query", first}}, first, {"Иванов"}},
        {"another query", {{"query", second}}, second, {"Петров"}},
        {"the first query again", {{"query", first}}, first, {"Иванов", "Иванов"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.restoreView(c.state);
        EXPECT_EQ(w.listSQL(), c.query);
        EXPECT_EQ(teachers(), c.teachers);
    }
}

TEST_F(JournalWindows, ActivationsWithinOneSecondRefreshOnce) {
    settings::SaveSetting(kUser, "Osn", "False");
    const QDate d(2024, 3, 5);
    frmProb w;
    EXPECT_EQ(w.list()->topLevelItemCount(), 0);
    lesson(d, 1, 1, 1, 0, 0);
    w.Form_Activate();
    EXPECT_EQ(w.list()->topLevelItemCount(), 1);
    lesson(d, 2, 1, 1, 0, 0);
    now_ = now_.addMSecs(900);
    w.Form_Activate();
    EXPECT_EQ(w.list()->topLevelItemCount(), 1);
    now_ = now_.addMSecs(200);
    w.Form_Activate();
    EXPECT_EQ(w.list()->topLevelItemCount(), 2);
    QTreeWidgetItem* row = w.list()->topLevelItem(0);
    EXPECT_EQ(row->text(7), "Занятие вне аудитории");
    EXPECT_EQ(row->foreground(1).color(), QColor(0, 0, 255));
}

// Activated again after a while, the list is read again and comes back in the order the user sorted it by a click
// on its header, on the row the user clicked, descending still when the user clicked the header twice.
TEST_F(JournalWindows, TheRefreshOnActivationKeepsTheUsersSortAndRow) {
    settings::SaveSetting(kUser, "Osn", "False");
    const QDate d(2024, 3, 5);
    for (int ur = 1; ur <= 4; ++ur) lesson(d, ur, 1, 1, 0, 0);
    frmProb w;
    w.resize(900, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.Form_Activate();
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 4);
    const auto rows = [list] {
        QStringList out;
        for (int r = 0; r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(2);
        return out.join(u',');
    };
    QHeaderView* header = list->header();
    const QPoint lessonHead(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, lessonHead);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, lessonHead);
    const QString sorted = rows();
    ASSERT_EQ(sorted, "4,3,2,1");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->topLevelItem(2)).center());
    ASSERT_EQ(list->currentItem()->text(2), "2");
    now_ = now_.addSecs(2);
    w.Form_Activate();
    EXPECT_EQ(rows(), sorted);
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(2), "2");
}

TEST_F(JournalWindows, EnterOnAProblemRowHandsTheLessonToABoard) {
    settings::SaveSetting(kUser, "Osn", "False");
    settings::SaveSetting(kUser, "UrCur", "1");
    settings::SaveSetting(kUser, "UrVid", "4");
    const QDate d(2024, 3, 5);
    lesson(d, 3, 2, 1, 0, 0, false, 0, 2);
    frmProb w;
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    w.list()->setCurrentItem(w.list()->topLevelItem(0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w.list(), &enter);
    EXPECT_EQ(boards, 1);
    EXPECT_TRUE(DocPos);
    EXPECT_EQ(settings::GetSetting(kUser, "ListIndex"), "1");
    EXPECT_EQ(settings::GetSetting(kUser, "NV"), "21");
    EXPECT_EQ(settings::GetSetting(kUser, "Osn"), "False");
    EXPECT_EQ(settings::GetSetting(kUser, "Tip"), "1");
    EXPECT_EQ(settings::GetSetting(kUser, "Hrono"), "True");
    EXPECT_EQ(settings::GetSetting(kUser, "Cur_data"), "05.03.2024");
}

// The groups' table taken away by another program after the problem list was read: Enter on a row still opens the
// board on the row's day and lesson, at the place in its list it had last, and the usage log says the group could not
// be looked up.
TEST_F(JournalWindows, EnterOnAProblemRowWhoseGroupCannotBeLookedUpOpensTheBoardOnTheDay) {
    settings::SaveSetting(kUser, "Osn", "False");
    settings::SaveSetting(kUser, "UrCur", "1");
    settings::SaveSetting(kUser, "UrVid", "4");
    settings::SaveSetting(kUser, "ListIndex", "0");
    const QDate d(2024, 3, 5);
    lesson(d, 3, 2, 1, 0, 0, false, 0, 2);
    frmProb w;
    ASSERT_EQ(w.list()->topLevelItemCount(), 1);
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE SPGRUP RENAME TO SPGRUP_gone;", nullptr, nullptr, nullptr),
              SQLITE_OK);
    QFile::remove(dir_.file("logger"));
    w.list()->setCurrentItem(w.list()->topLevelItem(0));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w.list(), &enter);
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(settings::GetSetting(kUser, "ListIndex"), "0");
    EXPECT_EQ(settings::GetSetting(kUser, "NV"), "21");
    EXPECT_EQ(settings::GetSetting(kUser, "Cur_data"), "05.03.2024");
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    EXPECT_TRUE(log.contains("шаг journalframe.cpp:")) << log.toStdString();
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE SPGRUP_gone RENAME TO SPGRUP;", nullptr, nullptr, nullptr),
              SQLITE_OK);
}

TEST_F(JournalWindows, SubstitutionJournalCaptionsPeriodAndStatusNote) {
    frmListZam w;
    EXPECT_EQ(w.picker(0)->date(), QDate(2024, 3, 5));
    EXPECT_EQ(w.windowTitle(), "Журнал замен занятий за 05.03.2024 г.  Неделя: 1.");
    EXPECT_EQ(StatusText(), "05.03.2024: действующее основное расписание не найдено.");
    w.picker(0)->setDate(QDate(2024, 3, 8));
    EXPECT_EQ(w.picker(1)->date(), QDate(2024, 3, 8));
    w.picker(1)->setDate(QDate(2024, 3, 1));
    EXPECT_EQ(w.picker(0)->date(), QDate(2024, 3, 1));
    w.picker(1)->setDate(QDate(2024, 3, 5));
    EXPECT_EQ(w.windowTitle(), "Журнал замен занятий с 01.03.2024 г. по 05.03.2024 г.");
    EXPECT_EQ(settings::GetSetting(kUser, "LZ_DAT1"), "01.03.2024");
    w.Toolbar1_ButtonClick("keyEnter");
    EXPECT_EQ(boards, 1);
    // The board opens on the row's date; the working date the other windows propose stays.
    EXPECT_EQ(settings::GetSetting(kUser, "Cur_data"), "01.03.2024");
    EXPECT_EQ(WorkingDate(), QDate(2024, 3, 5));
}

// The lesson taken off and the lesson put in its place have the same three columns; on screen each column says
// which timetable it shows, and each caption is shown whole.
TEST_F(JournalWindows, TheSubstitutionJournalsTwoLessonGroupsSayWhichTimetableTheyShow) {
    frmListZam w;
    w.resize(1000, 440);
    w.show();
    QCoreApplication::processEvents();
    QTreeWidget* list = w.list();
    const struct {
        int column;
        const char* caption;
    } cases[] = {
        {7, "Дисциплина\n(основное)"},  {8, "Преподаватель\n(основное)"}, {9, "Аудитория\n(основное)"},
        {11, "Дисциплина\n(текущее)"},  {12, "Преподаватель\n(текущее)"}, {13, "Аудитория\n(текущее)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const QString text = list->headerItem()->text(c.column);
        EXPECT_EQ(text, QString::fromUtf8(c.caption));
        EXPECT_FALSE(list->isColumnHidden(c.column));
        EXPECT_GE(list->columnWidth(c.column), list->header()->fontMetrics().size(0, text).width());
    }
    // Both lines of a caption fit the header's height.
    EXPECT_GE(list->header()->height(), 2 * list->header()->fontMetrics().height());
}

// A period of many substitutions opens with the first dates' rows, under a busy pointer; the later dates are compared
// as the user scrolls to them, and a sort by a header click covers every date of the period.
TEST_F(JournalWindows, ALongPeriodShowsItsFirstDatesAndComparesTheRestAsTheUserNeedsThem) {
    const QDate first(2024, 3, 4), last(2024, 6, 29);  // seventeen weeks of six study days
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {first, last});
    InvalidateProjectCache();
    // Ten lessons a day added to the current timetable, none in the main one: each is a row.
    DB->BeginTrans();
    int days = 0;
    for (QDate d = first; d <= last; d = d.addDays(1)) {
        if (d.dayOfWeek() > KolDn) continue;
        ++days;
        for (int ur = 1; ur <= 10; ++ur) lesson(d, ur, 1 + ur % 2, 1, 1, 0);
    }
    DB->CommitTrans();
    const int total = days * 10;
    ASSERT_GT(total, 2 * frmListZam::kPart);

    frmListZam w;
    w.resize(1000, 440);
    w.show();
    QCoreApplication::processEvents();
    w.picker(1)->setDate(last);
    bool busy = false;  // whether the pointer was busy while the dates were compared
    setStatusSink([&](const QString& text) {
        if (const QCursor* c = QApplication::overrideCursor(); text == "..." && c && c->shape() == Qt::WaitCursor)
            busy = true;
    });
    w.picker(0)->setDate(first);
    setStatusSink(nullptr);
    QTreeWidget* list = w.list();
    EXPECT_TRUE(busy);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_GE(list->topLevelItemCount(), frmListZam::kPart);
    EXPECT_LT(list->topLevelItemCount(), total);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "04.03.2024");

    // Down a page at a time: each time the list nears its last row, the next dates are compared.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    for (int i = 0; i < 1000 && list->topLevelItemCount() < total; ++i) {
        QTest::keyClick(list, Qt::Key_PageDown);
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(list->topLevelItemCount(), total);
    EXPECT_EQ(list->topLevelItem(total - 1)->text(1), "29.06.2024");
    // The day's last row: the second group by name, its last lesson.
    EXPECT_EQ(list->topLevelItem(total - 1)->text(4), "ИС-12");
    EXPECT_EQ(list->topLevelItem(total - 1)->text(5), "9");

    // Another period, then sorted by «Пара» with a click on its header: every date of the period takes part.
    w.picker(0)->setDate(QDate(2024, 3, 11));
    ASSERT_LT(list->topLevelItemCount(), total - 60);
    QHeaderView* header = list->header();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(5) + header->sectionSize(5) / 2, header->height() / 2));
    // The rows come a part at a time in the new order; Ctrl+End and paging up through the list show them all.
    EXPECT_EQ(list->topLevelItem(0)->text(5), "1");
    QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(list->topLevelItemCount(), total - 60);
    EXPECT_EQ(list->topLevelItem(total - 61)->text(5), "10");
    for (int i = 0; i < 1000 && list->currentIndex().row() > 0; ++i) {
        QTest::keyClick(list, Qt::Key_PageUp);
        QCoreApplication::processEvents();
    }
    QSet<QString> dates;
    for (int r = 0; r < list->topLevelItemCount(); ++r) dates << list->topLevelItem(r)->text(1);
    // No row left blank (an unread row's date would count as one more), and the period's 96 study days, 11.03 to
    // 29.06, each with its rows.
    EXPECT_FALSE(dates.contains(QString()));
    EXPECT_EQ(dates.size(), days - 6);
    EXPECT_TRUE(dates.contains("29.06.2024"));
    EXPECT_FALSE(dates.contains("09.03.2024"));
}

TEST_F(JournalWindows, ProblemListOpensOnTheJournalsFirstDayWhileAJournalIsOpen) {
    settings::SaveSetting(kUser, "Osn", "True");
    frmListZam journal;
    journal.picker(0)->setDate(QDate(2024, 3, 1));
    frmProb w;
    EXPECT_FALSE(w.mainMode());
    EXPECT_EQ(w.picker()->date(), QDate(2024, 3, 1));
}

// Up and Down on the picker's month step the month and stay on it; the list refreshed in between leaves the
// section being edited alone.
TEST_F(JournalWindows, UpOnTheMonthOfTheProblemListsDateStepsTheMonth) {
    settings::SaveSetting(kUser, "Osn", "False");
    frmProb w;
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    QDateEdit* p = w.picker();
    ASSERT_EQ(p->date(), QDate(2024, 3, 5));
    auto* edit = p->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // A click on the month's name puts the cursor in the month.
    const QString text = edit->text();
    const int at = text.indexOf(QStringLiteral("марта"));
    ASSERT_GE(at, 0) << text.toStdString();
    const QFontMetrics fm = edit->fontMetrics();
    const int x = edit->contentsRect().left() + fm.horizontalAdvance(text.left(at)) + fm.horizontalAdvance(u'м') + 2;
    QTest::mouseClick(edit, Qt::LeftButton, {}, QPoint(x, edit->height() / 2));
    ASSERT_EQ(p->currentSection(), QDateTimeEdit::MonthSection);
    QTest::keyClick(p, Qt::Key_Up);
    EXPECT_EQ(p->date(), QDate(2024, 4, 5));
    QTest::keyClick(p, Qt::Key_Up);
    EXPECT_EQ(p->date(), QDate(2024, 5, 5));
    EXPECT_EQ(p->currentSection(), QDateTimeEdit::MonthSection);
    QTest::keyClick(p, Qt::Key_Down);
    EXPECT_EQ(p->date(), QDate(2024, 4, 5));
}

// The substitution journal driven by the keyboard: Enter in the first date goes to the second, Enter there to the
// list, Esc in the second back to the first; Enter on a row opens a board on the row's group, lesson and date.
TEST_F(JournalWindows, TheSubstitutionJournalsKeysLeadFromTheDatesToTheRowAndItsBoard) {
    settings::SaveSetting(kUser, "Osn", "True");
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {QDate(2024, 3, 4), QDate(2024, 6, 29)});
    InvalidateProjectCache();
    lesson(QDate(2024, 3, 7), 3, 2, 2, 2, 0, false, 0, 1);  // added to the current timetable: ИС-12, lesson 3
    frmListZam w;
    w.resize(1000, 440);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.picker(1)->setDate(QDate(2024, 3, 8));
    w.picker(0)->setDate(QDate(2024, 3, 4));
    QTreeWidget* list = w.list();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const auto on = [&](QWidget* target) {
        QWidget* f = w.focusWidget();
        return f && (f == target || target->isAncestorOf(f));
    };
    w.picker(0)->setFocus();
    QTest::keyClick(w.picker(0), Qt::Key_Return);
    EXPECT_TRUE(on(w.picker(1)));
    QTest::keyClick(w.picker(1), Qt::Key_Escape);
    EXPECT_TRUE(on(w.picker(0)));
    QTest::keyClick(w.picker(0), Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(w.picker(1), Qt::Key_Return);
    EXPECT_TRUE(on(list));
    // The dates the keys went through are as they were.
    EXPECT_EQ(w.picker(0)->date(), QDate(2024, 3, 4));
    EXPECT_EQ(w.picker(1)->date(), QDate(2024, 3, 8));

    EXPECT_EQ(list->topLevelItem(0)->text(1), "07.03.2024");
    EXPECT_EQ(list->topLevelItem(0)->text(4), "ИС-12");
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(0)).center());
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(settings::GetSetting(kUser, "Tip"), "1");
    EXPECT_EQ(settings::GetSetting(kUser, "ListIndex"), "1");
    EXPECT_EQ(settings::GetSetting(kUser, "Cur_data"), "07.03.2024");
    EXPECT_EQ(WorkingDate(), QDate(2024, 3, 5));

    // A period without substitutions: Enter in the empty list opens no board.
    w.picker(1)->setDate(QDate(2024, 3, 12));
    w.picker(0)->setDate(QDate(2024, 3, 11));
    ASSERT_EQ(list->topLevelItemCount(), 0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(boards, 1);
    EXPECT_EQ(settings::GetSetting(kUser, "Cur_data"), "07.03.2024");
}

// The problem list driven by the mouse and the keyboard in the shown window: «О» shows the main timetable's problems
// on the day of the cycle the boards last showed, «Т» the current timetable's from the working date; Enter in the
// date goes to the list and Esc in the list back to the date. The substitution journal's Esc in its list goes to its
// second date.
TEST_F(JournalWindows, TheProblemListsModeButtonsAndTheKeysBetweenItsDateAndList) {
    settings::SaveSetting(kUser, "Osn", "False");
    settings::SaveSetting(kUser, "Cur_data", "14.09.1999");  // Tuesday of the cycle's second week
    frmProb w;
    w.resize(900, 400);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const auto click = [&](const char* key) {
        QWidget* button = w.toolBar()->widgetForAction(w.toolBar()->findChild<QAction*>(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    const auto on = [&](QWidget* target) {
        QWidget* f = QApplication::focusWidget();
        return f && (f == target || target->isAncestorOf(f));
    };
    ASSERT_FALSE(w.mainMode());
    click("keyRas");
    EXPECT_TRUE(w.mainMode());
    EXPECT_EQ(w.picker()->date(), QDate(1999, 9, 14));
    EXPECT_EQ(w.picker()->displayFormat(), "dddd");
    click("keyCur");
    EXPECT_FALSE(w.mainMode());
    EXPECT_EQ(w.picker()->date(), QDate(2024, 3, 5));
    EXPECT_EQ(w.picker()->displayFormat(), "ddd dd MMMM yyyy");

    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.picker()->setFocus();
    QTest::keyClick(w.picker(), Qt::Key_Return);
    EXPECT_TRUE(on(w.list()));
    QTest::keyClick(w.list(), Qt::Key_Escape);
    EXPECT_TRUE(on(w.picker()));
    EXPECT_TRUE(w.isVisible());
    // Enter of the keypad leads on as Return does; Return with Ctrl leaves the keyboard in the date.
    QTest::keyClick(w.picker(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(on(w.picker()));
    QTest::keyClick(w.picker(), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(on(w.list()));

    frmListZam z;
    z.resize(1000, 440);
    z.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&z));
    z.list()->setFocus();
    QTest::keyClick(z.list(), Qt::Key_Escape);
    EXPECT_TRUE(on(z.picker(1)));
    EXPECT_TRUE(z.isVisible());
    // Esc in the last date goes back to the first, Return leads from the first date to the last and from the last,
    // as the keypad's Enter, to the list; Return with Ctrl leads nowhere.
    QTest::keyClick(z.picker(1), Qt::Key_Escape);
    EXPECT_TRUE(on(z.picker(0)));
    QTest::keyClick(z.picker(0), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_TRUE(on(z.picker(0)));
    QTest::keyClick(z.picker(0), Qt::Key_Return);
    EXPECT_TRUE(on(z.picker(1)));
    QTest::keyClick(z.picker(1), Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_TRUE(on(z.list()));
    EXPECT_TRUE(z.isVisible());
}

// The main window opens each list window by its kind through the journals' factories; in the substitution journal
// «!» opens the problem list beside it, and a second request brings the open window forward instead of a new one.
TEST_F(JournalWindows, TheMainWindowOpensEachListAndTheSubstitutionJournalsButtonTheProblemList) {
    InstallJournals();
    LoadNewDocHook = nullptr;
    testutil::Override<int> tipKept(TipLV, 0);
    frmMain main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const auto titles = [&] {
        QStringList out;
        for (QMdiSubWindow* sub : main.MDIArea->subWindowList())
            if (sub->widget()) out << sub->widget()->objectName();
        out.sort();
        return out;
    };
    TipLV = 2;
    main.LoadNewLV();
    ASSERT_EQ(titles(), QStringList{"frmListZam"});
    auto* journal = qobject_cast<frmListZam*>(main.MDIArea->subWindowList().first()->widget());
    ASSERT_NE(journal, nullptr);
    QWidget* problems = journal->toolBar()->widgetForAction(journal->toolBar()->findChild<QAction*>("keyProb"));
    ASSERT_NE(problems, nullptr);
    QTest::mouseClick(problems, Qt::LeftButton, {}, problems->rect().center());
    EXPECT_EQ(titles(), (QStringList{"frmListZam", "frmProb"}));
    for (int kind : {1, 4, 3}) {
        TipLV = kind;
        main.LoadNewLV();
    }
    EXPECT_EQ(titles(), (QStringList{"LView", "frmListZam", "frmOsnNagr", "frmProb"}));
    ASSERT_NE(main.MDIArea->activeSubWindow(), nullptr);
    EXPECT_EQ(main.MDIArea->activeSubWindow()->widget()->objectName(), "frmProb");
}

// The journals closed and opened again under the user's hands, as the check of the database does: each comes back
// as the user left it, not as a new window opens: the problem list in the mode and on the date the user chose, sorted
// as the user sorted it and on the user's row; the substitution journal over the user's period; the lesson journal
// with the query it was opened with, not the one the lesson query now builds.
TEST_F(JournalWindows, ReopenedTheJournalsComeBackAsTheUserLeftThem) {
    InstallJournals();
    LoadNewDocHook = nullptr;
    testutil::Override<int> tipKept(TipLV, 0);
    testutil::Override<QString> jurSqlKept(JurSQL);
    for (QString& c : frmSelect::UslSQL) c.clear();
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {QDate(2024, 3, 4), QDate(2024, 6, 30)});
    InvalidateProjectCache();
    exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, DATNN, DATKK) VALUES (1, 1, 1, 1, ?, ?)",
         {QDate(2024, 1, 1), QDate(2024, 6, 30)});
    const QDate thursday(2024, 3, 7), tuesday(2024, 3, 5);
    for (int ur = 1; ur <= 3; ++ur) lesson(thursday, ur, 1, 1, 0, 0);
    lesson(OsnDate(tuesday), 2, 1, 1, 1, 1, false, 1);
    lesson(tuesday, 2, 1, 2, 1, 0, false, 1);  // the teacher changed
    settings::SaveSetting(kUser, "Osn", "True");

    frmMain main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const auto window = [&main](const char* name) -> JournalFrame* {
        for (QMdiSubWindow* sub : main.MDIArea->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == QLatin1String(name))
                return qobject_cast<JournalFrame*>(sub->widget());
        return nullptr;
    };
    const auto rows = [](QTreeWidget* list, int column) {
        QStringList out;
        for (int r = 0; r < list->topLevelItemCount(); ++r) out << list->topLevelItem(r)->text(column);
        return out;
    };
    // The problem list: the current timetable's Thursday, sorted by lesson number downwards, on its second row.
    TipLV = 3;
    main.LoadNewLV();
    auto* problems = qobject_cast<frmProb*>(window("frmProb"));
    ASSERT_NE(problems, nullptr);
    ASSERT_TRUE(problems->mainMode());
    QWidget* current = problems->toolBar()->widgetForAction(problems->toolBar()->findChild<QAction*>("keyCur"));
    QTest::mouseClick(current, Qt::LeftButton, {}, current->rect().center());
    ASSERT_FALSE(problems->mainMode());
    problems->picker()->setDate(thursday);
    QTreeWidget* list = problems->list();
    ASSERT_EQ(rows(list, 2), (QStringList{"1", "2", "3"}));
    QHeaderView* header = list->header();
    const QPoint lessonHead(header->sectionViewportPosition(2) + header->sectionSize(2) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lessonHead);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, lessonHead);
    ASSERT_EQ(rows(list, 2), (QStringList{"3", "2", "1"}));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->topLevelItem(1)).center());
    ASSERT_EQ(list->currentItem()->text(2), "2");
    // The substitution journal over the week.
    TipLV = 2;
    main.LoadNewLV();
    auto* substitutions = qobject_cast<frmListZam*>(window("frmListZam"));
    ASSERT_NE(substitutions, nullptr);
    substitutions->picker(1)->setDate(QDate(2024, 3, 8));
    substitutions->picker(0)->setDate(QDate(2024, 3, 4));
    ASSERT_EQ(rows(substitutions->list(), 1), (QStringList{"05.03.2024", "07.03.2024", "07.03.2024", "07.03.2024"}));
    // The lesson journal of the second teacher.
    const QString query = SelectListSQL(" WHERE ((UROKI.IDP)=2)");
    JurSQL = query;
    main.OpenWindow("frmUROKI");
    auto* lessons = qobject_cast<frmUROKI*>(window("frmUROKI"));
    ASSERT_NE(lessons, nullptr);
    lessons->Form_Activate();
    ASSERT_EQ(rows(lessons->list(), 4), QStringList{"Петров"});

    const QList<frmMain::ChildWindowRecord> records = main.OpenChildWindows();
    ASSERT_EQ(records.size(), 3);
    ASSERT_TRUE(dbfile::CloseChildWindows());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(window("frmProb"), nullptr);
    now_ = now_.addSecs(2);
    main.ReopenChildWindows(records);

    problems = qobject_cast<frmProb*>(window("frmProb"));
    ASSERT_NE(problems, nullptr);
    EXPECT_FALSE(problems->mainMode());
    EXPECT_EQ(problems->picker()->date(), thursday);
    list = problems->list();
    EXPECT_EQ(rows(list, 2), (QStringList{"3", "2", "1"}));
    ASSERT_NE(list->currentItem(), nullptr);
    EXPECT_EQ(list->currentItem()->text(2), "2");
    substitutions = qobject_cast<frmListZam*>(window("frmListZam"));
    ASSERT_NE(substitutions, nullptr);
    EXPECT_EQ(substitutions->picker(0)->date(), QDate(2024, 3, 4));
    EXPECT_EQ(substitutions->picker(1)->date(), QDate(2024, 3, 8));
    EXPECT_EQ(rows(substitutions->list(), 1), (QStringList{"05.03.2024", "07.03.2024", "07.03.2024", "07.03.2024"}));
    lessons = qobject_cast<frmUROKI*>(window("frmUROKI"));
    ASSERT_NE(lessons, nullptr);
    EXPECT_EQ(lessons->listSQL(), query);
    EXPECT_EQ(rows(lessons->list(), 4), QStringList{"Петров"});
}

// «⏎» on the tool bar of the problem list and of the substitution journal, clicked with the mouse, opens a board on
// the row the user stands on, as Enter in the list does.
// The tool bar's «Enter» on an empty list still opens a board, on the day the window shows, leaving the board's
// object and cell as they were.
TEST_F(JournalWindows, TheToolBarsEnterButtonOnAnEmptyListOpensTheBoardOnTheDay) {
    settings::SaveSetting(kUser, "Osn", "False");
    settings::SaveSetting(kUser, "ListIndex", "5");
    settings::SaveSetting(kUser, "NV", "33");
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {QDate(2024, 3, 4), QDate(2024, 6, 29)});
    InvalidateProjectCache();
    frmProb problems;
    problems.picker()->setDate(QDate(2024, 3, 6));
    frmListZam substitutions;
    substitutions.picker(1)->setDate(QDate(2024, 3, 8));
    substitutions.picker(0)->setDate(QDate(2024, 3, 7));
    const struct {
        const char* what;
        JournalFrame* w;
        const char* day;
    } cases[] = {{"the problem list", &problems, "06.03.2024"},
                 {"the substitution journal", &substitutions, "07.03.2024"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boards = 0;
        c.w->resize(1000, 440);
        c.w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.w));
        ASSERT_EQ(c.w->list()->topLevelItemCount(), 0);
        QWidget* enter = c.w->toolBar()->widgetForAction(c.w->toolBar()->findChild<QAction*>("keyEnter"));
        ASSERT_NE(enter, nullptr);
        QTest::mouseClick(enter, Qt::LeftButton, {}, enter->rect().center());
        EXPECT_EQ(boards, 1);
        EXPECT_EQ(settings::GetSetting(kUser, "Cur_data"), c.day);
        EXPECT_EQ(settings::GetSetting(kUser, "ListIndex"), "5");
        EXPECT_EQ(settings::GetSetting(kUser, "NV"), "33");
        c.w->hide();
    }
}

TEST_F(JournalWindows, TheToolBarsEnterButtonOpensABoardOnTheUsersRow) {
    settings::SaveSetting(kUser, "Osn", "False");
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {QDate(2024, 3, 4), QDate(2024, 6, 29)});
    InvalidateProjectCache();
    lesson(QDate(2024, 3, 5), 2, 1, 1, 0, 0);  // ИС-11 without a classroom: a problem and an added lesson
    lesson(QDate(2024, 3, 5), 3, 2, 2, 0, 0);  // ИС-12 likewise
    frmProb problems;
    frmListZam substitutions;
    substitutions.picker(1)->setDate(QDate(2024, 3, 8));
    substitutions.picker(0)->setDate(QDate(2024, 3, 4));
    const struct {
        const char* what;
        JournalFrame* w;
        int groupColumn;
    } cases[] = {{"the problem list", &problems, 1}, {"the substitution journal", &substitutions, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boards = 0;
        c.w->resize(1000, 440);
        c.w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(c.w));
        QTreeWidget* list = c.w->list();
        ASSERT_EQ(list->topLevelItemCount(), 2);
        QTreeWidgetItem* second = list->topLevelItem(1);
        ASSERT_EQ(second->text(c.groupColumn), "ИС-12");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(second).center());
        QWidget* enter = c.w->toolBar()->widgetForAction(c.w->toolBar()->findChild<QAction*>("keyEnter"));
        ASSERT_NE(enter, nullptr);
        QTest::mouseClick(enter, Qt::LeftButton, {}, enter->rect().center());
        EXPECT_EQ(boards, 1);
        EXPECT_EQ(settings::GetSetting(kUser, "Tip"), "1");
        EXPECT_EQ(settings::GetSetting(kUser, "ListIndex"), "1");  // the second group
        EXPECT_EQ(settings::GetSetting(kUser, "Cur_data"), "05.03.2024");
        c.w->hide();
    }
}
