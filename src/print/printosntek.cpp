// The current timetable of a period with groups or classrooms as bands of rows and the study dates across the
// sheet, one block of columns per date. It shows lessons only.
#include <QHash>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/xl/workbook.h"
#include "pagination.h"
#include "printchoice.h"
#include "printrows.h"
#include "printvalues.h"
#include "rowsprint_internal.h"
#include "sheetroutines.h"
#include "shell/printframe.h"

namespace {

using namespace rowsprint;

// The geometry is copied in and const, so its lesson count and lesson-0 flag have to be final
// before an object is built. N must be the number of objects that walkObjects will accept, because
// the bands are drawn for N before the first object is read.
class OsnTekPrint {
public:
    OsnTekPrint(const PrintChoice& choice, const OsnTekGeometry& geometry, int objects)
        : c(choice), g(geometry), N(objects), classrooms(choice.PrnTip == 2) {}

    // The empty grid is laid out first, then filled, then finished. Row heights are fitted after
    // the lessons are written because they depend on the wrapped texts, and the page breaks come
    // last, after the approval head.
    void layout(xl::Application& a, PrintProgress& progress) {
        const int W = g.W;
        const int lastCol = g.lastGridColumn();
        // 5. Title and period.
        SkipOnError([&] {
            a.Cells(1, 1).setValue(QStringLiteral("Расписание занятий"));
            QString period = DateText(g.start);
            // With PrnPer at 0 the period is a single date, so the title shows the start alone.
            if (c.PrnPer != 0) period += u'-' + DateText(g.end());
            a.Cells(2, 1).setValue(period);
        });
        SkipOnError([&] { a.Range(a.Cells(1, 1), a.Cells(1, lastCol)).Merge(); });
        SkipOnError([&] { a.Range(a.Cells(2, 1), a.Cells(2, lastCol)).Merge(); });

        // 6, 9-12. The date blocks.
        LayOutBlocks(a, W, KolPgr, classrooms, g.D);

        // 13. Date headers; a day off takes no block.
        const QList<QDate> dates = g.studyDates();
        // Each header covers its block without the block's first column, from block(k) + 1 to the
        // column before block(k + 1), over rows 4 and 5.
        for (int k = 0; k < dates.size(); ++k) {
            const QDate d = dates[k];
            SkipOnError([&] {
                xl::Range head = a.Range(a.Cells(4, g.block(k) + 1), a.Cells(5, g.block(k + 1) - 1));
                head.Merge();
                // The leading apostrophe makes Excel keep the header as text. Qt numbers Monday as
                // 1 while DayNameByNum is given 0 for it, hence the minus one. The line break
                // between date and day name shows only with wrapping on, which the next call sets.
                head.setValue(u'\'' + DateText(d) + u'\n' + DayNameByNum(d.dayOfWeek() - 1).toUpper());
                head.setWrapText(true);
                head.setHorizontalAlignment(xl::xlCenter);
                head.setVerticalAlignment(xl::xlCenter);
            });
            // The column narrowed to zero is the one that opens the next block. With three dates
            // these are block(1), block(2) and block(3), the last lying just after the final date;
            // block(0) is not touched in this loop.
            SkipOnError([&] { a.Columns(g.block(k + 1)).setColumnWidth(0); });
        }

        // 14-16. Lesson pairs and bands.
        LayOutBands(a, g.M, g.Z(), RaspFlag("TIME_P"), g.H(), N);

        // 17. Objects and their lessons.
        progress.start(N);
        SkipOnError([&] { walkObjects(a, dates, progress); });

        // Grid: the lines beside the lead columns, wrapping and centring, the outlines, the approval head.
        const int lastRow = g.lastGridRow(N);
        SkipOnError([&] {
            DrawLeadLines(a.Range(a.Cells(4, 4), a.Cells(lastRow, 6)));
        });
        SkipOnError([&] {
            // The range reaches one band height beyond the N printed bands: with N = 2 and H() =
            // 10 it ends at row 39. Centring applies on every print, wrapping only with PrintBig.
            xl::Range all = a.Range(a.Cells(8, 4), a.Cells(9 + (N + 1) * g.H(), 6 + W * g.D));
            if (PrintBig) all.setWrapText(true);
            all.setVerticalAlignment(xl::xlCenter);
        });
        OutlineHeadAndLessons(a, 5, lastCol, lastRow);
        // Rows as high as their wrapped lessons need.
        SkipOnError([&] { FitWrappedRows(a, 9, lastRow, 5, lastCol); });
        SkipOnError([&] { PutUtv(a, lastRow, lastCol); });
        // Pages: whole bands down the sheet and whole dates across it, at a scale that reads.
        SkipOnError([&] {
            // This inner list hides the outer one of the same name: it holds the first column of
            // each block, not calendar dates.
            QList<int> bands, dates;
            for (int n = 1; n <= N; ++n) bands << g.band(n);
            for (int k = 0; k < g.D; ++k) dates << g.block(k);
            PaginateBelowApproval(*a.ActiveSheet(), GridPageBlocks(bands, lastRow, dates, lastCol));
        });
    }

private:
    // Goes through the objects in printing order and gives each accepted one the next band. The
    // test, including the date condition, has to match the count made in Print_OsnTek; if more
    // objects passed here than there, the extra ones would be written below the prepared bands.
    void walkObjects(xl::Application& a, const QList<QDate>& dates, PrintProgress& progress) {
        const bool times = RaspFlag("TIME_P");
        const QString cond = g.dateCondition();
        auto rs = DB->OpenRecordset(
            classrooms ? QStringLiteral("SELECT SPKAUD.* From SPKAUD ORDER BY SPKAUD.KAUDI;")
                       : QStringLiteral("SELECT SPGRUP.*, SPOTD.SOKR FROM SPGRUP LEFT JOIN SPOTD ON SPGRUP.IDO = "
                                        "SPOTD.IDO ORDER BY SPOTD.Sokr, SPGRUP.NAIM;"),
            dao::dbOpenSnapshot);
        // Maps a study date to its position so that blockOf can answer for whatever date a lesson
        // carries. A date missing here, such as a day off, yields 0, meaning it has no block.
        QHash<QDate, int> blocks;
        for (int k = 0; k < dates.size(); ++k) blocks.insert(dates[k], k);
        int n = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            bool printed = false;
            // The flag starts as false, so an object whose check fails is passed over without
            // using up a band number.
            SkipOnError([&] { printed = IsObjPrinted(c, *rs, cond, true); });
            if (!printed) continue;
            ++n;
            const qint32 key = LeadingNumber(rs->value(classrooms ? QStringLiteral("IDA") : QStringLiteral("IDG")));
            WriteBandName(a, g.band(n), g.H(),
                          classrooms ? rs->value(QStringLiteral("KAUDI")).toString()
                                     : rs->value(QStringLiteral("NAIM")).toString());
            BandLessons band;
            band.classrooms = classrooms;
            band.key = key;
            band.d1 = g.start;
            band.d2 = g.end();
            band.types = c.types;
            band.times = times;
            band.W = g.W;
            band.kolPgr = KolPgr;
            // The first lesson row is number 0 when Z() is 1 and number 1 when Z() is 0.
            band.first = 1 - g.Z();
            band.M = g.M;
            // Both callbacks hold references to locals, n among them, so they are valid only
            // within this pass of the loop, where FillBand uses them.
            band.pairRow = [&](int u) { return g.lessonRow(n, u); };
            band.blockOf = [&](const QDate& d) {
                const auto k = blocks.constFind(d);
                return k == blocks.constEnd() ? 0 : g.block(*k);
            };
            FillBand(a, band);
            progress.step();
        }
    }

    // Only a reference is kept, so the caller's choice must outlive the printing object.
    const PrintChoice& c;
    const OsnTekGeometry g;
    const int N;
    const bool classrooms;
};

}  // namespace

QString Print_OsnTek(const PrintChoice& c) {
    // 1-2.
    const QString status = QStringLiteral("Идет создание печатной формы текущего расписания.");
    SetStatusText(status);
    OsnTekGeometry g = OsnTekFrame(c, KolDn, KolPgr);
    const bool classrooms = c.PrnTip == 2;
    const QString cond = g.dateCondition();

    // 7. Objects.
    int N = 0;
    // Counts the bands ahead of the layout. Table order is enough here, since only the number
    // matters; walkObjects sorts the objects itself.
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(classrooms ? QStringLiteral("SPKAUD") : QStringLiteral("SPGRUP"), dao::dbOpenTable);
        for (; !rs->Eof(); rs->MoveNext())
            if (IsObjPrinted(c, *rs, cond, true)) ++N;
    });

    // 8. Lesson pairs of the period.
    SkipOnError([&] {
        // The tail begins without an AND, so a condition placed before it has to end with its own
        // connector. ZP = False keeps bans out of both figures: a ban's lesson number can be 255,
        // which would otherwise become the number of lesson rows.
        const QString tail = QStringLiteral(" ((UROKI.IDR)=0) AND ((UROKI.ZP)=False)");
        // At least four lessons are shown: a highest number of 3 gives 4, while 6 stays 6. If the
        // query throws, M and L0 both keep the values OsnTekFrame gave them.
        g.M = std::max(
            4, int(LeadingNumber(GetFieldValue(QStringLiteral("SELECT Max(UROKI.UR) AS [Max-UR] From UROKI WHERE (") +
                                                   cond + tail + QStringLiteral(");"),
                                               QStringLiteral("[Max-UR]")))));
        g.L0 = LeadingNumber(GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [CountID] From UROKI WHERE (") +
                                               cond + tail + QStringLiteral(" AND ((UROKI.UR)=0));"),
                                           QStringLiteral("[CountID]"))) > 0;
    });
    // Takes its own copy of g, so a change to g after this point would not reach the layout.
    OsnTekPrint p(c, g, N);

    PrintFrameValues v;
    v.status = status;
    v.templateFile = kTemplate;
    v.templateHead = QStringLiteral("Шаблон текущего расписания");
    v.sheetName = QStringLiteral("Основное расписание");
    v.baseName =
        QStringLiteral("Расписание ") + (classrooms ? QStringLiteral("аудиторий") : Term(QStringLiteral("групп")));
    SetOutcomeTexts(v, QStringLiteral("Печатная форма текущего расписания"));
    return RunPrintFrame(v, [&](xl::Application& a, PrintProgress& progress) { p.layout(a, progress); });
}
