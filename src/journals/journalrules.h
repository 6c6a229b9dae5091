#pragma once
// The arithmetic of the problem list and the substitution journal, free of windows and of the database:
// the seven placement checks of one lesson, the pairing of a day's main and current lessons into journal
// rows, the hand-over values that open a board at a journal row, and the small rules of the journal
// windows' frame (the main-timetable date range, the activation throttle, the period's two dates).
#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// ---- Problem list ----

// One lesson of the examined day as the checks need it. `cells` are the texts of sub-items 1..6:
// group, lesson number, subgroup, subject, teacher, classroom.
struct ProbLesson {
    qint32 idg = 0, idp = 0, ida = 0;
    int ur = 0;
    QString kaudi;       // the classroom's name; empty when the lesson has none
    qint32 nagrIda = 0;  // the workload row's mandatory classroom (0: none or no workload row)
    qint32 nagrIdt = 0;  // the workload row's required classroom type
    qint32 kaudIdt = 0;  // the type of the lesson's classroom
    bool more = false;   // beyond the workload's norm
    QStringList cells;
};

// One ban of the examined day (UR 255: the whole day).
struct ProbBan {
    qint32 idg = 0, idp = 0, ida = 0;
    int ur = 0;
    qint32 idi = 0;  // the reason; 0 none given
};

// One row of the problem list. An invalid colour means the list's default.
struct ProblemRow {
    int kind = 0;  // 1..7
    QString text;
    QColor color;
    QStringList cells;
};

// The name of a reason by its number; the empty text when there is no such reason.
using ReasonName = std::function<QString(qint32)>;

// The rows one lesson gives, in the order of the checks: no classroom, not the mandatory classroom,
// classroom of another type, beyond the norm, then a ban of the group, the teacher, the classroom.
QList<ProblemRow> CheckLesson(const ProbLesson& lesson, const QList<ProbBan>& bans, const ReasonName& reason);

// ---- Substitution journal ----

// One record of a day's lessons, main (IDR > 0) or current (IDR 0), in the query's order.
struct ZamRecord {
    qint32 idr = 0, idg = 0;
    int ur = 0, idgg = 0;
    qint32 idp = 0, idd = 0, ida = 0;
    QString teacher, subject, room, group;
};

struct ZamSide {
    qint32 idp = 0, idd = 0, ida = 0;
    QString teacher, subject, room;
};

// One journal row of a day: a subgroup slot whose main and current lessons differ.
struct ZamRow {
    QString group;
    int ur = 0;
    int subgroup = 0;
    ZamSide main, current;
};

// Pairs the records of one day: a main lesson with the current lesson of the same group, lesson number
// and subgroup; every slot whose teacher, subject or classroom differs gives a row. Subgroups above
// kolPgr are compared in slot kolPgr.
QList<ZamRow> PairSubstitutions(const QList<ZamRecord>& records, int kolPgr);

// The weekday abbreviation ("Пн" .. "Вс").
QString WeekdayAbbr(const QDate& d);

// The window caption for the period: "Журнал замен занятий за 05.03.2024 г.  Неделя: 2." for one day,
// "Журнал замен занятий с 01.03.2024 г. по 05.03.2024 г." for several.
QString ZamCaption(const QDate& first, const QDate& last, int kolNed, int week);

// The period after a change of one of its dates (0 the first, 1 the last): the other date follows so that
// the last day is never before the first.
void FollowPeriod(QDate& first, QDate& last, int changed);

// ---- Frame ----

// One header click on a journal's list: the sub-item it sorted by and its direction.
struct JournalSort {
    int column = 0;
    bool descending = false;
};

// Monday 6 September 1999: the first day of the main-timetable calendar.
inline const QDate kMainCycleDay0(1999, 9, 6);

// A date of the main-timetable calendar kept inside the cycle of kolNed weeks.
QDate ClampMainDate(const QDate& d, int kolNed);

// Refresh on activation at most once a second (or, date only, once a calendar day). The clock is injected.
class ActivationThrottle {
public:
    using Clock = std::function<QDateTime()>;
    explicit ActivationThrottle(Clock clock, bool dateOnly = false);
    // True when this activation is to refresh the list; it then counts as the last refresh.
    bool activate();

private:
    Clock clock_;
    bool dateOnly_;
    QDateTime last_;
};

// ---- Opening a board at a row ----

struct HandOverInput {
    bool hasRows = false;
    std::optional<int> groupIndex;  // the group's position in the board's list; none when not found
    QString lessonCell, subgroupCell;
    QDate date;                // the row's date (problem list: its date control)
    bool problemList = true;   // false: the substitution journal
    bool mainMode = false;     // problem list only
    int urCur = 1, urVid = 4;  // the board's stored first visible lesson row and row count
    int kolUr = 8, kolPgr = 2, kolNed = 1;
};

// The per-user keys a board reads when it loads; a key left unset is not written.
struct HandOver {
    std::optional<int> listIndex;
    std::optional<int> nv;
    std::optional<int> urVid;
    int urCur = 1;
    QString osn;
    QString hrono = QStringLiteral("True");
    QString tip = QStringLiteral("1");
    QDate curData;
    int dayColumn = 0;
};

HandOver OpenDocAtRowValues(const HandOverInput& in);

// ---- Column sort ----

// The sort kind (SortKind of reportlist.h) of a column of the problem list and of the substitution journal.
int ProbSortKind(int column);
int ZamSortKind(int column);
