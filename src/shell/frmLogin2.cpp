// The confirmation dialog of a new password, handing the repeated text to the password dialog (frmLogin.cpp).
#include "frmLogin2.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frmLogin.h"
#include "dialogbuttons.h"
#include "shellhooks.h"

frmLogin2::frmLogin2(frmLogin* owner) : QDialog(owner), owner_(owner) {
    setWindowTitle(QStringLiteral("Подтверждение пароля"));
    const DialogButtons b = MakePasswordDialog(this, lblLabels, txtPassword, QStringLiteral("ОК"));
    cmdOK = b.ok;
    cmdCancel = b.cancel;
    cmdApply = b.help;

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin2::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin2::cmdCancel_Click);
}

void frmLogin2::cmdOK_Click() {
    owner_->pas = txtPassword->text();
    accept();
}

// Nothing is handed back: the password dialog then compares with the `pas` it already had.
void frmLogin2::cmdCancel_Click() { reject(); }

void frmLogin2::keyPressEvent(QKeyEvent* event) {
    if (shellhooks::HandleHelpKey(event)) return;
    QDialog::keyPressEvent(event);
}
