#pragma once
// "Причины запретов": the reason of the bans about to be set, or a request to remove them. The caller sets
// `DialOK` false and `DialID` to the reason to preselect, shows the dialog modally and reads both back:
// (IDI, true) set bans with that reason, (0, true) remove the bans, (0, false) change nothing.
#include <QDialog>

class QPushButton;
class QTreeWidget;

class frmPrZap : public QDialog {
    Q_OBJECT
public:
    explicit frmPrZap(QWidget* parent = nullptr);

    QTreeWidget* LV1 = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* No_kab = nullptr;
    QPushButton* CancelButton = nullptr;
    QPushButton* Комманда2 = nullptr;

    void Form_Load();
    void OKButton_Click();
    void No_kab_Click();
    void CancelButton_Click();
    // c counted from 1; column 1 is the hidden sort key.
    void LV1_ColumnClick(int c);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    int sortedLast_ = 0;
    bool descending_ = false;
};

// Shows the picker modally over `owner` with the hand-over values as the caller set them.
void ShowPrZap(QWidget* owner);
