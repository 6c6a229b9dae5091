#pragma once
// Whether a window shows its texts whole: each control's text measured with the control's own font against
// the room the control gives it, and each dialog's place against the main window. The window tests share it.
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWindow>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QStyleOptionHeader>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>

#include "testutil.h"

namespace textfit {

// A caption as it shows: "&" marks the mnemonic, "&&" is an ampersand.
inline QString shownText(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(QChar(1), u'&');
    return t;
}

inline int widest(const QFontMetrics& fm, const QString& text) {
    int w = 0;
    for (const QString& line : text.split(u'\n')) w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

// Room for the text and the text's own width, or room < 0 for a control that shows no text to check.
struct Fit {
    int room = -1;
    int need = 0;
    QString text;
    QRect drawn;  // where the text is drawn, in the control's own coordinates; empty: the whole control
    Fit() = default;
    Fit(int r, int n, QString t, QRect d = QRect()) : room(r), need(n), text(std::move(t)), drawn(d) {}
};

inline Fit measure(QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    QStyle* st = w->style();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || l->textFormat() == Qt::RichText) return {};
        const QString t = l->buddy() ? shownText(l->text()) : l->text();
        const QRect r = l->contentsRect().adjusted(l->margin(), l->margin(), -l->margin(), -l->margin());
        if (l->wordWrap()) {
            // A wrapped text may take lines, but not more than its height holds.
            const int h = fm.boundingRect(QRect(0, 0, r.width(), 100000), Qt::TextWordWrap, t).height();
            return {r.height(), h, t, r};
        }
        return {r.width(), widest(fm, t), t, QRect(r.left(), r.top(), widest(fm, t), r.height())};
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        auto* b = static_cast<QAbstractButton*>(w);
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        const auto element = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        const QRect r = st->subElementRect(element, &opt, b);
        const int need = widest(fm, shownText(b->text()));
        return {r.width(), need, b->text(), QRect(r.left(), r.top(), need, r.height())};
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        if (b->text().isEmpty()) return {};
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        int need = widest(fm, shownText(b->text()));
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        return {st->subElementRect(QStyle::SE_PushButtonContents, &opt, b).width(), need, b->text()};
    }
    if (auto* b = qobject_cast<QToolButton*>(w)) {
        if (b->text().isEmpty() || b->toolButtonStyle() == Qt::ToolButtonIconOnly) return {};
        return {b->width() - 4, widest(fm, shownText(b->text())), b->text()};
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
        if (g->title().isEmpty()) return {};
        QStyleOptionGroupBox opt;
        opt.initFrom(g);
        opt.text = g->title();
        opt.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        opt.textAlignment = g->alignment();
        const QRect label = st->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, g);
        // The label is laid out at the text's width; it is cut where the box ends before it.
        return {g->width() - std::max(label.left(), 0), label.width(), g->title(), label};
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->currentText().isEmpty()) return {};
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.currentText = c->currentText();
        const QRect field = st->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        return {field.width() - 4, widest(fm, c->currentText()), c->currentText()};
    }
    if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) {
        auto* edit = s->findChild<QLineEdit*>();
        if (!edit || s->text().isEmpty()) return {};
        return {edit->width() - 4, widest(fm, s->text()), s->text()};
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        QWidget* owner = e->parentWidget();
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal || qobject_cast<QComboBox*>(owner) ||
            qobject_cast<QAbstractSpinBox*>(owner))
            return {};
        const int frame = e->hasFrame() ? st->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        const QMargins m = e->textMargins();
        return {e->width() - 2 * frame - 4 - m.left() - m.right(), widest(fm, e->text()), e->text()};
    }
    return {};
}

// Every control of the window that shows its text cut: too narrow for it, overlapping a neighbour, or reaching
// out of its container.
inline QStringList cutControls(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window) || w->isWindow()) continue;
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        // A page moved out of sight is not shown in the window.
        if (!inWindow.intersects(window->rect())) continue;
        const Fit f = measure(w);
        if (f.room < 0) continue;
        const QString name = QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), f.text);
        if (f.need > f.room) out << name + QStringLiteral(": needs %1, has %2").arg(f.need).arg(f.room);
        const QRect drawn = (f.drawn.isValid() ? f.drawn : w->rect()).translated(w->pos());
        for (QObject* o : w->parentWidget()->children()) {
            auto* other = qobject_cast<QWidget*>(o);
            if (!other || other == w || other->isWindow() || !other->isVisibleTo(window)) continue;
            // A pixel or two of the design's own rounding is no cut.
            const QRect common = other->geometry() & drawn;
            if (common.width() > 2 && common.height() > 2)
                out << name + QStringLiteral(": lies under or over a ") +
                           QLatin1String(other->metaObject()->className());
        }
        for (QWidget* p = w; p != window; p = p->parentWidget()) {
            QWidget* parent = p->parentWidget();
            if (!parent->rect().contains(QRect(p->mapTo(parent, QPoint(0, 0)), p->size()))) {
                out << name + QStringLiteral(": reaches out of its container ") +
                           QLatin1String(parent->metaObject()->className());
                break;
            }
        }
    }
    return out;
}

// Where a window of this size stands when centred on the main window, kept on the screen.
inline QPoint centredOn(const QWidget* main, QSize size) {
    const QRect area = main->screen()->availableGeometry();
    const QPoint c = main->frameGeometry().center();
    int x = c.x() - (size.width() - 1) / 2, y = c.y() - (size.height() - 1) / 2;
    x = std::max(area.left(), std::min(x, area.right() + 1 - size.width()));
    y = std::max(area.top(), std::min(y, area.bottom() + 1 - size.height()));
    return {x, y};
}

// The window's frame as the window system tells of it now.
inline QRect frameNow(const QWidget* w) {
    if (!w->windowHandle()) return w->frameGeometry();
    return QRect(testutil::placeOnScreen(w), w->size()).marginsAdded(w->windowHandle()->frameMargins());
}

// The window's frame once it is centred on the main window: a window manager frames the window a moment after it is
// shown, and the program centres it again with its frame then; waited for until it is (or long enough that it never
// will be).
inline QRect frameOnceCentred(const QWidget* main, const QWidget* w) {
    if (w->windowHandle()) (void)QTest::qWaitForWindowExposed(w->windowHandle());
    (void)QTest::qWaitFor([main, w] { return frameNow(w).topLeft() == centredOn(main, frameNow(w).size()); });
    return frameNow(w);
}

// Every list head of the window whose caption is cut: a section narrower than its caption with the style's margins
// (and the sort arrow where it shows), or a caption of more lines than the head's height holds.
inline QStringList cutHeaders(QWidget* window) {
    QStringList out;
    for (QHeaderView* h : window->findChildren<QHeaderView*>()) {
        if (!h->isVisibleTo(window) || h->orientation() != Qt::Horizontal || !h->model()) continue;
        const QFontMetrics fm = h->fontMetrics();
        for (int i = 0; i < h->count(); ++i) {
            if (h->isSectionHidden(i) || h->sectionSize(i) <= 0) continue;
            const QString text = h->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
            if (text.trimmed().isEmpty()) continue;
            QStyleOptionHeader opt;
            opt.initFrom(h);
            opt.orientation = Qt::Horizontal;
            opt.section = i;
            opt.text = text;
            opt.rect = QRect(0, 0, h->sectionSize(i), h->height());
            if (h->isSortIndicatorShown() && h->sortIndicatorSection() == i)
                opt.sortIndicator = QStyleOptionHeader::SortDown;
            const QRect room = h->style()->subElementRect(QStyle::SE_HeaderLabel, &opt, h);
            const QStringList lines = text.split(u'\n');
            const int need = widest(fm, text);
            const QString name = QStringLiteral("list head \"%1\"").arg(text);
            if (need > room.width())
                out << name + QStringLiteral(": needs %1, has %2").arg(need).arg(room.width());
            else if (lines.size() * fm.lineSpacing() > h->height())
                out << name + QStringLiteral(": %1 lines, %2 px high").arg(lines.size()).arg(h->height());
        }
    }
    return out;
}

// Every cell of the list's rows in sight whose text is cut: a column narrower than the text with the margins the
// style gives a cell's text (and the cell's picture, and the tree's indentation in the first column).
inline QStringList cutCells(QTreeWidget* list, int rows = 40) {
    QStringList out;
    const int margin = (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1) * 2;
    for (int r = 0; r < std::min(rows, list->topLevelItemCount()); ++r) {
        QTreeWidgetItem* item = list->topLevelItem(r);
        if (item->isHidden()) continue;
        for (int c = 0; c < list->columnCount(); ++c) {
            if (list->isColumnHidden(c) || list->columnWidth(c) <= 0 || item->text(c).isEmpty()) continue;
            int need = QFontMetrics(item->font(c)).horizontalAdvance(item->text(c)) + margin;
            if (!item->icon(c).isNull()) need += list->iconSize().width() + 4;
            if (c == list->header()->logicalIndex(0) && list->rootIsDecorated()) need += list->indentation();
            const int room =
                list->header()->stretchLastSection() && c == list->columnCount() - 1
                    ? std::max(list->columnWidth(c), list->viewport()->width() - list->header()->sectionPosition(c))
                    : list->columnWidth(c);
            if (need > room)
                out << QStringLiteral("cell \"%1\" of column %2: needs %3, has %4")
                           .arg(item->text(c))
                           .arg(c)
                           .arg(need)
                           .arg(room);
        }
    }
    return out;
}

}  // namespace textfit
