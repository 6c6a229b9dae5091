#pragma once
// The tip of the day: tips from "TIPOFDAY.TXT" in the program folder, one a line; a random one first, then
// forwards and backwards round the list.
#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

class frmTip : public QDialog {
    Q_OBJECT
public:
    // Loads the window: the start-up choice, the tips file and the first, random, tip.
    explicit frmTip(QWidget* parent = nullptr);

    QLabel* lblHeading;
    QLabel* lblTipText;
    QPushButton* Command1;    // "< &Предыдущий"
    QPushButton* cmdNextTip;  // "&Следующий >"
    QPushButton* cmdOK;       // "&Закрыть"
    QCheckBox* chkLoadTipsAtStartup;

    QStringList Tips;
    int CurrentTip = 0;  // 1-based

    // Appends every line of the file to the tips and shows a random one; false when there is no such file
    // or it cannot be read.
    bool LoadTips(const QString& sFile);
    void DisplayCurrentTip();
    void cmdNextTip_Click();
    void Command1_Click();
    void chkLoadTipsAtStartup_Click();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// Tip numbers: a random one for r in [0, 1), and the next and previous ones round the list.
int RandomTipNumber(double r, int count);
int NextTipNumber(int current, int count);
int PreviousTipNumber(int current, int count);

// The lines of a tips file: CR LF or LF line ends, an empty line is a tip, the end of the last line is not
// a further one. UTF-8, or Windows-1251 when the bytes are not UTF-8.
QStringList TipLines(const QByteArray& bytes);

// Whether start-up shows the tips ("Show Tips at Startup" reads as 1; missing counts as 1).
bool TipsWantedAtStartup();
