// A sheet's manual page breaks kept from a print's layout until the writer takes them at the save. Where they go
// is decided by the prints' pagination.
#include "pagebreaks.h"

#include <QHash>

namespace xl {

namespace {
QHash<const Worksheet*, PageBreaks>& kept() {
    static QHash<const Worksheet*, PageBreaks> breaks;
    return breaks;
}
}  // namespace

void SetPageBreaks(const Worksheet& ws, const PageBreaks& breaks) {
    if (breaks.rows.isEmpty() && breaks.columns.isEmpty())
        kept().remove(&ws);
    else
        kept().insert(&ws, breaks);
}

PageBreaks TakePageBreaks(const Worksheet& ws) { return kept().take(&ws); }

}  // namespace xl
