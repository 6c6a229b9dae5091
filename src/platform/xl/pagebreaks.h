#pragma once
// Manual page breaks of a sheet that is about to be saved. The sheet's page settings carry no breaks, so a
// print lays its breaks down here after its layout and the writer takes them when it writes that sheet: they
// live from the end of a layout to the save, never longer.
#include <QList>

namespace xl {

class Worksheet;

struct PageBreaks {
    QList<int> rows;     // the rows (from 1) that begin a new page
    QList<int> columns;  // the columns (from 1) that begin a new page
};

// Sets the breaks the next save of `ws` writes (empty lists: none).
void SetPageBreaks(const Worksheet& ws, const PageBreaks& breaks);
// The breaks set for `ws`, removed from the keeping: the writer calls this once per sheet it writes.
PageBreaks TakePageBreaks(const Worksheet& ws);

}  // namespace xl
