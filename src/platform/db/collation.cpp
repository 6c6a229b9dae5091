// The JETTEXT order: Russian alphabetical, letter case ignored, ё sorted with е. Compiled into the database
// layer and into the loadable SQLite extension alike (see collation.h).
#include "platform/db/collation.h"

#include <QString>

#include "platform/db/db.h"

namespace dao {

namespace {
// Folds one UTF-16 unit to its sort key; ё and Ё become е and report the difference as a tie-break.
inline char32_t foldUnit(char16_t c, bool& yo) {
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? char32_t(c + 32) : char32_t(c);
    if (c >= 0x410 && c <= 0x42F) return char32_t(c + 0x20);
    if (c == 0x401 || c == 0x451) {
        yo = true;
        return 0x435;
    }
    if (c >= 0x430 && c <= 0x44F) return c;
    return QChar(c).toCaseFolded().unicode();
}
}  // namespace

namespace detail {
int compareUtf16(const char16_t* a, qsizetype na, const char16_t* b, qsizetype nb) {
    const qsizetype n = qMin(na, nb);
    int tie = 0;
    for (qsizetype i = 0; i < n; ++i) {
        bool ya = false, yb = false;
        const char32_t ca = foldUnit(a[i], ya);
        const char32_t cb = foldUnit(b[i], yb);
        if (ca != cb) return ca < cb ? -1 : 1;
        // Words that differ only in ё/е stay distinct, the ё one after.
        if (tie == 0 && ya != yb) tie = ya ? 1 : -1;
    }
    if (na != nb) return na < nb ? -1 : 1;
    return tie;
}

int jetTextCollation(void*, int na, const void* a, int nb, const void* b) {
    return compareUtf16(static_cast<const char16_t*>(a), na / 2, static_cast<const char16_t*>(b), nb / 2);
}
}  // namespace detail

int compareText(const QString& a, const QString& b) {
    return detail::compareUtf16(reinterpret_cast<const char16_t*>(a.utf16()), a.size(),
                                reinterpret_cast<const char16_t*>(b.utf16()), b.size());
}

}  // namespace dao
