#pragma once
// The check pass and the import pass over loaded rows: names resolved to keys, cells converted by the
// target columns' types, the set's checks and the table's own duplicate test. Every outside value reaches
// the database as a bound parameter.
#include "exchange/import_readers.h"

namespace imp {

struct PassResult {
    int accepted = 0;       // rows that passed (check) or were written (import)
    int failedWrites = 0;   // import: rows that passed but could not be written
    QString commitError;    // import: why the pass's transaction could not be committed (nothing was written)
    bool diskFull = false;  // import: the disk of the database file had no room for the rows (nothing was written)
    // Check: per caption of a column whose lookup may fail, the names of rows left in the list that its
    // reference book lacks, each once in the order met; such a row is imported with that column empty.
    QList<QPair<QString, QStringList>> notFound;
    // Values longer than their column, cut to it: in the rows left in the list (check) or in the rows written
    // (import, each also written whole to the usage log).
    int cutValues = 0;
};

// check true: writes nothing, removes from `rows` every row that would not be imported and every row that
// repeats an earlier one. check false: writes the passing rows (every row, or only the selected ones when
// two or more are selected) in one transaction, each row in its own savepoint, then recalculates the hours
// of each workload group touched.
PassResult ImportRows(const ImportSet& set, ImportList& rows, bool check);

// "Строк к добавлению: N" (with the values that will be cut and the names not found that will be left empty, when
// there were any) and "Импортировано строк: N." (with the failed writes and the values cut, when there were any),
// or, when the pass could not be committed or the disk had no room for it, that nothing was imported and why.
QString CheckResultText(const PassResult& r);
QString ImportResultText(const PassResult& r);

// The yes/no reading of a cell: "ДА", "ИСТИНА", "TRUE", "Ж" in any case, or "1".
bool YesNoCell(const QString& trimmed);

}  // namespace imp
