// Stored colours to painted ones: 0x00BBGGRR as it is, a system colour through the palette's role, and the grey
// text and contrast that keep a text readable. Where a colour is painted is the caller's.
#include "syscolor.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

QColor mix(const QColor& a, const QColor& b, double towardB) {
    const auto channel = [&](int x, int y) { return int(std::lround(x + (y - x) * towardB)); };
    return QColor(channel(a.red(), b.red()), channel(a.green(), b.green()), channel(a.blue(), b.blue()));
}

double luminance(const QColor& c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

}  // namespace

QColor GreyText(const QPalette& palette) {
    return mix(palette.color(QPalette::Active, QPalette::Text), palette.color(QPalette::Active, QPalette::Base), 0.35);
}

double Contrast(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ColorOf(qint32 stored, const QPalette& palette) {
    const quint32 v = static_cast<quint32>(stored);
    if ((v & 0xFF000000u) != 0x80000000u) return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
    const auto role = [&](QPalette::ColorRole r) { return palette.color(QPalette::Active, r); };
    switch (v & 0xFF) {
        case 0: return role(QPalette::Button);            // scroll bar
        case 1: return role(QPalette::Window);            // desktop
        case 2: return role(QPalette::Highlight);         // active caption
        case 3: return role(QPalette::Mid);               // inactive caption
        case 4: return role(QPalette::Window);            // menu
        case 5: return role(QPalette::Base);              // window background
        case 6: return role(QPalette::Shadow);            // window frame
        case 7: return role(QPalette::WindowText);        // menu text
        case 8: return role(QPalette::Text);              // window text
        case 9: return role(QPalette::HighlightedText);   // caption text
        case 10: return role(QPalette::Window);           // active border
        case 11: return role(QPalette::Window);           // inactive border
        case 12: return role(QPalette::Dark);             // application work space
        case 13: return role(QPalette::Highlight);        // selection
        case 14: return role(QPalette::HighlightedText);  // selected text
        case 15: return role(QPalette::Button);           // button face
        case 16: return role(QPalette::Dark);             // button shadow
        case 17: return GreyText(palette);                // greyed text
        case 18: return role(QPalette::ButtonText);       // button text
        case 19: return role(QPalette::WindowText);       // inactive caption text
        case 20: return role(QPalette::Light);            // button highlight
        case 21: return role(QPalette::Shadow);           // dark shadow
        case 22: return role(QPalette::Midlight);         // light of 3-D elements
        case 23: return role(QPalette::ToolTipText);      // tool tip text
        case 24: return role(QPalette::ToolTipBase);      // tool tip background
        case 26: return role(QPalette::Link);             // hot-tracked item
        case 27: return role(QPalette::Highlight);        // active caption's gradient
        case 28: return role(QPalette::Mid);              // inactive caption's gradient
        case 29: return role(QPalette::Highlight);        // highlighted menu item
        case 30:
            return role(QPalette::Window);  // menu bar
        // No theme has another: the text colour at least stays readable.
        default: return role(QPalette::Text);
    }
}

}  // namespace ui
