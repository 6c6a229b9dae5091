// The prints over the sample institution: the main timetable of the groups, twice, a current day sheet of the
// teachers, the substitution sheet of the working date and the teachers' individual timetables.
#include "data/lookups.h"
#include "platform/compat/dayserial.h"
#include "print/printgrid.h"
#include "print/printlz.h"
#include "print/printprep.h"
#include "print/printrows.h"
#include "print/printvalues.h"
#include "print_fixture.h"
#include "sampledb.h"

using printtest::Book;

// Prints from one sample database and output directory shared by the whole suite, then reads the
// saved workbooks back cell by cell. Since the directory is prepared once, a file from an earlier
// test can still hold the plain name, and a later print of the same kind then gets a numbered one.
// Where a sheet has an approval header, its rows lie four below those of the bare geometry.
class SamplePrint : public SampleDb {
    // The groups' word the prints name, for each test, put back after it.
    testutil::Override<QString> groupWordKept_{TermName[1], QStringLiteral("Группа")};

protected:
    // GoogleTest calls the suite setup by name on the test class, so this one hides the base
    // version and has to call it itself. It does so first, because the next lines use dir_.
    static void SetUpTestSuite() {
        SampleDb::SetUpTestSuite();
        printtest::copyTemplates(*dir_);
        QDir().mkpath(dir_->file("Документы"));
    }
    void SetUp() override {
        ASSERT_TRUE(built_);
        shell::setOpenRecorder(&printtest::recordOpen);
    }
    static PrintChoice mainGroups() {
        PrintChoice c;
        c.PrnIDR = 1;
        c.PrnTip = 1;
        return c;
    }
};

TEST_F(SamplePrint, MainTimetableOfTheGroupsByTheirSpecialtyAndName) {
    PrintChoice c;
    c.PrnIDR = 1;
    c.PrnTip = 1;
    QString first;
    {
        // Print_Grid shows a message box, and the script supplies its OK; the inner scope ends
        // this script before the second print starts its own.
        ui::Script s{ui::button(ui::vbOK)};
        first = Print_Grid(c);
        EXPECT_EQ(s.messages(), QStringList{"Печатная форма расписания выполнена и сохранена в файле \"Расписание "
                                            "групп.xlsx\"."});
    }
    EXPECT_EQ(QFileInfo(first).fileName(), "Расписание групп.xlsx");
    {
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_EQ(QFileInfo(Print_Grid(c)).fileName(), "Расписание групп (1).xlsx");
    }
    Book b(first);
    ASSERT_NE(b.ws, nullptr);
    // The approval header moved the table down by four rows.
    EXPECT_EQ(b.text(1, 1), "УТВЕРЖДАЮ");
    // It spans the first page's columns: the 25 groups go over several pages across.
    EXPECT_EQ(b.mergeAt(1, 1).c2, 14);
    EXPECT_EQ(b.text(5, 1), "Расписание занятий");
    EXPECT_EQ(b.text(6, 1), "с 01.09.2020 г. по 31.12.2020 г.");
    const QStringList order = {"Б 11", "Б 12", "Б 21", "Б 22", "Б 23", "Б 24", "Б 31", "Б 32", "Б 33",
                               "Б 34", "Б 35", "Б 41", "З 11", "З 21", "З 22", "З 31", "З 41", "М 11",
                               "М 21", "М 22", "М 31", "М 32", "П 21", "П 31", "П 32"};
    for (int j = 0; j < order.size(); ++j) {
        // Group j has a block of five columns from F, with its name merged over the last four: for
        // j = 2, F is 15 and the name covers 16 to 19.
        const int F = 5 + 5 * j;
        EXPECT_EQ(b.text(10, F + 1), order[j]) << j;
        EXPECT_TRUE(b.merged(10, F + 1, 10, F + 4)) << j;
    }
    EXPECT_EQ(b.text(10, 5 + 5 * 25 + 1), "");
    // The sample's cycle has two weeks: each day label says its week.
    QStringList labels, expected;
    for (int r = 12; r < 12 + 12 * 30; ++r)
        if (!b.text(r, 1).isEmpty() && b.text(r, 1) == b.text(r, 1).toUpper()) labels << b.text(r, 1);
    for (int w = 1; w <= KolNed; ++w)
        for (int d = 0; d < KolDn; ++d) expected << DayNameByNum(d).toUpper() + "  НЕДЕЛЯ " + QString::number(w);
    // The expected list is built from KolNed, so the week count is checked by itself; otherwise
    // both lists could shrink together.
    EXPECT_EQ(KolNed, 2);
    EXPECT_EQ(labels, expected);
    // Counts filled cells, not lessons, since one lesson can fill several. The bound only shows
    // that the grid is not nearly empty.
    int lessons = 0;
    for (int r = 12; r < 12 + 12 * 8; ++r)
        for (int col = 6; col < 5 + 5 * 25; ++col)
            if (!b.text(r, col).isEmpty()) ++lessons;
    EXPECT_GT(lessons, 100);
}

TEST_F(SamplePrint, CurrentDaySheetOfTheTeachers) {
    PrintChoice c;
    c.PrnIDR = 0;
    c.PrnTip = 0;
    c.date = QDate(2020, 9, 14);
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_Grid(c));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.ws->Name(), "14.09.2020");
    EXPECT_EQ(b.text(5, 1), "Расписание учебных занятий");
    EXPECT_EQ(b.text(6, 1), "на 14.09.2020 г. (понедельник) Неделя 1.");
    // The day sheet has three columns on the left, not four, so the first name stands in column 5;
    // row 11 is header row 7 moved down by four.
    EXPECT_EQ(b.text(11, 5), "Абрамова Н.В.");
    int lessons = 0;
    for (int r = 12; r < 200; ++r)
        for (int col = 5; col < 24; ++col)
            if (!b.text(r, col).isEmpty()) ++lessons;
    EXPECT_GT(lessons, 20);
}

TEST_F(SamplePrint, SubstitutionSheetOfTheWorkingDate) {
    PrintChoice c;
    // The date comes from the database while the texts below are fixed, so the sample's DATR must
    // stay at 20.09.2020.
    c.date = vb::DayDate(rsRasp->value("DATR"));
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_LZ(c));
    ASSERT_NE(b.ws, nullptr);
    // The sample's working date is a Sunday on which both timetables agree.
    EXPECT_EQ(b.ws->Name(), "20.09.2020");
    EXPECT_EQ(b.text(2, 1), "на 20.09.2020 г. (воскресенье) Неделя 1.");
    EXPECT_EQ(b.text(5, 4), "Дисциплина");
    EXPECT_EQ(b.text(6, 1), "");
    EXPECT_EQ(s.messages(),
              QStringList{"Печатная форма листа замен выполнена и сохранена в файле \"Замена на 20.09.2020\"."});
}

TEST_F(SamplePrint, TeacherTimetablesOneBlockPerTeacherInNameOrder) {
    PrintChoice c;
    c.PrnIDR = 1;
    c.PrnTip = 0;
    c.bans = true;
    ui::Script s{ui::button(ui::vbOK)};
    const QString file = Print_Prep(c);
    EXPECT_EQ(QFileInfo(file).fileName(), "Расписание преподавателей.xlsx");
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    // Two weeks of six days, four lessons a day: blocks of 28 rows.
    EXPECT_EQ(b.text(2, 1), "Абрамова Н.В.");
    EXPECT_EQ(b.text(3, 3), "1-я неделя");
    EXPECT_EQ(b.text(3, 7), "2-я неделя");
    EXPECT_EQ(b.text(4, 11), "");
    EXPECT_EQ(b.text(25, 1), "Суббота");
    const QStringList monday2{"Б 33", "0", "Микроэкономика", "306"};
    // Lessons of a block start three rows below the name, four rows a day, so row 6 is Monday's
    // lesson 2. Each week takes four columns for group, subgroup, subject and classroom, from 3
    // and from 7.
    for (int k = 0; k < 4; ++k) EXPECT_EQ(b.text(6, 3 + k), monday2[k]);
    EXPECT_EQ(b.text(26, 7), "Б 32");
    EXPECT_EQ(b.text(30, 1), "Алексеев С.И.");
    EXPECT_EQ(b.text(33, 3), "М 32");
    EXPECT_EQ(b.text(33, 9), "Авт.обр.зем.работ");
    // Names run in order, one block per printed teacher.
    QStringList names;
    // The walk relies on blocks of 28 rows and stops at the first blank name; the size check after
    // it keeps a walk that stopped too early from passing as sorted.
    for (int r = 2; !b.text(r, 1).isEmpty(); r += 28) names << b.text(r, 1);
    EXPECT_GT(names.size(), 10);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& x, const QString& y) { return x.localeAwareCompare(y) < 0; });
    EXPECT_EQ(names, sorted);
}

namespace {

// The first whole-group lesson of a group on a date in a version: its lesson number, subject and classroom.
struct KnownLesson {
    // Stays -1 when no lesson is found. The tests demand at least 1, which also rules out lesson
    // 0, as their row formulas count from lesson 1.
    int ur = -1;
    QString subject, room;
};
KnownLesson FirstLesson(const QString& group, const QDate& d, int version) {
    KnownLesson k;
    // The left joins keep a lesson that has no subject or classroom, and the order by UR makes the
    // first record the earliest lesson.
    auto rs = DB->OpenRecordset(
        "SELECT UROKI.UR, SPPRED.NAIM AS PREDMET, SPKAUD.KAUDI FROM ((UROKI INNER JOIN SPGRUP ON UROKI.IDG = "
        "SPGRUP.IDG) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA WHERE "
        "SPGRUP.NAIM=? AND UROKI.DAT=? AND UROKI.IDR=? AND UROKI.ZP=False AND UROKI.IDGG=0 ORDER BY UROKI.UR",
        dao::dbOpenSnapshot, {group, d, version});
    if (rs->Eof()) return k;
    k.ur = rs->value("UR").toInt();
    k.subject = rs->value("PREDMET").toString();
    k.room = rs->value("KAUDI").toString().trimmed();
    return k;
}

}  // namespace

TEST_F(SamplePrint, MainTimetableOfTheGroupsAsRows) {
    // The main timetable is stored on the dates of a reference cycle; 6 September 1999 is its
    // first Monday, so the lesson belongs in the block at column 6.
    const KnownLesson k = FirstLesson("Б 33", QDate(1999, 9, 6), 1);
    ASSERT_GE(k.ur, 1);
    ui::Script s{ui::button(ui::vbOK)};
    const QString file = Print_Osn(mainGroups());
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("Расписание групп")) << file.toStdString();
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    // The approval header moved the table down by four rows: title in row 5, head rows 8-12, bands from 13.
    EXPECT_EQ(b.text(5, 1), "Расписание занятий");
    EXPECT_EQ(b.text(6, 1), "на семестр с 01.09.2020 г. по 31.12.2020 г.");
    EXPECT_EQ(b.text(8, 6), "Н е д е л я   1");
    EXPECT_EQ(b.text(8, 36), "Н е д е л я   2");
    EXPECT_EQ(b.text(9, 6), "ПОНЕДЕЛЬНИК");
    EXPECT_EQ(b.text(13, 1), "Б 11");
    int band = 0;
    for (int r = 13; r < 1000 && band == 0; r += 8)
        if (b.text(r, 1) == "Б 33") band = r;
    ASSERT_GT(band, 0);
    // Two rows a lesson and no lesson 0: lesson 3 stands at band + 4.
    const int r = band + 2 * (k.ur - 1);
    EXPECT_EQ(b.text(r, 6), k.subject);
    EXPECT_TRUE(b.merged(r, 6, r, 8));
    EXPECT_EQ(b.text(r, 9), k.room);
}

TEST_F(SamplePrint, TwoWeekFormOfTheGroups) {
    const KnownLesson k = FirstLesson("Б 33", QDate(1999, 9, 6), 1);
    ASSERT_GE(k.ur, 1);
    ui::Script s{ui::button(ui::vbOK)};
    const QString file = Print_TwoWeek(mainGroups());
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(5, 1), "Расписание занятий");
    EXPECT_EQ(b.text(6, 1), "с 01.09.2020 г. по 31.12.2020 г.");
    EXPECT_EQ(b.text(8, 5), "Дисциплина");
    EXPECT_EQ(b.text(12, 1), "ПОНЕДЕЛЬНИК");
    int col = 0;
    for (int c = 5; c < 256 && col == 0; c += 4)
        if (b.text(10, c) == "Б 33") col = c;
    ASSERT_GT(col, 0);
    EXPECT_TRUE(b.merged(10, col, 10, col + 3));
    // Four rows a lesson: lesson 3 stands at row 12 + 8 = 20.
    const int r = 12 + 4 * (k.ur - 1);
    EXPECT_EQ(b.text(r, col), k.subject);
    EXPECT_EQ(b.text(r, col + 3), k.room);
}

TEST_F(SamplePrint, CurrentTimetableOfTheGroupsWithTheDatesAcross) {
    const QDate monday(2020, 9, 14);
    const KnownLesson k = FirstLesson("Б 33", monday, 0);
    ASSERT_GE(k.ur, 1);
    PrintChoice c;
    c.PrnTip = 1;
    c.PrnPer = 1;
    // A Wednesday goes in, but PrnPer 1 prints the whole week from its Monday, where the known
    // lesson was looked up.
    c.date = monday.addDays(2);
    ui::Script s{ui::button(ui::vbOK)};
    const QString file = Print_OsnTek(c);
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(6, 1), "14.09.2020-19.09.2020");
    EXPECT_EQ(b.text(8, 6), "14.09.2020\nПОНЕДЕЛЬНИК");
    EXPECT_EQ(b.text(8, 31), "19.09.2020\nСУББОТА");
    int band = 0;
    // Tries each row, so the search does not depend on the band height.
    for (int r = 13; r < 1000 && band == 0; ++r)
        if (b.text(r, 1) == "Б 33") band = r;
    ASSERT_GT(band, 0);
    const int r = band + 2 * (k.ur - 1);
    EXPECT_EQ(b.text(r, 6), k.subject);
    EXPECT_EQ(b.text(r, 9), k.room);
}
