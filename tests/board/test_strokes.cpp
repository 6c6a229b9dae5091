// The board's cells on the sample, driven by mouse and keys as a user drives them, and compared pixel by pixel
// before and after each gesture: a pixel may change only inside a cell whose look changed (its colour, its
// caption, its weight, or the underline of a caption that shows), in the occupancy square's old or new place,
// in a column head that changed, or among the lesson numbers when they changed. What the screen holds after
// the gesture must also equal a fresh paint of the grid, so that no stroke of an earlier paint stays behind.
// With RASP_SHOTS set to a folder, the pictures of each gesture (before, after, and the changed pixels in red,
// those outside every changed cell in blue) are saved there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWindow>

#include "board/boardgrid.h"
#include "board/fillcolumn.h"
#include "board/frmDocument.h"
#include "board/picsquare.h"
#include "boardinmain.h"
#include "data/globals.h"
#include "override.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "sampledb.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

using namespace board;

namespace {

// What one cell shows, and where.
struct CellLook {
    QRect rect;
    qint32 back = 0;
    qint32 fore = 0;
    bool bold = false;
    bool underline = false;
    QString caption;
    bool operator==(const CellLook&) const = default;
};

// What the grid shows, as the model and the window say.
struct Look {
    std::map<int, CellLook> cells;  // the shown cells by index
    std::vector<QString> heads;     // one text per column: everything its head shows
    std::vector<QRect> headRects;
    QString numbers;  // the lesson numbers and the band they stand beside
    QRect square;     // the occupancy square, empty when hidden
};

bool Shows(const QString& caption) { return !caption.trimmed().isEmpty(); }

Look LookOf(frmDocument* b) {
    const BoardModel& m = b->model;
    Look look;
    for (int c = 0; c < m.vkd; ++c) {
        const BoardColumn& col = m.column(c);
        const QString object =
            col.listIndex >= 0 && col.listIndex < col.objects.size() ? col.objects[col.listIndex].shown : QString();
        look.heads.push_back(col.headCaption + u'|' + QString::number(col.headRed) + u'|' + object + u'|' +
                             col.date.toString(Qt::ISODate) + u'|' + QString::number(b->grid->dropHead() == c));
        const QRect f = b->grid->frameRect(c);
        look.headRects.push_back(QRect(f.left(), f.top(), f.width(), Px(kHeadHeight) + 1));
        for (int row = 0; row < m.UrVid && row < kMaxRows; ++row)
            for (int line = 0; line < m.kolPgr(); ++line) {
                const int idx = CellIndex(c, row, line);
                const BoardCell& x = m.cell(idx);
                if (!x.visible) continue;
                const qint32 back = idx == b->grid->dropTarget() ? kDropTarget
                                    : x.busyColor >= 0           ? x.busyColor
                                                                 : m.BackColor(idx);
                look.cells[idx] = {b->grid->cellRect(idx), back, x.foreColor, x.bold, x.underline, x.caption};
            }
    }
    look.numbers = QString::number(b->grid->stripBand());
    for (int r = 0; r < m.UrVid && r < kMaxRows; ++r) look.numbers += u' ' + QString::number(m.rowNumbers[size_t(r)]);
    if (b->Pic->isVisible()) look.square = b->Pic->geometry();
    return look;
}

// Where a gesture may change pixels: every cell whose look changed (an underline only where a caption shows it),
// the square's old and new places, the changed heads, and the lesson numbers when they changed.
QRegion Changed(const Look& a, const Look& b) {
    QRegion r;
    auto cellChanged = [](const CellLook& x, const CellLook& y) {
        if (x.rect != y.rect || x.back != y.back || x.fore != y.fore || x.bold != y.bold || x.caption != y.caption)
            return true;
        return x.underline != y.underline && Shows(x.caption);
    };
    std::set<int> indexes;
    for (const auto& [i, _] : a.cells) indexes.insert(i);
    for (const auto& [i, _] : b.cells) indexes.insert(i);
    for (int i : indexes) {
        const auto x = a.cells.find(i), y = b.cells.find(i);
        if (x == a.cells.end() || y == b.cells.end()) {
            r += (x == a.cells.end() ? y : x)->second.rect;
        } else if (cellChanged(x->second, y->second)) {
            r += x->second.rect;
            r += y->second.rect;
        }
    }
    r += a.square;
    r += b.square;
    for (size_t c = 0; c < std::max(a.heads.size(), b.heads.size()); ++c)
        if (c >= a.heads.size() || c >= b.heads.size() || a.heads[c] != b.heads[c])
            r += (c < a.headRects.size() ? a.headRects : b.headRects)[c];
    if (a.numbers != b.numbers) r += QRect(0, 0, Px(300), 100000);
    return r;
}

// What the screen holds of a widget: its window's backing store, painted as updates came in.
QImage OnScreen(QWidget* w) {
    QCoreApplication::processEvents();
    const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
    QScreen* screen = w->window()->windowHandle()->screen();
    return screen->grabWindow(w->window()->winId(), at.x(), at.y(), w->width(), w->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The part of a widget that its siblings (the scroll bars, the panel) leave uncovered.
QRegion Shown(QWidget* w) {
    QRegion r = w->rect();
    for (QWidget* s : w->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (s != w && s->isVisible()) r -= s->geometry().translated(-w->pos());
    return r;
}

QImage Painted(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

struct Strays {
    int count = 0;
    QRect bounds;
    QImage picture;  // the after picture with changed pixels red and stray ones blue
};

// The pixels inside `within` that differ between two pictures outside `allowed`.
Strays Compare(const QImage& before, const QImage& after, const QRegion& within, const QRegion& allowed) {
    Strays s;
    s.picture = after.copy();
    const int w = std::min(before.width(), after.width()), h = std::min(before.height(), after.height());
    for (int y = 0; y < h; ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(before.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(after.constScanLine(y));
        auto* o = reinterpret_cast<QRgb*>(s.picture.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if (p[x] == q[x] || !within.contains(QPoint(x, y))) continue;
            if (allowed.contains(QPoint(x, y))) {
                o[x] = qRgb(255, 0, 0);
            } else {
                o[x] = qRgb(0, 0, 255);
                ++s.count;
                s.bounds |= QRect(x, y, 1, 1);
            }
        }
    }
    return s;
}

class BoardStrokes : public BoardInMainWindow {
protected:
    // Runs a gesture and checks the pixels it changed; `name` names it in failures and pictures.
    void check(const QString& name, const std::function<void()>& gesture) {
        SCOPED_TRACE(name.toStdString());
        settle();
        const QRegion shown = Shown(grid());
        // A window manager's X server shows what the window painted a moment later than the offscreen platform:
        // the screen is read until it holds the paint, or a wait's worth of time has shown it never will.
        QImage before;
        Strays early;
        (void)QTest::qWaitFor([&] {
            before = OnScreen(grid());
            early = Compare(Painted(grid()), before, shown, QRegion());
            return early.count == 0;
        });
        EXPECT_EQ(early.count, 0) << "before the gesture the screen differs from a fresh paint within "
                                  << early.bounds.x() << "," << early.bounds.y() << " " << early.bounds.width() << "x"
                                  << early.bounds.height();
        const Look a = LookOf(board_);
        gesture();
        settle();
        QImage after, fresh;
        Strays stale;
        (void)QTest::qWaitFor([&] {
            after = OnScreen(grid());
            fresh = Painted(grid());
            stale = Compare(fresh, after, shown, QRegion());
            return stale.count == 0;
        });
        const Look b = LookOf(board_);
        const Strays stray = Compare(before, after, shown, Changed(a, b));
        const QString shots = qEnvironmentVariable("RASP_SHOTS");
        if (!shots.isEmpty()) {
            QDir().mkpath(shots);
            const QString base = shots + u'/' + name;
            before.save(base + QStringLiteral("-before.png"));
            after.save(base + QStringLiteral("-after.png"));
            stray.picture.save(base + QStringLiteral("-diff.png"));
            fresh.save(base + QStringLiteral("-fresh.png"));
            stale.picture.save(base + QStringLiteral("-stale.png"));
        }
        EXPECT_EQ(stray.count, 0) << "pixels changed outside the changed cells, within " << stray.bounds.x() << ","
                                  << stray.bounds.y() << " " << stray.bounds.width() << "x" << stray.bounds.height();
        EXPECT_EQ(stale.count, 0) << "the screen differs from a fresh paint within " << stale.bounds.x() << ","
                                  << stale.bounds.y() << " " << stale.bounds.width() << "x" << stale.bounds.height();
    }

    void click(int index, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::mouseClick(grid(), Qt::LeftButton, mods, board_->grid->cellRect(index).center());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(grid(), k, mods); }
    void toolButton(const char* key) {
        for (QAction* a : board_->Toolbar1->actions())
            if (a->objectName() == QLatin1String(key)) {
                QWidget* w = board_->Toolbar1->widgetForAction(a);
                ASSERT_NE(w, nullptr) << key;
                QTest::mouseClick(w, Qt::LeftButton);
                return;
            }
        FAIL() << key;
    }
    // The period view or the day view, switched by its tool bar button.
    void view(bool period) {
        if (model().periodView != period) toolButton(period ? "keyHrono" : "keyDay");
        settle();
        ASSERT_EQ(model().periodView, period);
    }
    // The shown cells that hold a lesson, and those that are empty.
    std::vector<int> cells(bool lesson) const {
        std::vector<int> out;
        for (int c = 0; c < model().vkd; ++c)
            for (int row = 0; row < model().UrVid; ++row)
                for (int line = 0; line < model().kolPgr(); ++line) {
                    const int idx = CellIndex(c, row, line);
                    const BoardCell& x = model().cell(idx);
                    if (x.visible && (x.CellKey[5] > 0) == lesson && board_->grid->cellRect(idx).isValid())
                        out.push_back(idx);
                }
        return out;
    }
    // A lesson in a cell split into subgroups (line 1 shown beside it), or -1.
    int subgroupLesson() const {
        for (int idx : cells(true))
            if (model().cell(CellIndex(CellColumn(idx), CellRow(idx), 1)).visible) return idx;
        return -1;
    }

    // Every gesture of the selection, in the view shown.
    void gestures(const QString& view) {
        const std::vector<int> lessons = cells(true), empty = cells(false);
        ASSERT_FALSE(lessons.empty()) << view.toStdString();
        ASSERT_FALSE(empty.empty()) << view.toStdString();
        check(view + QStringLiteral("-click-lesson"), [&] { click(lessons.front()); });
        check(view + QStringLiteral("-click-last-lesson"), [&] { click(lessons.back()); });
        check(view + QStringLiteral("-click-empty"), [&] { click(empty.front()); });
        check(view + QStringLiteral("-click-lesson-again"), [&] { click(lessons[lessons.size() / 2]); });
        check(view + QStringLiteral("-key-down"), [&] { key(Qt::Key_Down); });
        check(view + QStringLiteral("-key-right"), [&] { key(Qt::Key_Right); });
        check(view + QStringLiteral("-shift-down"), [&] { key(Qt::Key_Down, Qt::ShiftModifier); });
        check(view + QStringLiteral("-ctrl-click"), [&] { click(lessons.front(), Qt::ControlModifier); });
        if (const int sub = subgroupLesson(); sub >= 0) {
            check(view + QStringLiteral("-click-subgroup"), [&] { click(sub); });
            check(view + QStringLiteral("-click-subgroup-line1"),
                  [&] { click(CellIndex(CellColumn(sub), CellRow(sub), 1)); });
        }
        const int first = CellIndex(0, 0, 0), last = CellIndex(model().vkd - 1, model().UrVid - 1, 0);
        check(view + QStringLiteral("-click-first-cell"), [&] { click(first); });
        check(view + QStringLiteral("-click-last-cell"), [&] { click(last); });
        check(view + QStringLiteral("-drag-range"), [&] {
            QTest::mousePress(grid(), Qt::LeftButton, Qt::NoModifier, board_->grid->cellRect(first).center());
            QTest::mouseMove(grid(), board_->grid->cellRect(CellIndex(1, 1, 0)).center());
            QTest::mouseRelease(grid(), Qt::LeftButton, Qt::NoModifier,
                                board_->grid->cellRect(CellIndex(1, 1, 0)).center());
        });
        // A workload row dragged over the cells and away again leaves no lit cell behind.
        check(view + QStringLiteral("-drag-over-and-leave"), [&] {
            QMimeData data;
            data.setData(QString::fromLatin1(kMimeWorkload), QByteArray("1"));
            const QPoint over = board_->grid->cellRect(empty.back()).center();
            QDragEnterEvent enter(over, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(grid(), &enter);
            QDragMoveEvent move(board_->grid->cellRect(empty.front()).center(), Qt::CopyAction, &data, Qt::LeftButton,
                                Qt::NoModifier);
            QApplication::sendEvent(grid(), &move);
            settle();
            QDragLeaveEvent leave;
            QApplication::sendEvent(grid(), &leave);
        });
        check(view + QStringLiteral("-click-lesson-number"), [&] {
            QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(Px(150), board_->grid->cellRect(CellIndex(0, 1, 0)).center().y()));
        });
        // The lesson rows scrolled by the vertical bar's arrows, one way and back.
        QScrollBar* bar = board_->Верт;
        for (bool up : {bar->value() > bar->minimum(), bar->value() == bar->minimum()}) {
            check(view + QStringLiteral("-scroll-") + QString::fromLatin1(up ? "up" : "down"), [&] {
                const int before = bar->value();
                QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                                  QPoint(bar->width() / 2, up ? 3 : bar->height() - 3));
                EXPECT_NE(bar->value(), before);
            });
        }
        check(view + QStringLiteral("-click-after-scroll"), [&] { click(cells(true).front()); });
        check(view + QStringLiteral("-refill"), [&] { key(Qt::Key_F5); });
    }
};

TEST_F(BoardStrokes, AGestureRepaintsOnlyTheCellsItChangedInBothViews) {
    for (bool period : {true, false}) {
        view(period);
        gestures(QString::fromLatin1(period ? "period" : "day"));
    }
}

// Moved away from the work area's left edge, the board draws each underline under its lesson's caption: it
// once lay that far to the left of it, across the cell before it or the lesson numbers.
TEST_F(BoardStrokes, TheUnderlinesStayUnderTheirCaptionsWhereverTheBoardStands) {
    board_->parentWidget()->move(120, 40);
    settle();
    ASSERT_GE(grid()->mapTo(main_, QPoint()).x(), 120);
    for (bool period : {false, true}) {
        view(period);
        gestures(QString::fromLatin1(period ? "moved-period" : "moved-day"));
    }
}

}  // namespace
