// CSV files as spreadsheet programs write them, imported through the dialog as a user does it: the file picked,
// "Проверка" and "OK" clicked on the shown dialog, and the rows read back from the database.
#include <sqlite3.h>

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "data/status.h"
#include "exchange/frmImport.h"
#include "import_fixture.h"
#include "override.h"
#include "platform/ui/ui.h"

using namespace imp;

namespace {

// Shows the import dialog, clicks "Проверка" and then "OK" or "Отмена", and keeps what the dialog said after
// the check and where its first visible column begins.
struct DialogRun {
    QString checked;
    int firstVisibleColumn = -1;
    int listRows = -1;
    ui::Answer answer(bool ok) {
        return ui::dialog([this, ok](QDialog* d) {
            // A message in the import window's place (a refused file) fails the test instead of being taken
            // for the window.
            auto* f = qobject_cast<frmImport*>(d);
            if (f == nullptr) {
                const auto* label = d->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
                ADD_FAILURE() << "a message came instead of the import window: "
                              << (label != nullptr ? label->text() : d->windowTitle()).toStdString();
                return int(QDialog::Rejected);
            }
            f->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(f));
            firstVisibleColumn = f->Спр->header()->logicalIndexAt(3);
            QTest::mouseClick(f->CheckIt, Qt::LeftButton);
            checked = f->Label1[0]->text();
            listRows = f->Спр->topLevelItemCount();
            QTest::mouseClick(ok ? f->OKButton : f->CancelButton, Qt::LeftButton);
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
    }
};

}  // namespace

// A workload written by a spreadsheet program: "," between fields, the caption "Всего, час." quoted (here in
// the first place, where a quote used to count as an ordinary character), a note with doubled quotes and a
// note across two lines.
TEST_F(ImportDb, CsvReadsQuotesDoubledQuotesAndLineBreaksAsSpreadsheetsWriteThem) {
    teacher(QStringLiteral("Иванов И.И."));
    group(QStringLiteral("ИС-21"));
    subject(QStringLiteral("Алгебра"));
    roomType(QStringLiteral("Лекционная"));
    add("SPTIPZ", "IDZ", {{"NAIM", QStringLiteral("Лекция")}});
    const QString text = QStringLiteral(
        "\"Всего, час.\",Преподаватель,Группа,П/г,Дисциплина,Тип аудитории,Начало,Окончание,Тип занятия,Примечание\r\n"
        "72,Иванов И.И.,ИС-21,,Алгебра,Лекционная,01.09.2026,30.12.2026,Лекция,\"Кавычки \"\"внутри\"\" тут\"\r\n"
        "# a comment line stays a comment\r\n"
        "36,Иванов И.И.,ИС-21,1,Алгебра,Лекционная,01.09.2026,30.12.2026,Лекция,\"две строки:\r\n"
        "# вторая, с запятой\"\r\n");
    testutil::Override<qint16> tipSprKept(TipSpr, 0);
    DialogRun run;
    ui::Script script{ui::file(write("load.csv", text.toUtf8()), TypeCsv), run.answer(true), ui::button(ui::vbOK)};
    RunImport();
    EXPECT_EQ(script.unanswered(), 0u);
    EXPECT_EQ(run.checked, QStringLiteral("Строк к добавлению: 2"));
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Импортировано строк: 2.")});
    auto rs =
        DB->OpenRecordset(QStringLiteral("SELECT CHSEM, IDGG, MEMO FROM SPNAGR ORDER BY IDN;"), dao::dbOpenSnapshot);
    const struct {
        int hours, subgroup;
        const char* note;
    } expected[] = {{72, 0, "Кавычки \"внутри\" тут"}, {36, 1, "две строки:\n# вторая, с запятой"}};
    for (const auto& e : expected) {
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->value("CHSEM").toInt(), e.hours);
        EXPECT_EQ(rs->value("IDGG").toInt(), e.subgroup);
        EXPECT_EQ(rs->value("MEMO").toString(), QString::fromUtf8(e.note));
        rs->MoveNext();
    }
    EXPECT_TRUE(rs->Eof());
}

// The check names what a column that may stay empty did not find, so that a teacher stored without a
// department is no surprise; the list's sort-key column is not shown at all. A department whose number another
// program stored past the file's checks, beyond the whole numbers a key can hold, is not found either.
TEST_F(ImportDb, TheCheckSaysWhichNamesItDidNotFindAndTheSortKeyColumnIsHidden) {
    add("SPKAF", "IDK", {{"NAIM", QStringLiteral("Информатики")}});
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "DROP TRIGGER IF EXISTS \"_jet_chk_SPKAF_i\"; "
                           "INSERT INTO SPKAF (IDK, NAIM) VALUES (10000000000, 'Астрономии');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const struct {
        const char* name;
        const char* file;
        const char* checked;
    } cases[] = {
        {"every department found", "Фамилия И.О.;Кафедра\nИванов И.И.;Информатики\nПетров П.П.;\n",
         "Строк к добавлению: 2"},
        {"two departments unknown, one twice",
         "Фамилия И.О.;Кафедра\nИванов И.И.;Химии\nПетров П.П.;Информатики\nСидоров С.С.;Химии\nОрлов О.О.;"
         "Физики\n",
         "Строк к добавлению: 4. Не найдены в справочниках (эти поля останутся пустыми): Кафедра \"Химии\", "
         "\"Физики\"."},
        {"more unknown departments than the line names",
         "Фамилия И.О.;Кафедра\nА;Химии\nБ;Физики\nВ;Истории\nГ;Права\nД;Музыки\nЕ;Пения\nЖ;Химии\nЗ;Танца\n",
         "Строк к добавлению: 8. Не найдены в справочниках (эти поля останутся пустыми): Кафедра \"Химии\", "
         "\"Физики\", \"Истории\", \"Права\", \"Музыки\" и ещё 2."},
        {"a department numbered beyond the whole numbers", "Фамилия И.О.;Кафедра\nИванов И.И.;Астрономии\n",
         "Строк к добавлению: 1. Не найдены в справочниках (эти поля останутся пустыми): Кафедра \"Астрономии\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TipSpr = 3;
        DialogRun run;
        ui::Script script{ui::file(write("t.csv", QByteArray(c.file)), TypeCsv), run.answer(false)};
        RunImport();
        EXPECT_EQ(script.unanswered(), 0u);
        EXPECT_EQ(run.checked, QString::fromUtf8(c.checked));
        EXPECT_EQ(run.firstVisibleColumn, 1) << "the first column shown is the first of the set";
    }
}

// The row limit holds for a file of exactly as many data rows and refuses one more; a record over two lines
// counts once.
TEST_F(ImportDb, TheRowLimitTakesItsLastRowAndRefusesTheNextOne) {
    const struct {
        const char* name;
        int type;
        const char* header;
        const char* row;
    } readers[] = {
        {"CSV", TypeCsv, "Наименование;Заметка\n", "n;\"a\nb\"\n"},
        {"text", TypeText, "Наименование\n", "n\n"},
    };
    for (const auto& r : readers) {
        for (int extra : {0, 1}) {
            SCOPED_TRACE(std::string(r.name) + (extra ? ", one past the limit" : ", at the limit"));
            QByteArray bytes = r.header;
            const QByteArray row = r.row;
            bytes.reserve(bytes.size() + row.size() * (kMaxImportRows + 1));
            for (int i = 0; i < kMaxImportRows + extra; ++i) bytes += row;
            ImportList rows;
            const LoadStatus st = LoadImportFile(write("limit.csv", bytes), r.type, set(7), rows);
            EXPECT_EQ(st, extra ? LoadStatus::TooLarge : LoadStatus::Ok);
            EXPECT_EQ(rows.size(), extra ? 0 : kMaxImportRows);
        }
    }
}
