// A cell's look: the colour palette and border kinds, date formats, and the pool that keeps each distinct look once
// per workbook. Reading and writing the looks is in xlsxread.cpp and xlsxwrite.cpp.
#include "style.h"

#include <QHash>
#include <cmath>

namespace xl {

namespace {
// The palette as 0xRRGGBB, index 1..56.
constexpr uint32_t kPaletteRgb[56] = {0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
                                      0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
                                      0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
                                      0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
                                      0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
                                      0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
                                      0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333};

// Swaps the outer two bytes and leaves green in place, so 0x0066CC becomes 0xCC6600. The table is
// written as RGB, while the colours in a Style are 0xBBGGRR.
int32_t rgbToBgr(uint32_t rgb) { return int32_t(((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF)); }

struct KindInfo {
    const char* name;
    int lineStyle;
    int weight;
};
// A row's position is the line kind itself, and BorderKind returns these positions as plain
// numbers, so reordering or inserting rows changes the meaning of stored kinds.
constexpr KindInfo kKinds[14] = {
    {"none", xlLineStyleNone, xlThin},
    {"thin", xlContinuous, xlThin},
    {"medium", xlContinuous, xlMedium},
    {"dashed", xlDash, xlThin},
    {"dotted", xlDot, xlThin},
    {"thick", xlContinuous, xlThick},
    {"double", xlDouble, xlThick},
    {"hair", xlContinuous, xlHairline},
    {"mediumDashed", xlDash, xlMedium},
    {"dashDot", xlDashDot, xlThin},
    {"mediumDashDot", xlDashDot, xlMedium},
    {"dashDotDot", xlDashDotDot, xlThin},
    {"mediumDashDotDot", xlDashDotDot, xlMedium},
    {"slantDashDot", xlSlantDashDot, xlMedium},
};
}  // namespace

// Index 3 is 0xFF0000 in the table and comes back as 0x0000FF. An index outside 1..56 gives the
// automatic colour instead of an error.
int32_t PaletteColor(int index) {
    if (index < 1 || index > 56) return kAutoColor;
    return rgbToBgr(kPaletteRgb[index - 1]);
}

// Finds the nearest palette entry by squared distance over the three channels. Some colours occur
// twice, and the lower index wins: blue is both 5 and 32, so PaletteIndex(PaletteColor(32))
// returns 5.
int PaletteIndex(int32_t bgr) {
    // A negative value is no 0xBBGGRR colour, so it is answered before its bytes could be read as
    // channels.
    if (bgr < 0) return xlColorIndexAutomatic;
    int best = 1;
    long bestDist = -1;
    for (int i = 1; i <= 56; ++i) {
        const int32_t c = PaletteColor(i);
        if (c == bgr) return i;
        const long dr = (c & 0xFF) - (bgr & 0xFF), dg = ((c >> 8) & 0xFF) - ((bgr >> 8) & 0xFF),
                   db = ((c >> 16) & 0xFF) - ((bgr >> 16) & 0xFF);
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lower index when two entries are equally far away.
        if (bestDist < 0 || d < bestDist) bestDist = d, best = i;
    }
    return best;
}

// Folds a style and weight pair into one kind, which can lose detail: a thick dash becomes 8, and
// BorderWeight(8) then reports medium. Dotted, double and slanted lines ignore the weight.
uint8_t BorderKind(int lineStyle, int weight) {
    switch (lineStyle) {
        case xlLineStyleNone: return 0;
        case xlContinuous:
            switch (weight) {
                case xlHairline: return 7;
                case xlMedium: return 2;
                case xlThick: return 5;
                default: return 1;
            }
        case xlDash: return weight == xlMedium || weight == xlThick ? 8 : 3;
        case xlDot: return 4;
        case xlDouble: return 6;
        case xlDashDot: return weight == xlMedium || weight == xlThick ? 10 : 9;
        case xlDashDotDot: return weight == xlMedium || weight == xlThick ? 12 : 11;
        case xlSlantDashDot: return 13;
        default: return 1;
    }
}

// A kind of 14 or more reads as a thin continuous line here and in the two functions below, which
// keeps the index inside kKinds.
int BorderLineStyle(uint8_t kind) { return kind < 14 ? kKinds[kind].lineStyle : xlContinuous; }
int BorderWeight(uint8_t kind) { return kind < 14 ? kKinds[kind].weight : xlThin; }
const char* BorderKindName(uint8_t kind) { return kind < 14 ? kKinds[kind].name : "thin"; }

// The match is case-sensitive. An unknown name means no line, whereas BorderKindName turns an
// unknown kind into "thin".
uint8_t BorderKindFromName(const QString& name) {
    for (uint8_t k = 0; k < 14; ++k)
        if (name == QLatin1String(kKinds[k].name)) return k;
    return 0;
}

// Has to agree with Style's operator==: equal looks must hash alike or intern would store them
// twice. A new field in Style may be left out here at the cost of more collisions, but nothing may
// be mixed in that equality ignores.
size_t StyleHash::operator()(const Style& s) const noexcept {
    size_t h = qHash(s.fontName) ^ (qHash(s.numberFormat) << 1);
    auto mix = [&h](uint64_t v) { h ^= std::hash<uint64_t>{}(v) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    // Sizes closer than a hundredth may share a hash; equality still keeps them apart.
    mix(uint64_t(std::llround(s.fontSize * 100)));
    mix(uint64_t(s.bold) | uint64_t(s.italic) << 1 | uint64_t(s.strike) << 2 | uint64_t(s.underline) << 3 |
        uint64_t(s.wrap) << 6 | uint64_t(s.shrink) << 7 | uint64_t(s.diagonalUp) << 8 | uint64_t(s.diagonalDown) << 9 |
        uint64_t(s.pattern) << 10 | uint64_t(s.indent) << 16);
    // The cast to uint32_t stops a negative colour from sign-extending over the other half of the
    // word.
    mix(uint32_t(s.fontColor) | uint64_t(uint32_t(s.fgColor)) << 32);
    mix(uint32_t(s.bgColor) | uint64_t(uint16_t(s.hAlign)) << 32 | uint64_t(uint16_t(s.vAlign)) << 48);
    mix(uint16_t(s.rotation));
    for (const BorderLine* b : {&s.left, &s.right, &s.top, &s.bottom, &s.diagonal})
        mix(uint64_t(b->kind) << 32 | uint32_t(b->color));
    return h;
}

bool IsDateFormat(const QString& f) {
    if (f.isEmpty() || f.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0) return false;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f[i];
        // These characters make the next one literal or a filler, so it is skipped along with
        // them: the d in "0\d" does not make a date.
        if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
            continue;
        }
        if (c == u'"') quoted = !quoted;
        if (quoted) continue;
        // Bracketed parts are passed over because a colour such as [Red] contains a d.
        if (c == u'[') bracket = true;
        if (c == u']') bracket = false;
        if (bracket) continue;
        switch (c.toLower().unicode()) {
            case u'd':
            case u'm':
            case u'y':
            case u'h':
            case u's': return true;
            default: break;
        }
    }
    return false;
}

// Ids handed out earlier no longer hold after this. The default goes into both containers, so
// interning an equal look returns 0.
void StylePool::reset(const Style& defaultStyle) {
    styles_.clear();
    index_.clear();
    styles_.push_back(defaultStyle);
    index_.emplace(defaultStyle, 0);
}

// An id is the position in styles_, and it stays valid until reset because entries are only
// appended. A reference from at() may not, since push_back can move the vector's contents.
uint32_t StylePool::intern(const Style& s) {
    auto it = index_.find(s);
    if (it != index_.end()) return it->second;
    const uint32_t id = uint32_t(styles_.size());
    styles_.push_back(s);
    index_.emplace(s, id);
    return id;
}

}  // namespace xl
