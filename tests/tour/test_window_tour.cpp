// The window tour: the whole program started on the sample institution, and every command of its menus and tool
// bars, of the board's tool bar and context menu and of each reference book's Действия menu chosen as a user
// chooses it (a click on the menu item or the button). Each window or dialog that comes up is checked: shown,
// inside the main window's work area (a dialog centred on the main window), not smaller than its layout asks,
// every caption, button, box title and list head whole, its texts Russian; then it is closed again. Questions
// are answered the careful way (No, Cancel), file dialogs cancelled. The commands are read from the menus and
// bars themselves, so a command added later is toured too.
// Each window that opens belongs to the window the user worked in (its transient parent, above which a window
// manager keeps it), and while a modal window is up it is modal too; a child window comes in front, the main window
// with it. The windows a command opens are toured in turn: their buttons that open windows of their own (an
// ellipsis, "Печать", "Проекты", "Не назначено", "Открыть протокол") and, for a child window, the main window's
// Файл → Печать…. The commands that open a child window are chosen again with the board maximized.
// With RASP_SHOTS set to a folder, the main window is grabbed into a picture there for each window checked.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyleOption>
#include <QSysInfo>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>
#include <ctime>
#include <iostream>

#include "board/boardgrid.h"
#include "board/frmDocument.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/status.h"
#include "hooks.h"
#include "journals/frmSelDial.h"
#include "planner/frmOsnRasp.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/syscolor.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "print/frmPrintZ.h"
#include "refbooks/frmSD1.h"
#include "refbooks/frmSPRAV.h"
#include "settings/frmOptions.h"
#include "reports/frmTabel.h"
#include "sampledb.h"
#include "shell/childwindow.h"
#include "shell/frmBrowser.h"
#include "shell/frmCalend.h"
#include "shell/frmEditTech.h"
#include "shell/frmLogin.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"
#include "shell/startup.h"
#include "textfit.h"

namespace {

using namespace textfit;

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

// Latin words the program itself shows: a button's own caption, product names.
const QStringList kLatinWords = {
    QStringLiteral("OK"), QStringLiteral("AnyDesk"), QStringLiteral("AmmyyAdmin"), QStringLiteral("e"),
    QStringLiteral("mail"), QStringLiteral("CSV"), QStringLiteral("Excel"), QStringLiteral("www"), QStringLiteral("Qt"),
    QStringLiteral("SQLite"),
    // Keys, as their caps read (the tip of the day names them).
    QStringLiteral("Alt"), QStringLiteral("Ctrl"), QStringLiteral("Shift"), QStringLiteral("Enter"),
    QStringLiteral("Esc"), QStringLiteral("Backspace"), QStringLiteral("Insert"), QStringLiteral("Delete"),
    QStringLiteral("Home"), QStringLiteral("End"), QStringLiteral("Tab")};

QString plain(QString t) {
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(u'&');
    t.replace(QChar(1), u'&');
    return t;
}

// The English words of a text the user sees; paths and addresses are the user's own.
QStringList englishWords(const QString& text) {
    QStringList out;
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    for (const QString& token : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (token.contains(u'/') || token.contains(u'\\') || token.contains(u'@') || token.contains(u'.') ||
            token.contains(u':'))
            continue;
        // The system's own name, as the system gives it (the about box's system information).
        static const QString system = QSysInfo::prettyProductName();
        if (system.contains(token)) continue;
        for (auto m = word.globalMatch(token); m.hasNext();) {
            const QString w = m.next().captured();
            if (!kLatinWords.contains(w)) out << w;
        }
    }
    return out;
}

// Chooses a menu item with a click, as a user does: the menu that holds it is opened and the item clicked. False
// when the item is not to be found in its menu (it is then triggered all the same).
bool clickMenuItem(QWidget* main, QAction* a) {
    auto* menu = qobject_cast<QMenu*>(a->parent());
    // An item placed in a menu that does not own it (the bar items of the Вид menu) is found there.
    if (!menu)
        for (QObject* o : a->associatedObjects())
            if ((menu = qobject_cast<QMenu*>(o))) break;
    if (!menu) {
        a->trigger();
        return false;
    }
    menu->popup(main->mapToGlobal(QPoint(40, 40)));
    (void)QTest::qWaitForWindowExposed(menu, 200);
    const QRect r = menu->actionGeometry(a);
    if (!r.isValid() || r.isEmpty()) {
        menu->hide();
        a->trigger();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, r.center());
    QCoreApplication::processEvents();
    return true;
}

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

// Eats Enter on its way to the window, so that a date field's Enter does not also press the window's default
// button while the tour tries the field.
class EnterEater : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

// The ways a user enters a date field before typing.
enum class DateEntry { ClickSelectAll, Click, Tab, ShiftTab, DoubleClickYear };

const char* entryName(DateEntry e) {
    switch (e) {
        case DateEntry::ClickSelectAll: return "a click and Ctrl+A";
        case DateEntry::Click: return "a click";
        case DateEntry::Tab: return "Tab";
        case DateEntry::ShiftTab: return "Shift+Tab";
        case DateEntry::DoubleClickYear: return "a double click on the year";
    }
    return "";
}

// The next (or previous) control of the field's window that Tab stops at.
QWidget* tabNeighbour(QWidget* field, bool before) {
    for (QWidget* w = before ? field->previousInFocusChain() : field->nextInFocusChain(); w && w != field;
         w = before ? w->previousInFocusChain() : w->nextInFocusChain())
        if (w->window() == field->window() && !field->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return w;
    return nullptr;
}

// Enters the field as the user does: a click on its day (with Ctrl+A after it), Tab from the control before it,
// Shift+Tab from the one after it, or a double click on its year. Where Tab would not reach it from a neighbour
// (a window's own Tab handling), it takes the keyboard the way Tab gives it.
void enterDate(QDateTimeEdit* field, DateEntry e) {
    QLineEdit* line = field->findChild<QLineEdit*>();
    const auto atChar = [line](int i) {
        for (int x = 0; x < line->width(); ++x)
            if (line->cursorPositionAt(QPoint(x, line->height() / 2)) > i) return QPoint(x, line->height() / 2);
        return QPoint(8, line->height() / 2);
    };
    switch (e) {
        case DateEntry::ClickSelectAll:
        case DateEntry::Click:
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, atChar(0));
            if (e == DateEntry::ClickSelectAll) QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            break;
        case DateEntry::Tab:
        case DateEntry::ShiftTab: {
            const bool tab = e == DateEntry::Tab;
            if (QWidget* from = tabNeighbour(field, tab)) {
                from->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                QTest::keyClick(from, tab ? Qt::Key_Tab : Qt::Key_Backtab, tab ? Qt::NoModifier : Qt::ShiftModifier);
            }
            if (!field->hasFocus()) field->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
        case DateEntry::DoubleClickYear: {
            const QPoint year = atChar(int(line->text().size()) - 2);
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, year);
            QTest::mouseDClick(line, Qt::LeftButton, Qt::NoModifier, year);
            break;
        }
    }
    QCoreApplication::processEvents();
}

// The user's way of typing a date: the field entered, the date typed, then Tab or Enter.
void typeDate(QDateTimeEdit* field, const QString& text, Qt::Key finish, DateEntry entry = DateEntry::ClickSelectAll) {
    enterDate(field, entry);
    QWidget* keys = field->hasFocus() && QApplication::focusWidget() ? QApplication::focusWidget() : field;
    QTest::keyClicks(keys, text);
    EnterEater eater;
    QPointer<QWidget> window = field->window();
    window->installEventFilter(&eater);
    QTest::keyClick(keys, finish);
    if (window) window->removeEventFilter(&eater);
    QCoreApplication::processEvents();
}

// Every date field takes a date typed, however it was entered (a click, Ctrl+A, Tab, Shift+Tab, a double click on
// its year) and in every form (with separators, the digits alone, a day and month, a day alone where the keyboard
// is in the day), finished by Tab or by Enter; the date it showed is typed back last.
QStringList datesNotTaken(QWidget* w) {
    QStringList out;
    QList<QPointer<QDateTimeEdit>> fields;
    for (QDateTimeEdit* f : w->findChildren<QDateTimeEdit*>())
        if (f->isVisibleTo(w) && f->isEnabled() && !f->isReadOnly() &&
            f->displayedSections() ==
                (QDateTimeEdit::DaySection | QDateTimeEdit::MonthSection | QDateTimeEdit::YearSection))
            fields << f;
    const struct {
        int day;  // 0: the month's last day
        const char* form;
        bool dayOnly;  // typed where the keyboard is in the day, or over the whole date
    } forms[] = {{7, "dd.MM.yyyy", false}, {0, "d.M.yy", false}, {13, "ddMMyyyy", false},
                 {27, "ddMMyy", false},    {9, "d.M", false},    {3, "d", true}};
    const DateEntry entries[] = {DateEntry::ClickSelectAll, DateEntry::Click, DateEntry::Tab, DateEntry::ShiftTab,
                                 DateEntry::DoubleClickYear};
    int turn = 0;
    for (const QPointer<QDateTimeEdit>& f : fields) {
        if (!f || !f->isVisible()) continue;
        const QDate was = f->date();
        const QString name = f->objectName().isEmpty() ? QStringLiteral("без имени") : f->objectName();
        bool failed = false;
        for (const DateEntry entry : entries)
            for (const auto& c : forms) {
                if (failed || !f) break;
                if (c.dayOnly && entry != DateEntry::ClickSelectAll && entry != DateEntry::Click &&
                    entry != DateEntry::Tab)
                    continue;
                const QDate now = f->date();
                QDate want(now.year(), now.month(), c.day ? c.day : now.daysInMonth());
                if (want == now) want = want.addDays(-1);
                if (c.dayOnly && want.month() != now.month()) continue;
                if (QString::fromLatin1(c.form) == QStringLiteral("d.M") && want.year() != now.year()) continue;
                if (want < f->minimumDate() || want > f->maximumDate()) continue;
                const QString typed = want.toString(QString::fromLatin1(c.form));
                const Qt::Key finish = ++turn % 2 ? Qt::Key_Tab : Qt::Key_Return;
                typeDate(f, typed, finish, entry);
                if (!f) return out;
                if (f->date() != want) {
                    out << QStringLiteral("the date field %1 entered by %2 took \"%3\" and %4 as %5")
                               .arg(name, QString::fromLatin1(entryName(entry)), typed,
                                    finish == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Enter"),
                                    f->date().toString(QStringLiteral("dd.MM.yyyy")));
                    failed = true;
                }
            }
        if (f && f->date() != was) typeDate(f, was.toString(QStringLiteral("dd.MM.yyyy")), Qt::Key_Tab);
    }
    return out;
}

// Whether an X11 window manager learns the window's owner: the toolkit hands WM_TRANSIENT_FOR on only for these
// kinds, and a plain window with an owner is stacked like any other.
bool ownerReachesTheWindowManager(const QWindow* w) {
    switch (w->type()) {
        case Qt::Dialog:
        case Qt::Sheet:
        case Qt::Tool: return true;
        default: return false;
    }
}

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
            if (opened.size() == 1 && front && front != main_ && QApplication::activeWindow() != main_)
                fail(windowName(sub->widget()) + QStringLiteral(" opens inside the main window behind ") +
                     windowName(front));
        }
        QList<QPointer<QWidget>> tops;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && !topBefore.contains(w) && !qobject_cast<QMenu*>(w) && w != main_ &&
                !w->inherits("QTipLabel") && !w->inherits("frmSplash"))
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
        if (!w->isVisible()) fail(name + QStringLiteral(" is not visible"));
        shoot(name);
        if (!child && main_) {
            const QPoint want = centredOn(main_, w->frameGeometry().size());
            const QPoint at = w->frameGeometry().topLeft();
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

    // The keyboard on opening, the list texts' contrast, the date fields typed into (last: it changes dates and
    // puts them back).
    void checkKeysColoursAndDates(QWidget* w, const QString& name) {
        for (const QString& c : keyboardOnOpen(w)) fail(name + QStringLiteral(": ") + c);
        for (const QString& c : unreadableListTexts(w)) fail(name + QStringLiteral(": ") + c);
        for (const QString& c : datesNotTaken(w)) fail(name + QStringLiteral(": ") + c);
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

void copyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    for (QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        const QString target = to + it.filePath().mid(from.size());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(it.filePath(), target);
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

class WindowTour : public SampleDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(built_);
        copyTree(QStringLiteral(RASP_SOURCE_DIR "/resources"), dir_->path());
        // The manual the build lays beside the program, so the help commands are offered and toured too.
        const QString manual = QStringLiteral("Руководство пользователя.pdf");
        QFile::copy(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/") + manual,
                    dir_->path() + u'/' + manual);
        InstallProgramHooks();
        ui::InstallWindowRules();
        // The sample is open with its working state loaded, as the first start leaves it.
        setDatabaseStep([](const QString&) { return true; });
        frmSplash::setDelay(0);
        shell::setOpenResult(true);
        shell::setOpenRecorder(&Tour::recordOpening);
    }
    void TearDown() override {
        shell::setOpenRecorder([](const QString&) {});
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
                tour.chooseMenuItem(a, path);
            }
            for (QMdiSubWindow* sub : main->MDIArea->subWindowList())
                if (sub->widget() == book) sub->close();
            QCoreApplication::processEvents();
        }
    }

    // Last, the command that ends the program: the main window closes without an error.
    board();
    tour.chooseMenuItem(exit, QStringLiteral("Файл → Выход"));
    modalWatch.stop();

    std::cout << "The tour chose " << tour.commands() << " commands and checked " << tour.windows()
              << " windows and dialogs in " << clock.elapsed()
              << " ms; disabled at their turn: " << disabled.join(QStringLiteral(", ")).toStdString() << "."
              << std::endl;
    // Undo and Redo were offered at their turn, in the menu and on the tool bar.
    for (const QString& never : disabled)
        EXPECT_FALSE(never.contains(QStringLiteral("Отменить")) || never.contains(QStringLiteral("Вернуть")) ||
                     never.contains(QStringLiteral("Нельзя")))
            << never.toStdString() << " was not toured";
    EXPECT_TRUE(tour.failures().isEmpty()) << tour.failures().size() << " findings:\n"
                                           << tour.failures().join(u'\n').toStdString();
    EXPECT_EQ(tour.unusedKnown(), QStringList()) << "findings listed as mended elsewhere that the tour no longer meets";

    ui::setTestMode([](const ui::Question& q) {
        ADD_FAILURE() << "Unscripted question: " << ui::describe(q).toStdString();
        return ui::button(ui::vbCancel);
    });
    delete main;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

namespace {

// The program started on the sample as the tour starts it, its questions answered the careful way and the
// messages kept; ended again by the destructor.
class Program {
public:
    // The main window fills the screen, as the tour needs; `atItsOwnPlace` leaves it where and as large as the
    // program placed it.
    explicit Program(bool atItsOwnPlace = false) {
        KolDoc = 0;
        AppStarted = false;
        frmLogin::resetInstance();
        ui::setTestMode([this](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) messages << q.text;
            if (q.kind == ui::Kind::ShowModal) return ui::button(ui::vbCancel);
            const int buttons = ui::buttonsOf(q.style);
            return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbNo : ui::vbCancel);
        });
        if (Main({})) main = frmMain::instance();
        if (!main) return;
        main->setAttribute(Qt::WA_DeleteOnClose, false);
        if (!atItsOwnPlace) main->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
        QCoreApplication::processEvents();
    }
    ~Program() {
        ui::setTestMode([](const ui::Question& q) {
            ADD_FAILURE() << "Unscripted question: " << ui::describe(q).toStdString();
            return ui::button(ui::vbCancel);
        });
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != main && w->isVisible()) w->close();
        delete main;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KolDoc = 0;
        frmLogin::resetInstance();
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Chooses the item of the menu bar by its captions, "Справочники", "Преподаватели", "Преподаватели".
    bool choose(const QStringList& path) {
        QList<QAction*> level = main->menuBar()->actions();
        for (int i = 0; i < path.size(); ++i) {
            QAction* found = nullptr;
            for (QAction* a : level)
                if (!a->isSeparator() && a->isVisible() && plain(a->text()) == path[i]) found = a;
            if (!found) return false;
            if (i + 1 == path.size()) return clickMenuItem(main, found);
            if (!found->menu()) return false;
            level = found->menu()->actions();
        }
        return false;
    }
    QMdiSubWindow* active() const { return main->MDIArea->activeSubWindow(); }
    // The board in front, opened by F2 as a user does when it is not in front already; null when none came.
    frmDocument* board() {
        if (!qobject_cast<frmDocument*>(main->ActiveChild())) QTest::keyClick(main, Qt::Key_F2);
        QCoreApplication::processEvents();
        return qobject_cast<frmDocument*>(main->ActiveChild());
    }

    frmMain* main = nullptr;
    QStringList messages;
};

}  // namespace

// A book, a journal or a board opens at a size that shows its tool bar and its list whole, inside the work area:
// never as a bare title bar at the work area's corner.
TEST_F(WindowTour, ChildWindowsOpenAtASizeThatShowsTheirToolBarAndList) {
    const QStringList commands[] = {
        {QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Преподаватели")},
        {QStringLiteral("Справочники"), QStringLiteral("Время занятий")},
        {QStringLiteral("Отчеты"), QStringLiteral("Лист проблем")},
        {QStringLiteral("Правка"), QStringLiteral("Журнал изменений")},
        {QStringLiteral("Вид"), QStringLiteral("Планшет занятий")},
    };
    Program p;
    ASSERT_NE(p.main, nullptr);
    for (const QStringList& command : commands) {
        const std::string name = command.join(QStringLiteral(" → ")).toStdString();
        QMdiSubWindow* before = p.active();
        ASSERT_TRUE(p.choose(command)) << name;
        QMdiSubWindow* sub = p.active();
        ASSERT_TRUE(sub && sub != before && sub->widget()) << name;
        QWidget* w = sub->widget();
        EXPECT_TRUE(p.main->MDIArea->viewport()->rect().contains(sub->geometry())) << name;
        EXPECT_GE(w->width(), 500) << name;
        EXPECT_GE(w->height(), 300) << name;
        auto* list = w->findChild<QTreeWidget*>();
        ASSERT_TRUE(list) << name;
        for (QWidget* part : {static_cast<QWidget*>(list), static_cast<QWidget*>(w->findChild<QToolBar*>())}) {
            if (!part) continue;
            const QRect r(part->mapTo(w, QPoint(0, 0)), part->size());
            EXPECT_TRUE(w->rect().contains(r)) << name << " " << part->metaObject()->className();
        }
        EXPECT_GE(list->height(), 100) << name;
    }
}

// All fourteen buttons of the board's tool bar show at the board's first width, as pictures with their tips; none
// hides behind the bar's extension.
TEST_F(WindowTour, TheBoardsToolBarShowsAllItsButtonsAsPicturesWithTips) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    QTest::keyClick(p.main, Qt::Key_F2);
    QCoreApplication::processEvents();
    auto* board = qobject_cast<frmDocument*>(p.main->ActiveChild());
    ASSERT_NE(board, nullptr);
    int buttons = 0;
    for (QAction* a : board->Toolbar1->actions()) {
        if (a->isSeparator() || !a->isVisible()) continue;
        ++buttons;
        auto* b = qobject_cast<QToolButton*>(board->Toolbar1->widgetForAction(a));
        ASSERT_NE(b, nullptr) << a->toolTip().toStdString();
        EXPECT_TRUE(b->isVisible() && board->Toolbar1->rect().contains(b->geometry())) << a->toolTip().toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << a->toolTip().toStdString();
        EXPECT_FALSE(a->icon().isNull()) << a->toolTip().toStdString();
        EXPECT_FALSE(a->toolTip().isEmpty());
    }
    EXPECT_EQ(buttons, 15);  // the chart button included
    // The information button works by a click: it opens the lesson's information.
    QAction* info = board->Toolbar1->findChild<QAction*>(QStringLiteral("keyProp"));
    ASSERT_NE(info, nullptr);
    int shown = 0;
    ui::setTestMode([&shown](const ui::Question& q) {
        if (q.kind == ui::Kind::ShowModal) ++shown;
        return ui::button(ui::vbCancel);
    });
    QWidget* b = board->Toolbar1->widgetForAction(info);
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
    EXPECT_EQ(shown, 1);
}

// Сервис → Календарь opens a window of its own that Escape closes, and so does its own button.
TEST_F(WindowTour, TheCalendarClosesWithEscapeAndWithItsOwnButton) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    for (bool escape : {true, false}) {
        ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Календарь")}));
        frmCalend* calendar = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* c = qobject_cast<frmCalend*>(w); c && c->isVisible()) calendar = c;
        ASSERT_NE(calendar, nullptr);
        QPointer<frmCalend> alive(calendar);
        if (escape)
            QTest::keyClick(calendar->MonthView1->focusWidget() ? calendar->MonthView1->focusWidget() : calendar,
                            Qt::Key_Escape);
        else
            QTest::mouseClick(calendar->cmdClose, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(!alive || !alive->isVisible()) << (escape ? "Escape" : "its button");
    }
}

// Showing the reference books' tool bar takes a row from the work area: a window standing on the work area's bottom
// edge moves up and keeps its bottom in sight.
TEST_F(WindowTour, ShowingTheReferenceBooksToolBarKeepsOpenWindowsWhole) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    const QStringList barItem = {QStringLiteral("Вид"), QStringLiteral("Панели инструментов"),
                                 QStringLiteral("Справочники")};
    if (p.main->tbSpr->isVisible()) {
        ASSERT_TRUE(p.choose(barItem));
    }
    ASSERT_FALSE(p.main->tbSpr->isVisible());
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Дисциплины")}));
    QMdiSubWindow* sub = p.active();
    ASSERT_NE(sub, nullptr);
    const int areaHeight = p.main->MDIArea->viewport()->height();
    sub->move(10, areaHeight - sub->height());
    ASSERT_TRUE(p.choose(barItem));
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.main->tbSpr->isVisible());
    ASSERT_LT(p.main->MDIArea->viewport()->height(), areaHeight);
    EXPECT_TRUE(p.main->MDIArea->viewport()->rect().contains(sub->geometry()))
        << sub->y() << "+" << sub->height() << " in " << p.main->MDIArea->viewport()->height();
}

namespace {

// The desktop's opener replaced, for the length of a test, by a script that ends with the given exit status after
// the given time, as a desktop does that tries its programs one after another and finds none; opening is no longer
// recorded. The script leaves "ended" beside itself as it ends.
class StandInOpener {
public:
    StandInOpener(int exitCode, double seconds) : path_(qgetenv("PATH")) {
        const QString opener = bin_.filePath(QStringLiteral("xdg-open"));
        testutil::writeFile(opener, "#!/bin/sh\nsleep " + QByteArray::number(seconds) +
                                        "\ntouch \"$(dirname \"$0\")/ended\"\nexit " + QByteArray::number(exitCode) +
                                        "\n");
        QFile::setPermissions(opener, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(bin_.path()) + ":" + path_);
        shell::setOpenRecorder(nullptr);
    }
    ~StandInOpener() {
        shell::setOpenRecorder([](const QString&) {});
        qputenv("PATH", path_);
    }
    StandInOpener(const StandInOpener&) = delete;
    StandInOpener& operator=(const StandInOpener&) = delete;

    bool ended() const { return QFile::exists(bin_.filePath(QStringLiteral("ended"))); }
    // Waits, the program running on, until the opener has ended and the program has heard of it; a minute at most.
    void waitForTheEnd() {
        for (int i = 0; i < 600 && !ended(); ++i) QTest::qWait(100);
        QTest::qWait(300);
        QFile::remove(bin_.filePath(QStringLiteral("ended")));
    }

private:
    QTemporaryDir bin_;
    QByteArray path_;
};

}  // namespace

// Файл → Открыть расположение базы данных says so when the desktop's opener finds no program for the folder: the
// opener's exit status tells, not only whether it started.
TEST_F(WindowTour, OpeningTheDatabasesFolderSaysWhenTheDesktopCannotOpenIt) {
    struct Case {
        int exitCode;
        bool told;
    };
    for (const Case c : {Case{0, false}, Case{3, true}, Case{4, true}}) {
        StandInOpener opener(c.exitCode, 0);
        Program p;
        ASSERT_NE(p.main, nullptr);
        p.messages.clear();
        ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Открыть расположение базы данных...")}));
        opener.waitForTheEnd();
        EXPECT_EQ(!p.messages.isEmpty() &&
                      p.messages.first().startsWith(QStringLiteral("Не удалось открыть папку базы данных")),
                  c.told)
            << "exit " << c.exitCode << ": " << p.messages.join(u'|').toStdString();
    }
}

// The toolkit's file dialog speaks Russian whatever the session's locale: the kind of a folder and the dates of its
// rows as well as its captions. Run under LC_ALL=C and LANG=en_US.UTF-8 too.
TEST_F(WindowTour, TheFileDialogSpeaksRussianWhateverTheSessionsLocale) {
    QTemporaryDir folder;
    QDir(folder.path()).mkdir(QStringLiteral("Архив"));
    testutil::writeFile(folder.filePath(QStringLiteral("Пример.db")), "x");
    QFileDialog d(nullptr, QStringLiteral("Открыть базу данных"), folder.path(), QStringLiteral("База данных (*.db)"));
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setViewMode(QFileDialog::Detail);
    d.show();
    auto* model = d.findChild<QFileSystemModel*>();
    ASSERT_NE(model, nullptr);
    QElapsedTimer t;
    t.start();
    QModelIndex dirIndex = model->index(folder.path());
    while (model->rowCount(dirIndex) < 2 && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_EQ(model->rowCount(dirIndex), 2);
    for (int r = 0; r < 2; ++r) {
        const QModelIndex row = model->index(r, 0, dirIndex);
        const QString name = row.data().toString();
        const QString kind = row.siblingAtColumn(2).data().toString();
        const QString date = row.siblingAtColumn(3).data().toString();
        if (name == QStringLiteral("Архив")) {
            EXPECT_EQ(kind, QStringLiteral("Папка"));
        }
        EXPECT_EQ(englishWords(kind), QStringList()) << kind.toStdString();
        EXPECT_EQ(englishWords(date), QStringList()) << date.toStdString();
        EXPECT_EQ(date, QLocale(QLocale::Russian, QLocale::Russia)
                            .toString(QFileInfo(folder.filePath(name)).lastModified(), QLocale::ShortFormat));
    }
    for (int c = 0; c < model->columnCount(); ++c)
        EXPECT_EQ(englishWords(model->headerData(c, Qt::Horizontal).toString()), QStringList());
    for (QWidget* w : d.findChildren<QWidget*>()) {
        if (!w->isVisibleTo(&d)) continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(w)) text = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) text = b->text();
        EXPECT_EQ(englishWords(plain(text)), QStringList()) << w->metaObject()->className();
    }
}

namespace {

// The windows a test finds among the shown top-level ones.
template <class W>
W* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

// Answers each dialog the way the program shows it, shown modally, and keeps the window it belongs to.
struct OwnerScript {
    QStringList titles;
    QList<QPointer<QWidget>> owners;
    ui::Answer answer() {
        return ui::dialog([this](QDialog* d) {
            d->setAttribute(Qt::WA_ShowModal, true);
            d->show();
            QCoreApplication::processEvents();
            QWidget* owner = nullptr;
            if (QWindow* parent = d->windowHandle() ? d->windowHandle()->transientParent() : nullptr)
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (w->windowHandle() == parent) owner = w;
            titles << d->windowTitle();
            owners << owner;
            d->hide();
            d->setAttribute(Qt::WA_ShowModal, false);
            return int(QDialog::Rejected);
        });
    }
};

}  // namespace

// The timetable builder is a window of its own over the main window. What its buttons open belongs to it, so that
// the window manager keeps it above the builder: the group chooser and the settings. The register of unassigned
// workload that "Не назначено" opens inside the main window comes in front with the main window, and the print of
// the register belongs to the window it is chosen in.
TEST_F(WindowTour, WhatTheTimetableBuildersButtonsOpenComesUpInFrontOfIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
    auto* builder = shownWindow<frmOsnRasp>();
    ASSERT_NE(builder, nullptr);
    builder->activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), builder);

    OwnerScript dialogs;
    ui::Script script{dialogs.answer(), dialogs.answer(), dialogs.answer()};
    QTest::mouseClick(builder->Выбор[1], Qt::LeftButton, Qt::NoModifier, QPoint(6, builder->Выбор[1]->height() / 2));
    ASSERT_TRUE(builder->cmdVib->isEnabled());
    // A click in a window brings it in front, as the window manager does.
    for (QPushButton* b : {builder->cmdVib, builder->Options}) {
        builder->activateWindow();
        QCoreApplication::processEvents();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    ASSERT_EQ(dialogs.owners.size(), 2) << dialogs.titles.join(u',').toStdString();
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(dialogs.owners[i].data(), builder)
            << dialogs.titles[i].toStdString() << " belongs to "
            << (dialogs.owners[i] ? dialogs.owners[i]->windowTitle() : QString()).toStdString();

    builder->activateWindow();
    QCoreApplication::processEvents();
    QTest::mouseClick(builder->Command3, Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_NE(p.active(), nullptr);
    EXPECT_EQ(p.active()->widget()->objectName(), QStringLiteral("frmOsnNagr"));
    EXPECT_EQ(QApplication::activeWindow(), p.main) << "the register opens behind the builder";
    QWidget* front = QApplication::activeWindow();
    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")}));
    ASSERT_EQ(dialogs.owners.size(), 3) << dialogs.titles.join(u',').toStdString();
    EXPECT_EQ(dialogs.titles[2], QStringLiteral("Печатная форма"));
    EXPECT_EQ(dialogs.owners[2].data(), front);
}

// Файл → Печать… with a board in front opens the print dialog in front of the board and keeps it there: over a
// maximized board it floats whole, with its title bar, the board staying maximized behind it; and when the user
// leaves the program and comes back, the dialog, not the board, is in front (the dialog of the main timetable has
// its date hidden and so kept no focus of its own: the board's grid took the focus back and the board came over
// the dialog, only its edge showing).
TEST_F(WindowTour, ThePrintDialogOfABoardStaysInFrontOfTheBoard) {
    for (bool maximized : {false, true}) {
        Program p;
        ASSERT_NE(p.main, nullptr);
        p.main->activateWindow();
        auto* board = p.board();
        ASSERT_NE(board, nullptr);
        QMdiSubWindow* boardSub = p.active();
        if (maximized) boardSub->showMaximized();
        QCoreApplication::processEvents();
        const QRect cell = board->grid->cellRect(0);
        QTest::mouseClick(board->grid, Qt::LeftButton, Qt::NoModifier, cell.isValid() ? cell.center() : QPoint(60, 40));
        QCoreApplication::processEvents();
        ASSERT_TRUE(board->grid->hasFocus());

        ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")}));
        QCoreApplication::processEvents();
        const std::string name = maximized ? "maximized board" : "board";
        QMdiSubWindow* print = p.active();
        ASSERT_TRUE(print && print != boardSub && print->widget()) << name;
        EXPECT_EQ(print->widget()->objectName(), QStringLiteral("frmPrintZ")) << name;
        EXPECT_FALSE(print->isMaximized()) << name;
        EXPECT_EQ(boardSub->isMaximized(), maximized) << name;
        EXPECT_EQ(p.main->MDIArea->subWindowList(QMdiArea::StackingOrder).last(), print) << name;

        // Its size is fixed: its title bar has no maximize button (a click where the style puts one, if it has
        // one, does not maximize it), and a double-click on the title does not maximize it either.
        QStyleOptionTitleBar bar;
        bar.initFrom(print);
        bar.titleBarFlags = print->windowFlags();
        bar.titleBarState = print->windowState();
        bar.subControls = QStyle::SC_All;
        bar.rect = QRect(0, 0, print->width(), print->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, print));
        const QSize size = print->size();
        const QRect maxButton =
            print->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarMaxButton, print);
        if (maxButton.isValid() && !maxButton.isEmpty()) {
            // The title bar acts on the button the pointer is over, so the pointer goes there first.
            QTest::mouseMove(print, maxButton.center());
            QTest::mouseClick(print, Qt::LeftButton, Qt::NoModifier, maxButton.center());
            QCoreApplication::processEvents();
            EXPECT_FALSE(print->isMaximized()) << name << ": the title bar's maximize button maximized it";
        }
        const QPoint title(print->width() / 3, bar.rect.height() / 2);
        QTest::mouseMove(print, title);
        QTest::mouseDClick(print, Qt::LeftButton, Qt::NoModifier, title);
        QCoreApplication::processEvents();
        EXPECT_FALSE(print->isMaximized()) << name << ": a double-click on the title bar maximized it";
        EXPECT_EQ(print->size(), size) << name;

        // Away to another window and back.
        QWidget elsewhere;
        elsewhere.show();
        elsewhere.activateWindow();
        QCoreApplication::processEvents();
        p.main->activateWindow();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.active(), print) << name << ": the board came over the print dialog";
        EXPECT_EQ(p.main->MDIArea->subWindowList(QMdiArea::StackingOrder).last(), print) << name;
    }
}

namespace {

// What the user sees of a window: its caption and place, each list's rows, current row and scroll, its dates and
// its switches.
QStringList seen(QWidget* w, const QRect& place) {
    QStringList out{
        w->windowTitle(),
        QStringLiteral("место %1,%2 %3×%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())};
    const auto texts = [](const QTreeWidgetItem* item) {
        QStringList cells;
        for (int c = 1; c < item->columnCount(); ++c) cells << item->text(c);
        return cells.join(u'|');
    };
    for (QTreeWidget* list : w->findChildren<QTreeWidget*>()) {
        if (!list->isVisibleTo(w)) continue;
        QStringList rows;
        for (int r = 0; r < list->topLevelItemCount(); ++r) rows << texts(list->topLevelItem(r));
        out << list->objectName() + QStringLiteral(": ") + QString::number(rows.size()) + QStringLiteral(" строк: ") +
                   rows.join(QStringLiteral("; "));
        out << list->objectName() + QStringLiteral(" текущая: ") +
                   (list->currentItem() ? texts(list->currentItem()) : QStringLiteral("нет"));
        out << list->objectName() + QStringLiteral(" прокрутка: ") +
                   QString::number(list->verticalScrollBar()->value());
    }
    for (QDateEdit* d : w->findChildren<QDateEdit*>())
        if (d->isVisibleTo(w)) out << d->objectName() + QStringLiteral(": ") + d->date().toString(Qt::ISODate);
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->isVisibleTo(w) && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            out << e->objectName() + QStringLiteral(": ") + e->text();
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (c->isVisibleTo(w)) out << c->objectName() + QStringLiteral(": ") + c->currentText();
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
        if (r->isVisibleTo(w) && r->isChecked()) out << r->text() + QStringLiteral(" выбрано");
    for (QAction* a : w->findChildren<QAction*>())
        if (a->isCheckable()) out << a->objectName() + (a->isChecked() ? QStringLiteral(" нажата") : QString());
    return out;
}

// Everything the user has open, one window a text: the child windows, the one in front, the windows beside the
// main window.
QStringList everythingSeen(frmMain* main) {
    QStringList out;
    for (QMdiSubWindow* sub : main->LoadedWindows()) out << seen(sub->widget(), sub->geometry()).join(u'\n');
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && !w->inherits("QMenu") && !w->objectName().isEmpty())
            out << QStringLiteral("рядом: ") + seen(w, w->geometry()).join(u'\n');
    out.sort();
    if (QMdiSubWindow* front = main->MDIArea->currentSubWindow())
        out << QStringLiteral("впереди: ") + front->widget()->windowTitle();
    return out;
}

void clickRow(QTreeWidget* list, int row) {
    QTreeWidgetItem* item = list->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    list->scrollToItem(item);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(item).center());
}

void clickHeader(QTreeWidget* list, int column) {
    QHeaderView* h = list->header();
    QTest::mouseClick(h->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2));
}

void clickTool(QToolBar* bar, const QString& key) {
    for (QAction* a : bar->actions())
        if (a->objectName() == key) {
            QWidget* b = bar->widgetForAction(a);
            ASSERT_NE(b, nullptr) << key.toStdString();
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
            return;
        }
    ADD_FAILURE() << "no button " << key.toStdString();
}

}  // namespace

// Сервис → Проверить базу данных closes every window that reads the file and opens each again as the user left it:
// the same kinds in the same places, the same one in front, the windows beside the main window shown again, each
// list with its query, period or mode, its sort, its current row and its scroll.
TEST_F(WindowTour, CheckingTheDatabaseBringsEveryWindowBackAsTheUserLeftIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    // The teacher chooser of the lesson query builder: the user clicks the second teacher and OK.
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        if (q.kind == ui::Kind::ShowModal)
            return ui::dialog([](QDialog* d) {
                auto* chooser = qobject_cast<frmSelDial*>(d);
                if (!chooser) return int(QDialog::Rejected);
                chooser->show();
                QListWidgetItem* item = chooser->List1->item(1);
                if (!item) return int(QDialog::Rejected);
                QTest::mouseClick(chooser->List1->viewport(), Qt::LeftButton, Qt::NoModifier,
                                  chooser->List1->visualItemRect(item).center());
                QTest::mouseClick(chooser->OKButton, Qt::LeftButton);
                return chooser->result();
            });
        return ui::button(ui::vbCancel);
    });
    const QString ops = QStringLiteral("Операции"), reports = QStringLiteral("Отчеты");
    // The windows of each kind as the user opens them and what the user does in each.
    const struct {
        QStringList command;
        std::function<void(QWidget*)> use;
    } kinds[] = {
        {{QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Преподаватели")},
         [](QWidget* book) {
             auto* list = book->findChild<QTreeWidget*>(QStringLiteral("Спр"));
             ASSERT_NE(list, nullptr);
             clickHeader(list, 2);
             clickRow(list, 2);
         }},
        {{reports, QStringLiteral("Лист проблем")},
         [](QWidget* problems) { clickTool(problems->findChild<QToolBar*>(QStringLiteral("Toolbar1")), "keyCur"); }},
        {{reports, QStringLiteral("Журнал замен занятий")}, {}},
        {{reports, QStringLiteral("Анализ нагрузки"), QStringLiteral("Групп")},
         [](QWidget* analysis) {
             auto* list = analysis->findChild<QTreeWidget*>();
             ASSERT_NE(list, nullptr);
             clickHeader(list, 3);
             clickHeader(list, 3);
             clickRow(list, 4);
         }},
        {{reports, QStringLiteral("Выполнение нагрузки")},
         [](QWidget* report) {
             // Groups instead of teachers, the summary sorted by its second column, a row chosen in it.
             auto* mode = report->findChild<QLabel*>(QStringLiteral("Метка2_0"));
             ASSERT_NE(mode, nullptr);
             QTest::mouseClick(mode, Qt::LeftButton, Qt::NoModifier, mode->rect().center());
             auto* summary = report->findChild<QTreeWidget*>(QStringLiteral("Лист"));
             ASSERT_NE(summary, nullptr);
             ASSERT_GT(summary->topLevelItemCount(), 3);
             clickHeader(summary, 2);
             clickRow(summary, 2);
         }},
        {{reports, QStringLiteral("Табель по преподавателям...")},
         [](QWidget* w) {
             // Moved aside, the teachers to be chosen, another month or day.
             auto* timesheet = qobject_cast<frmTabel*>(w);
             ASSERT_NE(timesheet, nullptr);
             timesheet->move(timesheet->x() - 29, timesheet->y() + 41);
             // On its caption: the button takes no click on the empty width beyond it.
             QTest::mouseClick(timesheet->Выбор[1], Qt::LeftButton, Qt::NoModifier,
                               QPoint(8, timesheet->Выбор[1]->height() / 2));
             ASSERT_TRUE(timesheet->cmdVib->isEnabled());
             QWidget* period = timesheet->Cm1->isVisible() ? static_cast<QWidget*>(timesheet->Cm1)
                                                           : static_cast<QWidget*>(timesheet->DT1);
             QTest::keyClick(period, Qt::Key_Down);
         }},
        {{ops, QStringLiteral("Выборка занятий...")},
         [&p](QWidget* builder) {
             // The teacher criterion through its chooser, then the journal of what it picks.
             auto* criteria = builder->findChild<QTreeWidget*>(QStringLiteral("Лист"));
             ASSERT_NE(criteria, nullptr);
             QTreeWidgetItem* teacher = criteria->topLevelItem(0);
             QTest::mouseClick(criteria->viewport(), Qt::LeftButton, Qt::NoModifier,
                               criteria->visualItemRect(teacher).center());
             QTest::keyClick(criteria, Qt::Key_Return);
             ASSERT_FALSE(teacher->text(1).isEmpty());
             // The chooser gone, the desktop gives the main window the activation back.
             QApplication::setActiveWindow(p.main);
             auto* search = builder->findChild<QPushButton*>(QStringLiteral("Поиск"));
             ASSERT_TRUE(search && search->isEnabled());
             QTest::mouseClick(search, Qt::LeftButton);
             QCoreApplication::processEvents();
             // The journal: sorted by the group, a row chosen and the list paged on.
             QMdiSubWindow* sub = p.main->MDIArea->currentSubWindow();
             QWidget* journal = sub ? sub->widget() : nullptr;
             ASSERT_TRUE(journal && journal->objectName() == QStringLiteral("frmUROKI"));
             auto* list = journal->findChild<QTreeWidget*>();
             ASSERT_NE(list, nullptr);
             ASSERT_GT(list->topLevelItemCount(), 20);
             clickHeader(list, 5);
             clickRow(list, 3);
             QTest::keyClick(list, Qt::Key_PageDown);
             QTest::keyClick(list, Qt::Key_PageDown);
             ASSERT_GT(list->verticalScrollBar()->value(), 0);
         }},
        {{ops, QStringLiteral("Основное расписание...")},
         [](QWidget* w) {
             // The chosen groups instead of all, and the run's protocol in its text window.
             auto* builder = qobject_cast<frmOsnRasp*>(w);
             ASSERT_NE(builder, nullptr);
             QTest::mouseClick(builder->Выбор[1], Qt::LeftButton);
             ASSERT_TRUE(builder->Выбор[1]->isChecked());
             QTest::mouseClick(builder->Command4, Qt::LeftButton);
             ASSERT_NE(frmEditTech::openInstance(), nullptr);
         }},
        {{ops, QStringLiteral("Текущее расписание...")},
         [](QWidget* current) { current->move(current->x() + 37, current->y() + 23); }},
        // Last: the calendar goes when another window of the program becomes active.
        {{QStringLiteral("Сервис"), QStringLiteral("Календарь")}, {}},
    };
    for (const auto& kind : kinds) {
        const std::string name = kind.command.join(QStringLiteral(" → ")).toStdString();
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        QMdiSubWindow* front = p.main->MDIArea->currentSubWindow();
        ASSERT_TRUE(p.choose(kind.command)) << name;
        QCoreApplication::processEvents();
        QMdiSubWindow* now = p.main->MDIArea->currentSubWindow();
        QWidget* opened = now != front && now ? now->widget() : nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && !w->inherits("QMenu")) opened = w;
        ASSERT_NE(opened, nullptr) << name;
        if (kind.use) kind.use(opened);
        if (::testing::Test::HasFatalFailure()) return;
    }
    const QStringList was = everythingSeen(p.main);
    ASSERT_TRUE(was.join(u'\n').contains(QStringLiteral("Текущее расписание")));
    ASSERT_TRUE(was.join(u'\n').contains(QStringLiteral("Календарь")));

    p.messages.clear();
    ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Проверить базу данных")}));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.messages, QStringList{QStringLiteral("Проверка базы данных завершена. Ошибок не найдено.")});
    const QStringList is = everythingSeen(p.main);
    EXPECT_EQ(is.size(), was.size());
    for (int i = 0; i < std::max(is.size(), was.size()); ++i)
        EXPECT_EQ(is.value(i).left(3000).toStdString(), was.value(i).left(3000).toStdString()) << "window " << i;
    // With RASP_SHOTS set, the desktop after the check is held a while for a picture of the whole screen.
    if (const QString shots = qEnvironmentVariable("RASP_SHOTS"); !shots.isEmpty()) {
        p.main->grab().save(shots + QStringLiteral("/after-check.png"));
        QFile(shots + QStringLiteral("/after-check.ready")).open(QIODevice::WriteOnly);
        QTest::qWait(4000);
    }
}

// ---- Undo after the builder's compaction, the record editor's keyboard, the board after a double click, dates ----

namespace {

// The lessons and bans of every timetable, row for row, without their keys (Undo and Redo give new ones).
QStringList timetableRows() {
    QStringList out;
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM UROKI;"), dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        QStringList cells;
        for (const QString& c : LessonColumns()) cells << rs->value(c).toString();
        out << cells.join(u'|');
    }
    out.sort();
    return out;
}

// The answers of a user who says yes to what the program proposes and closes its messages.
void answerYes(Program& p) {
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        if (q.kind == ui::Kind::ShowModal) return ui::button(ui::vbCancel);
        const int buttons = ui::buttonsOf(q.style);
        return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
    });
}

// The user's keys on the main window: Alt+Backspace for Undo, F4 for Redo.
void pressOnMain(frmMain* main, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    main->activateWindow();
    QApplication::setActiveWindow(main);
    QCoreApplication::processEvents();
    QTest::keyClick(main, key, modifiers);
    QCoreApplication::processEvents();
}

}  // namespace

// ---- Windows of their own beside the main window, child windows over a maximized one, help and workbooks the desktop
// cannot open ----

namespace {

// The visible top-level window, other than the main window, that was not there before.
QWidget* newTopLevel(const QList<QWidget*>& before, QWidget* main) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w != main && w->isVisible() && !w->inherits("QMenu") && w->isWindow()) return w;
    return nullptr;
}

}  // namespace

// The builder proposes the compaction right after composing; afterwards, and after the check of the file, Undo
// still takes the composed timetable back row for row, and Redo brings it again.
TEST_F(WindowTour, UndoAndRedoTakeTheComposedTimetableBackAfterTheCompactionAndTheCheck) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    // The sample keeps its main timetable locked; the clerk unlocks it in the settings first.
    rsRasp->Edit();
    rsRasp->setValue(QStringLiteral("LockOR"), false);
    rsRasp->Update();
    const QStringList before = timetableRows();
    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
    QCoreApplication::processEvents();
    frmOsnRasp* builder = frmOsnRasp::openInstance();
    ASSERT_NE(builder, nullptr);
    answerYes(p);
    QTest::mouseClick(builder->Command1[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.messages.contains(QStringLiteral("Расписание составлено и сохранено.")))
        << p.messages.join('\n').toStdString();
    ASSERT_TRUE(StatusText().startsWith(QStringLiteral("Сжатие базы данных выполнено"))) << StatusText().toStdString();
    const QStringList composed = timetableRows();
    ASSERT_NE(composed, before);
    builder->close();
    QCoreApplication::processEvents();

    const struct {
        const char* name;
        std::function<void()> run;
    } afterwards[] = {
        {"the compaction", [] {}},
        {"the check",
         [&] {
             ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Проверить базу данных")}));
         }},
    };
    for (const auto& a : afterwards) {
        SCOPED_TRACE(a.name);
        a.run();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.main->menuItem(QStringLiteral("mnuEditUndo"))->text(),
                  QStringLiteral("Отменить составление основного расписания"));
        EXPECT_TRUE(p.main->menuItem(QStringLiteral("mnuEditUndo"))->isEnabled());
        pressOnMain(p.main, Qt::Key_Backspace, Qt::AltModifier);
        EXPECT_EQ(StatusText(), QStringLiteral("Последнее действие отменено."));
        EXPECT_TRUE(timetableRows() == before) << "Undo did not bring the previous timetable back";
        // The composition's group starts with the removal of the timetable it replaces.
        EXPECT_EQ(p.main->menuItem(QStringLiteral("mnuEditRedo"))->text(),
                  QStringLiteral("Вернуть удаление основного расписани (вер.1)"));
        EXPECT_TRUE(p.main->menuItem(QStringLiteral("mnuEditRedo"))->isEnabled());
        pressOnMain(p.main, Qt::Key_F4);
        EXPECT_EQ(StatusText(), QStringLiteral("Действие возвращено."));
        EXPECT_TRUE(timetableRows() == composed) << "Redo did not bring the composed timetable back";
    }
}

// Insert and F9 in a reference book open the record editor with the keyboard in its first field: typing fills
// it, and Tab goes through the fields in their order, then to OK.
TEST_F(WindowTour, TheRecordEditorOpensWithTheKeyboardInItsFirstField) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Дисциплины")}));
    auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr);
    ASSERT_NE(book, nullptr);
    ASSERT_GT(book->Спр->topLevelItemCount(), 0);
    clickRow(book->Спр, 0);
    for (const Qt::Key key : {Qt::Key_Insert, Qt::Key_F9}) {
        SCOPED_TRACE(key == Qt::Key_Insert ? "Insert" : "F9");
        QStringList stops;
        QString typed;
        int opened = 0;
        ui::setTestMode([&](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) {
                p.messages << q.text;
                return ui::button(ui::vbNo);
            }
            if (q.kind != ui::Kind::ShowModal) return ui::button(ui::vbCancel);
            return ui::dialog([&](QDialog* d) {
                auto* editor = qobject_cast<frmSD1*>(d);
                if (!editor) return int(QDialog::Rejected);
                ++opened;
                d->show();
                d->activateWindow();
                QApplication::setActiveWindow(d);
                QCoreApplication::processEvents();
                const auto where = [editor]() -> QString {
                    QWidget* f = editor->focusWidget();
                    for (int i = 0; i < editor->fields.n(); ++i)
                        if (QWidget* c = editor->FieldControl(i); c && f && (c == f || c->isAncestorOf(f)))
                            return QStringLiteral("поле %1").arg(i);
                    if (auto* b = qobject_cast<QAbstractButton*>(f)) return plain(b->text());
                    return f ? QLatin1String(f->metaObject()->className()) : QStringLiteral("никуда");
                };
                stops << where();
                QTest::keyClick(editor->focusWidget() ? editor->focusWidget() : d, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(editor->focusWidget() ? editor->focusWidget() : d, QStringLiteral("Proba"));
                typed = editor->Text1.value(0) ? editor->Text1[0]->text() : QString();
                for (int i = 1; i <= editor->fields.n(); ++i) {
                    QTest::keyClick(editor->focusWidget() ? editor->focusWidget() : d, Qt::Key_Tab);
                    stops << where();
                }
                editor->close();
                return d->result();
            });
        });
        book->Спр->setFocus();
        QTest::keyClick(book->Спр, key);
        QCoreApplication::processEvents();
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(stops, (QStringList{QStringLiteral("поле 0"), QStringLiteral("поле 1"), QStringLiteral("поле 2"),
                                      QStringLiteral("OK")}));
        EXPECT_EQ(typed, QStringLiteral("Proba"));
    }
}

// The dates the clerk typed in the current-timetable window and the timesheet: each takes whole, by Tab or by
// Enter.
TEST_F(WindowTour, ADateTypedInTheCurrentTimetableAndTheTimesheetTakesWhole) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    const struct {
        QStringList command;
        const char* window;
    } windows[] = {
        {{QStringLiteral("Операции"), QStringLiteral("Текущее расписание...")}, "frmTekRas"},
        {{QStringLiteral("Отчеты"), QStringLiteral("Табель по преподавателям...")}, "frmTabel"},
        {{QStringLiteral("Отчеты"), QStringLiteral("Динамика трудности расписания")}, "LView"},
    };
    const char* const typed[] = {"07.09.2020", "27.09.2020", "30.09.2020", "13.10.2020"};
    // The chart shows its dates once the subjects have difficulty scores.
    DB->Execute(QStringLiteral("UPDATE SPPRED SET TRUD=3"));
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        ASSERT_TRUE(p.choose(w.command));
        QCoreApplication::processEvents();
        QWidget* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits(w.window)) window = top;
        for (QMdiSubWindow* sub : p.main->MDIArea->subWindowList())
            if (sub->widget() && sub->widget()->inherits(w.window)) window = sub->widget();
        ASSERT_NE(window, nullptr);
        // The chart's dates belong to its current-timetable tab, chosen by a click.
        if (QTabBar* tabs = window->findChild<QTabBar*>(); tabs && window->inherits("LView") && tabs->count() > 1) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
            QCoreApplication::processEvents();
        }
        QList<QDateEdit*> fields;
        for (QDateEdit* f : window->findChildren<QDateEdit*>())
            if (f->isVisibleTo(window) && f->isEnabled()) fields << f;
        ASSERT_FALSE(fields.isEmpty());
        for (QDateEdit* f : fields)
            for (const char* date : typed)
                for (const Qt::Key finish : {Qt::Key_Tab, Qt::Key_Return}) {
                    const QDate want = QDate::fromString(QString::fromLatin1(date), QStringLiteral("dd.MM.yyyy"));
                    if (want < f->minimumDate() || want > f->maximumDate()) continue;
                    typeDate(f, QString::fromLatin1(date), finish);
                    EXPECT_EQ(f->date(), want) << date << (finish == Qt::Key_Tab ? " Tab" : " Enter");
                    // Tab leaves the field for the next one, as it leaves a text field.
                    if (finish == Qt::Key_Tab) {
                        EXPECT_FALSE(f->hasFocus()) << date;
                    }
                }
        // However each field is entered, in every form.
        EXPECT_EQ(datesNotTaken(window), QStringList());
        window->close();
        QCoreApplication::processEvents();
    }
}

// Each window of its own beside the main window belongs to the main window, so that a window manager keeps it in
// front of it while it is open: the main timetable's builder also after its question about compacting the database,
// answered Yes, compacted the file (the moment the main window used to come over it). It stays a window of its own:
// modeless, with its title bar's buttons.
TEST_F(WindowTour, WindowsOfTheirOwnBelongToTheMainWindowAndStayInFrontOfIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    const QStringList commands[] = {
        {QStringLiteral("Операции"), QStringLiteral("Основное расписание...")},
        {QStringLiteral("Операции"), QStringLiteral("Текущее расписание...")},
        {QStringLiteral("Отчеты"), QStringLiteral("Табель по преподавателям...")},
        {QStringLiteral("Отчеты"), QStringLiteral("Учет часов за месяц...")},
        {QStringLiteral("Сервис"), QStringLiteral("Календарь")},
    };
    const auto checkOwned = [&p](QWidget* w, const std::string& name) {
        ASSERT_NE(w, nullptr) << name;
        ASSERT_NE(w->windowHandle(), nullptr) << name;
        EXPECT_EQ(w->windowHandle()->transientParent(), p.main->windowHandle()) << name;
        EXPECT_TRUE(ownerReachesTheWindowManager(w->windowHandle())) << name
                                                                     << ": its owner is kept from the window "
                                                                        "manager (a plain window)";
        EXPECT_EQ(w->windowModality(), Qt::NonModal) << name;
        EXPECT_TRUE(w->windowFlags() & Qt::WindowMinimizeButtonHint) << name;
        EXPECT_TRUE(w->windowFlags() & Qt::WindowCloseButtonHint) << name;
    };
    for (const QStringList& command : commands) {
        const std::string name = command.join(QStringLiteral(" → ")).toStdString();
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        ASSERT_TRUE(p.choose(command)) << name;
        QCoreApplication::processEvents();
        QPointer<QWidget> w = newTopLevel(before, p.main);
        checkOwned(w, name);
        if (w) w->close();
        QCoreApplication::processEvents();
    }

    // The builder composes the timetable (the sample keeps the main timetable locked: the lock is lifted first); its
    // questions are answered Yes, the compaction's too.
    DB->Execute(QStringLiteral("UPDATE RASP SET LockOR=False"));
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        const int buttons = ui::buttonsOf(q.style);
        return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
    });
    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
    QCoreApplication::processEvents();
    auto* builder = frmOsnRasp::openInstance();
    ASSERT_NE(builder, nullptr);
    p.messages.clear();
    QTest::mouseClick(builder->Command1[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(std::any_of(p.messages.begin(), p.messages.end(), [](const QString& m) {
        return m.contains(QStringLiteral("сжатие базы данных"));
    })) << p.messages.join(u'\n').toStdString();
    ASSERT_TRUE(builder->isVisible());
    checkOwned(builder, "Основное расписание after the compaction");
    // The main window comes forward, as after a click on it; the window manager keeps the builder in front. With
    // RASP_SHOTS set, the screen is held a while for a picture of it.
    p.main->raise();
    p.main->activateWindow();
    QCoreApplication::processEvents();
    if (const QString shots = qEnvironmentVariable("RASP_SHOTS"); !shots.isEmpty()) {
        QFile(shots + QStringLiteral("/owner.ready")).open(QIODevice::WriteOnly);
        QTest::qWait(4000);
    }
    builder->close();
}

// A book opened while the board is maximized comes maximized, and has a size of its own: restored by the button
// beside the menus, and after Окно → Каскад, it shows its tool bar and its list whole, not a bare title bar.
TEST_F(WindowTour, AChildWindowOpenedOverAMaximizedOneKeepsItsOwnSize) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    QApplication::setActiveWindow(p.main);
    QTest::keyClick(p.main, Qt::Key_F2);
    QCoreApplication::processEvents();
    QMdiSubWindow* boardSub = p.active();
    ASSERT_TRUE(boardSub && qobject_cast<frmDocument*>(boardSub->widget()));
    // The board maximized by a double-click on its title.
    QStyleOptionTitleBar bar;
    bar.initFrom(boardSub);
    const int titleHeight = boardSub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, boardSub);
    const QPoint title(boardSub->width() / 3, titleHeight / 2);
    QTest::mouseMove(boardSub, title);
    QTest::mouseDClick(boardSub, Qt::LeftButton, Qt::NoModifier, title);
    QCoreApplication::processEvents();
    ASSERT_TRUE(boardSub->isMaximized());

    const auto whole = [&p](QMdiSubWindow* sub, const std::string& when) {
        ASSERT_TRUE(sub && sub->widget()) << when;
        QWidget* w = sub->widget();
        EXPECT_FALSE(sub->isMaximized()) << when;
        EXPECT_GE(w->width(), 500) << when;
        EXPECT_GE(w->height(), 300) << when;
        auto* list = w->findChild<QTreeWidget*>();
        ASSERT_NE(list, nullptr) << when;
        EXPECT_GE(list->height(), 100) << when;
        for (QWidget* part : {static_cast<QWidget*>(list), static_cast<QWidget*>(w->findChild<QToolBar*>())})
            if (part) {
                EXPECT_TRUE(w->rect().contains(QRect(part->mapTo(w, QPoint(0, 0)), part->size())))
                    << when << ": " << part->metaObject()->className() << " cut";
            }
        EXPECT_TRUE(p.main->MDIArea->viewport()->rect().contains(sub->geometry())) << when;
    };

    ASSERT_TRUE(
        p.choose({QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Преподаватели")}));
    QCoreApplication::processEvents();
    QMdiSubWindow* book = p.active();
    ASSERT_TRUE(book && book != boardSub);
    ASSERT_TRUE(book->isMaximized());
    // The restore button the maximized window puts beside the menus.
    QWidget* controls = p.main->menuBar()->cornerWidget(Qt::TopRightCorner);
    ASSERT_TRUE(controls && controls->isVisible());
    QStyleOptionComplex opt;
    opt.initFrom(controls);
    opt.subControls = QStyle::SC_All;
    const QRect restore =
        controls->style()->subControlRect(QStyle::CC_MdiControls, &opt, QStyle::SC_MdiNormalButton, controls);
    ASSERT_TRUE(restore.isValid());
    QTest::mouseMove(controls, restore.center());
    QTest::mouseClick(controls, Qt::LeftButton, Qt::NoModifier, restore.center());
    QCoreApplication::processEvents();
    whole(book, "restored");

    // Окно → Каскад with the board maximized again behind the book: each window comes at its own size.
    ASSERT_TRUE(p.choose({QStringLiteral("Окно"), QStringLiteral("Каскад")}));
    QCoreApplication::processEvents();
    whole(book, "after Каскад");
}

// With no program on the desktop for the manual or a workbook, the desktop's opener ends with a failure seconds after
// it starts. The program waits for that end without holding the window still (the key or click comes back before the
// opener ends), then says it cannot open the file, naming the file and its folder: F1 and Справка → Руководство
// пользователя, the "Помощь" button of a window, and the workbook a print opens.
TEST_F(WindowTour, HelpAndWorkbooksTheDesktopCannotOpenAreSaidWithTheFileAndItsFolder) {
    const QString manualAt = QStringLiteral("Руководство находится в папке программы: ") +
                             QDir::toNativeSeparators(shell::AppPath()) +
                             QStringLiteral(" в файле: \"Руководство пользователя.pdf\"");
    const QString bookAt = QStringLiteral("Файл находится в папке \"") +
                           QDir::toNativeSeparators(shell::InAppPath(QStringLiteral("Документы"))) + u'"';
    const struct {
        const char* name;
        std::function<void(Program&)> act;
        QString begins;
        QString names;
    } cases[] = {
        {"F1",
         [](Program& p) {
             QApplication::setActiveWindow(p.main);
             QTest::keyClick(p.main, Qt::Key_F1);
         },
         QStringLiteral("Не удается открыть Руководство пользователя"), manualAt},
        {"Справка → Руководство пользователя",
         [](Program& p) {
             p.choose({QStringLiteral("Справка"), QStringLiteral("Руководство пользователя")});
         },
         QStringLiteral("Не удается открыть Руководство пользователя"), manualAt},
        {"Помощь of Текущее расписание",
         [](Program& p) {
             const QList<QWidget*> before = QApplication::topLevelWidgets();
             p.choose({QStringLiteral("Операции"), QStringLiteral("Текущее расписание...")});
             QWidget* w = newTopLevel(before, p.main);
             ASSERT_NE(w, nullptr);
             QPushButton* help = nullptr;
             for (QPushButton* b : w->findChildren<QPushButton*>())
                 if (plain(b->text()) == QStringLiteral("Помощь")) help = b;
             ASSERT_NE(help, nullptr);
             QTest::mouseClick(help, Qt::LeftButton);
         },
         QStringLiteral("Не удается открыть Руководство пользователя"), manualAt},
        {"the workbook of Лист проблем's print",
         [](Program& p) {
             p.choose({QStringLiteral("Отчеты"), QStringLiteral("Лист проблем")});
             QCoreApplication::processEvents();
             p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")});
         },
         QStringLiteral("Не удалось открыть книгу \""), bookAt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StandInOpener opener(3, 3);
        Program p;
        ASSERT_NE(p.main, nullptr);
        // The print's question is answered Yes.
        ui::setTestMode([&p](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
            if (q.kind != ui::Kind::MsgBox) return ui::button(ui::vbCancel);
            const int buttons = ui::buttonsOf(q.style);
            return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
        });
        p.messages.clear();
        c.act(p);
        if (::testing::Test::HasFatalFailure()) return;
        const auto said = [&] {
            for (const QString& m : p.messages)
                if (m.startsWith(c.begins)) return m;
            return QString();
        };
        // The command came back while the opener was still at work, and nothing is said before it ends.
        EXPECT_FALSE(opener.ended()) << "the program waited for the opener";
        EXPECT_TRUE(said().isEmpty());
        opener.waitForTheEnd();
        EXPECT_TRUE(said().contains(c.names)) << p.messages.join(u'\n').toStdString();
    }
}

// ---- First touch: the first start's board, the timesheet's caption, a print's outcome on the status line ----

// The first start shows the board beside the assistant: the main timetable's week from its Monday.
TEST_F(WindowTour, TheFirstStartsBoardShowsItsWeekFromMonday) {
    // A first start has no board of its own to bring back: the tours before this one left theirs in the settings.
    for (const char* key : {"NV", "Osn", "Hrono", "Cur_data", "Tip", "ListIndex"})
        settings::DeleteSetting(QStringLiteral("User"), QString::fromLatin1(key));
    Program p;
    ASSERT_NE(p.main, nullptr);
    QCoreApplication::processEvents();
    frmDocument* board = nullptr;
    QMdiSubWindow* boardSub = nullptr;
    QStringList others;
    for (QMdiSubWindow* sub : p.main->LoadedWindows()) {
        if (auto* b = qobject_cast<frmDocument*>(sub->widget())) {
            board = b;
            boardSub = sub;
        } else if (sub->isVisible()) {
            others << sub->widget()->windowTitle();
        }
    }
    ASSERT_NE(board, nullptr);
    ASSERT_TRUE(boardSub->isVisible());
    EXPECT_FALSE(others.isEmpty()) << "the assistant is not beside the board";
    ASSERT_TRUE(board->model.mainTimetable);
    ASSERT_TRUE(board->model.periodView);
    EXPECT_EQ(board->model.column(0).date.dayOfWeek(), 1)
        << "the week starts on "
        << QLocale().toString(board->model.column(0).date, QStringLiteral("dddd")).toStdString();
    // Every column lies inside the board's window that the user sees.
    for (int c = 0; c < board->model.vkd; ++c) {
        const QRect f = board->grid->frameRect(c);
        const QRect shown(board->grid->mapTo(boardSub, f.topLeft()), f.size());
        EXPECT_TRUE(boardSub->rect().contains(shown)) << "column " << c << " lies outside the board's window";
    }
}

// At a first start the main window takes its default part of the screen, not all of it; there the board beside the
// assistant still writes every day name of its week whole, and the assistant's check box shows its whole caption.
TEST_F(WindowTour, AtTheFirstStartsOwnSizeTheBoardWritesItsDayNamesWholeBesideTheAssistant) {
    for (const char* key : {"NV", "Osn", "Hrono", "Cur_data", "Tip", "ListIndex"})
        settings::DeleteSetting(QStringLiteral("User"), QString::fromLatin1(key));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"), QStringLiteral("1"));
    for (const char* key : {"MainLeft", "MainTop", "MainWidth", "MainHeight", "MainState", "BrowserLeft", "BrowserTop",
                            "BrowserWidth", "BrowserHeight", "BrowserState"})
        settings::DeleteSetting(QStringLiteral("Settings"), QString::fromLatin1(key));
    Program p(true);
    ASSERT_NE(p.main, nullptr);
    QCoreApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_FALSE(p.main->isMaximized());
    ASSERT_LT(p.main->width(), screen.width() * 9 / 10) << "the main window does not open at its default size";
    frmDocument* board = nullptr;
    QMdiSubWindow* boardSub = nullptr;
    QMdiSubWindow* assistantSub = nullptr;
    for (QMdiSubWindow* sub : p.main->LoadedWindows()) {
        if (auto* b = qobject_cast<frmDocument*>(sub->widget())) {
            board = b;
            boardSub = sub;
        } else if (qobject_cast<frmBrowser*>(sub->widget()) && sub->isVisible()) {
            assistantSub = sub;
        }
    }
    ASSERT_NE(board, nullptr);
    ASSERT_NE(assistantSub, nullptr) << "the assistant is not beside the board";
    ASSERT_TRUE(board->model.mainTimetable && board->model.periodView);
    EXPECT_FALSE(boardSub->geometry().intersects(assistantSub->geometry())) << "the assistant lies over the board";
    const QRect area = p.main->MDIArea->viewport()->rect();
    EXPECT_TRUE(area.contains(boardSub->geometry()) && area.contains(assistantSub->geometry()))
        << "a window reaches out of the work area";
    for (int c = 0; c < board->model.vkd; ++c) {
        const QRect f = board->grid->frameRect(c);
        if (!QRect(board->grid->mapTo(boardSub, f.topLeft()), f.size()).intersects(boardSub->rect())) continue;
        EXPECT_EQ(board->grid->shownHeadText(c), board->grid->headText(c))
            << "column " << c << ": the head box of " << board->grid->headBox(c).width() << " px holds \""
            << board->grid->shownHeadText(c).toStdString() << "\"; board " << boardSub->width() << " px, assistant "
            << assistantSub->width() << " px of " << area.width();
    }
    // The check box's caption, on as many lines as it takes, lies inside the assistant.
    auto* assistant = qobject_cast<frmBrowser*>(assistantSub->widget());
    QCheckBox* check = assistant->Check1;
    ASSERT_TRUE(check->isVisible());
    const QRect shown(check->mapTo(assistant, QPoint(0, 0)), check->sizeHint());
    EXPECT_TRUE(assistant->rect().contains(shown))
        << "the check box needs " << shown.right() + 1 << " x " << shown.bottom() + 1 << " px; the assistant has "
        << assistant->width() << " x " << assistant->height() << "; its caption \"" << check->text().toStdString()
        << "\"";
    EXPECT_EQ(check->text().simplified(), QStringLiteral("Открывать Помощник при запуске программы"));

    // Made narrower (as on a smaller screen), the board names a day too long for its box by the day's short name,
    // never by a cut one.
    boardSub->resize(boardSub->width() - 220, boardSub->height());
    QCoreApplication::processEvents();
    int shortNames = 0;
    for (int c = 0; c < std::min(board->model.vkd, 7); ++c) {
        const QString shown = board->grid->shownHeadText(c);
        const QDate day = board->model.column(c).date;
        EXPECT_TRUE(shown == QLocale().toString(day, QStringLiteral("dddd")) ||
                    shown == QLocale().toString(day, QStringLiteral("ddd")))
            << "column " << c << " writes \"" << shown.toStdString() << "\" in a box of "
            << board->grid->headBox(c).width() << " px";
        if (shown == QLocale().toString(day, QStringLiteral("ddd"))) ++shortNames;
    }
    EXPECT_GT(shortNames, 0) << "the board of " << boardSub->width() << " px was not made narrower";
}

// The timesheet dialog, chosen with the mouse from the reports menu, is as wide as its title bar needs to show its
// caption whole: the caption in a bold face, with the icon and the three frame buttons beside it.
TEST_F(WindowTour, TheTimesheetDialogsTitleBarShowsItsCaptionWhole) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Отчеты"), QStringLiteral("Табель по преподавателям...")}));
    QCoreApplication::processEvents();
    frmTabel* tabel = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<frmTabel*>(w); t && t->isVisible()) tabel = t;
    ASSERT_NE(tabel, nullptr);
    EXPECT_EQ(tabel->windowTitle(), QStringLiteral("Табель учета использования рабочего времени"));
    QFont bold = tabel->font();
    bold.setBold(true);
    const int button = 22;  // a frame button or the icon, with its spacing
    const int need = QFontMetrics(bold).horizontalAdvance(tabel->windowTitle()) + 4 * button + 16;
    EXPECT_GE(tabel->width(), need) << "the title bar has " << tabel->width() << " px for a caption needing " << need;
    tabel->close();
}

// A print's outcome stays on the status line when the print returns to the board, until the user's next action: the
// board's count of selected cells, fired by the print's return, does not replace it; the next click does.
TEST_F(WindowTour, APrintsOutcomeStaysOnTheStatusLineUntilTheUsersNextAction) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    p.main->activateWindow();
    auto* board = p.board();
    ASSERT_NE(board, nullptr);
    const QRect cell = board->grid->cellRect(0);
    QTest::mouseClick(board->grid, Qt::LeftButton, Qt::NoModifier, cell.isValid() ? cell.center() : QPoint(60, 40));
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.main->panelStatus->text().startsWith(QStringLiteral("Выделено ячеек: ")));

    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Печать...")}));
    QCoreApplication::processEvents();
    QMdiSubWindow* print = p.active();
    ASSERT_TRUE(print && print->widget());
    ASSERT_EQ(print->widget()->objectName(), QStringLiteral("frmPrintZ"));
    auto* dialog = qobject_cast<frmPrintZ*>(print->widget());
    ASSERT_NE(dialog, nullptr);
    QPushButton* printButton = dialog->Command1;  // "Печать"
    p.messages.clear();
    QTest::mouseClick(printButton, Qt::LeftButton);
    // The print's return settles: the windows take back the focus and report what they report.
    for (int i = 0; i < 5; ++i) QTest::qWait(20);
    ASSERT_FALSE(p.messages.isEmpty());
    const QString outcome = p.main->panelStatus->text();
    EXPECT_TRUE(outcome.endsWith(QStringLiteral("выполнена."))) << outcome.toStdString();

    // The board brought forward by the program reports nothing over it either.
    QMdiSubWindow* boardSub = nullptr;
    for (QMdiSubWindow* sub : p.main->LoadedWindows())
        if (sub->widget() == board) boardSub = sub;
    ASSERT_NE(boardSub, nullptr);
    p.main->MDIArea->setActiveSubWindow(boardSub);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.main->panelStatus->text(), outcome) << "the outcome gave way without the user's action";
    // Back on the board by the user's click: now the board reports its cells again.
    QTest::mouseClick(board->grid, Qt::LeftButton, Qt::NoModifier, cell.isValid() ? cell.center() : QPoint(60, 40));
    QCoreApplication::processEvents();
    EXPECT_TRUE(p.main->panelStatus->text().startsWith(QStringLiteral("Выделено ячеек: ")))
        << p.main->panelStatus->text().toStdString();
}

// ---- The desktop opener's late answer ----

// F1 pressed three times while the desktop's opener works on the manual: the status line and a busy pointer say it is
// being opened, one opener runs, and when it fails while a question of the program is open, its message waits for
// that question to close and then comes once.
TEST_F(WindowTour, TheOpenersLateFailureWaitsForAnOpenQuestionAndIsToldOnce) {
    StandInOpener opener(3, 1);
    Program p;
    ASSERT_NE(p.main, nullptr);
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        return ui::button(q.kind == ui::Kind::MsgBox ? ui::vbOK : ui::vbCancel);
    });
    p.messages.clear();
    const auto told = [&] {
        int n = 0;
        for (const QString& m : p.messages)
            if (m.startsWith(QStringLiteral("Не удается открыть Руководство пользователя"))) ++n;
        return n;
    };
    QApplication::setActiveWindow(p.main);
    for (int i = 0; i < 3; ++i) QTest::keyClick(p.main, Qt::Key_F1);
    EXPECT_EQ(p.main->panelStatus->text(), QStringLiteral("Открывается руководство пользователя..."));
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // A question the user is answering when the opener gives up.
    QDialog question(p.main);
    question.setModal(true);
    question.show();
    opener.waitForTheEnd();
    // The program has heard the opener's answer once the status line no longer says it is opening; a busy machine
    // may take longer than the opener's end to tell it.
    for (int i = 0; i < 100 && p.main->panelStatus->text() == QStringLiteral("Открывается руководство пользователя...");
         ++i)
        QTest::qWait(50);
    QTest::qWait(400);
    EXPECT_EQ(told(), 0) << "the message came over the open question";
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_NE(p.main->panelStatus->text(), QStringLiteral("Открывается руководство пользователя..."));
    question.close();
    for (int i = 0; i < 50 && told() == 0; ++i) QTest::qWait(50);
    EXPECT_EQ(told(), 1);
    // The other presses started no opener of their own: nothing more comes.
    QTest::qWait(1500);
    EXPECT_EQ(told(), 1) << p.messages.join(u'\n').toStdString();
}

// ---- The keyboard: menu letters, Undo and Redo keys, Esc and Ctrl+F4, Enter on buttons, help in the record
// editor, lists' current rows, the lesson-number box ----

namespace {

// The letter Alt (or the key in an open menu) chooses an item by: "" when it has none.
QString letterOf(const QAction* a) {
    const QKeySequence k = QKeySequence::mnemonic(a->text());
    return k.isEmpty() ? QString() : k.toString();
}

// Every menu of the bar, and each of its submenus, as shown now: the items that share a letter.
QStringList repeatedLetters(QMenuBar* bar) {
    QStringList out;
    std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& items,
                                                                          const QString& where) {
        QHash<QString, QString> seen;
        for (QAction* a : items) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QString letter = letterOf(a);
            if (!letter.isEmpty()) {
                if (seen.contains(letter))
                    out << QStringLiteral("%1: «%2» and «%3» share %4").arg(where, seen[letter], plain(a->text()), letter);
                seen.insert(letter, plain(a->text()));
            }
            if (a->menu()) walk(a->menu()->actions(), where + QStringLiteral(" → ") + plain(a->text()));
        }
    };
    walk(bar->actions(), QStringLiteral("строка меню"));
    return out;
}

// The main window in front with the keyboard, as a click on it leaves it.
void activateMain(frmMain* main) {
    main->activateWindow();
    QApplication::setActiveWindow(main);
    QCoreApplication::processEvents();
}

// A key with its Cyrillic letter, as a Russian keyboard sends it.
void pressLetter(QWidget* w, QChar letter, Qt::KeyboardModifiers modifiers) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(letter.toUpper().unicode()), QString(letter.toLower()), modifiers);
    QCoreApplication::processEvents();
}

// A board with a lesson under its cursor, picked by a click.
frmDocument* boardOnALesson(Program& p) {
    frmDocument* b = p.board();
    if (!b) return nullptr;
    for (int i = 0; i < b->model.vkd * 100; ++i)
        if (b->model.cell(i).CellKey[5] > 0 && b->grid->cellRect(i).isValid()) {
            QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(i).center());
            break;
        }
    QCoreApplication::processEvents();
    return b;
}

}  // namespace

// Within each menu no two items share a letter, with nothing in front, a board or a reference book in front; Alt+Д
// opens the Действия menu shown at every press; the window list of Окно is numbered, the digits its letters.
TEST_F(WindowTour, EveryMenuGivesEachItemALetterOfItsOwn) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    EXPECT_EQ(repeatedLetters(p.main->menuBar()), QStringList()) << "nothing in front";
    ASSERT_NE(p.board(), nullptr);
    EXPECT_EQ(repeatedLetters(p.main->menuBar()), QStringList()) << "a board in front";
    for (int press = 0; press < 3; ++press) {
        activateMain(p.main);
        pressLetter(p.main, QChar(u'д'), Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), p.main->subMenu(QStringLiteral("mnuDey"))) << "press " << press;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        if (QMenuBar* bar = p.main->menuBar()) QTest::keyClick(bar, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Нагрузка")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(repeatedLetters(p.main->menuBar()), QStringList()) << "the workload in front";
    for (int press = 0; press < 2; ++press) {
        activateMain(p.main);
        pressLetter(p.main, QChar(u'д'), Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), p.main->subMenu(QStringLiteral("mnuDeySpr"))) << "press " << press;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QCoreApplication::processEvents();
    }

    // The window list: "1 …", "2 …", each digit its letter; the digit brings its window in front.
    QMenu* win = p.main->subMenu(QStringLiteral("mnuWindow"));
    ASSERT_NE(win, nullptr);
    win->popup(p.main->mapToGlobal(QPoint(40, 40)));
    (void)QTest::qWaitForWindowExposed(win, 500);
    QStringList listed;
    for (QAction* a : win->actions())
        if (a->property("windowList").toBool() && !a->isSeparator()) listed << a->text();
    ASSERT_EQ(listed.size(), p.main->LoadedWindows().size());
    for (int i = 0; i < listed.size(); ++i)
        EXPECT_TRUE(listed[i].startsWith(QStringLiteral("&%1 ").arg(i + 1))) << listed[i].toStdString();
    QMdiSubWindow* first = p.main->LoadedWindows().value(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(p.active(), first);
    QTest::keyClick(win, Qt::Key_1);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.active(), first) << "the digit 1 did not bring the first window in front";
}

// Ctrl+Z undoes and Ctrl+Y or Ctrl+Shift+Z redoes, as Alt+Backspace and F4 do, where the keyboard is not in a text
// field; in a text field the keys are the field's own.
TEST_F(WindowTour, UndoAndRedoAlsoTakeCtrlZAndCtrlY) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmDocument* board = boardOnALesson(p);
    ASSERT_NE(board, nullptr);
    // One lesson cancelled, with the main timetable's lock lifted.
    rsRasp->Edit();
    rsRasp->setValue(QStringLiteral("LockOR"), false);
    rsRasp->Update();
    answerYes(p);
    ASSERT_TRUE(clickMenuItem(p.main, p.main->menuItem(QStringLiteral("mnuDey4"))));
    QCoreApplication::processEvents();
    QAction* undo = p.main->menuItem(QStringLiteral("mnuEditUndo"));
    QAction* redo = p.main->menuItem(QStringLiteral("mnuEditRedo"));
    ASSERT_TRUE(undo->isEnabled());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
        const char* status;
    } keys[] = {{Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", "Последнее действие отменено."},
                {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y", "Действие возвращено."},
                {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", "Последнее действие отменено."},
                {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z", "Действие возвращено."}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        SetStatusText(QString());
        board->grid->setFocus();
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(StatusText(), QString::fromUtf8(k.status));
    }
    ASSERT_TRUE(undo->isEnabled());

    // In a text field (the workload book's filter) Ctrl+Z takes back the typing, not the cancelled lesson.
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Нагрузка")}));
    QCoreApplication::processEvents();
    auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr);
    ASSERT_NE(book, nullptr);
    QLineEdit* filter = book->Cm1[0]->lineEdit();
    ASSERT_NE(filter, nullptr);
    QTest::mouseClick(filter, Qt::LeftButton);
    const QString before = filter->text();
    pressLetter(filter, QChar(u'ж'), Qt::NoModifier);
    pressLetter(filter, QChar(u'ж'), Qt::NoModifier);
    ASSERT_NE(filter->text(), before);
    SetStatusText(QString());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_NE(StatusText(), QStringLiteral("Последнее действие отменено."));
    EXPECT_TRUE(undo->text() != QStringLiteral("Нельзя отменить") && redo->text() == QStringLiteral("Нельзя вернуть"))
        << undo->text().toStdString() << " / " << redo->text().toStdString();
}

// Esc closes the main and the current timetable's windows as their Отмена does; Ctrl+F4 closes the child window in
// front as Ctrl+W does.
TEST_F(WindowTour, EscClosesTheTimetableWindowsAndCtrlF4TheChildInFront) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    for (const char* window : {"frmOsnRasp", "frmTekRas"}) {
        SCOPED_TRACE(window);
        ASSERT_TRUE(p.choose({QStringLiteral("Операции"), window == std::string("frmOsnRasp")
                                                              ? QStringLiteral("Основное расписание...")
                                                              : QStringLiteral("Текущее расписание...")}));
        QCoreApplication::processEvents();
        QWidget* w = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits(window)) w = top;
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->isVisible());
    }
    for (const QKeySequence& close : {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(close.toString().toStdString());
        activateMain(p.main);
        ASSERT_NE(p.board(), nullptr);
        ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Дисциплины")}));
        QCoreApplication::processEvents();
        const int open = p.main->LoadedWindows().size();
        QPointer<QWidget> front = p.active()->widget();
        activateMain(p.main);
        auto* book = qobject_cast<frmSPRAV*>(front.data());
        ASSERT_NE(book, nullptr);
        book->Спр->setFocus();
        QTest::keySequence(QApplication::focusWidget(), close);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.main->LoadedWindows().size(), open - 1);
        EXPECT_TRUE(!front || !front->isVisible());
    }
}

namespace {

// The record editor that a key opens on the book's first row, run by `drive` while it is up; what it asked.
QStringList driveEditor(Program& p, frmSPRAV* book, Qt::Key opener, const std::function<void(frmSD1*)>& drive) {
    QStringList asked;
    ui::setTestMode([&](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) {
            asked << q.text;
            return ui::button(ui::vbNo);
        }
        if (q.kind != ui::Kind::ShowModal) return ui::button(ui::vbCancel);
        return ui::dialog([&](QDialog* d) {
            auto* editor = qobject_cast<frmSD1*>(d);
            if (!editor) return int(QDialog::Rejected);
            d->setAttribute(Qt::WA_ShowModal, true);
            d->show();
            d->activateWindow();
            QApplication::setActiveWindow(d);
            QCoreApplication::processEvents();
            drive(editor);
            QCoreApplication::processEvents();
            const bool open = d->isVisible();
            // A closed modal window gives the keyboard back to the window under it before it goes.
            if (!open) activateMain(p.main);
            if (open) {
                asked << QStringLiteral("(still open)");
                editor->EdModified = false;
                d->close();
            }
            d->setAttribute(Qt::WA_ShowModal, false);
            return d->result();
        });
    });
    book->Спр->setFocus();
    QTest::keyClick(book->Спр, opener);
    QCoreApplication::processEvents();
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        if (q.kind == ui::Kind::ShowModal) return ui::button(ui::vbCancel);
        return ui::button(ui::vbCancel);
    });
    return asked;
}

frmSPRAV* openBook(Program& p, const QStringList& path) {
    if (!p.choose(path)) return nullptr;
    QCoreApplication::processEvents();
    auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr);
    if (book && book->Спр->topLevelItemCount() > 0) clickRow(book->Спр, 0);
    return book;
}

}  // namespace

// Enter on a focused button presses it: OK and Отмена of the record editor and of Параметры; in the record
// editor's fields Enter still moves to the next field.
TEST_F(WindowTour, EnterPressesTheFocusedButton) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmSPRAV* book = openBook(p, {QStringLiteral("Справочники"), QStringLiteral("Дисциплины")});
    ASSERT_NE(book, nullptr);
    for (const char* button : {"OK", "Отмена"}) {
        SCOPED_TRACE(button);
        QString fieldAfterEnter;
        const QStringList asked = driveEditor(p, book, Qt::Key_Return, [&](frmSD1* editor) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            fieldAfterEnter = QApplication::focusWidget() == editor->FieldControl(1) ? "1" : "elsewhere";
            for (int i = 0; i < 8 && plain(qobject_cast<QPushButton*>(QApplication::focusWidget())
                                               ? qobject_cast<QPushButton*>(QApplication::focusWidget())->text()
                                               : QString()) != QString::fromUtf8(button);
                 ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(plain(qobject_cast<QPushButton*>(QApplication::focusWidget())->text()), QString::fromUtf8(button));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(fieldAfterEnter, QStringLiteral("1")) << "Enter in the first field did not move to the second";
        EXPECT_EQ(asked, QStringList());
    }

    // Параметры: Enter on its focused Отмена closes it.
    bool closed = false;
    ui::setTestMode([&](const ui::Question& q) {
        if (q.kind != ui::Kind::ShowModal) return ui::button(ui::vbNo);
        return ui::dialog([&](QDialog* d) {
            auto* options = dynamic_cast<frmOptions*>(d);
            if (!options) return int(QDialog::Rejected);
            d->show();
            d->activateWindow();
            QApplication::setActiveWindow(d);
            QCoreApplication::processEvents();
            options->cmdCancel->setFocus(Qt::TabFocusReason);
            QTest::keyClick(options->cmdCancel, Qt::Key_Return);
            QCoreApplication::processEvents();
            closed = !d->isVisible();
            if (!closed) d->hide();
            return d->result();
        });
    });
    ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Параметры...")}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed) << "Enter on Отмена left Параметры open";
}

// «Помощь» in a record editor whose row the user did not touch changes nothing: no «*» in its title, and Esc
// closes it without asking to save. In every reference book of the menu.
TEST_F(WindowTour, HelpLeavesAnUntouchedRecordEditorUnchanged) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    QList<QStringList> books;
    std::function<void(QMenu*, QStringList)> walk = [&](QMenu* m, QStringList path) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            if (a->menu())
                walk(a->menu(), path + QStringList{plain(a->text())});
            else
                books << path + QStringList{plain(a->text())};
        }
    };
    walk(p.main->subMenu(QStringLiteral("mnuSpravohnik")), {QStringLiteral("Справочники")});
    ASSERT_GT(books.size(), 10);
    int tried = 0;
    for (const QStringList& path : books) {
        SCOPED_TRACE(path.join(QStringLiteral(" → ")).toStdString());
        frmSPRAV* book = openBook(p, path);
        if (!book || book->Спр->topLevelItemCount() == 0) continue;
        // An existing row (Enter) and a new one (Insert, which is new and asks on Esc whatever is typed).
        for (const Qt::Key opener : {Qt::Key_Return, Qt::Key_Insert}) {
            QString before, after;
            bool modified = true;
            const QStringList asked = driveEditor(p, book, opener, [&](frmSD1* editor) {
                if (editor->EdReadOnly) return;
                before = editor->windowTitle();
                QTest::mouseClick(editor->Комманда2, Qt::LeftButton);
                QCoreApplication::processEvents();
                after = editor->windowTitle();
                modified = editor->EdModified;
                editor->activateWindow();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : editor, Qt::Key_Escape);
            });
            EXPECT_EQ(after, before) << (opener == Qt::Key_Return ? "Enter" : "Insert");
            if (opener != Qt::Key_Return) continue;
            EXPECT_FALSE(modified);
            EXPECT_EQ(asked, QStringList());
        }
        ++tried;
        p.active()->close();
        QCoreApplication::processEvents();
    }
    EXPECT_GT(tried, 8);
}

// The highlighted row of a list is the row Enter takes: the arrows move both together, in the board's workload
// list (whose current row starts in its hidden sort column) and in reference books' lists.
TEST_F(WindowTour, TheArrowsMoveTheHighlightWithTheCurrentRow) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    QList<QTreeWidget*> lists;
    frmDocument* board = boardOnALesson(p);
    ASSERT_NE(board, nullptr);
    lists << board->Нагрузка;
    // Books without a remembered filter, so that each lists more than a few rows.
    for (const QStringList& path :
         {QStringList{QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Преподаватели")},
          QStringList{QStringLiteral("Справочники"), QStringLiteral("Дисциплины")},
          QStringList{QStringLiteral("Справочники"), QStringLiteral("Аудитории"), QStringLiteral("Аудитории")}}) {
        ASSERT_TRUE(p.choose(path));
        QCoreApplication::processEvents();
        if (auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr)) lists << book->Спр;
    }
    ASSERT_EQ(lists.size(), 4);
    for (QTreeWidget* list : lists) {
        SCOPED_TRACE(list->window()->windowTitle().toStdString() + " " + list->objectName().toStdString());
        for (QMdiSubWindow* sub : p.main->LoadedWindows())
            if (sub->isAncestorOf(list)) p.main->MDIArea->setActiveSubWindow(sub);
        // The board fills its list at its timer's next tick.
        for (int i = 0; i < 200 && list->topLevelItemCount() <= 3; ++i) QTest::qWait(10);
        ASSERT_GT(list->topLevelItemCount(), 3);
        list->setFocus();
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(list, key);
            QCoreApplication::processEvents();
            const QList<QTreeWidgetItem*> highlighted = list->selectedItems();
            ASSERT_EQ(highlighted.size(), 1);
            EXPECT_EQ(highlighted[0], list->currentItem())
                << "highlighted row " << list->indexOfTopLevelItem(highlighted[0]) << ", current row "
                << list->indexOfTopLevelItem(list->currentItem());
        }
        EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);
    }
}

// The lesson-number box of a lesson-times row is drawn whole, its arrows inside it; Enter there goes on to the
// time, so a time typed next lands in the time box and the number stays.
TEST_F(WindowTour, TheLessonNumberBoxIsWholeAndEnterLeavesIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmSPRAV* book = openBook(p, {QStringLiteral("Справочники"), QStringLiteral("Время занятий")});
    ASSERT_NE(book, nullptr);
    QString number, time, numberWas;
    QRect box, arrows;
    driveEditor(p, book, Qt::Key_Return, [&](frmSD1* editor) {
        ASSERT_TRUE(editor->Text4.contains(1));
        QLineEdit* n = editor->Text4[1];
        box = QRect(n->mapToGlobal(QPoint(0, 0)), n->size());
        arrows = QRect(editor->UpDn1[1]->mapToGlobal(QPoint(0, 0)), editor->UpDn1[1]->size());
        numberWas = n->text();
        QTest::mouseClick(n, Qt::LeftButton, Qt::NoModifier, QPoint(4, n->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8.30"));
        number = n->text();
        time = editor->Text2.contains(2) ? editor->Text2[2]->toPlainText() : QString();
        editor->EdModified = false;
    });
    EXPECT_TRUE(box.contains(arrows)) << "the arrows at " << arrows.x() << "," << arrows.y() << " " << arrows.width()
                                      << "×" << arrows.height() << " lie outside the box at " << box.x() << ","
                                      << box.y() << " " << box.width() << "×" << box.height();
    EXPECT_EQ(number, numberWas);
    EXPECT_TRUE(time.contains(QStringLiteral("8.30"))) << time.toStdString();
}

