#pragma once
// The database schema as data: the 24 tables with their columns (type code, size,
// attribute value, where the column comes from, initial value), their indexes (field
// strings in the engine's form) and the first rows of the tables that later versions
// added. The opening routine creates, verifies and upgrades a file from these lists only.
#include <QString>
#include <QStringList>
#include <span>

#include "platform/db/db.h"

namespace schema {

// The engine's field type codes.
using TypeCode = dao::DataType;
using enum dao::DataType;

// Attribute values of a field.
enum FieldAttr : int {
    dbFixedField = 1,
    dbVariableField = 2,
    dbAutoIncrField = 16,
    dbCounterAttr = dbFixedField | dbAutoIncrField,  // 17
};

// Where a column comes from.
enum class Mark {
    File,   // made with a new file and verified at every opening
    Added,  // added by the upgrade when missing, never verified
    Sized,  // added when missing and brought to its exact size at every opening
    Made,   // a column that a later table is created with
};

struct Column {
    const char* name;
    int type;  // engine type code
    int size;
    int attr;  // 17 counter, 2 text, 1 other types, 0 memo (whatever the engine gives)
    Mark mark;
    // The settings row's value written when the column is added: nullptr or "" writes
    // nothing; "@ChasUr" is the program-wide lesson length at that moment.
    const char* init = nullptr;
};

struct Index {
    const char* name;
    const char* fields;  // "+IDA", "-ZP;+DAT"
};

struct Table {
    const char* name;
    std::span<const Column> columns;  // every column, in the order a new file gets them
    std::span<const Index> indexes;   // the indexes verified at opening (stage one)
    // First rows of a later table: a flat list, row after row, one text per made column;
    // "" leaves the column empty, "@DATNT"/"@DATKT" read the settings row's value.
    std::span<const char* const> firstRows;
};

// The 15 tables a new file is created with and every opening verifies, in that order.
std::span<const Table> stageOne();
// The 9 tables the opening creates when missing, with their first rows, in that order.
std::span<const Table> stageTwo();
// Every table: stage one then stage two.
QStringList allTableNames();
// A table of either stage by name (case-insensitive), or nullptr.
const Table* findTable(const QString& name);
const Column* findColumn(const Table& table, const QString& column);

// The columns that a table is created with (file columns for stage one, made columns
// for stage two), in order.
QList<const Column*> createdColumns(const Table& table);

// The upgrade's added-column list: tables in the order of the upgrade, each table's
// added columns in list order.
struct AddedColumns {
    const char* table;
    QList<const Column*> columns;
};
QList<AddedColumns> addedColumnList();

// The upgrade's sized-column list, in its order.
struct SizedColumn {
    const char* table;
    const char* column;
    int size;
    bool indexed;  // an index named like the column goes with it
};
std::span<const SizedColumn> sizedColumnList();

// The twelve month names, January first.
const QStringList& monthNames();

// The upgrade's key list: primary keys of the later tables, then the plain indexes of DAY_PR.
struct Key {
    const char* table;
    const char* column;
    bool primary;
};
std::span<const Key> keyList();

// Indexes that only make the program faster (the journal looked up by lesson, lessons
// by version and date); the verification does not know them, so any file may have them.
struct SpeedIndex {
    const char* table;
    const char* name;
    const char* columns;  // SQL column list
};
std::span<const SpeedIndex> speedIndexes();

// The SQL word of a column: "COUNTER" for a counter, else by type code ("BIT", "BYTE",
// "SMALLINT", "INTEGER", "SINGLE", "DATETIME", "STRING"), empty for unused codes.
QString typeWord(int typeCode, int attr);

// The statements that create a stage-one table and its indexes, exactly in the
// engine's dialect: "CREATE TABLE SPAUD ([IDT] COUNTER, [NAIM] STRING(20), ...);".
QString createTableSql(const Table& table);
// Empty when the index yields no column.
QString createIndexSql(const Table& table, const Index& index);
// Every statement of the creation of a new file, in order.
QStringList creationScript();
// The whole schema of a new file in one script: every table of both stages with every column in its final order,
// and every index in the order the opening of a file made by creationScript() adds them, so that a new file
// needs nothing of the upgrade and is made as that opening would leave it.
QStringList completeScript();

}  // namespace schema
