// The status bar's first panel: a long line cut with "…" and its whole text in the tool tip.
#include "shell/statuspanel.h"

#include <QPainter>
#include <QStyle>

StatusPanel::StatusPanel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setTextFormat(Qt::PlainText);
    // The width the text would need is never asked for: the status bar gives the panel what is left.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

bool StatusPanel::showText(const QString& text) {
    setText(text);
    updateTip();
    return cut();
}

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
