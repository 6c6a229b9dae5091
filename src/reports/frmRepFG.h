#pragma once
// "Учет часов за месяц": the month, the year and the groups of the monthly hours print. Shown without
// blocking the main window; one instance; it keeps its choice of groups until it closes.
#include <QList>
#include <QWidget>

#include "shell/restorableview.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class frmRepFG : public QWidget, public RestorableView {
    Q_OBJECT
public:
    explicit frmRepFG(QWidget* parent = nullptr);

    static frmRepFG* Open(QWidget* parent = nullptr);

    void Form_Load();
    void Выбор_Click(int index);
    void cmdVib_Click();
    // The choices made in the window's controls and the chosen keys behind them.
    QVariantMap viewState() const override;
    void restoreView(const QVariantMap& state) override;
    void bPrint_Click();
    void bCancel_Click();

    QGroupBox* FrameMonth;
    QComboBox* Cm1;    // the month
    QLineEdit* Text1;  // the year
    QSpinBox* UD1;     // the year's arrows
    QGroupBox* FrameGroups;
    QRadioButton* Выбор[2];  // "Все", "Выбрать"
    QPushButton* cmdVib;
    QPlainTextEdit* rtb1;  // the groups chosen, as text
    QPushButton* bPrint;
    QPushButton* bCancel;
    QPushButton* Комманда2;  // "Помощь"

    // The group choice: mode 0 all, 1 specialties, 2 groups; keys at 1..count.
    int VibTipG = 0;
    qint32 VibKolG = 0;
    QList<qint32> VibIDsG;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};
