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

QVariantList FormValues(const QWidget* form) {
    QVariantList out;
    for (QWidget* w : inputControls(form)) {
        if (auto* c = qobject_cast<QComboBox*>(w))
            out << c->currentIndex();
        else if (auto* e = qobject_cast<QLineEdit*>(w))
            out << e->text();
        else if (auto* d = qobject_cast<QDateEdit*>(w))
            out << d->date();
        else if (auto* s = qobject_cast<QSpinBox*>(w))
            out << s->value();
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            out << t->toPlainText();
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            out << b->isChecked();
        else
            out << QVariant();
    }
    return out;
}

void RestoreFormValues(QWidget* form, const QVariantList& values) {
    const QList<QWidget*> controls = inputControls(form);
    if (controls.size() != values.size()) return;
    for (int i = 0; i < controls.size(); ++i) {
        const QVariant& v = values[i];
        if (!v.isValid()) continue;
        if (auto* c = qobject_cast<QComboBox*>(controls[i])) {
            if (v.toInt() < c->count()) c->setCurrentIndex(v.toInt());
        } else if (auto* e = qobject_cast<QLineEdit*>(controls[i])) {
            e->setText(v.toString());
        } else if (auto* d = qobject_cast<QDateEdit*>(controls[i])) {
            d->setDate(v.toDate());
        } else if (auto* s = qobject_cast<QSpinBox*>(controls[i])) {
            s->setValue(v.toInt());
        } else if (auto* t = qobject_cast<QPlainTextEdit*>(controls[i])) {
            t->setPlainText(v.toString());
        } else if (auto* b = qobject_cast<QAbstractButton*>(controls[i])) {
            b->setChecked(v.toBool());
        }
    }
}
