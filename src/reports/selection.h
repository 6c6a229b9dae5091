#pragma once
// A choice made in the multi-level chooser as the report dialogs keep it: mode 0 everything, 1 the items of
// the chosen upper-level keys (departments, specialties), 2 the chosen items themselves (teachers, groups);
// the keys are used at positions 1 to count. Any other mode admits nothing.
#include <QList>
#include <QVariant>

struct ChooserSelection {
    int mode = 0;
    qint32 count = 0;
    QList<qint32> ids;
    // Each value is compared as the number "0" followed by its text, so an empty key reads as 0.
    bool admits(const QVariant& upperKey, const QVariant& ownKey) const;
};
