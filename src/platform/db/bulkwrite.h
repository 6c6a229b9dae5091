#pragma once
// Bulk writes of a command that writes many rows of one table (the builder's lessons and their journal rows, the
// numbering of its workload, the recounts of the workload's columns), through statements compiled once. Every
// value is converted and checked as a record set's write converts and checks it (type, range, text length, with the
// same errors); a value that does not fit ends the batch, which is written whole or not at all. The database's
// RecordsAffected tells the rows written.
#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "platform/db/db.h"

namespace dao {

// Adds `rows` to `table`, each the values of `columns` in that order, and returns the key the table's counter gave
// the first of them (0 for a table without a counter): the rows take consecutive keys from it on.
qint64 InsertRows(Database& db, const QString& table, const QStringList& columns, const QList<QVariantList>& rows);

// Makes row `index` of a batch into `row` (empty when called), the values of the batch's columns in their order.
using RowSource = std::function<void(qsizetype index, QVariantList& row)>;

// As above, for `count` rows that `row` makes one at a time as the batch reaches them: a batch of a term's lessons
// then takes no more memory than a statement's worth of rows.
qint64 InsertRows(Database& db, const QString& table, const QStringList& columns, qsizetype count,
                  const RowSource& row);

// Sets `columns` of the row of `table` whose `key` column holds each row's first value to that row's further values;
// a key no row holds changes nothing.
void UpdateRows(Database& db, const QString& table, const QString& key, const QStringList& columns,
                const QList<QVariantList>& rows);

// Sets `column` of every row of `table` to `value`, checked once as a record set's write checks it; the rows that
// already hold it are left alone (RecordsAffected counts the others). A numbering's reset before it is written anew.
void SetColumn(Database& db, const QString& table, const QString& column, const QVariant& value);

// The bulk writes to `tables` made while it lives share one switch of the check triggers instead of one each.
// Switching them costs the engine every statement it keeps (each is compiled again at its next use), which a
// command of several bulk writes in a row, such as the builder's numbering, paid once per table. Only bulk writes
// and reads belong in its life: any other write made meanwhile to a table whose check triggers are off goes
// unchecked by them. When any of `tables` has a trigger of its own the checks stay on, as each write keeps them.
class BulkChecksOff {
public:
    BulkChecksOff(Database& db, const QStringList& tables);
    ~BulkChecksOff();
    BulkChecksOff(const BulkChecksOff&) = delete;
    BulkChecksOff& operator=(const BulkChecksOff&) = delete;

private:
    Database& db_;
    bool off_ = false;
};

}  // namespace dao
