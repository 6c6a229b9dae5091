// What the row prints share on the sheet: the blocks and bands laid out, a band's name, its lessons' query, a
// lesson written into its pair of rows and empty pairs cleared. The forms are printosn, printosntek, printtwoweek.
#include <QHash>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/db/db.h"
#include "platform/xl/workbook.h"
#include "printvalues.h"
#include "rowsprint_internal.h"
#include "sheetroutines.h"

namespace rowsprint {

namespace {

// Range calls made later through a.Selection() act on whatever was selected last, so nothing else
// may be selected between this call and the step that uses it.
void select(xl::Application& a, int r1, int c1, int r2, int c2) { a.Range(a.Cells(r1, c1), a.Cells(r2, c2)).Select(); }

void merge(xl::Application& a, int r1, int c1, int r2, int c2) {
    SkipOnError([&] { a.Range(a.Cells(r1, c1), a.Cells(r2, c2)).Merge(); });
}

// Text goes in exactly as given. Callers put an apostrophe in front of names and numbers so that
// the cell takes them as text, not as a number or date.
void put(xl::Application& a, int r, int c, const QString& text) {
    SkipOnError([&] { a.Cells(r, c).setValue(text); });
}

}  // namespace

// The order matters: the one block is first widened, then labelled and merged, and copied last,
// because the copies carry its headings, merges and subgroup numbers with them.
void LayOutBlocks(xl::Application& a, int W, int kolPgr, bool classrooms, int blocks) {
    if (classrooms) {
        put(a, 4, 1, QStringLiteral("'Ауди-тория"));
        put(a, 6, 4 + W, QStringLiteral("Гр."));
    }
    // A pair of columns (subject, classroom) for every subgroup beyond the template's two, so that the widened
    // block is W columns wide and its copies start on block boundaries.
    if (!classrooms && kolPgr > 2) {
        // With three subgroups the loop runs once: columns 8 and 9 are inserted again before
        // themselves, so the block grows from columns 5 to 9 to columns 5 to 11. The new column 8
        // loses its row 6 text, which lies inside the heading merged below.
        for (int i = 0; i < kolPgr - 2; ++i)
            SkipOnError([&] {
                select(a, 4, 8, 16, 9);
                a.Selection().Copy();
                a.Selection().Insert(xl::xlToRight);
                a.Cells(6, 8).setValue(QString());
            });
        SkipOnError([&] { a.setCutCopyMode(false); });
    }
    // A merge keeps the text of its first cell, so the cells to be swallowed are emptied and the
    // heading in column 6 stands for all of them. The block's last column, 4 + W, stays out of the
    // row 6 merge because it has a heading of its own.
    for (int col = 7; col <= 3 + W; ++col) put(a, 6, col, QString());
    merge(a, 6, 6, 6, 3 + W);
    merge(a, 7, 6, 7, 4 + W);
    merge(a, 5, 6, 5, 4 + W);
    SkipOnError([&] { a.Cells(5, 5).setHorizontalAlignment(xl::xlCenter); });
    if (classrooms) {
        SkipOnError([&] { a.Rows(8).setRowHeight(0); });
    } else {
        // Each subgroup's number stands over its subject column: 6, 8, 10 for subgroups 1, 2, 3.
        for (int s = 1; s <= kolPgr; ++s) put(a, 8, 4 + 2 * s, u'\'' + QString::number(s));
    }
    if (blocks > 1) {
        SkipOnError([&] {
            select(a, 4, 5, 16, 4 + W);
            a.Selection().Copy();
        });
        // One copy serves every insertion, so copy mode is ended only after the loop. Each
        // insertion goes in at column 5 and pushes the earlier blocks right; with W = 5 and 6
        // blocks, five insertions fill columns 5 to 34.
        for (int i = 1; i < blocks; ++i)
            SkipOnError([&] {
                select(a, 4, 5, 16, 4 + W);
                a.Selection().Insert(xl::xlToRight);
            });
        SkipOnError([&] { a.setCutCopyMode(false); });
    }
}

// The first band is completed, numbers included, before it is copied for the other objects. M is
// expected to be at least 4, the number of pairs the template already has.
void LayOutBands(xl::Application& a, int M, int Z, bool times, int bandHeight, int N) {
    if (M > 4 || Z == 1) {
        // Extra pairs go in at rows 13 and 14 as copies of rows 11 and 12, so the template's first
        // and last pairs stay at the band's ends. M = 6 with lesson 0 needs three of them, making
        // seven pairs in rows 9 to 22.
        for (int i = 0; i < M - 4 + Z; ++i)
            SkipOnError([&] {
                a.Rows(QStringLiteral("13:14")).Insert(xl::xlShiftDown);
                a.Rows(QStringLiteral("11:12")).Copy();
                a.Cells(13, 1).Select();
                a.ActiveSheet()->Paste();
                a.setCutCopyMode(false);
            });
        // All pairs are renumbered, since the inserted ones carry copied numbers. With lesson 0
        // shown, lesson 3 starts at row 9 + 2 + 4 = 15 and gets 5 and 6 in column 3.
        for (int u = 1 - Z; u <= M; ++u) {
            const int r = 9 + 2 * Z + 2 * (u - 1);
            put(a, r, 2, u'\'' + QString::number(u));
            put(a, r, 3, u'\'' + QString::number(2 * u - 1));
            put(a, r + 1, 3, u'\'' + QString::number(2 * u));
        }
    }
    if (!times) SkipOnError([&] { a.Columns(4).setColumnWidth(0); });
    SkipOnError([&] { a.Rows(QStringLiteral("9:%1").arg(8 + bandHeight)).Copy(); });
    // Each paste lands directly below the band before it: with a height of 8, the second band
    // starts at row 17 and the third at row 25.
    for (int n = 2; n <= N; ++n) SkipOnError([&] { a.ActiveSheet()->Paste(a.Cells(9 + bandHeight * (n - 1), 1)); });
    SkipOnError([&] { a.setCutCopyMode(false); });
    SkipOnError([&] { a.Cells(1, 1).Select(); });
}

void WriteBandName(xl::Application& a, int row, int bandHeight, const QString& name) {
    put(a, row, 1, u'\'' + name);
    SkipOnError([&] {
        xl::Range r = a.Range(a.Cells(row, 1), a.Cells(row + bandHeight - 1, 1));
        r.Merge();
        r.setHorizontalAlignment(xl::xlCenter);
        r.setVerticalAlignment(xl::xlCenter);
    });
}

// The left joins keep a lesson whose teacher, classroom or subject is missing. WriteLesson reads
// the column "tip" when types are wanted, so both must be given the same `types` value.
QString LessonQuery(bool classrooms, qint32 key, int version, const QDate& d1, const QDate& d2, bool types) {
    QString s;
    if (types)
        s = QStringLiteral(
            "SELECT UROKI.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS "
            "PREDMET,spnagr.idz,sptipz.shname as tip FROM ((((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) "
            "LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP "
            "ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO) left join spnagr on "
            "spnagr.idn=uroki.idn) left join sptipz on sptipz.idz=spnagr.idz ");
    else
        s = QStringLiteral(
            "SELECT UROKI.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS PREDMET FROM "
            "((((UROKI "
            "LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) LEFT JOIN SPPRED "
            "ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON SPGRUP.IDO = "
            "SPOTD.IDO ");
    // Rows with ZP set are bans and are left out here. Ordering by IDGG last brings a whole-group
    // lesson (0) before the subgroups of the same slot, so its merges already exist when
    // WriteLesson checks for them.
    return s + QStringLiteral("Where (((UROKI.ID") + (classrooms ? QStringLiteral("A) =") : QStringLiteral("G) =")) +
           QString::number(key) + QStringLiteral(") And ((UROKI.IDR) = ") + QString::number(version) +
           QStringLiteral(") And ((UROKI.DAT) >= #") + SqlDate(d1) + QStringLiteral("#) And ((UROKI.DAT) <= #") +
           SqlDate(d2) + QStringLiteral("#) And ((UROKI.ZP) = False)) ORDER BY UROKI.DAT, UROKI.UR, UROKI.IDGG;");
}

// Works in two passes: the lessons are written and flagged per date, then the pairs left unflagged
// are cleared. Clearing has to wait until the flags of all lessons are in.
void FillBand(xl::Application& a, const BandLessons& b) {
    QHash<QDate, std::array<bool, 21>> used;
    // A group's lesson times stand on every lesson row of its band, also where no lesson is printed that week.
    if (b.times && !b.classrooms)
        for (int u = b.first; u <= b.M; ++u) SkipOnError([&] { PutUrTime2(a, b.pairRow(u), 4, b.key, u); });
    SkipOnError([&] {
        auto rs =
            DB->OpenRecordset(LessonQuery(b.classrooms, b.key, b.version, b.d1, b.d2, b.types), dao::dbOpenSnapshot);
        // Each lesson has its own SkipOnError, so one that fails doesn't stop the rest of the
        // band.
        for (; !rs->Eof(); rs->MoveNext())
            SkipOnError([&] {
                const QDate d = vb::DayDate(rs->value(QStringLiteral("DAT")));
                const int F = b.blockOf(d);
                // This leaves only the lambda: a lesson on a date without a block is passed over
                // and the loop goes on.
                if (F == 0) return;
                const int r =
                    WriteLesson(a, *rs, b.pairRow, F + 1, b.W, b.kolPgr, b.classrooms, b.types, b.times, used[d]);
                if (b.written) b.written(*rs, r, F);
            });
    });
    // A date without lessons has no entry in `used`; value() then gives flags that are all false,
    // and all its pairs are cleared.
    for (QDate d = b.d1; d <= b.d2; d = d.addDays(1)) {
        const int F = b.blockOf(d);
        if (F != 0) ClearEmptyPairs(a, F, b.W, b.first, b.M, used.value(d), b.pairRow);
    }
}

int WriteLesson(xl::Application& a, const dao::Recordset& rs, const std::function<int(int)>& pairRow, int c, int W,
                int kolPgr, bool classrooms, bool types, bool times, std::array<bool, 21>& used) {
    const int u = std::abs(LeadingNumber(rs.value(QStringLiteral("UR"))));
    // The flag is set before anything is written, so a pair whose lesson fails halfway still
    // counts as used. The array has room for lessons 0 to 20.
    if (u < 21) used[size_t(u)] = true;
    const int r = pairRow(u);
    if (times)
        SkipOnError([&] {
            // The group comes from the lesson itself, because in a classroom's band neighbouring
            // lessons can belong to different groups.
            PutUrTime2(a, r, 4, LeadingNumber(rs.value(QStringLiteral("IDG"))),
                       LeadingNumber(rs.value(QStringLiteral("UR"))));
        });
    const int g = LeadingNumber(rs.value(QStringLiteral("IDGG")));
    const RowLessonCells p = RowLessonPlace(c, W, kolPgr, g, classrooms);
    // Merging comes before writing, so the texts land in the merged cells; 0 means that the row
    // isn't merged.
    if (p.mergeUpper) merge(a, r, c, r, p.mergeUpper);
    if (p.mergeLower) merge(a, r + 1, c, r + 1, p.mergeLower);
    QString subject = u'\'' + rs.value(QStringLiteral("PREDMET")).toString();
    if (types) subject += QStringLiteral(" (") + rs.value(QStringLiteral("tip")).toString() + u')';
    put(a, r, p.subject, subject);
    // A subgroup's narrow cell wraps its subject and lesson type between words, in a smaller font where a word
    // is wider than the cell; the print raises the row to fit.
    SkipOnError([&] { WrapBetweenWords(a, r, p.subject); });
    if (classrooms) {
        put(a, r, p.room, u'\'' + rs.value(QStringLiteral("SPGRUP.NAIM")).toString().trimmed());
    } else {
        const QString room = rs.value(QStringLiteral("KAUDI")).toString().trimmed();
        // A lesson without a classroom gets a single space, so the cell is not left empty.
        put(a, r, p.room, room.isEmpty() ? QStringLiteral("' ") : u'\'' + room);
    }
    put(a, r + 1, p.teacher, u'\'' + rs.value(QStringLiteral("FAMIO")).toString());
    if (!p.mergeLower && !classrooms)
        SkipOnError([&] {
            // A subgroup's teacher takes the pair's classroom column too, which the lower row leaves empty: a
            // surname is one word, and a single narrow column would break it. A cell already merged by a
            // whole-group lesson of the slot stays as it is.
            if (!a.Cells(r + 1, p.teacher).MergeCells() && !a.Cells(r + 1, p.teacher + 1).MergeCells() &&
                a.Cells(r + 1, p.teacher + 1).Text().isEmpty())
                a.Range(a.Cells(r + 1, p.teacher), a.Cells(r + 1, p.teacher + 1)).Merge();
            // Wrapping follows the merge so that it meets the cell at its final width. A second
            // lesson in the same cell finds it merged already and is only wrapped.
            WrapBetweenWords(a, r + 1, p.teacher);
        });
    return r;
}

// Only the lines between columns go; the pair's outer border stays. With F = 5 and W = 5 the range
// is columns 5 to 9 over the pair's two rows.
void ClearEmptyPairs(xl::Application& a, int F, int W, int first, int M, const std::array<bool, 21>& used,
                     const std::function<int(int)>& pairRow) {
    for (int u = first; u <= M; ++u) {
        if (u < 21 && used[size_t(u)]) continue;
        const int r = pairRow(u);
        SkipOnError([&] {
            a.Range(a.Cells(r, F), a.Cells(r + 1, F + W - 1)).Borders(xl::xlInsideVertical).setLineStyle(xl::xlNone);
        });
    }
}

}  // namespace rowsprint
