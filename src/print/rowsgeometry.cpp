// The arithmetic of the prints with the objects as rows (main timetable, two-week form, current timetable with
// dates across): blocks, captions and the cell of a lesson. The sheets are written in rowsprint and the forms.
#include "rowsgeometry.h"

#include <algorithm>

#include "gridgeometry.h"
#include "printchoice.h"

// A cycle of one week needs no week caption, so the text is empty whatever k is.
QString OsnGeometry::weekCaption(int k) const {
    if (kolNed <= 1) return {};
    return QStringLiteral("Н е д е л я   ") + QString::number(k);
}

QList<int> OsnGeometry::zeroWidthColumns() const {
    QList<int> cols;
    // The loop includes D() itself, giving one column more than there are day blocks: W = 5 and
    // D() = 2 yield 5, 10 and 15.
    for (int m = 0; m <= D(); ++m) cols << 5 + W * m;
    return cols;
}

// Blocks count from 1, and 0 means the date has none: before the cycle, after it, or on a weekday
// beyond the study days. With six study days, Tuesday of week 2 is 8 days on and gives 1 * 6 + 2 =
// 8.
int OsnGeometry::dayBlock(const QDate& ref) const {
    const qint64 days = kReferenceMonday.daysTo(ref);
    if (days < 0 || days >= 7 * qint64(kolNed)) return 0;
    const int weekday = int(days % 7) + 1;
    if (weekday > kolDn) return 0;
    return int(days / 7) * kolDn + weekday;
}

OsnGeometry OsnFrame(int kolNed, int kolDn, int kolPgr, bool classrooms, int maxUr, bool hasZero) {
    OsnGeometry g;
    g.kolNed = std::max(kolNed, 1);
    g.kolDn = std::clamp(kolDn, 1, 7);
    g.W = classrooms ? 5 : 2 * kolPgr + 1;
    g.H = std::max(maxUr, 4);
    g.Z = hasZero ? 1 : 0;
    return g;
}

// A whole group at c = 5 with two subgroups and W = 5 has its subject in 5 to 7, room in 8 and
// teacher in 5 to 8. Subgroup 2 takes 7 and 8 without merges. For classrooms the subgroup is
// ignored.
RowLessonCells RowLessonPlace(int c, int W, int kolPgr, int subgroup, bool classrooms) {
    RowLessonCells p;
    if (classrooms || subgroup <= 0) {
        p.subject = c;
        p.teacher = c;
        p.room = classrooms ? c + 3 : c + 2 * kolPgr - 1;
        p.mergeUpper = c + W - 3;
        p.mergeLower = c + W - 2;
        return p;
    }
    p.subject = c + 2 * subgroup - 2;
    p.teacher = p.subject;
    p.room = p.subject + 1;
    return p;
}

TwoWeekGeometry TwoWeekFrame(int kolPgr, int maxUr, bool hasZero) {
    TwoWeekGeometry g;
    g.P = std::max(kolPgr, 1);
    g.M = std::max(maxUr, 4);
    g.Z = hasZero ? 1 : 0;
    return g;
}

// Unlike RowLessonPlace, the block has no spare column at its end: the room sits in its last one,
// c + B - 1.
RowLessonCells TwoWeekLessonPlace(int c, int B, int subgroup) {
    RowLessonCells p;
    if (subgroup <= 0) {
        p.subject = c;
        p.teacher = c;
        p.room = c + B - 1;
        p.mergeUpper = c + B - 2;
        p.mergeLower = c + B - 1;
        return p;
    }
    p.subject = c + 2 * (subgroup - 1);
    p.teacher = p.subject;
    p.room = p.subject + 1;
    return p;
}

QList<QDate> OsnTekGeometry::studyDates() const {
    QList<QDate> dates;
    for (int k = 0; k < D; ++k) {
        const QDate d = start.addDays(k);
        if (d.dayOfWeek() <= kolDn) dates << d;
    }
    return dates;
}

QString OsnTekGeometry::dateCondition() const { return DateCondition(start, end(), D != 1); }

OsnTekGeometry OsnTekFrame(const PrintChoice& c, int kolDn, int kolPgr) {
    OsnTekGeometry g;
    g.W = c.PrnTip == 2 ? 5 : 2 * kolPgr + 1;
    g.kolDn = kolDn;
    // Period 0 is one day and 1 a study week; otherwise the stored count of calendar days applies,
    // with a negative one read as 0. A week starts on its Monday: from a Thursday the date moves
    // by 1 - 4 = -3 days.
    g.D = c.PrnPer == 0 ? 1 : c.PrnPer == 1 ? kolDn : std::max(int(StoredNumber(c.days)), 0);
    g.start = c.PrnPer == 1 ? c.date.addDays(1 - c.date.dayOfWeek()) : c.date;
    return g;
}
