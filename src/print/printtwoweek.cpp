// The two-week form of a two-week cycle: the groups side by side, the days one below the other, and each lesson
// slot four rows high with week 1 over week 2, like a fraction; a lesson held alike in both weeks becomes one
// cell.
#include "data/globals.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/status.h"
#include "data/utils.h"
#include "gridgeometry.h"
#include "platform/compat/dayserial.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "pagination.h"
#include "printchoice.h"
#include "printrows.h"
#include "printvalues.h"
#include "rowsgeometry.h"
#include "sheetroutines.h"
#include "shell/printframe.h"

namespace {

// Fills the opened template with the fortnight in steps that build on one another. Columns are
// widened and group blocks copied while the sheet still has one band of four slots; then slots are
// added and the finished band is copied for the other days. Only then are lessons written, because
// a copied band would carry them along. Within a day the lessons come first, then the bans, then
// the shaping of slots, which reads the texts back from the sheet.
class TwoWeekPrint {
public:
    TwoWeekPrint(const PrintChoice& choice, const TwoWeekGeometry& geometry, int groups, int version)
        : c(choice), g(geometry), N(groups), V(version) {}

    void layout(xl::Application& a, PrintProgress& progress) {
        app = &a;
        const int W = g.lastColumn(N), B = g.B(), L = g.L();
        // 7. Head.
        SkipOnError([&] {
            a.Cells(1, 1).setValue(QStringLiteral("Расписание занятий"));
            a.Cells(2, 1).setValue(QStringLiteral("с ") + RaspDateText("DATNT") + QStringLiteral(" г. по ") +
                                   RaspDateText("DATKT") + QStringLiteral(" г."));
        });
        for (int r : {2, 1})
            SkipOnError([&] {
                a.Cells(r, 1).setHorizontalAlignment(xl::xlCenter);
                a.Range(a.Cells(r, 1), a.Cells(r, W)).Merge();
            });
        // 8. Captions.
        put(4, 5, Term(QStringLiteral("Дисциплина")));
        put(5, 5, Term(QStringLiteral("Преподаватель")));
        put(6, 4, Term(QStringLiteral("Группа:")));
        // 10. A pair of columns for every subgroup beyond the template's two.
        if (g.P > 2) {
            // Each pass inserts a copy of columns 5 and 6 in front of them, so the old pair moves
            // to 7 and 8 together with its captions. These are cleared, leaving the captions in
            // column 5 alone. Rows 4 to 23 are the head and the template's four slots, so this has
            // to run before slots are added.
            for (int i = 0; i < g.P - 2; ++i)
                SkipOnError([&] {
                    a.Range(a.Cells(4, 5), a.Cells(23, 6)).Select();
                    a.Selection().Copy();
                    a.Selection().Insert(xl::xlToRight);
                    a.Cells(4, 7).setValue(QString());
                    a.Cells(5, 7).setValue(QString());
                });
            SkipOnError([&] { a.setCutCopyMode(false); });
            // The copied pairs repeat the template's numbers, so row 7 is numbered afresh: three
            // subgroups put 1, 2 and 3 into columns 5, 7 and 9.
            for (int s = 1; s <= g.P; ++s) SkipOnError([&] { a.Cells(7, 5 + 2 * (s - 1)).setValue(double(s)); });
        }
        // 11. Head merges of the first block.
        merge(4, 5, 4, 5 + B - 2);
        // The subject caption in row 4 stops one column short of the block's end, over the room
        // column, while the rows for teacher and group take the full width.
        merge(5, 5, 5, 5 + B - 1);
        merge(6, 5, 6, 5 + B - 1);
        SkipOnError([&] { a.Cells(6, 5).setHorizontalAlignment(xl::xlCenter); });
        // 12. Group blocks.
        if (N > 1) {
            // One copy serves all N - 1 inserts, so copy mode is ended only after the loop. The
            // block is copied with its head merges already made, and every group gets them.
            SkipOnError([&] {
                a.Range(a.Cells(4, 5), a.Cells(23, 4 + B)).Select();
                a.Selection().Copy();
            });
            for (int i = 1; i < N; ++i)
                SkipOnError([&] {
                    a.Range(a.Cells(4, 5), a.Cells(23, 4 + B)).Select();
                    a.Selection().Insert(xl::xlToRight);
                });
            SkipOnError([&] { a.setCutCopyMode(false); });
        }
        // 13-14. Slots beyond the template's four, and the numbers of the first band.
        if (g.M > 4 || g.Z == 1) {
            // Rows 16 to 19 are the template's third slot. New slots go in between the second and
            // the third, so the first and last keep their own edges. With L = 6 there are two
            // passes and the band then ends at row 31 instead of 23.
            for (int i = 0; i < L - 4; ++i)
                SkipOnError([&] {
                    a.Rows(QStringLiteral("16:19")).Insert(xl::xlShiftDown);
                    a.Rows(QStringLiteral("12:15")).Copy();
                    a.Rows(QStringLiteral("16:19")).Select();
                    a.ActiveSheet()->Paste();
                    a.setCutCopyMode(false);
                });
        }
        for (int i = g.f(); i <= g.M; ++i) {
            const int r = g.slot(0, i);
            // The leading apostrophe makes Excel keep the number as text. Lesson 3 gets 5 beside
            // its upper half and 6 beside its lower half.
            put(r, 2, u'\'' + QString::number(i));
            put(r, 3, u'\'' + QString::number(2 * i - 1));
            put(r + 2, 3, u'\'' + QString::number(2 * i));
        }
        // 15.
        if (!RaspFlag("TIME_P")) SkipOnError([&] { a.Columns(4).setColumnWidth(0); });
        // 16. Day bands.
        SkipOnError([&] { a.Rows(QStringLiteral("8:%1").arg(7 + 4 * L)).Copy(); });
        // The band copied here already has all its slots and lesson numbers, so the other days
        // inherit both. Day captions and lessons must come later, or the first day's would be
        // repeated in every band.
        for (int k = 1; k < KolDn; ++k) SkipOnError([&] { a.ActiveSheet()->Paste(a.Cells(g.band(k), 1)); });
        SkipOnError([&] { a.setCutCopyMode(false); });
        SkipOnError([&] { a.Cells(1, 1).Select(); });

        // 17. Groups.
        if (c.bans) SkipOnError([&] { loadBans(); });
        progress.start(N);
        // The bans have to be loaded by now: every day filled below looks them up in memory.
        SkipOnError([&] { walkGroups(progress); });

        // 18. Day captions.
        for (int j = 1; j <= KolDn; ++j) {
            const int r = g.band(j - 1);
            put(r, 1, u'\'' + DayNameByNum(j - 1).toUpper());
            SkipOnError([&] {
                // The caption cell spans the whole band, four rows for each of its L slots, with
                // the text turned upright. Merging it only now keeps the band copying free of a
                // merged caption.
                xl::Range day = a.Range(a.Cells(r, 1), a.Cells(r + 4 * L - 1, 1));
                day.setHorizontalAlignment(xl::xlCenter);
                day.setVerticalAlignment(xl::xlCenter);
                day.setWrapText(true);
                day.setOrientation(90);
                day.Merge();
            });
            SkipOnError([&] { FitTurnedLabel(a, r, 1); });
        }
        // 19-20. Outline and approval head.
        const int last = g.lastRow(KolDn);
        // A subject longer than its subgroup's narrow column wraps between words and its row grows.
        SkipOnError([&] { WrapLongTexts(a, 8, last, 5, W); });
        SkipOnError([&] {
            a.Range(a.Cells(4, 5), a.Cells(last, W)).Select();
            XlBorders(a, 1);
        });
        SkipOnError([&] { PutUtv(a, last, W); });
        // Pages: whole days down the sheet and whole groups across it, at a scale that reads.
        SkipOnError([&] {
            // Rows 6 and 7 and the first four columns are given as the parts that accompany every
            // page; each day band and each group block adds one start, so W and last must already
            // be final.
            PageBlocks pages;
            pages.titleRow1 = 6;
            pages.titleRow2 = 7;
            pages.leadColumns = 4;
            pages.headRows = 5;
            for (int k = 0; k < KolDn; ++k) pages.rowStarts << g.band(k);
            pages.lastRow = last;
            for (int j = 0; j < N; ++j) pages.columnStarts << g.block(j);
            pages.lastColumn = W;
            PaginateBelowApproval(*a.ActiveSheet(), pages);
        });
        SkipOnError([&] { a.Cells(1, 1).Select(); });
    }

private:
    void put(int r, int col, const QString& text) {
        SkipOnError([&] { app->Cells(r, col).setValue(text); });
    }
    void merge(int r1, int c1, int r2, int c2) {
        SkipOnError([&] { app->Range(app->Cells(r1, c1), app->Cells(r2, c2)).Merge(); });
    }
    // The text as the sheet shows it. The sheet is the only store of what was written, so both the
    // ban marks and the comparison of the weeks read it from here.
    QString text(int r, int col) const { return app->Cells(r, col).Text(); }

    void walkGroups(PrintProgress& progress) {
        const QString cond = DateCondition(kReferenceMonday, kReferenceMonday.addDays(13), true);
        auto rs = DB->OpenRecordset(
            QStringLiteral("SELECT SPGRUP.*, SPOTD.SOKR FROM SPGRUP LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO ORDER "
                           "BY SPOTD.Sokr, SPGRUP.NAIM;"),
            dao::dbOpenSnapshot);
        int index = 0;
        // The selection test is the one Print_TwoWeek counted with. The limit N matters when the
        // user agreed to a sheet with fewer groups than were found: the first N in order of SOKR
        // and name are printed.
        for (; !rs->Eof() && index < N; rs->MoveNext()) {
            bool printed = false;
            // The flag starts as false, so a group whose test is cut short by an error is left
            // out.
            SkipOnError([&] { printed = IsObjPrinted(c, *rs, cond, true); });
            if (!printed) continue;
            // The index grows only for printed groups, so the blocks follow one another without
            // gaps.
            const int col = g.block(index++);
            put(6, col, u'\'' + rs->value(QStringLiteral("NAIM")).toString().trimmed());
            const qint32 idg = LeadingNumber(rs->value(QStringLiteral("IDG")));
            for (int j = 1; j <= KolDn; ++j)
                SkipOnError([&] { fillDay(idg, col, kReferenceMonday.addDays(j - 1), g.band(j - 1)); });
            progress.step();
        }
    }

    // The reason appended to the text of the block's first column on row r and the half shaded.
    void mark(int r, int col, const QString& reason) {
        // The reason joins the subject already there, or stands alone in an empty half. Since it
        // becomes part of the text, a ban in one week only makes the halves differ and keeps them
        // from being joined later.
        SkipOnError([&] { app->Cells(r, col).setValue((text(r, col) + u' ' + reason).trimmed()); });
        SkipOnError(
            [&] { app->Range(app->Cells(r, col), app->Cells(r + 1, col + g.B() - 1)).Interior().setColorIndex(48); });
    }

    // The bans of the version in the fortnight, read once, in the order the lookups take the first of them.
    using Ban = BanRow;
    // The pointers banOf returns lead into this list, so it must not grow once the groups are
    // being filled.
    void loadBans() {
        ForEachBan(V, kReferenceMonday, kReferenceMonday.addDays(13), [this](const Ban& b) { bans.push_back(b); });
    }

    // The first ban on date d of the lesson's group, teacher or classroom (only their non-zero keys meet a ban)
    // at lesson u or for the whole day; with `wholeDayOnly` the first whole-day ban of the group.
    const Ban* banOf(qint32 idg, qint32 idp, qint32 ida, const QDate& d, int u, bool wholeDayOnly) const {
        for (const Ban& b : bans) {
            if (b.dat != d) continue;
            // 255 in ur means the whole day. For u = 3 the bans with ur 3 and 255 go on to the key
            // test and one with ur 4 is passed over; with wholeDayOnly only 255 goes on and u
            // plays no part.
            if (wholeDayOnly ? b.ur != 255 : b.ur != u && b.ur != 255) continue;
            if ((idg != 0 && b.idg == idg) || (idp != 0 && b.idp == idp) || (ida != 0 && b.ida == ida)) return &b;
        }
        return nullptr;
    }

    // D is the first row of the day's band and d the date in week 1; week 2 is the same weekday
    // seven days later. Lessons, bans and shaping must run in this order, since marks add to the
    // lesson text and shaping compares the result.
    void fillDay(qint32 idg, int col, const QDate& d, int D) {
        const int B = g.B();
        const bool times = RaspFlag("TIME_P");
        // Both arrays are indexed by lesson number 0 to 20: which weeks have a lesson in the slot,
        // and whether any of its lessons belongs to a subgroup.
        std::array<std::array<bool, 2>, 21> weeks{};
        std::array<bool, 21> subgroups{};
        // 1-2. The group's lessons of both weeks.
        SkipOnError([&] {
            const QString sql =
                QStringLiteral(
                    "SELECT UROKI.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPKAUD.KAUDI, SPPRED.NAIM AS PREDMET FROM "
                    "((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = SPKAUD.IDA) "
                    "LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN "
                    "SPOTD ON SPGRUP.IDO = SPOTD.IDO Where (((UROKI.IDG)=") +
                QString::number(idg) + QStringLiteral(") And ((UROKI.IDR) = ") + QString::number(V) +
                QStringLiteral(") And (((UROKI.DAT) = #") + SqlDate(d) + QStringLiteral("#) OR ((UROKI.DAT) = #") +
                SqlDate(d.addDays(7)) + QStringLiteral("#)) And ((UROKI.ZP) = False)) ORDER BY UROKI.UR, UROKI.IDGG;");
            auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
            for (; !rs->Eof(); rs->MoveNext())
                SkipOnError([&] {
                    const int s = LeadingNumber(rs->value(QStringLiteral("IDGG")));
                    const int u = std::abs(LeadingNumber(rs->value(QStringLiteral("UR"))));
                    const QDate dat = vb::DayDate(rs->value(QStringLiteral("DAT")));
                    // The query returns two dates only, so whatever is not d belongs to week 2.
                    const int week = dat == d ? 1 : 2;
                    // A lesson outside the slots of the band would land in the rows of another day
                    // or of the head.
                    if (u < g.f() || u > g.M) return;
                    if (u <= 20) {
                        weeks[size_t(u)][size_t(week - 1)] = true;
                        if (s != 0) subgroups[size_t(u)] = true;
                    }
                    // Week 2 starts two rows below week 1. With D = 8 and lessons from 1, lesson 3
                    // of week 2 goes to 8 + 8 + 2 = 18, the lower half of rows 16 to 19.
                    const int r = D + 4 * (u - g.f()) + (week == 2 ? 2 : 0);
                    if (times)
                        SkipOnError(
                            [&] { PutUrTime2(*app, r, 4, idg, LeadingNumber(rs->value(QStringLiteral("UR")))); });
                    const RowLessonCells p = TwoWeekLessonPlace(col, B, s);
                    if (p.mergeUpper) merge(r, col, r, p.mergeUpper);
                    if (p.mergeLower) merge(r + 1, col, r + 1, p.mergeLower);
                    put(r, p.subject, u'\'' + rs->value(QStringLiteral("PREDMET")).toString());
                    const QString room = rs->value(QStringLiteral("KAUDI")).toString().trimmed();
                    // Without a room the cell gets a space. Excel lets a long text run over an
                    // empty neighbour but not over a filled one.
                    put(r, p.room, room.isEmpty() ? QStringLiteral("' ") : u'\'' + room);
                    put(r + 1, p.teacher, u'\'' + rs->value(QStringLiteral("FAMIO")).toString());
                    if (!c.bans) return;
                    // 3. A ban of the group, the teacher or the classroom at this lesson on its own date.
                    const Ban* ban = banOf(idg, LeadingNumber(rs->value(QStringLiteral("IDP"))),
                                           LeadingNumber(rs->value(QStringLiteral("IDA"))), dat, u, false);
                    // Only the first matching ban counts; when it has no reason, nothing is marked
                    // and no later ban is tried.
                    if (!ban || ban->reason.isNull()) return;
                    // A whole day of the group is drawn over every slot below.
                    if (ban->idg != 0 && ban->ur == 255) return;
                    mark(r, col, ban->reason.toString());
                });
        });
        // 4. The group's whole day, in each week on its own date.
        if (c.bans)
            for (int week = 1; week <= 2; ++week)
                SkipOnError([&] {
                    // Teacher and classroom are passed as 0, which meets no ban, so just the
                    // group's own whole-day bans are found.
                    const Ban* ban = banOf(idg, 0, 0, d.addDays(7 * (week - 1)), 0, true);
                    if (!ban) return;
                    for (int i = g.f(); i <= g.M; ++i)
                        mark(D + 4 * (i - g.f()) + 2 * (week - 1), col, ban->reason.toString());
                });
        // 5. Every slot shaped.
        for (int i = g.f(); i <= g.M; ++i)
            SkipOnError([&] { shapeSlot(D + 4 * (i - g.f()), col, i, weeks, subgroups); });
    }

    // Shapes the four rows from R by what the weeks hold. It must come after the marks, because it
    // decides from the texts on the sheet whether both halves are alike.
    void shapeSlot(int R, int col, int i, const std::array<std::array<bool, 2>, 21>& weeks,
                   const std::array<bool, 21>& subgroups) {
        xl::Application& a = *app;
        const int B = g.B();
        const bool w1 = i <= 20 && weeks[size_t(i)][0], w2 = i <= 20 && weeks[size_t(i)][1];
        auto noLines = [&](int r1, int r2, bool horizontal) {
            SkipOnError([&] {
                xl::Range box = a.Range(a.Cells(r1, col), a.Cells(r2, col + B - 1));
                box.Borders(xl::xlInsideVertical).setLineStyle(xl::xlNone);
                if (horizontal) box.Borders(xl::xlInsideHorizontal).setLineStyle(xl::xlNone);
            });
        };
        // With no lesson in either week all inner lines go, across all four rows. With one week
        // empty only that half loses its vertical lines, and the line between the weeks stays.
        if (!w1 && !w2) {
            noLines(R, R + 3, true);
            return;
        }
        if (!w1) noLines(R, R + 1, false);
        if (!w2) noLines(R + 2, R + 3, false);
        // The same lesson in both weeks: one cell over three rows, the teacher alone on the fourth.
        const auto same = [&](int x, int y) {
            // x is the subject's column and y the room's. Subject, room and teacher must all
            // agree, and an empty subject never counts as equal, so blank halves are not joined.
            const QString top = text(R, x).trimmed();
            return !top.isEmpty() && !text(R + 2, x).trimmed().isEmpty() && text(R, x) == text(R + 2, x) &&
                   text(R, y) == text(R + 2, y) && text(R + 1, x) == text(R + 3, x);
        };
        const auto join = [&](int x, int y, int lastSubject) {
            // For a whole group the teacher row of week 1 is merged from x to y, across the edge
            // between the subject and room cells about to be made, so it is split first. The
            // repeated texts are cleared because a merge keeps only the upper left value; the
            // teacher survives on row R + 3.
            SkipOnError([&] { a.Range(a.Cells(R + 1, x), a.Cells(R + 1, y)).UnMerge(); });
            for (const auto& [r, cc] : {std::pair{R + 1, x}, {R + 2, x}, {R + 2, y}}) put(r, cc, QString());
            for (const auto& [c1, c2] : {std::pair{x, lastSubject}, {y, y}})
                SkipOnError([&] {
                    a.Range(a.Cells(R, c1), a.Cells(R + 2, c2)).Merge();
                    a.Cells(R, c1).setVerticalAlignment(xl::xlCenter);
                });
        };
        if (i <= 20 && subgroups[size_t(i)]) {
            // Each subgroup's pair of columns is judged alone, so one may be joined while its
            // neighbour still shows two different weeks.
            for (int s = 1; s <= g.P; ++s) {
                const int x = col + 2 * (s - 1);
                if (same(x, x + 1)) join(x, x + 1, x);
            }
        } else {
            const int y = col + B - 1;
            // With col = 5 and B = 4 the subject takes columns 5 to 7 over three rows, the room
            // column 8, and the teacher stays across 5 to 8 below.
            if (same(col, y)) join(col, y, y - 1);
        }
    }

    // Held by reference, so the choice must outlive this object; the geometry is a copy.
    const PrintChoice& c;
    const TwoWeekGeometry g;
    const int N;
    const int V;
    // Set at the start of layout; the helpers below it use it unchecked and may run only from
    // there.
    xl::Application* app = nullptr;
    std::vector<Ban> bans;
};

}  // namespace

// The selected IDs belong to the kind chosen in the dialog. Taken from another kind they would be
// matched against groups, so they are dropped; the other settings pass through unchanged.
PrintChoice TwoWeekChoice(const PrintChoice& dialog, bool selectionOfGroups) {
    PrintChoice c = dialog;
    c.PrnTip = 1;
    if (!selectionOfGroups) {
        c.PrnVibTip = 0;
        c.PrnVibKol = 0;
        c.PrnVibIDs.clear();
    }
    return c;
}

QString Print_TwoWeek(const PrintChoice& choice) {
    // 1. Only a two-week cycle.
    if (KolNed != 2) {
        ui::MsgBox(QStringLiteral("Данный отчет может быть распечатан, если период основного расписания 2 недели."),
                   ui::vbExclamation);
        return {};
    }
    // 2-4. Status, version, the groups in use in the fortnight.
    const QString status = QStringLiteral("Идет создание печатной формы основного расписания...");
    SetStatusText(status);
    PrintChoice c = choice;
    c.PrnTip = 1;
    int V = 0;
    SkipOnError([&] { V = LeadingNumber(RaspValue("VEROS")); });
    const QDate last = kReferenceMonday.addDays(13);
    const QString cond = DateCondition(kReferenceMonday, last, true);
    int count = 0;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(QStringLiteral("SPGRUP"), dao::dbOpenTable);
        for (; !rs->Eof(); rs->MoveNext())
            if (IsObjPrinted(c, *rs, cond, true)) ++count;
    });
    // 9. Lesson slots of the fortnight.
    int maxUr = 0;
    bool zero = false;
    SkipOnError([&] {
        // The tail opens directly with a bracket, so the date condition in front of it has to end
        // with its own AND.
        const QString tail =
            QStringLiteral(" ((UROKI.IDR)=") + QString::number(V) + QStringLiteral(") AND ((UROKI.ZP)=False)");
        maxUr = LeadingNumber(GetFieldValue(
            QStringLiteral("SELECT Max(UROKI.UR) AS [Max-UR] From UROKI WHERE (") + cond + tail + QStringLiteral(");"),
            QStringLiteral("[Max-UR]")));
        zero = LeadingNumber(GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [CountID] From UROKI WHERE (") +
                                               cond + tail + QStringLiteral(" AND ((UROKI.UR)=0));"),
                                           QStringLiteral("[CountID]"))) > 0;
    });
    const TwoWeekGeometry g = TwoWeekFrame(KolPgr, maxUr, zero);
    // 5. The sheet's columns.
    if (g.Nmax() < count) {
        const QString question = ColumnLimitQuestion(g.Nmax(), Term(QStringLiteral("групп")));
        // Declining ends the print with an empty path. Agreeing cuts the count to what fits, and
        // the walk over the groups stops there.
        if (ui::MsgBox(question, ui::vbYesNo + ui::vbExclamation) != ui::vbYes) {
            SetStatusText(QStringLiteral("Печатная форма расписания на день не выполнена."));
            return {};
        }
        count = g.Nmax();
    }
    TwoWeekPrint p(c, g, count, V);

    PrintFrameValues v = TimetableFrameValues();
    v.status = status;
    v.templateFile = QStringLiteral("Основное на 2 недели (шаблон).xlsx");
    v.templateHead = QStringLiteral("Шаблон расписания на день");
    v.sheetName = QStringLiteral("Основное расписание");
    v.baseName = V != 0 ? QStringLiteral("Расписание ") + Term(QStringLiteral("групп"))
                        : QStringLiteral("Расписание на ") + DateText(kReferenceMonday) + u'-' + DateText(last);
    // The callback refers to p, which in turn refers to c, both local here, so it must have run by
    // the time RunPrintFrame returns.
    return RunPrintFrame(v, [&](xl::Application& a, PrintProgress& progress) { p.layout(a, progress); });
}
