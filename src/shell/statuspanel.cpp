#include "shell/statuspanel.h"

#include <QPainter>
#include <QStyle>

StatusPanel::StatusPanel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

bool StatusPanel::showText(const QString& text) {
    setText(text);
    updateTip();
    return cut();
}

// As high as a line, and no wider than the frame's margins: the status bar gives the panel what is left.
QSize StatusPanel::minimumSizeHint() const {
    const QMargins m = contentsMargins();
    return {m.left() + m.right(), QLabel::minimumSizeHint().height()};
}

QSize StatusPanel::sizeHint() const { return {minimumSizeHint().width(), QLabel::sizeHint().height()}; }

bool StatusPanel::cut() const {
    return fontMetrics().horizontalAdvance(text()) > contentsRect().width() - 2 * margin();
}

void StatusPanel::updateTip() { setToolTip(cut() ? text() : QString()); }

void StatusPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, r.width());
    style()->drawItemText(&p, r, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

void StatusPanel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    updateTip();
}
