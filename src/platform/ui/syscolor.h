#pragma once
// Colours as the program stores them: 0x00BBGGRR, or 0x800000nn for the desktop theme's system colour nn (window
// background 5, window text 8, button face 15, greyed text 17, button text 18 ...). Each system colour is a role
// of the toolkit's palette, so that a text drawn in one stays readable on the background drawn in another,
// whatever the theme.
#include <QColor>
#include <QPalette>

namespace ui {

constexpr qint32 kSystemColour = static_cast<qint32>(0x80000000);
constexpr qint32 SystemColour(int index) { return kSystemColour | index; }

// The colour to paint for a stored colour.
QColor ColorOf(qint32 stored, const QPalette& palette);

// The greyed text of the theme, as dark as a text must be to be read on the window's and the buttons' background:
// the toolkit's own disabled text is a hint for switched-off controls and too faint for a row the user reads.
QColor GreyText(const QPalette& palette);

// How far apart two colours are to the eye: the contrast ratio of their relative luminances, 1 to 21.
double Contrast(const QColor& a, const QColor& b);

}  // namespace ui
