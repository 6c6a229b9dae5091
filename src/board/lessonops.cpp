// Assigning and replacing lessons, replacing a lesson's classroom or teacher, restoring from the main timetable and
// dropping a dragged lesson, each with its checks in one transaction. The bans are bans.cpp, cancelling removal.cpp,
// outside callers publicops.cpp, and what these share lessonsupport.cpp.
#include "board/lessonops.h"

#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

#include "board/fillcolumn.h"
#include "board/kabpicker.h"
#include "board/lessonsupport.h"
#include "board/occupancy.h"
#include "board/removal.h"
#include "current/calc.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lessonrow.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/status.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"


namespace board {

using namespace ops;

namespace {

// Stands for the reason of a ban whose IDI is 0. A ban with an IDI but a null NAIM yields an empty
// string from BanAt instead, so the two cases read differently in the question.
const QString kNoReason = QStringLiteral("Причина не указана");

QString Quoted(const QString& name) { return u'"' + name + u'"'; }
QString Name(int kind, qint32 key) { return GetNaim(kind, key).toString(); }

// The bans of the shown timetable: any main-timetable version, or the current timetable.
QString BanVersion(int version) {
    // Bans are matched more broadly than lessons: with version 2, a ban stored under project 1
    // counts as well, while LessonAt compares IDR exactly. The result is spliced into a WHERE
    // clause and brings no parameter with it.
    return version > 0 ? QStringLiteral("(UROKI.IDR)>0") : QStringLiteral("(UROKI.IDR)=0");
}

// The slot of the selected cell: its column, SlotDate and NomUr.
int TakeSlot(const BoardModel& m) {
    // Writes the globals NomUr and SlotDate that BanAt, LessonAt, Usable, Recount and the
    // classroom picker read, so it has to run before any of them. The lesson number is the cell's
    // row shifted by UrCur: row 2 with UrCur 1 gives lesson 3.
    const int column = CellColumn(m.nv);
    NomUr = CellRow(m.nv) + m.UrCur;
    SlotDate = m.column(column).date;
    return column;
}

// The first ban of an object at the slot (lesson number or the whole day) in the shown timetable; its reason, or
// nothing when there is no ban.
std::optional<QString> BanAt(const char* column, qint32 id, int version) {
    // The column name is spliced into the SQL, so callers pass fixed literals such as "IDP", "IDG"
    // or "IDA". UR 255 matches a whole-day ban. The left join keeps a ban whose IDI has no row in
    // SPPRIH; an inner join would lose the ban together with its missing reason.
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT UROKI.IDI, SPPRIH.NAIM FROM UROKI LEFT JOIN SPPRIH ON UROKI.IDI = SPPRIH.IDI WHERE "
                       "(((UROKI.DAT)=") +
            DateLiteral(SlotDate) + QStringLiteral(") AND ((UROKI.UR)=? OR (UROKI.UR)=255) AND ((UROKI.ZP)=True) AND ") +
            BanVersion(version) + QStringLiteral(" AND ((UROKI.") + QString::fromLatin1(column) +
            QStringLiteral(")=?)) ORDER BY UROKI.ID;"),
        dao::dbOpenSnapshot, {NomUr, id});
    // No ban and a ban without text are different results: callers test the optional, not the
    // string, so an empty reason still leads to the question.
    if (rs->Eof()) return std::nullopt;
    if (Num(rs->value(QStringLiteral("IDI"))) == 0) return kNoReason;
    const QVariant naim = rs->value(QStringLiteral("NAIM"));
    return naim.isNull() ? QString() : naim.toString();
}

// Whether a lesson of the object stands at the slot in the version, the lesson `except` left out.
bool LessonAt(const char* column, qint32 id, int version, qint32 except) {
    // The version must match exactly and bans (ZP true) are left out. Passing 0 as `except` leaves
    // out nothing as long as no row has ID 0, which the empty recordset opened in Nazn_Ur relies
    // on too. Parameters go in the order of the question marks.
    return RecCount(QStringLiteral("SELECT UROKI.ID FROM UROKI WHERE (((UROKI.DAT)=") + DateLiteral(SlotDate) +
                        QStringLiteral(") AND ((UROKI.UR)=?) AND ((UROKI.IDR)=?) AND ((UROKI.ZP)=False) AND ((UROKI.") +
                        QString::fromLatin1(column) + QStringLiteral(")=?) AND ((UROKI.ID)<>?));"),
                    {NomUr, version, id, except}) > 0;
}

// A classroom free of lessons and bans at the slot (whole-day bans are not looked at).
bool Usable(qint32 ida, int version) {
    // Both lookups answer true when they find nothing in the way. FoundClassroom uses this for the
    // proposed classroom and for a group's or teacher's own one; the mandatory classroom is judged
    // in SlotChecks instead, where the user may be asked.
    return FindUrok(2, ida, SlotDate, NomUr, version, 0) && FindZapr(2, ida, SlotDate, NomUr, version);
}

// The lesson a cell shows, as the checks read it.
struct LessonRow {
    // All keys start at 0, and Nazn_Ur passes such an empty row as `old` when nothing is replaced.
    // Readers therefore test `z` before they trust the other fields.
    qint32 id = 0, idn = 0, idnn = 0, idp = 0, idg = 0, ida = 0, idd = 0, idr = 0;
    QDate dat;
    int ur = 0;
};

// Reads the lesson afresh from the table instead of from the cell, which may be out of date. If
// the row has gone it throws rather than returning zeros, so an operation ends in its caller's
// catch block instead of going on with lesson 0.
LessonRow ReadLesson(qint32 id) {
    auto rs =
        DB->OpenRecordset(QStringLiteral("SELECT UROKI.* FROM UROKI WHERE ((UROKI.ID)=?);"), dao::dbOpenSnapshot, {id});
    if (rs->Eof()) throw dao::DbError(3021, QStringLiteral("Нет текущей записи."));
    auto n = [&](const char* f) { return Num(rs->value(QString::fromLatin1(f))); };
    LessonRow l;
    l.id = n("ID");
    l.idn = n("IDN");
    l.idnn = n("IDNN");
    l.idp = n("IDP");
    l.idg = n("IDG");
    l.ida = n("IDA");
    l.idd = n("IDD");
    l.idr = n("IDR");
    l.ur = n("UR");
    l.dat = DayOf(rs->value(QStringLiteral("DAT")));
    return l;
}

// The lessons a classroom or teacher replacement changes: the stream's lessons at the lesson's date, lesson number
// and version, or the lesson alone; a condition on UROKI and its parameters.
std::pair<QString, QVariantList> SetCondition(const LessonRow& l) {
    // The date is written into the text and the rest are parameters, in the order UR, IDNN, IDR.
    // Columns carry the UROKI prefix so that ChAu can put the same condition into a join with
    // SPGRUP. An IDNN of 0 or less means no stream, and the condition falls back to the one ID.
    if (l.idnn > 0)
        return {QStringLiteral("(((UROKI.DAT)=") + DateLiteral(l.dat) +
                    QStringLiteral(") AND ((UROKI.UR)=?) AND ((UROKI.IDNN)=?) AND ((UROKI.IDR)=?))"),
                {l.ur, l.idnn, l.idr}};
    return {QStringLiteral("((UROKI.ID)=?)"), {l.id}};
}

std::unique_ptr<dao::Recordset> LessonSet(const LessonRow& l) {
    // A dynaset, because the replacements edit the rows they walk through. The order by ID makes
    // the first row the same on each opening, which ChPr needs for the lesson it names in the
    // status bar.
    const auto [where, params] = SetCondition(l);
    return DB->OpenRecordset(
        QStringLiteral("SELECT UROKI.* FROM UROKI WHERE ") + where + QStringLiteral(" ORDER BY UROKI.ID;"),
        dao::dbOpenDynaset, params);
}

// The recounts that follow a change of a workload's lessons in the version.
void Recount(qint32 idn, int version) {
    // Call it after the row is stored, so that the count sees the change, and with SlotDate on the
    // changed lesson's date. Totals are recalculated for the current timetable alone and for days
    // strictly before the working date: a lesson on the working date itself leaves them as they
    // are.
    SetMore(idn, version);
    if (version == 0 && SlotDate < WorkingDate(QDate())) CalcItogi(idn, 0, 0);
}

// ---- The checks of Nazn_Ur ----

// Per subgroup 0..max(KolPgr, 10): the subject of the group's lesson there and its workload's WITHD.
struct Subgroups {
    // Index 0 is a lesson of the whole group, 1 and up are the subgroups. A subject of 0 means
    // that nothing was found there.
    std::vector<qint32> subject;
    std::vector<bool> withd;
};

// R5 for one stream row: true when the group (and the subgroup) is free for it.
bool GroupFree(const NagrRow& r, int version, qint32 except) {
    // Gathers the group's lessons at the slot by subgroup, then decides from that table. A busy
    // whole group, all subgroups busy, the wanted subgroup busy, or a whole-group lesson over a
    // busy subgroup each refuse. What remains is a free subgroup beside busy ones, which depends
    // on the subjects.
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT UROKI.IDGG, UROKI.IDD, SPNAGR.WITHD FROM UROKI LEFT JOIN SPNAGR ON UROKI.IDN = "
                       "SPNAGR.IDN WHERE (((UROKI.DAT)=") +
            DateLiteral(SlotDate) +
            QStringLiteral(") AND ((UROKI.UR)=?) AND ((UROKI.IDR)=?) AND ((UROKI.ZP)=False) AND ((UROKI.IDG)=?) AND "
                           "((UROKI.ID)<>?)) ORDER BY UROKI.ID;"),
        dao::dbOpenSnapshot, {NomUr, version, r.idg, except});
    if (rs->Eof()) return true;
    const int kolPgr = std::max(KolPgr, 0);
    // One entry more than the highest subgroup, since index 0 is the whole group: KolPgr 3 gives
    // 11 entries, KolPgr 12 gives 13.
    const size_t size = static_cast<size_t>(std::max(kolPgr, 10)) + 1;
    Subgroups busy{std::vector<qint32>(size, 0), std::vector<bool>(size, false)};
    for (; !rs->Eof(); rs->MoveNext()) {
        const qint32 g = Num(rs->value(QStringLiteral("IDGG")));
        // A stored subgroup number outside 0..KolPgr would index past the meaningful entries, so
        // such a row is passed over. If two rows name the same subgroup, the one with the higher
        // ID is kept.
        if (g < 0 || g > kolPgr) continue;
        busy.subject[static_cast<size_t>(g)] = Num(rs->value(QStringLiteral("IDD")));
        busy.withd[static_cast<size_t>(g)] = vb::Val0(rs->value(QStringLiteral("WITHD"))) != 0;
    }
    const QString group = Quoted(Name(ListGroups, r.idg));
    const int n = r.idgg;
    // With no subgroups configured the loop below does not run, so `all` must start false or a
    // group would be reported as full. `allWithd` and `allSame` start true and are narrowed by
    // busy subgroups alone; free ones are skipped by the `continue`.
    bool all = kolPgr >= 1, any = false, allWithd = true, allSame = true;
    for (int g = 1; g <= kolPgr; ++g) {
        const size_t i = static_cast<size_t>(g);
        if (busy.subject[i] <= 0) {
            all = false;
            continue;
        }
        any = true;
        allWithd = allWithd && busy.withd[i];
        allSame = allSame && busy.subject[i] == r.idd;
    }
    if (busy.subject[0] > 0) {
        Refuse(QStringLiteral("Назначаемая группа занята ") + group + u'.');
        return false;
    }
    if (all) {
        Refuse(QStringLiteral("Все подгруппы назначаемой группы заняты ") + group + u'.');
        return false;
    }
    // The index is valid because RowChecks has already refused a subgroup below 0 or above KolPgr.
    // Calling GroupFree without that check could read outside the vector.
    if (n >= 1 && busy.subject[static_cast<size_t>(n)] > 0) {
        Refuse(QStringLiteral("Подгруппа ") + QString::number(n) + QStringLiteral(" группы ") + group +
               QStringLiteral(", в которой назначается занятие, занята."));
        return false;
    }
    if (n == 0 && any) {
        Refuse(QStringLiteral("Невозможно назначить ") + QStringLiteral("занятие группе") + u' ' + group +
               QStringLiteral(", когда заняты одна или несколько подгрупп."));
        return false;
    }
    // A whole-group lesson gets here only when nothing was found busy. For a subgroup, different
    // subjects may run side by side if this workload and the busy ones all have WITHD set.
    // Example: subgroup 1 has subject 7; placing subject 7 in subgroup 2 passes through `allSame`,
    // while subject 9 needs WITHD on both.
    if (n == 0 || (r.withd && allWithd) || allSame) return true;
    Refuse(QStringLiteral("Невозможно назначить разные ") + QStringLiteral("дисциплины") +
           QStringLiteral(" в подгруппах ") + QStringLiteral("одной группы") + u' ' + group + u'.');
    return false;
}

// R1 to R7 for one stream row; false when refused or answered No.
bool RowChecks(const NagrRow& r, qint32 nzz, bool z, const LessonRow& old, int kind, qint32 object, int version) {
    // Adds this row's group to the headcount that the classroom checks compare with the capacity.
    // It accumulates over the stream, so Nazn_Ur sets KolChel to 0 before its loop; groups of 25
    // and 20 give 45.
    KolChel += Num(GetFieldValue(QStringLiteral("SELECT SPGRUP.kolStud FROM SPGRUP WHERE ((SPGRUP.IDG)=?);"),
                                 QStringLiteral("kolStud"), {r.idg}));
    if (r.idgg < 0 || r.idgg > KolPgr) {
        Refuse(QStringLiteral("Некорректный номер подгруппы (") +
               (r.idgg > KolPgr ? QStringLiteral("больше максимального количества подгрупп")
                                : QStringLiteral("меньше нуля")) +
               QStringLiteral(")."));
        return false;
    }
    const QString wrongTeacher = QStringLiteral("Преподаватель не соответствует выбранной нагрузке.");
    const QString wrongGroup = QStringLiteral("Группа не соответствует выбранной нагрузке.");
    if (z) {
        if (kind == 0 && r.idg != old.idg) return Refuse(wrongTeacher), false;
        if (kind == 1 && r.idp != old.idp) return Refuse(wrongGroup), false;
    } else if (r.idn == nzz) {
        // Just the row of the chosen workload is held to the teacher or group shown on the board.
        // The other rows of a stream bring their own teachers and groups and would fail this
        // comparison.
        if (kind == 0 && r.idp != object) return Refuse(wrongTeacher), false;
        if (kind != 0 && r.idg != object) return Refuse(wrongGroup), false;
    }
    // A lesson being replaced still stands in the table, so its ID is left out of the searches;
    // otherwise its own teacher and group would be found busy.
    const qint32 except = z ? old.id : 0;
    // An occupied teacher or group is a refusal, while a ban is a question the user may answer
    // with Yes. For each row the refusals come first, so nobody is asked about a ban on a row that
    // cannot be placed anyway.
    if (LessonAt("IDP", r.idp, version, except)) {
        Refuse(QStringLiteral("Назначаемый преподаватель ") + Quoted(Name(ListTeachers, r.idp)) +
               QStringLiteral(" занят."));
        return false;
    }
    if (!GroupFree(r, version, except)) return false;
    if (const auto reason = BanAt("IDP", r.idp, version))
        if (!GoOn(QStringLiteral("Установлен запрет у назначаемого преподавателя ") +
                  Quoted(Name(ListTeachers, r.idp)) + QStringLiteral(": ") + EndSentence(*reason) +
                  QStringLiteral(" Продолжить?")))
            return false;
    if (const auto reason = BanAt("IDG", r.idg, version))
        if (!GoOn(QStringLiteral("Установлен запрет у группы ") + Quoted(Name(ListGroups, r.idg)) +
                  QStringLiteral(": ") + EndSentence(*reason) + QStringLiteral(" Продолжить?")))
            return false;
    return true;
}

// S1 to S8 on the first stream row; false when refused or answered No. `kabObyaz` tells whether the mandatory
// classroom was found usable.
bool SlotChecks(const BoardModel& m, const NagrRow& r, bool z, const LessonRow& old, int version, bool bMove,
                bool& kabObyaz) {
    const bool osn = m.mainTimetable;
    // FoundClassroom returns r.ida without another look when this stays true. Hence both an
    // occupied and a banned mandatory classroom must clear it, even after the user agrees to go
    // on: agreeing means continuing with some other classroom.
    kabObyaz = r.ida > 0;
    if (kabObyaz && LessonAt("IDA", r.ida, version, 0) && !(z && old.ida == r.ida)) {
        kabObyaz = false;
        if (!GoOn(QStringLiteral("Обязательная аудитория ") + Quoted(Name(ListRooms, r.ida)) +
                  QStringLiteral(" занята. Продолжить?")))
            return false;
    }
    // In a move the old lesson is deleted after the new one is stored, so it is still among the
    // lessons counted here. With a plan of 4 and 4 lessons standing, a move compares 3 and passes
    // quietly, while a new assignment compares 4 and asks.
    const int moved = bMove ? 1 : 0;
    if (osn && r.ch > 0) {
        // The main timetable is a cycle of KolNed weeks starting at kMainCycleStart, and the plan
        // `ch` is a number of lessons in it. Two weeks cover serial days start to start + 13, both
        // included. ChasUr turns lessons into hours for the message alone.
        const int count =
            RecCount(QStringLiteral(
                         "SELECT UROKI.ID FROM UROKI WHERE (((UROKI.IDN)=?) AND ((UROKI.IDR)=?) AND ((UROKI.ZP)=False) "
                         "AND ((UROKI.DAT)>=?) AND ((UROKI.DAT)<=?));"),
                     {r.idn, version, vb::kMainCycleStart, vb::kMainCycleStart + 7.0 * KolNed - 1});
        if (count - moved >= r.ch &&
            !GoOn(QStringLiteral("Назначаемое занятие превысит норму часов на ") + QString::number(KolNed) +
                  QStringLiteral(" нед. (план ") + vb::NumText(r.ch * ChasUr) + QStringLiteral(" час., факт ") +
                  QString::number(count * ChasUr) + QStringLiteral(" час.) Продолжить?")))
            return false;
    } else if (!osn && r.chsem > 0) {
        // Here the plan `chsem` is in hours, and lessons up to and including the slot's date are
        // counted; later ones do not count against it.
        const int count =
            RecCount(QStringLiteral(
                         "SELECT UROKI.ID FROM UROKI WHERE (((UROKI.IDN)=?) AND ((UROKI.IDR)=0) AND ((UROKI.ZP)=False) "
                         "AND ((UROKI.DAT)<=") +
                         DateLiteral(SlotDate) + QStringLiteral("));"),
                     {r.idn});
        // Without hours per lesson the product below would be 0 and the plan could never be
        // reached. The value is set in the global and stays for later calls. With 2 hours and a
        // plan of 36, 18 earlier lessons give 36 and bring the question; 17 give 34 and do not.
        if (ChasUr == 0) ChasUr = 2;
        if (static_cast<double>(count - moved) * ChasUr >= r.chsem &&
            !GoOn(QStringLiteral("Назначаемое занятие превысит норму часов по учебному плану (план ") +
                  vb::NumText(r.chsem) + QStringLiteral(" час., факт ") + QString::number(count * ChasUr) +
                  QStringLiteral(" час.) Продолжить?")))
            return false;
    }
    if (osn && r.poZam &&
        !GoOn(QStringLiteral("Занятие должно быть назначено только в текущем расписании. Продолжить?")))
        return false;
    if (osn) {
        // Outside the cycle a main-timetable lesson belongs to no week, so this is a refusal,
        // whereas the current timetable merely asks. With KolNed 2 the last accepted day is the
        // first plus 13.
        const QDate first = vb::DateFromSerial(vb::kMainCycleStart);
        if (SlotDate < first || SlotDate > first.addDays(7 * KolNed - 1)) {
            Refuse(QStringLiteral("Занятие назначается за пределами основного расписания."));
            return false;
        }
    } else {
        // A bound that is not a valid date is not checked, so a period may be open at either end.
        // The bounds themselves belong to the period. The workload's own dates below follow the
        // same rule and may bring a second question.
        const QDate from = DayOf(Rasp("DATNT")), to = DayOf(Rasp("DATKT"));
        if (((from.isValid() && SlotDate < from) || (to.isValid() && SlotDate > to)) &&
            !GoOn(QStringLiteral("Занятие назначается за пределами текущего расписания. Продолжить?")))
            return false;
        if (((r.datnn.isValid() && SlotDate < r.datnn) || (r.datkk.isValid() && SlotDate > r.datkk)) &&
            !GoOn(QStringLiteral("Занятие назначается за пределами периода, указанного в нагрузке. Продолжить?")))
            return false;
        // Holidays are stored as day and month without a year, so one row applies each year. When
        // several fall on the same day, the first by name is shown.
        auto holiday = DB->OpenRecordset(
            QStringLiteral("SELECT HOLI.NAIM FROM HOLI WHERE (((HOLI.DAY)=?) AND ((HOLI.MN)=?)) ORDER BY HOLI.NAIM;"),
            dao::dbOpenSnapshot, {SlotDate.day(), SlotDate.month()});
        if (!holiday->Eof() &&
            !GoOn(QStringLiteral("Занятие назначается в нерабочий (праздничный) день: ") + vb::DateText(SlotDate) + u' ' +
                  holiday->value(0).toString().trimmed() + QStringLiteral(". Продолжить?")))
            return false;
    }
    // Days run from Monday 1 to Sunday 7, and KolDn is the last working one. With KolDn 5 a
    // Saturday (6) asks; with KolDn 6 only Sunday does.
    const int weekday = vb::WeekdayMon(SlotDate);
    if (weekday > KolDn && !GoOn(QStringLiteral("Занятие назначается в выходной день: ") +
                                 (weekday == 7 ? QStringLiteral("воскресенье") : QStringLiteral("суббота")) +
                                 QStringLiteral(". Продолжить?")))
        return false;
    // Rooms of the type are counted as the picker counts them: a stream in one room takes one room, and the lesson
    // being replaced takes none.
    if (r.idt > 0 && (!z || old.ida > 0)) {
        // The result is keyed by lesson number, and a missing key means that no classroom of the
        // type is taken. When a type has no classrooms at all, 0 taken against 0 existing still
        // brings the question.
        const auto taken = RoomsTaken(r.idt, SlotDate, version, z ? old.id : 0);
        const auto at = taken.find(NomUr);
        const int busy = at == taken.end() ? 0 : at->second;
        if (busy >= RoomsOfType(r.idt) &&
            !GoOn(QStringLiteral("Все аудитории необходимого типа ") + Quoted(Name(ListRoomTypes, r.idt)) +
                  QStringLiteral(" заняты. Продолжить?")))
            return false;
    }
    if (r.ida > 0)
        if (const auto reason = BanAt("IDA", r.ida, version)) {
            // Cleared before the question, so that a Yes continues without the mandatory shortcut
            // in FoundClassroom. The classroom then comes from the remaining choices or from the
            // picker.
            kabObyaz = false;
            if (!GoOn(QStringLiteral("Установлен запрет у обязательной аудитории ") + Quoted(Name(ListRooms, r.ida)) +
                      QStringLiteral(": ") + EndSentence(*reason) + QStringLiteral(" Продолжить?")))
                return false;
        }
    return true;
}

// ---- The classroom of Nazn_Ur ----

// The classroom the lesson gets without asking: the proposed one, the mandatory one, the replaced lesson's one, or
// an own classroom of the group or the teacher; 0 when none fits.
qint32 FoundClassroom(const NagrRow& r, bool z, const LessonRow& old, qint32 nav, bool kabObyaz, int version) {
    // The order of these steps is the order of preference, and each return ends the search. The
    // proposed classroom comes from a copied, moved or restored lesson; 0 means there is none. If
    // it is taken at the slot, the search simply goes on.
    if (nav > 0 && Usable(nav, version)) return nav;
    if (kabObyaz) return r.ida;
    if (z) {
        // Only bans are looked up for the replaced lesson's classroom, because the lesson found
        // standing there would be the replaced one itself. The ban has to be on this lesson
        // number; a whole-day ban is not matched, as in Usable.
        const bool banned =
            RecCount(QStringLiteral("SELECT UROKI.ID FROM UROKI WHERE (((UROKI.DAT)=") + DateLiteral(SlotDate) +
                         QStringLiteral(") AND ((UROKI.UR)=?) AND ((UROKI.ZP)=True) AND ((UROKI.IDA)=?) AND ") +
                         BanVersion(version) + QStringLiteral(");"),
                     {NomUr, old.ida}) > 0;
        // The type must equal the workload's exactly. A workload with type 0 thus keeps the
        // classroom only if that classroom's type reads 0 too.
        if (!banned && Num(GetNaim(ListTypeOfRoom, old.ida)) == r.idt && old.ida > 0) return old.ida;
    }
    // The group's and the teacher's own classrooms are tried in the order set by aud_gr. With the
    // flag on, group room 12 is tried before teacher room 30; if 12 is busy or of another type, 30
    // gets its turn. With neither usable the result is 0, and Nazn_Ur opens the picker.
    const qint32 groups = Num(GetNaim(ListRoomOfGroup, r.idg)), teachers = Num(GetNaim(ListRoomOfTeacher, r.idp));
    const bool groupFirst = RaspFlag("aud_gr");
    for (const qint32 ida : {groupFirst ? groups : teachers, groupFirst ? teachers : groups})
        if (ida > 0 && Usable(ida, version) && Num(GetNaim(ListTypeOfRoom, ida)) == r.idt) return ida;
    return 0;
}

// Hands the slot, with the classroom `proposed`, to the classroom picker and shows it; the classroom chosen (0
// none), nothing when the user cancelled.
std::optional<qint32> PickClassroom(const NagrRow& r, bool z, const LessonRow& old, qint32 proposed, int version,
                                    bool vosst, const KabPicker& picker) {
    // The picker takes no arguments, so the slot travels in globals that must all be set before
    // the call. SlotDate and NomUr come from TakeSlot, KolChel from RowChecks, and Nazn_Ur has
    // cleared the lower entries of KabPrior.
    UrokID = z ? old.id : 0;
    KabPrior[0] = proposed;
    SlotIDR = version;
    KabFiltr = r.idt;
    SetStatusText(QStringLiteral("Выберите аудиторию..."));
    DialMode = 1;
    // An unset picker counts as a cancel. A cancel must stay distinct from a chosen 0, which means
    // a lesson without a classroom and is stored as such.
    const std::optional<qint32> room = picker ? picker() : std::nullopt;
    if (!room) return room;
    SetStatusText(QStringLiteral("Выполняется ") +
                  (vosst ? QStringLiteral("восстановление") : QStringLiteral("назначение")) +
                  QStringLiteral(" занятия..."));
    return room;
}

// Fills a lesson row from a stream row at the slot, in classroom `room`, placed by hand.
void FillLesson(dao::Recordset& rs, const NagrRow& r, qint32 room, int version) {
    // Only fills the fields: the caller has to put the recordset into Edit or AddNew first and
    // call Update afterwards. IDI is the ban's reason in rows that are bans, so a lesson gets 0.
    LessonValues v = StreamLesson(r, SlotDate, NomUr, room, version);
    v.idi = 0;
    v.dt = Now();
    v.hand = true;
    WriteLessonRow(rs, v);
}

}  // namespace

// ---- Assigning ----

void Nazn(BoardModel& m, const WorkloadPick& pick, const KabPicker& picker) {
    const QString notDone = QStringLiteral("Занятие не было назначено.");
    try {
        // The lock covers the main timetable alone; the current one stays editable while it is
        // set.
        if (RaspFlag("LockOR") && m.mainTimetable) return Refuse(kLocked);
        auto refuse = [&](const QString& text) {
            Refuse(text);
            SetStatusText(notDone);
        };
        if (!pick.rows) return refuse(QStringLiteral("Сначала необходимо выбрать нагрузку."));
        // This test comes before the one for a missing selection, so a negative nv is raised to 0
        // to keep the column lookup in range. Kinds 0 and 1 are teacher and group columns; higher
        // kinds cannot take a lesson.
        if (m.column(CellColumn(std::max(m.nv, 0))).kind() > 1)
            return refuse(
                QStringLiteral("В расписании аудитории назначение (замена) невозможна. Перейдите в расписание "
                               "преподавателя или группы."));
        if (m.nv < 0 || !m.OneCell) return refuse(QStringLiteral("Для назначения или замены выделите одну ячейку."));
        // CellKey[5] holds the ID of the lesson in the cell. A filled cell turns the operation
        // into a replacement, which overwrites that row instead of adding one.
        const bool z = m.cell(m.nv).CellKey[5] != 0;
        // Val reads the leading number of the text and gives 0 when there is none, so an empty or
        // non-numeric text ends in the refusal below.
        const qint32 idn = static_cast<qint32>(vb::Val(pick.idnText));
        if (idn <= 0) return refuse(QStringLiteral("Не выбрана нагрузка."));
        const qint32 idnn = Num(GetFieldValue(QStringLiteral("SELECT SPNAGR.IDNN FROM SPNAGR WHERE ((SPNAGR.IDN)=?);"),
                                              QStringLiteral("IDNN"), {idn}));
        // A replacement writes into the one row of the old lesson. A stream would bring several
        // rows, and the loop in Nazn_Ur would write them all over each other into that row.
        if (z && idnn > 0)
            return refuse(
                QStringLiteral("Назначаемое занятие является поточным, для его назначения сначала отмените "
                               "занятия у всех необходимых групп и преподавателей."));
        // Podtv holds one confirmation switch per operation: 0 assign, 1 replace, 2 move, 3 copy,
        // 4 restore. With a switch off the operation starts without asking.
        const int confirm = z ? 1 : 0;
        if (Podtv[confirm] && ui::MsgBox(z ? QStringLiteral("Заменить занятие?") : QStringLiteral("Назначить занятие?"),
                                         ui::vbYesNo + ui::vbQuestion + MsgDefBtn) != ui::vbYes)
            return SetStatusText(notDone);
        SetStatusText(QStringLiteral("Выполняется назначение занятия..."));
        if (!Nazn_Ur(m, idn, z, 0, false, false, picker)) SetStatusText(notDone);
    } catch (...) {
        ReportError(QStringLiteral("назначено ли занятие."), QStringLiteral("Ошибка при назначении занятия."), notDone);
    }
}

// Places the workload `nzz`, with its stream, into the selected cell. All checks and the choice of
// classroom come first; the timetable is changed in the one transaction after them, so false means
// nothing was stored. `nav` is a classroom to propose or 0, `vosst` changes the wording, and
// `bMove` tells that an old lesson will be removed afterwards. Errors are not caught here but
// reach Nazn, voss or DropLesson, which report or log them.
bool Nazn_Ur(BoardModel& m, qint32 nzz, bool z, qint32 nav, bool vosst, bool bMove, const KabPicker& picker) {
    const int version = WorkingVersion(m);
    const int column = TakeSlot(m);
    const int kind = m.column(column).kind();
    // The teacher or group chosen for a column may be kept by another column, so the object is
    // taken from this one and not from the cell's own.
    const BoardColumn& objects = ObjectColumn(m, column);
    if (!HasObject(objects)) {
        Refuse(QStringLiteral("Пожалуйста, выберите ") +
               (kind == 0 ? QStringLiteral("преподавателя") : QStringLiteral("группу")) +
               QStringLiteral(" из списка."));
        return false;
    }
    const qint32 object = objects.objectKey();
    const std::vector<NagrRow> stream = LoadStream(nzz);
    // A workload removed since the list was filled: nothing to place.
    if (stream.empty()) return false;
    const LessonRow old = z ? ReadLesson(m.cell(m.nv).CellKey[5]) : LessonRow{};
    KolChel = 0;
    // The whole stream is checked before anything is written. One refused row, or one No, stops
    // all of them, because a stream placed in part would leave groups without their shared lesson.
    for (const NagrRow& r : stream)
        if (!RowChecks(r, nzz, z, old, kind, object, version)) return false;
    const NagrRow& first = stream.front();
    bool kabObyaz = false;
    // Only the first row is passed on: the rows of a stream share the slot and get the same
    // classroom in the transaction below.
    if (!SlotChecks(m, first, z, old, version, bMove, kabObyaz)) return false;

    // The rooms an earlier classroom replacement preferred say nothing about this lesson.
    KabPrior[1] = KabPrior[2] = KabPrior[3] = 0;
    qint32 room = FoundClassroom(first, z, old, nav, kabObyaz, version);
    const bool selKab = RaspFlag("SelKab");
    // The picker's choice, or nothing when the user cancelled it.
    const auto pick = [&]() {
        const std::optional<qint32> chosen = PickClassroom(first, z, old, room, version, vosst, picker);
        if (chosen) room = *chosen;
        return chosen.has_value();
    };
    // The picker opens when no classroom was found, or when SelKab asks for a choice each time.
    // The workload's fixed classroom is the exception: with SelKab on and room 12 equal to
    // first.ida, no choice is offered and the capacity is checked instead.
    if (room == 0 || (selKab && room != first.ida)) {
        if (!pick()) return false;
    } else {
        // Whenever the picker did not open (a classroom taken as proposed, or the workload's fixed one while every
        // choice is to be offered), a classroom too small for the lesson is questioned.
        const double capacity = vb::Val0(GetFieldValue(
            QStringLiteral("SELECT SPKAUD.KOL FROM SPKAUD WHERE ((SPKAUD.IDA)=?);"), QStringLiteral("KOL"), {room}));
        // A capacity of 0 counts as not given and is not questioned. RowChecks adds the full
        // headcount of the group even for a subgroup, so the comparison is made for whole groups
        // alone. Example: 20 seats for 25 people ask; Yes opens the picker, and cancelling it
        // there gives up the assignment.
        if (capacity > 0 && capacity < KolChel && first.idgg == 0 &&
            ui::MsgBox(
                QStringLiteral("Предлагаемая аудитория по вместимости меньше, чем количество человек в занятии.") +
                    QStringLiteral("\r\n") +
                    QStringLiteral("Выбрать другую аудиторию? \"Да\" - выбрать, \"Нет\" - назначить занятие."),
                ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton1) == ui::vbYes &&
            !pick())
            return false;
    }

    int k = 0;
    // All rows of the stream go into one transaction and one journal group, so they are stored,
    // and can be undone, together. DropLesson wraps this call in a transaction of its own to add
    // the removal to the same group.
    JournalTransaction(JournalGroup::New, [&] {
        for (const NagrRow& r : stream) {
            ++k;
            if (z) {
                auto lesson = DB->OpenRecordset(QStringLiteral("SELECT UROKI.* FROM UROKI WHERE ((UROKI.ID)=?);"),
                                                dao::dbOpenDynaset, {old.id});
                if (lesson->Eof()) throw dao::DbError(3021, QStringLiteral("Нет текущей записи."));
                // The row is journalled before Edit, while the recordset still holds the old
                // lesson. For a new lesson the order is the reverse: it has to be filled before
                // there is anything to journal.
                JournalAppend(*lesson, 2, QStringLiteral("замену занятия"), true);
                lesson->Edit();
                FillLesson(*lesson, r, room, version);
                lesson->Update();
            } else {
                // No lesson has ID 0, so this opens an empty recordset that serves only to add a
                // row.
                auto lesson = DB->OpenRecordset(QStringLiteral("SELECT UROKI.* FROM UROKI WHERE ((UROKI.ID)=0);"),
                                                dao::dbOpenDynaset);
                lesson->AddNew();
                FillLesson(*lesson, r, room, version);
                JournalAppend(*lesson, 1, QStringLiteral("назначение занятия"), true);
                lesson->Update();
            }
            Recount(r.idn, version);
            // The replaced lesson may have belonged to another workload, which has now lost a
            // lesson and needs its own recount. With the same workload the line above has already
            // done it.
            if (z && old.idn != r.idn) Recount(old.idn, version);
        }
    });

    // The rows are stored; what follows only shows them.
    SkipOnError([] { После_действия(); });
    SkipOnError([&] { m.All_Ref(); });
    SkipOnError([&] {
        m.SelEnd = m.nv;
        m.SelectCells(m.SelEnd, m.nv);
    });
    // `k` is the number of rows stored. One row is described by its teacher, group, subject and
    // classroom, while a stream gets its count, since the first row alone would not describe it.
    SkipOnError([&] {
        if (k < 2)
            SetStatusText(EndSentence(QStringLiteral("Назначено занятие: ") + Name(ListTeachers, first.idp) +
                                      QStringLiteral(", ") + Name(ListGroups, first.idg) + QStringLiteral(", ") +
                                      Name(ListSubjects, first.idd) + QStringLiteral(", ") +
                                      (room > 0 ? Name(ListRooms, room) : QStringLiteral("без ауд"))));
        else
            SetStatusText(QStringLiteral("Назначено ") + QString::number(k) +
                          QStringLiteral(" поточных занятий (связанных нагрузок)."));
    });
    return true;
}

// ---- Replacing the classroom ----

void ChAu(BoardModel& m, const KabPicker& picker) {
    if (RaspFlag("LockOR") && m.mainTimetable) return Refuse(kLocked);
    const QString notDone = QStringLiteral("Аудитория не заменена.");
    auto refuse = [&](const QString& text) {
        Refuse(text);
        SetStatusText(notDone);
    };
    qint32 room = 0;  // the classroom picked
    try {
        const bool groupFirst = RaspFlag("aud_gr");
        TakeSlot(m);
        if (m.nv < 0 || !m.OneCell) return refuse(QStringLiteral("Для замены аудитории выделите одну ячейку."));
        if (m.cell(m.nv).CellKey[5] <= 0)
            return refuse(QStringLiteral("Для замены аудитории выделите не пустую ячейку."));
        const LessonRow lesson = ReadLesson(m.cell(m.nv).CellKey[5]);
        // Serves twice: the picker leaves this lesson out of the occupied ones, and the status
        // text at the end reads the changed row again by this ID.
        UrokID = lesson.id;
        auto nagr = DB->OpenRecordset(QStringLiteral("SELECT SPNAGR.* FROM SPNAGR WHERE ((SPNAGR.IDN)=?);"),
                                      dao::dbOpenSnapshot, {lesson.idn});
        // The workload's mandatory classroom is the first to be preselected. In the main timetable
        // its presence forbids the replacement; in the current timetable the user may still choose
        // another.
        KabPrior[0] = nagr->Eof() ? 0 : Num(nagr->value(QStringLiteral("IDA")));
        if (KabPrior[0] > 0 && m.mainTimetable)
            return refuse(
                QStringLiteral("В основном расписании нельзя заменять обязательные аудитории. Воспользуетесь "
                               "справочником нагрузки."));
        KabFiltr = nagr->Eof() ? 0 : Num(nagr->value(QStringLiteral("IDT")));
        // The workload's values have been copied by now, so the recordset is closed rather than
        // held open while the picker waits for the user.
        nagr.reset();
        SetStatusText(QStringLiteral("Выберите аудиторию..."));
        const qint32 teachers = Num(GetNaim(ListRoomOfTeacher, lesson.idp)),
                     groups = Num(GetNaim(ListRoomOfGroup, lesson.idg));
        // After the mandatory classroom come the own ones, in the same aud_gr order that
        // FoundClassroom follows.
        KabPrior[1] = groupFirst ? groups : teachers;
        KabPrior[2] = groupFirst ? teachers : groups;
        SlotIDR = WorkingVersion(m);
        // The picker weighs the classrooms against the people of this lesson: the groups of its stream at the slot.
        const auto [where, params] = SetCondition(lesson);
        KolChel = Num(GetFieldValue(QStringLiteral("SELECT Sum(SPGRUP.kolStud) AS n FROM UROKI INNER JOIN SPGRUP ON "
                                                   "UROKI.IDG = SPGRUP.IDG WHERE ") +
                                        where + u';',
                                    QStringLiteral("n"), params));
        DialMode = 1;
        const std::optional<qint32> chosen = picker ? picker() : std::nullopt;
        SetStatusText(QStringLiteral("Выполняется замена аудитории..."));
        // Nothing has been written yet, so a cancel needs no more than the status text. A chosen 0
        // does go on and stores the lesson without a classroom.
        if (!chosen) return SetStatusText(notDone);
        room = *chosen;
        JournalTransaction(JournalGroup::New, [&] {
            SlotDate = lesson.dat;
            auto set = LessonSet(lesson);
            // A stream meets in one classroom, so each lesson of its set gets the new one; a
            // lesson outside a stream is a set of one. What the picker hands back is written as it
            // is, with no further check of occupancy.
            for (; !set->Eof(); set->MoveNext()) {
                // The last argument is false, unlike in the other operations here: a change of
                // classroom alters neither the number of lessons of a workload nor who gave them,
                // so Undo has nothing to recount.
                JournalAppend(*set, 2, QStringLiteral("замену аудитории"), false);
                set->Edit();
                set->setValue(QStringLiteral("IDA"), room);
                set->setValue(QStringLiteral("DT"), Now());
                set->setValue(QStringLiteral("HAND"), true);
                set->Update();
            }
        });
    } catch (...) {
        return ReportError(QStringLiteral("заменена ли аудитория."), QStringLiteral("Ошибка при замене аудитории."),
                           notDone);
    }
    SkipOnError([] { После_действия(); });
    SkipOnError([&] { m.All_Ref(); });
    SkipOnError([&] {
        const LessonRow lesson = ReadLesson(UrokID);
        const QString roomName = room > 0 ? Name(ListRooms, room).trimmed() : QStringLiteral("без ауд");
        if (lesson.idnn != 0)
            SetStatusText(EndSentence(QStringLiteral("Занятие было назначено в аудиторию: ") + roomName));
        else
            SetStatusText(EndSentence(QStringLiteral("Занятие: ") + Name(ListTeachers, lesson.idp) +
                                      QStringLiteral(", ") + Name(ListGroups, lesson.idg) + QStringLiteral(", ") +
                                      Name(ListSubjects, lesson.idd) + QStringLiteral(" назначено в аудиторию: ") +
                                      roomName));
    });
}

// ---- Replacing the teacher ----

void ChPr(BoardModel& m, const KabPicker& picker) {
    if (RaspFlag("LockOR") && m.mainTimetable) return Refuse(kLocked);
    const QString notDone = QStringLiteral("Преподаватель не заменен.");
    auto refuse = [&](const QString& text) {
        Refuse(text);
        SetStatusText(notDone);
    };
    LessonRow lesson, shown;  // the selected lesson; the first of its set, which the status names
    qint32 teacher = 0;       // the teacher picked
    try {
        const int column = TakeSlot(m);
        // The kind decides how far the replacement reaches. In a teacher's column (0) only that
        // teacher's rows of a stream change; in any other column the whole set does.
        const int kind = m.column(column).kind();
        if (m.mainTimetable)
            return refuse(
                QStringLiteral("В основном расписании нельзя заменять преподавателей. Воспользуйтесь "
                               "справочником нагрузки."));
        if (m.nv < 0 || !m.OneCell) return refuse(QStringLiteral("Для замены преподавателя выделите одну ячейку."));
        if (m.cell(m.nv).CellKey[5] <= 0)
            return refuse(QStringLiteral("Для замены преподавателя выделите не пустую ячейку."));
        SetStatusText(QStringLiteral("Выберите преподавателя..."));
        lesson = ReadLesson(m.cell(m.nv).CellKey[5]);
        UrokID = lesson.id;
        const BoardColumn& objects = ObjectColumn(m, column);
        if (!HasObject(objects)) {
            static const char* const kWords[] = {"преподавателя", "группу", "аудиторию", "тип аудитории"};
            // The kind is clamped to the table, so an unexpected one picks the nearest word
            // instead of reading past the end. Term has the last say on the word shown.
            const QString word = Term(QString::fromUtf8(kWords[std::clamp(kind, 0, 3)]));
            return refuse(QStringLiteral("Пожалуйста, выберите ") + word + QStringLiteral(" из списка."));
        }
        const qint32 object = objects.objectKey();
        // In teacher mode the picker's filter is a department, so the list starts with the
        // colleagues of the present teacher.
        KabFiltr = Num(GetFieldValue(QStringLiteral("SELECT SPPREP.IDK FROM SPPREP WHERE ((SPPREP.IDP)=?);"),
                                     QStringLiteral("IDK"), {lesson.idp}));
        // Main-timetable boards were refused above, so the slot is in the current timetable,
        // version 0. DialMode 2 asks for teachers, where the classroom replacements set 1.
        SlotIDR = 0;
        DialMode = 2;
        const std::optional<qint32> chosen = picker ? picker() : std::nullopt;
        SetStatusText(QStringLiteral("Выполняется замена преподавателя..."));
        if (!chosen) return SetStatusText(notDone);
        teacher = *chosen;
        // The question comes before the redo tail is cut, so that No leaves the journal whole.
        auto set = LessonSet(lesson);
        qint32 firstTeacher = 0;
        bool different = false;
        shown = ReadLesson(Num(set->value(QStringLiteral("ID"))));
        for (; !set->Eof(); set->MoveNext()) {
            // Compares each teacher with the first. Teachers 5, 5 and 8 set `different`; 5, 5 and
            // 5 do not.
            const qint32 idp = Num(set->value(QStringLiteral("IDP")));
            if (firstTeacher == 0) firstTeacher = idp;
            if (idp != firstTeacher) different = true;
        }
        set.reset();
        // In a teacher's column the question is not needed, because the loop below then skips the
        // other teachers' rows. Example: in a stream of teachers 5 and 8, replacing from teacher
        // 8's column changes one row without asking, while from the group's column it asks and
        // changes both. No is the default.
        if (different && kind > 0 &&
            ui::MsgBox(
                QStringLiteral("Внимание! В поточном занятии участвуют разные преподаватели, но все они будут "
                               "заменены на преподавателя: ") +
                    Quoted(Name(ListTeachers, teacher)) +
                    QStringLiteral(". Если нужно заменить только одного из участвующих в занятии преподавателей, "
                                   "то откройте в планшете расписание нужного преподавателя и выполните замену. "
                                   "Заменить всех преподавателей на одного?"),
                ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) != ui::vbYes)
            return SetStatusText(notDone);
        JournalTransaction(JournalGroup::New, [&] {
            SlotDate = lesson.dat;
            const QDate working = WorkingDate(QDate());
            auto rows = LessonSet(lesson);
            for (; !rows->Eof(); rows->MoveNext()) {
                // Compared before the row is edited: from a teacher's own column, colleagues in
                // the same stream keep their lessons.
                if (kind == 0 && Num(rows->value(QStringLiteral("IDP"))) != object) continue;
                const qint32 idn = Num(rows->value(QStringLiteral("IDN")));
                // Journalled for a recount: the totals count the lessons a workload's own teacher gave, so Undo
                // must count them again too.
                JournalAppend(*rows, 2, QStringLiteral("замену преподавателя"), true);
                rows->Edit();
                rows->setValue(QStringLiteral("IDP"), teacher);
                rows->Update();
                // Runs after Update so that the totals are taken from the new teacher. SlotDate
                // was set to the lesson's own date at the start of the transaction, and days from
                // the working date on are not recalculated.
                if (SlotDate < working) CalcItogi(idn, 0, 0);
            }
        });
    } catch (...) {
        return ReportError(QStringLiteral("заменен ли преподаватель."),
                           QStringLiteral("Ошибка при замене преподавателя."), notDone);
    }
    SkipOnError([] { После_действия(); });
    SkipOnError([&] { m.All_Ref(); });
    // `shown` was read before the change, yet its group, subject and classroom still hold, because
    // the replacement writes the teacher alone.
    SkipOnError([&] {
        const QString teacherName = Name(ListTeachers, teacher);
        if (lesson.idnn <= 0)
            SetStatusText(EndSentence(QStringLiteral("Занятие было назначено преподавателю: ") + teacherName));
        else
            SetStatusText(EndSentence(QStringLiteral("Занятие: ") + Name(ListGroups, shown.idg) + QStringLiteral(", ") +
                                      Name(ListSubjects, shown.idd) + QStringLiteral(", ") +
                                      Name(ListRooms, shown.ida) + QStringLiteral(" назначено преподавателю ") +
                                      teacherName));
    });
}

// ---- Restoring from the main timetable ----

void voss(BoardModel& m, const KabPicker& picker) {
    const QString notDone = QStringLiteral("Занятие не было восстановлено.");
    auto refuse = [&](const QString& text) {
        Refuse(text);
        SetStatusText(notDone);
    };
    // Nazn_Ur takes its slot from m.nv, and the loop below moves m.nv to the line of each lesson
    // it restores, so the user's cell is remembered here.
    const int start = m.nv;
    try {
        if (m.mainTimetable && RaspFlag("LockOR")) return refuse(kLocked);
        const int column = TakeSlot(m);
        const int kind = m.column(column).kind();
        const BoardColumn& objects = ObjectColumn(m, column);
        if (!HasObject(objects)) {
            static const char* const kWords[] = {"преподавателя.", "группу.", "аудиторию."};
            return refuse(QStringLiteral("Сначала необходимо выбрать ") +
                          QString::fromUtf8(kWords[std::clamp(kind, 0, 2)]));
        }
        const qint32 object = objects.objectKey();
        if (m.mainTimetable) return refuse(QStringLiteral("В основном расписании восстановление занятий невозможно."));
        if (kind > 1)
            return refuse(
                QStringLiteral("В расписании аудитории восстановление занятия невозможно. Перейдите в расписание "
                               "преподавателя или группы."));
        if (m.nv < 0 || !m.OneCell) return refuse(QStringLiteral("Для восстановления занятия выделите одну ячейку."));
        if (m.cell(m.nv).CellKey[5] != 0)
            return refuse(QStringLiteral("Для восстановления занятия выделите пустую ячейку."));
        if (Podtv[4] && ui::MsgBox(QStringLiteral("Восстановить занятие, назначенное по основному расписанию?"),
                                   ui::vbYesNo + ui::vbQuestion + MsgDefBtn) != ui::vbYes)
            return SetStatusText(notDone);
        SetStatusText(QStringLiteral("Выполняется восстановление занятия..."));
        const QDate day = m.column(column).date;
        const int ur = NomUr;
        int fw = 0;
        QDate dat1, dat2;
        // Finds the main-timetable project that applies on this day. The other three arguments are
        // filled by the call and not used further on.
        const int project = GetProject(day, fw, dat1, dat2);
        // A subgroup line of a group column takes that subgroup's lesson; any other cell every lesson of the slot.
        const int idgg = kind == 1 ? CellSubgroup(m, m.nv) : 0;
        struct MainLesson {
            qint32 idn = 0, ida = 0;
            int idgg = 0;
        };
        std::vector<MainLesson> found;
        {
            // The subgroup parameter is added under the same condition as its question mark in the
            // SQL below; the two must change together, or the number of parameters no longer
            // matches.
            QVariantList params{ur, object, project};
            if (idgg > 0) params << idgg;
            auto rs = DB->OpenRecordset(
                QStringLiteral("SELECT UROKI.IDN, UROKI.IDA, UROKI.IDGG FROM UROKI WHERE (((UROKI.DAT)=") +
                    DateLiteral(OsnDate(day)) + QStringLiteral(") AND ((UROKI.UR)=?) AND ((UROKI.") +
                    (kind == 0 ? QStringLiteral("IDP") : QStringLiteral("IDG")) +
                    QStringLiteral(")=?) AND ((UROKI.IDR)=?) AND ((UROKI.ZP)=False)") +
                    (idgg > 0 ? QStringLiteral(" AND ((UROKI.IDGG)=?)") : QString()) +
                    QStringLiteral(") ORDER BY UROKI.ID;"),
                dao::dbOpenSnapshot, params);
            // The lessons are copied out and the recordset closed at the end of this block, before
            // Nazn_Ur starts to write to the same table.
            for (; !rs->Eof(); rs->MoveNext())
                found.push_back({Num(rs->value(QStringLiteral("IDN"))), Num(rs->value(QStringLiteral("IDA"))),
                                 Num(rs->value(QStringLiteral("IDGG")))});
        }
        if (found.empty()) {
            SetStatusText(notDone);
            return Refuse(QStringLiteral("В основном расписании нет занятия."));
        }
        for (const MainLesson& l : found) {
            // The main timetable's classroom is proposed only while it is free at the slot of the current one.
            const qint32 nav =
                l.ida > 0 && FindZapr(2, l.ida, day, ur, 0) && FindUrok(2, l.ida, day, ur, 0, 0) ? l.ida : 0;
            // A slot takes ten consecutive cell indexes, one line each, so dividing and
            // multiplying by 10 gives its first line. With start 47, subgroup 2 goes to 41, and a
            // lesson of the whole group to 40. The slot itself does not change.
            m.nv = start / 10 * 10 + (l.idgg > 0 ? l.idgg - 1 : 0);
            // Each lesson is its own assignment with its own transaction and journal group. If one
            // is refused or cancelled, those before it stay and the next are still tried.
            if (!Nazn_Ur(m, l.idn, false, nav, true, false, picker)) SetStatusText(notDone);
        }
    } catch (...) {
        // An error may come in the middle of the loop, with m.nv on a restored lesson's line, so
        // the user's cell is put back before the report.
        m.nv = start;
        return ReportError(QStringLiteral("восстановлено ли занятие."),
                           QStringLiteral("Ошибка при восстановлении занятия."), notDone);
    }
    // Each assignment selected its own line; the user's cell is the current one again, and the status bar keeps
    // what the restore said.
    m.nv = m.SelEnd = start;
    SkipOnError([&] { m.SelectCellsQuietly(start, start); });
}

// ---- Drag and drop ----

void DropLesson(BoardModel& m, int index, DragSource source, const WorkloadPick& pick, const KabPicker& picker,
                const BoardModel* from, qint32 lesson) {
    // Each return below goes through this, also after a refusal or a cancel, so that the counts
    // are shown again and the timer restarted. Both callbacks may be unset, and an error in one
    // does not keep the other from running. In `return refuse(...), finish();` the comma runs the
    // two in that order.
    auto finish = [&] {
        if (m.showCounts) SkipOnError([&] { m.showCounts(m); });
        if (m.restartNagrTimer) SkipOnError([&] { m.restartNagrTimer(); });
    };
    if (source == DragSource::Workload) {
        // Nazn works on the selected cell, so the cell dropped on becomes the selection first.
        m.nv = m.SelEnd = index;
        Nazn(m, pick, picker);
        SkipOnError([&] { m.SelectCells(m.nv, m.SelEnd); });
        return finish();
    }
    if (source != DragSource::Lesson) return finish();
    // The lesson's own board: this one, or the one it was dragged from.
    const BoardModel& src = from ? *from : m;
    const bool otherBoard = from && from != &m;
    const bool copy = src.DragCopy;
    const QString notDone =
        QStringLiteral("Занятие не было ") + (copy ? QStringLiteral("назначено") : QStringLiteral("перемещено")) + u'.';
    // Must be read before the next line: when the lesson is dragged within one board, `src` is `m`
    // itself, and setting m.nv would lose the cell it came from.
    const int fromCell = src.nv;
    m.nv = m.SelEnd = index;
    SkipOnError([&] { m.SelectCells(m.nv, m.SelEnd); });
    auto refuse = [&](const QString& text) {
        Refuse(text);
        SetStatusText(notDone);
    };
    try {
        // Ten indexes share one slot, so a drop from 41 to 47 on the same board would put the
        // lesson where it already is, and nothing is done. On another board equal indexes say
        // nothing of the kind, so the comparison is skipped.
        if (fromCell < 0 || (!otherBoard && fromCell / 10 == index / 10)) return finish();
        if (otherBoard) {
            if (src.mainTimetable != m.mainTimetable)
                return refuse(QStringLiteral("Занятие нельзя перенести между основным и текущим расписанием. "
                                             "Переместите (скопируйте) его в пределах одного расписания.")),
                       finish();
            // The other board may have been refreshed or changed since the drag began. The source
            // cell must still show the very lesson that was dragged, or a different one would be
            // moved.
            if (lesson <= 0 || src.cell(fromCell).CellKey[5] != lesson)
                return refuse(QStringLiteral("Перетаскиваемое занятие уже не показано на своем планшете. "
                                             "Выберите его снова.")),
                       finish();
        }
        if (m.mainTimetable && RaspFlag("LockOR")) return refuse(kLocked), finish();
        if (src.column(CellColumn(fromCell)).kind() > 1)
            return refuse(QStringLiteral("Из расписания аудитории перемещение (копирование) невозможно. Перейдите в "
                                         "расписание преподавателя или группы.")),
                   finish();
        if (m.column(CellColumn(index)).kind() > 1)
            return refuse(QStringLiteral("В расписание аудитории перемещение (копирование) невозможно. Перейдите в "
                                         "расписание преподавателя или группы.")),
                   finish();
        if (m.cell(index).CellKey[5] > 0) return SetStatusText(QStringLiteral("Выберите пустую ячейку.")), finish();
        if (Podtv[copy ? 3 : 2] && ui::MsgBox(copy ? QStringLiteral("Назначить (скопировать) занятие?")
                                                   : QStringLiteral("Переместить занятие?"),
                                              ui::vbYesNo + ui::vbQuestion + MsgDefBtn) != ui::vbYes)
            return SetStatusText(notDone), finish();
        SetStatusText(QStringLiteral("Выполняется ") +
                      (copy ? QStringLiteral("назначение") : QStringLiteral("перемещение")) +
                      QStringLiteral(" занятия..."));
        // CellKey[0] is the workload of the source cell and CellKey[5] its lesson. The workload is
        // what gets assigned again; the lesson supplies the proposed classroom and, in a move,
        // what has to be removed.
        const qint32 nzz = src.cell(fromCell).CellKey[0];
        if (nzz < 1) return ui::MsgBox(QStringLiteral("Не выбрана нагрузка."), ui::vbCritical), finish();
        const LessonRow old = ReadLesson(src.cell(fromCell).CellKey[5]);
        if (copy) {
            // A copy is a plain assignment with the old classroom proposed. Nazn_Ur stores it in
            // its own transaction, and the source lesson is left alone.
            if (!Nazn_Ur(m, nzz, false, old.ida, false, false, picker)) SetStatusText(notDone);
            return finish();
        }
        // The lessons the move takes away, read before the assignment so that what it places stays.
        std::vector<qint32> taken;
        // The assignment places the whole stream at the new slot, so the whole stream has to leave
        // the old one; removing just the dragged lesson would leave the others standing twice.
        if (old.idnn > 0) {
            auto rs = DB->OpenRecordset(
                QStringLiteral("SELECT UROKI.ID FROM UROKI WHERE (((UROKI.DAT)=") + DateLiteral(old.dat) +
                    QStringLiteral(") AND ((UROKI.UR)=?) AND ((UROKI.IDNN)=?) AND ((UROKI.IDR)=?)) ORDER BY UROKI.ID;"),
                dao::dbOpenSnapshot, {old.ur, old.idnn, old.idr});
            for (; !rs->Eof(); rs->MoveNext()) taken.push_back(Num(rs->value(QStringLiteral("ID"))));
        } else {
            taken.push_back(old.id);
        }
        // The assignment and the removal are one transaction and one journal group: the removal keeps the marker
        // the assignment has just written.
        bool moved = false;
        JournalTransaction([&] {
            // Passing true for `bMove` keeps the old lesson from counting against the plan. When
            // this returns false nothing has been stored, and leaving here keeps `moved` false, so
            // the old lessons stay.
            if (!Nazn_Ur(m, nzz, false, old.ida, false, true, picker)) return;
            const QDate working = WorkingDate(QDate());
            for (qint32 id : taken) {
                auto lesson = DB->OpenRecordset(QStringLiteral("SELECT UROKI.* FROM UROKI WHERE ((UROKI.ID)=?);"),
                                                dao::dbOpenDynaset, {id});
                // A lesson that has gone in the meantime needs no removal, so it is passed over
                // and the others are still taken away.
                if (lesson->Eof()) continue;
                // The workload is read, and the row journalled, before Delete, since afterwards
                // the row can no longer be read.
                const qint32 idn = Num(lesson->value(QStringLiteral("IDN")));
                JournalAppend(*lesson, 0, QStringLiteral("отмену занятия"), true);
                lesson->Delete();
                SetMore(idn, old.idr);
                // Recount cannot be used here: it goes by SlotDate, which Nazn_Ur has set to the
                // new slot, while the removed lesson is judged by its old date. Moving a lesson
                // from a past day to a future one must still recalculate the totals.
                if (!m.mainTimetable && old.dat < working) CalcItogi(idn, 0, 0);
            }
            moved = true;
        });
        if (!moved) return SetStatusText(notDone), finish();
    } catch (...) {
        // Nothing of the move stays; the board shows the timetable as it is again. The status bar says only that
        // the drop failed: the usage log keeps why.
        LogPassedError();
        SkipOnError([] { После_действия(); });
        SkipOnError([&] { m.All_Ref(); });
        SetStatusText(notDone);
        return finish();
    }
    // Nazn_Ur has already refreshed the board, but at that point the old lessons still stood in
    // the table. This second refresh makes them disappear, and the text after it replaces the one
    // about an assignment.
    SkipOnError([] { После_действия(); });
    SkipOnError([&] { m.All_Ref(); });
    SetStatusText(QStringLiteral("Занятие успешно перемещено."));
    finish();
}

}  // namespace board
