#pragma once
// The login dialog: a user name and a password. "OK" hands both over (`loginName`, `password`) with
// `DialOK` true and remembers the user name for the next time; "Отмена" gives `DialOK` false.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLoginMulti : public QDialog {
    Q_OBJECT
public:
    explicit frmLoginMulti(QWidget* parent = nullptr);

    QGroupBox* Frame1;  // "Введите данные для входа"
    QLineEdit* txtLogin;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;
    QString loginName;  // after OK: the user name given
    QString password;   // after OK: the password typed, kept by the dialog only

    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
