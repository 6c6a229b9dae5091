// Whether a row is admitted by a choice made in the multi-level chooser, by its upper-level and its own key.
#include "selection.h"

#include "platform/compat/vb.h"

bool ChooserSelection::admits(const QVariant& upperKey, const QVariant& ownKey) const {
    auto chosen = [this](const QVariant& v) {
        const double key = vb::Val0(v);
        for (qint32 i = 1; i <= count && i < ids.size(); ++i)
            if (ids[i] == key) return true;
        return false;
    };
    switch (mode) {
        case 0: return true;
        case 1: return chosen(upperKey);
        case 2: return chosen(ownKey);
        default: return false;
    }
}
