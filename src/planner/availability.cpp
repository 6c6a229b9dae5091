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

}  // namespace

void Builder::Availability() {
    const int H = geo_.CycleSlots, L = geo_.DayLessons, D = geo_.CycleDays;
    // Lists.
    for (int i = 1; i <= d_.ItemCount; ++i) {
        const int g = d_.Items(ItemGroup, i), p = d_.Items(ItemTeacher, i);
        if (g > 0) d_.GroupItems(g, ++d_.GroupItems(g, 0)) = i;
        if (p > 0) d_.TeacherItems(p, ++d_.TeacherItems(p, 0)) = i;
    }
    for (int g = 1; g <= d_.GroupCount; ++g) OrderGroupList(d_, g);
    // Every slot open.
    for (int h = 1; h <= H; ++h) {
        for (int p = 1; p <= d_.TeacherCount; ++p) d_.TeacherOpen(p, h) = 1;
        for (int a = 1; a <= d_.RoomCount; ++a) d_.RoomOpen(a, h) = 1;
        for (int g = 1; g <= d_.GroupCount; ++g) d_.GroupOpen(g, h) = 1;
    }
    // Day map of the reference cycle.
    const double first = vb::kMainCycleStart, last = first + 7.0 * KolNed - 1;
    const auto dayOf = [&](double date) {
        if (date < first || date > last) return 0;
        const int offset = static_cast<int>(date - first), weekday = offset % 7 + 1;
        return weekday > KolDn ? 0 : offset / 7 * KolDn + weekday;
    };
    // Bans: a whole-day ban (255) closes every lesson of automatic placement of its day. A ban of a teacher, group
    // or classroom that the run does not number closes nothing, so the run's own numbers do here.
    {
        const auto numbers = [](const std::vector<qint32>& keys) {
            QHash<qint32, int> out;
            out.reserve(static_cast<qsizetype>(keys.size()));
            for (size_t n = 1; n < keys.size(); ++n) out.insert(keys[n], static_cast<int>(n));
            return out;
        };
        const QHash<qint32, int> teachers = numbers(d_.TeacherIDP), groups = numbers(d_.GroupIDG),
                                 rooms = numbers(d_.RoomIDA);
        // Only the five columns the bans are read by, by position: a ban is a whole lesson row, and reading every
        // column of a thousand of them by name cost more than all the rest of this step.
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT UROKI.DAT, UROKI.UR, UROKI.IDP, UROKI.IDG, UROKI.IDA From UROKI "
                                                   "WHERE (((UROKI.ZP)=True) AND ((UROKI.IDR)=?) AND "
                                                   "((UROKI.DAT)>=? And (UROKI.DAT)<=?));"),
                                    dao::dbOpenSnapshot, {OsnIDR, first, last});
        for (; !rs->Eof(); rs->MoveNext()) {
            const int d = dayOf(vb::DaySerial(rs->value(0)));
            if (d < 1 || d > D) continue;
            const int u = number(rs->value(1));
            if (!((u >= AvtoUrS && u <= AvtoUrPo) || u == 255)) continue;
            const int from = u == 255 ? AvtoUrS : u, to = u == 255 ? AvtoUrPo : u;
            const int idp = number(rs->value(2)), idg = number(rs->value(3)), ida = number(rs->value(4));
            for (int n = from; n <= to; ++n) {
                const int h = (d - 1) * L + n - AvtoUrS + 1;
                if (idp > 0 && teachers.contains(idp)) d_.TeacherOpen(teachers.value(idp), h) = 0;
                if (idg > 0 && groups.contains(idg)) d_.GroupOpen(groups.value(idg), h) = 0;
                if (ida > 0 && rooms.contains(ida)) d_.RoomOpen(rooms.value(ida), h) = 0;
            }
        }
    }
    if (DoSost_ != 1 && scope_.ScopeKind == 0) return;
    const QHash<qint32, int> teachers = bookNumbers("SPPREP", "IDP", d_.TeacherIDP, d_.TeacherIDP.size()),
                             groups = bookNumbers("SPGRUP", "IDG", d_.GroupIDG, d_.GroupIDG.size()),
                             rooms = bookNumbers("SPKAUD", "IDA", d_.RoomIDA, d_.RoomIDA.size());

    // The project's lessons: kept where they are; when completing they count as placed.
    const bool completing = DoSost_ == 1;
    const QHash<qint32, int> items =
        bookNumbers("SPNAGR", "IDN", d_.ItemIDN, static_cast<size_t>(std::max(itemsNumbered_, 0)));
    bool outside = false;
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT UROKI.* From UROKI WHERE (((UROKI.DAT)>=? And "
                                               "(UROKI.DAT)<=?) AND ((UROKI.IDR)=?) AND ((UROKI.ZP)=False));"),
                                dao::dbOpenSnapshot, {first, std::max(d_.ProjEnd, last), VerOsR_});
    for (; !rs->Eof(); rs->MoveNext()) {
        const auto v = [&rs](const char* f) { return number(rs->value(QString::fromLatin1(f))); };
        const double date = vb::DaySerial(rs->value(QStringLiteral("DAT")));
        const int d = dayOf(date), ur = v("UR"), idg = v("IDG"), idn = v("IDN"), idp = v("IDP"), ida = v("IDA");
        const bool inCycle = d >= 1 && d <= D;
        if (!inCycle) {
            if (vb::WeekdayMon(vb::DateFromSerial(date)) > KolDn)
                line(QStringLiteral("В основном расписании обнаружен урок, назначенный в ") + DayName(date) + u' ' +
                     QString::number(static_cast<qint64>(std::floor((date - first) / 7)) + 1) +
                     QStringLiteral(" недели") + Term(QStringLiteral(" преподавателю ")) +
                     GetNaim(ListTeachers, idp).toString() + Term(QStringLiteral(" в группе ")) +
                     GetNaim(ListGroups, idg).toString() + u'.');
            else
                outside = true;
        }
        const bool inWindow = inCycle && ur >= AvtoUrS && ur <= AvtoUrPo;
        const int h = inWindow ? (d - 1) * L + ur - AvtoUrS + 1 : 0;
        int g = 0;
        if (idg <= 0)
            line(QStringLiteral("В основном расписании обнаружено занятие, в котором не указана группа."));
        else if (!groups.contains(idg))
            line(QStringLiteral("В основном расписании обнаружена группа, отсутствующая в справочнике."));
        else
            g = groups.value(idg);
        const bool inScope = g > 0 && d_.GroupInScope[g];
        const bool counts = completing && inScope, closes = (!inScope || completing) && inWindow;
        int i = 0;
        if (idn <= 0)
            line(QStringLiteral("В основном расписании обнаружено занятие, у которого не указан номер нагрузки."));
        else if (!items.contains(idn))
            line(QStringLiteral("В основном расписании обнаружено занятие, отсутствующий в справочнике нагрузки."));
        else
            i = std::min(items.value(idn), d_.ItemCount);
        if (i > 0 && counts) {
            d_.Items(ItemLeft, i) -= 1;
            if (inWindow) d_.ItemDay(i, d) += 1;
        }
        const bool countsItem = i > 0 && counts && d_.Items(ItemLeft, i) >= 0;
        if (idp <= 0)
            line(QStringLiteral("В основном расписании обнаружено занятие, в котором не указан преподаватель."));
        else if (!teachers.contains(idp))
            line(QStringLiteral("В основном расписании обнаружен ") + Term(QStringLiteral("преподаватель")) +
                 QStringLiteral(", отсутствующий в справочнике."));
        else {
            const int p = teachers.value(idp);
            if (closes) d_.TeacherOpen(p, h) = 0;
            if (countsItem && d_.TeacherDemand[p] > 0) d_.TeacherDemand[p] -= 1;
        }
        if (g > 0) {
            if (closes) d_.GroupOpen(g, h) = 0;
            if (countsItem && d_.Items(ItemSubgroup, i) < 2 && d_.GroupDemand[g] > 0) d_.GroupDemand[g] -= 1;
        }
        if (ida <= 0)
            line(QStringLiteral("В основном расписании обнаружено занятие без аудитории: ") +
                 Term(QStringLiteral(" у преподавателя ")) + GetNaim(ListTeachers, idp).toString() +
                 QStringLiteral(" в группе ") + GetNaim(ListGroups, idg).toString() + u'.');
        else if (!rooms.contains(ida))
            line(QStringLiteral("В основном расписании обнаружена аудитория, отсутствующая в справочнике."));
        else {
            const int a = rooms.value(ida);
            if (closes) d_.RoomOpen(a, h) = 0;
            if (countsItem && a > 0) {
                if (d_.Items(ItemRoom, i) > 0 && d_.RoomDemand[a] > 0) d_.RoomDemand[a] -= 1;
                if (d_.TypeDemand[d_.RoomType[a]] > 0) d_.TypeDemand[d_.RoomType[a]] -= 1;
            }
        }
    }
    if (outside)
        line(KolNed == 1 ? QStringLiteral("Имеются занятия, назначенные на 2-ю неделю основного расписания, но "
                                          "расписание составляется на одну неделю.")
                         : QStringLiteral("Имеются занятия основного расписания, назначенные за пределами периода "
                                          "основного расписания."));
    // Parallel subgroups need group slots of their own where they outnumber their first-subgroup partner.
    for (int g = 1; g <= d_.GroupCount; ++g) {
        const int n = d_.GroupItems(g, 0);
        for (int k = 1; k <= n; ++k) {
            const int i = d_.GroupItems(g, k);
            if (d_.Items(ItemSubgroup, i) < 2) continue;
            int partner = 0;
            for (int j = 1; j <= n && partner == 0; ++j) {
                const int y = d_.GroupItems(g, j);
                if (d_.Items(ItemSubgroup, y) == 1 && d_.mayPartner(y, i)) partner = y;
            }
            const int left = d_.Items(ItemLeft, i);
            if (partner > 0) {
                if (left > d_.Items(ItemLeft, partner))
                    d_.GroupDemand[g] = std::min(d_.GroupDemand[g] + left - d_.Items(ItemLeft, partner), 255);
            } else {
                d_.GroupDemand[g] = std::clamp(d_.GroupDemand[g] + left, 0, 255);
            }
        }
    }
    // Items with more lessons than planned are finished.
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
