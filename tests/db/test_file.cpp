// The database file: creating, opening shared and exclusive, damaged files, transactions, copies.
#include <sqlite3.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include "dbfixture.h"
#include "diskfull.h"
#include "foreignsql.h"
#include "platform/compat/vberror.h"
#include "platform/db/bulkwrite.h"
#include "platform/db/cleanfile.h"
#include "platform/db/filegone.h"
#include "testutil.h"
#include "tmpfs.h"

using namespace dbtest;

TEST_F(DbTest, CreatingOverAnExistingFileFailsAndLeavesItUntouched) {
    makeTypes();
    db->Close();
    const QByteArray before = testutil::readFile(path());
    EXPECT_EQ(errorOf([&] { dao::CreateDatabase(path()); }), 3204);
    EXPECT_EQ(testutil::readFile(path()), before);
    testutil::writeFile(path(QStringLiteral("notes.txt")), "hello");
    EXPECT_EQ(errorOf([&] { dao::CreateDatabase(path(QStringLiteral("notes.txt"))); }), 3204);
    EXPECT_EQ(testutil::readFile(path(QStringLiteral("notes.txt"))), QByteArray("hello"));
}

// Where the file system refuses, the refusal says so and names the folder, and nothing is made or left behind.
TEST_F(DbTest, PlacesTheFileSystemRefusesAreToldAndLeftAsTheyWere) {
    const QString closed = path(QStringLiteral("закрытая"));
    ASSERT_TRUE(QDir().mkdir(closed));
    QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const auto reopen = qScopeGuard([&] {
        QFile::setPermissions(closed, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });
    const QString nowhere = path(QStringLiteral("нет такой папки/новый.db"));
    const QString link = path(QStringLiteral("ссылка.db"));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("цель.db")), link));
    struct Case {
        const char* name;
        std::function<void()> call;
        int error;
        QString said;  // the start of what the user reads
    } cases[] = {
        {"opening a folder", [&] { dao::OpenDatabase(closed, true); }, 3024, QString()},
        {"creating over a link to no file", [&] { dao::CreateDatabase(link); }, 3204, QString()},
        {"creating in no folder", [&] { dao::CreateDatabase(nowhere); }, 3044,
         QStringLiteral("Папка «") + QFileInfo(nowhere).absolutePath() + QStringLiteral("» не существует.")},
        {"creating in a folder closed for writing", [&] { dao::CreateDatabase(closed + QStringLiteral("/новый.db")); },
         3044, QStringLiteral("Папка «") + closed + QStringLiteral("» недоступна для записи.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "done";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error) << e.description().toStdString();
            if (!c.said.isEmpty()) {
                EXPECT_EQ(e.description(), c.said);
            }
        }
    }
    EXPECT_TRUE(QDir(closed).isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("цель.db")))) << "the link's target was made";
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(nowhere).absolutePath()));
}

// A file deep in folders of long names is out of the engine's reach though the system holds it: opening, making or
// copying there says that the path is too long, never that a sound file is damaged, and leaves nothing behind.
TEST_F(DbTest, AFileTooDeepForTheEngineIsToldByItsPath) {
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (TX) VALUES ('цел')"));
    QString deep = dir_.path();
    for (int i = 0; i < 3; ++i) deep += u'/' + QString(100, QChar(u'п'));
    ASSERT_TRUE(QDir().mkpath(deep));
    ASSERT_GT(QFile::encodeName(deep).size(), 600);
    const QString sound = path(QStringLiteral("цел.db"));
    db->CopyTo(sound);
    const QString moved = deep + QStringLiteral("/цел.db");
    ASSERT_TRUE(QFile::rename(sound, moved));
    const QString tooLong = QStringLiteral(
        " слишком длинный. Перенесите файл в папку с более коротким путём или "
        "сократите имена папок.");
    struct Case {
        const char* name;
        std::function<void()> call;
        int error;
        QString said;
    } cases[] = {
        {"opening", [&] { dao::OpenDatabase(moved, true); }, 3044,
         QStringLiteral("Путь к файлу базы данных «") + moved + u'»' + tooLong},
        {"creating", [&] { dao::CreateDatabase(deep + QStringLiteral("/новый.db")); }, 3044,
         QStringLiteral("Путь к файлу базы данных «") + deep + QStringLiteral("/новый.db»") + tooLong},
        {"copying", [&] { db->CopyTo(deep + QStringLiteral("/копия.db")); }, 3000,
         QStringLiteral("Не удалось скопировать базу данных в файл «") + deep +
             QStringLiteral("/копия.db»: путь к файлу") + tooLong},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.call();
            ADD_FAILURE() << "done";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), c.error);
            EXPECT_EQ(e.description(), c.said);
        }
    }
    EXPECT_EQ(QDir(deep).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("цел.db")});
    // The file was sound all along, and the refused opening let go of it.
    ASSERT_TRUE(QFile::rename(moved, sound));
    auto back = dao::OpenDatabase(sound, true);
    EXPECT_EQ(back->OpenRecordset(QStringLiteral("SELECT TX FROM T"))->value(QStringLiteral("TX")).toString(),
              QStringLiteral("цел"));
}

// The engine keeps its working file beside the database for each change. Where that name cannot take it (a folder
// holds it; a link leads into a folder that is not there, as a folder closed to writing refuses it), the change is
// refused saying so, nothing of it lands, and the file takes changes again once the name is free.
TEST_F(DbTest, AChangeWhoseWorkingFileCannotBeWrittenIsRefusedWhole) {
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
    const QString working = path() + QStringLiteral("-journal");
    const struct {
        const char* name;
        std::function<bool()> block;
        QString said;
    } obstacles[] = {
        {"a folder under the name", [&] { return QDir().mkdir(working); },
         QStringLiteral("Ошибка чтения или записи файла базы данных. (")},
        {"a link into no folder", [&] { return QFile::link(path(QStringLiteral("нет папки/файл")), working); },
         QStringLiteral("Запись невозможна: программа не может создать рабочий файл рядом с базой данных. Проверьте "
                        "права на запись в её папку. (")},
    };
    const struct {
        const char* name;
        std::function<void()> change;
    } changes[] = {
        {"a statement", [&] { db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (2)")); }},
        {"a record set",
         [&] {
             auto rs = db->OpenRecordset(QStringLiteral("T"), dao::dbOpenTable);
             rs->AddNew();
             (*rs)[QStringLiteral("L")] = 3;
             rs->Update();
         }},
    };
    int mark = 10;
    for (const auto& o : obstacles) {
        SCOPED_TRACE(o.name);
        ASSERT_TRUE(o.block());
        for (const auto& c : changes) {
            SCOPED_TRACE(c.name);
            try {
                c.change();
                ADD_FAILURE() << "written";
            } catch (const vb::RuntimeError& e) {
                EXPECT_EQ(e.number(), 3000);
                EXPECT_TRUE(e.description().startsWith(o.said)) << e.description().toStdString();
            }
        }
        ASSERT_TRUE(QFileInfo(working).isDir() ? QDir().rmdir(working) : QFile::remove(working));
        db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (?)"), {++mark});
    }
    db->Close();
    db = dao::OpenDatabase(path(), true);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE L IN (2, 3)")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE L IN (1, 11, 12)")), 3);
}

// A connection closed with its transaction still open keeps nothing of it: the file is as it was before the
// transaction began.
TEST_F(DbTest, ACloseInTheMiddleOfATransactionKeepsNothingOfIt) {
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (2)"));
    db->Execute(QStringLiteral("DELETE FROM T WHERE L = 1"));
    db->Close();
    db = dao::OpenDatabase(path(), true);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE L = 1")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 1);
}

TEST_F(DbTest, FilesThatAreNoDatabaseFailToOpen) {
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (TX) VALUES ('a')"));
    db->Close();
    struct Case {
        const char* name;
        QByteArray bytes;
        int error;
    } cases[] = {
        {"text.db", QByteArray("This is not a database at all, just some text.\n").repeated(200), 3343},
        {"empty.db", QByteArray(), 3343},
    };
    for (const auto& c : cases) {
        testutil::writeFile(path(QString::fromLatin1(c.name)), c.bytes);
        for (const bool exclusive : {true, false})
            EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(QString::fromLatin1(c.name)), exclusive); }), c.error)
                << c.name << (exclusive ? " exclusive" : " shared");
    }
    EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(QStringLiteral("missing.db"))); }), 3024);

    // A real file damaged in the middle: an error, never a crash.
    QByteArray bytes = testutil::readFile(path());
    ASSERT_GT(bytes.size(), 8192);
    for (int i = 4096; i < bytes.size(); ++i) bytes[i] = char(0xA5 ^ (i & 0xff));
    testutil::writeFile(path(QStringLiteral("damaged.db")), bytes);
    const int e = errorOf([&] {
        auto d = dao::OpenDatabase(path(QStringLiteral("damaged.db")), true);
        auto rs = d->OpenRecordset(QStringLiteral("SELECT * FROM T"));
    });
    EXPECT_TRUE(e == 3049 || e == 3343) << e;

    // Catalog tables of another program's making, of other columns: the file is refused as damaged, not taken with
    // an empty catalog.
    const QString odd = path(QStringLiteral("чужой каталог.db"));
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(odd,
                                                          "CREATE TABLE _jet_columns (x); CREATE TABLE _jet_indexes (x); "
                                                          "CREATE TABLE _jet_queries (x); CREATE TABLE T (A INTEGER);"));
    for (const bool exclusive : {true, false}) {
        try {
            dao::OpenDatabase(odd, exclusive);
            ADD_FAILURE() << "opened";
        } catch (const vb::RuntimeError& error) {
            EXPECT_EQ(error.number(), 3049);
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("Файл «") + odd +
                                                       QStringLiteral("» повреждён или не является базой данных")))
                << error.description().toStdString();
        }
    }
}

TEST_F(DbTest, AReadOnlyOpenNeverWritesTheFile) {
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (TX) VALUES ('a')"));
    db->Close();
    // A plain SQLite file without the layer's catalog as well: the catalog it lacks is not added to it.
    const QString bare = path(QStringLiteral("bare.db"));
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(bare).constData(), &h), SQLITE_OK);
        sqlite3_exec(h, "CREATE TABLE B (X TEXT); INSERT INTO B VALUES ('b');", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    for (const QString& file : {path(), bare}) {
        SCOPED_TRACE(file.toStdString());
        const QByteArray before = testutil::readFile(file);
        dao::Database ro;
        ro.Open(file, dao::dbReadOnly);
        const QString table = file == bare ? QStringLiteral("B") : QStringLiteral("T");
        auto rs = ro.OpenRecordset(QStringLiteral("SELECT * FROM ") + table, dao::dbOpenSnapshot);
        EXPECT_FALSE(rs->Eof());
        rs->Close();
        // Every kind of write is refused as a write to a file open for reading, a query as well where the catalog
        // it would go to is kept in memory only.
        const std::pair<const char*, std::function<void()>> writes[] = {
            {"a statement", [&] { ro.Execute(QStringLiteral("DELETE FROM ") + table); }},
            {"a new table", [&] { ro.Execute(QStringLiteral("CREATE TABLE N ([A] INTEGER)")); }},
            {"a new query", [&] { ro.CreateQueryDef(QStringLiteral("Q"), QStringLiteral("SELECT 1")); }},
            {"a record set",
             [&] {
                 auto w = ro.OpenRecordset(table, dao::dbOpenTable);
                 w->AddNew();
                 w->Update();
             }},
        };
        for (const auto& [name, write] : writes) EXPECT_EQ(errorOf(write), 3027) << name;
        EXPECT_FALSE(ro.TableDefs.contains(QStringLiteral("N")));
        EXPECT_FALSE(ro.QueryDefs.contains(QStringLiteral("Q")));
        EXPECT_EQ(ro.OpenRecordset(table)->RecordCount(), 1);
        ro.Close();
        EXPECT_EQ(testutil::readFile(file), before);
    }
}

TEST_F(DbTest, ASecondOpenOfAnExclusiveFileFails) {
    makeTypes();
    db->Close();
    auto first = dao::OpenDatabase(path(), true);
    EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(), true); }), 3051);
    EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(), false); }), 3045);
    first->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
    first->Close();
    auto second = dao::OpenDatabase(path(), true);
    EXPECT_EQ(second->OpenRecordset(QStringLiteral("T"))->RecordCount(), 1);
    // Two shared connections live side by side.
    second->Close();
    auto s1 = dao::OpenDatabase(path());
    auto s2 = dao::OpenDatabase(path());
    s1->Execute(QStringLiteral("INSERT INTO T (L) VALUES (2)"));
    EXPECT_EQ(s2->OpenRecordset(QStringLiteral("T"))->RecordCount(), 2);
    // Beside them the file cannot be had alone.
    EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(), true); }), 3051);
}

TEST_F(DbTest, TransactionsNestAndRollBackCompletely) {
    makeTypes();
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
    auto rs = db->OpenRecordset(QStringLiteral("T"));
    rs->AddNew();
    (*rs)[QStringLiteral("L")] = 2;
    rs->Update();
    db->Execute(QStringLiteral("CREATE TABLE Scratch ([A] INTEGER)"));
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (3)"));
    db->Rollback();  // the inner level only
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 2);
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (4)"));
    db->CommitTrans();
    EXPECT_EQ(db->transactionLevel(), 1);
    db->Rollback();
    EXPECT_EQ(db->transactionLevel(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 0);
    EXPECT_FALSE(db->TableDefs.contains(QStringLiteral("Scratch")));
    EXPECT_EQ(errorOf([&] { db->Rollback(); }), 3034);
    EXPECT_EQ(errorOf([&] { db->CommitTrans(); }), 3034);

    // A failed statement inside a transaction leaves the transaction usable and undoable.
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (5)"));
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T (B) VALUES (999)")); }), 3349);
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (6)"));
    db->CommitTrans();
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 2);
    db->Execute(QStringLiteral("UPDATE T SET L = L + 1"));
    EXPECT_EQ(db->RecordsAffected(), 2);
}

// A copy whose name a folder already has cannot take its place: the copy says so naming the file, the folder and
// what it holds stay, and no unfinished copy is left beside it.
TEST_F(DbTest, ACopyOverAFolderOfItsNameFailsAndLeavesNothing) {
    makeTypes();
    const QString target = path(QStringLiteral("копия.db"));
    ASSERT_TRUE(QDir().mkdir(target));
    testutil::writeFile(target + QStringLiteral("/заметка.txt"), "keep me");
    const QStringList before = QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    QString said;
    const int error = errorOf([&] {
        try {
            db->CopyTo(target);
        } catch (const vb::RuntimeError& e) {
            said = e.description();
            throw;
        }
    });
    EXPECT_EQ(error, 3000);
    EXPECT_TRUE(said.startsWith(QStringLiteral("Не удалось записать файл «") + target + QStringLiteral("»: ")))
        << said.toStdString();
    EXPECT_EQ(testutil::readFile(target + QStringLiteral("/заметка.txt")), QByteArray("keep me"));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    // The file copied from is still at work.
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
}

TEST_F(DbTest, CompactAndCopiesOfAnOpenFile) {
    makeTypes();
    for (int i = 0; i < 200; ++i) db->Execute(QStringLiteral("INSERT INTO T (TX) VALUES ('abc')"));
    db->Close();
    db = dao::OpenDatabase(path(), true);
    db->Execute(QStringLiteral("DELETE FROM T WHERE ID > 10"));
    db->CopyTo(path(QStringLiteral("copy.db")));
    db->Compact();
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 10);
    auto copy = dao::OpenDatabase(path(QStringLiteral("copy.db")));
    EXPECT_EQ(copy->OpenRecordset(QStringLiteral("T"))->RecordCount(), 10);
    EXPECT_EQ(copy->TableDefs[QStringLiteral("T")].Fields[QStringLiteral("TX")].Size, 5);
    copy->Close();
    db->Close();
    dao::Database::CompactDatabase(path(), path(QStringLiteral("small.db")));
    EXPECT_EQ(errorOf([&] { dao::Database::CompactDatabase(path(), path(QStringLiteral("small.db"))); }), 3204);
    auto small = dao::OpenDatabase(path(QStringLiteral("small.db")));
    EXPECT_EQ(small->OpenRecordset(QStringLiteral("T"))->RecordCount(), 10);
    // Record sets of a closed database report it instead of crashing.
    auto rs = small->OpenRecordset(QStringLiteral("T"));
    small->Close();
    EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3420);
}

TEST_F(DbTest, ManyDistinctStatementTextsKeepWorking) {
    makeTypes();
    auto rs = db->OpenRecordset(QStringLiteral("T"), dao::dbOpenTable);
    db->BeginTrans();
    for (int i = 0; i < 1200; ++i) db->Execute(QStringLiteral("INSERT INTO T (L, TX) VALUES (%1, 'x')").arg(i));
    db->CommitTrans();
    rs->MoveLast();
    EXPECT_EQ(rs->value(QStringLiteral("L")), QVariant(1199));
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T WHERE L >= 600")), 600);
}

// A power cut in the middle of a transaction leaves the file half written and the journal beside it; opening the
// file plays the journal back, so the program finds the file as it was before the transaction.
TEST_F(DbTest, OpeningAfterACrashPlaysTheJournalBack) {
    makeTypes();
    for (int i = 0; i < 50; ++i) db->Execute(QStringLiteral("INSERT INTO T (TX) VALUES ('abc')"));
    db->Close();
    const qint64 sizeBefore = QFileInfo(path()).size();
    db = dao::OpenDatabase(path(), true);
    // A small cache makes the transaction's pages reach the file before its end.
    sqlite3_exec(db->handle(), "PRAGMA cache_size = 2", nullptr, nullptr, nullptr);
    db->BeginTrans();
    db->Execute(QStringLiteral("DELETE FROM T"));
    for (int i = 0; i < 3000; ++i) db->Execute(QStringLiteral("INSERT INTO T (TX) VALUES ('half')"));
    // What the disk holds at this moment is what a crash would leave.
    ASSERT_TRUE(QFile::copy(path(), path(QStringLiteral("crash.db"))));
    ASSERT_TRUE(QFile::copy(path() + QStringLiteral("-journal"), path(QStringLiteral("crash.db-journal"))));
    db->Rollback();
    db->Close();
    ASSERT_GT(QFileInfo(path(QStringLiteral("crash.db"))).size(), sizeBefore);

    auto crashed = dao::OpenDatabase(path(QStringLiteral("crash.db")), true);
    EXPECT_EQ(crashed->OpenRecordset(QStringLiteral("SELECT Count(*) FROM T WHERE TX='abc'"))->value(0).toInt(), 50);
    EXPECT_EQ(crashed->OpenRecordset(QStringLiteral("SELECT Count(*) FROM T"))->value(0).toInt(), 50);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(crashed->handle(), "PRAGMA integrity_check", -1, &st, nullptr);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)), "ok");
    sqlite3_finalize(st);
}

// What the user may read when the engine refuses something: Russian, about this program's files, never another
// product's; the number stays the engine's.
TEST_F(DbTest, EngineErrorsSpeakRussianAndKeepTheirNumbers) {
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (TX) VALUES ('a')"));
    db->Close();
    const QString text = path(QStringLiteral("заметки.db"));
    testutil::writeFile(text, QByteArray("Не база данных.\n").repeated(300));
    const QString locked = path(QStringLiteral("только чтение.db"));
    ASSERT_TRUE(QFile::copy(path(), locked));
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const auto description = [](const std::function<void()>& f) -> std::pair<int, QString> {
        try {
            f();
        } catch (const vb::RuntimeError& e) {
            return {e.number(), e.description()};
        }
        return {0, QString()};
    };
    std::unique_ptr<dao::Database> open;
    const auto reopen = [&] { open = dao::OpenDatabase(path(), true); };
    const struct {
        const char* name;
        std::function<void()> run;
        int number;
        QString text;  // the whole description, or its beginning when it ends with "…"
    } cases[] = {
        {"a field defined twice",
         [&] {
             reopen();
             dao::TableDef td = open->CreateTableDef(QStringLiteral("N"));
             td.Fields.Append(td.CreateField(QStringLiteral("A"), dao::dbLong));
             td.Fields.Append(td.CreateField(QStringLiteral("a"), dao::dbText, 10));
         },
         3191, QStringLiteral("Поле с таким именем уже определено.")},
        {"a field without a type",
         [&] {
             reopen();
             dao::TableDef td = open->CreateTableDef(QStringLiteral("N"));
             td.Fields.Append(td.CreateField(QStringLiteral("A"), 0));
         },
         3292, QStringLiteral("Синтаксическая ошибка в описании поля.")},
        {"a text file named .db", [&] { dao::OpenDatabase(text, true); }, 3343,
         QStringLiteral("Файл «") + text +
             QStringLiteral("» не является базой данных программы «Ливорта-расписание».")},
        {"a read-only file opened for work", [&] { dao::OpenDatabase(locked, true); }, 3027,
         QStringLiteral("Файл базы данных «") + QFileInfo(locked).absoluteFilePath() +
             QStringLiteral("» доступен только для чтения: программа не может записывать в него.")},
        {"a write into a file opened read-only",
         [&] {
             open = std::make_unique<dao::Database>();
             open->Open(path(), dao::dbReadOnly);
             open->Execute(QStringLiteral("DELETE FROM T"));
         },
         3027, QStringLiteral("Запись невозможна: база данных открыта только для чтения.")},
        {"a table that is not there",
         [&] {
             reopen();
             open->OpenRecordset(QStringLiteral("SELECT * FROM Nosuch"), dao::dbOpenSnapshot);
         },
         3078, QStringLiteral("В базе данных не найдена таблица или запрос «Nosuch».")},
        {"a missing file", [&] { dao::OpenDatabase(path(QStringLiteral("нет.db"))); }, 3024,
         QStringLiteral("Файл базы данных «") + path(QStringLiteral("нет.db")) + QStringLiteral("» не найден.")},
        {"a copy into a folder closed for writing",
         [&] {
             reopen();
             QDir().mkdir(path(QStringLiteral("закрыта")));
             QFile::setPermissions(path(QStringLiteral("закрыта")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
             const auto reopenFolder = qScopeGuard([&] {
                 QFile::setPermissions(path(QStringLiteral("закрыта")),
                                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
             });
             open->CopyTo(path(QStringLiteral("закрыта/копия.db")));
         },
         3000,
         QStringLiteral("Не удалось скопировать базу данных в файл «") + path(QStringLiteral("закрыта/копия.db")) +
             QStringLiteral("»: папка недоступна для записи…")},
        // The engine names a short write a full disk itself; a write the system refuses whole for want of room
        // (here the file size limit, as a file system's largest file) comes to it as an input/output error.
        {"a write the disk has no room for",
         [&] {
             reopen();
             testutil::DiskFullAfter full(1024);
             open->Execute(QStringLiteral("UPDATE T SET TX = 'b'"));
         },
         3035, QStringLiteral("Недостаточно места на диске. (…")},
        {"a row whose counter is taken",
         [&] {
             reopen();
             open->Execute(QStringLiteral("INSERT INTO T (ID, TX) VALUES (1, 'b')"));
         },
         3022,
         QStringLiteral("Изменения не сохранены: они привели бы к повторяющимся значениям в индексе или ключе таблицы. "
                        "Измените значения, которые повторяются, и попробуйте ещё раз.")},
        {"a table named through the main file",
         [&] {
             reopen();
             open->ExecuteNative(QStringLiteral("SELECT * FROM main.Nosuch"));
         },
         3078, QStringLiteral("В базе данных не найдена таблица или запрос «Nosuch».")},
        {"a statement the engine cannot read",
         [&] {
             reopen();
             open->ExecuteNative(QStringLiteral("SELEC TX FROM T"));
         },
         3075, QStringLiteral("Синтаксическая ошибка в выражении запроса. (…")},
        {"a statement of nothing but a comment",
         [&] {
             reopen();
             open->ExecuteNative(QStringLiteral("-- nothing to run"));
         },
         3000, QStringLiteral("Пустая инструкция SQL.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [number, said] = description(c.run);
        open.reset();
        EXPECT_EQ(number, c.number);
        if (c.text.endsWith(u'…'))
            EXPECT_TRUE(said.startsWith(c.text.chopped(1))) << said.toStdString();
        else
            EXPECT_EQ(said, c.text);
        for (const char* foreign : {"Jet", "Microsoft", "Access"}) EXPECT_FALSE(said.contains(QLatin1String(foreign)));
    }
}

// Another program's SQLite file is read without a word written to it; once the program changes its structure, the
// file keeps the catalog of what was made.
TEST_F(DbTest, AnotherProgramsFileGetsACatalogOnlyWithItsFirstChange) {
    db->Close();
    const QString foreign = path(QStringLiteral("чужой.db"));
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(foreign).constData(), &h), SQLITE_OK);
        sqlite3_exec(h, "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT); INSERT INTO notes VALUES (1, 'x');",
                     nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    const QByteArray before = testutil::readFile(foreign);
    for (const bool exclusive : {true, false}) {
        auto d = dao::OpenDatabase(foreign, exclusive);
        EXPECT_EQ(d->TableDefs.names(), QStringList{QStringLiteral("notes")});
        EXPECT_EQ(d->OpenRecordset(QStringLiteral("notes"))->RecordCount(), 1);
        d->Close();
        EXPECT_EQ(testutil::readFile(foreign), before);
    }
    {
        auto d = dao::OpenDatabase(foreign, true);
        dao::TableDef td = d->CreateTableDef(QStringLiteral("Mine"));
        td.Fields.Append(td.CreateField(QStringLiteral("NAIM"), dao::dbText, 20));
        d->TableDefs.Append(td);
        d->Execute(QStringLiteral("CREATE INDEX NAIM ON Mine (NAIM);"));
        d->CreateQueryDef(QStringLiteral("Names"), QStringLiteral("SELECT NAIM FROM Mine;"));
    }
    auto d = dao::OpenDatabase(foreign, true);
    const dao::TableDef mine = d->TableDefs[QStringLiteral("Mine")];
    EXPECT_EQ(mine.Fields[QStringLiteral("NAIM")].Type, dao::dbText);
    EXPECT_EQ(mine.Fields[QStringLiteral("NAIM")].Size, 20);
    EXPECT_TRUE(mine.Indexes.contains(QStringLiteral("NAIM")));
    EXPECT_TRUE(d->QueryDefs.contains(QStringLiteral("Names")));
    EXPECT_EQ(d->OpenRecordset(QStringLiteral("notes"))->RecordCount(), 1);
    // A change undone takes the catalog with it: the file is the other program's again.
    d->Close();
    const QString second = path(QStringLiteral("чужой2.db"));
    {
        sqlite3* h = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(second).constData(), &h), SQLITE_OK);
        sqlite3_exec(h, "CREATE TABLE notes (id INTEGER PRIMARY KEY);", nullptr, nullptr, nullptr);
        sqlite3_close(h);
    }
    auto s = dao::OpenDatabase(second, true);
    s->BeginTrans();
    s->Execute(QStringLiteral("CREATE TABLE Scratch ([A] INTEGER)"));
    EXPECT_TRUE(s->TableDefs.contains(QStringLiteral("Scratch")));
    s->Rollback();
    EXPECT_FALSE(s->TableDefs.contains(QStringLiteral("Scratch")));
    EXPECT_EQ(s->TableDefs.names(), QStringList{QStringLiteral("notes")});
    s->Execute(QStringLiteral("CREATE TABLE Kept ([A] INTEGER)"));
    s->Close();
    s = dao::OpenDatabase(second, true);
    EXPECT_EQ(s->TableDefs[QStringLiteral("Kept")].Fields[QStringLiteral("A")].Type, dao::dbLong);
}

// The columns of another program's table are given the types their declarations name: whole numbers (the row's key
// a counter), fractions, texts of the longest size, and a fraction for what names none of them.
TEST_F(DbTest, AnotherProgramsColumnsTakeTheTypesTheirDeclarationsName) {
    db->Close();
    const QString foreign = path(QStringLiteral("чужие типы.db"));
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(
        foreign, "CREATE TABLE t (id INTEGER PRIMARY KEY, big BIGINT, r REAL, f FLOAT, d DOUBLE PRECISION, "
                 "v VARCHAR(40), tx TEXT, c CLOB, n NUMERIC, bare)"));
    const struct {
        const char* column;
        int type, size;
        bool counter;
    } cases[] = {
        {"id", dao::dbLong, 4, true},    {"big", dao::dbLong, 4, false},  {"r", dao::dbDouble, 8, false},
        {"f", dao::dbDouble, 8, false},  {"d", dao::dbDouble, 8, false},  {"v", dao::dbText, 255, false},
        {"tx", dao::dbText, 255, false}, {"c", dao::dbText, 255, false},  {"n", dao::dbDouble, 8, false},
        {"bare", dao::dbDouble, 8, false},
    };
    auto d = dao::OpenDatabase(foreign, true);
    const dao::TableDef t = d->TableDefs[QStringLiteral("t")];
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        const dao::Field& f = t.Fields[QString::fromLatin1(c.column)];
        EXPECT_EQ(f.Type, c.type);
        EXPECT_EQ(f.Size, c.size);
        EXPECT_EQ((f.Attributes & dao::dbAutoIncrField) != 0, c.counter);
    }
}

// Bytes another program stored (a picture, a packed value) are read as the bytes they are, zeros and all, and a
// value given as bytes is stored as bytes: nothing turns them into text on the way.
TEST_F(DbTest, BytesAnotherProgramStoredComeBackByteForByte) {
    db->Close();
    const QString foreign = path(QStringLiteral("байты.db"));
    ASSERT_NO_FATAL_FAILURE(testutil::runAsAnotherProgram(
        foreign, "CREATE TABLE b (id INTEGER PRIMARY KEY, data BLOB); INSERT INTO b VALUES (1, X'00FF10C3');"));
    auto d = dao::OpenDatabase(foreign, true);
    const QByteArray stored("\x00\xff\x10\xc3", 4);
    EXPECT_EQ(d->ExecuteNative(QStringLiteral("SELECT data FROM b WHERE id = 1")), (QList<QVariantList>{{stored}}));
    const QByteArray given("\x01\x00\x02", 3);
    d->ExecuteNative(QStringLiteral("INSERT INTO b (id, data) VALUES (2, ?)"), {given});
    EXPECT_EQ(d->ExecuteNative(QStringLiteral("SELECT typeof(data), length(data) FROM b WHERE id = 2")),
              (QList<QVariantList>{{QStringLiteral("blob"), 3}}));
    EXPECT_EQ(d->ExecuteNative(QStringLiteral("SELECT data FROM b WHERE id = 2")), (QList<QVariantList>{{given}}));
}

// A file's signature reads its content while its last change is recent; once that change is seconds old the
// signature is known by the file's identity, size and times, and a later change (which stamps a new change time)
// is read again.
TEST_F(DbTest, ASettledFileIsReadForItsSignatureOnlyOnce) {
    makeTypes();
    db->Close();
    const QString file = path();
    qint64 ahead = 0;
    dao::setSignatureClock([&] { return QDateTime::currentMSecsSinceEpoch() * 1000000 + ahead; });
    const auto restore = qScopeGuard([] { dao::setSignatureClock({}); });
    const auto readsFor = [&](int signatures) {
        const int before = dao::SignatureContentReads();
        QString signature;
        for (int i = 0; i < signatures; ++i) signature = dao::FileSignature(file);
        return std::make_pair(signature, dao::SignatureContentReads() - before);
    };

    const auto [fresh, freshReads] = readsFor(2);
    EXPECT_EQ(freshReads, 2);
    EXPECT_FALSE(dao::SettledSignature(fresh));

    ahead = 10'000'000'000LL;
    const auto [settled, settledReads] = readsFor(3);
    EXPECT_EQ(settled, fresh);
    EXPECT_EQ(settledReads, 1);
    EXPECT_TRUE(dao::SettledSignature(settled));

    // One byte of the last page changed, the size kept.
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(f.size() - 1));
    const char last = f.peek(1).at(0);
    f.write(QByteArray(1, char(last ^ 0x5a)));
    f.close();
    const auto [changed, changedReads] = readsFor(2);
    EXPECT_NE(changed, fresh);
    EXPECT_EQ(changedReads, 1);
}

// The content part of a signature follows every byte of the file, wherever it lies: files of the same size that
// differ in one byte only (at the start, or far past the first stretch read) are told apart, and the same bytes
// under another name give the same content part.
TEST_F(DbTest, ASignaturesContentPartFollowsEveryByte) {
    QByteArray bytes(600 * 1024, '\0');
    for (int i = 0; i < bytes.size(); ++i) bytes[i] = char((unsigned(i) * 7919u) >> 3);
    const auto contentOf = [&](const QString& name, const QByteArray& data) {
        testutil::writeFile(path(name), data);
        return dao::FileSignature(path(name)).section(u':', -1);
    };
    const QString original = contentOf(QStringLiteral("a.bin"), bytes);
    ASSERT_FALSE(original.isEmpty());
    EXPECT_EQ(contentOf(QStringLiteral("copy.bin"), bytes), original);
    for (const int at : {0, 520 * 1024, int(bytes.size()) - 1}) {
        QByteArray changed = bytes;
        changed[at] = char(changed[at] ^ 0x01);
        EXPECT_NE(contentOf(QStringLiteral("b%1.bin").arg(at), changed), original) << "byte " << at;
    }
}

// The disk under an open file goes away before the run's first write (its file system lazily unmounted): the engine
// cannot make its journal in the folder that has gone and would refuse the write as if the file were read-only.
// Whatever writes first (a statement, a transaction, a record set's row, a compaction), the write fails naming the
// file and its disk, and the program is told once per refusal, as at a refused commit, so that it can offer Save as.
TEST_F(DbTest, AFirstWriteAfterTheDiskWentNamesTheFileAndTellsTheProgram) {
    const struct {
        const char* name;
        void (*write)(dao::Database&);
    } writes[] = {
        {"statement", [](dao::Database& d) { d.Execute(QStringLiteral("UPDATE T SET L = 2")); }},
        {"transaction",
         [](dao::Database& d) {
             d.BeginTrans();
             d.Execute(QStringLiteral("INSERT INTO T (L) VALUES (3)"));
             d.CommitTrans();
         }},
        {"record set",
         [](dao::Database& d) {
             auto rs = d.OpenRecordset(QStringLiteral("T"));
             rs->AddNew();
             (*rs)[QStringLiteral("L")] = 4;
             rs->Update();
         }},
        {"compaction", [](dao::Database& d) { d.Compact(); }},
    };
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
    db->Close();
    const auto forget = qScopeGuard([] { dao::setFileGoneHandler({}); });
    for (const auto& w : writes) {
        SCOPED_TRACE(w.name);
        const QString mountPoint = path(QStringLiteral("Флешка"));
        testutil::Tmpfs disk(mountPoint, 8 << 20);
        if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here: " << disk.why().toStdString();
        const QString file = mountPoint + QStringLiteral("/Колледж.db");
        ASSERT_TRUE(QFile::copy(path(), file));
        QStringList told;
        dao::setFileGoneHandler([&told](const QString& gone) { told << gone; });
        auto opened = dao::OpenDatabase(file, true);
        disk.unmount();
        try {
            w.write(*opened);
            ADD_FAILURE() << "a write to a file whose disk went away was taken";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), 3043) << e.description().toStdString();
            EXPECT_TRUE(e.description().contains(QDir::toNativeSeparators(file))) << e.description().toStdString();
        }
        if (opened->transactionLevel() > 0) opened->Rollback();
        EXPECT_EQ(told, QStringList{QFileInfo(file).absoluteFilePath()});
        opened->Close();
        EXPECT_TRUE(QDir(mountPoint).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}

// The program keeps its open file in a program-wide value, taken down with the others when the process ends: a file
// still open then (a start that ended before its main window, a tool that leaves it to the end) closes without
// touching what was taken down before it. The check runs in a fresh process, where the connection is the first of
// the two to be made.
TEST(DbAtExit, AFileStillOpenWhenTheProcessEndsClosesCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("test.db"));
    EXPECT_EXIT(
        {
            static std::unique_ptr<dao::Database> kept;
            kept = dao::CreateDatabase(file);
            kept->Close();
            kept = dao::OpenDatabase(file, true);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

namespace {
// A connection held in a program-wide variable, as the program holds its database: made before anything of the
// layer, so it is taken down after the layer's own tables when the program ends through exit().
std::unique_ptr<dao::Database> g_heldToTheEnd;
}  // namespace

// The toolkit ends the program with exit() when its display goes away: the exit handlers then close the program's
// connection after the layer's own tables are gone, and closing it must not touch them. (The use of freed memory
// this was is seen by the sanitizer build; without one the child ends normally either way.)
TEST_F(DbTest, AConnectionClosedByTheExitHandlersTouchesNothingTakenDown) {
    makeStageOne();
    db->Close();
    const QString file = path();
    EXPECT_EXIT(
        {
            g_heldToTheEnd = dao::OpenDatabase(file, true);
            g_heldToTheEnd->Execute(QStringLiteral("INSERT INTO MONTH (MN, NAIM) VALUES (1, 'Январь')"));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// A database object with no file open refuses every call that needs one with 3420, and its collections are empty.
TEST(ClosedDatabase, RefusesEveryCallThatNeedsAFile) {
    dao::Database db;
    dao::TableDef td = db.CreateTableDef(QStringLiteral("T"));
    td.Fields.Append(td.CreateField(QStringLiteral("A"), dao::dbLong));
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"Execute", [&] { db.Execute(QStringLiteral("DELETE * FROM T")); }},
        {"ExecuteSchema", [&] { db.ExecuteSchema({QStringLiteral("CREATE TABLE T (A LONG)")}); }},
        {"ExecuteNative", [&] { db.ExecuteNative(QStringLiteral("SELECT 1")); }},
        {"OpenRecordset", [&] { db.OpenRecordset(QStringLiteral("T")); }},
        {"ReadKeys", [&] { db.ReadKeys(QStringLiteral("SELECT A FROM T")); }},
        {"BeginTrans", [&] { db.BeginTrans(); }},
        {"CommitTrans", [&] { db.CommitTrans(); }},
        {"Rollback", [&] { db.Rollback(); }},
        {"CreateQueryDef", [&] { db.CreateQueryDef(QStringLiteral("Q"), QStringLiteral("SELECT 1")); }},
        {"DeleteQueryDef", [&] { db.DeleteQueryDef(QStringLiteral("Q")); }},
        {"Compact", [&] { db.Compact(); }},
        {"CopyTo", [&] { db.CopyTo(QDir::tempPath() + QStringLiteral("/never.db")); }},
        {"TableDefs.Append", [&] { db.TableDefs.Append(td); }},
        {"TableDefs.Delete", [&] { db.TableDefs.Delete(QStringLiteral("T")); }},
        {"QueryDefs.Delete", [&] { db.QueryDefs.Delete(QStringLiteral("Q")); }},
        {"InsertRows", [&] { dao::InsertRows(db, QStringLiteral("T"), {QStringLiteral("A")}, {{1}}); }},
        {"UpdateRows",
         [&] {
             dao::UpdateRows(db, QStringLiteral("T"), QStringLiteral("A"), {QStringLiteral("A")}, {{1, 2}});
         }},
        {"SetColumn", [&] { dao::SetColumn(db, QStringLiteral("T"), QStringLiteral("A"), 1); }},
        {"BulkChecksOff", [&] { dao::BulkChecksOff off(db, {QStringLiteral("T")}); }},
    };
    for (const auto& [name, call] : calls) EXPECT_EQ(errorOf(call), 3420) << name;
    EXPECT_EQ(errorOf([&] { db.TableDefs[0]; }), 3265);
    EXPECT_EQ(errorOf([&] { db.TableDefs[QStringLiteral("T")]; }), 3265);
    EXPECT_EQ(errorOf([&] { db.QueryDefs[0]; }), 3265);
    EXPECT_EQ(errorOf([&] { db.QueryDefs[QStringLiteral("Q")]; }), 3265);
    EXPECT_EQ(db.TableDefs.Count(), 0);
    EXPECT_EQ(db.QueryDefs.Count(), 0);
    EXPECT_TRUE(db.TableDefs.names().isEmpty());
    EXPECT_FALSE(db.TableDefs.contains(QStringLiteral("T")));
    EXPECT_FALSE(db.QueryDefs.contains(QStringLiteral("Q")));
    EXPECT_EQ(db.transactionLevel(), 0);
    EXPECT_FALSE(QFile::exists(QDir::tempPath() + QStringLiteral("/never.db")));
    // What it tells of itself: no file, nothing changed, nothing to watch.
    EXPECT_FALSE(db.isOpen());
    EXPECT_EQ(db.Name(), QString());
    EXPECT_EQ(db.mode(), dao::dbShared);
    EXPECT_FALSE(db.TakenAsClosed());
    EXPECT_EQ(db.handle(), nullptr);
    EXPECT_EQ(db.RecordsAffected(), 0);
    db.SetProgressStep(100, [] {});
    db.Close();
    EXPECT_FALSE(db.isOpen());
}

// The collections of an open file: by position and by name, and the calls they refuse.
TEST_F(DbTest, CollectionsByPositionAndTheirRefusals) {
    makeStageOne();
    db->CreateQueryDef(QStringLiteral("Q1"), QStringLiteral("SELECT * FROM HOLI"));
    EXPECT_EQ(db->QueryDefs[0].Name, QStringLiteral("Q1"));
    EXPECT_EQ(db->QueryDefs[QStringLiteral("q1")].SQL, QStringLiteral("SELECT * FROM HOLI"));
    EXPECT_EQ(db->TableDefs[0].Name(), db->TableDefs.names().first());
    const dao::TableDef holi = db->TableDefs[QStringLiteral("HOLI")];
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    };
    dao::TableDef empty = db->CreateTableDef(QStringLiteral("EMPTY"));
    dao::TableDef stored = db->TableDefs[QStringLiteral("HOLI")];
    const Case cases[] = {
        {"a table past the end", [&] { db->TableDefs[db->TableDefs.Count()]; }, 3265},
        {"a table before the start", [&] { db->TableDefs[-1]; }, 3265},
        {"a query past the end", [&] { db->QueryDefs[1]; }, 3265},
        {"a query before the start", [&] { db->QueryDefs[-1]; }, 3265},
        {"a field before the start", [&] { holi.Fields[-1]; }, 3265},
        {"an index just past the end", [&] { holi.Indexes[holi.Indexes.Count()]; }, 3265},
        {"a field past the end", [&] { holi.Fields[holi.Fields.Count()]; }, 3265},
        {"a field by no name", [&] { holi.Fields[QStringLiteral("NOPE")]; }, 3265},
        {"an index past the end", [&] { holi.Indexes[-1]; }, 3265},
        {"an index by no name", [&] { holi.Indexes[QStringLiteral("NOPE")]; }, 3265},
        {"a field without a name", [&] { stored.Fields.Append(stored.CreateField(QStringLiteral(" "), dao::dbLong)); },
         3292},
        {"a field without a type", [&] { stored.Fields.Append(stored.CreateField(QStringLiteral("X"), 0)); }, 3292},
        {"a text wider than a text can be",
         [&] { stored.Fields.Append(stored.CreateField(QStringLiteral("X"), dao::dbText, 300)); }, 3292},
        {"attributes of no field", [&] { stored.Fields.setAttributes(QStringLiteral("NOPE"), 0); }, 3265},
        {"a table already there", [&] { db->TableDefs.Append(stored); }, 3010},
        {"a table without fields", [&] { db->TableDefs.Append(empty); }, 3264},
        {"a query by no name", [&] { db->QueryDefs.Delete(QStringLiteral("NOPE")); }, 3265},
        {"a query named as a table", [&] { db->CreateQueryDef(QStringLiteral("holi"), QStringLiteral("SELECT 1")); },
         3012},
        {"a SELECT run as a command", [&] { db->Execute(QStringLiteral("SELECT * FROM HOLI")); }, 3065},
        {"a parameter left unfilled", [&] { db->Execute(QStringLiteral("DELETE * FROM HOLI WHERE DAY=?")); }, 3061},
    };
    for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << c.what;
    EXPECT_EQ(db->TableDefs[QStringLiteral("HOLI")].Fields.Count(), holi.Fields.Count());
    // Compacting waits for the transaction's end.
    db->BeginTrans();
    EXPECT_EQ(errorOf([&] { db->Compact(); }), 3219);
    db->Rollback();
    db->Compact();
    db->QueryDefs.Delete(QStringLiteral("Q1"));
    EXPECT_EQ(db->QueryDefs.Count(), 0);
    db->TableDefs.Delete(QStringLiteral("HOLI"));
    EXPECT_FALSE(db->TableDefs.contains(QStringLiteral("HOLI")));
}

// A write after the engine undid the transaction it belonged to (after a failure the command passed over) is refused
// instead of landing on its own, and so is the transaction's end; the next transaction works as usual. A transaction
// undone for want of room says so in every refusal that follows.
TEST_F(DbTest, WritesAfterTheEngineUndidTheirTransactionAreRefusedNotCommittedAlone) {
    makeTypes();
    db->Execute(QStringLiteral("CREATE TABLE M ([X] MEMO)"));
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
    // The engine ends the transaction behind the layer's back, as it does after an I/O error.
    ASSERT_EQ(sqlite3_exec(db->handle(), "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (2)")); }), 3000);
    {
        auto rs = db->OpenRecordset(QStringLiteral("T"));
        rs->AddNew();
        (*rs)[QStringLiteral("L")] = 3;
        EXPECT_EQ(errorOf([&] { rs->Update(); }), 3000);
    }
    EXPECT_EQ(errorOf([&] { db->CommitTrans(); }), 3034);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 0) << "a write landed alone";
    db->BeginTrans();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (4)"));
    db->CommitTrans();
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 1);

    // For want of room: a change of many rows whose journal cannot grow.
    const QString text = QString(4000, u'ж');
    db->BeginTrans();
    for (int i = 0; i < 200; ++i) db->Execute(QStringLiteral("INSERT INTO M (X) VALUES (?)"), {text});
    db->CommitTrans();
    db->BeginTrans();
    int first = 0;
    {
        testutil::DiskFullAfter full(16 * 1024);
        first = errorOf([&] { db->Execute(QStringLiteral("UPDATE M SET X = 'x'")); });
    }
    EXPECT_EQ(first, 3035);
    if (!sqlite3_get_autocommit(db->handle())) GTEST_SKIP() << "the engine kept the transaction after the failure";
    EXPECT_EQ(errorOf([&] { db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (5)")); }), 3035);
    EXPECT_EQ(errorOf([&] { db->CommitTrans(); }), 3034);
    EXPECT_EQ(count(QStringLiteral("SELECT Count(*) FROM T")), 1) << "a write landed alone";
}

// A file of this program whose catalog lost its table of queries (another program dropped it) is read with its
// fields as the program made them, in either mode; opened for work it gets the missing table back.
TEST_F(DbTest, AFileMissingPartOfItsCatalogKeepsItsFieldsTypes) {
    makeTypes();
    db->Close();
    testutil::runAsAnotherProgram(path(), "DROP TABLE _jet_queries;");
    const QByteArray before = testutil::readFile(path());
    for (const int mode : {dao::dbReadOnly, dao::dbShared}) {
        SCOPED_TRACE(mode);
        dao::Database d;
        d.Open(path(), dao::OpenMode(mode));
        if (mode == dao::dbReadOnly) {
            EXPECT_EQ(testutil::readFile(path()), before);
        }
        const dao::TableDef t = d.TableDefs[QStringLiteral("T")];
        EXPECT_EQ(t.Fields[QStringLiteral("F")].Type, dao::dbBoolean);
        EXPECT_EQ(t.Fields[QStringLiteral("B")].Type, dao::dbByte);
        EXPECT_EQ(t.Fields[QStringLiteral("TX")].Size, 5);
        EXPECT_EQ(d.QueryDefs.Count(), 0);
        if (mode == dao::dbShared) {
            d.CreateQueryDef(QStringLiteral("Names"), QStringLiteral("SELECT TX FROM T"));
            EXPECT_TRUE(d.QueryDefs.contains(QStringLiteral("Names")));
        }
    }
}

// At the engine's very limit (its longest name, less the room it keeps for the journal's name beside the file): the
// longest path it takes opens, and one a byte longer is told as too long, never as a damaged file.
TEST_F(DbTest, APathExactlyAtTheEnginesLimitIsToldAsTooLong) {
    makeTypes();
    const sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
    ASSERT_NE(vfs, nullptr);
    const int limit = vfs->mxPathname - 8;  // "-journal"
    // Folders of ASCII names, so that a byte is a character; the file name fills the rest exactly.
    QString folder = dir_.path();
    while (QFile::encodeName(folder).size() < limit - 120) folder += u'/' + QString(60, QChar(u'd'));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const int extra : {0, 1}) {
        SCOPED_TRACE(extra);
        const int room = limit + extra - int(QFile::encodeName(folder).size()) - 1 - 3;  // "/", ".db"
        ASSERT_GT(room, 0);
        const QString file = folder + u'/' + QString(room, QChar(u'f')) + QStringLiteral(".db");
        ASSERT_EQ(QFile::encodeName(file).size(), limit + extra);
        db->CopyTo(path(QStringLiteral("source.db")));
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(path(QStringLiteral("source.db")), file));
        QFile::remove(path(QStringLiteral("source.db")));
        try {
            auto opened = dao::OpenDatabase(file, true);
            EXPECT_EQ(extra, 0) << "a path past the limit opened";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(extra, 1) << e.description().toStdString();
            EXPECT_EQ(e.number(), 3044) << e.description().toStdString();
        }
    }
}
