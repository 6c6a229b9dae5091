#pragma once
// What a folder may hold under the program's own temporary names after a kill: database copies as the program's
// writers leave them, and files of other programs that only look alike. For the tests of the cleanup at start.
#include <sqlite3.h>

#include <QByteArray>
#include <QTemporaryDir>

#include "platform/db/asidefile.h"
#include "platform/db/db.h"
#include "testutil.h"

namespace owncopies {

// A new database file as the program writes it aside.
inline QByteArray programCopy() {
    QTemporaryDir dir;
    dao::AsideFile aside(dir.filePath(QStringLiteral("Копия.db")));
    dao::CreateDatabase(aside.path())->Execute("CREATE TABLE RASP (ID INTEGER PRIMARY KEY, NAIM TEXT)");
    return testutil::readFile(aside.path());
}

// A database of this program written before its copies were marked: a file of its own layer, made in place.
inline QByteArray unmarkedProgramFile() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Старая.db"));
    dao::CreateDatabase(path)->Execute("CREATE TABLE RASP (ID INTEGER PRIMARY KEY, NAIM TEXT)");
    return testutil::readFile(path);
}

// Another program's SQLite database, as that program writes it.
inline QByteArray foreignDatabase() {
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("чужая.sqlite")));
    sqlite3* h = nullptr;
    sqlite3_open(path.constData(), &h);
    sqlite3_exec(h,
                 "PRAGMA application_id = 1; CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT);"
                 "INSERT INTO notes (text) VALUES ('Заметки к расписанию на осень');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(h);
    return testutil::readFile(QFile::decodeName(path));
}

}  // namespace owncopies
