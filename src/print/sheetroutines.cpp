// The routines every timetable print shares on the active sheet: whether an object is printed, a ban marked
// once, lesson times beside the timetable, and the approval header with its lines. Each form's layout is its own.
#include "sheetroutines.h"

#include <QHash>
#include <QPair>
#include <optional>

#include "data/lvexcel.h"

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/xl/workbook.h"
#include "printchoice.h"
#include "printvalues.h"

// The three values are bound to the question marks in order. The left join keeps bans without a
// reason, whose name then arrives as Null. Only the handling of a row is guarded: an error in
// opening the query reaches the caller.
void ForEachBan(int version, const QDate& first, const QDate& last, const std::function<void(const BanRow&)>& each) {
    auto rs = DB->OpenRecordset(
        QStringLiteral("SELECT UROKI.IDP, UROKI.IDG, UROKI.IDA, UROKI.UR, UROKI.DAT, SPPRIH.NAIM FROM UROKI LEFT JOIN "
                       "SPPRIH ON UROKI.IDI = SPPRIH.IDI WHERE UROKI.IDR = ? AND UROKI.DAT >= ? AND UROKI.DAT <= ? "
                       "AND UROKI.ZP = True ORDER BY UROKI.UR, UROKI.IDGG, UROKI.ID;"),
        dao::dbOpenSnapshot, {version, first, last});
    for (; !rs->Eof(); rs->MoveNext()) {
        SkipOnError([&] {
            each({LeadingNumber(rs->value(QStringLiteral("IDP"))), LeadingNumber(rs->value(QStringLiteral("IDG"))),
                  LeadingNumber(rs->value(QStringLiteral("IDA"))), LeadingNumber(rs->value(QStringLiteral("UR"))),
                  vb::DayDate(rs->value(QStringLiteral("DAT"))), rs->value(QStringLiteral("NAIM"))});
        });
    }
}

namespace {

qint32 keyOf(const dao::Recordset& rs, const char* field) {
    return LeadingNumber(rs.value(QString::fromLatin1(field)));
}

// The times a LessonTimesScope read: each lesson number and group's first time in the table's order, as the query
// of a single time finds it.
std::optional<QHash<QPair<qint64, qint64>, QString>> g_times;

// While the times are held in memory, a lesson missing from them gives an empty text without a
// query. The key is lesson number first, then group, in the order in which LessonTimesScope stores
// it.
QString lessonTime(int ur, qint32 idg) {
    if (g_times) return g_times->value({ur, idg});
    return GetFieldValue(QStringLiteral("SELECT * FROM UR_TIME WHERE UR_TIME.IDUR=") + QString::number(ur) +
                             QStringLiteral(" and idg=") + QString::number(idg) + QStringLiteral("; "),
                         QStringLiteral("NAIM"))
        .toString();
}

QString oneLine(QString t) {
    // The two-character line end is replaced first; otherwise it would become two spaces.
    // "8:00\r\n8:45" turns into "8:00 8:45".
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(u'\r', u' ');
    t.replace(u'\n', u' ');
    return t;
}

// Takes the given row and the one below it. An empty time is still written, as a bare apostrophe,
// and the two cells are merged all the same, so callers who want the cell untouched must test for
// it first.
void writeTime(xl::Application& app, int row, int col, const QString& t) {
    app.Cells(row, col).setValue(u'\'' + oneLine(t));
    app.Range(app.Cells(row, col), app.Cells(row + 1, col)).Merge();
    if (PrintBig) {
        app.Rows(row).setRowHeight(65);
        app.Rows(row + 1).setRowHeight(30);
    }
}

}  // namespace

// For idp = 7, idg = 0, ida = 3 the result is "(IDA=3 OR IDP=7)". The brackets keep the ORs
// together when a caller joins the text to other conditions with AND. Callers must test for the
// empty result, which would leave such an AND without a right side.
QString BanKeyCondition(qint32 idp, qint32 idg, qint32 ida) {
    QStringList parts;
    if (ida != 0) parts << QStringLiteral("IDA=") + QString::number(ida);
    if (idg != 0) parts << QStringLiteral("IDG=") + QString::number(idg);
    if (idp != 0) parts << QStringLiteral("IDP=") + QString::number(idp);
    if (parts.isEmpty()) return {};
    return u'(' + parts.join(QStringLiteral(" OR ")) + u')';
}

// The selection is checked first and costs no query; the count of uses is run only for an object
// that passed it and only when `used` is set.
bool IsObjPrinted(const PrintChoice& c, const dao::Recordset& rs, const QString& cond, bool used) {
    static const char* const parents[3] = {"IDK", "IDO", "IDT"};
    static const char* const keys[3] = {"IDP", "IDG", "IDA"};
    // The value indexes both tables above: 0 teacher, 1 group, 2 classroom. Anything out of range
    // is handled as a classroom.
    const int tip = c.PrnTip >= 0 && c.PrnTip <= 2 ? c.PrnTip : 2;
    bool yes = false;
    // 0 takes every object, 1 compares the object's parent key with the chosen list, 2 its own
    // key; with any other value nothing is printed.
    if (c.PrnVibTip == 0) {
        yes = true;
    } else if (c.PrnVibTip == 1 || c.PrnVibTip == 2) {
        const qint32 v = keyOf(rs, c.PrnVibTip == 1 ? parents[tip] : keys[tip]);
        // The chosen keys count from 1, so element 0 is not looked at. The loop is bounded by both
        // the stated number and the list's real size.
        for (int i = 1; i <= c.PrnVibKol && i < c.PrnVibIDs.size(); ++i)
            if (c.PrnVibIDs[i] == v) {
                yes = true;
                break;
            }
    }
    if (!used || !yes) return yes;
    const QString k = QString::number(keyOf(rs, keys[tip]));
    if (tip == 0 || tip == 1) {
        const QString field = tip == 0 ? QStringLiteral("SPNAGR.IDP") : QStringLiteral("SPNAGR.IDG");
        // The leading "0" turns a missing result into 0, while a count of 3 becomes "03" and still
        // reads as 3.
        return vb::Val(QStringLiteral("0") +
                       GetFieldValue(QStringLiteral("SELECT Count(SPNAGR.IDN) AS [Count-IDN] From SPNAGR WHERE (((") +
                                         field + QStringLiteral(")=") + k + QStringLiteral("));"),
                                     QStringLiteral("[Count-IDN]"))
                           .toString()) > 0;
    }
    // `cond` is set directly before the version condition, which is why it must be empty or end in
    // "And ". A classroom without lessons yields no group row at all, and the leading "0" makes
    // that 0.
    return vb::Val(
               QStringLiteral("0") +
               GetFieldValue(QStringLiteral("SELECT UROKI.IDA, Count(UROKI.IDA) AS [Count-IDA] From UROKI Where (") +
                                 cond + QStringLiteral(" ((UROKI.IDR) = ") + QString::number(c.PrnIDR) +
                                 QStringLiteral(") And ((UROKI.ZP) = False)) GROUP BY UROKI.IDA HAVING "
                                                "(((UROKI.IDA)=") +
                                 k + QStringLiteral("));"),
                             QStringLiteral("[Count-IDA]"))
                   .toString()) > 0;
}

// Works in three steps: the missing keys are filled in from the lesson in the slot, the bans on
// those keys are counted, and the cell is compared with what a marked ban looks like. The keys are
// passed by value, so the caller's own stay unchanged.
bool MarkZapret(const PrintChoice& c, qint32 idp, qint32 idg, qint32 ida, int ur, const QDate& dat, int row, int col,
                xl::Application& app) {
    const QString version = QString::number(c.PrnIDR);
    const QString day = u'#' + SqlDate(dat) + u'#';
    // The keys of the lesson in the slot, so that the bans of its teacher, group and classroom all count.
    auto complete = [&](const char* field, qint32& key) {
        SkipOnError([&] {
            // The condition is built anew on each call, so a key found by one lookup widens the
            // next. Starting from group 12 alone, a lesson with teacher 5 makes the second lookup
            // use "(IDG=12 OR IDP=5)". A lookup that finds nothing leaves its key as it was.
            const QString keys = BanKeyCondition(idp, idg, ida);
            if (keys.isEmpty()) return;
            const QVariant v =
                GetFieldValue(QStringLiteral("SELECT * FROM UROKI WHERE DAT=") + day + QStringLiteral(" AND UR=") +
                                  QString::number(ur) + QStringLiteral(" AND ZP=FALSE AND IDR=") + version +
                                  QStringLiteral("  AND ") + keys + u';',
                              QString::fromLatin1(field));
            if (v.isNull() || v.toString().isEmpty()) return;
            key = LeadingNumber(v);
        });
    };
    complete("IDP", idp);
    complete("IDG", idg);
    complete("IDA", ida);
    const QString keys = BanKeyCondition(idp, idg, ida);
    if (keys.isEmpty()) return false;
    // Starts with the version number because both queries below break off after "UROKI.IDR = ". A
    // ban on lesson 255 covers the whole day and so counts for every lesson.
    const QString tail = version + QStringLiteral(" And UROKI.DAT = ") + day +
                         QStringLiteral(" And UROKI.ZP = true AND ") + keys + QStringLiteral(" AND( UR=") +
                         QString::number(ur) + QStringLiteral(" OR UR=255);");
    // If the count fails it stays 0, and the cell is reported as not marked.
    int count = 0;
    SkipOnError([&] { count = RecCount(QStringLiteral("SELECT UROKI.* FROM UROKI Where UROKI.IDR = ") + tail); });
    if (count <= 0) return false;
    QString reason;
    SkipOnError([&] {
        // A ban without a reason drops out of the inner join and leaves the text empty; the test
        // below then accepts any text in the shaded cell.
        reason = GetFieldValue(QStringLiteral("SELECT SPPRIH.* FROM UROKI INNER JOIN SPPRIH ON UROKI.IDI=SPPRIH.IDI "
                                              "Where UROKI.IDR = ") +
                                   tail,
                               QStringLiteral("NAIM"))
                     .toString();
    });
    try {
        const xl::Range cell = app.Cells(row, col);
        const QString text = cell.Text();
        const bool hasReason = reason.isEmpty() ? !text.isEmpty() : text.contains(reason);
        return hasReason && cell.Interior().ColorIndex() == 48;
    } catch (...) {
        LogPassedError();
        // A cell that can't be read counts as already showing the ban.
        return true;
    }
}

// The times are gathered in a local table and handed to g_times only when the reading is complete,
// so an error halfway never leaves a partial table in use.
LessonTimesScope::LessonTimesScope() {
    try {
        if (!DB) return;
        QHash<QPair<qint64, qint64>, QString> times;
        // Rows with a Null key are left out because Null would convert to 0, and group 0 stands
        // for the times common to all groups.
        auto rs = DB->OpenRecordset(
            QStringLiteral("SELECT UR_TIME.IDUR, UR_TIME.IDG, UR_TIME.NAIM FROM UR_TIME WHERE UR_TIME.IDUR Is Not Null "
                           "AND UR_TIME.IDG Is Not Null;"),
            dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QPair<qint64, qint64> key{rs->value(0).toLongLong(), rs->value(1).toLongLong()};
            // The first row for a key wins; later duplicates are ignored.
            if (!times.contains(key)) times.insert(key, rs->value(2).toString());
        }
        g_times = std::move(times);
    } catch (...) {
        LogPassedError();
    }
}

// The table is shared by the whole module, so the end of a scope drops it for everyone, and
// lessonTime goes back to one query per time. Changes made to UR_TIME during a scope are not seen
// until then.
LessonTimesScope::~LessonTimesScope() { g_times.reset(); }

void PutUrTime2(xl::Application& app, int row, int col, qint32 idg, int ur) {
    const QString t = lessonTime(ur, idg);
    if (t.isEmpty()) return;
    writeTime(app, row, col, t);
}

// With row = 9, first = 1 and step = 2, lesson 3 goes to row 13. Each time occupies two rows, so a
// step below 2 would make the merged cells overlap. Unlike PutUrTime2, a lesson without a time
// still has its cells written and merged.
void PutUrTime(xl::Application& app, int row, int col, int first, int last, qint32 idg, int step) {
    for (int u = first; u <= last; ++u) writeTime(app, row + step * (u - first), col, lessonTime(u, idg));
}

// The header pushes the whole table down by four rows, so row numbers worked out beforehand no
// longer fit after this call. `last` is meant as it was before the insertion.
void PutUtv(xl::Application& app, int last, int col) {
    const bool head = RaspFlag("DIR_P");
    if (head) {
        // With a copy still pending, Insert would put in the copied cells instead of empty rows.
        SkipOnError([&] { app.setCutCopyMode(false); });
        for (int i = 0; i < 4; ++i)
            SkipOnError([&] {
                app.Rows(1).Select();
                app.Selection().Insert(xl::xlShiftDown);
                app.Cells(1, col).setHorizontalAlignment(xl::xlRight);
            });
        SkipOnError([&] { app.Cells(1, col).setValue(QStringLiteral("УТВЕРЖДАЮ")); });
        SkipOnError(
            [&] { app.Cells(2, col).setValue(RaspValue("DIR_D").toString() + u' ' + RaspValue("NAIM").toString()); });
        SkipOnError([&] {
            app.Cells(3, col).setValue(QStringLiteral("_____________________ (") + RaspValue("DIR_FIO").toString() +
                                       u')');
        });
        SkipOnError([&] { app.Cells(4, col).setValue(QStringLiteral("\"___\" __________________ 20__ г.")); });
        // A right-aligned line longer than the room left of its cell would run off the sheet's left edge and
        // lose its first words: each line takes the table's whole width, still right-aligned, and wraps
        // between words when even that is too narrow; its row grows to the lines it needs.
        for (int r = 1; r <= 4 && col > 1; ++r)
            SkipOnError([&] {
                xl::Range line = app.Range(app.Cells(r, 1), app.Cells(r, col));
                line.Merge();
                line.setHorizontalAlignment(xl::xlRight);
                WrapBetweenWords(app, r, 1);
            });
        // Row heights are fitted last, once the texts, merges and wrapping that decide the number
        // of lines are in place.
        SkipOnError([&] { FitWrappedRows(app, 1, 4, 1, col); });
    }
    if (RaspFlag("OTV_P")) {
        // For a table ending in row 40 the line goes to row 42, or to row 46 with the header,
        // where the table then ends in row 44.
        const int r = last + 2 + (head ? 4 : 0);
        SkipOnError([&] { app.Cells(r, 1).setHorizontalAlignment(xl::xlLeft); });
        SkipOnError([&] {
            app.Cells(r, 1).setValue(RaspValue("OTV_D").toString() + QStringLiteral(" _____________________ (") +
                                     RaspValue("OTV_FIO").toString() + u')');
        });
    }
}

// Only lines between columns are touched; the range's outer edges stay as they are, and a range of
// a single column gets none.
void DrawLeadLines(const xl::Range& r) {
    xl::BorderRef inner = r.Borders(xl::xlInsideVertical);
    inner.setLineStyle(xl::xlContinuous);
    inner.setWeight(xl::xlMedium);
}

void OutlineHeadAndLessons(xl::Application& a, int firstCol, int lastCol, int lastRow) {
    SkipOnError([&] {
        // The range is selected first because XlBorders is given no range, only the application.
        a.Range(a.Cells(4, firstCol), a.Cells(8, lastCol)).Select();
        XlBorders(a, 1);
    });
    SkipOnError([&] {
        a.Range(a.Cells(9, firstCol), a.Cells(lastRow, lastCol)).Select();
        XlBorders(a, 1);
    });
}
