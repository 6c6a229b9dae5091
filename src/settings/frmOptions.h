#pragma once
// The settings dialog: the institution's timetable settings (the one row of RASP, shared by every user of
// the file) and the user's own working preferences (the per-user store), on five tabs. Loading it refreshes
// the program-wide settings mirror; its OK checks the values that shape the timetable against the data
// already in the database, stores the row once, and makes the rest of the program follow.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabBar;
class QWidget;

class frmOptions : public QDialog {
public:
    explicit frmOptions(QWidget* parent = nullptr);

    // The tab (1..5) to show when the dialog loads; 0 means 1. Kept between openings; OK stores the tab
    // that was showing.
    static int vkl;

    // Fills every control from the settings row and the per-user store and sets the program-wide mirror.
    void Form_Load();
    // The OK pass: checks, stores and recalculates; closes the dialog unless the save is refused.
    void cmdOK_Click();
    void cmdCancel_Click();
    void tbsOptions_Click();

    // ---- Controls, by tab ----
    QTabBar* tbsOptions;
    QWidget* picOptions[5];
    // General
    QDateEdit* DT0;        // "Рабочая дата": the working date (row DATR)
    QRadioButton* Op1[3];  // how the working date is set: next working day, today, by hand (RD_Tip)
    QCheckBox* Ch1[4];     // [0] lock the main timetable (LockOR), [1] always offer classrooms (SelKab),
                           // [2] ask the working date at start (RD_Dial), [3] show the lesson type (tipZ)
    QDateEdit* DT1[2];     // "Учебный период" from / to (DATNT, DATKT)
    QSpinBox* Text12;      // "Занятие, час.": lesson length in hours (MNJ), with its spinner UpDown9
    QSpinBox* Text1;       // "Максимум уроков/день": lessons per day (UrMax), UpDown1
    // Timetable
    QSpinBox* Text11;          // "количество недель" of the main timetable (KN), UpDown8
    QRadioButton* Option3[3];  // "Неделя": 5, 6 or 7 days (DN)
    QSpinBox* Text2;           // first lesson of automatic placement ("с:", MinAv), UpDown2
    QSpinBox* Text3;           // last lesson of automatic placement ("по:", MaxAv), UpDown3
    QCheckBox* Check1;         // "Разрешить использование нулевых пар" (UrNul)
    QSpinBox* Text4;           // "Подгрупп": subgroups (MaxPgg), UpDown4
    QComboBox* Combo1;         // "Занятий в день одного предмета" (URPR_DAY)
    QRadioButton* Option1[2];  // "Приоритет аудиторий": teachers' or groups' (aud_gr)
    QCheckBox* Check14;        // build by several subgroups, more than two (NewRaspMetod)
    QCheckBox* Check13;        // larger cells in the timetable print (Uvelpech)
    // Interface
    QCheckBox* Check2[7];  // "Подтверждение при": placing, replacing, moving, copying, restoring, cancelling,
                           // banning (ReQ)
    QRadioButton* Option4[2];  // "По умолчанию предлагать": Да / Нет (RDf)
    QCheckBox* Check3;         // show what is taken when choosing a workload row (ShZ)
    QCheckBox* Check8;         // underline the lessons of a selected cell (ShU)
    QCheckBox* Check7;         // quick search in drop-down lists (ShC)
    QCheckBox* Check4;         // ask the reasons of bans, for the time sheet (PrZap)
    QCheckBox* Check9;         // enter hours in the main timetable (NO_CALC)
    QCheckBox* Check12;        // convert the lesson plan to the cycle's weeks on import (FrmSprav_chk2)
    // Institution
    QLineEdit* Text6;      // the institution's name (NAIM)
    QLineEdit* Text10;     // its address (ADR)
    QLineEdit* Text5[4];   // head's post and name, responsible person's post and name (DIR_D, DIR_FIO, OTV_D, OTV_FIO)
    QCheckBox* Check5[2];  // print the head's approval, print the responsible person's signature (DIR_P, OTV_P)
    QCheckBox* Check6[2];  // print lesson times (TIME_P), drop empty rows (DEL_STR)
    QSpinBox* Text7;       // sections across a day sheet (RD_SC), UpDown7
    // Network
    QLineEdit* login;
    QLineEdit* pass;
    QLineEdit* puttserv;
    QSpinBox* timeout;  // «Время ожидания, сек.»: the update service's answer, 1 to 3600 seconds
    // The support letter's outgoing mail and the remote-access instructions page.
    QLineEdit* mailServer;
    QSpinBox* mailPort;
    QLineEdit* mailSender;
    QLineEdit* mailPassword;
    // The two passwords as the dialog showed them: one the user left alone is not written again (a stored password
    // that cannot be read back here would otherwise be replaced by the empty field).
    QString passShown_, mailPasswordShown_;
    QLineEdit* supportAddress;
    QLineEdit* helpPage;

    QPushButton* cmdOK;
    QPushButton* cmdCancel;
    QPushButton* cmdApply;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;
    void showEvent(QShowEvent* event) override;

private:
    // The pages' controls, each page laid out in its own.
    void buildGeneralPage();
    void buildTimetablePage();
    void buildInterfacePage();
    void buildInstitutionPage();
    void buildNetworkPage();
    // Gives every page the room the fullest one needs at this desktop's fonts and stands the buttons beneath.
    void fitPages();
    void UpDown1_Change();
    void UpDown2_Change();
    bool handleKey(QKeyEvent* e);

    // The OK pass's steps, page by page (cmdOK_Click runs them in this order on one pending edit of the settings row).
    struct OkPass;
    void saveNetworkPage();
    void storeStudyPeriod(OkPass& p);
    void saveDisplayChoices(OkPass& p);
    bool storeLessonGrid(OkPass& p);
    void storePlacement(OkPass& p);
    void storeRemainingValues(OkPass& p);

    // While the dialog fills its controls the spinners' coupling stays quiet: loading sets every limit itself.
    bool loading_ = false;
};

// Opens the settings dialog modally for the window named `caller` ("" for the main window and start-up),
// at tab `tab` when it is above 0.
void ShowOptions(const QString& caller = QString(), int tab = 0);

// Start-up, after the database is open and before the main window, when the user asked for it (per-user
// RD_Dial 1; start-up reads that setting): the settings dialog with no calling window.
void ShowOptionsAtStartup();

// The count of main-timetable lessons of version `veros` that a cycle of `weeks` weeks would hide: those after
// the last day (a Sunday) of week `weeks` of the main-timetable calendar.
QString HiddenLessonsSql(int veros, int weeks);
