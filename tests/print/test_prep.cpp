// The individual teacher timetables: the block's adjustment as a table, and the sheet read back.
#include "print/printprep.h"
#include "print_fixture.h"

using printtest::Book;

TEST(PrepGeometry, AdjustmentOfTheTemplateBlock) {
    struct Case {
        int kolNed, kolDn, maxUr;
        bool zero;
        int H, lastColumn, columnDeletions, firstDeletedRow, rowsInserted, firstRowOfDay1;
    };
    const Case cases[] = {
        {2, 5, 3, false, 24, 10, 8, 25, 0, 9},  // the template's four rows a day stand
        {2, 5, 6, true, 39, 10, 8, 25, 3, 12},  // lessons 0..6
        {1, 6, 4, false, 28, 6, 12, 29, 0, 9}, {4, 7, 4, true, 39, 18, 0, 0, 1, 10},  // lesson 0 alone adds a row
        {4, 7, 5, false, 39, 18, 0, 0, 1, 10},
    };
    for (const Case& c : cases) {
        const PrepGeometry g = PrepFrame(c.kolNed, c.kolDn, c.maxUr, c.zero);
        SCOPED_TRACE(testing::Message() << c.kolNed << ' ' << c.kolDn << ' ' << c.maxUr << ' ' << c.zero);
        EXPECT_EQ(g.H(), c.H);
        EXPECT_EQ(g.lastColumn(), c.lastColumn);
        EXPECT_EQ(g.columnDeletions(), c.columnDeletions);
        EXPECT_EQ(g.firstDeletedRow(), c.firstDeletedRow);
        EXPECT_EQ(g.rowsInserted(), c.rowsInserted);
        EXPECT_EQ(g.row(0, 1, g.firstLesson()), c.firstRowOfDay1);
    }
    EXPECT_EQ(PrepFrame(2, 5, 4, false).row(2, 4, 3), 48 + 5 + 2 + 16);
}

TEST(PrepGeometry, WorkingDayNumbers) {
    const auto n = WorkingDayNumbers(5);
    EXPECT_EQ(n[0], 1);
    EXPECT_EQ(n[4], 5);
    EXPECT_EQ(n[5], 0);
    EXPECT_EQ(n[6], 0);
    EXPECT_EQ(n[7], 6);
    EXPECT_EQ(n[27], 0);
    EXPECT_EQ(n[25], 20);
    EXPECT_EQ(WorkingDayNumbers(7)[27], 28);
}

namespace {

const QDate kRefMonday(1999, 9, 6);

PrintChoice teachersOf(bool bans) {
    PrintChoice c;
    c.PrnIDR = 1;
    c.PrnTip = 0;
    c.bans = bans;
    return c;
}

}  // namespace

class TeacherTimetables : public PrintDb {
protected:
    void SetUp() override {
        PrintDb::SetUp();
        smallInstitution();
        addTeacher("Александров А.А.");  // no workload: no block
        addGroup("Г1");
        addGroup("Г2");
        DB->Execute("INSERT INTO SPNAGR (IDP, IDG, IDD) VALUES (1, 1, 1)");
        DB->Execute("INSERT INTO SPNAGR (IDP, IDG, IDD) VALUES (2, 2, 2)");
        setRasp("VEROS", 1);
        KolNed = 2;
        KolDn = 5;
    }
};

TEST_F(TeacherTimetables, OneBlockPerTeacherWithLessonsBeforeBans) {
    // Иванов: Monday of week 1, lesson 1, two groups and a ban on the same slot; a whole-day ban on Friday.
    add({kRefMonday, 1, 1, 1, 0, 1, 1, 1});
    add({kRefMonday, 1, 1, 1, 0, 0, 0, 1, 0, true, illness});
    add({kRefMonday, 1, 1, 2, 1, 1, 1, 1});
    add({kRefMonday.addDays(4), 255, 1, 0, 0, 0, 0, 1, 0, true, illness});
    // Петров: Tuesday of week 2, lesson 2; a lesson of another version does not show.
    add({kRefMonday.addDays(8), 2, 2, 2, 0, 2, 2, 1});
    add({kRefMonday.addDays(8), 3, 2, 2, 0, 2, 2, 2});
    ui::Script s{ui::button(ui::vbOK)};
    const QString file = Print_Prep(teachersOf(true));
    EXPECT_EQ(QFileInfo(file).fileName(), "Расписание преподавателей.xlsx");
    EXPECT_EQ(s.messages().value(0),
              "Печатная форма расписания преподавателей выполнена и сохранена в файле \"Расписание "
              "преподавателей.xlsx\".");
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.ws->Name(), "Расписание преподавателей");
    // H = 24: Saturday and Sunday are gone; two weeks, the template's last column now column 10.
    EXPECT_EQ(b.text(2, 1), "Иванов И.И.");
    EXPECT_EQ(b.text(4, 7), "Группа");
    EXPECT_EQ(b.text(4, 10), "Ауд.");
    EXPECT_EQ(b.text(4, 11), "");
    EXPECT_EQ(b.text(21, 1), "Пятница");
    EXPECT_EQ(b.text(5, 3), "Г1, Г2 Болезнь");
    EXPECT_EQ(b.text(5, 4), "1");
    EXPECT_EQ(b.text(5, 5), "Математика");
    EXPECT_EQ(b.text(5, 6), "101");
    EXPECT_EQ(b.fill(5, 3), 48);
    EXPECT_EQ(b.fill(5, 6), 48);
    EXPECT_NE(b.fill(6, 3), 48);
    // The whole-day ban fills every lesson row of Friday, merged where nothing else stands.
    for (int r = 21; r <= 24; ++r) EXPECT_EQ(b.text(r, 3), "Болезнь") << r;
    EXPECT_TRUE(b.merged(21, 3, 21, 6));
    // Block 2 (Петров) begins at row 25; Александров has no block, and the spare block is gone.
    EXPECT_EQ(b.text(25, 1), "Индивидуальное расписание преподавателя");
    EXPECT_EQ(b.text(26, 1), "Петров П.П.");
    EXPECT_EQ(b.text(24 + 5 + 1 + 4, 7), "Г2");
    EXPECT_EQ(b.text(24 + 5 + 1 + 4, 9), "Физика");
    EXPECT_EQ(b.text(24 + 5 + 2 + 4, 7), "");
    EXPECT_EQ(b.text(49, 1), "");
    EXPECT_EQ(b.text(50, 1), "");
}

TEST_F(TeacherTimetables, LessonZeroAndSixGiveSevenRowsADay) {
    add({kRefMonday, 6, 1, 1, 0, 1, 1, 1});
    add({kRefMonday.addDays(1), 0, 2, 2, 0, 2, 2, 1});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Prep(teachersOf(false)));
    ASSERT_NE(b.ws, nullptr);
    // H = 7 * 5 + 4 = 39.
    for (int u = 0; u <= 6; ++u) {
        EXPECT_EQ(b.text(5 + u, 2), QString::number(u));
        EXPECT_EQ(b.text(12 + u, 2), QString::number(u));
        EXPECT_EQ(b.text(39 + 5 + u, 2), QString::number(u));
    }
    EXPECT_EQ(b.text(5, 1), "Понедельник");
    EXPECT_EQ(b.text(12, 1), "Вторник");
    EXPECT_EQ(b.text(11, 3), "Г1");
    EXPECT_EQ(b.text(41, 1), "Петров П.П.");
    EXPECT_EQ(b.text(39 + 12, 3), "Г2");
}

// Four weeks of seven days keep the template's whole block: no column or row goes, Sunday of week 4 has its
// place. With the lesson types asked for, the subject shows its type; with the bans not asked for, a ban shows
// nothing.
TEST_F(TeacherTimetables, FourWeeksOfSevenDaysWithTypesAndWithoutBans) {
    KolNed = 4;
    KolDn = 7;
    add({kRefMonday, 1, 1, 1, 0, 1, 1, 1});
    add({kRefMonday.addDays(1), 1, 1, 0, 0, 0, 0, 1, 0, true, illness});
    add({kRefMonday.addDays(27), 2, 1, 1, 0, 1, 1, 1});
    PrintChoice c = teachersOf(false);
    c.types = true;
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Prep(c));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(4, 18), "Ауд.");  // 3 + 4 columns a week
    EXPECT_EQ(b.text(5, 3), "Г1");
    EXPECT_TRUE(b.text(5, 5).startsWith("Математика (") && b.text(5, 5).endsWith(")")) << b.text(5, 5).toStdString();
    EXPECT_EQ(b.text(9, 3), "");  // Tuesday's lesson 1: the ban is not shown
    EXPECT_NE(b.fill(9, 3), 48);
    EXPECT_EQ(b.text(29, 1), "Воскресенье");
    EXPECT_EQ(b.text(30, 15), "Г1");  // Sunday of week 4, lesson 2
    EXPECT_EQ(b.text(33, 1), "Индивидуальное расписание преподавателя");  // the next block after 32 rows
}

TEST_F(TeacherTimetables, MissingTemplateAsksAndNoEndsThePrint) {
    QFile::remove(dir_.file("Шаблоны/Расписание преподавателя (шаблон).xlsx"));
    ui::Script s{ui::button(ui::vbNo)};
    EXPECT_EQ(Print_Prep(teachersOf(false)), "");
    EXPECT_EQ(s.messages().value(0),
              "Шаблон расписания преподавателя не найден! Он должен находиться в файле \"Расписание преподавателя "
              "(шаблон).xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?");
    EXPECT_EQ(StatusText(), "Идет печать расписания преподавателей...");
}

// What has no place in a teacher's block stays out of it: a lesson on a day that is not a study day, a ban of a
// lesson past the last one printed. A whole-day ban marks a slot that holds a lesson beside the lesson and leaves
// that slot unmerged; the empty slots of the day are merged.
TEST_F(TeacherTimetables, WhatHasNoPlaceInTheBlockIsLeftOut) {
    add({kRefMonday, 1, 1, 1, 0, 1, 1, 1});
    add({kRefMonday, 255, 1, 0, 0, 0, 0, 1, 0, true, illness});
    add({kRefMonday.addDays(5), 2, 1, 2, 0, 1, 1, 1});  // Saturday, with five study days
    add({kRefMonday.addDays(1), 6, 1, 0, 0, 0, 0, 1, 0, true, illness});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Prep(teachersOf(true)));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(5, 3), "Г1 Болезнь");
    EXPECT_FALSE(b.merged(5, 3, 5, 6));
    for (int r = 6; r <= 8; ++r) {
        EXPECT_EQ(b.text(r, 3), "Болезнь") << r;
        EXPECT_TRUE(b.merged(r, 3, r, 6)) << r;
    }
    // H = 24: the block's days are rows 5..24, its two weeks columns 3..10.
    for (int r = 9; r <= 24; ++r)
        for (int col = 3; col <= 10; ++col) {
            EXPECT_EQ(b.text(r, col), "") << r << ", " << col;
            EXPECT_NE(b.fill(r, col), 48) << r << ", " << col;
        }
    // Nor does the Saturday lesson's group stand anywhere else on the sheet.
    for (int r = 1; r <= 30; ++r)
        for (int col = 1; col <= 12; ++col) EXPECT_FALSE(b.text(r, col).contains("Г2")) << r << ", " << col;
}

// With no teacher to print (none has a workload) the sheet is the template's one block, unfilled: its heading and its
// days stand, no name and no lesson, and no spare block is left below.
TEST_F(TeacherTimetables, NoTeacherToPrintLeavesTheTemplatesBlockUnfilled) {
    DB->Execute("DELETE FROM SPNAGR");
    add({kRefMonday, 1, 1, 1, 0, 1, 1, 1});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Prep(teachersOf(false)));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(1, 1), "Индивидуальное расписание преподавателя");
    EXPECT_EQ(b.text(2, 1), "");
    EXPECT_EQ(b.text(5, 1), "Понедельник");
    EXPECT_EQ(b.text(5, 3), "");
    for (int r = 25; r <= 60; ++r) EXPECT_EQ(b.text(r, 1), "") << r;
}
