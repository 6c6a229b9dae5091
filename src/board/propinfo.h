#pragma once
// What the lesson information window shows, read without the window: the lesson of a board cell with the plan
// and fact figures of its workload, and the figures of its teacher, group and classroom (or of the column's
// object when the cell is empty). A label the reading cannot fill keeps its design text, as the window shows it.
#include <QDate>
#include <QString>
#include <array>
#include <map>

namespace board {

// One tab: its three frames (the object, "Основное расписание", "Текущее расписание") and its value labels by
// their index (L3 on the lesson tab, L0, L1, L2 on the teacher, group and classroom tabs).
struct PropPage {
    std::array<bool, 3> frameVisible{true, true, true};
    std::array<QString, 3> frameCaption;
    std::map<int, QString> value;
};

struct PropInfo {
    bool shown = true;             // false when the cell's lesson no longer exists: the window is not shown
    QString title;                 // "Информация на <date> г."
    std::array<qint32, 4> keys{};  // 0 teacher, 1 group, 2 classroom, 3 classroom type
    QDate workingDate;
    QDate windowFirst, windowLast;  // the week cycle around the working date that the object tabs count
    std::array<PropPage, 4> page;   // 0 lesson, 1 teacher, 2 group, 3 classroom
    // The captions that name the cycle's weeks: "План в 2 нед.:", "Факт в 2 нед.:", "Факт в 2 нед., час.:".
    QString planCaption, factCaption, factHoursCaption;
};

// The design texts of every page, as the window shows them before anything is read.
PropInfo PropDesign();

// Reads everything for the hand-over values: the lesson `propId` (below 1: none, then the object `propIdn` of
// the column's kind `propCm`), the board's timetable (`mainTimetable`) and the week number it shows (`nedel`).
// `onBoard` is false when the main window's active child is not a board: only the frame of the window is set.
PropInfo LoadPropInfo(qint32 propId, int propCm, qint32 propIdn, bool mainTimetable, const QString& nedel,
                      bool onBoard = true);

}  // namespace board
