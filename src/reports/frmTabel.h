#pragma once
// "Табель учета использования рабочего времени": the layout (form Т-13 or ОКУД 0504421), the period and the
// teachers of a timesheet print. Shown without blocking the main window; one instance; it stays open after a
// print and keeps its choice of teachers until it closes.
#include <QList>
#include <QWidget>

#include "shell/restorableview.h"

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

class frmTabel : public QWidget, public RestorableView {
    Q_OBJECT
public:
    explicit frmTabel(QWidget* parent = nullptr);
    // Closing with the main window stores the period as a close of its own does.
    ~frmTabel() override;

    // Shows the one window, creating it when needed; an open one keeps its state.
    static frmTabel* Open(QWidget* parent = nullptr);

    void Form_Load();
    void Combo1_Click();
    void Выбор_Click(int index);
    void cmdVib_Click();
    // The choices made in the window's controls and the chosen keys behind them.
    QVariantMap viewState() const override;
    void restoreView(const QVariantMap& state) override;
    void bPrint_Click();
    void bCancel_Click();
    void Form_Unload();

    QGroupBox* FrameShablon;
    QComboBox* Combo1;  // the layout: Т-13 or ОКУД 0504421 (Tabel_Shablon)
    QGroupBox* FrameDate;
    QDateEdit* DT1;    // the date of a Т-13 sheet
    QComboBox* Cm1;    // the month of an ОКУД 0504421 sheet
    QLineEdit* Text1;  // its year
    QSpinBox* UD1;     // the year's arrows
    QGroupBox* FramePrep;
    QRadioButton* Выбор[2];  // "Все", "Выбрать"
    QPushButton* cmdVib;
    QPlainTextEdit* rtb1;  // the teachers chosen, as text
    QProgressBar* PBar1;   // the print's progress
    QPushButton* bPrint;
    QPushButton* bCancel;
    QPushButton* Комманда2;  // "Помощь"

    // The teacher choice of this window: mode 0 all, 1 departments, 2 teachers; keys at 1..count.
    int TabVibTip = 0;
    qint32 TabVibKol = 0;
    QList<qint32> TabVibIDs;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
};

// Registers the timesheet and monthly-hours dialogs under their names for the main window's commands.
void InstallReports();
