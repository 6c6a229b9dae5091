// The builder's availability step: the lists in search order, the open slots, the bans and the lessons
// the project already has.
#include <QHash>
#include <algorithm>
#include <cmath>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "planner/builder.h"
#include "planner/steps.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace planner {

namespace {

int number(const QVariant& v) { return static_cast<int>(vb::RoundHalfEven(vb::Val0(v))); }

// Every key of a reference book with the run's number for it, keys[n] numbered n (n = 1 .. count), 0 for a key the
// run did not number; a key that is not in the book is not in the map. The run's numbering is still in memory here:
// it reaches the file only after the counts that may refuse the run.
QHash<qint32, int> bookNumbers(const char* table, const char* key, const std::vector<qint32>& keys, size_t count) {
    QHash<qint32, int> numbered;
    numbered.reserve(static_cast<qsizetype>(count));
    for (size_t n = 1; n <= count && n < keys.size(); ++n) numbered.insert(keys[n], static_cast<int>(n));
    QHash<qint32, int> out;
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT %1 FROM %2;").arg(QString::fromLatin1(key), QString::fromLatin1(table)),
        dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        const int k = number(rs->value(0));
        out.insert(k, numbered.value(k, 0));
    }
    return out;
}

// Day n of the reference cycle for a date (the cycle's study days numbered week by week), 0 outside it or on a day
// off.
int cycleDay(double date) {
    const double first = vb::kMainCycleStart, last = first + 7.0 * KolNed - 1;
    if (date < first || date > last) return 0;
    const int offset = static_cast<int>(date - first), weekday = offset % 7 + 1;
    return weekday > KolDn ? 0 : offset / 7 * KolDn + weekday;
}

// The group's and the teacher's lists of items, each group's in search order.
void makeLists(WorkData& d) {
    for (int i = 1; i <= d.ItemCount; ++i) {
        const int g = d.Items(ItemGroup, i), p = d.Items(ItemTeacher, i);
        if (g > 0) d.GroupItems(g, ++d.GroupItems(g, 0)) = i;
        if (p > 0) d.TeacherItems(p, ++d.TeacherItems(p, 0)) = i;
    }
    for (int g = 1; g <= d.GroupCount; ++g) OrderGroupList(d, g);
}

void openEverySlot(WorkData& d, int H) {
    for (int h = 1; h <= H; ++h) {
        for (int p = 1; p <= d.TeacherCount; ++p) d.TeacherOpen(p, h) = 1;
        for (int a = 1; a <= d.RoomCount; ++a) d.RoomOpen(a, h) = 1;
        for (int g = 1; g <= d.GroupCount; ++g) d.GroupOpen(g, h) = 1;
    }
}

// The run's number n of each key keys[n].
QHash<qint32, int> runNumbers(const std::vector<qint32>& keys) {
    QHash<qint32, int> out;
    out.reserve(static_cast<qsizetype>(keys.size()));
    for (size_t n = 1; n < keys.size(); ++n) out.insert(keys[n], static_cast<int>(n));
    return out;
}

// Bans: a whole-day ban (255) closes every lesson of automatic placement of its day. A ban of a teacher, group
// or classroom that the run does not number closes nothing, so the run's own numbers do here.
void closeBannedSlots(WorkData& d, const Geometry& geo) {
    const int L = geo.DayLessons, D = geo.CycleDays;
    const double first = vb::kMainCycleStart, last = first + 7.0 * KolNed - 1;
    const QHash<qint32, int> teachers = runNumbers(d.TeacherIDP), groups = runNumbers(d.GroupIDG),
                             rooms = runNumbers(d.RoomIDA);
    // Only the five columns the bans are read by, by position: a ban is a whole lesson row, and reading every
    // column of a thousand of them by name cost more than all the rest of this step.
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT UROKI.DAT, UROKI.UR, UROKI.IDP, UROKI.IDG, UROKI.IDA From UROKI "
                                               "WHERE (((UROKI.ZP)=True) AND ((UROKI.IDR)=?) AND "
                                               "((UROKI.DAT)>=? And (UROKI.DAT)<=?));"),
                                dao::dbOpenSnapshot, {OsnIDR, first, last});
    for (; !rs->Eof(); rs->MoveNext()) {
        const int day = cycleDay(vb::DaySerial(rs->value(0)));
        if (day < 1 || day > D) continue;
        const int u = number(rs->value(1));
        if (!((u >= AvtoUrS && u <= AvtoUrPo) || u == 255)) continue;
        const int from = u == 255 ? AvtoUrS : u, to = u == 255 ? AvtoUrPo : u;
        const int idp = number(rs->value(2)), idg = number(rs->value(3)), ida = number(rs->value(4));
        for (int n = from; n <= to; ++n) {
            const int h = (day - 1) * L + n - AvtoUrS + 1;
            if (idp > 0 && teachers.contains(idp)) d.TeacherOpen(teachers.value(idp), h) = 0;
            if (idg > 0 && groups.contains(idg)) d.GroupOpen(groups.value(idg), h) = 0;
            if (ida > 0 && rooms.contains(ida)) d.RoomOpen(rooms.value(ida), h) = 0;
        }
    }
}

// Parallel subgroups need group slots of their own where they outnumber their first-subgroup partner.
void addSubgroupDemand(WorkData& d) {
    for (int g = 1; g <= d.GroupCount; ++g) {
        const int n = d.GroupItems(g, 0);
        for (int k = 1; k <= n; ++k) {
            const int i = d.GroupItems(g, k);
            if (d.Items(ItemSubgroup, i) < 2) continue;
            int partner = 0;
            for (int j = 1; j <= n && partner == 0; ++j) {
                const int y = d.GroupItems(g, j);
                if (d.Items(ItemSubgroup, y) == 1 && d.mayPartner(y, i)) partner = y;
            }
            const int left = d.Items(ItemLeft, i);
            if (partner > 0) {
                if (left > d.Items(ItemLeft, partner))
                    d.GroupDemand[g] = std::min(d.GroupDemand[g] + left - d.Items(ItemLeft, partner), 255);
            } else {
                d.GroupDemand[g] = std::clamp(d.GroupDemand[g] + left, 0, 255);
            }
        }
    }
}

}  // namespace

// The project's lessons: kept where they are; when completing they count as placed. Each closes its slot to its
// teacher, group and classroom, and lowers what is left to place; a lesson the tables cannot take is named in
// the protocol.
struct Builder::ProjectLessons {
    explicit ProjectLessons(Builder& builder)
        : b(builder),
          d(builder.d_),
          teachers(bookNumbers("SPPREP", "IDP", d.TeacherIDP, d.TeacherIDP.size())),
          groups(bookNumbers("SPGRUP", "IDG", d.GroupIDG, d.GroupIDG.size())),
          rooms(bookNumbers("SPKAUD", "IDA", d.RoomIDA, d.RoomIDA.size())),
          completing(builder.DoSost_ == 1),
          items(bookNumbers("SPNAGR", "IDN", d.ItemIDN, static_cast<size_t>(std::max(builder.itemsNumbered_, 0)))) {}

    void read() {
        const double first = vb::kMainCycleStart, last = first + 7.0 * KolNed - 1;
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT UROKI.* From UROKI WHERE (((UROKI.DAT)>=? And "
                                                   "(UROKI.DAT)<=?) AND ((UROKI.IDR)=?) AND ((UROKI.ZP)=False));"),
                                    dao::dbOpenSnapshot, {first, std::max(d.ProjEnd, last), b.VerOsR_});
        for (; !rs->Eof(); rs->MoveNext()) take(*rs);
        if (outside)
            b.line(KolNed == 1 ? QStringLiteral("Имеются занятия, назначенные на 2-ю неделю основного расписания, но "
                                                "расписание составляется на одну неделю.")
                               : QStringLiteral("Имеются занятия основного расписания, назначенные за пределами "
                                                "периода основного расписания."));
    }

private:
    Builder& b;
    WorkData& d;
    const QHash<qint32, int> teachers, groups, rooms;
    const bool completing;
    const QHash<qint32, int> items;
    bool outside = false;  // a lesson on a study day outside the cycle

    // One lesson of the project.
    struct Lesson {
        double date;
        int day, ur, idg, idn, idp, ida;
    };

    void take(const dao::Recordset& rs) {
        const auto v = [&rs](const char* f) { return number(rs.value(QString::fromLatin1(f))); };
        const double date = vb::DaySerial(rs.value(QStringLiteral("DAT")));
        const Lesson l{date, cycleDay(date), v("UR"), v("IDG"), v("IDN"), v("IDP"), v("IDA")};
        const bool inCycle = l.day >= 1 && l.day <= b.geo_.CycleDays;
        if (!inCycle) offCycle(l);
        const bool inWindow = inCycle && l.ur >= AvtoUrS && l.ur <= AvtoUrPo;
        const int h = inWindow ? (l.day - 1) * b.geo_.DayLessons + l.ur - AvtoUrS + 1 : 0;
        const int g = group(l);
        const bool inScope = g > 0 && d.GroupInScope[g];
        const bool counts = completing && inScope, closes = (!inScope || completing) && inWindow;
        const int i = item(l);
        if (i > 0 && counts) {
            d.Items(ItemLeft, i) -= 1;
            if (inWindow) d.ItemDay(i, l.day) += 1;
        }
        const bool countsItem = i > 0 && counts && d.Items(ItemLeft, i) >= 0;
        if (const int p = teacher(l); p >= 0) {
            if (closes) d.TeacherOpen(p, h) = 0;
            if (countsItem && d.TeacherDemand[p] > 0) d.TeacherDemand[p] -= 1;
        }
        if (g > 0) {
            if (closes) d.GroupOpen(g, h) = 0;
            if (countsItem && d.Items(ItemSubgroup, i) < 2 && d.GroupDemand[g] > 0) d.GroupDemand[g] -= 1;
        }
        if (const int a = room(l); a >= 0) {
            if (closes) d.RoomOpen(a, h) = 0;
            if (countsItem && a > 0) {
                if (d.Items(ItemRoom, i) > 0 && d.RoomDemand[a] > 0) d.RoomDemand[a] -= 1;
                if (d.TypeDemand[d.RoomType[a]] > 0) d.TypeDemand[d.RoomType[a]] -= 1;
            }
        }
    }

    // A lesson outside the cycle: on a day off it is named, on a study day the closing line tells of it.
    void offCycle(const Lesson& l) {
        const double first = vb::kMainCycleStart;
        if (vb::WeekdayMon(vb::DateFromSerial(l.date)) > KolDn)
            b.line(QStringLiteral("В основном расписании обнаружен урок, назначенный в ") + DayName(l.date) + u' ' +
                   QString::number(static_cast<qint64>(std::floor((l.date - first) / 7)) + 1) +
                   QStringLiteral(" недели") + Term(QStringLiteral(" преподавателю ")) +
                   GetNaim(ListTeachers, l.idp).toString() + Term(QStringLiteral(" в группе ")) +
                   GetNaim(ListGroups, l.idg).toString() + u'.');
        else
            outside = true;
    }

    // The run's numbers of the lesson's group, item, teacher and classroom (0 for a key the run did not number),
    // after a protocol line where the lesson has none or the reference book does not hold it: then 0 for the group
    // and the item, -1 for the teacher and the classroom.
    int group(const Lesson& l) {
        if (l.idg <= 0)
            b.line(QStringLiteral("В основном расписании обнаружено занятие, в котором не указана группа."));
        else if (!groups.contains(l.idg))
            b.line(QStringLiteral("В основном расписании обнаружена группа, отсутствующая в справочнике."));
        else
            return groups.value(l.idg);
        return 0;
    }
    int item(const Lesson& l) {
        if (l.idn <= 0)
            b.line(QStringLiteral("В основном расписании обнаружено занятие, у которого не указан номер нагрузки."));
        else if (!items.contains(l.idn))
            b.line(QStringLiteral("В основном расписании обнаружено занятие, отсутствующий в справочнике нагрузки."));
        else
            return std::min(items.value(l.idn), d.ItemCount);
        return 0;
    }
    int teacher(const Lesson& l) {
        if (l.idp <= 0)
            b.line(QStringLiteral("В основном расписании обнаружено занятие, в котором не указан преподаватель."));
        else if (!teachers.contains(l.idp))
            b.line(QStringLiteral("В основном расписании обнаружен ") + Term(QStringLiteral("преподаватель")) +
                   QStringLiteral(", отсутствующий в справочнике."));
        else
            return teachers.value(l.idp);
        return -1;
    }
    int room(const Lesson& l) {
        if (l.ida <= 0)
            b.line(QStringLiteral("В основном расписании обнаружено занятие без аудитории: ") +
                   Term(QStringLiteral(" у преподавателя ")) + GetNaim(ListTeachers, l.idp).toString() +
                   QStringLiteral(" в группе ") + GetNaim(ListGroups, l.idg).toString() + u'.');
        else if (!rooms.contains(l.ida))
            b.line(QStringLiteral("В основном расписании обнаружена аудитория, отсутствующая в справочнике."));
        else
            return rooms.value(l.ida);
        return -1;
    }
};

void Builder::Availability() {
    makeLists(d_);
    openEverySlot(d_, geo_.CycleSlots);
    closeBannedSlots(d_, geo_);
    // A new timetable of every group keeps none of the project's lessons.
    if (DoSost_ != 1 && scope_.ScopeKind == 0) return;
    ProjectLessons(*this).read();
    addSubgroupDemand(d_);
    finishSurplusItems();
}

void Builder::finishSurplusItems() {
    for (int i = 1; i <= d_.ItemCount; ++i) {
        const int left = d_.Items(ItemLeft, i);
        if (left >= 0) continue;
        line(QStringLiteral("В основном расписании излишне назначена(ы) ") + QString::number(-left) +
             Term(QStringLiteral(" пара(ы) занятий ")) + Term(QStringLiteral(" преподавателю ")) +
             GetNaim(ListTeachers, d_.TeacherIDP[d_.Items(ItemTeacher, i)]).toString() + QStringLiteral(" в группе ") +
             GetNaim(ListGroups, d_.GroupIDG[d_.Items(ItemGroup, i)]).toString() +
             Term(QStringLiteral(", дисциплина ")) + GetNaim(ListSubjects, d_.Items(ItemSubject, i)).toString() + u'.');
        d_.Items(ItemLeft, i) = 0;
    }
}

}  // namespace planner
