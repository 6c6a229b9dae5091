#pragma once
// "Причины запретов": the reason of the bans about to be set, or a request to remove them. The caller names
// the reason to preselect and shows the dialog modally; its answer is the reason's IDI (set bans with that
// reason), 0 (remove the bans) or nothing (change nothing).
#include <QDialog>
#include <optional>

class QPushButton;
class QTreeWidget;

class frmPrZap : public QDialog {
    Q_OBJECT
public:
    explicit frmPrZap(QWidget* parent = nullptr, qint32 preselect = 0);

    QTreeWidget* LV1 = nullptr;  // the ban reasons
    QPushButton* OKButton = nullptr;
    QPushButton* No_kab = nullptr;  // "Снять запрет"
    QPushButton* CancelButton = nullptr;
    QPushButton* Комманда2 = nullptr;  // "Помощь"
    std::optional<qint32> answer;      // set by OK and "Снять запрет" as they close the window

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
    qint32 preselect_ = 0;
    int sortedLast_ = 0;
    bool descending_ = false;
};

// Shows the picker modally over `owner` with the reason `preselect` (IDI) chosen; its answer.
std::optional<qint32> ShowPrZap(QWidget* owner, qint32 preselect = 0);
