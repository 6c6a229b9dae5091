// Filling report lists from queries, with the totals row.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "data/reportlist.h"
#include "override.h"
#include "reportdb.h"

namespace {

const QColor kDarkBlue(0, 0, 192);

bool isTotalsLook(const QTreeWidgetItem* item, int col) {
    return item->font(col).bold() && item->foreground(col).color() == kDarkBlue;
}

}  // namespace

class FillOtchetTest : public ReportDb {
protected:
    void SetUp() override {
        ReportDb::SetUp();
        exec("INSERT INTO SPPREP (FAMIO, IP, IDK, IDA, MEMO, TABNOM) VALUES ('Антонов', 3, 3, 0, 'x', 'T1')");
        exec("INSERT INTO SPPREP (FAMIO, IP, IDK, IDA, MEMO, TABNOM) VALUES ('Борисов', Null, Null, 2, '  ', Null)");
        exec("INSERT INTO SPPREP (FAMIO, IP, IDK, IDA, MEMO, TABNOM) VALUES ('Васильев', 1, 1, 1, 'z', 'T3')");
        // Positions: 1 running number, 2 name, 3 half of IP (summed), 4 the expanded column of three days
        // (the third missing from the query), 5 note, 6 personnel number.
        captions = {"", "№", "Преподаватель", "Часы", QVariantList{"1", "2", "3"}, "Прим", "Таб"};
        fields = {"", "№ п.п", "FAMIO", "H", QVariantList{"D1", "D2", "D9"}, "MEMO", "TABNOM"};
        sums = {0, 0, 0, 1, QVariantList{1, 1, 1}, 0, 0};
        totals = {0, 0, 0, 0, QVariantList{0, 0, 0}, 0, 0};
        presence = {-1, -1, -1};
        InitLV(&lv, captions, {0, 0, 0, 1, QVariantList{1, 1, 1}, 0, 0});
    }

    const QString rows = "SELECT FAMIO, MEMO, TABNOM, IP / 2 AS H, IDK AS D1, IDA AS D2 FROM SPPREP ORDER BY FAMIO";
    const QString sumsSql = "SELECT Sum(IP / 2) AS H, Sum(IDK) AS D1, Sum(IDA) AS D2 FROM SPPREP";

    QTreeWidget lv;
    QVariantList captions, fields, sums, totals;
    QList<int> presence;
};

TEST_F(FillOtchetTest, RowsCellsTooltipsAndTheTotalsRow) {
    FillOtchet(&lv, rows, sumsSql, presence, 4, captions, fields, sums, totals, 0, "", 1);
    ASSERT_EQ(lv.topLevelItemCount(), 4);
    EXPECT_EQ(presence, QList<int>({1, 1, 0}));

    const QTreeWidgetItem* a = lv.topLevelItem(0);
    EXPECT_EQ(rowTexts(a, 9), QStringList({"", "1", "Антонов", "1,5", " 6", " 0", " ", "x", "T1"}));
    EXPECT_EQ(a->toolTip(4), "Антонов, 1");
    EXPECT_EQ(a->toolTip(5), "");         // a value of 0 has no tooltip
    EXPECT_EQ(a->toolTip(7), "");         // position 5
    EXPECT_EQ(a->toolTip(8), "Антонов");  // position 6
    const QTreeWidgetItem* b = lv.topLevelItem(1);
    EXPECT_EQ(rowTexts(b, 9), QStringList({"", "2", "Борисов", " ", " ", " 4", " ", " ", " "}));
    EXPECT_EQ(b->toolTip(8), "");
    EXPECT_EQ(lv.topLevelItem(2)->text(1), "3");

    const QTreeWidgetItem* t = lv.topLevelItem(3);
    EXPECT_EQ(rowTexts(t, 9), QStringList({"", " ", "ИТОГО:", "2", " 8", " 6", "", " ", " "}));
    EXPECT_EQ(t->toolTip(4), "ИТОГО:, 1");
    for (int c = 1; c <= 8; ++c) EXPECT_TRUE(isTotalsLook(t, c)) << c;
    EXPECT_FALSE(a->font(3).bold());

    for (int i = 0; i < 4; ++i) EXPECT_EQ(ItemTag(lv.topLevelItem(i)).toInt(), i + 1);
    // The running totals add the figures as they are, fractions included; sub-columns in hours.
    EXPECT_DOUBLE_EQ(totals[3].toDouble(), 2.0);
    EXPECT_EQ(totals[4].toList(), QVariantList({8.0, 6.0, 0}));
}

TEST_F(FillOtchetTest, NoTotalsRowWhenAskedOrWhenTheTotalsQueryFails) {
    FillOtchet(&lv, rows, sumsSql, presence, 4, captions, fields, sums, totals, 1);
    ASSERT_EQ(lv.topLevelItemCount(), 3);
    EXPECT_EQ(ItemTag(lv.topLevelItem(2)).toInt(), 3);

    FillOtchet(&lv, rows, "SELECT nonsense FROM nowhere", presence, 4, captions, fields, sums, totals);
    EXPECT_EQ(lv.topLevelItemCount(), 3);

    // A totals query that finds no row gives no row of blanks either.
    FillOtchet(&lv, rows, "SELECT IP AS H FROM SPPREP WHERE IDK > 99", presence, 4, captions, fields, sums, totals);
    EXPECT_EQ(lv.topLevelItemCount(), 3);
}

TEST_F(FillOtchetTest, NoRecordsOrABadQueryLeaveTheListEmptyAndTheArraysAlone) {
    new QTreeWidgetItem(&lv);
    FillOtchet(&lv, rows.left(rows.indexOf("ORDER")) + "WHERE IP > 100", sumsSql, presence, 4, captions, fields, sums,
               totals);
    EXPECT_EQ(lv.topLevelItemCount(), 0);
    EXPECT_EQ(presence, QList<int>({-1, -1, -1}));
    EXPECT_EQ(totals[3].toInt(), 0);

    FillOtchet(&lv, "SELECT broken FROM", sumsSql, presence, 4, captions, fields, sums, totals);
    EXPECT_EQ(lv.topLevelItemCount(), 0);
}

class FillOtchet2Test : public ReportDb {
protected:
    void SetUp() override {
        ReportDb::SetUp();
        exec("INSERT INTO SPPREP (FAMIO) VALUES ('Иванов')");  // IDP 1
        exec("INSERT INTO SPPREP (FAMIO) VALUES ('Петров')");  // IDP 2
        // Workload 1 heads stream 1, workload 2 belongs to it, workload 3 is in no stream.
        exec("INSERT INTO SPNAGR (IDP, IDZ, CHSEM, CH, IDNN) VALUES (1, 1, 10, 3, 1)");
        exec("INSERT INTO SPNAGR (IDP, IDZ, CHSEM, CH, IDNN) VALUES (2, Null, 20, 3, 1)");
        exec("INSERT INTO SPNAGR (IDP, IDZ, CHSEM, CH, IDNN) VALUES (1, 2, 5, 0, 0)");
        exec("INSERT INTO UROKI (DAT, UR, IDP) VALUES (#03/15/2024#, 1, 1)");
        exec("INSERT INTO UROKI (DAT, UR, IDP) VALUES (#03/16/2024#, 1, 1)");
        // Positions: 1 name, 2 lesson type, 3 hours (summed), 4 expanded (CH and a missing field), 5 lessons.
        captions = {"", "Преподаватель", "Тип", "Часы", QVariantList{"Ч", "Нет"}, "Уроков"};
        fields = {"", "FAMIO", "[SPTIPZ.NAIM]", "CHSEM", QVariantList{"CH", "NOPE"}, "CNTI2"};
        sums = {0, 0, 0, 1, QVariantList{1, 1}, 0};
        totals = {0, 0, 0, 0, QVariantList{0, 0}, 0};
        presence = {-1, -1};
        InitLV(&lv, captions, {0, 0, 0, 1, QVariantList{1, 1}, 1});
    }

    void fill(int labelCol = 0, int noTotals = 0, bool streamOnce = false) {
        FillOtchet2(&lv, sql, presence, 4, captions, fields, sums, totals, 1, noTotals, "", labelCol, sub, streamOnce);
    }

    const QString sql =
        "SELECT SPNAGR.IDN, SPNAGR.IDNN, SPNAGR.IDP, SPPREP.FAMIO, SPNAGR.CHSEM, SPNAGR.CH, SPTIPZ.NAIM "
        "FROM (SPNAGR LEFT JOIN SPPREP ON SPNAGR.IDP = SPPREP.IDP) LEFT JOIN SPTIPZ ON SPNAGR.IDZ = SPTIPZ.IDZ "
        "ORDER BY SPNAGR.IDN";
    const QString sub = "SELECT Count(*) AS CNTI2 FROM UROKI WHERE IDP=@idp GROUP BY IDP";

    QTreeWidget lv;
    QVariantList captions, fields, sums, totals;
    QList<int> presence;
};

TEST_F(FillOtchet2Test, RowsNameColumnsSubQueryAndComputedTotals) {
    fill();
    ASSERT_EQ(lv.topLevelItemCount(), 4);
    EXPECT_EQ(presence, QList<int>({1, 0}));
    EXPECT_EQ(rowTexts(lv.topLevelItem(0), 7), QStringList({"", "Иванов", "Лекция", "10", " 6", " ", "2"}));
    EXPECT_EQ(rowTexts(lv.topLevelItem(1), 7), QStringList({"", "Петров", "Не указано", "20", " 6", " ", " "}));
    EXPECT_EQ(rowTexts(lv.topLevelItem(2), 7), QStringList({"", "Иванов", "Практика", "5", " 0", " ", "2"}));
    // Tooltips begin with the tooltip column's text.
    EXPECT_EQ(lv.topLevelItem(0)->toolTip(4), "Иванов, Ч");

    const QTreeWidgetItem* t = lv.topLevelItem(3);
    EXPECT_EQ(rowTexts(t, 7), QStringList({"", " ", "ИТОГО:", "35", "12", "0", " "}));
    for (int c = 1; c <= 6; ++c) EXPECT_TRUE(t->font(c).bold() && t->foreground(c).color() == kDarkBlue) << c;
    EXPECT_EQ(ItemTag(t).toInt(), 4);
    EXPECT_EQ(totals[3].toDouble(), 35);
    EXPECT_EQ(totals[4].toList(), QVariantList({12.0, 0}));
}

TEST_F(FillOtchet2Test, AStreamCountsOnceOnlyWhenTheFillAsksForIt) {
    // Stream 1 of one teacher: its first row counts, the other not; a fill that does not ask counts both, whatever
    // kind another window handed over last.
    exec("UPDATE SPNAGR SET IDP = 1 WHERE IDN = 2");
    for (const qint16 kind : {qint16(0), qint16(-100)}) {
        testutil::Override<qint16> handedOver(TipSpr, kind);
        totals = {0, 0, 0, 0, QVariantList{0, 0}, 0};
        fill();
        EXPECT_EQ(lv.topLevelItem(3)->text(3), "35") << kind;
    }
    totals = {0, 0, 0, 0, QVariantList{0, 0}, 0};
    fill(0, 0, true);
    EXPECT_EQ(lv.topLevelItem(3)->text(3), "15");
    EXPECT_EQ(lv.topLevelItem(3)->text(4), "6");
    // The rows themselves are all shown.
    EXPECT_EQ(lv.topLevelItem(1)->text(3), "20");

    // Given by two teachers, the stream counts once for each.
    exec("UPDATE SPNAGR SET IDP = 2 WHERE IDN = 2");
    totals = {0, 0, 0, 0, QVariantList{0, 0}, 0};
    fill(0, 0, true);
    EXPECT_EQ(lv.topLevelItem(3)->text(3), "35");

    // Without the row that carries the stream's number the stream still counts, through its first row.
    exec("UPDATE SPNAGR SET IDP = 1 WHERE IDN = 2");
    exec("DELETE FROM SPNAGR WHERE IDN = 1");
    totals = {0, 0, 0, 0, QVariantList{0, 0}, 0};
    fill(0, 0, true);
    ASSERT_EQ(lv.topLevelItemCount(), 3);
    EXPECT_EQ(lv.topLevelItem(2)->text(3), "25");
}

TEST_F(FillOtchet2Test, LabelColumnAndNoTotalsRow) {
    fill(1);
    EXPECT_EQ(lv.topLevelItem(3)->text(1), "ИТОГО:");
    EXPECT_EQ(lv.topLevelItem(3)->text(2), " ");

    fill(0, 1);
    ASSERT_EQ(lv.topLevelItemCount(), 3);
    EXPECT_EQ(ItemTag(lv.topLevelItem(2)).toInt(), 3);
}

// A per-row figure whose query cannot run (a file without the table it counts in) leaves the figure blank in every
// row, the rest of each row as it is, and one line in the usage log that names what failed.
TEST_F(FillOtchet2Test, APerRowFigureThatCannotBeCountedIsBlankAndLogged) {
    const QString logger = dir_.file("logger");
    QFile::remove(logger);
    FillOtchet2(&lv, sql, presence, 4, captions, fields, sums, totals, 1, 0, "", 0,
                "SELECT Count(*) AS CNTI2 FROM NOSUCH WHERE IDP=@idp GROUP BY IDP");
    ASSERT_EQ(lv.topLevelItemCount(), 4);
    EXPECT_EQ(rowTexts(lv.topLevelItem(0), 7), QStringList({"", "Иванов", "Лекция", "10", " 6", " ", " "}));
    EXPECT_EQ(lv.topLevelItem(2)->text(6), " ");
    const QString log = QString::fromUtf8(testutil::readFile(logger));
    EXPECT_EQ(log.count("Пропущена ошибка"), 1) << log.toStdString();
    EXPECT_TRUE(log.contains("NOSUCH")) << log.toStdString();
}

TEST_F(FillOtchet2Test, NoRecordsGiveAnEmptyList) {
    FillOtchet2(&lv, sql.left(sql.indexOf("ORDER")) + "WHERE SPNAGR.IDN > 100", presence, 4, captions, fields, sums,
                totals, 2);
    EXPECT_EQ(lv.topLevelItemCount(), 0);
    EXPECT_EQ(presence, QList<int>({-1, -1}));
}
