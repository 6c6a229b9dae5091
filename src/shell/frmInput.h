#pragma once
// A dialog that asks either for a class (mode 1, given when it is made; the chosen entry's item data goes to
// `chosenClass`) or for a period of dates (`PeriodStart`, `PeriodEnd`). "ОК" sets `DialOK`; "Отмена" leaves it as it was.
#include <QDate>
#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QPushButton;

class frmInput : public QDialog {
    Q_OBJECT
public:
    explicit frmInput(QWidget* parent = nullptr, int mode = 0);

    const int mode;       // 1 a class, anything else a period
    int chosenClass = 0;  // after OK in mode 1: the chosen entry's item data

    QGroupBox* FrameClass;   // "Выберите класс:"
    QComboBox* Cm1;          // filled by the caller: text and item data
    QGroupBox* FramePeriod;  // "Выберите период:"
    QDateEdit* DT1;          // "С:", the period's first date
    QDateEdit* DT2;          // "По:", its last date
    QPushButton* Cmd1;       // "ОК"
    QPushButton* Cmd2;       // "Отмена"

    void Form_Load();
    void DT1_Change();
    void DT2_Change();
    void Cmd1_Click();
    void Cmd2_Click();
};

// The proposed last date of a period that starts on `first`: the day after the seventh study day counted
// from `first`, moved on past days off. A study day is a weekday (Monday 1) not above `studyDays`; a count
// below 1 counts every day.
QDate PeriodLastDate(const QDate& first, int studyDays);
