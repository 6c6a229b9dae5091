#pragma once
// The text window: shows `EditText` (the protocol of the last automatic timetabling run). In mode 100
// (`DialMode`) it is a viewer: no OK and Отмена but "Закрыть"; Esc closes it wherever the focus is, and any key
// pressed on the window itself closes it. The window hands nothing back; an edited text is only asked about when
// the window closes.
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class frmEditTech : public QWidget {
    Q_OBJECT
public:
    // Creates the one window (reading `EditText` and `DialMode`) or brings the open one forward with its
    // current text.
    static frmEditTech* Open(QWidget* parent = nullptr);
    static frmEditTech* openInstance();

    explicit frmEditTech(QWidget* parent = nullptr);

    QPlainTextEdit* Text2;
    QPushButton* Ok;
    QPushButton* Cancel;
    QPushButton* Комманда2;  // "Помощь"
    QPushButton* CloseButton;  // "Закрыть", the viewer's way out

    bool changed = false;
    int mode = 0;

    void Form_Load();
    void Ok_Click();
    void Cancel_Click();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
