// Saving and reading .xlsx: a workbook saved and read back equals the model; templates
// written by a spreadsheet writer are read with their looks and merges; bad files fail
// with the spreadsheet's error and leave the print an empty workbook.
#include <gtest/gtest.h>
#include <xlsxwriter.h>
#include <zip.h>

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <functional>
#include <tuple>

#include "platform/compat/vberror.h"
#include "platform/files/ownfiles.h"
#include "platform/shell/opener.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/pagebreaks.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "platform/xl/xlsxio.h"
#include "refusal.h"
#include "testutil.h"

using namespace xl;

namespace {

int errorNumber(const std::function<void()>& f) { return xltest::RefusalOf(f).number; }

std::string describe(const Style& s) {
    return QStringLiteral(
               "%1 %2 b%3 i%4 s%5 u%6 fc%7 p%8 fg%9 bg%10 L%11/%12 R%13/%14 T%15/%16 B%17/%18 D%19/%20 %21%22 nf[%23] "
               "h%24 v%25 w%26 rot%27 ind%28")
        .arg(s.fontName)
        .arg(s.fontSize)
        .arg(s.bold)
        .arg(s.italic)
        .arg(s.strike)
        .arg(s.underline)
        .arg(s.fontColor)
        .arg(s.pattern)
        .arg(s.fgColor)
        .arg(s.bgColor)
        .arg(s.left.kind)
        .arg(s.left.color)
        .arg(s.right.kind)
        .arg(s.right.color)
        .arg(s.top.kind)
        .arg(s.top.color)
        .arg(s.bottom.kind)
        .arg(s.bottom.color)
        .arg(s.diagonal.kind)
        .arg(s.diagonal.color)
        .arg(s.diagonalUp)
        .arg(s.diagonalDown)
        .arg(s.numberFormat)
        .arg(s.hAlign)
        .arg(s.vAlign)
        .arg(s.wrap)
        .arg(s.rotation)
        .arg(s.indent)
        .toStdString();
}

// Everything a reader of the sheet can see: values, looks, merges, sizes, page settings.
void expectSameSheet(const Worksheet& a, const Worksheet& b) {
    SCOPED_TRACE(a.Name().toStdString());
    EXPECT_EQ(a.Name(), b.Name());
    const int rows = std::max(a.lastUsedRow(), b.lastUsedRow()) + 2;
    const int cols = std::min(
        kMaxCols, std::max({a.lastUsedColumn(), b.lastUsedColumn(), a.columnInfoCount(), b.columnInfoCount()}) + 2);
    for (int r = 1; r <= rows; ++r) {
        EXPECT_DOUBLE_EQ(a.rowHeight(r), b.rowHeight(r)) << "row " << r;
        for (int c = 1; c <= cols; ++c) {
            EXPECT_TRUE(a.valueAt(r, c) == b.valueAt(r, c)) << "value at " << r << "," << c;
            EXPECT_TRUE(a.styleOf(r, c) == b.styleOf(r, c))
                << "style at " << r << "," << c << "\n " << describe(a.styleOf(r, c)) << "\n "
                << describe(b.styleOf(r, c));
        }
    }
    for (int c = 1; c <= cols; ++c) {
        // The file keeps widths to the pixel, a seventh of a character.
        EXPECT_NEAR(a.columnWidth(c), b.columnWidth(c), 1.0 / 7) << "column " << c;
        EXPECT_EQ(a.colInfo(c).hidden, b.colInfo(c).hidden) << "column " << c;
    }
    auto sorted = [](std::vector<Rect> m) {
        std::sort(m.begin(), m.end(), [](const Rect& x, const Rect& y) {
            return std::tie(x.r1, x.c1, x.r2, x.c2) < std::tie(y.r1, y.c1, y.r2, y.c2);
        });
        return m;
    };
    EXPECT_EQ(sorted(a.merges()), sorted(b.merges()));
    const PageSetup &p = a.PageSetup(), &q = b.PageSetup();
    EXPECT_EQ(p.Orientation, q.Orientation);
    EXPECT_EQ(p.PaperSize, q.PaperSize);
    for (auto m : {&PageSetup::LeftMargin, &PageSetup::RightMargin, &PageSetup::TopMargin, &PageSetup::BottomMargin,
                   &PageSetup::HeaderMargin, &PageSetup::FooterMargin})
        EXPECT_NEAR(p.*m, q.*m, 0.01);
    EXPECT_EQ(p.Zoom, q.Zoom);
    if (p.Zoom == 0) {
        EXPECT_EQ(p.FitToPagesWide, q.FitToPagesWide);
        EXPECT_EQ(p.FitToPagesTall, q.FitToPagesTall);
    }
    EXPECT_EQ(p.PrintTitleRows, q.PrintTitleRows);
    EXPECT_EQ(p.PrintTitleColumns, q.PrintTitleColumns);
    EXPECT_EQ(p.CenterHorizontally, q.CenterHorizontally);
    EXPECT_EQ(p.CenterVertically, q.CenterVertically);
    EXPECT_EQ(p.CenterHeader, q.CenterHeader);
    EXPECT_EQ(p.RightFooter, q.RightFooter);
}

// A workbook with everything the prints set: two sheets, merges, every border index in
// several line kinds and colours, widths, heights, a hidden column and row, fonts, fills,
// wrapping, alignment, rotation, number formats, values of every kind, page settings.
void buildSample(Workbook* wb) {
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("Расписание"));
    ws->Cells(1, 1).setValue(QStringLiteral("'Расписание занятий группы \"ИС-21\""));
    ws->Range("A1:H1").Merge();
    ws->Range("A1:H1").Font().setBold(true);
    ws->Range("A1:H1").Font().setSize(14);
    ws->Range("A1:H1").setHorizontalAlignment(xlCenter);
    ws->Cells(2, 1).setValue(12);
    ws->Cells(2, 2).setValue(-0.125);
    ws->Cells(2, 3).setValue(QDate(2026, 9, 1));
    ws->Cells(2, 4).setValue(true);
    ws->Cells(2, 5).setValue(QStringLiteral("'007"));
    ws->Cells(2, 6).setValue(QStringLiteral("Многострочный текст, который переносится по словам"));
    ws->Cells(2, 6).setWrapText(true);
    ws->Cells(2, 7).setValue(1234.5);
    ws->Cells(2, 7).setNumberFormat(QStringLiteral("0.00"));
    ws->Cells(2, 8).setValue(0.5);
    ws->Cells(2, 8).setNumberFormat(QStringLiteral("#,##0.000\" ч\""));
    const int styles[] = {xlContinuous, xlDash, xlDot, xlDouble, xlDashDot, xlDashDotDot, xlSlantDashDot};
    const int weights[] = {xlHairline, xlThin, xlMedium, xlThick};
    int k = 0;
    for (int index = xlDiagonalDown; index <= xlInsideHorizontal; ++index) {
        const int row = 4 + (index - xlDiagonalDown) * 4;
        Range r = ws->Range(ws->Cells(row, 2), ws->Cells(row + 2, 4));
        r.Borders(index).setLineStyle(styles[k % 7]);
        r.Borders(index).setWeight(weights[k % 4]);
        r.Borders(index).setColorIndex(k % 3 == 0 ? xlAutomatic : 3 + k);
        ++k;
    }
    ws->Range("F4:H6").Select();
    for (int i : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) ws->Range("F4:H6").Borders(i).setWeight(xlMedium);
    ws->Range("F4:H6").Borders(xlInsideVertical).setLineStyle(xlContinuous);
    ws->Range("F4:H6").Borders(xlInsideHorizontal).setLineStyle(xlContinuous);
    ws->Range("F8").Borders(xlDiagonalDown).setLineStyle(xlContinuous);
    ws->Range("F8").Borders(xlDiagonalUp).setLineStyle(xlContinuous);
    ws->Range("F4:F6").Merge();
    ws->Range("G10:H12").Merge();
    ws->Cells(10, 7).setValue(QStringLiteral("'объединено"));
    ws->Cells(10, 7).setVerticalAlignment(xlCenter);
    ws->Cells(10, 7).setOrientation(xlUpward);
    ws->Cells(11, 6).setOrientation(45);
    ws->Cells(12, 6).setOrientation(xlVertical);
    ws->Cells(13, 6).setOrientation(xlDownward);
    ws->Cells(14, 6).Font().setItalic(true);
    ws->Cells(14, 6).Font().setUnderline(xlUnderlineStyleSingle);
    ws->Cells(14, 6).Font().setName(QStringLiteral("Times New Roman"));
    ws->Cells(14, 6).Font().setColorIndex(5);
    ws->Cells(14, 6).Font().setStrikethrough(true);
    ws->Cells(15, 6).Font().setColor(0);  // black given, not automatic
    ws->Cells(15, 6).Interior().setColorIndex(48);
    ws->Cells(16, 6).Interior().setColor(0x00FFFF);
    ws->Cells(16, 6).setHorizontalAlignment(xlRight);
    ws->Cells(16, 6).setIndentLevel(2);
    ws->Cells(17, 6).setHorizontalAlignment(xlCenterAcrossSelection);
    ws->Cells(40, 10).setValue(QStringLiteral("'далеко"));
    ws->Columns(1).setColumnWidth(4.5);
    ws->Columns("B:D").setColumnWidth(12);
    ws->Columns(5).setColumnWidth(0);  // hidden
    ws->Columns(9).setColumnWidth(30);
    ws->Rows(1).setRowHeight(33.75);
    ws->Rows(3).setRowHeight(6);
    ws->Rows(20).setHidden(true);
    PageSetup& p = ws->PageSetup();
    p.Orientation = xlLandscape;
    p.LeftMargin = CentimetersToPoints(1);
    p.RightMargin = CentimetersToPoints(1.5);
    p.TopMargin = InchesToPoints(0.5);
    p.BottomMargin = InchesToPoints(0.6);
    p.Zoom = 0;
    p.FitToPagesWide = 1;
    p.FitToPagesTall = 0;
    p.PrintTitleRows = QStringLiteral("$1:$2");
    p.CenterHorizontally = true;
    p.CenterHeader = QStringLiteral("Колледж");
    p.RightFooter = QStringLiteral("Стр. &P");

    Worksheet* second = wb->AddSheet(ws);
    second->setName(QStringLiteral("Итоги"));
    second->Cells(1, 1).setValue(QStringLiteral("'Итого:"));
    second->Cells(1, 1).Font().setBold(true);
    second->Range("A1:B1").Merge();
    second->Cells(1, 3).setValue(72);
    second->Range("A1:C1").Borders(xlEdgeBottom).setWeight(xlThick);
    second->PageSetup().Zoom = 85;
    ws->Activate();
}

class TempDir {
public:
    QString file(const QString& name) const { return dir_.path() + u'/' + name; }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
};

// A zip package made of the given parts.
void writeZip(const QString& path, const std::vector<std::pair<const char*, QByteArray>>& parts) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    std::vector<QByteArray> keep;
    for (const auto& [name, data] : parts) {
        keep.push_back(data);
        zip_source_t* src = zip_source_buffer(z, keep.back().constData(), keep.back().size(), 0);
        ASSERT_GE(zip_file_add(z, name, src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

// One part of a zip package.
QByteArray zipPart(const QString& path, const char* name) {
    int err = 0;
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &err);
    if (!z) return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(z, name, 0, &st) == 0) {
        out.resize(qsizetype(st.size));
        zip_file_t* f = zip_fopen(z, name, 0);
        zip_fread(f, out.data(), st.size);
        zip_fclose(f);
    }
    zip_close(z);
    return out;
}

std::vector<QString> g_opened;
void recordOpen(const QString& path) { g_opened.push_back(path); }

}  // namespace

TEST(XlXlsx, RoundTripEqualsTheModel) {
    TempDir dir;
    Application app;
    Workbook* wb = app.Workbooks().Add();
    buildSample(wb);
    wb->SaveAs(dir.file("Проба.xlsx"));
    EXPECT_EQ(wb->FullName(), QFileInfo(dir.file("Проба.xlsx")).absoluteFilePath());
    EXPECT_EQ(wb->Name(), QStringLiteral("Проба.xlsx"));

    Application reader;
    Workbook* back = reader.Workbooks().Open(dir.file("Проба.xlsx"));
    ASSERT_EQ(back->SheetCount(), 2);
    EXPECT_EQ(back->ActiveSheet()->Name(), QStringLiteral("Расписание"));
    for (int i = 1; i <= 2; ++i) expectSameSheet(*wb->Worksheets(i), *back->Worksheets(i));

    // Spot checks through the automation names.
    Worksheet* ws = back->Worksheets(1);
    EXPECT_EQ(ws->Cells(1, 1).Value().toString(), QStringLiteral("Расписание занятий группы \"ИС-21\""));
    EXPECT_TRUE(ws->Cells(1, 1).Font().Bold());
    EXPECT_EQ(ws->Cells(2, 3).Value().toDateTime().date(), QDate(2026, 9, 1));
    EXPECT_EQ(ws->Cells(2, 5).Value(), QVariant(QStringLiteral("007")));
    EXPECT_EQ(ws->Columns(5).ColumnWidth(), 0);
    EXPECT_TRUE(ws->Columns(5).Hidden());
    EXPECT_EQ(ws->Cells(15, 6).Interior().ColorIndex(), 48);
    EXPECT_EQ(ws->Cells(15, 6).Font().Color(), 0);
    EXPECT_EQ(ws->Cells(16, 6).Font().Color(), kAutoColor);
    EXPECT_TRUE(ws->Range("G10:H12").MergeCells());
    EXPECT_EQ(ws->Range("F8").Borders(xlDiagonalUp).LineStyle(), xlContinuous);
    EXPECT_EQ(ws->Range("F8").Borders(xlDiagonalDown).LineStyle(), xlContinuous);

    // Saved again after reading, the file reads the same once more.
    back->SaveAs(dir.file("Проба2.xlsx"));
    Workbook* again = reader.Workbooks().Open(dir.file("Проба2.xlsx"));
    for (int i = 1; i <= 2; ++i) expectSameSheet(*back->Worksheets(i), *again->Worksheets(i));
}

TEST(XlXlsx, TextsWithLineBreaksReadBackWhole) {
    TempDir dir;
    Application app;
    Workbook* wb = app.Workbooks().Add();
    const QString texts[] = {QStringLiteral("8.00-8.45\r\n8.50-9.35"), QStringLiteral("a\rb"),
                             QStringLiteral("_x0041_")};
    for (int i = 0; i < 3; ++i) wb->ActiveSheet()->Cells(i + 1, 1).setValue(QStringLiteral("'") + texts[i]);
    wb->SaveAs(dir.file("breaks.xlsx"));
    Application reader;
    Worksheet* back = reader.Workbooks().Open(dir.file("breaks.xlsx"))->ActiveSheet();
    for (int i = 0; i < 3; ++i) EXPECT_EQ(back->Cells(i + 1, 1).Value().toString(), texts[i]) << i;
}

TEST(XlXlsx, LargeSheetRoundTrip) {
    TempDir dir;
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    for (int r = 1; r <= 2000; ++r)
        for (int c = 1; c <= 12; ++c)
            ws->Cells(r, c).setValue(c % 2 ? QVariant(r * 100 + c) : QVariant(QStringLiteral("'т%1/%2").arg(r).arg(c)));
    ws->Range("A1:L2000").Borders().setLineStyle(xlContinuous);
    wb->SaveAs(dir.file("big.xlsx"));
    Application reader;
    expectSameSheet(*ws, *reader.Workbooks().Open(dir.file("big.xlsx"))->ActiveSheet());
}

// A template as a spreadsheet writer makes it (written here with libxlsxwriter itself):
// the reader sees its values, looks, merges, sizes and page settings.
TEST(XlXlsx, ReadsATemplateWithStylesAndMerges) {
    testutil::TempAppDir appDir;
    QDir(appDir.path()).mkpath(QStringLiteral("Шаблоны"));
    const QString path = TemplatePath(QStringLiteral("Лист нагрузки"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/Шаблоны/Лист нагрузки (шаблон).xlsx")));
    {
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        lxw_worksheet* sh = workbook_add_worksheet(book, "Лист1");
        lxw_format* title = workbook_add_format(book);
        format_set_bold(title);
        format_set_font_size(title, 16);
        format_set_font_name(title, "Arial");
        format_set_align(title, LXW_ALIGN_CENTER);
        format_set_align(title, LXW_ALIGN_VERTICAL_CENTER);
        lxw_format* head = workbook_add_format(book);
        format_set_border(head, LXW_BORDER_THIN);
        format_set_bottom(head, LXW_BORDER_MEDIUM);
        format_set_bg_color(head, 0xC0C0C0);
        format_set_text_wrap(head);
        format_set_rotation(head, 90);
        lxw_format* num = workbook_add_format(book);
        format_set_num_format(num, "0.0");
        format_set_font_color(num, LXW_COLOR_RED);
        worksheet_merge_range(sh, 0, 0, 0, 16, "Лист нагрузки", title);
        worksheet_merge_range(sh, 2, 9, 2, 12, "Занятия", head);
        for (int c = 9; c <= 12; ++c) worksheet_write_number(sh, 3, lxw_col_t(c), c - 8, head);
        worksheet_write_number(sh, 4, 0, 2.5, num);
        worksheet_write_string(sh, 4, 1, "Преподаватель", nullptr);
        worksheet_write_boolean(sh, 4, 2, 1, nullptr);
        worksheet_set_column(sh, 0, 0, 5, nullptr);
        worksheet_set_column(sh, 1, 3, 20, nullptr);
        lxw_row_col_options hidden{};
        hidden.hidden = 1;
        worksheet_set_column_opt(sh, 4, 4, 10, nullptr, &hidden);
        worksheet_set_row(sh, 0, 30, nullptr);
        worksheet_set_row_opt(sh, 5, 15, nullptr, &hidden);
        worksheet_set_landscape(sh);
        worksheet_set_margins(sh, 0.5, 0.5, 1, 1);
        worksheet_repeat_rows(sh, 2, 3);
        worksheet_fit_to_pages(sh, 1, 0);
        lxw_worksheet* sh2 = workbook_add_worksheet(book, "Второй");
        worksheet_write_string(sh2, 0, 0, "второй лист", nullptr);
        ASSERT_EQ(workbook_close(book), LXW_NO_ERROR);
    }
    ASSERT_TRUE(ConfirmTemplate(QStringLiteral("Шаблон листа нагрузки"), QStringLiteral("Лист нагрузки")));

    Application app;
    Workbook* wb = app.AddWorkbook(path);
    EXPECT_TRUE(wb->FullName().isEmpty());  // made from the template, not the template itself
    ASSERT_EQ(wb->SheetCount(), 2);
    Worksheet* ws = app.ActiveSheet();
    EXPECT_EQ(ws->Name(), QStringLiteral("Лист1"));
    EXPECT_EQ(ws->Cells(1, 1).Value().toString(), QStringLiteral("Лист нагрузки"));
    EXPECT_TRUE(ws->Range(ws->Cells(1, 1), ws->Cells(1, 17)).MergeCells());
    EXPECT_TRUE(ws->Range("J3:M3").MergeCells());
    EXPECT_EQ(ws->merges().size(), 2u);
    Range t = ws->Cells(1, 1);
    EXPECT_TRUE(t.Font().Bold());
    EXPECT_EQ(t.Font().Size(), 16);
    EXPECT_EQ(t.Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(t.HorizontalAlignment(), xlCenter);
    EXPECT_EQ(t.VerticalAlignment(), xlCenter);
    Range h = ws->Cells(4, 11);
    EXPECT_EQ(h.Value(), QVariant(2.0));
    EXPECT_EQ(h.Borders(xlEdgeLeft).Weight(), xlThin);
    EXPECT_EQ(h.Borders(xlEdgeBottom).Weight(), xlMedium);
    EXPECT_EQ(h.Interior().ColorIndex(), 15);
    EXPECT_TRUE(h.WrapText());
    EXPECT_EQ(h.Orientation(), xlUpward);
    EXPECT_EQ(ws->Cells(5, 1).NumberFormat(), QStringLiteral("0.0"));
    EXPECT_EQ(ws->Cells(5, 1).Font().ColorIndex(), 3);
    EXPECT_EQ(ws->Cells(5, 2).Value().toString(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(ws->Cells(5, 3).Value(), QVariant(true));
    EXPECT_DOUBLE_EQ(ws->Columns(1).ColumnWidth(), 5);
    EXPECT_DOUBLE_EQ(ws->Columns(3).ColumnWidth(), 20);
    EXPECT_EQ(ws->Columns(5).ColumnWidth(), 0);
    EXPECT_DOUBLE_EQ(ws->Rows(1).RowHeight(), 30);
    EXPECT_TRUE(ws->Rows(6).Hidden());
    const PageSetup& p = ws->PageSetup();
    EXPECT_EQ(p.Orientation, xlLandscape);
    EXPECT_NEAR(p.LeftMargin, 36, 0.01);
    EXPECT_NEAR(p.TopMargin, 72, 0.01);
    EXPECT_EQ(p.PrintTitleRows, QStringLiteral("$3:$4"));
    EXPECT_EQ(p.Zoom, 0);
    EXPECT_EQ(p.FitToPagesWide, 1);
    EXPECT_EQ(p.FitToPagesTall, 0);
    EXPECT_EQ(wb->Worksheets(2)->Cells(1, 1).Value().toString(), QStringLiteral("второй лист"));
}

// What other spreadsheet programs write and libxlsxwriter does not: inline and rich
// strings, theme and indexed colours, rows and cells without addresses, a default width.
TEST(XlXlsx, ReadsOtherWritersDialect) {
    TempDir dir;
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<bookViews><workbookView activeTab="0"/></bookViews>
<sheets><sheet name="Журнал" sheetId="1" r:id="rId1"/></sheets>
<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="0">'Журнал'!$A:$B,'Журнал'!$5:$5</definedName></definedNames>
</workbook>)";
    const QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="/xl/sharedStrings.xml"/>
</Relationships>)";
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<numFmts count="1"><numFmt numFmtId="164" formatCode="dd.mm.yyyy"/></numFmts>
<fonts count="2"><font><sz val="10"/><name val="Arial Cyr"/></font><font><b/><i val="0"/><u/><sz val="12"/><color theme="1"/><name val="Times New Roman"/></font></fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>
<fill><patternFill patternType="solid"><fgColor indexed="22"/><bgColor indexed="64"/></patternFill></fill></fills>
<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>
<border diagonalDown="1"><start style="medium"><color indexed="10"/></start><end style="thin"><color auto="1"/></end><top style="dashed"/><bottom style="double"/><diagonal style="hair"/></border></borders>
<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>
<cellXfs count="3"><xf numFmtId="0" fontId="0" fillId="0" borderId="0" xfId="0"/>
<xf numFmtId="164" fontId="1" fillId="2" borderId="1" xfId="0" applyFont="1"><alignment horizontal="centerContinuous" vertical="top" wrapText="1" textRotation="135"/></xf>
<xf numFmtId="14" fontId="0" fillId="0" borderId="0" xfId="0"/></cellXfs>
</styleSheet>)";
    const QByteArray shared = R"(<?xml version="1.0" encoding="UTF-8"?>
<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" count="2" uniqueCount="2">
<si><t>Дата</t></si><si><r><rPr><b/></rPr><t>Пре</t></r><r><t xml:space="preserve">подаватель </t></r><rPh><t>x</t></rPh></si>
</sst>)";
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetPr><pageSetUpPr fitToPage="0"/></sheetPr>
<sheetFormatPr defaultRowHeight="12.75" defaultColWidth="9.140625"/>
<cols><col min="2" max="3" width="25.5" customWidth="1"/><col min="4" max="4" width="0" hidden="1"/><col min="6" max="16384" width="3" style="2"/></cols>
<sheetData>
<row r="2" ht="20" customHeight="1"><c r="A2" t="s"><v>0</v></c><c t="s" s="1"><v>1</v></c><c t="inlineStr"><is><t>встроенная</t></is></c></row>
<row><c r="A3" s="1"><v>45536</v></c><c r="B3" t="b"><v>0</v></c><c r="C3" t="str"><f>A1</f><v>формула</v></c><c r="D3" t="e"><v>#N/A</v></c><c r="E3"/></row>
<row r="7" hidden="1" customFormat="1" s="1"/>
</sheetData>
<mergeCells count="1"><mergeCell ref="B5:D6"/></mergeCells>
<printOptions horizontalCentered="1"/>
<pageMargins left="0.25" right="0.25" top="0.5" bottom="0.5" header="0.2" footer="0.2"/>
<pageSetup paperSize="8" scale="75" orientation="portrait"/>
<headerFooter><oddHeader>&amp;LСлева&amp;CВ центре</oddHeader><oddFooter>&amp;RСтраница &amp;P</oddFooter></headerFooter>
</worksheet>)";
    writeZip(dir.file("other.xlsx"), {{"xl/workbook.xml", workbook},
                                      {"xl/_rels/workbook.xml.rels", rels},
                                      {"xl/styles.xml", styles},
                                      {"xl/sharedStrings.xml", shared},
                                      {"xl/worksheets/sheet1.xml", sheet}});
    Application app;
    Workbook* wb = app.Workbooks().Open(dir.file("other.xlsx"));
    Worksheet* ws = wb->ActiveSheet();
    EXPECT_EQ(ws->Name(), QStringLiteral("Журнал"));
    EXPECT_EQ(ws->Cells(2, 1).Value().toString(), QStringLiteral("Дата"));
    EXPECT_EQ(ws->Cells(2, 2).Value().toString(), QStringLiteral("Преподаватель "));
    EXPECT_EQ(ws->Cells(2, 3).Value().toString(), QStringLiteral("встроенная"));
    EXPECT_EQ(ws->Cells(3, 1).Value().toDateTime().date(), QDate(2024, 9, 1));
    EXPECT_EQ(ws->Cells(3, 2).Value(), QVariant(false));
    EXPECT_EQ(ws->Cells(3, 3).Value().toString(), QStringLiteral("формула"));
    EXPECT_EQ(ws->Cells(3, 4).Value().toString(), QStringLiteral("#N/A"));
    // The workbook's plain look is the template's own.
    EXPECT_EQ(ws->Cells(3, 5).Font().Name(), QStringLiteral("Arial Cyr"));
    EXPECT_EQ(ws->Cells(9, 1).Font().Size(), 10);
    Range s = ws->Cells(2, 2);
    EXPECT_TRUE(s.Font().Bold());
    EXPECT_FALSE(s.Font().Italic());
    EXPECT_EQ(s.Font().Underline(), xlUnderlineStyleSingle);
    EXPECT_EQ(s.Font().Color(), kAutoColor);  // the theme's text colour
    EXPECT_EQ(s.Interior().ColorIndex(), 15);
    EXPECT_EQ(s.Borders(xlEdgeLeft).Weight(), xlMedium);
    EXPECT_EQ(s.Borders(xlEdgeLeft).ColorIndex(), 3);
    EXPECT_EQ(s.Borders(xlEdgeRight).Weight(), xlThin);
    EXPECT_EQ(s.Borders(xlEdgeTop).LineStyle(), xlDash);
    EXPECT_EQ(s.Borders(xlEdgeBottom).LineStyle(), xlDouble);
    EXPECT_EQ(s.Borders(xlDiagonalDown).Weight(), xlHairline);
    EXPECT_EQ(s.Borders(xlDiagonalUp).LineStyle(), xlNone);
    EXPECT_EQ(s.HorizontalAlignment(), xlCenterAcrossSelection);
    EXPECT_EQ(s.VerticalAlignment(), xlTop);
    EXPECT_EQ(s.Orientation(), -45);
    EXPECT_EQ(s.NumberFormat(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_DOUBLE_EQ(ws->Columns(1).ColumnWidth(), 8.43);
    EXPECT_DOUBLE_EQ(ws->Columns(3).ColumnWidth(), 24.71);
    EXPECT_TRUE(ws->Columns(4).Hidden());
    EXPECT_DOUBLE_EQ(ws->Columns(300).ColumnWidth(), 2.29);
    EXPECT_EQ(ws->Cells(1, 300).NumberFormat(), QStringLiteral("m/d/yy"));  // the column's look
    EXPECT_TRUE(ws->Cells(7, 1).Font().Bold());                             // the row's look
    EXPECT_TRUE(ws->Rows(7).Hidden());
    EXPECT_DOUBLE_EQ(ws->Rows(2).RowHeight(), 20);
    EXPECT_DOUBLE_EQ(ws->Rows(3).RowHeight(), 12.75);
    EXPECT_TRUE(ws->Range("B5:D6").MergeCells());
    const PageSetup& p = ws->PageSetup();
    EXPECT_EQ(p.PaperSize, 8);
    EXPECT_EQ(p.Zoom, 75);
    EXPECT_TRUE(p.CenterHorizontally);
    EXPECT_NEAR(p.HeaderMargin, 14.4, 1e-9);
    EXPECT_EQ(p.PrintTitleRows, QStringLiteral("$5:$5"));
    EXPECT_EQ(p.PrintTitleColumns, QStringLiteral("$A:$B"));
    EXPECT_EQ(p.LeftHeader, QStringLiteral("Слева"));
    EXPECT_EQ(p.CenterHeader, QStringLiteral("В центре"));
    EXPECT_EQ(p.RightFooter, QStringLiteral("Страница &P"));

    // Written back out, the same file reads the same, and the plain look stays the template's
    // font (not the theme's, which a scheme mark would make spreadsheet programs show).
    wb->SaveAs(dir.file("other-again.xlsx"));
    const QByteArray stylesOut = zipPart(dir.file("other-again.xlsx"), "xl/styles.xml");
    const QByteArray firstFont =
        stylesOut.mid(stylesOut.indexOf("<font>"), stylesOut.indexOf("</font>") - stylesOut.indexOf("<font>"));
    EXPECT_TRUE(firstFont.contains("Arial Cyr")) << firstFont.constData();
    EXPECT_FALSE(firstFont.contains("scheme")) << firstFont.constData();
    Application reader;
    expectSameSheet(*ws, *reader.Workbooks().Open(dir.file("other-again.xlsx"))->ActiveSheet());
}

TEST(XlXlsx, BadFilesFailWithTheSpreadsheetError) {
    TempDir dir;
    testutil::writeFile(dir.file("text.xlsx"), "это не книга");
    writeZip(dir.file("noworkbook.xlsx"), {{"hello.txt", "x"}});
    writeZip(dir.file("broken.xlsx"),
             {{"xl/workbook.xml", "<workbook><sheets><sheet name=\"a\" r:id=\"rId1\"/></sheets"},
              {"xl/_rels/workbook.xml.rels", "<Relationships/>"}});
    writeZip(
        dir.file("badref.xlsx"),
        {{"xl/workbook.xml", R"(<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)"},
         {"xl/_rels/workbook.xml.rels",
          R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/></Relationships>)"},
         {"xl/worksheets/sheet1.xml",
          R"(<worksheet><sheetData><row r="1"><c r="A1" t="s"><v>5</v></c></row></sheetData></worksheet>)"}});
    Application app;
    for (const char* name : {"missing.xlsx", "text.xlsx", "noworkbook.xlsx", "broken.xlsx", "badref.xlsx"}) {
        EXPECT_EQ(errorNumber([&] { app.Workbooks().Add(dir.file(name)); }), 1004) << name;
        EXPECT_EQ(errorNumber([&] { app.Workbooks().Open(dir.file(name)); }), 1004) << name;
    }
    EXPECT_EQ(app.Workbooks().Count(), 0);
    // A print goes on in an empty workbook.
    Workbook* wb = app.AddWorkbook(dir.file("broken.xlsx"));
    EXPECT_EQ(wb->SheetCount(), 1);
    EXPECT_EQ(app.ActiveSheet()->Name(), QStringLiteral("Лист1"));
    EXPECT_EQ(app.ActiveSheet()->lastUsedRow(), 0);
}

TEST(XlXlsx, SaveAsAndShow) {
    testutil::TempAppDir appDir;
    // Without "Документы" the prints save into the program folder.
    EXPECT_EQ(OutputFileName(QStringLiteral("Лист нагрузки")),
              QDir::cleanPath(appDir.path()) + QStringLiteral("/Лист нагрузки.xlsx"));
    QDir(appDir.path()).mkpath(QStringLiteral("Документы"));
    const QString first = OutputFileName(QStringLiteral("Лист нагрузки"));
    EXPECT_EQ(first, QDir::cleanPath(appDir.path()) + QStringLiteral("/Документы/Лист нагрузки.xlsx"));

    g_opened.clear();
    shell::setOpenRecorder(&recordOpen);
    Application app;
    Workbook* wb = app.AddWorkbook(QString());
    app.ActiveSheet()->setName(QStringLiteral("Нагрузка"));
    app.Cells(1, 1).setValue(QStringLiteral("'первый"));
    wb->SaveAs(first);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_EQ(OutputFileName(QStringLiteral("Лист нагрузки")),
              QDir::cleanPath(appDir.path()) + QStringLiteral("/Документы/Лист нагрузки (1).xlsx"));
    // A name with the old extension is saved as .xlsx under the first free such name.
    Workbook* wb2 = app.Workbooks().Add();
    wb2->SaveAs(QDir::cleanPath(appDir.path()) + QStringLiteral("/Документы/Лист нагрузки.xls"));
    EXPECT_EQ(wb2->Name(), QStringLiteral("Лист нагрузки (1).xlsx"));
    // A folder that does not exist: error 1004, nothing half-written.
    Workbook* wb3 = app.Workbooks().Add();
    EXPECT_EQ(errorNumber([&] { wb3->SaveAs(appDir.file("нет/такой/папки.xlsx")); }), 1004);
    EXPECT_TRUE(wb3->FullName().isEmpty());
    // Saving over a file that cannot be replaced keeps that file as it was.
    const QString docs = QDir::cleanPath(appDir.path()) + QStringLiteral("/Документы");
    QFile(docs).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool locked = !QFileInfo(docs).isWritable();
    if (locked) {
        EXPECT_EQ(errorNumber([&] { wb3->SaveAs(first); }), 1004);
        QFile(docs).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        Application check;
        EXPECT_EQ(check.Workbooks().Open(first)->ActiveSheet()->Cells(1, 1).Value().toString(),
                  QStringLiteral("первый"));
    }
    QFile(docs).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_EQ(QDir(docs).entryList(QDir::Files).size(), 2);  // no temporary file left behind

    EXPECT_TRUE(g_opened.empty());
    app.setVisible(true);
    ASSERT_EQ(g_opened.size(), 3u);
    EXPECT_EQ(g_opened[0], QFileInfo(first).absoluteFilePath());
    EXPECT_TRUE(g_opened[2].endsWith(QStringLiteral(".xlsx")));  // the unsaved one, from a copy
    EXPECT_TRUE(QFileInfo::exists(g_opened[2]));
    QFile::remove(g_opened[2]);
    app.setVisible(true);
    EXPECT_EQ(g_opened.size(), 3u);  // each workbook is handed over once
    // Without a program for workbooks the user hears which file could not be opened.
    Workbook* wb4 = app.Workbooks().Add();
    const QString fourth = OutputFileName(QStringLiteral("Лист нагрузки"));
    wb4->SaveAs(fourth);
    shell::setOpenResult(false);
    {
        ui::Script s{ui::button(ui::vbOK)};
        app.setVisible(true);
        // The file by its name, and its folder, so that the user can open it by hand.
        const QFileInfo book(fourth);
        EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Не удалось открыть книгу \"") + book.fileName() +
                                            QStringLiteral("\". В системе не найдена программа, которая открывает "
                                                           "файлы, папки и веб-страницы (пакет xdg-utils), или для "
                                                           "этого вида файлов не назначена программа. Файл находится в "
                                                           "папке \"") +
                                            QDir::toNativeSeparators(book.absolutePath()) +
                                            QStringLiteral("\": откройте его оттуда вручную.")});
    }
    shell::setOpenResult(true);
    shell::setOpenRecorder([](const QString&) {});
}

// A workbook never saved is shown from a copy in the temporary folder. When that copy cannot be written, nothing is
// handed to the desktop and no second message follows the caller's own (its save failed too, and it said so): the
// usage log says which book did not come up and why.
TEST(XlXlsx, AnUnsavedBookWhoseCopyCannotBeWrittenIsLoggedNotShown) {
    // A file where the temporary folder should be: no copy can be written under it, whoever runs the test.
    QTemporaryDir dir;
    const QString notFolder = dir.filePath(QStringLiteral("не папка"));
    ASSERT_TRUE(QFile(notFolder).open(QIODevice::WriteOnly));
    const QByteArray tmp = qgetenv("TMPDIR");
    qputenv("TMPDIR", notFolder.toUtf8());
    const auto restore = qScopeGuard([&] {
        if (tmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", tmp);
        shell::setOpenRecorder([](const QString&) {});
        shell::setLogHook(nullptr);
    });
    QStringList logged;
    shell::setLogHook([&](const QString& line) { logged << line; });
    g_opened.clear();
    shell::setOpenRecorder(&recordOpen);
    Application app;
    Workbook* wb = app.Workbooks().Add();
    wb->ActiveSheet()->Cells(1, 1).setValue(QStringLiteral("первый"));
    ui::Script s;
    app.setVisible(true);
    EXPECT_TRUE(s.asked().empty());
    EXPECT_TRUE(g_opened.empty());
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("Книга \"") + wb->Name() + QStringLiteral("\" не показана")))
        << logged[0].toStdString();
}

TEST(XlXlsx, MissingTemplateQuestion) {
    testutil::TempAppDir appDir;
    {
        ui::Script s{ui::button(ui::vbNo)};
        EXPECT_FALSE(ConfirmTemplate(QStringLiteral("Шаблон листа нагрузки"), QStringLiteral("Лист нагрузки")));
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text,
                  QStringLiteral("Шаблон листа нагрузки не найден! Он должен находиться в файле \"Лист нагрузки "
                                 "(шаблон).xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?"));
        EXPECT_EQ(s.asked()[0].style, ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
    }
    ui::Script s{ui::button(ui::vbYes)};
    EXPECT_TRUE(ConfirmTemplate(QStringLiteral("Шаблон справочника"), QStringLiteral("Справочник групп"),
                                ui::vbYesNo + ui::vbExclamation));
    // Yes: the print adds its workbook from the missing template and gets an empty one.
    Application app;
    Workbook* wb = app.AddWorkbook(TemplatePath(QStringLiteral("Справочник групп")));
    EXPECT_EQ(wb->SheetCount(), 1);
}

// Empty rows are no data, however formatted: a sheet with two rows of values under a million formatted empty rows is
// read (values only, as an import reads it) without a cell of the empty rows, and the limit counts the rows of values,
// not their cells: rows of several values up to the limit are read, exactly the limit included, and one more is
// refused.
TEST(XlXlsx, TheRowLimitCountsRowsOfValuesOnly) {
    TempDir dir;
    const QByteArray workbook =
        R"(<workbook xmlns:r="r"><sheets><sheet name="Нагрузка" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels =
        R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/></Relationships>)";
    const QByteArray styles =
        R"(<styleSheet><cellXfs count="2"><xf numFmtId="0"/><xf numFmtId="14"/></cellXfs></styleSheet>)";
    const auto sheetOf = [](int valueRows, int emptyRows, int cellsPerRow = 1) {
        QByteArray x = "<worksheet><sheetData>";
        int r = 0;
        for (int i = 0; i < valueRows; ++i, ++r) {
            x += "<row r=\"" + QByteArray::number(r + 1) + "\">";
            for (int c = 0; c < cellsPerRow; ++c)
                x += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>Группа %2-%3</t></is></c>")
                         .arg(QChar(u'A' + c))
                         .arg(r + 1)
                         .arg(c + 1)
                         .toUtf8();
            x += "</row>";
        }
        for (int i = 0; i < emptyRows; ++i, ++r)
            x += "<row r=\"" + QByteArray::number(r + 1) + "\" s=\"1\" customFormat=\"1\"><c s=\"1\"/></row>";
        return x + "</sheetData></worksheet>";
    };
    const auto book = [&](const QString& name, const QByteArray& sheet) {
        writeZip(dir.file(name), {{"xl/workbook.xml", workbook},
                                  {"xl/_rels/workbook.xml.rels", rels},
                                  {"xl/styles.xml", styles},
                                  {"xl/worksheets/sheet1.xml", sheet}});
        return dir.file(name);
    };
    const QString formatted = book("formatted.xlsx", sheetOf(2, 1000000));
    {
        Application app;
        Workbook wb(&app);
        ReadXlsx(wb, formatted, {qint64(64) * 1024 * 1024, 3, true});
        const Worksheet* ws = wb.ActiveSheet();
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->lastUsedRow(), 2);
        EXPECT_EQ(ws->lastUsedColumn(), 1);
    }
    for (const int rows : {2, 3}) {
        SCOPED_TRACE(testing::Message() << rows << " rows of four values");
        const QString wide = book("wide.xlsx", sheetOf(rows, 10, 4));
        Application app;
        Workbook wb(&app);
        ReadXlsx(wb, wide, {qint64(64) * 1024 * 1024, 3, true});
        const Worksheet* ws = wb.ActiveSheet();
        ASSERT_NE(ws, nullptr);
        EXPECT_EQ(ws->lastUsedRow(), rows);
        EXPECT_EQ(ws->lastUsedColumn(), 4);
        EXPECT_EQ(ws->Cells(rows, 4).Value().toString(), QStringLiteral("Группа %1-4").arg(rows));
    }
    const QString tooMany = book("many.xlsx", sheetOf(4, 10, 4));
    Application app;
    Workbook wb(&app);
    try {
        ReadXlsx(wb, tooMany, {qint64(64) * 1024 * 1024, 3, true});
        ADD_FAILURE() << "four rows of values were read under a limit of three";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 1004);
        EXPECT_TRUE(e.description().endsWith(QStringLiteral("в листе больше 3 строк")))
            << e.description().toStdString();
    }
}

// A book is written under a hidden name only the program makes, and nothing of it is left beside the book; a book
// that cannot be written leaves nothing either.
TEST(XlXlsx, ABookIsWrittenAsideUnderTheProgramsOwnName) {
    TempDir dir;
    Application app;
    Workbook* wb = app.Workbooks().Add();
    wb->ActiveSheet()->Cells(1, 1).setValue(QStringLiteral("Итоги"));
    const QString path = dir.file("Итоги.xlsx");
    EXPECT_EQ(ownfiles::TempPath(path, ownfiles::Kind::Workbook),
              dir.file(".~raspisanie." + QString::number(QCoreApplication::applicationPid()) + u'@' +
                       ownfiles::MachineTag() + ".Итоги.xlsx.tmp"));
    WriteXlsx(*wb, path);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Итоги.xlsx"});
}

// A sheet whose entry declares a few bytes but unpacks to more than the limit (a crafted or damaged book) is stopped
// at the limit by the bytes really unpacked, with the message a declared size over the limit gets; before, it was
// read to its real end, however far that was. A part read whole that unpacks past its declared size is damaged.
TEST(XlXlsx, APartThatLiesAboutItsSizeIsStoppedAtTheLimit) {
    TempDir dir;
    const QByteArray workbook = R"(<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels =
        R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/></Relationships>)";
    const QByteArray big = "<worksheet><sheetData>" + QByteArray(3 << 20, ' ') + "</sheetData></worksheet>";
    // Whole as far as it declares: the lie shows only in what follows.
    const QByteArray strings = "<sst/>" + QByteArray(3 << 20, ' ');
    // Each entry's unpacked size, in its local header and in the central directory, made to say 2000 bytes.
    const auto declare2000 = [](QByteArray zip, const QByteArray& name) {
        for (const auto& [signature, sizeAt, nameLengthAt, nameAt] :
             {std::tuple{QByteArray("PK\x03\x04"), 22, 26, 30}, std::tuple{QByteArray("PK\x01\x02"), 24, 28, 46}}) {
            for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
                const int length = quint8(zip[at + nameLengthAt]) | quint8(zip[at + nameLengthAt + 1]) << 8;
                if (zip.mid(at + nameAt, length) != name) continue;
                const char size[4] = {char(2000 & 0xff), char(2000 >> 8), 0, 0};
                zip.replace(at + sizeAt, 4, size, 4);
            }
        }
        return zip;
    };
    const struct {
        const char* name;
        QByteArray part;
        QByteArray bytes;
        const char* why;
    } cases[] = {
        {"sheet.xlsx", "xl/worksheets/sheet1.xml", big, "часть xl/worksheets/sheet1.xml больше 1 МБ"},
        {"strings.xlsx", "xl/sharedStrings.xml", strings, "часть xl/sharedStrings.xml повреждена"},
        // Past its declared size but well under the limit: only the count against the declared size sees it.
        {"strings-small.xlsx", "xl/sharedStrings.xml", "<sst/>" + QByteArray(100 << 10, ' '),
         "часть xl/sharedStrings.xml повреждена"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(c.name);
        std::vector<std::pair<const char*, QByteArray>> parts = {{"xl/workbook.xml", workbook},
                                                                 {"xl/_rels/workbook.xml.rels", rels},
                                                                 {"xl/worksheets/sheet1.xml", "<worksheet/>"}};
        for (auto& p : parts)
            if (c.part == p.first) p.second = c.bytes;
        if (c.part == "xl/sharedStrings.xml") parts.push_back({"xl/sharedStrings.xml", c.bytes});
        writeZip(path, parts);
        const QByteArray crafted = declare2000(testutil::readFile(path), c.part);
        ASSERT_NE(crafted, testutil::readFile(path));
        testutil::writeFile(path, crafted);
        ASSERT_LT(crafted.size(), 64 << 10);
        Application app;
        Workbook wb(&app);
        try {
            ReadXlsx(wb, path, {qint64(1) << 20, 1000, true});
            ADD_FAILURE() << "a part unpacking past the 2000 bytes it declares was read (limit 1 MB)";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), 1004);
            EXPECT_TRUE(e.description().endsWith(QString::fromUtf8(c.why))) << e.description().toStdString();
        }
    }
}

// A part larger than the limit as its entry honestly says, and a part packed in a way this program cannot unpack:
// the reading stops with the spreadsheet error naming the part, whichever part it is.
TEST(XlXlsx, PartsTooLargeOrPackedUnreadablyAreNamed) {
    TempDir dir;
    const QByteArray workbook = R"(<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels =
        R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/></Relationships>)";
    // Each entry's compression method, in its local header and in the central directory, made one no reader knows.
    const auto unknownMethod = [](QByteArray zip, const QByteArray& name) {
        for (const auto& [signature, methodAt, nameLengthAt, nameAt] :
             {std::tuple{QByteArray("PK\x03\x04"), 8, 26, 30}, std::tuple{QByteArray("PK\x01\x02"), 10, 28, 46}}) {
            for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
                const int length = quint8(zip[at + nameLengthAt]) | quint8(zip[at + nameLengthAt + 1]) << 8;
                if (zip.mid(at + nameAt, length) != name) continue;
                zip[at + methodAt] = char(80);
                zip[at + methodAt + 1] = 0;
            }
        }
        return zip;
    };
    const struct {
        const char* name;
        QByteArray part;
        QByteArray strings;  // the shared strings part, when the file has one
        bool repack;
        const char* why;
    } cases[] = {
        {"big-strings.xlsx", "xl/sharedStrings.xml", "<sst/>" + QByteArray(3 << 20, ' '), false,
         "часть xl/sharedStrings.xml больше 1 МБ"},
        {"packed-strings.xlsx", "xl/sharedStrings.xml", "<sst/>", true, "часть xl/sharedStrings.xml не читается"},
        {"packed-sheet.xlsx", "xl/worksheets/sheet1.xml", {}, true, "часть xl/worksheets/sheet1.xml не читается"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(c.name);
        std::vector<std::pair<const char*, QByteArray>> parts = {{"xl/workbook.xml", workbook},
                                                                 {"xl/_rels/workbook.xml.rels", rels},
                                                                 {"xl/worksheets/sheet1.xml", "<worksheet/>"}};
        if (!c.strings.isEmpty()) parts.push_back({"xl/sharedStrings.xml", c.strings});
        writeZip(path, parts);
        if (c.repack) {
            const QByteArray crafted = unknownMethod(testutil::readFile(path), c.part);
            ASSERT_NE(crafted, testutil::readFile(path));
            testutil::writeFile(path, crafted);
        }
        Application app;
        Workbook wb(&app);
        try {
            ReadXlsx(wb, path, {qint64(1) << 20, 1000, true});
            ADD_FAILURE() << "the workbook was read";
        } catch (const vb::RuntimeError& e) {
            EXPECT_EQ(e.number(), 1004);
            EXPECT_TRUE(e.description().endsWith(QString::fromUtf8(c.why))) << e.description().toStdString();
        }
    }
}

// Another writer's less common forms: theme colours with tints, indexed and system colours, rich inline texts,
// ISO dates, the other underlines and alignments, elements the reader passes over, fit-to-page settings, and
// references to formats the file does not have (the plain look).
TEST(XlXlsx, ReadsThemesTintsRichInlineTextsAndIsoDates) {
    TempDir dir;
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="Темы" sheetId="1" r:id="rId1"/></sheets>
<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="5">'Нет'!$1:$1</definedName>
<definedName name="_xlnm.Print_Titles" localSheetId="0">'Темы'!$2:$3,</definedName>
<definedName name="_xlnm.Print_Titles">'Темы'!$A:$A</definedName></definedNames>
</workbook>)";
    const QByteArray rels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>
<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme" Target="theme/theme1.xml"/>
<Relationship Id="rId4" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink" Target="http://example.org/" TargetMode="External"/>
</Relationships>)";
    const QByteArray theme = R"(<?xml version="1.0" encoding="UTF-8"?>
<a:theme xmlns:a="http://schemas.openxmlformats.org/drawingml/2006/main"><a:themeElements><a:clrScheme name="x">
<a:dk1><a:sysClr val="windowText" lastClr="101010"/></a:dk1><a:lt1><a:sysClr val="window"/></a:lt1>
<a:dk2><a:srgbClr val="203040"/></a:dk2><a:lt2><a:srgbClr val="EEEEEE"/></a:lt2>
<a:accent1><a:srgbClr val="C86432"/></a:accent1></a:clrScheme>
<a:fontScheme name="y"><a:majorFont><a:srgbClr val="FF0000"/></a:majorFont></a:fontScheme></a:themeElements></a:theme>)";
    const QByteArray styles = R"(<?xml version="1.0" encoding="UTF-8"?>
<styleSheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<fonts count="6"><font><sz val="10"/><name val="Arial"/></font>
<font><u val="double"/><sz val="10"/><color theme="4" tint="0.5"/><name val="Arial"/></font>
<font><u val="singleAccounting"/><strike/><sz val="10"/><color theme="3" tint="-0.5"/><name val="Arial"/></font>
<font><u val="doubleAccounting"/><sz val="10"/><color theme="99"/><rFont val="Times"/></font>
<font><u val="none"/><sz val="10"/><color indexed="2"/><name val="Arial"/></font>
<font><sz val="10"/><color indexed="64"/><name val="Arial"/></font></fonts>
<fills count="3"><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>
<fill><gradientFill degree="90"><stop position="0"><color rgb="FFFF0000"/></stop></gradientFill></fill></fills>
<borders count="2"><border><left/><right/><top/><bottom/><diagonal/></border>
<border diagonalUp="1"><left/><right/><top/><bottom/><diagonal style="thin"><color theme="1"/></diagonal><vertical style="thin"/></border></borders>
<cellXfs count="7"><xf fontId="0" fillId="0" borderId="0"/>
<xf fontId="1" fillId="2" borderId="1"><alignment horizontal="fill" vertical="justify" shrinkToFit="1" indent="2"/></xf>
<xf fontId="2"><alignment horizontal="justify" vertical="distributed" textRotation="255"/></xf>
<xf fontId="3"><alignment horizontal="distributed"/><protection locked="0"/></xf>
<xf fontId="4"><alignment horizontal="left" vertical="bottom"/></xf>
<xf fontId="5" numFmtId="22"/>
<xf fontId="42" fillId="42" borderId="42"/></cellXfs>
<dxfs count="0"/>
</styleSheet>)";
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">
<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>
<sheetFormatPr customHeight="true"/>
<cols><col min="3" max="3" width="0" hidden="1"/></cols>
<sheetData>
<row r="1"><c r="A1" t="inlineStr" s="1"><is><r><rPr><b/></rPr><t>Пре</t></r><r><t>подаватель</t></r><rPh><t>x</t></rPh></is></c>
<c r="B1" t="d" s="5"><v>2024-09-01T10:30:00</v></c><c r="C1" t="d"><v>вчера</v></c><c r="D1" t="b"><v>true</v></c>
<c r="E1" s="2"><v>не число</v></c><c r="F1" s="3" t="str"><v></v></c><c r="G1" s="4"><v>1.5</v></c><c r="H1" s="6"><v>7</v></c>
<c r="I1" t="inlineStr"><is></is></c></row>
</sheetData>
<pageSetup fitToWidth="2" fitToHeight="0" orientation="landscape"/>
</worksheet>)";
    writeZip(dir.file("themes.xlsx"), {{"xl/workbook.xml", workbook},
                                       {"xl/_rels/workbook.xml.rels", rels},
                                       {"xl/styles.xml", styles},
                                       {"xl/theme/theme1.xml", theme},
                                       {"xl/worksheets/sheet1.xml", sheet}});
    Application app;
    Worksheet* ws = app.Workbooks().Open(dir.file("themes.xlsx"))->ActiveSheet();
    Range a = ws->Cells(1, 1);
    EXPECT_EQ(a.Text(), QStringLiteral("Преподаватель"));
    EXPECT_EQ(a.Font().Underline(), xlUnderlineStyleDouble);
    EXPECT_EQ(a.Font().Color(), 0x99B2E4);  // accent 1 (0x3264C8 as 0xBBGGRR) half way to white
    EXPECT_EQ(a.Interior().Pattern(), xlPatternNone);  // a gradient is no pattern this model keeps
    EXPECT_EQ(a.HorizontalAlignment(), xlFill);
    EXPECT_EQ(a.VerticalAlignment(), xlJustify);
    EXPECT_TRUE(a.ShrinkToFit());
    EXPECT_EQ(a.IndentLevel(), 2);
    EXPECT_EQ(a.Borders(xlDiagonalUp).LineStyle(), xlContinuous);
    EXPECT_EQ(a.Borders(xlDiagonalUp).Color(), 0x101010);  // the text colour the file gives the system's
    EXPECT_EQ(a.Borders(xlDiagonalDown).LineStyle(), xlNone);
    EXPECT_EQ(ws->Cells(1, 2).Value().toDateTime(), QDateTime(QDate(2024, 9, 1), QTime(10, 30)));
    EXPECT_EQ(ws->Cells(1, 2).Font().Color(), kAutoColor);  // the system's colour
    EXPECT_EQ(ws->Cells(1, 3).Text(), QStringLiteral("вчера"));
    EXPECT_EQ(ws->Cells(1, 4).Value(), QVariant(true));
    Range e = ws->Cells(1, 5);
    EXPECT_FALSE(e.Value().isValid());  // a number that is none is no value; the look stays
    EXPECT_EQ(e.Font().Underline(), xlUnderlineStyleSingleAccounting);
    EXPECT_TRUE(e.Font().Strikethrough());
    EXPECT_EQ(e.Font().Color(), 0x201810);  // dark 2 (0x403020) half way to black
    EXPECT_EQ(e.HorizontalAlignment(), xlJustify);
    EXPECT_EQ(e.VerticalAlignment(), xlDistributed);
    EXPECT_EQ(e.Orientation(), xlVertical);
    Range f = ws->Cells(1, 6);
    EXPECT_FALSE(f.Value().isValid());
    EXPECT_EQ(f.Font().Underline(), xlUnderlineStyleDoubleAccounting);
    EXPECT_EQ(f.Font().Name(), QStringLiteral("Times"));
    EXPECT_EQ(f.Font().Color(), kAutoColor);  // no such theme colour
    EXPECT_EQ(f.HorizontalAlignment(), xlDistributed);
    Range g = ws->Cells(1, 7);
    EXPECT_EQ(g.Font().Underline(), xlUnderlineStyleNone);
    EXPECT_EQ(g.Font().ColorIndex(), 3);  // indexed 2 is the palette's third colour
    EXPECT_EQ(g.HorizontalAlignment(), xlLeft);
    EXPECT_EQ(g.VerticalAlignment(), xlBottom);
    // A format that names a font, fill and border the file does not have has none of them.
    EXPECT_FALSE(ws->Cells(1, 8).Font().Bold());
    EXPECT_EQ(ws->Cells(1, 8).Interior().Pattern(), xlPatternNone);
    EXPECT_EQ(ws->Cells(1, 8).Borders(xlEdgeTop).LineStyle(), xlNone);
    EXPECT_EQ(ws->Cells(1, 8).Value(), QVariant(7.0));
    EXPECT_FALSE(ws->Cells(1, 9).Value().isValid());
    EXPECT_TRUE(ws->Columns(3).Hidden());
    EXPECT_DOUBLE_EQ(ws->Rows(5).RowHeight(), 15);
    EXPECT_TRUE(ws->standardHeightSet);
    const PageSetup& p = ws->PageSetup();
    EXPECT_EQ(p.Zoom, 0);
    EXPECT_EQ(p.FitToPagesWide, 2);
    EXPECT_EQ(p.FitToPagesTall, 0);
    EXPECT_EQ(p.Orientation, xlLandscape);
    // Titles of a sheet the book does not have, and titles of no sheet, are passed over.
    EXPECT_EQ(p.PrintTitleRows, QStringLiteral("$2:$3"));
    EXPECT_TRUE(p.PrintTitleColumns.isEmpty());
}

// A damaged sheet fails with the reason in the message, and nothing of it is kept.
TEST(XlXlsx, DamagedSheetsSayWhatIsWrong) {
    TempDir dir;
    const QByteArray rels = R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/></Relationships>)";
    auto book = [](const char* sheets) {
        return QByteArray(R"(<workbook xmlns:r="r"><sheets>)") + sheets + "</sheets></workbook>";
    };
    auto sheet = [](const char* data) {
        return QByteArray("<worksheet><sheetData>") + data + "</sheetData></worksheet>";
    };
    const QByteArray one = book(R"(<sheet name="a" r:id="rId1"/>)");
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> parts;
        QString why;
    };
    const Case cases[] = {
        {"nosheets", {{"xl/workbook.xml", book("")}, {"xl/_rels/workbook.xml.rels", rels}},
         QStringLiteral("в книге нет листов")},
        {"norel", {{"xl/workbook.xml", book(R"(<sheet name="б" r:id="rId7"/>)")}, {"xl/_rels/workbook.xml.rels", rels}},
         QStringLiteral("нет листа \"б\"")},
        {"nopart", {{"xl/workbook.xml", one}, {"xl/_rels/workbook.xml.rels", rels}},
         QStringLiteral("нет части xl/worksheets/sheet1.xml")},
        {"row0",
         {{"xl/workbook.xml", one},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/worksheets/sheet1.xml", sheet(R"(<row r="0"><c><v>1</v></c></row>)")}},
         QStringLiteral("неверный номер строки")},
        {"badcell",
         {{"xl/workbook.xml", one},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/worksheets/sheet1.xml", sheet(R"(<row r="1"><c r="1A"><v>1</v></c></row>)")}},
         QStringLiteral("неверный адрес ячейки")},
        {"farcell",
         {{"xl/workbook.xml", one},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/worksheets/sheet1.xml", sheet(R"(<row r="1"><c r="XFE1"><v>1</v></c></row>)")}},
         QStringLiteral("неверный адрес ячейки")},
        {"badstring",
         {{"xl/workbook.xml", one},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/worksheets/sheet1.xml", sheet(R"(<row r="1"><c r="A1" t="s"><v>-1</v></c></row>)")}},
         QStringLiteral("неверная ссылка на строку")},
        {"stringpastend",
         {{"xl/workbook.xml", one},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/worksheets/sheet1.xml", sheet(R"(<row r="1"><c r="A1" t="s"><v>0</v></c></row>)")}},
         QStringLiteral("неверная ссылка на строку")},
        {"stringnonumber",
         {{"xl/workbook.xml", one},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/worksheets/sheet1.xml", sheet(R"(<row r="1"><c r="A1" t="s"><v>первая</v></c></row>)")}},
         QStringLiteral("неверная ссылка на строку")},
        {"rowpastend",
         {{"xl/workbook.xml", one},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/worksheets/sheet1.xml", sheet(R"(<row r="1048577"><c><v>1</v></c></row>)")}},
         QStringLiteral("неверный номер строки")},
        {"cellpastlastrow",
         {{"xl/workbook.xml", one},
          {"xl/_rels/workbook.xml.rels", rels},
          {"xl/worksheets/sheet1.xml", sheet(R"(<row r="1"><c r="A1048577"><v>1</v></c></row>)")}},
         QStringLiteral("неверный адрес ячейки")},
    };
    for (const Case& c : cases) {
        const QString file = dir.file(QString::fromLatin1(c.name) + QStringLiteral(".xlsx"));
        writeZip(file, c.parts);
        Application app;
        const auto [number, message] = xltest::RefusalOf([&] { app.Workbooks().Open(file); });
        EXPECT_EQ(number, 1004) << c.name;
        EXPECT_EQ(message, QStringLiteral("Не удаётся прочитать книгу \"%1\": %2").arg(file, c.why)) << c.name;
        EXPECT_EQ(app.Workbooks().Count(), 0) << c.name;
    }
}

// The settings the sample leaves out come back too: the sheet's standard width and height, a fill pattern
// with both its colours, shrinking, a diagonal on both ways, vertical centring, printed gridlines, page
// breaks, a text longer than a cell holds (cut to the 32767 characters the format keeps).
TEST(XlXlsx, RoundTripOfTheRarerSettings) {
    TempDir dir;
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->Rows(1).setColumnWidth(12);  // whole rows: the sheet's standard width
    ws->Columns(2).setColumnWidth(20);
    ws->Columns(1).setRowHeight(18);  // whole columns: the sheet's standard height
    ws->Rows(3).setRowHeight(40);
    ws->Cells(1, 1).setValue(QStringLiteral("узор"));
    ws->Cells(1, 1).Interior().setColorIndex(6);
    ws->Cells(1, 1).Interior().setPattern(9);
    Style s = ws->Cells(1, 1).style();
    ws->Cells(2, 1).setShrinkToFit(true);
    ws->Cells(2, 1).setValue(QStringLiteral("сжатый текст"));
    ws->Cells(2, 2).Borders(xlDiagonalDown).setLineStyle(xlDash);
    ws->Cells(2, 2).Borders(xlDiagonalUp).setLineStyle(xlDash);
    ws->Cells(4, 3).setValue(QString(40000, u'ж'));
    ws->Cells(5, 3).setValue(QStringLiteral("'=A1"));
    ws->Cells(6, 5).setVerticalAlignment(xlDistributed);
    ws->Cells(6, 6).setHorizontalAlignment(xlFill);
    ws->Cells(6, 7).setHorizontalAlignment(xlJustify);
    ws->Cells(6, 8).setHorizontalAlignment(xlDistributed);
    ws->Cells(6, 9).setVerticalAlignment(xlJustify);
    ws->Cells(6, 9).setVerticalAlignment(xlTop);
    ws->Cells(6, 5).setValue(1);
    PageSetup& p = ws->PageSetup();
    p.CenterVertically = true;
    p.PrintGridlines = true;
    p.PaperSize = 8;
    p.Zoom = 70;
    wb->SaveAs(dir.file("rare.xlsx"));

    Application reader;
    Worksheet* back = reader.Workbooks().Open(dir.file("rare.xlsx"))->ActiveSheet();
    ws->Cells(4, 3).setValue(QString(32767, u'ж'));  // what the file holds of it
    expectSameSheet(*ws, *back);
    EXPECT_EQ(back->Cells(1, 1).style().pattern, s.pattern);
    EXPECT_EQ(back->Cells(1, 1).style().fgColor, s.fgColor);
    EXPECT_TRUE(back->Cells(2, 1).ShrinkToFit());
    EXPECT_EQ(back->Cells(2, 2).Borders(xlDiagonalUp).LineStyle(), xlDash);
    EXPECT_EQ(back->Cells(2, 2).Borders(xlDiagonalDown).LineStyle(), xlDash);
    EXPECT_EQ(back->Cells(4, 3).Text().size(), 32767);
    EXPECT_EQ(back->Cells(5, 3).Text(), QStringLiteral("=A1"));
    EXPECT_DOUBLE_EQ(back->Columns(300).ColumnWidth(), 12);
    EXPECT_DOUBLE_EQ(back->Columns(2).ColumnWidth(), 20);
    EXPECT_DOUBLE_EQ(back->Rows(700).RowHeight(), 18);
    EXPECT_DOUBLE_EQ(back->Rows(3).RowHeight(), 40);
    EXPECT_TRUE(back->PageSetup().CenterVertically);
    EXPECT_TRUE(back->PageSetup().PrintGridlines);
    EXPECT_EQ(back->PageSetup().PaperSize, 8);
    EXPECT_EQ(back->PageSetup().Zoom, 70);
}

// Saving where no workbook can be, and reaching sheets and books that are not there, fail with the
// spreadsheet's numbers and say why.
TEST(XlXlsx, SavingAndReachingWhatIsNotThere) {
    TempDir dir;
    Application app;
    EXPECT_EQ(errorNumber([&] { app.ActiveSheet(); }), 91);
    Workbook* wb = app.Workbooks().Add();
    EXPECT_TRUE(wb->Name().startsWith(QStringLiteral("Книга")));
    struct Case {
        const char* what;
        std::function<void()> f;
        int number;
        QString message;
    };
    QDir(dir.path()).mkdir(QStringLiteral("папка.xlsx"));
    const Case cases[] = {
        {"no file name", [&] { wb->SaveAs(QString()); }, 1004, QStringLiteral("Не задано имя файла")},
        {"the root folder alone", [&] { wb->SaveAs(QStringLiteral("/")); }, 1004, QStringLiteral("Не задано имя файла")},
        {"a folder", [&] { wb->SaveAs(dir.file("папка.xlsx")); }, 1004,
         QStringLiteral("\"%1\" - это папка").arg(dir.file("папка.xlsx"))},
        {"no folder", [&] { wb->SaveAs(dir.file("нет/книга.xlsx")); }, 1004,
         QStringLiteral("Нет папки \"%1\" для сохранения книги").arg(dir.file("нет"))},
        {"sheet 0", [&] { wb->Worksheets(0); }, 9, QStringLiteral("Нет листа с номером 0")},
        {"sheet 2 of 1", [&] { wb->Sheets(2); }, 9, QStringLiteral("Нет листа с номером 2")},
        {"sheet by a name not there", [&] { wb->Sheets(QStringLiteral("Итоги")); }, 9,
         QStringLiteral("Нет листа \"Итоги\"")},
        {"paste of no kind", [&] {
             wb->ActiveSheet()->Cells(1, 1).Copy();
             wb->ActiveSheet()->Cells(2, 2).PasteSpecial(12345);
         },
         1004, QStringLiteral("Недопустимый вид вставки")},
    };
    for (const Case& c : cases) {
        const auto [number, message] = xltest::RefusalOf(c.f);
        EXPECT_EQ(number, c.number) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
    }
    EXPECT_TRUE(wb->FullName().isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
    // A sheet is found by its name in any case; a copy of it is named after it.
    EXPECT_EQ(wb->Sheets(QStringLiteral("лист1")), wb->ActiveSheet());
    Worksheet* copy = wb->ActiveSheet()->Copy();
    EXPECT_EQ(copy->Name(), QStringLiteral("Лист1 (2)"));
    EXPECT_EQ(wb->Sheets(1)->Copy(wb->Sheets(1))->Name(), QStringLiteral("Лист1 (3)"));
    EXPECT_EQ(wb->Sheets(2)->Name(), QStringLiteral("Лист1 (3)"));
    // A sheet added after the first takes the first free number.
    EXPECT_EQ(wb->AddSheet(wb->Sheets(1))->Name(), QStringLiteral("Лист4"));
}

// Cells copied from one workbook into another keep their looks: the looks come over into the other
// book's own list; whole columns bring their widths and looks.
TEST(XlXlsx, CopiesBetweenWorkbooksKeepTheirLooks) {
    Application app;
    Worksheet* from = app.Workbooks().Add()->ActiveSheet();
    Worksheet* to = app.Workbooks().Add()->ActiveSheet();
    from->Cells(1, 1).setValue(QStringLiteral("жирный"));
    from->Cells(1, 1).Font().setBold(true);
    from->Cells(2, 1).Interior().setColorIndex(6);
    from->Columns(3).setColumnWidth(25);
    from->Columns(3).Font().setItalic(true);
    from->Cells(4, 3).setValue(QStringLiteral("курсив"));
    from->Range(QStringLiteral("A1:B2")).Copy(to->Cells(5, 5));
    EXPECT_EQ(to->Cells(5, 5).Text(), QStringLiteral("жирный"));
    EXPECT_TRUE(to->Cells(5, 5).Font().Bold());
    EXPECT_EQ(to->Cells(6, 5).Interior().ColorIndex(), 6);
    from->Columns(3).Copy();
    to->Cells(9, 2).PasteSpecial(xlPasteFormats);  // whole columns land on whole columns
    EXPECT_DOUBLE_EQ(to->Columns(2).ColumnWidth(), 25);
    EXPECT_TRUE(to->Cells(100, 2).Font().Italic());
    EXPECT_FALSE(to->Cells(4, 2).Value().isValid());  // formats only
    EXPECT_EQ(to->Selection().Address(), QStringLiteral("B:B"));
    EXPECT_NE(from->Parent(), to->Parent());
}

// A workbook LibreOffice wrote (lo-looks.xlsx is lo-looks.fods converted by
// `soffice --headless --convert-to xlsx lo-looks.fods`): its values, looks, merges and sizes read as made.
TEST(XlXlsx, ReadsAWorkbookLibreOfficeWrote) {
    Application app;
    Workbook* wb = app.Workbooks().Open(testutil::fixturesDir() + QStringLiteral("/xl/lo-looks.xlsx"));
    Worksheet* ws = wb->ActiveSheet();
    EXPECT_EQ(ws->Name(), QStringLiteral("Образец"));
    Range a = ws->Cells(1, 1);
    EXPECT_EQ(a.Text(), QStringLiteral("Заголовок"));
    EXPECT_EQ(a.Font().Name(), QStringLiteral("Times New Roman"));
    EXPECT_EQ(a.Font().Size(), 14);
    EXPECT_TRUE(a.Font().Bold());
    EXPECT_TRUE(a.Font().Italic());
    EXPECT_EQ(a.Font().Underline(), xlUnderlineStyleDouble);
    EXPECT_EQ(a.Font().Color(), 0xFF0000);  // blue as 0xBBGGRR
    EXPECT_EQ(a.Interior().Color(), 0x00FFFF);  // yellow
    EXPECT_EQ(a.Interior().Pattern(), xlPatternSolid);
    for (const int i : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) {
        EXPECT_EQ(a.Borders(i).LineStyle(), xlContinuous) << i;
        EXPECT_EQ(a.Borders(i).Color(), 0x0000FF) << i;  // red
    }
    EXPECT_EQ(a.HorizontalAlignment(), xlCenter);
    EXPECT_EQ(a.VerticalAlignment(), xlCenter);
    EXPECT_TRUE(a.WrapText());
    Range b = ws->Cells(1, 2);
    EXPECT_EQ(b.Value().toDateTime().date(), QDate(2024, 9, 1));
    EXPECT_EQ(b.Text(), QStringLiteral("01.09.2024"));
    EXPECT_TRUE(b.Font().Strikethrough());
    EXPECT_EQ(b.HorizontalAlignment(), xlRight);
    EXPECT_EQ(ws->Cells(1, 3).Value(), QVariant(2.5));
    EXPECT_EQ(ws->Cells(2, 1).Value(), QVariant(true));
    EXPECT_EQ(ws->Cells(2, 2).Text(), QStringLiteral("объединённая"));
    EXPECT_TRUE(ws->Range(QStringLiteral("B2:C2")).MergeCells());
    EXPECT_NEAR(ws->Rows(1).RowHeight(), 28.35, 0.01);  // 1 cm
    EXPECT_GT(ws->Columns(1).ColumnWidth(), 1.9 * ws->Columns(2).ColumnWidth());  // 5 cm and 2.5 cm
    EXPECT_DOUBLE_EQ(ws->Columns(2).ColumnWidth(), ws->Columns(3).ColumnWidth());
    EXPECT_EQ(ws->lastUsedRow(), 2);
    EXPECT_EQ(ws->lastUsedColumn(), 3);
}

// Forms no writer should produce but a hand-edited or half-broken file may hold are read as the nearest sound
// thing: a colour that is no colour or names no theme colour is automatic, an unknown underline or pattern is
// none, a diagonal line without a direction is no diagonal, a cell outside any row is on the first row, a
// "_x" form that is not one stays as written, a trailing "&" of a header is kept, a format with negative numbers
// of its font, fill and border has none of them.
TEST(XlXlsx, OddFormsReadAsTheNearestSoundThing) {
    TempDir dir;
    const QByteArray workbook = R"(<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/></sheets>
<definedNames><definedName name="Print_Area" localSheetId="0">'a'!$A$1:$C$3</definedName></definedNames></workbook>)";
    const QByteArray rels = R"(<Relationships>
<Relationship Id="rId1" Target=".//worksheets/./sheet1.xml" Type="x/worksheet"/>
<Relationship Id="rId2" Target="styles.xml" Type="x/styles"/>
<Relationship Id="rId3" Target="sharedStrings.xml" Type="x/sharedStrings"/></Relationships>)";
    const QByteArray styles = R"(<styleSheet>
<colors><indexedColors><rgbColor rgb="FF000000"/></indexedColors></colors><tableStyles count="0"/>
<fonts><font><sz val="10"/><name val="Arial"/></font>
<font><u val="wavy"/><sz val="10"/><color rgb="zzzzzz"/><name val="Arial"/></font>
<font><sz val="10"/><color theme="4"/><name val="Arial"/></font>
<font><sz val="10"/><color theme="-1"/><name val="Arial"/></font></fonts>
<fills><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>
<fill><patternFill patternType="zigzag"><fgColor rgb="FFFF0000"/></patternFill></fill></fills>
<borders><border><left/><right/><top/><bottom/><diagonal/></border>
<border><left style="thin"><shade/><color indexed="10"/></left><diagonal style="thick"/></border></borders>
<cellXfs><xf fontId="0"/><xf fontId="1" fillId="2" borderId="1"/><xf fontId="2"/><xf fontId="3"/>
<xf fontId="-1" fillId="-1" borderId="-1"/></cellXfs>
<extLst><ext uri="x"/></extLst></styleSheet>)";
    const QByteArray shared = R"(<sst><si><t></t></si><si><t>_xZZZZ_ и _x41</t></si></sst>)";
    const QByteArray sheet = R"(<worksheet><sheetData>
<c><v>5</v></c>
<row r="2" hidden="1" ht="30"><c r="A2" s="1" t="s"><v>0</v></c><c r="B2" s="2" t="s"><v>1</v></c>
<c r="C2" s="3" t="b"><v>false</v></c><c r="D2" s="4"><v></v></c><c r="E2" t="n"><v></v></c></row>
</sheetData>
<cols><col min="6" max="6" width="0.5" customWidth="1"/><col min="7" max="7" width="5" hidden="1"/></cols>
<headerFooter><oddHeader>&amp;LИтого &amp;</oddHeader></headerFooter></worksheet>)";
    writeZip(dir.file("odd.xlsx"), {{"xl/workbook.xml", workbook},
                                    {"xl/_rels/workbook.xml.rels", rels},
                                    {"xl/styles.xml", styles},
                                    {"xl/sharedStrings.xml", shared},
                                    {"xl/worksheets/sheet1.xml", sheet}});
    Application app;
    Worksheet* ws = app.Workbooks().Open(dir.file("odd.xlsx"))->ActiveSheet();
    EXPECT_EQ(ws->Cells(1, 1).Value(), QVariant(5.0));
    Range a = ws->Cells(2, 1);
    EXPECT_FALSE(a.Value().isValid());  // the empty shared text is no value; the look stays
    EXPECT_EQ(a.Font().Underline(), xlUnderlineStyleNone);
    EXPECT_EQ(a.Font().Color(), kAutoColor);
    EXPECT_EQ(a.Interior().Pattern(), xlPatternNone);
    EXPECT_EQ(a.Borders(xlEdgeLeft).ColorIndex(), 3);
    EXPECT_EQ(a.Borders(xlDiagonalDown).LineStyle(), xlNone);
    EXPECT_EQ(a.Borders(xlDiagonalUp).LineStyle(), xlNone);
    EXPECT_EQ(ws->Cells(2, 2).Text(), QStringLiteral("_xZZZZ_ и _x41"));
    EXPECT_EQ(ws->Cells(2, 2).Font().Color(), 0xBD814F);  // the plain accent 1 (0x4F81BD as 0xBBGGRR)
    EXPECT_EQ(ws->Cells(2, 3).Value(), QVariant(false));
    EXPECT_EQ(ws->Cells(2, 3).Font().Color(), kAutoColor);
    EXPECT_FALSE(ws->Cells(2, 4).Value().isValid());
    EXPECT_EQ(ws->Cells(2, 4).Borders(xlEdgeLeft).LineStyle(), xlNone);
    EXPECT_FALSE(ws->Cells(2, 5).Value().isValid());
    EXPECT_TRUE(ws->Rows(2).Hidden());
    EXPECT_DOUBLE_EQ(ws->Rows(2).RowHeight(), 0);  // hidden; its height without a custom mark is not its own
    EXPECT_DOUBLE_EQ(ws->Columns(6).ColumnWidth(), 0.25);
    EXPECT_TRUE(ws->Columns(7).Hidden());
    EXPECT_EQ(ws->PageSetup().LeftHeader, QStringLiteral("Итого &"));
    EXPECT_TRUE(ws->PageSetup().PrintTitleRows.isEmpty());
}

// A part whose bytes no longer match the check sum its entry keeps is damaged, whichever part it is.
TEST(XlXlsx, APartThatFailsItsCheckSumIsDamaged) {
    TempDir dir;
    const QByteArray workbook = R"(<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels =
        R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/></Relationships>)";
    const QByteArray sheet = R"(<worksheet><sheetData><row r="1"><c r="A1"><v>111</v></c></row></sheetData></worksheet>)";
    for (const char* damaged : {"xl/workbook.xml", "xl/worksheets/sheet1.xml"}) {
        SCOPED_TRACE(damaged);
        const QString path = dir.file(QStringLiteral("crc.xlsx"));
        int err = 0;
        zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        ASSERT_NE(z, nullptr);
        for (const auto& [name, data] : {std::pair{"xl/workbook.xml", &workbook},
                                         std::pair{"xl/_rels/workbook.xml.rels", &rels},
                                         std::pair{"xl/worksheets/sheet1.xml", &sheet}}) {
            const zip_int64_t i =
                zip_file_add(z, name, zip_source_buffer(z, data->constData(), data->size(), 0), ZIP_FL_ENC_UTF_8);
            ASSERT_GE(i, 0);
            ASSERT_EQ(zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_STORE, 0), 0);
        }
        ASSERT_EQ(zip_close(z), 0);
        // One byte of the stored part changed where the text stays well-formed: a space for a quote's letter,
        // a digit of the value for another.
        QByteArray bytes = testutil::readFile(path);
        const QByteArray whole = QByteArray(damaged) == "xl/workbook.xml" ? workbook : sheet;
        const QByteArray was = QByteArray(damaged) == "xl/workbook.xml" ? "name=\"a\"" : "<v>111</v>";
        const QByteArray now = QByteArray(damaged) == "xl/workbook.xml" ? "name=\"b\"" : "<v>112</v>";
        const qsizetype at = bytes.indexOf(whole);
        ASSERT_GE(at, 0);
        bytes.replace(at, whole.size(), QByteArray(whole).replace(was, now));
        testutil::writeFile(path, bytes);
        Application app;
        const auto [number, message] = xltest::RefusalOf([&] { app.Workbooks().Open(path); });
        EXPECT_EQ(number, 1004);
        EXPECT_TRUE(message.startsWith(
            QStringLiteral("Не удаётся прочитать книгу \"%1\": часть %2 повреждена").arg(path, QLatin1String(damaged))))
            << message.toStdString();
        EXPECT_EQ(app.Workbooks().Count(), 0);
    }
}

namespace {
int g_steps = 0;
void countStep() { ++g_steps; }
}  // namespace

// A sheet whose later rows come from a stream is written row by row: its own rows first, with their heights,
// looks and merged areas, then the stream's rows; a second sheet without a stream in the same book is written
// the same way. Each row is a step of the progress shown. A stream that runs past the sheet's last row stops
// the save with the reason and leaves no file.
TEST(XlXlsx, StreamedRowsFollowTheSheetsOwnAndStopAtItsEnd) {
    TempDir dir;
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->Cells(1, 1).setValue(QStringLiteral("Журнал"));
    ws->Range(QStringLiteral("A2:B3")).Merge();
    ws->Range(QStringLiteral("A2:B3")).Font().setBold(true);
    ws->Rows(2).setRowHeight(30);
    ws->Rows(3).Font().setItalic(true);
    ws->Cells(5, 1).setValue(QStringLiteral("за потоком"));  // below where the stream begins: the stream's rows win
    ws->setRowStream(4, [] {
        return [n = 0](StreamedRow& row) mutable {
            if (++n > 3) return false;
            row.height = n == 2 ? 25 : -1;
            row.cells.push_back({1, Cell{double(n)}});
            row.cells.push_back({3, Cell{QStringLiteral("строка %1").arg(n)}});
            return true;
        };
    });
    Worksheet* second = wb->AddSheet(ws);
    second->Cells(2, 2).setValue(7);
    second->Range(QStringLiteral("C4:D4")).Merge();
    second->Rows(6).setHidden(true);
    second->Rows(7).Font().setBold(true);
    g_steps = 0;
    setWriteProgress(&countStep);
    const auto restore = qScopeGuard([] { setWriteProgress(nullptr); });
    wb->SaveAs(dir.file("stream.xlsx"));
    EXPECT_GE(g_steps, 3 + 3 + 7);  // the first sheet's own rows, its streamed rows, the second sheet's rows

    Application reader;
    Workbook* back = reader.Workbooks().Open(dir.file("stream.xlsx"));
    Worksheet* a = back->Worksheets(1);
    EXPECT_EQ(a->Cells(1, 1).Text(), QStringLiteral("Журнал"));
    EXPECT_TRUE(a->Range(QStringLiteral("A2:B3")).MergeCells());
    EXPECT_TRUE(a->Cells(3, 2).Font().Bold());
    EXPECT_DOUBLE_EQ(a->Rows(2).RowHeight(), 30);
    EXPECT_TRUE(a->Cells(3, 5).Font().Italic());
    for (int n = 1; n <= 3; ++n) {
        EXPECT_EQ(a->Cells(3 + n, 1).Value(), QVariant(double(n))) << n;
        EXPECT_EQ(a->Cells(3 + n, 3).Text(), QStringLiteral("строка %1").arg(n)) << n;
    }
    EXPECT_DOUBLE_EQ(a->Rows(5).RowHeight(), 25);
    EXPECT_FALSE(a->Cells(7, 1).Value().isValid());
    Worksheet* b = back->Worksheets(2);
    EXPECT_EQ(b->Cells(2, 2).Value(), QVariant(7.0));
    EXPECT_TRUE(b->Range(QStringLiteral("C4:D4")).MergeCells());
    EXPECT_TRUE(b->Rows(6).Hidden());
    EXPECT_TRUE(b->Cells(7, 9).Font().Bold());

    // Three rows from the last but one: the third has no room.
    ws->setRowStream(kMaxRows - 1, [] {
        return [n = 0](StreamedRow& row) mutable {
            row.cells.push_back({1, Cell{double(++n)}});
            return n <= 3;
        };
    });
    const auto [number, message] = xltest::RefusalOf([&] { wb->SaveAs(dir.file("too-long.xlsx")); });
    EXPECT_EQ(number, 1004);
    EXPECT_EQ(message, QStringLiteral("Не удалось сохранить книгу в файле \"%1\": на листе не более 1048576 строк")
                           .arg(dir.file("too-long.xlsx")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("stream.xlsx")});
}

// A sheet name that begins or ends with an apostrophe is one the file format cannot hold: it is refused when the
// sheet is named, so a print keeps the sheet's old name and still saves, rather than failing at its save.
TEST(XlXlsx, ASheetNameTheFileCannotHoldIsRefusedWhenGiven) {
    TempDir dir;
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    for (const QString& name : {QStringLiteral("'Итоги"), QStringLiteral("Итоги'"), QStringLiteral("'")}) {
        const auto [number, message] = xltest::RefusalOf([&] { ws->setName(name); });
        EXPECT_EQ(number, 1004) << name.toStdString();
        EXPECT_EQ(message, QStringLiteral("Недопустимое имя листа \"%1\"").arg(name));
        EXPECT_EQ(ws->Name(), QStringLiteral("Лист1"));
    }
    ws->setName(QStringLiteral("О'Нил"));  // inside the name it is fine
    ws->Cells(1, 1).setValue(1);
    wb->SaveAs(dir.file("apostrophe.xlsx"));
    Application reader;
    EXPECT_EQ(reader.Workbooks().Open(dir.file("apostrophe.xlsx"))->ActiveSheet()->Name(), QStringLiteral("О'Нил"));
}

// Page breaks laid down before the first row or column mean nothing and are left out: the breaks after them are
// all written (the writer's list would end at such a break). A paper size the format has no number for is not
// written.
TEST(XlXlsx, PageBreaksBeforeTheFirstRowOrColumnAreLeftOut) {
    TempDir dir;
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->Cells(30, 8).setValue(1);
    ws->PageSetup().PaperSize = 300;
    SetPageBreaks(*ws, {{1, 11, 21}, {1, 5}});
    wb->SaveAs(dir.file("breaks.xlsx"));
    const QByteArray sheet = zipPart(dir.file("breaks.xlsx"), "xl/worksheets/sheet1.xml");
    ASSERT_FALSE(sheet.isEmpty());
    EXPECT_TRUE(sheet.contains("<brk id=\"10\"")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<brk id=\"20\"")) << sheet.constData();
    EXPECT_TRUE(sheet.contains("<brk id=\"4\"")) << sheet.constData();
    EXPECT_FALSE(sheet.contains("<brk id=\"0\"")) << sheet.constData();
    EXPECT_FALSE(sheet.contains("paperSize")) << sheet.constData();
}

namespace {
QString g_blockingFolder;
void makeBlockingFolder() {
    if (g_blockingFolder.isEmpty()) return;
    QDir().mkpath(g_blockingFolder + QStringLiteral("/внутри"));
    g_blockingFolder.clear();
}
}  // namespace

// A folder that another program makes under the book's name while the book is written stops the save at its
// end: the user is told the book's own name and why, the book written aside is taken away, and the folder is
// left as it is.
TEST(XlXlsx, ASaveWhoseNameWasTakenMeanwhileIsRefusedAndLeavesNothing) {
    TempDir dir;
    Application app;
    Workbook* wb = app.Workbooks().Add();
    wb->ActiveSheet()->Cells(1, 1).setValue(QStringLiteral("Итоги"));
    const QString path = dir.file("Итоги.xlsx");
    g_blockingFolder = path;
    setWriteProgress(&makeBlockingFolder);
    const auto restore = qScopeGuard([] {
        setWriteProgress(nullptr);
        g_blockingFolder.clear();
    });
    const auto [number, message] = xltest::RefusalOf([&] { wb->SaveAs(path); });
    EXPECT_EQ(number, 1004);
    EXPECT_TRUE(message.startsWith(QStringLiteral("Не удалось сохранить книгу в файле \"%1\": ").arg(path)))
        << message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
    EXPECT_TRUE(QFileInfo(path + QStringLiteral("/внутри")).isDir());
    EXPECT_FALSE(wb->Saved());
}

// A book read from a file and saved again keeps a patterned fill's two colours; a cell given the writer's own
// plain look (Calibri 11) in a book whose plain look is another keeps it too.
TEST(XlXlsx, APatternsTwoColoursSurviveASaveOfABookRead) {
    TempDir dir;
    const QByteArray workbook = R"(<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/></sheets></workbook>)";
    const QByteArray rels = R"(<Relationships>
<Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/>
<Relationship Id="rId2" Target="styles.xml" Type="x/styles"/></Relationships>)";
    const QByteArray styles = R"(<styleSheet>
<fonts><font><sz val="10"/><name val="Arial"/></font></fonts>
<fills><fill><patternFill patternType="none"/></fill><fill><patternFill patternType="gray125"/></fill>
<fill><patternFill patternType="darkGray"><fgColor rgb="FF00FF00"/><bgColor rgb="FFFF0000"/></patternFill></fill></fills>
<borders><border/></borders>
<cellXfs><xf fontId="0" fillId="0" borderId="0"/><xf fontId="0" fillId="2" borderId="0"/></cellXfs></styleSheet>)";
    const QByteArray sheet = R"(<worksheet><sheetData>
<row r="1"><c r="A1" s="1"><v>1</v></c><c r="B1"><v>2</v></c></row></sheetData></worksheet>)";
    writeZip(dir.file("template.xlsx"), {{"xl/workbook.xml", workbook},
                                         {"xl/_rels/workbook.xml.rels", rels},
                                         {"xl/styles.xml", styles},
                                         {"xl/worksheets/sheet1.xml", sheet}});
    {
        Application app;
        Workbook* wb = app.Workbooks().Open(dir.file("template.xlsx"));
        Range plain = wb->ActiveSheet()->Cells(1, 3);
        plain.setValue(3);
        plain.Font().setName(QStringLiteral("Calibri"));
        plain.Font().setSize(11);
        wb->SaveAs(dir.file("saved.xlsx"));
    }
    Application app;
    Worksheet* ws = app.Workbooks().Open(dir.file("saved.xlsx"))->ActiveSheet();
    const Style filled = ws->Cells(1, 1).style();
    EXPECT_EQ(filled.pattern, 3);
    EXPECT_EQ(filled.fgColor, 0x00FF00);
    EXPECT_EQ(filled.bgColor, 0x0000FF);  // red, as 0xBBGGRR
    EXPECT_EQ(ws->Cells(1, 2).Font().Name(), QStringLiteral("Arial"));
    EXPECT_EQ(ws->Cells(1, 2).Font().Size(), 10);
    EXPECT_EQ(ws->Cells(1, 3).Font().Name(), QStringLiteral("Calibri"));
    EXPECT_EQ(ws->Cells(1, 3).Font().Size(), 11);
    EXPECT_EQ(ws->Cells(1, 3).Value(), QVariant(3.0));
}

// Shorter forms other writers use: an underline without its kind is a single one, a yes/no cell written "true", a
// column hidden with no width keeps the width it had, and print titles of a sheet the book does not have are
// passed over.
TEST(XlXlsx, ShortFormsOfOtherWritersReadAsMeant) {
    TempDir dir;
    const QByteArray workbook = R"(<workbook xmlns:r="r"><sheets><sheet name="a" r:id="rId1"/></sheets>
<definedNames><definedName name="_xlnm.Print_Titles" localSheetId="3">'a'!$1:$2</definedName></definedNames></workbook>)";
    const QByteArray rels = R"(<Relationships>
<Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/>
<Relationship Id="rId2" Target="styles.xml" Type="x/styles"/></Relationships>)";
    const QByteArray styles = R"(<styleSheet>
<fonts><font><sz val="10"/><name val="Arial"/></font><font><u/><sz val="10"/><name val="Arial"/></font></fonts>
<fills><fill><patternFill patternType="none"/></fill></fills><borders><border/></borders>
<cellXfs><xf fontId="0"/><xf fontId="1"/></cellXfs></styleSheet>)";
    const QByteArray sheet = R"(<worksheet><sheetFormatPr defaultColWidth="12"/>
<cols><col min="3" max="3" width="0" hidden="1"/><col min="4" max="4" width="20" hidden="1"/></cols><sheetData>
<row r="1"><c r="A1" s="1" t="str"><v>подчёркнуто</v></c><c r="B1" t="b"><v>true</v></c>
<c r="E1" t="b"><v>0</v></c></row></sheetData></worksheet>)";
    writeZip(dir.file("short.xlsx"), {{"xl/workbook.xml", workbook},
                                      {"xl/_rels/workbook.xml.rels", rels},
                                      {"xl/styles.xml", styles},
                                      {"xl/worksheets/sheet1.xml", sheet}});
    Application app;
    Worksheet* ws = app.Workbooks().Open(dir.file("short.xlsx"))->ActiveSheet();
    EXPECT_EQ(ws->Cells(1, 1).Font().Underline(), xlUnderlineStyleSingle);
    EXPECT_EQ(ws->Cells(1, 2).Value(), QVariant(true));
    EXPECT_EQ(ws->Cells(1, 5).Value(), QVariant(false));
    for (const int column : {3, 4}) EXPECT_TRUE(ws->Columns(column).Hidden()) << column;
    ws->Columns(3).setHidden(false);
    ws->Columns(4).setHidden(false);
    EXPECT_DOUBLE_EQ(ws->Columns(3).ColumnWidth(), ws->Columns(6).ColumnWidth());  // the sheet's own width
    EXPECT_GT(ws->Columns(4).ColumnWidth(), ws->Columns(6).ColumnWidth());
    EXPECT_TRUE(ws->PageSetup().PrintTitleRows.isEmpty());
}

// A book another program wrote may name a sheet in a way this program never would (a colon, a name past 31
// letters): the book opens with it, and a save of it is refused naming the sheet, writing nothing.
TEST(XlXlsx, ASheetNameReadThatTheWriterCannotHoldRefusesTheSave) {
    TempDir dir;
    const QByteArray rels = R"(<Relationships><Relationship Id="rId1" Target="worksheets/sheet1.xml" Type="x/worksheet"/></Relationships>)";
    const QByteArray sheet = R"(<worksheet><sheetData><row r="1"><c r="A1"><v>1</v></c></row></sheetData></worksheet>)";
    for (const QString& name : {QStringLiteral("План: осень"), QString(32, u'ж')}) {
        SCOPED_TRACE(name.toStdString());
        const QByteArray workbook = R"(<workbook xmlns:r="r"><sheets><sheet name=")" + name.toUtf8() +
                                    R"(" r:id="rId1"/></sheets></workbook>)";
        writeZip(dir.file("odd.xlsx"), {{"xl/workbook.xml", workbook},
                                        {"xl/_rels/workbook.xml.rels", rels},
                                        {"xl/worksheets/sheet1.xml", sheet}});
        Application app;
        Workbook* wb = app.Workbooks().Open(dir.file("odd.xlsx"));
        EXPECT_EQ(wb->ActiveSheet()->Name(), name);
        const auto [number, message] = xltest::RefusalOf([&] { wb->SaveAs(dir.file("saved.xlsx")); });
        EXPECT_EQ(number, 1004);
        EXPECT_TRUE(message.contains(QStringLiteral("недопустимое имя листа \"%1\"").arg(name))) << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.file("saved.xlsx")));
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"odd.xlsx"});
    }
}
