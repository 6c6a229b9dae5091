#pragma once
// The timetable print dialog: what to print (the timetable or the substitution sheet), for which kind of object,
// for all objects or a chosen set, for which day or period, in which layout and with which options. "Печать"
// stores the choices and runs one print form; the dialog stays open. It is a child window of the main window,
// one instance, in the mode (current timetable or a main-timetable version) it was opened in; asked for another
// timetable while it is open, it gives way to a new dialog for that one.
#include <QList>
#include <functional>

#include "printchoice.h"
#include "shell/childwindow.h"

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class frmPrintZ : public ChildWindow {
    Q_OBJECT
public:
    explicit frmPrintZ(QWidget* parent = nullptr);

    // The print forms that other parts of the program supply; an unset one does nothing.
    struct Forms {
        std::function<void(frmPrintZ&)> LZ;       // the substitution sheet
        std::function<void(frmPrintZ&)> OsnTek;   // current timetable, objects as rows, dates across
        std::function<void(frmPrintZ&)> Prep;     // individual teacher timetables
        std::function<void(frmPrintZ&)> Osn;      // main timetable, objects as rows
        std::function<void(frmPrintZ&)> TwoWeek;  // "С дробями"
    };
    static Forms& forms();

    void bPrint_click() override { Command1_Click(); }
    void Print_LZ();

    // The values a print form reads while it runs.
    PrintChoice choice() const;
    bool mainMode() const { return PrnIDR >= 1; }
    // The timetable this dialog prints is the one the command opening it asks for (RaspIDR).
    bool answersHandOver() const override;

    void Form_Load();
    void Op1_Click(int index);
    void Op2_Click(int index);
    void Op3_Click(int index);
    void Выбор_Click(int index);
    void DTPicker1_Change();
    void cmdVib_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void cmdApply_Click();
    void CancelButton_Click();

    int PrnIDR = 0;
    int PrnTip = 1;
    int PrnPer = 0;
    int PrnVibTip = 0;
    qint32 PrnVibKol = 0;
    QList<qint32> PrnVibIDs;

    QGroupBox* Frame1;     // "Печатать": the date, the print's kind and its layout
    QGroupBox* Frame2;     // "Выводить по": groups, teachers or classrooms
    QGroupBox* Frame3;     // "Группы": everything or a chosen set
    QGroupBox* Frame4;     // "Период печати"
    QGroupBox* Frame5;     // "Даты по"
    QRadioButton* Op1[2];  // "Расписание", "Лист замен"
    QRadioButton* Op2[3];  // "группам", "преподавателям", "аудиториям"
    QRadioButton* Op3[3];  // "день", "неделя", "дней:" (the count in Text3)
    QRadioButton* Op4[2];  // "вертикали" / "горизонтали" ("общий" / "индивидуальный" for teachers)
    QRadioButton* Выбор[2];  // "Все", "Выбрать"
    QLineEdit* Text3;        // the days printed after "дней:"
    QSpinBox* UpDown3;       // Text3's arrows
    QDateEdit* DTPicker1;    // the first date printed
    QLabel* Метка2;          // the week number of DTPicker1's date, and its holiday
    QCheckBox* Check1;       // "Запреты": print the bans too (main timetable)
    QCheckBox* Ck2;          // "Печатать тип занятий"
    QPushButton* cmdVib;
    QLabel* lblVib;
    QPushButton* Command1;  // "Печать"
    QPushButton* CancelButton;
    QPushButton* cmdApply;
    QPushButton* Command2;  // "Время...": the lesson times' reference book
    QPushButton* Command3;  // "Параметры...": the settings dialog at its institution page
    QPushButton* Command4;  // "С дробями": the two-week form

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void EnableOptions(bool en);
    void EnableDays(bool en);
    void clearSelection();
    void runForm(const std::function<void(frmPrintZ&)>& form);
    int lastOp2_ = 0;
    bool placed_ = false;
};

// Registers the dialog under "frmPrintZ" with the main window's child windows.
void InstallPrint();
