// The program's database files in the stock sqlite3 shell, with the text-order extension that the build
// lays into the program folder: sorting, comparing, writing and checking as the program itself does.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "sample/sample.h"
#include "testutil.h"

namespace {

struct ShellRun {
    QString out;
    QString err;
};

// Runs the sqlite3 shell on a file with a script on its input, with or without the extension loaded first.
ShellRun sqliteShell(const QString& file, const QString& script, bool withExtension) {
    const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
    EXPECT_FALSE(shell.isEmpty()) << "the sqlite3 shell is not installed";
    QProcess p;
    p.start(shell, {QStringLiteral("-batch"), file});
    QString input;
    if (withExtension) input = QStringLiteral(".load '%1'\n").arg(QStringLiteral(RASP_TEXT_ORDER_EXTENSION));
    p.write((input + script).toUtf8());
    p.closeWriteChannel();
    EXPECT_TRUE(p.waitForFinished(120000)) << "the sqlite3 shell did not end within two minutes";
    return {QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

QStringList column(const QString& sql) {
    QStringList out;
    for (auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot); !rs->Eof(); rs->MoveNext())
        out << rs->value(0).toString();
    return out;
}

}  // namespace

TEST(SqliteShell, TheExtensionLiesInTheProgramFolder) {
    EXPECT_TRUE(QFileInfo(QStringLiteral(RASP_TEXT_ORDER_EXTENSION)).isFile());
    EXPECT_EQ(QFileInfo(QStringLiteral(RASP_TEXT_ORDER_EXTENSION)).absolutePath(),
              QFileInfo(QStringLiteral(RASP_PROGRAM_FOLDER)).absoluteFilePath());
}

TEST(SqliteShell, SortsAndComparesTextsAsTheProgramDoes) {
    testutil::TempAppDir dir;
    const QString file = dir.file(QStringLiteral("words.db"));
    {
        auto db = dao::CreateDatabase(file);
        db->Execute(QStringLiteral("CREATE TABLE W ([ID] COUNTER, [T] STRING(50))"));
        for (const char* w : {"ёлка", "Борис", "арбуз", "Елена"})
            db->Execute(QStringLiteral("INSERT INTO W (T) VALUES (?)"), {QString::fromUtf8(w)});
        QStringList order;
        for (auto rs = db->OpenRecordset(QStringLiteral("SELECT T FROM W ORDER BY T"), dao::dbOpenSnapshot); !rs->Eof();
             rs->MoveNext())
            order << rs->value(0).toString();
        EXPECT_EQ(order.join(QStringLiteral(", ")), QStringLiteral("арбуз, Борис, Елена, ёлка"));
        db->Close();
    }
    const QString script = QStringLiteral(
        "SELECT T FROM W ORDER BY T;\n"
        "SELECT count(*) FROM W WHERE T = 'ЁЛКА';\n"
        "SELECT count(*) FROM W WHERE T = 'елка';\n"
        "SELECT count(*) FROM W WHERE T < 'б';\n");
    const ShellRun bare = sqliteShell(file, script, false);
    EXPECT_TRUE(bare.err.contains(QLatin1String("no such collation sequence: JETTEXT"))) << bare.err.toStdString();

    const ShellRun run = sqliteShell(file, script, true);
    EXPECT_EQ(run.err, QString());
    // Case ignored, ё next to е and still a letter of its own.
    EXPECT_EQ(run.out, QStringLiteral("арбуз\nБорис\nЕлена\nёлка\n1\n0\n1\n"));
}

// The sample file made by the program: read, written and checked in the shell, then opened by the program.
TEST(SqliteShell, TheSampleFileIsReadWrittenAndCheckedThere) {
    testutil::TempAppDir dir;
    const QString file = dir.file(QStringLiteral("sample.db"));
    ASSERT_TRUE(CreateSampleBD(file));
    // A unique index on a text column, which the shell can only keep with the program's order.
    DB->Execute(QStringLiteral("CREATE UNIQUE INDEX NAIM ON SPKAF (NAIM)"));
    const QStringList teachers = column(QStringLiteral("SELECT FAMIO FROM SPPREP ORDER BY FAMIO, IDP"));
    const QString department = column(QStringLiteral("SELECT NAIM FROM SPKAF ORDER BY IDK")).value(0);
    ASSERT_FALSE(department.isEmpty());
    CloseRs(rsRasp);
    CloseRs(rsLast);
    DB->Close();

    const ShellRun read = sqliteShell(file,
                                      QStringLiteral("PRAGMA integrity_check;\n"
                                                     "SELECT FAMIO FROM SPPREP ORDER BY FAMIO, IDP;\n"),
                                      true);
    EXPECT_EQ(read.err, QString());
    EXPECT_EQ(read.out, QStringLiteral("ok\n") + teachers.join(u'\n') + u'\n');

    const ShellRun write =
        sqliteShell(file,
                    QStringLiteral("INSERT INTO SPKAF (NAIM) VALUES ('%1');\n"
                                   "INSERT INTO SPKAF (NAIM) VALUES ('Кафедра истории');\n"
                                   "UPDATE SPKAF SET NAIM = 'Кафедра истории и права' WHERE NAIM = 'КАФЕДРА ИСТОРИИ';\n"
                                   "SELECT changes();\n"
                                   "UPDATE SPPREP SET FAMIO = 'Яковлев Я.Я.' WHERE IDP = 1;\n"
                                   "PRAGMA integrity_check;\n")
                        .arg(department.toUpper()),
                    true);
    // The same name in other letter case is the same key.
    EXPECT_TRUE(write.err.contains(QLatin1String("UNIQUE constraint failed: SPKAF.NAIM"))) << write.err.toStdString();
    EXPECT_EQ(write.out, QStringLiteral("1\nok\n"));

    // The program opens the file as the shell left it.
    DB = dao::OpenDatabase(file, true);
    EXPECT_EQ(column(QStringLiteral("SELECT NAIM FROM SPKAF WHERE NAIM = 'кафедра ИСТОРИИ и права'")),
              QStringList{QStringLiteral("Кафедра истории и права")});
    EXPECT_EQ(column(QStringLiteral("SELECT IDP FROM SPPREP WHERE FAMIO = 'ЯКОВЛЕВ я.я.'")), QStringList{"1"});
    DB->Close();
    DB.reset();
}
