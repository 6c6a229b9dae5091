// The working state of an opened database file: the settings limits in the mirror, the settings row and the change
// journal open, the working date, the first board's view, the days off, the workload figures and the lessons beyond
// the norm.
#include "workingstate.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <utility>

#include "calc.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/bulkwrite.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"

namespace {

OptionsDialogHook g_optionsDialog = nullptr;
// The start asked that the next loading leave the totals of the current timetable for after the first paint.
bool g_deferTotals = false;
// The loaded file's totals have not been counted yet.
bool g_totalsOwed = false;

const QString kUser = QStringLiteral("User");

void loadLimits() {
    CloseRs(rsRasp);
    rsRasp = DB->OpenRecordset(QStringLiteral("RASP"), dao::dbOpenTable);
    const SettingsRowLimits l = ReadSettingsRowLimits();
    KolDn = l.days;
    KolNed = l.weeks;
    AvtoUrPo = l.autoTo;
    AvtoUrS = l.autoFrom;
    // Only lessons numbered above the stored count can widen the day.
    const LessonNumbersInUse inUse = ReadLessonNumbers(l.lessons);
    NulUr = l.lessonZero || inUse.zeroUsed;
    KolUr = std::max(l.lessons, inUse.highest);
    KolPgr = l.subgroups;
    // The lesson length comes with the file, so that hours are right from the first window.
    ChasUr = l.lessonLength;
}

// A settings row without a working date is no working state: every window proposes it.
void requireWorkingDate() {
    const QVariant datr = rsRasp->value(QStringLiteral("DATR"));
    if (datr.isNull() || !datr.isValid())
        throw vb::RuntimeError(94, QStringLiteral("Недопустимое использование пустого значения (Null)"));
}

void writeViewSettings() {
    const std::pair<const char*, QString> keys[] = {
        {"Cur_data", vb::DateText(vb::DateFromSerial(vb::kMainCycleStart))},
        {"Osn", QStringLiteral("True")},
        {"Hrono", QStringLiteral("True")},
        {"Tip", QStringLiteral("1")},
        {"ListIndex", QStringLiteral("0")},
        {"UrCur", QStringLiteral("1")},
        {"NV", QStringLiteral("0")},
        {"UrVid", QString::number(KolUr - 1)},
        {"tipZ", QStringLiteral("1")},
    };
    for (const auto& [key, value] : keys) settings::SaveSetting(kUser, QString::fromLatin1(key), value);
}

// Whether the settings dialog opens with the working state: RD_Dial 1. A value that is no number counts as 0
// (with a line in the usage log): a damaged setting must not refuse every file at every start.
int settingsDialogWanted() { return static_cast<int>(NumberSetting(kUser, QStringLiteral("RD_Dial"), 0)); }

// A stored number as the engine compares it with IS NOT: Null differs from every number.
bool differs(const QVariant& stored, double wanted) { return stored.isNull() || stored.toDouble() != wanted; }

// Counts and marks as MarkBeyondNorm says, inside its transaction.
void markFromOneRead(const QVariantList& cycle) {
    // The lessons the count is of: no bans, of a workload row, in the cycle of project 1 (the IDR and DAT index).
    const QList<QVariantList> lessons = DB->ExecuteNative(
        "SELECT IDN, MORE FROM UROKI WHERE IDR = 1 AND DAT >= ?1 AND DAT <= ?2 AND ZP = 0 AND IDN IS NOT NULL", cycle);
    QHash<qint64, int> placed;
    placed.reserve(lessons.size());
    for (const QVariantList& l : lessons) ++placed[l[0].toLongLong()];
    // Each row's mark for its lessons; only rows with lessons in the cycle have any.
    QHash<qint64, int> mark;
    QList<QVariantList> counts;  // the rows whose NAZNA changes: key, count
    for (const QVariantList& w : DB->ExecuteNative("SELECT IDN, CH, NAZNA FROM SPNAGR WHERE IDN >= 1")) {
        const qint64 idn = w[0].toLongLong();
        const int n = placed.value(idn, 0);
        if (differs(w[2], n)) counts << QVariantList{idn, n};
        if (n > 0) mark.insert(idn, (w[1].isNull() ? 0.0 : w[1].toDouble()) < n ? -1 : 0);
    }
    dao::UpdateRows(*DB, QStringLiteral("SPNAGR"), QStringLiteral("IDN"), {QStringLiteral("NAZNA")}, counts);
    QSet<qint64> stale;
    for (const QVariantList& l : lessons) {
        const qint64 idn = l[0].toLongLong();
        const auto m = mark.constFind(idn);
        if (m != mark.cend() && differs(l[1], *m)) stale.insert(idn);
    }
    for (const qint64 idn : std::as_const(stale))
        DB->ExecuteNative(
            "UPDATE UROKI SET MORE = ?1 WHERE IDN = ?2 AND IDR = 1 AND DAT >= ?3 AND DAT <= ?4 AND "
            "ZP = 0 AND MORE IS NOT ?1",
            {mark.value(idn), idn, cycle[0], cycle[1]});
}

}  // namespace

void setOptionsDialogHook(OptionsDialogHook hook) { g_optionsDialog = hook; }

void ReopenWorkingRecords() {
    loadLimits();
    // The same journal this run wrote, under the file's final name: it stays undoable as written.
    CloseRs(rsLast);
    ReopenJournal(JournalLastRow);
}

// The same result as SetMore(idn, 1) for every workload row, from one read of the cycle's lessons and one of the
// workload instead of four statements per row: each row's NAZNA is the count of its lessons in one cycle of project 1,
// and those lessons are beyond the norm exactly when that count exceeds the row's CH. Rows and lessons that already
// hold their value are not written again, so a file opened as it was left costs two reads.
void MarkBeyondNorm() {
    const QVariantList cycle{vb::kMainCycleStart, vb::kMainCycleStart + 7.0 * KolNed - 1};
    // One transaction: the counts and the marks stand or fall together.
    DB->BeginTrans();
    try {
        markFromOneRead(cycle);
        DB->CommitTrans();
        return;
    } catch (...) {
        const vb::CaughtError e = vb::CurrentError();
        DB->Rollback();
        WriteLog(QStringLiteral("Отметка занятий сверх нормы: ") + QString::number(e.number) + u' ' + e.description +
                 QStringLiteral(" (пересчет по строкам нагрузки)"));
    }
    // Where the engine fails them, row by row as every other recount does (each row's errors passed over).
    QList<int> keys;
    {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT SPNAGR.IDN FROM SPNAGR ORDER BY SPNAGR.IDN;"),
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) keys << rs->value(0).toInt();
    }
    DB->BeginTrans();
    try {
        for (int idn : keys) SetMore(idn, 1);
        DB->CommitTrans();
    } catch (...) {
        DB->Rollback();
        throw;
    }
}

void LoadWorkingState() {
    // Whatever an earlier file owed is moot: this one is counted now or owes its own.
    g_totalsOwed = false;
    const bool defer = std::exchange(g_deferTotals, false);
    loadLimits();
    CloseRs(rsLast);
    OpenJournal();
    requireWorkingDate();
    writeViewSettings();
    // The days off follow the days per week just loaded, not whatever the mirror held before.
    FillDayOff();
    const bool dialog = settingsDialogWanted() == 1 && g_optionsDialog;
    if (defer && !dialog) {
        // The hours per week need each row's period, which the recount of totals would have given first.
        FillWorkloadPeriods();
        g_totalsOwed = true;
    } else {
        CalcItogi(0, 0, 0);
    }
    CalcHours(0);
    if (dialog) g_optionsDialog();
}

void DeferTotalsOfNextLoad(bool defer) { g_deferTotals = defer; }

bool TotalsOwed() { return g_totalsOwed; }

void SettleOwedTotals() {
    if (!std::exchange(g_totalsOwed, false) || !DB) return;
    CalcItogi(0, 0, 0);
}

void LoadOpenedFile() {
    LoadWorkingState();
    MarkBeyondNorm();
}
