// Creating and deleting the current timetable, each in one transaction with its change-journal rows, and the checks
// of overlapping active projects and of the start week. The window is frmTekRas.cpp; the totals recounted after a
// command are in calc.cpp.
#include "tekrasp.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <vector>

#include "current/calc.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lessonrow.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"

namespace {

const QString kCreated = QStringLiteral("создание текущего расписания");
const QString kDeleted = QStringLiteral("удаление текущего расписания");
int intOf(const QVariant& v) { return static_cast<int>(vb::Val0(v)); }

// `count` question marks, for a list of IDs padded to a size from a few fixed ones, so that the texts
// of the day-by-day statements below stay few.
QString marks(qsizetype count) {
    QString out;
    for (qsizetype i = 0; i < count; ++i) out += i ? QStringLiteral(", ?") : QStringLiteral("?");
    return out;
}

qsizetype paddedSize(qsizetype n) {
    qsizetype size = 64;
    while (size < n) size *= 2;
    return size;
}

// One study date's copies: the project rows `chosen` (in the order read), those of them beyond their
// norm `beyond`, and each row's values for the row-by-row statement.
struct DayCopy {
    QList<qint64> chosen, beyond;
    QList<QVariantList> values;
    bool ascending = true;  // the rows were read in the order of their IDs
};

// The columns a copy writes into a current-timetable row: every lesson column the lesson-row writer knows but the
// substitute's IDU, which a copy never fills.
const QStringList& copiedColumns() {
    static const QStringList cols = [] {
        QStringList c = LessonColumns();
        c.removeAll(QStringLiteral("IDU"));
        return c;
    }();
    return cols;
}

// The statement that writes one copy from its bound values: the day, the project row's columns, whether the
// lesson is beyond its norm and the moment; the row is of the current timetable and not placed by hand.
QString rowInsertSql() {
    QStringList cols, values;
    for (const QString& c : copiedColumns()) {
        cols << u'[' + c + u']';
        values << (c == QLatin1String("IDR")    ? QStringLiteral("0")
                   : c == QLatin1String("HAND") ? QStringLiteral("False")
                                                : QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO UROKI (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
           values.join(QStringLiteral(", ")) + QStringLiteral(");");
}

// Writes a date's copies. A day of a large timetable holds hundreds of lessons: when the rows were read
// in the order of their IDs they are copied by one statement in that order, so they take the same new
// IDs as one statement per row would give them; otherwise one statement per row.
void writeDay(const DayCopy& day, const QVariant& realDate, const QVariant& now, const QString& rowSql) {
    constexpr qsizetype kMaxListed = 4096;
    if (day.chosen.isEmpty()) return;
    if (!day.ascending || day.chosen.size() > kMaxListed) {
        for (const QVariantList& v : day.values) DB->Execute(rowSql, v);
        return;
    }
    const qsizetype nBeyond = paddedSize(day.beyond.size()), nChosen = paddedSize(day.chosen.size());
    // The same columns as the row-by-row statement, each taken from the project row but the day, the version,
    // the mark beyond the norm, the moment and the hand mark; the day's ? comes first, the moment's after the
    // norm's list, in the columns' order.
    QStringList cols, values;
    for (const QString& c : copiedColumns()) {
        cols << u'[' + c + u']';
        if (c == QLatin1String("DAT") || c == QLatin1String("DT"))
            values << QStringLiteral("?");
        else if (c == QLatin1String("IDR"))
            values << QStringLiteral("0");
        else if (c == QLatin1String("HAND"))
            values << QStringLiteral("False");
        else if (c == QLatin1String("ZP"))
            values << QStringLiteral("IIf(UROKI.ZP<>0, True, IIf(UROKI.ZP=0, False, Null))");
        else if (c == QLatin1String("MORE"))
            values << QStringLiteral("IIf(UROKI.ID IN (") + marks(nBeyond) + QStringLiteral("), True, False)");
        else
            values << QStringLiteral("UROKI.") + c;
    }
    const QString sql = QStringLiteral("INSERT INTO UROKI (") + cols.join(QStringLiteral(", ")) +
                        QStringLiteral(") SELECT ") + values.join(QStringLiteral(", ")) +
                        QStringLiteral(" FROM UROKI WHERE UROKI.ID IN (") + marks(nChosen) +
                        QStringLiteral(") ORDER BY UROKI.ID;");
    QVariantList params;
    params.reserve(nBeyond + nChosen + 2);
    params << realDate;
    for (qsizetype i = 0; i < nBeyond; ++i) params << (i < day.beyond.size() ? day.beyond[i] : qint64(-1));
    params << now;
    for (qsizetype i = 0; i < nChosen; ++i) params << (i < day.chosen.size() ? day.chosen[i] : qint64(-1));
    DB->Execute(sql, params);
    if (DB->RecordsAffected() != day.chosen.size())
        throw vb::RuntimeError(3000, QStringLiteral("Скопированные занятия не совпадают с занятиями проекта."));
}

// The keys of every current row of the period that `condition` picks, in key order. A term of a large institution
// is read a week at a time, the window painted between two weeks.
std::vector<qint64> periodKeys(double a, double b, const QString& condition) {
    std::vector<qint64> keys;
    const QString select =
        QStringLiteral("SELECT UROKI.ID FROM UROKI WHERE (((UROKI.IDR)=0) AND ((UROKI.DAT)>=?) AND ");
    const QString picked = QStringLiteral(" AND (") + condition + QStringLiteral("));");
    for (double from = a; from <= b; from += 7) {
        // Each week up to the next one's first day, the last one up to the period's last day, as the whole period.
        const bool last = from + 7 > b;
        auto rs = DB->OpenRecordset(
            select + (last ? QStringLiteral("((UROKI.DAT)<=?)") : QStringLiteral("((UROKI.DAT)<?)")) + picked,
            dao::dbOpenSnapshot, {from, last ? b : from + 7});
        for (; !rs->Eof(); rs->MoveNext()) keys.push_back(rs->value(0).toLongLong());
        LongCommand::Turn();
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Journals the removal of the current rows `keys` names (the rows of a period that a fixed SQL condition on UROKI
// picks, made from the user's answers, never from typed text), then removes them. Returns the number of rows
// removed.
// The rows of a deletion go a slice of keys at a time, each slice journalled and deleted before the next (all inside
// the caller's one transaction): between slices the progress bar moves and the window is painted. The journal keeps
// the rows of the whole deletion in key order, as one statement would. The rows are found once (periodKeys), and each
// slice names its own by their keys, so that a slice costs what its rows cost.
constexpr int kDeletionSlice = 2048;

int deletePeriod(const std::vector<qint64>& keys, const std::function<void(int, int)>& progress) {
    const int total = static_cast<int>(keys.size());
    if (progress) progress(0, std::max(total, 1));
    const QString slice = QStringLiteral("UROKI.ID IN (") + marks(kDeletionSlice) + u')';
    int journalled = 0, gone = 0;
    for (int i = 0; i < total; i += kDeletionSlice) {
        const int end = std::min(i + kDeletionSlice, total);
        QVariantList listed;
        listed.reserve(kDeletionSlice);
        for (int k = i; k < i + kDeletionSlice; ++k) listed << (k < end ? keys[size_t(k)] : qint64(-1));
        // The journal keeps each row as it was, HAND included, so Undo brings a lesson placed by hand
        // back as placed by hand.
        journalled += JournalLessons(slice, listed, 0, kDeleted, false, false);
        DB->Execute(QStringLiteral("DELETE FROM UROKI WHERE ") + slice + u';', listed);
        gone += DB->RecordsAffected();
        if (progress) progress(end, total);
        LongCommand::Turn();
    }
    if (journalled > 0) JournalToLastRow();
    if (journalled != gone) throw vb::RuntimeError(3000, QStringLiteral("Журнал изменений и занятия не совпадают."));
    if (progress) progress(1, 1);
    return gone;
}

int deletePeriod(double a, double b, const QString& condition, const std::function<void(int, int)>& progress) {
    return deletePeriod(periodKeys(a, b, condition), progress);
}

struct Workload {
    double nn = 0, kk = 0, chsem = 0;
    int kur = 0;
};

// The copy itself: every study date of a..b takes the project's rows of its reference date.
int copyProject(int p, double a, double b, bool copyBans, int mnj, const std::function<void(int, int)>& progress) {
    // Running counts: the workload's current lessons before the period.
    QHash<int, Workload> work;
    {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT SPNAGR.IDN, SPNAGR.DATNN, SPNAGR.DATKK, SPNAGR.CHSEM FROM "
                                                   "SPNAGR;"),
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            Workload w;
            w.nn = rs->value(1).isNull() ? -1 : vb::DaySerial(rs->value(1));
            w.kk = rs->value(2).isNull() ? -1 : vb::DaySerial(rs->value(2));
            w.chsem = vb::Val0(rs->value(3));
            work.insert(intOf(rs->value(0)), w);
        }
        auto counts = DB->OpenRecordset(
            QStringLiteral("SELECT UROKI.IDN, Count(UROKI.ID) AS [Count-ID] From UROKI Where (((UROKI.IDR) = 0) And "
                           "((UROKI.ZP) = False) AND ((UROKI.DAT) < ?)) GROUP BY UROKI.IDN;"),
            dao::dbOpenSnapshot, {a});
        for (; !counts->Eof(); counts->MoveNext()) {
            auto it = work.find(intOf(counts->value(0)));
            if (it != work.end()) it->kur = intOf(counts->value(1));
        }
        DB->Execute(QStringLiteral("UPDATE SPNAGR SET SPNAGR.K_UR = 0;"));
    }

    QSet<int> holidays;
    {
        auto holi = DB->OpenRecordset(QStringLiteral("SELECT HOLI.MN, HOLI.DAY FROM HOLI;"), dao::dbOpenSnapshot);
        for (; !holi->Eof(); holi->MoveNext()) holidays.insert(intOf(holi->value(0)) * 100 + intOf(holi->value(1)));
    }

    const QString projectSql =
        copyBans ? QStringLiteral("SELECT UROKI.* FROM UROKI Where (((UROKI.DAT) = ?) And ((UROKI.IDR) = ?));")
                 : QStringLiteral(
                       "SELECT UROKI.* FROM UROKI Where (((UROKI.DAT) = ?) And ((((UROKI.IDR) = ?) And "
                       "((UROKI.ZP) = False))));");
    // A term holds tens of thousands of rows: the lessons are written a day at a time, and their journal
    // rows together at the end, in the order the lessons were added.
    const double firstNew =
        vb::Val0(GetFieldValue(QStringLiteral("SELECT Max(UROKI.ID) AS m FROM UROKI;"), QStringLiteral("m")));
    // The project row's columns the row-by-row statement binds, in the statement's order; the day, the norm's
    // mark and the moment are bound from here.
    const QStringList bound = [] {
        QStringList cols;
        for (const QString& c : copiedColumns())
            if (c != QLatin1String("IDR") && c != QLatin1String("HAND")) cols << c;
        return cols;
    }();
    const QString insertSql = rowInsertSql();
    const QVariant now = QDateTime::currentDateTime();
    const int days = static_cast<int>(b - a);
    if (progress) progress(0, std::max(days, 1));
    int added = 0;
    for (double d = a; d <= b; d += 1) {
        if (progress) progress(static_cast<int>(d - a), std::max(days, 1));
        // A day at a time: the window is painted, the bar where it stands, and nothing else of the program runs.
        LongCommand::Turn();
        const QDate date = vb::DateFromSerial(d);
        if (date.dayOfWeek() > KolDn) continue;
        if (holidays.contains(date.month() * 100 + date.day())) continue;
        const double r = OsnDate(d);

        // Groups on practice that day lose their lessons (bans stay).
        QSet<int> practice;
        {
            auto pr = DB->OpenRecordset(QStringLiteral("SELECT DISTINCT SPNAGR.IDG From SPNAGR WHERE "
                                                       "(((SPNAGR.DATNN)<=?) AND ((SPNAGR.DATKK)>=?) AND "
                                                       "((SPNAGR.Prakt)=True));"),
                                        dao::dbOpenSnapshot, {d, d});
            for (; !pr->Eof(); pr->MoveNext()) practice.insert(intOf(pr->value(0)));
        }

        auto rows = DB->OpenRecordset(projectSql, dao::dbOpenSnapshot, {r, p});
        const QVariant realDate = vb::DateTimeFromSerial(d);
        QList<int> rowBound;
        for (const QString& c : bound) rowBound << rows->fieldIndex(c);
        const int rowZp = rows->fieldIndex(QStringLiteral("ZP")), rowIdn = rows->fieldIndex(QStringLiteral("IDN"));
        const int rowIdg = rows->fieldIndex(QStringLiteral("IDG"));
        const int rowId = rows->fieldIndex(QStringLiteral("ID"));
        DayCopy day;
        for (; !rows->Eof(); rows->MoveNext()) {
            const bool ban = rows->value(rowZp).toBool();
            const int idn = intOf(rows->value(rowIdn));
            Workload* w = nullptr;
            if (!ban) {
                auto it = work.find(idn);
                if (it == work.end() || it->nn < 0 || it->kk < 0) continue;
                if (!(it->nn <= d && d <= it->kk)) continue;
                if (practice.contains(intOf(rows->value(rowIdg)))) continue;
                w = &*it;
            }
            bool more = false;
            if (w) {
                more = w->kur >= LessonNorm(w->chsem, mnj);
                ++w->kur;
            }
            QVariantList v;
            v.reserve(bound.size());
            for (qsizetype i = 0; i < bound.size(); ++i) {
                const QString& c = bound[i];
                v << (c == QLatin1String("DAT")    ? realDate
                      : c == QLatin1String("MORE") ? QVariant(more)
                      : c == QLatin1String("DT")   ? now
                                                   : rows->value(rowBound[i]));
            }
            const qint64 id = rows->value(rowId).toLongLong();
            day.ascending = day.ascending && (day.chosen.isEmpty() || id > day.chosen.last());
            day.chosen << id;
            if (more) day.beyond << id;
            day.values << v;
            ++added;
        }
        writeDay(day, realDate, now, insertSql);
    }
    // The new rows have the keys after `firstNew`, in the order they were added: they are journalled a range of keys at
    // a time, in that order, the window painted between the ranges.
    if (added > 0) {
        const double lastNew =
            vb::Val0(GetFieldValue(QStringLiteral("SELECT Max(UROKI.ID) AS m FROM UROKI;"), QStringLiteral("m")));
        for (double from = firstNew; from < lastNew; from += kDeletionSlice) {
            JournalLessons(QStringLiteral("UROKI.ID > ? AND UROKI.ID <= ?"), {from, from + kDeletionSlice}, 1, kCreated,
                           false, false);
            LongCommand::Turn();
        }
        JournalToLastRow();
    }
    // Every workload row's running count, as the copy left it.
    for (auto it = work.cbegin(); it != work.cend(); ++it)
        if (it->kur != 0)
            DB->Execute(QStringLiteral("UPDATE SPNAGR SET SPNAGR.K_UR = ? WHERE SPNAGR.IDN = ?;"), {it->kur, it.key()});
    if (progress) progress(std::max(days, 1), std::max(days, 1));
    return added;
}

int readMnj() { return intOf(GetFieldValue(QStringLiteral("SELECT MNJ FROM RASP;"), QStringLiteral("MNJ"))); }

// Locks the main timetable and makes the project active from its start week.
void activateProject(int p, int s) {
    rsRasp->Edit();
    rsRasp->setValue(QStringLiteral("LockOR"), true);
    rsRasp->Update();
    DB->Execute(QStringLiteral("UPDATE SPRASP SET SPRASP.FW = ?, SPRASP.DEY = True WHERE SPRASP.IDR = ?;"), {s - 1, p});
}

void emptyJournal() {
    DB->Execute(QStringLiteral("DELETE LAST.* FROM [LAST];"));
    if (rsLast) rsLast->Requery();
}

// Brings rsRasp and the projects back in step with the file after a command whose transaction was taken back (the
// journal's position was put back with it).
void resync() {
    try {
        if (rsRasp) rsRasp->Requery();
        InvalidateProjectCache();
    } catch (...) {
        // A settings row that cannot be read again is read at the next command; the file itself is as it was.
        LogPassedError();
    }
}

}  // namespace

bool FindActiveProject(int project, int& other) {
    try {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPRASP WHERE ((SPRASP.IDR)=?);"), dao::dbOpenSnapshot,
                                    {project});
        if (rs->Eof()) {
            ui::MsgBox(QStringLiteral("Проект основного расписания ") + QString::number(project) +
                           QStringLiteral(" не найден."),
                       ui::vbOKOnly);
            SetStatusText(QStringLiteral("Проект не найден."));
            return false;
        }
        const double s = vb::DaySerial(rs->value(QStringLiteral("DAT1")));
        const double e = vb::DaySerial(rs->value(QStringLiteral("DAT2")));
        rs->Close();
        int fw = 0;
        double d1 = 0, d2 = 0;
        other = GetProject(s, fw, d1, d2);
        if (other >= 1) return false;
        other = GetProject(e, fw, d1, d2);
        if (other >= 1) return false;
        other = 0;
        auto act = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPRASP WHERE ((SPRASP.DEY)=TRUE) AND "
                                                    "((SPRASP.IDR)<>?);"),
                                     dao::dbOpenSnapshot, {project});
        for (; !act->Eof(); act->MoveNext()) {
            const double a1 = vb::DaySerial(act->value(QStringLiteral("DAT1")));
            const double a2 = vb::DaySerial(act->value(QStringLiteral("DAT2")));
            if ((s <= a1 && a1 <= e) || (s <= a2 && a2 <= e)) {
                other = intOf(act->value(QStringLiteral("IDR")));
                return false;
            }
        }
    } catch (...) {
        LogPassedError();
    }
    return true;
}

void WarnActiveProjectOverlap(int other, const QString& tail) {
    if (other < 1) return;
    ui::MsgBox(QStringLiteral("Данный проект основного расписания нельзя сделать действующим, т.к. он совпадает по "
                              "периоду с проектом ") +
                   QString::number(other) +
                   QStringLiteral(". Измените период этого проекта, либо отмените действие другого проекта.") + tail,
               ui::vbExclamation);
}

void WarnStartWeekPastCycle() {
    ui::MsgBox(QStringLiteral("Номер начальной недели превышает максимальное количество недель основного расписания. "
                              "Установите параметр \"Начать с недели\" в значение не превышающее ") +
                   QString::number(KolNed) + u'.',
               ui::vbExclamation);
}

void StoreWeekOffset(double startWeek, const QDate& first, const QDate& last) {
    try {
        CloseRs(rsRasp);
        rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
        const double a = vb::DaySerial(rsRasp->value(QStringLiteral("DATNT")));
        const double b = vb::DaySerial(rsRasp->value(QStringLiteral("DATKT")));
        const double e = vb::DaySerial(GetFieldValue(
            QStringLiteral("SELECT Min(SPNAGR.DATNN) AS [Min-DATNN] FROM SPNAGR;"), QStringLiteral("Min-DATNN")));
        const double l = vb::DaySerial(GetFieldValue(
            QStringLiteral("SELECT Max(SPNAGR.DATKK) AS [Max-DATKK] FROM SPNAGR;"), QStringLiteral("Max-DATKK")));
        const double f = vb::ToSerial(first), t = vb::ToSerial(last);
        const bool rebuild = std::min(e, a) != std::min(e, f) || std::max(l, b) != std::max(l, t);
        const double monday = f - first.dayOfWeek() + 1;
        const int cycle = 7 * std::max(KolNed, 1);
        int r = static_cast<int>(std::fmod(a - monday, cycle));
        if (r < 0) r += cycle;
        int fw = static_cast<int>(startWeek) - 1 + r / 7;
        if (fw + 1 > KolNed) fw -= KolNed;
        rsRasp->Edit();
        rsRasp->setValue(QStringLiteral("FW"), fw);
        rsRasp->Update();
        if (rebuild) FillDayOff();
    } catch (...) {
        LogPassedError();
    }
}

int LessonNorm(double chsem, int mnj) {
    if (mnj == 0) throw vb::RuntimeError(11, QStringLiteral("Деление на ноль"));
    const qint64 h = static_cast<qint64>(vb::RoundHalfEven(chsem));
    return static_cast<int>(h / mnj + (h % mnj != 0 ? 1 : 0));
}

void CreateTekRasp() {
    const QString flags =
        FlagSetting(QStringLiteral("User"), QStringLiteral("CreateBD"), QStringLiteral("111111111111111"));
    if (flags.size() < 14 || flags.at(13) != u'1') return;
    bool began = false;
    try {
        const int mnj = readMnj();
        OsnIDR = 1;
        auto project =
            DB->OpenRecordset(QStringLiteral("SELECT * FROM SPRASP WHERE ((SPRASP.IDR)=1);"), dao::dbOpenSnapshot);
        if (project->Eof()) {
            ui::MsgBox(QStringLiteral("В справочнике проектов не найден текущий проект. Откройте справочник проектов и "
                                      "добавьте строку. Открыть справочник проектов?"),
                       ui::vbOKOnly);
            return;
        }
        const double a = vb::DaySerial(project->value(QStringLiteral("DAT1")));
        const double b = vb::DaySerial(project->value(QStringLiteral("DAT2")));
        project->Close();
        // The boards first show the project's first day, or today when today lies in the project.
        const double today = vb::ToSerial(QDate::currentDate());
        const double shown = (today >= a && today <= b) ? today : a;
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Cur_data"),
                              vb::DateText(vb::DateFromSerial(shown)));
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("RD_Tip"), QStringLiteral("2"));

        // The deletion and the copy are one group of the journal: one Undo takes the whole start-up copy back.
        began = true;
        // A term of a large institution takes seconds to copy: the window is painted, with this text and the bar,
        // before the work starts and while it goes on.
        const LongCommand busy(QStringLiteral("Создается текущее расписание..."));
        JournalTransaction(JournalGroup::New, [&] {
            activateProject(1, 1);
            emptyJournal();
            deletePeriod(a, b, QStringLiteral("True"), {});
            copyProject(1, a, b, true, mnj, {});
            CalcItogi(0, 0, 0);
        });
    } catch (...) {
        const vb::CaughtError err = vb::CurrentError();
        if (began) resync();
        ui::MsgBox(CaughtErrorText(err, QStringLiteral("Текущее расписание не создано."),
                                   QStringLiteral("Произошла непредвиденная ошибка: ") + err.text() +
                                       QStringLiteral(" Текущее расписание не было создано, либо не полностью.")),
                   ui::vbCritical);
    }
}

bool CreateTekRaspForPeriod(const TekRaspRequest& req, bool* diskFull) {
    if (diskFull) *diskFull = false;
    bool began = false;
    try {
        const int mnj = readMnj();
        if (req.progress) req.progress(0, 1);
        const int p = std::max(req.project, 1);
        const double sRounded = vb::RoundHalfEven(req.startWeek);
        if (sRounded > 255 || sRounded < 0) throw vb::RuntimeError(vb::errOverflow, QStringLiteral("Переполнение"));
        const int s = static_cast<int>(sRounded);
        if (s > KolNed) {
            WarnStartWeekPastCycle();
            return false;
        }
        // The journal stays where it stands until the creation empties it: a creation refused below must not move
        // the position, or the next command would cut groups still in effect, or Undo reach groups undone.
        if (!rsLast) OpenJournal();

        auto project =
            DB->OpenRecordset(QStringLiteral("SELECT * FROM SPRASP WHERE ((SPRASP.IDR)=?);"), dao::dbOpenSnapshot, {p});
        if (project->Eof()) {
            const int answer = ui::MsgBox(QStringLiteral("В справочнике проектов не найден текущий проект. Откройте "
                                                         "справочник проектов и добавьте строку. Открыть справочник "
                                                         "проектов?"),
                                          ui::vbYesNo);
            if (answer == ui::vbYes && req.openProjects) req.openProjects();
            return false;
        }
        const double dat1 = vb::DaySerial(project->value(QStringLiteral("DAT1")));
        const double dat2 = vb::DaySerial(project->value(QStringLiteral("DAT2")));
        const bool active = project->value(QStringLiteral("DEY")).toBool();
        project->Close();
        const double a = vb::ToSerial(req.from), b = vb::ToSerial(req.to);
        if (a > b) {
            ui::MsgBox(QStringLiteral("Дата начала периода позднее даты его окончания."), ui::vbExclamation);
            return false;
        }
        if (a < dat1) {
            ui::MsgBox(QStringLiteral("Дата начала периода раньше даты начала действия проекта. Она должна быть ") +
                           vb::DateText(vb::DateFromSerial(dat1)) + QStringLiteral(" г. или позже."),
                       ui::vbExclamation);
            return false;
        }
        if (b > dat2) {
            ui::MsgBox(
                QStringLiteral("Дата окончания периода позже даты окончания действия проекта. Она должна быть ") +
                    vb::DateText(vb::DateFromSerial(dat2)) + QStringLiteral(" г. или раньше."),
                ui::vbExclamation);
            return false;
        }
        if (!active) {
            int other = 0;
            if (!FindActiveProject(p, other)) {
                WarnActiveProjectOverlap(other, QStringLiteral(" Текущее расписание не было создано."));
                return false;
            }
        }
        if (ui::MsgBox(QStringLiteral("Создать текущее расписание на период с ") + vb::DateText(req.from) +
                           QStringLiteral(" по ") + vb::DateText(req.to) + QStringLiteral(", используя проект ") +
                           QString::number(p) + QStringLiteral(" основного расписания?"),
                       ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes) {
            if (req.progress) req.progress(0, 1);
            return false;
        }
        if (ui::MsgBox(QStringLiteral("Необходимо удалить все текущие уроки и запреты из данного периода."),
                       ui::vbOKCancel + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbOK) {
            if (req.progress) req.progress(0, 1);
            return false;
        }
        const bool copyBans = ui::MsgBox(QStringLiteral("Копировать запреты из основного расписания в текущее?"),
                                         ui::vbYesNo + ui::vbQuestion) == ui::vbYes;

        // The deletion and the copy are two groups of the journal, undone as two steps, written together or not
        // at all.
        began = true;
        // A term of a large institution takes seconds to copy: the window is painted, with this text and the bar,
        // before the work starts and while it goes on.
        const LongCommand busy(QStringLiteral("Создается текущее расписание..."));
        JournalTransaction(JournalGroup::New, [&] {
            if (req.weekOffset) req.weekOffset();
            activateProject(p, s);
            if (req.tickActive) req.tickActive();
            emptyJournal();
            После_действия();
            const int deleted = deletePeriod(a, b, QStringLiteral("True"), req.progress);
            if (deleted > 0) {
                После_действия();
                BeginJournalGroup();
            }
            const int added = copyProject(p, a, b, copyBans, mnj, req.progress);
            if (added > 0) После_действия();
            SetStatusText(QStringLiteral("Выполняется расчет итогов..."));
            CalcItogi(0, 0, 0);
        });
        began = false;
        SetStatusText(QStringLiteral("Текущее расписание создано."));
        const bool onlyCurrent = vb::Val0(GetFieldValue(QStringLiteral("select count(idn) as kol from spnagr where "
                                                                       "Po_Zam=true"),
                                                        QStringLiteral("kol"))) > 0;
        ui::MsgBox(onlyCurrent
                       ? QStringLiteral("Текущее расписание создано.\r\nУ вас есть нагрузки, которые только для "
                                        "текущего расписания. Вам неоходимо установить данные занятия "
                                        "вручную.")
                       : QStringLiteral("Текущее расписание создано."),
                   ui::vbInformation);
        if (req.progress) req.progress(0, 1);
        return true;
    } catch (...) {
        const vb::CaughtError err = vb::CurrentError();
        if (began) resync();
        SetStatusText(QStringLiteral("Текущее расписание не было создано."));
        if (diskFull) *diskFull = IsDiskFull(err);
        ui::MsgBox(CaughtErrorText(err, QStringLiteral("Текущее расписание не создано."),
                                   QStringLiteral("Произошла непредвиденная ошибка: ") + err.text() +
                                       QStringLiteral(" Текущее расписание не было создано, либо не полностью.")),
                   ui::vbCritical);
        return false;
    }
}

bool DelTekRasp(const QDate& from, const QDate& to, const std::function<void(int, int)>& progress, bool* diskFull) {
    if (diskFull) *diskFull = false;
    bool began = false;
    try {
        if (ui::MsgBox(QStringLiteral("Текущее расписание в периоде c ") + vb::DateText(from) + QStringLiteral(" по ") +
                           vb::DateText(to) + QStringLiteral(" будет удалено! Продолжить?"),
                       ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes)
            return false;
        const double a = vb::ToSerial(from), b = vb::ToSerial(to);
        const double lessons = vb::Val0(
            GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [Count-ID] From UROKI WHERE (((UROKI.IDR)=0) AND "
                                         "((UROKI.DAT)>=?) AND ((UROKI.DAT)<=?) AND ((UROKI.ZP)=False));"),
                          QStringLiteral("Count-ID"), {a, b}));
        if (lessons > 0 &&
            ui::MsgBox(QStringLiteral("В текущем расписании имеются назначенные занятия. Все равно удалить?"),
                       ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes)
            return false;
        const int ask = ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2;
        const bool automatic = ui::MsgBox(QStringLiteral("Удалять занятия, назначенные автоматически (ранее "
                                                         "скопированные из проекта основного расписания)?"),
                                          ask) == ui::vbYes;
        const bool byHand =
            ui::MsgBox(QStringLiteral("Удалять занятия, назначенные вручную (измененные, доназначенные)?"), ask) ==
            ui::vbYes;
        const bool bans = ui::MsgBox(QStringLiteral("Удалять запреты?"), ask) == ui::vbYes;
        if (ui::MsgBox(QStringLiteral("Подтвердите удаление текущего расписания. Удаляем?"),
                       ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) != ui::vbYes)
            return false;
        // The deletion, with its journal and the totals after it, can take seconds on a large institution: the
        // window is painted, with this text, before it starts and while it goes on.
        const LongCommand busy(QStringLiteral("Удаляется текущее расписание..."));

        // Automatic rows have HAND false, rows by hand true; bans only when the user said so.
        QStringList kinds;
        if (automatic) kinds << QStringLiteral("((Nz(UROKI.HAND,False))=False)");
        if (byHand) kinds << QStringLiteral("((UROKI.HAND)=True)");
        QString condition = kinds.isEmpty() ? QStringLiteral("False") : kinds.join(QStringLiteral(" OR "));
        if (!bans) condition = u'(' + condition + QStringLiteral(") AND ((UROKI.ZP)=False)");
        // The journal group opens only when a row will go: answers that delete nothing leave the redo
        // tail, the group marker and the Undo and Redo commands as they were.
        // The rows are found once: the same pass tells whether any will go.
        const std::vector<qint64> found = periodKeys(a, b, condition);
        // A failure takes back the rows, the journal position, the group marker and what Undo and Redo offered.
        began = true;
        JournalTransaction(found.empty() ? JournalGroup::Open : JournalGroup::New, [&] {
            const int deleted = found.empty() ? 0 : deletePeriod(found, progress);
            if (deleted > 0) После_действия();
            SetStatusText(QStringLiteral("Выполняется расчет итогов..."));
            CalcItogi(0, 0, 0);
        });
        began = false;
        SetStatusText(QStringLiteral("Текущее расписание удалено."));
        ui::MsgBox(QStringLiteral("Текущее расписание удалено."), ui::vbInformation);
        if (progress) progress(0, 1);
        return true;
    } catch (...) {
        const vb::CaughtError err = vb::CurrentError();
        if (began) resync();
        if (diskFull) *diskFull = IsDiskFull(err);
        ui::MsgBox(CaughtErrorText(err, QStringLiteral("Текущее расписание не удалено."),
                                   QStringLiteral("Произошла непредвиденная ошибка: ") + err.text()),
                   ui::vbCritical);
        return false;
    }
}
