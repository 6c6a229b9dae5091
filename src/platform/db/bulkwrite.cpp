// Bulk writes: many rows of one table in one savepoint, through statements compiled once. A write through a record
// set pays for itself row by row (its statement's journal, the column checks run as a trigger for the row), and a
// command that writes a term's lessons, their journal rows or a numbering of the workload pays it a thousand times
// over. Here new rows go in statements of many rows each (each statement of an insert also keeps the table's
// counter) and changed rows one by one through a single statement, every value converted and checked in the program
// exactly as a record set's write converts and checks it, and the layer's check triggers are off for those
// statements: they would only check again what has been checked.
#include "platform/db/bulkwrite.h"

#include "platform/db/db_internal.h"

#include <functional>
#include <memory>

namespace dao {

using namespace detail;

namespace {

constexpr int kRowsPerStatement = 20;

// The table's columns named in `names`, in that order; an unknown one fails as a missing field does.
QList<int> columnsOf(const TableInfo& t, const QStringList& names) {
    QList<int> out;
    for (const QString& n : names) {
        const int c = t.column(n);
        if (c < 0) fail(3265, jetText(3265) + QStringLiteral(" (") + n + u')');
        out << c;
    }
    return out;
}

// Rows converted to their stored form and checked, a statement's worth at a time: the values lie one row after
// another in one block, reused from statement to statement so that a batch of a term's lessons takes no more memory
// than one statement of it. A value that does not fit ends the batch with the error a single write of it gives.
struct StoredRows {
    std::vector<QVariant> values;
    void add(const TableInfo& t, const QList<int>& cols, const QVariantList& row) {
        if (row.size() != cols.size()) fail(3061, jetText(3061, QString::number(cols.size() - row.size())));
        for (int i = 0; i < cols.size(); ++i) values.push_back(toStorage(row[i], t.columns[cols[i]], true));
    }
};

// Whether the layer's check triggers are a table's only triggers in the file (those of the connection's temporary
// schema fire whatever the switch says: the program's own, and a test's).
bool onlyChecks(DatabaseImpl& d, const QString& table) {
    Stmt st(d.prepare(
        QStringLiteral("SELECT count(*) FROM (SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 "
                       "UNION ALL SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = ?1) "
                       "WHERE name NOT IN (?2, ?3)")));
    bindValue(st, 1, table);
    bindValue(st, 2, QStringLiteral("_jet_chk_") + table + QStringLiteral("_i"));
    bindValue(st, 3, QStringLiteral("_jet_chk_") + table + QStringLiteral("_u"));
    return sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 0;
}

// Switches the connection's triggers off, when they are on; tells whether it did.
bool triggersOff(sqlite3* db) {
    int was = 1;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &was);
    if (!was) return false;
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 0, nullptr);
    return true;
}

void triggersOn(sqlite3* db) { sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_TRIGGER, 1, nullptr); }

// The layer's check triggers are switched off while the batch is written, when they are the table's only
// triggers; any other trigger on the table keeps them on. Within a BulkChecksOff they are off already.
class ChecksOff {
public:
    ChecksOff(DatabaseImpl& d, const TableInfo& t) : db_(d.db) {
        int on = 1;
        sqlite3_db_config(db_, SQLITE_DBCONFIG_ENABLE_TRIGGER, -1, &on);
        if (on && onlyChecks(d, t.name)) off_ = triggersOff(db_);
    }
    ~ChecksOff() {
        if (off_) triggersOn(db_);
    }
    ChecksOff(const ChecksOff&) = delete;
    ChecksOff& operator=(const ChecksOff&) = delete;

private:
    sqlite3* db_;
    bool off_ = false;
};

// Runs `write` for the batch in a savepoint of its own: a failure half way leaves none of the batch written.
int inBatch(DatabaseImpl& d, const TableInfo& t, const std::function<int()>& write) {
    d.exec(QStringLiteral("SAVEPOINT jet_bulk"));
    int written = 0;
    try {
        {
            const ChecksOff off(d, t);
            written = write();
        }
        d.exec(QStringLiteral("RELEASE jet_bulk"));
    } catch (...) {
        if (!sqlite3_get_autocommit(d.db))
            sqlite3_exec(d.db, "ROLLBACK TO jet_bulk; RELEASE jet_bulk;", nullptr, nullptr, nullptr);
        d.touch();
        throw;
    }
    return written;
}

// "(?, ?, ?), (?, ?, ?)": `rows` groups of `width` parameters.
QString valueGroups(int rows, int width) {
    QString one = QStringLiteral("(?");
    for (int i = 1; i < width; ++i) one += QStringLiteral(", ?");
    one += u')';
    QString out = one;
    for (int r = 1; r < rows; ++r) out += QStringLiteral(", ") + one;
    return out;
}

void stepAll(DatabaseImpl& d, sqlite3_stmt* st) {
    int rc;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) failSqlite(d.db, rc);
}

// The batch's statements by their number of rows: the full one is prepared once and reset for each further
// kRowsPerStatement rows, the last, shorter one once more. A statement's text costs the engine about as much to
// compile per row as the row costs to write, so it is compiled once and kept short: a few rows already make the
// per-statement cost small.
class Statements {
public:
    Statements(DatabaseImpl& d, std::function<QString(int)> text) : d_(d), text_(std::move(text)) {}
    sqlite3_stmt* of(int rows) {
        if (rows_ == rows && st_) {
            sqlite3_reset(*st_);
            sqlite3_clear_bindings(*st_);
            return *st_;
        }
        st_.reset();
        st_ = std::make_unique<Stmt>(d_.prepare(text_(rows)));
        rows_ = rows;
        return *st_;
    }

private:
    DatabaseImpl& d_;
    std::function<QString(int)> text_;
    std::unique_ptr<Stmt> st_;
    int rows_ = 0;
};

// Writes the `count` rows `source` makes kRowsPerStatement at a time through the batch's statements, each
// statement's rows converted and checked just before it; `after` learns each statement's first row and its number
// of rows once it is written. The rows the statements changed.
int writeInStatements(DatabaseImpl& d, const TableInfo& t, const QList<int>& cols, Statements& statements,
                      qsizetype count, const RowSource& source, const std::function<void(size_t, int)>& after) {
    int written = 0;
    StoredRows stored;
    stored.values.reserve(size_t(kRowsPerStatement) * size_t(cols.size()));
    QVariantList row;
    for (qsizetype from = 0; from < count; from += kRowsPerStatement) {
        const int n = static_cast<int>(std::min<qsizetype>(kRowsPerStatement, count - from));
        stored.values.clear();
        for (int r = 0; r < n; ++r) {
            row.clear();
            source(from + r, row);
            stored.add(t, cols, row);
        }
        sqlite3_stmt* st = statements.of(n);
        int p = 1;
        for (const QVariant& v : stored.values) bindValue(st, p++, v);
        stepAll(d, st);
        written += sqlite3_changes(d.db);
        after(size_t(from), n);
    }
    return written;
}

}  // namespace

qint64 InsertRows(Database& db, const QString& table, const QStringList& columns, qsizetype count,
                  const RowSource& row) {
    DatabaseImpl& d = DatabaseImpl::of(db);
    d.recordsAffected = 0;
    const TableInfo& t = d.tableOrFail(table);
    const QList<int> cols = columnsOf(t, columns);
    if (count <= 0) return 0;
    QString head = QStringLiteral("INSERT INTO ") + qid(t.name) + QStringLiteral(" (");
    for (int i = 0; i < cols.size(); ++i) head += (i ? QStringLiteral(", ") : QString()) + qid(t.columns[cols[i]].name);
    head += QStringLiteral(") VALUES ");
    qint64 first = 0;
    d.recordsAffected = inBatch(d, t, [&] {
        Statements statements(d, [&](int n) { return head + valueGroups(n, static_cast<int>(cols.size())); });
        return writeInStatements(d, t, cols, statements, count, row, [&](size_t from, int n) {
            // The rows of one statement take consecutive keys, and so do the statements of one batch.
            if (from == 0) first = sqlite3_last_insert_rowid(d.db) - n + 1;
        });
    });
    return t.counterColumn >= 0 ? first : 0;
}

qint64 InsertRows(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows) {
    return InsertRows(db, table, columns, rows.size(), [&rows](qsizetype i, QVariantList& row) { row = rows[i]; });
}

void UpdateRows(Database& db, const QString& table, const QString& key, const QStringList& columns,
                const QList<QVariantList>& rows) {
    DatabaseImpl& d = DatabaseImpl::of(db);
    d.recordsAffected = 0;
    const TableInfo& t = d.tableOrFail(table);
    const QList<int> cols = columnsOf(t, QStringList{key} + columns);
    if (rows.isEmpty()) return;
    // One row a step, by its key, through one statement: unlike an insert, whose every statement also keeps the
    // table's counter, an update of one row costs the engine less than its share of a statement of many (whose
    // list of values is first made into a table of its own), and the statement is compiled once.
    QString sets;
    for (int i = 1; i < cols.size(); ++i)
        sets += (i > 1 ? QStringLiteral(", ") : QString()) + qid(t.columns[cols[i]].name) + QStringLiteral(" = ?") +
                QString::number(i + 1);
    const QString sql = QStringLiteral("UPDATE ") + qid(t.name) + QStringLiteral(" SET ") + sets +
                        QStringLiteral(" WHERE ") + qid(t.columns[cols[0]].name) + QStringLiteral(" = ?1");
    d.recordsAffected = inBatch(d, t, [&] {
        Stmt st(d.prepare(sql));
        int written = 0;
        StoredRows stored;
        for (const QVariantList& row : rows) {
            stored.values.clear();
            stored.add(t, cols, row);
            sqlite3_reset(st);
            int p = 1;
            for (const QVariant& v : stored.values) bindValue(st, p++, v);
            stepAll(d, st);
            written += sqlite3_changes(d.db);
        }
        return written;
    });
}

void SetColumn(Database& db, const QString& table, const QString& column, const QVariant& value) {
    DatabaseImpl& d = DatabaseImpl::of(db);
    d.recordsAffected = 0;
    const TableInfo& t = d.tableOrFail(table);
    const QList<int> cols = columnsOf(t, {column});
    const QVariant stored = toStorage(value, t.columns[cols[0]], true);
    const QString c = qid(t.columns[cols[0]].name);
    d.recordsAffected = inBatch(d, t, [&] {
        Stmt st(d.prepare(QStringLiteral("UPDATE ") + qid(t.name) + QStringLiteral(" SET ") + c +
                          QStringLiteral(" = ?1 WHERE ") + c + QStringLiteral(" IS NOT ?1")));
        bindValue(st, 1, stored);
        stepAll(d, st);
        return sqlite3_changes(d.db);
    });
}

BulkChecksOff::BulkChecksOff(Database& db, const QStringList& tables) : db_(db) {
    DatabaseImpl& d = DatabaseImpl::of(db);
    for (const QString& table : tables)
        if (!onlyChecks(d, d.tableOrFail(table).name)) return;
    off_ = triggersOff(d.db);
}

BulkChecksOff::~BulkChecksOff() {
    if (off_) triggersOn(DatabaseImpl::of(db_).db);
}

}  // namespace dao
