// Hours by classroom on the small institution: the classroom columns, the hours and the totals row, the
// breakdown by the other kind of object, the settings keys and the lesson journal of a selection.
#include <QAction>
#include <QDateEdit>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "hoursdb.h"
#include "platform/settings/settings.h"
#include "reports/frmPFA.h"

namespace {

class ClassroomReport : public HoursDb {
protected:
    void SetUp() override {
        HoursDb::SetUp();
        settings::SaveSetting("User", "PFAd00", "01.09.2022");
        settings::SaveSetting("User", "PFAd10", "31.10.2022");
    }
    // The period set as the user would; the report is then built as an activation builds it.
    void open(frmPFA& w, const QDate& start, const QDate& end) {
        w.picker(1)->setDate(end);
        w.picker(0)->setDate(start);
        w.Ref();
    }
};

}  // namespace

TEST_F(ClassroomReport, OneColumnPerClassroomAndTheLessonsWithout) {
    frmPFA w;
    open(w, QDate(2022, 9, 1), QDate(2022, 10, 31));
    const QTreeWidget* lv = w.summary();
    EXPECT_EQ(w.windowTitle(), "Учет по аудиториям");
    EXPECT_EQ(headers(lv), (QStringList{"", "Кафедра", "Преподаватель", "101", "202  лаб  корп. 2", "Без аудитории",
                                        "Всего, час.", "Номер в БД"}));
    ASSERT_EQ(lv->topLevelItemCount(), 3);
    // Иванов: the stream counts once per group row (3) and September's lesson; the subgroup pair twice.
    EXPECT_EQ(cells(lv->topLevelItem(0), 1, 7), (QStringList{"Кафедра ИТ", "Иванов", " 8", " 4", " ", "12", "1"}));
    EXPECT_EQ(cells(lv->topLevelItem(1), 1, 7), (QStringList{"Кафедра ИТ", "Петров", " ", " ", " 2", "2", "2"}));
    EXPECT_EQ(cells(lv->topLevelItem(2), 2, 6), (QStringList{"ИТОГО:", "8", "4", "2", "14"}));
    EXPECT_TRUE(lv->topLevelItem(2)->font(2).bold());
    EXPECT_EQ(lv->topLevelItem(0)->toolTip(3), "Иванов, 101");

    w.Метка2_MouseDown(1);
    EXPECT_EQ(w.modeLabel()->text(), "Г");
    EXPECT_EQ(w.modeLabel()->toolTip(), "По группам");
    EXPECT_EQ(headers(lv).mid(1, 2), (QStringList{"Специальность", "Группа"}));
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    EXPECT_EQ(cells(lv->topLevelItem(0), 2, 6), (QStringList{"ИС-11", " 4", " 4", " ", "8"}));
    EXPECT_EQ(cells(lv->topLevelItem(1), 2, 6), (QStringList{"ИС-12", " 2", " ", " 2", "4"}));
    EXPECT_EQ(cells(lv->topLevelItem(2), 2, 6), (QStringList{"ИС-13", " 2", " ", " ", "2"}));
}

TEST_F(ClassroomReport, FiveLessonsAreTenHours) {
    for (int ur = 1; ur <= 5; ++ur) lesson(QDate(2022, 11, 7), ur, 3, 3, 2, 0, 0);
    frmPFA w;
    open(w, QDate(2022, 11, 1), QDate(2022, 11, 30));
    const QTreeWidget* lv = w.summary();
    ASSERT_EQ(lv->topLevelItemCount(), 2);
    EXPECT_EQ(cells(lv->topLevelItem(0), 2, 6), (QStringList{"Сидоров, мл.", " ", " 10", " ", "10"}));
    // A classroom without lessons keeps its column, with 0 in the totals row.
    EXPECT_EQ(cells(lv->topLevelItem(1), 2, 6), (QStringList{"ИТОГО:", "0", "10", "0", "10"}));
}

TEST_F(ClassroomReport, TheBreakdownSplitsTheSelectedRowByTheOtherKind) {
    frmPFA w;
    open(w, QDate(2022, 9, 1), QDate(2022, 10, 31));
    // The first row is selected after a fill: Иванов, by group and classroom; the filter is on.
    const QTreeWidget* b = w.breakdown();
    EXPECT_EQ(headers(b).mid(1, 6),
              (QStringList{"Специальность", "Группа", "Тип аудитории", "Аудитория", "Примечание", "Выполнено, час."}));
    ASSERT_EQ(b->topLevelItemCount(), 5);
    EXPECT_EQ(cells(b->topLevelItem(0), 2, 8), (QStringList{"ИС-11", "Лекционная", "101", " ", "4", "1", "1"}));
    EXPECT_EQ(cells(b->topLevelItem(1), 2, 8),
              (QStringList{"ИС-11", "Лекционная", "202", "лаб, корп. 2", "4", "1", "2"}));
    EXPECT_EQ(cells(b->topLevelItem(4), 2, 6), (QStringList{"ИТОГО:", " ", " ", " ", "12"}));

    // Released, the filter lists every teacher's lessons: ИС-12's lesson without a classroom joins.
    w.toolButton("keyFiltr")->setChecked(false);
    w.Toolbar1_ButtonClick("keyFiltr");
    ASSERT_EQ(b->topLevelItemCount(), 6);
    EXPECT_EQ(cells(b->topLevelItem(5), 2, 6), (QStringList{"ИТОГО:", " ", " ", " ", "14"}));

    // The totals row selected: no breakdown.
    w.summary()->clearSelection();
    w.summary()->topLevelItem(2)->setSelected(true);
    EXPECT_EQ(b->topLevelItemCount(), 0);
}

TEST_F(ClassroomReport, SettingsKeysEndInTheWindowsOwnKind) {
    // Another window left its kind in TipSpr; the stored period of kind 5 is not this window's.
    TipSpr = 5;
    settings::SaveSetting("User", "PFAd05", "01.10.2022");
    settings::SaveSetting("User", "TipPFA5", "1");
    settings::SaveSetting("User", "PFAd00", QDate::currentDate().addDays(-10).toString("dd.MM.yyyy"));
    settings::SaveSetting("User", "PFAd10", QDate::currentDate().toString("dd.MM.yyyy"));
    {
        frmPFA w;
        EXPECT_EQ(w.PeriodStart, QDate::currentDate().addDays(-10));
        EXPECT_EQ(w.mode(), 0);
        w.Метка2_MouseDown(1);
        w.picker(0)->setDate(QDate::currentDate().addDays(-3));
        w.close();
    }
    EXPECT_EQ(settings::GetSetting("User", "TipPFA0"), "1");
    EXPECT_EQ(settings::GetSetting("User", "PFAd00"), QDate::currentDate().addDays(-3).toString("dd.MM.yyyy"));
    EXPECT_EQ(settings::GetSetting("User", "PFAd05"), "01.10.2022");
}

TEST_F(ClassroomReport, TheJournalOfASelectionListsItsLessons) {
    frmPFA w;
    w.show();
    open(w, QDate(2022, 9, 1), QDate(2022, 10, 31));
    auto lessons = [](const QString& sql) { return RecCount(sql); };

    // Summary: every lesson of Иванов in the period.
    w.summary()->setFocus();
    w.Jurnal();
    ASSERT_EQ(journalsOpened().size(), 1);
    EXPECT_EQ(lessons(journalsOpened().last()), 6);
    EXPECT_TRUE(journalsOpened().last().contains("((UROKI.IDP)=1) "));
    EXPECT_TRUE(JurSQL.isEmpty());

    // Breakdown: Иванов with ИС-11 in classroom 202.
    w.breakdown()->topLevelItem(1)->setSelected(true);
    w.breakdown()->topLevelItem(0)->setSelected(false);
    w.breakdown()->setFocus();
    w.Jurnal();
    ASSERT_EQ(journalsOpened().size(), 2);
    EXPECT_EQ(lessons(journalsOpened().last()), 2);

    // The totals row: no lessons.
    w.summary()->clearSelection();
    w.summary()->topLevelItem(2)->setSelected(true);
    w.summary()->setFocus();
    w.Jurnal();
    EXPECT_EQ(lessons(journalsOpened().last()), 0);

    // With the focus elsewhere nothing opens.
    w.picker(0)->setFocus();
    w.Jurnal();
    EXPECT_EQ(journalsOpened().size(), 3);

    // Without a journal window to take it, the query is not left for a later journal to find.
    UnregisterChildWindow("frmUROKI");
    w.summary()->setFocus();
    w.Jurnal();
    EXPECT_EQ(JurSQL, "");
}

// The two date pickers as the user leaves them by keys: Enter goes from the first to the second and on to the
// summary, Esc in the second goes back to the first; with Shift held the focus stays.
TEST_F(ClassroomReport, EnterAndEscMoveBetweenTheDatesAndTheSummary) {
    frmPFA w;
    open(w, QDate(2022, 9, 1), QDate(2022, 10, 31));
    w.show();
    struct Step {
        const char* what;
        QWidget* target;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QWidget* focusAfter;
    };
    const Step steps[] = {
        {"Enter in the first date", w.picker(0), Qt::Key_Return, Qt::NoModifier, w.picker(1)},
        {"Shift+Enter in the second date", w.picker(1), Qt::Key_Return, Qt::ShiftModifier, w.picker(1)},
        {"Esc in the second date", w.picker(1), Qt::Key_Escape, Qt::NoModifier, w.picker(0)},
        {"Esc in the first date", w.picker(0), Qt::Key_Escape, Qt::NoModifier, w.picker(0)},
        {"Enter in the first date again", w.picker(0), Qt::Key_Enter, Qt::KeypadModifier, w.picker(1)},
        {"Enter in the second date", w.picker(1), Qt::Key_Enter, Qt::KeypadModifier, w.summary()},
    };
    w.picker(0)->setFocus();
    for (const Step& s : steps) {
        QTest::keyClick(s.target, s.key, s.modifiers);
        EXPECT_EQ(w.focusWidget(), s.focusAfter) << s.what;
    }
    EXPECT_EQ(w.picker(0)->date(), QDate(2022, 9, 1));  // no key changed a date
    EXPECT_EQ(w.picker(1)->date(), QDate(2022, 10, 31));
}
