// The builder's value lists: sizes, the rows the institution is known by, and that each call gives the
// same values.
#include <gtest/gtest.h>

#include <QDate>

#include "sample/sample.h"

TEST(SampleLists, SizesAndKnownRows) {
    const std::pair<QVariantList (*)(), int> lists[] = {
        {&SampleSpaud, 10},    {&SampleSpkaf, 7},      {&SampleSpotd, 12},    {&SampleSpkaud, 135},
        {&SampleSppred, 84},   {&SampleSpprep, 171},   {&SampleSpgrup, 175},  {&SampleHoli, 36},
        {&SampleNagr1, 1620},  {&SampleNagr2, 1539},   {&SampleRasp, 26},     {&SampleUrTime, 300},
        {&SampleUroki1, 1344}, {&SampleUroki2, 1776},  {&SampleUroki3, 1552}, {&SampleUroki4, 1536},
        {&SampleUroki5, 1728}, {&SampleUroki6, 1968},  {&SampleUroki7, 1744}, {&SampleUroki8, 1744},
        {&SampleUroki9, 1296}, {&SampleUroki10, 1152}, {&SampleStud, 522},
    };
    for (const auto& [list, size] : lists) {
        const QVariantList a = list();
        EXPECT_EQ(a.size(), size);
        EXPECT_EQ(a, list());
    }
    const QVariantList nagr2 = SampleNagr2();
    const QVariantList first{29, 22, 42, 1, 1, 20, QDate(2020, 9, 1), QDate(2020, 12, 22), 0};
    const QVariantList last{57, 14, 20, 1, 13, 80, QDate(2020, 9, 1), QDate(2020, 12, 22), 0};
    EXPECT_EQ(nagr2.mid(0, 9), first);
    EXPECT_EQ(nagr2.mid(1530, 9), last);

    // The last lesson of set 5 and the first of set 6 are lessons of teacher 28 on one day; set 10 ends
    // with teacher 57.
    const QVariantList set5 = SampleUroki5(), set6 = SampleUroki6(), set10 = SampleUroki10();
    EXPECT_EQ(set5.at(set5.size() - 16 + 2).toInt(), 28);
    EXPECT_EQ(set6.at(2).toInt(), 28);
    EXPECT_EQ(set10.at(set10.size() - 16 + 2).toInt(), 57);

    // Teacher names: distinct, at most 16 characters.
    const QVariantList prep = SampleSpprep();
    QSet<QString> names;
    for (int i = 0; i < prep.size(); i += 3) {
        EXPECT_LE(prep[i].toString().size(), 16);
        names.insert(prep[i].toString());
    }
    EXPECT_EQ(names.size(), 57);
}
