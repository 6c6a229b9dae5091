// The two teacher timesheets printed from a small database and read back: sheets per group type, stream
// lessons, holidays, ban codes, absence reasons, teachers without lessons, the row pairs of form ОКУД
// 0504421 and the file names.
#include <QFileInfo>
#include <functional>

#include "print_fixture.h"
#include "reports/repfg.h"
#include "reports/tabelprint.h"

using namespace tstest;

namespace {

class Timesheet : public PrintDb {
protected:
    void SetUp() override {
        PrintDb::SetUp();
        KolDn = 6;
        budget = addType(QStringLiteral("Бюджет"));
        paid = addType(QStringLiteral("Внебюджет"));
        g1 = addGroup(QStringLiteral("ИС-11"), budget);
        g2 = addGroup(QStringLiteral("ИС-12"), paid);
        g3 = addGroup(QStringLiteral("ИС-13"), budget);
        g4 = addGroup(QStringLiteral("ИС-14"), QVariant());
        andreev = addTeacher(QStringLiteral("Андреев А.А."), 1, QStringLiteral("101"));
        borisova = addTeacher(QStringLiteral("Борисова Б.Б."), 2, QStringLiteral("102"));
        vasiliev = addTeacher(QStringLiteral("Васильев В.В."), 1, QStringLiteral("103"));
        addHoliday(10, 9);
    }

    // The print of October 2025 from the 1st with every teacher, answered OK at its end.
    void printT13(const QDate& from = QDate(2025, 10, 1)) {
        ui::Script s{ui::button(ui::vbOK)};
        tabel::PrintT13(tabel::MonthFrom(from), {});
        ASSERT_EQ(s.messages().size(), 1);
        message = s.messages().first();
    }

    int budget = 0, paid = 0, g1 = 0, g2 = 0, g3 = 0, g4 = 0;
    int andreev = 0, borisova = 0, vasiliev = 0;
    QString message;
};

}  // namespace

TEST_F(Timesheet, AStreamLessonCountsOnceInTheTotalAndOnceOnTheSheetOfEachTypeItReaches) {
    // One lesson to three groups at lesson 1, and a second lesson of two subgroups outside streams.
    for (int g : {g1, g2, g3}) lesson(andreev, g, QDate(2025, 10, 1), 1, 7);
    lesson(andreev, g4, QDate(2025, 10, 1), 2);
    lesson(andreev, g4, QDate(2025, 10, 1), 2);
    printT13();
    EXPECT_EQ(
        message,
        QStringLiteral("Печатная форма табеля выполнена и сохранена в файле \"Табель 01.10.2025-31.10.2025.xlsx\"."));
    EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма табеля выполнена."));
    Book book(docs("Табель 01.10.2025-31.10.2025.xlsx"));
    EXPECT_EQ(book.names(), QStringList({"01.10.2025-31.10.2025 Итого", "01.10.2025-31.10.2025 Не указан",
                                         "01.10.2025-31.10.2025 Бюджет", "01.10.2025-31.10.2025 Внебюджет"}));
    // Andreev heads every sheet: stream 1 lesson + two subgroup lessons on "Итого", hours = lessons x 2.
    const std::pair<const char*, double> hours[] = {{"Итого", 6}, {"Не указан", 4}, {"Бюджет", 2}, {"Внебюджет", 2}};
    for (auto [type, h] : hours) {
        const xl::Worksheet* ws = book.sheet("01.10.2025-31.10.2025 " + QString::fromUtf8(type));
        EXPECT_EQ(text(ws, 18, 3), QStringLiteral("Андреев А.А.")) << type;
        EXPECT_EQ(at(ws, 18, 5), QVariant(h)) << type;
        EXPECT_EQ(at(ws, 19, 22), QVariant(h)) << type;
        EXPECT_EQ(at(ws, 19, 21), QVariant(h)) << type;
        EXPECT_EQ(text(ws, 9, 27), QStringLiteral("01.10.2025")) << type;
        EXPECT_EQ(text(ws, 9, 29), QStringLiteral("31.10.2025")) << type;
        EXPECT_EQ(text(ws, 4, 2), QStringLiteral("Организация: Колледж связи № 54")) << type;
    }
}

TEST_F(Timesheet, HolidaysWorkingDayReasonsAbsencesAndATeacherWithoutLessons) {
    // The 9th is a holiday: taught all the same.
    lesson(andreev, g1, QDate(2025, 10, 9), 1);
    // A whole-day reason that counts as a working day, and one that does not.
    const int methodical = addReason(QStringLiteral("МД"), true, true);
    const int ill = addReason(QStringLiteral("Б"), true, false);
    const int noCode = addReason(QString(), true, false);
    ban(andreev, 0, QDate(2025, 10, 2), 1, methodical);
    ban(andreev, 0, QDate(2025, 10, 3), 1, ill);
    ban(andreev, 0, QDate(2025, 10, 6), 1, noCode);
    // Five whole-day reasons for Borisova, the fifth least frequent.
    const char* const codes[] = {"К", "ОТ", "У", "НН", "Р"};
    for (int i = 0; i < 5; ++i) {
        const int reason = addReason(QString::fromUtf8(codes[i]), true, false);
        for (int n = 0; n < 5 - i; ++n) ban(borisova, 0, QDate(2025, 10, 13 + n), 1 + i, reason);
    }
    printT13();
    Book book(docs("Табель 01.10.2025-31.10.2025.xlsx"));
    const xl::Worksheet* ws = book.sheet("01.10.2025-31.10.2025 Итого");
    // Andreev (rows 18-19): the holiday shows its hours and "В", the reason codes their codes.
    EXPECT_EQ(text(ws, 18, 5 + 8), QStringLiteral("2 В"));
    EXPECT_EQ(text(ws, 18, 5 + 1), QStringLiteral("МД"));
    EXPECT_EQ(text(ws, 18, 5 + 2), QStringLiteral("Б"));
    EXPECT_EQ(at(ws, 18, 5 + 5), QVariant());
    // October 2025 with six study days: Sundays 5, 12 off, the holiday and the illness; the methodical day
    // counts. Days 16..31 lose the Sundays 19 and 26.
    EXPECT_EQ(at(ws, 18, 21), QVariant(11.0));
    EXPECT_EQ(at(ws, 18, 22), QVariant(11.0 + 14.0));
    EXPECT_EQ(text(ws, 18, 29), QStringLiteral("Б"));
    EXPECT_EQ(at(ws, 18, 30), QVariant(1.0));
    EXPECT_EQ(at(ws, 19, 29), QVariant());
    // Borisova (rows 20-21): the four most frequent reasons.
    EXPECT_EQ(text(ws, 20, 3), QStringLiteral("Борисова Б.Б."));
    EXPECT_EQ(text(ws, 20, 29), QStringLiteral("К"));
    EXPECT_EQ(at(ws, 20, 30), QVariant(5.0));
    EXPECT_EQ(text(ws, 21, 29), QStringLiteral("ОТ"));
    EXPECT_EQ(text(ws, 20, 31), QStringLiteral("У"));
    EXPECT_EQ(text(ws, 21, 31), QStringLiteral("НН"));
    EXPECT_EQ(at(ws, 21, 32), QVariant(2.0));
    // Vasiliev (rows 22-23): no lessons, zero hours, every working day.
    EXPECT_EQ(at(ws, 22, 2), QVariant(3.0));
    EXPECT_EQ(text(ws, 22, 3), QStringLiteral("Васильев В.В."));
    EXPECT_EQ(at(ws, 22, 4), QVariant(103.0));
    EXPECT_EQ(at(ws, 23, 21), QVariant(0.0));
    EXPECT_EQ(at(ws, 23, 22), QVariant(0.0));
    EXPECT_EQ(at(ws, 22, 22), QVariant(31.0 - 4 - 1));
    // The spare block went: the signatures follow the last teacher after one empty row.
    EXPECT_EQ(text(ws, 25, 2), QStringLiteral("Ответственное лицо"));
}

// The first half ends with the 15th and the second begins with the 16th: the lessons of the days either side
// of that boundary land in their own row and half, and in the half totals.
TEST_F(Timesheet, TheFifteenthClosesTheFirstHalfAndTheSixteenthOpensTheSecond) {
    lesson(andreev, g1, QDate(2025, 10, 14), 1);
    for (int ur : {1, 2}) lesson(andreev, g1, QDate(2025, 10, 15), ur);
    for (int ur : {1, 2, 3}) lesson(andreev, g1, QDate(2025, 10, 16), ur);
    printT13();
    Book book(docs("Табель 01.10.2025-31.10.2025.xlsx"));
    const xl::Worksheet* ws = book.sheet("01.10.2025-31.10.2025 Итого");
    // Headers: the 15th closes the upper line (row 13, column S), the 16th opens the lower one (row 16, E).
    EXPECT_EQ(at(ws, 13, 19), QVariant(15.0));
    EXPECT_EQ(at(ws, 16, 5), QVariant(16.0));
    const struct {
        int row, column;
        double hours;
    } cells[] = {
        {18, 18, 2},   // the 14th
        {18, 19, 4},   // the 15th, last day of the first half
        {19, 5, 6},    // the 16th, first day of the second half
        {19, 21, 6},   // hours of the first half: the 14th and the 15th
        {19, 22, 12},  // hours of the month
    };
    for (const auto& c : cells) EXPECT_EQ(at(ws, c.row, c.column), QVariant(c.hours)) << c.row << "," << c.column;
    // Days worked: 15 days less the Sundays 5 and 12 and the holiday on the 9th in the first half; the month
    // loses the Sundays 19 and 26 as well.
    EXPECT_EQ(at(ws, 18, 21), QVariant(12.0));
    EXPECT_EQ(at(ws, 18, 22), QVariant(26.0));
}

TEST_F(Timesheet, APeriodFromMidMonthShowsItsDaysAndMarksSlotsPastItsEnd) {
    lesson(andreev, g1, QDate(2025, 5, 9), 1);  // slot 30 of 10 April - 9 May
    printT13(QDate(2025, 4, 10));
    Book book(docs("Табель 10.04.2025-09.05.2025.xlsx"));
    const xl::Worksheet* ws = book.sheet("10.04.2025-09.05.2025 Итого");
    EXPECT_EQ(at(ws, 13, 5), QVariant(10.0));
    EXPECT_EQ(at(ws, 16, 5), QVariant(25.0));
    EXPECT_EQ(at(ws, 16, 19), QVariant(9.0));
    EXPECT_EQ(text(ws, 16, 20), QStringLiteral("X"));
    EXPECT_EQ(text(ws, 19, 20), QStringLiteral("X"));
    EXPECT_EQ(at(ws, 19, 19), QVariant(2.0));
}

TEST_F(Timesheet, AChoiceOfDepartmentsOrTeachersPrintsOnlyThem) {
    struct Case {
        int mode;
        QList<qint32> ids;
        QStringList names;
    } cases[] = {
        {1, {0, 1}, {"Андреев А.А.", "Васильев В.В."}},
        {2, {0, borisova}, {"Борисова Б.Б."}},
        {2, {0}, {}},
    };
    int run = 0;
    for (const Case& c : cases) {
        ui::Script s{ui::button(ui::vbOK)};
        tabel::PrintT13(tabel::MonthFrom(QDate(2025, 10, 1)), {c.mode, qint32(c.ids.size() - 1), c.ids});
        const QString file = run++ == 0 ? QStringLiteral("Табель 01.10.2025-31.10.2025.xlsx")
                                        : QStringLiteral("Табель 01.10.2025-31.10.2025 (%1).xlsx").arg(run - 1);
        Book book(docs(file));
        const xl::Worksheet* ws = book.first();
        QStringList names;
        for (int r = 18; !text(ws, r, 3).isEmpty() && r < 40; r += 2) names << text(ws, r, 3);
        EXPECT_EQ(names, c.names) << c.mode;
    }
}

TEST_F(Timesheet, AMissingTemplateIsAskedAboutAndYesPrintsOnTheFormsOwnLayout) {
    QFile::remove(dir_.file("Шаблоны/Табель (шаблон).xlsx"));
    {
        ui::Script s{ui::button(ui::vbNo)};
        tabel::PrintT13(tabel::MonthFrom(QDate(2025, 10, 1)), {});
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text,
                  QStringLiteral("Шаблон табеля не найден! Он должен находиться в файле \"Табель (шаблон).xlsx\" в "
                                 "папке \"Шаблоны\". Выполнить печать без шаблона?"));
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
        EXPECT_FALSE(QFileInfo::exists(docs("Табель 01.10.2025-31.10.2025.xlsx")));
    }
    lesson(borisova, g1, QDate(2025, 10, 20), 1);
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    tabel::PrintT13(tabel::MonthFrom(QDate(2025, 10, 1)), {});
    Book book(docs("Табель 01.10.2025-31.10.2025.xlsx"));
    EXPECT_EQ(book.names().size(), 4);
    const xl::Worksheet* ws = book.first();
    EXPECT_EQ(text(ws, 4, 2), QStringLiteral("Организация: Колледж связи № 54"));
    EXPECT_EQ(text(ws, 20, 3), QStringLiteral("Борисова Б.Б."));
    EXPECT_EQ(at(ws, 21, 5 + 19 - 15), QVariant(2.0));
}

TEST_F(Timesheet, OkudPutsHoursAndCodesUnderTheirDaysWithHalfAndMonthTotals) {
    lesson(andreev, g1, QDate(2025, 10, 1), 1);
    for (int g : {g1, g2}) lesson(andreev, g, QDate(2025, 10, 16), 1, 3);
    lesson(andreev, g1, QDate(2025, 10, 9), 2);
    const int ill = addReason(QStringLiteral("Б"), true, false);
    ban(andreev, 0, QDate(2025, 10, 15), 1, ill);
    ban(andreev, 0, QDate(2025, 10, 31), 1, ill);
    ui::Script s{ui::button(ui::vbOK)};
    tabel::PrintOKUD(tabel::CalendarMonth(10, 2025), {});
    EXPECT_EQ(s.messages(), QStringList({"Печатная форма табеля выполнена и сохранена в файле \"Табель "
                                         "01.10.2025-31.10.2025.xlsx\"."}));
    Book book(docs("Табель 01.10.2025-31.10.2025.xlsx"));
    EXPECT_EQ(book.names(), QStringList({"01.10.2025-31.10.2025"}));
    const xl::Worksheet* ws = book.first();
    EXPECT_EQ(text(ws, 4, 72), QStringLiteral("01.10.2025"));
    EXPECT_EQ(text(ws, 4, 90), QStringLiteral("31.10.2025"));
    EXPECT_EQ(text(ws, 5, 29), QStringLiteral("Колледж связи № 54"));
    EXPECT_EQ(text(ws, 13, 1), QStringLiteral("Андреев А.А."));
    EXPECT_EQ(text(ws, 13, 29), QStringLiteral("Учитель"));
    EXPECT_EQ(at(ws, 13, 41), QVariant(2.0));
    EXPECT_EQ(at(ws, 13, 108), QVariant(2.0));
    EXPECT_EQ(at(ws, 13, 73), QVariant(2.0));
    EXPECT_EQ(text(ws, 14, 73), QStringLiteral("В"));
    EXPECT_EQ(text(ws, 14, 97), QStringLiteral("Б"));
    EXPECT_EQ(at(ws, 13, 101), QVariant(4.0));
    EXPECT_EQ(at(ws, 13, 172), QVariant(6.0));
    EXPECT_EQ(at(ws, 14, 101), QVariant(1.0));
    EXPECT_EQ(at(ws, 14, 186), QVariant(2.0));
    EXPECT_EQ(text(ws, 14, 179), QStringLiteral("Б"));
    // Vasiliev, without lessons: zeros and the Sundays.
    EXPECT_EQ(text(ws, 17, 1), QStringLiteral("Васильев В.В."));
    EXPECT_EQ(at(ws, 17, 172), QVariant(0.0));
    EXPECT_EQ(at(ws, 18, 186), QVariant(0.0));
    EXPECT_EQ(text(ws, 18, tabel::OkudDayColumn(5)), QStringLiteral("В"));
    EXPECT_EQ(at(ws, 18, tabel::OkudDayColumn(6)), QVariant());
}

// Each lesson counts the lesson length of the settings in hours; a length of none or 0 counts as two hours.
TEST_F(Timesheet, OkudCountsTheSettingsLessonLengthAndTwoWithoutOne) {
    lesson(andreev, g1, QDate(2025, 10, 1), 1);
    lesson(andreev, g1, QDate(2025, 10, 1), 2);
    const struct {
        QVariant length;
        double hours;  // of the two lessons
    } cases[] = {{1, 2.0}, {3, 6.0}, {0, 4.0}, {QVariant(), 4.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length.toString().toStdString());
        setRasp("MNJ", c.length);
        QFile::remove(docs("Табель 01.10.2025-31.10.2025.xlsx"));
        ui::Script s{ui::button(ui::vbOK)};
        tabel::PrintOKUD(tabel::CalendarMonth(10, 2025), {});
        Book book(docs("Табель 01.10.2025-31.10.2025.xlsx"));
        const xl::Worksheet* ws = book.first();
        ASSERT_EQ(text(ws, 13, 1), QStringLiteral("Андреев А.А."));
        EXPECT_EQ(at(ws, 13, tabel::OkudDayColumn(1)), QVariant(c.hours));
        EXPECT_EQ(at(ws, 13, 172), QVariant(c.hours));
    }
}

TEST_F(Timesheet, OkudWithTwentyOneTeachersUsesThePatternPairAndDropsIt) {
    for (int i = 4; i <= 21; ++i) addTeacher(QStringLiteral("Учитель %1").arg(i, 2, 10, QChar(u'0')), 3);
    ASSERT_EQ(int(DB->OpenRecordset("SELECT Count(*) FROM SPPREP", dao::dbOpenSnapshot)->value(0).toInt()), 21);
    ui::Script s{ui::button(ui::vbOK)};
    tabel::PrintOKUD(tabel::CalendarMonth(10, 2025), {});
    Book book(docs("Табель 01.10.2025-31.10.2025.xlsx"));
    const xl::Worksheet* ws = book.first();
    EXPECT_EQ(text(ws, 51, 1), QStringLiteral("Учитель 20"));
    EXPECT_EQ(text(ws, 53, 1), QStringLiteral("Учитель 21"));
    EXPECT_EQ(text(ws, 53, 29), QStringLiteral("Учитель"));
    // The copied pair below went: the signatures stand where the template has them.
    EXPECT_EQ(text(ws, 56, 1), QStringLiteral("Ответственный исполнитель"));
}

// The form 0504421 without its template: a No prints nothing; otherwise its bar moves once a teacher, to all of them.
TEST_F(Timesheet, OkudAsksForAMissingTemplateAndMovesItsBarOnceATeacher) {
    lesson(andreev, g1, QDate(2025, 10, 1), 1);
    QList<std::pair<int, int>> steps;
    const auto progress = [&](int done, int total) { steps << std::pair{done, total}; };
    const QString file = dir_.file("Шаблоны/Табель (шаблон)1.xlsx");
    const QString kept = file + ".kept";
    ASSERT_TRUE(QFile::rename(file, kept));
    {
        ui::Script s{ui::button(ui::vbNo)};
        tabel::PrintOKUD(tabel::CalendarMonth(10, 2025), {}, progress);
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_TRUE(s.asked()[0].text.contains(QStringLiteral("\"Табель (шаблон)1.xlsx\""))) << s.asked()[0].text.toStdString();
    }
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(docs("Табель 01.10.2025-31.10.2025.xlsx")));
    ASSERT_TRUE(QFile::rename(kept, file));
    ui::Script s{ui::button(ui::vbOK)};
    tabel::PrintOKUD(tabel::CalendarMonth(10, 2025), {}, progress);
    EXPECT_EQ(steps, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    EXPECT_TRUE(QFileInfo::exists(docs("Табель 01.10.2025-31.10.2025.xlsx")));
}

namespace {

// The three prints of this folder that start from a template, each with its own words for a save that failed, and
// how the user starts it.
struct TimesheetPrint {
    const char* name;
    QString notSaved, status;
    std::function<void()> run;
};

const TimesheetPrint kTimesheetPrints[] = {
    {"the timesheet", QStringLiteral("Печатная форма табеля выполнена, но не сохранена в файле.\r\n"),
     QStringLiteral("Печатная форма табеля выполнена, но не сохранена."),
     [] { tabel::PrintT13(tabel::MonthFrom(QDate(2025, 10, 1)), {}); }},
    {"the form 0504421", QStringLiteral("Печатная форма табеля выполнена, но не сохранена в файле.\r\n"),
     QStringLiteral("Печатная форма табеля выполнена, но не сохранена."),
     [] { tabel::PrintOKUD(tabel::MonthFrom(QDate(2025, 10, 1)), {}, {}); }},
    {"the monthly hours", QStringLiteral("Печатная форма отчета выполнена, но не сохранена в файле.\r\n"),
     QStringLiteral("Печатной форма отчета выполнена, но не сохранена."),
     [] { repfg::Print(10, QStringLiteral("Октябрь"), QStringLiteral("2025"), {}); }},
};

}  // namespace

// A save into a documents folder nothing can be written into is an error: the message with the error icon says
// the print was made but not saved, and the status bar says so too.
TEST_F(Timesheet, ARefusedSaveIsAnErrorNamingThePrint) {
    lesson(andreev, g1, QDate(2025, 10, 1), 1);
    const QString docsDir = dir_.file("Документы");
    QDir(docsDir).removeRecursively();
    ASSERT_TRUE(QFile::link("/proc/self", docsDir));
    for (const TimesheetPrint& p : kTimesheetPrints) {
        SCOPED_TRACE(p.name);
        SetStatusText(QString());
        ui::Script s{ui::button(ui::vbOK)};
        p.run();
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_TRUE(s.asked()[0].text.startsWith(p.notSaved)) << s.asked()[0].text.toStdString();
        EXPECT_GT(s.asked()[0].text.size(), p.notSaved.size()) << "the reason follows";
        EXPECT_EQ(s.asked()[0].style & 0x70, ui::vbCritical);
        EXPECT_EQ(StatusText(), p.status);
    }
}
