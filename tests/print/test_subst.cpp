// The substitution sheet: its comparison rules as a table, and the sheet read back from the saved workbook.
#include <QDateEdit>

#include "data/lookups.h"
#include "print/frmPrintZ.h"
#include "print/printlz.h"
#include "print_fixture.h"

using printtest::Book;

namespace {

// The ids index the three text tables, so idp, idd and ida must lie between 0 and 3, and 0 gives
// an empty text. Any idg other than 1 yields "Г2".
LzLesson lesson(bool main, int idg, int ur, int idgg, int idp, int idd, int ida) {
    static const char* const teachers[] = {"", "Иванов", "Петров", "Сидоров"};
    static const char* const subjects[] = {"", "Математика", "Физика", "Химия"};
    static const char* const rooms[] = {"", "101", "202", "303"};
    LzLesson l;
    l.main = main;
    l.idg = idg;
    l.ur = ur;
    l.idgg = idgg;
    l.idp = idp;
    l.idd = idd;
    l.ida = ida;
    l.group = idg == 1 ? "Г1" : "Г2";
    l.teacher = teachers[idp];
    l.subject = subjects[idd];
    l.room = rooms[ida];
    return l;
}

// One line per row, its cells split by a bar: group, lesson, then subgroup, subject, teacher and
// classroom of the main side and the same four of the current side.
QString joined(const std::vector<LzRow>& rows) {
    QStringList out;
    for (const LzRow& r : rows) out << QStringList(r.begin(), r.end()).join('|');
    return out.join('\n');
}

}  // namespace

// Lessons are compared within a block of one group and lesson number, and a pair that agrees gives
// no row. With two subgroups, a leftover of the main side and one of the current side share a row
// even when their subgroups differ; with three they keep separate rows.
TEST(SubstitutionRows, BlocksAndRowSharing) {
    struct Case {
        const char* name;
        int kolPgr;
        std::vector<LzLesson> lessons;
        const char* rows;
    };
    const Case cases[] = {
        {"identical lessons give no row", 2, {lesson(true, 1, 1, 0, 1, 1, 1), lesson(false, 1, 1, 0, 1, 1, 1)}, ""},
        {"substituted teacher: both sides with the subgroup",
         2,
         {lesson(true, 1, 2, 0, 1, 1, 1), lesson(false, 1, 2, 0, 2, 1, 1)},
         "Г1|2|0|Математика|Иванов|101|0|Математика|Петров|101"},
        {"cancelled lesson", 2, {lesson(true, 1, 1, 0, 1, 1, 1)}, "Г1|1|0|Математика|Иванов|101||||"},
        {"added lesson", 2, {lesson(false, 1, 1, 0, 1, 1, 1)}, "Г1|1|||||0|Математика|Иванов|101"},
        {"KolPgr 2: main subgroup 1 and current subgroup 2 share a row",
         2,
         {lesson(true, 1, 1, 1, 1, 1, 1), lesson(false, 1, 1, 2, 2, 2, 2)},
         "Г1|1|1|Математика|Иванов|101|2|Физика|Петров|202"},
        {"KolPgr 3: the same lessons take two rows",
         3,
         {lesson(true, 1, 1, 1, 1, 1, 1), lesson(false, 1, 1, 2, 2, 2, 2)},
         "Г1|1|1|Математика|Иванов|101||||\nГ1|1|||||2|Физика|Петров|202"},
        {"whole group replaced by subgroups 1 and 2",
         2,
         {lesson(true, 1, 1, 0, 1, 1, 1), lesson(false, 1, 1, 1, 2, 2, 2), lesson(false, 1, 1, 2, 3, 3, 3)},
         "Г1|1|0|Математика|Иванов|101|1|Физика|Петров|202\nГ1|1|||||2|Химия|Сидоров|303"},
        {"a current lesson of another group is a block of its own",
         2,
         {lesson(true, 1, 1, 0, 1, 1, 1), lesson(false, 2, 1, 0, 1, 1, 1)},
         "Г1|1|0|Математика|Иванов|101||||\nГ2|1|||||0|Математика|Иванов|101"},
        {"a subgroup above KolPgr is compared in the last slot",
         2,
         {lesson(true, 1, 3, 2, 1, 1, 1), lesson(false, 1, 3, 5, 1, 1, 1)},
         ""},
        {"a lesson without a teacher has no subgroup number",
         2,
         {lesson(true, 1, 1, 0, 0, 1, 1)},
         "Г1|1||Математика||101||||"},
        {"a current lesson of the same group at another lesson is a block of its own",
         2,
         {lesson(true, 1, 1, 0, 1, 1, 1), lesson(false, 1, 2, 0, 1, 1, 1)},
         "Г1|1|0|Математика|Иванов|101||||\nГ1|2|||||0|Математика|Иванов|101"},
        {"a lesson added in subgroup 1 and one cancelled in subgroup 2 share a row",
         2,
         {lesson(true, 1, 1, 2, 2, 2, 2), lesson(false, 1, 1, 1, 1, 1, 1)},
         "Г1|1|2|Физика|Петров|202|1|Математика|Иванов|101"},
        {"a difference in classroom alone",
         2,
         {lesson(true, 1, 4, 0, 1, 1, 1), lesson(false, 1, 4, 0, 1, 1, 2)},
         "Г1|4|0|Математика|Иванов|101|0|Математика|Иванов|202"},
    };
    for (const Case& c : cases) EXPECT_EQ(joined(SubstitutionRows(c.lessons, c.kolPgr)), QString(c.rows)) << c.name;
}

namespace {

const QDate kTuesday(2024, 3, 5);

PrintChoice lzOf(const QDate& d) {
    PrintChoice c;
    c.PrnIDR = 0;
    c.date = d;
    return c;
}

}  // namespace

// Fills a small database with a main timetable and a current one, prints the substitution sheet
// through Print_LZ or the dialog, and checks the result. The main lessons are stored on the
// reference date from OsnDate with version 1, the current ones on the real date with version 0.
// Main lessons carry a workload whose dates decide whether they count on the printed day.
class SubstitutionSheet : public PrintDb {
protected:
    // A workload row of teacher 1 in group 1 from `from` to `to`, its key.
    int workload(const QDate& from, const QDate& to) {
        DB->Execute("INSERT INTO SPNAGR (IDP, IDG, IDD, DATNN, DATKK) VALUES (1, 1, 1, ?, ?)", {from, to});
        // Reads the new key as the highest IDN, which holds as long as keys grow with each insert.
        return GetFieldValue("SELECT Max(IDN) AS M FROM SPNAGR", "M").toInt();
    }
    void setWorkload(int lessonId, int idn) { DB->Execute("UPDATE UROKI SET IDN = ? WHERE ID = ?", {idn, lessonId}); }
};

TEST_F(SubstitutionSheet, DifferencesOfTheDateWithDateLineBordersAndMessage) {
    smallInstitution();
    addGroup("Г1");
    // With two weeks in the cycle the date line names the week; the next test sets one week and
    // expects no number.
    KolNed = 2;
    setRasp("VEROS", 1);
    const QDate od = OsnDate(kTuesday);
    const int idn = workload(QDate(2024, 1, 1), QDate(2024, 6, 30));
    // Lesson 1: Иванов replaced by Петров; lesson 2: cancelled; lesson 3: its workload ended, no row.
    setWorkload(add({od, 1, 1, 1, 0, 1, 1, 1}), idn);
    // The third value is the teacher and the last the version, 1 for main and 0 for current;
    // lesson 1 thus differs only in its teacher.
    add({kTuesday, 1, 2, 1, 0, 1, 1, 0});
    // No current lesson is added for lesson 2, so the current side stays blank in row 7.
    setWorkload(add({od, 2, 1, 1, 0, 2, 2, 1}), idn);
    // This workload ends on 4 March, one day before the printed date, so lesson 3 drops out even
    // though no current lesson matches it.
    const int ended = workload(QDate(2024, 1, 1), QDate(2024, 3, 4));
    setWorkload(add({od, 3, 1, 1, 0, 1, 1, 1}), ended);
    ui::Script s{ui::button(ui::vbOK)};
    const QString file = Print_LZ(lzOf(kTuesday));
    EXPECT_EQ(QFileInfo(file).fileName(), "Замена на 05.03.2024.xlsx");
    EXPECT_EQ(s.messages().value(0),
              "Печатная форма листа замен выполнена и сохранена в файле \"Замена на 05.03.2024\".");
    EXPECT_EQ(StatusText(), "Печатная форма листа замен выполнена.");
    Book b(file);
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.ws->Name(), "05.03.2024");
    EXPECT_EQ(b.text(2, 1), QString("на 05.03.2024 г. (вторник) Неделя %1.").arg(NomNed(kTuesday)));
    const QStringList row6{"Г1", "1", "0", "Математика", "Иванов И.И.", "101", "0", "Математика", "Петров П.П.", "101"};
    const QStringList row7{"Г1", "2", "0", "Физика", "Иванов И.И.", "202", "", "", "", ""};
    // Columns 1 and 2 hold group and lesson, 3 to 6 the main side and 7 to 10 the current side.
    for (int c = 1; c <= 10; ++c) {
        EXPECT_EQ(b.text(6, c), row6[c - 1]) << c;
        EXPECT_EQ(b.text(7, c), row7[c - 1]) << c;
    }
    EXPECT_EQ(b.text(8, 1), "");
    const auto line = [&](int r, int c, int edge) { return b.ws->Cells(r, c).Borders(edge).Weight(); };
    EXPECT_EQ(line(6, 1, xl::xlEdgeTop), xl::xlMedium);
    EXPECT_EQ(line(7, 10, xl::xlEdgeBottom), xl::xlMedium);
    // Row 7 follows, so this edge lies inside the frame and is thin.
    EXPECT_EQ(line(6, 1, xl::xlEdgeBottom), xl::xlThin);
    // The main side has its own medium outline.
    EXPECT_EQ(line(6, 3, xl::xlEdgeLeft), xl::xlMedium);
    EXPECT_EQ(line(7, 6, xl::xlEdgeRight), xl::xlMedium);
    EXPECT_EQ(line(6, 8, xl::xlEdgeBottom), xl::xlThin);
}

TEST_F(SubstitutionSheet, AgreeingTimetablesGiveTheDateLineOnly) {
    smallInstitution();
    addGroup("Г1");
    KolNed = 1;
    setRasp("VEROS", 1);
    const int idn = workload(QDate(2024, 1, 1), QDate(2024, 6, 30));
    // The two lessons differ in date, version and workload key alone, none of which counts as a
    // substitution, so no row remains.
    setWorkload(add({OsnDate(kTuesday), 1, 1, 1, 0, 1, 1, 1}), idn);
    add({kTuesday, 1, 1, 1, 0, 1, 1, 0});
    ui::Script s{ui::button(ui::vbOK)};
    Book b(Print_LZ(lzOf(kTuesday)));
    ASSERT_NE(b.ws, nullptr);
    EXPECT_EQ(b.text(2, 1), "на 05.03.2024 г. (вторник).");
    EXPECT_EQ(b.text(6, 1), "");
    // With no rows there is nothing to frame, so row 6 must not carry continuous lines.
    EXPECT_NE(b.ws->Cells(6, 1).Borders(xl::xlEdgeBottom).LineStyle(), xl::xlContinuous);
    EXPECT_NE(b.ws->Cells(6, 10).Borders(xl::xlEdgeRight).LineStyle(), xl::xlContinuous);
}

// The print dialog's own entry runs the program's substitution sheet for the dialog's date; the dialog's tests
// put recording forms in its place for their cases only.
TEST_F(SubstitutionSheet, ThePrintDialogWritesTheSheetOfItsDate) {
    smallInstitution();
    addGroup("Г1");
    KolNed = 1;
    setRasp("VEROS", 1);
    // Puts the program in the current mode for this test only; the guard restores RaspIDR when it
    // goes out of scope.
    testutil::Override<int> raspIdrKept(RaspIDR, 0);
    frmPrintZ w;
    // The sheet's date comes from the picker, so it is set before the print; file name and message
    // both show it.
    w.DTPicker1->setDate(kTuesday);
    ui::Script s{ui::button(ui::vbOK)};
    w.Print_LZ();
    EXPECT_EQ(s.messages(),
              QStringList{"Печатная форма листа замен выполнена и сохранена в файле \"Замена на 05.03.2024\"."});
    EXPECT_TRUE(QFileInfo::exists(dir_.file("Документы/Замена на 05.03.2024.xlsx")));
}
