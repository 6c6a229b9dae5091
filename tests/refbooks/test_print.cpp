// The reference book print and the students' individual timetables, read back from the saved workbooks.
#include <sqlite3.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <optional>

#include "data/status.h"
#include "diskfull.h"
#include "platform/shell/shell.h"
#include "platform/xl/workbook.h"
#include "printbook.h"
#include "refbooks/indrasp.h"
#include "refbooks/sprprint.h"
#include "settings/frmUrDial.h"
#include "window_fixture.h"

namespace {

// A plain function passed by address has nowhere of its own to keep what it hears, so the recorded
// paths live in this global. SetUp empties it, so a test sees the paths of its own prints only.
QStringList g_opened;
void recordOpen(const QString& path) { g_opened << path; }

using namespace printbook;

}  // namespace

// Each test gets a private folder with copied templates and an empty documents folder. A test
// opens a reference window, queues the answers in a ui::Script, runs a command, and then reads the
// saved workbook back through Book. The script has to be alive before the command runs, because
// the answers are taken while the command is still inside its boxes.
class Print : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        // These are the program's real templates, so the cell positions checked below follow their
        // layout: a row added to a template moves the expectations. Working on copies lets
        // removeTemplates delete them without touching the source folder.
        const QString from = testutil::fixturesDir() + "/../../resources/Шаблоны";
        QDir().mkpath(dir_.file("Шаблоны"));
        for (const QString& f : QDir(from).entryList({"*.xlsx"}, QDir::Files))
            QFile::copy(from + "/" + f, dir_.file("Шаблоны/" + f));
        QDir().mkpath(docs());
        InstallRefbookPrints();
        // TermName is global, so it is set for each test; the same words appear in the expected
        // headings.
        TermName[0] = "Преподаватель";
        TermName[1] = "Группа";
        TermName[2] = "Аудитория";
        g_opened.clear();
        shell::setOpenRecorder(&recordOpen);
        SetStatusText("");
    }
    void TearDown() override {
        shell::setOpenRecorder(&recordOpen);
        Window::TearDown();
    }
    QString docs() const { return dir_.file("Документы"); }
    // Sorted by name and not by time of saving, so last() or value(0) points to the newest
    // workbook only while it is the sole file there. Tests that print in a loop delete each file
    // for that reason.
    QStringList saved() const { return QDir(docs()).entryList(QDir::Files, QDir::Name); }
    // Has to run before the print command, since SetUp has already copied the templates in.
    void removeTemplates() { QDir(dir_.file("Шаблоны")).removeRecursively(); }
    // The message box after a successful save; `file` is the bare workbook name without its
    // folder.
    static QString done(const QString& file) {
        return "Печатная форма справочника выполнена и сохранена в файле \"" + file + "\".";
    }
};

// ---- The reference book print ----

TEST_F(Print, WorkloadTotalsAddWholeNumbersOfThePointedValues) {
    // `a` and `b` are typed into the same list column of the two rows; `total` is what the
    // workbook must show under them.
    struct Case {
        QString a, b;
        double total;
    };
    const Case cases[] = {
        {"36", "36.6", 73},         // 36, then 72.6 rounded
        {"36", "36,6", 72},         // a decimal comma ends the number
        {"30000", "30000", 60000},  // past the 16-bit range
    };
    const int idp = teacher("Смирнова А.А.");
    const int g = group("А-1");
    workload({idp, g, idd, idt, 72, 36});
    workload({idp, g, idd, idt, 60, 30});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.b.toStdString());
        // A new window for each case, so the texts typed into the previous list go away with its
        // window.
        auto w = open(0);
        ASSERT_EQ(w->Спр->topLevelItemCount(), 2);
        // Only the list is changed, not the stored rows, so the total has to come from the text on
        // show. Reading the numbers back from the table would give the same total in all three
        // cases.
        w->Спр->topLevelItem(0)->setText(7, c.a);
        w->Спр->topLevelItem(1)->setText(7, c.b);
        // Answers are used in order: first the column chooser, then OK on the closing message. The
        // chooser does not count in messages(), hence the size of 1 below.
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w->bPrint_click();
        ASSERT_EQ(s.messages().size(), 1);
        const QString file = saved().last();
        EXPECT_EQ(s.messages()[0], done(file));
        EXPECT_EQ(StatusText(), "Печатная форма справочника выполнена.");
        Book book(docs() + "/" + file);
        // Row 1 is the title, row 2 the filter, row 4 the headings, rows 5 and 6 the two
        // workloads, and row 7 the total. Numbers come back from the sheet as doubles, which is
        // why they are compared with QVariant(2.0) and the like.
        EXPECT_EQ(book.text(1, 1), "Нагрузка");
        EXPECT_EQ(book.text(2, 1), "Преподаватель: Смирнова А.А.");
        EXPECT_EQ(book.at(3, 1), QVariant(2.0));
        EXPECT_EQ(book.text(4, 2), "Преподаватель");
        EXPECT_EQ(book.text(7, 1), "Итого:");
        EXPECT_EQ(book.ws->styleOf(7, 1).hAlign, xl::xlLeft);
        // List columns count from 0 and sheet columns from 1, so column 7 of the list is column 8
        // here. For the first case 36 + 36.6 = 72.6, stored as 73.
        EXPECT_EQ(book.at(7, 8), QVariant(c.total));
        EXPECT_TRUE(book.ws->styleOf(7, 8).bold);
        EXPECT_TRUE(book.merged({7, 1, 7, 2}));
        EXPECT_EQ(g_opened.last(), docs() + "/" + file);
        // Frees the plain file name. With the file left in place the next print would take a
        // numbered name, and saved().last() could then name the wrong workbook.
        QFile::remove(docs() + "/" + file);
    }
}

TEST_F(Print, UntickedWorkloadColumnGoesAndTheBlocksEndBeforeIt) {
    const int idp = teacher("Смирнова А.А.");
    workload({idp, group("А-1"), idd, idt, 72, 36});
    auto w = open(0);
    // The 0 in the third place is the column that goes missing, "П/г". The string is shorter than
    // the list of columns, and those past its end, up to "Примечание", are still printed.
    ui::Script s{chooserStores("1101"), ui::button(ui::vbOK)};
    w->bPrint_click();
    Book book(docs() + "/Справочник нагрузки.xlsx");
    // "П/г" (sheet column 4) is gone; "Дисциплина" moved into its place.
    EXPECT_EQ(book.text(4, 3), "Группа");
    EXPECT_EQ(book.text(4, 4), "Дисциплина");
    EXPECT_EQ(book.text(4, 16), "Примечание");
    EXPECT_EQ(book.text(4, 17), "");
    // Sixteen columns are left, so the merged line has to shrink with the table instead of keeping
    // its old width.
    EXPECT_TRUE(book.merged({3, 1, 3, 16}));
    // The frame must close on the new last column. Column 17 is checked as well, because a line
    // left at the old width would stand outside the table.
    EXPECT_EQ(book.ws->styleOf(4, 16).right.kind, 2);
    EXPECT_EQ(book.ws->styleOf(4, 16).top.kind, 2);
    EXPECT_EQ(book.ws->styleOf(4, 17).top.kind, 0);
    EXPECT_EQ(book.ws->styleOf(5, 16).bottom.kind, 2);
    EXPECT_EQ(book.ws->styleOf(5, 17).bottom.kind, 0);
}

TEST_F(Print, FewColumnsAskInsteadOfTheChooser) {
    add("SPKAF", "IDK", {{"NAIM", "Кафедра информатики"}});
    auto w = open(7);
    {
        // Answering No has to end the command at once: a second box would find no answer queued,
        // and no workbook may appear.
        ui::Script s{ui::button(ui::vbNo)};
        w->bPrint_click();
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, "Печатать справочник кафедр?");
        // 256 is the VB flag that makes the second button the default, so pressing Enter means No.
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion + 256);
        EXPECT_TRUE(saved().isEmpty());
    }
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    w->bPrint_click();
    EXPECT_EQ(s.messages(), (QStringList{"Печатать справочник кафедр?", done("Справочник кафедр.xlsx")}));
    // This book has no filter line, so the headings are in row 3 and the data starts in row 4, one
    // row higher than in the workload book.
    Book book(docs() + "/Справочник кафедр.xlsx");
    EXPECT_EQ(book.ws->Name(), "Кафедры");
    EXPECT_EQ(book.text(3, 2), "Наименование");
    EXPECT_EQ(book.at(4, 1), QVariant(1.0));
    EXPECT_EQ(book.text(4, 2), "Кафедра информатики");
    EXPECT_TRUE(book.merged({1, 1, 1, 2}));
    // The template's look is kept.
    EXPECT_EQ(book.ws->colInfo(2).width, 50);
}

TEST_F(Print, GroupsPrintSelectedRowsAndTakeTheFirstFreeName) {
    // One name of digits only, one of digits with a letter, and one with a letter and a dash, to
    // show which of them the sheet turns into a number.
    for (const char* name : {"0012", "12а", "Б-3"}) group(name);
    auto w = open(2);
    ASSERT_EQ(w->Спр->topLevelItemCount(), 3);
    // Expected values are taken from the list as shown, so the test does not depend on how the
    // window sorts the names.
    const QStringList shown = column(w->Спр, 3);

    // One selected row is only the cursor: every row prints.
    w->Спр->clearSelection();
    w->Спр->topLevelItem(1)->setSelected(true);
    {
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w->bPrint_click();
        EXPECT_EQ(s.messages().last(), done("Справочник групп.xlsx"));
    }
    // Three groups fill rows 4 to 6, so the last running number, 3, stands in row 6.
    Book all(docs() + "/Справочник групп.xlsx");
    EXPECT_EQ(all.at(6, 1), QVariant(3.0));
    EXPECT_EQ(all.text(3, 4), "Группа");
    for (int k = 0; k < 3; ++k) {
        // A number as typed turns into a number; anything else stays text.
        const QVariant v = all.at(4 + k, 4);
        if (shown[k] == "0012")
            EXPECT_EQ(v, QVariant(12.0));
        else
            EXPECT_EQ(v, QVariant(shown[k]));
    }

    // Two selected rows count as a real choice, and only those are printed. The row in the middle
    // is left out to show that the selection need not be continuous.
    w->Спр->topLevelItem(0)->setSelected(true);
    w->Спр->topLevelItem(2)->setSelected(true);
    w->Спр->topLevelItem(1)->setSelected(false);
    {
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w->bPrint_click();
        EXPECT_EQ(s.messages().last(), done("Справочник групп (1).xlsx"));
    }
    // The first workbook is still in the folder, so this print gets "(1)". The running numbers
    // restart as 1 and 2 and do not repeat the list positions 1 and 3; row 6 stays empty, and the
    // third group of the list moves up to row 5.
    Book two(docs() + "/Справочник групп (1).xlsx");
    EXPECT_EQ(two.at(4, 1), QVariant(1.0));
    EXPECT_EQ(two.at(5, 1), QVariant(2.0));
    EXPECT_EQ(two.at(6, 1), QVariant());
    EXPECT_EQ(two.text(5, 4), shown[2]);
    // The numbered name comes first because a space sorts before the dot of ".xlsx".
    EXPECT_EQ(saved(), (QStringList{"Справочник групп (1).xlsx", "Справочник групп.xlsx"}));
}

TEST_F(Print, LessonTimesAndStudentsCarryTheirFilterInTheHead) {
    const int g = group("Б-2");
    add("UR_TIME", "IDUR", {{"IDUR", 1}, {"NAIM", "8:30-10:00"}, {"IDG", g}});
    add("SPSTUD", "IDS", {{"FAM", "Аксенов"}, {"IDG", g}, {"IDGG", 2}, {"POL", false}});
    // The chosen list positions are stored settings, so they have to be written before the windows
    // open. Position 0 is the first group, which the ASSERT below confirms.
    settings::SaveSetting("User", "ListIndexUrTime", "0");
    settings::SaveSetting("User", "ListIndexStud", "0");
    {
        auto times = open(10);
        ASSERT_EQ(times->Cm1[0]->currentText(), "Б-2");
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        times->bPrint_click();
        EXPECT_EQ(s.messages().value(0), "Печатать справочник времени занятий?");
    }
    Book times(docs() + "/Справочник времени занятий.xlsx");
    EXPECT_EQ(times.text(2, 1), "Группа: Б-2");
    EXPECT_TRUE(times.merged({2, 1, 2, 2}));
    // No number column: the first list position is in column A.
    EXPECT_EQ(times.text(3, 1), "Номер пары");
    EXPECT_EQ(times.at(4, 1), QVariant(1.0));
    EXPECT_EQ(times.text(4, 2), "8:30-10:00");

    auto students = open(15);
    // Position 0 of the second box stands for all subgroups, and position 3 prints as subgroup 2,
    // so a position is not the subgroup's number.
    for (int sub : {0, 3}) {
        SCOPED_TRACE(sub);
        students->Cm1[1]->setCurrentIndex(sub);
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        students->bPrint_click();
    }
    // Both prints stay in the folder: the first has the plain name, the second gets "(1)". The
    // filter is written into the title itself here, not on a line of its own.
    EXPECT_EQ(Book(docs() + "/Справочник студентов.xlsx").text(1, 1), "Студенты группы Б-2 (все подгруппы)");
    Book second(docs() + "/Справочник студентов (1).xlsx");
    EXPECT_EQ(second.text(1, 1), "Студенты группы Б-2 (подгруппа 2)");
    EXPECT_TRUE(second.merged({1, 1, 1, 10}));
    EXPECT_EQ(second.text(4, 2), "Аксенов");
}

TEST_F(Print, CancelledChooserOrEmptyListMakesNothing) {
    group("А-1");
    auto groups = open(2);
    {
        // Cancelling gives no message box; the status line alone tells the user that nothing was
        // made.
        ui::Script s{chooserCancel()};
        groups->bPrint_click();
        EXPECT_TRUE(s.messages().isEmpty());
    }
    EXPECT_EQ(StatusText(), "Печатная форма не создана.");
    auto workload = open(0);
    ASSERT_EQ(workload->Спр->topLevelItemCount(), 0);
    // With no rows the command stops before the chooser, so the one queued answer is for the
    // refusal. The two checks at the end cover both windows: no file was saved and none was
    // opened.
    ui::Script s{ui::button(ui::vbOK)};
    workload->bPrint_click();
    EXPECT_EQ(s.messages(), (QStringList{"Справочник Нагрузки пуст, печать невозможна"}));
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST_F(Print, MissingTemplateAsksAndYesPrintsIntoAnEmptyWorkbook) {
    removeTemplates();
    add("SPKAF", "IDK", {{"NAIM", "Кафедра информатики"}});
    auto w = open(7);
    const QString question =
        "Шаблон справочника не найден! Он должен находиться в файле \"Справочник кафедр (шаблон).xlsx\" в папке "
        "\"Шаблоны\". Выполнить печать без шаблона?";
    {
        // Yes to the print, then No to going on without the template. The status line keeps the
        // text set when the print began.
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbNo)};
        w->bPrint_click();
        EXPECT_EQ(s.messages(), (QStringList{"Печатать справочник кафедр?", question}));
        EXPECT_EQ(s.asked()[1].style, ui::vbYesNo + ui::vbExclamation + 256);
        EXPECT_EQ(StatusText(), "Идет создание печатной формы справочника.");
        EXPECT_TRUE(saved().isEmpty());
    }
    // Four boxes this time: the print question, the missing template, the notice that starts with
    // "Открываем книгу", and the closing message.
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)};
    w->bPrint_click();
    ASSERT_EQ(s.messages().size(), 4);
    EXPECT_TRUE(s.messages()[2].startsWith("Открываем книгу ")) << s.messages()[2].toStdString();
    Book book(docs() + "/Справочник кафедр.xlsx");
    EXPECT_EQ(book.text(1, 1), "Кафедры");
    EXPECT_EQ(book.text(4, 2), "Кафедра информатики");
    // Title and data land in the same cells as with the template, but the column has no width of
    // its own.
    EXPECT_EQ(book.ws->colInfo(2).width, -1);
}

TEST_F(Print, TheWindowsCommandsReachThePrints) {
    // SetUp has already installed the prints, so the hooks are emptied first; otherwise the two
    // checks below would pass whatever InstallRefbooks does.
    frmSPRAV::hooks() = {};
    InstallRefbooks();
    EXPECT_TRUE(frmSPRAV::hooks().print);
    EXPECT_TRUE(frmSPRAV::hooks().individualTimetables);
    setRasp("VEROS", 1);
    auto w = open(15);
    // There are no lessons and no students, so each command ends in its own refusal. The two
    // different texts show that the toolbar key and the print button reach different prints.
    ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    w->Toolbar1_ButtonClick("keyIndRasp");
    w->bPrint_click();
    EXPECT_EQ(s.messages(), (QStringList{"Нет данных об индивидуальном  расписании",
                                         "Справочник Студентов пуст, печать невозможна"}));
}

// ---- The students' individual timetables ----

class StudentTimetable : public Print {
protected:
    void SetUp() override {
        Print::SetUp();
        // VEROS selects the timetable version that is read. lesson() writes version 1 unless told
        // otherwise, so its rows are found by default.
        setRasp("VEROS", 1);
        room101 = room("101", idt);
    }
    // `idgg` 0 puts the student in the whole group, printed as "Все подгруппы"; any other number
    // is the subgroup. Returns the key of the new row.
    int student(const QString& fam, int idg, int idgg) {
        return add("SPSTUD", "IDS",
                   {{"FAM", fam}, {"IM", "Имя"}, {"OTCH", "Отчество"}, {"IDG", idg}, {"IDGG", idgg}, {"POL", false}});
    }
    // A lesson (or a ban) of version `idr` on day `day` of the cycle (0 the first Monday).
    void lesson(int day, int ur, int idg, int idgg, const QString& subj, bool ban = false, int idr = 1) {
        // The cycle starts on Monday 6 September 1999. Day 9 is therefore Wednesday the 15th, in
        // the second week, and days 6 and 13 are its two Sundays.
        add("UROKI", "ID",
            {{"DAT", QDate(1999, 9, 6).addDays(day)},
             {"UR", ur},
             {"IDN", 0},
             {"IDR", idr},
             {"ZP", ban},
             {"IDP", 0},
             {"IDG", idg},
             {"IDGG", idgg},
             {"IDA", room101},
             {"IDD", subject(subj)},
             {"MORE", false}});
    }
    // Runs the command for the group chosen in the window and returns the saved workbook's name.
    QString print(frmSPRAV& w) {
        // Expects exactly one workbook in the folder afterwards, because the name is taken from
        // the first file found. value() is used in place of indexing, so a missing message fails
        // as a comparison and does not end the test run.
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        w.Toolbar1_ButtonClick("keyIndRasp");
        EXPECT_EQ(s.messages().value(0), "Печатать расписание студентов?");
        EXPECT_EQ(s.asked().at(0).style, ui::vbYesNo + ui::vbQuestion);
        const QString file = saved().value(0);
        EXPECT_EQ(s.messages().value(1),
                  "Печатная форма расписания студентов выполнена и сохранена в файле \"" + file + "\".");
        EXPECT_EQ(StatusText(), "Печатная форма расписания студентов выполнена.");
        return file;
    }
    std::unique_ptr<frmSPRAV> studentsOf(const QString& group) {
        auto w = open(15);
        // The choice is made after the window has opened, so it wins over any position restored
        // from the settings. findText gives -1 for a group that is not in the box, which leaves
        // nothing chosen.
        w->Cm1[0]->setCurrentIndex(w->Cm1[0]->findText(group));
        w->Cm1[1]->setCurrentIndex(0);
        return w;
    }
    int room101 = 0;
};

// The settings row removed by another program while the file is open: the check for lessons cannot read which
// timetable to look in, and the command ends before its question, with no box and no workbook; the usage log says
// what was passed over.
TEST_F(StudentTimetable, ASettingsRowGoneEndsTheCommandWithALogLine) {
    const int g = group("ИС-21");
    student("Аксенов", g, 0);
    lesson(0, 1, g, 0, "Физика");
    auto w = studentsOf("ИС-21");
    ASSERT_EQ(sqlite3_exec(DB->handle(), "DELETE FROM RASP;", nullptr, nullptr, nullptr), SQLITE_OK);
    // Starts the log afresh, so the line found below can only come from this command.
    QFile::remove(dir_.file("logger"));
    {
        ui::Script s;  // any box fails the test
        w->Toolbar1_ButtonClick("keyIndRasp");
    }
    EXPECT_TRUE(saved().isEmpty()) << saved().join(", ").toStdString();
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    // The source line is matched as any digits, so edits to indrasp.cpp do not break the test.
    EXPECT_TRUE(log.contains(QRegularExpression("Пропущена ошибка .*шаг indrasp\\.cpp:\\d+"))) << log.toStdString();
}

TEST_F(StudentTimetable, SixLessonsADayMakeFortyRowBlocks) {
    const int g = group("ИС-21");
    student("Аксенов", g, 0);
    student("Борисов", g, 0);
    // The highest lesson number of the whole timetable sets the height of every day. Lesson 6
    // gives 6 rows for each of six days, 36 in all, and with the 4 head rows a block of 40. The
    // second student's title is then in row 41 and his name in row 42.
    lesson(0, 6, g, 0, "Физика");
    lesson(1, 1, g, 0, "Химия");
    auto w = studentsOf("ИС-21");
    Book book(docs() + "/" + print(*w));
    EXPECT_EQ(book.text(2, 1), "Аксенов Имя  Отчество");
    EXPECT_EQ(book.text(3, 1), "Группа: ИС-21, П/г: Все подгруппы");
    EXPECT_EQ(book.text(42, 1), "Борисов Имя  Отчество");
    EXPECT_EQ(book.text(43, 1), "Группа: ИС-21, П/г: Все подгруппы");
    // Each day holds lessons 1 to 6: Monday rows 5..10, Tuesday from row 11.
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(book.text(4 + i, 2), QString::number(i));
    EXPECT_EQ(book.text(11, 1), "Вторник");
    // Lesson n of Monday is in row 4 + n, so lesson 6 is in row 10; the second student has it 40
    // rows lower, in row 50.
    EXPECT_EQ(book.text(10, 3), "Физика");
    EXPECT_EQ(book.text(10, 4), "101");
    EXPECT_EQ(book.text(11, 3), "Химия");
    EXPECT_EQ(book.text(50, 3), "Физика");
    // Two weeks in the cycle: columns A..G stay.
    EXPECT_EQ(book.text(4, 6), "2-я неделя");
    EXPECT_EQ(book.text(4, 9), "");
    // No spare block after the last student.
    EXPECT_EQ(book.text(81, 1), "");
    EXPECT_EQ(book.text(41, 1), "Индивидуальное расписание занятий");
    EXPECT_TRUE(g_opened.contains(docs() + "/" + saved().value(0)));
}

TEST_F(StudentTimetable, LessonZeroAddsARowAtTheTopOfEachDay) {
    const int g = group("ИС-21");
    student("Аксенов", g, 0);
    // Numbers 0 to 4 make five rows a day. Monday takes rows 5 to 9, with lesson 4 in row 9, and
    // Tuesday begins in row 10 with its own lesson 0.
    lesson(0, 0, g, 0, "Классный час");
    lesson(0, 4, g, 0, "Физика");
    auto w = studentsOf("ИС-21");
    Book book(docs() + "/" + print(*w));
    EXPECT_EQ(book.text(5, 2), "0");
    EXPECT_EQ(book.text(5, 3), "Классный час");
    EXPECT_EQ(book.text(9, 3), "Физика");
    EXPECT_EQ(book.text(10, 1), "Вторник");
    EXPECT_EQ(book.text(10, 2), "0");
}

TEST_F(StudentTimetable, WednesdayOfTheSecondWeekLandsInDayThreeWeekTwo) {
    const int g = group("ИС-21");
    student("Аксенов", g, 0);
    // The highest number is 3, yet a day still takes four rows: Wednesday starts in row 5 + 2 * 4
    // = 13, and its lesson 3 is in row 15. The second week has its number, subject and room in
    // columns 5, 6 and 7; column 3, the subject of the first week, must stay empty.
    lesson(9, 3, g, 0, "История");
    auto w = studentsOf("ИС-21");
    Book book(docs() + "/" + print(*w));
    EXPECT_EQ(book.text(13, 1), "Среда");
    EXPECT_EQ(book.text(15, 5), "3");
    EXPECT_EQ(book.text(15, 6), "История");
    EXPECT_EQ(book.text(15, 7), "101");
    EXPECT_EQ(book.text(15, 3), "");
}

TEST_F(StudentTimetable, ASubgroupSeesTheWholeGroupAndItsOwnLessonsOnly) {
    const int g = group("ИС-21");
    const int second = student("Второй", g, 2);
    student("Целый", g, 0);
    // Lesson 1 is held both by the whole group and by subgroup 2, and for a student of subgroup 2
    // the lesson of his own subgroup wins. Lesson 2 belongs to subgroup 1, so neither student may
    // see it.
    lesson(0, 1, g, 0, "Общая");
    lesson(0, 1, g, 2, "Своя поверх общей");
    lesson(0, 2, g, 1, "Первой подгруппы");
    lesson(0, 3, g, 2, "Второй подгруппы");
    EXPECT_EQ(define_subgrups(second), 2);
    // A key that no student has gives 0, the same value as a student of the whole group.
    EXPECT_EQ(define_subgrups(9999), 0);
    auto w = studentsOf("ИС-21");
    // Blocks follow the order of the list, so this order decides whose block is checked first.
    // With four rows a day a block is 4 + 6 * 4 = 28 rows, which puts the second student's group
    // line in row 31 and his lesson 1 in row 33.
    ASSERT_EQ(column(w->Спр, 1), (QStringList{"Второй", "Целый"}));
    Book book(docs() + "/" + print(*w));
    EXPECT_EQ(book.text(3, 1), "Группа: ИС-21, П/г: 2");
    EXPECT_EQ(book.text(5, 3), "Своя поверх общей");
    EXPECT_EQ(book.text(6, 3), "");
    EXPECT_EQ(book.text(7, 3), "Второй подгруппы");
    EXPECT_EQ(book.text(31, 1), "Группа: ИС-21, П/г: Все подгруппы");
    EXPECT_EQ(book.text(33, 3), "Общая");
    EXPECT_EQ(book.text(34, 3), "");
    EXPECT_EQ(book.text(35, 3), "");
}

TEST_F(StudentTimetable, BansStayOutOfTheTimetable) {
    const int g = group("ИС-21");
    student("Аксенов", g, 0);
    // The only real lesson is number 4, so days have four rows and Tuesday starts in row 9. Had
    // the ban on lesson 5 been counted, Tuesday would have moved to row 10; the whole-day ban,
    // number 255, would have stretched the days much further.
    lesson(0, 4, g, 0, "Физика");
    lesson(0, 5, g, 0, "Запрет", true);   // past the day's last lesson
    lesson(0, 2, g, 0, "Запрет2", true);  // in a lesson's place
    lesson(1, 255, g, 0, "Весь день", true);
    auto w = studentsOf("ИС-21");
    Book book(docs() + "/" + print(*w));
    EXPECT_EQ(book.text(8, 3), "Физика");
    EXPECT_EQ(book.text(9, 1), "Вторник");
    EXPECT_EQ(book.text(9, 3), "");
    EXPECT_EQ(book.text(6, 3), "");
}

TEST_F(StudentTimetable, AVersionWithoutRowsOpensNoWorkbook) {
    const int g = group("ИС-21");
    student("Аксенов", g, 0);
    // The stored lesson is of version 2 while the settings name version 1. The command must
    // therefore say there is no data, before it asks whether to print.
    lesson(0, 1, g, 0, "Физика", false, 2);  // another version
    auto w = studentsOf("ИС-21");
    ui::Script s{ui::button(ui::vbOK)};
    w->Toolbar1_ButtonClick("keyIndRasp");
    EXPECT_EQ(s.messages(), (QStringList{"Нет данных об индивидуальном  расписании"}));
    EXPECT_EQ(s.asked()[0].style, ui::vbInformation);
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_TRUE(g_opened.isEmpty());
}

TEST_F(StudentTimetable, GroupNamesFromTheDataStayInsideDocuments) {
    struct Case {
        QString group, file;
    };
    // Slashes, backslashes and colons are dropped from the group name, while dots stay: "../../Ж:"
    // becomes "....Ж". The number in brackets is the student's subgroup, 2, and not a counter for
    // a name already taken.
    const Case cases[] = {
        {"ИС-21/1", "Расписание студентовИС-211 (2).xlsx"},
        {"..\\..", "Расписание студентов.... (2).xlsx"},
        {"../../Ж:", "Расписание студентов....Ж (2).xlsx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group.toStdString());
        const int g = group(c.group);
        student("Аксенов", g, 2);
        lesson(0, 1, g, 0, "Физика");
        auto w = studentsOf(c.group);
        const QString file = print(*w);
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(saved(), QStringList{c.file});
        // Looks one level above the documents folder, where a name that kept its "../" could have
        // put the workbook.
        EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).filter(".xlsx"), QStringList{});
        QFile::remove(docs() + "/" + file);
    }
}

TEST_F(StudentTimetable, AnEmptyListLeavesNoTemplateBlock) {
    const int g = group("ИС-21");
    group("Пустая");
    student("Аксенов", g, 0);
    // A lesson of another group is enough for the command to get past its check for data, so the
    // print runs with an empty list of students.
    lesson(0, 1, g, 0, "Физика");
    auto w = studentsOf("Пустая");
    ASSERT_EQ(w->Спр->topLevelItemCount(), 0);
    Book book(docs() + "/" + print(*w));
    // Group and subgroup in the name come from the printed students and not from the window's
    // choice: with nobody printed both are blank, although "Пустая" is chosen.
    EXPECT_EQ(saved().value(0), "Расписание студентов ().xlsx");
    // A one-student block with four lessons a day takes 28 rows, so 30 rows cover the place where
    // the template's block would have stayed.
    for (int r = 1; r <= 30; ++r) EXPECT_EQ(book.text(r, 1), "") << r;
}

TEST_F(StudentTimetable, MissingTemplateAsksAndYesPrintsIntoAnEmptyWorkbook) {
    removeTemplates();
    const int g = group("ИС-21");
    student("Аксенов", g, 0);
    lesson(0, 1, g, 0, "Физика");
    auto w = studentsOf("ИС-21");
    const QString question =
        "Шаблон расписания не найден! Он должен находиться в файле \"Расписание студента (шаблон).xlsx\" в папке "
        "\"Шаблоны\". Выполнить печать без шаблона?";
    {
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbNo)};
        w->Toolbar1_ButtonClick("keyIndRasp");
        EXPECT_EQ(s.messages(), (QStringList{"Печатать расписание студентов?", question}));
        EXPECT_EQ(StatusText(), "Идет печать расписания студентов...");
        EXPECT_TRUE(saved().isEmpty());
    }
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    w->Toolbar1_ButtonClick("keyIndRasp");
    ASSERT_EQ(s.messages().size(), 3);
    Book book(docs() + "/" + saved().value(0));
    EXPECT_EQ(book.text(2, 1), "Аксенов Имя  Отчество");
    EXPECT_EQ(book.text(5, 3), "Физика");
    // The lesson goes into the same cell as with the template, but the day names belong to the
    // template and are missing here.
    EXPECT_EQ(book.text(5, 1), "");
}

namespace {

// A save that fails (a documents folder nothing can be written into; a disk that fills up while the book is
// written) is an error for either print of the students' window: the message, with the error icon, says the print
// was not saved and why, naming the workbook; nothing half-written is left in «Документы»; the workbook is shown
// (where the disk has room for the copy shown).
TEST_F(StudentTimetable, AFailingSaveOfEitherPrintSaysSoAndShowsTheWorkbook) {
    const int g = group("ИС-21");
    student("Аксенов", g, 0);
    lesson(0, 1, g, 0, "Физика");
    // What differs between the two prints: how the command is started, whether its first box is
    // the chooser or a question, and the texts that report the failure.
    struct Output {
        const char* name;
        QString head, status, book;
        bool chooser;  // the print asks for its columns; the timetables ask whether to print
        std::function<void(frmSPRAV&)> run;
    };
    const Output outputs[] = {
        {"the reference book print", "Печатная форма справочника выполнена, но не сохранена в файле.\r\n",
         "Печатная форма справочника выполнена, но не сохранена.", "Справочник студентов",
         true, [](frmSPRAV& w) { w.bPrint_click(); }},
        {"the students' timetables", "Печатная форма расписания студентов выполнена, но не сохранена в файле.\r\n",
         "Печатная форма расписания студентов выполнена, но не сохранена.", "Расписание студентов", false,
         [](frmSPRAV& w) {
             // The button is found by its object name and clicked as a user would. ASSERT_TRUE
             // leaves only this lambda; the test goes on and then fails on the missing boxes.
             QAction* button = nullptr;
             for (QAction* a : w.Toolbar1->actions())
                 if (a->objectName() == "keyIndRasp") button = a;
             ASSERT_TRUE(button);
             QTest::mouseClick(w.Toolbar1->widgetForAction(button), Qt::LeftButton);
         }},
    };
    const struct {
        const char* name;
        bool fullDisk;
    } ways[] = {{"no folder to write into", false}, {"a full disk", true}};
    for (const Output& o : outputs)
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(o.name) + ", " + way.name);
            const QString docs = dir_.file("Документы");
            // The order matters. The folder may still be the link made by the previous pass, and
            // QFile::remove takes away the link itself; a recursive removal alone would work on
            // what the link points to. For a real folder the first call does nothing and the
            // second one clears it.
            QFile::remove(docs);
            QDir(docs).removeRecursively();
            // A link to /proc/self is a folder that exists but accepts no new files, even from
            // root, whom permission bits would not stop.
            if (way.fullDisk)
                QDir(dir_.path()).mkdir("Документы");
            else
                ASSERT_TRUE(QFile::link("/proc/self", docs));
            g_opened.clear();
            auto w = studentsOf("ИС-21");
            w->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
            // The script is built in one of two ways, yet must outlive the command and still be
            // readable in the checks, hence the optional declared out here.
            std::optional<ui::Script> s;
            if (o.chooser)
                s.emplace(std::initializer_list<ui::Answer>{chooserOk(), ui::button(ui::vbOK)});
            else
                s.emplace(std::initializer_list<ui::Answer>{ui::button(ui::vbYes), ui::button(ui::vbOK)});
            {
                // The inner braces end the full disk as soon as the command returns, so the checks
                // and the next pass work on a normal one.
                std::optional<testutil::DiskFullAfter> full;
                if (way.fullDisk) full.emplace(2000);
                o.run(*w);
            }
            ASSERT_FALSE(s->asked().empty());
            const QString said = s->asked().back().text;
            EXPECT_TRUE(said.startsWith(o.head)) << said.toStdString();
            EXPECT_TRUE(said.mid(o.head.size()).contains(o.book)) << "the workbook and the reason: " << said.toStdString();
            // The mask 0x70 keeps the icon bits alone, so the buttons and the default button do
            // not affect the comparison.
            EXPECT_EQ(s->asked().back().style & 0x70, ui::vbCritical);
            EXPECT_EQ(StatusText(), o.status);
            // Hidden files are listed too, so a temporary file left by the broken save would be
            // found.
            if (way.fullDisk)
                EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
            else
                EXPECT_EQ(g_opened.size(), 1);
        }
}

}  // namespace

// The sheet has six days a week: a Sunday lesson is left out; a student whose subgroup has no lessons gets none of
// the other subgroup's.
TEST_F(StudentTimetable, ASundayLessonStaysOutAndAnotherSubgroupsLessonsToo) {
    const int g = group("ИС-21");
    student("Аксенов", g, 2);
    student("Борисов", g, 1);
    lesson(0, 1, g, 2, "Физика");
    // Both Sundays of the two-week cycle get a lesson, so neither week's columns may take one in.
    lesson(6, 2, g, 2, "Воскресная");
    lesson(13, 3, g, 2, "Воскресная");
    auto w = studentsOf("ИС-21");
    ASSERT_EQ(column(w->Спр, 1), (QStringList{"Аксенов", "Борисов"}));
    Book book(docs() + "/" + print(*w));
    EXPECT_EQ(book.text(2, 1), "Аксенов Имя  Отчество");
    EXPECT_EQ(book.text(3, 1), "Группа: ИС-21, П/г: 2");
    EXPECT_EQ(book.text(5, 3), "Физика");
    // Two blocks of 28 rows each, 4 head rows and six days of four lessons. The subgroup 1 block
    // begins in row 29, and from there on "Физика" of subgroup 2 may not appear either.
    for (int r = 1; r <= 2 * 28; ++r)
        for (int c = 1; c <= 8; ++c) {
            EXPECT_NE(book.text(r, c), "Воскресная") << r << ',' << c;
            if (r > 28) {
                EXPECT_NE(book.text(r, c), "Физика") << r << ',' << c;  // Борисов's block
            }
        }
}
