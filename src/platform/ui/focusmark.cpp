#include "focusmark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextEdit>

namespace ui {

namespace {

// The toolkit's styles draw a focus mark only after the keyboard moved by Tab, so a field reached by Enter, a
// list focused as its window opens or a check box clicked shows nothing. This style tells the style beneath
// that every focus came from the keyboard, and marks the frame of a focused list or text box, which the style
// beneath leaves plain.
class FocusMarkStyle : public QProxyStyle {
public:
    explicit FocusMarkStyle(const QString& base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
        FromKeyboard k(opt);
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
        {
            FromKeyboard k(opt);
            QProxyStyle::drawControl(ce, opt, p, w);
        }
        if (ce == CE_ShapedFrame && (opt->state & State_HasFocus) && marksFrame(w)) {
            p->save();
            p->setPen(QPen(opt->palette.color(QPalette::Active, QPalette::Highlight), 1));
            p->setBrush(Qt::NoBrush);
            p->drawRect(opt->rect.adjusted(0, 0, -1, -1));
            p->restore();
        }
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        FromKeyboard k(opt);
        QProxyStyle::drawComplexControl(cc, opt, p, w);
    }

private:
    // Marks a focused control's option as focused from the keyboard while the style beneath draws it. The option
    // is the caller's own local copy, made for this one drawing; its state is put back after.
    class FromKeyboard {
    public:
        explicit FromKeyboard(const QStyleOption* opt)
            : opt_((opt && (opt->state & State_HasFocus)) ? const_cast<QStyleOption*>(opt) : nullptr) {
            if (!opt_) return;
            saved_ = opt_->state;
            opt_->state |= State_KeyboardFocusChange;
        }
        ~FromKeyboard() {
            if (opt_) opt_->state = saved_;
        }
        FromKeyboard(const FromKeyboard&) = delete;
        FromKeyboard& operator=(const FromKeyboard&) = delete;

    private:
        QStyleOption* opt_;
        State saved_;
    };

    static bool marksFrame(const QWidget* w) {
        return qobject_cast<const QAbstractItemView*>(w) || qobject_cast<const QTextEdit*>(w) ||
               qobject_cast<const QPlainTextEdit*>(w);
    }
};

}  // namespace

void InstallFocusMarks() {
    if (!qApp || dynamic_cast<FocusMarkStyle*>(QApplication::style())) return;
    QApplication::setStyle(new FocusMarkStyle(QApplication::style()->name()));
}

}  // namespace ui
