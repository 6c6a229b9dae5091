// The builder's classroom stage: every lesson of the run gets a concrete classroom, by falling priority:
// its mandatory classroom, the own classrooms of groups and teachers, a big enough classroom for the
// largest groups first, and then any free classroom of the type.
#include <algorithm>

#include "data/globals.h"
#include "data/lists.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "planner/builder.h"
#include "planner/steps.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace planner {

namespace {
// Converts a field to an integer index, with halves rounded to the even neighbour, so 2.5 becomes
// 2 and 3.5 becomes 4. Callers check the range before they index a table with the result.
int number(const QVariant& v) { return static_cast<int>(vb::RoundHalfEven(vb::Val0(v))); }
}  // namespace

// Runs after lessons have their slots: it reads the group, teacher and room slot tables and fills
// TeacherRoom. Each later pass skips a teacher's slot that already has a classroom, so the order
// of the passes is the priority, and nothing assigned earlier is moved.
void Builder::Classrooms() {
    const int H = geo_.CycleSlots;
    // One extra row and column because teachers and slots count from 1. The passes below read 0 as
    // "no classroom yet", so they depend on the cells starting at zero.
    d_.TeacherRoom.resize(d_.TeacherCount + 1, H + 1);
    const auto teacherOf = [this](int x) { return d_.Items(ItemTeacher, x); };
    // Slots run on through the days, so the remainder gives the lesson within its day: with 7
    // lessons a day and AvtoUrS 1, slot 9 gives 8 % 7 + 1 = 2.
    const auto lessonNo = [this](int h) { return QString::number((h - 1) % geo_.DayLessons + AvtoUrS); };
    // A lesson of type 0 matches no classroom, so it can only have a mandatory one.
    const auto fitsRoom = [this](int a, int x, int h) {
        return d_.RoomType[a] == d_.Items(ItemType, x) && d_.Items(ItemType, x) != 0 && d_.RoomSlot(a, h) == 0 &&
               d_.RoomOpen(a, h) != 0;
    };
    // Both tables must change together: RoomSlot keeps other lessons out of the classroom,
    // TeacherRoom keeps later passes from giving this lesson a second one.
    const auto give = [this](int a, int p, int x, int h) {
        d_.RoomSlot(a, h) = x;
        d_.TeacherRoom(p, h) = a;
    };
    // A classroom smaller than the group of a whole-group lesson, when its size is known.
    const auto tooSmall = [this](int a, int x) {
        const int g = d_.Items(ItemGroup, x);
        // Seats of 0 mean an unknown size and raise no warning. With 20 seats and 25 students the
        // result is true for subgroup 0 and false for any other subgroup.
        return d_.RoomSeats[a] >= 1 && d_.RoomSeats[a] < d_.GroupStudents[g] && d_.Items(ItemSubgroup, x) == 0;
    };
    const auto room = [this](int a) { return GetNaim(ListRooms, d_.RoomIDA[a]).toString(); };
    const auto group = [this](int x) { return GetNaim(ListGroups, d_.GroupIDG[d_.Items(ItemGroup, x)]).toString(); };
    const QString smaller =
        QStringLiteral(", которая меньше по вместимости, чем количество в ") + Term(QStringLiteral("группе")) + u'.';
    // Only reports; the assignment stands even when the classroom is too small.
    const auto warnTeacher = [&](int a, int p, int x, int h) {
        if (!tooSmall(a, x)) return;
        line(QStringLiteral("Предупреждение: Назначена аудитория ") + room(a) + QStringLiteral(" у ") +
             Term(QStringLiteral("преподавателя")) + u' ' + GetNaim(ListTeachers, d_.TeacherIDP[p]).toString() +
             QStringLiteral(" урок ") + lessonNo(h) + QStringLiteral(" на ") + Term(QStringLiteral("группу")) + u' ' +
             group(x) + smaller);
    };

    // Mandatory classrooms, placed with their lessons.
    for (int a = 1; a <= d_.RoomCount; ++a)
        for (int h = 1; h <= H; ++h)
            if (const int x = d_.RoomSlot(a, h); x != 0) {
                // RoomSlot already holds the lesson here, so only the teacher's side is filled in.
                // This has to come first, or a later pass would find the slot empty and assign
                // another classroom.
                d_.TeacherRoom(teacherOf(x), h) = a;
                warnTeacher(a, teacherOf(x), x, h);
            }

    // Own classrooms of groups and of teachers, in the order the setting gives. Rows in key order, so a
    // classroom that several groups or teachers call their own goes the same way every run.
    const auto groupPass = [&] {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT SPGRUP.*, SPKAUD.* FROM SPKAUD INNER JOIN SPGRUP ON "
                                                   "SPKAUD.IDA = SPGRUP.IDA ORDER BY SPGRUP.IDG, SPKAUD.IDA;"),
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int a = number(rs->value(QStringLiteral("IA"))), g = number(rs->value(QStringLiteral("IG")));
            // Both numbers index tables directly, so a row outside the loaded range is passed
            // over.
            if (a < 1 || a > d_.RoomCount || g < 1 || g > d_.GroupCount) continue;
            for (int ln = 0; ln <= std::min(1, d_.MaxPgg); ++ln)
                for (int h = 1; h <= H; ++h) {
                    // groupSlot holds a position in the group's own list, which GroupItems turns
                    // into the lesson index; TeacherSlot holds that index directly.
                    const int k = d_.groupSlot(g, h, ln);
                    if (k == 0) continue;
                    const int x = d_.GroupItems(g, k), p = teacherOf(x);
                    if (d_.TeacherRoom(p, h) != 0 || !fitsRoom(a, x, h)) continue;
                    give(a, p, x, h);
                    if (tooSmall(a, x))
                        line(QStringLiteral("Предупреждение: Назначена приоритетная аудитория ") + room(a) +
                             QStringLiteral(" у ") + Term(QStringLiteral("группы")) + u' ' + group(x) + smaller);
                }
        }
    };
    const auto teacherPass = [&] {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT SPPREP.*, SPKAUD.* FROM SPKAUD INNER JOIN SPPREP ON "
                                                   "SPKAUD.IDA = SPPREP.IDA ORDER BY SPPREP.IDP, SPKAUD.IDA;"),
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int a = number(rs->value(QStringLiteral("IA"))), p = number(rs->value(QStringLiteral("IP")));
            if (a < 1 || a > d_.RoomCount || p < 1 || p > d_.TeacherCount) continue;
            const QString famio = rs->value(QStringLiteral("FAMIO")).toString();
            for (int h = 1; h <= H; ++h) {
                const int x = d_.TeacherSlot(p, h);
                if (x == 0 || d_.TeacherRoom(p, h) != 0 || !fitsRoom(a, x, h)) continue;
                give(a, p, x, h);
                if (tooSmall(a, x))
                    line(QStringLiteral("Предупреждение: Назначена приоритетная аудитория ") + room(a) +
                         QStringLiteral(" у ") + Term(QStringLiteral("преподавателя")) + u' ' + famio +
                         QStringLiteral(" на ") + Term(QStringLiteral("группу")) + u' ' + group(x) + smaller);
            }
        }
    };
    // The pass that runs first wins a classroom claimed by both a group and a teacher. Teachers go
    // first unless the setting is on.
    if (SettingsRowFlag("AUD_GR", false)) {
        groupPass();
        teacherPass();
    } else {
        teacherPass();
        groupPass();
    }

    // The largest groups first get a classroom big enough, for the lesson on line 0 of their slots.
    {
        // Groups of equal size are ordered by idg, so the outcome does not vary between runs.
        auto rs =
            DB->OpenRecordset(QStringLiteral("select * from spgrup where kolstud>0 order by kolstud desc, spgrup.idg"),
                              dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const int g = number(rs->value(QStringLiteral("IG")));
            if (g < 1 || g > d_.GroupCount) continue;
            for (int h = 1; h <= H; ++h) {
                const int k = d_.groupSlot(g, h, 0);
                if (k == 0) continue;
                const int x = d_.GroupItems(g, k), p = teacherOf(x);
                if (d_.TeacherRoom(p, h) != 0) continue;
                // Takes the first match, not the tightest. For 25 students and free classrooms of
                // the right type with 20, 0 and 30 seats, the second wins, as an unknown size is
                // accepted. The whole group's size counts even for a subgroup lesson.
                for (int a = 1; a <= d_.RoomCount; ++a)
                    if (fitsRoom(a, x, h) && (d_.RoomSeats[a] == 0 || d_.RoomSeats[a] >= d_.GroupStudents[g])) {
                        give(a, p, x, h);
                        break;
                    }
            }
        }
    }

    // The rest, teacher by teacher, in the first free classroom of the type whatever its size; a lesson
    // that finds none keeps classroom 0.
    for (int p = 1; p <= d_.TeacherCount; ++p)
        for (int h = 1; h <= H; ++h) {
            const int x = d_.TeacherSlot(p, h);
            if (x == 0 || d_.TeacherRoom(p, h) != 0) continue;
            for (int a = 1; a <= d_.RoomCount; ++a)
                if (fitsRoom(a, x, h)) {
                    give(a, p, x, h);
                    warnTeacher(a, p, x, h);
                    break;
                }
        }
}

// Lists the placed lessons by teacher, then by slot, turning internal indexes back into database
// keys.
std::vector<BuiltLesson> Builder::BuiltLessons() const {
    std::vector<BuiltLesson> out;
    for (int p = 1; p <= d_.TeacherCount; ++p)
        for (int h = 1; h <= geo_.CycleSlots; ++h) {
            const int x = d_.TeacherSlot(p, h);
            if (x <= 0) continue;
            BuiltLesson l;
            l.day = dayOfSlot(geo_, h);
            l.UR = (h - 1) % geo_.DayLessons + AvtoUrS;
            l.IDN = d_.ItemIDN[x];
            l.IDP = d_.TeacherIDP[p];
            l.IDG = d_.GroupIDG[d_.Items(ItemGroup, x)];
            // Without a row for this teacher, as before Classrooms has sized the table, the lesson
            // is still listed, with IDA 0. A lesson that found no classroom gets the same value.
            const int a = d_.TeacherRoom.rows() > p ? d_.TeacherRoom(p, h) : 0;
            l.IDA = a > 0 ? d_.RoomIDA[a] : 0;
            // Subject and subgroup are copied as stored, with no key table in between, unlike the
            // group, teacher and classroom.
            l.IDD = d_.Items(ItemSubject, x);
            l.IDGG = d_.Items(ItemSubgroup, x);
            out.push_back(l);
        }
    return out;
}

}  // namespace planner
