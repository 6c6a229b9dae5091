// The workbook, document and database readers of the import: where they find the captions, what text each
// kind of cell gives, the school-management tables and another database of the program, and files that are
// damaged or built to harm.
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTreeWidget>
#include <QtEndian>

#include "data/status.h"
#include "data/utils.h"
#include "exchange/frmImport.h"
#include "exchange/import_databases.h"
#include "exchange/import_sources.h"
#include "import_fixture.h"
#include "override.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"
#include "source_files.h"

using namespace imp;
using namespace srcfiles;

namespace {

// Both constants are the fixed beginnings of messages that end with an error's own code and text,
// so the tests compare them with startsWith. kClosing goes with LoadStatus::Closed in the
// school-management tests, for example followed by "3078 " when a table is absent. kGoingOn goes
// with LoadStatus::WentOn for a damaged database. The test of hostile files uses both the other
// way round: a fault that a reader recognises itself must begin with neither.
const QString kClosing = QStringLiteral("Произошла непредвиденная ошибка: ");
const QString kGoingOn = QStringLiteral("Непредвиденная ошибка, продолжение импорта невозможно. Ошибка: ");

// Answers the next message boxes with OK, so that the test can read what they said.
void answerOk(ui::Script& script, int boxes = 4) {
    // The four answers are an upper bound, not a count of the boxes expected. A test that calls
    // this compares script.messages() afterwards, and that comparison is what fails when a box too
    // many or too few was shown. Some callers expect no message and leave the whole queue unused.
    for (int i = 0; i < boxes; ++i) script.add(ui::button(ui::vbOK));
}

// value() is used instead of the index operator, so a row shorter than i gives an empty string and
// not an access out of range. An expected empty string therefore does not tell a blank cell from
// one the row does not hold; the tests that expect blanks compare the filled columns of the same
// rows as well.
QStringList column(const ImportList& rows, int i) {
    QStringList out;
    for (const ImportRow& r : rows) out << r.cells.value(i);
    return out;
}

}  // namespace

// Fixture for the readers that take a whole file. Its helpers put a file into dir_ and pass the
// path to the import, so a test describes its input as parts of a package or as cells. The
// school-management fixture further down derives from it and adds the tables of that program.
class ImportSources : public ImportDb {
protected:
    // EXPECT and not ASSERT, because the ASSERT macros of GoogleTest return without a value and
    // cannot stand in a function that returns a path. After a failed write the test is marked as
    // failed but runs on with the path. A second call with the same name in one test aims at the
    // same file.
    QString zip(const QString& name, const Parts& parts) {
        const QString p = dir_.file(name);
        EXPECT_TRUE(writeZip(p, parts));
        return p;
    }
    // A teachers' workbook: a title in rows 1 and 2, the captions in row 3 (one in small letters), data from 4.
    QString teachersXlsx() {
        // The cell types are mixed on purpose: 12 and 13 are numbers that must read as "12" and
        // "13", 2.5 must read with a decimal comma, and the date in row 5 must read as 01.09.2026.
        // Other tests need this book just as a valid .xlsx: one cuts it in half, another offers it
        // as a CSV file.
        xl::Application app;
        xl::Workbook* wb = app.Workbooks().Add();
        xl::Worksheet* ws = wb->ActiveSheet();
        ws->Cells(1, 1).setValue(QStringLiteral("Список преподавателей"));
        ws->Cells(2, 1).setValue(QStringLiteral("на 2026 год"));
        ws->Cells(3, 1).setValue(QStringLiteral("Таб. №"));
        // Two deviations in one caption: the blanks around it and the small letters. Both have to
        // be ignored for it to match the required column "Фамилия И.О."; if either counted, the
        // load would be refused and no row could be compared.
        ws->Cells(3, 2).setValue(QStringLiteral("  фамилия и.о. "));
        ws->Cells(3, 3).setValue(QStringLiteral("Кафедра"));
        ws->Cells(3, 4).setValue(QStringLiteral("Примечание"));
        ws->Cells(4, 1).setValue(12);
        ws->Cells(4, 2).setValue(QStringLiteral("Иванов И.И."));
        ws->Cells(4, 3).setValue(QStringLiteral("Информатика"));
        ws->Cells(4, 4).setValue(2.5);
        ws->Cells(5, 1).setValue(13);
        ws->Cells(5, 2).setValue(QStringLiteral("Петров П.П."));
        // Column 3 of this row is never set. The reader has to give an empty text there and keep
        // the date in its own column, not move the later cells to the left.
        ws->Cells(5, 4).setValue(QDate(2026, 9, 1));
        const QString p = dir_.file("teachers.xlsx");
        wb->SaveAs(p);
        return p;
    }
    // The import replaces the contents of rows and does not append to them: several tests load
    // twice into one list and then compare the whole list with what the second file holds.
    LoadStatus load(const QString& path, int type, const ImportSet& s, ImportList& rows) {
        return LoadImportFile(path, type, s, rows);
    }
};

// Two workbook formats are held to one set of expectations, so teachers.xls among the fixtures
// must contain the same cells as teachersXlsx() builds. Whoever changes a value in one has to
// change it in the other. Exactly two rows must come back, which shows that the title rows and the
// caption row are not taken for data.
TEST_F(ImportSources, SpreadsheetsFindCaptionsBelowATitleWithoutRegardToCase) {
    struct Case {
        const char* name;
        QString path;
        QStringList note;
    };
    const Case cases[] = {
        {"xlsx", teachersXlsx(), {QStringLiteral("2,5"), QStringLiteral("01.09.2026")}},
        {"xls",
         testutil::fixturesDir() + QStringLiteral("/import/teachers.xls"),
         {QStringLiteral("2,5"), QStringLiteral("01.09.2026")}},
    };
    const ImportSet s = set(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script gets no answers here, and the check at the end of the loop requires that no
        // message was shown: skipping the title above the captions is normal and is not reported
        // to the user.
        ui::Script script;
        ImportList rows;
        ASSERT_EQ(load(c.path, TypeSpreadsheet, s, rows), LoadStatus::Ok);
        ASSERT_EQ(rows.size(), 2);
        EXPECT_EQ(column(rows, 0), (QStringList{QStringLiteral("12"), QStringLiteral("13")}));
        EXPECT_EQ(column(rows, 1), (QStringList{QStringLiteral("Иванов И.И."), QStringLiteral("Петров П.П.")}));
        EXPECT_EQ(column(rows, 2), (QStringList{QStringLiteral("Информатика"), QString()}));
        // The notes stand in the fourth column of the sheet but in cell 6 of the loaded row. Cells
        // are placed by the caption they stand under, in the order of the import's own column set,
        // and not by their position in the file.
        EXPECT_EQ(column(rows, 6), c.note);
        EXPECT_TRUE(script.messages().isEmpty());
    }
}

// A header in small letters names the column in a spreadsheet only: elsewhere the required column is missing,
// and the file is refused with its name.
TEST_F(ImportSources, CaptionCaseCountsInTextCsvAndDocuments) {
    // The two messages differ in whether a header row was recognised at all. In the CSV file and
    // the document "Кафедра" still matches, so the header is found and just the required column is
    // missing. The text file has the small-letter caption alone, nothing matches, and the sentence
    // about the missing header row comes before the same ending.
    const ImportSet s = set(3);
    const QString missing = QStringLiteral("В файле нет обязательного столбца: \"Фамилия И.О.\". Импорт не выполнен.");
    const QString noHeader = QStringLiteral(
                                 "В файле не найдена строка заголовков: ни один заголовок не совпадает с названием "
                                 "столбца импорта. ") +
                             missing;
    struct Case {
        const char* name;
        QString path;
        int type;
        QString message;
    };
    const Case cases[] = {
        {"csv", write("t.csv", "фамилия и.о.,Кафедра\nИванов И.И.,Информатика\n"), TypeCsv, missing},
        {"txt", write("t.txt", "фамилия и.о.\nИванов И.И.\n"), TypeText, noHeader},
        {"docx",
         zip("t.docx",
             docxParts(wordTable(2, wordRow({{QStringLiteral("фамилия и.о.")}, {QStringLiteral("Кафедра")}}) +
                                        wordRow({{QStringLiteral("Иванов И.И.")}, {QStringLiteral("Информатика")}})))),
         TypeDocument, missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One answer for one message. The comparison below is with the whole list of messages, so
        // a refusal that was reported twice, or in two boxes, would fail too.
        ui::Script script{ui::button(ui::vbOK)};
        ImportList rows;
        EXPECT_EQ(load(c.path, c.type, s, rows), LoadStatus::Refused);
        EXPECT_TRUE(rows.isEmpty());
        EXPECT_EQ(script.messages(), QStringList{c.message});
    }
}

// ReadSpreadsheetImport is called directly here because it takes the group of the filter as its
// last argument, which the load() helper does not pass. The sheet has a group column of its own
// holding "Другая", a name that must not reach the list whether a filter group is given or not.
TEST_F(ImportSources, SpreadsheetLessonTimesTakeTheFilterGroup) {
    const int g = group(QStringLiteral("ПИ-21"));
    const QString p =
        zip("times.xlsx",
            xlsxParts({"<row r=\"1\">" + textCell("A1", QStringLiteral("Группа")) +
                       textCell("B1", QStringLiteral("Номер пары")) + textCell("C1", QStringLiteral("Время")) +
                       "</row><row r=\"2\">" + textCell("A2", QStringLiteral("Другая")) + "<c r=\"B2\"><v>1</v></c>" +
                       textCell("C2", QStringLiteral("8.30-10.00")) + "</row>"}));
    const ImportSet s = set(10);
    const int groupColumn = s.indexOfField(QStringLiteral("IDG"));
    ImportList rows;
    ASSERT_EQ(ReadSpreadsheetImport(p, s, rows, g), LoadStatus::Ok);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].cells[groupColumn], QStringLiteral("ПИ-21"));
    EXPECT_EQ(rows[0].cells[s.indexOfField(QStringLiteral("IDUR"))], QStringLiteral("1"));
    // The same book with 0 for the group: the cell stays empty and does not fall back to "Другая"
    // from the sheet. Together with the first load this shows that the column depends on the
    // argument alone.
    ASSERT_EQ(ReadSpreadsheetImport(p, s, rows, 0), LoadStatus::Ok);
    EXPECT_EQ(rows[0].cells[groupColumn], QString());
    // Without captions nothing is loaded: the user is told which columns the sheet lacks (the group comes from
    // the filter).
    const QString bare =
        zip("bare.xlsx", xlsxParts({"<row r=\"1\">" + textCell("A1", QStringLiteral("x")) + "</row><row r=\"2\">" +
                                    textCell("B2", QStringLiteral("y")) + "</row>"}));
    ui::Script script{ui::button(ui::vbOK)};
    ASSERT_EQ(ReadSpreadsheetImport(bare, s, rows, g), LoadStatus::Refused);
    // The list still held the row of the previous load when this call began, so the check also
    // proves that a refused file empties the list instead of leaving old rows in it.
    EXPECT_TRUE(rows.isEmpty());
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral(
                                     "В файле не найдена строка заголовков: ни один заголовок не совпадает с "
                                     "названием столбца импорта. В файле нет обязательных столбцов: \"Номер пары\", "
                                     "\"Время\". Импорт не выполнен.")});
}

// What a cell gives is the value saved in the file. Nothing is calculated, and a text that looks
// like a formula stays a text.
TEST_F(ImportSources, SpreadsheetCellsGiveStoredValuesOfTheActiveSheet) {
    const QByteArray header = "<row r=\"1\">" + textCell("A1", QStringLiteral("Наименование")) +
                              textCell("B1", QStringLiteral("Полное наименование")) + "</row>";
    // The stored values contradict their formulas so that a recalculation would show. A2 says 1+1
    // but stores 7, and "7" is expected. A3 refers to B3, which holds a logical value, but stores
    // "Физика", and that text is expected. B2 is plain text beginning with an equals sign and must
    // come through letter for letter. The logical 1 in B3 reads as "True".
    const QByteArray active =
        header + "<row r=\"2\"><c r=\"A2\"><f>1+1</f><v>7</v></c>" +
        textCell("B2", QStringLiteral("=HYPERLINK(\"http://example.org\",\"x\")")) +
        "</row><row r=\"3\"><c r=\"A3\" t=\"str\"><f>B3</f><v>Физика</v></c><c r=\"B3\" t=\"b\"><v>1</v></c></row>";
    // The last argument marks the second sheet, counted from zero, as the active one. The first
    // sheet has the same captions and a row of its own, so a reader that took the first sheet
    // would load successfully and be caught by the row count and by the text "не тот лист".
    const QString p = zip(
        "cells.xlsx",
        xlsxParts({header + "<row r=\"2\">" + textCell("A2", QStringLiteral("не тот лист")) + "</row>", active}, 1));
    ImportList rows;
    ASSERT_EQ(load(p, TypeSpreadsheet, set(6), rows), LoadStatus::Ok);
    ASSERT_EQ(rows.size(), 2);
    const ImportSet s = set(6);
    const int naim = s.indexOfField(QStringLiteral("NAIM")), memo = s.indexOfField(QStringLiteral("MEMO"));
    EXPECT_EQ(column(rows, naim), (QStringList{QStringLiteral("7"), QStringLiteral("Физика")}));
    EXPECT_EQ(column(rows, memo),
              (QStringList{QStringLiteral("=HYPERLINK(\"http://example.org\",\"x\")"), QStringLiteral("True")}));
}

// Dates and times read as the program writes them, whichever workbook format holds them: a date alone, a date
// with its time, a time alone. (dates.xls is dates.fods converted by LibreOffice to the Excel 97 format.)
TEST_F(ImportSources, SpreadsheetDatesAndTimesReadAsTheProgramWritesThem) {
    xl::Application app;
    xl::Workbook* wb = app.Workbooks().Add();
    xl::Worksheet* ws = wb->ActiveSheet();
    ws->Cells(1, 1).setValue(QStringLiteral("Наименование"));
    ws->Cells(1, 2).setValue(QStringLiteral("Полное наименование"));
    // The order matches the expected texts below. The hour is written without a leading zero while
    // minutes and seconds keep two digits: 8:30 with its date gives "01.09.2026 8:30:00", and the
    // time alone gives "8:05:30". A time alone must not bring a date with it.
    const QVariant values[] = {QDate(2026, 9, 1), QDateTime(QDate(2026, 9, 1), QTime(8, 30)), QTime(8, 5, 30)};
    const char* names[] = {"дата", "дата и время", "время"};
    for (int i = 0; i < 3; ++i) {
        // Data begins at row 2 because row 1 holds the captions, so i = 0 goes to row 2 and i = 2
        // to row 4. The literals are narrow strings in UTF-8 and have to be converted before they
        // go into a cell.
        ws->Cells(i + 2, 1).setValue(QString::fromUtf8(names[i]));
        ws->Cells(i + 2, 2).setValue(values[i]);
    }
    const QString xlsx = dir_.file("dates.xlsx");
    wb->SaveAs(xlsx);
    const ImportSet s = set(6);
    const int memo = s.indexOfField(QStringLiteral("MEMO"));
    // The fixture dates.xls has to hold the same three values in the same order as the book built
    // above, since both are compared with one list. The loop shows that the text does not depend
    // on how a format stores a date.
    for (const QString& path : {xlsx, testutil::fixturesDir() + QStringLiteral("/import/dates.xls")}) {
        SCOPED_TRACE(path.toStdString());
        ui::Script script;
        ImportList rows;
        ASSERT_EQ(load(path, TypeSpreadsheet, s, rows), LoadStatus::Ok);
        EXPECT_EQ(column(rows, memo), (QStringList{QStringLiteral("01.09.2026"), QStringLiteral("01.09.2026 8:30:00"),
                                                   QStringLiteral("8:05:30")}));
        EXPECT_TRUE(script.messages().isEmpty());
    }
}

// A document gives the rows of its first table and nothing else. The paragraph before that table
// and the second table after it are there to be ignored, and a row that does not fill both columns
// still counts as a row of the list.
TEST_F(ImportSources, DocumentTablesKeepEveryRowOfMergedCells) {
    const ImportSet s = set(14);  // Наименование, Примечание
    // Three things are tried at once. The blanks around "Бюджет" must be trimmed. The two
    // paragraphs of one cell must be joined by a carriage return, giving "строка 1\rстрока 2". The
    // row given by a single entry with the mark "@2:" must come out as a row of its own, with the
    // text in the first column, without the mark, and with an empty second column.
    const QByteArray rows =
        wordRow({{QStringLiteral("Наименование")}, {QStringLiteral("Примечание")}}) +
        wordRow({{QStringLiteral(" Бюджет ")}, {QStringLiteral("строка 1"), QStringLiteral("строка 2")}}) +
        wordRow({{QStringLiteral("@2:Сводная строка")}}) +
        wordRow({{QStringLiteral("Внебюджет")}, {QStringLiteral("последняя")}});
    // The second table repeats the caption and then has "x" in its other cell. If the reader went
    // on to it, or took the tables together, the list would gain a row and the comparison of whole
    // columns would fail.
    const QString p =
        zip("t.docx", docxParts("<w:p><w:r><w:t>Заголовок</w:t></w:r></w:p>" + wordTable(2, rows) +
                                wordTable(2, wordRow({{QStringLiteral("Наименование")}, {QStringLiteral("x")}}))));
    ImportList list;
    ui::Script script;
    ASSERT_EQ(load(p, TypeDocument, s, list), LoadStatus::Ok);
    EXPECT_EQ(column(list, 0),
              (QStringList{QStringLiteral("Бюджет"), QStringLiteral("Сводная строка"), QStringLiteral("Внебюджет")}));
    EXPECT_EQ(column(list, 1),
              (QStringList{QStringLiteral("строка 1\rстрока 2"), QString(), QStringLiteral("последняя")}));
    // A package without relationships (as some writers make them): the body is read from its usual part.
    Parts bare = docxParts(wordTable(2, rows));
    // This relies on docxParts() placing the relationships part first. The test of hostile files
    // depends on the same order when it keeps that one part with mid(0, 1) and drops the
    // document's text, so a change of the order in the helper has to be carried into both.
    bare.removeFirst();
    ASSERT_EQ(load(zip("bare.docx", bare), TypeDocument, s, list), LoadStatus::Ok);
    EXPECT_EQ(column(list, 0),
              (QStringList{QStringLiteral("Бюджет"), QStringLiteral("Сводная строка"), QStringLiteral("Внебюджет")}));
    EXPECT_TRUE(script.messages().isEmpty());
}

// This test goes through RunImport() and not through load(), because what matters is the window
// that follows the message: its list, its label and the status line. The absence of a table does
// not stop the import; after the message the window opens with an empty list.
TEST_F(ImportSources, DocumentWithoutTableShowsTheListEmptyWithoutResultLine) {
    const QString p = zip("none.docx", docxParts("<w:p><w:r><w:t>Текст</w:t></w:r></w:p>"));
    testutil::Override<qint16> tipSprKept(TipSpr, 14);
    QString label;
    // The start value -1 cannot come from a list, so the later comparison with 0 also proves that
    // the window was opened and its list counted. The label could not prove this, because it is
    // empty before the window opens as well.
    int items = -1;
    // The answers stand in the order in which the import asks: the path of the file, the OK for
    // the message, then the window. The function for the window reads its controls while it exists
    // and then rejects it, so nothing is imported.
    ui::Script script{ui::text(p), ui::button(ui::vbOK), ui::dialog([&](QDialog* d) {
                          auto* f = static_cast<frmImport*>(d);
                          label = f->Label1[0]->text();
                          items = f->Спр->topLevelItemCount();
                          return int(QDialog::Rejected);
                      })};
    RunImport();
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Таблица в документе Microsoft Word не была найдена. "
                                                            "Преобразуйте текст в таблицу и повторите операцию.")});
    EXPECT_EQ(items, 0);
    EXPECT_EQ(label, QString());
    // The status line must still hold the text of the preliminary loading, because no result has
    // taken its place. The check of unanswered() after it makes sure that all three answers were
    // used.
    EXPECT_EQ(StatusText(), QStringLiteral("Идет предварительная загрузка данных."));
    EXPECT_EQ(script.unanswered(), 0u);
}

// An old .doc file is handed to the soffice program and the .docx that comes back is read. The
// test puts a small shell script in the place of that program, so it needs no installation of
// LibreOffice and can also try a converter that fails and one that is absent.
TEST_F(ImportSources, BinaryDocumentsGoThroughLibreOffice) {
    const ImportSet s = set(14);
    const QString docx = zip("made.docx", docxParts(wordTable(1, wordRow({{QStringLiteral("Наименование")}}) +
                                                                     wordRow({{QStringLiteral("Бюджет")}}))));
    const QString doc = write("old.doc", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'));
    // The search path belongs to the whole process, so it is kept here and put back right after
    // each load. It is replaced and not extended: with the old directories left in it, an
    // installed soffice could be found and the "missing" case would test nothing.
    const QByteArray path = qgetenv("PATH");
    const QString bin = dir_.file("bin");
    QDir().mkpath(bin);
    struct Case {
        const char* name;
        QByteArray script;  // the stand-in converter; empty: none on PATH
        int rows;
        QStringList messages;
    };
    const QStringList refusal{QStringLiteral(
        "Документы в формате .doc не читаются. Сохраните документ в формате .docx и повторите операцию.")};
    const Case cases[] = {
        {"converted",
         "#!/bin/sh\nfor a; do out=$prev_dir; prev_dir=$a; done\n/bin/cp '" + docx.toUtf8() + "' \"$out/old.docx\"\n",
         1,
         {}},
        {"fails", "#!/bin/sh\nexit 1\n", 0, refusal},
        {"missing", "", 0, refusal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The script of the case before is removed first. Without this the "missing" case would
        // still find the failing converter, and would pass without ever trying an absent one.
        QFile::remove(bin + QStringLiteral("/soffice"));
        if (!c.script.isEmpty()) {
            testutil::writeFile(bin + QStringLiteral("/soffice"), c.script);
            // The permission to execute is needed besides the contents: a file just written is not
            // normally executable, and the case meant to succeed would then behave like one
            // without a converter.
            QFile::setPermissions(bin + QStringLiteral("/soffice"),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.toUtf8());
        ui::Script script;
        answerOk(script);
        ImportList rows;
        const LoadStatus st = load(doc, TypeDocument, s, rows);
        // PATH is restored before the results are examined, so that no check and no later case
        // runs with the reduced path.
        qputenv("PATH", path);
        // A converter that fails and one that is missing end alike: the user gets the one refusal
        // message, the list stays empty and the status is WentOn, not Refused.
        EXPECT_EQ(st, c.rows ? LoadStatus::Ok : LoadStatus::WentOn);
        EXPECT_EQ(rows.size(), c.rows);
        EXPECT_EQ(script.messages(), c.messages);
    }
}

// ---- School-management tables ----

class DirectorImport : public ImportSources {
protected:
    // mkpath() succeeds when the directory already exists, so this can be called as often as a
    // path is needed; every table of a test lands in the same folder.
    QString folder() {
        const QString f = dir_.file("director");
        QDir().mkpath(f);
        return f;
    }
    // Writes one table and replaces a file of the same name. The language byte goes into the
    // header; writtenIn lets the texts be encoded in a code page other than the one that byte
    // names. The numbers in deleted count rows from zero. A test that needs an unusual table first
    // calls school() and then overwrites the one file here.
    void table(const QString& file, const QList<DbfField>& fields, const QList<QStringList>& rows,
               quint8 language = 0x65, const QList<int>& deleted = {}, const char* writtenIn = nullptr) {
        testutil::writeFile(folder() + u'/' + file, dbf(fields, rows, language, deleted, writtenIn));
    }
    // Classes 5А, 5Б, 6Г of 2010, 4В of 2009 and a deleted 7Д; a teacher; two subjects; subject 1 taught to 5А whole,
    // subject 2 to 5А in subgroups 1 and 2.
    QString school() {
        // Class 5Б has teacher code 0, which belongs to nobody, and must give an empty name and
        // not drop the class. The {4} marks the fifth row, 7Д, as deleted; it is of the latest
        // year, so nothing but the deletion mark can keep it out. The file name is in capitals
        // while the query says "classes", so the lookup must not depend on the case of letters.
        table(
            "CLASSES.DBF",
            {{"i_clcode", 'N', 5}, {"n_clnum", 'N', 3}, {"c_clchar", 'C', 2}, {"i_idcode", 'N', 5}, {"i_year", 'N', 4}},
            {{"1", "5", "А", "1", "2010"},
             {"2", "5", "Б", "0", "2010"},
             {"3", "4", "В", "1", "2009"},
             {"4", "6", "Г", "1", "2010"},
             {"5", "7", "Д", "1", "2010"}},
            0x65, {4});
        // The fourth row is there to be left out: it repeats class 1 and subject 1 with 99 hours
        // but belongs to 2009. If the year were not applied to this table, the workloads would
        // gain a row with 99 hours beside the expected 68, 34 and 34.
        table("classsub.dbf",
              {{"i_clcode", 'N', 5},
               {"i_scode", 'N', 5},
               {"i_idcode", 'N', 5},
               {"i_hour", 'N', 5},
               {"n_group", 'N', 2},
               {"i_wcalc", 'N', 4},
               {"l_bassch", 'L', 1}},
              {{"1", "1", "1", "68", "1", "2010", "T"},
               {"1", "2", "1", "34", "1", "2010", "F"},
               {"1", "2", "1", "34", "2", "2010", "F"},
               {"1", "1", "1", "99", "1", "2009", "T"}});
        // This table is written under another language byte than its neighbours. Each table has to
        // be decoded by its own header: a single code page for the whole folder would garble
        // either the teacher's name or the names of classes and subjects.
        table("Person.dbf",
              {{"i_idcode", 'N', 5},
               {"c_sname", 'C', 20},
               {"c_name", 'C', 20},
               {"c_pname", 'C', 20},
               {"i_tablen", 'C', 6},
               {"c_phone", 'C', 12}},
              {{"1", "Иванова", "Анна", "Петровна", "17", "22-33"}}, 0xC9);
        // The rows are stored with "Математика" first, while the import of subjects is expected to
        // give "Английский язык" first. The order of the result is by name and not by the order in
        // the file.
        table("subject.dbf", {{"i_scode", 'N', 5}, {"c_name", 'C', 30}},
              {{"1", "Математика"}, {"2", "Английский язык"}});
        // The first two rows share one value in i_ptid and come out as rooms; the third has
        // another value there and must not appear among them.
        table("param.dbf", {{"c_param", 'C', 30}, {"i_ptid", 'N', 6}},
              {{"Каб 12", "100905"}, {"Спортзал", "100905"}, {"другое", "1"}});
        // No file of this name is written. The path serves to find the folder in which the tables
        // lie, which is why other tests can pass x.dbc in the same place.
        return folder() + QStringLiteral("/school.dbc");
    }
    // Without a path this writes the whole set of tables anew, and that would undo a change a test
    // has made to one of them. A test that replaces or damages a table therefore has to pass the
    // path itself. The contents of messages are replaced on each call, and the status is checked
    // with EXPECT because the function returns a value.
    ImportList run(int kind, LoadStatus expected, QStringList* messages = nullptr, const QString& path = QString()) {
        ui::Script script;
        answerOk(script);
        ImportList rows;
        EXPECT_EQ(ReadDirectorImport(path.isEmpty() ? school() : path, set(kind), rows), expected);
        if (messages) *messages = script.messages();
        return rows;
    }
};

// The latest year in the tables is 2010. Class 4В is of 2009 and falls out by its year, 7Д falls
// out as deleted, and the three others remain. The user is told about the restriction by one
// message.
TEST_F(DirectorImport, ReadsTheLatestYearOnly) {
    QStringList messages;
    const ImportList groups = run(2, LoadStatus::Ok, &messages);
    const ImportSet g = set(2);
    EXPECT_EQ(column(groups, g.indexOfField(QStringLiteral("NAIM"))),
              (QStringList{QStringLiteral("5 А"), QStringLiteral("5 Б"), QStringLiteral("6 Г")}));
    // The name is put together from three fields: "Иванова", "Анна" and "Петровна" give "Иванова
    // А.П.". The middle class has no teacher and keeps its place with an empty text, so the names
    // stay in step with the classes.
    EXPECT_EQ(column(groups, g.indexOfField(QStringLiteral("IDP"))),
              (QStringList{QStringLiteral("Иванова А.П."), QString(), QStringLiteral("Иванова А.П.")}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Импортируются данные только за последний год.")});
    // Specialties: one row per class number of that year; the condition stands before the grouping.
    const ImportList kinds = run(1, LoadStatus::Ok);
    // 5А and 5Б share the class number 5 and give a single row, 6Г gives the second. There is no
    // row for 4, since the only class with that number is of the earlier year.
    EXPECT_EQ(column(kinds, 1), (QStringList{QStringLiteral("5 класс"), QStringLiteral("6 класс")}));
    // The year is a parameter of the query and not part of its text. The second argument decides
    // whether the condition is present; with it the text ends in a semicolon, without it there is
    // neither a WHERE nor a semicolon. SQL requires the condition to stand before GROUP BY, so it
    // cannot simply be added at the end.
    EXPECT_TRUE(DirectorQuery(1, true).contains(QStringLiteral("From classes WHERE ((i_year)=?) GROUP BY")));
    EXPECT_TRUE(DirectorQuery(1, true).endsWith(u';'));
    EXPECT_FALSE(DirectorQuery(1, false).contains(QStringLiteral("WHERE")));
    EXPECT_FALSE(DirectorQuery(1, false).endsWith(u';'));
}

// Classes whose year is left blank in the school's tables: with no latest year to go by, every class is imported;
// a letter padded with zero bytes, as some writers of these tables pad texts, reads without them.
TEST_F(DirectorImport, ClassesWithoutAYearAreAllImportedAndZeroPaddingIsDropped) {
    const QString path = school();
    // The rest of the school's tables stay as school() wrote them; this one is replaced and the
    // path is passed to run() so that it is not written over again. The column for the letter is
    // three characters wide: the letter and two zero characters fill it exactly, so the padding
    // comes from the zeros and not from blanks. The second row has no such padding and serves for
    // comparison.
    table("CLASSES.DBF",
          {{"i_clcode", 'N', 5}, {"n_clnum", 'N', 3}, {"c_clchar", 'C', 3}, {"i_idcode", 'N', 5}, {"i_year", 'N', 4}},
          {{"1", "5", QStringLiteral("А") + QChar(0) + QChar(0), "1", ""}, {"3", "4", "В", "1", ""}});
    QStringList messages;
    const ImportList groups = run(2, LoadStatus::Ok, &messages, path);
    EXPECT_EQ(column(groups, set(2).indexOfField(QStringLiteral("NAIM"))),
              (QStringList{QStringLiteral("5 А"), QStringLiteral("4 В")}));
    EXPECT_EQ(messages, QStringList{QStringLiteral("Импортируются данные только за последний год.")});
}

// A school's table holding more rows than an import takes refuses the import with the reason; nothing is loaded.
TEST_F(DirectorImport, ATableTooLargeIsRefused) {
    // One row more than the limit is the smallest table that must be refused. The code column is
    // made seven digits wide, unlike the five in the usual table, because the row numbers here no
    // longer fit into five.
    QList<QStringList> many;
    many.reserve(kMaxImportRows + 1);
    for (int i = 1; i <= kMaxImportRows + 1; ++i) many << QStringList{QString::number(i), QStringLiteral("Предмет")};
    const QString path = school();
    table("subject.dbf", {{"i_scode", 'N', 7}, {"c_name", 'C', 10}}, many);
    QStringList messages;
    EXPECT_TRUE(run(6, LoadStatus::Refused, &messages, path).isEmpty());
    // The reason is that of TooLarge while the status returned is Refused: the reader turns its
    // own finding into a message and hands back the general refusal.
    EXPECT_EQ(messages, QStringList{LoadMessage(LoadStatus::TooLarge)});
}

// Each call of run() without a path writes the tables again, so the kinds do not influence each
// other. Kind 12 is one for which these tables have nothing: it ends with Closed and a message,
// not with an empty list that looks like a successful import.
TEST_F(DirectorImport, OtherKinds) {
    const ImportList teachers = run(3, LoadStatus::Ok);
    ASSERT_EQ(teachers.size(), 1);
    const ImportSet t = set(3);
    EXPECT_EQ(teachers[0].cells[t.indexOfField(QStringLiteral("FAMIO"))], QStringLiteral("Иванова А.П."));
    // The note is composed of two fields of the same row, the number "17" and the telephone
    // "22-33", each with its own label in front.
    EXPECT_EQ(teachers[0].cells[t.indexOfField(QStringLiteral("MEMO"))], QStringLiteral("Таб.№17 Тел.22-33"));
    const ImportList rooms = run(4, LoadStatus::Ok);
    // "Каб" and the blanks after it go; the blank the query appends stays (the import pass trims names).
    EXPECT_EQ(column(rooms, 0), (QStringList{QStringLiteral("12 "), QStringLiteral("Спортзал")}));
    const ImportList subjects = run(6, LoadStatus::Ok);
    EXPECT_EQ(column(subjects, set(6).indexOfField(QStringLiteral("NAIM"))),
              (QStringList{QStringLiteral("Английский язык"), QStringLiteral("Математика")}));
    QStringList messages;
    EXPECT_TRUE(run(12, LoadStatus::Closed, &messages).isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("В программе \"Директор\" не содержится информация для этого "
                                                   "справочника. Импорт невозможен.")});
}

TEST_F(DirectorImport, WorkloadAddsTheCommonRoomTypeOnceAndMarksUndividedClasses) {
    // The reference book is emptied so that the import has to add the room type itself. The second
    // run below starts with the type already there, and comparing the two lists of messages shows
    // that the announcement depends on the addition.
    DB->Execute(QStringLiteral("DELETE FROM SPAUD;"));
    setRasp(QStringLiteral("DATNT"), QDate(2026, 9, 1));
    setRasp(QStringLiteral("DATKT"), QDate(2027, 6, 30));
    // The row is what counts, not the key that add() returns: its name, "Лекция", is the text
    // expected below in the IDZ column of all three workloads.
    const int lessonType = add(QStringLiteral("SPTIPZ"), QStringLiteral("IDZ"), {{"NAIM", QStringLiteral("Лекция")}});
    Q_UNUSED(lessonType);
    const QString dates = QStringLiteral(
        "При импорте нагрузок во всех строках в качестве даты начала и окончания будут проставлены даты начала и "
        "окончания действия расписания, указанные в Сервис - Параметры - Общие.");
    const QString added = QStringLiteral(
        "Справочник типов аудиторий не был заполнен, поэтому в этот справочник добавлен тип аудитории \"Общего "
        "пользования\". Во всех нагрузках будет проставлен такой тип аудиторий.");
    const QString year = QStringLiteral("Импортируются данные только за последний год.");
    QStringList messages;
    const ImportList rows = run(0, LoadStatus::Ok, &messages);
    // The order is part of the expectation: the notice about the dates, then the added room type,
    // then the restriction to the latest year.
    EXPECT_EQ(messages, (QStringList{dates, added, year}));
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPAUD WHERE NAIM=\"Общего пользования\" AND SOKR=\"ОП\";")), 1);
    const ImportSet s = set(0);
    const auto col = [&](const char* field) { return column(rows, s.indexOfField(QString::fromLatin1(field))); };
    EXPECT_EQ(col("CHSEM"), (QStringList{QStringLiteral("68"), QStringLiteral("34"), QStringLiteral("34")}));
    // Subject 1 has one row for the class in 2010 although its n_group is 1, so the class is
    // undivided and the value is 0. Subject 2 has two rows for the same class, and they keep their
    // own numbers 1 and 2. The number in the table cannot be copied as it is, because 1 appears in
    // both situations.
    EXPECT_EQ(col("IDGG"), (QStringList{QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));
    EXPECT_EQ(col("IDG"), QStringList(3, QStringLiteral("5 А")));
    EXPECT_EQ(col("IDP"), QStringList(3, QStringLiteral("Иванова А.П.")));
    // The logical column l_bassch gives the words: T in the first row becomes "Базовый", F in the
    // other two becomes "Школьный".
    EXPECT_EQ(col("MEMO"),
              (QStringList{QStringLiteral("Базовый"), QStringLiteral("Школьный"), QStringLiteral("Школьный")}));
    EXPECT_EQ(col("DATNN"), QStringList(3, QStringLiteral("01.09.2026")));
    EXPECT_EQ(col("DATKK"), QStringList(3, QStringLiteral("30.06.2027")));
    EXPECT_EQ(col("IDT"), QStringList(3, QStringLiteral("Общего пользования")));
    EXPECT_EQ(col("IDZ"), QStringList(3, QStringLiteral("Лекция")));
    EXPECT_EQ(col("IDA"), QStringList(3, QString()));
    // The next import finds the type and adds nothing.
    run(0, LoadStatus::Ok, &messages);
    // Just the message about the addition is gone; the other two are repeated on each import. The
    // count after it confirms that no second row with the same name was inserted.
    EXPECT_EQ(messages, (QStringList{dates, year}));
    EXPECT_EQ(count(QStringLiteral("SPAUD")), 1);
}

// A settings row that another program left without the term's start: the workloads are loaded without the term's
// dates, which the user can set in them, and the usage log says why.
TEST_F(DirectorImport, AWorkloadImportWithoutTheTermsDatesLoadsTheRowsWithoutThem) {
    // Both reference books get a row in advance, so the import neither adds a room type nor lacks
    // a lesson type, and the missing column is the one thing out of order. The existing type
    // "Лекционная" is the one expected in the rows.
    add(QStringLiteral("SPTIPZ"), QStringLiteral("IDZ"), {{"NAIM", QStringLiteral("Лекция")}});
    add(QStringLiteral("SPAUD"), QStringLiteral("IDT"), {{"NAIM", QStringLiteral("Лекционная")}});
    setRasp(QStringLiteral("DATKT"), QDate(2027, 6, 30));
    DB->Execute(QStringLiteral("ALTER TABLE RASP DROP COLUMN DATNT;"));
    // The recordset is shared by the program and was opened while the column still existed. It has
    // to be opened again after the ALTER TABLE so that the import works with the table as it now
    // is.
    rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
    const ImportList rows = run(0, LoadStatus::Ok);
    const ImportSet s = set(0);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(column(rows, s.indexOfField(QStringLiteral("DATNN"))), QStringList(3, QString()));
    // The end date was set above and could be read, yet it is expected to be empty too. The two
    // dates are taken together or not at all, so a workload never gets an end without a beginning.
    EXPECT_EQ(column(rows, s.indexOfField(QStringLiteral("DATKK"))), QStringList(3, QString()));
    EXPECT_EQ(column(rows, s.indexOfField(QStringLiteral("IDT"))), QStringList(3, QStringLiteral("Лекционная")));
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger"))));
    EXPECT_TRUE(log.contains(QStringLiteral("Пропущена ошибка"))) << log.toStdString();
}

// A room type the file refuses to take is not announced as added: the import of workloads stops and says why.
TEST_F(DirectorImport, AWorkloadImportWhoseRoomTypeCannotBeAddedStopsAndSaysSo) {
    DB->Execute(QStringLiteral("DELETE FROM SPAUD;"));
    // The trigger lets the table be read and emptied as usual and makes an INSERT alone fail. That
    // reproduces the situation exactly: the book is found empty, the import tries to add the type,
    // and the database refuses.
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "CREATE TRIGGER no_types BEFORE INSERT ON SPAUD BEGIN SELECT RAISE(ABORT,'нет места'); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    QStringList messages;
    EXPECT_TRUE(run(0, LoadStatus::Closed, &messages).isEmpty());
    // The count is asserted because the second message is indexed next. The failure is the second
    // one, after another message. Its beginning and its end are compared separately, since the
    // text of the database's error stands between them.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].startsWith(QStringLiteral("Справочник типов аудиторий не заполнен, а добавить в него тип "
                                                      "аудитории \"Общего пользования\" не удалось: ")))
        << messages[1].toStdString();
    EXPECT_TRUE(messages[1].endsWith(QStringLiteral("Импорт нагрузок невозможен. Заполните справочник типов аудиторий "
                                                    "и повторите импорт.")));
    EXPECT_EQ(count(QStringLiteral("SPAUD")), 0);
}

TEST_F(DirectorImport, MissingOrDamagedTablesCloseTheDialog) {
    QStringList messages;
    const QString empty = dir_.file("empty");
    QDir().mkpath(empty);
    // A folder without tables is a different fault from a damaged table. The lookup itself fails,
    // the message carries the error number 3078 and the status is Closed; the shortened table
    // below gives a plain reason and Refused.
    EXPECT_TRUE(run(6, LoadStatus::Closed, &messages, empty + QStringLiteral("/x.dbc")).isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(kClosing + QStringLiteral("3078 "))) << messages[0].toStdString();
    school();
    QFile f(folder() + QStringLiteral("/subject.dbf"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    // A record of this table takes 36 bytes: the deletion mark, 5 for the code and 30 for the
    // name. Twenty bytes less therefore cut into the second and last record while the header still
    // promises two. The path is passed to run() afterwards, because without it the table would be
    // written whole again.
    f.resize(f.size() - 20);
    f.close();
    // A table shorter than its header says is a fault the reader finds itself: it says which and what.
    EXPECT_TRUE(run(6, LoadStatus::Refused, &messages, folder() + QStringLiteral("/x.dbc")).isEmpty());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Таблица \"subject.dbf\" не читается: файл обрезан: записей "
                                                   "меньше, чем указано в заголовке. Импорт не выполнен.")});
}

// The school-management tables may hold columns of every dBase and FoxPro type beside the ones the import asks
// for: the table still imports, and each value reads as the program writes it (empty where the field is blank).
TEST_F(DirectorImport, ColumnsOfEveryFieldTypeReadAsTheProgramWritesThem) {
    // dBase and FoxPro store binary numbers with the lowest byte first. The two helpers produce
    // that order whatever the machine's own order is, so the raw fields do not change with the
    // platform.
    const auto le32 = [](qint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian<qint32>(v, b.data());
        return b;
    };
    const auto le64 = [](qint64 v) {
        QByteArray b(8, '\0');
        qToLittleEndian<qint64>(v, b.data());
        return b;
    };
    // Binary fields go through the writer as Latin-1 text, which gives their bytes back unchanged.
    const auto bytes = [](const QByteArray& b) { return QString::fromLatin1(b); };
    // A date with time is stored as two 32-bit numbers, the Julian day and the milliseconds since
    // midnight. For 8:30 the second one is (8 * 60 + 30) * 60000 = 30600000. With 0 in its place
    // the value is midnight and is written as the date alone.
    const qint32 day = qint32(QDate(2026, 9, 1).toJulianDay());
    struct Case {
        const char* name;
        DbfField field;
        QString raw;
        QString text;
    };
    // Each case pairs the bytes of a field with the text it must give. Currency is an integer in
    // ten-thousandths, so 25000 reads as "2,5". The question mark is the way of writing an unknown
    // logical value and gives an empty text, not "False". A memo column holds just a reference
    // into another file and also gives an empty text.
    const Case cases[] = {
        {"whole number", {"n_whole", 'N', 5}, QStringLiteral("42"), QStringLiteral("42")},
        {"number with decimals", {"n_part", 'N', 8, 2}, QStringLiteral("3.25"), QStringLiteral("3,25")},
        {"long float", {"f_long", 'F', 12}, QStringLiteral("1234567890"), QStringLiteral("1234567890")},
        {"blank number", {"n_blank", 'N', 5}, QString(), QString()},
        {"integer", {"i_int", 'I', 4}, bytes(le32(-7)), QStringLiteral("-7")},
        {"logical yes", {"l_yes", 'L', 1}, QStringLiteral("y"), QStringLiteral("True")},
        {"logical no", {"l_no", 'L', 1}, QStringLiteral("N"), QStringLiteral("False")},
        {"logical unknown", {"l_unk", 'L', 1}, QStringLiteral("?"), QString()},
        // Every letter a logical column is written with, in either case.
        {"logical T", {"l_t", 'L', 1}, QStringLiteral("T"), QStringLiteral("True")},
        {"logical t", {"l_t2", 'L', 1}, QStringLiteral("t"), QStringLiteral("True")},
        {"logical Y", {"l_y", 'L', 1}, QStringLiteral("Y"), QStringLiteral("True")},
        {"logical F", {"l_f", 'L', 1}, QStringLiteral("F"), QStringLiteral("False")},
        {"logical f", {"l_f2", 'L', 1}, QStringLiteral("f"), QStringLiteral("False")},
        {"logical n", {"l_n", 'L', 1}, QStringLiteral("n"), QStringLiteral("False")},
        {"date", {"d_date", 'D', 8}, QStringLiteral("20260901"), QStringLiteral("01.09.2026")},
        {"blank date", {"d_blank", 'D', 8}, QString(), QString()},
        {"date and time", {"t_time", 'T', 8}, bytes(le32(day) + le32((8 * 60 + 30) * 60000)),
         QStringLiteral("01.09.2026 8:30:00")},
        {"midnight", {"t_day", 'T', 8}, bytes(le32(day) + le32(0)), QStringLiteral("01.09.2026")},
        {"no date and time", {"t_none", 'T', 8}, bytes(le64(0)), QString()},
        {"currency", {"y_money", 'Y', 8}, bytes(le64(25000)), QStringLiteral("2,5")},
        {"memo reference", {"m_memo", 'M', 10}, QStringLiteral("1"), QString()},
        // Binary columns of a width no writer gives them: read as nothing rather than as bytes out of place.
        {"narrow integer", {"i_short", 'I', 2}, bytes(le32(7).left(2)), QString()},
        {"narrow date and time", {"t_short", 'T', 4}, bytes(le32(day)), QString()},
        {"narrow currency", {"y_short", 'Y', 4}, bytes(le32(25000)), QString()},
    };
    school();
    // The two columns the import of subjects asks for come first and have usual contents. The
    // columns under test follow, so case i stands in column i + 2 of the table.
    QList<DbfField> fields{{"i_scode", 'N', 5}, {"c_name", 'C', 30}};
    QStringList row{QStringLiteral("1"), QStringLiteral("Математика")};
    // The comma operator puts both appends into the one statement of the loop. The description of
    // a column and its value have to be added together, or the values after it would be read with
    // the wrong type and width.
    for (const Case& c : cases) fields << c.field, row << c.raw;
    table("subject.dbf", fields, {row});
    QStringList messages;
    const ImportList subjects = run(6, LoadStatus::Ok, &messages, folder() + QStringLiteral("/school.dbc"));
    EXPECT_EQ(column(subjects, set(6).indexOfField(QStringLiteral("NAIM"))), QStringList{QStringLiteral("Математика")});
    EXPECT_EQ(messages, QStringList{}) << messages.join(u'|').toStdString();
    // The import shows just the columns it asks for, so it proves that the others do no harm but
    // not what they contain. For that the table is read again directly, and each value is turned
    // into text by ValueText().
    const DbfTable t = ReadDbf(folder() + QStringLiteral("/subject.dbf"));
    ASSERT_EQ(t.rows.size(), 1u);
    // Both sizes are asserted before the loop indexes into the row: a reader that skipped a column
    // of an unusual type would otherwise lead to an access past the end.
    ASSERT_EQ(t.rows[0].size(), fields.size());
    for (qsizetype i = 0; i < qsizetype(std::size(cases)); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(ValueText(t.rows[0][i + 2]), cases[i].text);
    }
}

// A table whose header is damaged is refused with its name and what is wrong with it; nothing is loaded.
TEST_F(DirectorImport, DamagedTableHeadersSayWhatIsWrong) {
    school();
    // A sound table of one record serves as the pattern. Its header has 32 bytes of general data,
    // 32 for each of the two columns and one closing byte, 97 together; the record has 36. The
    // damaged files below are cut from it or differ from it in one place.
    const QByteArray good = dbf({{"i_scode", 'N', 5}, {"c_name", 'C', 30}}, {{"1", QStringLiteral("Математика")}});
    // Works on a copy, so the cases do not add up. The replacement has the same length as what it
    // covers, hence nothing after it moves and exactly one entry of the header is wrong.
    const auto changed = [&](int at, const QByteArray& with) { return QByteArray(good).replace(at, with.size(), with); };
    // A table with one column of one character has a header of 32 + 32 + 1 = 65 bytes and records
    // of 2 bytes, the deletion mark and the character. The data is really as long as the count
    // written at offset 4 says, so the complaint about a file cut short cannot apply and the
    // number of records is the only thing left to refuse.
    const QByteArray many = [] {
        QByteArray bytes = dbf({{"c_name", 'C', 1}}, {}).left(65) + QByteArray(2 * 2000001, 'x');
        qToLittleEndian<quint32>(2000001, reinterpret_cast<uchar*>(bytes.data()) + 4);
        return bytes;
    }();
    struct Case {
        QByteArray file;
        const char* why;
    };
    // Offset 4 holds the number of records, 8 the length of the header, 10 the length of a record,
    // and 32 the first column's description with its width 16 bytes further on. A header length of
    // 0x20 leaves no room for a column. A record length of 5 contradicts the 36 that the columns
    // add up to. A closing byte at 32 ends the list before the first column. A count of 2 promises
    // one record more than there is.
    const Case cases[] = {
        {good.left(20), "файл короче заголовка"},
        {changed(8, QByteArray("\x20\x00", 2)), "это не таблица dBase или FoxPro"},
        {changed(10, QByteArray("\x00\x00", 2)), "это не таблица dBase или FoxPro"},
        {good.left(50), "заголовок обрезан"},
        {changed(32, QByteArray(11, '\0')), "неверное описание столбца"},
        {changed(32 + 16, QByteArray(1, '\0')), "неверное описание столбца"},
        {changed(32, QByteArray("\x0D", 1)), "в таблице нет столбцов"},
        {changed(10, QByteArray("\x05\x00", 2)), "длина записи не сходится со столбцами"},
        {changed(4, QByteArray("\x02\x00\x00\x00", 4)), "файл обрезан: записей меньше, чем указано в заголовке"},
        // Ten times the rows an import takes, each of them there: refused before any is read.
        {many, "слишком много записей"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        testutil::writeFile(folder() + QStringLiteral("/subject.dbf"), c.file);
        QStringList messages;
        EXPECT_TRUE(run(6, LoadStatus::Refused, &messages, folder() + QStringLiteral("/school.dbc")).isEmpty());
        EXPECT_EQ(messages, QStringList{QStringLiteral("Таблица \"subject.dbf\" не читается: ") +
                                        QString::fromUtf8(c.why) + QStringLiteral(". Импорт не выполнен.")});
    }
}

// A table whose language byte names another code page than the one its texts are written in: the names do not
// read as Russian, and the user is told so with the code page used before the garbled rows are shown.
TEST_F(DirectorImport, TextsInAnotherCodePageThanTheLanguageByteNamesAreReported) {
    const QStringList subjects{QStringLiteral("Математика"), QStringLiteral("Русский язык"),
                               QStringLiteral("Физическая культура"), QStringLiteral("История")};
    // The first placeholder is the code page the table was read in, the second the one its texts
    // seem to be written in. Both are filled in for each case, so the message has to get the
    // detection right and not just raise the alarm.
    const QString warning = QStringLiteral(
        "Названия в таблицах программы \"Директор\" не читаются как русский текст: таблица \"subject.dbf\" "
        "прочитана в кодировке %1, а записана, по-видимому, в %2. Кодировку таблицы задаёт отметка языка в её "
        "заголовке, и она, похоже, неверна. Проверьте загруженные строки; если названия искажены, нажмите "
        "\"Отмена\" и исправьте кодировку таблиц в программе \"Директор\".");
    struct Case {
        quint8 language;
        const char* writtenIn;
        QString message;  // "" none
    };
    // A message is expected exactly where the code page used for reading differs from the one the
    // texts were written in. The byte 0x7F shows it from both sides: it names no code page and
    // CP866 is used, so texts in Windows-1251 are reported and texts in CP866 pass without a word.
    const Case cases[] = {
        {0x65, "IBM866", QString()},
        {0xC9, "windows-1251", QString()},
        {0x65, "windows-1251", warning.arg(QStringLiteral("CP866"), QStringLiteral("Windows-1251"))},
        {0xC9, "IBM866", warning.arg(QStringLiteral("Windows-1251"), QStringLiteral("CP866"))},
        {0xC9, "KOI8-R", warning.arg(QStringLiteral("Windows-1251"), QStringLiteral("KOI8-R"))},
        {0x03, "windows-1251", warning.arg(QStringLiteral("Windows-1252"), QStringLiteral("Windows-1251"))},
        // The other code pages a language byte names, and one it names none of (read as CP866).
        {0x01, "windows-1251", warning.arg(QStringLiteral("CP437"), QStringLiteral("Windows-1251"))},
        {0x02, "windows-1251", warning.arg(QStringLiteral("CP850"), QStringLiteral("Windows-1251"))},
        {0x64, "windows-1251", warning.arg(QStringLiteral("CP852"), QStringLiteral("Windows-1251"))},
        {0xC8, "IBM866", warning.arg(QStringLiteral("Windows-1250"), QStringLiteral("CP866"))},
        {0x7F, "windows-1251", warning.arg(QStringLiteral("CP866"), QStringLiteral("Windows-1251"))},
        {0x7F, "IBM866", QString()},
    };
    for (const Case& c : cases) {
        // The language byte appears as a decimal number in the trace of a failure: 0x65 is shown
        // as 101 and 0xC9 as 201.
        SCOPED_TRACE(std::string(c.writtenIn) + " under " + std::to_string(c.language));
        QList<QStringList> rows;
        for (int i = 0; i < subjects.size(); ++i) rows << QStringList{QString::number(i + 1), subjects[i]};
        table("subject.dbf", {{"i_scode", 'N', 5}, {"c_name", 'C', 30}}, rows, c.language, {}, c.writtenIn);
        QStringList messages;
        // The finding is a warning and not a refusal: the status is Ok and all four rows are
        // loaded even when their names are garbled, so that the user can look at them and decide.
        const ImportList loaded = run(6, LoadStatus::Ok, &messages, folder() + QStringLiteral("/school.dbc"));
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(loaded.size(), subjects.size());
    }
}

// ---- Another database of the program ----

TEST_F(ImportSources, AnotherDatabaseGivesNamesForKeys) {
    const QString other = dir_.file("other.db");
    ASSERT_TRUE(testutil::copyFullSchema(other));
    {
        auto db = dao::OpenDatabase(other);
        db->Execute(QStringLiteral("INSERT INTO SPKAF (IDK, NAIM) VALUES (5, \"Кафедра математики\");"));
        // The first teacher's key 5 has a row in SPKAF and is replaced by the name there. The
        // second one's key 9 has none: the teacher is still loaded, with an empty cell in place of
        // the department.
        db->Execute(QStringLiteral("INSERT INTO SPPREP (FAMIO, IDK, IDA) VALUES (\"Иванов И.И.\", 5, 0);"));
        db->Execute(QStringLiteral("INSERT INTO SPPREP (FAMIO, IDK, IDA) VALUES (\"Петров П.П.\", 9, 0);"));
        db->Execute(QStringLiteral("DROP TABLE SPTIPG;"));
        db->Close();
    }
    // The bytes are taken after the changes above are made and the database is closed, so that
    // whatever differs at the end of the test can come from the import alone.
    const QByteArray before = [&] {
        QFile f(other);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    const ImportSet s = set(3);
    ImportList rows;
    ui::Script script;
    answerOk(script);
    ASSERT_EQ(load(other, TypeDatabase, s, rows), LoadStatus::Ok);
    EXPECT_EQ(column(rows, s.indexOfField(QStringLiteral("FAMIO"))),
              (QStringList{QStringLiteral("Иванов И.И."), QStringLiteral("Петров П.П.")}));
    EXPECT_EQ(column(rows, s.indexOfField(QStringLiteral("IDK"))),
              (QStringList{QStringLiteral("Кафедра математики"), QString()}));
    // A table the file lacks: its message, then the list with the result line.
    EXPECT_EQ(load(other, TypeDatabase, set(14), rows), LoadStatus::WentOn);
    EXPECT_TRUE(rows.isEmpty());
    // One script covers both loads. A single message in it therefore also says that the first
    // load, including the key without a name, was silent.
    EXPECT_EQ(script.messages(),
              QStringList{QStringLiteral("Необходимая таблица в базе данных программы не найдена.")});
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);  // read, never written
}

// A reference book the other database lacks gives no names for the keys that point into it: those cells are loaded
// empty, the rest of each row is loaded, and the usage log names what was passed over.
TEST_F(ImportSources, AnotherDatabaseWithoutALookedUpTableLoadsTheNamesEmptyAndLogsIt) {
    const QString other = dir_.file("other.db");
    ASSERT_TRUE(testutil::copyFullSchema(other));
    {
        auto db = dao::OpenDatabase(other);
        // The key 5 is a normal one; it is the table it points into that is dropped next. This
        // differs from a key without a matching row, which the test above covers: there the lookup
        // finds nothing, here it cannot be made at all.
        db->Execute(QStringLiteral("INSERT INTO SPPREP (FAMIO, IDK, IDA) VALUES (\"Иванов И.И.\", 5, 0);"));
        db->Execute(QStringLiteral("DROP TABLE SPKAF;"));
        db->Close();
    }
    WriteLog(QStringLiteral("Импорт"));  // a new command: what it passes over is logged afresh
    // The file is removed after the WriteLog() call, not before it. The log read at the end then
    // holds what the load itself wrote, and the line of the command does not get into it.
    QFile::remove(dir_.file("logger"));
    const ImportSet s = set(3);
    ImportList rows;
    ui::Script script;
    answerOk(script);
    ASSERT_EQ(load(other, TypeDatabase, s, rows), LoadStatus::Ok);
    EXPECT_EQ(script.messages(), QStringList());
    EXPECT_EQ(column(rows, s.indexOfField(QStringLiteral("FAMIO"))), QStringList{QStringLiteral("Иванов И.И.")});
    EXPECT_EQ(column(rows, s.indexOfField(QStringLiteral("IDK"))), QStringList{QString()});
    const QString log = QString::fromUtf8(testutil::readFile(dir_.file("logger")));
    EXPECT_TRUE(log.contains(QStringLiteral("import_databases.cpp")) && log.contains(QStringLiteral("SPKAF")))
        << log.toStdString();
}

// Another database holding more rows than an import takes is refused whole with the reason, not loaded in part;
// a file that begins as a database but is damaged past its header is an error the import names and cannot go on
// from.
TEST_F(ImportSources, AnotherDatabaseTooLargeOrDamagedIsRefusedWithItsReason) {
    const QString big = dir_.file("big.db");
    ASSERT_TRUE(testutil::copyFullSchema(big));
    {
        // The rows are made by SQLite itself with a recursive query: x counts from 1 to
        // kMaxImportRows + 1 and the whole lot goes in with one INSERT, which is much faster than
        // a statement for each row. The connection is closed before the import opens the file.
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(big.toUtf8().constData(), &h), SQLITE_OK);
        const QByteArray sql = QStringLiteral(
                                   "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) "
                                   "INSERT INTO SPKAF (IDK, NAIM) SELECT x, 'Кафедра ' || x FROM n;")
                                   .arg(kMaxImportRows + 1)
                                   .toUtf8();
        EXPECT_EQ(sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    }
    // The length is given because the signature ends with a zero byte that belongs to it: without
    // the 16, QByteArray would stop before that byte. The signature alone makes the file pass as a
    // database; the 8192 bytes after it are no valid header, so the failure comes when the
    // contents are read.
    QByteArray damaged("SQLite format 3\0", 16);
    damaged += QByteArray(8192, '\x5A');
    const QString broken = write("broken.db", damaged);
    // The two faults end differently. Too many rows is a finding of the import itself, with its
    // own message and Refused. Damage is reported by the database library, so the message begins
    // with the general text for an unexpected error and the status is WentOn. In both cases the
    // list stays out of use and one box is shown.
    const struct {
        const char* what;
        QString path;
        LoadStatus status;
        QString message;  // its beginning
    } cases[] = {
        {"too many rows", big, LoadStatus::Refused, LoadMessage(LoadStatus::TooLarge)},
        {"damaged past its header", broken, LoadStatus::WentOn, kGoingOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ImportList rows;
        ui::Script script;
        answerOk(script);
        EXPECT_EQ(load(c.path, TypeDatabase, set(BookDepartments), rows), c.status);
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_TRUE(script.messages()[0].startsWith(c.message)) << script.messages()[0].toStdString();
    }
}

// A file picked as a database of the program that is none: it is named for what it is, and no import window
// opens.
TEST_F(ImportSources, AnotherDatabaseThatIsNoDatabaseIsRefusedByName) {
    testutil::Override<qint16> tipSprKept(TipSpr, 3);
    const QString p = write("junk.db", QByteArray(4096, 'x'));
    bool shown = false;
    // The third answer is there in case the window does open: it notes the fact and rejects the
    // window, and the check of shown then fails with a clear result. In a correct run this answer
    // is never used.
    ui::Script script{ui::text(p), ui::button(ui::vbOK), ui::dialog([&](QDialog*) {
                          shown = true;
                          return int(QDialog::Rejected);
                      })};
    RunImport();
    EXPECT_EQ(script.messages(),
              QStringList{QStringLiteral("Файл \"junk.db\" не является базой данных расписания: это текстовый файл. "
                                         "Выберите в окне \"Импорт\" тип файла \"Текстовые файлы\" и повторите "
                                         "импорт.")});
    EXPECT_FALSE(shown);
    EXPECT_EQ(StatusText(), QStringLiteral("Файл не был открыт."));
}

// ---- Damaged and hostile files ----

TEST_F(ImportSources, HostileFilesAreRefusedWithAPlainReason) {
    // Each case must end in the same way: the status Refused, no rows, one message with a reason
    // in plain words, and unchanged reference books. The captions in this header are valid, so a
    // file built on it is refused for its fault and not for a missing column.
    const QByteArray header = "<row r=\"1\">" + textCell("A1", QStringLiteral("Наименование")) + "</row>";
    QByteArray truncatedXlsx;
    {
        QFile f(teachersXlsx());
        f.open(QIODevice::ReadOnly);
        truncatedXlsx = f.readAll();
        // The directory of a ZIP archive stands at its end. Half of the file therefore has intact
        // data at the beginning but nothing from which its parts could be found.
        truncatedXlsx.chop(truncatedXlsx.size() / 2);
    }
    QByteArray truncatedXls;
    {
        QFile f(testutil::fixturesDir() + QStringLiteral("/import/teachers.xls"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        // The first 700 bytes keep the signature and the whole 512-byte header of the compound
        // file and lose nearly everything the header points to. The file is thus recognised as an
        // old workbook and fails when it is opened.
        truncatedXls = f.readAll().left(700);
    }
    // The same book with its one sheet's entry in the workbook stream made a record no reader knows: the book
    // opens but names no sheet.
    QByteArray sheetlessXls;
    {
        QFile f(testutil::fixturesDir() + QStringLiteral("/import/teachers.xls"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        sheetlessXls = f.readAll();
        // The four bytes are the start of a record: two for its type and two for its length.
        // Changing the second one alters the type from 0x0085 to 0x0185 and leaves the length as
        // it was, so a reader can step over the unknown record and finds the following ones in
        // their places. The assertion stops the test when the fixture no longer contains this
        // entry.
        const qsizetype at = sheetlessXls.indexOf(QByteArray("\x85\x00\x10\x00", 4));
        ASSERT_GT(at, 0);
        sheetlessXls[at + 1] = '\x01';
    }
    const QString goodDocx = zip("good.docx", docxParts(wordTable(1, wordRow({{QStringLiteral("Наименование")}}))));
    QByteArray truncatedDocx;
    {
        QFile f(goodDocx);
        f.open(QIODevice::ReadOnly);
        truncatedDocx = f.readAll();
        // The closing record of a ZIP archive takes 22 bytes when it has no comment, so 30 bytes
        // less remove it completely. Most of the document is still there, which makes this case
        // different from a file cut in the middle.
        truncatedDocx.chop(30);
    }
    // 65 MB of one repeated byte packs into a few dozen kilobytes.
    Parts bomb = xlsxParts({header});
    // This replaces the contents of the first part, which xlsxParts() must therefore keep for the
    // first sheet. The size is chosen just above the limit of 64 MB named in the expected message
    // and counts after unpacking, since the packed file is tiny.
    bomb[0].second = "<worksheet><sheetData>" + QByteArray(65 * 1024 * 1024, ' ') + "</sheetData></worksheet>";
    QByteArray manyRows = header;
    manyRows.reserve(30 * 1000000);
    // Together with the captions in row 1 this makes a million rows of the shortest kind. The
    // cells carry no address, so their column follows from their order in the row.
    for (int r = 2; r <= 1000000; ++r) manyRows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>1</v></c></row>";

    struct Case {
        const char* name;
        QString path;
        int type;
        LoadStatus status;
        QString prefix;
        QString reason;
    };
    const QString tooMany = QStringLiteral("больше 200100 строк");
    // Two cases follow a link inside the package that climbs above its root; the path must be
    // rejected and not opened. In the damaged document the cell is closed while its paragraph is
    // still open, so the text is not well-formed XML. In the last one just the relationships are
    // kept, and the part they lead to is absent.
    const Case cases[] = {
        {"truncated xlsx", write("cut.xlsx", truncatedXlsx), TypeSpreadsheet, LoadStatus::Refused, "",
         QStringLiteral("это не книга .xlsx")},
        {"truncated xls", write("cut.xls", truncatedXls), TypeSpreadsheet, LoadStatus::Refused, "",
         QStringLiteral("это не книга .xls или она повреждена")},
        {"a book without sheets", write("sheetless.xls", sheetlessXls), TypeSpreadsheet, LoadStatus::Refused, "",
         QStringLiteral("В книге нет листов.")},
        {"truncated docx", write("cut.docx", truncatedDocx), TypeDocument, LoadStatus::Refused, "",
         QStringLiteral("не является документом .docx или повреждён")},
        {"sheet outside the package", zip("climb.xlsx", xlsxParts({header}, 0, "../../../x.xml")), TypeSpreadsheet,
         LoadStatus::Refused, "", QStringLiteral("ведёт за пределы книги")},
        {"document part outside the package",
         zip("climb.docx", {qMakePair(QStringLiteral("_rels/.rels"),
                                      QByteArray("<Relationships><Relationship Id=\"r\" Type=\"x/officeDocument\" "
                                                 "Target=\"../../etc/passwd\"/></Relationships>"))}),
         TypeDocument, LoadStatus::Refused, "", QStringLiteral("ведёт за пределы документа")},
        {"zip bomb", zip("bomb.xlsx", bomb), TypeSpreadsheet, LoadStatus::Refused, "", QStringLiteral("больше 64 МБ")},
        {"a million rows", zip("rows.xlsx", xlsxParts({manyRows})), TypeSpreadsheet, LoadStatus::Refused, "", tooMany},
        {"a document whose text is damaged",
         zip("damaged.docx", docxParts(wordTable(1, "<w:tr><w:tc><w:p></w:tc></w:tr>"))), TypeDocument,
         LoadStatus::Refused, "", QStringLiteral("Текст документа повреждён (")},
        {"a document without its text",
         zip("empty.docx", docxParts(QByteArray()).mid(0, 1)), TypeDocument, LoadStatus::Refused, "",
         QStringLiteral("В документе нет части word/document.xml.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The counts are taken for each case anew, before the load, and compared after it: a
        // refused file must not have left a row in either reference book.
        const int before = count(QStringLiteral("SPKAF")) + count(QStringLiteral("SPTIPG"));
        ui::Script script;
        answerOk(script);
        ImportList rows;
        EXPECT_EQ(load(c.path, c.type, set(14), rows), c.status);
        EXPECT_TRUE(rows.isEmpty());
        ASSERT_EQ(script.messages().size(), 1);
        const QString m = script.messages()[0];
        EXPECT_TRUE(m.startsWith(c.prefix)) << m.toStdString();
        EXPECT_TRUE(m.contains(c.reason)) << m.toStdString();
        // What the readers find wrong themselves is said as such, never as an unexpected error with a code.
        EXPECT_FALSE(m.startsWith(kClosing) || m.startsWith(kGoingOn)) << m.toStdString();
        // There are two proper endings: the statement that nothing was imported, and the advice to
        // do something and repeat the import. Either tells the user where matters stand.
        EXPECT_TRUE(m.endsWith(QStringLiteral("Импорт не выполнен.")) || m.endsWith(QStringLiteral("импорт.")))
            << m.toStdString();
        EXPECT_EQ(count(QStringLiteral("SPKAF")) + count(QStringLiteral("SPTIPG")), before);
    }
}

// A file of another type than the one chosen in the open dialog: one message says what the file is and which
// type to choose, no import window opens and the status line says no file was opened.
TEST_F(ImportSources, AFileOfAnotherTypeThanTheChosenOneSaysWhichTypeToChoose) {
    const QString docx = zip("список.docx", docxParts(wordTable(1, wordRow({{QStringLiteral("Наименование")}}))));
    const QString database = dir_.file("другая.db");
    ASSERT_TRUE(QFile::copy(path_, database));
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // The file fits none of the types of the import, so the message can name no type to choose.
    const QString unknown = write("рисунок.bin", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    // Compound files under a name that tells nothing: the names of their streams tell a workbook from a document.
    const QString oldBook = dir_.file("книга.dat");
    ASSERT_TRUE(QFile::copy(testutil::fixturesDir() + QStringLiteral("/import/teachers.xls"), oldBook));
    // This is no compound file that could be opened. It has the signature, zeros up to offset
    // 1024, then the name with a zero byte after each letter, as such files write names in UTF-16,
    // and some more zeros. Recognition can therefore rest on nothing but the signature and the
    // name.
    const auto compound = [](const char* stream) {
        QByteArray name;
        for (const char* c = stream; *c; ++c) name += *c, name += '\0';
        return QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(1016, '\0') + name + QByteArray(64, '\0');
    };
    const QString oldDocument = write("письмо.dat", compound("WordDocument"));
    // The type is judged from the contents where they tell it. "Физики, химии" has its comma in
    // the second line, so that file is plain text, while a semicolon in the first line makes one
    // CSV. The .dbc file contains separated text too, yet its ending decides. The UTF-16 text has
    // 26 characters of two bytes each, and its length is given because the zero bytes in it would
    // end the string early.
    const struct {
        const char* name;
        QString path;
        int chosen;
        const char* message;
    } cases[] = {
        {"a CSV file for a workbook", write("кафедры.csv", "Наименование\nФизики\n"), TypeSpreadsheet,
         "Файл \"кафедры.csv\" не является таблицей Microsoft Excel: это CSV-файл. Выберите в окне \"Импорт\" тип "
         "файла \"CSV-файлы\" и повторите импорт."},
        {"a document for a workbook", docx, TypeSpreadsheet,
         "Файл \"список.docx\" не является таблицей Microsoft Excel: это документ Microsoft Word. Выберите в окне "
         "\"Импорт\" тип файла \"Документ Microsoft Word\" и повторите импорт."},
        {"a database for a document", database, TypeDocument,
         "Файл \"другая.db\" не является документом Microsoft Word: это база данных расписания. Выберите в окне "
         "\"Импорт\" тип файла \"Базы данных расписания\" и повторите импорт."},
        {"a workbook for a CSV file", teachersXlsx(), TypeCsv,
         "Файл \"teachers.xlsx\" не является CSV-файлом: это таблица Microsoft Excel. Выберите в окне \"Импорт\" "
         "тип файла \"Таблица Microsoft Excel\" и повторите импорт."},
        {"an unknown file for a workbook", unknown, TypeSpreadsheet,
         "Файл \"рисунок.bin\" не является таблицей Microsoft Excel. Выберите в окне \"Импорт\" тип файла, которому "
         "он соответствует, и повторите импорт."},
        // No text, whatever the code page: not read for one.
        {"a PDF for a CSV file",
         write("отчёт.pdf", "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<< /Type /Catalog >>\nendobj\n"), TypeCsv,
         "Файл \"отчёт.pdf\" не является CSV-файлом. Выберите в окне \"Импорт\" тип файла, которому он "
         "соответствует, и повторите импорт."},
        {"an old workbook of another name for a document", oldBook, TypeDocument,
         "Файл \"книга.dat\" не является документом Microsoft Word: это таблица Microsoft Excel. Выберите в окне "
         "\"Импорт\" тип файла \"Таблица Microsoft Excel\" и повторите импорт."},
        {"an old document of another name for a workbook", oldDocument, TypeSpreadsheet,
         "Файл \"письмо.dat\" не является таблицей Microsoft Excel: это документ Microsoft Word. Выберите в окне "
         "\"Импорт\" тип файла \"Документ Microsoft Word\" и повторите импорт."},
        // A text of another name is CSV when its first line holds a separator, plain text otherwise.
        {"separated text of another name for a workbook", write("кафедры.dat", "Наименование;Код\nФизики;1\n"),
         TypeSpreadsheet,
         "Файл \"кафедры.dat\" не является таблицей Microsoft Excel: это CSV-файл. Выберите в окне \"Импорт\" тип "
         "файла \"CSV-файлы\" и повторите импорт."},
        {"plain text of another name for a document", write("кафедры.lst", "Наименование\nФизики, химии\n"),
         TypeDocument,
         "Файл \"кафедры.lst\" не является документом Microsoft Word: это текстовый файл. Выберите в окне "
         "\"Импорт\" тип файла \"Текстовые файлы\" и повторите импорт."},
        // The other program's tables are known by their ending alone.
        {"a school-management table for a workbook", write("кадры.dbc", "Наименование;Код\n"), TypeSpreadsheet,
         "Файл \"кадры.dbc\" не является таблицей Microsoft Excel: это база данных \"Директор\". Выберите в окне "
         "\"Импорт\" тип файла \"База данных \"Директор\"\" и повторите импорт."},
        // The older workbooks name their stream "Book".
        {"an older workbook of another name for a document", write("книга95.dat", compound("Book")), TypeDocument,
         "Файл \"книга95.dat\" не является документом Microsoft Word: это таблица Microsoft Excel. Выберите в окне "
         "\"Импорт\" тип файла \"Таблица Microsoft Excel\" и повторите импорт."},
        {"a compound file of no known stream for a database", write("архив.dat", compound("Contents")), TypeDatabase,
         "Файл \"архив.dat\" не является базой данных расписания. Выберите в окне \"Импорт\" тип файла, которому "
         "он соответствует, и повторите импорт."},
        // Text in UTF-16 holds NUL bytes, yet is text: its separators make it CSV.
        {"separated text in UTF-16 for a workbook",
         write("кафедры16.dat", "\xFF\xFE" + QByteArray(reinterpret_cast<const char*>(u"Код;Наименование\nФизики;1\n"),
                                                         2 * 26)),
         TypeSpreadsheet,
         "Файл \"кафедры16.dat\" не является таблицей Microsoft Excel: это CSV-файл. Выберите в окне \"Импорт\" тип "
         "файла \"CSV-файлы\" и повторите импорт."},
        {"NUL bytes for a database", write("нули.db", QByteArray(64, '\0') + "x"), TypeDatabase,
         "Файл \"нули.db\" не является базой данных расписания. Выберите в окне \"Импорт\" тип файла, которому он "
         "соответствует, и повторите импорт."},
        {"control bytes for a text file",
         write("выгрузка.txt", QByteArray("\x01\x02\x03\x04 Иванов;\x05\x06\x07\x08\n")), TypeText,
         "Файл \"выгрузка.txt\" не является текстовым файлом. Выберите в окне \"Импорт\" тип файла, которому он "
         "соответствует, и повторите импорт."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TipSpr = 7;
        const int before = count(QStringLiteral("SPKAF"));
        bool shown = false;
        // The answer for the file dialog carries the chosen type along with the path, because the
        // disagreement between the two is what is tested. The answer for the window should stay
        // unused; it records an opening that must not happen and closes the window again.
        ui::Script script{ui::file(c.path, c.chosen), ui::button(ui::vbOK), ui::dialog([&](QDialog*) {
                              shown = true;
                              return int(QDialog::Rejected);
                          })};
        RunImport();
        EXPECT_EQ(script.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(shown) << "no import window after the message";
        EXPECT_EQ(StatusText(), QStringLiteral("Файл не был открыт."));
        EXPECT_EQ(count(QStringLiteral("SPKAF")), before);
    }
}

// A tab and a line break inside a cell's paragraph read as the tab and vertical tab the cell's text holds, beside
// the carriage return that joins its paragraphs.
TEST_F(ImportSources, DocumentCellsKeepTheirTabsAndLineBreaks) {
    const ImportSet s = set(14);  // Наименование, Примечание
    // The markup of the second cell is passed in ready-made, because these cases need breaks and
    // tabs inside a paragraph, and the rows made by wordRow() are given by the texts of their
    // paragraphs.
    const auto row = [](const char* name, const QByteArray& runs) {
        return "<w:tr><w:tc><w:p><w:r><w:t>" + QByteArray(name) + "</w:t></w:r></w:p></w:tc><w:tc>" + runs +
               "</w:tc></w:tr>";
    };
    const QByteArray rows =
        wordRow({{QStringLiteral("Наименование")}, {QStringLiteral("Примечание")}}) +
        row("Бюджет", "<w:p><w:r><w:t>строка 1</w:t><w:br/><w:t>строка 2</w:t></w:r></w:p>") +
        row("Внебюджет", "<w:p><w:r><w:t>часть</w:t><w:tab/><w:t>вторая</w:t></w:r></w:p>"
                         "<w:p><w:r><w:t>абзац</w:t><w:cr/><w:t>конец</w:t></w:r></w:p>");
    ImportList list;
    ui::Script script;
    ASSERT_EQ(load(zip("breaks.docx", docxParts(wordTable(2, rows))), TypeDocument, s, list), LoadStatus::Ok);
    EXPECT_EQ(column(list, 0), (QStringList{QStringLiteral("Бюджет"), QStringLiteral("Внебюджет")}));
    // In the second row the tab stays a tab, the end of the first paragraph becomes a carriage
    // return, and the break inside the second paragraph becomes a vertical tab. Both w:br and w:cr
    // give the same character, so a line break inside a paragraph can be told from the border
    // between two paragraphs.
    EXPECT_EQ(column(list, 1), (QStringList{QStringLiteral("строка 1\vстрока 2"),
                                            QStringLiteral("часть\tвторая\rабзац\vконец")}));
    EXPECT_TRUE(script.messages().isEmpty());
}

// The limit of 200 000 rows of data counts the rows below the captions, in a workbook as in a document: the last
// row it allows loads with all the others, one more refuses the whole file with the message that says to divide
// it. A document's table is refused while it is read, once it has more rows than the limit and a title allow.
TEST_F(ImportSources, TheRowLimitCountsTheRowsBelowTheCaptionsInWorkbooksAndDocuments) {
    // Row 1 holds the captions, so the last row has the number dataRows + 1: for 200000 rows of
    // data the sheet ends at row 200001. The number is part of the file name, which keeps the two
    // workbooks of this test apart.
    const auto workbook = [this](int dataRows) {
        QByteArray rows = "<row r=\"1\">" + textCell("A1", QStringLiteral("Наименование")) +
                          textCell("B1", QStringLiteral("Примечание")) + "</row>";
        rows.reserve(40 * dataRows);
        for (int r = 2; r <= dataRows + 1; ++r) rows += "<row r=\"" + QByteArray::number(r) + "\"><c><v>1</v></c></row>";
        return zip(QStringLiteral("rows%1.xlsx").arg(dataRows), xlsxParts({rows}));
    };
    const auto document = [this](int dataRows) {
        QByteArray rows = wordRow({{QStringLiteral("Наименование")}, {QStringLiteral("Примечание")}});
        // The row has one cell in a table of two columns, which keeps 200000 rows small. Its
        // second column must simply be empty in the list and is no reason to refuse the row.
        const QByteArray row = "<w:tr><w:tc><w:p><w:r><w:t>1</w:t></w:r></w:p></w:tc></w:tr>";
        rows.reserve(row.size() * dataRows);
        for (int r = 0; r < dataRows; ++r) rows += row;
        return zip(QStringLiteral("rows%1.docx").arg(dataRows), docxParts(wordTable(2, rows)));
    };
    // The pairs at 200000 and 200001 fix the limit from both sides, and the caption row is not
    // counted in either. The last document goes further: with 200100 rows of data and the captions
    // it is past the allowance for a title too, so it is given up while being read. The user must
    // see the same message as for a single row too many.
    const struct {
        const char* name;
        QString path;
        int type;
        bool loads;
    } cases[] = {
        {"a workbook at the limit", workbook(200000), TypeSpreadsheet, true},
        {"a workbook one row past it", workbook(200001), TypeSpreadsheet, false},
        {"a document at the limit", document(200000), TypeDocument, true},
        {"a document one row past it", document(200001), TypeDocument, false},
        {"a document past the limit and a title", document(200100), TypeDocument, false},
    };
    const ImportSet s = set(14);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Script script;
        answerOk(script);
        ImportList rows;
        const LoadStatus st = load(c.path, c.type, s, rows);
        if (c.loads) {
            EXPECT_EQ(st, LoadStatus::Ok);
            EXPECT_EQ(rows.size(), 200000);
            // The last row is looked at by its index, 199999. Together with the size it shows that
            // the end of the file was loaded with its contents and not just counted.
            EXPECT_EQ(rows.value(199999).cells.value(0), QStringLiteral("1"));
            EXPECT_TRUE(script.messages().isEmpty()) << script.messages().join('\n').toStdString();
        } else {
            EXPECT_EQ(st, LoadStatus::Refused);
            EXPECT_TRUE(rows.isEmpty());
            // The count is asserted before the first message is read. It also makes sure that a
            // file stopped during reading is not reported a second time when its rows are counted.
            ASSERT_EQ(script.messages().size(), 1);
            EXPECT_TRUE(script.messages()[0].startsWith(
                QStringLiteral("Файл содержит больше 200 000 строк данных. Разделите его и повторите импорт.")))
                << script.messages()[0].toStdString();
        }
    }
}

// A table inside a cell of the table read: its rows are no rows of the list, its paragraphs are the cell's text,
// and the rows of the outer table after it are read as before.
TEST_F(ImportSources, ATableInsideACellGivesItsTextToTheCell) {
    const ImportSet s = set(14);  // Наименование, Примечание
    // The inner table has rows of its own, so a reader that treated each row or cell it meets
    // alike would produce extra rows here, or end the outer row too early. "Внебюджет" after it
    // shows that the outer table is taken up again where it was left.
    const QByteArray inner =
        wordTable(1, wordRow({{QStringLiteral("внутри 1")}}) + wordRow({{QStringLiteral("внутри 2")}}));
    const QByteArray rows = wordRow({{QStringLiteral("Наименование")}, {QStringLiteral("Примечание")}}) +
                            "<w:tr><w:tc><w:p><w:r><w:t>Бюджет</w:t></w:r></w:p></w:tc><w:tc>" + inner +
                            "<w:p><w:r><w:t>после</w:t></w:r></w:p></w:tc></w:tr>" +
                            wordRow({{QStringLiteral("Внебюджет")}, {QStringLiteral("последняя")}});
    ImportList list;
    ui::Script script;
    ASSERT_EQ(load(zip("nested.docx", docxParts(wordTable(2, rows))), TypeDocument, s, list), LoadStatus::Ok);
    EXPECT_EQ(column(list, 0), (QStringList{QStringLiteral("Бюджет"), QStringLiteral("Внебюджет")}));
    // The texts follow the order of the document: the paragraphs of the inner table first, then
    // the paragraph that stands after it in the same cell. They are joined by carriage returns
    // like ordinary paragraphs, and nothing marks where the inner table ended.
    EXPECT_EQ(column(list, 1),
              (QStringList{QStringLiteral("внутри 1\rвнутри 2\rпосле"), QStringLiteral("последняя")}));
    EXPECT_TRUE(script.messages().isEmpty());
}
