/*
 * Checks which columns the import offers for a reference book number, and which table their rows
 * go to. The column set depends on the book number, the workload's check flag and the number of
 * weeks, which is written into some captions. A book that can't be imported gives an empty result,
 * so the set is tested before it is read.
 */
#include <gtest/gtest.h>

#include "data/globals.h"
#include "exchange/import_columns.h"
#include "override.h"

using imp::ImportColumnSet;

TEST(ImportColumns, WorkloadSetFollowsCheck1Setting) {
    // The caption expected below, "Часов в 2 нед.", takes its 2 from this value.
    testutil::Override<int> kolNedKept(KolNed, 2);
    struct Case {
        const char* setting;
        // Only "1" adds the sixteenth column; other text, even "2" or an empty setting, counts as
        // off.
        int columns;
    } cases[] = {{"1", 16}, {"0", 15}, {"2", 15}, {"x", 15}, {"", 15}};
    for (const Case& c : cases) {
        const auto s = ImportColumnSet(0, imp::Check1FromSetting(QString::fromUtf8(c.setting)), KolNed);
        ASSERT_TRUE(s) << c.setting;
        EXPECT_EQ(s->columns.size(), c.columns) << c.setting;
        EXPECT_EQ(s->columns.last().caption, QStringLiteral("Часов в 2 нед.")) << c.setting;
        EXPECT_EQ(s->columns.last().field, QStringLiteral("CH"));
    }
    // The extra column sits at index 7 and shifts the later ones by one: "Тип занятия" is at 13
    // here, 12 without it.
    const auto big = ImportColumnSet(0, true, 2);
    EXPECT_EQ(big->columns[7].caption, QStringLiteral("План в 2 нед."));
    EXPECT_EQ(big->columns[7].field, QStringLiteral("CH"));
    EXPECT_EQ(big->columns[15].caption, QStringLiteral("Часов в 2 нед."));
    EXPECT_EQ(big->columns[13].caption, QStringLiteral("Тип занятия"));
    const auto small = ImportColumnSet(0, false, 4);
    EXPECT_EQ(small->columns[7].caption, QStringLiteral("Начало"));
    EXPECT_EQ(small->columns[12].caption, QStringLiteral("Тип занятия"));
    EXPECT_EQ(small->columns[14].caption, QStringLiteral("Часов в 4 нед."));
    EXPECT_EQ(small->columns[8].sortKind, 2);
}

TEST(ImportColumns, KindsAndTables) {
    EXPECT_FALSE(ImportColumnSet(16, false, 2));
    EXPECT_FALSE(ImportColumnSet(11, false, 2));
    EXPECT_FALSE(ImportColumnSet(13, false, 2));
    // Book 11 has a table name although its column set is refused above.
    EXPECT_EQ(imp::ImportTable(11), QStringLiteral("USERS"));
    EXPECT_EQ(imp::ImportTable(16), QString());
    const auto a = ImportColumnSet(14, false, 2), b = ImportColumnSet(17, false, 2);
    EXPECT_EQ(a->table, QStringLiteral("SPTIPG"));
    EXPECT_EQ(b->table, QStringLiteral("SPVID"));
    // Stops on unequal sizes, since the loop indexes both lists by the first one's length.
    ASSERT_EQ(a->columns.size(), b->columns.size());
    for (int i = 0; i < a->columns.size(); ++i) EXPECT_EQ(a->columns[i].caption, b->columns[i].caption);
    const auto teachers = ImportColumnSet(3, false, 2);
    EXPECT_EQ(teachers->columns[1].caption, QStringLiteral("Фамилия И.О."));
    EXPECT_EQ(teachers->columns[1].check, 2);
    const auto times = ImportColumnSet(10, false, 2);
    EXPECT_EQ(times->columns[1].caption, QStringLiteral("Номер пары"));
    EXPECT_EQ(times->columns[1].check, 2);
}
