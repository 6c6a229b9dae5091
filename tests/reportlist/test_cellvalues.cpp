// How a report list shows the values of date, time and yes/no columns, and how it adds them to its totals.
#include <gtest/gtest.h>

#include <QTreeWidget>

#include "data/reportlist.h"
#include "reportdb.h"

// Rooms with their opening hours (a time of day, a moment, a day) and groups with the «final year» mark: the
// cells show a time without the day 30.12.1899 that holds it, a day without midnight, both when both are set, and
// a mark as True or False.
TEST_F(ReportDb, DateTimeAndYesNoCellsShowAsTheListShowsThem) {
    exec("INSERT INTO SPKAUD (KAUDI, TIM1, TIM2) VALUES ('101', #08:30:00#, #03/15/2024 17:45:00#)");
    exec("INSERT INTO SPKAUD (KAUDI, TIM1, TIM2) VALUES ('102', #03/16/2024#, Null)");
    exec("INSERT INTO SPGRUP (NAIM, FINAL, DATNN) VALUES ('Г-1', True, #09/01/2024#)");
    exec("INSERT INTO SPGRUP (NAIM, FINAL, DATNN) VALUES ('Г-2', False, Null)");
    const struct {
        const char* name;
        QString sql;
        QVariantList fields;
        QList<QStringList> rows;  // sub-items 1 .. fields
    } cases[] = {
        {"times and moments",
         "SELECT KAUDI, TIM1, TIM2 FROM SPKAUD ORDER BY KAUDI",
         {"", "KAUDI", "TIM1", "TIM2"},
         {{"101", "8:30:00", "15.03.2024 17:45:00"}, {"102", "16.03.2024", " "}}},
        {"yes/no marks and days",
         "SELECT NAIM, FINAL, DATNN FROM SPGRUP ORDER BY NAIM",
         {"", "NAIM", "FINAL", "DATNN"},
         {{"Г-1", "True", "01.09.2024"}, {"Г-2", "False", " "}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTreeWidget lv;
        const QVariantList captions{"", "Название", "Первое", "Второе"};
        const QVariantList sums{0, 0, 0, 0};
        QVariantList totals{0, 0, 0, 0};
        QList<int> presence;
        InitLV(&lv, captions, {0, 0, 0, 0});
        FillOtchet(&lv, c.sql, QString(), presence, 0, captions, c.fields, sums, totals, 1);
        ASSERT_EQ(lv.topLevelItemCount(), c.rows.size());
        for (int r = 0; r < c.rows.size(); ++r) EXPECT_EQ(rowTexts(lv.topLevelItem(r), 4).mid(1), c.rows[r]) << r;
    }
}

// A yes/no mark counts as -1 or 0 and a day as its serial number when the list adds a column up.
TEST(ReportValues, NumbersOfMarksAndDays) {
    const struct {
        QVariant value;
        double number;
    } cases[] = {
        {QVariant(true), -1.0},
        {QVariant(false), 0.0},
        {QVariant(QDate(1900, 1, 1)), 2.0},
        {QVariant(QDateTime(QDate(1900, 1, 1), QTime(12, 0))), 2.5},
        {QVariant(QStringLiteral("12,5")), 12.5},
        {QVariant(), 0.0},
        // Bytes a column of another program's file may hold read as the figures they begin with.
        {QVariant(QByteArray("7.5 ч")), 7.5},
        {QVariant(QByteArray("нет")), 0.0},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(ValueNumber(c.value), c.number) << c.value.toString().toStdString();
}

// The text a cell shows for each kind of value a query gives: a day as the short date, a number with the decimal
// comma, bytes as the text they hold, nothing for Null.
TEST(ReportValues, TextsOfEachKindOfValue) {
    const struct {
        QVariant value;
        const char* text;
    } cases[] = {
        {QVariant(QDate(2026, 10, 14)), "14.10.2026"},
        {QVariant(1.5), "1,5"},
        {QVariant(qlonglong(12)), "12"},
        {QVariant(QByteArray("ауд. 101")), "ауд. 101"},
        {QVariant(QByteArray("12")), "12"},
        {QVariant(), ""},
        {QVariant(QMetaType(QMetaType::QString)), ""},
        {QVariant(true), "True"},
    };
    for (const auto& c : cases) EXPECT_EQ(ValueText(c.value), QString::fromUtf8(c.text)) << c.text;
}
