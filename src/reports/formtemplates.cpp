// The timesheet and monthly-hours template layouts, cell by cell, with their frames, captions and signature lines.
// The prints that fill them are tabelprint.cpp and repfg.cpp; the fulfilment templates are in pftemplates.cpp.
#include "formtemplates.h"

#include "platform/xl/workbook.h"
#include "tabelcalc.h"

namespace forms {

// Sets the four outer edges and the two kinds of inner line one by one. An inner kind is skipped
// where the block has no such line: a block one column wide has no inside vertical, one row high
// no inside horizontal. A block of one row and three columns gets its edges and the verticals
// between the cells, a single cell only its edges.
void Frame(const xl::Range& r, int weight) {
    using namespace xl;
    for (int b : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight, xlInsideVertical, xlInsideHorizontal}) {
        if ((b == xlInsideVertical && r.ColumnsCount() == 1) || (b == xlInsideHorizontal && r.RowsCount() == 1))
            continue;
        r.Borders(b).setLineStyle(xlContinuous);
        r.Borders(b).setWeight(weight);
    }
}

namespace {

using namespace xl;

void frame(const Range& r) { Frame(r, xlThin); }

void underline(const Range& r) {
    r.Borders(xlEdgeBottom).setLineStyle(xlContinuous);
    r.Borders(xlEdgeBottom).setWeight(xlThin);
}

// Takes row before column for both corners, counts them from 1 and includes both: block(ws, 4, 2,
// 4, 22) is B4:V4.
Range block(Worksheet& ws, int r1, int c1, int r2, int c2) { return ws.Range(ws.Cells(r1, c1), ws.Cells(r2, c2)); }

// A merged caption cell: centred, wrapped, in a frame.
Range caption(Worksheet& ws, int r1, int c1, int r2, int c2, const QString& text, double size = 0) {
    Range r = block(ws, r1, c1, r2, c2);
    if (r.Count() > 1) r.Merge();
    // The leading apostrophe marks the value as text, as Excel does on entry, so "0301008" keeps
    // its leading zero. An empty text writes nothing: the box is only formatted, and a value can
    // be put there afterwards.
    if (!text.isEmpty()) ws.Cells(r1, c1).setValue(QVariant(u'\'' + text));
    r.setHorizontalAlignment(xlCenter);
    r.setVerticalAlignment(xlCenter);
    r.setWrapText(true);
    if (size > 0) r.Font().setSize(size);
    frame(r);
    return r;
}

// A text to the left of a line (or box) and the small explanation under the line.
void label(Worksheet& ws, int row, int c1, int c2, const QString& text, int align = xlLeft) {
    // Merges and writes like caption, but adds no frame and no wrapping. An empty text still
    // merges and aligns the cells, which prepares a field to be filled later.
    Range r = block(ws, row, c1, row, c2);
    if (r.Count() > 1) r.Merge();
    if (!text.isEmpty()) ws.Cells(row, c1).setValue(QVariant(u'\'' + text));
    r.setHorizontalAlignment(align);
    r.setVerticalAlignment(xlCenter);
}

void hint(Worksheet& ws, int row, int c1, int c2, const QString& text) {
    label(ws, row, c1, c2, text, xlCenter);
    block(ws, row, c1, row, c2).Font().setSize(6);
}

// A signature line: the position, the signature and its transcript, each with its explanation below.
void signature(Worksheet& ws, int row, int labelFrom, int labelTo, const QString& who,
               const std::initializer_list<std::pair<int, int>>& lines) {
    label(ws, row, labelFrom, labelTo, who);
    const char* const hints[] = {"(должность)", "(личная подпись)", "(расшифровка подписи)"};
    int i = 0;
    for (auto [c1, c2] : lines) {
        Range line = block(ws, row, c1, row, c2);
        if (line.Count() > 1) line.Merge();
        underline(line);
        // The order of the column pairs chooses the explanation: position, then signature, then
        // transcript. A fourth pair would begin again with the position.
        hint(ws, row + 1, c1, c2, QString::fromUtf8(hints[i++ % 3]));
    }
}

void landscape(Worksheet& ws, double marginCm) {
    PageSetup& ps = ws.PageSetup();
    ps.Orientation = xlLandscape;
    // In Excel's page setup a zoom that is switched off hands the scaling to the fit settings. The
    // sheet is then shrunk to one page in width, while the 0 for the height leaves the number of
    // pages down open for long lists.
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(marginCm);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(marginCm);
}

}  // namespace

// Lays out the whole sheet from top to bottom in fixed rows and columns, which the header file
// names for the print. The general font comes first because it covers all cells; the smaller hints
// and the larger title set afterwards would be lost if it came later.
void LayOutT13(Worksheet& ws) {
    ws.setName(QStringLiteral("Шаблон"));
    Range all = ws.Cells();
    all.Font().setName(QStringLiteral("Arial"));
    all.Font().setSize(8);

    // A B C D | E..T days | U V worked | W..AB pay data | AC..AF absences
    ws.Columns(1).setColumnWidth(1.5);
    ws.Columns(2).setColumnWidth(4);
    ws.Columns(3).setColumnWidth(24);
    ws.Columns(4).setColumnWidth(8);
    for (int c = 5; c <= 20; ++c) ws.Columns(c).setColumnWidth(4.2);
    ws.Columns(21).setColumnWidth(7);
    ws.Columns(22).setColumnWidth(7);
    for (int c = 23; c <= 28; ++c) ws.Columns(c).setColumnWidth(6.5);
    // Column 27 (AA) lies inside the loop above, so its wider setting has to follow it. AA9 takes
    // the start of the period and needs room for a date; column 29 (AC) is widened after its own
    // loop for the end of the period.
    ws.Columns(27).setColumnWidth(10);
    for (int c = 29; c <= 32; ++c) ws.Columns(c).setColumnWidth(6.5);
    ws.Columns(29).setColumnWidth(10);

    label(ws, 1, 23, 32, QStringLiteral("Унифицированная форма № Т-13"), xlRight);
    label(ws, 2, 19, 32, QStringLiteral("Утверждена постановлением Госкомстата России от 05.01.2004 № 1"), xlRight);
    block(ws, 2, 19, 2, 32).Font().setSize(6);
    caption(ws, 3, 31, 3, 32, QStringLiteral("Код"));
    label(ws, 4, 25, 30, QStringLiteral("Форма по ОКУД"), xlRight);
    caption(ws, 4, 31, 4, 32, QStringLiteral("0301008"));
    label(ws, 5, 25, 30, QStringLiteral("по ОКПО"), xlRight);
    caption(ws, 5, 31, 5, 32, QString());

    // The print appends the institution's name to this text.
    label(ws, 4, 2, 22, QStringLiteral("Организация:"));
    underline(block(ws, 4, 2, 4, 22));
    ws.Cells(4, 2).Font().setBold(true);
    hint(ws, 5, 2, 22, QStringLiteral("(наименование организации)"));
    underline(block(ws, 6, 2, 6, 22));
    hint(ws, 7, 2, 22, QStringLiteral("(структурное подразделение)"));

    caption(ws, 7, 23, 8, 24, QStringLiteral("Номер документа"));
    caption(ws, 7, 25, 8, 26, QStringLiteral("Дата составления"));
    caption(ws, 7, 27, 7, 30, QStringLiteral("Отчетный период"));
    caption(ws, 8, 27, 8, 28, QStringLiteral("с"));
    caption(ws, 8, 29, 8, 30, QStringLiteral("по"));
    caption(ws, 9, 23, 9, 24, QString());
    caption(ws, 9, 25, 9, 26, QString());
    caption(ws, 9, 27, 9, 28, QString());
    caption(ws, 9, 29, 9, 30, QString());
    block(ws, 7, 23, 9, 30).Font().setSize(7);
    label(ws, 9, 9, 22, QStringLiteral("ТАБЕЛЬ УЧЕТА РАБОЧЕГО ВРЕМЕНИ"), xlRight);
    ws.Cells(9, 9).Font().setBold(true);
    ws.Cells(9, 9).Font().setSize(12);
    ws.Rows(9).setRowHeight(18);

    caption(ws, 11, 2, 16, 2, QStringLiteral("Номер по порядку")).setOrientation(90);
    caption(ws, 11, 3, 16, 3, QStringLiteral("Фамилия, инициалы, должность (специальность, профессия)"));
    caption(ws, 11, 4, 16, 4, QStringLiteral("Табельный номер"));
    caption(ws, 11, 5, 12, 20, QStringLiteral("Отметки о явках и неявках на работу по числам месяца"));
    // The day numbers are numbers, as the print's own headers are.
    for (int d = 1; d <= 15; ++d) {
        // Days 1 to 15 go to columns 5 to 19 (E to S). The caption call only merges and frames the
        // box, because a text passed to it would be stored with an apostrophe and not as a number.
        caption(ws, 13, d + 4, 15, d + 4, QString());
        ws.Cells(13, d + 4).setValue(double(d));
    }
    // The upper row has 15 days and the lower one 16, so the sixteenth place of the upper row,
    // column T, is crossed out.
    caption(ws, 13, 20, 15, 20, QStringLiteral("X"));
    for (int d = 16; d <= 31; ++d) {
        // Days 16 to 31 restart at the first day column: 16 - 11 = 5 (E) and 31 - 11 = 20 (T),
        // below days 1 to 15 and the X.
        caption(ws, 16, d - 11, 16, d - 11, QString());
        ws.Cells(16, d - 11).setValue(double(d));
    }
    caption(ws, 11, 21, 11, 22, QStringLiteral("Отработано за"));
    caption(ws, 12, 21, 16, 21, QStringLiteral("половину месяца (I, II)"));
    caption(ws, 12, 22, 16, 22, QStringLiteral("месяц"));
    caption(ws, 11, 23, 11, 28,
            QStringLiteral("Данные для начисления заработной платы по видам и направлениям затрат"));
    for (int i = 0; i < 2; ++i) {
        caption(ws, 12, 23 + 3 * i, 16, 23 + 3 * i, QStringLiteral("код вида оплаты"));
        caption(ws, 12, 24 + 3 * i, 16, 24 + 3 * i, QStringLiteral("корреспон-дирующий счет"));
        caption(ws, 12, 25 + 3 * i, 16, 25 + 3 * i, QStringLiteral("дни (часы)"));
    }
    caption(ws, 11, 29, 11, 32, QStringLiteral("Неявки по причинам"));
    for (int i = 0; i < 2; ++i) {
        caption(ws, 12, 29 + 2 * i, 16, 29 + 2 * i, QStringLiteral("код"));
        caption(ws, 12, 30 + 2 * i, 16, 30 + 2 * i, QStringLiteral("дни (часы)"));
    }
    ws.Rows(11).setRowHeight(24);
    ws.Rows(12).setRowHeight(30);
    // Rows 13 to 15 are merged in each day column, so these two low rows only trim the height of
    // the upper day boxes.
    ws.Rows(14).setRowHeight(6);
    ws.Rows(15).setRowHeight(6);
    block(ws, 11, 2, 16, 32).Font().setSize(7);

    // Column numbers.
    const int numbers[][2] = {{2, 2},   {3, 3},   {4, 4},   {5, 20},  {21, 21}, {22, 22}, {23, 23}, {24, 24},
                              {25, 25}, {26, 26}, {27, 27}, {28, 28}, {29, 29}, {30, 30}, {31, 31}, {32, 32}};
    // The 16 numbers count printed columns, not sheet columns: the day columns E to T share number
    // 4, so U gets 5 and AF gets 16.
    int n = 1;
    for (auto [c1, c2] : numbers) caption(ws, 17, c1, 17, c2, QString::number(n++), 6);

    // The empty teacher block: upper row days and marks of 1-15, lower row those of 16-31.
    for (int c : {2, 3, 4, 23, 24, 25, 26, 27, 28}) block(ws, 18, c, 19, c).Merge();
    // Columns E to V and AC to AF stay unmerged and so keep separate cells in rows 18 and 19,
    // while number, name, personnel number and pay data span both.
    frame(block(ws, 18, 2, 19, 32));
    block(ws, 18, 2, 19, 32).setVerticalAlignment(xlCenter);
    block(ws, 18, 5, 19, 32).setHorizontalAlignment(xlCenter);
    block(ws, 18, 2, 19, 2).setHorizontalAlignment(xlCenter);
    block(ws, 18, 5, 19, 20).Font().setSize(7);
    ws.Rows(18).setRowHeight(15);
    ws.Rows(19).setRowHeight(15);

    signature(ws, 21, 2, 4, QStringLiteral("Ответственное лицо"), {{6, 11}, {13, 17}, {19, 26}});
    signature(ws, 24, 2, 4, QStringLiteral("Руководитель структурного подразделения"), {{6, 11}, {13, 17}, {19, 26}});
    signature(ws, 27, 2, 4, QStringLiteral("Работник кадровой службы"), {{6, 11}, {13, 17}, {19, 26}});
    for (int row : {21, 24, 27}) label(ws, row, 28, 32, QStringLiteral("\"____\" ____________ 20___ г."), xlRight);

    landscape(ws, 1);
    ws.Range(QStringLiteral("A1")).Select();
}

// Divides the sheet into 192 narrow columns of equal width and builds the boxes by merging as many
// of them as each needs. That lets the header boxes, day cells and totals have different widths
// and still stand above one another.
void LayOutOkud(Worksheet& ws) {
    Range all = ws.Cells();
    all.Font().setName(QStringLiteral("Arial"));
    all.Font().setSize(7);
    constexpr int kLast = 192;
    for (int c = 1; c <= kLast; ++c) ws.Columns(c).setColumnWidth(1.3);

    caption(ws, 2, 164, 2, 175, QStringLiteral("Коды"));
    const char* const codeLabels[] = {"Форма по ОКУД",
                                      "Дата",
                                      "по ОКПО",
                                      "",
                                      "Вид табеля (первичный - 0; корректирующий - номер корректировки)",
                                      "Дата формирования документа"};
    for (int i = 0; i < 6; ++i) {
        label(ws, 3 + i, 120, 163, QString::fromUtf8(codeLabels[i]), xlRight);
        caption(ws, 3 + i, 164, 3 + i, 175, QString());
    }
    ws.Cells(3, 164).setValue(QStringLiteral("'0504421"));
    ws.Cells(7, 164).setValue(0.0);
    // Only the outer edges are thickened, and only after the loop: the captions draw thin frames
    // and would overwrite the medium lines if they came later.
    block(ws, 2, 164, 8, 175).Borders(xlEdgeLeft).setWeight(xlMedium);
    block(ws, 2, 164, 8, 175).Borders(xlEdgeRight).setWeight(xlMedium);
    block(ws, 2, 164, 8, 175).Borders(xlEdgeTop).setWeight(xlMedium);
    block(ws, 2, 164, 8, 175).Borders(xlEdgeBottom).setWeight(xlMedium);

    label(ws, 2, 41, 119, QStringLiteral("ТАБЕЛЬ № _____ УЧЕТА ИСПОЛЬЗОВАНИЯ РАБОЧЕГО ВРЕМЕНИ"), xlCenter);
    ws.Cells(2, 41).Font().setBold(true);
    ws.Cells(2, 41).Font().setSize(11);
    ws.Rows(2).setRowHeight(16);
    label(ws, 4, 56, 71, QStringLiteral("за период с"), xlRight);
    label(ws, 4, 72, 83, QString(), xlCenter);
    underline(block(ws, 4, 72, 4, 83));
    label(ws, 4, 84, 89, QStringLiteral("по"), xlCenter);
    label(ws, 4, 90, 101, QString(), xlCenter);
    underline(block(ws, 4, 90, 4, 101));
    label(ws, 5, 1, 28, QStringLiteral("Учреждение"));
    label(ws, 5, 29, 119, QString());
    underline(block(ws, 5, 29, 5, 119));
    label(ws, 6, 1, 28, QStringLiteral("Структурное подразделение"));
    underline(block(ws, 6, 29, 6, 119));
    label(ws, 7, 1, 28, QStringLiteral("Вид табеля"));
    label(ws, 7, 29, 119, QStringLiteral("первичный"));
    underline(block(ws, 7, 29, 7, 119));

    caption(ws, 10, 1, 12, 12, QStringLiteral("Фамилия, имя, отчество"));
    caption(ws, 10, 13, 12, 28, QStringLiteral("Учетный номер"));
    caption(ws, 10, 29, 12, 40, QStringLiteral("Должность (профессия)"));
    caption(ws, 10, 41, 11, 100, QStringLiteral("Числа месяца"));
    caption(ws, 10, 101, 12, 107, QStringLiteral("Итого дней (часов) явок (неявок) с 1 по 15"), 6);
    caption(ws, 10, 108, 11, 171, QStringLiteral("Числа месяца"));
    caption(ws, 10, 172, 12, 178, QStringLiteral("Всего дней (часов) явок (неявок) за месяц"), 6);
    caption(ws, 10, 179, 10, kLast, QStringLiteral("Неявки"));
    caption(ws, 11, 179, 12, 185, QStringLiteral("код"));
    caption(ws, 11, 186, 12, kLast, QStringLiteral("дни (часы)"));
    // The function gives the first of a day's four columns: day 1 starts at 41 and day 15 at 97,
    // ending at 100. Columns 101 to 107 hold the first-half total, so day 16 starts at 108 and day
    // 31 ends at 171.
    const auto dayColumn = tabel::OkudDayColumn;
    for (int d = 1; d <= 31; ++d) {
        const int c = dayColumn(d);
        caption(ws, 12, c, 12, c + 3, QString());
        ws.Cells(12, c).setValue(double(d));
    }
    ws.Rows(10).setRowHeight(20);
    ws.Rows(11).setRowHeight(20);
    ws.Rows(12).setRowHeight(22);

    // 20 teacher row pairs and the pattern pair of the 21st and later teachers.
    for (int r = 13; r <= 53; r += 2) {
        // Name, number and position span both rows of the pair; the days and totals are merged row
        // by row below, so a teacher can have two values per day.
        block(ws, r, 1, r + 1, 12).Merge();
        block(ws, r, 13, r + 1, 28).Merge();
        block(ws, r, 29, r + 1, 40).Merge();
        for (int row : {r, r + 1}) {
            for (int d = 1; d <= 31; ++d) block(ws, row, dayColumn(d), row, dayColumn(d) + 3).Merge();
            for (int c : {101, 172, 179, 186}) block(ws, row, c, row, c + 6).Merge();
        }
        Range pair = block(ws, r, 1, r + 1, kLast);
        frame(pair);
        pair.setVerticalAlignment(xlCenter);
        block(ws, r, 41, r + 1, kLast).setHorizontalAlignment(xlCenter);
        block(ws, r, 1, r + 1, 40).setWrapText(true);
        ws.Rows(r).setRowHeight(12);
        ws.Rows(r + 1).setRowHeight(12);
    }
    // Has to follow the loop, whose last pass draws a thin frame around the same pair. It sets the
    // pattern pair off from the 20 pairs above it.
    block(ws, 53, 1, 54, kLast).Borders(xlEdgeTop).setWeight(xlMedium);

    // Row 55 stays empty: the print drops the pattern pair when nothing follows it.
    signature(ws, 56, 1, 28, QStringLiteral("Ответственный исполнитель"), {{29, 52}, {56, 75}, {79, 110}});
    signature(ws, 59, 1, 28, QStringLiteral("Исполнитель"), {{29, 52}, {56, 75}, {79, 110}});
    for (int row : {56, 59}) label(ws, row, 120, 163, QStringLiteral("\"____\" ____________ 20___ г."), xlRight);

    landscape(ws, 0.8);
    ws.Range(QStringLiteral("A1")).Select();
}

// Writes only the four header rows; the rows below get nothing but the font, the column widths and
// the centring set here.
void LayOutMonthlyHours(Worksheet& ws) {
    Range all = ws.Cells();
    all.Font().setName(QStringLiteral("Arial"));
    all.Font().setSize(8);
    ws.Columns(1).setColumnWidth(4);
    ws.Columns(2).setColumnWidth(28);
    ws.Columns(3).setColumnWidth(5);
    ws.Columns(4).setColumnWidth(20);
    for (int c = 5; c <= 35; ++c) ws.Columns(c).setColumnWidth(3.6);
    ws.Columns(36).setColumnWidth(7);

    // The print appends " за <month> <year> г." to the title and writes the group's line over row 2.
    label(ws, 1, 1, 36, QStringLiteral("Фактическое выполнение учебной нагрузки"), xlCenter);
    ws.Cells(1, 1).Font().setBold(true);
    ws.Cells(1, 1).Font().setSize(11);
    ws.Rows(1).setRowHeight(17);
    label(ws, 2, 1, 36, QStringLiteral("Группа: , специальность: ."), xlCenter);
    ws.Cells(2, 1).Font().setItalic(true);
    ws.Rows(2).setRowHeight(14);
    caption(ws, 3, 1, 4, 1, QStringLiteral("№"));
    caption(ws, 3, 2, 4, 2, QStringLiteral("Дисциплина"));
    caption(ws, 3, 3, 4, 3, QStringLiteral("П/г"));
    caption(ws, 3, 4, 4, 4, QStringLiteral("Преподаватель"));
    caption(ws, 3, 5, 3, 35, QStringLiteral("Часы по числам месяца"));
    for (int d = 1; d <= 31; ++d) {
        caption(ws, 4, d + 4, 4, d + 4, QString());
        ws.Cells(4, d + 4).setValue(double(d));
    }
    caption(ws, 3, 36, 4, 36, QStringLiteral("Всего часов"));
    Range head = block(ws, 3, 1, 4, 36);
    head.Font().setBold(true);
    // A light grey whose three colour parts are equal, so the order of red and blue in the value
    // does not matter.
    head.Interior().setColor(0xE0E0E0);
    ws.Rows(3).setRowHeight(14);

    // The print formats no cell: the numbers, subgroups and hours written later take their columns' centring.
    for (int c : {1, 3}) ws.Columns(c).setHorizontalAlignment(xlCenter);
    // Columns B and D are left out so that subjects and teachers keep the default alignment. The
    // header cells are centred already, so the column setting does not change them.
    ws.Columns(5, 36).setHorizontalAlignment(xlCenter);

    landscape(ws, 1);
    ws.PageSetup().PrintTitleRows = QString();
    ws.Range(QStringLiteral("A1")).Select();
}

}  // namespace forms
