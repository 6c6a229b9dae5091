#pragma once
// The look of a cell, and the pool that keeps each distinct look once per workbook so
// that a cell carries only a small number.
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "xlconst.h"

namespace xl {

// One border line. `kind` is the file format's line kind: 0 none, 1 thin, 2 medium,
// 3 dashed, 4 dotted, 5 thick, 6 double, 7 hair, 8 medium dashed, 9 dash-dot,
// 10 medium dash-dot, 11 dash-dot-dot, 12 medium dash-dot-dot, 13 slant dash-dot.
struct BorderLine {
    uint8_t kind = 0;
    int32_t color = kAutoColor;  // 0xBBGGRR
    bool operator==(const BorderLine&) const = default;
};

// Line style and weight as the automation interface names them, to and from a line kind.
uint8_t BorderKind(int lineStyle, int weight);
int BorderLineStyle(uint8_t kind);
int BorderWeight(uint8_t kind);
// The file format's names of the line kinds ("thin", "medium", ...).
const char* BorderKindName(uint8_t kind);
uint8_t BorderKindFromName(const QString& name);

struct Style {
    // Font.
    QString fontName = QStringLiteral("Calibri");
    double fontSize = 11;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    uint8_t underline = 0;  // 0 none, 1 single, 2 double, 3 single accounting, 4 double accounting
    int32_t fontColor = kAutoColor;
    // Fill: pattern 0 none, 1 solid, 2.. the other patterns of the file format.
    uint8_t pattern = 0;
    int32_t fgColor = kAutoColor;
    int32_t bgColor = kAutoColor;
    // Borders; the two diagonals share one line, as the file format keeps them.
    BorderLine left, right, top, bottom, diagonal;
    bool diagonalUp = false;
    bool diagonalDown = false;
    // Number format text ("General", "0.00", "dd.mm.yyyy", ...).
    QString numberFormat = QStringLiteral("General");
    // Alignment, in the automation constants: xlGeneral/xlLeft/xlCenter/xlRight/xlFill/xlJustify/
    // xlCenterAcrossSelection/xlDistributed and xlTop/xlCenter/xlBottom/xlJustify/xlDistributed.
    int16_t hAlign = xlGeneral;
    int16_t vAlign = xlBottom;
    bool wrap = false;
    bool shrink = false;
    int16_t rotation = 0;  // -90..90 degrees, 255 stacked letters
    uint8_t indent = 0;

    bool operator==(const Style&) const = default;
};

struct StyleHash {
    size_t operator()(const Style& s) const noexcept;
};

// True when a number format shows dates or times.
bool IsDateFormat(const QString& numberFormat);

// Every distinct style of a workbook, once; index 0 is the workbook's default look.
class StylePool {
public:
    StylePool() { reset(Style{}); }
    // Starts over with the given default look (a template brings its own).
    void reset(const Style& defaultStyle);
    uint32_t intern(const Style& s);
    const Style& at(uint32_t id) const { return styles_[id]; }
    size_t size() const { return styles_.size(); }

private:
    std::vector<Style> styles_;
    std::unordered_map<Style, uint32_t, StyleHash> index_;
};

}  // namespace xl
