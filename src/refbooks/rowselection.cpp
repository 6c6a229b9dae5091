// The parts the row commands share: the selected rows as the list shows them, counts by one column, a step's
// transaction and a database error's text. The commands themselves are in delrows, linknagr and copytogroups.
#include "refbooks/rowselection.h"

#include <QTreeWidget>

#include "data/globals.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

qint32 CellNumber(const QTreeWidgetItem* item, int column) {
    if (!item) return 0;
    try {
        return vb::CLng(vb::Val(item->text(column).trimmed()));
    } catch (...) {
        // A number beyond the range of whole numbers names no row.
        return 0;
    }
}

QList<SelectedRow> SelectedRows(const SprDefinition& def, QTreeWidget* list) {
    QList<SelectedRow> rows;
    if (!list) return rows;
    const int n = def.n();
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* item = list->topLevelItem(r);
        if (!item->isSelected()) continue;
        SelectedRow row;
        row.position = r + 1;
        row.item = item;
        row.key = CellNumber(item, n);
        row.stream = def.Kind == 0 ? CellNumber(item, n - 1) : 0;
        rows << row;
    }
    return rows;
}

QString CellByCaption(const SprDefinition& def, const QTreeWidgetItem* item, const QString& caption) {
    for (int j = 0; j < def.ColCaptions.size(); ++j)
        if (def.ColCaptions.at(j).toString() == caption) return item ? item->text(j) : QString();
    return {};
}

int CountRows(const QString& table, const QString& column, qint32 key) {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT Count(*) AS n FROM ") + table + QStringLiteral(" WHERE ") +
                                    column + QStringLiteral("=?;"),
                                dao::dbOpenSnapshot, {key});
    return rs->Eof() ? 0 : int(vb::Val0(rs->value(0)));
}

int StreamSize(qint32 stream) { return CountRows(QStringLiteral("SPNAGR"), QStringLiteral("IDNN"), stream); }

QString ErrorText(const std::exception& e) {
    if (const auto* rt = dynamic_cast<const vb::RuntimeError*>(&e))
        return QString::number(rt->number()) + QStringLiteral(" ") + rt->description();
    return QString::fromUtf8(e.what());
}

void BeginStep() { DB->BeginTrans(); }
void CommitStep() { DB->CommitTrans(); }
void RollbackStep() {
    try {
        DB->Rollback();
    } catch (...) {
        // Tidying up after the failure being handled, whose own error is the one that counts.
    }
}
