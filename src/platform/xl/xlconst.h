#pragma once
// The spreadsheet constants the prints pass, by their published values, and the
// 56-colour palette behind every ColorIndex.
#include <cstdint>

namespace xl {

enum XlConstant : int {
    // Line styles and weights of borders.
    xlNone = -4142,
    xlLineStyleNone = -4142,
    xlContinuous = 1,
    xlDash = -4115,
    xlDot = -4118,
    xlDouble = -4119,
    xlDashDot = 4,
    xlDashDotDot = 5,
    xlSlantDashDot = 13,
    xlHairline = 1,
    xlThin = 2,
    xlMedium = -4138,
    xlThick = 4,
    // Colours.
    xlAutomatic = -4105,
    xlColorIndexAutomatic = -4105,
    xlColorIndexNone = -4142,
    // Border indexes.
    xlDiagonalDown = 5,
    xlDiagonalUp = 6,
    xlEdgeLeft = 7,
    xlEdgeTop = 8,
    xlEdgeBottom = 9,
    xlEdgeRight = 10,
    xlInsideVertical = 11,
    xlInsideHorizontal = 12,
    // Alignment.
    xlGeneral = 1,
    xlLeft = -4131,
    xlCenter = -4108,
    xlRight = -4152,
    xlTop = -4160,
    xlBottom = -4107,
    xlJustify = -4130,
    xlDistributed = -4117,
    xlFill = 5,
    xlCenterAcrossSelection = 7,
    // Text orientation.
    xlHorizontal = -4128,
    xlVertical = -4166,
    xlUpward = -4171,
    xlDownward = -4170,
    // Shift directions of Insert and Delete.
    xlShiftDown = -4121,
    xlDown = -4121,
    xlShiftToRight = -4161,
    xlToRight = -4161,
    xlShiftUp = -4162,
    xlUp = -4162,
    xlShiftToLeft = -4159,
    xlToLeft = -4159,
    // Paste kinds.
    xlPasteAll = -4104,
    xlPasteValues = -4163,
    xlPasteFormats = -4122,
    // Page setup.
    xlPortrait = 1,
    xlLandscape = 2,
    xlPaperA4 = 9,
    // Underline.
    xlUnderlineStyleNone = -4142,
    xlUnderlineStyleSingle = 2,
    xlUnderlineStyleDouble = -4119,
    xlUnderlineStyleSingleAccounting = 4,
    xlUnderlineStyleDoubleAccounting = 5,
    // Interior patterns.
    xlPatternSolid = 1,
    xlPatternNone = -4142,
    xlSolid = 1,
    // SpecialCells.
    xlCellTypeLastCell = 11,
};

// A colour kept as the program keeps colours: 0xBBGGRR. kAutoColor is "automatic".
constexpr int32_t kAutoColor = -1;

// The colour (0xBBGGRR) of palette index 1..56; kAutoColor for anything else.
int32_t PaletteColor(int index);
// The palette index of a colour: the first exact match, else the nearest; xlColorIndexAutomatic for kAutoColor.
int PaletteIndex(int32_t bgr);

// Sheet limits.
constexpr int kMaxRows = 1048576;
constexpr int kMaxCols = 16384;

}  // namespace xl
