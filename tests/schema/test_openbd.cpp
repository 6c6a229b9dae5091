#include <gtest/gtest.h>

#include <sqlite3.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "data/globals.h"
#include "data/openbd.h"
#include "data/openbd_quiet.h"
#include "data/schema.h"
#include "foreignsql.h"
#include "override.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "testutil.h"

namespace {

using DbPtr = std::unique_ptr<dao::Database>;

DbPtr openDb(const QString& path) {
    auto db = std::make_unique<dao::Database>();
    db->Open(path, dao::dbExclusive);
    return db;
}

// The values of one column of a query, in row order, as texts ("" for Null).
QStringList column(dao::Database& db, const QString& sql, const QString& name) {
    QStringList out;
    auto rs = db.OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) out << rs->value(name).toString();
    return out;
}

QVariant first(dao::Database& db, const QString& table, const QString& name) {
    auto rs = db.OpenRecordset(table, dao::dbOpenSnapshot);
    return rs->Eof() ? QVariant() : rs->value(name);
}

int rows(dao::Database& db, const QString& table) {
    return column(db, "SELECT * FROM " + table, db.TableDefs[table].Fields[0].Name).size();
}

const dao::Field* field(const dao::TableDef& td, const QString& name) {
    for (const dao::Field& f : td.Fields)
        if (f.Name.compare(name, Qt::CaseInsensitive) == 0) return &f;
    return nullptr;
}

bool hasIndex(dao::Database& db, const QString& table, const QString& name, const QString& fields) {
    for (const dao::Index& i : db.TableDefs[table].Indexes)
        if (i.Name == name && i.Fields == fields) return true;
    return false;
}

// Structure and contents of a whole file, one line per column, index and row.
QStringList dump(const QString& path) {
    DbPtr db = openDb(path);
    QStringList out;
    QStringList names = db->TableDefs.names();
    names.sort(Qt::CaseInsensitive);
    for (const QString& t : names) {
        const dao::TableDef td = db->TableDefs[t];
        for (const dao::Field& f : td.Fields)
            out << QStringLiteral("%1.%2 %3/%4/%5").arg(t, f.Name).arg(f.Type).arg(f.Size).arg(f.Attributes);
        for (const dao::Index& i : td.Indexes)
            out << QStringLiteral("%1 index %2 %3 %4").arg(t, i.Name, i.Fields).arg(i.Primary);
        auto rs = db->OpenRecordset(t, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            QStringList values;
            for (int c = 0; c < rs->FieldCount(); ++c) values << rs->value(c).toString();
            out << t + QStringLiteral(" row ") + values.join(u'|');
        }
    }
    return out;
}

class OpenBDTest : public ::testing::Test {
    testutil::Override<int> chasUrKept_{ChasUr};  // set by SetUp; new columns take it as their first value

protected:
    void SetUp() override {
        path = dir.file(QStringLiteral("Тест.db"));
        setOpenBDProgramEnd([this] { ++programEnds; });
        ChasUr = 2;
    }
    void TearDown() override { setOpenBDProgramEnd(nullptr); }

    // A new file as the create call leaves it.
    void createFile() {
        ui::Script s;
        ASSERT_TRUE(OpenBD(path, true));
        ASSERT_TRUE(s.asked().empty());
    }
    // A file as earlier versions made a new one: the fifteen first tables and the settings row, all the rest left
    // to its first opening.
    void createFirstTablesFile() {
        dao::Database db;
        db.Create(path);
        for (const QString& sql : schema::creationScript()) db.Execute(sql);
        const int year = QDate::currentDate().year();
        db.Execute("INSERT INTO RASP (DATNT, DATKT, DATR, VEROS) VALUES (?, ?, ?, 1)",
                   {QDate(year, 9, 1), QDate(year, 12, 31), QDate(year, 9, 1)});
        db.Close();
    }
    // A new file after its first opening: complete and stamped.
    void createAndOpen() {
        createFile();
        ui::Script s;
        ASSERT_TRUE(OpenBD(path, false));
        ASSERT_TRUE(s.asked().empty()) << s.messages().join(u'\n').toStdString();
    }
    // Opens expecting exactly the given messages; returns the result.
    bool openExpecting(const QStringList& messages, const QList<int>& styles = {}) {
        ui::Script s;
        for (qsizetype i = 0; i < messages.size(); ++i) s.add(ui::button(ui::vbOK));
        const bool result = OpenBD(path, false);
        EXPECT_EQ(s.messages(), messages);
        for (qsizetype i = 0; i < styles.size() && i < qsizetype(s.asked().size()); ++i)
            EXPECT_EQ(s.asked()[i].style, styles[i]) << i;
        return result;
    }

    testutil::TempAppDir dir;
    QString path;
    int programEnds = 0;
};

const QString kExclusive = QStringLiteral(
    " требуется монопольный доступ. Закройте все программы, использующие эту базу данных, после чего запустите "
    "программу \"Ливорта-расписание\" заново.");

}  // namespace

TEST_F(OpenBDTest, CreateMakesEveryTableAndTheSettingsRow) {
    createFile();
    DbPtr db = openDb(path);
    EXPECT_EQ(db->TableDefs.Count(), 24);
    EXPECT_EQ(rows(*db, "SPVID"), 4);
    const int year = QDate::currentDate().year();
    EXPECT_EQ(rows(*db, "RASP"), 1);
    EXPECT_EQ(first(*db, "RASP", "IDR").toInt(), 1);
    EXPECT_EQ(first(*db, "RASP", "DATNT").toDate(), QDate(year, 9, 1));
    EXPECT_EQ(first(*db, "RASP", "DATR").toDate(), QDate(year, 9, 1));
    EXPECT_EQ(first(*db, "RASP", "DATKT").toDate(), QDate(year, 12, 31));
    EXPECT_EQ(first(*db, "RASP", "VEROS").toInt(), 1);
    EXPECT_EQ(first(*db, "RASP", "KN").toInt(), 2);
    // Every listed index came through with its field string, HOLI's without the primary option.
    EXPECT_TRUE(hasIndex(*db, "UROKI", "Zapret", "-ZP;+DAT"));
    EXPECT_FALSE(db->TableDefs["HOLI"].Indexes["PrimaryKey"].Primary);
    EXPECT_TRUE(db->TableDefs["MONTH"].Indexes["PrimaryKey"].Primary);
}

// A new file is made whole at once; it must be exactly what the first opening makes of a file of the first tables:
// every column with its type, size and attributes in the same order, every index in the same order, the same rows,
// and the same declarations in the engine.
TEST_F(OpenBDTest, ANewFileIsWhatTheFirstOpeningMakesOfTheFirstTables) {
    const auto engineSchema = [](const QString& file) {
        QStringList out;
        sqlite3* h = nullptr;
        EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(h,
                           "SELECT m.type, m.name, p.cid, p.name, p.type, p.\"notnull\", p.dflt_value, p.pk, "
                           "CASE WHEN m.type = 'trigger' THEN m.sql END FROM sqlite_master m LEFT JOIN "
                           "pragma_table_info(m.name) p ORDER BY m.type, m.name, p.cid",
                           -1, &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW) {
            QStringList values;
            for (int c = 0; c < 9; ++c)
                values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
            out << values.join(u'|');
        }
        sqlite3_finalize(st);
        // The layer's catalog row for row, indexes in the order they were made.
        for (const char* sql : {"SELECT tkey, ckey, tbl, name, type, size, attributes FROM _jet_columns ORDER BY "
                                "tkey, ckey",
                                "SELECT tkey, ikey, tbl, name, fields, is_primary, is_unique, required, "
                                "ignore_nulls, sqlite_name FROM _jet_indexes ORDER BY id"}) {
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            while (sqlite3_step(st) == SQLITE_ROW) {
                QStringList values;
                for (int c = 0; c < sqlite3_column_count(st); ++c)
                    values << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c)));
                out << values.join(u'|');
            }
            sqlite3_finalize(st);
        }
        sqlite3_close(h);
        return out;
    };
    createFirstTablesFile();
    {
        ui::Script s;
        ASSERT_TRUE(OpenBD(path, false));
    }
    const QStringList upgraded = dump(path) + engineSchema(path);
    const QString oldPath = path;
    path = dir.file(QStringLiteral("Новый.db"));
    createAndOpen();
    const QStringList made = dump(path) + engineSchema(path);
    QStringList differences;
    for (qsizetype i = 0; i < std::max(upgraded.size(), made.size()); ++i)
        if (upgraded.value(i) != made.value(i)) differences << upgraded.value(i) + "  ≠  " + made.value(i);
    EXPECT_TRUE(differences.isEmpty()) << differences.mid(0, 10).join(u'\n').toStdString();
    EXPECT_GT(made.size(), 400);
    QFile::remove(oldPath);
}

// A new file is made in one pass: its catalog is read back from the file once all its tables and indexes stand,
// not after each of them (the new connection reads it once more as it opens).
TEST_F(OpenBDTest, ANewFileReadsItsCatalogBackOnce) {
    ui::Script s;
    const int before = dao::CatalogReads();
    ASSERT_TRUE(OpenBD(path, true));
    EXPECT_LE(dao::CatalogReads() - before, 2);
}

TEST_F(OpenBDTest, CreateOverAnExistingFileFailsAndLeavesItAlone) {
    testutil::writeFile(path, "keep me");
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_FALSE(OpenBD(path, true));
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith("Произошла непредвиденная ошибка при создании файла базы данных: 3204 "))
        << s.messages()[0].toStdString();
    EXPECT_EQ(s.asked()[0].style, ui::vbCritical);
    EXPECT_EQ(testutil::readFile(path), "keep me");
}

TEST_F(OpenBDTest, FirstOpeningCompletesANewFile) {
    createAndOpen();
    DbPtr db = openDb(path);
    EXPECT_EQ(db->TableDefs.Count(), 24);
    for (const QString& t : schema::allTableNames()) EXPECT_TRUE(db->TableDefs.contains(t)) << t.toStdString();

    // Every column of the lists, with its type, size and attribute value, in list order.
    for (std::span<const schema::Table> stage : {schema::stageOne(), schema::stageTwo()})
        for (const schema::Table& t : stage) {
            const dao::TableDef td = db->TableDefs[t.name];
            ASSERT_EQ(td.Fields.Count(), qsizetype(t.columns.size())) << t.name;
            for (qsizetype i = 0; i < td.Fields.Count(); ++i) {
                const schema::Column& c = t.columns[i];
                const dao::Field& f = td.Fields[int(i)];
                EXPECT_EQ(f.Name, QLatin1String(c.name)) << t.name;
                EXPECT_EQ(f.Type, c.type) << t.name << "." << c.name;
                if (c.type != schema::dbMemo) {
                    EXPECT_EQ(f.Size, c.size) << t.name << "." << c.name;
                    EXPECT_EQ(f.Attributes, c.attr) << t.name << "." << c.name;
                }
            }
        }

    // The settings row: creation values, the defaults of the added columns, the stamp.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(rows(*db, "RASP"), 1);
    EXPECT_EQ(first(*db, "RASP", "DATNT").toDate(), QDate(year, 9, 1));
    const struct {
        const char* column;
        QVariant value;
    } settings[] = {
        {"KN", 2},        {"DN", 6},       {"URMAX", 4},        {"MAXAV", 4}, {"MINAV", 1},    {"MAXPGG", 2},
        {"URNUL", false}, {"PrZap", true}, {"DEL_STR", true},   {"RD_SC", 4}, {"URPR_DAY", 0}, {"REF", 0},
        {"AREF", true},   {"ASEC", 10},    {"ULAST", true},     {"UDAY", 14}, {"MNJ", 2},      {"NewRaspMetod", false},
        {"appMajor", 7},  {"appMinor", 0}, {"appRevision", 12}, {"VEROS", 1},
    };
    for (const auto& s : settings) EXPECT_EQ(first(*db, "RASP", s.column).toString(), s.value.toString()) << s.column;
    for (const char* empty : {"NAIM", "DIR_D", "DIR_FIO", "OTV_D", "OTV_FIO", "ADR"})
        EXPECT_TRUE(first(*db, "RASP", empty).isNull()) << empty;

    // First rows of the later tables.
    EXPECT_EQ(column(*db, "SELECT * FROM SPPRIH ORDER BY IDI", "IDI").join(u','), "1,2,3,4,5,6,7,8,9,10");
    {
        auto rs = db->OpenRecordset("SELECT * FROM SPPRIH WHERE IDI=6", dao::dbOpenSnapshot);
        EXPECT_EQ(rs->value("NAIM").toString(), "Учебный отпуск");
        EXPECT_EQ(rs->value("TABEL").toString(), "ОУ");
        EXPECT_TRUE(rs->value("ALLDAY").toBool());
        EXPECT_FALSE(rs->value("RABDAY").toBool());
    }
    EXPECT_TRUE(column(*db, "SELECT * FROM SPPRIH WHERE IDI=1", "TABEL").value(0).isEmpty());
    EXPECT_EQ(column(*db, "SELECT * FROM SPTIPZ ORDER BY IDZ", "shname"), (QStringList{"Лек", "Пр", "Сем"}));
    EXPECT_EQ(column(*db, "SELECT * FROM SPTIPG ORDER BY IDF", "NAIM"), (QStringList{"Бюджет", "Внебюджет"}));
    EXPECT_EQ(column(*db, "SELECT * FROM USERS ORDER BY IDU", "ROLE"), (QStringList{"0", "1", "2"}));
    EXPECT_EQ(column(*db, "SELECT * FROM USERS WHERE PSSW Is Null", "IDU").size(), 3);
    EXPECT_EQ(column(*db, "SELECT * FROM SPVID ORDER BY IDV", "NAIM").value(1), "Очно-заочное (вечернее) обучение");
    EXPECT_EQ(rows(*db, "SPVID"), 4);
    for (const char* empty : {"DAY_PR", "UR_TIME", "SPSTUD"}) EXPECT_EQ(rows(*db, empty), 0) << empty;
    {
        auto rs = db->OpenRecordset("SPRASP", dao::dbOpenSnapshot);
        ASSERT_FALSE(rs->Eof());
        EXPECT_EQ(rs->value("IDR").toInt(), 1);
        EXPECT_EQ(rs->value("MEMO").toString(), "(по умолчанию)");
        EXPECT_EQ(rs->value("DAT1").toDate(), QDate(year, 9, 1));
        EXPECT_EQ(rs->value("DAT2").toDate(), QDate(year, 12, 31));
        EXPECT_FALSE(rs->value("DEY").toBool());
        EXPECT_EQ(rs->value("FW").toInt(), 0);
        rs->MoveNext();
        EXPECT_TRUE(rs->Eof());
    }
    EXPECT_EQ(column(*db, "SELECT * FROM MONTH ORDER BY MN", "NAIM"), schema::monthNames());

    // Keys of the later tables, the teachers' name index and the indexes for speed.
    for (const auto& [t, c] : {std::pair{"SPPRIH", "+IDI"},
                               {"SPTIPZ", "+IDZ"},
                               {"USERS", "+IDU"},
                               {"SPTIPG", "+IDF"},
                               {"SPVID", "+IDV"},
                               {"SPSTUD", "+IDS"},
                               {"SPRASP", "+IDR"}})
        EXPECT_TRUE(hasIndex(*db, t, "PrimaryKey", c)) << t;
    EXPECT_TRUE(hasIndex(*db, "DAY_PR", "DAT", "+DAT"));
    EXPECT_TRUE(hasIndex(*db, "DAY_PR", "IDG", "+IDG"));
    EXPECT_TRUE(hasIndex(*db, "SPPREP", "FAMIO", "+FAMIO"));
    EXPECT_TRUE(hasIndex(*db, "LAST", "IDUR", "+IDUR"));
    EXPECT_TRUE(hasIndex(*db, "UROKI", "IDR_DAT", "+IDR;+DAT"));
    EXPECT_TRUE(hasIndex(*db, "UROKI", "IDN_IDR", "+IDN;+IDR"));
}

TEST_F(OpenBDTest, ZaprTakesRepeatedKeysWhileUrokiAndLastRefuseThem) {
    createAndOpen();
    DbPtr db = openDb(path);
    db->Execute("INSERT INTO ZAPR (ID, IDP) VALUES (5, 1)");
    EXPECT_NO_THROW(db->Execute("INSERT INTO ZAPR (ID, IDP) VALUES (5, 2)"));
    db->Execute("INSERT INTO UROKI (ID, IDP) VALUES (5, 1)");
    db->Execute("INSERT INTO [LAST] (ID, IDP) VALUES (5, 1)");
    EXPECT_THROW(db->Execute("INSERT INTO UROKI (ID, IDP) VALUES (5, 2)"), dao::DbError);
    EXPECT_THROW(db->Execute("INSERT INTO [LAST] (ID, IDP) VALUES (5, 2)"), dao::DbError);
}

// Each fixture spoils a complete file in one way; the opening refuses it with one message.
TEST_F(OpenBDTest, StrictVerificationRefusesWithTheExactMessage) {
    const struct {
        const char* name;
        std::function<void(dao::Database&)> spoil;
        const char* message;
    } cases[] = {
        {"UROKI.UR as Long",
         [](dao::Database& db) {
             db.Execute("ALTER TABLE UROKI DROP COLUMN UR;");
             dao::TableDef td = db.TableDefs["UROKI"];
             td.Fields.Append(td.CreateField("UR", dao::dbLong));
         },
         "Тип данных поля UR таблицы UROKI не соответствует формату. Продолжение работы невозможно."},
        {"SPNAGR.UR_DAY as Long",
         [](dao::Database& db) {
             db.Execute("ALTER TABLE SPNAGR DROP COLUMN UR_DAY;");
             dao::TableDef td = db.TableDefs["SPNAGR"];
             td.Fields.Append(td.CreateField("UR_DAY", dao::dbLong));
         },
         "Тип данных поля UR_DAY таблицы SPNAGR не соответствует формату. Продолжение работы невозможно."},
        {"LAST.KOM as Text(40)",
         [](dao::Database& db) {
             db.Execute("ALTER TABLE [LAST] DROP COLUMN KOM;");
             dao::TableDef td = db.TableDefs["LAST"];
             td.Fields.Append(td.CreateField("KOM", dao::dbText, 40));
         },
         "Размер поля KOM таблицы LAST не соответствует формату. Продолжение работы невозможно."},
        {"LAST.KOM of fixed length",
         [](dao::Database& db) { db.TableDefs["LAST"].Fields.setAttributes("KOM", dao::dbFixedField); },
         "Параметры поля KOM таблицы LAST не соответствуют формату. Продолжение работы невозможно."},
        {"Zapret ascending",
         [](dao::Database& db) {
             db.Execute("DROP INDEX Zapret ON UROKI;");
             db.Execute("CREATE INDEX Zapret ON UROKI (ZP, DAT);");
         },
         "Параметры индекса Zapret таблицы UROKI не соответствует формату. Продолжение работы невозможно."},
        {"no MONTH", [](dao::Database& db) { db.Execute("DROP TABLE [MONTH];"); },
         "Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: MONTH. Продолжение работы с этим "
         "файлом невозможно."},
        {"UROKI without MORE", [](dao::Database& db) { db.Execute("ALTER TABLE UROKI DROP COLUMN MORE;"); },
         "Обнаружены ошибки в структуре файла базы данных! В таблице: UROKI отсутствует поле: MORE. Продолжение "
         "работы с этим файлом невозможно."},
        {"LAST without its index IDP", [](dao::Database& db) { db.Execute("DROP INDEX IDP ON [LAST];"); },
         "Обнаружены ошибки в структуре файла базы данных! В таблице: LAST отсутствует индекс: IDP. Продолжение "
         "работы с этим файлом невозможно."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path);
        createAndOpen();
        {
            DbPtr db = openDb(path);
            c.spoil(*db);
        }
        EXPECT_FALSE(openExpecting({QString::fromUtf8(c.message)}, {ui::vbCritical}));
    }
}

TEST_F(OpenBDTest, FilesThatCannotBeOpened) {
    {
        SCOPED_TRACE("missing");
        EXPECT_FALSE(openExpecting({"Файл базы данных " + path + " не найден!"}, {ui::vbCritical}));
    }
    {
        SCOPED_TRACE("not a database");
        testutil::writeFile(path, QByteArray("This is a letter, not a database.\n").repeated(200));
        EXPECT_FALSE(
            openExpecting({"Файл " + path + " не является базой данных программы или повреждён."}, {ui::vbCritical}));
    }
    {
        SCOPED_TRACE("held by another connection");
        QFile::remove(path);
        createAndOpen();
        DbPtr other = openDb(path);
        EXPECT_FALSE(openExpecting({"Для открытия базы данных: " + path + kExclusive}, {ui::vbExclamation}));
    }
}

// Files the opening refuses: each gets a message that says what is wrong with it, and each is left exactly as it
// was, byte for byte, with nothing written beside it.
TEST_F(OpenBDTest, RefusedFilesSayWhyAndStayAsTheyWere) {
    const auto foreignFile = [](const QString& file, const char* sql) {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &h), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(h, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(h);
    };
    const QString damaged = QStringLiteral(" не является базой данных программы или повреждён.");
    const QString readOnly = QStringLiteral(
        " доступен только для чтения, либо его папка закрыта для записи. Программа не может работать с таким файлом: "
        "снимите с файла и папки защиту от записи или скопируйте файл в папку, доступную для записи, и откройте "
        "копию.");
    const struct {
        const char* name;
        std::function<void(const QString& file)> make;
        QString message;  // after "Файл " + path, or whole when it starts with a capital of its own
        int style;
    } cases[] = {
        {"zero-length file", [](const QString& f) { testutil::writeFile(f, QByteArray()); }, damaged, ui::vbCritical},
        {"text named .db",
         [](const QString& f) { testutil::writeFile(f, QByteArray("Расписание на понедельник\n").repeated(300)); },
         damaged, ui::vbCritical},
        {"a full file cut in half",
         [this](const QString& f) {
             createAndOpen();
             {
                 DbPtr db = openDb(path);
                 db->BeginTrans();
                 for (int i = 0; i < 3000; ++i)
                     db->Execute("INSERT INTO SPPRED (NAIM) VALUES (?);", {QStringLiteral("Дисциплина %1").arg(i)});
                 db->CommitTrans();
             }
             QByteArray bytes = testutil::readFile(path);
             QFile::remove(path);
             testutil::writeFile(f, bytes.left(bytes.size() / 2));
         },
         damaged, ui::vbCritical},
        {"another program's SQLite file",
         [&](const QString& f) { foreignFile(f, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"); },
         "Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: RASP. Продолжение работы с этим "
         "файлом невозможно.",
         ui::vbCritical},
        {"a file with this program's tables made elsewhere, columns missing",
         [&](const QString& f) {
             foreignFile(f,
                         "CREATE TABLE RASP (IDR INTEGER PRIMARY KEY, NAIM TEXT); INSERT INTO RASP VALUES (1, 'x');");
         },
         "Обнаружены ошибки в структуре файла базы данных! В таблице: RASP отсутствует поле: DATNT. Продолжение "
         "работы с этим файлом невозможно.",
         ui::vbCritical},
        {"read-only file",
         [this](const QString& f) {
             createAndOpen();
             QFile::rename(path, f);
             QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
         },
         readOnly, ui::vbExclamation},
        {"file in a read-only folder",
         [this](const QString& f) {
             createAndOpen();
             QFile::rename(path, f);
             QFile::setPermissions(QFileInfo(f).absolutePath(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
         },
         readOnly, ui::vbExclamation},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("Колледж.db"));
        c.make(file);
        const QByteArray before = QCryptographicHash::hash(testutil::readFile(file), QCryptographicHash::Sha256);
        const QStringList beside =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_FALSE(OpenBD(file, false));
        const QString expected = c.message.startsWith(u' ') ? QStringLiteral("Файл ") + file + c.message : c.message;
        EXPECT_EQ(s.messages(), QStringList{expected});
        if (!s.asked().empty()) {
            EXPECT_EQ(s.asked()[0].style, c.style);
        }
        EXPECT_EQ(QCryptographicHash::hash(testutil::readFile(file), QCryptographicHash::Sha256), before);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), beside);
        QFile::setPermissions(folder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
}

TEST_F(OpenBDTest, ExtraColumnsAndIndexesAreAllowed) {
    createAndOpen();
    {
        DbPtr db = openDb(path);
        dao::TableDef td = db->TableDefs["UROKI"];
        td.Fields.Append(td.CreateField("EXTRA", dao::dbText, 20));
        db->Execute("CREATE INDEX Mine ON UROKI (IDD, IDN);");
        db->Execute("CREATE INDEX Mine ON SPOTD (NAIM);");
    }
    EXPECT_TRUE(openExpecting({}));
}

// A file from before the later tables and the version stamp: the fifteen first tables, an
// older width of the group names, a misspelt month and settings of its own.
TEST_F(OpenBDTest, OldFileIsUpgradedInPlaceAndThenStays) {
    createFirstTablesFile();
    {
        DbPtr db = openDb(path);
        for (const auto& [t, c, n] :
             {std::tuple{"SPOTD", "KOD", 10}, {"SPOTD", "SOKR", 30}, {"SPOTD", "NAIM", 100}, {"SPGRUP", "NAIM", 20}}) {
            dao::TableDef td = db->TableDefs[t];
            td.Fields.Append(td.CreateField(c, dao::dbText, n));
        }
        dao::TableDef rasp = db->TableDefs["RASP"];
        rasp.Fields.Append(rasp.CreateField("KN", dao::dbByte));
        db->Execute("UPDATE RASP SET KN=3");
        db->Execute("INSERT INTO SPOTD (SOKR, NAIM) VALUES ('Б', 'Бухгалтерия')");
        db->Execute("INSERT INTO SPOTD (NAIM) VALUES ('Без сокращения')");
        db->Execute("INSERT INTO SPGRUP (IDO, NAIM) VALUES (1, '  11 ')");
        db->Execute("INSERT INTO SPGRUP (IDO, NAIM) VALUES (2, '22')");
        db->Execute("INSERT INTO SPGRUP (IDO, NAIM) VALUES (9, '33')");
        db->Execute("INSERT INTO [MONTH] (MN, NAIM) VALUES (5, 'май')");
        db->Execute("INSERT INTO [MONTH] (MN, NAIM) VALUES (13, 'Тринадцатый')");
        db->Execute("INSERT INTO HOLI ([DAY], MN, NAIM) VALUES (1, 5, 'Первое')");
        db->Execute("INSERT INTO HOLI ([DAY], MN, NAIM) VALUES (1, 5, 'Второе')");
        // A joined name that would not fit the column stays as it is.
        db->Execute("INSERT INTO SPOTD (SOKR) VALUES ('Экономика и бухучёт (заоч.)')");
        db->Execute("INSERT INTO SPGRUP (IDO, NAIM) VALUES (3, 'ЭБ-11-з')");
        // One of the later tables made by a version between: it keeps its only row.
        db->Execute("CREATE TABLE USERS ([IDU] COUNTER, [NAIM] STRING(50), [ROLE] BYTE, [PSSW] STRING(15));");
        db->Execute("INSERT INTO USERS (NAIM, ROLE) VALUES ('Методист', 0)");
    }
    // No stamp column: the group names are joined with the specialty without a question.
    EXPECT_TRUE(openExpecting({}));
    {
        DbPtr db = openDb(path);
        EXPECT_EQ(db->TableDefs.Count(), 24);
        EXPECT_EQ(column(*db, "SELECT * FROM SPGRUP ORDER BY IDG", "NAIM"),
                  (QStringList{"Б 11", "22", "33", "ЭБ-11-з"}));
        EXPECT_EQ(column(*db, "SELECT * FROM USERS", "NAIM"), QStringList{"Методист"});
        EXPECT_EQ(rows(*db, "SPVID"), 4);
        const dao::TableDef grup = db->TableDefs["SPGRUP"];
        EXPECT_EQ(field(grup, "NAIM")->Size, 30);
        EXPECT_EQ(grup.Fields[grup.Fields.Count() - 1].Name, "NAIM");
        EXPECT_FALSE(field(grup, "NAIM2"));
        EXPECT_EQ(first(*db, "RASP", "KN").toInt(), 3);
        EXPECT_EQ(first(*db, "RASP", "DN").toInt(), 6);
        EXPECT_EQ(
            column(*db, "SELECT * FROM [MONTH] ORDER BY MN", "NAIM").mid(4),
            (QStringList{"Май", "Июнь", "Июль", "Август", "Сентябрь", "Октябрь", "Ноябрь", "Декабрь", "Тринадцатый"}));
        EXPECT_EQ(rows(*db, "HOLI"), 2);
        EXPECT_EQ(first(*db, "RASP", "appMajor").toInt(), 7);
        // An older stamp, to see that a second opening writes nothing else.
        db->Execute("UPDATE RASP SET appMajor=6, appMinor=5, appRevision=1");
    }
    const QStringList before = dump(path);
    EXPECT_TRUE(openExpecting({}));
    const QStringList after = dump(path);
    QStringList changed;
    for (qsizetype i = 0; i < std::max(before.size(), after.size()); ++i)
        if (before.value(i) != after.value(i)) changed << before.value(i) + " -> " + after.value(i);
    ASSERT_EQ(changed.size(), 1) << changed.join(u'\n').toStdString();
    EXPECT_TRUE(changed[0].startsWith("RASP row ")) << changed[0].toStdString();
    {
        DbPtr db = openDb(path);
        EXPECT_EQ(first(*db, "RASP", "appMajor").toInt() * 1000000 + first(*db, "RASP", "appMinor").toInt() * 1000 +
                      first(*db, "RASP", "appRevision").toInt(),
                  7000012);
    }
}

// Group names of files stamped before version 5 are joined once, after asking; a file whose
// stamp this program has not written yet is left alone.
TEST_F(OpenBDTest, GroupNamesOfOlderStampedFiles) {
    const struct {
        int major;
        int answer;  // 0: no question expected
        const char* names;
        int stampAfter;
        int ends;
    } cases[] = {
        {3, ui::vbYes, "Б 11,22", 7, 0},
        {3, ui::vbNo, "11,22", 7, 0},
        {3, ui::vbCancel, "11,22", 3, 1},
        {4, ui::vbYes, "Б 11,22", 7, 0},
        {0, 0, "11,22", 7, 0},  // the stamp column is there, the stamp was not written
                                // yet
        {5, 0, "11,22", 7, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("major %1 answer %2").arg(c.major).arg(c.answer).toStdString());
        QFile::remove(path);
        programEnds = 0;
        createAndOpen();
        {
            DbPtr db = openDb(path);
            db->Execute("INSERT INTO SPOTD (SOKR) VALUES ('Б')");
            db->Execute("INSERT INTO SPGRUP (IDO, NAIM) VALUES (1, '11')");
            db->Execute("INSERT INTO SPGRUP (IDO, NAIM) VALUES (2, '22')");
            db->Execute("UPDATE RASP SET appMajor=" + QString::number(c.major));
        }
        ui::Script s;
        if (c.answer) s.add(ui::button(c.answer));
        const bool result = OpenBD(path, false);
        EXPECT_EQ(result, c.answer != ui::vbCancel);
        ASSERT_EQ(s.asked().size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_TRUE(s.messages()[0].startsWith("Вы обновляете базу данных до версии 6. В предыдущей версии"));
            EXPECT_TRUE(s.messages()[0].endsWith("либо прочитайте информацию в руководстве пользователя."));
            EXPECT_EQ(s.asked()[0].style, ui::vbYesNoCancel + ui::vbQuestion);
        }
        EXPECT_EQ(programEnds, c.ends);
        DbPtr db = openDb(path);
        EXPECT_EQ(column(*db, "SELECT * FROM SPGRUP ORDER BY IDG", "NAIM").join(u','), c.names);
        EXPECT_EQ(first(*db, "RASP", "appMajor").toInt(), c.stampAfter);
    }
}

// A file written by a newer program may hold what this one does not know: it is opened only when the user, told so
// and asked, says Yes, and keeps the newer program's stamp; No leaves it as it was.
TEST_F(OpenBDTest, NewerFileIsUsedOnlyAfterYesAndKeepsItsStamp) {
    createAndOpen();
    {
        DbPtr db = openDb(path);
        db->Execute("UPDATE RASP SET appMajor=8, appMinor=1, appRevision=0");
    }
    const QByteArray before = testutil::readFile(path);
    for (const int answer : {ui::vbNo, ui::vbYes}) {
        SCOPED_TRACE(answer == ui::vbYes ? "Yes" : "No");
        ui::Script s{ui::button(answer)};
        EXPECT_EQ(OpenBD(path, false), answer == ui::vbYes);
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_EQ(s.messages()[0],
                  "Версия базы данных новее, чем версия программы. Для работы с этой базой рекомендуется обновить "
                  "программу.\n\nФайл \"" +
                      QDir::toNativeSeparators(path) + "\" записан программой версии 8.1.0, а у вас программа версии " +
                      QStringLiteral("%1.%2.%3").arg(AppMajor).arg(AppMinor).arg(AppRevision) +
                      ". Эта версия может не знать данных, которые добавила новая, и испортить их при записи.\n\n"
                      "Открыть базу данных всё равно?");
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
        if (answer == ui::vbNo) {
            EXPECT_EQ(testutil::readFile(path), before) << "the refused file was changed";
        }
    }
    DbPtr db = openDb(path);
    EXPECT_EQ(first(*db, "RASP", "appMajor").toInt(), 8);
    EXPECT_EQ(first(*db, "RASP", "appMinor").toInt(), 1);
}

// Without a settings row the working state cannot be loaded: the file is refused before anything is written to it
// (before, the later tables were added and filled first, and the file refused with them in it).
TEST_F(OpenBDTest, FailedFirstRowsDoNotStopTheOtherTables) {
    createFirstTablesFile();
    {
        DbPtr db = openDb(path);
        db->Execute("DELETE FROM RASP");
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_FALSE(OpenBD(path, false));
    EXPECT_EQ(s.messages(), QStringList{"Не удалось открыть базу данных \"" + path +
                                        "\": 3021 Нет текущей записи. Файл оставлен как есть."});
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before) << "the refused file was written to";
}

TEST_F(OpenBDTest, SizedColumnsAreRebuiltKeepingValuesAndIndexes) {
    createAndOpen();
    {
        DbPtr db = openDb(path);
        // Group names 20 wide with an index of their own; teachers' names 50 wide without one;
        // a leftover spare copy beside a column of the right size.
        db->Execute("ALTER TABLE SPGRUP DROP COLUMN NAIM;");
        dao::TableDef grup = db->TableDefs["SPGRUP"];
        grup.Fields.Append(grup.CreateField("NAIM", dao::dbText, 20));
        db->Execute("CREATE INDEX NAIM ON SPGRUP (NAIM);");
        db->Execute("INSERT INTO SPGRUP (NAIM) VALUES (' 11 ')");
        db->Execute("DROP INDEX FAMIO ON SPPREP;");
        db->Execute("ALTER TABLE SPPREP DROP COLUMN FAMIO;");
        dao::TableDef prep = db->TableDefs["SPPREP"];
        prep.Fields.Append(prep.CreateField("FAMIO", dao::dbText, 50));
        db->Execute("INSERT INTO SPPREP (FAMIO) VALUES ('Иванов И.И.  ')");
        dao::TableDef kaud = db->TableDefs["SPKAUD"];
        kaud.Fields.Append(kaud.CreateField("KAUDI2", dao::dbText, 10));
    }
    EXPECT_TRUE(openExpecting({}));
    DbPtr db = openDb(path);
    EXPECT_EQ(field(db->TableDefs["SPGRUP"], "NAIM")->Size, 30);
    EXPECT_EQ(column(*db, "SELECT * FROM SPGRUP", "NAIM"), QStringList{"11"});
    EXPECT_TRUE(hasIndex(*db, "SPGRUP", "NAIM", "+NAIM"));
    EXPECT_EQ(field(db->TableDefs["SPPREP"], "FAMIO")->Size, 255);
    EXPECT_EQ(column(*db, "SELECT * FROM SPPREP", "FAMIO"), QStringList{"Иванов И.И."});
    EXPECT_TRUE(hasIndex(*db, "SPPREP", "FAMIO", "+FAMIO"));
    EXPECT_FALSE(field(db->TableDefs["SPPREP"], "FAMIO2"));
    EXPECT_TRUE(field(db->TableDefs["SPKAUD"], "KAUDI2"));
}

// An index of another name on a sized column stops its rebuild (the column cannot be dropped):
// the message comes, and the column is exactly as it was.
TEST_F(OpenBDTest, FailedRebuildLeavesTheColumnAsItWas) {
    createAndOpen();
    {
        DbPtr db = openDb(path);
        db->Execute("ALTER TABLE SPGRUP DROP COLUMN NAIM;");
        dao::TableDef grup = db->TableDefs["SPGRUP"];
        grup.Fields.Append(grup.CreateField("NAIM", dao::dbText, 20));
        db->Execute("CREATE INDEX Other ON SPGRUP (NAIM);");
        db->Execute("INSERT INTO SPGRUP (NAIM) VALUES (' 11 ')");
    }
    const QStringList before = dump(path);
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_FALSE(OpenBD(path, false));
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith("Не удалось изменить размер текстового поля в таблице SPGRUP. Ошибка: "));
    EXPECT_TRUE(
        s.messages()[0].endsWith(" Закройте другие программы, использующие базу данных и отройте программу "
                                 "в монопольном режиме."));
    EXPECT_EQ(s.asked()[0].style, ui::vbOKOnly);
    EXPECT_EQ(dump(path), before);
}

// An older program that stopped a resize after dropping the column left the values only in
// the spare copy; the opening brings them back into the new column.
TEST_F(OpenBDTest, ValuesLeftInTheSpareCopyAreRecovered) {
    createAndOpen();
    {
        DbPtr db = openDb(path);
        db->Execute("ALTER TABLE SPKAUD DROP COLUMN KAUDI;");
        dao::TableDef kaud = db->TableDefs["SPKAUD"];
        kaud.Fields.Append(kaud.CreateField("KAUDI2", dao::dbText, 10));
        db->Execute("INSERT INTO SPKAUD (KAUDI2) VALUES ('101')");
    }
    EXPECT_TRUE(openExpecting({}));
    DbPtr db = openDb(path);
    EXPECT_EQ(column(*db, "SELECT * FROM SPKAUD", "KAUDI"), QStringList{"101"});
    EXPECT_FALSE(field(db->TableDefs["SPKAUD"], "KAUDI2"));
}

// A month table that refuses a name (here through an index of the user's) is reported; the file
// is usable, and the keys, short names and stamp wait for an opening that gets past the months.
TEST_F(OpenBDTest, MonthFailureEndsTheOpeningWithSuccess) {
    createFirstTablesFile();
    {
        DbPtr db = openDb(path);
        db->Execute("CREATE UNIQUE INDEX OneName ON [MONTH] (NAIM);");
        db->Execute("INSERT INTO [MONTH] (MN, NAIM) VALUES (13, 'Январь')");
    }
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_TRUE(OpenBD(path, false));
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(
        s.messages()[0].startsWith("Произошла непредвиденная ошибка при заполнении справочника месяцев. Вы "
                                   "можете заполнить таблицу MONTH вручную. 3022 "))
        << s.messages()[0].toStdString();
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    DbPtr db = openDb(path);
    EXPECT_EQ(first(*db, "RASP", "appMajor").toInt(), 0);
    EXPECT_FALSE(db->TableDefs["SPTIPZ"].Indexes.contains("PrimaryKey"));
    EXPECT_EQ(column(*db, "SELECT * FROM SPTIPZ WHERE shname Is Null", "IDZ").size(), 3);
    db.reset();
    // Such an opening ends with the file closed: a caller that wanted its connection opens the file itself.
    ui::Script again{ui::button(ui::vbOK)};
    OpenBDFailure failure = OpenBDFailure::Refused;
    DbPtr kept;
    EXPECT_TRUE(OpenBDKeeping(path, &failure, &kept));
    EXPECT_EQ(failure, OpenBDFailure::None);
    EXPECT_FALSE(kept);
    EXPECT_NO_THROW(openDb(path));
}

// A later table whose name the file already gives to a stored query of the user's cannot be made: the opening
// ends with the message that names it, and the query stays as it was.
TEST_F(OpenBDTest, ALaterTableWhoseNameAStoredQueryHoldsEndsTheOpening) {
    createFirstTablesFile();
    {
        DbPtr db = openDb(path);
        db->CreateQueryDef("SPVID", "SELECT * FROM SPPREP;");
    }
    EXPECT_FALSE(openExpecting(
        {"Не удалось создать таблицу SPVID. Продолжение работы с базой данных невозможно!"}, {ui::vbCritical}));
    DbPtr db = openDb(path);
    EXPECT_FALSE(db->TableDefs.contains("SPVID"));
    EXPECT_EQ(db->QueryDefs["SPVID"].SQL, "SELECT * FROM SPPREP;");
}

// A sized column wider than its size is rebuilt narrower, each longer value keeping its head; a spare copy left
// beside it by an interrupted rebuild is replaced, not taken for the column's values.
TEST_F(OpenBDTest, ANarrowedColumnKeepsTheHeadOfLongerValuesAndALeftoverSpareIsReplaced) {
    createAndOpen();
    const QString longName = QStringLiteral("Группа с очень длинным названием номер 12345");
    {
        DbPtr db = openDb(path);
        db->Execute("ALTER TABLE SPGRUP DROP COLUMN NAIM;");
        dao::TableDef grup = db->TableDefs["SPGRUP"];
        grup.Fields.Append(grup.CreateField("NAIM", dao::dbText, 50));
        grup = db->TableDefs["SPGRUP"];
        grup.Fields.Append(grup.CreateField("NAIM2", dao::dbText, 30));
        db->Execute("INSERT INTO SPGRUP (NAIM, NAIM2) VALUES (?, 'прежнее')", {u' ' + longName + u' '});
        db->Execute("INSERT INTO SPGRUP (NAIM, NAIM2) VALUES ('ИС-21', 'прежнее')");
    }
    EXPECT_TRUE(openExpecting({}));
    DbPtr db = openDb(path);
    EXPECT_EQ(field(db->TableDefs["SPGRUP"], "NAIM")->Size, 30);
    EXPECT_FALSE(field(db->TableDefs["SPGRUP"], "NAIM2"));
    EXPECT_EQ(column(*db, "SELECT * FROM SPGRUP ORDER BY IDG", "NAIM"), (QStringList{longName.left(30), "ИС-21"}));
}

// A settings row another program left without a working date cannot be loaded from: the file is refused before
// anything is written to it, saying what is missing.
TEST_F(OpenBDTest, ASettingsRowWithoutAWorkingDateIsRefusedAsItIs) {
    createAndOpen();
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(path, "UPDATE RASP SET DATR = NULL;"));
    const QByteArray before = testutil::readFile(path);
    EXPECT_FALSE(openExpecting({"Не удалось открыть базу данных \"" + path +
                                "\": 94 Недопустимое использование пустого значения (Null). Файл оставлен как есть."},
                               {ui::vbCritical}));
    EXPECT_EQ(testutil::readFile(path), before);
}

// A settings row that refuses every change (here by a trigger of another program's) cannot take the value of a
// column the opening adds: the opening ends naming the column, and the column is not left behind without its value,
// so that the next opening tries both again.
TEST_F(OpenBDTest, ASettingsColumnWhoseValueCannotBeWrittenEndsTheOpeningWithoutIt) {
    createFirstTablesFile();
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(
        path, "CREATE TRIGGER keep_settings BEFORE UPDATE ON RASP BEGIN SELECT RAISE(ABORT, 'settings kept'); END;"));
    QString column;
    for (const schema::AddedColumns& entry : schema::addedColumnList()) {
        if (QString::fromLatin1(entry.table) != "RASP") continue;
        for (const schema::Column* c : entry.columns)
            if (column.isEmpty() && c->init && *c->init) column = QString::fromLatin1(c->name);
    }
    ASSERT_FALSE(column.isEmpty());
    EXPECT_FALSE(openExpecting({"Не удалось обновить структуру таблицы RASP: не удалось добавить поле " + column +
                                ". Продолжение работы с базой данных невозможно!"},
                               {ui::vbCritical}));
    DbPtr db = openDb(path);
    EXPECT_FALSE(field(db->TableDefs["RASP"], column)) << column.toStdString();
}

// What a caller that asks why is told, in each way an opening or a creation can end without the file.
TEST_F(OpenBDTest, EachWayOfOpeningTellsItsFailureToTheCaller) {
    {
        SCOPED_TRACE("creation over an existing file");
        testutil::writeFile(path, "keep me");
        ui::Script s{ui::button(ui::vbOK)};
        OpenBDFailure failure = OpenBDFailure::None;
        EXPECT_FALSE(OpenBD(path, true, &failure));
        EXPECT_EQ(failure, OpenBDFailure::Refused);
        QString why;
        EXPECT_FALSE(CreateBDQuietly(path, &why));
        EXPECT_TRUE(why.startsWith("3204 ")) << why.toStdString();
        EXPECT_EQ(s.messages().size(), 1);
        EXPECT_EQ(testutil::readFile(path), "keep me");
    }
    {
        SCOPED_TRACE("a quiet opening of a file that is no database");
        ui::Script s;
        QString why;
        EXPECT_FALSE(OpenBDQuietly(path, &why));
        EXPECT_EQ(why, "Файл " + path + " не является базой данных программы или повреждён.");
        EXPECT_FALSE(OpenBDQuietly(path));
        EXPECT_TRUE(s.asked().empty());
    }
    {
        SCOPED_TRACE("a creation that succeeds");
        QFile::remove(path);
        ui::Script s;
        OpenBDFailure failure = OpenBDFailure::Refused;
        EXPECT_TRUE(OpenBD(path, true, &failure));
        EXPECT_EQ(failure, OpenBDFailure::None);
        EXPECT_TRUE(s.asked().empty());
    }
    {
        SCOPED_TRACE("a quiet opening that succeeds");
        ui::Script s;
        QString why = QStringLiteral("прежнее");
        EXPECT_TRUE(OpenBDQuietly(path, &why));
        EXPECT_EQ(why, QStringLiteral("прежнее"));
        EXPECT_TRUE(s.asked().empty());
    }
}

// A write cut off by a crash leaves its journal beside the file. Where no copy can be made to check it in (the
// temporary folder is unusable), the file is checked as it is: the engine plays the journal back, and the file opens as
// it was before the cut-off write.
TEST_F(OpenBDTest, AnInterruptedWriteIsUndoneWhenNoCopyCanBeMadeToCheckIt) {
    createAndOpen();
    const QString crashed = dir.file(QStringLiteral("после сбоя.db"));
    {
        DbPtr db = openDb(path);
        // A small cache makes the transaction's pages reach the file before its end.
        sqlite3_exec(db->handle(), "PRAGMA cache_size = 2", nullptr, nullptr, nullptr);
        db->BeginTrans();
        for (int i = 0; i < 3000; ++i)
            db->Execute("INSERT INTO SPPRED (NAIM) VALUES (?);", {QStringLiteral("Дисциплина %1").arg(i)});
        // What the disk holds at this moment is what a crash would leave.
        ASSERT_TRUE(QFile::copy(path, crashed));
        ASSERT_TRUE(QFile::copy(path + "-journal", crashed + "-journal"));
        db->Rollback();
    }
    ASSERT_GT(QFileInfo(crashed + "-journal").size(), 0);
    const QByteArray tmp = qgetenv("TMPDIR");
    // A temporary "folder" that is a file: nothing can be made in it.
    const QString notAFolder = dir.file(QStringLiteral("не папка"));
    testutil::writeFile(notAFolder, "x");
    qputenv("TMPDIR", QFile::encodeName(notAFolder));
    ui::Script s;
    const bool opened = OpenBD(crashed, false);
    qputenv("TMPDIR", tmp);
    EXPECT_TRUE(opened) << s.messages().join(u'\n').toStdString();
    EXPECT_TRUE(s.asked().empty());
    DbPtr db = openDb(crashed);
    EXPECT_EQ(rows(*db, "SPPRED"), 0);
}

// A settings start date that is no date at all (another program wrote a bare number far beyond any calendar) gives
// the first row of the variants table no start date, and the usage log says why: the row does not take some other
// day in its stead, and the loss is not silent.
TEST_F(OpenBDTest, AStartDateThatIsNoDateLeavesTheFirstVariantWithoutItAndSaysSo) {
    createFirstTablesFile();
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(path, "UPDATE RASP SET DATNT = 1e12;"));
    const QString logger = dir.file(QStringLiteral("logger"));
    QFile::remove(logger);
    EXPECT_TRUE(openExpecting({}));
    DbPtr db = openDb(path);
    auto rs = db->OpenRecordset("SPRASP", dao::dbOpenSnapshot);
    ASSERT_FALSE(rs->Eof());
    EXPECT_TRUE(rs->value("DAT1").isNull()) << rs->value("DAT1").toString().toStdString();
    EXPECT_EQ(rs->value("DAT2").toDate(), QDate(QDate::currentDate().year(), 12, 31));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(logger))
                  .count("Первая строка таблицы SPRASP записана без значения поля DAT1: значение DATNT таблицы "
                         "RASP не является датой."),
              1);
}

// A later table the file already has, whose key column repeats a value, cannot take its primary key: the opening
// goes on without the key (the table's rows are the user's and stay), and the usage log says what was passed over.
TEST_F(OpenBDTest, AKeyALaterTableCannotTakeIsLeftOutAndLogged) {
    createFirstTablesFile();
    {
        DbPtr db = openDb(path);
        db->Execute("CREATE TABLE SPTIPZ (IDZ INTEGER, NAIM TEXT(50), MEMO TEXT(150));");
        db->Execute(QStringLiteral("INSERT INTO SPTIPZ (IDZ, NAIM) VALUES (1, 'Лекция');"));
        db->Execute(QStringLiteral("INSERT INTO SPTIPZ (IDZ, NAIM) VALUES (1, 'Практика');"));
    }
    const QString logger = dir.file(QStringLiteral("logger"));
    QFile::remove(logger);
    EXPECT_TRUE(openExpecting({}));
    DbPtr db = openDb(path);
    EXPECT_FALSE(db->TableDefs["SPTIPZ"].Indexes.contains("PrimaryKey"));
    EXPECT_EQ(column(*db, "SELECT * FROM SPTIPZ ORDER BY NAIM", "shname"), (QStringList{"Лек", "Пр"}));
    const QString log = QString::fromUtf8(testutil::readFile(logger));
    EXPECT_TRUE(log.contains(QStringLiteral("Пропущена ошибка")) && log.contains(QStringLiteral("openbd.cpp")))
        << log.toStdString();
}

// A later table another program dropped is made again at the next opening, with its first rows; where a row takes a
// settings value the table's column cannot hold (here a word another program wrote for the term's first day), the
// rows are not added and the user is told why. The opening goes on with the tables after it, and the file opens.
TEST_F(OpenBDTest, FirstRowsThatCannotBeWrittenAreToldAndTheOpeningGoesOn) {
    createAndOpen();
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(path,
                                                          "DROP TABLE SPRASP; DROP TABLE USERS; DROP TRIGGER IF EXISTS "
                                                          "\"_jet_chk_RASP_u\"; UPDATE RASP SET DATNT = 'осень';"));
    EXPECT_TRUE(openExpecting({"Произошла непредвиденная ошибка при добавлении строк в таблицу SPRASP. Ошибка: 3421 "
                               "Ошибка преобразования типа данных. Продолжение работы возможно."},
                              {ui::vbExclamation}));
    {
        DbPtr db = openDb(path);
        EXPECT_EQ(rows(*db, "SPRASP"), 0);
        EXPECT_EQ(column(*db, "SELECT * FROM USERS ORDER BY IDU", "NAIM"),
                  (QStringList{"Администратор", "Диспетчер", "Пользователь"}));
    }
    EXPECT_TRUE(openExpecting({}));
}

// The version stamp is the opening's last write; a settings row that refuses it (a trigger of another program's)
// leaves the file with its older stamp, opened, and the usage log says what was passed over.
TEST_F(OpenBDTest, AStampTheSettingsRowRefusesIsLoggedAndTheFileOpens) {
    createAndOpen();
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(
        path,
        "UPDATE RASP SET appMajor=6, appMinor=5, appRevision=1; CREATE TRIGGER keep_settings BEFORE UPDATE ON RASP "
        "BEGIN SELECT RAISE(ABORT, 'settings kept'); END;"));
    const QString logger = dir.file(QStringLiteral("logger"));
    QFile::remove(logger);
    EXPECT_TRUE(openExpecting({}));
    {
        DbPtr db = openDb(path);
        EXPECT_EQ(first(*db, "RASP", "appMajor").toInt(), 6);
        EXPECT_EQ(first(*db, "RASP", "appMinor").toInt(), 5);
    }
    const QString log = QString::fromUtf8(testutil::readFile(logger));
    EXPECT_EQ(log.count(QStringLiteral("Пропущена ошибка")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("settings kept"))) << log.toStdString();
}

// A text column an older version made wider is narrowed in one transaction; when the copy of its values is refused
// (here by a trigger of another program's), the opening ends with the message and the file is left as it was, the
// longer values whole.
TEST_F(OpenBDTest, ANarrowingWhoseCopyIsRefusedLeavesTheFileAsItWas) {
    createAndOpen();
    {
        DbPtr db = openDb(path);
        db->Execute("ALTER TABLE SPGRUP DROP COLUMN NAIM;");
        dao::TableDef grup = db->TableDefs["SPGRUP"];
        grup.Fields.Append(grup.CreateField("NAIM", dao::dbText, 40));
        db->Execute("INSERT INTO SPGRUP (NAIM) VALUES ('Группа с именем длиннее тридцати знаков')");
    }
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(
        path, "CREATE TRIGGER keep_groups BEFORE UPDATE ON SPGRUP BEGIN SELECT RAISE(ABORT, 'groups kept'); END;"));
    const QStringList before = dump(path);
    EXPECT_FALSE(openExpecting({"Не удалось изменить размер текстового поля в таблице SPGRUP. Ошибка: 3000 Ошибка базы "
                                "данных. (groups kept) Закройте другие программы, использующие базу данных и отройте "
                                "программу в монопольном режиме."},
                               {ui::vbOKOnly}));
    EXPECT_EQ(dump(path), before);
}

// A settings row holding what its columns cannot (a word in a number column, a number past its column's range),
// written past the file's own check of the row: the opening empties those columns, which the program reads as their
// defaults as it read the damaged values, stamps the row and says so once in the usage log; the next opening finds
// nothing to repair and passes nothing over.
TEST_F(OpenBDTest, ADamagedSettingsRowIsRepairedOnceAtTheOpening) {
    createAndOpen();
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        ASSERT_EQ(
            sqlite3_prepare_v2(h, "SELECT sql FROM sqlite_master WHERE name = '_jet_chk_RASP_u'", -1, &st, nullptr),
            SQLITE_OK);
        ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
        const QByteArray check = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        const QByteArray sql =
            "DROP TRIGGER \"_jet_chk_RASP_u\"; UPDATE RASP SET DN = 300, KN = 'abc', "
            "appMajor = 0; " +
            check + ";";
        const int rc = sqlite3_exec(h, sql.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(h);
        ASSERT_EQ(rc, SQLITE_OK);
    }
    const QString logger = dir.file(QStringLiteral("logger"));
    QFile::remove(logger);
    EXPECT_TRUE(openExpecting({}));
    const QString log = QString::fromUtf8(testutil::readFile(logger));
    const QString told = QStringLiteral("Повреждённые значения строки параметров заменены значениями по умолчанию: ");
    EXPECT_TRUE(log.contains(told + QStringLiteral("RASP\\KN = «abc»; RASP\\DN = «300»")) ||
                log.contains(told + QStringLiteral("RASP\\DN = «300»; RASP\\KN = «abc»")))
        << log.toStdString();
    EXPECT_FALSE(log.contains("Пропущена ошибка")) << log.toStdString();
    {
        DbPtr db = openDb(path);
        auto rs = db->OpenRecordset("RASP", dao::dbOpenSnapshot);
        EXPECT_TRUE(rs->value("DN").isNull());
        EXPECT_TRUE(rs->value("KN").isNull());
        EXPECT_EQ(rs->value("appMajor").toInt(), AppMajor);
    }
    QFile::remove(logger);
    EXPECT_TRUE(openExpecting({}));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(logger)).count(QStringLiteral("Повреждённые значения")), 0);
    EXPECT_FALSE(QString::fromUtf8(testutil::readFile(logger)).contains("Пропущена ошибка"));
}
