#pragma once
// The program's database: a DAO-like interface (Database, Recordset, TableDef, Field, Index, QueryDef)
// over an SQLite file that behaves like the Jet files the program was built around: Jet type codes,
// sizes and attributes, -1/0 booleans, dates as day serials, per-table index names, names that ignore
// letter case, Russian case-insensitive text order, and Jet's error numbers.
//
// Values are QVariant: Null (an invalid QVariant), int (Byte, Integer, Long, Counter), bool (Boolean),
// double (Single, Double), QDateTime (Date/Time), QString (Text, Memo). A QDate or QDateTime written to
// a column or bound as a parameter is stored as its day serial.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

#include "platform/compat/vberror.h"
#include "platform/jetsql/typecodes.h"  // DataType, the field type codes

struct sqlite3;

namespace dao {

// Field attribute bits.
enum FieldAttribute {
    dbFixedField = 1,
    dbVariableField = 2,
    dbAutoIncrField = 16,
};

// Record-set types. dbOpenDefault: a table-type set for a table name, a dynaset otherwise.
enum RecordsetType {
    dbOpenDefault = -1,
    dbOpenTable = 1,
    dbOpenDynaset = 2,
    dbOpenSnapshot = 4,
};

// dbReadOnly: shared, and nothing is ever written to the file (not even the layer's own catalog).
enum OpenMode { dbShared = 0, dbExclusive = 1, dbReadOnly = 2 };

enum EditMode { dbEditNone = 0, dbEditInProgress = 1, dbEditAdd = 2 };

// The error object of the layer: a Jet error number (3022 duplicate key, 3078 missing table or query,
// 3061 too few parameters, 3163 text too long, 3349 numeric overflow, ...) and its description.
class DbError : public vb::RuntimeError {
public:
    using vb::RuntimeError::RuntimeError;
};

class Database;
class Recordset;
class FileHold;

// A column definition: made by TableDef::CreateField, or read back from a table.
struct Field {
    QString Name;
    int Type = 0;        // DataType
    int Size = 0;        // characters for Text, bytes otherwise, 0 for Memo
    int Attributes = 0;  // FieldAttribute bits: 17 counter, 1 fixed, 2 variable (Text, Memo)
    bool isCounter() const { return (Attributes & dbAutoIncrField) != 0; }
};

// An index as Jet describes it. Fields is the field string: "+MN;+DAY", "-ZP;+DAT".
struct Index {
    QString Name;
    QString Fields;
    bool Primary = false;
    bool Unique = false;
    bool Required = false;     // DISALLOW NULL
    bool IgnoreNulls = false;  // IGNORE NULL
};

struct QueryDef {
    QString Name;
    QString SQL;
};

namespace detail {
struct TableDefData;
struct DatabaseImpl;
struct RecordsetImpl;
}  // namespace detail

class TableDef;

// The fields of a table definition. Append on a definition that belongs to a table adds the column to
// the table at once (empty in every existing row; a Boolean reads as false).
class FieldDefs {
public:
    int Count() const;
    const Field& operator[](int index) const;
    const Field& operator[](const QString& name) const;  // case-insensitive; throws 3265 when missing
    bool contains(const QString& name) const;
    void Append(const Field& field);
    // Sets the attribute value of a field (only the variable/fixed bits can change on a stored table).
    void setAttributes(const QString& name, int attributes);
    QList<Field>::const_iterator begin() const;
    QList<Field>::const_iterator end() const;

private:
    friend class TableDef;
    explicit FieldDefs(std::shared_ptr<detail::TableDefData> d) : d_(std::move(d)) {}
    std::shared_ptr<detail::TableDefData> d_;
};

// The indexes of a table definition, in the order they were made.
class IndexDefs {
public:
    int Count() const;
    const Index& operator[](int index) const;
    const Index& operator[](const QString& name) const;  // throws 3265 when missing
    bool contains(const QString& name) const;
    QList<Index>::const_iterator begin() const;
    QList<Index>::const_iterator end() const;

private:
    friend class TableDef;
    explicit IndexDefs(std::shared_ptr<detail::TableDefData> d) : d_(std::move(d)) {}
    std::shared_ptr<detail::TableDefData> d_;
};

// A table definition. Copies share one definition (as DAO object references do). A definition made by
// Database::CreateTableDef is detached until TableDefs.Append creates the table; one read from
// TableDefs belongs to its table, and appending a field to it adds a column.
class TableDef {
public:
    TableDef();
    QString Name() const;
    Field CreateField(const QString& name, int type, int size = 0) const;
    FieldDefs Fields;
    IndexDefs Indexes;

private:
    friend class Database;
    friend class FieldDefs;
    friend class TableDefCollection;
    friend struct detail::DatabaseImpl;
    explicit TableDef(std::shared_ptr<detail::TableDefData> d);
    std::shared_ptr<detail::TableDefData> d_;
};

// The tables of the database (the layer's own catalog tables are never listed).
class TableDefCollection {
public:
    int Count() const;
    TableDef operator[](int index) const;
    TableDef operator[](const QString& name) const;  // case-insensitive; throws 3265 when missing
    bool contains(const QString& name) const;
    QStringList names() const;
    void Append(TableDef& def);        // creates the table from a detached definition
    void Delete(const QString& name);  // drops the table
    void Refresh() {}

private:
    friend class Database;
    explicit TableDefCollection(Database* db) : db_(db) {}
    Database* db_;
};

// The stored queries of the database.
class QueryDefCollection {
public:
    int Count() const;
    QueryDef operator[](int index) const;
    QueryDef operator[](const QString& name) const;  // throws 3265 when missing
    bool contains(const QString& name) const;
    void Delete(const QString& name);  // throws 3265 when missing (Database::DeleteQueryDef does not)
    void Refresh() {}

private:
    friend class Database;
    explicit QueryDefCollection(Database* db) : db_(db) {}
    Database* db_;
};

// One database file. Not copyable; keep it where it lives (a global, a member, a unique_ptr).
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Makes a new, empty database file and opens it (shared). Fails with 3204 and leaves the file
    // untouched when something already exists at the path.
    void Create(const QString& path);
    // Opens an existing file. Exclusive: the file stays locked against every other connection until
    // Close; opening a file that another connection holds fails with 3051 (3045 for a shared open).
    // A missing file fails with 3024, a file that is not a database or is damaged with 3343/3049.
    void Open(const QString& path, OpenMode mode = dbShared);
    // Closes the file; record sets still open on it are closed with it.
    void Close();
    bool isOpen() const;
    QString Name() const;  // the path of the open file
    OpenMode mode() const;
    // Whether the opening took the file as this program closed it (unchanged on the disk since), without the
    // engine's check.
    bool TakenAsClosed() const;

    // Runs one statement: Jet DDL (CREATE TABLE, CREATE [UNIQUE] INDEX, ALTER TABLE ADD/DROP COLUMN,
    // ALTER TABLE DROP CONSTRAINT, DROP TABLE, DROP INDEX ... ON ...) or Jet DML (INSERT, UPDATE,
    // DELETE). The parameters fill the statement's parameters in order.
    void Execute(const QString& sql, const QVariantList& params = {});
    // Runs a list of CREATE TABLE and CREATE INDEX statements as one change: all are made or none, and the
    // catalog is kept in memory meanwhile and read back from the file once at the end (a new file's dozens of
    // tables and indexes would otherwise read it again after each one).
    void ExecuteSchema(const QStringList& statements);
    // Runs one statement of the engine's own SQL, for what Jet SQL cannot say (a WITH clause, an UPDATE … FROM, a
    // PRAGMA, the longest text of each column), with its parameters in order, and returns every row it yields.
    // Errors are raised as every other database error is; record sets see the rows it writes.
    QList<QVariantList> ExecuteNative(const QString& sql, const QVariantList& params = {});
    // The rows the last Execute changed, or the last Delete of a record set removed (none when a trigger of the
    // file's own kept the row).
    int RecordsAffected() const;

    // A record set over a table name, a stored query's name, or a Jet SELECT (or TRANSFORM) text.
    std::unique_ptr<Recordset> OpenRecordset(const QString& source, int type = dbOpenDefault,
                                             const QVariantList& params = {});
    // The first column of a Jet SELECT's rows as whole numbers, in the query's order, read without a record set: a
    // long list of keys (a journal's hundred thousand rows in a sort's order), where a record set would hold a row of
    // values for each. A Null reads as 0.
    QList<qint64> ReadKeys(const QString& sql, const QVariantList& params = {});
    // The same, with the second column of each row as text in `texts` (a Null as a null string): a journal's keys
    // with the text each row is sorted by.
    QList<qint64> ReadKeys(const QString& sql, QStringList& texts, const QVariantList& params = {});
    // The same, each row's text given as its place in `texts` (`textOf`, -1 for a Null), which holds each text met
    // once, in the order first met: the rows of a journal share a few hundred teachers, groups or dates, and a text
    // made for each of a hundred thousand rows cost a sort more than the engine's reading.
    QList<qint64> ReadKeys(const QString& sql, QStringList& texts, QList<qint32>& textOf,
                           const QVariantList& params = {});

    // Transactions nest; each level commits or rolls back on its own. Rollback with no transaction
    // open and CommitTrans likewise fail with 3034.
    void BeginTrans();
    void CommitTrans();
    void Rollback();
    int transactionLevel() const;

    TableDefCollection TableDefs;
    QueryDefCollection QueryDefs;
    TableDef CreateTableDef(const QString& name);
    void CreateQueryDef(const QString& name, const QString& sql);  // replaces no existing one: 3012
    void DeleteQueryDef(const QString& name);                      // a missing one is no error

    // Rewrites the open file without its free space (fails inside a transaction).
    void Compact();
    // Writes a consistent copy of the open file to another path (an existing file there is replaced). The copy
    // goes a quarter of a megabyte at a time, and `between`, when given, is called between two of them (a long
    // command's progress point); it must not use this connection. A file there that another process holds is
    // refused (3051) and stays, and so is the open file itself under any name. `keep`, when given, holds the copy
    // from before it takes its name, for the caller that goes on working on it.
    void CopyTo(const QString& path, const std::function<void()>& between = {}, FileHold* keep = nullptr);
    // Compacts a closed file into a new one; fails with 3204 when the target exists.
    static void CompactDatabase(const QString& source, const QString& target);

    // Where a table's rows stand on this connection, for a cache of what was read of it: two marks are equal only
    // when nothing was written to the table on this connection in between (a row written, by a statement or a
    // trigger, a table emptied, a rollback and a change of the schema all move it); a mark of another opening of a
    // file never equals one of this opening. Writes of other connections are not seen.
    struct TableMark {
        quint64 opening = 0, epoch = 0, rows = 0;
        bool operator==(const TableMark&) const = default;
    };
    TableMark tableMark(const QString& table) const;

    // The connection, for the layer's own services (the translator's schema access, tests).
    sqlite3* handle() const;
    // Calls `step` every `instructions` steps of the engine inside this connection's statements, so that a long
    // statement's window is painted from inside it; nullptr stops the calls. `step` must not use this connection.
    void SetProgressStep(int instructions, void (*step)());

private:
    QList<qint64> readKeys(const QString& sql, const QVariantList& params, QStringList* texts,
                           QList<qint32>* textOf = nullptr);
    friend class Recordset;
    friend class TableDefCollection;
    friend class QueryDefCollection;
    friend class FieldDefs;
    friend struct detail::RecordsetImpl;
    std::unique_ptr<detail::DatabaseImpl> d_;
};

// Opens a database (DAO's OpenDatabase / CreateDatabase as free functions).
std::unique_ptr<Database> OpenDatabase(const QString& path, bool exclusive = false);

// How many times this run has read a file's catalog (its tables, columns, indexes and stored queries) back from
// the file: at each opening, and after each change of its structure outside ExecuteSchema.
int CatalogReads();
// The version of the database engine the program runs on, as the engine gives it (for the about box).
QString EngineVersion();
// The runner of an engine step that reads a whole file in one piece nothing interrupts (the check of a file being
// opened): the program installs one that lets its window be painted meanwhile. The step touches only a connection
// nothing else knows yet. None installed: the step runs where it is called.
void SetWholeFileStepRunner(void (*runner)(const std::function<void()>&));
std::unique_ptr<Database> CreateDatabase(const QString& path);

// One field of the current record of a record set: read as a QVariant, assign a QVariant.
class FieldRef {
public:
    QVariant Value() const;
    operator QVariant() const { return Value(); }
    FieldRef& operator=(const QVariant& value);
    FieldRef& operator=(const FieldRef& other) { return *this = other.Value(); }
    QString Name() const;
    int Type() const;
    int Size() const;
    bool isNull() const { return Value().isNull(); }
    // Numbers as Jet gives them: a true Boolean is -1.
    int toInt() const { return int(toLongLong()); }
    qlonglong toLongLong() const;
    double toDouble() const;
    bool toBool() const;
    QString toString() const { return Value().toString(); }
    QDateTime toDateTime() const;  // a number (a date computed by a query) read as a day serial
    QDate toDate() const;

private:
    friend class Recordset;
    FieldRef(Recordset* rs, int index) : rs_(rs), index_(index) {}
    Recordset* rs_;
    int index_;
};

// A record set. Table-type sets show a table in the order of their current index (setIndex) and Seek
// on it; dynasets and snapshots show the rows of a query. A dynaset over one table, and a table-type
// set, can be edited; a snapshot cannot (3027). Bookmarks stay valid while the set is open.
class Recordset {
public:
    ~Recordset();
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    int Type() const;
    bool Updatable() const;
    QString Name() const;  // the source it was opened on

    bool Bof() const;  // before the first record (or no records)
    bool Eof() const;  // after the last record (or no records)
    void MoveFirst();
    void MoveLast();
    void MoveNext();
    void MovePrevious();
    void Move(int rows);
    int RecordCount() const;
    int AbsolutePosition() const;  // 0-based; -1 when there is no current record
    void setAbsolutePosition(int position);
    qint64 Bookmark() const;  // throws 3021 when there is no current record
    void setBookmark(qint64 bookmark);
    qint64 LastModified() const;  // the record last added or changed through this set

    // Finds a record matching a Jet criterion ("IDP=12", "DAY=4 AND MN=11", "(IDG=5 AND (UR=2 OR UR=255))").
    // No match: NoMatch() is true and the position stays where it was.
    void FindFirst(const QString& criteria);
    void FindLast(const QString& criteria);
    void FindNext(const QString& criteria);
    void FindPrevious(const QString& criteria);
    bool NoMatch() const;

    // Table-type sets only (3251 otherwise): the current index by its Jet name, and Seek with a
    // comparison "=", ">=", ">", "<=", "<" and key values for the leading fields of the index.
    QString Index() const;
    void setIndex(const QString& name);
    void SeekKeys(const QString& comparison, const QVariantList& keys);
    template <typename... Keys>
    void Seek(const QString& comparison, const Keys&... keys) {
        SeekKeys(comparison, QVariantList{QVariant(keys)...});
    }

    // Editing. AddNew fills a counter column at once, so the new key is known before Update.
    void AddNew();
    void Edit();
    void Update();
    void CancelUpdate();
    void Delete();  // the current record; then no current record until the next Move
    int EditMode() const;

    // Fields of the current record, by name (case-insensitive; "Table.Column" where the same column
    // name comes from two tables) or by position.
    FieldRef operator[](const QString& name);
    FieldRef operator[](int index);
    FieldRef Fields(const QString& name) { return (*this)[name]; }
    FieldRef Fields(int index) { return (*this)[index]; }
    QVariant value(const QString& name) const;
    QVariant value(int index) const;
    void setValue(const QString& name, const QVariant& value);
    void setValue(int index, const QVariant& value);
    int FieldCount() const;
    QStringList fieldNames() const;
    bool hasField(const QString& name) const;
    int fieldIndex(const QString& name) const;  // -1 when missing
    Field fieldInfo(int index) const;

    void Requery();
    void Close();
    bool isOpen() const;

private:
    friend class Database;
    friend class FieldRef;
    friend struct detail::DatabaseImpl;
    explicit Recordset(std::unique_ptr<detail::RecordsetImpl> d);
    std::unique_ptr<detail::RecordsetImpl> d_;
};

// The JETTEXT order on two texts: < 0, 0, > 0 (Russian alphabet, letter case ignored, ё with е).
int compareText(const QString& a, const QString& b);

}  // namespace dao
