// The teachers' individual timetables over the week cycle: the block's geometry, the working-day numbers, each
// teacher's lessons written into a copy of the template's block. The shared sheet routines are in sheetroutines.
#include "printprep.h"

#include <algorithm>

#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/status.h"
#include "data/utils.h"
#include "pagination.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/xl/workbook.h"
#include "printchoice.h"
#include "printvalues.h"
#include "sheetroutines.h"
#include "shell/printframe.h"

namespace {

// The first day of the main-timetable calendar, a Monday.
const QDate kFirstDay(1999, 9, 6);

// XlBorders is given no range, so the cells to be bordered are selected through this first.
void select(xl::Application& a, int r1, int c1, int r2, int c2) { a.Range(a.Cells(r1, c1), a.Cells(r2, c2)).Select(); }

// Looks at the stored value without trimming, so a cell holding only spaces counts as filled.
bool cellEmpty(xl::Application& a, int r, int c) {
    const QVariant v = a.Cells(r, c).Value();
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// One teacher's lessons, the teacher's key bound as the one parameter. The version is compared as a sum so that the
// engine finds the rows through the teacher's index: through the version's index it would read every lesson of the
// version for each teacher, and a print of every teacher of a large institution would grow with the square of it.
QString lessonsQuery(bool types, const QDate& last, int V) {
    QString sql = QStringLiteral(
        "SELECT UROKI.*, SPOTD.SOKR, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.Naim AS PREDMET, SPPRIH.NAIM");
    QString from = QStringLiteral(
        "((((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) LEFT "
        "JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN SPOTD ON "
        "SPGRUP.IDO = SPOTD.IDO) LEFT JOIN SPPRIH ON UROKI.IDI = SPPRIH.IDI)");
    // The two extra joins wrap the existing chain in further parentheses, as Access SQL requires
    // for nested joins. The tip column exists only in this form of the query, so place() may read
    // it only when the same flag is on.
    if (types) {
        sql += QStringLiteral(",spnagr.idz,sptipz.shname as tip");
        from =
            QStringLiteral("((") + from +
            QStringLiteral(" LEFT JOIN SPNAGR ON SPNAGR.IDN = UROKI.IDN) LEFT JOIN SPTIPZ ON SPTIPZ.IDZ = SPNAGR.IDZ)");
    }
    // With True stored as -1, as in Access, descending ZP returns lessons before bans. The bans
    // rely on that order: a reason is appended to the group already in the cell, and a row is
    // merged only if no lesson has filled it.
    return sql + QStringLiteral(" FROM ") + from + QStringLiteral(" Where (((UROKI.dat) >= #") + SqlDate(kFirstDay) +
           QStringLiteral("# And (UROKI.dat) <= #") + SqlDate(last) +
           QStringLiteral("#) And ((UROKI.idp) = ?) And ((UROKI.idr + 0) = ") + QString::number(V) +
           QStringLiteral(")) ORDER BY UROKI.ZP DESC, UROKI.DAT, UROKI.UR, UROKI.IDGG;");
}

// Built by aggregate initialisation in Print_Prep, so the order of the first five fields matters.
// The app pointer stays null until layout() sets it, and place() depends on it.
struct PrepPrint {
    const PrintChoice& c;
    PrepGeometry g;
    // Indexed by days since kFirstDay; holds the running number of the study day from 1, or 0 for
    // a day off.
    std::array<quint8, 28> days{};
    QDate lastDay;
    int V = 0;
    xl::Application* app = nullptr;

    // 3-7. The template's block fitted to the cycle.
    void adjust(xl::Application& a) {
        // The index stays the same on purpose: after each deletion the columns to the right move
        // one left, so the next one to remove is again at lastColumn(). A rising index would skip
        // columns.
        for (int k = 0; k < g.columnDeletions(); ++k) SkipOnError([&] { a.Columns(g.lastColumn()).Delete(); });
        SkipOnError([&] {
            select(a, 4, 3, 32, g.lastColumn());
            XlBorders(a, 1);
        });
        // A positive value is the first surplus row, and everything from it to row 32 goes. The
        // borders are then drawn again around what remains, because the old bottom edge went with
        // the deleted rows.
        if (g.firstDeletedRow() > 0) {
            SkipOnError([&] { a.Rows(QString::number(g.firstDeletedRow()) + QStringLiteral(":32")).Delete(); });
            SkipOnError([&] {
                select(a, 4, 1, g.firstDeletedRow() - 1, g.lastColumn());
                XlBorders(a, 1);
            });
        }
        if (g.rowsInserted() == 0) return;
        const int S = g.S();
        // Days are widened from the top down, and row numbers use the final day height S. With S =
        // 6 the inserts are at rows 7, 13 and 19, which is right only because the days above have
        // already grown.
        for (int d = 0; d < g.kolDn; ++d) {
            for (int k = 0; k < g.rowsInserted(); ++k)
                SkipOnError([&] {
                    a.Rows(7 + S * d).Insert(xl::xlShiftDown);
                    const QString r = QString::number(6 + S * d);
                    // The new row takes its contents and format from the row above it, from column
                    // B on, so that column A is not duplicated.
                    a.Range(QStringLiteral("B") + r + QStringLiteral(":R") + r).Copy();
                    a.Cells(7 + S * d, 2).Select();
                    a.ActiveSheet()->Paste();
                    // Copy mode has to end before the next pass, since Excel would otherwise
                    // insert the copied cells instead of a blank row.
                    a.setCutCopyMode(false);
                });
            // The pasted rows repeat the number of the row they came from, so all lesson numbers
            // of the day are written anew, starting at 0 when lesson 0 is in use.
            for (int u = g.firstLesson(); u <= g.M; ++u)
                SkipOnError([&] { a.Cells(g.row(0, d, u), 2).setValue(u'\'' + QString::number(u)); });
            SkipOnError([&] { a.Cells(5 + S * d, 1).setVerticalAlignment(xl::xlCenter); });
        }
    }

    // 9. One row of a teacher's lessons query.
    void place(const dao::Recordset& rs, int i) {
        xl::Application& a = *app;
        // Turns the date into a study-day number, then into week and day. With five study days,
        // offset 7 has number 6, so w = 5 / 5 = 1 and d = 0: the first day of the second week.
        // Offsets outside 0..27 are caught before the array is read.
        const int offset = int(kFirstDay.daysTo(vb::DayDate(rs.value(QStringLiteral("DAT")))));
        const int n = offset >= 0 && offset < 28 ? days[offset] : 0;
        // A date after the last study day, or beyond the reference weeks, has no row in the block.
        if (n == 0) return;
        const int w = (n - 1) / g.kolDn, d = (n - 1) % g.kolDn;
        // The day table always spans four weeks, so a shorter cycle needs this check to keep later
        // weeks out of columns it does not have.
        if (w >= g.kolNed) return;
        const int ur = LeadingNumber(rs.value(QStringLiteral("UR")));
        const int col = PrepGeometry::column(w);
        const bool ban = vb::CBool(rs.value(QStringLiteral("ZP")));
        if (!ban) {
            // A number outside the block's lessons would give a row belonging to another day or
            // another teacher.
            if (ur < g.firstLesson() || ur > g.M) return;
            const int r = g.row(i, d, ur);
            const QString group = rs.value(QStringLiteral("SPGRUP.NAIM")).toString();
            // Several groups in one lesson are joined in this cell, as in "A, B". Subgroup,
            // subject and room below are simply overwritten, so they show the last row read.
            SkipOnError([&] {
                a.Cells(r, col).setValue(cellEmpty(a, r, col) ? u'\'' + group
                                                              : a.Cells(r, col).Text() + QStringLiteral(", ") + group);
            });
            SkipOnError([&] {
                a.Cells(r, col + 1).setValue(u'\'' + QString::number(LeadingNumber(rs.value(QStringLiteral("IDGG")))));
            });
            QString subject = u'\'' + rs.value(QStringLiteral("PREDMET")).toString();
            if (c.types) subject += QStringLiteral(" (") + rs.value(QStringLiteral("tip")).toString() + u')';
            SkipOnError([&] { a.Cells(r, col + 2).setValue(subject); });
            SkipOnError([&] { a.Cells(r, col + 3).setValue(u'\'' + rs.value(QStringLiteral("KAUDI")).toString()); });
            return;
        }
        // The query returns bans regardless of the choice, so they are dropped here when not
        // requested.
        if (!c.bans) return;
        const QString reason = rs.value(QStringLiteral("SPPRIH.NAIM")).toString();
        // Adds the reason after any text already in the first cell and shades the week's four
        // columns. Trimming removes the leading space when the cell was empty.
        const auto mark = [&](int r) {
            SkipOnError([&] { a.Cells(r, col).setValue((a.Cells(r, col).Text() + u' ' + reason).trimmed()); });
            SkipOnError([&] { a.Range(a.Cells(r, col), a.Cells(r, col + 3)).Interior().setColorIndex(48); });
        };
        // Lesson number 255 stands for the whole day; a lower one marks a single lesson, and is
        // ignored if the block has no row for it.
        if (ur < 255) {
            if (ur >= g.firstLesson() && ur <= g.M) mark(g.row(i, d, ur));
            return;
        }
        for (int u = g.firstLesson(); u <= g.M; ++u) {
            const int r = g.row(i, d, u);
            mark(r);
            SkipOnError([&] {
                // Excel keeps only the upper-left cell's content when merging, so the reason gets
                // the full width only where subgroup, subject and room are all empty.
                if (cellEmpty(a, r, col + 1) && cellEmpty(a, r, col + 2) && cellEmpty(a, r, col + 3))
                    a.Range(a.Cells(r, col), a.Cells(r, col + 3)).Merge();
            });
        }
    }

    // The block is adjusted once, before any copying, so every teacher inherits the fitted form.
    // Block i takes rows H * i + 1 to H * (i + 1), and an untouched spare always follows the block
    // being filled.
    void layout(xl::Application& a, PrintProgress& progress) {
        app = &a;
        adjust(a);
        const int H = g.H();
        // Works on a copy so that IsObjPrinted sees type 0 for every teacher while the caller's
        // choice stays unchanged.
        PrintChoice teachers = c;
        teachers.PrnTip = 0;
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT SPPREP.* FROM SPPREP ORDER BY SPPREP.FAMIO;"),
                                    dao::dbOpenSnapshot);
        const QString lessonsSql = lessonsQuery(c.types, lastDay, V);
        int count = 0;
        SkipOnError([&] { count = rs->RecordCount(); });
        progress.start(count);
        int i = -1;
        for (; !rs->Eof(); rs->MoveNext()) {
            // Steps before the printed check because the total counts all teachers, including
            // those passed over.
            progress.step();
            bool printed = false;
            SkipOnError([&] { printed = IsObjPrinted(teachers, *rs, QString(), true); });
            if (!printed) continue;
            ++i;
            // The spare block below is taken before this one is filled, so every block starts as the template's.
            SkipOnError([&] {
                // With H = 30 and i = 1, rows 31 to 60 are copied to row 61 and rows 61 to 90 are
                // left selected. That selection is what step 10 deletes, so nothing that fills a
                // block may select other cells.
                a.Rows(QString::number(H * i + 1) + u':' + QString::number(H * (i + 1))).Copy();
                a.Cells(H * (i + 1) + 1, 1).PasteSpecial(xl::xlPasteAll);
                a.setCutCopyMode(false);
                a.Rows(QString::number(H * (i + 1) + 1) + u':' + QString::number(H * (i + 2))).Select();
            });
            SkipOnError([&] { a.Cells(H * i + 2, 1).setValue(u'\'' + rs->value(QStringLiteral("FAMIO")).toString()); });
            SkipOnError([&] {
                auto lessons = DB->OpenRecordset(lessonsSql, dao::dbOpenSnapshot,
                                                 {LeadingNumber(rs->value(QStringLiteral("IDP")))});
                for (; !lessons->Eof(); lessons->MoveNext()) place(*lessons, i);
            });
        }
        // 10. The spare block after the last teacher goes.
        if (i >= 0) SkipOnError([&] { a.Selection().Delete(xl::xlUp); });
        // With no teacher printed there is only the adjusted template block, and nothing to wrap
        // or paginate.
        if (i < 0) return;
        // A subject longer than its column wraps and its row grows; pages break between teachers.
        for (int k = 0; k <= i; ++k) {
            SkipOnError([&] { WrapLongTexts(a, H * k + 5, H * (k + 1), 3, g.lastColumn()); });
            LongCommand::Turn();
        }
        SkipOnError([&] {
            // With H = 32 and three teachers the pages start at rows 1, 33 and 65, and the last
            // row is 96.
            PageBlocks pages;
            for (int k = 0; k <= i; ++k) pages.rowStarts << H * k + 1;
            pages.lastRow = H * (i + 1);
            pages.lastColumn = g.lastColumn();
            PaginateBlocks(*a.ActiveSheet(), pages);
        });
    }
};

}  // namespace

// Brings the settings into the range the block supports: at most four weeks, matching the 28-day
// table, five to seven days, and no fewer than four lessons. For example, 6 weeks, 4 days and a
// highest lesson of 3 become 4, 5 and 4.
PrepGeometry PrepFrame(int kolNed, int kolDn, int maxUr, bool hasZero) {
    PrepGeometry g;
    g.kolNed = std::clamp(kolNed, 1, 4);
    g.kolDn = std::clamp(kolDn, 5, 7);
    g.M = std::max(maxUr, 4);
    g.Z = hasZero ? 1 : 0;
    return g;
}

// Numbers study days consecutively across four weeks and leaves days off at 0. With kolDn = 6,
// offset 5 has number 6, offset 6 has 0 and offset 7 has 7.
std::array<quint8, 28> WorkingDayNumbers(int kolDn) {
    std::array<quint8, 28> n{};
    int next = 0;
    for (int k = 0; k < 28; ++k)
        if (k % 7 + 1 <= kolDn) n[k] = quint8(++next);
    return n;
}

QString Print_Prep(const PrintChoice& c) {
    // 1. Start.
    SetStatusText(Term(QStringLiteral("Идет печать расписания преподавателей...")));
    int V = 0;
    // The version comes from the stored settings rather than from the caller's choice; it stays 0
    // if reading it throws.
    SkipOnError([&] { V = LeadingNumber(RaspValue("VEROS")); });

    // 5. The highest lesson number of the version's lessons and whether lesson 0 is in use.
    int maxUr = 0;
    bool zero = false;
    // Bans are left out of the maximum, where 255 would inflate the block, but not out of the
    // lesson-0 count, so a ban on lesson 0 alone is enough to open that row. If the first query
    // throws, PrepFrame receives 0 and false and gives four lessons from 1.
    SkipOnError([&] {
        maxUr = LeadingNumber(GetFieldValue(QStringLiteral("SELECT Max(UROKI.UR) AS [Max-UR] From UROKI WHERE "
                                                           "(((UROKI.IDR)=") +
                                                QString::number(V) + QStringLiteral(") AND ((UROKI.ZP)=False));"),
                                            QStringLiteral("[Max-UR]")));
        zero = LeadingNumber(GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [CountID] From UROKI WHERE "
                                                          "(((UROKI.IDR)=") +
                                               QString::number(V) + QStringLiteral(") AND ((UROKI.UR)=0));"),
                                           QStringLiteral("[CountID]"))) > 0;
    });
    const PrepGeometry g = PrepFrame(KolNed, KolDn, maxUr, zero);
    // Uses the clamped values in g, not the raw settings, so the day numbers and the last date
    // agree with the block. Two weeks end 13 days after kFirstDay.
    PrepPrint p{c, g, WorkingDayNumbers(g.kolDn), kFirstDay.addDays(7 * g.kolNed - 1), V};

    PrintFrameValues v;
    v.status = Term(QStringLiteral("Идет печать расписания преподавателей..."));
    v.templateFile = QStringLiteral("Расписание преподавателя (шаблон).xlsx");
    v.templateHead = QStringLiteral("Шаблон расписания преподавателя");
    v.sheetName = Term(QStringLiteral("Расписание преподавателей"));
    v.baseName = Term(QStringLiteral("Расписание преподавателей"));
    SetOutcomeTexts(v, Term(QStringLiteral("Печатная форма расписания преподавателей")));
    return RunPrintFrame(v, [&](xl::Application& a, PrintProgress& progress) { p.layout(a, progress); });
}
