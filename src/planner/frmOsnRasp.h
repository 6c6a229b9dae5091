#pragma once
// The main-timetable window: choose the project that the rest of the program uses as the main timetable,
// compose, complete or delete its timetable for all groups or chosen specialties or groups, and follow a
// run's protocol. Shown without waiting; one instance. A run or a deletion happens inside the command's
// handler with the window's controls disabled; the window is the engines' host.
#include <QList>
#include <QWidget>
#include <functional>
#include <memory>

#include "planner/host.h"
#include "shell/restorableview.h"

namespace planner {
enum class RunEnd;
}

class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
namespace ui {
class ControlsOffWhileRunning;
}
class QPushButton;
class QRadioButton;

class frmOsnRasp : public QWidget, public planner::Host, public RestorableView {
    Q_OBJECT
public:
    explicit frmOsnRasp(QWidget* parent = nullptr);
    ~frmOsnRasp() override;
    void stepAside();  // leaves the main window's ownership for what it opens there

    // The main window's services the window calls, set once by the main window: the projects reference
    // book, the journal of unassigned lessons and the compaction command.
    static inline std::function<void()> openProjects;
    static inline std::function<void()> openUnassigned;
    static inline std::function<void()> compactDatabase;

    // Shows the one window, creating it when needed.
    static frmOsnRasp* Open(QWidget* parent = nullptr);
    static frmOsnRasp* openInstance();

    void Form_Load();
    void Form_Activate();
    void Cm1_Click();
    void Выбор_Click(int index);
    void cmdVib_Click();
    void Command1_Click(int index);
    void Command4_Click();
    void Options_Click();
    void OKButton_Click();

    // The engines' host: protocol lines go to Text2 and to OsnProtokol.
    void AddProtocolLine(const QString& line, int useTerm) override;

    // The builders and the deletion, run with the window's scope; the deletion says whether the disk had no room
    // for it.
    planner::RunEnd s3(int DoSost, int VerOsR);
    planner::RunEnd s3_old(int DoSost, int VerOsR);
    bool AskDelOsnRasp(const QString& project);
    int DelOsnRasp(int bansAnswer, bool automatic, bool byHand);

    // The project chosen, the groups the run covers, the run's protocol and its text window when it is open.
    QVariantMap viewState() const override;
    void restoreView(const QVariantMap& state) override;

    // "по всем группам", "по специальностям: …" or "по группам: …".
    QString scopeText() const;
    const planner::Scope& scope() const { return scope_; }
    qint32 voss = 0;  // the project selected in Cm1

    QLabel* Label1;          // "Проект основного расписания:"
    QComboBox* Cm1;          // the project to build
    QPushButton* Command2;   // "Проекты": the projects' reference book
    QGroupBox* Frame1;       // "Группы": the groups the run covers
    QRadioButton* Выбор[2];  // "Все", "Выбрать"
    QPushButton* cmdVib;     // "Выбрать...": the groups' chooser
    QPlainTextEdit* rtb1;    // the groups chosen, as text
    QPushButton* Command1[3];  // "Составить", "Досоставить", "Удалить основное расписание"
    QPlainTextEdit* Text2;  // the run's protocol as it goes
    QPushButton* Command4;  // "Открыть протокол"
    QPushButton* Command3;  // "Не назначено": the lessons left unplaced
    QPushButton* Options;
    QPushButton* Комманда2;  // "Помощь"
    QPushButton* OKButton;
    QPushButton* CancelButton;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool locked() const;  // RASP.LockOR: M1 shown when true
    void setBusy(bool busy);

    planner::Scope scope_;
    planner::Scope chosen_;  // what this window's chooser last gave back, taken again when "Выбрать" is chosen
    QString protocol_;       // Text2's text, lines ended by CR LF
    bool busy_ = false;
    // The controls switched off while a command runs; the keyboard goes back where it was when they come on again.
    std::shared_ptr<ui::ControlsOffWhileRunning> running_;
};

// Makes the main window's command "&Основное расписание..." open this window.
void InstallPlanner();
