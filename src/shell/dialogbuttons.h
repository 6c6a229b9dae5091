#pragma once
// The OK / Отмена / Помощь row the small dialogs share: OK is the default button and Помощь opens
// the user manual.
#include <QString>

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

struct DialogButtons {
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* help;
    QHBoxLayout* row;
};
DialogButtons MakeDialogButtons(QWidget* dialog, const QString& okCaption = QStringLiteral("OK"));

// A password dialog's controls: a caption and a masked password box beside it above the button row, laid out in
// the dialog; the buttons are returned.
DialogButtons MakePasswordDialog(QWidget* dialog, QLabel*& label, QLineEdit*& edit,
                                 const QString& okCaption = QStringLiteral("OK"));
