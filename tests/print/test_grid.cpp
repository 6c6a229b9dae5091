// The grid print on small fixtures, read back from the saved workbooks.
#include <sqlite3.h>

#include <QAbstractEventDispatcher>
#include <algorithm>

#include "data/longcommand.h"
#include "print/printgrid.h"
#include "print/printrows.h"
#include "print_fixture.h"
#include "rowsbetweenturns.h"

using printtest::Book;

namespace {

const QDate kMonday(2026, 9, 7);
const QDate kRefMonday(1999, 9, 6);

PrintChoice dayOf(int tip, const QDate& d = kMonday) {
    PrintChoice c;
    c.PrnIDR = 0;
    c.PrnTip = tip;
    c.PrnPer = 0;
    c.date = d;
    return c;
}

PrintChoice mainOf(int tip, bool bans) {
    PrintChoice c;
    c.PrnIDR = 1;
    c.PrnTip = tip;
    c.bans = bans;
    return c;
}

}  // namespace

class GridPrint : public PrintDb {
protected:
    // Three groups in bands of one, the empty rows at each band's end deleted: А1's lesson at `first`, Б1's at 1,
    // В1's at 6.
    void threeBandsDeletingEmptyRows(int first) {
        smallInstitution();
        for (const char* g : {"А1", "Б1", "В1"}) addGroup(g);
        add({kMonday, first, 1, 1, 0, 1, 1});
        add({kMonday, 1, 1, 2, 0, 1, 1});
        add({kMonday, 6, 1, 3, 0, 1, 1});
        setRasp("RD_SC", 1);
        setRasp("DEL_STR", true);
    }
};

TEST_F(GridPrint, TeachersStreamLessonListsItsGroupsWithTheirSubgroups) {
    smallInstitution();
    for (const char* g : {"Г1", "Г2", "Г3"}) addGroup(g);
    add({kMonday, 1, 1, 1, 0, 1, 1, 0, 7});
    add({kMonday, 1, 1, 2, 1, 1, 1, 0, 7});
    add({kMonday, 1, 1, 3, 0, 1, 1, 0, 7});
    add({kMonday, 2, 1, 1, 0, 0, 2});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(0)));
    ASSERT_NE(b.ws, nullptr);
    // Иванов is the first teacher: block at column 4, header row 7, lesson 1 in rows 8 and 9.
    EXPECT_EQ(b.text(7, 5), "Иванов И.И.");
    EXPECT_EQ(b.text(8, 5), "Г1, Г2 п/г 1, Г3");
    EXPECT_EQ(b.text(8, 8), "101");
    EXPECT_EQ(b.text(9, 5), "Математика");
    EXPECT_TRUE(b.merged(8, 5, 8, 7));
    // Lesson 2 without a classroom: the classroom cell shows a blank.
    EXPECT_EQ(b.text(10, 5), "Г1");
    EXPECT_EQ(b.text(10, 8), " ");
    EXPECT_EQ(b.text(11, 5), "Физика");
    EXPECT_EQ(b.text(7, 10), "Петров П.П.");
    EXPECT_EQ(b.text(4, 5), "Группа");
    EXPECT_EQ(b.text(5, 5), "Дисциплина");
    EXPECT_EQ(b.text(7, 3), "");
}

// "Крупный шрифт" (PrintBig): every cell of the grid wraps its text and stands centred, the day labels of a period
// sheet wrap too; without it the texts keep to one line.
TEST_F(GridPrint, LargePrintWrapsAndCentresEveryCellAndTheDayLabels) {
    smallInstitution();
    addGroup("Г1");
    add({kMonday, 1, 1, 1, 0, 1, 1});
    for (bool big : {false, true}) {
        SCOPED_TRACE(big);
        PrintBig = big;
        ui::Script s{ui::button(ui::vbOK)};
        PrintChoice week = dayOf(1);
        week.PrnPer = 1;
        Book b(Print_Grid(week));
        ASSERT_NE(b.ws, nullptr);
        int r = 0, col = 0;  // the lesson's cell
        for (int i = 6; i <= 40 && !r; ++i)
            for (int j = 1; j <= 40 && !r; ++j)
                if (b.text(i, j) == "Математика") r = i, col = j;
        ASSERT_GT(r, 0);
        EXPECT_EQ(b.ws->Cells(r, col).WrapText(), big);
        EXPECT_EQ(b.ws->Cells(r, col).HorizontalAlignment() == xl::xlCenter, big);
        EXPECT_EQ(b.ws->Cells(r, col + 1).WrapText(), big);
        EXPECT_TRUE(b.text(8, 1).contains("ПОНЕДЕЛЬНИК")) << b.text(8, 1).toStdString();
        EXPECT_EQ(b.ws->Cells(8, 1).WrapText(), big);
    }
}

TEST_F(GridPrint, GroupLessonsTakeTheirSubgroupsColumns) {
    smallInstitution();
    addGroup("Г1");
    add({kMonday, 1, 1, 1, 0, 1, 1});
    add({kMonday, 2, 2, 1, 2, 2, 2});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(1)));
    ASSERT_NE(b.ws, nullptr);
    // F = 4. A whole-group lesson: subject across F+1..F+3, classroom in F+4, teacher from F+1 in the row below.
    EXPECT_EQ(b.text(7, 5), "Г1");
    EXPECT_EQ(b.text(7, 3), "Группа:");
    EXPECT_EQ(b.text(8, 5), "Математика");
    EXPECT_TRUE(b.merged(8, 5, 8, 7));
    EXPECT_EQ(b.text(8, 8), "101");
    EXPECT_EQ(b.text(9, 5), "Иванов И.И.");
    EXPECT_TRUE(b.merged(9, 5, 9, 8));
    // Subgroup 2: subject in F+3, classroom in F+4, teacher in F+3..F+4.
    EXPECT_EQ(b.text(10, 5), "");
    EXPECT_EQ(b.text(10, 7), "Физика");
    EXPECT_EQ(b.text(10, 8), "202");
    EXPECT_EQ(b.text(11, 7), "Петров П.П.");
    EXPECT_TRUE(b.merged(11, 7, 11, 8));
    EXPECT_EQ(b.text(6, 5), "1");
    EXPECT_EQ(b.text(6, 7), "2");
    EXPECT_EQ(b.text(2, 1), "на 07.09.2026 г. (понедельник).");
    EXPECT_EQ(b.ws->Name(), "07.09.2026");
    EXPECT_EQ(QFileInfo(b.app->ActiveWorkbook()->FullName()).fileName(), "Расписание на 07.09.2026.xlsx");
}

TEST_F(GridPrint, ThreeSubgroupsMakeBlocksOfSevenColumns) {
    KolPgr = 3;
    smallInstitution();
    addGroup("Г1");
    addGroup("Г2");
    add({kMonday, 1, 2, 1, 3, 2, 2});
    add({kMonday, 1, 1, 2, 0, 1, 1});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(1)));
    ASSERT_NE(b.ws, nullptr);
    // F = 4 and 11: subgroup p owns F + 2p - 1 and F + 2p.
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(b.text(6, 4 + 2 * p - 1), QString::number(p)) << p;
    EXPECT_EQ(b.text(7, 5), "Г1");
    EXPECT_EQ(b.text(8, 9), "Физика");
    EXPECT_EQ(b.text(8, 10), "202");
    EXPECT_EQ(b.text(9, 9), "Петров П.П.");
    EXPECT_EQ(b.text(7, 12), "Г2");
    EXPECT_EQ(b.text(8, 12), "Математика");
    EXPECT_TRUE(b.merged(8, 12, 8, 16));
    EXPECT_EQ(b.text(8, 17), "101");
    EXPECT_TRUE(b.merged(5, 5, 5, 10));
    EXPECT_TRUE(b.merged(4, 5, 4, 9));
    KolPgr = 2;
}

TEST_F(GridPrint, LessonZeroAndSixNumberSevenSlotsWithTheirHours) {
    smallInstitution();
    addGroup("Г1");
    add({kMonday, 0, 1, 1, 0, 1, 1});
    add({kMonday, 6, 1, 1, 0, 1, 1});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(1)));
    ASSERT_NE(b.ws, nullptr);
    for (int u = 0; u <= 6; ++u) {
        const int r = 8 + 2 * u;
        EXPECT_EQ(b.text(r, 1), QString::number(u)) << u;
        EXPECT_EQ(b.text(r, 2), QString::number(2 * u - 1)) << u;
        EXPECT_EQ(b.text(r + 1, 2), QString::number(2 * u)) << u;
    }
    EXPECT_EQ(b.text(8, 5), "Математика");
    EXPECT_EQ(b.text(20, 5), "Математика");
    EXPECT_EQ(b.text(22, 1), "");
}

// With the lesson times printed, each lesson's row shows its group's own time of its lesson number, the first one the
// table lists for them: neither another group's time nor a later line of the same group's.
TEST_F(GridPrint, EachLessonRowShowsItsGroupsFirstTimeOfItsNumber) {
    smallInstitution();
    addGroup("Г1");
    addGroup("Г2");
    setRasp("TIME_P", true);
    const struct {
        int ur, idg;
        const char* time;
    } times[] = {{1, 1, "8.30-10.00"}, {1, 1, "9.00-10.30"}, {2, 2, "10.10-11.40"}, {3, 1, "12.20-13.50"}};
    for (const auto& t : times)
        DB->Execute("INSERT INTO UR_TIME (IDUR, IDG, NAIM) VALUES (?, ?, ?)", {t.ur, t.idg, QString(t.time)});
    for (int ur = 1; ur <= 3; ++ur) add({kMonday, ur, 1, 1, 0, 1, 1});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(1)));
    ASSERT_NE(b.ws, nullptr);
    const auto timeOf = [&](int ur) {
        for (int r = 6; r <= 30; ++r)
            if (b.text(r, 1) == QString::number(ur)) return b.text(r, 3);
        return QString("no row of lesson %1").arg(ur);
    };
    EXPECT_EQ(timeOf(1), "8.30-10.00");
    EXPECT_EQ(timeOf(2), "");
    EXPECT_EQ(timeOf(3), "12.20-13.50");
}

// A file from before the table of lesson times: the print is made with the lessons and no times, and the usage log
// says what was passed over.
TEST_F(GridPrint, AFileWithoutTheTableOfLessonTimesPrintsNoTimesAndSaysWhyInTheLog) {
    smallInstitution();
    addGroup("Г1");
    setRasp("TIME_P", true);
    DB->Execute("DROP TABLE UR_TIME;");
    add({kMonday, 1, 1, 1, 0, 1, 1});
    printtest::PassedErrors log(dir_.file("logger"));
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(1)));
    ASSERT_NE(b.ws, nullptr);
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith("Печатная форма")) << s.messages()[0].toStdString();
    EXPECT_EQ(b.text(8, 5), "Математика");
    EXPECT_EQ(b.text(8, 3), "");
    EXPECT_FALSE(log.sinceLast().isEmpty());
}

TEST_F(GridPrint, BandsOfFourAndTheLastBandsFreeBlocksUndivided) {
    smallInstitution();
    for (int i = 1; i <= 10; ++i) addGroup(QString("Г%1").arg(i, 2, 10, QChar('0')));
    for (int g = 1; g <= 10; ++g) add({kMonday, 1, 1, g, 0, 1, 1});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(1)));
    ASSERT_NE(b.ws, nullptr);
    // Bands of 2·4 + 1 = 9 rows: headers in rows 7, 16 and 25.
    EXPECT_EQ(b.text(7, 5), "Г01");
    EXPECT_EQ(b.text(7, 20), "Г04");
    EXPECT_EQ(b.text(16, 5), "Г05");
    EXPECT_EQ(b.text(25, 5), "Г09");
    EXPECT_EQ(b.text(25, 10), "Г10");
    EXPECT_EQ(b.text(25, 15), "");
    // Lesson 2 of the third band: used blocks keep their inner lines only where a lesson stands; the free
    // blocks at positions 2 and 3 show no inner lines at all.
    const int r = 26;
    EXPECT_EQ(b.text(r, 5), "Математика");
    for (int F : {14, 19})
        for (int col = F; col < F + 4; ++col) {
            EXPECT_EQ(b.rightLine(r, col), xl::xlNone) << F << " " << col;
            EXPECT_EQ(b.rightLine(r + 2, col), xl::xlNone) << F << " " << col;
        }
    EXPECT_EQ(b.rightLine(r, 7), xl::xlContinuous);
    EXPECT_EQ(b.rightLine(r + 2, 6), xl::xlNone);
}

TEST_F(GridPrint, EmptyRowsAtTheEndOfEachBandAreDeletedFromTheBottom) {
    threeBandsDeletingEmptyRows(7);
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(1)));
    ASSERT_NE(b.ws, nullptr);
    // Band 0 keeps all seven slots (rows 7..21); band 1 loses 7, 6 and 5 (rows 22..30); band 2 loses 7.
    EXPECT_EQ(b.text(7, 5), "А1");
    EXPECT_EQ(b.text(20, 1), "7");
    EXPECT_EQ(b.text(22, 5), "Б1");
    EXPECT_EQ(b.text(29, 1), "4");
    EXPECT_EQ(b.text(31, 5), "В1");
    EXPECT_EQ(b.text(40, 1), "5");
    EXPECT_EQ(b.text(42, 1), "6");
    EXPECT_EQ(b.text(42, 5), "Математика");
    EXPECT_EQ(b.text(44, 1), "");
}

// With a lesson 0 in the day, a band whose later slots are all empty loses its empty lesson 0 too; a band with a
// lesson late in the day keeps its empty lesson 0, as it keeps its other empty slots above the last lesson.
TEST_F(GridPrint, AnEmptyLessonZeroGoesWithTheEmptyRowsOfItsBand) {
    threeBandsDeletingEmptyRows(0);
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(1)));
    ASSERT_NE(b.ws, nullptr);
    // Each band's group and the lesson numbers of its slots, top to bottom.
    QStringList bands;
    for (int r = 7; r <= 50; ++r) {
        if (b.text(r, 1) == "№")
            bands << b.text(r, 5) + u':';
        else if (!b.text(r, 1).isEmpty() && !bands.isEmpty())
            bands.last() += u' ' + b.text(r, 1);
    }
    EXPECT_EQ(bands, (QStringList{"А1: 0 1 2 3 4", "Б1: 1 2 3 4", "В1: 0 1 2 3 4 5 6"}));
}

TEST_F(GridPrint, TwoHundredGroupsOfTheMainTimetablePrintOnOneSheetWithoutAQuestion) {
    smallInstitution();
    DB->BeginTrans();
    for (int i = 1; i <= 200; ++i) addGroup(QString("Г%1").arg(i, 3, 10, QChar('0')));
    DB->CommitTrans();
    add({kRefMonday, 1, 1, 200, 0, 1, 1, 1});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(mainOf(1, false)));
    ASSERT_NE(b.ws, nullptr);
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_FALSE(s.messages()[0].contains("столб")) << s.messages()[0].toStdString();
    // Group j (from 0) heads the block that starts after the four lead columns and j blocks of five.
    for (int j : {0, 49, 50, 199})
        EXPECT_EQ(b.text(6, 4 + 1 + 5 * j + 1), QString("Г%1").arg(j + 1, 3, 10, QChar('0'))) << j;
    EXPECT_EQ(b.text(6, 4 + 1 + 5 * 200 + 1), "");
    EXPECT_EQ(b.text(8, 4 + 1 + 5 * 199 + 1), "Математика");
    EXPECT_EQ(printtest::PassedErrors(dir_.file("logger")).sinceStart(), QStringList());
}

// A sheet of a number of days is named by its first and last dates, or by its one date when the number is one.
TEST_F(GridPrint, APeriodSheetOfOneDayIsNamedByThatDate) {
    smallInstitution();
    addGroup("Г1");
    add({kMonday, 1, 1, 1, 0, 1, 1});
    const struct {
        const char* days;
        const char* file;
    } cases[] = {
        {"1", "Расписание на 07.09.2026.xlsx"},
        {"3", "Расписание на 07.09.2026-09.09.2026.xlsx"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.days);
        PrintChoice c = dayOf(1);
        c.PrnPer = 2;
        c.days = k.days;
        ui::Script s{ui::button(ui::vbOK)};
        const QString file = Print_Grid(c);
        EXPECT_EQ(QFileInfo(file).fileName(), QString(k.file));
        QFile::remove(file);
    }
}

TEST_F(GridPrint, APeriodSheetAsksOnlyBeyondTheColumnsOfItsWorkbook) {
    smallInstitution();
    DB->BeginTrans();
    for (int i = 1; i <= 3277; ++i) addGroup(QString("Г%1").arg(i, 4, 10, QChar('0')));
    DB->CommitTrans();
    PrintChoice c = dayOf(1);
    c.PrnPer = 1;
    ui::Script s{ui::button(ui::vbNo)};
    EXPECT_EQ(Print_Grid(c), "");
    ASSERT_EQ(s.messages(), QStringList{"Поскольку в таблице Excel всего 16384 столбца, то максимально можно "
                                        "распечатать расписание не более чем 3276 групп. Продолжить?"});
    EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation);
    EXPECT_EQ(StatusText(), "Печатная форма расписания на день не выполнена.");
    EXPECT_TRUE(QDir(dir_.file("Документы")).isEmpty());
}

// The heavy lines between the lead columns of the main-timetable prints: drawn in a weight the workbook takes. And
// no print of the table passes an error over with a line in the usage log (a line drawn in a weight the workbook
// refuses, a column narrowed past the sheet's last one), read after each print.
TEST_F(GridPrint, LeadColumnLinesOfTheMainTimetablePrintsAreMediumAndLeaveNoLogLine) {
    smallInstitution();
    addGroup("Г1");
    DB->Execute("INSERT INTO SPNAGR (IDP, IDG, IDD, CH) VALUES (1, 1, 1, 10)");
    add({kRefMonday, 1, 1, 1, 0, 1, 1, 1});
    const struct {
        const char* name;
        QString (*print)(const PrintChoice&);
        PrintChoice choice;
        int lastRow;  // a row inside the lines
    } cases[] = {
        {"grid of the groups", &Print_Grid, mainOf(1, false), 9},
        {"grid of the teachers", &Print_Grid, mainOf(0, false), 9},
        {"rows", &Print_Osn, mainOf(1, false), 9},
        {"dates across", &Print_OsnTek,
         [] {
             PrintChoice c = dayOf(1);
             c.PrnPer = 1;
             return c;
         }(),
         9},
    };
    printtest::PassedErrors log(dir_.file("logger"));
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each print under its own command, as the print dialog starts it, so the log names it.
        WriteLog(QStringLiteral("Печать основного расписания"));
        ui::Script s{ui::button(ui::vbOK)};
        Book b(k.print(k.choice));
        ASSERT_NE(b.ws, nullptr);
        for (int r : {4, k.lastRow})
            for (int c : {4, 5}) {
                const xl::BorderRef line = b.ws->Cells(r, c).Borders(xl::xlEdgeRight);
                EXPECT_EQ(line.LineStyle(), xl::xlContinuous) << r << " " << c;
                EXPECT_EQ(line.Weight(), xl::xlMedium) << r << " " << c;
            }
        EXPECT_EQ(log.sinceLast(), QStringList());
    }
}

TEST_F(GridPrint, MissingTemplateAsksAndYesPrintsTheSameCellsWithoutIt) {
    smallInstitution();
    addGroup("Г1");
    add({kMonday, 1, 1, 1, 0, 1, 1});
    ui::Script first{ui::button(ui::vbOK)};
    Book with(Print_Grid(dayOf(1)));
    ASSERT_NE(with.ws, nullptr);

    QFile::remove(dir_.file("Шаблоны/Расписание на день (шаблон).xlsx"));
    const QString question =
        "Шаблон расписания на день не найден! Он должен находиться в файле \"Расписание на день (шаблон).xlsx\" в "
        "папке \"Шаблоны\". Выполнить печать без шаблона?";
    {
        ui::Script s{ui::button(ui::vbNo)};
        EXPECT_EQ(Print_Grid(dayOf(1)), "");
        EXPECT_EQ(s.messages(), QStringList{question});
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
        EXPECT_EQ(QDir(dir_.file("Документы")).entryList(QDir::Files).size(), 1);
    }
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    Book without(Print_Grid(dayOf(1)));
    ASSERT_NE(without.ws, nullptr);
    EXPECT_EQ(QFileInfo(without.app->ActiveWorkbook()->FullName()).fileName(), "Расписание на 07.09.2026 (1).xlsx");
    // Every cell the print writes stands where it stands with the template.
    for (auto [r, c] :
         std::initializer_list<std::pair<int, int>>{{2, 1}, {4, 5}, {5, 5}, {7, 3}, {7, 5}, {8, 5}, {8, 8}, {9, 5}})
        EXPECT_EQ(without.text(r, c), with.text(r, c)) << r << " " << c;
    EXPECT_EQ(without.text(1, 1), "");
}

class GridBans : public PrintDb {
protected:
    void SetUp() override {
        PrintDb::SetUp();
        smallInstitution();
        for (const char* g : {"Г1", "Г2", "Г3"}) addGroup(g);
        // Г1: a whole-group lesson in slot 2 and a day ban with a reason.
        add({kRefMonday, 2, 1, 1, 0, 1, 1, 1});
        add({kRefMonday, 255, 0, 1, 0, 0, 0, 1, 0, true, illness});
        // Г2: a lesson without a classroom in slot 3 and a day ban without a reason.
        add({kRefMonday, 3, 1, 2, 0, 0, 1, 1});
        add({kRefMonday, 255, 0, 2, 0, 0, 0, 1, 0, true, 0});
        // Г3: Петров's lesson without a classroom in slot 3, and Петров's ban of slot 3.
        add({kRefMonday, 3, 2, 3, 0, 0, 1, 1});
        add({kRefMonday, 3, 2, 0, 0, 0, 0, 1, 0, true, illness});
    }
};

TEST_F(GridBans, DayBanSingleLessonBanAndBanWithoutReason) {
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(mainOf(1, true)));
    ASSERT_NE(b.ws, nullptr);
    // Period sheet: A = 4, B = 5, blocks at columns 5, 10, 15; Monday's slots 1..4 from row 8.
    EXPECT_EQ(b.text(6, 6), "Г1");
    EXPECT_EQ(b.text(6, 5), "1");
    // Г1's day: every slot grey with the reason; the free ones merged into one cell.
    for (int u = 1; u <= 4; ++u) {
        const int r = 8 + 2 * (u - 1);
        for (int col = 6; col <= 10; ++col) {
            EXPECT_EQ(b.fill(r, col), 48) << u << " " << col;
            EXPECT_EQ(b.fill(r + 1, col), 48) << u << " " << col;
        }
        if (u != 2) {
            EXPECT_EQ(b.text(r, 6), "Болезнь") << u;
            EXPECT_TRUE(b.merged(r, 6, r + 1, 9)) << u;
        }
    }
    // The whole-group lesson keeps its lines: subject with the reason, the teacher below, no merge over both.
    EXPECT_EQ(b.text(10, 6), "Математика Болезнь");
    EXPECT_EQ(b.text(11, 6), "Иванов И.И.");
    EXPECT_EQ(b.text(10, 9), "101");
    EXPECT_EQ(b.mergeAt(10, 6).r2, 10);
    // Tuesday is untouched.
    EXPECT_NE(b.fill(16, 6), 48);
    // Г2's ban has no reason: nothing shows.
    for (int u = 1; u <= 4; ++u) EXPECT_NE(b.fill(8 + 2 * (u - 1), 11), 48) << u;
    EXPECT_EQ(b.text(12, 11), "Математика");
    // Петров's ban of slot 3 marks his lesson with Г3 only, not Г2's lesson without a classroom in that slot.
    EXPECT_EQ(b.fill(12, 16), 48);
    EXPECT_EQ(b.text(12, 16), "Математика Болезнь");
    EXPECT_EQ(b.text(13, 16), "Петров П.П.");
    EXPECT_NE(b.fill(10, 16), 48);
    EXPECT_NE(b.fill(14, 16), 48);
    EXPECT_EQ(b.ws->Name(), "Основное расписание");
    EXPECT_EQ(b.text(1, 1), "Расписание занятий");
    EXPECT_EQ(b.text(8, 1), "ПОНЕДЕЛЬНИК");
}

// A ban of one lesson of a classroom or of a group marks the printed group's lesson that meets it in its slot; a
// group's ban of a slot where the group has no lesson marks nothing.
TEST_F(GridBans, ALessonBanOfAClassroomOrAGroupMarksTheLessonItMeets) {
    const QDate tuesday = kRefMonday.addDays(1);
    add({tuesday, 1, 1, 2, 0, 1, 1, 1});                    // Г2 lesson 1 in 101
    add({tuesday, 1, 0, 0, 0, 1, 0, 1, 0, true, illness});  // room 101's lesson 1
    add({tuesday, 2, 2, 3, 0, 2, 2, 1});                    // Г3 lesson 2 in 202
    add({tuesday, 2, 0, 3, 0, 0, 0, 1, 0, true, illness});  // Г3's lesson 2
    add({tuesday, 3, 0, 1, 0, 0, 0, 1, 0, true, illness});  // Г1's lesson 3: Г1 has none
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(mainOf(1, true)));
    ASSERT_NE(b.ws, nullptr);
    // Tuesday's slots from row 16; Г1's block at column 6, Г2's at 11, Г3's at 16.
    const struct {
        const char* name;
        int row, column;
        const char* text;
        bool grey;
    } cells[] = {
        {"the classroom's ban", 16, 11, "Математика Болезнь", true},
        {"the group's ban", 18, 16, "Физика Болезнь", true},
        {"a ban meeting no lesson", 20, 6, "", false},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.text(c.row, c.column), c.text);
        EXPECT_EQ(b.fill(c.row, c.column) == 48, c.grey);
    }
}

// A lesson met by two bans of the same reason (its teacher's and its group's, of the lesson or of the whole day, in
// either order) shows the reason once, shaded, and the group's free slots that day show it too.
TEST_F(GridBans, TwoBansOfOneLessonShowTheReasonOnce) {
    const QDate tue = kRefMonday.addDays(1), wed = kRefMonday.addDays(2), thu = kRefMonday.addDays(3);
    add({tue, 1, 1, 2, 0, 1, 1, 1});                       // Г2 Tuesday lesson 1: Иванов in 101
    add({tue, 1, 1, 0, 0, 0, 0, 1, 0, true, illness});     // Иванов's lesson 1
    add({tue, 1, 0, 2, 0, 0, 0, 1, 0, true, illness});     // Г2's lesson 1
    add({wed, 2, 2, 3, 0, 2, 2, 1});                       // Г3 Wednesday lesson 2: Петров in 202
    add({wed, 255, 2, 0, 0, 0, 0, 1, 0, true, illness});   // Петров's Wednesday, then Г3's
    add({wed, 255, 0, 3, 0, 0, 0, 1, 0, true, illness});
    add({thu, 1, 1, 1, 0, 1, 1, 1});                       // Г1 Thursday lesson 1: Иванов in 101
    add({thu, 255, 0, 1, 0, 0, 0, 1, 0, true, illness});   // Г1's Thursday, then Иванов's
    add({thu, 255, 1, 0, 0, 0, 0, 1, 0, true, illness});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(mainOf(1, true)));
    ASSERT_NE(b.ws, nullptr);
    // Days of eight rows from row 8; Г1's block at column 6, Г2's at 11, Г3's at 16.
    const struct {
        const char* name;
        int row, column;
        const char* text;
    } cells[] = {
        {"a lesson banned for its teacher and its group", 16, 11, "Математика Болезнь"},
        {"a lesson of two day bans, teacher first", 26, 16, "Физика Болезнь"},
        {"a free slot of the group's day", 24, 16, "Болезнь"},
        {"a lesson of two day bans, group first", 32, 6, "Математика Болезнь"},
        {"a free slot of the group's day, group first", 34, 6, "Болезнь"},
    };
    for (const auto& c : cells) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(b.text(c.row, c.column), c.text);
        EXPECT_EQ(b.fill(c.row, c.column), 48);
    }
}

TEST_F(GridBans, WithoutBansTickedNothingIsGreyAndNoKeysAreLeft) {
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(mainOf(1, false)));
    ASSERT_NE(b.ws, nullptr);
    for (int r = 8; r <= 15; ++r)
        for (int col = 5; col <= 20; ++col) EXPECT_NE(b.fill(r, col), 48) << r << " " << col;
    EXPECT_EQ(b.text(6, 5), "");
    EXPECT_EQ(b.text(11, 5), "");
    EXPECT_EQ(b.text(10, 6), "Математика");
}

namespace {

// Another kind's whole-day ban on a grid print: on the printed objects' sheet (groups, say) a teacher's or a
// classroom's day ban greys the lessons of that teacher or classroom that day, wherever they stand, with the
// reason after the lesson's first line; a ban without a reason, or another day's lessons, stay as they were.
class OtherKindDayBans : public PrintDb {
protected:
    void SetUp() override {
        PrintDb::SetUp();
        smallInstitution();
        addSubject("Химия");
        for (const char* g : {"Г1", "Г2", "Г3"}) addGroup(g);
        // Each on the main timetable's cycle and on a real day of the current one: Петров with Г1 in 101 at
        // slot 1 and with Г3 in 202 at slot 3, Иванов with Г2 in 202 at slot 2; the next day Петров with Г2 in 101.
        for (auto [day, idr] : {std::pair{kRefMonday, 1}, std::pair{kMonday, 0}}) {
            add({day, 1, 2, 1, 0, 1, 1, idr});
            add({day, 3, 2, 3, 0, 2, 2, idr});
            add({day, 2, 1, 2, 0, 2, 3, idr});
            add({day.addDays(1), 2, 2, 2, 0, 1, 1, idr});
        }
    }
    // The cells a print with bans changes against the same print without: "before → after" of each changed text,
    // sorted, after checking that the grey rows are the changed ones and those below them.
    QStringList changes(const PrintChoice& choice) {
        PrintChoice plain = choice;
        plain.bans = false;
        ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
        Book with(Print_Grid(choice));
        Book without(Print_Grid(plain));
        EXPECT_TRUE(with.ws && without.ws);
        if (!with.ws || !without.ws) return {"no workbook"};
        QStringList out;
        std::set<int> changedRows, greyRows;
        for (int r = 1; r <= 60; ++r)
            for (int col = 1; col <= 30; ++col) {
                if (with.fill(r, col) == 48) greyRows.insert(r);
                // The keys the print leaves in every block's zero-width column for the bans are no change.
                if (with.text(r, col) == without.text(r, col) || without.text(r, col).isEmpty()) continue;
                out << without.text(r, col) + " → " + with.text(r, col);
                changedRows.insert(r);
                changedRows.insert(r + 1);
            }
        EXPECT_EQ(greyRows, changedRows);
        out.sort();
        return out;
    }
    void dayBan(const QDate& d, int idr, int idp, int idg, int ida, int idi) {
        add({d, 255, idp, idg, 0, ida, 0, idr, 0, true, idi});
    }
};

TEST_F(OtherKindDayBans, GreyTheLessonsOfTheBannedTeacherGroupOrClassroom) {
    struct Case {
        const char* what;
        int tip;  // the printed kind
        bool mainTimetable;
        int idp, idg, ida;
        bool withReason;
        QStringList changed;
    } cases[] = {
        {"groups, a teacher's day", 1, true, 2, 0, 0, true,
         {"Математика → Математика Болезнь", "Физика → Физика Болезнь"}},
        {"groups, a classroom's day", 1, true, 0, 0, 2, true, {"Физика → Физика Болезнь", "Химия → Химия Болезнь"}},
        {"groups, a teacher's day without a reason", 1, true, 2, 0, 0, false, {}},
        {"teachers, a group's day", 0, true, 0, 2, 0, true, {"Г2 → Г2 Болезнь"}},
        {"teachers, a classroom's day", 0, true, 0, 0, 1, true, {"Г1 → Г1 Болезнь"}},
        {"classrooms, a teacher's day", 2, true, 1, 0, 0, true, {"Химия → Химия Болезнь"}},
        {"classrooms, a group's day", 2, true, 0, 1, 0, true, {"Математика → Математика Болезнь"}},
        {"one day of the current timetable, groups, a teacher's day", 1, false, 2, 0, 0, true,
         {"Математика → Математика Болезнь", "Физика → Физика Болезнь"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DB->Execute("DELETE FROM UROKI WHERE ZP=True");
        dayBan(c.mainTimetable ? kRefMonday : kMonday, c.mainTimetable ? 1 : 0, c.idp, c.idg, c.ida,
               c.withReason ? illness : 0);
        PrintChoice choice = c.mainTimetable ? mainOf(c.tip, true) : dayOf(c.tip);
        choice.bans = true;
        EXPECT_EQ(changes(choice), c.changed);
    }
}

}  // namespace

// A print of the main timetable over its period reads its lessons a date at a time, with a progress point of its long
// command between two dates: the whole period read in one piece held the window a quarter of a second on a large
// institution before the first group was written. Counted as the rows the engine gives between two turns of the
// event loop, and the print's cells are those of every date.
TEST_F(GridPrint, AMainTimetablePrintReadsItsPeriodADateAtATimeBetweenTurnsOfTheLoop) {
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    smallInstitution();
    for (const char* g : {"Г1", "Г2"}) addGroup(g);
    constexpr int kDays = 6, kSlots = 4;
    for (int d = 0; d < kDays; ++d)
        for (int u = 1; u <= kSlots; ++u)
            for (int g = 1; g <= 2; ++g) add({kRefMonday.addDays(d), u, g, g, 0, g, 1 + (d + u) % 2, 1});
    constexpr int kLessons = kDays * kSlots * 2;
    RowsBetweenTurns rows;
    QString file;
    {
        ui::Script s{ui::button(ui::vbOK)};
        const LongCommand busy;
        file = Print_Grid(mainOf(1, false));
    }
    rows.stop();
    EXPECT_GT(rows.most(), 0) << "the engine's rows are counted";
    EXPECT_LT(rows.most(), kLessons / 2) << "rows the engine gave between two turns";
    // Every lesson of every date is in the print, its subject in a cell of its own.
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    int subjects = 0;
    for (int r = 1; r <= b.ws->lastUsedRow(); ++r)
        for (int c = 1; c <= b.ws->lastUsedColumn(); ++c)
            if (b.text(r, c) == "Математика" || b.text(r, c) == "Физика") ++subjects;
    EXPECT_EQ(subjects, kLessons);
}

// A choice of groups none of which is in the file any more (chosen, then deleted from the reference book) prints the
// day's empty form: the head and the lesson rows, one band of free blocks and no lesson.
TEST_F(GridPrint, AChoiceOfObjectsNoLongerThereGivesTheEmptyForm) {
    smallInstitution();
    addGroup("Г1");
    add({kMonday, 1, 1, 1, 0, 1, 1});
    PrintChoice c = dayOf(1);
    c.PrnVibTip = 2;
    c.PrnVibKol = 1;
    c.PrnVibIDs = {0, 999};
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(c));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(1, 1), "Расписание учебных занятий");
    EXPECT_EQ(b.text(7, 3), "Группа:");
    EXPECT_EQ(b.text(8, 1), "1");
    for (int r = 7; r <= 20; ++r)
        for (int col = 4; col <= 12; ++col) EXPECT_EQ(b.text(r, col), "") << r << ", " << col;
    // Each of the band's four positions is a free block: no inner lines in its slots.
    for (int F : {4, 9, 14, 19})
        for (int col = F; col < F + 4; ++col)
            for (const int r : {8, 10}) EXPECT_EQ(b.rightLine(r, col), xl::xlNone) << r << ", " << col;
}

// Lesson 0 in a day of no more than four lessons still gets a slot of its own above the template's four.
TEST_F(GridPrint, LessonZeroInAShortDayGetsItsOwnSlotAboveTheTemplatesFour) {
    smallInstitution();
    addGroup("Г1");
    add({kMonday, 0, 1, 1, 0, 1, 1});
    add({kMonday, 2, 2, 1, 0, 2, 2});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(dayOf(1)));
    ASSERT_NE(b.ws, nullptr);
    QStringList numbers;
    for (int r = 8; r <= 18; r += 2) numbers << b.text(r, 1);
    EXPECT_EQ(numbers, (QStringList{"0", "1", "2", "3", "4", ""}));
    EXPECT_EQ(b.text(8, 5), "Математика");
    EXPECT_EQ(b.text(12, 5), "Физика");
}

// Told that the sheet holds fewer objects than there are, the user goes on: the first ones the sheet holds are
// printed, to its last column, and the rest left out. (Ten subgroups make blocks of 21 columns: the sheet holds 780
// groups.)
TEST_F(GridPrint, APeriodSheetBeyondItsColumnsPrintsTheObjectsItHoldsWhenTheUserGoesOn) {
    KolPgr = 10;
    smallInstitution();
    DB->BeginTrans();
    for (int i = 1; i <= 781; ++i) addGroup(QString("Г%1").arg(i, 3, 10, QChar('0')));
    DB->CommitTrans();
    add({kMonday, 1, 1, 780, 0, 1, 1});
    add({kMonday, 1, 2, 781, 0, 2, 2});
    PrintChoice c = dayOf(1);
    c.PrnPer = 1;
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    const QString file = Print_Grid(c);
    ASSERT_EQ(s.messages().size(), 2);
    EXPECT_TRUE(s.messages()[0].endsWith("не более чем 780 групп. Продолжить?")) << s.messages()[0].toStdString();
    EXPECT_EQ(s.messages()[1],
              "Печатная форма расписания выполнена и сохранена в файле \"" + QFileInfo(file).fileName() + "\".");
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    QStringList names;
    int last = 0;
    for (int col = 1; col <= xl::kMaxCols; ++col) {
        const QString t = b.text(6, col);
        if (t.startsWith(u'Г') && t != "Группа:") names << t;
        if (b.text(8, col) == "Математика") last = col;
        EXPECT_NE(b.text(8, col), "Физика") << col;
    }
    ASSERT_EQ(names.size(), 780);
    EXPECT_EQ(names.first(), "Г001");
    EXPECT_EQ(names.last(), "Г780");
    EXPECT_GT(last, xl::kMaxCols - 21);
}

// A ban on a day the main timetable does not print (a Sunday, with six study days) marks nothing: above all not the
// next day printed, the Monday of the following week, whose lesson stands plain.
TEST_F(GridPrint, ABanOnADayNotPrintedMarksNotTheNextDay) {
    KolNed = 2;
    smallInstitution();
    addGroup("Г1");
    const QDate sunday = kRefMonday.addDays(6);
    add({sunday.addDays(1), 1, 1, 1, 0, 1, 1, 1});                    // Г1 on Monday of week 2, lesson 1
    add({sunday, 255, 0, 1, 0, 0, 0, 1, 0, true, illness});           // Г1's Sunday
    add({sunday, 1, 0, 1, 0, 0, 0, 1, 0, true, illness});             // Г1's lesson 1 on Sunday
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(mainOf(1, true)));
    ASSERT_NE(b.ws, nullptr);
    bool lesson = false;
    for (int r = 1; r <= 120; ++r)
        for (int col = 1; col <= 12; ++col) {
            lesson = lesson || b.text(r, col) == "Математика";
            EXPECT_NE(b.fill(r, col), 48) << r << " " << col;
            EXPECT_FALSE(b.text(r, col).contains("Болезнь")) << r << " " << col;
        }
    EXPECT_TRUE(lesson);
}
