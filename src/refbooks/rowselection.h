#pragma once
// What the row commands share: the selected rows of a list as the list shows them, counts by one column,
// the transaction around one step, and the text of a database error.
#include <QList>
#include <QString>
#include <exception>
#include <type_traits>

#include "refbooks/spravdefs.h"

class QTreeWidget;
class QTreeWidgetItem;

struct SelectedRow {
    int position = 0;  // 1-based position in the list
    QTreeWidgetItem* item = nullptr;
    qint32 key = 0;     // the record key (position n); lesson 0 of the lesson times reads -1
    qint32 stream = 0;  // the workload's stream number (position n - 1); 0 elsewhere
};

// A list cell read as a whole number; an empty or unreadable cell reads 0.
qint32 CellNumber(const QTreeWidgetItem* item, int column);
// The selected rows of a list, in list order.
QList<SelectedRow> SelectedRows(const SprDefinition& def, QTreeWidget* list);
// The text of the column whose caption is `caption` in a row (empty when the list has no such column).
QString CellByCaption(const SprDefinition& def, const QTreeWidgetItem* item, const QString& caption);

// The number of rows of `table` whose `column` holds `key`.
int CountRows(const QString& table, const QString& column, qint32 key);
// The number of workload rows in a stream.
int StreamSize(qint32 stream);

// The number and description of an error as a message shows them: "3022 description".
QString ErrorText(const std::exception& e);

// The transaction of one step on DB; a rollback that fails itself is passed over.
void BeginStep();
void CommitStep();
void RollbackStep();

// Runs `step` inside one transaction: committed when it returns, rolled back when it throws (the error goes
// on to the caller).
template <class F>
auto InTransaction(F&& step) {
    BeginStep();
    try {
        if constexpr (std::is_void_v<decltype(step())>) {
            step();
            CommitStep();
        } else {
            auto result = step();
            CommitStep();
            return result;
        }
    } catch (...) {
        RollbackStep();
        throw;
    }
}
