// The password dialog and its commands: setting, changing, removing and checking the program password, with the
// retry after a wrong one. How the password is stored is password.cpp's.
#include "frmLogin.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/globals.h"
#include "frmLogin2.h"
#include "password.h"
#include "platform/compat/vberror.h"
#include "platform/ui/ui.h"
#include "dialogbuttons.h"
#include "shellhooks.h"

namespace {
frmLogin* g_instance = nullptr;

// Only spaces count here, as in the rest of the program's text handling.
QString trimSpaces(const QString& s) {
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b);
}
}  // namespace

frmLogin* frmLogin::instance() {
    if (!g_instance) g_instance = new frmLogin();
    return g_instance;
}

void frmLogin::resetInstance() {
    delete g_instance;
    g_instance = nullptr;
}

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ui::appTitle());
    const DialogButtons b = MakePasswordDialog(this, lblLabels, txtPassword);
    cmdOK = b.ok;
    cmdCancel = b.cancel;
    cmdApply = b.help;

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
}

void frmLogin::cmdOK_Click() {
    try {
        if (SetPassw)
            setPassword();
        else
            checkPassword();
    } catch (const vb::RuntimeError& e) {
        // The encryption library cannot be loaded: the password can be neither set nor checked.
        ui::MsgBox(e.description(), ui::vbCritical);
        selectForRetry();
    }
}

void frmLogin::setPassword() {
    frmLogin2 confirm(this);
    ui::ShowModal(&confirm);
    if (txtPassword->text() != pas) {
        ui::MsgBox(QStringLiteral("Повторный ввод неверен."), ui::vbCritical);
        selectForRetry();
        return;
    }
    if (!password::StorePassword(pas)) return;
    ui::MsgBox(QStringLiteral("Пароль ") + (pas.isEmpty() ? QStringLiteral("снят.") : QStringLiteral("установлен.")),
               ui::vbInformation);
    // The window is closed, not hidden, after a stored password: it opens empty the next time.
    txtPassword->clear();
    accept();
}

bool PasswordMatches(const QString& typed, const QString& stored) {
    const QString trimmed = trimSpaces(typed);
    if (stored.isEmpty()) return trimmed.isEmpty();
    if (password::VerifyPassword(trimmed, stored)) return true;
    // A password set with spaces at its ends could otherwise never be typed in again.
    return trimmed != typed && password::VerifyPassword(typed, stored);
}

void frmLogin::checkPassword() {
    pas = password::StoredPassword();
    if (PasswordMatches(txtPassword->text(), pas)) {
        Ok = true;
        accept();
        return;
    }
    ui::MsgBox(QStringLiteral("Неверный пароль, введите заново!"), ui::vbCritical);
    selectForRetry();
}

void frmLogin::selectForRetry() {
    txtPassword->setFocus();
    txtPassword->selectAll();
}

void frmLogin::cmdCancel_Click() { reject(); }

void frmLogin::reject() {
    // Hidden, not closed: the typed text stays for the next opening in this run.
    Ok = false;
    QDialog::reject();
}

void frmLogin::keyPressEvent(QKeyEvent* event) {
    if (shellhooks::HandleHelpKey(event)) return;
    QDialog::keyPressEvent(event);
}

void ShowPasswordDialog() {
    SetPassw = true;
    ui::ShowModal(frmLogin::instance());
    SetPassw = false;
}

bool CheckProgramPassword() {
    if (!password::PasswordIsSet()) return true;
    SetPassw = false;
    frmLogin* f = frmLogin::instance();
    f->Ok = false;
    ui::ShowModal(f);
    return f->Ok;
}
