#pragma once
// An in-memory SQLite database with the program's full schema (read from the schema table of the SQL
// corpus fixture), a small set of rows, and a SchemaInfo over it for the translator.
#include "platform/jetsql/jetsql.h"

#include <sqlite3.h>
#include <QHash>
#include <QMap>
#include <QVariant>

namespace jettest {

using Row = QList<QVariant>;

struct Column {
    QString name;
    int type = 0;  // Jet type code
    bool counter = false;
};

// The tables of the schema in their column order.
const QMap<QString, QList<Column>>& schemaTables();

class TestDb : public jetsql::SchemaInfo {
public:
    // withRows: the small fixture of rows (otherwise the tables are empty).
    explicit TestDb(bool withRows = true);
    ~TestDb() override;
    TestDb(const TestDb&) = delete;
    TestDb& operator=(const TestDb&) = delete;

    sqlite3* handle() const { return db_; }

    // SchemaInfo
    QStringList columns(const QString& table) const override;
    int columnType(const QString& table, const QString& column) const override;
    std::optional<QString> storedQuery(const QString& name) const override;
    QList<QVariant> firstColumn(const QString& sqliteSql, const QList<QVariant>& params) const override;

    void setStoredQuery(const QString& name, const QString& jetSql) { queries_[name.toLower()] = jetSql; }

    // Plain SQLite, for setting up and checking; fails the test on an error.
    void exec(const QString& sql) const;
    // Runs SQLite SQL; returns the rows, the column names in `names` and the error text in `error`.
    QList<Row> query(const QString& sql, QStringList* names = nullptr, QString* error = nullptr,
                     const QList<QVariant>& params = {}) const;
    // Translates a Jet statement and runs it; error text (translation or SQLite) in `error`.
    QList<Row> jet(const QString& jetSql, QStringList* names = nullptr, QString* error = nullptr,
                   const QList<QVariant>& params = {}) const;
    // The number of rows a statement changed (after jet()).
    int changes() const { return sqlite3_changes(db_); }

private:
    sqlite3* db_ = nullptr;
    QHash<QString, QString> queries_;
};

// The fixture rows as plain SQLite INSERT statements.
QStringList fixtureRows();

// The serial of a date (days since 30.12.1899).
double serial(int y, int m, int d);

}  // namespace jettest
