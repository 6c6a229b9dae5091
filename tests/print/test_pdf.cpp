// Every timetable print of the sample institution as it comes out on paper: made into a PDF by LibreOffice,
// every cell of the saved sheet read back whole at a place of its own, and no text printed too small to read.
#include "data/lookups.h"
#include "pdfcells.h"
#include "platform/xl/pagebreaks.h"
#include "print/pagination.h"
#include "print/printgrid.h"
#include "print/printlz.h"
#include "print/printprep.h"
#include "print/printrows.h"
#include "print/printvalues.h"
#include "print_fixture.h"
#include "sample/sample.h"
#include "sampledb.h"

namespace {

// The smallest letter height, in points, that still reads on paper (a 5-point font).
constexpr double kReadable = 5.0;

}  // namespace

class PrintPdf : public SampleDb {
protected:
    static void SetUpTestSuite() {
        SampleDb::SetUpTestSuite();
        printtest::copyTemplates(*dir_);
        QDir().mkpath(dir_->file("Документы"));
    }
    void SetUp() override {
        ASSERT_TRUE(built_);
        shell::setOpenRecorder(&printtest::recordOpen);
    }
};

TEST_F(PrintPdf, EveryCellOfEveryTimetablePrintStandsWholeAndReadableInItsPdf) {
    const QDate monday(2020, 9, 14);
    // A substitution on Tuesday: a lesson given as the longest subject, and one cancelled.
    {
        auto rs = DB->OpenRecordset("SELECT IDD FROM SPPRED ORDER BY Len(NAIM) DESC", dao::dbOpenSnapshot);
        ASSERT_FALSE(rs->Eof());
        const QVariant longest = rs->value("IDD");
        auto lessons = DB->OpenRecordset(
            "SELECT ID FROM UROKI WHERE IDR=0 AND ZP=False AND IDGG=0 AND DAT=#09/15/2020# ORDER BY IDG, UR",
            dao::dbOpenSnapshot);
        ASSERT_FALSE(lessons->Eof());
        DB->Execute("UPDATE UROKI SET IDD=? WHERE ID=?", {longest, lessons->value("ID")});
        lessons->MoveNext();
        ASSERT_FALSE(lessons->Eof());
        DB->Execute("DELETE FROM UROKI WHERE ID=?", {lessons->value("ID")});
    }
    const auto choice = [&](int idr, int tip, int per, const QDate& d = {}) {
        PrintChoice c;
        c.PrnIDR = idr;
        c.PrnTip = tip;
        c.PrnPer = per;
        c.date = d;
        c.types = true;
        return c;
    };
    struct Print {
        const char* name;
        QString file;
    };
    const std::pair<const char*, std::function<QString()>> table[] = {
        {"main timetable, groups as columns", [&] { return Print_Grid(choice(1, 1, 0)); }},
        {"week of the current timetable, groups as columns", [&] { return Print_Grid(choice(0, 1, 1, monday)); }},
        {"day of the current timetable, teachers", [&] { return Print_Grid(choice(0, 0, 0, monday)); }},
        {"substitution sheet", [&] { return Print_LZ(choice(0, 1, 0, monday.addDays(1))); }},
        {"teachers' timetables", [&] { return Print_Prep(choice(1, 0, 0)); }},
        {"main timetable, groups as rows", [&] { return Print_Osn(choice(1, 1, 0)); }},
        {"two-week form", [&] { return Print_TwoWeek(choice(1, 1, 0)); }},
        {"current timetable, dates across", [&] { return Print_OsnTek(choice(0, 1, 1, monday)); }}};
    std::vector<Print> prints;
    // No print passes an error over: the usage log is read after each, under the print's own command.
    printtest::PassedErrors log(dir_->file("logger"));
    for (const auto& [name, print] : table) {
        WriteLog(QStringLiteral("Печать ") + QString::fromUtf8(name));
        ui::Script s{ui::button(ui::vbOK)};
        prints.push_back({name, print()});
        EXPECT_EQ(log.sinceLast(), QStringList()) << name;
    }
    QStringList files;
    for (const Print& p : prints) {
        ASSERT_FALSE(p.file.isEmpty()) << p.name;
        files << p.file;
    }
    std::vector<pdfcells::Pdf> pdfs = pdfcells::readAll(files);
    for (size_t i = 0; i < prints.size(); ++i) {
        SCOPED_TRACE(prints[i].name);
        pdfcells::Pdf& pdf = pdfs[i];
        if (!pdf.why.isEmpty()) GTEST_SKIP() << pdf.why.toStdString();
        EXPECT_EQ(pdfcells::missing(prints[i].file, pdf), QStringList());
        double smallest = 1000;
        for (const pdfcells::Word& w : pdf.words)
            smallest = std::min(smallest, std::min(w.y2 - w.y1, w.x2 - w.x1 > w.y2 - w.y1 || w.text.size() <= 2
                                                                    ? w.y2 - w.y1
                                                                    : w.x2 - w.x1));
        EXPECT_GE(smallest, kReadable) << pdf.pages << " pages";
    }
    // The period grid prints and the print with the groups as rows: 25 groups go over several pages at a scale
    // that reads (the cells' check above finds a day label, a group's name or a lesson cut by a page's edge).
    for (size_t i : {size_t(0), size_t(1), size_t(5)}) {
        SCOPED_TRACE(prints[i].name);
        printtest::Book b(prints[i].file);
        ASSERT_NE(b.ws, nullptr);
        EXPECT_GE(b.ws->PageSetup().Zoom, 60);
        EXPECT_GE(pdfs[i].pages, 2);
    }
}

// The page breaks of a print fall between its blocks: a sheet of a names row over four day blocks of 200 points
// down and object blocks of 156 points across beside a lead column of 56 points, on A4 across with half-inch
// margins (about 747 by 508 points to print on), or on A3 across (about 1085 by 747).
TEST(PageBlocks, BreaksFallBetweenBlocksAtAScaleThatReads) {
    const struct {
        const char* name;
        int objects;
        int zoom;
        QList<int> rows, columns;
        int paper = xl::xlPaperA4, leadColumns = 1;
    } cases[] = {
        // Four objects fit the page's width at 100 %: two days a page.
        {"four objects", 4, 100, {22}, {}},
        // Six objects would need 75 %: at 90 % a page takes four objects and two days.
        {"six objects", 6, 90, {22}, {6}},
        // Sixteen objects would need 29 %: four pages across, two down.
        {"sixteen objects", 16, 90, {22}, {6, 10, 14}},
        // On A3 six objects fit across at 100 %, and three days down.
        {"six objects on A3", 6, 100, {32}, {}, 8},
        // Without a lead column to repeat, the pages across repeat no column.
        {"six objects, no lead column repeated", 6, 90, {22}, {6}, xl::xlPaperA4, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        xl::Application app;
        xl::Worksheet* ws = app.Workbooks().Add()->ActiveSheet();
        xl::PageSetup& ps = ws->PageSetup();
        ps.Orientation = xl::xlLandscape;
        ps.PaperSize = k.paper;
        ps.LeftMargin = ps.RightMargin = ps.TopMargin = ps.BottomMargin = 36;
        for (int r = 1; r <= 41; ++r) ws->Rows(r).setRowHeight(20);
        PageBlocks blocks;
        blocks.titleRow1 = blocks.titleRow2 = 1;
        blocks.leadColumns = k.leadColumns;
        blocks.rowStarts = {2, 12, 22, 32};
        blocks.lastRow = 41;
        ws->Columns(1).setColumnWidth(10);  // 56.25 points
        for (int j = 0; j < k.objects; ++j) {
            ws->Columns(2 + j).setColumnWidth(29);  // 156 points
            blocks.columnStarts << 2 + j;
        }
        blocks.lastColumn = 1 + k.objects;
        PaginateBlocks(*ws, blocks);
        const xl::PageBreaks breaks = xl::TakePageBreaks(*ws);
        EXPECT_EQ(ps.Zoom, k.zoom);
        EXPECT_EQ(breaks.rows, k.rows);
        EXPECT_EQ(breaks.columns, k.columns);
        EXPECT_EQ(ps.PrintTitleColumns, k.columns.isEmpty() || k.leadColumns == 0 ? QString() : QString("$A:$A"));
    }
}
