// The journal prints read back from the saved workbooks: the column choice and the first free name of the
// register, selected rows, missing templates, empty lists, a failing save, the problem sheet's and the
// substitution sheet's titles, sheet names and frames.
#include <sqlite3.h>

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "data/longcommand.h"
#include "data/status.h"
#include "data/utils.h"
#include "diskfull.h"
#include "rowsbetweenturns.h"
#include "journaldb.h"
#include "journals/frmLAST.h"
#include "journals/frmListZam.h"
#include "journals/frmOsnNagr.h"
#include "journals/frmProb.h"
#include "journals/frmUROKI.h"
#include "journals/journalprint.h"
#include "journals/journalqueries.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "settings/frmUrDial.h"
#include "shell/frmMain.h"

namespace {

// The paths a print asked the shell to open, in order. They are kept at file level because the
// recorder is a plain function and carries no state. The list outlives a test, so SetUp empties
// it, and the failing-save test empties it again before each of its cases.
QStringList g_opened;
void recordOpen(const QString& path) { g_opened << path; }

// Answers the column chooser by running its OK handler and returning 1. The cast is unchecked, so
// this must stand first in a script, where the chooser is the dialog being asked.
ui::Answer chooserOk() {
    return ui::dialog([](QDialog* d) {
        static_cast<frmUrDial*>(d)->OKButton_Click();
        return 1;
    });
}

// A saved workbook opened for reading. The sheet pointer belongs to the application held beside
// it, so it is valid for as long as the Book lives.
struct Book {
    std::unique_ptr<xl::Application> app = std::make_unique<xl::Application>();
    xl::Worksheet* ws = nullptr;
    explicit Book(const QString& path) { ws = app->Workbooks().Open(path)->ActiveSheet(); }
    // Returns the cell as a string whatever its kind: a number 7 and a text "7" both read "7", and
    // a cell that holds neither kind reads "". QString::number keeps six significant digits by
    // default, so a number 1234567 would read "1.23457e+06".
    QString text(int r, int c) const {
        const xl::CellValue v = ws->valueAt(r, c);
        if (auto d = std::get_if<double>(&v)) return QString::number(*d);
        if (auto s = std::get_if<QString>(&v)) return *s;
        return {};
    }
    // Tells what text() hides: whether the cell was stored as a string. A code such as "007" or a
    // listed date must not have become a number on its way into the sheet.
    bool isText(int r, int c) const { return std::holds_alternative<QString>(ws->valueAt(r, c)); }
    int line(int r, int c, int edge) const { return ws->Cells(r, c).Borders(edge).LineStyle(); }
    int weight(int r, int c, int edge) const { return ws->Cells(r, c).Borders(edge).Weight(); }
    // The block r1..r2 × c1..c2 has a medium outline and nothing outside it on the right and below.
    void expectFramed(int r1, int c1, int r2, int c2) const {
        // The side edges are checked row by row and the top and bottom ones column by column, so a
        // gap anywhere in the outline is reported with its cell.
        for (int r = r1; r <= r2; ++r) {
            EXPECT_EQ(weight(r, c1, xl::xlEdgeLeft), xl::xlMedium) << "row " << r << " col " << c1;
            EXPECT_EQ(weight(r, c2, xl::xlEdgeRight), xl::xlMedium) << "row " << r << " col " << c2;
        }
        for (int c = c1; c <= c2; ++c) {
            EXPECT_EQ(weight(r1, c, xl::xlEdgeTop), xl::xlMedium) << "col " << c;
            EXPECT_EQ(weight(r2, c, xl::xlEdgeBottom), xl::xlMedium) << "col " << c;
        }
        EXPECT_EQ(line(r2 + 1, c1, xl::xlEdgeBottom), xl::xlNone);
    }
};

// Puts known rows into a window's list in place of those it loaded. The empty cell put in front
// fills column 0, so the first given cell lands in column 1, where the prints start reading. The
// tree owns the new items and deletes the old ones in clear().
void fill(QTreeWidget* list, const QList<QStringList>& rows) {
    list->clear();
    for (const QStringList& cells : rows) {
        QStringList withKey = cells;
        withKey.prepend(QString());
        list->addTopLevelItem(new QTreeWidgetItem(withKey));
    }
}

// A row of n sub-items "<tag>.1" … "<tag>.n", with the first replaced.
QStringList row(const QString& tag, int n, const QString& first = QString()) {
    QStringList cells;
    for (int i = 1; i <= n; ++i) cells << tag + u'.' + QString::number(i);
    // The test is for a null string, not an empty one, so a caller can also ask for a blank first
    // cell. row("a", 20, "007") gives "007", "a.2" … "a.20". A replacement needs n of at least 1.
    if (!first.isNull()) cells[0] = first;
    return cells;
}

// Gives each test its own copy of the five print templates, an empty documents folder and project
// 3 as the one in use. The tests then press Print with scripted answers and read back the file,
// the status text and the recorded paths.
class JournalPrint : public JournalDb {
protected:
    void SetUp() override {
        JournalDb::SetUp();
        // The templates come from the resources folder, so the titles and header rows expected
        // below depend on their layout. They are copied, which lets a test delete one without
        // touching the original.
        const QString from = testutil::fixturesDir() + "/../../resources/Шаблоны";
        QDir().mkpath(dir_.file("Шаблоны"));
        for (const char* name :
             {"Журнал неназначенных (шаблон).xlsx", "Журнал занятий (шаблон).xlsx", "Журнал изменений (шаблон).xlsx",
              "Листок проблем (шаблон).xlsx", "Журнал замен (шаблон).xlsx"})
            ASSERT_TRUE(QFile::copy(from + "/" + name, dir_.file(QString("Шаблоны/") + name))) << name;
        QDir().mkpath(dir_.file("Документы"));
        g_opened.clear();
        shell::setOpenRecorder(&recordOpen);
        SetStatusText(QString());
        exec("INSERT INTO SPRASP (IDR, DAT1, DAT2, DEY, FW, Memo) VALUES (3, ?, ?, True, 0, 'Осень')",
             {QDate(2024, 9, 2), QDate(2024, 12, 28)});
        // VEROS holds the number of the project in use. With 3 here, the register's second line
        // reads "Проект: 3. 02.09.2024-28.12.2024 Осень", built from the row inserted just above.
        rsRasp->Edit();
        rsRasp->setValue("VEROS", 3);
        rsRasp->Update();
    }
    QString docs(const QString& name) const { return dir_.file("Документы/" + name); }
    // Reads the folder afresh at each call and sorts by name. Hidden files are left out, so a test
    // that looks for leftovers of a save has to list the folder itself.
    QStringList saved() const { return QDir(dir_.file("Документы")).entryList(QDir::Files, QDir::Name); }
};

}  // namespace

TEST_F(JournalPrint, RegisterTakesTheFirstFreeNameAndDropsUnchosenColumns) {
    // One digit for each of the register's 18 columns, 1 to print it and 0 to drop it. "1001" and
    // fourteen ones drop columns 2 and 3 and leave 16.
    settings::SaveSetting("User", "Opt6", "1001" + QString(14, u'1'));
    // A name counts as taken because the file exists, whatever is in it. With the plain name and
    // "(1)" both there, the print has to go on to "(2)".
    testutil::writeFile(docs("Журнал неназначенных.xlsx"), "x");
    testutil::writeFile(docs("Журнал неназначенных (1).xlsx"), "x");
    frmOsnNagr w;
    fill(w.list(), {row("a", 20, "007"), row("b", 20), row("c", 20, "05.03.2024")});
    ui::Script s{chooserOk(), ui::button(ui::vbOK)};
    w.bPrint_click();
    // The script's messages() holds message boxes alone, while asked() also counts dialogs such as
    // the chooser. So one message is expected here although two answers were scripted.
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_EQ(s.messages()[0],
              "Печатная форма Журнала неназначенных занятий выполнена и сохранена в файле "
              "\"Журнал неназначенных (2).xlsx\".");
    EXPECT_EQ(StatusText(), "Печатная форма Журнала неназначенных занятий выполнена.");
    // Accepting the chooser untouched must leave the stored choice as it was.
    EXPECT_EQ(settings::GetSetting("User", "Opt6", ""), "1001" + QString(14, u'1'));
    ASSERT_TRUE(QFileInfo::exists(docs("Журнал неназначенных (2).xlsx")));
    EXPECT_EQ(g_opened, QStringList{QFileInfo(docs("Журнал неназначенных (2).xlsx")).absoluteFilePath()});

    const Book b(docs("Журнал неназначенных (2).xlsx"));
    EXPECT_EQ(b.ws->Name(), "Журнал неназначенных");
    EXPECT_EQ(b.text(1, 1), "Журнал неназначенных занятий");
    EXPECT_EQ(b.text(2, 1), "Проект: 3. 02.09.2024-28.12.2024 Осень");
    // Header in row 4: captions 1, 4, 5 … 18 once columns 2 and 3 are gone.
    EXPECT_EQ(b.text(4, 1), "Преподаватель");
    EXPECT_EQ(b.text(4, 2), "Дисциплина");
    EXPECT_EQ(b.text(4, 16), "Примечание");
    EXPECT_EQ(b.text(4, 17), "");
    // Data from row 5, as text exactly as listed.
    EXPECT_EQ(b.text(5, 1), "007");
    // Turned into a number, "007" would come back as "7". The date in row 7 is checked for the
    // same reason.
    EXPECT_TRUE(b.isText(5, 1));
    EXPECT_EQ(b.text(5, 2), "a.4");
    // Printed column 16 is list column 18, as two columns before it are gone. List cells 19 and 20
    // have no printed column, so the next cell is empty.
    EXPECT_EQ(b.text(5, 16), "a.18");
    EXPECT_EQ(b.text(5, 17), "");
    EXPECT_EQ(b.text(7, 1), "05.03.2024");
    EXPECT_TRUE(b.isText(7, 1));
    EXPECT_EQ(b.text(8, 1), "");
    b.expectFramed(5, 1, 7, 16);
    EXPECT_EQ(b.line(6, 3, xl::xlEdgeBottom), xl::xlContinuous);
    // The header's frame has to end at the last kept column. A frame left at the template's full
    // width would show in column 17.
    EXPECT_EQ(b.weight(4, 16, xl::xlEdgeRight), xl::xlMedium);
    EXPECT_EQ(b.line(4, 17, xl::xlEdgeRight), xl::xlNone);
}

TEST_F(JournalPrint, TwoSelectedRowsPrintAlone) {
    frmLAST w;
    fill(w.list(), {row("a", 16), row("b", 16), row("c", 16), row("d", 16)});
    // One selected row is only the cursor: everything prints.
    w.list()->topLevelItem(1)->setSelected(true);
    {
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w.bPrint_click();
        EXPECT_EQ(s.messages().value(0),
                  "Печатная форма Журнала изменений выполнена и сохранена в файле "
                  "\"Журнал изменений.xlsx\".");
    }
    // With no stored choice the change journal prints 15 columns, so the sixteenth cell of a row
    // stays out. Data starts in row 4, which puts the fourth row, "d", in row 7.
    const Book all(docs("Журнал изменений.xlsx"));
    EXPECT_EQ(all.text(3, 1), "Тип");
    EXPECT_EQ(all.text(4, 1), "a.1");
    EXPECT_EQ(all.text(7, 15), "d.15");
    EXPECT_EQ(all.text(7, 16), "");

    // Row 1 is still selected from before, so this makes two selected rows, and from two on the
    // print takes the selection. They come out in list order with no gap: "b" in row 4, "d" in row
    // 5.
    w.list()->topLevelItem(3)->setSelected(true);
    {
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w.bPrint_click();
    }
    const Book two(docs("Журнал изменений (1).xlsx"));
    EXPECT_EQ(two.text(4, 1), "b.1");
    EXPECT_EQ(two.text(5, 1), "d.1");
    EXPECT_EQ(two.text(6, 1), "");
    two.expectFramed(4, 1, 5, 15);
}

// The template is looked for after the column choice, so the question about it is the second thing
// asked. Its default button is No. Answering No leaves the status text at "being created", while a
// cancelled chooser sets a text of its own.
TEST_F(JournalPrint, MissingTemplateAsksAndNoWritesNothing) {
    QFile::remove(dir_.file("Шаблоны/Журнал неназначенных (шаблон).xlsx"));
    frmOsnNagr w;
    fill(w.list(), {row("a", 20)});
    {
        ui::Script s{chooserOk(), ui::button(ui::vbNo)};
        w.bPrint_click();
        ASSERT_EQ(s.asked().size(), 2u);
        EXPECT_EQ(s.asked()[1].text,
                  "Шаблон Журнала неназначенных занятий не найден! Он должен находиться в файле "
                  "\"Журнал неназначенных (шаблон).xlsx\" в папке \"Шаблоны\". Выполнить печать "
                  "без шаблона?");
        EXPECT_EQ(s.asked()[1].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    }
    EXPECT_TRUE(saved().isEmpty());
    EXPECT_EQ(StatusText(), "Идет создание печатной формы Журнала неназначенных занятий.");

    // Yes prints into an empty workbook.
    {
        ui::Script s{chooserOk(), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        w.bPrint_click();
    }
    // The refused attempt wrote no file, so the plain name is still free.
    const Book b(docs("Журнал неназначенных.xlsx"));
    // The title is part of the template and is missing without it. The captions and rows are
    // written by the print itself, in the same places as with a template.
    EXPECT_EQ(b.text(1, 1), "");
    EXPECT_EQ(b.text(4, 1), "Преподаватель");
    EXPECT_EQ(b.text(5, 18), "a.18");
}

TEST_F(JournalPrint, ACancelledChooserPrintsNothing) {
    frmOsnNagr w;
    fill(w.list(), {row("a", 20)});
    ui::Script s{ui::dialog([](QDialog* d) {
        static_cast<frmUrDial*>(d)->CancelButton_Click();
        return 0;
    })};
    w.bPrint_click();
    EXPECT_EQ(StatusText(), "Печатная форма не создана.");
    EXPECT_TRUE(saved().isEmpty());
}

// The two journals treat an empty list differently. The lesson journal refuses before its chooser
// opens, so the script needs a single button; the register goes through the chooser and saves a
// sheet with its header alone.
TEST_F(JournalPrint, EmptyLessonJournalIsRefusedEmptyRegisterPrintsItsHeader) {
    {
        frmUROKI w;
        w.list()->clear();
        ui::Script s{ui::button(ui::vbOK)};
        w.bPrint_click();
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, "Журнал занятий пуст, печать невозможна.");
        EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
        EXPECT_EQ(StatusText(), "");
        EXPECT_TRUE(saved().isEmpty());
    }
    frmOsnNagr w;
    w.list()->clear();
    ui::Script s{chooserOk(), ui::button(ui::vbOK)};
    w.bPrint_click();
    const Book b(docs("Журнал неназначенных.xlsx"));
    EXPECT_EQ(b.text(4, 18), "Примечание");
    EXPECT_EQ(b.text(5, 1), "");
    // The header row and the empty row under it are framed.
    b.expectFramed(4, 1, 5, 18);
}

// The register's print names the project in use under its title: without the project's note, just its number and
// dates; with no project of that number in the file, nothing.
TEST_F(JournalPrint, TheRegistersProjectLineWithoutANoteOrWithoutAProject) {
    const struct {
        const char* name;
        const char* sql;
        int veros;
        // Without a note the line still ends with the space that would stand before it.
        const char* line;
    } cases[] = {
        {"no note", "UPDATE SPRASP SET Memo=NULL WHERE IDR=3", 3, "Проект: 3. 02.09.2024-28.12.2024 "},
        {"no such project", "UPDATE SPRASP SET Memo='Осень' WHERE IDR=3", 7, ""},
    };
    // The cases run in order on one database. The second puts the note back, so the missing
    // project is the one thing that differs from a normal print.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(c.sql);
        rsRasp->Edit();
        rsRasp->setValue("VEROS", c.veros);
        rsRasp->Update();
        frmOsnNagr w;
        fill(w.list(), {row("a", 20)});
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w.bPrint_click();
        ASSERT_EQ(saved(), QStringList{"Журнал неназначенных.xlsx"});
        {
            // The inner block closes the workbook before its file is removed. The removal frees
            // the plain name, so both cases can expect the same file.
            const Book b(docs("Журнал неназначенных.xlsx"));
            EXPECT_EQ(b.text(1, 1), "Журнал неназначенных занятий");
            EXPECT_EQ(b.text(2, 1), QString::fromUtf8(c.line));
            EXPECT_EQ(b.text(5, 2), "a.2");
        }
        // A project missing is no error passed over.
        EXPECT_FALSE(QString::fromUtf8(testutil::readFile(dir_.file("logger"))).contains("Пропущена ошибка"));
        ASSERT_TRUE(QFile::remove(docs("Журнал неназначенных.xlsx")));
    }
}

TEST_F(JournalPrint, LessonJournalPrintsUnderItsOwnNames) {
    // The first of 13 digits is 0, so the date column is dropped. Printed column 1 then shows list
    // column 2 ("a.2") and printed column 12 shows list column 13 ("b.13").
    settings::SaveSetting("User", "Opt0", "0" + QString(12, u'1'));
    frmUROKI w;
    fill(w.list(), {row("a", 14), row("b", 14)});
    ui::Script s{chooserOk(), ui::button(ui::vbOK)};
    w.bPrint_click();
    EXPECT_EQ(s.messages().value(0),
              "Печатная форма журнала занятий выполнена и сохранена в файле "
              "\"Журнал занятий.xlsx\".");
    const Book b(docs("Журнал занятий.xlsx"));
    EXPECT_EQ(b.ws->Name(), "Журнал занятий");
    EXPECT_EQ(b.text(3, 1), "Дата");
    EXPECT_EQ(b.text(4, 1), "a.2");
    EXPECT_EQ(b.text(5, 12), "b.13");
    EXPECT_EQ(b.text(5, 13), "");
    b.expectFramed(4, 1, 5, 12);
}

// A save that fails (a documents folder nothing can be written into; a disk that fills up while the book is
// written) is an error: the message, with the error icon, says the print was not saved and why, nothing
// half-written is left in «Документы», and the workbook is shown.
TEST_F(JournalPrint, AFailingSaveSaysSoAndShowsTheWorkbook) {
    const QString head = "Печатная форма Журнала изменений выполнена, но не сохранена в файле.\r\n";
    const struct {
        const char* name;
        bool fullDisk;
    } cases[] = {{"no folder to write into", false}, {"a full disk", true}};
    // The order of the cases matters: rmdir takes away an empty folder only, and at the first case
    // nothing has been saved in it yet.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString docs = dir_.file("Документы");
        g_opened.clear();
        if (!c.fullDisk) {
            QDir(dir_.path()).rmdir("Документы");
            // The documents folder becomes a link into /proc, where no file can be created. This
            // makes the save fail without relying on permissions, which would not stop a test run
            // as root.
            ASSERT_TRUE(QFile::link("/proc/self", docs));
        } else {
            // Removes the link left by the first case, not what it points to, so that a real
            // folder can take its place.
            QFile::remove(docs);
            QDir(dir_.path()).mkdir("Документы");
        }
        // Печать pressed on the main window's tool bar, the change log in front.
        frmMain main;
        main.show();
        auto* w = new frmLAST;
        main.showChild(w);
        // Lets the pending show and layout events run. The button's visibility is checked and its
        // centre is clicked further down, and both need a tool bar already laid out.
        QCoreApplication::processEvents();
        fill(w->list(), {row("a", 16)});
        QAction* print = nullptr;
        // The action is found by object name, so the test does not depend on its position or
        // caption.
        for (QAction* a : main.tbToolBar->actions())
            if (a->objectName() == QStringLiteral("Print")) print = a;
        ASSERT_NE(print, nullptr);
        QWidget* button = main.tbToolBar->widgetForAction(print);
        ASSERT_TRUE(button && button->isVisible() && button->isEnabled());
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        {
            // The shortage lasts for the click alone. It starts after the windows are built and
            // ends with this block, so the checks below run with normal writes.
            std::optional<testutil::DiskFullAfter> full;
            if (c.fullDisk) full.emplace(2000);
            QTest::mouseClick(button, Qt::LeftButton);
        }
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_TRUE(s.messages()[0].startsWith(head)) << s.messages()[0].toStdString();
        EXPECT_GT(s.messages()[0].size(), head.size()) << "the reason is given";
        // 0x70 covers the icon bits of a message box style. The buttons and the default button
        // take other bits and do not affect the comparison.
        EXPECT_EQ(s.asked().back().style & 0x70, ui::vbCritical);
        EXPECT_EQ(StatusText(), "Печатная форма Журнала изменений выполнена, но не сохранена.");
        if (c.fullDisk) {
            // Hidden and system files are listed too, so a temporary file left by the broken save
            // would be found.
            EXPECT_EQ(QDir(docs).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
        } else {
            EXPECT_EQ(g_opened.size(), 1);
        }
    }
}

// A print whose project line cannot be read (the projects table is gone) is still made, and the usage log holds one
// line for the print's command with the error.
TEST_F(JournalPrint, APrintThatPassesOverAnErrorLeavesALogLine) {
    DB->Execute("DROP TABLE SPRASP");
    frmOsnNagr w;
    fill(w.list(), {row("a", 20)});
    // The log line for a passed-over error names the command logged last, so the command has to be
    // logged before the print starts.
    WriteLog(QStringLiteral("Кнопка тулбара Печать (Журнал неназначенных занятий)"));
    {
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w.bPrint_click();
    }
    EXPECT_FALSE(saved().isEmpty());
    const QStringList lines = QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger"))))
                                  .split(u'\n', Qt::SkipEmptyParts)
                                  .filter(QStringLiteral("Пропущена ошибка"));
    // Exactly one line: none would mean the error was lost, and several that one failure was
    // reported more than once. The line must also name the missing table, so that the cause can be
    // read from the log.
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("команда \"Кнопка тулбара Печать (Журнал неназначенных занятий)\"")))
        << lines[0].toStdString();
    EXPECT_TRUE(lines[0].contains(QStringLiteral("SPRASP"))) << lines[0].toStdString();
}

TEST(JournalSheetTexts, TitlesQuestionsAndSheetNames) {
    // The blank first caption belongs to the list's column 0. The blank last one stands for the
    // problem text, whose heading comes from the template.
    const QVariantList captions{QString(), "Группа", "Пара №", "П/г", "Дисциплина", "Преподаватель", "Аудитория", ""};
    struct Case {
        const char* what;
        // Each case builds its form from a date or period, the number of weeks in the cycle and
        // the current week, with no window or database. The week is named for a single date when
        // there are two weeks; the main timetable and a period leave it out.
        SheetPrintForm form;
        const char* question;
        const char* title;
        const char* sheet;
    };
    // 8 September 1999 is a Wednesday, so two days back gives the Monday of the second case. 5
    // March 2024 is a Tuesday.
    const QDate wednesday(1999, 9, 8), tuesday(2024, 3, 5);
    const Case cases[] = {
        {"problem sheet, main timetable", ProblemSheetForm(wednesday, true, 2, 1, captions),
         "Печатать листок проблем за: среду?", "за: среду.", "СРЕДА"},
        {"problem sheet, main timetable, Monday", ProblemSheetForm(wednesday.addDays(-2), true, 1, 1, captions),
         "Печатать листок проблем за: понедельник?", "за: понедельник.", "ПОНЕДЕЛЬНИК"},
        {"problem sheet, a date, two weeks", ProblemSheetForm(tuesday, false, 2, 2, captions),
         "Печатать листок проблем на дату: 05.03.2024 г.?", "на дату: 05.03.2024 г. (вторник). Неделя: 2.",
         "05.03.2024"},
        {"problem sheet, a date, one week", ProblemSheetForm(tuesday, false, 1, 1, captions),
         "Печатать листок проблем на дату: 05.03.2024 г.?", "на дату: 05.03.2024 г. (вторник).", "05.03.2024"},
        {"substitution sheet, a period", SubstitutionSheetForm(QDate(2024, 3, 1), tuesday, 2, 1),
         "Печатать Журнал замен занятий?", "с 01.03.2024 г. по 05.03.2024 г.", "01.03.2024-05.03.2024"},
        {"substitution sheet, one day, two weeks", SubstitutionSheetForm(tuesday, tuesday, 2, 2),
         "Печатать Журнал замен занятий?", "за 05.03.2024 г.  Неделя: 2.", "05.03.2024"},
        {"substitution sheet, one day, one week", SubstitutionSheetForm(tuesday, tuesday, 1, 1),
         "Печатать Журнал замен занятий?", "за 05.03.2024 г. .", "05.03.2024"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.form.question, QString::fromUtf8(c.question)) << c.what;
        EXPECT_EQ(c.form.title, QString::fromUtf8(c.title)) << c.what;
        EXPECT_EQ(c.form.sheetName, QString::fromUtf8(c.sheet)) << c.what;
    }
}

TEST_F(JournalPrint, ProblemSheetOnAWednesdayOfTheMainTimetable) {
    settings::SaveSetting("User", "Osn", "True");
    // Both settings have to be stored before the window is made, as it takes its mode and day from
    // them. In main mode the date serves for its weekday alone, which is why the sheet is named
    // "СРЕДА" and no date is printed.
    settings::SaveSetting("User", "Cur_data", "08.09.1999");
    frmProb w;
    ASSERT_TRUE(w.mainMode());
    fill(w.list(), {row("a", 7, "ИС-11"), row("b", 7)});
    {
        ui::Script s{ui::button(ui::vbNo)};
        w.bPrint_click();
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, "Печатать листок проблем за: среду?");
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2);
    }
    EXPECT_EQ(StatusText(), "");
    EXPECT_TRUE(saved().isEmpty());

    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    w.bPrint_click();
    // Message 0 is the question that was answered Yes, so the report of the save is message 1.
    EXPECT_EQ(s.messages().value(1),
              "Печатная форма листка проблем выполнена и сохранена в файле "
              "\"Листок проблем.xlsx\".");
    EXPECT_EQ(StatusText(), "Печатная форма листка проблем выполнена.");
    const Book b(docs("Листок проблем.xlsx"));
    EXPECT_EQ(b.ws->Name(), "СРЕДА");
    EXPECT_EQ(b.text(2, 1), "за: среду.");
    EXPECT_EQ(b.text(4, 1), "Группа");
    EXPECT_EQ(b.text(4, 5), "Преподаватель");
    EXPECT_EQ(b.text(4, 7), "Наименование проблемы");  // the template's own
    EXPECT_EQ(b.text(5, 1), "ИС-11");
    EXPECT_EQ(b.text(6, 7), "b.7");
    b.expectFramed(5, 1, 6, 7);
}

TEST_F(JournalPrint, SubstitutionSheetFramesThreeBlocks) {
    frmListZam w;
    // Picker 0 is the start of the period and picker 1 its end. They supply the title and the
    // sheet name, while the rows come from fill().
    w.picker(0)->setDate(QDate(2024, 3, 1));
    w.picker(1)->setDate(QDate(2024, 3, 5));
    fill(w.list(), {row("a", 13, "01.03.2024"), row("b", 13), row("c", 13)});
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    w.bPrint_click();
    EXPECT_EQ(s.messages().value(1),
              "Печатная форма Журнала замен занятий выполнена и сохранена в файле "
              "\"Журнал замен уроков.xlsx\".");
    const Book b(docs("Журнал замен уроков.xlsx"));
    EXPECT_EQ(b.ws->Name(), "01.03.2024-05.03.2024");
    EXPECT_EQ(b.text(2, 1), "с 01.03.2024 г. по 05.03.2024 г.");
    EXPECT_EQ(b.text(5, 1), "Дата");
    EXPECT_EQ(b.text(5, 13), "Аудитория");
    EXPECT_EQ(b.text(6, 1), "01.03.2024");
    EXPECT_TRUE(b.isText(6, 1));
    EXPECT_EQ(b.text(8, 13), "c.13");
    // The 13 columns form three blocks, 1–5, 6–9 and 10–13, each with a medium outline of its own.
    // One frame around the whole table would fail at columns 5 and 6.
    b.expectFramed(6, 1, 8, 5);
    b.expectFramed(6, 6, 8, 9);
    b.expectFramed(6, 10, 8, 13);
}

// The substitution journal's print compares the dates its window has not compared yet a date at a time, with a
// progress point of the print between two: the rows of a piece are tens of dates of a large institution, which
// compared at once held the window a quarter of a second. Counted as the rows the engine gives between two turns of
// the event loop; the workbook holds every row of the period.
TEST_F(JournalPrint, TheSubstitutionPrintComparesTheDatesLeftADateAtATime) {
    // With the interval at zero, every progress point turns the event loop. The count then depends
    // on where the points stand and not on how fast the machine is.
    testutil::Override<int> everyPoint(LongCommandTurnMs, 0);
    // 4 March 2024 is a Monday, and 26 days later is Saturday 30 March, so the last Sunday falls
    // outside the period.
    const QDate first(2024, 3, 4), last = first.addDays(7 * 4 - 2);  // four weeks of six study days
    exec("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=True, FW=0 WHERE IDR=1", {first, last});
    exec("INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, DATNN, DATKK) VALUES (1, 1, 1, 1, ?, ?)", {first, last});
    // The project's dates were changed directly in the table, so the cached copy has to be dropped
    // before anything reads it.
    InvalidateProjectCache();
    // Thirty lessons of the current timetable each day that the main one does not have: thirty rows a date.
    constexpr int kPerDay = 30;
    DB->BeginTrans();
    for (QDate d = first; d <= last; d = d.addDays(1))
        for (int k = 0; d.dayOfWeek() <= KolDn && k < kPerDay; ++k)
            lesson(d, 1 + k % 8, 1 + k / 8 % 2, 1 + k % 2, 1 + k % 2, 0, false, 0, k / 16);
    DB->CommitTrans();
    const int total = int(LoadSubstitutions(first, last, nullptr).size());
    // If the window had already compared the whole period on opening, the print would have nothing
    // left to compare and the limit below would prove nothing.
    ASSERT_GT(total, JournalFrame::kPart + 3 * kPerDay) << "the window compares the first dates when it opens";
    frmListZam w;
    w.picker(1)->setDate(last);
    w.picker(0)->setDate(first);
    // Counting starts once the pickers are set and stops before the saved book is opened, so it
    // covers the print and not the window's own loading.
    RowsBetweenTurns rows;
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK)};
    w.bPrint_click();
    rows.stop();
    // A counter that saw no rows would pass the upper limit as well, so it must first be shown to
    // count.
    EXPECT_GT(rows.most(), 0) << "the engine's rows are counted";
    // A date gives thirty rows, so the limit is 90 between two turns. Comparing a whole piece of
    // many dates in one go would exceed it.
    EXPECT_LT(rows.most(), 3 * kPerDay) << "rows the engine gave between two turns";
    ASSERT_EQ(s.messages().size(), 2);
    const Book b(docs("Журнал замен уроков.xlsx"));
    // Data starts in row 6, so the last used row less 5 is the number of rows printed.
    EXPECT_EQ(b.ws->lastUsedRow() - 5, total);
}

// A register longer than the piece its rows are read in (500): the table's closing rule comes under its last row
// only, not under the last row of a piece, and every row is there.
TEST_F(JournalPrint, ARegisterOfMoreThanOnePieceIsClosedUnderItsLastRowOnly) {
    settings::SaveSetting("User", "Opt6", "1001" + QString(14, u'1'));
    frmOsnNagr w;
    QList<QStringList> rows;
    // 1001 rows make two full pieces of 500 and a third with a single row, so the closing rule has
    // to wait for a piece of one row.
    for (int i = 1; i <= 1001; ++i) rows << row(QStringLiteral("r%1").arg(i), 20);
    fill(w.list(), rows);
    ui::Script s{chooserOk(), ui::button(ui::vbOK)};
    w.bPrint_click();
    ASSERT_EQ(s.messages().size(), 1) << s.messages().join('\n').toStdString();
    const QStringList files = saved();
    ASSERT_EQ(files.size(), 1);
    const Book b(docs(files[0]));
    const int first = 5, last = first + 1000;
    // Columns 2 and 3 are dropped again, so printed column 2 shows list column 4. The last row is
    // 5 + 1000 = 1005.
    EXPECT_EQ(b.text(last, 2), "r1001.4");
    EXPECT_EQ(b.text(last + 1, 2), "");
    b.expectFramed(first, 1, last, 16);
    // Rows 504 and 1004 are the last of the first and second pieces. A medium bottom edge there
    // would mean that the table was closed at the end of a piece.
    for (const int r : {first + 499, first + 999})
        EXPECT_NE(b.weight(r, 3, xl::xlEdgeBottom), xl::xlMedium) << "a closing rule under row " << r;
}
