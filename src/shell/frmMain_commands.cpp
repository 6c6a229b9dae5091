// The main window's commands that do more than open a window or call one operation: printing, the journal
// of lessons, the workload views of a board, the clipboard, the calculator, the password, the print
// dialogs, the window arrangements, and the opening of windows by name.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QTextEdit>

#include "childwindow.h"
#include "clearbd.h"
#include "data/globals.h"
#include "data/status.h"
#include "data/utils.h"
#include "frmAbout.h"
#include "frmCalend.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmObnova.h"
#include "frmTPmail.h"
#include "frmTip.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "remoteaccess.h"

namespace {

QHash<QString, std::function<void()>>& openers() {
    static QHash<QString, std::function<void()>> h;
    return h;
}

// The shell's own windows that the menus open.
std::function<void()> shellWindow(const QString& name, frmMain* main) {
    if (name == QStringLiteral("frmCalend")) return [main] { (new frmCalend(main))->show(); };
    if (name == QStringLiteral("frmTip"))
        return [main] {
            frmTip tip(main);
            ui::ShowModal(&tip);
        };
    if (name == QStringLiteral("frmAbout"))
        return [main] {
            frmAbout about(main);
            ui::ShowModal(&about);
        };
    if (name == QStringLiteral("frmTPmail")) return [main] { ShowSupportLetter(main); };
    if (name == QStringLiteral("AnyDesk")) return [] { StartRemoteAccess(); };
    if (name == QStringLiteral("AmmyyAdmin")) return [main] { ShowRemotePage(RemotePage::AmmyyAdmin, main); };
    if (name == QStringLiteral("RemoteInstructions")) return [main] { ShowRemotePage(RemotePage::Instructions, main); };
    return {};
}

// The control with the keyboard focus inside the child window in front.
QWidget* activeControl(QMdiArea* area) {
    QMdiSubWindow* sub = area->currentSubWindow();
    if (!sub || !sub->widget()) return nullptr;
    QWidget* focus = QApplication::focusWidget();
    if (focus && sub->widget()->isAncestorOf(focus)) return focus;
    QWidget* w = sub->widget()->focusWidget();
    return w ? w : sub->widget();
}

// The control's "Text", when it has one the user may change: a read-only text (the assistant's page, a
// report's summary) is shown, not edited, so cutting or pasting leaves it whole.
bool setControlText(QWidget* c, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(c)) {
        if (e->isReadOnly()) return false;
        e->setText(text);
    } else if (auto* t = qobject_cast<QTextEdit*>(c)) {
        if (t->isReadOnly()) return false;
        t->setPlainText(text);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) {
        if (p->isReadOnly()) return false;
        p->setPlainText(text);
    } else if (auto* cb = qobject_cast<QComboBox*>(c); cb && cb->isEditable()) {
        cb->setEditText(text);
    } else {
        return false;
    }
    return true;
}

// What the copy command takes from a control: its caption, then its text, then its value, each replacing the
// one before, so the last of the three that the control has is what stays. None when it has none of them.
std::optional<QString> copyText(QWidget* c) {
    std::optional<QString> out;
    if (auto* l = qobject_cast<QLabel*>(c)) out = l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(c)) out = b->text();
    if (auto* e = qobject_cast<QLineEdit*>(c)) out = e->text();
    if (auto* t = qobject_cast<QTextEdit*>(c)) out = t->toPlainText();
    if (auto* p = qobject_cast<QPlainTextEdit*>(c)) out = p->toPlainText();
    if (auto* cb = qobject_cast<QComboBox*>(c)) out = cb->currentText();
    if (auto* lw = qobject_cast<QListWidget*>(c)) out = lw->currentItem() ? lw->currentItem()->text() : QString();
    if (auto* s = qobject_cast<QAbstractSpinBox*>(c)) out = s->text();
    // Values.
    // A check box's value is 0 clear, 1 ticked, 2 grey; the toolkit numbers the last two the other way round.
    if (auto* ch = qobject_cast<QCheckBox*>(c))
        out = ch->checkState() == Qt::Checked            ? QStringLiteral("1")
              : ch->checkState() == Qt::PartiallyChecked ? QStringLiteral("2")
                                                         : QStringLiteral("0");
    if (auto* r = qobject_cast<QRadioButton*>(c))
        out = r->isChecked() ? QStringLiteral("True") : QStringLiteral("False");
    if (auto* sp = qobject_cast<QSpinBox*>(c)) out = QString::number(sp->value());
    if (auto* d = qobject_cast<QDateTimeEdit*>(c)) out = d->date().toString(QStringLiteral("dd.MM.yyyy"));
    return out;
}

}  // namespace

// ---- Windows by name ----

void frmMain::setWindowOpener(const QString& windowName, std::function<void()> opener) {
    if (opener)
        openers().insert(windowName, std::move(opener));
    else
        openers().remove(windowName);
}

void frmMain::OpenWindow(const QString& windowName) {
    if (const auto it = openers().constFind(windowName); it != openers().constEnd()) {
        (*it)();
        return;
    }
    if (const auto open = shellWindow(windowName, this)) {
        open();
        return;
    }
    QPointer<QMdiSubWindow> stale;
    for (QMdiSubWindow* sub : LoadedWindows()) {
        if (sub->widget() && sub->widget()->objectName() == windowName) {
            const auto* open = qobject_cast<ChildWindow*>(sub->widget());
            if (open && !open->answersHandOver()) {
                stale = sub;
                break;
            }
            bringForward(sub, false);
            return;
        }
    }
    // The new window is in front before the old one goes, so that the old one's going activates no other.
    if (ChildWindow* w = CreateChildWindow(windowName)) showChild(w);
    if (stale) stale->close();
}

ChildWindow* frmMain::OpenNewWindow(const QString& windowName) {
    ChildWindow* w = CreateChildWindow(windowName);
    if (w) showChild(w);
    return w;
}

// ---- Commands on the child window in front ----

void frmMain::mnuFilePrint_Click() {
    if (!MDIArea->currentSubWindow()) return;
    WriteLog(QStringLiteral("Печать"));
    const PrintStatusScope print;
    CallActive([](ChildWindow& c) { c.bPrint_click(); });
}

void frmMain::mnuDeyJ() {
    CallActive([](ChildWindow& c) {
        if (c.name() == QStringLiteral("frmDocument")) c.Jurnal();
    });
}

void frmMain::mnuNagr1_Click(int index) {
    CallActive([index](ChildWindow& c) {
        if (c.name() == QStringLiteral("frmDocument")) c.NagrView(index);
    });
}

void frmMain::mnuNagr2_Click() {
    CallActive([](ChildWindow& c) {
        if (c.name() == QStringLiteral("frmDocument")) c.NagrView2();
    });
}

// ---- The clipboard ----

void frmMain::mnuEditCopy_Click() {
    SkipOnError([&] {
        QWidget* control = activeControl(MDIArea);
        if (!control) return;
        ChildWindow* child = ActiveChild();
        if (child && child->name() == QStringLiteral("frmDocument") &&
            control->objectName() == QStringLiteral("Комбо2")) {
            QGuiApplication::clipboard()->setText(child->Метка1(child->nv()));
            return;
        }
        if (const auto text = copyText(control)) QGuiApplication::clipboard()->setText(*text);
    });
}

void frmMain::mnuEditCut_Click() {
    mnuEditCopy_Click();
    SkipOnError([&] {
        if (QWidget* control = activeControl(MDIArea)) setControlText(control, QString());
    });
}

void frmMain::mnuEditPaste_Click() {
    SkipOnError([&] {
        if (QWidget* control = activeControl(MDIArea)) setControlText(control, QGuiApplication::clipboard()->text());
    });
}

// ---- Сервис ----

void frmMain::mnuToolsCacl_Click() {
    // The desktop's calculator: the first one installed, in the order the desktops usually carry them.
    for (const char* name :
         {"gnome-calculator", "kcalc", "galculator", "qalculate-gtk", "qalculate-qt", "mate-calc", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
        if (path.isEmpty()) continue;
        QString error;
        if (processLauncher().startDetached(path, {}, &error)) return;
    }
    ui::MsgBox(QStringLiteral("Файл программы \"Калькулятор\" не найден. Воспользуйтесь ярлыком в меню приложений: "
                              "Стандартные - Калькулятор"),
               ui::vbInformation);
}

void frmMain::mnuToolsLock_Click() {
    SetPassw = true;
    SkipOnError([] { ShowPasswordDialog(); });
    SetPassw = false;
}

void frmMain::mnuDel_Click() { ClearDatabaseCommand(); }

// ---- Print dialogs ----

void frmMain::mnuReportRasp_Click() {
    SkipOnError([] {
        int version = 0;
        if (rsRasp)
            version =
                static_cast<int>(vb::Val(QStringLiteral("0") + rsRasp->value(QStringLiteral("VEROS")).toString()));
        RaspIDR = version < 1 ? 1 : version;
    });
    OpenWindow(QStringLiteral("frmPrintZ"));
}

void frmMain::mnuReportTek_Click() {
    RaspIDR = 0;
    OpenWindow(QStringLiteral("frmPrintZ"));
}

// ---- Окно ----

void frmMain::cascade() { MDIArea->cascadeSubWindows(); }

void frmMain::tileHorizontal() { tile(Qt::Vertical); }

// Lays the visible windows side by side (Qt::Horizontal: in columns) or one above the other, the last
// one taking what the division leaves over.
void frmMain::tile(Qt::Orientation direction) {
    QList<QMdiSubWindow*> subs;
    for (QMdiSubWindow* s : MDIArea->subWindowList(QMdiArea::StackingOrder))
        if (s->isVisible() && !s->isMinimized()) subs << s;
    if (subs.isEmpty()) return;
    const QRect area = MDIArea->viewport()->rect();
    const int n = static_cast<int>(subs.size());
    const bool columns = direction == Qt::Horizontal;
    const int whole = columns ? area.width() : area.height();
    const int step = whole / n;
    for (int i = 0; i < n; ++i) {
        const int size = i == n - 1 ? whole - i * step : step;
        subs[i]->showNormal();
        if (columns)
            subs[i]->setGeometry(i * step, 0, size, area.height());
        else
            subs[i]->setGeometry(0, i * step, area.width(), size);
    }
}
