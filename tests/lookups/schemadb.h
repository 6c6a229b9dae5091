#pragma once
// A fresh database file with the full schema, opened as the program's DB with its settings row.
#include <QString>

#include "testutil.h"

class SchemaDb {
public:
    SchemaDb();
    ~SchemaDb();
    // Runs one Jet statement on DB.
    void exec(const QString& sql, const QVariantList& params = {});
    QString path() const { return dir_.file(QStringLiteral("test.db")); }

private:
    testutil::TempAppDir dir_;
};
