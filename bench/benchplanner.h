#pragma once
// A term-scale institution for the builders, with a timetable known to exist: the maker plants a clash-free
// main timetable into an empty cycle (whole-group lessons, subgroup pairs, mandatory classrooms, around some
// bans) and derives the workload from it, each row's lessons per cycle given as planted (NO_CALC). The
// planted lessons themselves are not stored: the builder has to find a timetable of its own.
#include <QDate>
#include <QString>
#include <algorithm>
#include <vector>

#include "benchdb.h"
#include "plannershapes.h"
#include "data/globals.h"
#include "platform/db/db.h"

struct PlannerTermSize {
    int groups = 80, teachers = 150, types = 5, roomsPerType = 20;
    int weeks = 2, days = 6, lessons = 6;  // KN, DN and lessons 1..lessons
    int fillPercent = 80;                  // of each group's slots
    int wholeRows = 24, pairSubjects = 7;  // per group: whole-group rows and subjects taught to subgroups 1 and 2
};

struct PlannerTerm {
    int rows = 0;     // workload rows written
    int lessons = 0;  // lessons planted (a subgroup pair counts two)
    int bans = 0;
};

namespace benchplanner {

// A small deterministic generator: the same institution every run.
class Lcg {
public:
    explicit Lcg(quint64 seed) : s_(seed) {}
    int below(int n) {
        s_ = s_ * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((s_ >> 33) % static_cast<quint64>(n));
    }

private:
    quint64 s_;
};

}  // namespace benchplanner

// Creates the database at `path` (opened as DB, the settings mirror set) with the institution of `size`.
inline PlannerTerm MakePlannerTermDatabase(const QString& path, const PlannerTermSize& size = {}) {
    using benchplanner::Lcg;
    OpenTermDatabase(path, kTermStart);
    for (const char* t : {"SPPREP", "SPGRUP", "SPAUD", "SPKAUD", "SPPRED", "SPNAGR", "SPRASP", "UROKI", "LAST"})
        DB->Execute(QStringLiteral("DELETE FROM %1;").arg(QString::fromLatin1(t)));
    const int D = size.weeks * size.days, L = size.lessons, H = D * L;
    const int rooms = size.types * size.roomsPerType;
    const int perGroup = size.wholeRows + 2 * size.pairSubjects;
    Lcg rnd(20261212);

    struct Row {
        int teacher, type, room, subject, subgroup;
        int planted = 0;
        std::vector<char> onDay;
    };
    // Who is busy where: teachers, groups and classrooms by slot, free classrooms per type.
    std::vector<std::vector<char>> teacherBusy(size.teachers + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> roomBusy(rooms + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<char>> groupBanned(size.groups + 1, std::vector<char>(H + 1, 0));
    std::vector<std::vector<int>> typeFree(size.types + 1, std::vector<int>(H + 1, size.roomsPerType));
    const auto roomOfType = [&](int t, int k) { return (t - 1) * size.roomsPerType + 1 + k; };

    PlannerTerm out;
    DB->BeginTrans();
    auto uroki = DB->OpenRecordset(QStringLiteral("UROKI"), dao::dbOpenTable);
    const auto ban = [&](int day, int ur, int idp, int idg) {
        uroki->AddNew();
        uroki->setValue("DAT", QDate(1999, 9, 6).addDays(7 * ((day - 1) / size.days) + (day - 1) % size.days));
        uroki->setValue("UR", ur);
        uroki->setValue("IDP", idp);
        uroki->setValue("IDG", idg);
        uroki->setValue("IDR", 1);
        uroki->setValue("ZP", true);
        uroki->setValue("MORE", false);
        uroki->Update();
        ++out.bans;
    };
    // Bans: every tenth teacher has a free day, every eighth group no last lesson on Saturdays.
    for (int p = 10; p <= size.teachers; p += 10) {
        const int day = 1 + rnd.below(D);
        ban(day, 255, p, 0);
        for (int i = 1; i <= L; ++i) teacherBusy[p][(day - 1) * L + i] = 1;
    }
    for (int g = 8; g <= size.groups; g += 8)
        for (int day = size.days; day <= D; day += size.days) {
            ban(day, L, 0, g);
            groupBanned[g][(day - 1) * L + L] = 1;
        }

    std::vector<std::vector<Row>> groupRows(size.groups + 1);
    for (int g = 1; g <= size.groups; ++g) {
        std::vector<Row>& list = groupRows[g];
        for (int k = 0; k < perGroup; ++k) {
            Row r;
            const bool pair = k >= size.wholeRows;
            r.subject = 1 + (pair ? size.wholeRows + (k - size.wholeRows) / 2 : k);
            r.subgroup = pair ? 1 + (k - size.wholeRows) % 2 : 0;
            r.teacher = 1 + ((g - 1) * perGroup + k * 7) % size.teachers;
            r.type = 1 + (pair ? (k - size.wholeRows) / 2 : k) % size.types;
            r.room = rnd.below(20) == 0 ? roomOfType(r.type, rnd.below(size.roomsPerType)) : 0;
            r.onDay.assign(D + 1, 0);
            list.push_back(r);
        }
    }
    // Planting, slot by slot: a whole-group lesson or a subgroup pair wherever one fits; each row at most
    // once a day, so the even spread over the days always admits the planted timetable.
    for (int h = 1; h <= H; ++h) {
        const int day = (h - 1) / L + 1;
        for (int g = 1; g <= size.groups; ++g) {
            if (groupBanned[g][h] || rnd.below(100) >= size.fillPercent) continue;
            std::vector<Row>& list = groupRows[g];
            const auto fits = [&](const Row& r) {
                return !r.onDay[day] && !teacherBusy[r.teacher][h] && typeFree[r.type][h] > 0 &&
                       (r.room == 0 || !roomBusy[r.room][h]);
            };
            const auto take = [&](Row& r) {
                r.onDay[day] = 1;
                ++r.planted;
                teacherBusy[r.teacher][h] = 1;
                typeFree[r.type][h] -= 1;
                if (r.room) roomBusy[r.room][h] = 1;
                ++out.lessons;
            };
            // The row (or pair) with the fewest lessons so far among those that fit, so the rows' lessons per
            // cycle stay even, as in a real workload; ties go to the first from a random start.
            const int start = rnd.below(perGroup);
            const auto choose = [&](bool pair) {
                int best = -1;
                for (int step = 0; step < perGroup; ++step) {
                    const int k = (start + step) % perGroup;
                    const Row& r = list[k];
                    if ((r.subgroup != 0) != pair || r.subgroup == 2 || !fits(r)) continue;
                    if (r.subgroup == 1) {
                        const Row& partner = list[k + 1];
                        if (partner.teacher == r.teacher || (partner.type == r.type && typeFree[r.type][h] < 2) ||
                            (partner.room != 0 && partner.room == r.room) || !fits(partner))
                            continue;
                    }
                    if (best < 0 || r.planted < list[best].planted) best = k;
                }
                return best;
            };
            // A subgroup pair in about one slot of seven, else (or when no pair fits) a whole-group lesson.
            const bool wantPair = rnd.below(100) < 15;
            int k = wantPair ? choose(true) : -1;
            if (k >= 0) {
                take(list[k]);
                take(list[k + 1]);
            } else if ((k = choose(false)) >= 0) {
                take(list[k]);
            }
        }
    }
    for (int p = 1; p <= size.teachers; ++p)
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (?, ?);", {p, QStringLiteral("Преподаватель %1").arg(p)});
    for (int g = 1; g <= size.groups; ++g)
        DB->Execute("INSERT INTO SPGRUP (IDG, NAIM, IDO, kolStud) VALUES (?, ?, ?, 25);",
                    {g, QStringLiteral("Группа %1").arg(g), 1 + g % 8});
    for (int t = 1; t <= size.types; ++t)
        DB->Execute("INSERT INTO SPAUD (IDT, NAIM) VALUES (?, ?);", {t, QStringLiteral("Тип %1").arg(t)});
    for (int a = 1; a <= rooms; ++a)
        DB->Execute("INSERT INTO SPKAUD (IDA, KAUDI, IDT, KOL) VALUES (?, ?, ?, 30);",
                    {a, QString::number(100 + a), 1 + (a - 1) / size.roomsPerType});
    for (int d = 1; d <= size.wholeRows + size.pairSubjects; ++d)
        DB->Execute("INSERT INTO SPPRED (IDD, NAIM) VALUES (?, ?);", {d, QStringLiteral("Дисциплина %1").arg(d)});
    DB->Execute("INSERT INTO SPRASP (IDR, DAT1, DAT2, DEY, FW) VALUES (1, ?, ?, False, 0);", {kTermStart, kTermEnd});
    auto nagr = DB->OpenRecordset(QStringLiteral("SPNAGR"), dao::dbOpenTable);
    for (int g = 1; g <= size.groups; ++g)
        for (const Row& r : groupRows[g]) {
            if (r.planted == 0) continue;
            nagr->AddNew();
            nagr->setValue("IDP", r.teacher);
            nagr->setValue("IDG", g);
            nagr->setValue("IDD", r.subject);
            nagr->setValue("IDT", r.type);
            nagr->setValue("IDA", r.room);
            nagr->setValue("IDGG", r.subgroup);
            nagr->setValue("CHSEM", r.planted * 8);
            nagr->setValue("CH", r.planted);
            nagr->setValue("NO_CALC", true);
            nagr->setValue("DATNN", kTermStart);
            nagr->setValue("DATKK", kTermEnd);
            nagr->setValue("Po_Zam", false);
            nagr->setValue("PRAKT", false);
            nagr->setValue("IDNN", 0);
            nagr->Update();
            ++out.rows;
        }
    DB->CommitTrans();
    plannershapes::StoreCycle(size.weeks, size.days, size.lessons, 2);
    return out;
}
