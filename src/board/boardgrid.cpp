// The grid widget: the column frames, heads, cells and lesson numbers painted from the model, the hit test, and the
// mouse, key, drag and focus events handed to the model. What the cells hold is filled in fillcolumn.cpp; what the
// arrows do is boardkeys.cpp.
#include "board/boardgrid.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "board/fillcolumn.h"
#include "data/globals.h"
#include "platform/ui/syscolor.h"

namespace board {

QColor PaintColor(qint32 stored, const QPalette& palette) { return ui::ColorOf(stored, palette); }

namespace {

// Lays a caption out in lines of `width` as a static text of that width is laid out; returns its size.
QSizeF LayOutCaption(QTextLayout& layout, int width) {
    layout.setCacheEnabled(true);
    qreal height = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(0, height));
        height += line.height();
        if (line.leading() < 0) height += std::ceil(line.leading());
    }
    layout.endLayout();
    return layout.boundingRect().size();
}

}  // namespace

BoardGrid::BoardGrid(BoardModel& model, QWidget* parent)
    : QWidget(parent), m_(model), texts_(static_cast<size_t>(kMaxColumns)) {
    setObjectName(QStringLiteral("BoardGrid"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
}

QRect BoardGrid::frameRect(int column) const {
    const BoardLayout& l = m_.layout;
    const int vkg = std::max(1, m_.vkg);
    const int band = column / vkg;
    const int place = column % vkg;
    const double left = 300.0 + place * l.ColW;
    const double top = band * l.BandH;
    return QRect(QPoint(Px(left), Px(top)), QPoint(Px(left + l.ColW) - 1, Px(top + l.BandH) - 1));
}

QRect BoardGrid::headBox(int column) const {
    const QRect f = frameRect(column);
    return QRect(f.left() + Px(405), f.top(), std::max(1, Px(m_.layout.ColW - 410)), Px(kHeadHeight));
}

QString BoardGrid::headText(int column) const {
    const BoardColumn& col = m_.column(column);
    if (m_.periodView)
        return m_.mainTimetable ? QLocale().toString(col.date, QStringLiteral("dddd"))
                                : QLocale().toString(col.date, QStringLiteral("ddd dd MMMM yyyy"));
    if (col.listIndex >= 0 && col.listIndex < col.objects.size()) return col.objects[col.listIndex].shown;
    return {};
}

QString BoardGrid::shownHeadText(int column) const {
    const int room = headBox(column).width() - 4;
    QString text = headText(column);
    // A day of the main timetable too long for its box goes by its short name ("пн") rather than a cut one.
    if (m_.periodView && m_.mainTimetable && fontMetrics().horizontalAdvance(text) > room)
        text = QLocale().toString(m_.column(column).date, QStringLiteral("ddd"));
    return fontMetrics().elidedText(text, Qt::ElideRight, room);
}

bool BoardGrid::lineShown(int column, int row, int line) const {
    return row < m_.UrVid && line < m_.kolPgr() && m_.cell(column, row, line).visible;
}

QRect BoardGrid::cellRect(int index) const {
    const BoardLayout& l = m_.layout;
    const int c = CellColumn(index), row = CellRow(index), line = CellLine(index);
    const QRect f = frameRect(c);
    const double top = 360.0 + row * l.rowStep;
    double left = l.CellGap + line * l.SubColW;
    double width = l.SubCellW;
    if (line == 0 && !lineShown(c, row, 1)) width = l.CellW;
    if (line == 0) left = l.CellGap;
    return QRect(f.left() + Px(left), f.top() + Px(top), std::max(1, Px(width)), std::max(1, Px(l.cellH)));
}

int BoardGrid::stripBand() const {
    const int c = m_.nv >= 0 ? CellColumn(m_.nv) : 0;
    return c / std::max(1, m_.vkg);
}

GridHit BoardGrid::hitTest(const QPoint& p) const {
    GridHit hit;
    const BoardLayout& l = m_.layout;
    if (p.x() < Px(300)) {
        if (p.y() < Px(kHeadHeight)) return {GridHit::Corner, 0};
        const int band = stripBand();
        const double y = p.y() * double(kTwipsPerPixel) - band * l.BandH - 360;
        const int row = y >= 0 ? static_cast<int>(y / l.rowStep) : -1;
        if (row >= 0 && row < m_.UrVid) hit = {GridHit::RowNumber, row};
        return hit;
    }
    for (int c = 0; c < m_.vkd; ++c) {
        const QRect f = frameRect(c);
        if (!f.contains(p)) continue;
        for (int row = 0; row < m_.UrVid; ++row)
            for (int line = m_.kolPgr() - 1; line >= 0; --line) {
                if (!lineShown(c, row, line)) continue;
                const int idx = CellIndex(c, row, line);
                if (cellRect(idx).contains(p)) return {GridHit::Cell, idx};
            }
        if (p.y() < f.top() + Px(315)) return {GridHit::Head, c};
        return {GridHit::Frame, c};
    }
    return hit;
}

bool BoardGrid::event(QEvent* event) {
    if (event->type() != QEvent::ToolTip) return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    const GridHit hit = hitTest(help->pos());
    QString tip;
    if (hit.kind == GridHit::Cell) tip = m_.cell(hit.index).toolTip;
    if (hit.kind == GridHit::Head) {
        // The kind letter or week number, then the object (its recommended hours) or the date (its holiday).
        const BoardColumn& col = m_.column(hit.index);
        if (help->pos().x() < frameRect(hit.index).left() + Px(405))
            tip = col.headToolTip;
        else
            tip = m_.periodView ? col.dateToolTip : col.hint;
    }
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        QToolTip::showText(help->globalPos(), tip, this);
    }
    return true;
}

void BoardGrid::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(event->rect(), pal.color(QPalette::Window));
    const BoardLayout& l = m_.layout;
    QFont cellFont = font();
    cellFont.setPointSizeF(std::max(6.0, cellFont.pointSizeF() * 0.85));

    // The corner label, which selects every cell.
    const QRect corner(Px(30), 0, Px(255), Px(kHeadHeight));
    if (corner.intersects(event->rect())) {
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(corner.adjusted(0, 0, -1, -1));
    }
    // Lesson numbers beside the cursor's band.
    {
        const double top0 = stripBand() * l.BandH + 360;
        p.setPen(pal.color(QPalette::WindowText));
        for (int r = 0; r < m_.UrVid && r < kMaxRows; ++r) {
            const QRect rc(Px(30), Px(top0 + r * l.rowStep), Px(255), Px(l.rowStep));
            if (!rc.intersects(event->rect())) continue;
            p.drawText(rc, Qt::AlignCenter, QString::number(m_.rowNumbers[static_cast<size_t>(r)]));
        }
    }

    struct Caption {
        int index;
        QRect inner;
    };
    const QColor outline = pal.color(QPalette::Dark);
    std::vector<Caption> captions;
    const QRect exposed = event->rect();
    const int lines = m_.kolPgr();
    qint32 lastBack = 0;
    QColor backColor = PaintColor(lastBack, pal);
    for (int c = 0; c < m_.vkd; ++c) {
        const QRect f = frameRect(c);
        if (!f.intersects(exposed)) continue;
        const BoardColumn& col = m_.column(c);
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(f.adjusted(0, 0, -1, -1));
        // Head: kind letter or week number, then the object (day view) or the date (period view).
        const QRect headLabel(f.left() + Px(45), f.top(), Px(375), Px(315));
        p.setPen(col.headRed ? QColor(Qt::red) : pal.color(QPalette::WindowText));
        QFont bold = font();
        bold.setBold(true);
        p.setFont(bold);
        p.drawText(headLabel, Qt::AlignCenter, col.headCaption);
        p.setFont(font());
        const QRect box = headBox(c);
        p.fillRect(box, c == dropHead_ ? PaintColor(kSelFocused, pal) : pal.color(QPalette::Base));
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(box.adjusted(0, 0, -1, -1));
        p.setPen(pal.color(QPalette::Text));
        p.drawText(box.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, shownHeadText(c));

        // The captions are gathered here and drawn below, switching fonts and pens as seldom as possible.
        for (int row = 0; row < m_.UrVid && row < kMaxRows; ++row)
            for (int line = 0; line < lines; ++line) {
                if (!lineShown(c, row, line)) continue;
                const int idx = CellIndex(c, row, line);
                const QRect rc = cellRect(idx);
                if (!rc.intersects(exposed)) continue;
                // The occupancy overlay's colour stands over the selection and the cell's own colour.
                const qint32 busy = m_.cell(idx).busyColor;
                const qint32 back = idx == dropTarget_ ? kDropTarget : busy >= 0 ? busy : m_.BackColor(idx);
                if (back != lastBack) {
                    lastBack = back;
                    backColor = PaintColor(back, pal);
                }
                // The outline as a fill under the back colour: thousands of stroked rectangles are dear.
                p.fillRect(rc, outline);
                p.fillRect(rc.adjusted(1, 1, -1, -1), backColor);
                // A caption is clipped to its cell's inner rectangle; a cell too narrow for any shows none.
                const QRect inner = rc.adjusted(2, 1, -2, -1);
                if (!inner.isEmpty() && !m_.cell(idx).caption.isEmpty()) captions.push_back({idx, inner});
            }
    }

    // Captions, laid out once and kept until the caption, its width or its font changes. Only a caption taller
    // or wider than its cell is clipped: setting a clip for each of thousands of cells is dear.
    QFont styled[4];
    for (int style = 0; style < 4; ++style) {
        styled[style] = cellFont;
        styled[style].setBold(style & 1);
        styled[style].setUnderline(style & 2);
    }
    int shownStyle = -1;
    qint32 lastFore = -1;
    bool anyFore = false;
    for (const Caption& cap : captions) {
        const BoardCell& x = m_.cell(cap.index);
        const int style = (x.bold ? 1 : 0) | (x.underline ? 2 : 0);
        if (style != shownStyle) {
            shownStyle = style;
            p.setFont(styled[style]);
        }
        if (!anyFore || x.foreColor != lastFore) {
            anyFore = true;
            lastFore = x.foreColor;
            p.setPen(PaintColor(x.foreColor, pal));
        }
        std::vector<CachedText>& texts = texts_[static_cast<size_t>(CellColumn(cap.index))];
        if (texts.empty()) texts.resize(100);
        CachedText& t = texts[static_cast<size_t>(cap.index % 100)];
        const QRect& inner = cap.inner;
        if (t.caption != x.caption || t.width != inner.width() || t.style != style ||
            t.pointSize != cellFont.pointSizeF()) {
            t.caption = x.caption;
            t.width = inner.width();
            t.style = style;
            t.pointSize = cellFont.pointSizeF();
            QString text = x.caption;
            text.replace(QLatin1Char('\n'), QChar::LineSeparator);
            text.replace(QLatin1Char('\r'), QChar::LineSeparator);
            if (x.underline) {
                t.text = QStaticText();
                t.underlined = std::make_shared<QTextLayout>(text, styled[style]);
                t.size = LayOutCaption(*t.underlined, std::max(1, inner.width()));
            } else {
                t.underlined.reset();
                t.text.setTextFormat(Qt::PlainText);
                t.text.setTextWidth(std::max(1, inner.width()));
                t.text.setText(text);
                t.text.prepare(QTransform(), styled[style]);
                t.size = t.text.size();
            }
        }
        const bool clip = t.size.width() > inner.width() || t.size.height() > inner.height();
        if (clip) p.setClipRect(inner);
        if (t.underlined)
            t.underlined->draw(&p, inner.topLeft());
        else
            p.drawStaticText(inner.topLeft(), t.text);
        if (clip) p.setClipping(false);
    }
}

void BoardGrid::mousePressEvent(QMouseEvent* event) {
    const GridHit hit = hitTest(event->position().toPoint());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    // The cells take the focus, unless the click opened a column's object chooser or date picker, which keeps it.
    bool takeFocus = true;
    switch (hit.kind) {
        case GridHit::Cell:
            if (event->button() == Qt::LeftButton) {
                m_.SelAdd = ctrl;
                m_.nv = m_.SelEnd = hit.index;
                m_.SelectCells(m_.nv, m_.SelEnd);
                dragging_ = true;
            } else if (event->button() == Qt::RightButton) {
                m_.SelAdd = false;
                if (!m_.cell(hit.index).CellSel) {
                    m_.nv = m_.SelEnd = hit.index;
                    m_.SelectCells(m_.nv, m_.SelEnd);
                }
                counts();
                if (contextMenu) contextMenu(event->globalPosition().toPoint());
            }
            break;
        case GridHit::RowNumber: m_.Метка3_MouseDown(hit.index, ctrl); break;
        case GridHit::Frame: m_.Рамка1_MouseDown(hit.index, ctrl); break;
        case GridHit::Corner: m_.Метка4_Click(); break;
        case GridHit::Head:
            if (event->position().x() < frameRect(hit.index).left() + Px(405)) {
                if (kindClicked) kindClicked(hit.index, event->button() == Qt::LeftButton);
            } else if (headClicked) {
                headClicked(hit.index);
                takeFocus = false;
            }
            break;
        case GridHit::None: break;
    }
    if (takeFocus) {
        setFocus();
        // A click makes the selection the board's own even when the keyboard was here already.
        if (hasFocus()) m_.Комбо2_GotFocus();
    }
    if (selectionChanged) selectionChanged();
    update();
}

void BoardGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    const GridHit hit = hitTest(event->position().toPoint());
    const bool kindLetter = hit.kind == GridHit::Head && event->position().x() < frameRect(hit.index).left() + Px(405);
    // Any other double-click is a second press; on a kind letter it must not turn the kind once more.
    if (!kindLetter) return mousePressEvent(event);
    if (event->button() == Qt::LeftButton && kindDoubleClicked) kindDoubleClicked(hit.index);
    setFocus();
    if (selectionChanged) selectionChanged();
    update();
}

namespace {
// The platform's virtual-key code of a key; 0 for a key the board does not know.
int VirtualKey(const QKeyEvent* e) {
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    if (k >= Qt::Key_0 && k <= Qt::Key_9) return (keypad ? 96 : 48) + (k - Qt::Key_0);
    if (k >= Qt::Key_A && k <= Qt::Key_Z) return 65 + (k - Qt::Key_A);
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return 112 + (k - Qt::Key_F1);
    switch (k) {
        case Qt::Key_Return:
        case Qt::Key_Enter: return 13;
        case Qt::Key_Shift: return 16;
        case Qt::Key_Control: return 17;
        case Qt::Key_Alt: return 18;
        case Qt::Key_Escape: return 27;
        case Qt::Key_PageUp: return 33;
        case Qt::Key_PageDown: return 34;
        case Qt::Key_End: return 35;
        case Qt::Key_Home: return 36;
        case Qt::Key_Left: return 37;
        case Qt::Key_Up: return 38;
        case Qt::Key_Right: return 39;
        case Qt::Key_Down: return 40;
        case Qt::Key_Insert: return 45;
        case Qt::Key_Delete: return 46;
        default: return 0;
    }
}
}  // namespace

void BoardGrid::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    const int shift = (mods & Qt::ShiftModifier ? kShiftBit : 0) | (mods & Qt::ControlModifier ? kCtrlBit : 0) |
                      (mods & Qt::AltModifier ? kAltBit : 0);
    BoardKeyDown(m_, VirtualKey(event), shift, keyOps);
    if (keyHandled) keyHandled();
    if (selectionChanged) selectionChanged();
    update();
    event->accept();
}

void BoardGrid::mouseMoveEvent(QMouseEvent* event) {
    if (!dragging_ || !(event->buttons() & Qt::LeftButton)) {
        dragging_ = false;
        return;
    }
    const GridHit hit = hitTest(event->position().toPoint());
    if (hit.kind != GridHit::Cell || hit.index == m_.SelEnd) return;
    m_.SelEnd = hit.index;
    m_.SelectCells(m_.nv, m_.SelEnd);
    if (selectionChanged) selectionChanged();
    update();
}

// The strip and the workload panel follow the selection once it is settled.
void BoardGrid::counts() {
    if (m_.showCounts) m_.showCounts(m_);
    if (m_.restartNagrTimer) m_.restartNagrTimer();
}

void BoardGrid::mouseReleaseEvent(QMouseEvent* event) {
    if (!dragging_ || event->button() != Qt::LeftButton) return;
    dragging_ = false;
    // A cell dragged onto an object chooser drops there as a lesson would.
    const int chooser = chooserAt(event->position().toPoint());
    if (chooser >= 0) {
        if (chooserDropped) chooserDropped(chooser);
    } else if (!(releasedOff && releasedOff(event->globalPosition().toPoint()))) {
        counts();
    }
    update();
}

int BoardGrid::chooserAt(const QPoint& p) const {
    // The columns show their object choosers in the day view only.
    if (m_.periodView || !rect().contains(p)) return -1;
    const GridHit hit = hitTest(p);
    if (hit.kind != GridHit::Head || p.x() < frameRect(hit.index).left() + Px(405)) return -1;
    return hit.index;
}

bool Droppable(const QMimeData* data) {
    return data && (data->hasFormat(QLatin1String(kMimeLesson)) || data->hasFormat(QLatin1String(kMimeWorkload)));
}

void BoardGrid::dragEnterEvent(QDragEnterEvent* event) {
    if (!Droppable(event->mimeData())) return event->ignore();
    event->acceptProposedAction();
    dragMoveEvent(event);
}

// The cell under a dragged lesson or workload row is lit when the item may land there; a column's object
// chooser is lit whenever the item is over it.
void BoardGrid::dragMoveEvent(QDragMoveEvent* event) {
    if (!Droppable(event->mimeData())) return event->ignore();
    const QPoint p = event->position().toPoint();
    const int head = chooserAt(p);
    const GridHit hit = hitTest(p);
    const int target = hit.kind == GridHit::Cell && AcceptsDrop(m_, hit.index) ? hit.index : -1;
    event->acceptProposedAction();
    if (target == dropTarget_ && head == dropHead_) return;
    dropTarget_ = target;
    dropHead_ = head;
    update();
}

void BoardGrid::dragLeaveEvent(QDragLeaveEvent*) {
    dropTarget_ = dropHead_ = -1;
    update();
}

void BoardGrid::dropEvent(QDropEvent* event) {
    dropTarget_ = dropHead_ = -1;
    const QPoint p = event->position().toPoint();
    const int chooser = chooserAt(p);
    const GridHit hit = hitTest(p);
    if (chooser >= 0 && Droppable(event->mimeData())) {
        event->acceptProposedAction();
        if (chooserDropped) chooserDropped(chooser);
    } else if (hit.kind == GridHit::Cell && Droppable(event->mimeData())) {
        event->acceptProposedAction();
        if (dropped) dropped(hit.index, event->mimeData());
    }
    counts();
    // A drop selects the cell it landed on: the window's square and strip follow it.
    if (selectionChanged) selectionChanged();
    update();
}

void BoardGrid::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    m_.Комбо2_GotFocus();
    update();
}

void BoardGrid::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    // A context menu borrows the focus without taking it from the cells.
    if (event->reason() != Qt::PopupFocusReason) m_.Комбо2_LostFocus();
    update();
}

}  // namespace board
