// Opening a board at a journal row's lesson: the board's per-user view settings written from the selected row, then
// the main window's new-board command; the board reads them back when it loads (src/board).
#include "gotodoc.h"

#include <QTreeWidget>

#include "data/boardobjects.h"
#include "data/globals.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"

namespace {

const QString kUser = QStringLiteral("User");

void save(const QString& key, const QString& value) { settings::SaveSetting(kUser, key, value); }

// A byte setting of the board; a stored text that is not a byte reads as the default.
int byteSetting(const QString& key, int defaultValue) { return IntSetting(kUser, key, defaultValue, 0, 255); }

QTreeWidgetItem* selectedRow(QTreeWidget* lv) {
    QTreeWidgetItem* row = lv->currentItem();
    if (row && row->isSelected()) return row;
    const QList<QTreeWidgetItem*> selected = lv->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

}  // namespace

void GoToDoc(QTreeWidget* lv) {
    if (!lv || lv->topLevelItemCount() == 0) return;
    // A row that nobody chose says nothing about the wanted lesson: no board rather than a wrong one.
    QTreeWidgetItem* row = selectedRow(lv);
    if (!row) return;

    int kind = 1;
    QString name = row->text(5);
    if (name.trimmed().isEmpty()) {
        kind = 0;
        name = row->text(4);
        if (name.trimmed().isEmpty()) {
            kind = 2;
            name = row->text(8);
        }
    }
    int index = 0;
    try {
        const QList<BoardObject> objects = BoardObjects(kind);
        index = BoardObjectIndex(objects, name);
        // An object deleted since the row was listed: no board rather than an empty one.
        if (index >= objects.size()) return;
    } catch (...) {
        LogPassedError();
        return;
    }
    save(QStringLiteral("ListIndex"), QString::number(index));

    int u = int(vb::RoundHalfEven(vb::Val(row->text(3))));
    if (u < 1) u = 1;
    if (u > KolUr) u = KolUr;

    bool ok = false;
    int p = int(vb::RoundHalfEven(row->text(6).trimmed().toDouble(&ok)));
    if (!ok) p = 0;
    p = p > 0 ? p - 1 : 0;
    if (p > KolPgr - 1) p = 0;

    int f = byteSetting(QStringLiteral("UrCur"), 1);
    const int v = byteSetting(QStringLiteral("UrVid"), 4);
    if (u < f) f = u;
    if (f + v - 1 < u) f = u - v + 1;
    const int cell = (u - f) * 10 + p;

    const QString when = row->text(2);
    std::optional<double> day;
    int c = 0;
    if (when.left(4) == QStringLiteral(" Нед")) {
        const int w = int(vb::Val(when.mid(5, 1)));
        const int d = int(vb::Val(when.mid(8, 1)));
        day = vb::kMainCycleStart + 7 * w + d - 8;
        c = int(*day - vb::kMainCycleStart) - 1 - 7 * (KolNed - 1);
        if (c < 0) c = 0;
        save(QStringLiteral("Osn"), QStringLiteral("True"));
    } else {
        if (const auto d = ListDate(when)) day = vb::ToSerial(*d);
        save(QStringLiteral("Osn"), QStringLiteral("False"));
    }

    save(QStringLiteral("NV"), QString::number(c * 100 + cell));
    save(QStringLiteral("Hrono"), QStringLiteral("True"));
    save(QStringLiteral("Tip"), QString::number(kind));
    // A date the row does not show leaves the board's own first date.
    if (day) save(QStringLiteral("Cur_data"), vb::DateText(vb::DateFromSerial(*day - c)));
    save(QStringLiteral("UrCur"), QString::number(f));

    DocPos = false;
    if (LoadNewDocHook) LoadNewDocHook();
}
