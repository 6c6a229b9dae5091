// The board's operations for outside callers that know the slot: a workload row and its stream placed there, the
// slot cleared first through removal.cpp or not, as one journalled command without a question.
#include "board/publicops.h"

#include <vector>

#include "board/lessonsupport.h"
#include "board/removal.h"
#include "current/calc.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lessonrow.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"

namespace board {

using namespace ops;

bool НазначитьЗанятиеПоНагрузке(qint32 idn, qint32 idp, qint32 ida, bool OneD, const QString& kom, const QDate& dat,
                                int ur, int idr, QString& sEr) {
    (void)idp;
    try {
        JournalTransaction([&] {
            const std::vector<NagrRow> rows = LoadStream(idn);
            if (rows.empty()) throw dao::DbError(3021, QStringLiteral("Нет текущей записи."));
            WithJournalMarker(OneD, [&] {
                auto lesson = DB->OpenRecordset(QStringLiteral("SELECT UROKI.* FROM UROKI WHERE ((UROKI.ID)=0);"),
                                                dao::dbOpenDynaset);
                for (const NagrRow& r : rows) {
                    lesson->AddNew();
                    // The reason, the time and the hand flag stay unwritten: no one placed these lessons by hand.
                    WriteLessonRow(*lesson, StreamLesson(r, dat, ur, ida, idr));
                    JournalAppend(*lesson, 1, kom, true);
                    lesson->Update();
                }
            });
            // The placed lessons count towards their workloads at once, as Undo will count them again.
            for (const NagrRow& r : rows) {
                SetMore(r.idn, idr);
                if (idr == 0 && dat < WorkingDate(QDate())) CalcItogi(r.idn, 0, 0);
            }
        });
    } catch (...) {
        sEr += vb::CurrentError().text() + u' ';
        return false;
    }
    return true;
}

bool Выполнить(qint32 idn, qint32 idp, qint32 ida, const QDate& dat, int ur, int idr, QString& sEr) {
    const QString kom = QStringLiteral("назначение занятия");
    bool placed = false;
    try {
        JournalTransaction([&] {
            // A new journal group of its own, so that one Undo takes the whole placement back.
            BeginJournalGroup();
            int j = 0;
            for (const NagrRow& r : LoadStream(idn)) {
                УдалитьЗанятиеПоПГА(r.idp, 0, 0, JurOne, kom, dat, ur, idr, sEr, j);
                УдалитьЗанятиеПоПГА(r.idg, r.idgg, 1, JurOne, kom, dat, ur, idr, sEr, j);
            }
            if (idp > 0) УдалитьЗанятиеПоПГА(idp, 0, 0, JurOne, kom, dat, ur, idr, sEr, j);
            if (ida > 0) УдалитьЗанятиеПоПГА(ida, 0, 2, JurOne, kom, dat, ur, idr, sEr, j);
            placed = НазначитьЗанятиеПоНагрузке(idn, idp, ida, JurOne, kom, dat, ur, idr, sEr);
            // Nothing placed: the removals are taken back too.
            if (!placed) throw dao::DbError(3021, QStringLiteral("Нет текущей записи."));
        });
    } catch (...) {
        LogPassedError();
        return false;
    }
    SkipOnError([] { После_действия(); });
    return placed;
}


}  // namespace board
