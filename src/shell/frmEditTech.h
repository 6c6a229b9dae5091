#pragma once
// The text window: shows `EditText` (the protocol of the last automatic timetabling run). In the viewer mode
// (kTextViewer, handed to Open) it is a viewer: no OK and Отмена but "Закрыть"; Esc closes it wherever the focus is,
// and any other key pressed on the window itself closes it, the edit dropped. The window hands nothing back; an edited
// text is asked about whenever it closes by its button, Esc or its frame.
#include <QWidget>

class QPlainTextEdit;
class QPushButton;

class frmEditTech : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTextViewer = 100;  // the mode of a window that only shows its text
    // Creates the one window (reading `EditText`) in `mode`, or brings the open one forward with its current text
    // and mode.
    static frmEditTech* Open(QWidget* parent = nullptr, int mode = 0);
    static frmEditTech* openInstance();

    explicit frmEditTech(QWidget* parent = nullptr);

    QPlainTextEdit* Text2;  // the text being edited or shown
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
