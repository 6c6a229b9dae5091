#pragma once
// Tests of where a window stands against the window the user works in: the controls of a window as the user sees
// them, each with its place on the screen, and a shown window's place with its frame.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QMdiSubWindow>
#include <QRect>
#include <QString>
#include <QWidget>
#include <string>

namespace testutil {

// A control as the user sees it, with its place on the screen.
struct Control {
    QString name;
    QRect place;
};

// What the user reads or works in a window: every label with a text, button, field and list shown, and the title bar
// of a window inside the main window.
inline QList<Control> controlsOf(QWidget* window) {
    QList<Control> out;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window); sub && sub->widget())
        out << Control{QStringLiteral("the title bar"),
                       QRect(sub->mapToGlobal(QPoint(0, 0)), QSize(sub->width(), sub->widget()->y()))};
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // A window it owns (a message over it) is none of its controls.
        if (!w->isVisible() || w->window() != window->window()) continue;
        QString name;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty()) name = label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(w)) name = QStringLiteral("button ") + button->text();
        if (qobject_cast<QLineEdit*>(w)) name = QStringLiteral("a field");
        if (qobject_cast<QAbstractItemView*>(w)) name = QStringLiteral("a list");
        if (!name.isEmpty()) out << Control{name, QRect(w->mapToGlobal(QPoint(0, 0)), w->size())};
    }
    return out;
}

// The notice's place with its frame, once the window manager has framed it; before that, with the frame of the
// window beside it.
inline QRect framed(const QWidget* notice, const QWidget* beside) {
    if (notice->frameGeometry() != notice->geometry()) return notice->frameGeometry();
    const QRect in = beside->geometry(), out = beside->frameGeometry();
    return notice->geometry().marginsAdded(
        QMargins(in.left() - out.left(), in.top() - out.top(), out.right() - in.right(), out.bottom() - in.bottom()));
}

// Says which of the controls the rectangle covers.
inline std::string covered(const QRect& r, const QList<Control>& controls) {
    std::string out;
    for (const Control& c : controls)
        if (r.intersects(c.place)) out += "«" + c.name.toStdString() + "» ";
    return out;
}

inline std::string text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

}  // namespace testutil
