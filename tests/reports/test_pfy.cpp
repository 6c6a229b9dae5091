// Workload transfer on the small institution: Петров stands in for Иванов on ИС-12 in October 2022 (outside a
// stream), gives Иванов's stream lesson to all three groups in November, and Сидоров gives it in March 2023 to
// ИС-12 and ИС-13 only, so the stream's own workload row (ИС-11) has no March lesson.
#include <QComboBox>
#include <QLineEdit>
#include <QTreeWidget>

#include <QTest>

#include "hoursdb.h"
#include "numberfields.h"
#include "reports/frmPFY.h"

namespace {

class TransferReport : public HoursDb {
protected:
    void SetUp() override {
        HoursDb::SetUp();
        for (int g = 1; g <= 3; ++g) lesson(QDate(2022, 11, 7), 1, g, 2, 1, 0, 6 + g, 7);
        for (int g = 2; g <= 3; ++g) lesson(QDate(2023, 3, 6), 2, g, 3, 1, 0, 6 + g, 7);
    }
    // The window on an academic year and a month (0 the whole year), built as an activation builds it.
    std::unique_ptr<frmPFY> open(int year, int month = 0) {
        auto w = std::make_unique<frmPFY>();
        w->yearUpDown()->setValue(year);
        w->monthBox()->setCurrentIndex(month);
        w->Ref();
        return w;
    }
    // The data rows as "given by|group|Sep..Aug|total", in a fixed order (the order inside a stream is the
    // database's).
    static QStringList rows(const QTreeWidget* lv) {
        QStringList out;
        for (int r = 0; r + 1 < lv->topLevelItemCount(); ++r) {
            const QTreeWidgetItem* it = lv->topLevelItem(r);
            out << QStringList{it->text(4), it->text(5), cells(it, 8, 20).join(',')}.join('|');
        }
        out.sort();
        return out;
    }
};

}  // namespace

TEST_F(TransferReport, AStreamCountsOnceInTheTotalsEvenWithoutItsOwnRow) {
    auto w = open(2022);
    EXPECT_EQ(w->windowTitle(), "Передача нагрузки");
    EXPECT_EQ(w->yearLabel()->text(), "2022-2023");
    EXPECT_EQ(w->PeriodStart, QDate(2022, 9, 1));
    EXPECT_EQ(w->PeriodEnd, QDate(2023, 8, 31));
    const QTreeWidget* lv = w->summary();
    EXPECT_EQ(headers(lv).mid(1, 7), (QStringList{"Таб. №", "Снято у преподавателя", "Таб. №", "Передано преподавателю",
                                                  "Группа", "П/г", "Дисциплина"}));
    EXPECT_EQ(headers(lv).mid(8, 12), (QStringList{"Сентябрь", "Октябрь", "Ноябрь", "Декабрь", "Январь", "Февраль",
                                                   "Март", "Апрель", "Май", "Июнь", "Июль", "Август"}));
    EXPECT_EQ(headers(lv).mid(20),
              (QStringList{"Всего с начала учебного года, час.", "Подпись", "Номер преподавателя", "Номер в БД"}));
    ASSERT_EQ(lv->topLevelItemCount(), 7);
    // The lesson outside streams comes first.
    EXPECT_EQ(cells(lv->topLevelItem(0), 1, 7),
              (QStringList{"11", "Иванов", "12", "Петров", "ИС-12", " ", "Математика"}));
    EXPECT_EQ(cells(lv->topLevelItem(0), 22, 23), (QStringList{"2", "21"}));
    EXPECT_EQ(rows(lv),
              (QStringList{"Петров|ИС-11| , , 2, , , , , , , , , ,2", "Петров|ИС-12| , , 2, , , , , , , , , ,2",
                           "Петров|ИС-12| , 2, , , , , , , , , , ,2", "Петров|ИС-13| , , 2, , , , , , , , , ,2",
                           "Сидоров, мл.|ИС-12| , , , , , , 2, , , , , ,2",
                           "Сидоров, мл.|ИС-13| , , , , , , 2, , , , , ,2"}));
    // Each stream once per teacher who gave it: November from Петров's rows, March from Сидоров's, although no
    // row of Сидоров carries the stream's own workload.
    const QTreeWidgetItem* t = lv->topLevelItem(6);
    EXPECT_EQ(t->text(2), "ИТОГО:");
    EXPECT_EQ(cells(t, 8, 20), (QStringList{"0", "2", "2", "0", "0", "0", "2", "0", "0", "0", "0", "0", "6"}));
    EXPECT_EQ(lv->topLevelItem(0)->toolTip(9), "Иванов, Октябрь");
}

TEST_F(TransferReport, AMonthOfTheSecondHalfFallsInTheNextCalendarYear) {
    auto w = open(2022, 3);
    EXPECT_EQ(w->monthBox()->currentText(), "Март");
    EXPECT_EQ(w->yearLabel()->text(), "2023");
    EXPECT_EQ(w->PeriodStart, QDate(2023, 3, 1));
    EXPECT_EQ(w->PeriodEnd, QDate(2023, 3, 31));
    const QTreeWidget* lv = w->summary();
    ASSERT_EQ(lv->topLevelItemCount(), 3);
    EXPECT_EQ(rows(lv), (QStringList{"Сидоров, мл.|ИС-12| , , , , , , 2, , , , , ,2",
                                     "Сидоров, мл.|ИС-13| , , , , , , 2, , , , , ,2"}));

    // November of the same academic year stays in its first calendar year.
    w->monthBox()->setCurrentIndex(11);
    EXPECT_EQ(w->yearLabel()->text(), "2022");
    EXPECT_EQ(w->summary()->topLevelItemCount(), 4);
    // The year moves on: the display follows.
    w->yearUpDown()->step(1);
    EXPECT_EQ(w->yearLabel()->text(), "2023");
    EXPECT_EQ(w->summary()->topLevelItemCount(), 0);
    w->monthBox()->setCurrentIndex(0);
    EXPECT_EQ(w->yearLabel()->text(), "2023-2024");
}

TEST_F(TransferReport, TheLessonsOfTheSelectedRow) {
    auto w = open(2022);
    QTreeWidget* lv = w->summary();
    QTreeWidgetItem* row = nullptr;
    for (int r = 0; r < lv->topLevelItemCount(); ++r)
        if (lv->topLevelItem(r)->text(4) == "Сидоров, мл." && lv->topLevelItem(r)->text(5) == "ИС-13")
            row = lv->topLevelItem(r);
    ASSERT_TRUE(row);
    lv->clearSelection();
    row->setSelected(true);
    const QTreeWidget* b = w->breakdown();
    EXPECT_EQ(headers(b).mid(1, 13),
              (QStringList{"№ п.п", "Дата", "Пара", "Преподаватель", "Группа", "П/г", "Дисциплина", "Аудитория",
                           "Тип аудитории", "Кафедра", "Специальность", "Расписание", "Тип записи"}));
    ASSERT_EQ(b->topLevelItemCount(), 1);
    EXPECT_EQ(cells(b->topLevelItem(0), 1, 13),
              (QStringList{"1", "06.03.2023", "2", "Сидоров, мл.", "ИС-13", "0", "Математика", "101", "Лекционная",
                           "Кафедра ИТ", "Информационные системы", "Текущее", "Занятие"}));
    EXPECT_EQ(b->topLevelItem(0)->toolTip(4), "06.03.2023");

    // The totals row stands for no lesson.
    lv->clearSelection();
    lv->topLevelItem(lv->topLevelItemCount() - 1)->setSelected(true);
    EXPECT_EQ(b->topLevelItemCount(), 0);
}

// The year typed into its box: a year past the arrows' range leaves the report on its year and, the box left,
// gives way to that year again with a note beside the box; a year of the range is taken as the arrows' own. Enter in
// the month goes to the summary.
TEST_F(TransferReport, AYearTypedPastTheRangeGivesWayAndEnterInTheMonthGoesToTheSummary) {
    auto w = open(2022);
    w->show();
    QLineEdit* year = w->yearBox();
    year->setFocus();
    year->selectAll();
    QTest::keyClicks(year, "3000");
    EXPECT_EQ(w->PeriodStart, QDate(2022, 9, 1));
    progtest::hideRefusalNote();
    QTest::keyClick(year, Qt::Key_Return);
    EXPECT_EQ(year->text(), "2022");
    EXPECT_EQ(progtest::refusalNote(), "Введите целое число от 1999 до 2050.");
    year->selectAll();
    QTest::keyClicks(year, "2021");
    EXPECT_EQ(w->PeriodStart, QDate(2021, 9, 1));
    EXPECT_EQ(w->yearUpDown()->value(), 2021);
    w->monthBox()->setFocus();
    QTest::keyClick(w->monthBox(), Qt::Key_Return);
    EXPECT_EQ(w->focusWidget(), w->summary());
}

// A year still being typed ("20") and the window refreshed, as F5 refreshes it: the report stays on the academic
// year the arrows hold, its label and its period alike, and reads its rows for that year.
TEST_F(TransferReport, AHalfTypedYearLeavesTheRefreshOnTheYearTheArrowsHold) {
    auto w = open(2022);
    w->show();
    const QStringList before = rows(w->summary());
    const QString label = w->yearLabel()->text();
    QLineEdit* year = w->yearBox();
    year->setFocus();
    year->selectAll();
    QTest::keyClicks(year, "20");
    ASSERT_EQ(year->text(), "20");
    w->Ref();
    EXPECT_EQ(w->PeriodStart, QDate(2022, 9, 1));
    EXPECT_EQ(w->yearLabel()->text(), label);
    EXPECT_EQ(rows(w->summary()), before);
    EXPECT_FALSE(before.isEmpty());
}
