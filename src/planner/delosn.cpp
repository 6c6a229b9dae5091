// Deleting a main-timetable project's lessons (and bans on request) within a group scope, and the question
// before it; every removed row journalled. The builder's own removal when composing is in save.cpp.
#include "planner/delosn.h"

#include <QStringList>

#include "current/calc.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/status.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace planner {

namespace {

// The scope as a condition on UROKI. The ids are the chooser's numbers, never typed text.
QString scopeCondition(const Scope& scope) {
    if (scope.ScopeKind == 0) return QStringLiteral("True");
    QStringList ids;
    for (int k = 1; k <= scope.ScopeCount && k < scope.ScopeIDs.size(); ++k) ids << QString::number(scope.ScopeIDs[k]);
    if (ids.isEmpty() || (scope.ScopeKind != 1 && scope.ScopeKind != 2)) return QStringLiteral("False");
    const QString list = u'(' + ids.join(u',') + u')';
    if (scope.ScopeKind == 1)
        return QStringLiteral("(UROKI.IDG IN (SELECT SPGRUP.IDG FROM SPGRUP WHERE SPGRUP.IDO IN ") + list +
               QStringLiteral("))");
    return QStringLiteral("(UROKI.IDG IN ") + list + u')';
}

// The rows of a deletion go a slice of keys at a time, each slice journalled and deleted before the next (all inside
// the caller's one transaction), with a progress point of the long command between two slices: a main timetable of
// a large institution is tens of thousands of rows, whose removal in one statement held the window for a second.
constexpr qsizetype kSlice = 512;

// The keys of the rows `where` (with `p` for its one parameter) picks, in their order.
QList<qint64> keysOf(const QString& where, int p) {
    return DB->ReadKeys(
        QStringLiteral("SELECT UROKI.ID FROM UROKI WHERE ") + where + QStringLiteral(" ORDER BY UROKI.ID;"), {p});
}

// Journals and deletes the rows `keys` names, which `where` picked: a slice is a range of keys, and the rows `where`
// picks within it are that slice's. The rows journalled.
int journalAndDelete(const QList<qint64>& keys, const QString& where, int p, const QString& kom, bool calc) {
    const QString slice = u'(' + where + QStringLiteral(") AND (UROKI.ID>=?) AND (UROKI.ID<=?)");
    int journalled = 0;
    for (qsizetype i = 0; i < keys.size(); i += kSlice) {
        const QVariantList params{p, keys[i], keys[std::min(i + kSlice, keys.size()) - 1]};
        journalled += JournalLessons(slice, params, 0, kom, calc, false);
        DB->Execute(QStringLiteral("DELETE FROM UROKI WHERE ") + slice + u';', params);
        LongCommand::Turn();
    }
    return journalled;
}

}  // namespace

int DelOsnRasp(int project, int bansAnswer, bool automatic, bool byHand, const Scope& scope, bool recount) {
    const int p = std::max(project, 1);
    // Lessons by their HAND flag (an empty flag counts as placed by the builder); bans only when asked.
    QStringList lessonKinds;
    if (automatic) lessonKinds << QStringLiteral("(Nz(UROKI.HAND,False)=False)");
    if (byHand) lessonKinds << QStringLiteral("(UROKI.HAND=True)");
    const QString where = QStringLiteral("((UROKI.IDR)=?) AND ") + scopeCondition(scope) + QStringLiteral(" AND ");
    const QString lessons =
        where + QStringLiteral("(UROKI.ZP=False) AND (") +
        (lessonKinds.isEmpty() ? QStringLiteral("False") : lessonKinds.join(QStringLiteral(" OR "))) + u')';
    const QString bans =
        where + (bansAnswer == ui::vbYes ? QStringLiteral("(UROKI.ZP=True)") : QStringLiteral("False"));
    // The rows are found once: the same pass tells whether any will go.
    const QList<qint64> lessonKeys = keysOf(lessons, p), banKeys = keysOf(bans, p);
    const int found = static_cast<int>(lessonKeys.size() + banKeys.size());
    if (found > 0) {
        BeginJournalGroup();
        const QString kom = QStringLiteral("удаление основного расписани (вер.") + QString::number(p) + u')';
        // The lessons first, then the bans, each in the order of their keys, as the journal has always kept them.
        const int journalled =
            journalAndDelete(lessonKeys, lessons, p, kom, true) + journalAndDelete(banKeys, bans, p, kom, false);
        JournalToLastRow();
        if (journalled != found)
            throw vb::RuntimeError(3000, QStringLiteral("Журнал изменений и удаленные занятия не совпадают."));
    }
    // Recounted rather than zeroed: a deletion of only bans, or only of lessons placed by hand, leaves
    // lessons in place that still count.
    if (recount) CalcNazna(p, 0);
    if (found > 0) После_действия();
    return found;
}

bool AskDelOsnRasp(const QString& projectText, int project, const Scope& scope, const QString& scopeText) {
    const int warn = ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2;
    const int ask = ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2;
    try {
        if (ui::MsgBox(QStringLiteral("Удалить проект основного расписания: \"") + projectText + QStringLiteral("\" ") +
                           scopeText + u'?',
                       warn) != ui::vbYes)
            return false;
        const double current = vb::Val0(GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [Count-ID] From UROKI "
                                                                     "WHERE (((UROKI.IDR)=0) AND ((UROKI.ZP)=False));"),
                                                      QStringLiteral("Count-ID")));
        if (current > 0 &&
            ui::MsgBox(QStringLiteral("В текущем расписании имеются назначенные занятия. Все равно удалить "
                                      "занятия в основном расписании?"),
                       warn) != ui::vbYes)
            return false;
        const bool automatic =
            ui::MsgBox(QStringLiteral("Удалять занятия, назначенные автоматически?"), ask) == ui::vbYes;
        const bool byHand = ui::MsgBox(QStringLiteral("Удалять занятия, назначенные вручную?"), ask) == ui::vbYes;
        const int bans = ui::MsgBox(QStringLiteral("Удалять запреты?"), ask);
        if (ui::MsgBox(QStringLiteral("Подтвердите удаление проекта основного расписания: \"") + projectText +
                           QStringLiteral("\". Удалить?"),
                       warn) != ui::vbYes)
            return false;
        {
            // Tens of thousands of rows on a large institution: the window is painted, with this text, before the
            // deletion starts and while it goes on.
            const LongCommand busy(QStringLiteral("Удаляется основное расписание."));
            JournalTransaction([&] { DelOsnRasp(project, bans, automatic, byHand, scope); });
        }
        SetStatusText(QStringLiteral("Основное расписание удалено."));
        ref_forms();
        ui::MsgBox(QStringLiteral("Основное расписание удалено."), ui::vbInformation);
    } catch (...) {
        const vb::CaughtError err = vb::CurrentError();
        SetStatusText(QStringLiteral("Основное расписание не удалено."));
        ui::MsgBox(
            CaughtErrorText(
                err, QStringLiteral("Основное расписание не удалено."),
                QStringLiteral("Возникла непредвиденная ошибка при удалении основного расписания: ") + err.text()),
            ui::vbExclamation);
        return IsDiskFull(err);
    }
    return false;
}

}  // namespace planner
