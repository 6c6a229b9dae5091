// The board as the user left it, taken down and brought back (the database check), and the sort of its workload list.
#include "board/frmDocument.h"

#include <QTreeWidget>
#include <utility>

#include "data/reportlist.h"
#include "data/utils.h"

using namespace board;

QVariantMap frmDocument::viewState() const {
    QVariantMap state;
    // What the board shows: its timetable and view, its object, its date, its cursor and rows, its workload filter.
    QVariantList stored;
    for (const auto& [key, value] : model.StateValues()) stored << QVariant(QStringList{key, value});
    state.insert(QStringLiteral("board"), stored);
    state.insert(QStringLiteral("sortColumn"), SortCol);
    state.insert(QStringLiteral("descending"), SortDesc);
    if (refills > 0) {
        state.insert(QStringLiteral("workload"), true);
        state.insert(QStringLiteral("workloadSorted"), listSorted_);
        state.insert(QStringLiteral("workloadPlace"), ListPlace(Нагрузка));
    }
    return state;
}

void frmDocument::restoreView(const QVariantMap& state) {
    // A new board starts from the state the window closed last left behind (another board, the workload book):
    // this one takes its own up again, as a list window's request for a board puts a board on a stored state.
    const QVariantList stored = state.value(QStringLiteral("board")).toList();
    if (!stored.isEmpty()) {
        QList<std::pair<QString, QString>> values;
        for (const QVariant& v : stored)
            if (const QStringList pair = v.toStringList(); pair.size() == 2) values.append({pair[0], pair[1]});
        SkipOnError([&] {
            BoardModel::PutState(values);
            for (const auto& [key, value] : values) {
                if (key == QLatin1String("NagrOsnView")) model.NagrOsnView = value.toInt();
                if (key == QLatin1String("NagrTekView")) model.NagrTekView = value.toInt();
                if (key == QLatin1String("NagrOsnView2")) model.NagrOsnView2 = value.toInt() != 0;
            }
            showDate(model.Reposition().date);
        });
        Form_Resize();
        SyncModes();
        syncControls();
    }
    SortCol = state.value(QStringLiteral("sortColumn"), SortCol).toInt();
    SortDesc = state.value(QStringLiteral("descending"), SortDesc).toBool();
    // The list is otherwise filled only while the board is the one in front; it is now, just brought back.
    if (!state.value(QStringLiteral("workload")).toBool()) return;
    Timer1_Timer();
    if (state.value(QStringLiteral("workloadSorted")).toBool()) sortWorkload();
    RestoreListPlace(Нагрузка, state.value(QStringLiteral("workloadPlace")).toMap());
}

void frmDocument::Нагрузка_ColumnClick(int header) {
    if (header == SortCol) SortDesc = !SortDesc;
    SortCol = header;
    sortWorkload();
}

void frmDocument::sortWorkload() {
    static const int kinds[] = {SortText,   SortText,   SortText,   SortNumber, SortText,
                                SortNumber, SortNumber, SortNumber, SortNumber};
    const int header = SortCol;
    int kind = SortText;
    if (header >= 1 && header <= 9)
        kind = kinds[header - 1];
    else if (header == 32 || (header >= 35 && header <= 37))
        kind = SortNumber;
    else if (header == 33)
        kind = SortDate;
    SkipOnError([&] { SortLV(Нагрузка, SortCol, SortDesc, kind, 0); });
    listSorted_ = true;
}
