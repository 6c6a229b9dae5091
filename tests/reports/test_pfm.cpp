// The monthly statement on the small institution: the teacher count and the row count, the periods before
// the month and since 1 September, the teachers' columns of the group summary and the per-day breakdown.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include "hoursdb.h"
#include "platform/settings/settings.h"
#include "reports/frmPFM.h"

namespace {

class MonthReport : public HoursDb {
protected:
    void month(frmPFM& w, int year, int month) {
        w.yearBox()->setText(QString::number(year));
        w.monthBox()->setCurrentIndex(month - 1);
        w.Ref();
    }
    // Selects one summary row; the breakdown follows.
    void pick(frmPFM& w, int row) {
        w.summary()->clearSelection();
        w.summary()->topLevelItem(row)->setSelected(true);
    }
};

}  // namespace

TEST_F(MonthReport, OpensOnTheWorkingDatesMonth) {
    setWorkingDate(QDate(2025, 3, 15));
    frmPFM w;
    EXPECT_EQ(w.MonthStart, QDate(2025, 3, 1));
    EXPECT_EQ(w.MonthEnd, QDate(2025, 3, 31));
    EXPECT_EQ(w.YearStart, QDate(2024, 9, 1));
    EXPECT_EQ(w.monthBox()->currentText(), "Март");
    EXPECT_EQ(w.yearBox()->text(), "2025");
    w.Ref();
    EXPECT_EQ(w.windowTitle(), "Выполнение часов на 31.03.2025");
}

// A working date beyond the years the year box offers opens on the same month of this year, and the statement is of
// the month the boxes show, not of the working date's far year.
TEST_F(MonthReport, AWorkingDateBeyondTheYearBoxOpensOnThisYearsMonth) {
    setWorkingDate(QDate(2060, 3, 15));
    frmPFM w;
    const int year = QDate::currentDate().year();
    EXPECT_EQ(w.yearBox()->text(), QString::number(year));
    EXPECT_EQ(w.monthBox()->currentText(), "Март");
    EXPECT_EQ(w.MonthStart, QDate(year, 3, 1));
    EXPECT_EQ(w.MonthEnd, QDate(year, 3, 31));
    EXPECT_EQ(w.YearStart, QDate(year - 1, 9, 1));
}

TEST_F(MonthReport, TheModeIsRememberedAndTheMonthIsNot) {
    settings::SaveSetting("User", "TipPFM", "7");
    {
        frmPFM w;
        EXPECT_EQ(w.mode(), 0);
        w.Метка2_MouseDown(1);
        month(w, 2021, 5);
        w.close();
    }
    EXPECT_EQ(settings::GetSetting("User", "TipPFM"), "1");
    frmPFM again;
    EXPECT_EQ(again.mode(), 1);
    EXPECT_EQ(again.MonthEnd, QDate(2022, 10, 31));
}

TEST_F(MonthReport, TeacherRowsCountAStreamLessonOnce) {
    frmPFM w;
    w.Ref();
    const QTreeWidget* lv = w.summary();
    EXPECT_EQ(headers(lv),
              (QStringList{"", "Таб. №", "Преподаватель", "Выполнено на начало месяца, час.",
                           "Выполнено за месяц, час.", "Выполнено с начала года, час.", "Подпись", "Номер в БД"}));
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    EXPECT_EQ(cells(lv->topLevelItem(0), 1, 7), (QStringList{"11", "Иванов", "2", "6", "8", "", "1"}));
    EXPECT_EQ(cells(lv->topLevelItem(1), 1, 7), (QStringList{"12", "Петров", " ", "2", "2", "", "2"}));
    EXPECT_EQ(cells(lv->topLevelItem(2), 1, 7), (QStringList{"13", "Сидоров, мл.", " ", " ", "0", "", "3"}));
    EXPECT_EQ(cells(lv->topLevelItem(3), 1, 7), (QStringList{"ИТОГО:", " ", "2", "8", "10", " ", " "}));
    // The stored queries stay in the file with the last run's text.
    EXPECT_TRUE(DB->QueryDefs[QStringLiteral("Count_S2")].SQL.contains("#10/31/2022#"));
}

TEST_F(MonthReport, GroupRowsCountEveryLessonRowWithAColumnPerTeacher) {
    frmPFM w;
    w.Метка2_MouseDown(1);
    const QTreeWidget* lv = w.summary();
    EXPECT_EQ(headers(lv).mid(1, 9),
              (QStringList{"Код", "Группа", "Выполнено на начало месяца, час.", "Иванов", "Петров", "Сидоров  мл.",
                           "Выполнено за месяц, час.", "Выполнено с начала года, час.", "Подпись"}));
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    EXPECT_EQ(cells(lv->topLevelItem(0), 1, 10),
              (QStringList{"09.02.07", "ИС-11", "2", " 6", " ", " ", "6", "8", "", "1"}));
    EXPECT_EQ(cells(lv->topLevelItem(1), 2, 8), (QStringList{"ИС-12", " ", " 2", " 2", " ", "4", "4"}));
    EXPECT_EQ(cells(lv->topLevelItem(2), 2, 8), (QStringList{"ИС-13", " ", " 2", " ", " ", "2", "2"}));
    // A teacher without lessons in the month keeps a column, with 0 in the totals row.
    EXPECT_EQ(cells(lv->topLevelItem(3), 1, 8), (QStringList{"ИТОГО:", " ", "2", "10", "2", "0", "12", "14"}));
    EXPECT_EQ(lv->topLevelItem(0)->toolTip(4), "ИС-11, Иванов");
}

TEST_F(MonthReport, PeriodsBeforeTheMonthFollowTheAcademicYear) {
    for (const QDate& d : {QDate(2021, 8, 31), QDate(2021, 9, 1), QDate(2022, 7, 31), QDate(2022, 8, 1)})
        lesson(d, 1, 3, 3, 1, 0, 0);
    frmPFM w;
    month(w, 2022, 8);
    EXPECT_EQ(w.YearStart, QDate(2021, 9, 1));
    const QTreeWidgetItem* sidorov = rowOf(w.summary(), 2, "Сидоров, мл.");
    ASSERT_TRUE(sidorov);
    EXPECT_EQ(cells(sidorov, 3, 5), (QStringList{"4", "2", "6"}));

    // September: nothing before the month, the year so far is the month.
    month(w, 2022, 9);
    const QTreeWidgetItem* ivanov = rowOf(w.summary(), 2, "Иванов");
    ASSERT_TRUE(ivanov);
    EXPECT_EQ(cells(ivanov, 3, 5), (QStringList{" ", "2", "2"}));
}

TEST_F(MonthReport, TheTeachersBreakdownHasADayColumnPerDayAndTheTeachersOwnTotals) {
    frmPFM w;
    w.Ref();
    EXPECT_EQ(w.breakdown()->topLevelItemCount(), 0);  // no row is selected after a fill
    pick(w, 0);
    const QTreeWidget* b = w.breakdown();
    ASSERT_EQ(b->columnCount(), 8 + 31);
    EXPECT_EQ(b->headerItem()->text(2), "Группа");
    EXPECT_EQ(b->headerItem()->text(4), "1");
    EXPECT_EQ(b->headerItem()->text(34), "31");
    ASSERT_EQ(b->topLevelItemCount(), 4);
    // Day 3 is column 6, day 4 column 7; each group row counts the stream lesson.
    const int day3 = 6, day4 = 7, month = 35, year = 36;
    auto at = [&](int row, std::initializer_list<int> cols) {
        QStringList out;
        for (int c : cols) out << b->topLevelItem(row)->text(c);
        return out;
    };
    EXPECT_EQ(at(0, {2, 3, day3, day4, 8, month, year}), (QStringList{"ИС-11", "2", " 2", " 4", " ", "6", "8"}));
    EXPECT_EQ(at(1, {2, 3, day3, day4, month, year}), (QStringList{"ИС-12", " ", " 2", " ", "2", "2"}));
    EXPECT_EQ(at(2, {2, day3, month}), (QStringList{"ИС-13", " 2", "2"}));
    // The totals row is the teacher's own count: the stream lesson once.
    EXPECT_EQ(at(3, {2, 3, day3, day4, 8, month, year}), (QStringList{"ИТОГО:", "2", " 2", " 4", "", "6", "8"}));
    EXPECT_EQ(b->topLevelItem(0)->toolTip(day4), "ИС-11, 4");

    // The totals row of the summary empties the breakdown.
    pick(w, 3);
    EXPECT_EQ(b->topLevelItemCount(), 0);
    EXPECT_EQ(b->headerItem()->text(2), "");
}

TEST_F(MonthReport, TheGroupsBreakdownSumsItsTeacherRows) {
    frmPFM w;
    w.Метка2_MouseDown(1);
    pick(w, 1);  // ИС-12
    const QTreeWidget* b = w.breakdown();
    EXPECT_EQ(b->headerItem()->text(2), "Преподаватель");
    ASSERT_EQ(b->topLevelItemCount(), 3);
    const int day3 = 6, day5 = 8, month = 35;
    EXPECT_EQ(cells(b->topLevelItem(0), 1, 2), (QStringList{"11", "Иванов"}));
    EXPECT_EQ(b->topLevelItem(0)->text(day3), " 2");
    EXPECT_EQ(b->topLevelItem(1)->text(day5), " 2");
    const QTreeWidgetItem* totals = b->topLevelItem(2);
    EXPECT_EQ(cells(totals, 1, 3), (QStringList{"ИТОГО:", " ", " "}));
    EXPECT_EQ(totals->text(day3), "2");
    EXPECT_EQ(totals->text(day3 + 1), "0");
    EXPECT_EQ(totals->text(month), "4");
}

TEST_F(MonthReport, FebruaryHasItsOwnNumberOfDays) {
    frmPFM w;
    for (auto [year, days] : {std::pair{2024, 29}, std::pair{2023, 28}}) {
        month(w, year, 2);
        pick(w, 0);
        EXPECT_EQ(w.BreakdownColumns.expandedCount(), days) << year;
        EXPECT_EQ(w.breakdown()->columnCount(), 8 + days) << year;
        EXPECT_EQ(w.breakdown()->headerItem()->text(4 + days - 1), QString::number(days)) << year;
    }
}
