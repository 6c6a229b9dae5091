#pragma once
// "Публикация веб-страниц": the choices of a publishing run (sections, site folder, encoding, lesson times and
// types, opening the site), the working date with its week of the cycle, and the run's log and progress. The
// choices are stored by a run only; a changed working date is stored 1800 ms after the last change, or at once
// when a run starts or the window closes before then.
#include <QDate>
#include <QString>

#include "shell/childwindow.h"

class LongCommand;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

class frmPrintW : public ChildWindow {
    Q_OBJECT
public:
    explicit frmPrintW(QWidget* parent = nullptr);

    QLabel* Метка2[1] = {};  // the week of the cycle of DTPicker1's date
    QDateEdit* DTPicker1;    // the working date
    QGroupBox* Frame4;       // "Публиковать расписание"
    QCheckBox* Check1[7] = {};  // [0..5] the sections "списки" to "журналы", [6] "открывать страницу"
    QPushButton* Command3;  // "Параметры...": the settings dialog at its network page
    QPushButton* Command2;  // "Время...": the lesson times' reference book
    QLabel* Label1;         // "Папка веб-сайта:"
    QLineEdit* Text1;       // the site folder ("www" when empty)
    QGroupBox* Frame1;      // "Дополнительные свойства"
    QLabel* Label2;         // "Кодировка файла:"
    QComboBox* Cm2;         // the encoding: Windows-1251 or UTF-8
    QCheckBox* Chk3[2] = {};  // "Выводить время занятий в расписание", "Тип занятий"
    QPlainTextEdit* Text2;  // the run's log
    QProgressBar* PBar1;    // the run's progress
    QPushButton* Command1;  // "Начать": the publishing run
    QPushButton* cmdApply;
    QPushButton* CancelButton;
    QTimer* Timer1;  // stores a changed working date 1800 ms after the last change

    // The working date shown by the picker.
    QDate WorkDate;

    // The publishing run.
    void Command1_Click();
    void bPrint_click() override { Command1_Click(); }
    void AddLog(const QString& line);

    void Form_Load();
    void Form_Resize();
    void DTPicker1_Change();
    void Timer1_Timer();
    void CancelButton_Click();
    void Command2_Click();
    void Command3_Click();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showWeek();
    // A date typed or changed and not yet stored is stored now.
    void takeDateChange();
    QString log_;
    LongCommand* busy_ = nullptr;  // the run going on, whose «Отмена» stops it
    bool placed_ = false;
};

// Registers the window under "frmPrintW" for the main window's command and tool bar key.
void InstallWeb();
