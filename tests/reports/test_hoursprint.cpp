// The eight prints of the hours-taught windows: their table of texts, keys and templates, and prints of the
// small institution read back from the saved workbooks.
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include "data/status.h"
#include "hoursdb.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "reports/frmPFA.h"
#include "reports/frmPFM.h"
#include "data/reportkind.h"
#include "reports/frmPFT.h"
#include "reports/frmPFY.h"
#include "reports/hoursprint.h"
#include "settings/frmUrDial.h"

namespace {

// One row of the expected table. window and summary pick the print, context is what the window
// would hand to it, and the strings are the texts that must come out after expansion.
struct PrintCase {
    const char* window;
    bool summary;
    HoursPrintContext context;
    const char *sheet, *a2, *a3, *e5, *key, *templateFile, *stem;
};

// The chooser closed with OK, as the user leaves it.
ui::Answer chooserOk() {
    // The cast is unchecked, so this answer fits only a script step where the dialog shown is the
    // chooser. The result is 1 here, while the cancelling answer further down returns 0.
    return ui::dialog([](QDialog* d) {
        static_cast<frmUrDial*>(d)->OKButton_Click();
        return 1;
    });
}

void ignoreOpen(const QString&) {}

// A saved workbook read back with the program's own reader.
struct Book {
    // The workbook is opened through app, so app stays a member and lives as long as ws, a plain
    // pointer that Book never deletes.
    xl::Application app;
    xl::Worksheet* ws = nullptr;
    explicit Book(const QString& path) { ws = app.Workbooks().Open(path)->ActiveSheet(); }
    QString text(int r, int c) const {
        const xl::CellValue v = ws->valueAt(r, c);
        // A numeric cell comes back without padding, so 8.0 reads as "8". An expected " 8" with a
        // leading blank can therefore only come from a text cell. An empty cell gives an empty
        // string.
        if (auto d = std::get_if<double>(&v)) return QString::number(*d);
        if (auto s = std::get_if<QString>(&v)) return *s;
        return {};
    }
    // Both ends are included: row(5, 2, 4) gives the three cells of columns 2, 3 and 4.
    QStringList row(int r, int from, int to) const {
        QStringList out;
        for (int c = from; c <= to; ++c) out << text(r, c);
        return out;
    }
};

class HoursPrint : public HoursDb {
protected:
    void SetUp() override {
        // The base set-up runs first, before the folders and templates are put under the inherited
        // dir_.
        HoursDb::SetUp();
        const QString from = testutil::fixturesDir() + "/../../resources/Шаблоны";
        QDir().mkpath(dir_.file("Шаблоны"));
        // Template names are expanded here with an empty context. That is enough only while a file
        // name does not depend on the period, the mode or the chosen object; otherwise the print
        // would look for a file that was not copied.
        for (const HoursPrintSpec& p : HoursPrints()) {
            const QString file = xl::TemplateFileName(ExpandPrintText(p.templateName, p, {}, {}, {}));
            QFile::copy(from + "/" + file, dir_.file("Шаблоны/" + file));
        }
        QDir().mkpath(dir_.file("Документы"));
        shell::setOpenRecorder(&ignoreOpen);
        // Cleared so that a status text left by an earlier test cannot satisfy a later check.
        SetStatusText("");
    }
    QString docs(const QString& name) const { return dir_.file("Документы/" + name); }
    // Prints the focused list, answering the chooser with OK and the closing message.
    QStringList print(HoursFrame& w, QTreeWidget* lv) {
        // The print button goes by the list that has the focus, and a hidden widget does not take
        // the focus, so the window is shown first.
        w.show();
        lv->setFocus();
        // The script must exist before the click, because the dialogs come up inside it. The
        // answers are used in this order: the chooser, then the closing message.
        ui::Script s{chooserOk(), ui::button(ui::vbOK)};
        w.bPrint_click();
        // An answer left over would mean that the chooser or the closing message never came up.
        EXPECT_EQ(s.unanswered(), 0u);
        return s.messages();
    }
};

}  // namespace

// Looks each print up by window and list, expands its patterns with a sample context and compares
// the results with the literal texts. No window is opened and no workbook is written.
TEST(HoursPrintTable, EveryPrintNamesItsSheetTitlesKeyTemplateAndFile) {
    HoursPrintContext period;
    period.start = QDate(2024, 9, 1);
    period.end = QDate(2025, 3, 31);
    // The same period with mode and kind moved to 1. The frmPFT summary then expects the key
    // PFT11, while its breakdown with the plain period expects PFT20.
    HoursPrintContext groups = period;
    groups.mode = 1;
    groups.kind = 1;
    HoursPrintContext month;
    // Index 2 is March when January counts as 0. The transfer report counts differently, see march
    // below.
    month.entryIndex = 2;
    month.entry = "Март";
    month.year = "2025";
    HoursPrintContext monthGroups = month;
    monthGroups.mode = 1;
    HoursPrintContext year;
    year.entryIndex = 0;
    year.entry = "Весь учебный год";
    year.label = "2024-2025";
    const PrintCase cases[] = {
        {"frmPFA", true, period, "01.09.2024 - 31.03.2025", "по преподавателям", "с 01.09.2024 по 31.03.2025 г.", "",
         "PFA1", "Учет по аудиториям (шаблон).xlsx", "Учет по аудиториям по преподавателям 01.09.2024 - 31.03.2025"},
        {"frmPFA", false, groups, "01.09.2024 - 31.03.2025", " по группе: ИС-11", "с 01.09.2024 по 31.03.2025 г.", "",
         "PFA2", "Расшифровка по аудиториям (шаблон).xlsx",
         "Расшифровка по аудиториям по группе ИС-11 01.09.2024 - 31.03.2025"},
        {"frmPFM", true, month, "Март 2025", "", "за Март 2025 г.", "Учебные группы / Выполнено за месяц, час.", "SV1",
         "Справка-выписка из журналов (шаблон).xlsx", "Справка-выписка по преподавателям Март 2025"},
        {"frmPFM", false, monthGroups, "Март 2025", "о выполненных учебных часах в группе: ИС-11", "за Март 2025 г.",
         "Дата / Выполнено за день, час.", "SV2", "Справка-выписка по дням (шаблон).xlsx",
         "Справка-выписка за Март 2025"},
        {"frmPFT", true, groups, "01.09.2024 - 31.03.2025", "по типам групп по группам",
         "с 01.09.2024 по 31.03.2025 г.", "", "PFT11", "Учет по типам (шаблон).xlsx",
         "Справка о выполнении нагрузки по типам групп по группам 01.09.2024 - 31.03.2025"},
        {"frmPFT", false, period, "01.09.2024 - 31.03.2025", "по типам занятий по преподавателю: ИС-11",
         "с 01.09.2024 по 31.03.2025 г.", "", "PFT20", "Расшифровка по типам (шаблон).xlsx",
         "Расшифровка по типам занятий ИС-11 01.09.2024 - 31.03.2025"},
        {"frmPFY", true, year, "Весь учебный год 2024-2025", "за 2024-2025 уч.г.", "", "", "PFY",
         "Справка о передаче нагрузки (шаблон).xlsx", "Справка о передаче нагрузки Весь учебный год 2024-2025"},
        {"frmPFY", false, year, "Журнал занятий", "", "", "", "Opt0", "Журнал занятий (шаблон).xlsx", "Журнал занятий"},
    };
    // A print added to the table without a case here fails at this line.
    ASSERT_EQ(HoursPrints().size(), std::size(cases));
    for (const PrintCase& c : cases) {
        // The result is a pointer that is dereferenced below, so a failed lookup has to end the
        // test here.
        const HoursPrintSpec* p = HoursPrintOf(c.window, c.summary);
        ASSERT_TRUE(p) << c.window;
        const QString what = QString("%1 %2").arg(c.window, c.summary ? "summary" : "breakdown");
        // Every case gets the same object name, which is why one of them expects "по
        // преподавателю: ИС-11": the words around the name come from the context, the name is put
        // in as given.
        auto expand = [&](const char* pattern, const QString& sheet = QString()) {
            return ExpandPrintText(pattern, *p, c.context, "ИС-11", sheet);
        };
        // The sheet name is expanded first because the titles and the file stem are expanded with
        // it as an argument.
        const QString sheet = expand(p->sheet);
        EXPECT_EQ(sheet, c.sheet) << what.toStdString();
        EXPECT_EQ(expand(p->a2, sheet), c.a2) << what.toStdString();
        EXPECT_EQ(expand(p->a3, sheet), c.a3) << what.toStdString();
        EXPECT_EQ(expand(p->e5, sheet), c.e5) << what.toStdString();
        EXPECT_EQ(expand(p->key), c.key) << what.toStdString();
        // Compared after TemplateFileName, the same step SetUp uses to find the files it copies.
        EXPECT_EQ(xl::TemplateFileName(expand(p->templateName)), c.templateFile) << what.toStdString();
        EXPECT_EQ(expand(p->stem, sheet), c.stem) << what.toStdString();
    }
    // A month of the transfer report: the entry stands in A2 before the year.
    HoursPrintContext march = year;
    // Entry 0 is the whole year and the months follow from September, so March is 7: September 1,
    // December 4, January 5, March 7.
    march.entryIndex = 7;
    march.entry = "Март";
    march.label = "2025";
    EXPECT_EQ(ExpandPrintText(HoursPrintOf("frmPFY", true)->a2, *HoursPrintOf("frmPFY", true), march, "", ""),
              "за Март 2025 уч.г.");
}

TEST_F(HoursPrint, ClassroomSummaryReadBack) {
    frmPFA w;
    // picker(1) holds the end of the period and picker(0) its start, as the dates in the file name
    // show.
    w.picker(1)->setDate(QDate(2023, 3, 31));
    w.picker(0)->setDate(QDate(2022, 9, 1));
    w.Ref();
    const QStringList said = print(w, w.summary());
    const QString file = "Учет по аудиториям по преподавателям 01.09.2022 - 31.03.2023.xlsx";
    ASSERT_TRUE(QFile::exists(docs(file)));
    // Just one message is expected although two dialogs were answered: the chooser is not counted
    // among the messages.
    EXPECT_EQ(said, QStringList{"Печатная форма отчета выполнена и сохранена в файле \"" + file + "\"."});
    EXPECT_EQ(StatusText(), "Печатная форма отчета выполнена.");
    Book b(docs(file));
    EXPECT_EQ(b.ws->Name(), "01.09.2022 - 31.03.2023");
    EXPECT_EQ(b.text(1, 1), "Учет выполненных часов по аудиториям");
    EXPECT_EQ(b.text(2, 1), "по преподавателям");
    EXPECT_EQ(b.text(3, 1), "с 01.09.2022 по 31.03.2023 г.");
    EXPECT_EQ(b.row(5, 2, 4), (QStringList{"Кафедра", "Преподаватель", "Выполнено, час."}));
    // The heading takes two rows: the classrooms stand in row 6 under the "Выполнено, час." of row
    // 5, and the data starts in row 7.
    EXPECT_EQ(b.row(6, 4, 6), (QStringList{"101", "202  лаб  корп. 2", "Без аудитории"}));
    EXPECT_EQ(b.text(5, 7), "Всего, час.");
    // Иванов has 8 + 4 = 12 hours and a blank for lessons without a classroom. The totals below
    // are 8 + 4 + 2 = 14, so the remaining 2 hours are those of Петров.
    EXPECT_EQ(b.row(7, 1, 7), (QStringList{"1", "Кафедра ИТ", "Иванов", " 8", " 4", " ", "12"}));
    EXPECT_EQ(b.row(8, 1, 3), (QStringList{"2", "Кафедра ИТ", "Петров"}));
    // The totals row gets no number.
    EXPECT_EQ(b.row(9, 1, 7), (QStringList{"", " ", "ИТОГО:", "8", "4", "2", "14"}));

    // Sorted descending, the totals row leads and the numbering starts after it.
    w.ColumnClick(w.summary(), 2);
    // The second click on the same column turns the order round.
    w.ColumnClick(w.summary(), 2);
    print(w, w.summary());
    // The first workbook is still in the folder, so the second one is saved with " (1)" added to
    // its name instead of replacing it.
    Book again(docs("Учет по аудиториям по преподавателям 01.09.2022 - 31.03.2023 (1).xlsx"));
    EXPECT_EQ(again.row(7, 1, 3), (QStringList{"", " ", "ИТОГО:"}));
    EXPECT_EQ(again.row(8, 1, 3), (QStringList{"1", "Кафедра ИТ", "Петров"}));
    EXPECT_EQ(again.row(9, 1, 1), (QStringList{"2"}));
}

TEST_F(HoursPrint, TypeBreakdownNamesItsObjectCleanedInTheFileName) {
    // The slash cannot stand in a file name. It is dropped there, giving "ИвановИв.", while the
    // title in A2 keeps the name as stored.
    exec("UPDATE SPPREP SET FAMIO = 'Иванов/Ив.' WHERE IDP = 1");
    // The window takes this global while it is being built. It is put back at once, and the print
    // below still speaks of "типам групп", so the later value does not reach the open window.
    TipPFT = 1;
    frmPFT w;
    TipPFT = 0;
    w.picker(1)->setDate(QDate(2022, 10, 31));
    w.picker(0)->setDate(QDate(2022, 9, 1));
    w.Ref();
    print(w, w.breakdown());
    const QString file = "Расшифровка по типам групп ИвановИв. 01.09.2022 - 31.10.2022.xlsx";
    // On failure the folder's contents are listed, which shows the name the file was really given.
    ASSERT_TRUE(QFile::exists(docs(file))) << QDir(dir_.file("Документы")).entryList().join(", ").toStdString();
    Book b(docs(file));
    EXPECT_EQ(b.text(2, 1), "по типам групп по преподавателю: Иванов/Ив.");
    EXPECT_EQ(b.row(5, 2, 6), (QStringList{"Группа", "П/г", "Дисциплина", "Тип группы", "Выполнено, час."}));
    EXPECT_EQ(b.row(7, 1, 2), (QStringList{"1", "ИС-11"}));
}

// The monthly statement with no month chosen: its sheet keeps the name the spreadsheet gave it, and the file is
// named by that sheet.
TEST_F(HoursPrint, AMonthlyStatementWithoutAMonthKeepsTheSheetsOwnName) {
    frmPFM w;
    w.Ref();
    // Index -1 leaves the combo box with no current item, so there is no month to build a sheet
    // name from.
    w.monthBox()->setCurrentIndex(-1);
    const QStringList said = print(w, w.summary());
    const QString file = "Справка-выписка по преподавателям Лист1.xlsx";
    // The whole folder is compared, so a second file saved by mistake would fail too.
    EXPECT_EQ(QDir(dir_.file("Документы")).entryList(QDir::Files), QStringList{file});
    EXPECT_EQ(said, QStringList{"Печатная форма Справки-выписки из журналов выполнена и сохранена в файле \"" + file +
                                "\"."});
    Book b(docs(file));
    EXPECT_EQ(b.ws->Name(), "Лист1");
}

TEST_F(HoursPrint, TheTransferLessonListWritesThirteenCaptionsInRowThree) {
    lesson(QDate(2022, 11, 7), 1, 1, 3, 2, 0, 20);
    lesson(QDate(2022, 11, 8), 2, 1, 3, 1, 0, 20);
    frmPFY w;
    // 2022 stands for the academic year 2022-2023, which the November lessons above fall into.
    w.yearUpDown()->setValue(2022);
    w.Ref();
    QTreeWidget* lv = w.summary();
    for (int r = 0; r < lv->topLevelItemCount(); ++r)
        if (lv->topLevelItem(r)->text(4) == "Сидоров, мл.") {
            // The old selection is dropped first so that this teacher is the only one whose
            // lessons fill the breakdown.
            lv->clearSelection();
            lv->topLevelItem(r)->setSelected(true);
        }
    ASSERT_EQ(w.breakdown()->topLevelItemCount(), 2);
    const QStringList said = print(w, w.breakdown());
    EXPECT_EQ(said, QStringList{"Печатная форма выполнена и сохранена в файле \"Журнал занятий.xlsx\"."});
    EXPECT_EQ(StatusText(), "Печатная форма выполнена.");
    Book b(docs("Журнал занятий.xlsx"));
    EXPECT_EQ(b.ws->Name(), "Журнал занятий");
    EXPECT_EQ(b.row(3, 1, 13),
              (QStringList{"№ п.п", "Дата", "Пара", "Преподаватель", "Группа", "П/г", "Дисциплина", "Аудитория",
                           "Тип аудитории", "Кафедра", "Специальность", "Расписание", "Тип записи"}));
    EXPECT_EQ(b.row(4, 1, 5), (QStringList{"1", "07.11.2022", "1", "Сидоров, мл.", "ИС-11"}));
    EXPECT_EQ(b.row(5, 1, 8), (QStringList{"2", "08.11.2022", "2", "Сидоров, мл.", "ИС-11", "0", "Математика", "101"}));
    // Row 6 and column 14 lie just past the two lessons and the thirteen captions, so these two
    // checks catch a surplus row or column.
    EXPECT_EQ(b.text(6, 1), "");
    EXPECT_EQ(b.text(3, 14), "");

    // The summary: A2 names the academic year; the months stand under one caption.
    w.summary()->clearSelection();
    print(w, w.summary());
    Book s(docs("Справка о передаче нагрузки Весь учебный год 2022-2023.xlsx"));
    EXPECT_EQ(s.ws->Name(), "Весь учебный год 2022-2023");
    EXPECT_EQ(s.text(2, 1), "за 2022-2023 уч.г.");
    // The twelve months fill columns 9 to 20, and the year's total follows in column 21 with its
    // caption one row higher.
    EXPECT_EQ(s.text(6, 9), "Сентябрь");
    EXPECT_EQ(s.text(6, 20), "Август");
    EXPECT_EQ(s.text(5, 21), "Всего с начала учебного года, час.");
}

// Three ways to end without a file: no list has the focus, the chooser is cancelled, or the
// template is missing and the user declines to go on without it.
TEST_F(HoursPrint, MessagesWhenNothingIsPrinted) {
    frmPFA w;
    w.show();
    w.picker(0)->setFocus();
    {
        // Each script sits in its own block so that it is gone before the next one is set up.
        ui::Script s{ui::button(ui::vbOK)};
        w.bPrint_click();
        EXPECT_EQ(s.messages(), QStringList{"Выберите таблицу для печати (щелкните в нее мышью)."});
    }
    w.summary()->setFocus();
    {
        ui::Script s{ui::dialog([](QDialog* d) {
            static_cast<frmUrDial*>(d)->CancelButton_Click();
            return 0;
        })};
        w.bPrint_click();
        EXPECT_EQ(StatusText(), "Печатная форма не создана.");
    }
    EXPECT_TRUE(QDir(dir_.file("Документы")).isEmpty());

    // Removed after SetUp has copied it, and only in this test's own folder.
    QFile::remove(dir_.file("Шаблоны/Справка-выписка из журналов (шаблон).xlsx"));
    frmPFM m;
    m.show();
    m.summary()->setFocus();
    ui::Script s{chooserOk(), ui::button(ui::vbNo)};
    m.bPrint_click();
    ASSERT_EQ(s.asked().size(), 2u);
    // Item 0 is the chooser, item 1 the question about the template.
    EXPECT_EQ(s.asked()[1].text,
              "Шаблон Справки-выписки не найден! Он должен находиться в файле \"Справка-выписка из журналов "
              "(шаблон).xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?");
    // The second button, No, is the default, so pressing Enter does not start a print without the
    // template.
    EXPECT_EQ(s.asked()[1].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    EXPECT_EQ(StatusText(), "Идет создание печатной формы Справки-выписки из журналов учебных групп...");
    EXPECT_TRUE(QDir(dir_.file("Документы")).isEmpty());
}

// Lessons picked in the lesson list (a click and Ctrl-clicks, in any order) print alone, in the list's order,
// each with its number in the list.
TEST_F(HoursPrint, PickedLessonsPrintAloneInTheListsOrder) {
    lesson(QDate(2022, 11, 7), 1, 1, 3, 2, 0, 20);
    lesson(QDate(2022, 11, 8), 2, 1, 3, 1, 0, 20);
    lesson(QDate(2022, 11, 9), 3, 1, 3, 1, 0, 20);
    frmPFY w;
    w.yearUpDown()->setValue(2022);
    // The window is shown before the rows are clicked, since the clicks below need rows laid out
    // on the screen.
    w.show();
    w.Ref();
    QTreeWidget* lv = w.summary();
    for (int r = 0; r < lv->topLevelItemCount(); ++r)
        if (lv->topLevelItem(r)->text(4) == "Сидоров, мл.") {
            lv->clearSelection();
            lv->topLevelItem(r)->setSelected(true);
        }
    QTreeWidget* b = w.breakdown();
    ASSERT_EQ(b->topLevelItemCount(), 3);
    // visualItemRect is in viewport coordinates, so the clicks go to the viewport. The point lies
    // 8 pixels from the left edge, at half the row's height.
    const auto at = [b](int r) { return QPoint(8, b->visualItemRect(b->topLevelItem(r)).center().y()); };
    // The last row is clicked before the first, so printing in click order would put 09.11 above
    // 07.11 and fail below.
    QTest::mouseClick(b->viewport(), Qt::LeftButton, Qt::NoModifier, at(2));
    QTest::mouseClick(b->viewport(), Qt::LeftButton, Qt::ControlModifier, at(0));
    ASSERT_EQ(b->selectedItems().size(), 2);
    print(w, b);
    Book book(docs("Журнал занятий.xlsx"));
    EXPECT_EQ(book.row(4, 1, 3), (QStringList{"1", "07.11.2022", "1"}));
    // The third lesson keeps its number 3 but moves up to row 5: the skipped one leaves no gap in
    // the sheet.
    EXPECT_EQ(book.row(5, 1, 3), (QStringList{"3", "09.11.2022", "3"}));
    EXPECT_EQ(book.text(6, 1), "");
}
