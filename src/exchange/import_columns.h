#pragma once
// The column sets of the import: for each reference-table kind, the columns its import list shows, where
// each column is written, which columns hold names to look up and which cells must be filled or new.
#include <QList>
#include <QString>
#include <optional>

#include "data/lists.h"

namespace imp {

// The kind whose data may not be imported (timetable projects).
inline constexpr int kRefusedKind = BookProjects;

struct ImportColumn {
    QString caption;    // list header; also identifies the source column by its header text
    double width = 0;   // width divisor: the column is the list's width divided by it
    int align = 0;      // 0 left, 2 centred
    QString field;      // target column of the imported table
    QString lookTable;  // table the cell is looked up in; "" none
    QString lookField;  // its column compared with the cell
    int check = 0;      // 0 may be empty, 1 must be filled, 2 must be filled and new
    int sortKind = -1;  // workload only: 0 text, 1 number, 2 date; -1 none
    int fieldType = 0;  // type code of the target column in the table (10 text); 0 unknown
    int fieldSize = 0;  // its size (characters for text); 0 unknown
};

struct ImportSet {
    int kind = 0;
    QString table;
    bool check1 = false;  // the larger workload set, with the plan column
    QList<ImportColumn> columns;

    int indexOf(const QString& caption) const;
    int indexOfField(const QString& field) const;
};

// The table imported for a kind 0..17 ("" for none).
QString ImportTable(int kind);

// Check1 from the per-user setting FrmSprav_chk2: ticked only for "1"; any other text leaves it unticked.
bool Check1FromSetting(const QString& value);

// The column set of a kind, its captions passed through TermArray. nullopt for the kinds without one
// (11, 13, 16 and anything out of range). kolNed names the weeks of the cycle in two workload captions.
std::optional<ImportSet> ImportColumnSet(int kind, bool check1, int kolNed);

// Fills fieldType and fieldSize of each column from the table's definition in DB; a target the table
// lacks gives 0 and 0.
void ReadTargetTypes(ImportSet& set);

}  // namespace imp
