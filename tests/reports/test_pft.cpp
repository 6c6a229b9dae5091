// Hours by lesson type and by group type on the small institution: lesson types on Иванов's stream (Лекция)
// and on his ИС-11 workload (Практика), none on the workload Петров stands in for; group types Бюджет on ИС-11,
// Внебюджет on ИС-12, none on ИС-13.
#include <QDateEdit>
#include <QLabel>
#include <QTreeWidget>

#include "data/reportkind.h"
#include "hoursdb.h"
#include "platform/settings/settings.h"
#include "reports/frmPFT.h"

namespace {

class TypeReport : public HoursDb {
protected:
    void SetUp() override {
        HoursDb::SetUp();
        exec("UPDATE SPNAGR SET IDZ = 1 WHERE IDNN = 7");
        exec("UPDATE SPNAGR SET IDZ = 2 WHERE IDN = 20");
        exec("UPDATE SPGRUP SET IDF = 1 WHERE IDG = 1");
        exec("UPDATE SPGRUP SET IDF = 2 WHERE IDG = 2");
    }
    void TearDown() override {
        TipPFT = 0;
        HoursDb::TearDown();
    }
    // A window of a kind, on the period as the user would set it, built as an activation builds it.
    std::unique_ptr<frmPFT> open(int kind, const QDate& start, const QDate& end, int mode = 0) {
        TipPFT = kind;
        auto w = std::make_unique<frmPFT>();
        w->picker(1)->setDate(end);
        w->picker(0)->setDate(start);
        w->modeLabel()->setProperty("Tag", QString::number(mode));
        w->Ref();
        return w;
    }
    const QDate kStart{2022, 9, 1}, kEnd{2022, 10, 31};
};

}  // namespace

TEST_F(TypeReport, LessonTypesByTeacherCountAStreamOnce) {
    auto w = open(0, kStart, kEnd);
    const QTreeWidget* lv = w->summary();
    EXPECT_EQ(w->windowTitle(), "Учет по типам занятий");
    EXPECT_EQ(w->modeLabel()->toolTip(), "По преподавателям");
    EXPECT_EQ(headers(lv), (QStringList{"", "Преподаватель", "Лекция", "Практика", "Семинар", "Не указан",
                                        "Всего, час.", "Номер в БД"}));
    ASSERT_EQ(lv->topLevelItemCount(), 3);
    EXPECT_EQ(cells(lv->topLevelItem(0), 1, 7), (QStringList{"Иванов", " 2", " 6", " ", " ", "8", "1"}));
    EXPECT_EQ(cells(lv->topLevelItem(1), 1, 7), (QStringList{"Петров", " ", " ", " ", " 2", "2", "2"}));
    // A type without lessons keeps its column, with 0 in the totals row.
    EXPECT_EQ(cells(lv->topLevelItem(2), 1, 6), (QStringList{"ИТОГО:", "2", "6", "0", "2", "10"}));
    EXPECT_EQ(lv->topLevelItem(0)->toolTip(2), "Иванов, Лекция");

    // Иванов's breakdown: the stream lesson once in each of its three groups, no totals row.
    const QTreeWidget* b = w->breakdown();
    EXPECT_EQ(headers(b).mid(1, 5), (QStringList{"Группа", "П/г", "Дисциплина", "Тип занятия", "Выполнено, час."}));
    QStringList rows;
    for (int r = 0; r < b->topLevelItemCount(); ++r) rows << cells(b->topLevelItem(r), 1, 6).join('|');
    EXPECT_EQ(rows, (QStringList{"ИС-11|0|Математика|Лекция|2|1", "ИС-11|0|Математика|Практика|2|1",
                                 "ИС-11|1|Математика|Практика|2|1", "ИС-11|2|Математика|Практика|2|1",
                                 "ИС-12|0|Математика|Лекция|2|2", "ИС-13|0|Математика|Лекция|2|3"}));
}

TEST_F(TypeReport, LessonTypesByGroupAndALessonWithoutType) {
    auto w = open(0, kStart, kEnd, 1);
    const QTreeWidget* lv = w->summary();
    EXPECT_EQ(headers(lv).at(1), "Группа");
    ASSERT_EQ(lv->topLevelItemCount(), 4);
    EXPECT_EQ(cells(lv->topLevelItem(0), 1, 7), (QStringList{"ИС-11", " 2", " 6", " ", " ", "8", "1"}));
    EXPECT_EQ(cells(lv->topLevelItem(1), 1, 7), (QStringList{"ИС-12", " 2", " ", " ", " 2", "4", "2"}));
    EXPECT_EQ(cells(lv->topLevelItem(2), 1, 7), (QStringList{"ИС-13", " 2", " ", " ", " ", "2", "3"}));

    // ИС-12's breakdown by teacher: Петров's lesson has no type; a totals row follows.
    lv->topLevelItem(0)->setSelected(false);
    lv->topLevelItem(1)->setSelected(true);
    const QTreeWidget* b = w->breakdown();
    EXPECT_EQ(headers(b).at(1), "Преподаватель");
    ASSERT_EQ(b->topLevelItemCount(), 3);
    EXPECT_EQ(cells(b->topLevelItem(0), 1, 6), (QStringList{"Иванов", "0", "Математика", "Лекция", "2", "1"}));
    EXPECT_EQ(cells(b->topLevelItem(1), 1, 6), (QStringList{"Петров", "0", "Математика", "Не указано", "2", "2"}));
    EXPECT_EQ(cells(b->topLevelItem(2), 1, 5).first(), "ИТОГО:");
    EXPECT_EQ(b->topLevelItem(2)->text(5), "4");
}

TEST_F(TypeReport, GroupTypesByTeacherTotalOnceAStream) {
    auto w = open(1, kStart, kEnd);
    const QTreeWidget* lv = w->summary();
    EXPECT_EQ(w->windowTitle(), "Учет по типам групп");
    EXPECT_EQ(headers(lv).mid(1, 5), (QStringList{"Преподаватель", "Бюджет", "Внебюджет", "Не указан", "Всего, час."}));
    ASSERT_EQ(lv->topLevelItemCount(), 3);
    // The stream of three groups of three types counts under each type, but once in the teacher's total.
    EXPECT_EQ(cells(lv->topLevelItem(0), 1, 6), (QStringList{"Иванов", " 8", " 2", " 2", "8", "1"}));
    EXPECT_EQ(cells(lv->topLevelItem(1), 1, 6), (QStringList{"Петров", " ", " 2", " ", "2", "2"}));
    EXPECT_EQ(headers(w->breakdown()).at(4), "Тип группы");
}

TEST_F(TypeReport, FiveLessonsAreTenHours) {
    exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDZ, IDNN) VALUES (30, 3, 3, 1, 3, 0)");
    for (int ur = 1; ur <= 5; ++ur) lesson(QDate(2022, 11, 7), ur, 3, 3, 2, 0, 30);
    auto w = open(0, QDate(2022, 11, 1), QDate(2022, 11, 30));
    const QTreeWidget* lv = w->summary();
    ASSERT_EQ(lv->topLevelItemCount(), 2);
    EXPECT_EQ(cells(lv->topLevelItem(0), 1, 6), (QStringList{"Сидоров, мл.", " ", " ", " 10", " ", "10"}));
}

TEST_F(TypeReport, TheJournalOfABreakdownRowTakesItsGroupByKey) {
    // Two groups of one name: the journal must still find the one the row stands for.
    exec("UPDATE SPGRUP SET NAIM = 'ИС-11' WHERE IDG = 3");
    auto w = open(0, kStart, kEnd);
    w->show();
    QTreeWidget* b = w->breakdown();
    QTreeWidgetItem* third = rowOf(b, 6, "3");
    ASSERT_TRUE(third);
    EXPECT_EQ(third->text(1), "ИС-11");
    b->clearSelection();
    third->setSelected(true);
    b->setFocus();
    w->Jurnal();
    ASSERT_EQ(journalsOpened().size(), 1);
    EXPECT_TRUE(journalsOpened().last().contains("AND ((UROKI.IDG)=3) "));
    EXPECT_EQ(RecCount(journalsOpened().last()), 1);
}

TEST_F(TypeReport, SettingsKeysEndInTheKind) {
    settings::SaveSetting("User", "TipPFT1", "1");
    TipPFT = 1;
    {
        frmPFT w;
        EXPECT_EQ(w.kind(), 1);
        EXPECT_EQ(w.mode(), 1);
        w.Метка2_MouseDown(1);
        w.close();
    }
    EXPECT_EQ(settings::GetSetting("User", "TipPFT1"), "0");
    EXPECT_EQ(settings::GetSetting("User", "TipPFT0"), "");
}
