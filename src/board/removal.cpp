// The removal chain (one lesson by its key, a workload row or stream, an object's lessons at a slot), each row
// journalled and its workload recounted, and the board's cancel command over it. Bans are lifted in bans.cpp.
#include "board/removal.h"

#include <QSet>
#include <vector>

#include "board/lessonsupport.h"
#include "current/calc.h"
#include "data/diskfull.h"
#include "data/globals.h"
#include "data/journal.h"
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
// The workloads whose totals a run of removals recounts once, at its end, instead of after each removal; null
// when no such run is open. The totals depend only on the lessons a workload has when they are counted, so one
// recount after the last removal gives what a recount after each would.
QSet<int>* pendingTotals = nullptr;

// A run of removals whose totals are recounted together, inside the run's transaction, by `recount`. A run that
// ends without it (an error, nothing removed) recounts nothing: its transaction is rolled back.
class TotalsRun {
public:
    TotalsRun() : outer_(pendingTotals) { pendingTotals = &idns_; }
    ~TotalsRun() { pendingTotals = outer_; }
    TotalsRun(const TotalsRun&) = delete;
    TotalsRun& operator=(const TotalsRun&) = delete;
    void recount() {
        pendingTotals = outer_;
        CalcItogiRows(idns_);
        idns_.clear();
    }

private:
    QSet<int>* outer_;
    QSet<int> idns_;
};
}  // namespace


namespace {
// The error being handled, for a step's text: a full disk or a file gone from its path is named, not dropped.
QString cause() {
    QString text = vb::CurrentError().text().trimmed();
    if (text.isEmpty() || text == u"0") return QString();
    if (!text.endsWith(u'.')) text += u'.';
    return text + u' ';
}
}  // namespace

bool УдалитьЗанятиеПоНомеруЗаписи(qint32 ID, bool OneD, const QString& kom, QString& sEr, int& j) {
    std::unique_ptr<dao::Recordset> lesson;
    try {
        lesson = DB->OpenRecordset(QStringLiteral("SELECT UROKI.* FROM UROKI WHERE ((UROKI.ID)=?);"),
                                   dao::dbOpenDynaset, {ID});
    } catch (...) {
        sEr += QStringLiteral("Возникла ошибка при открытии таблицы уроков. ") + cause();
        return false;
    }
    if (lesson->Eof()) {
        sEr += QStringLiteral("Отменяемый урок не найден. ");
        return false;
    }
    // The journal row and the deletion with its recounts stand or fall together, so that the journal never
    // names a removal that did not happen.
    QString failed = QStringLiteral("Возникла ошибка при записи в таблицу последних действий. ");  // the step
    bool totals = false;
    qint32 idn = 0;
    try {
        JournalTransaction([&] {
            try {
                idn = Num(lesson->value(QStringLiteral("IDN")));
                const int idr = Num(lesson->value(QStringLiteral("IDR")));
                const QDate dat = DayOf(lesson->value(QStringLiteral("DAT")));
                WithJournalMarker(OneD, [&] { JournalAppend(*lesson, 0, kom, true); });
                // A lesson of no workload changes no workload's totals.
                totals = idn > 0 && idr == 0 && dat < WorkingDate(QDate());
                failed = QStringLiteral("Возникла ошибка при удалении записи из таблицы уроков. ");
                lesson->Delete();
                lesson.reset();
                // A trigger the program did not put in the file may keep the row: a removal that did not happen is
                // neither journalled nor counted.
                if (DB->RecordsAffected() == 0)
                    throw vb::RuntimeError(3000, QStringLiteral("Запись занятия осталась в базе данных: её удаление "
                                                                "отменил триггер, записанный в файл другой программой"));
                SetMore(idn, idr);
                // Outside a run of removals the totals are recounted with the removal they follow.
                if (totals && !pendingTotals) CalcItogi(idn, 0, 0);
            } catch (...) {
                lesson.reset();
                throw;
            }
        });
    } catch (...) {
        // A disk without room takes none of the other lessons either: the whole cancellation ends, and the user is
        // told why as by every other command, not in a line cut short at the foot of the window.
        if (IsDiskFull(vb::CurrentError())) throw;
        sEr += failed + cause();
        return false;
    }
    if (totals && pendingTotals) pendingTotals->insert(idn);
    ++j;
    return true;
}

bool УдалитьЗанятиеПоНагрузке(qint32 idn, bool OneD, const QString& kom, const QDate& dat, int ur, int idr,
                              QString& sEr, int& j) {
    if (idn < 1) {
        sEr += QStringLiteral("Не указана нагрузка для удаления. ");
        return false;
    }
    std::vector<qint32> ids;
    try {
        auto rs =
            DB->OpenRecordset(QStringLiteral("SELECT UROKI.ID FROM UROKI WHERE (((UROKI.DAT)=") + DateLiteral(dat) +
                                  QStringLiteral(") AND ((UROKI.UR)=?) AND (((UROKI.IDN)=?) OR ((UROKI.IDNN)=?)) "
                                                 "AND ((UROKI.IDR)=?) AND ((UROKI.ZP)=False)) ORDER BY UROKI.ID;"),
                              dao::dbOpenSnapshot, {ur, idn, idn, idr});
        for (; !rs->Eof(); rs->MoveNext()) ids.push_back(Num(rs->value(QStringLiteral("ID"))));
    } catch (...) {  // The reason joins sEr, which the removal's caller says; a full disk ends the whole command.
        if (IsDiskFull(vb::CurrentError())) throw;
        sEr += QStringLiteral("Произошла ошибка при удалении занятий. ");
        return false;
    }
    bool all = true;
    for (qint32 id : ids)
        if (!УдалитьЗанятиеПоНомеруЗаписи(id, OneD, kom, sEr, j)) all = false;
    return all;
}

bool УдалитьЗанятиеПоПГА(qint32 ID, int idgg, int tip, bool OneD, const QString& kom, const QDate& dat, int ur, int idr,
                         QString& sEr, int& j) {
    // A classroom type is no object a lesson names: such a column removes nothing.
    if (tip < 0 || tip > 2) return false;
    static const char* const kWords[] = {"преподавателя. ", "группы. ", "аудитории. "};
    static const char* const kColumns[] = {"IDP", "IDG", "IDA"};
    if (ID < 1) {
        sEr += QStringLiteral("Не указан номер ") + QString::fromUtf8(kWords[tip]);
        return false;
    }
    const QString sql = QStringLiteral("SELECT UROKI.ID, UROKI.IDN, UROKI.IDNN FROM UROKI WHERE (((UROKI.DAT)=") +
                        DateLiteral(dat) + QStringLiteral(") AND ((UROKI.UR)=?) AND ((UROKI.") +
                        QString::fromLatin1(kColumns[tip]) + QStringLiteral(")=?)") +
                        (idgg > 0 ? QStringLiteral(" AND (((UROKI.IDGG)=0) OR ((UROKI.IDGG)=?))") : QString()) +
                        QStringLiteral(" AND ((UROKI.IDR)=?) AND ((UROKI.ZP)=False)) ORDER BY UROKI.ID;");
    QVariantList params{ur, ID};
    if (idgg > 0) params << idgg;
    params << idr;
    bool result = false;
    try {
        for (;;) {
            qint32 id = 0, number = 0;
            {
                auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot, params);
                if (rs->Eof()) break;
                id = Num(rs->value(QStringLiteral("ID")));
                const qint32 idnn = Num(rs->value(QStringLiteral("IDNN")));
                number = idnn > 0 ? idnn : Num(rs->value(QStringLiteral("IDN")));
            }
            const int before = j;
            // A lesson that names neither a workload nor a stream goes by its own key.
            const bool removed = number > 0 ? УдалитьЗанятиеПоНагрузке(number, OneD, kom, dat, ur, idr, sEr, j)
                                            : УдалитьЗанятиеПоНомеруЗаписи(id, OneD, kom, sEr, j);
            if (removed) result = true;
            // A pass that removed nothing would meet the same lesson again.
            if (j == before) {
                sEr += QStringLiteral("Произошла ошибка при удалении занятия. ");
                break;
            }
        }
    } catch (...) {  // The reason joins sEr, which the removal's caller says; a full disk ends the whole command.
        if (IsDiskFull(vb::CurrentError())) throw;
        sEr += QStringLiteral("Произошла ошибка при удалении занятия. ");
    }
    return result;
}

// ---- Cancelling ----

namespace {
struct NothingCancelled {};
}  // namespace

void Otmn(BoardModel& m) {
    const QString notDone = QStringLiteral("Занятия не отменены.");
    QString sEr;
    int j = 0;
    try {
        if (m.mainTimetable && RaspFlag("LockOR")) {
            Refuse(kLocked);
            return SetStatusText(notDone);
        }
        if (Podtv[5] &&
            ui::MsgBox(QStringLiteral("Отменить занятие(я)?"), ui::vbYesNo + ui::vbQuestion + MsgDefBtn) != ui::vbYes)
            return SetStatusText(notDone);
        SetStatusText(QStringLiteral("Выполняется отмена занятий..."));
        JournalTransaction([&] {
            const int idr = WorkingVersion(m);
            BeginJournalGroup();
            TotalsRun totals;
            const int lines = m.kolPgr();
            // The selection itself, not the colours a cell is painted in, tells which cells are selected.
            for (int c = 0; c < m.vkd; ++c)
                for (int row = 0; row < m.UrVid; ++row)
                    for (int line = 0; line < lines; ++line) {
                        const BoardCell& cell = m.cell(c, row, line);
                        if (!cell.CellSel || !cell.visible) continue;
                        const BoardColumn& objects = ObjectColumn(m, c);
                        const qint32 id = HasObject(objects) ? objects.objectKey() : -1;
                        УдалитьЗанятиеПоПГА(id, CellSubgroup(m, CellIndex(c, row, line)), m.column(c).kind(), JurOne,
                                            QStringLiteral("отменить занятие"), m.column(c).date, row + m.UrCur, idr,
                                            sEr, j);
                    }
            if (j == 0) throw NothingCancelled{};
            totals.recount();
        });
    } catch (const NothingCancelled&) {
        SkipOnError([&] { m.All_Ref(); });
        // Lessons that failed one by one (a full disk, say) leave their reasons: they are said, not dropped.
        return SetStatusText(QStringLiteral("Занятия не были отмены.") +
                             (sEr.isEmpty() ? QString() : QStringLiteral(" Произошли ошибки: ") + sEr));
    } catch (...) {
        return ReportError(QStringLiteral("отменено ли занятие."), QStringLiteral("Ошибка при отмене занятия."),
                           notDone);
    }
    SkipOnError([] { После_действия(); });
    SkipOnError([&] { m.All_Ref(); });
    QString text = QStringLiteral("Отменено занятий: ") + QString::number(j);
    if (!sEr.isEmpty())
        text += QStringLiteral(" Произошли ошибки: ") + sEr + QStringLiteral(" Проверьте, отменены ли занятия.");
    SetStatusText(text);
}

}  // namespace board
