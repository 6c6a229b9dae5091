// The OK / Отмена / Помощь row of the small dialogs, and a password dialog's label and field above it. The dialogs
// themselves are in their own files.
#include "dialogbuttons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shellhooks.h"

// Builds the button row of the small dialogs and, on top of it, the whole content of a password
// dialog. The widgets are children of the dialog and go with it, while the bare row comes back
// unattached and has to be added to a layout. Only the help button is connected here; OK and
// cancel do nothing until the caller connects them.
DialogButtons MakeDialogButtons(QWidget* dialog, const QString& okCaption) {
    DialogButtons b;
    b.ok = new QPushButton(okCaption, dialog);
    b.cancel = new QPushButton(QStringLiteral("Отмена"), dialog);
    b.help = new QPushButton(QStringLiteral("Помощь"), dialog);
    b.ok->setDefault(true);
    b.ok->setAutoDefault(true);
    b.cancel->setAutoDefault(false);
    b.help->setAutoDefault(false);
    b.row = new QHBoxLayout;
    b.row->addStretch(1);
    b.row->addWidget(b.ok);
    b.row->addWidget(b.cancel);
    b.row->addWidget(b.help);
    QObject::connect(b.help, &QPushButton::clicked, dialog, [] { shellhooks::OpenManual(); });
    return b;
}

// Installs the dialog's own layout, so the dialog must not have one yet; the returned row is
// already placed in it.
DialogButtons MakePasswordDialog(QWidget* dialog, QLabel*& label, QLineEdit*& edit, const QString& okCaption) {
    label = new QLabel(QStringLiteral("Введите пароль:"), dialog);
    edit = new QLineEdit(dialog);
    edit->setEchoMode(QLineEdit::Password);
    label->setBuddy(edit);
    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(edit, 1);
    const DialogButtons b = MakeDialogButtons(dialog, okCaption);
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(row);
    layout->addLayout(b.row);
    return b;
}
