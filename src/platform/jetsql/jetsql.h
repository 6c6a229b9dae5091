#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>
struct sqlite3;

namespace jetsql {

// What the translator may ask of the database it translates for. Implemented by the core over its catalog.
class SchemaInfo {
public:
    virtual ~SchemaInfo() = default;
    // The columns of a table in their order (names as stored), or an empty list when there is no such table.
    virtual QStringList columns(const QString& table) const = 0;
    // The Jet type code of a column (1 Boolean, 2 Byte, 3 Integer, 4 Long, 6 Single, 7 Double, 8 Date,
    // 10 Text, 12 Memo), or 0 when unknown.
    virtual int columnType(const QString& table, const QString& column) const = 0;
    // The columns of a table in their order with their type codes, as columns() and columnType() give them; empty when
    // there is no such table. A schema that finds a table once for all its columns says so here.
    virtual std::vector<std::pair<QString, int>> typedColumns(const QString& table) const;
    // The Jet SQL of a stored query (QueryDef) by name, case-insensitively, or nullopt.
    virtual std::optional<QString> storedQuery(const QString& name) const = 0;
    // Runs an already translated (SQLite) SELECT with positional parameters and returns the values of its
    // first column, in row order. Used to read the pivot values of a cross-tab.
    virtual QList<QVariant> firstColumn(const QString& sqliteSql, const QList<QVariant>& params) const = 0;
};

enum class StatementKind { Select, Insert, Update, Delete, Other };

struct Translation {
    QString sql;  // the SQLite statement
    StatementKind kind = StatementKind::Other;
    int parameterCount = 0;    // the number of '?' placeholders, in order
    QStringList pivotColumns;  // for a cross-tab: the pivot value columns, in order
    // True when the text depends on the data as well (a cross-tab, directly or through a stored query,
    // reads its pivot values when translated): such a translation must not be cached.
    bool dataDependent = false;
};

// Translates one Jet-dialect DML/SELECT statement (no DDL: CREATE/ALTER/DROP are the core's).
// Every result column gets an explicit alias with the name Jet gives it: the plain column name when
// unique in the result, "Table.Column" when the same column name comes from two tables
// (`SELECT SPTIPZ.*, SPNAGR.*` gives "SPTIPZ.NAIM" ... ), an expression's alias or Jet's "Expr1000" style
// name otherwise. Throws vb::RuntimeError(3075 or 3000-range, description) on text it cannot parse.
Translation translate(const QString& jetSql, const SchemaInfo& schema);

// Registers the SQL functions the translation relies on (Val, Format, InStr, Mid, ...) on a connection.
// The core calls it on every connection it opens.
void registerFunctions(sqlite3* db);

// The one quoting routine: a text as an SQL string literal (single quotes doubled).
QString quote(const QString& text);

// The body of a #…# date literal ("mm/dd/yyyy", "mm,dd,yyyy", "mm-dd-yyyy" or "yyyy-mm-dd", optionally with a
// time, or a time alone, AM/PM taken) as a date serial; false when it is no date. Criteria read them the same way.
bool parseDateLiteral(const QString& body, double& serial);

}  // namespace jetsql
