#pragma once
// The number and date boxes of a window, found by walking its widgets (every page of its tab strips), and numbers
// typed into them as a user types them: the box entered by a click, its text selected with Ctrl+A, the number
// typed, then Tab or Enter. A number box is a spin box that shows its number, or a text box with up-down arrows
// beside it or inside it (a spin box showing no number of its own, or a pair of arrow buttons); the arrows step on
// from the number typed, as if they had set it.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <climits>
#include <functional>

#include "datefields.h"

namespace progtest {

// One box of a window: the control typed into, its arrows when they are a control of their own, what it is.
struct NumberBox {
    QPointer<QWidget> box;        // a QAbstractSpinBox, or the QLineEdit the arrows belong to
    QPointer<QWidget> arrows;     // the arrows beside a text box (a QSpinBox or a widget of two arrow buttons)
    bool date = false;            // a date box (QDateTimeEdit)
    int minimum = INT_MIN, maximum = INT_MAX;  // the arrows' range, where they say it
};

// The two arrow buttons of an up-down made of tool buttons, up first; none when `w` is not one.
inline QList<QToolButton*> arrowButtons(QWidget* w) {
    const QList<QToolButton*> b = w->findChildren<QToolButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (b.size() != 2 || w->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size() != 2) return {};
    if (b[0]->arrowType() == Qt::UpArrow && b[1]->arrowType() == Qt::DownArrow) return {b[0], b[1]};
    if (b[1]->arrowType() == Qt::UpArrow && b[0]->arrowType() == Qt::DownArrow) return {b[1], b[0]};
    return {};
}

// The text box the arrows stand beside: the arrows' own parent when they sit inside it, else the nearest text box
// ending just left of them on the same line.
inline QLineEdit* buddyOf(QWidget* arrows) {
    if (auto* inside = qobject_cast<QLineEdit*>(arrows->parentWidget())) return inside;
    QLineEdit* best = nullptr;
    const QRect a = arrows->geometry();
    for (QLineEdit* e : arrows->parentWidget()->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect r = e->geometry();
        if (!e->isVisible() || r.right() > a.left() + 2 || a.left() - r.right() > 30) continue;
        if (r.center().y() < a.top() || r.center().y() > a.bottom()) continue;
        if (!best || r.right() > best->geometry().right()) best = e;
    }
    return best;
}

// The number and date boxes `w` shows now, enabled or not.
inline QList<NumberBox> shownBoxes(QWidget* w) {
    QList<NumberBox> out;
    QSet<QWidget*> seen;
    const auto add = [&](NumberBox b) {
        if (!b.box || seen.contains(b.box)) return;
        seen.insert(b.box);
        out << b;
    };
    for (QAbstractSpinBox* s : w->findChildren<QAbstractSpinBox*>()) {
        if (!s->isVisibleTo(w)) continue;
        if (auto* d = qobject_cast<QDateTimeEdit*>(s)) {
            add({d, nullptr, true});
            continue;
        }
        auto* spin = qobject_cast<QSpinBox*>(s);
        const int lo = spin ? spin->minimum() : INT_MIN, hi = spin ? spin->maximum() : INT_MAX;
        if (QLineEdit* buddy = buddyOf(s); buddy && buddy->isVisibleTo(w)) add({buddy, s, false, lo, hi});
        // A spin box that shows its own number is a box too; one that shows none is only its buddy's arrows.
        if (!s->text().trimmed().isEmpty()) add({s, nullptr, false, lo, hi});
    }
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!c->isVisibleTo(w) || arrowButtons(c).isEmpty()) continue;
        if (QLineEdit* buddy = buddyOf(c); buddy && buddy->isVisibleTo(w))
            add({buddy, c, false});
    }
    return out;
}

// What the user reads beside a box: the label it is the buddy of, else the nearest label just left of it on its line
// among the controls of its own frame, else the title of the frame around it; with the box's own name after it.
inline QString boxCaption(QWidget* box, QWidget* w) {
    QString caption;
    const QRect r(box->mapTo(w, QPoint(0, 0)), box->size());
    int nearest = INT_MAX;
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->isVisibleTo(w) || l->text().trimmed().isEmpty()) continue;
        const QRect lr(l->mapTo(w, QPoint(0, 0)), l->size());
        const bool buddy = l->buddy() == box;
        const bool sameFrame = l->parentWidget() == box->parentWidget();
        if (!buddy && (!sameFrame || lr.right() > r.left() + 2 || lr.center().y() < r.top() ||
                       lr.center().y() > r.bottom()))
            continue;
        const int gap = buddy ? -1 : r.left() - lr.right();
        if (gap < nearest) {
            nearest = gap;
            caption = l->text();
        }
    }
    if (caption.isEmpty())
        for (QWidget* p = box->parentWidget(); p && p != w->parentWidget(); p = p->parentWidget())
            if (auto* g = qobject_cast<QGroupBox*>(p)) {
                caption = g->title();
                break;
            }
    if (caption.isEmpty()) caption = box->toolTip();
    caption = caption.remove(u'&').simplified();
    const QString name = box->objectName();
    return QStringLiteral("«%1»%2").arg(caption, name.isEmpty() ? QString() : QStringLiteral(" (") + name + u')');
}

// Every page of each tab strip of `w` in turn, by a click on its tab, `visit` called on each (once when `w` has no
// strip); the strip's page is put back.
inline void onEveryPage(QWidget* w, const std::function<void()>& visit) {
    QList<QTabBar*> bars;
    for (QTabBar* b : w->findChildren<QTabBar*>())
        if (b->isVisibleTo(w) && b->isEnabled() && b->count() > 1) bars << b;
    if (bars.isEmpty()) {
        visit();
        return;
    }
    for (QTabBar* bar : bars) {
        const int was = bar->currentIndex();
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabEnabled(i)) continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
            QCoreApplication::processEvents();
            visit();
        }
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(was).center());
        QCoreApplication::processEvents();
    }
}

// The box's text as a user reads it.
inline QString boxText(QWidget* box) {
    if (auto* e = qobject_cast<QLineEdit*>(box)) return e->text();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(box)) return s->text();
    return {};
}

// The box entered by a click on its text and its text selected, a number typed, then `finish` (Tab or Enter; Enter
// kept from the window's own buttons, so that only the box sees it; none: the text stays typed).
inline void typeNumber(QWidget* box, const QString& text, Qt::Key finish) {
    QWidget* line = qobject_cast<QLineEdit*>(box) ? box : box->findChild<QLineEdit*>();
    if (!line) return;
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(6, line->height() / 2));
    QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(line, text);
    if (finish == Qt::Key_unknown) return;
    EnterEater eater;
    QPointer<QWidget> window = box->window();
    window->installEventFilter(&eater);
    QTest::keyClick(line, finish);
    if (window) window->removeEventFilter(&eater);
    QCoreApplication::processEvents();
}

// The box entered by a click, its text selected and replaced by a paste of `text` (Ctrl+V), which no keystroke
// check of the box sees: what the window's commands do with a text the box's keys would refuse.
inline void pasteInto(QLineEdit* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Presses the up (or the down) arrow of a box's arrows with a click.
inline void clickArrow(QWidget* arrows, bool up) {
    if (auto* s = qobject_cast<QAbstractSpinBox*>(arrows)) {
        QStyleOptionSpinBox opt;
        opt.initFrom(s);
        opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown;
        opt.buttonSymbols = s->buttonSymbols();
        opt.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
        opt.frame = s->hasFrame();
        const QRect r = s->style()->subControlRect(QStyle::CC_SpinBox, &opt,
                                                   up ? QStyle::SC_SpinBoxUp : QStyle::SC_SpinBoxDown, s);
        QTest::mouseClick(s, Qt::LeftButton, Qt::NoModifier, r.center());
    } else if (const QList<QToolButton*> b = arrowButtons(arrows); !b.isEmpty()) {
        QTest::mouseClick(b[up ? 0 : 1], Qt::LeftButton);
    }
    QCoreApplication::processEvents();
}

// The number a box shows, and whether it shows one.
// The note a box shows beside itself when it refuses what was typed (empty when none shows), and its hiding.
inline QString refusalNote() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("refusalNote") && w->isVisible())
            if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}
inline void hideRefusalNote() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("refusalNote")) w->hide();
}

inline int shownNumber(QWidget* box, bool* ok) {
    if (auto* s = qobject_cast<QSpinBox*>(box)) {
        *ok = true;
        return s->value();
    }
    return boxText(box).trimmed().toInt(ok);
}

// Every number box `w` shows takes a number typed into it, finished by Tab and by Enter, as the number it then holds;
// its arrows step on from that number; a number past its range is not taken as another one in silence. What each
// box showed is typed back last. `found`, when given, gets each box (dates too) with its caption.
inline QStringList numbersNotTaken(QWidget* w, QStringList* found = nullptr) {
    QStringList out;
    onEveryPage(w, [&] {
        for (const NumberBox& b : shownBoxes(w)) {
            if (!b.box || !b.box->isVisible()) continue;
            const QString name = boxCaption(b.box, w);
            const QString listed = name + (b.box->isEnabled() ? QString() : QStringLiteral(" (disabled)"));
            // A box on a page not in front is listed from its own page.
            if (found && !found->contains(listed) && b.box->parentWidget()->isEnabled()) *found << listed;
            if (!b.box->isEnabled()) continue;
            if (b.date) continue;
            auto* spin = qobject_cast<QSpinBox*>(b.box.data());
            if (auto* line = spin ? spin->findChild<QLineEdit*>() : qobject_cast<QLineEdit*>(b.box.data());
                !line || line->isReadOnly()) {
                out << QStringLiteral("the number box %1 takes no typing").arg(name);
                continue;
            }
            bool ok = false;
            const int was = shownNumber(b.box, &ok);
            const QString wasText = boxText(b.box);
            if (!ok) continue;
            // A number the box takes, other than the one it shows and (for a spin box) within its range.
            const int lo = b.minimum, hi = b.maximum;
            int typed = was < hi ? was + 1 : was - 1;
            if (typed < lo) continue;
            const Qt::Key finishes[] = {Qt::Key_Tab, Qt::Key_Return};
            for (const Qt::Key finish : finishes) {
                const char* how = finish == Qt::Key_Tab ? "Tab" : "Enter";
                typeNumber(b.box, QString::number(typed), finish);
                if (!b.box) return;
                bool now = false;
                if (shownNumber(b.box, &now) != typed || !now) {
                    out << QStringLiteral("the number box %1 took %2 typed and %3 as \"%4\"")
                               .arg(name)
                               .arg(typed)
                               .arg(QLatin1String(how), boxText(b.box));
                    break;
                }
                // The arrows step from the number typed: towards the number shown before, so that arrows stepping
                // from that one show another number.
                if (b.arrows) {
                    const bool up = was > typed;
                    clickArrow(b.arrows, up);
                    const int want = std::clamp(typed + (up ? 1 : -1), lo, hi);
                    bool stepped = false;
                    const int got = shownNumber(b.box, &stepped);
                    if (!stepped || got != want)
                        out << QStringLiteral("the arrows of %1 stepped %2 from %3 typed and %4 to \"%5\"")
                                   .arg(name, QLatin1String(up ? "up" : "down"))
                                   .arg(typed)
                                   .arg(QLatin1String(how), boxText(b.box));
                }
            }
            // A number past the range of a spin box, or of a text box with arrows: either refused as it is typed or
            // the box's own number kept, and said beside the box; what the box shows is a number of its range. A box
            // that takes numbers the arrows do not reach (a year) is the window's to judge.
            if ((spin || (b.arrows && !b.box->property("typedBeyondArrows").toBool())) && hi < 99999) {
                hideRefusalNote();
                typeNumber(b.box, QString::number(hi + 1), Qt::Key_Tab);
                if (!b.box) return;
                // Refused visibly, not by the bell alone.
                if (refusalNote().isEmpty())
                    out << QStringLiteral("the number box %1 refused %2 typed without a word beside it")
                               .arg(name)
                               .arg(hi + 1);
                bool holds = false;
                const int held = shownNumber(b.box, &holds);
                if (!holds || held < lo || held > hi || (spin && spin->text().trimmed() != QString::number(held)))
                    out << QStringLiteral("the number box %1 took %2 typed as \"%3\"")
                               .arg(name)
                               .arg(hi + 1)
                               .arg(boxText(b.box));
            }
            if (b.box && boxText(b.box) != wasText) typeNumber(b.box, wasText.trimmed(), Qt::Key_Tab);
        }
    });
    return out;
}

}  // namespace progtest
