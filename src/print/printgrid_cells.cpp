// The grid print's lesson cells: every printed object's name in its block's header row, and each of its
// lessons written into the slot of its lesson number, for every printed date.
#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/utils.h"
#include "gridprint_internal.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/xl/workbook.h"
#include "printvalues.h"
#include "sheetroutines.h"
#include "shell/printframe.h"

namespace gridprint {

namespace {

const char* const kKeys[3] = {"IDP", "IDG", "IDA"};

}  // namespace

QString GridPrint::lessonSelect() const {
    QString s;
    if (c.types)
        s = QStringLiteral(
            "SELECT UROKI.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS "
            "PREDMET,spnagr.idz,sptipz.shname as tip, SPPRIH.NAIM FROM (((((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = "
            "SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT "
            "JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) left join spnagr on "
            "spnagr.idn=uroki.idn) left join sptipz on sptipz.idz=spnagr.idz ) LEFT JOIN SPPRIH ON UROKI.IDI = "
            "SPPRIH.IDI ");
    else
        s = QStringLiteral(
            "SELECT UROKI.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS PREDMET , SPPRIH.NAIM "
            "FROM (((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) "
            "LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD "
            "ON SPGRUP.IDO = SPOTD.IDO) LEFT JOIN SPPRIH ON UROKI.IDI = SPPRIH.IDI   ");
    return s;
}

QString GridPrint::lessonQuery(qint32 key, const QDate& d) const {
    static const char* const letters[3] = {"P", "G", "A"};
    return lessonSelect() + QStringLiteral("Where (((UROKI.ID") + QLatin1String(letters[c.PrnTip]) +
           QStringLiteral(")=") + QString::number(key) + QStringLiteral(") And ((UROKI.IDR) = ") +
           QString::number(c.PrnIDR) + QStringLiteral(") And UROKI.DAT = #") + SqlDate(d);
}

QString GridPrint::dayLessonQuery(const QDate& d) const {
    // By object, and within a day in the order of a block's lessons: slot, subgroup, then as entered.
    const QString key = QStringLiteral("UROKI.") + QLatin1String(kKeys[c.PrnTip]);
    return lessonSelect() + QStringLiteral("Where ((UROKI.IDR) = ") + QString::number(c.PrnIDR) +
           QStringLiteral(" And UROKI.DAT = #") + SqlDate(d) + QStringLiteral("# And UROKI.ZP = False) ORDER BY ") +
           key + QStringLiteral(", UROKI.UR, UROKI.IDGG, UROKI.ID;");
}

QString GridPrint::streamText(const QVariant& ur, const QVariant& idnn, qint32 key, const QDate& d) const {
    // The stream's groups in the order the lessons were entered.
    const QString sql = lessonQuery(key, d) + QStringLiteral("# And UROKI.ZP = False)  and uroki.ur=") + ur.toString() +
                        QStringLiteral(" and idnn=") + idnn.toString() + QStringLiteral(" ORDER BY UROKI.ID;");
    QString text;
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext()) {
        if (!text.isEmpty()) text += QStringLiteral(", ");
        text += rs->value(QStringLiteral("spgrup.naim")).toString().trimmed();
        const int sub = LeadingNumber(rs->value(QStringLiteral("IDGG")));
        if (sub > 0) text += QStringLiteral(" п/г ") + QString::number(sub);
    }
    return text;
}

void GridPrint::walkObjects(PrintProgress& progress) {
    xl::Application& a = *app;
    const int tip = c.PrnTip;
    const bool times = RaspFlag("TIME_P");
    // The lessons of each printed date come in one query, and each block of a date takes its run of that date's rows:
    // a query for each object and date reads all that day's lessons every time, which grows with the square of the
    // institution. The dates are read one by one with a progress point between, the whole period at once holding the
    // window a quarter of a second on a large institution before its first object.
    struct Run {
        int day = 0;  // in `days`
        int first = 0, count = 0;
    };
    std::vector<std::unique_ptr<dao::Recordset>> days;
    QHash<std::pair<qint32, double>, Run> runs;  // (object, day) -> its rows
    const QString keyField = QString::fromLatin1(kKeys[tip]);
    for (QDate d = g.D1; d <= g.D2; d = d.addDays(1)) {
        if (!IsPrintedDay(d, KolDn)) continue;
        SkipOnError([&] {
            auto day = DB->OpenRecordset(dayLessonQuery(d), dao::dbOpenSnapshot);
            const int at = int(days.size());
            const double serial = vb::ToSerial(d);
            for (int i = 0; !day->Eof(); day->MoveNext(), ++i) {
                const std::pair<qint32, double> key{qint32(LeadingNumber(day->value(keyField))), serial};
                auto it = runs.find(key);
                if (it == runs.end())
                    runs.insert(key, {at, i, 1});
                else
                    ++it->count;
            }
            days.push_back(std::move(day));
        });
        LongCommand::Turn();
    }
    auto rs = DB->OpenRecordset(objectQuery(), dao::dbOpenSnapshot);
    int k = -1, b = 0;
    for (; !rs->Eof(); rs->MoveNext()) {
        bool printed = false;
        SkipOnError([&] { printed = IsObjPrinted(c, *rs, cond, false); });
        if (!printed) continue;
        ++k;
        if (g.P == 1 && k >= g.X) {
            stoppedAtLimit = true;
            break;
        }
        if (g.P == 0 && k >= g.R) {
            k = 0;
            ++b;
        }
        const qint32 key = qint32(LeadingNumber(rs->value(QString::fromLatin1(kKeys[tip]))));
        const int F = g.blockColumn(k);
        const int hr = g.headerRow(b);
        blocks.push_back({F, b, key});
        lastPosition = k;
        SkipOnError([&] {
            QString name = tip == 0   ? rs->value(QStringLiteral("FAMIO")).toString()
                           : tip == 1 ? rs->value(QStringLiteral("NAIM")).toString().trimmed()
                                      : rs->value(QStringLiteral("KAUDI")).toString();
            a.Cells(hr, F + 1).setValue(u'\'' + name);
        });
        if (c.bans) SkipOnError([&] { a.Cells(hr, F).setValue(double(key)); });

        int j = 0;
        for (QDate d = g.D1; d <= g.D2; d = d.addDays(1)) {
            if (!IsPrintedDay(d, KolDn)) continue;
            std::array<bool, 21> used{};
            const int day = g.P == 1 ? j++ : b;
            SkipOnError([&] {
                const Run run = runs.value({key, vb::ToSerial(d)});
                if (run.count == 0) return;
                dao::Recordset* lessons = days[size_t(run.day)].get();
                lessons->setAbsolutePosition(run.first);
                for (int i = 0; i < run.count; ++i, lessons->MoveNext()) {
                    SkipOnError([&] { lessonRow(*lessons, F, day, used); });
                    if (times)
                        SkipOnError([&] {
                            const int u = std::abs(LeadingNumber(lessons->value(QStringLiteral("UR"))));
                            PutUrTime2(a, g.slotRow(day, u), g.P + 3,
                                       LeadingNumber(lessons->value(QStringLiteral("IDG"))),
                                       LeadingNumber(lessons->value(QStringLiteral("UR"))));
                        });
                }
            });
            emptySlots(F, day, used);
        }
        progress.step();
    }
}

void GridPrint::lessonRow(const dao::Recordset& rs, int F, int k, std::array<bool, 21>& used) {
    xl::Application& a = *app;
    const int B = g.B;
    const int u = std::abs(LeadingNumber(rs.value(QStringLiteral("UR"))));
    if (u < 21) used[size_t(u)] = true;
    const int r = g.slotRow(k, u);
    const int gg = LeadingNumber(rs.value(QStringLiteral("IDGG")));
    const int col = F + 1;
    auto merge = [&](int r1, int c1, int r2, int c2) {
        SkipOnError([&] { a.Range(a.Cells(r1, c1), a.Cells(r2, c2)).Merge(); });
    };
    auto put = [&](int row, int column, const QString& text) {
        SkipOnError([&] { a.Cells(row, column).setValue(text); });
    };

    if (gg == 0 || c.PrnTip != 1) {
        merge(r, col + 1, r, col + B - 3);
        merge(r + 1, col, r + 1, col + B - 2);
        if (PrintBig)
            SkipOnError([&] {
                a.Rows(r).setRowHeight(60);
                a.Rows(r + 1).setRowHeight(30);
            });
    }

    QString subject = u'\'' + rs.value(QStringLiteral("PREDMET")).toString();
    if (c.types) subject += QStringLiteral(" (") + rs.value(QStringLiteral("tip")).toString() + u')';
    const QString room = rs.value(QStringLiteral("KAUDI")).toString().trimmed();
    const QString roomText = room.isEmpty() ? QStringLiteral("' ") : u'\'' + room;
    const QString teacher = u'\'' + rs.value(QStringLiteral("FAMIO")).toString();
    const QString group = rs.value(QStringLiteral("spgrup.naim")).toString().trimmed();

    if (c.PrnTip == 0) {
        QString groups;
        const QVariant idnn = rs.value(QStringLiteral("IDNN"));
        if (LeadingNumber(idnn) > 0) {
            SkipOnError([&] {
                groups =
                    streamText(rs.value(QStringLiteral("UR")), idnn, LeadingNumber(rs.value(QStringLiteral("IDP"))),
                               vb::DayDate(rs.value(QStringLiteral("DAT"))));
            });
        } else {
            groups = group;
            if (gg > 0) groups += QStringLiteral(" п/г ") + QString::number(gg);
        }
        merge(r, col, r, col + 2);
        SkipOnError([&] { a.Cells(r, col).setWrapText(true); });
        put(r, col, u'\'' + groups);
        put(r, col + 3, roomText);
        put(r + 1, col, subject);
    } else if (c.PrnTip == 1) {
        if (gg == 0) merge(r, col, r, col + B - 3);
        const int s = gg >= 1 ? col + 2 * (gg - 1) : col;
        put(r, s, subject);
        put(r, gg >= 1 ? s + 1 : col + 2 * KolPgr - 1, roomText);
        put(r + 1, s, teacher);
        merge(r + 1, s, r + 1, s + 1);
        // A subgroup's narrow cells wrap the subject with its lesson type and the teacher between words, in a
        // smaller font where a word is wider than the cell, and the slot's rows grow to the lines.
        if (gg >= 1)
            SkipOnError([&] {
                WrapBetweenWords(a, r, s);
                WrapBetweenWords(a, r + 1, s);
                FitWrappedRows(a, r, r + 1, s, s + 1);
            });
    } else {
        merge(r, col, r, col + 2);
        put(r, col, subject);
        put(r, col + 3, u'\'' + group);
        put(r + 1, col, teacher);
    }

    // Every lesson of a print with bans leaves its key, so that the bans find their slot and never merge over it.
    if (c.bans) SkipOnError([&] { a.Cells(r + 1, F).setValue(double(LeadingNumber(rs.value(QStringLiteral("ID"))))); });
}

void GridPrint::emptySlots(int F, int k, const std::array<bool, 21>& used) {
    for (int u = g.f; u <= g.M; ++u) {
        if (u < 21 && used[size_t(u)]) continue;
        const int r = g.slotRow(k, u);
        SkipOnError([&] {
            app->Range(app->Cells(r, F), app->Cells(r + 1, F + g.B - 1))
                .Borders(xl::xlInsideVertical)
                .setLineStyle(xl::xlNone);
        });
    }
}

}  // namespace gridprint
