// Where the main window goes: the placement stored at the last close, checked against the screens of today, or
// its default share of the primary screen's work area.
#include <QGuiApplication>
#include <QScreen>
#include <cmath>

#include "data/settingvalues.h"
#include "data/utils.h"
#include "frmMain.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"

namespace {

const QString kSettings = QStringLiteral("Settings");

// A stored placement number: decimal text in the user's locale (or plain digits), within what a twips figure of a
// screen can be; anything else marks the placement damaged, which gives the whole placement up once every one of
// its numbers has been read (and each damaged one logged).
double settingNumber(const QString& key, double def, bool& damaged, double lowest = -1e8, double highest = 1e8) {
    double v = def;
    if (ReadNumberSetting(kSettings, key, lowest, highest, v) == SettingRead::Damaged) damaged = true;
    return static_cast<float>(v);
}

MainPlacement defaultsOf(const WinRect& a) {
    MainPlacement p;
    p.left = a.left + 0.1 * (a.right - a.left);
    p.top = a.top + 0.1 * (a.bottom - a.top);
    p.width = 0.8 * std::abs(a.right - a.left);
    p.height = 0.8 * std::abs(a.bottom - a.top);
    return p;
}

qint32 roundTwips(double v) { return static_cast<qint32>(vb::CLng(v)); }

WinRect rectOf(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

// ---- Placement arithmetic ----

WinRect PixelsToTwips(const WinRect& r) {
    return {r.left * TwipsPerPixel, r.top * TwipsPerPixel, r.right * TwipsPerPixel, r.bottom * TwipsPerPixel};
}

bool RectInside(const WinRect& inner, const WinRect& outer) {
    const auto inH = [&](qint32 x) { return x >= outer.left - 120 && x <= outer.right + 120; };
    const auto inV = [&](qint32 y) { return y >= outer.top - 120 && y <= outer.bottom + 120; };
    return inH(inner.left) && inH(inner.right) && inV(inner.top) && inV(inner.bottom);
}

MainPlacement ComputeMainPlacement(const WinRect& primary,
                                   const std::function<WinRect(const MainPlacement&)>& nearest) {
    try {
        const MainPlacement d = defaultsOf(primary);
        MainPlacement p;
        bool damaged = false;
        p.left = settingNumber(QStringLiteral("MainLeft"), d.left, damaged);
        p.top = settingNumber(QStringLiteral("MainTop"), d.top, damaged);
        p.width = settingNumber(QStringLiteral("MainWidth"), d.width, damaged);
        p.height = settingNumber(QStringLiteral("MainHeight"), d.height, damaged);
        p.state = static_cast<int>(vb::CInt(settingNumber(QStringLiteral("MainState"), 0, damaged, 0, 2)));
        if (damaged) throw vb::RuntimeError(vb::errTypeMismatch, QStringLiteral("Несоответствие типов"));
        // A window is never restored minimized; any other unknown state counts as normal.
        if (p.state != 2) p.state = 0;
        const WinRect b = nearest(p);
        // A maximized window fills the work area of its monitor, which is inside by definition.
        const WinRect r = p.state == 2 ? b
                                       : WinRect{roundTwips(p.left), roundTwips(p.top), roundTwips(p.left + p.width),
                                                 roundTwips(p.top + p.height)};
        if (!RectInside(r, b)) {
            p = defaultsOf(b);
            p.state = 0;
        }
        return p;
    } catch (...) {
        LogPassedError();
        MainPlacement f;
        f.left = 1000;
        f.top = 1000;
        f.width = 10000;
        f.height = 7000;
        return f;
    }
}

WinRect frmMain::GetWorkArea(bool primaryOnly) const {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!primaryOnly && QGuiApplication::screens().size() > 1) {
        const QPoint centre = geometry().center();
        QScreen* best = QGuiApplication::screenAt(centre);
        if (!best) {
            // Nearest monitor: the one whose work area is closest to the window's centre.
            qint64 bestDistance = -1;
            for (QScreen* s : QGuiApplication::screens()) {
                const QRect a = s->availableGeometry();
                const int dx = std::max({a.left() - centre.x(), 0, centre.x() - a.right()});
                const int dy = std::max({a.top() - centre.y(), 0, centre.y() - a.bottom()});
                const qint64 dist = qint64(dx) * dx + qint64(dy) * dy;
                if (bestDistance < 0 || dist < bestDistance) {
                    bestDistance = dist;
                    best = s;
                }
            }
        }
        if (best) screen = best;
    }
    if (!screen) return {0, 0, 800, 600};
    return rectOf(screen->availableGeometry());
}

void frmMain::applyPlacement(const MainPlacement& p) {
    move(qRound(p.left / TwipsPerPixel), qRound(p.top / TwipsPerPixel));
    resize(std::max(1, qRound(p.width / TwipsPerPixel)), std::max(1, qRound(p.height / TwipsPerPixel)));
    setWindowState(p.state == 2 ? Qt::WindowMaximized : Qt::WindowNoState);
}

void frmMain::RestoreMainPos() {
    const MainPlacement p = ComputeMainPlacement(PixelsToTwips(GetWorkArea(true)), [this](const MainPlacement& q) {
        applyPlacement(q);
        return PixelsToTwips(GetWorkArea(false));
    });
    applyPlacement(p);
}
