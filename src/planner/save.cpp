#include "planner/save.h"

#include <QDateTime>
#include <tuple>

#include "current/calc.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lessonrow.h"
#include "data/utils.h"
#include "planner/delosn.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace planner {

double CycleDayDate(int d, int dn) { return vb::kMainCycleStart + 7.0 * ((d - 1) / dn) + (d - 1) % dn; }

QString BuilderJournalText(int DoSost) {
    return DoSost == 1 ? QStringLiteral("досоставление основного расписания")
                       : QStringLiteral("составление основного расписания");
}

void SaveBuiltTimetable(int DoSost, int VerOsR, const Scope& scope, const std::vector<BuiltLesson>& lessons) {
    JournalTransaction([&] {
        // Composing journals the removal of the old lessons under the run's marker; with nothing to remove,
        // or when completing, the run begins a group of its own.
        if (DoSost == 1 || DelOsnRasp(VerOsR, 0, true, true, scope) == 0) BeginJournalGroup();
        const QString kom = BuilderJournalText(DoSost);
        const QDateTime now = QDateTime::currentDateTime();
        auto uroki =
            DB->OpenRecordset(QStringLiteral("SELECT UROKI.* FROM UROKI WHERE UROKI.ID = 0;"), dao::dbOpenDynaset);
        QVariant firstId;
        for (const BuiltLesson& l : lessons) {
            uroki->AddNew();
            if (firstId.isNull()) firstId = uroki->value(QStringLiteral("ID"));
            const QDate day = vb::DateFromSerial(CycleDayDate(l.day, KolDn));
            LessonValues v{.dat = day, .ur = l.UR, .idr = VerOsR, .idi = 0, .dt = now, .hand = false};
            std::tie(v.idn, v.idp, v.idg, v.idgg, v.ida, v.idd) = std::tie(l.IDN, l.IDP, l.IDG, l.IDGG, l.IDA, l.IDD);
            WriteLessonRow(*uroki, v);
            uroki->Update();
        }
        // Then one journal row per lesson, in the order of the lessons, with one statement: the keys the
        // counter gave out from the first lesson on belong to this run alone.
        if (!firstId.isNull()) JournalLessons(QStringLiteral("UROKI.ID >= ?"), {firstId}, 1, kom, false);
        CalcNazna(VerOsR, 0);
    });
}

void WriteBuiltTimetable(int DoSost, int VerOsR, const Scope& scope, const std::vector<BuiltLesson>& lessons,
                         bool partial, Host& host, const QString& without) {
    host.AddProtocolLine(QStringLiteral("Сохранение основного расписания."), 0);
    SaveBuiltTimetable(DoSost, VerOsR, scope, lessons);
    // The run's preparation wrote its numbering in a transaction still open: it reaches the file with the
    // timetable, before anything tells the user that the timetable is saved.
    while (DB->transactionLevel() > 0) DB->CommitTrans();
    После_действия();
    ref_forms();
    WriteLog(QStringLiteral("Расписание составлено: ") + vb::TimeText(QTime::currentTime()));
    const QString done = partial ? QStringLiteral("Расписание частично составлено и сохранено")
                                 : QStringLiteral("Расписание составлено и сохранено");
    host.Ask(without.isEmpty() ? done + u'.' : done + QStringLiteral(" без ") + without, ui::vbInformation);
}

}  // namespace planner
