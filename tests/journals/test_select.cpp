// The lesson query builder and its value chooser: the conditions and display texts of a choice, the
// WHERE part and the two SQL texts, the count caption, and reading a display text back into a choice.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "journaldb.h"
#include "journals/frmSelDial.h"
#include "journals/frmSelect.h"
#include "journals/frmUROKI.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "testutil.h"

namespace {

// A chooser answer: marks the items with these texts (none: leaves the marks alone) and presses OK.
ui::Answer choose(const QStringList& texts) {
    // The texts are captured by value, because the answer runs later, when the chooser opens, and
    // choose has long returned by then.
    return ui::dialog([texts](QDialog* d) {
        auto* dial = static_cast<frmSelDial*>(d);
        for (int i = 0; i < dial->List1->count(); ++i)
            if (texts.contains(dial->List1->item(i)->text())) dial->List1->item(i)->setSelected(true);
        dial->OKButton->click();
        // The code that the OK handler left in the dialog is passed on as the answer, so the
        // caller sees what a real run of the dialog would return.
        return int(d->result());
    });
}

// Counts the journal windows by object name. Hidden ones are left out, so a journal that is closed
// but not yet deleted does not count.
int openJournals() {
    int n = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmUROKI") && w->isVisible()) ++n;
    return n;
}

// A window that deletes itself on closing does so through a posted event. Sending the
// DeferredDelete events here makes it go now, and not at some later turn of the event loop in the
// middle of another test.
void closeJournals() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QStringLiteral("frmUROKI")) w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Fixture for the builder tests. It adds teachers 7 and 9 to those of the base fixture and sets
// version 1 of the main timetable as the one in use; the expected SQL and counts below rest on
// these numbers.
class Select : public JournalDb {
protected:
    void SetUp() override {
        JournalDb::SetUp();
        // The conditions are static, so they outlive a window and are shared by all windows of the
        // class. Without this an earlier test's criteria would narrow the counts of the next one.
        for (QString& c : frmSelect::UslSQL) c.clear();
        exec("INSERT INTO SPPREP (IDP, FAMIO) VALUES (7, 'Сидоров')");
        exec("INSERT INTO SPPREP (IDP, FAMIO) VALUES (9, 'Яковлев')");
        // Record kinds of the main timetable compare IDR with this value, so lessons stored with
        // IDR 1 belong to the version in use and those with IDR 2 do not.
        rsRasp->Edit();
        rsRasp->setValue("VEROS", 1);
        rsRasp->Update();
    }
    void TearDown() override {
        // Journals go before the base fixture is torn down, while the data they show is still
        // there.
        closeJournals();
        JournalDb::TearDown();
    }
    // Selects criterion k's row and edits it through the chooser with the given answer.
    static void edit(frmSelect& w, int k, ui::Answer answer) {
        // The script has to exist before the click, since the chooser asks for its answer while
        // the click is still running. It ends with this method, so each edit serves one answer.
        ui::Script s{std::move(answer)};
        // Criteria are numbered from 1 and rows from 0: criterion 9 is row 8. UslSQL is indexed by
        // the criterion number itself, so its condition is UslSQL[9].
        w.Лист->setCurrentItem(w.Лист->topLevelItem(k - 1));
        w.toolClick("keyEdit");
    }
};

}  // namespace

TEST_F(Select, TwoTeachersAndTheCurrentLessonsMakeTheWhereTextAndTheCount) {
    const QDate d(2024, 3, 5);
    // The arguments after the date are lesson number, group, teacher, room, IDR (0 for the current
    // timetable, otherwise a version of the main one) and an optional ban flag.
    lesson(d, 1, 1, 7, 1, 0);
    lesson(d, 2, 1, 9, 1, 0);
    lesson(d, 3, 1, 9, 1, 0, true);            // a ban: not a lesson
    lesson(d, 4, 1, 1, 1, 0);                  // another teacher
    lesson(QDate(1999, 9, 7), 1, 1, 7, 1, 1);  // the main timetable
    frmSelect w;
    EXPECT_EQ(w.windowTitle(), "Выборка занятий");
    EXPECT_EQ(w.Лист->topLevelItem(9)->text(0), "Номер занятия");
    edit(w, 1, choose({"Сидоров", "Яковлев"}));
    edit(w, 11, choose({"Учебные занятия текущего расписания"}));
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "Сидоров ИЛИ Яковлев");
    EXPECT_EQ(w.Лист->topLevelItem(10)->text(1), "Учебные занятия текущего расписания");
    // Alternatives inside a criterion are joined by OR and the whole criterion gets its own
    // brackets; without them AND would bind tighter and tear the teachers apart. Criteria 2 to 10
    // are empty and leave no trace. The double spaces belong to the expected text.
    EXPECT_EQ(SelectWhere(frmSelect::UslSQL),
              " WHERE  (((UROKI.IDP)=7) OR ((UROKI.IDP)=9)) AND  ((((UROKI.IDR)=0) AND ((UROKI.ZP)=False)))");
    // The joins keep every row of UROKI, so a lesson whose teacher, group or room has no entry in
    // its book is still counted.
    EXPECT_EQ(frmSelect::ssql(),
              "SELECT Count(UROKI.ID) AS [Count-ID] FROM ((SPPREP RIGHT JOIN UROKI ON SPPREP.IDP = UROKI.IDP) LEFT "
              "JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA WHERE  "
              "(((UROKI.IDP)=7) OR ((UROKI.IDP)=9)) AND  ((((UROKI.IDR)=0) AND ((UROKI.ZP)=False)));");
    // Of the five rows the ban, the lesson of teacher 1 and the main timetable's lesson drop out.
    // Two remain, at two hours each, which gives 4.
    EXPECT_EQ(w.Результат->text(), "Запросу соответствует 2 занятий (запретов) или 4 часов.");
    auto rs = DB->OpenRecordset(frmSelect::ssql2(), dao::dbOpenSnapshot);
    QList<int> urs;
    for (; !rs->Eof(); rs->MoveNext()) urs << rs->value("UR").toInt();
    // Both rows share timetable and date, so the lesson number decides their order.
    EXPECT_EQ(urs, (QList<int>{1, 2}));
}

// The selection window opened again (after another database file, say) takes back its criteria, their conditions
// and the count they give; a state of a list of another length (an older program's) changes nothing.
TEST_F(Select, TheWindowOpenedAgainTakesBackItsCriteriaAndTheirCount) {
    const QDate d(2024, 3, 5);
    lesson(d, 1, 1, 7, 1, 0);
    lesson(d, 2, 1, 9, 1, 0);
    lesson(d, 4, 1, 1, 1, 0);
    frmSelect w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // The caption with no criteria set, over all three lessons; it is the yardstick for the
    // cleared window and for the rejected state further down.
    const QString all = w.Результат->text();
    edit(w, 1, choose({"Сидоров"}));
    const QString one = w.Результат->text();
    ASSERT_EQ(one, "Запросу соответствует 1 занятий (запретов) или 2 часов.");
    // Taken while the teacher is still chosen. The clearing that follows empties the window and
    // the static conditions, so whatever comes back later can come from this map alone.
    const QVariantMap state = w.viewState();
    QTest::keyClick(w.Лист, Qt::Key_Delete, Qt::ControlModifier);  // every criterion cleared
    ASSERT_EQ(w.Результат->text(), all);
    ASSERT_EQ(w.Лист->topLevelItem(0)->text(1), "");

    QVariantMap older = state;
    // Only the list of texts is shortened and the rest of the map stays valid. The first text
    // would fit row 0, yet it must not be taken over, as a partly restored query would be neither
    // the old nor the new one.
    older["texts"] = QStringList{"Сидоров", "", ""};
    w.restoreView(older);
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "");
    EXPECT_EQ(w.Результат->text(), all);
    w.restoreView(state);
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "Сидоров");
    EXPECT_EQ(w.Результат->text(), one);
    // The display text is not enough: the condition behind it had been emptied too and has to be
    // back for the count to be right.
    EXPECT_EQ(SelectWhere(frmSelect::UslSQL), " WHERE  (((UROKI.IDP)=7))");
}

// The rows are inserted out of order on purpose. IDR descending puts version 2 before version 1
// and the current timetable (0) last; within it 05.03 comes before 06.03, and on 05.03 lesson 1
// before lesson 2, though it was inserted later.
TEST_F(Select, TheListSqlPutsTheMainTimetableFirstThenDateAndLesson) {
    lesson(QDate(2024, 3, 6), 1, 1, 1, 1, 0);
    lesson(QDate(2024, 3, 5), 2, 1, 1, 1, 0);
    lesson(QDate(2024, 3, 5), 1, 1, 1, 1, 0);
    lesson(QDate(1999, 9, 7), 3, 2, 2, 2, 1, true);
    // Room 0 is given here, and the row must still be listed and counted.
    lesson(QDate(1999, 9, 6), 4, 2, 2, 0, 2);
    EXPECT_TRUE(frmSelect::ssql2().endsWith("SPPRED.IDD  ORDER BY UROKI.IDR DESC , UROKI.DAT, UROKI.UR;"));
    auto rs = DB->OpenRecordset(frmSelect::ssql2(), dao::dbOpenSnapshot);
    QStringList seen;
    for (; !rs->Eof(); rs->MoveNext())
        seen << rs->value("TRASP").toString() + "/" + rs->value("URT").toString() + "/" + rs->value("TZAP").toString();
    EXPECT_EQ(seen, (QStringList{"Основное (вер.2)/4/Занятие", "Основное (вер.1)/3/Запрет", "Текущее/1/Занятие",
                                 "Текущее/2/Занятие", "Текущее/1/Занятие"}));
    // With no criteria the count takes in everything: both timetables, both versions and the ban.
    EXPECT_EQ(GetFieldValue(frmSelect::ssql(), "[Count-ID]").toInt(), 5);
}

// Hours are the number of records times the hours per lesson, 15 * 2 = 30. At one hour per lesson
// both numbers would be equal, so the caption leaves the hours out.
TEST_F(Select, TheCountLabelShowsHoursAndWarnsWhenNothingMatches) {
    struct Case {
        qint64 n;
        int chasUr;
        const char* text;
    };
    for (const Case& c : {Case{15, 2, "Запросу соответствует 15 занятий (запретов) или 30 часов."},
                          Case{0, 2, "Запросу соответствует 0 занятий (запретов) или 0 часов."},
                          Case{15, 1, "Запросу соответствует 15 занятий (запретов)."}})
        EXPECT_EQ(CountCaption(c.n, c.chasUr), QString::fromUtf8(c.text));

    // No lesson exists yet, so the new window counts 0: the label takes its warning colours and
    // the journal button is disabled.
    frmSelect w;
    EXPECT_EQ(w.Результат->palette().color(QPalette::Window), QColor(203, 191, 44));
    EXPECT_EQ(w.Результат->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    EXPECT_FALSE(w.Поиск->isEnabled());
    EXPECT_EQ(w.Поиск->text(), "Журнал занятий (F9)");
    // The tool bar's command is a second way to the journal besides the disabled button, and it
    // must refuse an empty result too.
    w.toolClick("keyAnl");
    EXPECT_EQ(openJournals(), 0);

    // The remainder keeps the lesson numbers within 1 to 8: i = 7 gives 8 and i = 8 starts again
    // at 1. Seven numbers therefore occur twice, and each record is still counted by itself.
    for (int i = 0; i < 15; ++i) lesson(QDate(2024, 3, 5), 1 + i % 8, 1, 1, 1, 0);
    // The lessons were written past the window, so it has to be told to count again.
    w.Ref();
    EXPECT_EQ(w.Результат->text(), "Запросу соответствует 15 занятий (запретов) или 30 часов.");
    EXPECT_NE(w.Результат->palette().color(QPalette::Window), QColor(203, 191, 44));
    EXPECT_TRUE(w.Поиск->isEnabled());
    // Button, F9 and tool bar each open a further journal and do not bring an open one forward,
    // hence the counts 1, 2 and 3.
    w.Поиск->click();
    EXPECT_EQ(openJournals(), 1);
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QCoreApplication::sendEvent(w.Лист, &f9);
    EXPECT_EQ(openJournals(), 2);
    w.toolClick("keyAnl");
    EXPECT_EQ(openJournals(), 3);
}

TEST_F(Select, DeleteKeysClearOneRowOrAllAndOtherModifiersOnlyRecount) {
    lesson(QDate(2024, 3, 5), 1, 1, 7, 1, 0);
    frmSelect w;
    edit(w, 1, choose({"Сидоров"}));
    edit(w, 2, choose({"ИС-11"}));
    edit(w, 3, choose({"0 (группа полностью)"}));
    // Zero is a value to search for here and must not be mistaken for an empty criterion, which
    // has an empty string as its condition.
    EXPECT_EQ(frmSelect::UslSQL[3], "((UROKI.IDGG)=0)");
    // The event is sent straight to the list, so the window needs neither to be shown nor to have
    // the focus.
    const auto key = [&](int row, Qt::KeyboardModifiers mods) {
        w.Лист->setCurrentItem(w.Лист->topLevelItem(row - 1));
        QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, mods);
        QCoreApplication::sendEvent(w.Лист, &del);
    };
    key(1, Qt::ShiftModifier);
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "Сидоров");
    // The main window's "Удалить строку", meant for a reference book's tool bar, leaves the builder alone.
    static_cast<ChildWindow&>(w).Toolbar1_ButtonClick("keyDel");
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "Сидоров");
    key(1, Qt::NoModifier);
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "");
    // Text and condition are separate stores and have to be emptied together, while the
    // neighbouring criterion keeps both.
    EXPECT_EQ(frmSelect::UslSQL[1], "");
    EXPECT_EQ(frmSelect::UslSQL[2], "((UROKI.IDG)=1)");
    // Row 2 is current, but criterion 3 is set as well, so the empty WHERE part below shows that
    // Ctrl+Delete reaches beyond the current row.
    key(2, Qt::ControlModifier);
    EXPECT_EQ(w.Лист->topLevelItem(1)->text(1), "");
    // With no condition left the result is an empty string and not a bare WHERE, which would make
    // the SQL invalid.
    EXPECT_EQ(SelectWhere(frmSelect::UslSQL), "");
}

TEST_F(Select, CancelKeepsTheRowAndAnEmptyOkClearsIt) {
    frmSelect w;
    edit(w, 1, choose({"Сидоров"}));
    edit(w, 1, ui::dialog([](QDialog* d) {
             static_cast<frmSelDial*>(d)->CancelButton->click();
             return int(d->result());
         }));
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "Сидоров");
    EXPECT_EQ(frmSelect::UslSQL[1], "((UROKI.IDP)=7)");
    // Reopened, the single teacher is the current, unmarked item: OK takes it again.
    edit(w, 1, ui::dialog([](QDialog* d) {
             auto* dial = static_cast<frmSelDial*>(d);
             // A text without ИЛИ is restored as the current item without a mark, as the case
             // "Петров" of RestoreListChoice shows in the next test.
             EXPECT_TRUE(dial->List1->selectedItems().isEmpty());
             EXPECT_EQ(dial->List1->currentItem()->text(), "Сидоров");
             dial->OKButton->click();
             return int(d->result());
         }));
    EXPECT_EQ(frmSelect::UslSQL[1], "((UROKI.IDP)=7)");
    // With nothing marked and no current item the criterion is cleared.
    edit(w, 1, ui::dialog([](QDialog* d) {
             auto* dial = static_cast<frmSelDial*>(d);
             // Clearing the selection model drops the current item along with the marks. The
             // list's clearSelection would leave the current item, and OK would take that one as
             // the choice.
             dial->List1->selectionModel()->clear();
             dial->OKButton->click();
             return int(d->result());
         }));
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "");
    EXPECT_EQ(frmSelect::UslSQL[1], "");
}

// RestoreListChoice turns a display text back into row numbers. Several names are marked if they
// stand in the text in the list's order; "Петров ИЛИ Иванов" has them reversed and marks nothing.
TEST_F(Select, ReopeningTheChooserMarksTheEarlierChoiceAgain) {
    const QStringList items{"Иванов", "Петров", "Сидоров", "Яковлев"};
    struct Case {
        const char* text;
        QList<int> marked;
        // The row to make current, or -1 for none. After several matches it is the row behind the
        // last one, held to the end of the list: marks 0 and 1 give 2, marks 2 and 3 give 3. An
        // unknown name ends on the last row, too.
        int current;
    };
    for (const Case& c :
         {Case{"Сидоров ИЛИ Яковлев", {2, 3}, 3}, Case{"Иванов ИЛИ Петров", {0, 1}, 2}, Case{"Петров", {}, 1},
          Case{"Кузнецов", {}, 3}, Case{"Петров ИЛИ Иванов", {}, 3}, Case{"", {}, -1}}) {
        const RestoredChoice r = RestoreListChoice(QString::fromUtf8(c.text), items);
        EXPECT_EQ(r.marked, c.marked) << c.text;
        EXPECT_EQ(r.current, c.current) << c.text;
    }

    // The round trip through the chooser: two teachers come back marked, the later one current.
    frmSelect w;
    edit(w, 1, choose({"Сидоров", "Яковлев"}));
    edit(w, 1, ui::dialog([](QDialog* d) {
             auto* dial = static_cast<frmSelDial*>(d);
             EXPECT_EQ(dial->windowTitle(), "Преподаватели");
             QStringList marked;
             for (QListWidgetItem* i : dial->List1->selectedItems()) marked << i->text();
             // Sorted because selectedItems promises no particular order.
             marked.sort();
             EXPECT_EQ(marked, (QStringList{"Сидоров", "Яковлев"}));
             EXPECT_EQ(dial->List1->currentItem()->text(), "Яковлев");
             dial->OKButton->click();
             return int(d->result());
         }));
    // Pressing OK on the restored marks must build the same condition again, so that opening and
    // confirming the chooser changes nothing.
    EXPECT_EQ(frmSelect::UslSQL[1], "((UROKI.IDP)=7) OR ((UROKI.IDP)=9)");
}

// The kinds are numbered by their row: 0 and 1 are lessons of the current and the main timetable,
// 2 and 3 the bans of each. Marks win over the current row, so {1, 2} with row 0 current ignores
// row 0; without marks the current row counts, and -1 gives no condition. The version is passed in
// as 3, apart from the fixture's 1.
TEST_F(Select, RecordKindsOfTheMainTimetableTakeTheVersionInUse) {
    struct Case {
        QList<int> marked;
        int current;
        const char* sql;
    };
    for (const Case& c :
         {Case{{1, 2}, 0, "(((UROKI.IDR)=3) AND ((UROKI.ZP)=False)) OR (((UROKI.IDR)=0) AND ((UROKI.ZP)=True))"},
          Case{{}, 3, "(((UROKI.IDR)=3) AND ((UROKI.ZP)=True))"}, Case{{}, -1, ""}})
        EXPECT_EQ(RecordKindCondition(c.marked, c.current, 3), QString::fromUtf8(c.sql));
}

TEST_F(Select, TheFourDateOptionsCompareMainLessonsWithTheirReferenceDays) {
    // The index is that of the chooser's date box: 0 exact, 1 before, 2 after, 3 and 4 the two
    // ends of the period. Five different days make a mixed-up box show.
    const std::array<QDate, 5> dates{QDate(2024, 3, 5), QDate(2024, 3, 6), QDate(2024, 3, 7), QDate(2024, 3, 1),
                                     QDate(2024, 3, 31)};
    // A cycle of one week: the reference day is the weekday of the first week, 06.09.1999 a Monday.
    const auto osn = [](const QDate& d) { return QDate(1999, 9, 6).addDays(d.dayOfWeek() - 1); };
    struct Case {
        int option;
        const char* text;
        const char* sql;
    };
    // Current lessons are compared by their real date, main ones (IDR > 0) by the reference day.
    // 05.03.2024 is a Tuesday, so it becomes 06.09.1999 plus 1 day, 07.09; the period's ends, a
    // Friday and a Sunday, become 10.09 and 12.09. The SQL dates are written month first:
    // #03/05/2024# is 5 March.
    for (const Case& c : {
             Case{0, "Дата точно: 05.03.2024",
                  "(((UROKI.DAT)=#03/05/2024#) AND ((UROKI.IDR)=0)) OR (((UROKI.IDR)>0) AND "
                  "((UROKI.DAT)=#09/07/1999#))"},
             Case{1, "Раньше: 06.03.2024",
                  "(((UROKI.DAT)<#03/06/2024#) AND ((UROKI.IDR)=0)) OR (((UROKI.IDR)>0) AND "
                  "((UROKI.DAT)<#09/08/1999#))"},
             Case{2, "Позже: 07.03.2024",
                  "(((UROKI.DAT)>#03/07/2024#) AND ((UROKI.IDR)=0)) OR (((UROKI.IDR)>0) AND "
                  "((UROKI.DAT)>#09/09/1999#))"},
             Case{3, "C: 01.03.2024 по: 31.03.2024",
                  "(((UROKI.DAT)>=#03/01/2024#) AND ((UROKI.DAT)<=#03/31/2024#) AND ((UROKI.IDR)=0)) OR "
                  "(((UROKI.IDR)>0) AND ((UROKI.DAT)>=#09/10/1999#) AND ((UROKI.DAT)<=#09/12/1999#))"},
         }) {
        const Choice ch = DateChoice(c.option, dates, osn);
        EXPECT_EQ(ch.text, QString::fromUtf8(c.text));
        EXPECT_EQ(ch.sql, QString::fromUtf8(c.sql));
        // Read back, the text gives the same option and its dates.
        DateState defaults;
        const DateState st = RestoreDateChoice(ch.text, defaults);
        EXPECT_EQ(st.option, c.option);
        // The display text carries no dates but those of its own option, so no other box is
        // compared. Option 3 fills two boxes, and the second is checked below.
        EXPECT_EQ(st.dates[std::min(c.option, 3)], dates[std::min(c.option, 3)]);
        if (c.option == 3) {
            EXPECT_EQ(st.dates[4], dates[4]);
        }
    }
    // The Cyrillic letter looks the same but has the code 1057, so comparing the number is what
    // tells them apart.
    EXPECT_EQ(DateChoice(3, dates, osn).text.at(0).unicode(), 67);  // the Latin C

    // Through the chooser, with the program's own reference calendar (a cycle of two weeks from 04.03.2024).
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0", {QDate(2024, 3, 4), QDate(2024, 6, 30)});
    // The row was changed by plain SQL, so settings kept from earlier have to be dropped before
    // the calendar is asked.
    InvalidateProjectCache();
    lesson(QDate(2024, 3, 12), 1, 1, 1, 1, 0);
    lesson(QDate(1999, 9, 14), 1, 1, 1, 1, 1);  // week 2, Tuesday
    lesson(QDate(1999, 9, 7), 2, 1, 1, 1, 1);   // week 1, Tuesday
    frmSelect w;
    edit(w, 9, ui::dialog([](QDialog* d) {
             auto* dial = static_cast<frmSelDial*>(d);
             // The chooser need not be on the screen here; isVisibleTo asks whether the list would
             // show if the dialog did.
             EXPECT_FALSE(dial->List1->isVisibleTo(dial));
             dial->Op1[0]->click();
             dial->DT1[0]->setDate(QDate(2024, 3, 12));
             dial->OKButton->click();
             return int(d->result());
         }));
    EXPECT_EQ(w.Лист->topLevelItem(8)->text(1), "Дата точно: 12.03.2024");
    // 12.03.2024 is 8 days after the start of the cycle, the Tuesday of week 2, and 8 days after
    // 06.09.1999 is 14.09. The current lesson and the main lesson of 14.09 match, that of 07.09
    // does not: 2.
    EXPECT_EQ(GetFieldValue(frmSelect::ssql(), "[Count-ID]").toInt(), 2);
    edit(w, 9, ui::dialog([](QDialog* d) {
             auto* dial = static_cast<frmSelDial*>(d);
             // The option and its date come back from the display text of the row, the same way as
             // in the table above.
             EXPECT_TRUE(dial->Op1[0]->isChecked());
             EXPECT_EQ(dial->DT1[0]->date(), QDate(2024, 3, 12));
             dial->Op1[3]->click();
             // Choosing an option leaves its own boxes open for input: the period closes box 0 and
             // opens box 4.
             EXPECT_FALSE(dial->DT1[0]->isEnabled());
             EXPECT_TRUE(dial->DT1[4]->isEnabled());
             dial->DT1[3]->setDate(QDate(2024, 3, 4));
             dial->DT1[4]->setDate(QDate(2024, 3, 10));
             dial->OKButton->click();
             return int(d->result());
         }));
    EXPECT_EQ(w.Лист->topLevelItem(8)->text(1), "C: 04.03.2024 по: 10.03.2024");
    // 04.03 to 10.03 is week 1 of the cycle, in reference days 06.09 to 12.09.1999. The main
    // lesson of 07.09 falls inside; 12.03 and 14.09 lie outside.
    EXPECT_EQ(GetFieldValue(frmSelect::ssql(), "[Count-ID]").toInt(), 1);
}

// The date chooser opens its period on the study period of the settings row; with that row removed by another
// program it opens the period on the day the other boxes show, and the usage log says why.
TEST_F(Select, WithoutTheSettingsRowTheDateChoosersPeriodFallsBackToTheDay) {
    // A period of ten months is set first, so that a chooser still using it could not be taken for
    // one that fell back to a single day.
    rsRasp->Edit();
    rsRasp->setValue("DATNT", QDate(2023, 9, 1));
    rsRasp->setValue("DATKT", QDate(2024, 6, 30));
    rsRasp->Update();
    // Run on the raw SQLite handle, past the program's own database layer, as a deletion by
    // another program would be.
    ASSERT_EQ(sqlite3_exec(DB->handle(), "DELETE FROM RASP;", nullptr, nullptr, nullptr), SQLITE_OK);
    // The old log goes first, so the line looked for at the end must have been written after this
    // point.
    QFile::remove(dir_.file("logger"));
    frmSelect w;
    QDate day, from, to;
    // The days are copied out through references while the dialog lives; edit returns after the
    // answer has run, so they are filled when compared.
    edit(w, 9, ui::dialog([&](QDialog* d) {
             auto* dial = static_cast<frmSelDial*>(d);
             day = dial->DT1[0]->date();
             from = dial->DT1[3]->date();
             to = dial->DT1[4]->date();
             dial->CancelButton->click();
             return int(d->result());
         }));
    EXPECT_EQ(from, day);
    EXPECT_EQ(to, day);
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    // The file name is matched and the number after the colon is left open, so that edits to that
    // source do not break the test.
    EXPECT_TRUE(log.contains("шаг frmSelDial.cpp:")) << log.toStdString();
}

TEST_F(Select, TheChoosersListsFollowTheSettings) {
    // These globals shape the list: with NulUr it runs from 0 to KolUr, so 3 gives the four
    // entries 0, 1, 2 and 3; without it the list starts at 1.
    NulUr = true;
    KolUr = 3;
    frmSelect w;
    edit(w, 10, ui::dialog([](QDialog* d) {
             auto* dial = static_cast<frmSelDial*>(d);
             EXPECT_EQ(dial->windowTitle(), "Номера занятий");
             EXPECT_EQ(dial->List1->count(), 4);
             EXPECT_EQ(dial->List1->item(0)->text(), "0");
             // Row 3 is lesson 3 because lesson 0 takes the first row.
             dial->List1->item(3)->setSelected(true);
             dial->OKButton->click();
             return int(d->result());
         }));
    EXPECT_EQ(frmSelect::UslSQL[10], "((UROKI.UR)=3)");
    NulUr = false;
    edit(w, 10, ui::dialog([](QDialog* d) {
             EXPECT_EQ(static_cast<frmSelDial*>(d)->List1->item(0)->text(), "1");
             static_cast<frmSelDial*>(d)->CancelButton->click();
             return int(d->result());
         }));
}

namespace {
// Kept at namespace level because the recorder is a plain function and cannot capture a test's
// locals. Two tests share the list, and each empties it before it counts.
QStringList g_opened;
void recordOpened(const QString& path) { g_opened << path; }
}  // namespace

// The chooser's keys on the shown chooser: F1 opens the manual beside the program and leaves the chooser open with
// its marks; Escape then ends it as Отмена does, the criterion's row as it was.
TEST_F(Select, TheChoosersF1OpensTheManualAndEscapeCancels) {
    const QString manual = dir_.file("Руководство пользователя.pdf");
    // A PDF header is enough: the recorder takes the path, and nothing reads the content.
    testutil::writeFile(manual, "%PDF-1.4\n");
    g_opened.clear();
    shell::setOpenRecorder(&recordOpened);
    frmSelect w;
    edit(w, 1, choose({"Сидоров"}));
    edit(w, 1, ui::dialog([&](QDialog* d) {
             auto* dial = static_cast<frmSelDial*>(d);
             // The answer runs in place of the dialog's own loop, so the dialog has to be shown by
             // hand before keys and mouse clicks can reach it.
             d->show();
             EXPECT_TRUE(QTest::qWaitForWindowExposed(d, 20000));
             // Reopened with a single teacher, the chooser has no marks. This one gives F1
             // something to lose, and Escape something to discard.
             dial->List1->item(1)->setSelected(true);
             const auto marked = dial->List1->selectedItems();
             QTest::keyClick(d, Qt::Key_F1);
             EXPECT_EQ(g_opened, QStringList{manual});
             EXPECT_TRUE(d->isVisible());
             // The «Помощь» button opens it as F1 does.
             QTest::mouseClick(dial->Комманда2, Qt::LeftButton);
             // The path is in the list twice now: once from the key and once from the button.
             EXPECT_EQ(g_opened, (QStringList{manual, manual}));
             EXPECT_TRUE(d->isVisible());
             EXPECT_EQ(dial->List1->selectedItems(), marked);
             QTest::keyClick(d, Qt::Key_Escape);
             EXPECT_FALSE(d->isVisible());
             return int(d->result());
         }));
    // From here on opened paths are dropped and no longer added to g_opened.
    shell::setOpenRecorder([](const QString&) {});
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "Сидоров");
    EXPECT_EQ(frmSelect::UslSQL[1], "((UROKI.IDP)=7)");
}

// The criteria on the reference books joined to the lessons: each chooser lists its book, a click on an entry and
// Enter pick it, and the builder counts the lessons of that entry; Esc and the title bar's close leave the
// criterion as it was.
TEST_F(Select, EachReferenceBookCriterionPicksItsLessonsByClickAndEnter) {
    exec("INSERT INTO SPOTD (IDO, KOD, NAIM, SOKR) VALUES (1, '09.02.07', 'Программирование', 'П')");
    exec("INSERT INTO SPOTD (IDO, KOD, NAIM, SOKR) VALUES (2, '38.02.01', 'Экономика', 'Э')");
    // Ties group 1 to speciality 1 and group 2 to speciality 2, so choosing a speciality singles
    // out one group's lessons.
    exec("UPDATE SPGRUP SET IDO=IDG");
    exec("INSERT INTO SPKAF (IDK, NAIM) VALUES (1, 'Информатики')");
    exec("INSERT INTO SPKAF (IDK, NAIM) VALUES (2, 'Экономики')");
    // Teacher 1 belongs to department 1 and everyone else to department 2, so department 2 must
    // find both lessons of Петров.
    exec("UPDATE SPPREP SET IDK=IIf(IDP=1, 1, 2)");
    exec("INSERT INTO SPAUD (IDT, NAIM) VALUES (1, 'Лекционная')");
    exec("INSERT INTO SPAUD (IDT, NAIM) VALUES (2, 'Компьютерный класс')");
    exec("INSERT INTO SPPRED (IDD, NAIM) VALUES (2, 'Физика')");
    const QDate d(2024, 3, 5);
    lesson(d, 1, 1, 1, 1, 0);  // ИС-11, Иванов, 101, Математика
    lesson(d, 2, 2, 2, 2, 0);  // ИС-12, Петров, 202, Математика
    lesson(d, 3, 1, 2, 1, 0);  // ИС-11, Петров, 101, then Физика
    // The lesson helper takes no subject, so the third lesson gets its own afterwards.
    exec("UPDATE UROKI SET IDD=2 WHERE UR=3");
    struct Case {
        int criterion;
        const char* caption;
        qint32 key;  // the entry picked, by its key
        const char* sql;
        int lessons;
    };
    // The expected counts follow from the three lessons: room 2 and speciality 2 have lesson 2,
    // subject 2 has lesson 3, department 2 has lessons 2 and 3, and room type 1 has the two
    // lessons in room 101.
    const Case cases[] = {
        {4, "Аудитории", 2, "((UROKI.IDA)=2)", 1},
        {5, "Дисциплины", 2, "((UROKI.IDD)=2)", 1},
        {6, "Кафедры", 2, "((SPPREP.IDK)=2)", 2},
        {7, "Специальности", 2, "((SPGRUP.IDO)=2)", 1},
        {8, "Типы аудиторий", 1, "((SPKAUD.IDT)=1)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Emptied before each window is made, so that the count reflects this case's criterion and
        // not those of the earlier cases as well.
        for (QString& u : frmSelect::UslSQL) u.clear();
        frmSelect w;
        QString caption;
        edit(w, c.criterion, ui::dialog([&](QDialog* dlg) {
                 auto* dial = static_cast<frmSelDial*>(dlg);
                 caption = dial->windowTitle();
                 dial->show();
                 EXPECT_TRUE(QTest::qWaitForWindowExposed(dial));
                 QListWidgetItem* wanted = nullptr;
                 // The entry is found by its key and not by row or text, so the order in which a
                 // book is listed does not matter.
                 for (int i = 0; i < dial->List1->count(); ++i)
                     if (dial->List1->item(i)->data(Qt::UserRole).toInt() == c.key) wanted = dial->List1->item(i);
                 EXPECT_TRUE(wanted);
                 // EXPECT does not stop the answer, and ASSERT cannot be used in a function that
                 // returns a value. Leaving here avoids using a null item; the checks after the
                 // edit then fail on their own.
                 if (!wanted) return int(QDialog::Rejected);
                 // visualItemRect gives coordinates of the viewport, so the click goes there and
                 // not to the list widget, whose frame would shift it.
                 QTest::mouseClick(dial->List1->viewport(), Qt::LeftButton, {},
                                   dial->List1->visualItemRect(wanted).center());
                 QTest::keyClick(dial->List1, Qt::Key_Return);
                 return int(dlg->result());
             }));
        EXPECT_EQ(caption, QString::fromUtf8(c.caption));
        EXPECT_EQ(frmSelect::UslSQL[c.criterion], QString::fromUtf8(c.sql));
        EXPECT_EQ(w.Результат->text(), QStringLiteral("Запросу соответствует %1 занятий (запретов) или %2 часов.")
                                           .arg(c.lessons)
                                           .arg(c.lessons * 2));

        // Esc, and the close button of the title bar, keep the choice.
        for (const bool viaEsc : {true, false}) {
            SCOPED_TRACE(viaEsc ? "Esc" : "close");
            edit(w, c.criterion, ui::dialog([&](QDialog* dlg) {
                     auto* dial = static_cast<frmSelDial*>(dlg);
                     dial->show();
                     EXPECT_TRUE(QTest::qWaitForWindowExposed(dial));
                     dial->List1->clearSelection();
                     if (viaEsc)
                         QTest::keyClick(dial, Qt::Key_Escape);
                     else
                         dial->close();
                     EXPECT_FALSE(dial->isVisible());
                     return int(dlg->result());
                 }));
            // The condition alone would not prove a cancel: the earlier choice is the current
            // item, and OK would take it again with the same SQL. The flag tells the two apart.
            EXPECT_FALSE(DialOK);
            EXPECT_EQ(frmSelect::UslSQL[c.criterion], QString::fromUtf8(c.sql));
        }
    }
}

// The record kind's chooser lists the four kinds: a click and Enter pick one, Ctrl+click adds another; the main
// timetable's kinds take the version in use, and the count follows.
TEST_F(Select, TheRecordKindChooserPicksKindsByClickAndEnter) {
    const QDate d(2024, 3, 5);
    lesson(d, 1, 1, 1, 1, 0);        // a lesson of the current timetable
    lesson(d, 2, 1, 1, 1, 1);        // of the main one, the version in use
    lesson(d, 3, 1, 1, 1, 2);        // of another version
    lesson(d, 4, 1, 1, 1, 0, true);  // a ban of the current timetable
    frmSelect w;
    // Opens the chooser for the record kind, clicks the given entries, confirms with Enter and
    // returns all the texts it listed, so one call can check both the list and the choice.
    const auto pick = [&](const QStringList& texts) {
        QStringList listed;
        edit(w, 11, ui::dialog([&](QDialog* dlg) {
                 auto* dial = static_cast<frmSelDial*>(dlg);
                 dial->show();
                 EXPECT_TRUE(QTest::qWaitForWindowExposed(dial));
                 for (int i = 0; i < dial->List1->count(); ++i) listed << dial->List1->item(i)->text();
                 dial->List1->clearSelection();
                 for (const QString& t : texts) {
                     const auto found = dial->List1->findItems(t, Qt::MatchExactly);
                     EXPECT_EQ(found.size(), 1) << t.toStdString();
                     // Skips a text that was not found, since found[0] on an empty list would be
                     // out of range; the check above has already reported it.
                     if (found.isEmpty()) continue;
                     // A plain click replaces the selection, so it is right for the first text;
                     // the others need Ctrl to be added to it.
                     QTest::mouseClick(dial->List1->viewport(), Qt::LeftButton,
                                       t == texts.first() ? Qt::KeyboardModifiers{} : Qt::ControlModifier,
                                       dial->List1->visualItemRect(found[0]).center());
                 }
                 QTest::keyClick(dial->List1, Qt::Key_Return);
                 EXPECT_FALSE(dial->isVisible());
                 return int(dlg->result());
             }));
        return listed;
    };
    // The order matters and not just the texts: the row number is what RecordKindCondition turns
    // into SQL.
    EXPECT_EQ(pick({"Учебные занятия основного расписания"}),
              (QStringList{"Учебные занятия текущего расписания", "Учебные занятия основного расписания",
                           "Запреты текущего расписания", "Запреты основного расписания"}));
    EXPECT_EQ(frmSelect::UslSQL[11], "(((UROKI.IDR)=1) AND ((UROKI.ZP)=False))");
    EXPECT_EQ(w.Лист->topLevelItem(10)->text(1), "Учебные занятия основного расписания");
    // Version 1 is in use, so lesson 2 is found and lesson 3, of version 2, is not.
    EXPECT_EQ(GetFieldValue(frmSelect::ssql(), "[Count-ID]").toInt(), 1);
    pick({"Учебные занятия текущего расписания", "Запреты текущего расписания"});
    EXPECT_EQ(frmSelect::UslSQL[11],
              "(((UROKI.IDR)=0) AND ((UROKI.ZP)=False)) OR (((UROKI.IDR)=0) AND ((UROKI.ZP)=True))");
    // Lesson 1 and the ban stored as number 4 both have IDR 0 and differ in ZP, so the two
    // conditions joined by OR find one record each.
    EXPECT_EQ(GetFieldValue(frmSelect::ssql(), "[Count-ID]").toInt(), 2);
}

// The builder's tool bar clicked with the mouse in the shown window: «Открыть словарь» opens the chooser for the
// current row, «Очистить строку» clears that row, «Очистить все строки!» clears every row, «Журнал занятий» opens the
// lesson journal once something matches; each click leaves its line in the usage log.
TEST_F(Select, TheToolBarsButtonsClickedWithTheMouse) {
    lesson(QDate(2024, 3, 5), 1, 1, 7, 1, 0);
    frmSelect w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // Looks up the action by its object name and clicks the button that the tool bar made for it.
    // This takes the user's way through the button, where toolClick names the command directly.
    const auto click = [&](const char* key) {
        QAction* a = w.Toolbar1->findChild<QAction*>(QString::fromLatin1(key));
        QWidget* button = w.Toolbar1->widgetForAction(a);
        EXPECT_TRUE(button && button->isVisible()) << key;
        if (button) QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    };
    // The file is read anew at every call, as each click adds to it.
    const auto log = [&] { return QString::fromUtf8(testutil::readFile(dir_.file("logger"))); };
    // Does the work of edit with a real click. The script must again be in place first, and the
    // count of one shows that the click opened the chooser exactly once.
    const auto pick = [&](int k, const QStringList& texts) {
        ui::Script s{choose(texts)};
        w.Лист->setCurrentItem(w.Лист->topLevelItem(k - 1));
        click("keyEdit");
        EXPECT_EQ(s.asked().size(), 1u);
    };
    pick(1, {"Сидоров"});
    pick(2, {"ИС-11"});
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "Сидоров");
    EXPECT_EQ(w.Лист->topLevelItem(1)->text(1), "ИС-11");
    EXPECT_TRUE(log().contains("Кнопка тулбара Открыть словарь (Выборка занятий)"));
    // The single lesson has teacher 7 and group 1, so it meets both criteria and the journal can
    // be opened.
    ASSERT_TRUE(w.Поиск->isEnabled());
    click("keyAnl");
    EXPECT_EQ(openJournals(), 1);
    EXPECT_TRUE(log().contains("Кнопка тулбара Журнал занятий (Выборка занятий)"));

    // The last pick left row 2 current. Without this the click would clear the group and not the
    // teacher.
    w.Лист->setCurrentItem(w.Лист->topLevelItem(0));
    click("keyDel");
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "");
    EXPECT_EQ(frmSelect::UslSQL[1], "");
    EXPECT_EQ(w.Лист->topLevelItem(1)->text(1), "ИС-11");
    EXPECT_EQ(frmSelect::UslSQL[2], "((UROKI.IDG)=1)");
    EXPECT_TRUE(log().contains("Кнопка тулбара Очистить строку (Выборка занятий)"));
    click("keyAllDay");
    EXPECT_EQ(w.Лист->topLevelItem(1)->text(1), "");
    // Row 1 was already empty, so the group was the last condition, and the WHERE part is now gone
    // altogether.
    EXPECT_EQ(SelectWhere(frmSelect::UslSQL), "");
    EXPECT_TRUE(log().contains("Кнопка тулбара Очистить все строки! (Выборка занятий)"));
}

// The query window's own keys, on the list of criteria, on «Журнал занятий (F9)» or on the window: F1 opens the
// manual; F9 alone opens the lesson journal of the query, once the query picks a lesson, and with Shift or Ctrl
// does nothing; Enter on a criterion opens its chooser.
TEST_F(Select, TheWindowsKeysOpenTheManualTheJournalAndTheChooser) {
    const QString manual = dir_.file("Руководство пользователя.pdf");
    testutil::writeFile(manual, "%PDF-1.4\n");
    shell::setOpenRecorder(&recordOpened);
    lesson(QDate(2024, 3, 5), 1, 1, 7, 1, 0);
    frmSelect w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    // One key press for each case, with the number of journals and manuals it must open. The same
    // key is tried on several widgets because each of them could swallow it before the window sees
    // it.
    const struct {
        const char* what;
        QWidget* target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        bool picks;  // the query picks a lesson
        int journals, manuals;
    } cases[] = {
        {"F1 on the list", w.Лист, Qt::Key_F1, {}, true, 0, 1},
        {"F1 on the window", &w, Qt::Key_F1, {}, true, 0, 1},
        {"F9 on the list", w.Лист, Qt::Key_F9, {}, true, 1, 0},
        {"F9 on the button", w.Поиск, Qt::Key_F9, {}, true, 1, 0},
        {"F9 on the window", &w, Qt::Key_F9, {}, true, 1, 0},
        {"Shift+F9", w.Лист, Qt::Key_F9, Qt::ShiftModifier, true, 0, 0},
        {"Ctrl+F9 on the window", &w, Qt::Key_F9, Qt::ControlModifier, true, 0, 0},
        {"F9 when nothing is picked", w.Лист, Qt::Key_F9, {}, false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The condition is written straight into the shared array to save a trip through the
        // chooser. The one lesson belongs to teacher 7, so asking for teacher 9 finds nothing, and
        // Ref then disables the button.
        frmSelect::UslSQL[1] = c.picks ? "((UROKI.IDP)=7)" : "((UROKI.IDP)=9)";
        w.Ref();
        ASSERT_EQ(w.Поиск->isEnabled(), c.picks);
        g_opened.clear();
        // Journals of the previous case are closed first, so the expected number is what this one
        // key press opens and not a running total.
        closeJournals();
        QTest::keyClick(c.target, c.key, c.modifiers);
        EXPECT_EQ(openJournals(), c.journals);
        EXPECT_EQ(g_opened.count(manual), c.manuals);
    }
    shell::setOpenRecorder([](const QString&) {});

    // The last case left the condition for teacher 9 behind. It is dropped so that the condition
    // found after Enter must come from the chooser.
    frmSelect::UslSQL[1].clear();
    w.Ref();
    w.Лист->setCurrentItem(w.Лист->topLevelItem(0));
    ui::Script s{choose({"Сидоров"})};
    QTest::keyClick(w.Лист, Qt::Key_Return);
    // Enter must open the chooser once; a key handled by both the list and the window would ask
    // twice.
    EXPECT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(w.Лист->topLevelItem(0)->text(1), "Сидоров");
    EXPECT_EQ(frmSelect::UslSQL[1], "((UROKI.IDP)=7)");
    EXPECT_TRUE(w.Поиск->isEnabled());
}
