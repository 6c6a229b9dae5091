// The prints with the objects as rows on small fixtures, read back from the saved workbooks: the main timetable
// over the week cycle, the two-week form and the current timetable with the dates across.
#include "data/lvexcel.h"
#include "print/printrows.h"
#include "print_fixture.h"

using printtest::Book;

namespace {

const QDate kRef(1999, 9, 6);  // Monday of reference week 1

// With RASP_KEEP_PRINTS set to a folder, a print is also copied there, to be looked at in a spreadsheet program.
void keepPrint(const QString& file, const char* name) {
    const QByteArray keep = qgetenv("RASP_KEEP_PRINTS");
    if (keep.isEmpty()) return;
    const QString to = QString::fromLocal8Bit(keep) + u'/' + QString::fromLatin1(name);
    QFile::remove(to);
    QFile::copy(file, to);
}

PrintChoice mainOf(int tip, bool bans = false) {
    PrintChoice c;
    c.PrnIDR = 1;
    c.PrnTip = tip;
    c.bans = bans;
    return c;
}

}  // namespace

class RowsPrint : public PrintDb {
protected:
    void SetUp() override {
        PrintDb::SetUp();
        smallInstitution();
    }
    // Groups Г1, Г2 ... with a workload row each, keys 1, 2 ...
    void groups(int n) {
        for (int i = 1; i <= n; ++i) {
            addGroup(QString("Г%1").arg(i));
            addWorkload(i);
        }
    }
    static bool noLine(const Book& b, int r, int c, int edge) {
        return b.ws->Cells(r, c).Borders(edge).LineStyle() != xl::xlContinuous;
    }
};

TEST_F(RowsPrint, MainTimetableOfTwoWeeksLaysOutDayBlocksWeekCaptionsAndLessonsOfTheDialogsVersion) {
    KolNed = 2;
    groups(1);
    // The settings row names another version: the dialog's version is the one printed.
    setRasp("VEROS", 2);
    add({kRef, 1, 1, 1, 0, 1, 1, 1});
    add({kRef.addDays(8), 2, 2, 1, 2, 2, 2, 1});  // week 2 Tuesday, subgroup 2
    add({kRef, 3, 2, 1, 0, 2, 2, 2});             // version 2: not printed
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Osn(mainOf(1)));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(s.messages(), QStringList{"Печатная форма основного расписания выполнена и сохранена в файле "
                                        "\"Расписание групп.xlsx\"."});
    EXPECT_EQ(StatusText(), "Печатная форма основного расписания выполнена.");
    EXPECT_EQ(b.ws->Name(), "Основное расписание");
    EXPECT_EQ(b.text(1, 1), "Расписание занятий");
    // The title spans the first page's columns (the two weeks go over pages across; the first ends with
    // column 14).
    EXPECT_TRUE(b.merged(1, 1, 1, 14));
    EXPECT_EQ(b.text(4, 6), "Н е д е л я   1");
    EXPECT_EQ(b.text(4, 36), "Н е д е л я   2");
    EXPECT_TRUE(b.merged(4, 36, 4, 64));
    EXPECT_EQ(b.text(5, 6), "ПОНЕДЕЛЬНИК");
    EXPECT_EQ(b.text(5, 41), "ВТОРНИК");
    EXPECT_EQ(b.text(8, 6), "1");
    EXPECT_EQ(b.text(8, 8), "2");
    for (int col = 5; col <= 65; col += 5) EXPECT_EQ(b.ws->Columns(col).ColumnWidth(), 0) << col;
    EXPECT_GT(b.ws->Columns(6).ColumnWidth(), 0);
    EXPECT_EQ(b.text(9, 1), "Г1");
    // Week 1 Monday, whole group: subject over three columns, classroom in the block's last, teacher over four.
    EXPECT_EQ(b.text(9, 6), "Математика");
    EXPECT_TRUE(b.merged(9, 6, 9, 8));
    EXPECT_EQ(b.text(9, 9), "101");
    EXPECT_EQ(b.text(10, 6), "Иванов И.И.");
    EXPECT_TRUE(b.merged(10, 6, 10, 9));
    EXPECT_EQ(b.text(13, 6), "");
    // Week 2 Tuesday is day block 8 (columns 40-44): subgroup 2 in its own pair of columns.
    EXPECT_EQ(b.text(11, 43), "Физика");
    EXPECT_EQ(b.text(11, 44), "202");
    EXPECT_EQ(b.text(12, 43), "Петров П.П.");
    EXPECT_EQ(b.text(11, 41), "");
    // An empty pair shows one box; a pair with a subgroup's lesson keeps its inner lines.
    EXPECT_TRUE(noLine(b, 11, 6, xl::xlEdgeRight));
    EXPECT_FALSE(noLine(b, 11, 41, xl::xlEdgeRight));
    EXPECT_EQ(b.text(17, 2), "");  // one band of eight rows
    EXPECT_EQ(printtest::opened.size(), 1);
}

TEST_F(RowsPrint, MainTimetableOfThreeSubgroupsWidensEveryBlockByAPair) {
    KolPgr = 3;
    groups(1);
    add({kRef.addDays(1), 1, 1, 1, 3, 1, 1, 1});  // Tuesday, subgroup 3
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Osn(mainOf(1)));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(8, 6), "1");
    EXPECT_EQ(b.text(8, 8), "2");
    EXPECT_EQ(b.text(8, 10), "3");
    EXPECT_EQ(b.text(8, 13), "1");
    EXPECT_EQ(b.text(8, 17), "3");
    EXPECT_EQ(b.text(6, 11), "Ауд.");
    EXPECT_EQ(b.ws->Columns(12).ColumnWidth(), 0);
    EXPECT_EQ(b.text(5, 13), "ВТОРНИК");
    EXPECT_EQ(b.text(9, 17), "Математика");
    EXPECT_EQ(b.text(9, 18), "101");
}

TEST_F(RowsPrint, MainTimetableOfClassroomsAndLessonZero) {
    groups(2);
    add({kRef, 1, 1, 1, 0, 1, 1, 1});
    add({kRef, 0, 2, 2, 0, 1, 2, 1});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Osn(mainOf(2)));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(s.messages(), QStringList{"Печатная форма основного расписания выполнена и сохранена в файле "
                                        "\"Расписание аудиторий.xlsx\"."});
    EXPECT_EQ(b.text(4, 1), "Ауди-тория");
    EXPECT_EQ(b.text(6, 9), "Гр.");
    EXPECT_EQ(b.ws->Rows(8).RowHeight(), 0);
    // Only room 101 has lessons; lesson 0 takes the first pair, numbered 0 with the hours -1 and 0.
    EXPECT_EQ(b.text(9, 1), "101");
    EXPECT_EQ(b.text(9, 2), "0");
    EXPECT_EQ(b.text(9, 3), "-1");
    EXPECT_EQ(b.text(10, 3), "0");
    EXPECT_EQ(b.text(11, 2), "1");
    EXPECT_EQ(b.text(9, 6), "Физика");
    EXPECT_EQ(b.text(9, 9), "Г2");
    EXPECT_EQ(b.text(10, 6), "Петров П.П.");
    EXPECT_EQ(b.text(11, 6), "Математика");
    EXPECT_EQ(b.text(11, 9), "Г1");
    EXPECT_EQ(b.text(19, 1), "");
}

TEST_F(RowsPrint, MainTimetableWithoutItsTemplateAsks) {
    groups(1);
    QFile::remove(dir_.file("Шаблоны/Основное расписание (шаблон).xlsx"));
    ui::Script s{ui::button(ui::vbNo)};
    EXPECT_EQ(Print_Osn(mainOf(1)), "");
    EXPECT_EQ(s.messages(),
              QStringList{"Шаблон основного расписания не найден! Он должен находиться в файле \"Основное расписание "
                          "(шаблон).xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?"});
    EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    EXPECT_EQ(StatusText(), "Идет создание печатной формы основного расписания.");
}

TEST_F(RowsPrint, MainTimetableBansDayOfAGroupLessonOfATeacherAndNoKeyOfZero) {
    groups(2);
    addReason("Отпуск");
    const int leave = reasonKey("Отпуск");
    add({kRef.addDays(2), 255, 0, 1, 0, 0, 0, 1, 0, true, illness});  // Г1's whole Wednesday
    add({kRef, 1, 1, 2, 0, 1, 1, 1});                                 // Г2 Monday lesson 1, Иванов
    add({kRef, 1, 1, 0, 0, 0, 0, 1, 0, true, leave});                 // Иванов's lesson 1
    add({kRef, 2, 2, 1, 0, 0, 2, 1});                                 // Г1 lesson 2, Петров, no classroom
    add({kRef, 2, 1, 0, 0, 0, 0, 1, 0, true, leave});                 // Иванов at lesson 2: not Г1's lesson
    add({kRef.addDays(3), 1, 0, 2, 0, 0, 0, 1, 0, true, 0});          // no reason: not drawn
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Osn(mainOf(1, true)));
    ASSERT_NE(b.ws, nullptr);
    // Wednesday is block 3 (F = 15): every pair of Г1's band merged over its whole slot, wrapped and shaded.
    for (int r = 9; r <= 15; r += 2) {
        EXPECT_EQ(b.text(r, 16), "Болезнь") << r;
        EXPECT_TRUE(b.merged(r, 16, r + 1, 19)) << r;
        EXPECT_TRUE(b.ws->styleOf(r, 16).wrap) << r;
        EXPECT_EQ(b.fill(r, 16), 48) << r;
        EXPECT_EQ(b.fill(r + 1, 19), 48) << r;
    }
    // Г2's band from row 17: Иванов's lesson carries the reason and keeps its key in the zero-width column.
    EXPECT_EQ(b.text(17, 6), "Математика Отпуск");
    EXPECT_EQ(b.fill(17, 6), 48);
    EXPECT_EQ(b.fill(18, 9), 48);
    EXPECT_EQ(b.text(17, 5), "2");
    // A ban without a classroom meets no lesson through the classroom key 0.
    EXPECT_EQ(b.text(11, 6), "Физика");
    EXPECT_NE(b.fill(11, 6), 48);
    EXPECT_EQ(b.text(17, 21), "");
    EXPECT_NE(b.fill(17, 21), 48);
}

// A teacher's whole day among the printed groups' or classrooms' lessons: each of his lessons that day carries the
// reason, shaded, wherever it stands, and no other teacher's lesson does; a group's ban of a lesson it does not have
// marks its free slot (a classroom print has no band for a group, so nothing shows there).
TEST_F(RowsPrint, MainTimetableBansTheWholeDayOfATeacherOnGroupsAndClassrooms) {
    groups(2);
    add({kRef, 1, 1, 1, 0, 1, 1, 1});                                 // Г1 lesson 1: Иванов in 101
    add({kRef, 2, 2, 1, 0, 2, 2, 1});                                 // Г1 lesson 2: Петров in 202
    add({kRef, 1, 2, 2, 0, 2, 2, 1});                                 // Г2 lesson 1: Петров in 202
    add({kRef, 255, 2, 0, 0, 0, 0, 1, 0, true, illness});             // Петров's whole Monday
    add({kRef, 3, 0, 1, 0, 0, 0, 1, 0, true, illness});               // Г1's lesson 3, a free slot
    add({kRef.addDays(1), 255, 2, 0, 0, 0, 0, 1, 0, true, illness});  // his Tuesday: no lesson to mark
    const struct {
        const char* name;
        int tip;
        QList<std::pair<int, int>> marked, plain;  // cells (row, column) of Monday's block
        QString free;                              // Г1's lesson 3 cell, row 13
    } cases[] = {
        {"groups", 1, {{11, 6}, {17, 6}}, {{9, 6}}, "Болезнь"},
        {"classrooms", 2, {{17, 6}, {19, 6}}, {{9, 6}}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Script s{ui::button(ui::vbOK)};
        Book b(Print_Osn(mainOf(c.tip, true)));
        ASSERT_NE(b.ws, nullptr);
        for (const auto& [r, col] : c.marked) {
            EXPECT_EQ(b.text(r, col), "Физика Болезнь") << r;
            EXPECT_EQ(b.fill(r, col), 48) << r;
        }
        for (const auto& [r, col] : c.plain) {
            EXPECT_EQ(b.text(r, col), "Математика") << r;
            EXPECT_NE(b.fill(r, col), 48) << r;
        }
        EXPECT_EQ(b.text(13, 6), c.free);
        EXPECT_EQ(b.fill(13, 6) == 48, !c.free.isEmpty());
    }
}

TEST_F(RowsPrint, TwoWeekFormOnlyForATwoWeekCycle) {
    groups(1);
    for (int weeks : {1, 3, 4}) {
        KolNed = weeks;
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_EQ(Print_TwoWeek(mainOf(1)), "");
        EXPECT_EQ(s.messages(),
                  QStringList{"Данный отчет может быть распечатан, если период основного расписания 2 недели."});
        EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
        EXPECT_EQ(StatusText(), "");
    }
    EXPECT_TRUE(QDir(dir_.file("Документы")).isEmpty());
}

TEST_F(RowsPrint, TwoWeekFormAsksOnlyBeyondTheColumnsOfItsWorkbook) {
    KolNed = 2;
    DB->BeginTrans();
    groups(4096);
    DB->CommitTrans();
    ui::Script s{ui::button(ui::vbNo)};
    EXPECT_EQ(Print_TwoWeek(mainOf(1)), "");
    EXPECT_EQ(s.messages(), QStringList{"Поскольку в таблице Excel всего 16384 столбца, то максимально можно "
                                        "распечатать расписание не более чем 4095 групп. Продолжить?"});
    EXPECT_EQ(StatusText(), "Печатная форма расписания на день не выполнена.");
    EXPECT_TRUE(QDir(dir_.file("Документы")).isEmpty());
}

TEST_F(RowsPrint, TwoWeekFormJoinsEqualWeeksAndMarksEachWeeksBansOnItsOwnDate) {
    KolNed = 2;
    setRasp("VEROS", 1);
    groups(1);
    const QDate tue = kRef.addDays(1);
    add({kRef, 1, 1, 1, 0, 1, 1, 1});  // lesson 1, the same in both weeks
    add({kRef.addDays(7), 1, 1, 1, 0, 1, 1, 1});
    add({kRef, 2, 2, 1, 0, 2, 2, 1});  // lesson 2 in week 1 only
    add({tue, 1, 2, 1, 0, 2, 2, 1});   // Tuesday lesson 1, two classrooms
    add({tue.addDays(7), 1, 2, 1, 0, 1, 2, 1});
    add({tue.addDays(7), 1, 2, 0, 0, 0, 0, 1, 0, true, illness});  // Петров's week-2 lesson
    add({tue, 2, 2, 0, 0, 0, 0, 1, 0, true, illness});             // Петров at lesson 2: no lesson of Г1
    const QDate wed = kRef.addDays(2), thu = kRef.addDays(3);
    add({wed, 1, 1, 1, 0, 1, 1, 1});
    add({wed, 2, 2, 1, 0, 2, 2, 1});
    add({wed, 1, 0, 1, 0, 0, 0, 1, 0, true, illness});               // Г1's own lesson 1
    add({wed, 2, 2, 0, 0, 0, 0, 1, 0, true, illness});               // Петров's lesson 2, looked up all the same
    add({thu.addDays(7), 255, 0, 1, 0, 0, 0, 1, 0, true, illness});  // Г1's whole Thursday of week 2
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_TwoWeek(mainOf(1, true)));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(s.messages(), QStringList{"Печатная форма расписания выполнена и сохранена в файле \"Расписание "
                                        "групп.xlsx\"."});
    EXPECT_EQ(b.text(6, 5), "Г1");
    EXPECT_EQ(b.text(6, 4), "Группа:");
    EXPECT_EQ(b.text(4, 5), "Дисциплина");
    EXPECT_EQ(b.text(8, 1), "ПОНЕДЕЛЬНИК");
    EXPECT_TRUE(b.merged(8, 1, 23, 1));
    // Lesson 1 alike in both weeks: one cell over three rows, the teacher on the fourth.
    EXPECT_EQ(b.text(8, 5), "Математика");
    EXPECT_TRUE(b.merged(8, 5, 10, 7));
    EXPECT_EQ(b.text(8, 8), "101");
    EXPECT_TRUE(b.merged(8, 8, 10, 8));
    EXPECT_EQ(b.text(11, 5), "Иванов И.И.");
    // Lesson 2 in week 1 only: the lower half is one box; the line between the halves stays.
    EXPECT_EQ(b.text(12, 5), "Физика");
    EXPECT_TRUE(noLine(b, 14, 5, xl::xlEdgeRight));
    EXPECT_TRUE(noLine(b, 15, 6, xl::xlEdgeRight));
    EXPECT_FALSE(noLine(b, 13, 5, xl::xlEdgeBottom));
    // Lesson 3 without a lesson: one box without inner lines.
    EXPECT_TRUE(noLine(b, 16, 5, xl::xlEdgeRight));
    EXPECT_TRUE(noLine(b, 17, 5, xl::xlEdgeBottom));
    // Tuesday's band from row 24: the week-2 ban marks the week-2 lesson only.
    EXPECT_EQ(b.text(24, 1), "ВТОРНИК");
    EXPECT_EQ(b.text(24, 5), "Физика");
    EXPECT_NE(b.fill(24, 5), 48);
    EXPECT_EQ(b.text(26, 5), "Физика Болезнь");
    EXPECT_EQ(b.fill(26, 5), 48);
    EXPECT_EQ(b.fill(27, 8), 48);
    EXPECT_EQ(b.text(26, 8), "101");
    // Wednesday from row 40: a ban of the group at one lesson stops no lookup of the others.
    EXPECT_EQ(b.text(40, 5), "Математика Болезнь");
    EXPECT_EQ(b.text(44, 5), "Физика Болезнь");
    // Thursday from row 56: the group's whole day of week 2 shades every lower half only.
    for (int r = 58; r <= 70; r += 4) {
        EXPECT_EQ(b.fill(r, 5), 48) << r;
        EXPECT_EQ(b.text(r, 5), "Болезнь") << r;
        EXPECT_NE(b.fill(r - 2, 5), 48) << r;
    }
}

// A third subgroup widens every group's block by a pair of columns, numbered by subgroup; a fifth lesson adds a
// slot to every day; the main timetable itself (version 0) names the file by the fortnight.
TEST_F(RowsPrint, TwoWeekFormWidensForAThirdSubgroupAndLengthensForAFifthLesson) {
    KolNed = 2;
    KolPgr = 3;
    setRasp("VEROS", 0);
    groups(1);
    add({kRef, 5, 1, 1, 3, 1, 1, 0});  // subgroup 3 at lesson 5, the same in both weeks
    add({kRef.addDays(7), 5, 1, 1, 3, 1, 1, 0});
    add({kRef, 1, 2, 1, 0, 2, 2, 0});  // the whole group at lesson 1 of week 1
    ui::Script s{ui::button(ui::vbOK)};
    const QString file = Print_TwoWeek(mainOf(1));
    keepPrint(file, "twoweek-three-subgroups.xlsx");
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(s.messages(), QStringList{"Печатная форма расписания выполнена и сохранена в файле \"Расписание на "
                                        "06.09.1999-19.09.1999.xlsx\"."});
    for (int sub = 1; sub <= 3; ++sub) EXPECT_EQ(b.text(7, 5 + 2 * (sub - 1)), QString::number(sub)) << sub;
    EXPECT_EQ(b.text(6, 5), "Г1");
    EXPECT_TRUE(b.merged(6, 5, 6, 10));
    EXPECT_EQ(b.text(8, 5), "Физика");
    EXPECT_EQ(b.text(8, 10), "202");
    // Lesson 5 from row 24, its pairs numbered 9 and 10; subgroup 3's lesson joined over both weeks.
    EXPECT_EQ(b.text(24, 2), "5");
    EXPECT_EQ(b.text(24, 3), "9");
    EXPECT_EQ(b.text(26, 3), "10");
    EXPECT_EQ(b.text(24, 9), "Математика");
    EXPECT_TRUE(b.merged(24, 9, 26, 9));
    EXPECT_EQ(b.text(24, 10), "101");
    EXPECT_EQ(b.text(27, 9), "Иванов И.И.");
    EXPECT_EQ(b.text(28, 1), "ВТОРНИК");
}

TEST(TwoWeekChoice, TheDialogsSelectionOnlyWhenMadeForGroups) {
    PrintChoice dialog;
    dialog.PrnTip = 0;
    dialog.PrnVibTip = 2;
    dialog.PrnVibKol = 1;
    dialog.PrnVibIDs = {0, 7};
    const PrintChoice groups = TwoWeekChoice(dialog, true);
    EXPECT_EQ(groups.PrnTip, 1);
    EXPECT_EQ(groups.PrnVibTip, 2);
    EXPECT_EQ(groups.PrnVibIDs, (QList<qint32>{0, 7}));
    const PrintChoice all = TwoWeekChoice(dialog, false);
    EXPECT_EQ(all.PrnTip, 1);
    EXPECT_EQ(all.PrnVibTip, 0);
    EXPECT_EQ(all.PrnVibKol, 0);
}

TEST_F(RowsPrint, DatesAcrossAWeekFromAWednesday) {
    groups(1);
    const QDate mon(2026, 9, 7);
    add({mon, 1, 1, 1, 0, 1, 1});
    add({mon.addDays(1), 2, 2, 1, 2, 2, 2});
    add({mon.addDays(1), 3, 2, 1, 0, 2, 2, 1});  // a main-timetable row: not printed
    PrintChoice c;
    c.PrnTip = 1;
    c.PrnPer = 1;
    c.date = QDate(2026, 9, 9);
    QString first;
    {
        ui::Script s{ui::button(ui::vbOK)};
        first = Print_OsnTek(c);
        EXPECT_EQ(s.messages(), QStringList{"Печатная форма текущего расписания выполнена и сохранена в файле "
                                            "\"Расписание групп.xlsx\"."});
        EXPECT_EQ(StatusText(), "Печатная форма текущего расписания выполнена.");
    }
    {
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_EQ(QFileInfo(Print_OsnTek(c)).fileName(), "Расписание групп (1).xlsx");
    }
    Book b(first);
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(2, 1), "07.09.2026-12.09.2026");
    EXPECT_EQ(b.text(4, 6), "07.09.2026\nПОНЕДЕЛЬНИК");
    EXPECT_TRUE(b.merged(4, 6, 5, 9));
    EXPECT_EQ(b.text(4, 11), "08.09.2026\nВТОРНИК");
    EXPECT_EQ(b.text(4, 31), "12.09.2026\nСУББОТА");
    EXPECT_EQ(b.text(4, 36), "");
    for (int col = 5; col <= 35; col += 5) EXPECT_EQ(b.ws->Columns(col).ColumnWidth(), 0) << col;
    EXPECT_EQ(b.text(9, 1), "Г1");
    EXPECT_TRUE(b.merged(9, 1, 16, 1));
    // Whole group: subject over b+1..b+3, classroom in b+4, teacher over b+1..b+4 (b = 5).
    EXPECT_EQ(b.text(9, 6), "Математика");
    EXPECT_TRUE(b.merged(9, 6, 9, 8));
    EXPECT_EQ(b.text(9, 9), "101");
    EXPECT_TRUE(b.merged(10, 6, 10, 9));
    // Subgroup 2 on Tuesday (b = 10): subject in b+3, classroom in b+4, teacher under the subject.
    EXPECT_EQ(b.text(11, 13), "Физика");
    EXPECT_EQ(b.text(11, 14), "202");
    EXPECT_EQ(b.text(12, 13), "Петров П.П.");
    EXPECT_EQ(b.text(13, 11), "");
}

// Dates across for one day: the period line is that date alone, one date block, and only that day's lessons.
TEST_F(RowsPrint, DatesAcrossForOneDay) {
    groups(1);
    const QDate mon(2026, 9, 7);
    add({mon, 1, 1, 1, 0, 1, 1});
    add({mon.addDays(1), 2, 2, 1, 2, 2, 2});
    PrintChoice c;
    c.PrnTip = 1;
    c.PrnPer = 0;
    c.date = mon.addDays(1);
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_OsnTek(c));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.ws->Cells(2, 1).Text(), "08.09.2026");
    EXPECT_EQ(b.text(4, 6), "08.09.2026\nВТОРНИК");
    EXPECT_EQ(b.text(4, 11), "");
    EXPECT_EQ(b.text(9, 1), "Г1");
    EXPECT_EQ(b.text(11, 8), "Физика");
    for (int r = 9; r <= 16; ++r)
        for (int col = 6; col <= 12; ++col) EXPECT_NE(b.text(r, col), "Математика") << r << ", " << col;
}

// Classrooms with the dates across: a band per classroom that has lessons, each lesson naming its group where a
// group's print names the classroom; in large print every cell of the grid wraps.
TEST_F(RowsPrint, DatesAcrossForClassroomsAndInLargePrint) {
    groups(2);
    const QDate mon(2026, 9, 7);
    add({mon, 1, 1, 1, 0, 1, 1});                // Г1 in 101 on Monday
    add({mon.addDays(1), 2, 2, 2, 0, 2, 2});     // Г2 in 202 on Tuesday
    PrintChoice c;
    c.PrnTip = 2;
    c.PrnPer = 1;
    c.date = QDate(2026, 9, 9);
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        PrintBig = big;
        ui::Script s{ui::button(ui::vbOK)};
        const QString file = Print_OsnTek(c);
        EXPECT_EQ(s.messages(), QStringList{"Печатная форма текущего расписания выполнена и сохранена в файле \"" +
                                            QFileInfo(file).fileName() + "\"."});
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith("Расписание аудиторий"));
        Book b(file);
        ASSERT_NE(b.ws, nullptr);
        EXPECT_EQ(b.text(9, 1), "101");
        EXPECT_EQ(b.text(9, 6), "Математика");
        EXPECT_EQ(b.text(9, 9), "Г1");
        EXPECT_EQ(b.text(10, 6), "Иванов И.И.");
        EXPECT_EQ(b.text(17, 1), "202");
        EXPECT_EQ(b.text(19, 11), "Физика");
        EXPECT_EQ(b.text(19, 14), "Г2");
        EXPECT_EQ(b.text(20, 11), "Петров П.П.");
        EXPECT_EQ(b.ws->Cells(13, 6).WrapText(), big);  // an empty slot
    }
}

TEST_F(RowsPrint, DatesAcrossOverADayOffWithThreeSubgroupsAndLessonZero) {
    KolPgr = 3;
    groups(1);
    const QDate sat(2026, 9, 12), mon(2026, 9, 14);
    add({mon, 0, 1, 1, 0, 1, 1});
    add({sat, 1, 2, 1, 3, 2, 2});
    PrintChoice c;
    c.PrnTip = 1;
    c.PrnPer = 2;
    c.days = "3";
    c.date = sat;
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_OsnTek(c));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(2, 1), "12.09.2026-14.09.2026");
    // Blocks of seven columns: Saturday from column 5, Monday from 12, the third block without a date.
    EXPECT_EQ(b.text(4, 6), "12.09.2026\nСУББОТА");
    EXPECT_EQ(b.text(4, 13), "14.09.2026\nПОНЕДЕЛЬНИК");
    EXPECT_EQ(b.text(4, 20), "");
    EXPECT_EQ(b.text(8, 6), "1");
    EXPECT_EQ(b.text(8, 8), "2");
    EXPECT_EQ(b.text(8, 10), "3");
    EXPECT_EQ(b.text(9, 2), "0");
    EXPECT_EQ(b.text(9, 3), "-1");
    EXPECT_EQ(b.text(10, 3), "0");
    EXPECT_EQ(b.text(11, 2), "1");
    EXPECT_EQ(b.text(9, 13), "Математика");
    EXPECT_TRUE(b.merged(9, 13, 9, 17));
    EXPECT_EQ(b.text(9, 18), "101");
    EXPECT_EQ(b.text(11, 10), "Физика");
    EXPECT_EQ(b.text(11, 11), "202");
}

// A whole-day ban's long reason in an empty slot of the objects-as-rows print: the slot is merged whole and its
// two rows are as high as the wrapped reason needs.
TEST_F(RowsPrint, MainTimetableGivesALongBanReasonTheWholeSlotAndTheHeightItNeeds) {
    groups(1);
    addReason("Нетрудоспособность (больничный лист)");
    const int sick = reasonKey("Нетрудоспособность (больничный лист)");
    add({kRef.addDays(2), 255, 0, 1, 0, 0, 0, 1, 0, true, sick});
    ui::Script s{ui::button(ui::vbOK)};
    const QString file = Print_Osn(mainOf(1, true));
    keepPrint(file, "rows-bans.xlsx");
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    for (int r = 9; r <= 15; r += 2) {
        SCOPED_TRACE(r);
        EXPECT_EQ(b.text(r, 16), "Нетрудоспособность (больничный лист)");
        EXPECT_TRUE(b.merged(r, 16, r + 1, 19));
        EXPECT_TRUE(b.ws->styleOf(r, 16).wrap);
        double width = 0;
        for (int c = 16; c <= 19; ++c) width += b.ws->columnWidth(c);
        const int lines = WrappedLines(b.text(r, 16), width, b.ws->styleOf(r, 16).fontSize);
        EXPECT_GE(b.ws->rowHeight(r) + b.ws->rowHeight(r + 1), lines * b.ws->styleOf(r, 16).fontSize * 1.2);
    }
}

// A subgroup's lesson with its type in the dated print: the narrow subject cell wraps "Информатика (Пр)" and
// its row is raised to show both lines.
TEST_F(RowsPrint, DatesAcrossWrapASubgroupsSubjectAndTypeAndRaiseTheRow) {
    KolPgr = 2;
    groups(1);
    addSubject("Информатика");
    DB->Execute("UPDATE SPTIPZ SET shname='Пр' WHERE IDZ=2");
    DB->Execute("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDZ, CH) VALUES (77, 1, 1, 3, 2, 10)");
    const QDate mon(2026, 9, 14);
    const int key = add({mon, 1, 1, 1, 1, 1, 3});
    DB->Execute("UPDATE UROKI SET IDN=77 WHERE ID=?", {key});
    PrintChoice c;
    c.PrnTip = 1;
    c.PrnPer = 2;
    c.days = "1";
    c.date = mon;
    c.types = true;
    ui::Script s{ui::button(ui::vbOK)};
    const QString file = Print_OsnTek(c);
    keepPrint(file, "dated.xlsx");
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    int row = 0, col = 0;
    for (int r = 9; r <= 16 && !row; ++r)
        for (int cc = 5; cc <= 20; ++cc)
            if (b.text(r, cc) == "Информатика (Пр)") row = r, col = cc;
    ASSERT_GT(row, 0) << "the subject with its lesson type";
    EXPECT_FALSE(b.ws->Cells(row, col).MergeCells()) << "a subgroup's own cell";
    EXPECT_TRUE(b.ws->styleOf(row, col).wrap);
    const double points = b.ws->styleOf(row, col).fontSize;
    const int lines = WrappedLines(b.text(row, col), b.ws->columnWidth(col), points);
    EXPECT_GE(lines, 2) << "the cell is narrower than the text";
    EXPECT_GE(b.ws->rowHeight(row), lines * points * 1.2);
}

// With the lesson times printed, a group's time of every lesson number stands on its lesson row, whether or
// not the group has a lesson there in the week cycle; in large print the time's two rows are made high enough for
// its larger letters.
TEST_F(RowsPrint, MainTimetableShowsTheGroupsLessonTimeOnEveryLessonRow) {
    groups(1);
    setRasp("TIME_P", true);
    const QStringList times = {"8.30-10.00", "10.10-11.40", "12.20-13.50", "14.00-15.30"};
    for (int u = 1; u <= 4; ++u)
        DB->Execute("INSERT INTO UR_TIME (IDUR, IDG, NAIM) VALUES (?, 1, ?)", {u, times[u - 1]});
    add({kRef, 1, 1, 1, 0, 1, 1, 1});  // Monday's first lesson only
    for (const bool big : {false, true}) {
        SCOPED_TRACE(big ? "large print" : "ordinary print");
        PrintBig = big;
        ui::Script s{ui::button(ui::vbOK)};
        const QString file = Print_Osn(mainOf(1));
        {
            Book b(file);
            ASSERT_NE(b.ws, nullptr);
            ASSERT_EQ(b.text(9, 1), "Г1");
            for (int u = 1; u <= 4; ++u) {
                const int r = 9 + 2 * (u - 1);
                EXPECT_EQ(b.text(r, 4), times[u - 1]) << u;
                EXPECT_TRUE(b.merged(r, 4, r + 1, 4)) << u;
                EXPECT_EQ(b.ws->rowHeight(r) == 65 && b.ws->rowHeight(r + 1) == 30, big) << u;
            }
        }
        QFile::remove(file);
    }
}

// On the classrooms' sheet a lesson shows its own group's time; a classroom has no times of its own, so its free
// rows show none, even where a group's key is the same number as the classroom's.
TEST_F(RowsPrint, MainTimetableOfClassroomsShowsEachLessonsGroupTimeOnly) {
    groups(2);
    setRasp("TIME_P", true);
    for (int u = 1; u <= 4; ++u) {
        DB->Execute("INSERT INTO UR_TIME (IDUR, IDG, NAIM) VALUES (?, 1, ?)", {u, QString("Г1 %1").arg(u)});
        DB->Execute("INSERT INTO UR_TIME (IDUR, IDG, NAIM) VALUES (?, 2, ?)", {u, QString("Г2 %1").arg(u)});
    }
    add({kRef, 1, 2, 2, 0, 1, 2, 1});  // Г2 in classroom 101 (key 1) at Monday's lesson 1
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Osn(mainOf(2)));
    ASSERT_NE(b.ws, nullptr);
    ASSERT_EQ(b.text(9, 1), "101");
    EXPECT_EQ(b.text(9, 6), "Физика");
    EXPECT_EQ(b.text(9, 4), "Г2 1");
    for (int u = 2; u <= 4; ++u) EXPECT_EQ(b.text(9 + 2 * (u - 1), 4), "") << u;
}

// A lesson or a free slot met by two bans of the same reason (its teacher's and its group's, in either order, of the
// lesson or of the whole day) shows the reason once, shaded, not once for each ban.
TEST_F(RowsPrint, MainTimetableShowsTheReasonOnceWhenTwoBansMeetTheSameSlot) {
    groups(2);
    const QDate tue = kRef.addDays(1), wed = kRef.addDays(2), thu = kRef.addDays(3);
    add({kRef, 1, 1, 1, 0, 1, 1, 1});                        // Г1 Monday lesson 1: Иванов in 101
    add({kRef, 1, 1, 0, 0, 0, 0, 1, 0, true, illness});      // Иванов's lesson 1
    add({kRef, 1, 0, 1, 0, 0, 0, 1, 0, true, illness});      // Г1's lesson 1
    add({tue, 2, 1, 1, 0, 1, 1, 1});                         // Г1 Tuesday lesson 2
    add({tue, 255, 1, 0, 0, 0, 0, 1, 0, true, illness});     // Иванов's Tuesday, then Г1's
    add({tue, 255, 0, 1, 0, 0, 0, 1, 0, true, illness});
    add({wed, 2, 1, 1, 0, 1, 1, 1});                         // Г1 Wednesday lesson 2
    add({wed, 255, 0, 1, 0, 0, 0, 1, 0, true, illness});     // Г1's Wednesday, then Иванов's
    add({wed, 255, 1, 0, 0, 0, 0, 1, 0, true, illness});
    add({thu, 3, 1, 2, 0, 0, 0, 1, 0, true, illness});       // Г2's free Thursday lesson 3, twice
    add({thu, 3, 0, 2, 0, 0, 0, 1, 0, true, illness});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Osn(mainOf(1, true)));
    ASSERT_NE(b.ws, nullptr);
    // Days in blocks of five columns from column 6; Г1's pairs from row 9, Г2's from row 17.
    const struct {
        const char* name;
        int row, column;
        const char* text;
    } cells[] = {
        {"the lesson banned by teacher and group", 9, 6, "Математика Болезнь"},
        {"the lesson of two day bans, teacher first", 11, 11, "Математика Болезнь"},
        {"a free slot of two day bans, teacher first", 9, 11, "Болезнь"},
        {"the lesson of two day bans, group first", 11, 16, "Математика Болезнь"},
        {"a free slot of two day bans, group first", 13, 16, "Болезнь"},
        {"a free slot banned twice", 21, 21, "Болезнь"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.text(c.row, c.column), c.text);
        EXPECT_EQ(b.fill(c.row, c.column), 48);
    }
}

// On the two-week form a classroom's ban of a lesson marks the lesson, a ban without a reason marks nothing, and a
// group's whole day over a lesson shows the reason once, not once for the lesson and once for the day.
TEST_F(RowsPrint, TwoWeekFormMarksClassroomBansOnceAndNoBanWithoutAReason) {
    KolNed = 2;
    setRasp("VEROS", 1);
    groups(1);
    const QDate tue = kRef.addDays(1), fri = kRef.addDays(4);
    add({kRef, 1, 1, 1, 0, 1, 1, 1});                     // Monday lesson 1 in 101, week 1 only
    add({kRef, 1, 0, 0, 0, 1, 0, 1, 0, true, illness});   // 101's lesson 1
    add({tue, 1, 2, 1, 0, 2, 2, 1});                      // Tuesday lesson 1, Петров
    add({tue, 1, 2, 0, 0, 0, 0, 1, 0, true, 0});          // his ban without a reason
    add({fri, 2, 1, 1, 0, 1, 1, 1});                      // Friday lesson 2
    add({fri, 255, 0, 1, 0, 0, 0, 1, 0, true, illness});  // Г1's whole Friday
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_TwoWeek(mainOf(1, true)));
    ASSERT_NE(b.ws, nullptr);
    // Day bands of sixteen rows from row 8; lesson u of week 1 at row band + 4 (u - 1).
    const struct {
        const char* name;
        int row;
        const char* text;
        bool grey;
    } cells[] = {
        {"the classroom's ban", 8, "Математика Болезнь", true},
        {"a ban without a reason", 24, "Физика", false},
        {"the lesson of the group's day", 76, "Математика Болезнь", true},
        {"a free slot of the group's day", 72, "Болезнь", true},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.text(c.row, 5), c.text);
        EXPECT_EQ(b.fill(c.row, 5) == 48, c.grey);
    }
}

// Bans the main timetable's form has no place for mark nothing and stop nothing: a group's Sunday (not a printed
// day), its lesson on Sunday, and its lesson beyond the last lesson number in use.
TEST_F(RowsPrint, MainTimetableBansOutsideThePrintedDaysAndLessonsMarkNothing) {
    groups(1);
    const QDate sun = kRef.addDays(6);
    add({kRef, 1, 1, 1, 0, 1, 1, 1});                     // Г1 Monday lesson 1
    add({sun, 255, 0, 1, 0, 0, 0, 1, 0, true, illness});  // Г1's Sunday
    add({sun, 1, 0, 1, 0, 0, 0, 1, 0, true, illness});    // Г1's lesson 1 on Sunday
    add({kRef, 6, 0, 1, 0, 0, 0, 1, 0, true, illness});   // Г1's lesson 6: no lesson is numbered beyond 1
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Osn(mainOf(1, true)));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(s.messages().size(), 1);
    EXPECT_EQ(b.text(9, 6), "Математика");
    for (int r = 1; r <= 30; ++r)
        for (int col = 1; col <= 40; ++col) {
            EXPECT_NE(b.fill(r, col), 48) << r << " " << col;
            EXPECT_FALSE(b.text(r, col).contains("Болезнь")) << r << " " << col;
        }
}

// Lesson 0 in a cycle of no more than four lessons lengthens every day of the two-week form by a slot of its own, made
// as the template's four are.
TEST_F(RowsPrint, TwoWeekFormGivesLessonZeroASlotInAShortDay) {
    KolNed = 2;
    setRasp("VEROS", 0);
    groups(1);
    add({kRef, 0, 1, 1, 0, 1, 1, 0});
    add({kRef, 2, 2, 1, 0, 2, 2, 0});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_TwoWeek(mainOf(1)));
    ASSERT_NE(b.ws, nullptr);
    QStringList numbers;
    for (int r = 8; r <= 24; r += 4) numbers << b.text(r, 2);
    EXPECT_EQ(numbers, (QStringList{"0", "1", "2", "3", "4"}));
    EXPECT_EQ(b.text(8, 5), "Математика");
    EXPECT_EQ(b.text(16, 5), "Физика");
    EXPECT_EQ(b.text(28, 1), "ВТОРНИК");
    // Each slot is the template's: its lesson number over its four rows, its pair numbers over two each.
    for (int r = 8; r <= 24; r += 4) {
        EXPECT_TRUE(b.merged(r, 2, r + 3, 2)) << r;
        EXPECT_TRUE(b.merged(r + 2, 3, r + 3, 3)) << r;
    }
}

// The bans of a group left out of the print (not chosen) mark nothing on the groups printed: neither its lesson's ban
// nor its whole day, though the printed group has a lesson in the same slot.
TEST_F(RowsPrint, MainTimetableBansOfAGroupNotPrintedMarkNothing) {
    groups(2);
    add({kRef, 1, 1, 1, 0, 1, 1, 1});                              // Г1 Monday lesson 1
    add({kRef, 1, 0, 2, 0, 0, 0, 1, 0, true, illness});            // Г2's lesson 1 on Monday
    add({kRef.addDays(1), 255, 0, 2, 0, 0, 0, 1, 0, true, illness});  // Г2's Tuesday
    PrintChoice c = mainOf(1, true);
    c.PrnVibTip = 2;
    c.PrnVibKol = 1;
    c.PrnVibIDs = {0, 1};
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Osn(c));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(9, 6), "Математика");
    for (int r = 1; r <= 40; ++r)
        for (int col = 1; col <= 40; ++col) {
            EXPECT_NE(b.fill(r, col), 48) << r << " " << col;
            EXPECT_NE(b.text(r, col), "Г2") << r << " " << col;
            EXPECT_FALSE(b.text(r, col).contains("Болезнь")) << r << " " << col;
        }
}

// A lesson of the cycle on a day it does not print (Sunday, with six study days) is left out of the main timetable,
// and the printed days keep their own lessons.
TEST_F(RowsPrint, MainTimetableLeavesOutALessonOnADayItDoesNotPrint) {
    groups(1);
    add({kRef, 1, 1, 1, 0, 1, 1, 1});               // Monday lesson 1: Математика
    add({kRef.addDays(6), 1, 2, 1, 0, 2, 2, 1});    // Sunday lesson 1: Физика
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Osn(mainOf(1)));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(9, 6), "Математика");
    for (int r = 1; r <= 40; ++r)
        for (int col = 1; col <= 60; ++col) {
            EXPECT_NE(b.text(r, col), "Физика") << r << " " << col;
            EXPECT_NE(b.text(r, col), "Петров П.П.") << r << " " << col;
        }
}

// Dates across: a group without a workload has no band, though it has a lesson in the period; the groups with a
// workload follow one another.
TEST_F(RowsPrint, DatesAcrossLeaveOutAGroupWithoutAWorkload) {
    groups(1);
    addGroup("Г2");  // no workload
    addGroup("Г3");
    addWorkload(3);
    const QDate mon(2026, 9, 7);
    add({mon, 1, 1, 1, 0, 1, 1});
    add({mon, 2, 1, 2, 0, 1, 1});
    add({mon.addDays(1), 2, 2, 3, 0, 2, 2});
    PrintChoice c;
    c.PrnTip = 1;
    c.PrnPer = 1;
    c.date = mon;
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_OsnTek(c));
    ASSERT_NE(b.ws, nullptr);
    QStringList bands;
    for (int r = 9; r <= 60; ++r)
        if (!b.text(r, 1).isEmpty()) bands << b.text(r, 1);
    EXPECT_EQ(bands, (QStringList{"Г1", "Г3"}));
}
