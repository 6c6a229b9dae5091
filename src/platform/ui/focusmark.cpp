// The focus mark on every control: a style over the desktop's that draws keyboard focus however it came, a frame
// for focused lists and text boxes, and grey selections in lists without the keyboard.
#include "focusmark.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProxyStyle>
#include <QStyleOption>
#include <QTextEdit>
#include <algorithm>

namespace ui {

namespace {

// The toolkit's styles draw a focus mark only after the keyboard moved by Tab, so a field reached by Enter, a
// list focused as its window opens or a check box clicked shows nothing. This style tells the style beneath
// that every focus came from the keyboard. A focused list, text box or drop-down box gets a frame in the
// selection colour as wide as a focused button's, where the style beneath draws a thin line or none; and the
// selected rows of a list without the keyboard are drawn grey, so that the list with the keyboard is the one
// whose selection is in colour.
class FocusMarkStyle : public QProxyStyle {
public:
    explicit FocusMarkStyle(const QString& base) : QProxyStyle(base) {}

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
        if ((pe == PE_PanelItemViewItem || pe == PE_PanelItemViewRow) &&
            drawnGrey(opt, w, [&](const QStyleOption* grey) { QProxyStyle::drawPrimitive(pe, grey, p, w); }))
            return;
        FromKeyboard k(opt);
        QProxyStyle::drawPrimitive(pe, opt, p, w);
    }
    void drawControl(ControlElement ce, const QStyleOption* opt, QPainter* p, const QWidget* w) const override {
        if (ce == CE_ItemViewItem &&
            drawnGrey(opt, w, [&](const QStyleOption* grey) { QProxyStyle::drawControl(ce, grey, p, w); }))
            return;
        {
            FromKeyboard k(opt);
            QProxyStyle::drawControl(ce, opt, p, w);
        }
        if (ce == CE_ShapedFrame && (opt->state & State_HasFocus) && marksFrame(w))
            drawMark(p, opt->rect, opt->palette);
    }
    // A list's or text box's frame is two pixels wide, so that the mark is not hidden under the list's own area;
    // without the keyboard the inner pixel is the window's background.
    int pixelMetric(PixelMetric metric, const QStyleOption* opt, const QWidget* w) const override {
        const int base = QProxyStyle::pixelMetric(metric, opt, w);
        return metric == PM_DefaultFrameWidth && marksFrame(w) ? std::max(base, 2) : base;
    }
    void drawComplexControl(ComplexControl cc, const QStyleOptionComplex* opt, QPainter* p,
                            const QWidget* w) const override {
        {
            FromKeyboard k(opt);
            QProxyStyle::drawComplexControl(cc, opt, p, w);
        }
        if (cc == CC_ComboBox && (opt->state & State_HasFocus) && qobject_cast<const QComboBox*>(w))
            drawMark(p, opt->rect, opt->palette);
    }

private:
    // Draws a list's selected row without the keyboard with `draw` on a grey copy of its option; false when `opt` is
    // no such row.
    template <class Draw>
    bool drawnGrey(const QStyleOption* opt, const QWidget* w, Draw draw) const {
        if (!unfocusedSelection(opt, w)) return false;
        const auto* v = qstyleoption_cast<const QStyleOptionViewItem*>(opt);
        if (!v) return false;
        QStyleOptionViewItem grey(*v);
        grey.palette = greySelection(v->palette);
        draw(&grey);
        return true;
    }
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

    // Two pixels inside the control's edge, in the selection colour: as plain as a focused button's frame.
    static void drawMark(QPainter* p, const QRect& r, const QPalette& palette) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(QPen(palette.color(QPalette::Active, QPalette::Highlight), 2));
        p->setBrush(Qt::NoBrush);
        p->drawRect(QRectF(r).adjusted(1, 1, -1, -1));
        p->restore();
    }

    // A selected row of a list that can take the keyboard but has not got it. A list in a drop-down or another
    // popup is the user's current choice and keeps its colour.
    static bool unfocusedSelection(const QStyleOption* opt, const QWidget* w) {
        if (!opt || !(opt->state & State_Selected)) return false;
        const auto* view = qobject_cast<const QAbstractItemView*>(w);
        if (!view || view->focusPolicy() == Qt::NoFocus || view->hasFocus()) return false;
        return view->window()->windowType() != Qt::Popup;
    }

    // The selection drawn grey with the ordinary text colour: still seen, and readable, but not in colour.
    static QPalette greySelection(QPalette palette) {
        const QColor base = palette.color(QPalette::Active, QPalette::Base);
        const QColor text = palette.color(QPalette::Active, QPalette::Text);
        const auto mix = [](int a, int b) { return (a * 4 + b) / 5; };
        const QColor grey(mix(base.red(), text.red()), mix(base.green(), text.green()), mix(base.blue(), text.blue()));
        for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(g, QPalette::Highlight, grey);
            palette.setColor(g, QPalette::HighlightedText, text);
        }
        return palette;
    }
};

}  // namespace

void InstallFocusMarks() {
    if (!qApp || dynamic_cast<FocusMarkStyle*>(QApplication::style())) return;
    QApplication::setStyle(new FocusMarkStyle(QApplication::style()->name()));
}

}  // namespace ui
