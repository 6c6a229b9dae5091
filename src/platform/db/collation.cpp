// The JETTEXT order: Russian alphabetical, letter case ignored, ё sorted with е. Compiled into the database
// layer and into the loadable SQLite extension alike (see collation.h).
#include "platform/db/collation.h"

#include <QString>
#include <algorithm>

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

namespace {
// The UTF-16 units of a UTF-8 text as the engine translates it (its READ_UTF8 and WRITE_UTF16 steps): a lead byte
// takes every continuation byte after it, a sequence that reads as an overlong form, a surrogate or U+FFFE/U+FFFF
// becomes U+FFFD, a stray continuation byte stands for itself, and a character past U+FFFF becomes two units.
class Utf8Units {
public:
    Utf8Units(const unsigned char* p, qsizetype n) : p_(p), end_(p + n) {}
    bool next(char16_t& unit) {
        if (pending_) {
            unit = pending_;
            pending_ = 0;
            return true;
        }
        if (p_ >= end_) return false;
        quint32 c = *p_++;
        if (c >= 0xC0) {
            static const unsigned char lead[] = {
                0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
                0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
                0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
                0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
            };
            c = lead[c - 0xC0];
            while (p_ < end_ && (*p_ & 0xC0) == 0x80) c = (c << 6) + (0x3F & *p_++);
            if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE) c = 0xFFFD;
        }
        if (c <= 0xFFFF) {
            unit = char16_t(c);
            return true;
        }
        unit = char16_t(0xD800 + ((((c - 0x10000) >> 18) & 0x03) << 8) + ((c >> 10) & 0x3F) +
                        (((c - 0x10000) >> 10) & 0xC0));
        pending_ = char16_t(0xDC00 + (((c >> 8) & 0x03) << 8) + (c & 0xFF));
        return true;
    }

private:
    const unsigned char* p_;
    const unsigned char* end_;
    char16_t pending_ = 0;  // the second unit of a character past U+FFFF (never 0)
};
}  // namespace

int compareUtf8(const unsigned char* a, qsizetype na, const unsigned char* b, qsizetype nb) {
    // The bytes the two texts share from their start read as the same units in both, which order nothing: the
    // comparison starts at the last place before the first difference where both begin a unit (a byte that is not a
    // continuation byte, which only a lead byte before it takes).
    const qsizetype n = std::min(na, nb);
    qsizetype p = 0;
    while (p < n && a[p] == b[p]) ++p;
    if (p == na && p == nb) return 0;
    const auto continuation = [](unsigned char c) { return (c & 0xC0) == 0x80; };
    while (p > 0 && ((p < na && continuation(a[p])) || (p < nb && continuation(b[p])))) --p;
    Utf8Units ua(a + p, na - p), ub(b + p, nb - p);
    int tie = 0;
    for (;;) {
        char16_t ca = 0, cb = 0;
        const bool moreA = ua.next(ca), moreB = ub.next(cb);
        if (!moreA || !moreB) return moreA == moreB ? tie : (moreA ? 1 : -1);
        bool ya = false, yb = false;
        const char32_t fa = foldUnit(ca, ya);
        const char32_t fb = foldUnit(cb, yb);
        if (fa != fb) return fa < fb ? -1 : 1;
        if (tie == 0 && ya != yb) tie = ya ? 1 : -1;
    }
}

int jetTextCollationUtf8(void*, int na, const void* a, int nb, const void* b) {
    return compareUtf8(static_cast<const unsigned char*>(a), na, static_cast<const unsigned char*>(b), nb);
}
}  // namespace detail

int compareText(const QString& a, const QString& b) {
    return detail::compareUtf16(reinterpret_cast<const char16_t*>(a.utf16()), a.size(),
                                reinterpret_cast<const char16_t*>(b.utf16()), b.size());
}

}  // namespace dao
