// The login dialog: its controls, the remembered user name, and OK or Отмена handing the answer back. Nothing
// here checks the password; the caller does.
#include "frmLoginMulti.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "data/globals.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "dialogbuttons.h"
#include "shellhooks.h"

// Takes a user name and a password and leaves the answer in two places: the texts in the dialog's
// own fields, the yes or no in the program-wide `DialOK`. OK and cancelling both set that flag
// before the dialog ends, and other dialogs write it too, so a caller must read it straight away.
frmLoginMulti::frmLoginMulti(QWidget* parent) : QDialog(parent) {
    setWindowTitle(ui::appTitle());
    Frame1 = new QGroupBox(QStringLiteral("Введите данные для входа"), this);
    txtLogin = new QLineEdit(Frame1);
    txtPassword = new QLineEdit(Frame1);
    txtPassword->setEchoMode(QLineEdit::Password);
    auto* form = new QFormLayout(Frame1);
    form->addRow(QStringLiteral("Пользователь:"), txtLogin);
    form->addRow(QStringLiteral("Пароль:"), txtPassword);

    const DialogButtons b = MakeDialogButtons(this);
    cmdOK = b.ok;
    cmdCancel = b.cancel;
    cmdApply = b.help;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Frame1);
    layout->addLayout(b.row);

    connect(cmdOK, &QPushButton::clicked, this, &frmLoginMulti::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoginMulti::cmdCancel_Click);

    // The name last given with OK, or the default when none is stored.
    txtLogin->setText(
        settings::GetSetting(QStringLiteral("User"), QStringLiteral("Login"), QStringLiteral("Администратор")));
}

void frmLoginMulti::cmdOK_Click() {
    DialOK = true;
    loginName = txtLogin->text();
    password = txtPassword->text();
    // Saved before the caller can judge the password, so a name whose login then fails is still
    // offered next time.
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Login"), loginName);
    accept();
}

void frmLoginMulti::cmdCancel_Click() { reject(); }

// Esc and the window frame count as "Отмена".
void frmLoginMulti::reject() {
    // Clears a true left by an earlier dialog.
    DialOK = false;
    QDialog::reject();
}

void frmLoginMulti::keyPressEvent(QKeyEvent* event) {
    // Unhandled keys must go on to QDialog, which gives Esc and Enter their meaning.
    if (shellhooks::HandleHelpKey(event)) return;
    QDialog::keyPressEvent(event);
}
