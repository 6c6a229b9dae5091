// Up-down arrows tied to a number box: the arrows write into the box and a number typed there moves the arrows.
// What the box's window does with a text that is no number is its own.
#include "updown.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

namespace ui {

void LinkArrowsToBox(QSpinBox* arrows, QLineEdit* box) {
    QObject::connect(arrows, &QSpinBox::valueChanged, box, [box](int v) { box->setText(QString::number(v)); });
    QObject::connect(box, &QLineEdit::textChanged, arrows, [arrows](const QString& typed) {
        bool ok = false;
        const int n = typed.trimmed().toInt(&ok);
        if (!ok || n < arrows->minimum() || n > arrows->maximum() || n == arrows->value()) return;
        const QSignalBlocker quiet(arrows);
        arrows->setValue(n);
    });
}

}  // namespace ui
