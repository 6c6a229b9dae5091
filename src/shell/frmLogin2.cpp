#include "frmLogin2.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frmLogin.h"
#include "shellhooks.h"

frmLogin2::frmLogin2(frmLogin* owner) : QDialog(owner), owner_(owner) {
    setWindowTitle(QStringLiteral("Подтверждение пароля"));
    lblLabels = new QLabel(QStringLiteral("Введите пароль:"), this);
    txtPassword = new QLineEdit(this);
    txtPassword->setEchoMode(QLineEdit::Password);
    lblLabels->setBuddy(txtPassword);
    cmdOK = new QPushButton(QStringLiteral("ОК"), this);
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmdApply = new QPushButton(QStringLiteral("Помощь"), this);
    cmdOK->setDefault(true);
    cmdCancel->setAutoDefault(false);
    cmdApply->setAutoDefault(false);

    auto* row = new QHBoxLayout;
    row->addWidget(lblLabels);
    row->addWidget(txtPassword, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdApply);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmLogin2::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin2::cmdCancel_Click);
    connect(cmdApply, &QPushButton::clicked, this, [] { shellhooks::OpenManual(); });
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
