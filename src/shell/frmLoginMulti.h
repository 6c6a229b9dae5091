#pragma once
// The login dialog: a user name and a password. "OK" hands both over (`LoginName`, `LoginPassw`) with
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

    QGroupBox* Frame1;
    QLineEdit* txtLogin;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;

    void cmdOK_Click();
    void cmdCancel_Click();
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
