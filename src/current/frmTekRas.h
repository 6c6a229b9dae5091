#pragma once
// The current-timetable window: choose the main-timetable project that drives the current timetable,
// its active flag and start week, the period, and create or delete the current timetable of that
// period. Shown without waiting; one instance.
#include <QDate>
#include <QWidget>
#include <functional>

#include "shell/restorableview.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

class frmTekRas : public QWidget, public RestorableView {
    Q_OBJECT
public:
    explicit frmTekRas(QWidget* parent = nullptr);

    // The main window's services the window calls: the projects reference book and the compaction
    // command. Set once by the main window.
    static inline std::function<void()> openProjects;
    static inline std::function<void()> compactDatabase;
    // Fills the open timetable boards again from the database.
    static inline std::function<void()> refreshBoards;

    // Shows the one window, creating it when needed.
    static frmTekRas* Open(QWidget* parent = nullptr);

    void Form_Activate();
    void Cm1_Click();
    void Command1_Click(int index);
    void OKButton_Click();
    void StoreWeekOffset();
    // Whether the start week in its box is one the arrows offer; tells the user and keeps the keyboard there if not.
    bool startWeekTaken();

    int chosenProject() const { return project_; }

    QComboBox* Cm1;            // the main-timetable project
    QPushButton* Command4;     // "Проекты"
    QCheckBox* Check1;         // "Действует"
    QLabel* Label1;            // "Начать с недели: "
    QLineEdit* Text11;         // the start week
    QSpinBox* UpDown8;         // the start week's arrows
    QDateEdit* DTPicker1[2];   // the period: "с" and "по"
    QPushButton* Command1[2];  // "Создать текущее расписание", "Удалить …"
    QProgressBar* PBar1;       // the progress of the two commands
    QPushButton* Комманда2;    // "Помощь"
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void progress(int value, int maximum);
    int project_ = 0;
};
