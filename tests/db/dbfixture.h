#pragma once
// A fresh database file in a temporary folder, and the schema statements of the program's first file.
#include <gtest/gtest.h>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "platform/db/db.h"

namespace dbtest {

// The DDL entries of the SQL corpus fixture with the given ids ("DATA-001" ...), in file order.
QStringList corpusStatements(int firstId, int lastId);

class DbTest : public ::testing::Test {
protected:
    void SetUp() override;
    QString path(const QString& name = QStringLiteral("test.db")) const { return dir_.path() + u'/' + name; }
    // The 15 tables of a new file with their indexes, made by the statements the opening routine runs.
    void makeStageOne();
    // A small table of every Jet type.
    void makeTypes();
    int count(const QString& sql);

    QTemporaryDir dir_;
    std::unique_ptr<dao::Database> db;
};

// Runs a statement and returns the Jet error number it raised (0 when it ran).
int errorOf(const std::function<void()>& f);

}  // namespace dbtest
