#pragma once
// The about box: the program's title, version and purpose; "&System Info..." tells what the program runs on
// (the toolkit's and the database engine's versions and the operating system).
#include <QDialog>

class QLabel;
class QPushButton;

class frmAbout : public QDialog {
    Q_OBJECT
public:
    explicit frmAbout(QWidget* parent = nullptr);

    QLabel* picIcon;
    QLabel* lblTitle;
    QLabel* lblVersion;
    QLabel* lblDescription;
    QLabel* Label2;  // the Qt and SQLite versions the program runs with
    QPushButton* cmdOK;
    QPushButton* cmdSysInfo;

    void StartSysInfo();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// "Версия 7.0.12": the program's own version.
QString AboutVersionText();
// What the program runs on, one item a line: program, Qt, SQLite, operating system. Empty when it cannot
// be told.
QString SystemInfoText();
