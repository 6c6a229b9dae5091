// The window tour: the whole program started on the sample institution, and every command of its menus and tool
// bars, of the board's tool bar and context menu and of each reference book's Действия menu chosen as a user
// chooses it (a click on the menu item or the button). Each window or dialog that comes up is checked: shown,
// inside the main window's work area (a dialog centred on the main window), not smaller than its layout asks,
// every caption, button, box title and list head whole, its texts Russian, Tab leaving each of its boxes; then it is
// closed again. Questions are answered the careful way (No, Cancel), file dialogs cancelled. The commands are read
// from the menus and bars themselves, so a command added later is toured too.
// Each window that opens belongs to the window the user worked in (its transient parent, above which a window
// manager keeps it), and while a modal window is up it is modal too; a child window comes in front, the main window
// with it. The windows a command opens are toured in turn: their buttons that open windows of their own (an
// ellipsis, "Печать", "Проекты", "Не назначено", "Открыть протокол") and, for a child window, the main window's
// Файл → Печать…. The commands that open a child window are chosen again with the board maximized.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QWindow>
#include <ctime>
#include <iostream>

#include "testutil.h"
#include "board/boardgrid.h"
#include "board/frmDocument.h"
#include "codetable.h"
#include "data/globals.h"
#include "datefields.h"
#include "numberfields.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/syscolor.h"
#include "platform/ui/ui.h"
#include "shell/childwindow.h"
#include "shell/frmMain.h"
#include "textfit.h"
#include "wholeprogram.h"

namespace {

using namespace textfit;
using namespace progtest;

// Findings that belong to faults mended on other branches; the tour passes over them until those are merged.
// Each entry: the command (its menu path or button, as the tour names it, or a part of it), a part of the
// finding's text, and the fault it belongs to.
struct KnownFinding {
    const char* command;
    const char* finding;
    const char* fault;
};
const KnownFinding kMendedOnOtherBranch[] = {
    {"", "", ""},  // none at present
};

// ---- The keyboard, the list texts and the date fields of each window the tour meets ----

// A control the user types into.
bool takesTyping(QWidget* c) {
    if (!c->isEnabled() || c->focusPolicy() == Qt::NoFocus) return false;
    if (auto* e = qobject_cast<QLineEdit*>(c))
        return !e->isReadOnly() && !qobject_cast<QAbstractSpinBox*>(c->parentWidget()) &&
               !qobject_cast<QComboBox*>(c->parentWidget());
    if (auto* t = qobject_cast<QTextEdit*>(c)) return !t->isReadOnly();
    if (auto* t = qobject_cast<QPlainTextEdit*>(c)) return !t->isReadOnly();
    if (auto* b = qobject_cast<QComboBox*>(c)) return b->isEditable();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(c)) return !s->isReadOnly();
    return false;
}

// A dialog with fields to fill opens with the keyboard in one of them, never on a button: typing goes where the
// user looks.
QStringList keyboardOnOpen(QWidget* w) {
    if (!qobject_cast<QDialog*>(w) || qobject_cast<QMessageBox*>(w)) return {};
    bool fields = false;
    for (QWidget* c : w->findChildren<QWidget*>())
        if (c->isVisibleTo(w) && takesTyping(c)) fields = true;
    if (!fields) return {};
    QWidget* focus = w->focusWidget();
    if (!focus) return {QStringLiteral("opens with the keyboard nowhere")};
    if (auto* b = qobject_cast<QAbstractButton*>(focus))
        return {QStringLiteral("opens with the keyboard on the button \"%1\"").arg(plain(b->text()))};
    return {};
}

// Every text of a list reads against its background.
QStringList unreadableListTexts(QWidget* w) {
    QStringList out;
    for (QTreeWidget* list : w->findChildren<QTreeWidget*>()) {
        if (!list->isVisibleTo(w)) continue;
        const QColor text = list->palette().color(QPalette::Active, QPalette::Text);
        const QColor base = list->palette().color(QPalette::Active, QPalette::Base);
        bool found = false;
        for (int r = 0; r < std::min(list->topLevelItemCount(), 500) && !found; ++r) {
            const QTreeWidgetItem* item = list->topLevelItem(r);
            for (int c = 0; c < list->columnCount() && !found; ++c) {
                if (item->text(c).trimmed().isEmpty() || list->isColumnHidden(c)) continue;
                const QBrush fg = item->foreground(c), bg = item->background(c);
                const QColor f = fg.style() == Qt::NoBrush ? text : fg.color();
                const QColor b = bg.style() == Qt::NoBrush ? base : bg.color();
                if (ui::Contrast(f, b) >= 3.0) continue;
                out << QStringLiteral("the list %1 shows \"%2\" in %3 on %4")
                           .arg(list->objectName(), item->text(c), f.name(), b.name());
                found = true;
            }
        }
    }
    return out;
}

// A control the user gives the keyboard to, as one control: not a part of a box, a picker or a list.
bool takesFocus(QWidget* c, QWidget* w) {
    if (c->isWindow() || !c->isVisibleTo(w) || !c->isEnabled() || !(c->focusPolicy() & Qt::TabFocus)) return false;
    for (QWidget* p = c->parentWidget(); p && p != w; p = p->parentWidget())
        if (qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractItemView*>(p) ||
            p->inherits("QCalendarWidget"))
            return false;
    return true;
}

// A box of the window: a field of one line or of several, a number or date box, a drop-down list.
bool isBox(QWidget* c) {
    return qobject_cast<QLineEdit*>(c) || qobject_cast<QTextEdit*>(c) || qobject_cast<QPlainTextEdit*>(c) ||
           qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QComboBox*>(c);
}

// The actions a key press reached, and whether the toolkit found the key ambiguous. The commands themselves do not
// run: the tour runs each command from its menu.
class ShortcutSpy : public QObject {
public:
    explicit ShortcutSpy(const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            a->installEventFilter(this);
            actions_ << a;
        }
    }
    ~ShortcutSpy() override {
        for (QAction* a : actions_)
            if (a) a->removeEventFilter(this);
    }
    QList<QPair<QAction*, bool>> hits;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Shortcut) return false;
        hits << qMakePair(static_cast<QAction*>(o), static_cast<QShortcutEvent*>(e)->isAmbiguous());
        return true;
    }

private:
    QList<QPointer<QAction>> actions_;
};

class Tour {
public:
    void setMain(frmMain* main) { main_ = main; }

    // ---- What the tour found ----
    void fail(const QString& what) {
        const QString finding = command_ + QStringLiteral(": ") + what;
        for (size_t i = 0; i < std::size(kMendedOnOtherBranch); ++i) {
            const KnownFinding& k = kMendedOnOtherBranch[i];
            if (!*k.finding) continue;
            if (command_.contains(QString::fromUtf8(k.command)) && what.contains(QString::fromUtf8(k.finding))) {
                known_.insert(int(i));
                return;
            }
        }
        if (!failures_.contains(finding)) failures_ << finding;
    }
    const QStringList& failures() const { return failures_; }

    // ---- What the tour met: each window by its title and each menu command by its captions, with what it is ----
    void meet(const QString& key, const QString& what) {
        if (!key.isEmpty() && !met_.contains(key)) met_.insert(key, what);
    }
    const QMap<QString, QString>& met() const { return met_; }
    int commands() const { return commands_; }
    int windows() const { return windows_; }
    QStringList unusedKnown() const {
        QStringList out;
        for (size_t i = 0; i < std::size(kMendedOnOtherBranch); ++i)
            if (*kMendedOnOtherBranch[i].finding && !known_.contains(int(i)))
                out << QString::fromUtf8(kMendedOnOtherBranch[i].command) + QStringLiteral(": ") +
                           QString::fromUtf8(kMendedOnOtherBranch[i].finding);
        return out;
    }

    // ---- Answers to the program's questions ----
    ui::Answer answer(const ui::Question& q) {
        switch (q.kind) {
            case ui::Kind::MsgBox: {
                ++windowsAsked_;
                if (q.text.startsWith(QStringLiteral("Руководство пользователя"))) ++manualShown_;
                checkRussian(q.text, QStringLiteral("message"));
                // An error reaches the user as "number description" or names itself; a refusal is no error.
                static const QRegularExpression error(QStringLiteral("^-?\\d+ |ошибк|Ошибк"));
                if (error.match(q.text).hasMatch()) fail(QStringLiteral("shows an error: ") + q.text.simplified());
                switch (ui::buttonsOf(q.style)) {
                    case ui::vbYesNo:
                    case ui::vbYesNoCancel: return ui::button(ui::vbNo);
                    case ui::vbOKCancel:
                    case ui::vbRetryCancel: return ui::button(ui::vbCancel);
                    case ui::vbAbortRetryIgnore: return ui::button(ui::vbAbort);
                    default: return ui::button(ui::vbOK);
                }
            }
            case ui::Kind::ShowModal:
                ++windowsAsked_;
                return ui::dialog([this](QDialog* d) {
                    // Shown modally, as the program's own showing does.
                    const bool wasModal = d->testAttribute(Qt::WA_ShowModal);
                    d->setAttribute(Qt::WA_ShowModal, true);
                    answering_.insert(d);
                    d->show();
                    settle();
                    checkWindow(d, false);
                    walkButtons(d, command_ + QStringLiteral(" → ") + d->windowTitle());
                    d->hide();
                    answering_.remove(d);
                    d->setAttribute(Qt::WA_ShowModal, wasModal);
                    return int(QDialog::Rejected);
                });
            default:
                // Input boxes and file dialogs are cancelled.
                ++windowsAsked_;
                return ui::button(ui::vbCancel);
        }
    }

    // ---- The commands ----

    // Chooses the menu item with a click, as a user does. `promised`: its caption promises a window.
    void chooseMenuItem(QAction* a, const QString& path, bool promised = false) {
        run(
            path,
            [&] {
                if (!clickMenuItem(main_, a)) fail(QStringLiteral("the item is not in its menu"));
            },
            promised);
    }

    // Presses the tool bar's button with a click; a button the bar hid behind its extension is a finding.
    void pressButton(QToolBar* bar, QAction* a, const QString& path, bool promised = false) {
        run(
            path,
            [&] {
                QWidget* button = bar->widgetForAction(a);
                if (!button || !button->isVisible() || !bar->rect().contains(button->geometry())) {
                    fail(QStringLiteral("the button is hidden behind the bar's extension"));
                    a->trigger();
                    return;
                }
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
            },
            promised);
    }

    // Runs one command and checks what it opened; every window it opened is closed again.
    void run(const QString& path, const std::function<void()>& command, bool promised = false) {
        command_ = path;
        ++commands_;
        visit(command, nullptr, promised);
        flush();
        command_ = QStringLiteral("(between commands)");
    }

    // Runs a command and checks the windows it opened, then runs the commands those windows offer (their buttons
    // that open windows, the print of a child window) and closes them again. `owner` is the window whose button
    // ran the command; it comes in front again afterwards. `promised`: the command's caption promises a window,
    // and it must open one.
    void visit(const std::function<void()>& command, QWidget* owner, bool promised = false) {
        const QList<QMdiSubWindow*> subsBefore = main_->MDIArea->subWindowList();
        QSet<QWidget*> topBefore;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible()) topBefore.insert(w);
        QWidget* front = frontWindow();
        QMdiSubWindow* activeBefore = main_->MDIArea->activeSubWindow();
        const int askedBefore = windowsAsked_ + toolkitDialogs_;
        const int openedBefore = desktopOpenings();
        testutil::freshInputTime();
        const std::clock_t cpu = std::clock();
        command();
        settle();
        checkNotHung(cpu);

        QList<QPointer<QMdiSubWindow>> opened;
        for (QMdiSubWindow* sub : main_->MDIArea->subWindowList())
            if (!subsBefore.contains(sub) && sub->isVisible()) opened << sub;
        if (depth_ == 0) openedChild_ = !opened.isEmpty();
        for (const QPointer<QMdiSubWindow>& sub : opened) {
            if (!sub) continue;
            checkChild(sub, opened.size() == 1);
            // A window opened into the main window is seen only when the main window comes in front with it.
            // (A window manager brings it in front a moment after the command: that is waited for.)
            if (opened.size() == 1 && front && front != main_ &&
                !testutil::becomesActive(main_))
                fail(windowName(sub->widget()) + QStringLiteral(" opens inside the main window behind ") +
                     windowName(front));
        }
        QList<QPointer<QWidget>> tops;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !topBefore.contains(w) && !qobject_cast<QMenu*>(w) && w != main_ &&
                w->windowType() != Qt::ToolTip && !w->inherits("frmSplash"))  // a tip or a refusal's note: no window
                tops << w;
        if (promised)
            checkOpenedAWindow(!opened.isEmpty() || !tops.isEmpty() || windowsAsked_ + toolkitDialogs_ > askedBefore ||
                               desktopOpenings() > openedBefore || main_->MDIArea->activeSubWindow() != activeBefore);
        for (const QPointer<QWidget>& w : tops) {
            if (!w) continue;
            checkWindow(w, false);
            if (w && w->isVisible()) walkButtons(w, command_ + QStringLiteral(" → ") + w->windowTitle());
            if (w) closeWindow(w);
        }
        for (const QPointer<QMdiSubWindow>& sub : opened) {
            if (!sub) continue;
            if (sub->widget()) printFrom(sub);
            if (sub && sub->widget()) walkButtons(sub->widget(), command_);
        }
        for (const QPointer<QMdiSubWindow>& sub : opened)
            if (sub) closeWindow(sub);
        if (owner && owner->isVisible()) {
            owner->activateWindow();
            settle();
        }
    }

    // The window the user works in: a modal window while one is up, else the active one.
    static QWidget* frontWindow(QWidget* besides = nullptr) {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != besides) return modal;
        QWidget* active = QApplication::activeWindow();
        return active != besides ? active : nullptr;
    }

    // A button that opens a window of its own: its caption ends in an ellipsis, or it prints or opens a list.
    static bool opensAWindow(const QString& caption) {
        static const QStringList named = {QStringLiteral("Печать"), QStringLiteral("Не назначено"),
                                          QStringLiteral("Проекты"), QStringLiteral("Открыть протокол")};
        return caption.endsWith(QStringLiteral("...")) || caption.endsWith(QChar(0x2026)) || named.contains(caption);
    }

    // Presses, in a window that came up, each button that opens a window of its own, as a command of its own.
    void walkButtons(QWidget* w, const QString& path) {
        if (depth_ >= 2) return;
        ++depth_;
        const QString saved = command_;
        // A choice of objects is offered once "Выбрать" is chosen.
        for (QRadioButton* r : w->findChildren<QRadioButton*>())
            if (r->isVisibleTo(w) && r->isEnabled() && !r->isChecked() && plain(r->text()) == QStringLiteral("Выбрать"))
                QTest::mouseClick(r, Qt::LeftButton, Qt::NoModifier, QPoint(6, r->height() / 2));
        settle();
        QList<QPointer<QPushButton>> buttons;
        for (QPushButton* b : w->findChildren<QPushButton*>())
            if (b->isVisibleTo(w) && opensAWindow(plain(b->text()))) buttons << b;
        // A child window printing from the main window's print command prints with its own button too.
        const bool child = w->window() == main_;
        for (const QPointer<QPushButton>& b : buttons) {
            if (!b || !w->isVisible() || !b->isEnabled()) continue;
            if (child && plain(b->text()) == QStringLiteral("Печать")) continue;
            command_ = path + QStringLiteral(" → ") + plain(b->text());
            ++commands_;
            if (!child) w->activateWindow();
            settle();
            visit([&] { QTest::mouseClick(b, Qt::LeftButton); }, child ? nullptr : w->window(), true);
        }
        command_ = saved;
        --depth_;
    }

    // With a child window in front, the main window's Файл → Печать… prints it: its print dialogs are checked.
    void printFrom(QMdiSubWindow* sub) {
        if (depth_ >= 2 || !print_ || qobject_cast<frmDocument*>(sub->widget())) return;
        ++depth_;
        const QString saved = command_;
        main_->MDIArea->setActiveSubWindow(sub);
        settle();
        if (print_->isEnabled()) {
            command_ = saved + QStringLiteral(" → Файл → Печать...");
            ++commands_;
            // The windows with nothing of their own to print (the lesson query builder, the difficulty chart, the
            // export) leave the print command alone; every other one prints or says why not.
            static const QStringList printsNothing = {QStringLiteral("frmSelect"), QStringLiteral("LView"),
                                                      QStringLiteral("frmExport")};
            visit([&] { clickMenuItem(main_, print_); }, nullptr,
                  !printsNothing.contains(sub->widget() ? sub->widget()->objectName() : QString()));
        }
        command_ = saved;
        --depth_;
    }
    void setPrint(QAction* print) { print_ = print; }
    // The dialogs the tour itself shows while it answers them.
    bool answering(QWidget* w) const { return answering_.contains(qobject_cast<QDialog*>(w)); }
    // Whether the last command opened a child window.
    bool openedChild() const { return openedChild_; }

    // Each top-level window is checked as it shows: it belongs to the window the user works in (its transient
    // parent, which a window manager keeps it above), and while a modal window is up it is modal itself or
    // that window's own, or the modal window keeps it beneath and blocks it.
    void checkShown(QWidget* w) {
        QWidget* front = frontWindow(w);
        if (!front || !main_) return;
        const bool modalUp = QApplication::activeModalWidget() == front;
        QWidget* frontWindow = front->window();
        QWindow* want = frontWindow->windowHandle();
        QWindow* have = w->windowHandle() ? w->windowHandle()->transientParent() : nullptr;
        if (want && have != want)
            fail(windowName(w) + QStringLiteral(" opened over ") + windowName(frontWindow) +
                 QStringLiteral(" belongs to ") + (have ? windowName(widgetOf(have)) : QStringLiteral("no window")));
        // An owner the window manager does not hear of keeps nothing in front of it.
        if (have && !ownerReachesTheWindowManager(w->windowHandle()))
            fail(windowName(w) + QStringLiteral(" belongs to ") + windowName(widgetOf(have)) +
                 QStringLiteral(" only inside the program: a plain window, which a window manager puts behind it"));
        if (modalUp && w->windowModality() == Qt::NonModal && !w->testAttribute(Qt::WA_ShowModal) &&
            !front->isAncestorOf(w))
            fail(windowName(w) + QStringLiteral(" opened while ") + windowName(front) +
                 QStringLiteral(" is modal is not modal itself"));
    }

    static QWidget* widgetOf(QWindow* window) {
        if (!window) return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->windowHandle() == window) return w;
        return nullptr;
    }

    // ---- The checks ----

    void checkChild(QMdiSubWindow* sub, bool only) {
        QWidget* w = sub->widget();
        const QString name = windowName(w ? w : sub);
        if (only && main_->MDIArea->activeSubWindow() != sub)
            fail(name + QStringLiteral(" opens behind ") +
                 (main_->MDIArea->activeSubWindow() ? windowName(main_->MDIArea->activeSubWindow()->widget())
                                                    : QStringLiteral("nothing")));
        if (only) {
            const QList<QMdiSubWindow*> stack = main_->MDIArea->subWindowList(QMdiArea::StackingOrder);
            if (!stack.isEmpty() && stack.last() != sub)
                fail(name + QStringLiteral(" lies under ") + windowName(stack.last()->widget()));
        }
        // A window of a fixed size cannot fill the work area: shown maximized it sits in the area's corner with
        // no title bar of its own, the window behind it showing around it.
        if (sub->isMaximized() &&
            ((w && w->minimumSize() == w->maximumSize()) || sub->minimumSize() == sub->maximumSize()))
            fail(name + QStringLiteral(" shows maximized though its size is fixed"));
        const QRect area = main_->MDIArea->viewport()->rect();
        if (!area.contains(sub->geometry()) && !sub->isMaximized())
            fail(name + QStringLiteral(" lies outside the work area: %1,%2 %3x%4 in %5x%6")
                            .arg(sub->x())
                            .arg(sub->y())
                            .arg(sub->width())
                            .arg(sub->height())
                            .arg(area.width())
                            .arg(area.height()));
        if (!w) return;
        // Its tool bars and lists show whole.
        for (QWidget* part : w->findChildren<QWidget*>()) {
            if (!qobject_cast<QToolBar*>(part) && !qobject_cast<QAbstractItemView*>(part)) continue;
            if (!part->isVisibleTo(w) || qobject_cast<QAbstractItemView*>(part->parentWidget())) continue;
            if (qobject_cast<QComboBox*>(part->parentWidget()) || part->window() != w->window()) continue;
            const QRect r(part->mapTo(w, QPoint(0, 0)), part->size());
            if (!w->rect().contains(r) || r.width() < 16 || r.height() < 16)
                fail(name + QStringLiteral(" shows its %1 cut: %2,%3 %4x%5 in %6x%7")
                                .arg(QLatin1String(part->metaObject()->className()))
                                .arg(r.x())
                                .arg(r.y())
                                .arg(r.width())
                                .arg(r.height())
                                .arg(w->width())
                                .arg(w->height()));
        }
        if (w->layout() &&
            (w->width() < w->layout()->minimumSize().width() || w->height() < w->layout()->minimumSize().height()))
            fail(name + QStringLiteral(" is smaller than its layout's minimum"));
        checkWindow(w, true);
    }

    void checkWindow(QWidget* w, bool child) {
        ++windows_;
        const QString name = windowName(w);
        meet(w->windowTitle(), QStringLiteral("window ") + QLatin1String(w->metaObject()->className()));
        if (!w->isVisible()) fail(name + QStringLiteral(" is not visible"));
        shoot(name);
        if (!child && main_) {
            const QRect frame = frameOnceCentred(main_, w);
            const QPoint want = centredOn(main_, frame.size());
            const QPoint at = frame.topLeft();
            if ((want - at).manhattanLength() > 2)
                fail(name + QStringLiteral(" is not centred on the main window: at %1,%2, centred %3,%4")
                                .arg(at.x())
                                .arg(at.y())
                                .arg(want.x())
                                .arg(want.y()));
            if (w->layout() &&
                (w->width() < w->layout()->minimumSize().width() || w->height() < w->layout()->minimumSize().height()))
                fail(name + QStringLiteral(" is smaller than its layout's minimum"));
        }
        for (const QString& c : cutControls(w)) fail(name + QStringLiteral(": ") + c);
        for (const QString& c : cutHeaders(w)) fail(name + QStringLiteral(": ") + c);
        // A dialog's list is all the user has to choose by: its rows show whole too.
        if (!child)
            for (QTreeWidget* list : w->findChildren<QTreeWidget*>())
                if (list->isVisibleTo(w))
                    for (const QString& c : cutCells(list)) fail(name + QStringLiteral(": ") + c);
        checkRussian(w->windowTitle(), name + QStringLiteral(" title"));
        checkKeysColoursAndDates(w, name);
        checkFocusMarks(w, name);
        checkTabLeavesBoxes(w, name);
        checkKeyOwners(w, name, child);
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!c->isVisibleTo(w)) continue;
            QString text;
            if (auto* l = qobject_cast<QLabel*>(c)) text = l->textFormat() == Qt::RichText ? QString() : l->text();
            if (auto* b = qobject_cast<QAbstractButton*>(c)) text = b->text();
            if (auto* g = qobject_cast<QGroupBox*>(c)) text = g->title();
            if (auto* tabs = qobject_cast<QTabBar*>(c))
                for (int i = 0; i < tabs->count(); ++i) text += u' ' + tabs->tabText(i);
            if (auto* h = qobject_cast<QHeaderView*>(c); h && h->model())
                for (int i = 0; i < h->count(); ++i)
                    if (!h->isSectionHidden(i) && h->sectionSize(i) > 0)
                        text += u' ' + h->model()->headerData(i, h->orientation(), Qt::DisplayRole).toString();
            if (!text.isEmpty()) checkRussian(plain(text), name + u' ' + QLatin1String(c->metaObject()->className()));
        }
    }

    // The keyboard on opening, the list texts' contrast, the date and number boxes typed into (last: they change
    // dates and numbers and put them back).
    void checkKeysColoursAndDates(QWidget* w, const QString& name) {
        for (const QString& c : keyboardOnOpen(w)) fail(name + QStringLiteral(": ") + c);
        for (const QString& c : unreadableListTexts(w)) fail(name + QStringLiteral(": ") + c);
        for (const QString& c : datesNotTaken(w)) fail(name + QStringLiteral(": ") + c);
        QStringList found;
        for (const QString& c : numbersNotTaken(w, &found)) fail(name + QStringLiteral(": ") + c);
        for (const QString& box : found)
            if (!boxes_.contains(name + QStringLiteral(": ") + box)) boxes_ << name + QStringLiteral(": ") + box;
    }
    // The number and date boxes the tour typed into, each with its window.
    const QStringList& boxes() const { return boxes_; }

    // Each kind of control the tour meets shows where the keyboard is: its picture with the keyboard differs from
    // its picture without. The keyboard is put there the way Enter or the program puts it, not by Tab.
    void checkFocusMarks(QWidget* w, const QString& name) {
        QPointer<QWidget> before = QApplication::focusWidget();
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!takesFocus(c, w)) continue;
            const QString kind = QLatin1String(c->metaObject()->className());
            if (focusKinds_.contains(kind)) continue;
            c->window()->setAttribute(Qt::WA_KeyboardFocusChange, false);
            c->setFocus(Qt::OtherFocusReason);
            settle();
            if (!c->hasFocus()) continue;
            const QImage with = c->grab().toImage();
            c->clearFocus();
            settle();
            const QImage without = c->grab().toImage();
            focusKinds_.insert(kind);
            if (with == without)
                fail(name +
                     QStringLiteral(": the %1 \"%2\" shows nothing where the keyboard is").arg(kind, c->objectName()));
        }
        if (before && before->isVisible()) before->setFocus(Qt::OtherFocusReason);
        settle();
    }

    // Tab leaves every box of the window: with the keyboard in the box, one press of Tab moves it off, as a user who
    // goes through a window by Tab expects; a page of links (the assistant) is first gone through link by link.
    void checkTabLeavesBoxes(QWidget* w, const QString& name) {
        QPointer<QWidget> before = QApplication::focusWidget();
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (!takesFocus(c, w) || !isBox(c)) continue;
            c->setFocus(Qt::TabFocusReason);
            settle();
            if (!c->hasFocus()) continue;
            int links = 0;
            if (auto* page = qobject_cast<QTextBrowser*>(c))
                for (QTextBlock b = page->document()->begin(); b.isValid(); b = b.next())
                    for (auto f = b.begin(); !f.atEnd(); ++f)
                        if (f.fragment().charFormat().isAnchor()) ++links;
            for (int press = 0; press <= links && c->hasFocus(); ++press) {
                QTest::keyClick(c, Qt::Key_Tab);
                settle();
            }
            const QString box =
                QStringLiteral("%1 \"%2\"").arg(QLatin1String(c->metaObject()->className()), c->objectName());
            if (c->hasFocus()) fail(name + QStringLiteral(": Tab stays in the ") + box);
            if (!tabbed_.contains(name + QStringLiteral(": ") + box)) tabbed_ << name + QStringLiteral(": ") + box;
        }
        if (before && before->isVisible()) before->setFocus(Qt::OtherFocusReason);
        settle();
    }
    // The boxes Tab was pressed in, each with its window.
    const QStringList& tabbed() const { return tabbed_; }

    // In each window every key has one owner. Inside the main window each key of the main menu runs its command
    // (it reaches the command's action, and not as an ambiguous key, which the toolkit runs for no one); in a window
    // of its own F1 opens the user manual.
    void checkKeyOwners(QWidget* w, const QString& name, bool child) {
        QList<QAction*> menuKeys;
        if (child) menuKeys = mainMenuKeys();
        for (const QString& c : sharedKeys(w, menuKeys)) fail(name + QStringLiteral(": ") + c);
        QPointer<QWidget> before = QApplication::focusWidget();
        QWidget* target = keyTarget(w);
        if (!target) return;
        if (child) {
            ShortcutSpy spy(menuKeys);
            for (QAction* a : menuKeys)
                for (const QKeySequence& key : a->shortcuts()) {
                    spy.hits.clear();
                    target->setFocus(Qt::OtherFocusReason);
                    QTest::keySequence(target, key);
                    settle();
                    if (spy.hits.size() != 1 || spy.hits[0].first != a || spy.hits[0].second)
                        fail(name + QStringLiteral(": %1 does not run «%2»%3")
                                        .arg(key.toString(QKeySequence::NativeText), plain(a->text()),
                                             spy.hits.isEmpty()       ? QString()
                                             : spy.hits[0].second     ? QStringLiteral(" (an ambiguous key)")
                                             : spy.hits[0].first != a ? QStringLiteral(" (another action takes it)")
                                                                      : QStringLiteral(" (run twice)")));
                }
        } else {
            const int shown = manualShown_ + desktopOpenings();
            target->setFocus(Qt::OtherFocusReason);
            QTest::keyClick(target, Qt::Key_F1);
            settle();
            if (manualShown_ + desktopOpenings() == shown) fail(name + QStringLiteral(": F1 opens no user manual"));
        }
        if (before && before->isVisible()) before->setFocus(Qt::OtherFocusReason);
        settle();
    }

    // The main menu's items that have keys, as the user can choose them now.
    QList<QAction*> mainMenuKeys() const {
        QList<QAction*> out;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
                if (a->menu())
                    walk(a->menu());
                else if (!a->shortcuts().isEmpty())
                    out << a;
            }
        };
        for (QAction* top : main_->menuBar()->actions())
            if (top->menu() && top->isVisible()) walk(top->menu());
        return out;
    }

    // The keys that two actions or shortcuts of the window (with the main menu's inside the main window) share.
    static QStringList sharedKeys(QWidget* w, const QList<QAction*>& menuKeys) {
        QHash<QString, QStringList> owners;
        QSet<QObject*> seen;
        const auto own = [&](QObject* o, const QList<QKeySequence>& keys, const QString& what) {
            if (seen.contains(o)) return;
            seen.insert(o);
            for (const QKeySequence& k : keys)
                if (!k.isEmpty()) owners[k.toString(QKeySequence::PortableText)] << what;
        };
        for (QAction* a : menuKeys) own(a, a->shortcuts(), QStringLiteral("«%1»").arg(plain(a->text())));
        for (QAction* a : w->findChildren<QAction*>())
            if (a->isEnabled() && a->shortcutContext() != Qt::WidgetShortcut)
                own(a, a->shortcuts(),
                    QStringLiteral("«%1»").arg(plain(a->text().isEmpty() ? a->objectName() : a->text())));
        for (QShortcut* s : w->findChildren<QShortcut*>())
            if (s->isEnabled() && s->context() != Qt::WidgetShortcut)
                own(s, s->keys(),
                    QStringLiteral("a shortcut of %1").arg(QLatin1String(s->parent()->metaObject()->className())));
        QStringList out;
        for (auto it = owners.cbegin(); it != owners.cend(); ++it)
            if (it.value().size() > 1)
                out << QStringLiteral("%1 belongs to %2").arg(it.key(), it.value().join(QStringLiteral(" and ")));
        return out;
    }

    // Where the window's keys are pressed: its keyboard when it is not in a field that takes typing (where the
    // editing keys are the field's own), else a control of the window that takes no typing.
    static QWidget* keyTarget(QWidget* w) {
        QWidget* focus = w->focusWidget();
        if (focus && focus->isVisible() && !takesTyping(focus)) return focus;
        for (QWidget* c : w->findChildren<QWidget*>())
            if (takesFocus(c, w) && !takesTyping(c) && !qobject_cast<QAbstractButton*>(c)) return c;
        return w->isVisible() ? w : nullptr;
    }

    void checkRussian(const QString& text, const QString& where) {
        const QStringList words = englishWords(text);
        if (!words.isEmpty())
            fail(where + QStringLiteral(" shows English: ") + words.join(u' ') + QStringLiteral(" in \"") +
                 text.simplified() + u'"');
    }

    void closeWindow(QWidget* w) {
        QPointer<QWidget> p(w);
        w->close();
        settle();
        if (p && p->isVisible()) {
            fail(windowName(p) + QStringLiteral(" does not close"));
            p->hide();
        }
    }

    void settle() {
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    }
    void flush() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }

    QString windowName(QWidget* w) const {
        if (!w) return QStringLiteral("(gone)");
        const QString title = w->windowTitle();
        return QStringLiteral("%1 \"%2\"").arg(QLatin1String(w->metaObject()->className()), title);
    }

    void shoot(const QString& name) {
        const QByteArray shots = qgetenv("RASP_SHOTS");
        if (shots.isEmpty()) return;
        QDir().mkpath(QString::fromLocal8Bit(shots));
        QString file = QStringLiteral("%1-%2").arg(++shots_, 3, 10, QChar(u'0')).arg(command_ + u' ' + name);
        file.replace(QRegularExpression(QStringLiteral("[/\\\\:\"*?<>|]")), QStringLiteral("_"));
        if (main_) main_->grab().save(QString::fromLocal8Bit(shots) + u'/' + file.left(120) + QStringLiteral(".png"));
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != main_ && !qobject_cast<QMenu*>(w))
                w->grab().save(QString::fromLocal8Bit(shots) + u'/' + file.left(110) + QStringLiteral("-top.png"));
    }

    QString command() const { return command_; }

    // ---- Commands that promise a window, commands that hang ----

    // A toolkit dialog that showed outside the program's dialog routine counts as a window the command opened.
    void countToolkitDialog() { ++toolkitDialogs_; }

    // A command whose caption promises a window opens one: a window, a dialog, a file dialog, or a file or page
    // handed to the desktop (a printed workbook, the folder of the database); or at least it says why not (a
    // question declined, nothing to print). A command that does nothing and says nothing is the fault.
    void checkOpenedAWindow(bool opened) {
        if (!opened) fail(QStringLiteral("its caption promises a window, but it opened none and said nothing"));
    }

    // A command that never comes back is a fault; one that comes back slowly on a busy machine is not. So the
    // guard is the processor time the program spent on it, and generous: the speed of the commands is measured by
    // the benchmarks.
    void checkNotHung(std::clock_t since) {
        const double seconds = double(std::clock() - since) / CLOCKS_PER_SEC;
        if (seconds > kHungCommandCpuSeconds)
            fail(QStringLiteral("ran %1 s of processor time").arg(seconds, 0, 'f', 1));
    }
    static constexpr double kHungCommandCpuSeconds = 60;

    // Files and pages handed to the desktop's opener so far.
    static int desktopOpenings() { return openings_; }
    static void recordOpening(const QString&) { ++openings_; }
    static inline int openings_ = 0;

private:
    frmMain* main_ = nullptr;
    QString command_ = QStringLiteral("start-up");
    QStringList failures_;
    QMap<QString, QString> met_;
    QStringList boxes_;
    QStringList tabbed_;
    QSet<int> known_;
    int commands_ = 0;
    int windows_ = 0;
    int shots_ = 0;
    int depth_ = 0;
    QAction* print_ = nullptr;
    QSet<QDialog*> answering_;
    bool openedChild_ = false;
    // The windows asked for through the program's dialog routine (messages, modal dialogs, file dialogs, input boxes)
    // and the toolkit's own dialogs the tour met.
    int windowsAsked_ = 0;
    // The kinds of control whose focus mark was seen; the user manual shown (opened or said to be missing).
    QSet<QString> focusKinds_;
    int manualShown_ = 0;
    int toolkitDialogs_ = 0;
};

// Hands each top-level window that shows to the tour's check before anything else sees it.
class ShowWatch : public QObject {
public:
    explicit ShowWatch(Tour& tour) : tour_(tour) { qApp->installEventFilter(this); }
    ~ShowWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || e->spontaneous() || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || w == frmMain::instance() || w->inherits("frmSplash")) return false;
        switch (w->windowType()) {
            case Qt::Window:
            case Qt::Dialog:
            case Qt::Sheet:
            case Qt::Tool: tour_.checkShown(w); break;
            default: break;
        }
        return false;
    }

private:
    Tour& tour_;
};

// The menus' items, depth first: each with its path of captions.
void collectItems(QMenu* menu, const QString& path, QList<QPair<QAction*, QString>>& out) {
    for (QAction* a : menu->actions()) {
        if (a->isSeparator() || !a->isVisible() || a->property("windowList").toBool()) continue;
        const QString here = path + QStringLiteral(" → ") + plain(a->text());
        if (a->menu())
            collectItems(a->menu(), here, out);
        else
            out << qMakePair(a, here);
    }
}

// Whether a command's caption promises a window: an ellipsis, a reference book or a report, a board, a journal or a
// list the command is named after (the menu items and buttons by their names).
bool promisesAWindow(QAction* a, const QString& path) {
    const QString caption = plain(a->text());
    if (caption.endsWith(QStringLiteral("...")) || caption.endsWith(QChar(0x2026))) return true;
    if (path.startsWith(QStringLiteral("Справочники →")) || path.startsWith(QStringLiteral("Отчеты →"))) return true;
    if (a->parent() && a->parent()->objectName() == QStringLiteral("tbSpr")) return true;
    static const QStringList named = {
        // Menu items.
        QStringLiteral("mnuViewDoc"), QStringLiteral("mnuWindowNewWindow"), QStringLiteral("mnuEditIzm"),
        QStringLiteral("mnuToolsDay"), QStringLiteral("mnuBrowser"), QStringLiteral("mnuTPemail"),
        // Buttons of the standard tool bar.
        QStringLiteral("New"), QStringLiteral("keyLast"), QStringLiteral("keyNz"), QStringLiteral("Drawing"),
        QStringLiteral("keyProb"), QStringLiteral("keyVnagr"), QStringLiteral("keyPublweb"), QStringLiteral("Find"),
        QStringLiteral("keyStart")};
    return named.contains(a->objectName());
}

class WindowTour : public ProgramOnSample {
protected:
    void SetUp() override {
        ProgramOnSample::SetUp();
        // The files and pages the tour's commands hand to the desktop are counted.
        shell::setOpenRecorder(&Tour::recordOpening);
    }
};

TEST_F(WindowTour, EveryCommandOpensItsWindowsWholeInsideTheMainWindowAndInRussian) {
    // The questions of start-up (the tip of the day) are answered as the tour's.
    Tour tour;
    ui::setTestMode([&tour](const ui::Question& q) { return tour.answer(q); });
    ASSERT_TRUE(Main({}));
    frmMain* main = frmMain::instance();
    ASSERT_NE(main, nullptr);
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    QCoreApplication::processEvents();
    tour.setMain(main);
    tour.setPrint(main->menuItem(QStringLiteral("mnuFilePrint")));
    ShowWatch showWatch(tour);
    // A dialog shown by the toolkit itself, outside the program's own dialog routine, is checked and closed too.
    QSet<QWidget*> modalsSeen;
    QTimer modalWatch;
    modalWatch.setInterval(50);
    QObject::connect(&modalWatch, &QTimer::timeout, [&] {
        QWidget* m = QApplication::activeModalWidget();
        if (!m || modalsSeen.contains(m) || tour.answering(m)) return;
        modalsSeen.insert(m);
        tour.countToolkitDialog();
        tour.checkWindow(m, false);
        m->close();
    });
    modalWatch.start();

    QElapsedTimer clock;
    clock.start();
    QSet<QAction*> visited;
    // Commands the program offers disabled at that moment (nothing to undo).
    QStringList disabled;

    // A board in front with a lesson selected by a click, so that the board's commands have a lesson to act on.
    auto board = [&]() -> frmDocument* {
        frmDocument* b = nullptr;
        for (QMdiSubWindow* sub : main->MDIArea->subWindowList())
            if ((b = qobject_cast<frmDocument*>(sub->widget()))) {
                main->MDIArea->setActiveSubWindow(sub);
                break;
            }
        if (!b) {
            main->LoadNewDoc();
            b = qobject_cast<frmDocument*>(main->ActiveChild());
        }
        QCoreApplication::processEvents();
        if (!b) return nullptr;
        for (int i = 0; i < b->model.vkd * 100; ++i)
            if (b->model.cell(i).CellKey[5] > 0 && b->grid->cellRect(i).isValid()) {
                if (b->model.nv != i)
                    QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(i).center());
                break;
            }
        QCoreApplication::processEvents();
        return b;
    };

    // The main window's menus with a board in front: every item but the ones that end the program.
    ASSERT_NE(board(), nullptr);
    // One change to undo, made as a user makes it (the lesson cancelled, the question answered Yes), so that Undo
    // and, after it, Redo are offered and toured like every other command: before the menus and before the tool bars.
    const auto makeAChange = [&] {
        ui::setTestMode([](const ui::Question& q) {
            if (q.kind == ui::Kind::ShowModal) return ui::dialog([](QDialog*) { return int(QDialog::Accepted); });
            return ui::button(ui::buttonsOf(q.style) == ui::vbYesNo || ui::buttonsOf(q.style) == ui::vbYesNoCancel
                                  ? ui::vbYes
                                  : ui::vbOK);
        });
        // The sample keeps the main timetable locked; the lock is lifted for the change and set again.
        const auto lock = [](const QVariant& value) {
            rsRasp->Edit();
            rsRasp->setValue(QStringLiteral("LockOR"), value);
            rsRasp->Update();
        };
        const QVariant locked = rsRasp->value(QStringLiteral("LockOR"));
        lock(false);
        clickMenuItem(main, main->menuItem(QStringLiteral("mnuDey4")));
        lock(locked);
        ui::setTestMode([&tour](const ui::Question& q) { return tour.answer(q); });
        EXPECT_TRUE(main->menuItem(QStringLiteral("mnuEditUndo"))->isEnabled()) << "the lesson was not cancelled";
    };
    makeAChange();
    QList<QPair<QAction*, QString>> items;
    for (QAction* top : main->menuBar()->actions())
        if (top->menu() && top->isVisible()) collectItems(top->menu(), plain(top->text()), items);
    QAction* exit = main->menuItem(QStringLiteral("mnuFileExit"));
    QList<QPair<QAction*, QString>> childOpeners;
    for (const auto& [a, path] : items) {
        if (a == exit) continue;
        board();
        if (!a->isEnabled()) {
            disabled << path;
            continue;
        }
        visited.insert(a);
        tour.meet(path, QStringLiteral("menu item ") + a->objectName());
        tour.chooseMenuItem(a, path, promisesAWindow(a, path));
        if (tour.openedChild()) childOpeners << qMakePair(a, path);
        // A checkable item (a tool bar, the status bar) is chosen a second time to put it back.
        if (a->isCheckable() &&
            (a == main->mnuViewToolbar || a == main->mnuViewToolbar1 || a == main->mnuViewStatusBar))
            tour.chooseMenuItem(a, path + QStringLiteral(" (again)"));
    }

    // The commands that open a child window once more with the board maximized, as a user who works in a
    // maximized board has it: the new window comes in front of the board, whole.
    for (const auto& [a, path] : childOpeners) {
        frmDocument* b = board();
        if (!b || !a->isEnabled()) continue;
        if (auto* sub = qobject_cast<QMdiSubWindow*>(b->parentWidget()); sub && !sub->isMaximized())
            sub->showMaximized();
        QCoreApplication::processEvents();
        tour.chooseMenuItem(a, path + QStringLiteral(" (board maximized)"), promisesAWindow(a, path));
    }
    for (QMdiSubWindow* sub : main->MDIArea->subWindowList())
        if (sub->isMaximized()) sub->showNormal();

    // The main window's tool bars; one hidden by the settings is shown first, as the user shows it.
    board();
    makeAChange();
    for (QToolBar* bar : {main->tbToolBar, main->tbSpr}) {
        if (bar->isHidden())
            tour.chooseMenuItem(
                bar == main->tbSpr ? main->mnuViewToolbar1 : main->mnuViewToolbar,
                QStringLiteral("Вид → Панели инструментов → ") +
                    plain(bar == main->tbSpr ? main->mnuViewToolbar1->text() : main->mnuViewToolbar->text()));
        for (QAction* a : bar->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            board();
            if (!a->isEnabled()) {
                disabled << QStringLiteral("tool bar: ") + a->toolTip();
                continue;
            }
            tour.pressButton(bar, a, QStringLiteral("tool bar: ") + a->toolTip(), promisesAWindow(a, a->toolTip()));
            if (a->isCheckable()) tour.pressButton(bar, a, QStringLiteral("tool bar: ") + a->toolTip() + " (again)");
        }
    }

    // The board's tool bar and its context menu.
    {
        frmDocument* b = board();
        ASSERT_NE(b, nullptr);
        for (QAction* a : b->Toolbar1->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            b = board();
            if (!a->isEnabled()) continue;
            tour.pressButton(b->Toolbar1, a, QStringLiteral("board's tool bar: ") + a->toolTip());
        }
        b = board();
        QTest::mouseClick(b->grid, Qt::RightButton, Qt::NoModifier,
                          QPoint(b->grid->width() / 2, b->grid->height() / 2));
        QCoreApplication::processEvents();
        QMenu* context = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        EXPECT_NE(context, nullptr) << "a right click on the board opens no menu";
        if (context) {
            context->hide();
            QList<QPair<QAction*, QString>> contextItems;
            collectItems(context, QStringLiteral("board's context menu"), contextItems);
            for (const auto& [a, path] : contextItems) {
                board();
                if (!a->isEnabled()) continue;
                visited.insert(a);
                // The context menu is the main menu's Действия of the board, its rows those of that menu.
                tour.meet(QString(path).replace(QStringLiteral("board's context menu"), QStringLiteral("Действия")),
                          QStringLiteral("the board's context menu"));
                tour.chooseMenuItem(a, path);
            }
        }
    }

    // Each reference book in front, and every item of its Действия menu.
    {
        const QList<QPair<QAction*, QString>> books = [&] {
            QList<QPair<QAction*, QString>> all, out;
            collectItems(main->subMenu(QStringLiteral("mnuSpravohnik")), QStringLiteral("Справочники"), all);
            for (const auto& item : all)
                if (item.first->isVisible()) out << item;
            return out;
        }();
        for (const auto& [open, bookPath] : books) {
            open->trigger();
            QCoreApplication::processEvents();
            ChildWindow* book = main->ActiveChild();
            if (!book || book->name() != QStringLiteral("frmSPRAV")) continue;
            QList<QPair<QAction*, QString>> actions;
            collectItems(main->subMenu(QStringLiteral("mnuDeySpr")), bookPath + QStringLiteral(" → Действия"), actions);
            for (const auto& [a, path] : actions) {
                // The book comes in front again for each command.
                for (QMdiSubWindow* sub : main->MDIArea->subWindowList())
                    if (sub->widget() == book) main->MDIArea->setActiveSubWindow(sub);
                QCoreApplication::processEvents();
                if (!a->isEnabled() || !a->isVisible()) continue;
                tour.meet(QStringLiteral("справочник: Действия → ") + plain(a->text()),
                          QStringLiteral("menu item ") + a->objectName());
                tour.chooseMenuItem(a, path);
            }
            for (QMdiSubWindow* sub : main->MDIArea->subWindowList())
                if (sub->widget() == book) sub->close();
            QCoreApplication::processEvents();
        }
    }

    // Last, the command that ends the program: the main window closes without an error.
    board();
    tour.meet(QStringLiteral("Файл → Выход"), QStringLiteral("menu item ") + exit->objectName());
    tour.chooseMenuItem(exit, QStringLiteral("Файл → Выход"));
    modalWatch.stop();

    std::cout << "The tour chose " << tour.commands() << " commands and checked " << tour.windows()
              << " windows and dialogs in " << clock.elapsed()
              << " ms; disabled at their turn: " << disabled.join(QStringLiteral(", ")).toStdString() << "."
              << std::endl;
    std::cout << "Number and date boxes typed into:\n  " << tour.boxes().join(QStringLiteral("\n  ")).toStdString()
              << std::endl;
    std::cout << "Boxes left by Tab: " << tour.tabbed().size() << std::endl;
    EXPECT_GT(tour.tabbed().size(), 50) << "Tab was tried in too few boxes: the windows did not take the keyboard";
    // Undo and Redo were offered at their turn, in the menu and on the tool bar.
    for (const QString& never : disabled)
        EXPECT_FALSE(never.contains(QStringLiteral("Отменить")) || never.contains(QStringLiteral("Вернуть")) ||
                     never.contains(QStringLiteral("Нельзя")))
            << never.toStdString() << " was not toured";
    EXPECT_TRUE(tour.failures().isEmpty()) << tour.failures().size() << " findings:\n"
                                           << tour.failures().join(u'\n').toStdString();
    EXPECT_EQ(tour.unusedKnown(), QStringList()) << "findings listed as mended elsewhere that the tour no longer meets";
    // Each window and menu command the tour met has its row in the developers' guide, which leads from what the user
    // sees to its code.
    const QList<codetable::Row> table = codetable::readTable(codetable::documentLines());
    QStringList unlisted;
    for (auto it = tour.met().cbegin(); it != tour.met().cend(); ++it)
        if (!codetable::covers(table, it.key())) unlisted << QStringLiteral("`%1` (%2)").arg(it.key(), it.value());
    EXPECT_TRUE(unlisted.isEmpty()) << unlisted.size() << " windows and commands have no row in the table of "
                                    << codetable::developingPath().toStdString() << ":\n"
                                    << unlisted.join(u'\n').toStdString();

    ui::setTestMode([](const ui::Question& q) {
        ADD_FAILURE() << "Unscripted question: " << ui::describe(q).toStdString();
        return ui::button(ui::vbCancel);
    });
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
