// The problem list's and substitution journal's rules free of windows and of the database: the placement checks of
// a lesson, the pairing of main and current lessons, a board's hand-over values for a row, and the frame's small
// rules. Reading the lessons is journalqueries.cpp.
#include "journalrules.h"

#include <QHash>
#include <algorithm>
#include <array>

#include "platform/compat/vb.h"

// ---- Problem list ----

namespace {

// Turns plain values into list rows, captions, dates and board positions; apart from the
// activation throttle, which remembers its last refresh, nothing is kept between calls.
// CheckLesson runs one lesson through fixed tests, taking bans from findBan and their wording from
// reasonText. PairSubstitutions walks a day's records once, collecting them in a SlotTable that is
// emptied into rows whenever a lesson closes, so its result depends on the records' order.
// OpenDocAtRowValues packs a row's day, lesson and subgroup into one cell number.
const QColor kBlue(0, 0, 255), kViolet(176, 96, 176), kRed(255, 0, 0);

// The first ban of the day on the object at the lesson (or for the whole day); an object id of 0 never
// matches.
const ProbBan* findBan(const QList<ProbBan>& bans, qint32 ProbBan::*field, qint32 id, int ur) {
    // A ban's unset fields stay 0, so without this guard a group's ban would also match a lesson
    // that has no classroom.
    if (id <= 0) return nullptr;
    for (const ProbBan& b : bans)
        if (b.*field == id && (b.ur == ur || b.ur == 255)) return &b;
    return nullptr;
}

QString reasonText(const ProbBan& ban, const ReasonName& reason) {
    if (ban.idi == 0) return QStringLiteral("Причина не указана");
    return reason ? reason(ban.idi) : QString();
}

}  // namespace

QList<ProblemRow> CheckLesson(const ProbLesson& l, const QList<ProbBan>& bans, const ReasonName& reason) {
    QList<ProblemRow> out;
    const auto add = [&](int kind, const QString& text, const QColor& color) {
        out.append(ProblemRow{kind, text, color, l.cells});
    };
    if (l.kaudi.isEmpty()) {
        add(1, QStringLiteral("Занятие вне аудитории"), kBlue);
    } else {
        // Zero means the workload demands nothing. This check and the next are independent, so one
        // lesson can give both rows.
        if (l.nagrIda > 0 && l.ida != l.nagrIda) add(2, QStringLiteral("Занятие не в обязательной аудитории"), {});
        if (l.nagrIdt > 0 && l.kaudIdt != l.nagrIdt) add(3, QStringLiteral("Занятие в аудитории другого типа"), {});
    }
    if (l.more) add(4, QStringLiteral("Занятие превышает норму по нагрузке"), kViolet);
    if (bans.isEmpty()) return out;
    if (const ProbBan* b = findBan(bans, &ProbBan::idg, l.idg, l.ur))
        add(5, QStringLiteral("Запрет у группы: ") + reasonText(*b, reason), kRed);
    if (const ProbBan* b = findBan(bans, &ProbBan::idp, l.idp, l.ur))
        add(6, QStringLiteral("Запрет у преподавателя: ") + reasonText(*b, reason), kRed);
    if (const ProbBan* b = findBan(bans, &ProbBan::ida, l.ida, l.ur))
        add(7, QStringLiteral("Запрет у аудитории: ") + reasonText(*b, reason), kRed);
    return out;
}

// ---- Substitution journal ----

namespace {

// Holds one slot per subgroup plus slot 0, so kolPgr 2 gives slots 0..2.
struct SlotTable {
    explicit SlotTable(int kolPgr) : slotList(std::max(kolPgr, 0) + 1) {}
    QList<std::array<ZamSide, 2>> slotList;  // [subgroup][0 main, 1 current]
    bool seen[2] = {false, false};
    void clear() {
        for (auto& s : slotList) s = {};
        seen[0] = seen[1] = false;
    }
};

// Only the ids count: differing names alone give no row, and a slot empty on both sides compares
// equal and is skipped.
bool sameKeys(const ZamSide& a, const ZamSide& b) { return a.idp == b.idp && a.idd == b.idd && a.ida == b.ida; }

}  // namespace

// Within a lesson the records must alternate between main and current. Main 1, current 1, main 2,
// current 2 gather in one table, while two mains in a row flush the first against an empty current
// side.
QList<ZamRow> PairSubstitutions(const QList<ZamRecord>& records, int kolPgr) {
    QList<ZamRow> out;
    const int top = std::max(kolPgr, 0);
    SlotTable table(top);
    int prevSide = 0;  // 0 main, 1 current
    qint32 prevIdg = 0;
    int prevUr = 0;
    QString group;

    const auto flush = [&] {
        for (int s = 0; s <= top; ++s) {
            const ZamSide& m = table.slotList[s][0];
            const ZamSide& c = table.slotList[s][1];
            if (!sameKeys(m, c)) out.append(ZamRow{group, prevUr, s, m, c});
        }
        table.clear();
    };

    for (const ZamRecord& r : records) {
        const int side = r.idr > 0 ? 0 : 1;
        // A different side for another group or lesson, or two rows of one side in succession, close the
        // lessons collected so far.
        if (prevIdg > 0 && (side == prevSide || r.idg != prevIdg || r.ur != prevUr)) flush();
        const int sub = std::clamp(r.idgg, 0, top);
        // These move on only after the flush above, which labels its rows with the previous lesson
        // number and group.
        prevSide = side;
        prevIdg = r.idg;
        prevUr = r.ur;
        table.slotList[sub][side] = ZamSide{r.idp, r.idd, r.ida, r.teacher, r.subject, r.room};
        group = r.group;
        table.seen[side] = true;
    }
    // No later record closes the last lesson, so it is flushed here.
    if ((table.seen[0] || table.seen[1]) && prevIdg > 0) flush();
    return out;
}

QString WeekdayAbbr(const QDate& d) {
    static const char* const names[] = {"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"};
    // An invalid date has weekday 0, which would index before the array.
    if (!d.isValid()) return {};
    return QString::fromUtf8(names[d.dayOfWeek() - 1]);
}

QString ZamCaption(const QDate& first, const QDate& last, int kolNed, int week) {
    const QString f = first.toString(QStringLiteral("dd.MM.yyyy"));
    if (first == last) {
        QString weekPart;
        if (kolNed > 1) weekPart = QStringLiteral(" Неделя: ") + QString::number(week);
        return QStringLiteral("Журнал замен занятий за ") + f + QStringLiteral(" г. ") + weekPart + QStringLiteral(".");
    }
    return QStringLiteral("Журнал замен занятий с ") + f + QStringLiteral(" г. по ") +
           last.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" г.");
}

void FollowPeriod(QDate& first, QDate& last, int changed) {
    if (last >= first) return;
    if (changed == 0)
        last = first;
    else
        first = last;
}

// ---- Frame ----

QDate ClampMainDate(const QDate& d, int kolNed) {
    // With kolNed 2 the last day is 13 days after the first, 19.09.1999; a count below 1 is taken
    // as one week.
    const QDate lastDay = kMainCycleDay0.addDays(7 * std::max(kolNed, 1) - 1);
    if (!d.isValid() || d < kMainCycleDay0) return kMainCycleDay0;
    return d > lastDay ? lastDay : d;
}

// The 1900 start lets the first activation refresh under any present-day clock.
ActivationThrottle::ActivationThrottle(Clock clock, bool dateOnly)
    : clock_(std::move(clock)), dateOnly_(dateOnly), last_(QDate(1900, 1, 1), QTime(0, 0)) {}

bool ActivationThrottle::activate() {
    QDateTime now = clock_ ? clock_() : QDateTime::currentDateTime();
    if (dateOnly_) now = QDateTime(now.date(), QTime(0, 0));
    // Testing both directions lets a clock set back refresh too. A refused activation leaves last_
    // alone, so frequent activations cannot postpone the next refresh.
    if (last_.secsTo(now) < 1 && last_.secsTo(now) > -1) return false;
    last_ = now;
    return true;
}

// ---- Opening a board at a row ----

HandOver OpenDocAtRowValues(const HandOverInput& in) {
    HandOver h;
    int first = in.urCur;
    int cell = 0;
    if (in.hasRows) {
        h.listIndex = in.groupIndex;
        int lesson = int(vb::RoundHalfEven(vb::Val(in.lessonCell)));
        if (lesson < 1) lesson = 1;
        if (lesson > in.kolUr) lesson = in.kolUr;
        bool ok = false;
        int sub = int(vb::RoundHalfEven(in.subgroupCell.trimmed().toDouble(&ok)));
        if (!ok) sub = 0;
        int subIndex = sub > 0 ? sub - 1 : 0;
        // A subgroup beyond kolPgr falls back to the first column, not the last.
        if (subIndex > in.kolPgr - 1) subIndex = 0;
        if (lesson < first) first = lesson;
        // Scrolls just far enough to show the lesson: with urCur 1, urVid 4 and lesson 6, first
        // becomes 3, and subgroup 2 gives cell 31.
        if (first + in.urVid - 1 < lesson) first = lesson - in.urVid + 1;
        cell = (lesson - first) * 10 + subIndex;
    }
    int s = 0;
    if (in.problemList && in.mainMode) {
        // The board's first day goes no later than the last week's Tuesday; later dates move into
        // day columns instead. With kolNed 1, 09.09.1999 gives column 2 and curData 07.09.1999, so
        // cell 31 becomes nv 231.
        const QDate lastTuesday = kMainCycleDay0.addDays(7 * (in.kolNed - 1) + 1);
        s = std::max<qint64>(lastTuesday.daysTo(in.date), 0);
    }
    h.dayColumn = s;
    h.curData = in.date.addDays(-s);
    h.osn = in.problemList && in.mainMode ? QStringLiteral("True") : QStringLiteral("False");
    if (in.hasRows) h.nv = s * 100 + cell;
    h.urCur = first;
    if (in.problemList) h.urVid = in.urVid;
    return h;
}

// ---- Column sort ----

int ProbSortKind(int column) { return column == 2 || column == 3 ? 1 : 0; }

// Columns without a case take kind 0.
int ZamSortKind(int column) {
    switch (column) {
        case 1: return 2;
        case 3: return 3;
        case 2:
        case 5:
        case 6:
        case 10: return 1;
        default: return 0;
    }
}
