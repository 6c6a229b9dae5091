// The export window: its lists of institutions, the 2-НК and 1-техникум runs into stand-in databases, and the
// main window's command.
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStringDecoder>
#include <QTest>
#include <functional>
#include <vector>

#include "data/globals.h"
#include "data/utils.h"
#include "exchange/frmExport.h"
#include "export_fixture.h"
#include "platform/ui/ui.h"
#include "shell/frmMain.h"

using namespace exptest;

namespace {

const QString kDone2NK = QStringLiteral("Экспорт в базу данных 2-НК выполнен успешно.");
const QString kErrors2NK = QStringLiteral("Экспорт в базу данных 2-НК выполнен с ошибками.");
const QString kDone1Teh = QStringLiteral("Экспорт в базу данных 1-техникум (распределение) выполнен успешно.");
const QString kErrors1Teh = QStringLiteral("Экспорт в базу данных 1-техникум (распределение) выполнен с ошибками.");
const QString kReplace = QStringLiteral(
    "Сведения об образавательном учереждении были занесены ранее. Экспорт может заменить ранее внесенные "
    "сведения.\r\nПродолжить? ");
const QString kChoose = QStringLiteral("Выберите наименование образовательного учреждения.");

class ExportWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(Sample::built); }
    // The two exports of the window: the target, the button that starts it, its rows' table, how many rows a run
    // writes, and what it says when it had errors.
    struct ExportRun {
        const char* name;
        dao::Database* db;
        QPushButton* button;
        const char* table;
        int rows;
        QString errors;
    };
    static std::vector<ExportRun> bothExports(frmExport& w) {
        return {{"2-НК", w.ExpDb2NK(), w.Command6, "T_DATA", 8, kErrors2NK},
                {"1-техникум", w.ExpDb1Teh(), w.Command1, "T1", 16, kErrors1Teh}};
    }
    AppFolder folder_;
};

QVariantMap rowOf(dao::Database& db, const QString& sql, const QVariantList& params) {
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot, params);
    QVariantMap row;
    if (rs->Eof()) return row;
    for (const QString& f : rs->fieldNames()) row.insert(f, rs->value(f));
    return row;
}

QVariantMap dataRow(dao::Database& db, const QString& spec, int strk) {
    return rowOf(db, QStringLiteral("SELECT * FROM T_DATA WHERE OKPO=12345 AND STRK=? AND SPEC=?;"), {strk, spec});
}

TEST_F(ExportWindow, WithoutDatabasesBothListsSayNotFoundAndExportNamesTheFile) {
    // Last year's file is not this year's.
    const QString last = QStringLiteral("micc/2nk/%1/db2nk.db").arg(QDate::currentDate().year() - 1);
    QDir().mkpath(QFileInfo(folder_.file(last)).absolutePath());
    dao::CreateDatabase(folder_.file(last))->Close();

    frmExport w;
    EXPECT_EQ(w.cmb_2nk->count(), 0);
    EXPECT_EQ(w.cmb_2nk->currentText(), QStringLiteral("< База данных не найдена >"));
    EXPECT_EQ(w.cmb_1teh->currentText(), QStringLiteral("< База данных не найдена >"));
    EXPECT_EQ(w.size(), QSize(440, 348));
    EXPECT_EQ(w.minimumSize(), w.maximumSize());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Экспорт данных"));

    ui::Script script{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    w.Command6->click();
    w.Command1->click();
    const QString year = QString::number(QDate::currentDate().year());
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_EQ(
        script.asked()[0].text,
        QStringLiteral("База данных отчета 2-НК не найдена, она должна находиться в файле: ") +
            QDir::toNativeSeparators(folder_.file(QStringLiteral("micc/2nk/") + year + QStringLiteral("/db2nk.db"))) +
            QStringLiteral(". Если программа отчета 2-НК не установлена, то установите данную программу и "
                           "повторите операцию."));
    EXPECT_EQ(script.asked()[0].style, ui::vbExclamation + ui::vbOKOnly);
    EXPECT_EQ(
        script.asked()[1].text,
        QStringLiteral("База данных отчета 1-техникум (распределение) не найдена, она должна находиться в файле: ") +
            QDir::toNativeSeparators(
                folder_.file(QStringLiteral("micc/1-tehnikum/") + year + QStringLiteral("/data_2k.db"))) +
            QStringLiteral(". Если программа отчета 1-техникум не установлена, то установите данную программу "
                           "и повторите операцию."));
}

// A reporting program's file that is there but cannot be read as its database (not a database at all; one without
// the list of institutions) offers no institution, as a missing file does, and the usage log says why.
TEST_F(ExportWindow, ATargetThatCannotBeReadOffersNoInstitutionAndIsLogged) {
    const struct {
        const char* name;
        std::function<void(const QString&)> make;
    } targets[] = {
        {"not a database", [](const QString& path) { testutil::writeFile(path, QByteArray(4096, 'x')); }},
        {"no institutions",
         [](const QString& path) {
             auto db = dao::CreateDatabase(path);
             db->Execute(QStringLiteral("CREATE TABLE T_OTHER ([A] DOUBLE)"));
             db->Close();
         }},
    };
    for (const auto& t : targets) {
        SCOPED_TRACE(t.name);
        for (const QString& path : {exportstat::Db2NKPath(), exportstat::Db1TehPath()}) {
            QFile::remove(path);
            QDir().mkpath(QFileInfo(path).absolutePath());
            t.make(path);
        }
        WriteLog(QStringLiteral("Экспорт данных"));  // a new command: what it passes over is logged afresh
        QFile::remove(folder_.file(QStringLiteral("logger")));
        {
            frmExport w;
            for (QComboBox* c : {w.cmb_2nk, w.cmb_1teh}) {
                EXPECT_EQ(c->count(), 0);
                EXPECT_EQ(c->currentIndex(), -1);
            }
        }
        const QString log = QString::fromUtf8(testutil::readFile(folder_.file(QStringLiteral("logger"))));
        EXPECT_TRUE(log.contains(QStringLiteral("frmExport.cpp"))) << log.toStdString();
    }
}

TEST_F(ExportWindow, TheInstitutionNamedExactlyAsInTheSettingsIsPreselected) {
    const QString name = settingsName();
    create2NK(
        {{7, QVariant()}, {11, QStringLiteral("Другое")}, {12345, name}, {QVariant(), QStringLiteral("Без кода")}})
        ->Close();
    create1Teh({{12345, name.toUpper()}})->Close();
    frmExport w;
    ASSERT_EQ(w.cmb_2nk->count(), 3);  // the row without a name is not listed
    EXPECT_EQ(w.cmb_2nk->currentIndex(), 1);
    EXPECT_EQ(w.cmb_2nk->itemData(1).toLongLong(), 12345);
    EXPECT_EQ(w.cmb_2nk->itemData(2).toLongLong(), 0);
    // Another letter case selects nothing.
    EXPECT_EQ(w.cmb_1teh->currentIndex(), -1);
    EXPECT_EQ(w.cmb_1teh->currentText(), QStringLiteral("< Выберите учебное заведение >"));
    ui::Script script{ui::button(ui::vbOK)};
    w.Command1->click();
    EXPECT_EQ(script.messages(), QStringList{kChoose});
    EXPECT_EQ(rowCount(*w.ExpDb1Teh(), QStringLiteral("SELECT * FROM T1;")), 0);

    // An institution without a code is refused: no rows under a wrong code.
    w.cmb_2nk->setCurrentIndex(2);
    ui::Script refused{ui::button(ui::vbOK)};
    w.Command6->click();
    EXPECT_EQ(refused.messages(),
              QStringList{QStringLiteral("Код ОКПО выбранного учебного заведения не задан или неверен.")});
    EXPECT_EQ(rowCount(*w.ExpDb2NK(), QStringLiteral("SELECT * FROM T_DATA;")), 0);
}

// A table whose copy beside the file cannot be written is named in the usage log; the other copy is written and the
// export says it had errors instead of success. So for each of the two exports.
TEST_F(ExportWindow, ACopyThatCannotBeWrittenIsLoggedAndTheExportSaysItHadErrors) {
    create2NK({{12345, settingsName()}})->Close();
    create1Teh({{12345, settingsName()}})->Close();
    frmExport w;
    const std::vector<ExportRun> cases = bothExports(w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = QFileInfo(c.db->Name()).absolutePath();
        const QString table = QString::fromLatin1(c.table);
        ASSERT_TRUE(QDir(folder).mkdir(table + QStringLiteral(".csv")));  // a folder where the copy would go
        QFile::remove(folder_.file(QStringLiteral("logger")));
        ui::Script script{ui::button(ui::vbOK)};
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(script.messages(), QStringList{c.errors});
        EXPECT_EQ(rowCount(*c.db, QStringLiteral("SELECT * FROM ") + table + u';'), c.rows);
        EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/T_INSTITUTION.csv")).isFile());
        const QStringList lines = QString::fromUtf8(testutil::readFile(folder_.file(QStringLiteral("logger"))))
                                      .split(u'\n', Qt::SkipEmptyParts)
                                      .filter(QStringLiteral("Не записан файл"));
        ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
        EXPECT_TRUE(lines[0].contains(table + QStringLiteral(".csv"))) << lines[0].toStdString();
    }
}

// The institution's particulars that cannot be written are shown, the rows are still exported, and the run says
// it had errors rather than that it was done.
TEST_F(ExportWindow, AnInstitutionRowThatCannotBeWrittenIsShownAndTheExportSaysItHadErrors) {
    for (auto create : {&create2NK, &create1Teh}) {
        auto target = (*create)({{12345, settingsName()}});
        ASSERT_EQ(sqlite3_exec(target->handle(),
                               "CREATE TRIGGER refuse BEFORE UPDATE ON T_INSTITUTION "
                               "BEGIN SELECT RAISE(ABORT, 'refused'); END;",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        target->Close();
    }
    frmExport w;
    const std::vector<ExportRun> cases = bothExports(w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Script script{ui::button(ui::vbOK), ui::button(ui::vbOK)};
        QTest::mouseClick(c.button, Qt::LeftButton);
        ASSERT_EQ(script.asked().size(), 2u) << script.messages().join(u'\n').toStdString();
        EXPECT_TRUE(script.asked()[0].text.startsWith(QStringLiteral("Необработанная ошибка: ")))
            << script.asked()[0].text.toStdString();
        EXPECT_EQ(script.asked()[1].text, c.errors);
        EXPECT_EQ(rowCount(*c.db, QStringLiteral("SELECT * FROM ") + QString::fromLatin1(c.table) + u';'), c.rows);
    }
}

// The specialties that cannot be read are shown, and either run says it had errors, not that it was done, with no
// row written. 1-техникум reads them for each of its four row numbers, and says so for each.
TEST_F(ExportWindow, SpecialtiesThatCannotBeReadAreShownAndEitherExportSaysItHadErrors) {
    create2NK({{12345, settingsName()}})->Close();
    create1Teh({{12345, settingsName()}})->Close();
    frmExport w;
    const std::vector<ExportRun> cases = bothExports(w);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int reads = c.table == std::string("T1") ? 4 : 1;
        DB->BeginTrans();
        ASSERT_EQ(
            sqlite3_exec(DB->handle(), "ALTER TABLE SPOTD RENAME COLUMN KOD TO KOD_GONE;", nullptr, nullptr, nullptr),
            SQLITE_OK);
        ui::Script script;
        for (int i = 0; i <= reads; ++i) script.add(ui::button(ui::vbOK));
        QTest::mouseClick(c.button, Qt::LeftButton);
        DB->Rollback();
        ASSERT_EQ(script.asked().size(), size_t(reads + 1)) << script.messages().join(u'\n').toStdString();
        for (int i = 0; i < reads; ++i)
            EXPECT_TRUE(script.asked()[i].text.startsWith(QStringLiteral("Необработанная ошибка: ")))
                << script.asked()[i].text.toStdString();
        EXPECT_EQ(script.asked()[reads].text, c.errors);
        EXPECT_EQ(rowCount(*c.db, QStringLiteral("SELECT * FROM ") + QString::fromLatin1(c.table) + u';'), 0);
    }
}

// The institution's code is the whole number the reporting program stored, its fraction left aside; a code below one
// is no code: the export is refused. A name typed into the list over the chosen one selects no institution either.
TEST_F(ExportWindow, AnInstitutionIsExportedOnlyUnderACodeAndAsChosenFromTheList) {
    const struct {
        const char* name;
        QVariant stored;
        qint64 code;  // 0: refused
    } cases[] = {
        {"a whole number", 4200.0, 4200},
        {"a fraction", 12345.75, 12345},
        {"below zero", -12345.0, 0},
        {"zero", 0.0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        create2NK({{c.stored, settingsName()}})->Close();
        {
            frmExport w;
            w.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
            ASSERT_EQ(w.cmb_2nk->currentIndex(), 0);
            ui::Script script{ui::button(ui::vbOK)};
            QTest::mouseClick(w.Command6, Qt::LeftButton);
            if (c.code) {
                EXPECT_EQ(script.messages(), QStringList{kDone2NK});
                EXPECT_EQ(rowCount(*w.ExpDb2NK(), QStringLiteral("SELECT * FROM T_DATA WHERE OKPO=?;"), {c.code}),
                          8);
            } else {
                EXPECT_EQ(script.messages(),
                          QStringList{QStringLiteral("Код ОКПО выбранного учебного заведения не задан или неверен.")});
                EXPECT_EQ(rowCount(*w.ExpDb2NK(), QStringLiteral("SELECT * FROM T_DATA;")), 0);
            }
        }
        ASSERT_TRUE(QFile::remove(exportstat::Db2NKPath()));
    }

    create2NK({{12345, settingsName()}})->Close();
    frmExport w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QTest::mouseClick(w.cmb_2nk->lineEdit(), Qt::LeftButton);
    QTest::keyClick(w.cmb_2nk->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(w.cmb_2nk->lineEdit(), QStringLiteral("College 2"));
    ASSERT_EQ(w.cmb_2nk->currentText(), QStringLiteral("College 2"));
    ui::Script script{ui::button(ui::vbOK)};
    QTest::mouseClick(w.Command6, Qt::LeftButton);
    EXPECT_EQ(script.messages(), QStringList{kChoose});
    EXPECT_EQ(rowCount(*w.ExpDb2NK(), QStringLiteral("SELECT * FROM T_DATA;")), 0);
}

// The copy of a table beside the file holds each value as a spreadsheet reads it back: a date alone as a date, a
// date with its time with the time, a yes-or-no column as -1 or 0, Null as nothing, and a text holding the
// separator, a quote or a line break in quotes, its quotes doubled.
TEST_F(ExportWindow, TheCopyBesideTheFileWritesEachValueAsASpreadsheetReadsIt) {
    {
        auto target = create2NK({{12345, settingsName()}, {7, QStringLiteral("Колледж \"Юг\"; филиал")}});
        target->Execute(QStringLiteral("ALTER TABLE T_INSTITUTION ADD COLUMN [Filial] BIT"));
        target->Execute(QStringLiteral("ALTER TABLE T_INSTITUTION ADD COLUMN [Opened] DATETIME"));
        target->Execute(QStringLiteral("UPDATE T_INSTITUTION SET Filial=?, Opened=?, Post=? WHERE OKPO=7;"),
                        {true, QDateTime(QDate(2026, 9, 1), QTime(8, 30, 5)), QStringLiteral("ул. Мира, 1\r\nкаб. 2")});
        target->Execute(QStringLiteral("UPDATE T_INSTITUTION SET Filial=? WHERE OKPO=12345;"), {false});
        target->Close();
    }
    frmExport w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    ui::Script script{ui::button(ui::vbOK)};
    QTest::mouseClick(w.Command6, Qt::LeftButton);
    EXPECT_EQ(script.messages(), QStringList{kDone2NK});
    const QByteArray csv =
        testutil::readFile(QFileInfo(w.ExpDb2NK()->Name()).absolutePath() + QStringLiteral("/T_INSTITUTION.csv"));
    QStringDecoder cp1251("windows-1251");
    const QString text = cp1251(csv);
    const QString at = [](const char* name) { return rsRasp->value(QString::fromLatin1(name)).toString(); }("ADR");
    // The sample's name holds quotes: it is written in quotes, its own doubled.
    ASSERT_TRUE(settingsName().contains(u'"'));
    const QString own = QStringList{QStringLiteral("12345"),
                                    u'"' + QString(settingsName()).replace(u'"', QStringLiteral("\"\"")) + u'"',
                                    rsRasp->value(QStringLiteral("DIR_FIO")).toString(),
                                    rsRasp->value(QStringLiteral("OTV_D")).toString(),
                                    rsRasp->value(QStringLiteral("OTV_FIO")).toString(),
                                    QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                                    at,
                                    QStringLiteral("0"),
                                    QString()}
                            .join(u';');
    EXPECT_EQ(text, QStringLiteral("OKPO;Name;pole1;pole2;pole3;pole5;Post;Filial;Opened\r\n") + own +
                        QStringLiteral("\r\n7;\"Колледж \"\"Юг\"\"; филиал\";;;;;\"ул. Мира, 1\r\nкаб. 2\";-1;"
                                       "01.09.2026 08:30:05\r\n"));
}

TEST_F(ExportWindow, TwoNKFirstRunAddsRowsThenReplacesAfterOneQuestion) {
    create2NK({{12345, settingsName()}})->Close();
    frmExport w;
    dao::Database& db = *w.ExpDb2NK();
    const QString spec1 = kodOf(1);
    {
        ui::Script script{ui::button(ui::vbOK)};
        w.Command6->click();
        EXPECT_EQ(script.messages(), QStringList{kDone2NK});
    }
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T_DATA;")), 8);
    const QVariantMap row = dataRow(db, spec1, 2);
    const QList<QPair<const char*, int>> expected = {{"GR1", 11}, {"GR2", 11},  {"GR3", 4},  {"GR4", 5}, {"GR5", 11},
                                                     {"GR6", 14}, {"GR7", 2},   {"GR8", 0},  {"GR9", 0}, {"GR10", 32},
                                                     {"GR11", 9}, {"GR12", 12}, {"GR18", 16}};
    for (const auto& [column, value] : expected)
        EXPECT_EQ(row.value(QString::fromLatin1(column)).toInt(), value) << column;
    EXPECT_EQ(dataRow(db, spec1, 1).value(QStringLiteral("GR1")).toInt(), 5);
    const QVariantMap inst = rowOf(db, QStringLiteral("SELECT * FROM T_INSTITUTION WHERE OKPO=12345;"), {});
    EXPECT_EQ(inst.value(QStringLiteral("pole1")), rsRasp->value(QStringLiteral("DIR_FIO")));
    EXPECT_EQ(inst.value(QStringLiteral("pole5")).toDate(), QDate::currentDate());

    // The tables are also written as CSV beside the file.
    const QByteArray csv = testutil::readFile(QFileInfo(db.Name()).absolutePath() + QStringLiteral("/T_DATA.csv"));
    QStringDecoder cp1251("windows-1251");
    const QStringList lines = QString(cp1251(csv)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("OKPO;VO;RAZDEL_ID;STRK;SPEC;GR1;")));
    EXPECT_TRUE(QFile::exists(QFileInfo(db.Name()).absolutePath() + QStringLiteral("/T_INSTITUTION.csv")));

    // Again: one question; Yes rewrites every row.
    db.Execute(QStringLiteral("UPDATE T_DATA SET GR12=99;"));
    {
        ui::Script script{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        w.Command6->click();
        EXPECT_EQ(script.messages(), (QStringList{kReplace, kDone2NK}));
        EXPECT_EQ(script.asked()[0].style, ui::vbYesNo);
    }
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T_DATA;")), 8);
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T_DATA WHERE GR12=99;")), 0);
    EXPECT_EQ(dataRow(db, spec1, 2).value(QStringLiteral("GR12")).toInt(), 12);

    // No stops at the first existing row; the rows written before it stay.
    db.Execute(QStringLiteral("DELETE FROM T_DATA WHERE SPEC=?;"), {spec1});
    db.Execute(QStringLiteral("UPDATE T_DATA SET GR12=99;"));
    {
        ui::Script script{ui::button(ui::vbNo)};
        w.Command6->click();
        EXPECT_EQ(script.messages(), QStringList{kReplace});
    }
    EXPECT_EQ(dataRow(db, spec1, 1).value(QStringLiteral("GR12")).toInt(), 12);
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T_DATA WHERE GR12=99;")), 6);
}

TEST_F(ExportWindow, TwoNKSkipsNullCodesAndReportsARefusedRow) {
    // A code wider than 32 bits travels whole.
    const qint64 code = 98765432101;
    auto target = create2NK({{double(code), settingsName()}});
    refuseInserts(*target, QStringLiteral("T_DATA"),
                  QStringLiteral("NEW.SPEC = '") + kodOf(3) + QStringLiteral("' AND NEW.STRK = 2"));
    target->Close();
    DB->BeginTrans();
    DB->Execute(QStringLiteral("UPDATE SPOTD SET KOD=Null WHERE IDO=4;"));
    frmExport w;
    ui::Script script{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    w.Command6->click();
    DB->Rollback();
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_TRUE(script.asked()[0].text.startsWith(QStringLiteral("Необработанная ошибка: ")));
    EXPECT_EQ(script.asked()[0].style, ui::vbExclamation);
    EXPECT_EQ(script.asked()[1].text, kErrors2NK);
    // Specialties 1 and 2 in full, specialty 3 without its refused row, specialty 4 (no code) none.
    EXPECT_EQ(rowCount(*w.ExpDb2NK(), QStringLiteral("SELECT * FROM T_DATA;")), 5);
    EXPECT_EQ(rowCount(*w.ExpDb2NK(), QStringLiteral("SELECT * FROM T_DATA WHERE OKPO=?;"), {code}), 5);
}

// A row found again whose replacement the target refuses as a duplicate of another of its keys (here a rule of
// the target that records each replaced row of specialty 3 under a key it already holds): the error is shown,
// that row keeps what it held, the other rows are replaced and the run says it had errors.
TEST_F(ExportWindow, TwoNKAReplacementRefusedAsADuplicateIsShownAndTheRestReplaced) {
    create2NK({{12345, settingsName()}})->Close();
    frmExport w;
    dao::Database& db = *w.ExpDb2NK();
    {
        ui::Script script{ui::button(ui::vbOK)};
        w.Command6->click();
        ASSERT_EQ(script.messages(), QStringList{kDone2NK});
    }
    db.Execute(QStringLiteral("UPDATE T_DATA SET GR12=99;"));
    const QString sql = QStringLiteral(
                            "CREATE TABLE GUARD (X TEXT PRIMARY KEY); INSERT INTO GUARD VALUES ('taken'); "
                            "CREATE TRIGGER guard BEFORE UPDATE ON T_DATA WHEN NEW.SPEC = '") +
                        kodOf(3) + QStringLiteral("' AND NEW.STRK = 2 BEGIN INSERT INTO GUARD VALUES ('taken'); END;");
    ASSERT_EQ(sqlite3_exec(db.handle(), sql.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    ui::Script script{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbOK)};
    w.Command6->click();
    ASSERT_EQ(script.asked().size(), 3u) << script.messages().join('\n').toStdString();
    EXPECT_EQ(script.asked()[0].text, kReplace);
    EXPECT_TRUE(script.asked()[1].text.startsWith(QStringLiteral("Необработанная ошибка: ")))
        << script.asked()[1].text.toStdString();
    EXPECT_EQ(script.asked()[2].text, kErrors2NK);
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T_DATA;")), 8);
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T_DATA WHERE GR12=99;")), 1);
    EXPECT_EQ(dataRow(db, kodOf(3), 2).value(QStringLiteral("GR12")).toInt(), 99);
    EXPECT_EQ(dataRow(db, kodOf(1), 2).value(QStringLiteral("GR12")).toInt(), 12);
}

TEST_F(ExportWindow, OneTehnikumWritesFourRowsPerSpecialtyAndReplacesKeepingKeys) {
    create1Teh({{12345, settingsName()}})->Close();
    frmExport w;
    dao::Database& db = *w.ExpDb1Teh();
    const QString spec1 = kodOf(1);
    {
        ui::Script script{ui::button(ui::vbOK)};
        w.Command1->click();
        EXPECT_EQ(script.messages(), QStringList{kDone1Teh});
    }
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1;")), 16);
    for (const int row : {2, 3, 5, 6}) {
        const QVariantMap r =
            rowOf(db, QStringLiteral("SELECT * FROM T1 WHERE ID_Object=12345 AND ID_Row=? AND SPEC=?;"), {row, spec1});
        ASSERT_FALSE(r.isEmpty()) << row;
        EXPECT_EQ(r.value(QStringLiteral("ID_VO")).toInt(), 1);
        EXPECT_EQ(r.value(QStringLiteral("ID_Section")).toInt(), 1);
        if (row == 3 || row == 6) {
            EXPECT_EQ(r.value(QStringLiteral("p1")).toInt(), 11) << row;
            EXPECT_EQ(r.value(QStringLiteral("P2")).toInt(), 4) << row;
        } else {
            EXPECT_TRUE(r.value(QStringLiteral("p1")).isNull()) << row;
        }
    }
    db.Execute(QStringLiteral("UPDATE T1 SET p1=99 WHERE ID_Row=6;"));
    {
        ui::Script script{ui::button(ui::vbYes), ui::button(ui::vbOK)};
        w.Command1->click();
        EXPECT_EQ(script.messages(), (QStringList{kReplace, kDone1Teh}));
    }
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1;")), 16);
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1 WHERE p1=99;")), 0);
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1 WHERE ID_Object=12345 AND ID_VO=1 AND ID_Section=1;")), 16);
}

// No to the question of 1-техникум stops the run at the first row found again: the rows before it are written, that
// row and the later ones keep what they held, and no result is claimed.
TEST_F(ExportWindow, OneTehnikumNoToTheQuestionStopsWithoutAResult) {
    create1Teh({{12345, settingsName()}})->Close();
    frmExport w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    dao::Database& db = *w.ExpDb1Teh();
    {
        ui::Script script{ui::button(ui::vbOK)};
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        ASSERT_EQ(script.messages(), QStringList{kDone1Teh});
    }
    // Row 2 of the first specialty is new again; every other row is there with a changed figure.
    db.Execute(QStringLiteral("DELETE FROM T1 WHERE ID_Row=2 AND SPEC=?;"), {kodOf(1)});
    db.Execute(QStringLiteral("UPDATE T1 SET p1=99;"));
    ui::Script script{ui::button(ui::vbNo)};
    QTest::mouseClick(w.Command1, Qt::LeftButton);
    EXPECT_EQ(script.messages(), QStringList{kReplace});
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1;")), 16);
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1 WHERE p1=99;")), 15);
}

TEST_F(ExportWindow, OneTehnikumFailureInRowThreeStillExportsRowsFiveAndSix) {
    auto target = create1Teh({{12345, settingsName()}});
    refuseInserts(*target, QStringLiteral("T1"), QStringLiteral("NEW.ID_Row = 3 AND NEW.SPEC = '") + kodOf(2) + u'\'');
    target->Close();
    frmExport w;
    ui::Script script{ui::button(ui::vbOK), ui::button(ui::vbOK)};
    w.Command1->click();
    ASSERT_EQ(script.asked().size(), 2u);
    EXPECT_TRUE(script.asked()[0].text.startsWith(QStringLiteral("Необработанная ошибка: ")));
    EXPECT_EQ(script.asked()[1].text, kErrors1Teh);
    dao::Database& db = *w.ExpDb1Teh();
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1 WHERE ID_Row=2;")), 4);
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1 WHERE ID_Row=3;")), 1);  // the later specialties too
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1 WHERE ID_Row=5;")), 4);
    EXPECT_EQ(rowCount(db, QStringLiteral("SELECT * FROM T1 WHERE ID_Row=6;")), 4);
}

TEST_F(ExportWindow, HelpButtonAndF1OpenTheManual) {
    frmExport w;  // no manual in the program folder: the opener says where it should be
    ui::Script script{ui::button(ui::vbOK), ui::button(ui::vbOK), ui::button(ui::vbOK)};
    w.Command5->click();
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&w, &f1);
    QKeyEvent fromList(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(w.cmb_2nk, &fromList);
    QKeyEvent other(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(&w, &other);
    ASSERT_EQ(script.messages().size(), 3);
    for (const QString& m : script.messages())
        EXPECT_TRUE(m.startsWith(QStringLiteral("Руководство пользователя не найдено."))) << m.toStdString();
}

TEST_F(ExportWindow, TheFileMenuCommandOpensTheWindow) {
    create2NK({{12345, settingsName()}})->Close();
    InstallExport();
    auto* main = new frmMain;
    main->show();
    main->Click(QStringLiteral("mnuFileExport"));
    frmExport* w = nullptr;
    int found = 0;
    for (QMdiSubWindow* sub : main->LoadedWindows())
        if (sub->widget() && sub->widget()->windowTitle() == QStringLiteral("Экспорт данных")) {
            ++found;
            w = qobject_cast<frmExport*>(sub->widget());
        }
    ASSERT_EQ(found, 1);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->ExpDb2NK());
    // "Закрыть" unloads the window, and the reporting program's file is let go with it.
    QPointer<frmExport> alive = w;
    w->Command4->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_TRUE(main->LoadedWindows().isEmpty());
    delete main;
    UnregisterChildWindow(QStringLiteral("frmExport"));
}

}  // namespace
