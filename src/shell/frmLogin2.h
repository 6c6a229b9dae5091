#pragma once
// The confirmation dialog of a new password: "ОК" hands its text to the password dialog's `pas`.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class frmLogin;

class frmLogin2 : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin2(frmLogin* owner);

    QLabel* lblLabels;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;

    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    frmLogin* owner_;
};
