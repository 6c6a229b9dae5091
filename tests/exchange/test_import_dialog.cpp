#include <functional>

#include <sqlite3.h>

#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "data/status.h"
#include "diskfull.h"
#include "exchange/frmImport.h"
#include "import_fixture.h"
#include "override.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"
#include "schemadb.h"
#include "source_files.h"

using namespace imp;

namespace {
// The first cell of every row the import dialog shows for the file chosen in the open dialog with the type at
// `type` (0: none told); the dialog is then left without importing.
QStringList namesShownFor(const QString& path, int type) {
    QStringList names;
    ui::Script script{ui::file(path, type), ui::dialog([&](QDialog* d) {
                          for (const ImportRow& r : static_cast<frmImport*>(d)->rows()) names << r.cells[0];
                          return int(QDialog::Rejected);
                      })};
    RunImport();
    EXPECT_EQ(script.unanswered(), 0u);
    return names;
}
}  // namespace

TEST_F(ImportDb, RefusedKindWarnsBeforeAnyFileDialog) {
    testutil::Override<qint16> tipSprKept(TipSpr, 16);
    ui::Script script{ui::button(ui::vbOK)};
    RunImport();
    ASSERT_EQ(script.asked().size(), 1u);
    EXPECT_EQ(script.messages(),
              QStringList{QStringLiteral("Данные этого справочника нельзя импортировать, т.к. это нарушит связь между "
                                         "проектом расписания и расписанием занятий.")});
    EXPECT_EQ(StatusText(), QStringLiteral("Импорт не был выполнен."));
}

TEST_F(ImportDb, CancelledAndBlankFileNames) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    {
        ui::Script script{ui::text(QString())};
        RunImport();
        EXPECT_TRUE(script.messages().isEmpty());
        EXPECT_EQ(StatusText(), QStringLiteral("Файл не был открыт."));
    }
    {
        ui::Script script{ui::text(QStringLiteral("   ")), ui::button(ui::vbOK)};
        RunImport();
        EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Не было выбрано имя файла.")});
        EXPECT_EQ(StatusText(), QStringLiteral("Файл не был открыт."));
    }
}

TEST_F(ImportDb, CheckThenCancelWritesNothing) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const QString p = write("k.csv", QStringLiteral("Наименование\nа\nб\nа\n").toUtf8());
    QString loadedText, checkedText;
    ui::Script script{ui::text(p), ui::dialog([&](QDialog* d) {
                          auto* f = static_cast<frmImport*>(d);
                          loadedText = f->Label1[0]->text();
                          f->CheckIt->click();
                          checkedText = f->Label1[0]->text();
                          EXPECT_EQ(f->Спр->topLevelItemCount(), 2);
                          f->CancelButton->click();
                          return int(QDialog::Rejected);
                      })};
    const int before = count("SPKAF");
    RunImport();
    EXPECT_EQ(loadedText, QStringLiteral("Строк: 3. Требуется проверка качества данных. Нажмите кнопку \"Проверка\"."));
    EXPECT_EQ(checkedText, QStringLiteral("Строк к добавлению: 2"));
    EXPECT_EQ(count("SPKAF"), before);
    EXPECT_EQ(script.unanswered(), 0u);
}

TEST_F(ImportDb, OkImportsAndReports) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const QString p = write("k.csv", QStringLiteral("Наименование\nа\nб\n").toUtf8());
    ui::Script script{ui::text(p), ui::dialog([&](QDialog* d) {
                          static_cast<frmImport*>(d)->OKButton->click();
                          return int(QDialog::Accepted);
                      }),
                      ui::button(ui::vbOK)};
    const int before = count("SPKAF");
    frmSPRAV::hooks().import = nullptr;
    InstallImport();
    frmSPRAV::hooks().import();
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Импортировано строк: 2.")});
    EXPECT_EQ(StatusText(), QStringLiteral("Импорт завершен."));
    EXPECT_EQ(count("SPKAF"), before + 2);
}

// The pass's last commit fails (the file refuses it), or the table the rows go to can no longer be opened (another
// program took it away while the dialog was open): the clerk pressing OK reads that nothing was imported and why,
// with the error icon, no row is in the file and no transaction is left open behind the window.
TEST_F(ImportDb, AnImportWhoseCommitFailsSaysNothingWasImported) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const QString p = write("k.csv", QStringLiteral("Наименование\nа\nб\n").toUtf8());
    const struct {
        const char* name;
        bool tableGone;  // else the commit is refused
    } ways[] = {{"the commit refused", false}, {"the table gone", true}};
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        const int before = count("SPKAF");
        ui::Script script{ui::text(p), ui::dialog([&](QDialog* d) {
                              auto* f = static_cast<frmImport*>(d);
                              f->show();
                              if (way.tableGone)
                                  sqlite3_exec(DB->handle(), "ALTER TABLE SPKAF RENAME TO SPKAF_GONE;", nullptr,
                                               nullptr, nullptr);
                              QTest::mouseClick(f->OKButton, Qt::LeftButton);
                              return f->result();
                          }),
                          ui::button(ui::vbOK)};
        // Only the outermost commit reaches the hook: the rows' own savepoints pass, the pass's commit is refused.
        if (!way.tableGone) sqlite3_commit_hook(DB->handle(), [](void*) { return 1; }, nullptr);
        frmSPRAV::hooks().import = nullptr;
        InstallImport();
        frmSPRAV::hooks().import();
        sqlite3_commit_hook(DB->handle(), nullptr, nullptr);
        if (way.tableGone) {
            ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE SPKAF_GONE RENAME TO SPKAF;", nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        ASSERT_EQ(script.asked().size(), 3u);
        const ui::Question& told = script.asked()[2];
        EXPECT_TRUE(
            told.text.startsWith(QStringLiteral("Импорт не выполнен: строки не удалось сохранить в базе данных (")))
            << told.text.toStdString();
        EXPECT_TRUE(told.text.endsWith(QStringLiteral("). Ничего не записано."))) << told.text.toStdString();
        EXPECT_EQ(told.style & 0x70, ui::vbCritical);
        EXPECT_EQ(StatusText(), QStringLiteral("Импорт не был выполнен."));
        EXPECT_EQ(DB->transactionLevel(), 0);
        EXPECT_EQ(count("SPKAF"), before);
    }
}

// The disk of the file has no room for the rows when the clerk presses OK: the message says so, naming the file,
// and no row is in the file, the rows after the first included.
TEST_F(ImportDb, AnImportOnADiskWithoutRoomSaysSoAndWritesNothing) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const QString p = write("k.csv", QStringLiteral("Наименование\nа\nб\n").toUtf8());
    ui::Script script{ui::text(p), ui::dialog([&](QDialog* d) {
                          auto* f = static_cast<frmImport*>(d);
                          f->show();
                          testutil::DiskFullAfter full(1024);
                          QTest::mouseClick(f->OKButton, Qt::LeftButton);
                          return f->result();
                      }),
                      ui::button(ui::vbOK)};
    const int before = count("SPKAF");
    frmSPRAV::hooks().import = nullptr;
    InstallImport();
    frmSPRAV::hooks().import();
    ASSERT_EQ(script.asked().size(), 3u);
    const ui::Question& told = script.asked()[2];
    EXPECT_EQ(told.text, "Недостаточно места на диске, где находится файл базы данных «" + DB->Name() +
                             "». Импорт не выполнен: ничего не записано. Освободите место на диске и повторите.");
    EXPECT_EQ(told.style & 0x70, ui::vbCritical);
    EXPECT_EQ(StatusText(), QStringLiteral("Импорт не был выполнен."));
    EXPECT_EQ(DB->transactionLevel(), 0);
    EXPECT_EQ(count("SPKAF"), before);
}

// A refused file: its reason in one message box, no dialog, and the status line says no file was opened.
TEST_F(ImportDb, RefusedFileShowsItsMessageAndNoDialog) {
    QByteArray nulAfterSample = "Наименование\n";
    while (nulAfterSample.size() <= (1 << 20)) nulAfterSample += "Кафедра\n";
    nulAfterSample += QByteArray("Нулев\0ой\n", sizeof("Нулев\0ой\n") - 1);
    struct Case {
        const char* file;
        QByteArray bytes;
        QString message;
    };
    const Case cases[] = {
        {"b.csv", QByteArray("ab\0cd", 5),
         QStringLiteral("Не удалось определить кодировку файла. Сохраните его в UTF-8 или Windows-1251 и повторите "
                        "импорт.")},
        {"n.csv", nulAfterSample,
         QStringLiteral("Файл повреждён: в нём есть нулевые байты, каких не бывает в текстовом файле. Импорт не "
                        "выполнен. Сохраните файл заново как текст в UTF-8 или Windows-1251 и повторите импорт.")},
        {"h.csv", QStringLiteral("Название;Примечание\nФизики;\n").toUtf8(),
         QStringLiteral("В файле не найдена строка заголовков: ни один заголовок не совпадает с названием столбца "
                        "импорта. В файле нет обязательного столбца: \"Наименование\". Импорт не выполнен.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TipSpr = 7;
        const int before = count("SPKAF");
        const QString p = write(QString::fromLatin1(c.file), c.bytes);
        ui::Script script{ui::text(p), ui::button(ui::vbOK)};
        RunImport();
        EXPECT_EQ(script.messages(), QStringList{c.message});
        EXPECT_EQ(script.unanswered(), 0u);
        EXPECT_EQ(StatusText(), QStringLiteral("Файл не был открыт."));
        EXPECT_EQ(count("SPKAF"), before);
    }
}

// The type picked in the open dialog chooses the reader, whatever the file's extension, and is kept for the
// next import.
TEST_F(ImportDb, TheTypeChosenInTheDialogChoosesTheReader) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    struct Case {
        const char* name;
        const char* file;
        const char* text;
        int type;
        QStringList names;  // what the first column loads
        int kept;           // the type kept for the next import
    };
    const Case cases[] = {
        {"CSV rows in a .txt file", "k.txt", "Наименование;Заметка\nа;x\nб;y\n", TypeCsv, {"а", "б"}, TypeCsv},
        {"text lines in a .csv file", "k.csv", "Наименование\nИванов, И.\n", TypeText, {"Иванов, И."}, TypeText},
        // A dialog that tells no type: the extension chooses, whatever its letter case.
        {"text lines in a .TXT file, no type told", "k2.TXT", "Наименование\nИванов, И.\n", 0, {"Иванов, И."},
         TypeText},
        {"CSV rows in a .csv file, no type told", "k2.csv", "Наименование;Заметка\nа;x\n", 0, {"а"}, TypeCsv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString p = write(QString::fromLatin1(c.file), QByteArray(c.text));
        EXPECT_EQ(namesShownFor(p, c.type), c.names);
        EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("frmImpFltr")), QString::number(c.kept));
    }
}

// With no type told, the extension chooses the reader of a workbook, a document, a school-management database or a
// database of the program too, whatever its letter case, the older endings .xls and .doc included.
TEST_F(ImportDb, WithNoTypeToldTheExtensionChoosesTheWorkbookDocumentOrDatabaseReader) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const QString book = dir_.file("k.XLSX");
    ASSERT_TRUE(srcfiles::writeZip(
        book, srcfiles::xlsxParts({"<row r=\"1\">" + srcfiles::textCell("A1", QStringLiteral("Наименование")) +
                                   "</row><row r=\"2\">" + srcfiles::textCell("A2", QStringLiteral("Алгебры")) +
                                   "</row>"})));
    const QString doc = dir_.file("k.Docx");
    ASSERT_TRUE(srcfiles::writeZip(
        doc, srcfiles::docxParts(srcfiles::wordTable(
                 1, srcfiles::wordRow({{QStringLiteral("Наименование")}}) +
                        srcfiles::wordRow({{QStringLiteral("Биологии")}})))));
    const QString other = dir_.file("other.db");
    ASSERT_TRUE(testutil::copyFullSchema(other));
    {
        auto db = dao::OpenDatabase(other);
        db->Execute(QStringLiteral("INSERT INTO SPKAF (IDK, NAIM) VALUES (5, \"Вокала\");"));
        db->Close();
    }
    // The older endings: a book of the older format, and a document package under the older document's ending.
    const QString oldBook = dir_.file("k.Xls");
    ASSERT_TRUE(QFile::copy(testutil::fixturesDir() + QStringLiteral("/import/teachers.xls"), oldBook));
    const QString oldDoc = dir_.file("k2.DOC");
    ASSERT_TRUE(QFile::copy(doc, oldDoc));
    QDir().mkpath(dir_.file("school"));
    testutil::writeFile(dir_.file("school/param.dbf"),
                        srcfiles::dbf({{"c_param", 'C', 30}, {"i_ptid", 'N', 6}}, {{"Спортзал", "100905"}}));
    const QString school = dir_.file("school/school.DBC");
    const struct {
        const char* name;
        QString path;
        int kind;  // the reference book imported into
        QStringList names;
        int kept;
    } cases[] = {
        {"a workbook", book, 7, {QStringLiteral("Алгебры")}, TypeSpreadsheet},
        {"a document", doc, 7, {QStringLiteral("Биологии")}, TypeDocument},
        {"a database of the program", other, 7, {QStringLiteral("Вокала")}, TypeDatabase},
        {"an older workbook", oldBook, 3, {QStringLiteral("12"), QStringLiteral("13")}, TypeSpreadsheet},
        {"a document under the older ending", oldDoc, 7, {QStringLiteral("Биологии")}, TypeDocument},
        {"a school-management database", school, 4, {QStringLiteral("Спортзал")}, TypeDirector},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TipSpr = qint16(c.kind);
        EXPECT_EQ(namesShownFor(c.path, 0), c.names);
        EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("frmImpFltr")), QString::number(c.kept));
    }
}

TEST_F(ImportDb, TheDialogPreselectsTheTypeChosenLast) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const struct {
        const char* stored;  // nullptr: never stored
        int preselected;
    } cases[] = {{nullptr, 1}, {"4", 4}, {"5", 5}, {"не число", 1}};  // a stored word reads as never stored
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        if (c.stored)
            settings::SaveSetting(QStringLiteral("User"), QStringLiteral("frmImpFltr"), QString::fromUtf8(c.stored));
        else
            settings::DeleteSetting(QStringLiteral("User"), QStringLiteral("frmImpFltr"));
        ui::Script script{ui::text(QString())};
        RunImport();
        ASSERT_EQ(script.asked().size(), 1u);
        EXPECT_EQ(script.asked()[0].kind, ui::Kind::OpenFile);
        EXPECT_EQ(script.asked()[0].filterIndex, c.preselected);
    }
}

TEST_F(ImportDb, AFileOfNoKnownTypeIsToldNotClosedSilently) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    // An ending the import does not read, and no ending at all.
    for (const char* name : {"k.dat", "кафедры"}) {
        SCOPED_TRACE(name);
        SetStatusText(QString());
        const QString p = write(QString::fromUtf8(name), QByteArray("Наименование\nа\n"));
        ui::Script script{ui::file(p, 0), ui::button(ui::vbOK)};
        RunImport();
        EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Тип файла не известен. Выберите тип файла в списке "
                                                                "окна \"Импорт\" и повторите импорт.")});
        EXPECT_EQ(script.asked()[1].style, ui::vbExclamation);
        EXPECT_EQ(StatusText(), QStringLiteral("Файл не был открыт."));
    }
}

// A reader failure that closes the import (a school-management folder without its tables; a kind that program has
// no data for) shows its message and no dialog, and the status bar no longer says the data is being loaded.
TEST_F(ImportDb, AReaderThatClosesTheImportShowsNoDialogAndSaysItWasNotDone) {
    const QString empty = dir_.file("empty");
    QDir().mkpath(empty);
    const struct {
        const char* name;
        qint16 kind;
        QString message;  // the beginning of the one message box
    } cases[] = {
        {"no tables", 6, QStringLiteral("Произошла непредвиденная ошибка: 3078 ")},
        {"no data for the kind", 12,
         QStringLiteral("В программе \"Директор\" не содержится информация для этого справочника. Импорт невозможен.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testutil::Override<qint16> tipSprKept(TipSpr, c.kind);
        SetStatusText(QString());
        ui::Script script{ui::file(empty + QStringLiteral("/x.dbc"), TypeDirector), ui::button(ui::vbOK)};
        RunImport();
        EXPECT_EQ(script.unanswered(), 0u);
        ASSERT_EQ(script.messages().size(), 1);
        EXPECT_TRUE(script.messages()[0].startsWith(c.message)) << script.messages()[0].toStdString();
        EXPECT_EQ(StatusText(), QStringLiteral("Импорт не был выполнен."));
    }
}

// Leaving the dialog without importing, by the keyboard, the mouse or the frame, ends the line of the loaded or
// checked rows: the status bar says the import was not done.
TEST_F(ImportDb, LeavingTheDialogWithoutImportingSaysSo) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const QString p = write("k.csv", QStringLiteral("Наименование\nа\nб\n").toUtf8());
    const struct {
        const char* name;
        std::function<void(frmImport*)> leave;
    } cases[] = {
        {"Esc", [](frmImport* f) { QTest::keyClick(f->Спр, Qt::Key_Escape); }},
        {"Отмена", [](frmImport* f) { QTest::mouseClick(f->CancelButton, Qt::LeftButton); }},
        {"Проверка, then Esc",
         [](frmImport* f) {
             QTest::mouseClick(f->CheckIt, Qt::LeftButton);
             ASSERT_EQ(StatusText(), QStringLiteral("Проверка завершена."));
             QTest::keyClick(f->Спр, Qt::Key_Escape);
         }},
        {"the frame", [](frmImport* f) { f->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = count("SPKAF");
        ui::Script script{ui::text(p), ui::dialog([&](QDialog* d) {
                              auto* f = static_cast<frmImport*>(d);
                              testutil::showActive(f);
                              EXPECT_EQ(StatusText(), QStringLiteral("Данные загружены в окно диалога."));
                              c.leave(f);
                              EXPECT_FALSE(f->isVisible());
                              return f->result();
                          })};
        RunImport();
        EXPECT_EQ(StatusText(), QStringLiteral("Импорт не был выполнен."));
        EXPECT_EQ(count("SPKAF"), before);
    }
}

// Rows picked with Ctrl and the mouse are the ones imported; one row picked is only where the cursor stands, and
// every row is imported. F1 in the dialog opens the manual.
TEST_F(ImportDb, TheRowsTheUserPicksAreTheOnesImported) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const QString p = write("k.csv", QStringLiteral("Наименование\nАлгебры\nБиологии\nВокала\nГеографии\n").toUtf8());
    struct Case {
        const char* name;
        QList<int> picked;
        QStringList imported;
    };
    const Case cases[] = {
        {"two picked", {1, 3}, {QStringLiteral("Биологии"), QStringLiteral("Географии")}},
        {"one picked", {2},
         {QStringLiteral("Алгебры"), QStringLiteral("Биологии"), QStringLiteral("Вокала"), QStringLiteral("Географии")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DB->Execute(QStringLiteral("DELETE FROM SPKAF;"));
        QStringList manual;
        ui::Script script{ui::text(p),
                          ui::dialog([&](QDialog* d) {
                              auto* f = static_cast<frmImport*>(d);
                              f->show();
                              EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
                              {
                                  ui::Script help{ui::button(ui::vbOK)};
                                  QTest::keyClick(f, Qt::Key_F1);
                                  manual = help.messages();
                              }
                              for (int r : c.picked)
                                  QTest::mouseClick(f->Спр->viewport(), Qt::LeftButton, Qt::ControlModifier,
                                                    f->Спр->visualItemRect(f->Спр->topLevelItem(r)).center());
                              QTest::mouseClick(f->OKButton, Qt::LeftButton);
                              return int(f->result());
                          }),
                          ui::button(ui::vbOK)};
        RunImport();
        EXPECT_EQ(script.messages(),
                  QStringList{QStringLiteral("Импортировано строк: %1.").arg(c.imported.size())});
        ASSERT_EQ(manual.size(), 1);
        EXPECT_TRUE(manual[0].startsWith(QStringLiteral("Руководство пользователя не найдено."))) << manual[0].toStdString();
        QStringList names;
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT NAIM FROM SPKAF ORDER BY NAIM;"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) names << rs->value(0).toString();
        EXPECT_EQ(names, c.imported);
    }
}

// Only the workload's columns sort: a click on a caption of another book's list leaves the rows in the file's order.
TEST_F(ImportDb, ACaptionClickOutsideTheWorkloadLeavesTheFileOrder) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const QString p = write("k.csv", QStringLiteral("Наименование\nВокала\nАлгебры\nГеографии\nБиологии\n").toUtf8());
    const QStringList fileOrder{QStringLiteral("Вокала"), QStringLiteral("Алгебры"), QStringLiteral("Географии"),
                                QStringLiteral("Биологии")};
    QStringList shown;
    ui::Script script{ui::text(p), ui::dialog([&](QDialog* d) {
                          auto* f = static_cast<frmImport*>(d);
                          f->show();
                          EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
                          QHeaderView* header = f->Спр->header();
                          const int section = 1;  // the first column of the book, after the sort key
                          EXPECT_FALSE(header->isSectionHidden(section));
                          const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                                          header->height() / 2);
                          QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
                          for (int r = 0; r < f->Спр->topLevelItemCount(); ++r)
                              shown << f->Спр->topLevelItem(r)->text(1);
                          QTest::mouseClick(f->CancelButton, Qt::LeftButton);
                          return int(f->result());
                      })};
    RunImport();
    EXPECT_EQ(shown, fileOrder);
}

// A department longer than its column, in a CSV file: the check says how many values will go in cut, the import
// says how many went in cut, and the usage log keeps the whole name.
TEST_F(ImportDb, AValueLongerThanItsColumnIsToldAtTheCheckAndAfterTheImport) {
    testutil::Override<qint16> tipSprKept(TipSpr, 7);
    const QString longName = QString(48, u'д') + QStringLiteral(" Гуманитарных дисциплин");
    const QString p = write("k.csv", (QStringLiteral("Наименование\n") + longName + QStringLiteral("\nа\n")).toUtf8());
    QString checkedText;
    ui::Script script{ui::text(p), ui::dialog([&](QDialog* d) {
                          auto* f = static_cast<frmImport*>(d);
                          testutil::showActive(f);
                          QTest::mouseClick(f->CheckIt, Qt::LeftButton);
                          checkedText = f->Label1[0]->text();
                          QTest::mouseClick(f->OKButton, Qt::LeftButton);
                          return f->result();
                      }),
                      ui::button(ui::vbOK)};
    RunImport();
    EXPECT_EQ(checkedText, QStringLiteral("Строк к добавлению: 2. Значений длиннее поля, которые будут обрезаны: 1."));
    EXPECT_EQ(script.messages(),
              QStringList{QStringLiteral("Импортировано строк: 2. Значений длиннее поля, записанных обрезанными: 1.")});
    EXPECT_EQ(RecCount(QStringLiteral("SELECT * FROM SPKAF WHERE NAIM=?;"), {longName.left(50)}), 1);
    EXPECT_TRUE(QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger")))).contains(longName));
}
