// The grid print's bans: the ban rows of the printed version and period shown on the grid, found through the
// object and lesson keys the lesson cells left in every block's zero-width column.
#include <optional>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "gridprint_internal.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/xl/workbook.h"
#include "printvalues.h"
#include "sheetroutines.h"

namespace gridprint {

namespace {

// The key held in a cell (an empty cell holds none).
std::optional<qint32> keyIn(xl::Application& a, int r, int c) {
    const QVariant v = a.Cells(r, c).Value();
    // An empty cell gives nullopt, not 0. Callers that test only for presence therefore treat a
    // stored 0 as a key, while those that compare ids use value_or(0).
    if (!v.isValid() || v.isNull() || v.toString().isEmpty()) return std::nullopt;
    return LeadingNumber(v);
}

// How a ban meets the grid. The case decides in mark whether a slot must already hold text, and
// how many columns are merged for the reason.
enum class Case { OtherKindDay, Lesson, ObjectDay };

}  // namespace

// Works on what walkObjects leaves behind: the block list, the object keys in the header rows and
// the lesson keys in the second row of each slot. The keys are written only when c.bans is set, so
// it has to run after that walk.
void GridPrint::drawBans() {
    xl::Application& a = *app;
    const int B = g.B;
    const char* const kindField[3] = {"IDP", "IDG", "IDA"};
    const int tip = c.PrnTip;
    const QString version = QString::number(c.PrnIDR);
    int urMax = 0;
    // If the read fails, urMax stays 0 and the search for another kind's lessons below runs no
    // queries.
    SkipOnError([&] { urMax = int(vb::Val0(rsRasp->value(QStringLiteral("UrMax")))); });

    // The slot rows of a block for a date: the printed day on a period sheet, the block's band on a day sheet.
    auto dayIndex = [&](const Block& blk, const QDate& d) -> int {
        // A day sheet has one date, so any other date gives -1, which inGrid rejects.
        if (g.P == 0) return d == g.D1 ? blk.band : -1;
        return PrintedDayIndex(g, d, KolDn);
    };
    // The index is tested before slotRow is called, so a date that is not printed never yields a
    // row number.
    auto inGrid = [&](int u, int k) { return k >= 0 && u >= g.f && u <= g.M && g.slotRow(k, u) < boundRow; };

    auto mark = [&](Case kind, const Block& blk, int r, const QVariant& reason, qint32 idp, qint32 idg, qint32 ida,
                    int ur, const QDate& dat) {
        const int F = blk.F;
        // Starts as true so that a failing MarkZapret leaves the slot untouched; text and fill
        // follow only when it returns false.
        bool shown = true;
        SkipOnError([&] { shown = MarkZapret(c, idp, idg, ida, ur, dat, r, F + 1, a); });
        if (shown) return;
        const QString name = reason.toString();
        if (kind == Case::OtherKindDay) {
            bool lesson = false;
            SkipOnError([&] { lesson = !a.Cells(r, F + 1).Text().trimmed().isEmpty(); });
            // Another kind's ban only adds to a lesson already written: without a reason or
            // without text in the slot, neither text nor fill is applied.
            if (reason.isNull() || !lesson) return;
        } else {
            SkipOnError([&] {
                // A key in the slot's second row means a lesson stands there, and merging over it
                // would lose its cells. The reason is then appended to the first cell instead.
                if (keyIn(a, r + 1, F)) return;
                // With F = 10 and B = 6, a single lesson's ban merges columns 11 to 14 and an
                // object's whole day columns 11 to 15.
                const int last = kind == Case::Lesson ? F + B - 2 : F + B - 1;
                a.Range(a.Cells(r, F + 1), a.Cells(r + 1, last)).Merge();
            });
        }
        SkipOnError([&] {
            // The reason goes after whatever the slot already shows; trimming leaves the reason
            // alone when the slot was empty.
            const QString text = (a.Cells(r, F + 1).Text() + u' ' + name).trimmed();
            a.Cells(r, F + 1).setValue(text);
        });
        SkipOnError([&] { a.Range(a.Cells(r, F + 1), a.Cells(r + 1, F + B)).Interior().setColorIndex(48); });
    };

    ForEachBan(c.PrnIDR, g.D1, g.D2, [&](const BanRow& b) {
        const qint32 idp = b.idp, idg = b.idg, ida = b.ida;
        const int ur = b.ur;
        const QDate dat = b.dat;
        const QVariant& reason = b.reason;
        const qint32 own = tip == 0 ? idp : tip == 1 ? idg : ida;
        const QString day = u'#' + SqlDate(dat) + u'#';

        // 255 stands for the whole day, and own is 0 when the ban does not name an object of the
        // printed kind.
        if (ur == 255 && own == 0) {
            // Another kind's day: its lessons, wherever they stand in the grid.
            QString prefix;
            qint32 key = 0;
            if (tip == 0) {
                // When the ban names both other kinds, only one is searched for: the group here,
                // the teacher on a group print, the group on a classroom print.
                prefix = idg != 0 ? QStringLiteral("IDG=") : QStringLiteral("IDa=");
                key = idg != 0 ? idg : ida;
            } else if (tip == 1) {
                prefix = idp != 0 ? QStringLiteral("IDP=") : QStringLiteral("IDA=");
                key = idp != 0 ? idp : ida;
            } else {
                prefix = idg != 0 ? QStringLiteral("IDG=") : QStringLiteral("IDP=");
                key = idg != 0 ? idg : idp;
            }
            for (int i = 1; i <= urMax; ++i) {
                const qint32 id = LeadingNumber(GetFieldValue(
                    QStringLiteral("SELECT UROKI.* From UROKI WHERE ") + prefix + QString::number(key) +
                        QStringLiteral(" And UROKI.IDR = ") + version + QStringLiteral(" And UROKI.DAT = ") + day +
                        QStringLiteral(" And UROKI.ZP = false And UROKI.UR=") + QString::number(i) + u';',
                    QStringLiteral("ID")));
                if (id == 0) continue;
                bool found = false;
                for (const Block& blk : blocks) {
                    if (found) break;
                    const int days = g.P == 1 ? printedDays : 1;
                    for (int t = 0; t < days && !found; ++t) {
                        const int k = g.P == 1 ? t : blk.band;
                        if (!inGrid(i, k)) continue;
                        const int r = g.slotRow(k, i);
                        // The id is not 0 at this point, so an empty cell, read as 0, cannot
                        // match. The search ends at the first cell holding the id.
                        if (keyIn(a, r + 1, blk.F).value_or(0) != id) continue;
                        found = true;
                        mark(Case::OtherKindDay, blk, r, reason, idp, idg, ida, 255, dat);
                    }
                }
            }
            return;
        }
        if (reason.isNull()) return;
        if (ur < 255) {
            // One lesson: the printed object of the lesson that meets the ban in its slot.
            QStringList keys;
            // The conditions are joined with OR, so a lesson sharing any one of the ban's objects
            // is enough. On a teacher print, a ban on classroom 12 in slot 3 finds the lesson held
            // there and takes its IDP as the block to mark.
            if (ida != 0) keys << QStringLiteral("IDA=") + QString::number(ida);
            if (idg != 0) keys << QStringLiteral("IDG=") + QString::number(idg);
            if (idp != 0) keys << QStringLiteral("IDP=") + QString::number(idp);
            if (keys.isEmpty()) return;
            const qint32 key = LeadingNumber(GetFieldValue(
                QStringLiteral("SELECT * FROM UROKI WHERE DAT=") + day + QStringLiteral(" AND UR=") +
                    QString::number(ur) + QStringLiteral(" AND ZP=FALSE AND IDR=") + version +
                    QStringLiteral("  AND (") + keys.join(QStringLiteral(" OR ")) + QStringLiteral(");"),
                QString::fromLatin1(kindField[tip])));
            if (key == 0) return;
            for (const Block& blk : blocks) {
                // Every block with this key is marked, but one whose header cell holds no key is
                // passed over.
                if (blk.key != key || !keyIn(a, g.headerRow(blk.band), blk.F)) continue;
                const int k = dayIndex(blk, dat);
                if (!inGrid(ur, k)) continue;
                mark(Case::Lesson, blk, g.slotRow(k, ur), reason, idp, idg, ida, ur, dat);
            }
            return;
        }
        // The printed object's own day: every slot of it.
        for (const Block& blk : blocks) {
            if (blk.key != own || !keyIn(a, g.headerRow(blk.band), blk.F)) continue;
            const int k = dayIndex(blk, dat);
            for (int u = g.f; u <= g.M; ++u)
                if (inGrid(u, k)) mark(Case::ObjectDay, blk, g.slotRow(k, u), reason, idp, idg, ida, 255, dat);
            break;
        }
    });
}

}  // namespace gridprint
