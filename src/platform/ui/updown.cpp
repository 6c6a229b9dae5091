// Up-down arrows tied to a number box: the arrows write into the box and a number typed there moves the arrows; a
// keystroke that would put a number past the arrows' range into the box is refused, and the box left by Tab with a
// number outside the range goes back to the arrows' number, each said beside the box.
#include "updown.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

#include "datetyping.h"

namespace ui {
namespace {

// Watches the box's keys for the arrows' range. Letters and the like are left to the box's window, whose commands
// refuse a text that is no number with their own words.
class RangeKeeper : public QObject {
public:
    RangeKeeper(QSpinBox* arrows, QLineEdit* box) : QObject(box), arrows_(arrows), box_(box) {
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != box_ || event->type() != QEvent::KeyPress || box_->isReadOnly()) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) {
            // Leaving the box by the keyboard: a number outside the range is not carried on to the next box.
            bool ok = false;
            const int n = box_->text().trimmed().toInt(&ok);
            if (ok && (n < arrows_->minimum() || n > arrows_->maximum())) {
                box_->setText(QString::number(arrows_->value()));
                refuse();
            }
            return false;
        }
        const QString typed = e->text();
        if (typed.isEmpty() || !typed.at(0).isDigit()) return false;
        QString text = box_->text();
        int at = box_->cursorPosition();
        if (box_->hasSelectedText()) {
            at = box_->selectionStart();
            text.remove(at, box_->selectedText().size());
        }
        text.insert(at, typed);
        bool ok = false;
        const qlonglong n = text.trimmed().toLongLong(&ok);
        if (!ok || n <= arrows_->maximum()) return false;
        refuse();
        return true;
    }

private:
    void refuse() { TellRefused(box_, WholeNumberRange(arrows_->minimum(), arrows_->maximum())); }
    QSpinBox* arrows_;
    QLineEdit* box_;
};

}  // namespace

void LinkArrowsToBox(QSpinBox* arrows, QLineEdit* box, bool keepToArrows) {
    QObject::connect(arrows, &QSpinBox::valueChanged, box, [box](int v) { box->setText(QString::number(v)); });
    QObject::connect(box, &QLineEdit::textChanged, arrows, [arrows](const QString& typed) {
        bool ok = false;
        const int n = typed.trimmed().toInt(&ok);
        if (!ok || n < arrows->minimum() || n > arrows->maximum() || n == arrows->value()) return;
        const QSignalBlocker quiet(arrows);
        arrows->setValue(n);
    });
    if (keepToArrows)
        new RangeKeeper(arrows, box);
    else
        box->setProperty("typedBeyondArrows", true);
}

}  // namespace ui
