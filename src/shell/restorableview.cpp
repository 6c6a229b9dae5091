// A window's control values read and restored in the order it holds them, for windows that keep their view
// between openings. The interface itself is restorableview.h.
#include "restorableview.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

namespace {

// The controls whose values a form gives, in the order the form holds them; a box inside a combo or a spin box
// is its owner's.
QList<QWidget*> inputControls(const QWidget* form) {
    QList<QWidget*> out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
        const auto* button = qobject_cast<QAbstractButton*>(w);
        if (qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
            qobject_cast<QPlainTextEdit*>(w) || (button && button->isCheckable()))
            out << w;
    }
    return out;
}

}  // namespace

QVariant ControlValue(const QWidget* w) {
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->currentIndex();
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* d = qobject_cast<const QDateEdit*>(w)) return d->date();
    if (auto* s = qobject_cast<const QSpinBox*>(w)) return s->value();
    if (auto* t = qobject_cast<const QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* b = qobject_cast<const QAbstractButton*>(w)) return b->isChecked();
    return {};
}

void SetControlValue(QWidget* w, const QVariant& v) {
    if (!v.isValid()) return;
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (v.toInt() < c->count()) c->setCurrentIndex(v.toInt());
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(v.toString());
    } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
        d->setDate(v.toDate());
    } else if (auto* s = qobject_cast<QSpinBox*>(w)) {
        s->setValue(v.toInt());
    } else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) {
        t->setPlainText(v.toString());
    } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
        b->setChecked(v.toBool());
    }
}

QVariantList FormValues(const QWidget* form) {
    QVariantList out;
    for (QWidget* w : inputControls(form)) out << ControlValue(w);
    return out;
}

void RestoreFormValues(QWidget* form, const QVariantList& values) {
    const QList<QWidget*> controls = inputControls(form);
    if (controls.size() != values.size()) return;
    for (int i = 0; i < controls.size(); ++i) SetControlValue(controls[i], values[i]);
}
