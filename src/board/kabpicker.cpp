// The classroom and teacher picker's rows without its window: a slot's candidates with what occupies each, the
// captions, the "free" test and the checks of OK. The window is frmKab.cpp.
#include "board/kabpicker.h"

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace board {

namespace {

QString Txt(const QVariant& v) { return v.isNull() ? QString() : v.toString(); }
// A number written back as decimal text: null or not a number reads 0.
QString Whole(const QVariant& v) { return QString::number(static_cast<qint64>(vb::Val0(v))); }

const QString kNoReason = QStringLiteral("Причина не указана");

// What occupies one candidate at the slot: the bans of the slot's version at its lesson number or for the
// whole day (255), and the lessons of that version at its lesson number; the lesson being changed never counts.
// The candidate's key is the one parameter, so the text is translated once for the whole list.
QString OccupancyQuery(const KabSlot& s) {
    const QString head =
        s.classrooms ? QStringLiteral(
                           "SELECT SPPREP.FAMIO, SPGRUP.NAIM, SPOTD.Sokr, SPPRED.NAIM AS PREDMET, UROKI.* "
                           "FROM (((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPGRUP ON UROKI.IDG "
                           "= SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) LEFT JOIN SPPRED ON UROKI.IDD = "
                           "SPPRED.IDD ")
                     : QStringLiteral(
                           "SELECT UROKI.*, SPGRUP.NAIM, SPOTD.Sokr, SPPRED.NAIM AS PREDMET, SPKAUD.* "
                           "FROM (((UROKI LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO "
                           "= SPOTD.IDO) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPKAUD ON UROKI.IDA = "
                           "SPKAUD.IDA ");
    const QString idr = QString::number(s.raspIdr), ur = QString::number(s.nomUr);
    return head + QStringLiteral("WHERE (((UROKI.ID)<>") + QString::number(s.urokId) +
           QStringLiteral(") AND ((UROKI.DAT)=#") + SqlDate(s.date) + QStringLiteral("# ) AND ((UROKI.") +
           (s.classrooms ? "IDA" : "IDP") + QStringLiteral(")=?) AND ((((UROKI.IDR)=") + idr +
           QStringLiteral(") AND ((UROKI.ZP)=True) AND ((UROKI.UR =") + ur +
           QStringLiteral(") OR (UROKI.UR =255))) or (((UROKI.IDR)=") + idr +
           QStringLiteral(") AND ((UROKI.ZP)=False) AND (UROKI.UR =") + ur + QStringLiteral(")))) ORDER BY UROKI.ID;");
}

// Writes what occupies the row, in the order the rows come: a ban marks it (with its reason when it has one),
// a lesson names its teacher or group; of several lessons the last stays.
void ReadOccupancy(dao::Recordset& rs, KabRow& row, bool classrooms) {
    for (; !rs.Eof(); rs.MoveNext()) {
        SkipOnError([&] {
            if (vb::Val0(rs.value(QStringLiteral("ZP"))) != 0) {
                QString reason = kNoReason;
                const qint64 idi = static_cast<qint64>(vb::Val0(rs.value(QStringLiteral("IDI"))));
                if (idi > 0) {
                    reason = Txt(GetFieldValue(
                        QStringLiteral("SELECT * FROM SPPRIH WHERE ((SPPRIH.IDI)=") + QString::number(idi) + ");",
                        QStringLiteral("NAIM")));
                    row.sub[KabReasonColumn(classrooms)] = reason;
                }
                row.banned = true;
                row.banTip = QStringLiteral("Запрет: ") + reason;
                return;
            }
            const QString group = Txt(rs.value(QStringLiteral("NAIM")));
            const QString sub = Whole(rs.value(QStringLiteral("IDGG")));
            const QString subject = Txt(rs.value(QStringLiteral("PREDMET")));
            if (classrooms) {
                row.sub[4] = Txt(rs.value(QStringLiteral("FAMIO")));
                row.sub[5] = group;
                row.sub[6] = sub;
                row.sub[7] = subject;
            } else {
                row.sub[2] = group;
                row.sub[3] = sub;
                row.sub[4] = subject;
                row.sub[5] = Txt(rs.value(QStringLiteral("KAUDI")));
            }
        });
    }
}

}  // namespace

KabSlot KabSlotFromHandOver(bool freeOnly) {
    KabSlot s;
    s.classrooms = DialMode == 1;
    s.date = SlotDate;
    s.nomUr = NomUr;
    s.raspIdr = SlotIDR;
    s.urokId = UrokID;
    s.filter = KabFiltr;
    for (int i = 0; i < 4; ++i) s.prior[static_cast<size_t>(i)] = KabPrior[i];
    s.kolChel = KolChel;
    s.freeOnly = freeOnly;
    return s;
}

qint32 KabRow::id() const { return sub.isEmpty() ? 0 : static_cast<qint32>(vb::Val(sub.last())); }

QStringList KabCaptions(bool classrooms) {
    if (classrooms)
        return {QString(),
                QStringLiteral("Аудитория"),
                QStringLiteral("Вместимость, чел."),
                QStringLiteral("Примечание"),
                QStringLiteral("Преподаватель"),
                QStringLiteral("Группа"),
                QStringLiteral("П/г"),
                QStringLiteral("Предмет"),
                QStringLiteral("Причина запрета"),
                QString()};
    return {QString(),
            QStringLiteral("Преподаватель"),
            QStringLiteral("Группа"),
            QStringLiteral("П/г"),
            QStringLiteral("Предмет"),
            QStringLiteral("Аудитория"),
            QStringLiteral("Причина запрета"),
            QString()};
}

bool KabFree(const KabRow& row, bool classrooms) {
    return row.sub.value(KabOccupantColumn(classrooms)).trimmed().isEmpty();
}

double KabCapacity(const KabRow& row) { return vb::Val(row.sub.value(kKabCapacityColumn).trimmed()); }

KabList BuildKabList(const KabSlot& s) {
    KabList list;
    if (!DB) return list;
    std::array<int, 4> slotRow{-1, -1, -1, -1};
    const int columns = s.classrooms ? 10 : 8;
    const QString filter = s.filter > 0 ? QString::number(s.filter) : QString();
    const QString candidates =
        s.classrooms ? QStringLiteral("SELECT SPKAUD.* From SPKAUD ") +
                           (filter.isEmpty() ? QString() : QStringLiteral("WHERE (((SPKAUD.IDT)=") + filter + "))") +
                           QStringLiteral(" ORDER BY KAUDI;")
                     : QStringLiteral("SELECT SPPREP.* From SPPREP ") +
                           (filter.isEmpty() ? QString() : QStringLiteral("WHERE (((SPPREP.IDK)=") + filter + "))") +
                           QStringLiteral(" ORDER BY FAMIO;");
    const QString occupancy = OccupancyQuery(s);
    // The teacher of the lesson being changed is no substitute for it, though his own lesson does not count as
    // occupying him: he is neither listed as free nor preselected.
    qint32 replaced = 0;
    if (!s.classrooms && s.urokId > 0)
        SkipOnError([&] {
            replaced = static_cast<qint32>(vb::Val0(GetFieldValue(QStringLiteral("SELECT UROKI.IDP FROM UROKI WHERE "
                                                                                 "((UROKI.ID)=?);"),
                                                                  QStringLiteral("IDP"), {s.urokId})));
        });
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(candidates, dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            KabRow row;
            row.sub = QStringList(QList<QString>(columns));
            qint32 key = 0;
            SkipOnError([&] {
                if (s.classrooms) {
                    row.sub[0] = row.sub[1] = Txt(rs->value(QStringLiteral("KAUDI")));
                    row.sub[2] = Txt(rs->value(QStringLiteral("KOL")));
                    row.sub[3] = Txt(rs->value(QStringLiteral("MEMO")));
                    key = static_cast<qint32>(vb::Val0(rs->value(QStringLiteral("IDA"))));
                } else {
                    row.sub[0] = row.sub[1] = Txt(rs->value(QStringLiteral("FAMIO")));
                    key = static_cast<qint32>(vb::Val0(rs->value(QStringLiteral("IDP"))));
                }
            });
            row.sub[columns - 1] = QString::number(key);
            SkipOnError([&] {
                auto occ = DB->OpenRecordset(occupancy, dao::dbOpenSnapshot, {key});
                ReadOccupancy(*occ, row, s.classrooms);
            });
            const bool free = KabFree(row, s.classrooms) && (replaced == 0 || key != replaced);
            // A teacher under a ban at the hour is not free to take the lesson: asked for free teachers only, the
            // user is not offered one that OK would then question.
            if (s.freeOnly && (!free || (!s.classrooms && row.banned))) continue;
            const int n = static_cast<int>(list.rows.size());
            if (s.classrooms && free && KabCapacity(row) >= s.kolChel)
                for (size_t i = 0; i < 4; ++i)
                    if (s.prior[i] != 0 && s.prior[i] == key) slotRow[i] = n;
            list.rows.push_back(std::move(row));
        }
    });
    // The preselection: a preferred classroom, then the first free row that is not banned and large enough,
    // then the first free one large enough, then the first free one.
    for (int r : slotRow)
        if (r >= 0) {
            list.preselected = r;
            return list;
        }
    auto first = [&](auto&& fits) {
        for (size_t i = 0; i < list.rows.size(); ++i)
            if (KabFree(list.rows[i], s.classrooms) && (replaced == 0 || list.rows[i].id() != replaced) &&
                fits(list.rows[i]))
                return static_cast<int>(i);
        return -1;
    };
    auto bigEnough = [&](const KabRow& r) { return !s.classrooms || KabCapacity(r) >= s.kolChel; };
    list.preselected = first([&](const KabRow& r) { return !r.banned && bigEnough(r); });
    if (list.preselected < 0) list.preselected = first(bigEnough);
    if (list.preselected < 0) list.preselected = first([](const KabRow&) { return true; });
    return list;
}

bool KabAccept(const KabRow& row, bool classrooms, qint32 kolChel) {
    if (!KabFree(row, classrooms)) {
        ui::MsgBox(classrooms ? QStringLiteral("Выбранная аудитория занята! Выберите другую аудиторию или нажмите "
                                               "кнопку \"Отмена\", либо \"Без аудитории\".")
                              : Term(QStringLiteral("Преподаватель занят! Сначала отмените занятие.")),
                   ui::vbOKOnly + ui::vbExclamation);
        return false;
    }
    if (row.banned) {
        QString reason = row.sub.value(KabReasonColumn(classrooms));
        if (reason.isEmpty()) reason = kNoReason;
        // A reason the user typed with its own full stop gets no second one.
        const QString text = classrooms ? QStringLiteral("Выбранная аудитория находится под запретом: ") +
                                              EndSentence(reason) + QStringLiteral(" Продолжить?")
                                        : QStringLiteral("По выбранному ") + Term(QStringLiteral("преподавателю")) +
                                              QStringLiteral(" установлен запрет: ") + EndSentence(reason) +
                                              QStringLiteral(" Продолжить?");
        return ui::MsgBox(text, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2) == ui::vbYes;
    }
    if (!classrooms) return true;
    const double c = KabCapacity(row);
    if (c < kolChel && kolChel > 0 && c > 0)
        return ui::MsgBox(QStringLiteral("Предлагаемая аудитория по вместимости меньше, чем количество человек в "
                                         "занятии. Выбрать другую аудиторию? \"Да\" - выбрать, \"Нет\" - назначить "
                                         "занятие."),
                          ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton1) == ui::vbNo;
    return true;
}

}  // namespace board
