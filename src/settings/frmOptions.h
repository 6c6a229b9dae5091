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
    QDateEdit* DT0;
    QRadioButton* Op1[3];
    QCheckBox* Ch1[4];
    QDateEdit* DT1[2];
    QSpinBox* Text12;  // lesson length, with its spinner UpDown9
    QSpinBox* Text1;   // lessons per day, UpDown1
    // Timetable
    QSpinBox* Text11;  // weeks, UpDown8
    QRadioButton* Option3[3];
    QSpinBox* Text2;  // first lesson of automatic placement, UpDown2
    QSpinBox* Text3;  // last lesson of automatic placement, UpDown3
    QCheckBox* Check1;
    QSpinBox* Text4;  // subgroups, UpDown4
    QComboBox* Combo1;
    QRadioButton* Option1[2];
    QCheckBox* Check14;
    QCheckBox* Check13;
    // Interface
    QCheckBox* Check2[7];
    QRadioButton* Option4[2];
    QCheckBox* Check3;
    QCheckBox* Check8;
    QCheckBox* Check7;
    QCheckBox* Check4;
    QCheckBox* Check9;
    QCheckBox* Check12;
    // Institution
    QLineEdit* Text6;
    QLineEdit* Text10;
    QLineEdit* Text5[4];
    QCheckBox* Check5[2];
    QCheckBox* Check6[2];
    QSpinBox* Text7;  // sections across a day sheet, UpDown7
    // Network
    QLineEdit* login;
    QLineEdit* pass;
    QLineEdit* puttserv;
    QLineEdit* timeout;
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
