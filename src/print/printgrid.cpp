// The grid print's frame: the template, the head, the blocks copied for every object, the grid's format, the
// frame, approval and pages of a day or period sheet. The lesson cells and the bans are in printgrid_cells.cpp
// and printgrid_bans.cpp.
#include "printgrid.h"

#include <algorithm>

#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/status.h"
#include "data/utils.h"
#include "gridprint_internal.h"
#include "pagination.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "printvalues.h"
#include "sheetroutines.h"
#include "shell/printframe.h"

namespace gridprint {

namespace {

// The plural of the object kind, as the file name and the column question say it.
QString kindPlural(int tip) {
    static const char* const words[3] = {"преподавателей", "групп", "аудиторий"};
    return Term(QString::fromUtf8(words[tip >= 0 && tip <= 2 ? tip : 1]));
}

void select(xl::Application& app, int r1, int c1, int r2, int c2) {
    app.Range(app.Cells(r1, c1), app.Cells(r2, c2)).Select();
}

bool cellEmpty(xl::Application& app, int r, int c) {
    const QVariant v = app.Cells(r, c).Value();
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

}  // namespace

GridPrint::GridPrint(const PrintChoice& choice, const GridGeometry& geometry) : c(choice), g(geometry) {
    cond = GridDateCondition(g);
}

QString GridPrint::objectTable() const {
    return c.PrnTip == 0   ? QStringLiteral("SPPREP")
           : c.PrnTip == 1 ? QStringLiteral("SPGRUP")
                           : QStringLiteral("SPKAUD");
}

QString GridPrint::objectQuery() const {
    if (c.PrnTip == 0) return QStringLiteral("SELECT SPPREP.* From SPPREP ORDER BY SPPREP.FAMIO;");
    if (c.PrnTip == 1)
        return QStringLiteral(
            "SELECT SPGRUP.*, SPOTD.SOKR FROM SPGRUP LEFT JOIN SPOTD ON SPGRUP.IDO = SPOTD.IDO ORDER BY SPOTD.Sokr, "
            "SPGRUP.NAIM;");
    return QStringLiteral("SELECT SPKAUD.* From SPKAUD ORDER BY SPKAUD.KAUDI;");
}

// The sheet's layout once the workbook is there (everything between the sheet name and the save): the head and the
// first block, the blocks and rows for every object, the lesson cells, the grid's format and bans, then the frame,
// approval and pages of a period sheet or a day sheet. The window of a long command is painted between the steps
// that walk the whole sheet.
void GridPrint::layout(xl::Application& a, PrintProgress& progress) {
    app = &a;
    layoutHead();
    LongCommand::Turn();
    const int bands = layoutBlocks();

    // Object names and lesson cells.
    progress.start(n);
    {
        const LessonTimesScope times;
        walkObjects(progress);
    }

    LongCommand::Turn();
    formatGrid();
    LongCommand::Turn();
    if (g.P == 1)
        finishPeriodSheet();
    else
        finishDaySheet(bands);
}

// The title and date line, the legend of a lesson cell, a pair of columns for every subgroup, the first block's
// header merges.
void GridPrint::layoutHead() {
    xl::Application& a = *app;
    const int A = g.A, B = g.B, P = g.P;
    const int F0 = A + 1;
    const bool main = c.PrnIDR >= 1;

    // Title and date line.
    SkipOnError([&] {
        if (main) {
            a.Cells(1, 1).setValue(QStringLiteral("Расписание занятий"));
            a.Cells(2, 1).setValue(QStringLiteral("с ") + RaspDateText("DATNT") + QStringLiteral(" г. по ") +
                                   RaspDateText("DATKT") + QStringLiteral(" г."));
        } else if (P == 0) {
            QString line = QStringLiteral("на ") + DateText(c.date) + QStringLiteral(" г. (") + DayName(c.date) + u')';
            if (KolNed > 1) line += QStringLiteral(" Неделя ") + QString::number(NomNed(c.date));
            a.Cells(2, 1).setValue(line + u'.');
        } else {
            a.Cells(2, 1).setValue(u'\'' + DateText(g.D1) + u'-' + DateText(g.D2));
        }
    });
    const int W = std::max(9, P == 0 ? A + B * g.R : A + B * n);
    SkipOnError([&] { a.Cells(2, 1).setHorizontalAlignment(xl::xlCenter); });
    SkipOnError([&] { a.Range(a.Cells(2, 1), a.Cells(2, W)).Merge(); });
    SkipOnError([&] { a.Cells(1, 1).setHorizontalAlignment(xl::xlCenter); });
    SkipOnError([&] { a.Range(a.Cells(1, 1), a.Cells(1, W)).Merge(); });

    // Legend of a lesson cell and the name label.
    SkipOnError([&] {
        a.Cells(4, F0 + 1).setValue(Term(c.PrnTip == 0 ? QStringLiteral("Группа") : QStringLiteral("Дисциплина")));
        a.Cells(5, F0 + 1).setValue(
            Term(c.PrnTip == 0 ? QStringLiteral("Дисциплина") : QStringLiteral("Преподаватель")));
    });
    SkipOnError([&] {
        if (c.PrnTip == 1) {
            a.Cells(g.headerRow(0), A).setValue(Term(QStringLiteral("Группа:")));
        } else {
            a.Cells(g.headerRow(0), A).setValue(QString());
            a.Rows(g.subgroupRow()).setRowHeight(0);
        }
    });

    // A pair of columns for every subgroup beyond the template's two.
    if (c.PrnTip == 1 && KolPgr > 2) {
        for (int i = 0; i < KolPgr - 2; ++i)
            SkipOnError([&] {
                select(a, 4, F0 + 1, 15, F0 + 2);
                a.Selection().Copy();
                a.Selection().Insert(xl::xlToRight);
                a.Cells(4, F0 + 2).setValue(QString());
                a.Cells(5, F0 + 2).setValue(QString());
            });
        SkipOnError([&] { a.setCutCopyMode(false); });
        for (int p = 1; p <= KolPgr; ++p)
            SkipOnError([&] { a.Cells(g.subgroupRow(), F0 + 2 * p - 1).setValue(double(p)); });
    }

    // Legend and header merges of the first block.
    for (int col = F0 + 2; col <= F0 + B - 2; ++col)
        SkipOnError([&] {
            a.Cells(4, col).setValue(QString());
            a.Cells(5, col).setValue(QString());
        });
    SkipOnError([&] { a.Range(a.Cells(4, F0 + 1), a.Cells(4, F0 + B - 2)).Merge(); });
    SkipOnError([&] { a.Range(a.Cells(5, F0 + 1), a.Cells(5, F0 + B - 1)).Merge(); });
    SkipOnError([&] { a.Columns(F0).setColumnWidth(0); });
    SkipOnError([&] { a.Range(a.Cells(g.headerRow(0), F0 + 1), a.Cells(g.headerRow(0), F0 + B - 1)).Merge(); });

}

// Every further block as a copy of the first, the slots beyond the template's four, the days or bands; the count of
// bands of a day sheet.
int GridPrint::layoutBlocks() {
    xl::Application& a = *app;
    const int A = g.A, B = g.B, P = g.P, L = g.L, M = g.M, f = g.f, Z = g.Z;
    const int F0 = A + 1;
    const bool main = c.PrnIDR >= 1;
    const int kolDn = KolDn;

    // Every further block is a copy of the first.
    const int copies = P == 0 ? g.R - 1 : n - 1;
    if (copies > 0) {
        SkipOnError([&] {
            select(a, 4, A + 1, 15, A + B);
            a.Selection().Copy();
        });
        for (int i = 0; i < copies; ++i)
            SkipOnError([&] {
                select(a, 4, A + 1, 15, A + B);
                a.Selection().Insert(xl::xlToRight);
            });
        SkipOnError([&] { a.setCutCopyMode(false); });
    }
    // The position just after the last one a period sheet holds lies past the sheet's last column when the
    // blocks fill the sheet exactly to its end; there is no column there to narrow.
    const int zeroCols = P == 0 ? g.R : g.X;
    for (int j = 1; j <= zeroCols && F0 + B * j <= xl::kMaxCols; ++j)
        SkipOnError([&] { a.Columns(F0 + B * j).setColumnWidth(0); });

    LongCommand::Turn();
    // Slots beyond the template's four, and their numbers.
    if (M > 4 || Z == 1) {
        for (int i = 0; i < M - 4 + Z; ++i)
            SkipOnError([&] {
                a.Rows(QStringLiteral("12:13")).Insert(xl::xlShiftDown);
                a.Rows(QStringLiteral("10:11")).Copy();
                a.Rows(QStringLiteral("12:13")).Select();
                a.ActiveSheet()->Paste();
                a.setCutCopyMode(false);
            });
        for (int u = f; u <= M; ++u) {
            const int r = 2 * u + 6 + 2 * Z;
            SkipOnError([&] {
                a.Cells(r, P + 1).setValue(u'\'' + QString::number(u));
                a.Cells(r, P + 2).setValue(u'\'' + QString::number(2 * u - 1));
                a.Cells(r + 1, P + 2).setValue(u'\'' + QString::number(2 * u));
            });
        }
    }
    if (!RaspFlag("TIME_P")) SkipOnError([&] { a.Columns(P + 3).setColumnWidth(0); });

    LongCommand::Turn();
    // Days or bands.
    printedDays = 0;
    for (QDate d = g.D1; d <= g.D2; d = d.addDays(1))
        if (IsPrintedDay(d, kolDn)) ++printedDays;
    const int bands = g.bands(n);
    if (P == 1) {
        const int dayCopies = main ? KolNed * KolDn - 1 : g.N - 1;
        SkipOnError([&] { a.Rows(QStringLiteral("%1:%2").arg(8).arg(7 + 2 * L)).Copy(); });
        for (int d = 1; d <= dayCopies; ++d) SkipOnError([&] { a.ActiveSheet()->Paste(a.Cells(8 + 2 * L * d, 1)); });
    } else {
        SkipOnError([&] { a.Rows(QStringLiteral("%1:%2").arg(7).arg(7 + 2 * L)).Copy(); });
        for (int b = 1; b < bands; ++b) SkipOnError([&] { a.ActiveSheet()->Paste(a.Cells(7 + (2 * L + 1) * b, 1)); });
    }
    SkipOnError([&] { a.setCutCopyMode(false); });
    SkipOnError([&] { a.Cells(1, 1).Select(); });

    return bands;
}

// The grid's bounds and format, the bans, and the undivided slots of a day sheet's free positions.
void GridPrint::formatGrid() {
    xl::Application& a = *app;
    const int A = g.A, B = g.B, P = g.P, M = g.M, f = g.f;

    // Grid bounds.
    const int K = P == 0 ? (blocks.empty() ? 0 : blocks.back().band) : printedDays - 1;
    boundRow = 8 + g.H() * (K + 1);
    int boundCol = B * g.R;
    if (P == 1) boundCol = g.blockColumn(stoppedAtLimit ? g.X : std::max(lastPosition, 0)) + 1;

    // Formatting.
    const int E = std::min(boundCol + B - 1, xl::kMaxCols);
    SkipOnError([&] {
        xl::Range all = a.Range(a.Cells(6, A), a.Cells(boundRow + 1, E));
        if (PrintBig) {
            all.setWrapText(true);
            all.setHorizontalAlignment(xl::xlCenter);
        }
        all.setVerticalAlignment(xl::xlCenter);
    });
    SkipOnError([&] {
        const int lastSlot = 8 + g.H() * K + 2 * (M - f);
        DrawLeadLines(a.Range(a.Cells(4, A), a.Cells(lastSlot + 1, A + 2)));
    });

    LongCommand::Turn();
    // Bans.
    if (c.bans) SkipOnError([&] { drawBans(); });

    LongCommand::Turn();
    // The free positions of a day sheet's last band show undivided slots.
    if (P == 0) {
        const int filled = blocks.empty() ? 0 : int(blocks.size()) - blocks.back().band * g.R;
        const int lastBand = blocks.empty() ? 0 : blocks.back().band;
        const std::array<bool, 21> none{};
        for (int j = filled; j < g.R; ++j) emptySlots(g.blockColumn(j), lastBand, none);
    }
}

// A period sheet's day labels, frame and approval, and pages.
void GridPrint::finishPeriodSheet() {
    xl::Application& a = *app;
    const int A = g.A, B = g.B, L = g.L;
    const bool main = c.PrnIDR >= 1;
    const int kolDn = KolDn;

    // Day labels.
    int t = 0;
    for (QDate d = g.D1; d <= g.D2; d = d.addDays(1)) {
        if (!IsPrintedDay(d, kolDn)) continue;
        const int r = 8 + 2 * L * t++;
        SkipOnError([&] {
            QString day = DayNameByNum(d.dayOfWeek() - 1).toUpper();
            // A cycle of several weeks shows each weekday once a week: its label says which week.
            if (main && KolNed > 1)
                day += QStringLiteral("  НЕДЕЛЯ ") + QString::number(g.D1.daysTo(d) / 7 + 1);
            a.Cells(r, 1).setValue(u'\'' + (main ? day : DateText(d) + QStringLiteral("  ") + day));
            xl::Range label = a.Range(a.Cells(r, 1), a.Cells(r + 2 * L - 1, 1));
            label.setHorizontalAlignment(xl::xlCenter);
            label.setVerticalAlignment(xl::xlCenter);
            if (PrintBig) label.setWrapText(true);
            label.setOrientation(90);
            label.Merge();
        });
        SkipOnError([&] { FitTurnedLabel(a, r, 1); });
    }
    LongCommand::Turn();
    // Frame and approval.
    const int lastRow = 8 + 2 * L * printedDays - 1;
    const int printedObjects = int(blocks.size());
    SkipOnError([&] {
        select(a, 4, 5, lastRow, A + B * printedObjects);
        XlBorders(a, 1);
    });
    SkipOnError([&] { PutUtv(a, lastRow, std::max(A + B * printedObjects, 9)); });
    LongCommand::Turn();
    // Pages: whole days down the sheet and whole objects across it, at a scale that reads.
    SkipOnError([&] {
        PageBlocks pages;
        pages.titleRow1 = g.headerRow(0);
        pages.titleRow2 = g.subgroupRow();
        pages.leadColumns = A;
        pages.headRows = g.headerRow(0) - 1;
        for (int t = 0; t < printedDays; ++t) pages.rowStarts << 8 + 2 * L * t;
        pages.lastRow = lastRow;
        for (int j = 0; j < printedObjects; ++j) pages.columnStarts << g.blockColumn(j);
        pages.lastColumn = std::max(A + B * printedObjects, 9);
        PaginateBelowApproval(*a.ActiveSheet(), pages);
    });
}

// A day sheet's empty lesson rows at the end of each band taken out, its frame and approval, and pages.
void GridPrint::finishDaySheet(int bands) {
    xl::Application& a = *app;
    const int A = g.A, B = g.B, L = g.L, M = g.M, f = g.f, Z = g.Z;

    // Empty lesson rows at the end of each band.
    int Q = bands * (2 * L + 1);
    if (RaspFlag("DEL_STR")) {
        const int G = c.PrnTip == 1 ? KolPgr : 2;
        auto slotEmpty = [&](int b, int u) {
            const int r = 8 + (2 * L + 1) * b + 2 * (u - f);
            for (int j = 0; j < g.R; ++j)
                for (int p = 1; p <= G; ++p)
                    if (!cellEmpty(a, r, g.blockColumn(j) + 2 * p - 1)) return false;
            return true;
        };
        auto deleteSlot = [&](int b, int u) {
            const int r = 8 + (2 * L + 1) * b + 2 * (u - f);
            a.Rows(QStringLiteral("%1:%2").arg(r).arg(r + 1)).Delete(xl::xlShiftUp);
            Q -= 2;
        };
        for (int b = bands - 1; b >= 0; --b) {
            bool examining = true;
            for (int u = M; u >= 5; --u) {
                bool empty = false;
                SkipOnError([&] { empty = slotEmpty(b, u); });
                if (!empty) {
                    examining = false;
                    break;
                }
                SkipOnError([&] { deleteSlot(b, u); });
            }
            if (Z == 1) {
                bool empty = false;
                SkipOnError([&] { empty = slotEmpty(b, 0); });
                if (empty && examining) SkipOnError([&] { deleteSlot(b, 0); });
            }
        }
    }

    LongCommand::Turn();
    // Frame and approval.
    SkipOnError([&] {
        select(a, 4, 1, Q + 6, A + B * g.R);
        XlBorders(a, 1);
    });
    SkipOnError([&] { PutUtv(a, Q + 6, A + B * g.R); });
    LongCommand::Turn();
    // Pages break between bands: each band starts with a head row like the first band's.
    SkipOnError([&] {
        const int off = RaspFlag("DIR_P") ? 4 : 0;
        const int first = g.headerRow(0) + off;
        const QString head = a.Cells(first, 1).Text();
        PageBlocks pages;
        pages.lastRow = Q + 6 + off + (RaspFlag("OTV_P") ? 2 : 0);
        for (int r = first; r <= Q + 6 + off && !head.isEmpty(); ++r)
            if (a.Cells(r, 1).Text() == head) pages.rowStarts << r;
        pages.lastColumn = A + B * g.R;
        // A band wider than a page at a scale that reads breaks between its objects, the lead columns on every
        // page, and the approval head and title keep to the first page's columns.
        pages.leadColumns = A;
        for (int j = 0; j < g.R; ++j) pages.columnStarts << g.blockColumn(j);
        pages.headRows = first - 1;
        PaginateBlocks(*a.ActiveSheet(), pages);
    });
}

}  // namespace gridprint

QString Print_Grid(const PrintChoice& c) {
    using namespace gridprint;
    // 1. Status.
    SetStatusText(QStringLiteral("Идет создание печатной формы ") +
                  (c.PrnIDR == 0 ? QStringLiteral("текущего") : QStringLiteral("основного")) +
                  QStringLiteral(" расписания..."));

    // 2. The sheet's values.
    int rdsc = 1;
    SkipOnError([&] { rdsc = LeadingNumber(RaspValue("RD_SC")); });
    GridPrint p(c, GridFrame(c, KolDn, KolNed, KolPgr, rdsc));
    const GridGeometry& g = p.g;

    // 3. Objects.
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(p.objectTable(), dao::dbOpenTable);
        for (; !rs->Eof(); rs->MoveNext())
            if (IsObjPrinted(c, *rs, p.cond, false)) ++p.n;
    });

    // 4. A period sheet holds X objects.
    if (g.P == 1 && g.X < p.n) {
        const QString question = ColumnLimitQuestion(g.X, kindPlural(c.PrnTip));
        if (ui::MsgBox(question, ui::vbYesNo + ui::vbExclamation) != ui::vbYes) {
            SetStatusText(QStringLiteral("Печатная форма расписания на день не выполнена."));
            return {};
        }
        p.n = g.X;
    }

    // 9. The slots the lessons of the period need, of every object.
    SkipOnError([&] {
        const QString tail =
            QStringLiteral(" ((UROKI.IDR)=") + QString::number(c.PrnIDR) + QStringLiteral(") AND ((UROKI.ZP)=False)");
        const int maxUr = int(vb::Val(
            QStringLiteral("0") + GetFieldValue(QStringLiteral("SELECT Max(UROKI.UR) AS [Max-UR] From UROKI WHERE (") +
                                                    p.cond + tail + QStringLiteral(");"),
                                                QStringLiteral("[Max-UR]"))
                                      .toString()));
        const bool zero =
            vb::Val(QStringLiteral("0") +
                    GetFieldValue(QStringLiteral("SELECT Count(UROKI.ID) AS [CountID] From UROKI WHERE (") + p.cond +
                                      tail + QStringLiteral(" AND ((UROKI.UR)=0));"),
                                  QStringLiteral("[CountID]"))
                        .toString()) > 0;
        SetGridSlots(p.g, maxUr, zero);
    });

    // 6. The frame's values.
    PrintFrameValues v = TimetableFrameValues();
    v.templateFile = g.P == 0 ? QStringLiteral("Расписание на день (шаблон).xlsx")
                              : QStringLiteral("Расписание на период (шаблон).xlsx");
    v.templateHead = QStringLiteral("Шаблон расписания на день");
    if (c.PrnIDR >= 1) {
        v.sheetName = QStringLiteral("Основное расписание");
        v.baseName = QStringLiteral("Расписание ") + kindPlural(c.PrnTip);
    } else {
        v.sheetName = DateText(g.D1);
        if (c.PrnPer == 1 || c.PrnPer == 2) v.sheetName += u'-' + DateText(g.D2);
        v.baseName = QStringLiteral("Расписание на ") + DateText(g.D1);
        if (g.P == 1 && g.D1 != g.D2) v.baseName += u'-' + DateText(g.D2);
    }
    return RunPrintFrame(v, [&](xl::Application& app, PrintProgress& progress) { p.layout(app, progress); });
}
