// The builder's capacity step: what is left to place, the usable slots ahead of each slot, the per-day
// caps and the feasibility test; and the failure exit with its advice.
#include <algorithm>
#include <map>

#include "data/globals.h"
#include "data/lists.h"
#include "data/utils.h"
#include "planner/builder.h"
#include "planner/steps.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace planner {

namespace {
QString recommendation(int n) {
    switch (n) {
        case 1:
            return QStringLiteral("1. В параметрах программы увеличьте значение ") + Term(QStringLiteral("пар")) +
                   QStringLiteral(". Сервис->Параметры->Расписание->Автоматически назначать занятия на ") +
                   Term(QStringLiteral("пары"));
        case 2: return QStringLiteral("2. Уменьшите количество занятий нагрузки");
        default: return QStringLiteral("3. Удалите запреты в расписании");
    }
}
const QString kBreak = QStringLiteral("\r\n");
}  // namespace

RunEnd Builder::Capacities() {
    const int H = geo_.CycleSlots, L = geo_.DayLessons, D = geo_.CycleDays;
    // Anything to place. The total is 32-bit: a 16-bit sum overflows on a large institution.
    qint64 total = 0;
    for (int g = 1; g <= d_.GroupCount; ++g) {
        d_.GroupDemand[g] = std::max(d_.GroupDemand[g], 0);
        total += d_.GroupDemand[g];
    }
    if (total == 0) {
        host_.AddProtocolLine(QStringLiteral("Все учебные занятия уже были назначены."),
                              1);  // the host applies the terms
        host_.Ask(Term(QStringLiteral("В нагрузке нет занятий, которые необходимо назначить.")), ui::vbInformation);
        return RunEnd::NothingToPlace;
    }
    // Free classrooms per type.
    for (int a = 1; a <= d_.RoomCount; ++a)
        for (int h = 1; h <= H; ++h) {
            d_.TypeFreeRooms(d_.RoomType[a], h) += d_.RoomOpen(a, h);
            d_.TypeAhead(d_.RoomType[a], h) += d_.RoomOpen(a, h);
        }
    // Slots that no lesson can use are closed.
    const auto item = [this](int col, int i) { return d_.Items(col, i); };
    for (int h = 1; h <= H; ++h) {
        for (int g = 1; g <= d_.GroupCount; ++g) {
            bool any = false;
            for (int k = 1; k <= d_.GroupItems(g, 0) && !any; ++k)
                any = d_.TeacherOpen(item(ItemTeacher, d_.GroupItems(g, k)), h) != 0;
            if (!any) d_.GroupOpen(g, h) = 0;
        }
        for (int p = 1; p <= d_.TeacherCount; ++p) {
            bool any = false;
            for (int i = 1; i <= d_.ItemCount && !any; ++i)
                any = item(ItemTeacher, i) == p && d_.GroupOpen(item(ItemGroup, i), h) != 0;
            if (!any) d_.TeacherOpen(p, h) = 0;
        }
        for (const bool byTeacher : {false, true})
            for (int t = 1; t <= d_.TypeCount; ++t) {
                int n = 0;
                for (int i = 1; i <= d_.ItemCount; ++i)
                    if (item(ItemType, i) == t && item(ItemGroup, i) > 0 &&
                        (byTeacher ? d_.TeacherOpen(item(ItemTeacher, i), h) : d_.GroupOpen(item(ItemGroup, i), h)) !=
                            0)
                        ++n;
                d_.TypeAhead(t, h) = std::min(n, d_.TypeAhead(t, h));
                if (n == 0)
                    for (int a = 1; a <= d_.RoomCount; ++a)
                        if (d_.RoomType[a] == t) d_.RoomOpen(a, h) = 0;
            }
    }
    // Usable slots from each slot to the end of the visit order.
    {
        Geometry walk = geo_;
        walk.CurSlot = H;
        for (int step = 0; step < H; ++step, h_minus(walk)) {
            const int h = walk.CurSlot, next = nextSlot(geo_, h);
            for (int p = 1; p <= d_.TeacherCount; ++p)
                d_.TeacherAhead(p, h) = d_.TeacherAhead(p, next) + d_.TeacherOpen(p, h);
            for (int g = 1; g <= d_.GroupCount; ++g) d_.GroupAhead(g, h) = d_.GroupAhead(g, next) + d_.GroupOpen(g, h);
            for (int a = 1; a <= d_.RoomCount; ++a) d_.RoomAhead(a, h) = d_.RoomAhead(a, next) + d_.RoomOpen(a, h);
            for (int t = 1; t <= d_.TypeCount; ++t) d_.TypeAhead(t, h) += d_.TypeAhead(t, next);
        }
    }
    // Per-day caps.
    const int urpr = static_cast<int>(vb::RoundHalfEven(vb::Val0(rsRasp->value(QStringLiteral("URPR_DAY")))));
    for (int i = 1; i <= d_.ItemCount; ++i) d_.ItemDay(i, 0) = DayCap(d_.ItemDay(i, 0), L, urpr);
    // Fit loop: a cap rises until the item's lessons fit on the days that can take them.
    for (bool raised = true; raised;) {
        for (int i = 0; i <= d_.ItemCount; ++i)
            for (int d = 0; d <= D + 1; ++d) d_.ItemDayAhead(i, d) = 0;
        for (int i = 1; i <= d_.ItemCount; ++i) {
            const int p = item(ItemTeacher, i), g = item(ItemGroup, i), a = item(ItemRoom, i), t = item(ItemType, i);
            if (g == 0) continue;
            for (int d = 1; d <= D; ++d) {
                int c = 0;
                for (int h = (d - 1) * L + 1; h <= d * L; ++h)
                    if ((a > 0 ? d_.RoomOpen(a, h) == 1 : d_.TypeAhead(t, h) > 0) && d_.TeacherOpen(p, h) == 1 &&
                        d_.GroupOpen(g, h) == 1)
                        ++c;
                d_.ItemDayAhead(i, d) = std::min(c, d_.ItemDay(i, 0));
                d_.ItemDayAhead(i, 0) += d_.ItemDayAhead(i, d);
            }
        }
        const auto overload = [&](const Grid& list, int who, const Grid& open) {
            const int n = list(who, 0);
            for (int d = 1; d <= D; ++d) {
                int S = 0;
                for (int k = 1; k <= n; ++k) {
                    const int i = list(who, k);
                    if (item(ItemLeft, i) >= d_.ItemDayAhead(i, 0)) S += d_.ItemDayAhead(i, d);
                }
                if (S <= 0) continue;
                int T = 0;
                for (int h = (d - 1) * L + 1; h <= d * L; ++h) T += open(who, h) == 1 ? 1 : 0;
                if (S < T) continue;
                S -= T;
                for (int k = 1; k <= n; ++k) {
                    const int i = list(who, k);
                    if (item(ItemLeft, i) < d_.ItemDayAhead(i, 0)) {
                        d_.ItemDayAhead(i, d) = 0;
                    } else if (S > 0) {
                        const int cut = std::min(S, d_.ItemDayAhead(i, d));
                        d_.ItemDayAhead(i, d) -= cut;
                        S -= cut;
                    }
                }
            }
        };
        for (int p = 1; p <= d_.TeacherCount; ++p) overload(d_.TeacherItems, p, d_.TeacherOpen);
        for (int g = 1; g <= d_.GroupCount; ++g) overload(d_.GroupItems, g, d_.GroupOpen);
        for (int d = D, step = 0; step < D; ++step, d = previousDay(geo_, d)) {
            const int next = step == 0 ? D + 1 : nextDay(geo_, d);
            for (int i = 1; i <= d_.ItemCount; ++i) d_.ItemDayAhead(i, d) += d_.ItemDayAhead(i, next);
        }
        raised = false;
        for (int i = 1; i <= d_.ItemCount; ++i)
            if (d_.ItemDayAhead(i, 1) < item(ItemLeft, i) && d_.ItemDay(i, 0) < L) {
                d_.ItemDay(i, 0) += 1;
                raised = true;
            }
    }
    // The group's teachers, classrooms and types for the look-ahead, and the capacity tests.
    const auto shortLine = [this](const QString& who, const QVariant& name, int demand, int ahead) {
        line(QStringLiteral("Для ") + Term(who) + u' ' + name.toString() + QStringLiteral(" в нагрузке установлено ") +
             QString::number(demand) + QStringLiteral(" занятий ") + weeks_ +
             QStringLiteral(", с учетом выбранных параметров допустимо ") + QString::number(ahead) +
             QStringLiteral(" занятий."));
    };
    bool failed = false;
    std::vector<char> seenP(d_.TeacherCount + 1), seenA(d_.RoomCount + 1), seenT(d_.TypeCount + 1);
    for (int g = d_.GroupCount; g >= 1; --g) {
        std::fill(seenP.begin(), seenP.end(), 0);
        std::fill(seenA.begin(), seenA.end(), 0);
        std::fill(seenT.begin(), seenT.end(), 0);
        for (int k = 1; k <= d_.GroupItems(g, 0); ++k) {
            const int i = d_.GroupItems(g, k);
            seenP[item(ItemTeacher, i)] = 1;
            seenA[item(ItemRoom, i)] = 1;
            seenT[item(ItemType, i)] = 1;
        }
        const auto collect = [&](Grid& out, const std::vector<char>& seen) {
            for (size_t e = 1; e < seen.size(); ++e)
                if (seen[e]) out(g, ++out(g, 0)) = static_cast<int>(e);
        };
        collect(d_.GroupTeachers, seenP);
        collect(d_.GroupRooms, seenA);
        collect(d_.GroupTypes, seenT);
        if (g == d_.GroupCount) {
            for (int p = 1; p <= d_.TeacherCount; ++p)
                if (d_.TeacherAhead(p, 1) < d_.TeacherDemand[p]) {
                    shortLine(QStringLiteral("преподавателя"), GetNaim(0, d_.TeacherIDP[p]), d_.TeacherDemand[p],
                              d_.TeacherAhead(p, 1));
                    failed = true;
                }
            for (int a = 1; a <= d_.RoomCount; ++a)
                if (d_.RoomAhead(a, 1) < d_.RoomDemand[a]) {
                    shortLine(QStringLiteral("аудитории"), GetNaim(2, d_.RoomIDA[a]), d_.RoomDemand[a],
                              d_.RoomAhead(a, 1));
                    failed = true;
                }
            for (int t = 1; t <= d_.TypeCount; ++t)
                if (d_.TypeAhead(t, 1) < d_.TypeDemand[t]) {
                    shortLine(QStringLiteral("типа аудитории"), GetNaim(3, d_.TypeIDT[t]), d_.TypeDemand[t],
                              d_.TypeAhead(t, 1));
                    failed = true;
                }
        }
        if (d_.GroupAhead(g, 1) < d_.GroupDemand[g]) {
            shortLine(QStringLiteral("группы"), GetNaim(1, d_.GroupIDG[g]), d_.GroupDemand[g], d_.GroupAhead(g, 1));
            failed = true;
        } else if (SameTeacher same; d_.GroupAhead(g, 1) < groupSlotsNeeded(g, &same)) {
            shortLine(QStringLiteral("группы"), GetNaim(1, d_.GroupIDG[g]), groupSlotsNeeded(g), d_.GroupAhead(g, 1));
            line(Term(QStringLiteral(
                "В одно время у группы может быть не более двух подгрупп: первая и еще одна по тому же предмету.")));
            // When the pairs are short because one teacher teaches several subgroups of a subject, that subject and
            // teacher are named: without them the count would read as a fault of the program.
            if (same.beyond > 0)
                line(QStringLiteral("Подгруппы по предмету ") + GetNaim(8, same.subject).toString() +
                     Term(QStringLiteral(" ведет один преподаватель ")) +
                     GetNaim(0, d_.TeacherIDP[same.teacher]).toString() + QStringLiteral(": его ") +
                     QString::number(same.lessons) +
                     QStringLiteral(" занятий у группы не могут проходить одновременно."));
            failed = true;
        }
    }
    return failed ? failureExit() : RunEnd::Prepared;
}

int Builder::groupSlotsNeeded(int g, SameTeacher* worst) const {
    // The search gives a group's slot one lesson, or a first-subgroup lesson with one partner: a lesson of its
    // subject from a further subgroup, taught by another teacher (one teacher cannot be in two places; the repair
    // keeps the same pairs). So every whole-group lesson takes a slot of its own, and the subgroup lessons of a
    // subject need at least as many slots as the larger side, first subgroup or further ones, and at least as many
    // as one teacher's lessons of the subject in the group: no two of those share a slot. Of these the largest is
    // reached by pairing the rest, so it is what the subject needs at least, and never more than any search needs.
    struct Subject {
        int first = 0, further = 0;
        std::map<int, int> byTeacher;  // teacher → its lessons of the subject in the group's subgroups
    };
    int needed = 0;
    std::map<int, Subject> subjects;
    for (int k = 1; k <= d_.GroupItems(g, 0); ++k) {
        const int i = d_.GroupItems(g, k), left = std::max(d_.Items(ItemLeft, i), 0), sub = d_.Items(ItemSubgroup, i);
        if (sub == 0) {
            needed += left;
            continue;
        }
        Subject& s = subjects[d_.Items(ItemSubject, i)];
        (sub == 1 ? s.first : s.further) += left;
        s.byTeacher[d_.Items(ItemTeacher, i)] += left;
    }
    if (worst) *worst = SameTeacher{};
    for (const auto& [subject, s] : subjects) {
        int one = 0, teacher = 0;
        for (const auto& [t, lessons] : s.byTeacher)
            if (lessons > one) one = lessons, teacher = t;
        const int sides = std::max(s.first, s.further);
        needed += std::max(sides, one);
        // The subject whose one teacher takes the most slots beyond what its sides need, for the refusal's line.
        if (worst && one - sides > worst->beyond) *worst = SameTeacher{subject, teacher, one, one - sides};
    }
    return needed;
}

RunEnd Builder::failureExit() {
    FailureReport();
    line(kBreak + QStringLiteral("Рекомендации по исправлению: ") + kBreak + recommendation(1) + kBreak +
         recommendation(2) + kBreak + recommendation(3));
    host_.Ask(QStringLiteral("Невозможно составить расписание.") + kBreak +
                  QStringLiteral("Рекомендации по исправлению: ") + kBreak + recommendation(1) + kBreak +
                  recommendation(2) + kBreak + recommendation(3) + kBreak +
                  QStringLiteral("После изменения повторите операцию."),
              ui::vbExclamation);
    return RunEnd::Impossible;
}

void Builder::FailureReport() {
    const auto worst = [](std::vector<double>& fails, int count, const std::function<int(int)>& left,
                          const std::function<QString(int, int, double)>& text,
                          const std::function<void(const QString&)>& out) {
        for (int pick = 0; pick < 3; ++pick) {
            double best = 0;
            int pos = 0;
            for (int i = 1; i <= count; ++i)
                if (fails[i] > best) {
                    best = fails[i];
                    pos = i;
                }
            if (pos < 1) continue;
            if (left(pos) > 0) out(text(pos, left(pos), best));
            fails[pos] = 0;
        }
    };
    const auto out = [this](const QString& s) { line(s); };
    const auto tail = [](int left, double count) {
        return QString::number(left) + QStringLiteral(" занятий - ") + QString::number(static_cast<qint64>(count)) +
               QStringLiteral(" случаев.");
    };
    worst(
        d_.ItemFails, d_.ItemCount, [this](int i) { return d_.Items(ItemLeft, i); },
        [&](int i, int left, double c) {
            return QStringLiteral("Не уложилась по норме в день нагрузка: ") +
                   GetNaim(1, d_.GroupIDG[d_.Items(ItemGroup, i)]).toString() + QStringLiteral(", ") +
                   GetNaim(0, d_.TeacherIDP[d_.Items(ItemTeacher, i)]).toString() + QStringLiteral(", ") +
                   GetNaim(8, d_.Items(ItemSubject, i)).toString() + QStringLiteral(", ") + tail(left, c);
        },
        out);
    worst(
        d_.TeacherFails, d_.TeacherCount, [this](int p) { return d_.TeacherDemand[p]; },
        [&](int p, int left, double c) {
            return Term(QStringLiteral("Не уложился в график преподаватель: ")) +
                   GetNaim(0, d_.TeacherIDP[p]).toString() + QStringLiteral(", ") + tail(left, c);
        },
        out);
    worst(
        d_.RoomFails, d_.RoomCount, [this](int a) { return d_.RoomDemand[a]; },
        [&](int a, int left, double c) {
            return QStringLiteral("Не уложилась в график аудитория: ") + GetNaim(2, d_.RoomIDA[a]).toString() +
                   QStringLiteral(", ") + tail(left, c);
        },
        out);
    worst(
        d_.TypeFails, d_.TypeCount, [this](int t) { return d_.TypeDemand[t]; },
        [&](int t, int left, double c) {
            return QStringLiteral("Не уложился в график тип аудитории: ") + GetNaim(3, d_.TypeIDT[t]).toString() +
                   QStringLiteral(", ") + tail(left, c);
        },
        out);
}

}  // namespace planner
