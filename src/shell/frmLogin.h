#pragma once
// The password dialog: sets, changes or removes the program password while the password command has it
// open (`SetPassw`), and otherwise checks a typed password against the stored one. It is one window for the
// whole run: its `pas` and `Ok` and, after "Отмена", its typed text are there at the next opening.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    static frmLogin* instance();
    // Drops the one window (the next use creates a fresh one); for a new run in tests.
    static void resetInstance();

    QLabel* lblLabels;
    QLineEdit* txtPassword;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;

    // Set mode: the text confirmed in the confirmation dialog. Check mode: the stored form of the password.
    QString pas;
    // True after a successful check.
    bool Ok = false;

    void cmdOK_Click();
    void cmdCancel_Click();

    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    explicit frmLogin(QWidget* parent = nullptr);
    void setPassword();
    void checkPassword();
    void selectForRetry();
};

// The password command of the Сервис menu (after its log line): the dialog in set mode, modally.
void ShowPasswordDialog();

// Start-up's check: true when no password is set or the right one was typed; false when the user cancelled.
bool CheckProgramPassword();

// The check itself: whether a typed text opens the program for a stored form. Spaces around the typed text
// are ignored, and a password that itself begins or ends with spaces is accepted as typed.
bool PasswordMatches(const QString& typed, const QString& stored);
