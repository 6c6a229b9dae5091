#pragma once
// "Информация на <date> г.": the board's selected cell in four tabs, read-only: the lesson with its workload's
// plan and fact figures, then its teacher, group and classroom (or the column's object when the cell is empty).
// The board sets PropID, PropCm and PropIDN and opens it with ShowProp.
#include <QDialog>
#include <array>
#include <map>

#include "board/propinfo.h"

class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

class frmProp : public QDialog {
    Q_OBJECT
public:
    explicit frmProp(QWidget* parent = nullptr);

    // Set by the board before loading: its timetable and the week number its column shows.
    bool Основное = false;
    QString nedel;

    QTabWidget* tbsOptions = nullptr;
    // Pages 0 lesson, 1 teacher, 2 group, 3 classroom: their three frames and their value labels by index.
    std::array<std::array<QGroupBox*, 3>, 4> fr{};
    std::array<std::map<int, QLabel*>, 4> values;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdApply = nullptr;

    // Reads everything for the hand-over values; false when the cell's lesson is gone and the window is not to
    // be shown. `onBoard`: the main window's active child is a board (otherwise only the title is set).
    bool Form_Load(bool onBoard);
    void showInfo(const board::PropInfo& info);
    // Ctrl+Tab (key 9 with Ctrl) selects the next tab, the first after the last; F1 (112) opens the manual.
    // A handled key is set to 0.
    void Form_KeyDown(int& keyCode, int shift);

private:
    std::vector<QLabel*> planCaptions_, factCaptions_, factHoursCaptions_;
};

// Opens the information window modally over `owner` for the hand-over values.
void ShowProp(QWidget* owner, bool mainTimetable, const QString& week);
