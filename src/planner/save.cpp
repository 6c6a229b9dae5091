// Writing a run's lessons, a journal row each, under one journal group that first removes the scope's old lessons
// when composing; committed with the run's numbering before the user is told. What goes where is decided before.
#include "planner/save.h"

#include <QDateTime>
#include <tuple>

#include "current/calc.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lessonrow.h"
#include "data/lessonrowvalues.h"
#include "data/longcommand.h"
#include "data/status.h"
#include "data/utils.h"
#include "planner/delosn.h"
#include "platform/compat/vb.h"
#include "platform/db/bulkwrite.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace planner {

double CycleDayDate(int d, int dn) { return vb::kMainCycleStart + 7.0 * ((d - 1) / dn) + (d - 1) % dn; }

QString BuilderJournalText(int DoSost) {
    return DoSost == 1 ? QStringLiteral("досоставление основного расписания")
                       : QStringLiteral("составление основного расписания");
}

namespace {

// The rows written between two progress points of the save: a term of a large institution is tens of thousands of
// lessons and as many journal rows, which written at one go held the window for most of a second.
constexpr qsizetype kTurnRows = 256;

// One journal row per lesson added (REC 1, CALC False), in the order of the lessons, as the journal copies an
// added row: its key and its sixteen lesson columns. `first` is the key of the first lesson, the others following
// it. Written in bulk with the lessons: a statement per row would cost the save more than the lessons themselves.
void JournalAdded(qint64 first, qsizetype count, const dao::RowSource& lesson, const QString& kom) {
    const QStringList columns =
        QStringList{QStringLiteral("IDUR")} + LessonColumns() +
        QStringList{QStringLiteral("REC"), QStringLiteral("KOM"), QStringLiteral("ONE"), QStringLiteral("CALC")};
    dao::InsertRows(*DB, QStringLiteral("LAST"), columns, count, [&](qsizetype k, QVariantList& row) {
        row << QVariant(first + k);
        lesson(k, row);
        row << QVariant(1) << QVariant(kom) << QVariant(JurOne) << QVariant(false);
    });
    if (rsLast) {
        rsLast->Requery();
        rsLast->MoveLast();
    }
}

}  // namespace

void SaveBuiltTimetable(int DoSost, int VerOsR, const Scope& scope, const std::vector<BuiltLesson>& lessons) {
    JournalTransaction([&] {
        // Composing journals the removal of the old lessons under the run's marker; with nothing to remove,
        // or when completing, the run begins a group of its own.
        // The removal's recount is left to the one after the new lessons when both count the same project.
        if (DoSost == 1 || DelOsnRasp(VerOsR, 0, true, true, scope, VerOsR < 1) == 0) BeginJournalGroup();
        const QString kom = BuilderJournalText(DoSost);
        // The moment of placing as the wall clock shows it, kept without its time zone: the rows store the wall
        // clock, and a local date and time would ask the zone again for each of the term's rows.
        const QDateTime local = QDateTime::currentDateTime();
        const QDateTime now(local.date(), local.time(), Qt::UTC);
        // Each lesson's row is made as the writes reach it, for the lesson and again for its journal row: held at
        // once, a term's rows took megabytes, whose pages cost the save more than making each row twice.
        const auto lessonRow = [&](qsizetype k, QVariantList& row) {
            if (k % kTurnRows == 0) LongCommand::Turn();
            const BuiltLesson& l = lessons[size_t(k)];
            const QDate day = vb::DateFromSerial(CycleDayDate(l.day, KolDn));
            LessonValues v{.dat = day, .ur = l.UR, .idr = VerOsR, .idi = 0, .dt = now, .hand = false};
            std::tie(v.idn, v.idp, v.idg, v.idgg, v.ida, v.idd) = std::tie(l.IDN, l.IDP, l.IDG, l.IDGG, l.IDA, l.IDD);
            row += NewLessonRowValues(v);
        };
        const auto count = static_cast<qsizetype>(lessons.size());
        // The lessons, then a journal row for each: the keys the counter gave out from the first lesson on belong
        // to this run alone.
        if (count > 0)
            JournalAdded(dao::InsertRows(*DB, QStringLiteral("UROKI"), LessonColumns(), count, lessonRow), count,
                         lessonRow, kom);
        CalcNazna(VerOsR, 0);
    });
}

void WriteBuiltTimetable(int DoSost, int VerOsR, const Scope& scope, const std::vector<BuiltLesson>& lessons,
                         bool partial, Host& host, const QString& without) {
    host.AddProtocolLine(QStringLiteral("Сохранение основного расписания."), 0);
    {
        // A large institution's term takes seconds to save: the window is painted, with the protocol's line on the
        // status line, before the save starts and while it goes on.
        const LongCommand busy(QStringLiteral("Сохранение основного расписания."));
        SaveBuiltTimetable(DoSost, VerOsR, scope, lessons);
        // The run's preparation wrote its numbering in a transaction still open: it reaches the file with the
        // timetable, before anything tells the user that the timetable is saved.
        while (DB->transactionLevel() > 0) DB->CommitTrans();
        После_действия();
        ref_forms();
    }
    WriteLog(QStringLiteral("Расписание составлено: ") + vb::TimeText(QTime::currentTime()));
    const QString done = partial ? QStringLiteral("Расписание частично составлено и сохранено")
                                 : QStringLiteral("Расписание составлено и сохранено");
    const QString told = without.isEmpty() ? done + u'.' : done + QStringLiteral(" без ") + without;
    SetStatusText(told);
    host.Ask(told, ui::vbInformation);
}

}  // namespace planner
