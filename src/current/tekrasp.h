#pragma once
// Creating and deleting the current timetable: the dated timetable of a period derived from a
// main-timetable project, written with its change-journal rows. Each command runs in one
// transaction: a failure leaves the lessons, the journal and the settings as they were.
#include <QDate>
#include <functional>

// The start-up entry: project 1 from its first week over its whole period, bans copied, no
// questions and no progress display. Runs only when the 14th flag of the per-user CreateBD is "1".
void CreateTekRasp();

// What the current-timetable window hands to the commands, and how it hears of their progress.
struct TekRaspRequest {
    int project = 0;           // P; below 1 is taken as 1
    double startWeek = 1;      // S as typed (rounded)
    QDate from, to;            // A, B
    std::function<void(int value, int maximum)> progress;  // the window's progress bar
    std::function<void()> weekOffset;                      // the window's StoreWeekOffset
    std::function<void()> tickActive;                      // ticks "Действует"
    std::function<void()> openProjects;                    // the projects reference book
};

// The dialog entry: the checks, the three questions, the copy, the totals and the final message.
// Returns true when the current timetable was created; `diskFull`, when given, says whether it failed because the
// disk of the database file had no room for it.
bool CreateTekRaspForPeriod(const TekRaspRequest& request, bool* diskFull = nullptr);

// Deletes the current timetable of from..to after the questions; automatic lessons, lessons by
// hand and bans as the user answers. Returns true when the command ran to its end; `diskFull` as above.
bool DelTekRasp(const QDate& from, const QDate& to, const std::function<void(int, int)>& progress = {},
                bool* diskFull = nullptr);

// The overlap test between active projects: false when another active project shares a day with
// `project` (`other` then names it) or when the project does not exist.
bool FindActiveProject(int project, int& other);

// The warning that the project cannot be put in effect because it shares days with active project `other`, `tail`
// after it. Nothing when `other` names no project: a project not found FindActiveProject has told of itself, and the
// warning would have the user believe it overlaps a project 0.
void WarnActiveProjectOverlap(int other, const QString& tail = QString());

// Stores the settings row's week offset RASP.FW so that the period's first day falls on the chosen
// start week, and rebuilds the days off when the period reaches beyond their range.
void StoreWeekOffset(double startWeek, const QDate& first, const QDate& last);

// Tells the user that the start week ("Начать с недели") is past the main timetable's weeks.
void WarnStartWeekPastCycle();

// The workload norm in lessons: CHSEM / MNJ rounded up (CHSEM rounded half to even first).
int LessonNorm(double chsem, int mnj);
