#pragma once
// A file written by another program: statements run on it through SQLite itself, outside the database layer, with
// no catalog of this program kept up to date. The test's program links SQLite.
#include <QFile>
#include <QString>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace testutil {

// Runs `sql` (one or more statements) on the file at `path`, creating it when missing; a failure fails the test.
inline void runAsAnotherProgram(const QString& path, const char* sql) {
    sqlite3* h = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(path).constData(), &h), SQLITE_OK);
    const int rc = sqlite3_exec(h, sql, nullptr, nullptr, nullptr);
    sqlite3_close(h);
    ASSERT_EQ(rc, SQLITE_OK) << sql;
}

}  // namespace testutil
