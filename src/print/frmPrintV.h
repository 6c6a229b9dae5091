#pragma once
// An older chooser of the objects of one kind for printing: everything, or the ticked rows of one of up to
// three lists (specialties, groups, subgroups; departments, teachers; classroom types, classrooms). OK hands
// the choice back through VibTip, VibKol, VibIDs, VibText, VibSvyaz and DialOK. Nothing in the program opens
// it; a caller sets bMod, bPgg, bSvs and the previous choice, calls Form_Load and shows it modally.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class frmPrintV : public QDialog {
public:
    explicit frmPrintV(QWidget* parent = nullptr);

    quint8 bMod = 0;    // 0 groups, 1 teachers, 2 classrooms
    bool bPgg = false;  // offer the subgroup level (groups only)
    bool bSvs = false;  // show "Связать нагрузки"

    void Form_Load();
    void Form_Resize();
    void Выбор_Click(int index);
    void Command2_Click(int index);
    void Command1_Click();
    void CancelButton_Click();
    void cmdApply_Click();

    QRadioButton* Выбор[4];  // everything, or the first, second or subgroup level: "Все группы", "Выбор групп" …
    QTreeWidget* Отд[4] = {};  // 1..3 used: the lists of Выбор[1..3]
    QPushButton* Command2[2];  // "+" tick all, "-" untick all rows of the list shown
    QCheckBox* Check1;         // "Связать нагрузки" (shown when bSvs)
    QPushButton* Command1;     // "OK"
    QPushButton* CancelButton;
    QPushButton* cmdApply;
    QGroupBox* Frame1;  // the choices and their lists, captionless

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool subgroups() const { return bMod == 0 && bPgg; }
    int capacity_ = 0;
};
