#pragma once
// Inner workings shared by the files of the database layer; nothing outside the layer includes this.
#include <sqlite3.h>

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "platform/db/collation.h"
#include "platform/db/db.h"
#include "platform/db/filehold.h"
#include "platform/jetsql/jetsql.h"

namespace dao::detail {

// Jet's texts for the errors the layer raises itself.
[[noreturn]] void fail(int number, const QString& description);
[[noreturn]] void failSqlite(sqlite3* db, int rc);
// Whether the connection's file is no longer at its path (see StillAtPath); the program is then told so, as a
// refused commit tells it.
bool FileLeftItsPath(sqlite3* db);
// A failure of the engine on the connection: when it ended a transaction the layer counts open, what it was (for want
// of room or not) is kept for the writes refused after it.
void NoteFailure(sqlite3* db, bool noRoom);
// Whether a refused commit was a write after such a loss (and whether that was for want of room).
bool TransactionLost(sqlite3* db, bool* forRoom);
QString jetText(int number, const QString& arg = {});
// Whether the file at `path` carries the layer's catalog tables: a database the program made, even before it marked
// its files. Read without locks; false for anything the engine cannot read.
bool CarriesCatalog(const QString& path);

// Runs a step that reads a whole file in one piece (the engine's check, a file's content read for its signature)
// through the runner the program installed (SetWholeFileStepRunner), or here when none is.
void RunWholeFileStep(const std::function<void()>& step);

// An SQLite identifier in double quotes.
QString qid(const QString& name);

struct ColumnInfo {
    QString name;
    int type = 0;
    int size = 0;
    int attributes = 0;
    bool counter() const { return (attributes & dbAutoIncrField) != 0; }
};

struct IndexInfo {
    QString name;
    QStringList columns;
    QList<bool> descending;
    bool primary = false;
    bool unique = false;
    bool required = false;
    bool ignoreNulls = false;
    QString sqliteName;  // empty when the table's row key serves as the index
    QString fieldString() const;
};

struct TableInfo {
    QString name;
    QList<ColumnInfo> columns;
    QList<IndexInfo> indexes;
    int counterColumn = -1;
    QHash<QString, int> byName;  // upper-case name -> column
    int column(const QString& name) const { return byName.value(name.toUpper(), -1); }
    const IndexInfo* index(const QString& name) const;
};

struct Catalog {
    QList<TableInfo> tables;
    QHash<QString, int> byName;
    QList<QueryDef> queries;
    const TableInfo* table(const QString& name) const {
        const int i = byName.value(name.toUpper(), -1);
        return i < 0 ? nullptr : &tables[i];
    }
    const QueryDef* query(const QString& name) const;
};

// Sizes and attributes Jet gives a field of a type.
int defaultSize(int type);
int defaultAttributes(int type, bool counter);

// Value conversions between the caller's QVariant and what is stored.
QVariant toStorage(const QVariant& v, const ColumnInfo& col, bool checkRange = true);
QVariant fromStorage(const QVariant& v, int type);
QVariant bindable(const QVariant& v);  // a parameter: dates to serials, booleans to -1/0
void bindValue(sqlite3_stmt* st, int index, const QVariant& v);
QVariant columnValue(sqlite3_stmt* st, int index);

// A statement taken from the cache; reset when the use ends.
class Stmt {
public:
    // How many statements are in use right now: the cache is trimmed only when none is.
    static inline int live = 0;
    explicit Stmt(sqlite3_stmt* st) : st_(st) { ++live; }
    ~Stmt() {
        --live;
        if (st_) {
            sqlite3_reset(st_);
            sqlite3_clear_bindings(st_);
        }
    }
    Stmt(const Stmt&) = delete;
    Stmt& operator=(const Stmt&) = delete;
    sqlite3_stmt* get() const { return st_; }
    operator sqlite3_stmt*() const { return st_; }

private:
    sqlite3_stmt* st_;
};

struct TableDefData {
    QString name;
    QList<Field> fields;
    QList<Index> indexes;
    Database* db = nullptr;  // set when the definition belongs to a stored table
};

class CatalogSchema : public jetsql::SchemaInfo {
public:
    explicit CatalogSchema(DatabaseImpl* d) : d_(d) {}
    QStringList columns(const QString& table) const override;
    int columnType(const QString& table, const QString& column) const override;
    std::vector<std::pair<QString, int>> typedColumns(const QString& table) const override;
    std::optional<QString> storedQuery(const QString& name) const override;
    QList<QVariant> firstColumn(const QString& sqliteSql, const QList<QVariant>& params) const override;

private:
    DatabaseImpl* d_;
};

struct RsColumn {
    QString name;
    QString upper;
    int type = 0;
    int size = 0;
    int attributes = 0;
    int tableColumn = -1;  // the column of the base table it writes to, or -1 (read-only)
    QString origin;        // that column's name
};

// The columns a query's record sets show, as the statement and the catalog give them: made once per statement
// and base table, and taken as they are by every record set opened again on the same words.
struct ColumnLayout {
    QList<RsColumn> cols;
    QHash<QString, int> byName;  // upper-case name -> first column of that name
};

struct DatabaseImpl {
    Database* owner = nullptr;
    sqlite3* db = nullptr;
    quint64 opening = 0;  // this opening's number among all the program's openings, from 1
    QString path;
    OpenMode mode = dbShared;
    bool takenAsClosed = false;  // opened without the engine's check: unchanged since this program closed it
    int recordsAffected = 0;
    int transLevel = 0;
    // Set while the layer's own COMMIT of its outermost transaction runs. Any other commit while the layer counts a
    // transaction open means that the engine undid that transaction after a failure (a full disk): the writes that
    // follow in the command would each land alone, and are refused instead (see commitHook).
    bool committing = false;
    // The failure that ended such a transaction: noted once, told with every write refused after it.
    bool lossNoted = false;
    bool lostForRoom = false;
    // The file the connection writes, as its path led to it at the opening: a commit checks that it still does.
    bool watched = false;
    // The connection's share of the file's hold (filehold.h), ended once the connection is closed.
    std::optional<ConnectionShare> share;
    quint64 device = 0;
    quint64 inode = 0;
    void watchFile();
    bool stillAtPath() const;
    // Change tracking: every row written bumps its table's count (through SQLite's update hook); the
    // epoch moves when anything may have changed unseen (rollback, DDL, a bulk delete).
    quint64 epoch = 1;
    QHash<QString, quint64> versions;  // upper-case table -> rows written
    QByteArray lastHookTable;
    quint64* lastHookCount = nullptr;
    quint64 hookCalls = 0;  // rows reported by the update hook, all tables
    Catalog catalog;
    CatalogSchema schema{this};
    QHash<QString, sqlite3_stmt*> statements;
    QHash<QString, jetsql::Translation> translations;
    // Forgotten with the statements (finalized) and with the catalog (reloaded).
    QHash<std::pair<sqlite3_stmt*, QString>, ColumnLayout> columnLayouts;
    // The last key AddNew handed out per upper-case table, and the table's version when the file's own
    // counter was last known to lie at or below it: while nobody else has written to the table since,
    // the next key follows without asking the file.
    struct CounterReservation {
        qint64 last = 0;
        quint64 version = 0;
    };
    QHash<QString, CounterReservation> reservedCounters;
    std::set<RecordsetImpl*> recordsets;

    ~DatabaseImpl();
    void requireOpen() const;
    sqlite3_stmt* prepare(const QString& sql);  // cached
    void exec(const QString& sql);              // uncached, no parameters
    void finalizeAll();
    void resetAll();
    void loadCatalog();
    void ensureCatalogTables(bool temporary = false);
    // Moves a catalog kept in memory into the file, before the first change of the file's structure.
    void persistCatalog();
    void schemaChanged();  // after DDL: reload the catalog, forget translations
    void touch() { ++epoch; }
    quint64 version(const QString& upperTable) const { return epoch + versions.value(upperTable); }
    jetsql::Translation translate(const QString& jetSql);
    const TableInfo& tableOrFail(const QString& name) const;
    const TableInfo& tableByKey(const QString& upperName) const {
        const int i = catalog.byName.value(upperName, -1);
        return i < 0 ? tableOrFail(upperName) : catalog.tables[i];
    }
    // The inner workings of an open database object, for the layer's free functions (the bulk writes).
    static DatabaseImpl& of(Database& db);
    qint64 reserveCounter(const TableInfo& t);
    // After a record set's own insert: when the row took a key at or below the reservation and nothing
    // else wrote to the table meanwhile, the reservation still stands.
    void keepReservation(const QString& upperTable, quint64 versionBefore, qint64 key);
    void writeChecks(const TableInfo& t);  // the triggers that refuse Jet-invalid values from SQL

    // DDL (ddl.cpp)
    bool isDdl(const QString& sql) const;
    void executeDdl(const QString& sql);
    void createTable(const QString& name, const QList<ColumnInfo>& cols, const QList<IndexInfo>& constraints);
    void addColumn(const QString& table, const ColumnInfo& col);
    void dropColumn(const QString& table, const QString& column);
    void createIndex(const QString& table, IndexInfo idx);
    void dropIndex(const QString& table, const QString& name);
    void dropTable(const QString& table);
    void setAttributes(const QString& table, const QString& column, int attributes);
    void inSavepoint(const std::function<void()>& work);
    // Within ExecuteSchema: tables and indexes go into the catalog in memory as they are made, under the batch's
    // one savepoint, and the catalog is read from the file when the batch ends.
    bool schemaBatch = false;
};

class Criterion;

struct RsRow {
    qint64 bookmark = 0;
    qint64 rowid = 0;
    QVariantList values;  // stored form
    QVariantList keys;    // index keys in stored form (table-type sets with an index)
    quint64 stamp = 0;    // the table's version when values were read; 0 = not read
    bool gone = false;    // the row no longer exists
};

struct RecordsetImpl {
    // A database object's inner workings: a record set's, as a friend of the database, are the layer's way in.
    static DatabaseImpl* implOf(Database& db) { return db.d_.get(); }
    DatabaseImpl* db = nullptr;
    int type = dbOpenDynaset;
    QString source;
    QString baseTable;          // the table edits go to; empty when not editable
    QString baseKey;            // its upper-case name
    quint64 syncedVersion = 0;  // the table's version when the row list was read (table-type sets)
    bool tableMode = false;     // rows are a table's rows, values read on demand
    bool updatable = false;
    bool open = true;
    QList<RsColumn> cols;
    QHash<QString, int> byName;
    std::vector<RsRow> rows;
    int pos = -1;
    bool currentDeleted = false;
    qint64 nextBookmark = 1;
    qint64 lastModified = 0;
    bool noMatch = false;
    // the query a dynaset or snapshot was read from
    QString sqliteSql;
    QVariantList params;
    // table-type index
    QString indexName;
    QList<int> keyCols;
    QList<bool> keyDesc;
    // editing
    int editMode = dbEditNone;
    QVariantList buffer;
    QList<bool> dirty;

    ~RecordsetImpl();
    void requireOpen() const;
    void load();
    void loadTableRows();
    void loadQueryRows();
    RsRow& current();
    const QVariantList& rowValues(RsRow& r);
    int column(const QString& name) const;
    int lookup(const QString& name) const;
    mutable QHash<QString, int> spellings;
    QHash<QByteArray, QString> insertSql;  // by the set of columns written
    QHash<QByteArray, QString> updateSql;  // likewise
    QString rowSql;                        // reads one row's stored columns by rowid
    QList<int> rowCols;
    int columnOrFail(const QString& name) const;
    QVariant get(int col);
    void set(int col, const QVariant& v);
    void cancelEdit() {
        editMode = dbEditNone;
        buffer.clear();
        dirty.clear();
    }
    void placeRow(int index);  // keeps index order after a row's keys changed
    QVariantList keysOf(const QVariantList& values) const;
    int compareKeys(const QVariantList& a, const QVariantList& b, int count) const;
    void find(const QString& criteria, int start, int step);
    QSet<qint64> matchingRowids(const QString& criteria);
    void sync();  // a table-type set takes in rows that others added or removed
    int indexOfRowid(qint64 rowid) const;
    void insertRow(RsRow r);
    QString criteriaText;
    std::shared_ptr<Criterion> criterion;
};

// Compares two stored values as SQLite orders them (Null, numbers, texts in the JETTEXT order).
int compareStored(const QVariant& a, const QVariant& b);

// Evaluates a Jet criterion on a row (criteria.cpp).
class Criterion {
public:
    explicit Criterion(const QString& text);
    ~Criterion();
    bool matches(const std::function<QVariant(const QString&)>& field) const;
    struct Node;

private:
    std::shared_ptr<Node> root_;
};

inline DatabaseImpl& DatabaseImpl::of(Database& db) {
    DatabaseImpl* d = RecordsetImpl::implOf(db);
    if (!d) fail(3420, jetText(3420));
    return *d;
}

}  // namespace dao::detail
