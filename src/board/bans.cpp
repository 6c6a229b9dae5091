// The board's ban command: the reason asked, the bans of the selected cells set or lifted as one journalled command,
// and the hours figures recounted. The reason's dialog is frmPrZap.cpp; the lessons' own commands are lessonops.cpp
// and removal.cpp.
#include "board/bans.h"

#include "board/fillcolumn.h"
#include "board/kabpicker.h"
#include "board/lessonsupport.h"
#include "current/calc.h"
#include "data/globals.h"
#include "data/journal.h"
#include "data/lessonrow.h"
#include "data/lookups.h"
#include "data/status.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace board {

using namespace ops;

void zapr(BoardModel& m, const ReasonPicker& reasonPicker) {
    const QString notDone = QStringLiteral("Запреты не изменены.");
    if (m.mainTimetable && RaspFlag("LockOR")) {
        Refuse(kLocked);
        return SetStatusText(notDone);
    }
    static const char* const kColumns[] = {"IDP", "IDG", "IDA"};
    int changed = 0;
    bool set = false;
    try {
        const int version = WorkingVersion(m);
        qint32 reason = 0;  // the reason the bans are set with
        const int lines = m.kolPgr();
        // The selection itself, not the colours a cell is painted in, tells which cells are selected.
        auto selected = [&](int c, int row, int line) {
            const BoardCell& x = m.cell(c, row, line);
            return x.visible && x.CellSel;
        };
        // Only a selection the board shows as its own (it has the focus) is counted.
        int count = 0, free = 0;
        bool redDay = false;
        for (int c = 0; m.selFocused && c < m.vkd; ++c) {
            bool touched = false;
            for (int row = 0; row < m.UrVid; ++row)
                for (int line = 0; line < lines; ++line) {
                    if (!selected(c, row, line)) continue;
                    ++count;
                    if (m.cell(c, row, line).CellColor != kBanned) ++free;
                    touched = true;
                }
            if (touched && (m.periodView ? m.column(c).headRed : m.column(kHolder).headRed)) redDay = true;
        }
        if (count == 0) {
            Refuse(QStringLiteral("Выделите одну или несколько ячеек."));
            return SetStatusText(notDone);
        }
        set = free != 0;
        bool allDay = false;
        if (RaspFlag("PrZap")) {
            qint32 preselect = 0;
            if (m.nv >= 0) {
                const int kind = m.column(CellColumn(m.nv)).kind();
                if (kind >= 0 && kind <= 2) preselect = m.cell(m.nv).BanReason[static_cast<size_t>(kind)];
            }
            const std::optional<qint32> chosen = reasonPicker ? reasonPicker(preselect) : std::nullopt;
            if (!chosen) return SetStatusText(notDone);
            reason = *chosen;
            set = reason != 0;
            if (set) {
                const QVariant flag = GetFieldValue(QStringLiteral("SELECT * FROM SPPRIH WHERE ((SPPRIH.IDI)=?);"),
                                                    QStringLiteral("ALLDAY"), {reason});
                allDay = !flag.isNull() && flag.toBool();
            }
            if (allDay && redDay &&
                !GoOn(QStringLiteral("Вы устанавливаете запрет на весь нерабочий день. Это может повлиять на "
                                     "правильность составления табеля учета рабочего времени. Продолжить?")))
                return SetStatusText(notDone);
        } else if (Podtv[6] &&
                   ui::MsgBox(set ? QStringLiteral("Установить запрет(ы)?") : QStringLiteral("Снять запрет(ы)?"),
                              ui::vbYesNo + ui::vbQuestion + MsgDefBtn) != ui::vbYes) {
            return SetStatusText(notDone);
        }
        const QDate working = WorkingDate(QDate());
        const QDateTime now = Now();
        const int firstUr = NulUr ? 0 : 1;
        JournalTransaction([&] {
            // The journal group opens with the first change, so a run that changes nothing keeps the redo tail.
            auto change = [&](const QDate& day, qint32 id, int kind) {
                ++changed;
                if (!m.mainTimetable && day >= working) CalcItogi(0, id, kind);
            };
            auto bans = [&](const QDate& day, int kind, bool orWholeDay) {
                return QStringLiteral("SELECT UROKI.* FROM UROKI WHERE (((UROKI.DAT)=") + DateLiteral(day) +
                       (orWholeDay ? QStringLiteral(") AND (((UROKI.UR)=?) OR ((UROKI.UR)=255)) AND ((UROKI.")
                                   : QStringLiteral(") AND ((UROKI.UR)=?) AND ((UROKI.")) +
                       QString::fromLatin1(kColumns[kind]) +
                       QStringLiteral(")=?) AND ((UROKI.ZP)=True) AND ((UROKI.IDR)=?)) ORDER BY UROKI.ID;");
            };
            // Each pass: the columns with an object of a kind that bans name, and a selected cell.
            auto columns = [&](const std::function<void(int c, qint32 id, int kind, const QDate& day)>& each) {
                for (int c = 0; c < m.vkd; ++c) {
                    const BoardColumn& objects = ObjectColumn(m, c);
                    const int kind = m.column(c).kind();
                    if (!HasObject(objects) || kind < 0 || kind > 2) continue;
                    bool any = false;
                    for (int row = 0; row < m.UrVid && !any; ++row)
                        for (int line = 0; line < lines && !any; ++line) any = selected(c, row, line);
                    if (!any) continue;
                    SlotDate = m.column(c).date;
                    each(c, objects.objectKey(), kind, SlotDate);
                }
            };
            // The removal pass: one ban per cell searched (a whole-day ban matches every lesson number).
            columns([&](int c, qint32 id, int kind, const QDate& day) {
                const QString sql = bans(day, kind, true);
                auto remove = [&](int ur) {
                    auto rs = DB->OpenRecordset(sql, dao::dbOpenDynaset, {ur, id, version});
                    if (rs->Eof()) return;
                    if (changed == 0) BeginJournalGroup();
                    JournalAppend(*rs, 0, QStringLiteral("снятие запретов"), false);
                    rs->Delete();
                    change(day, id, kind);
                };
                if (allDay) {
                    for (int ur = firstUr; ur <= KolUr; ++ur)
                        for (int line = 0; line < lines; ++line) remove(ur);
                    return;
                }
                for (int row = 0; row < m.UrVid; ++row)
                    for (int line = 0; line < lines; ++line)
                        if (selected(c, row, line)) remove(m.UrCur + row);
            });
            if (!set) return;
            // The setting pass: a ban where the cell (or, for a whole-day reason, the day) has none.
            columns([&](int c, qint32 id, int kind, const QDate& day) {
                const QString sql = bans(day, kind, false);
                for (int row = 0; row < m.UrVid; ++row)
                    for (int line = 0; line < lines; ++line) {
                        if (!selected(c, row, line)) continue;
                        const int ur = allDay ? 255 : m.UrCur + row;
                        if (!DB->OpenRecordset(sql, dao::dbOpenSnapshot, {ur, id, version})->Eof()) continue;
                        if (changed == 0) BeginJournalGroup();
                        auto ban = DB->OpenRecordset(QStringLiteral("SELECT UROKI.* FROM UROKI WHERE ((UROKI.ID)=0);"),
                                                     dao::dbOpenDynaset);
                        ban->AddNew();
                        LessonValues v{
                            .dat = day, .ur = ur, .idr = version, .zp = true, .idi = reason, .dt = now, .hand = true};
                        (kind == 0 ? v.idp : kind == 1 ? v.idg : v.ida) = id;
                        WriteLessonRow(*ban, v);
                        JournalAppend(*ban, 1, QStringLiteral("установку запретов"), false);
                        ban->Update();
                        change(day, id, kind);
                    }
            });
        });
    } catch (...) {
        return ReportError(QStringLiteral("установлен ли (снят ли) запрет."),
                           QStringLiteral("Ошибка при операциях с запретами."), notDone);
    }
    if (changed < 1) return SetStatusText(notDone);
    SkipOnError([] { После_действия(); });
    SkipOnError([&] { m.All_Ref(); });
    SetStatusText((set ? QStringLiteral("Установлено запретов: ") : QStringLiteral("Снято запретов: ")) +
                  QString::number(changed));
}

}  // namespace board
