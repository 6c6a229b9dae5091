// The monthly hours per group print: the chosen groups, their workload lines and the hours of each day, written
// block by block into the template's workbook. The dialog that asks for it is frmRepFG.cpp.
#include "repfg.h"

#include <QDate>
#include <QHash>
#include <array>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/lvexcel.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "savebook.h"

namespace repfg {

Block BlockAt(int R, int n) { return {R, R + 4, R + n + 4, R + n + 6}; }

namespace {

// Day d goes to column d + 4, so the days fill columns 5 to 35 and the total stands right after
// day 31.
constexpr int kTotalColumn = 36;

struct Group {
    int idg = 0;
    QString name, specialty;
};

struct Line {
    int idn = 0;
    QVariant subject, subgroup, teacher;
};

// Each cell has its own SkipOnError, so a value the sheet refuses costs that one cell and not the
// rest of the block.
void put(xl::Worksheet* ws, int row, int column, const QVariant& v) {
    SkipOnError([&] { ws->Cells(row, column).setValue(v); });
}

// The choice is applied here row by row, not in the SQL: IDO is the upper key and IDG the own key
// given to admits. If reading fails midway, the groups gathered so far are still returned.
QList<Group> chosenGroups(const ChooserSelection& who) {
    QList<Group> out;
    SkipOnError([&] {
        // Every group, also one without a specialty (those first), by specialty and then by name.
        auto rs = DB->OpenRecordset(
            QStringLiteral("SELECT SPGRUP.IDG, SPGRUP.IDO, SPGRUP.NAIM AS GNAIM, SPOTD.NAIM AS ONAIM FROM SPOTD RIGHT "
                           "JOIN SPGRUP ON SPOTD.IDO = SPGRUP.IDO ORDER BY SPOTD.SOKR, SPGRUP.NAIM;"),
            dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            if (!who.admits(rs->value(QStringLiteral("IDO")), rs->value(QStringLiteral("IDG")))) continue;
            out << Group{int(vb::Val0(rs->value(QStringLiteral("IDG")))), rs->value(QStringLiteral("GNAIM")).toString(),
                         rs->value(QStringLiteral("ONAIM")).toString()};
        }
    });
    return out;
}

// The inner joins leave out a workload line whose subject or teacher is not found. The IDN order
// fixes the row order within the block.
QList<Line> linesOf(int idg) {
    QList<Line> out;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(
            QStringLiteral(
                "SELECT SPNAGR.IDN, SPNAGR.IDGG, SPPRED.NAIM, SPPREP.FAMIO FROM (SPNAGR INNER JOIN SPPRED ON "
                "SPNAGR.IDD = SPPRED.IDD) INNER JOIN SPPREP ON SPNAGR.IDP = SPPREP.IDP WHERE "
                "(((SPNAGR.IDG)=?)) ORDER BY SPNAGR.IDN;"),
            dao::dbOpenSnapshot, {idg});
        for (; !rs->Eof(); rs->MoveNext())
            out << Line{int(vb::Val0(rs->value(QStringLiteral("IDN")))), rs->value(QStringLiteral("NAIM")),
                        vb::Val0(rs->value(QStringLiteral("IDGG"))), rs->value(QStringLiteral("FAMIO"))};
    });
    return out;
}

// Lesson rows of the current timetable (bans left out) of the group in the month, per workload line and
// day of month. Each row counts: a stream lesson counts in each of its groups.
QHash<int, std::array<int, 32>> lessonsOf(int idg, const QDate& first) {
    // Index 0 of each array stays unused, so the day of month is the index. An invalid first day
    // gives an empty map, and the print then shows its lines with zero totals.
    QHash<int, std::array<int, 32>> out;
    if (!first.isValid()) return out;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(
            QStringLiteral("SELECT UROKI.IDN, UROKI.DAT, Count(UROKI.ID) AS [CID] From UROKI Where (((UROKI.IDG) = ?) "
                           "And ((UROKI.DAT) >= ?) And ((UROKI.DAT) < ?) And ((UROKI.IDR) = 0) And ((UROKI.ZP) = "
                           "False)) GROUP BY UROKI.IDN, UROKI.DAT;"),
            dao::dbOpenSnapshot, {idg, first, first.addMonths(1)});
        for (; !rs->Eof(); rs->MoveNext()) {
            const QDate d = vb::DayDate(rs->value(QStringLiteral("DAT")));
            if (!d.isValid()) continue;
            auto it = out.find(int(vb::Val0(rs->value(QStringLiteral("IDN")))));
            // The empty braces insert an array of zeros, which the addition below relies on.
            if (it == out.end()) it = out.insert(int(vb::Val0(rs->value(QStringLiteral("IDN")))), {});
            (*it)[d.day()] += int(vb::Val0(rs->value(QStringLiteral("CID"))));
        }
    });
    return out;
}

// XlBorders is given the application and no range, so the rows must be selected before it is
// called.
void frameRows(xl::Application& app, xl::Worksheet* ws, int r1, int r2) {
    SkipOnError([&] {
        ws->Range(ws->Cells(r1, 1), ws->Cells(r2, kTotalColumn)).Select();
        XlBorders(app, 0);
    });
}

}  // namespace

// Runs the whole print: the template is confirmed and opened, then each group with lines fills the
// block at R and prepares the header for the next one. Declining the template or failing to open
// it returns before anything is printed or saved.
void Print(int month, const QString& monthName, const QString& yearText, const ChooserSelection& who) {
    if (!xl::ConfirmTemplate(QStringLiteral("Шаблон табеля"), QStringLiteral("Факт по группам за месяц"))) return;
    const QString year = yearText.trimmed();
    xl::Application app;
    xl::Workbook* wb = nullptr;
    xl::Worksheet* ws = nullptr;
    try {
        wb = app.AddWorkbook(xl::TemplatePath(QStringLiteral("Факт по группам за месяц")));
        ws = wb->ActiveSheet();
        // A year text that cannot stand in a sheet name leaves the template's sheet name and does
        // not stop the print.
        SkipOnError([&] { ws->setName(QString::number(month) + u' ' + year); });
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(e.description() + u' ' + QString::number(e.number()), ui::vbInformation);
        return;
    }
    SetStatusText(QStringLiteral("Идет печать \"Учета часов за месяц\". Подождите..."));

    const int y = int(vb::Val(yearText));
    // Without a positive year the date stays invalid, so lessonsOf finds nothing.
    const QDate first = y > 0 ? QDate(y, month, 1) : QDate();
    const int chasUr = ChasUr;
    int R = 1;
    bool printed = false;
    for (const Group& g : chosenGroups(who)) {
        const QList<Line> lines = linesOf(g.idg);
        // A group without workload lines has nothing to show: it gets no block.
        if (lines.isEmpty()) continue;
        const int n = int(lines.size());
        const Block b = BlockAt(R, n);
        // The next group finds its header block already in place.
        SkipOnError([&] {
            // This copy has to be taken before the title below is written. The title is made by
            // extending the text already in the cell, so a later copy would carry this group's
            // month into the next block and get it a second time.
            ws->Rows(b.header, b.header + 3).Copy();
            ws->Range(QStringLiteral("A") + QString::number(b.next)).PasteSpecial(xl::xlPasteAll);
        });
        app.setCutCopyMode(false);
        SkipOnError([&] {
            // The leading apostrophe makes Excel keep the value as text instead of interpreting
            // it.
            ws->Cells(R, 1).setValue(u'\'' + ws->Cells(R, 1).Text() + QStringLiteral(" за ") + monthName + u' ' +
                                     yearText + QStringLiteral(" г."));
        });
        put(ws, R + 1, 1,
            u'\'' + Term(QStringLiteral("Группа: ")) + g.name + QStringLiteral(", специальность: ") + g.specialty +
                u'.');

        const auto lessons = lessonsOf(g.idg, first);
        // These sums hold lesson counts and are turned into hours only when written. Only lessons
        // of a printed line are added, so the totals row agrees with the rows above it.
        std::array<int, 32> perDay{};
        int monthCount = 0;
        for (int j = 1; j <= n; ++j) {
            const Line& l = lines[j - 1];
            const int row = R + 3 + j;
            put(ws, row, 1, double(j));
            put(ws, row, 2, u'\'' + l.subject.toString());
            put(ws, row, 3, l.subgroup);
            put(ws, row, 4, u'\'' + l.teacher.toString());
            int lineCount = 0;
            const auto it = lessons.find(l.idn);
            if (it != lessons.end()) {
                for (int d = 1; d <= 31; ++d) {
                    const int c = (*it)[d];
                    // A day without lessons stays blank in a line, while the totals row below gets
                    // a number for every day, 0 included.
                    if (c == 0) continue;
                    // Three lessons with chasUr = 2 give 6 hours.
                    put(ws, row, d + 4, double(c * chasUr));
                    perDay[d] += c;
                    monthCount += c;
                    lineCount += c;
                }
            }
            put(ws, row, kTotalColumn, double(lineCount * chasUr));
        }
        for (int d = 1; d <= 31; ++d) put(ws, b.totals, d + 4, double(perDay[d] * chasUr));
        put(ws, b.totals, kTotalColumn, double(monthCount * chasUr));
        SkipOnError([&] {
            // The merge covers columns 1 to 4 only; day 1 begins in column 5, so no total is
            // swallowed.
            ws->Range(ws->Cells(b.totals, 1), ws->Cells(b.totals, 4)).Merge();
            ws->Cells(b.totals, 1).setValue(QStringLiteral("Итого:"));
            ws->Cells(b.totals, 1).Font().setBold(true);
        });
        frameRows(app, ws, b.firstLine, b.totals - 1);
        frameRows(app, ws, b.totals, b.totals);
        // R moves on only after a printed block. A group skipped for lack of lines leaves the
        // prepared header waiting for the next group.
        R = b.next;
        printed = true;
    }
    // The header copy prepared for a next group that did not come; with no group printed the template's
    // own header block stays.
    if (printed) SkipOnError([&] { ws->Rows(R, R + 3).Delete(); });
    // Framing left the last totals row selected; this puts the selection back at the top.
    SkipOnError([&] { ws->Range(QStringLiteral("A1")).Select(); });

    SaveAndShow(app, wb, QStringLiteral("Учет часов ") + QString::number(month) + u'.' + year, QStringLiteral("отчета"),
                QStringLiteral("Печатной форма отчета выполнена, но не сохранена."));
}

}  // namespace repfg
