// The square at the cursor cell's corner: its painting, its clicks and drag moves passed on, and the picture a drag
// carries. What a click shows is occupancy.cpp.
#include "board/picsquare.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "board/boardkeys.h"

namespace board {

namespace {
int ShiftBits(Qt::KeyboardModifiers mods) {
    return (mods & Qt::ShiftModifier ? kShiftBit : 0) | (mods & Qt::ControlModifier ? kCtrlBit : 0) |
           (mods & Qt::AltModifier ? kAltBit : 0);
}
}  // namespace

PicSquare::PicSquare(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Pic"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(QString());
}

void PicSquare::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Dark));
    p.setPen(palette().color(QPalette::Light));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PicSquare::mousePressEvent(QMouseEvent* event) {
    const int button = event->button() == Qt::LeftButton ? 1 : event->button() == Qt::RightButton ? 2 : 4;
    if (mouseDown) mouseDown(button, ShiftBits(event->modifiers()));
    event->accept();
}

void PicSquare::mouseMoveEvent(QMouseEvent* event) {
    if (mouseMove) mouseMove(event->buttons() & Qt::LeftButton, ShiftBits(event->modifiers()));
    event->accept();
}

QPixmap DragPicture(bool copy) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The arrow, its tip at the hot spot.
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 16);
    arrow.lineTo(4, 12);
    arrow.lineTo(7, 18);
    arrow.lineTo(9, 17);
    arrow.lineTo(6, 11);
    arrow.lineTo(11, 11);
    arrow.closeSubpath();
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(Qt::black);
    p.drawPath(arrow);
    QPen dashed(Qt::black, 1, Qt::DashLine);
    p.setPen(dashed);
    p.setBrush(Qt::NoBrush);
    p.drawRect(8, 18, 14, 10);
    if (copy) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(26, 20, 26, 30);
        p.drawLine(21, 25, 31, 25);
    }
    return pm;
}

}  // namespace board
