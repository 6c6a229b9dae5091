// Writes the print templates of the reference books, of the students' individual timetable, of the timetable grid
// (a day and a period), of the substitution sheet, of the teachers' individual timetables, of the 76-КД-с statistics
// form, of the two teacher timesheets, of the monthly hours per group, of the main timetable with the objects as
// rows, of the two-week form, of the board's workload sheet, of the fulfilment and workload analyses, of the
// journal prints and of the hours-taught reports into the folder given on the command line (resources/Шаблоны):
// run it again after changing a layout here and commit the .xlsx files it writes.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdio>
#include <vector>

#include "platform/compat/vberror.h"
#include "platform/xl/workbook.h"
#include "reports/formtemplates.h"
#include "reports/pftemplates.h"

namespace {

using namespace xl;

const char* const kFont = "Arial";

void grid(const Range& r, int weight = xlThin) { forms::Frame(r, weight); }

void edge(const Range& r, int index, int weight) {
    r.Borders(index).setLineStyle(xlContinuous);
    r.Borders(index).setWeight(weight);
}

// One reference book template: the title row, the header row h with its captions' looks, column widths.
struct BookLayout {
    const char* genitive;
    bool numbered;
    bool landscape;
    std::vector<double> widths;  // of list positions 1..P
};

const std::vector<BookLayout> kBooks = {
    {"нагрузки", true, true, {22, 10, 5, 24, 10, 14, 8, 8, 8, 11, 11, 10, 9, 10, 12, 18}},
    {"специальностей", true, false, {12, 50, 14}},
    {"групп", true, true, {30, 6, 12, 10, 12, 22, 14, 14, 11, 11, 11, 20}},
    {"преподавателей", true, true, {8, 26, 22, 10, 30, 14, 24}},
    {"аудиторий", true, false, {12, 20, 11, 10, 10, 24}},
    {"типов аудиторий", true, false, {36, 14}},
    {"дисциплин", true, false, {10, 34, 44}},
    {"кафедр", true, false, {50}},
    {"праздничных дней", true, false, {8, 14, 40}},
    {"причин запретов", true, false, {36, 10, 10, 12}},
    {"времени занятий", false, false, {12, 24}},
    {"типов занятий", true, false, {30, 16, 30}},
    {"типов групп", true, false, {34, 34}},
    {"студентов", true, true, {18, 14, 18, 12, 6, 7, 12, 26, 22}},
    {"проектов расписания", false, false, {8, 12, 12, 34, 10, 10}},
    {"видов обучения", true, false, {36, 14}},
};

void styleSheet(Worksheet* ws) {
    Range all = ws->Cells();
    all.Font().setName(kFont);
    all.Font().setSize(10);
}

void writeBook(const QString& folder, const BookLayout& b) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    styleSheet(ws);
    const bool workload = QString::fromUtf8(b.genitive) == QStringLiteral("нагрузки");
    const int f = b.numbered ? 1 : 0;
    const int P = int(b.widths.size());
    const int last = P + f;
    const int h = workload ? 4 : 3;

    ws->Cells(1, 1).Font().setSize(14);
    ws->Cells(1, 1).Font().setBold(true);
    ws->Rows(1).setRowHeight(21);
    if (workload) {
        ws->Cells(2, 1).Font().setBold(true);
        ws->Cells(2, 1).Font().setSize(12);
        // The print writes the weeks of the cycle there as a number.
        ws->Cells(3, 1).setNumberFormat(QStringLiteral("\"Недель в цикле: \"0"));
        ws->Cells(3, 1).setHorizontalAlignment(xlLeft);
    }
    if (f == 1) {
        ws->Columns(1).setColumnWidth(5);
        ws->Cells(h, 1).setValue(QStringLiteral("№"));
    }
    for (int i = 0; i < P; ++i) ws->Columns(i + 1 + f).setColumnWidth(b.widths[size_t(i)]);
    Range head = ws->Range(ws->Cells(h, 1), ws->Cells(h, last));
    head.Font().setBold(true);
    head.setWrapText(true);
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    head.Interior().setColor(0xE0E0E0);
    ws->Rows(h).setRowHeight(workload ? 42 : 30);

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = b.landscape ? xlLandscape : xlPortrait;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.PrintTitleRows = QStringLiteral("$%1:$%1").arg(h);
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1.5);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1.5);
    ps.CenterFooter = QStringLiteral("&P");
    ws->Range(QStringLiteral("A1")).Select();

    wb->SaveAs(folder + QStringLiteral("/Справочник ") + QString::fromUtf8(b.genitive) +
               QStringLiteral(" (шаблон).xlsx"));
}

// The journal prints: the title in row 1, a line of the print's own in row 2 (the register's project, the
// problem sheet's day, the substitution journal's period), and the header row the print fills or keeps. The
// print writes its rows below the header and frames them itself.
struct JournalTemplate {
    const char* file;
    const char* sheet;
    const char* title;
    int headerRow;
    std::vector<const char*> heads;                   // the header's own captions; empty: the print writes them
    std::vector<double> widths;                       // of the printed columns
    std::vector<std::pair<int, const char*>> groups;  // a row above the header: first column and caption of
                                                      // each group, which runs to the next group's start
};

const std::vector<JournalTemplate> kJournals = {
    {"Журнал неназначенных (шаблон).xlsx",
     "Журнал неназначенных",
     "Журнал неназначенных занятий",
     4,
     {},
     {22, 10, 5, 26, 10, 14, 8, 8, 8, 11, 11, 11, 13, 9, 10, 10, 14, 18},
     {}},
    {"Журнал занятий (шаблон).xlsx",
     "Журнал занятий",
     "Журнал занятий",
     3,
     {},
     {7, 12, 6, 22, 10, 5, 26, 10, 14, 16, 18, 12, 12},
     {}},
    {"Журнал изменений (шаблон).xlsx",
     "Журнал изменений",
     "Журнал изменений",
     3,
     {},
     {5, 12, 6, 22, 10, 5, 26, 10, 14, 16, 18, 12, 12, 8, 8},
     {}},
    {"Листок проблем (шаблон).xlsx",
     "Листок проблем",
     "Листок проблем",
     4,
     {"Группа", "Пара №", "П/г", "Дисциплина", "Преподаватель", "Аудитория", "Наименование проблемы"},
     {12, 8, 5, 26, 22, 10, 44},
     {}},
    {"Журнал замен (шаблон).xlsx",
     "Журнал замен",
     "Журнал замен занятий",
     5,
     {"Дата", "Неделя", "День недели", "Группа", "Пара", "П/г", "Дисциплина", "Преподаватель", "Аудитория", "П/г",
      "Дисциплина", "Преподаватель", "Аудитория"},
     {11, 7, 12, 10, 6, 5, 24, 20, 11, 5, 24, 20, 11},
     {{1, "Занятие"}, {6, "По расписанию"}, {10, "Замена"}}},
};

void writeJournal(const QString& folder, const JournalTemplate& t) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QString::fromUtf8(t.sheet));
    styleSheet(ws);
    const int last = int(t.widths.size());
    for (int c = 1; c <= last; ++c) ws->Columns(c).setColumnWidth(t.widths[size_t(c - 1)]);

    ws->Cells(1, 1).setValue(QString::fromUtf8(t.title));
    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(1, 1).Font().setSize(14);
    ws->Rows(1).setRowHeight(21);
    ws->Cells(2, 1).Font().setBold(true);
    ws->Cells(2, 1).Font().setSize(12);

    const int h = t.headerRow;
    for (size_t i = 0; i < t.heads.size(); ++i) ws->Cells(h, int(i) + 1).setValue(QString::fromUtf8(t.heads[i]));
    int top = h;
    for (size_t g = 0; g < t.groups.size(); ++g) {
        const int from = t.groups[g].first;
        const int to = g + 1 < t.groups.size() ? t.groups[g + 1].first - 1 : last;
        top = h - 1;
        ws->Cells(top, from).setValue(QString::fromUtf8(t.groups[g].second));
        ws->Range(ws->Cells(top, from), ws->Cells(top, to)).Merge();
        Range block = ws->Range(ws->Cells(top, from), ws->Cells(h, to));
        grid(block);
        for (int e : {xlEdgeLeft, xlEdgeTop, xlEdgeBottom, xlEdgeRight}) edge(block, e, xlMedium);
    }
    Range head = ws->Range(ws->Cells(top, 1), ws->Cells(h, last));
    head.Font().setBold(true);
    head.setWrapText(true);
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    head.Interior().setColor(0xE0E0E0);
    grid(head);
    // Long captions wrap onto three lines.
    ws->Rows(h).setRowHeight(45);

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.PrintTitleRows = QStringLiteral("$%1:$%2").arg(top).arg(h);
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1.5);
    ps.CenterFooter = QStringLiteral("&P");
    ws->Range(QStringLiteral("A1")).Select();
    wb->SaveAs(folder + u'/' + QString::fromUtf8(t.file));
}

// The individual timetable: one student's block of 28 rows, 13 columns (days, then four weeks of lesson
// number, subject and classroom), six days of four lesson rows.
void writeStudentTimetable(const QString& folder) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("Расписание"));
    styleSheet(ws);
    constexpr int kCols = 13;

    ws->Columns(1).setColumnWidth(13);
    for (int w = 0; w < 4; ++w) {
        ws->Columns(3 * w + 2).setColumnWidth(4);
        ws->Columns(3 * w + 3).setColumnWidth(24);
        ws->Columns(3 * w + 4).setColumnWidth(8);
    }

    ws->Cells(1, 1).setValue(QStringLiteral("Индивидуальное расписание занятий"));
    ws->Cells(2, 1).setValue(QStringLiteral("Фамилия Имя Отчество"));
    ws->Cells(3, 1).setValue(QStringLiteral("Группа: , П/г: "));
    for (int r = 1; r <= 3; ++r) ws->Range(ws->Cells(r, 1), ws->Cells(r, kCols)).Merge();
    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(1, 1).Font().setSize(14);
    ws->Cells(1, 1).setHorizontalAlignment(xlCenter);
    ws->Rows(1).setRowHeight(21);
    ws->Cells(2, 1).Font().setBold(true);
    ws->Cells(2, 1).Font().setSize(12);
    ws->Cells(3, 1).Font().setItalic(true);

    ws->Cells(4, 1).setValue(QStringLiteral("День"));
    for (int w = 0; w < 4; ++w) {
        ws->Cells(4, 3 * w + 2).setValue(QStringLiteral("№"));
        ws->Cells(4, 3 * w + 3).setValue(QStringLiteral("'%1-я неделя").arg(w + 1));
        ws->Cells(4, 3 * w + 4).setValue(QStringLiteral("Ауд."));
    }
    Range head = ws->Range(ws->Cells(4, 1), ws->Cells(4, kCols));
    head.Font().setBold(true);
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    head.Interior().setColor(0xE0E0E0);
    grid(head);
    ws->Rows(4).setRowHeight(20);

    const char* const days[6] = {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота"};
    for (int d = 0; d < 6; ++d) {
        const int first = 5 + 4 * d, last = first + 3;
        ws->Cells(first, 1).setValue(QString::fromUtf8(days[d]));
        ws->Cells(first, 1).Font().setBold(true);
        ws->Cells(first, 1).setVerticalAlignment(xlTop);
        for (int i = 1; i <= 4; ++i) ws->Cells(first + i - 1, 2).setValue(QStringLiteral("'%1").arg(i));
        // Lessons inside a grid; the day column only framed, so the day reads as one block.
        Range lessons = ws->Range(ws->Cells(first, 2), ws->Cells(last, kCols));
        grid(lessons);
        for (int w = 0; w < 4; ++w) {
            ws->Range(ws->Cells(first, 3 * w + 2), ws->Cells(last, 3 * w + 2)).setHorizontalAlignment(xlCenter);
            ws->Range(ws->Cells(first, 3 * w + 4), ws->Cells(last, 3 * w + 4)).setHorizontalAlignment(xlCenter);
            edge(ws->Range(ws->Cells(first, 3 * w + 4), ws->Cells(last, 3 * w + 4)), xlEdgeRight, xlMedium);
        }
        Range dayCol = ws->Range(ws->Cells(first, 1), ws->Cells(last, 1));
        edge(dayCol, xlEdgeLeft, xlMedium);
        edge(dayCol, xlEdgeRight, xlThin);
        edge(ws->Range(ws->Cells(last, 1), ws->Cells(last, kCols)), xlEdgeBottom, xlMedium);
    }

    // Portrait: a student's block of up to 52 rows stays on one page.
    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlPortrait;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1);
    ws->Range(QStringLiteral("A1")).Select();

    wb->SaveAs(folder + QStringLiteral("/Расписание студента (шаблон).xlsx"));
}

// The 76-КД-с form: the export writes the institution's name into C10, the counts into D17:F18 and H17:H18,
// the date into B26 and the head's name into N26; column G is the form's own and keeps what stands here.
void writeForm76(const QString& folder) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("76-КД-с"));
    styleSheet(ws);
    constexpr int kCols = 14;
    const double widths[kCols] = {4, 40, 10, 13, 13, 13, 13, 13, 3, 3, 3, 14, 3, 28};
    for (int c = 0; c < kCols; ++c) ws->Columns(c + 1).setColumnWidth(widths[c]);

    ws->Cells(1, 1).setValue(QStringLiteral("Форма № 76-КД-с"));
    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(2, 1).setValue(
        QStringLiteral("Сведения о численности студентов, обучающихся по программам среднего "
                       "профессионального образования"));
    ws->Cells(2, 1).Font().setBold(true);
    ws->Cells(2, 1).Font().setSize(12);
    ws->Range(ws->Cells(2, 1), ws->Cells(2, kCols)).Merge();
    ws->Cells(2, 1).setHorizontalAlignment(xlCenter);
    ws->Rows(2).setRowHeight(20);

    ws->Cells(10, 1).setValue(QStringLiteral("Учреждение:"));
    ws->Range(ws->Cells(10, 1), ws->Cells(10, 2)).Merge();
    ws->Range(ws->Cells(10, 3), ws->Cells(10, kCols)).Merge();
    edge(ws->Range(ws->Cells(10, 3), ws->Cells(10, kCols)), xlEdgeBottom, xlThin);
    ws->Cells(10, 3).Font().setBold(true);

    const char* const heads[] = {"Наименование показателя",
                                 "№ строки",
                                 "Студенты 1 и 2 курсов",
                                 "из них 1 курс",
                                 "Обучающиеся с оплатой стоимости обучения",
                                 "из них иностранные граждане",
                                 "Обучающиеся с оплатой (1 и 2 курсы)"};
    for (int i = 0; i < 7; ++i) ws->Cells(14, i + 2).setValue(QString::fromUtf8(heads[i]));
    for (int i = 0; i < 7; ++i) ws->Cells(15, i + 2).setValue(QStringLiteral("'%1").arg(i + 1));
    Range head = ws->Range(ws->Cells(14, 2), ws->Cells(15, 8));
    head.Font().setBold(true);
    head.setWrapText(true);
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    head.Interior().setColor(0xE0E0E0);
    ws->Rows(14).setRowHeight(54);

    ws->Cells(17, 2).setValue(QStringLiteral("Численность студентов, всего"));
    ws->Cells(18, 2).setValue(QStringLiteral("в том числе по очной форме обучения"));
    ws->Cells(17, 3).setValue(QStringLiteral("'01"));
    ws->Cells(18, 3).setValue(QStringLiteral("'02"));
    ws->Cells(17, 7).setValue(0.0);
    ws->Cells(18, 7).setValue(0.0);
    ws->Range(ws->Cells(17, 3), ws->Cells(18, 8)).setHorizontalAlignment(xlCenter);
    ws->Range(ws->Cells(17, 2), ws->Cells(18, 2)).setWrapText(true);
    ws->Range(ws->Cells(17, 2), ws->Cells(18, 8)).setVerticalAlignment(xlCenter);
    ws->Rows(17).setRowHeight(26);
    ws->Rows(18).setRowHeight(26);
    grid(ws->Range(ws->Cells(14, 2), ws->Cells(15, 8)));
    grid(ws->Range(ws->Cells(17, 2), ws->Cells(18, 8)));

    ws->Cells(25, 2).setValue(QStringLiteral("Дата составления"));
    ws->Cells(26, 2).setNumberFormat(QStringLiteral("dd.mm.yyyy"));
    ws->Cells(26, 2).setHorizontalAlignment(xlLeft);
    edge(ws->Cells(26, 2), xlEdgeBottom, xlThin);
    ws->Cells(25, 14).setValue(QStringLiteral("Руководитель"));
    ws->Cells(26, 12).setValue(QStringLiteral("Подпись:"));
    edge(ws->Cells(26, 14), xlEdgeBottom, xlThin);

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 1;
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1.5);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1.5);
    ws->Range(QStringLiteral("A1")).Select();

    wb->SaveAs(folder + QStringLiteral("/76-КД-с.xlsx"));
}

// A form laid out by the program's own routine, saved under its file name.
void writeForm(const QString& folder, const QString& fileName, void (*layOut)(Worksheet&)) {
    QFile::remove(folder + u'/' + fileName);
    Application app;
    Workbook* wb = app.Workbooks().Add();
    layOut(*wb->ActiveSheet());
    wb->SaveAs(folder + u'/' + fileName);
}

// The grid print's two templates: lead columns (lesson number, academic hours and time; the period sheet has the
// day label before them), one block of five columns laid out for two subgroups (a zero-width key column, then a
// subject and a classroom column per subgroup), the legend of a lesson cell in rows 4 and 5, the header row with
// the object's name and the subgroup row, and four slots of two rows in rows 8 to 15. The print copies the block
// for every object and the slots for every lesson, day and band, so every look it needs stands here once.
void writeTimetableGrid(const QString& folder, bool period) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("Расписание"));
    styleSheet(ws);
    const int P = period ? 1 : 0;
    const int A = 3 + P;
    const int header = period ? 6 : 7, subgroups = period ? 7 : 6;

    if (period) ws->Columns(1).setColumnWidth(6);
    ws->Columns(P + 1).setColumnWidth(5);
    ws->Columns(P + 2).setColumnWidth(5);
    ws->Columns(P + 3).setColumnWidth(16);
    // The block's columns keep the sheet's standard width: the print inserts its blocks as cells, which take
    // the widths of the columns they land in, so every block is as wide as the first.
    ws->Columns(A + 1).setColumnWidth(0);

    ws->Cells(1, 1).setValue(QStringLiteral("Расписание учебных занятий"));
    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(1, 1).Font().setSize(14);
    ws->Rows(1).setRowHeight(21);
    ws->Cells(2, 1).Font().setBold(true);
    ws->Cells(2, 1).Font().setSize(12);
    ws->Rows(2).setRowHeight(18);

    // The legend: what the lines of a lesson cell hold.
    ws->Cells(4, A).setValue(QStringLiteral("В ячейке:"));
    ws->Cells(4, A).setHorizontalAlignment(xlRight);
    ws->Cells(4, A + 2).setValue(QStringLiteral("Дисциплина"));
    ws->Cells(4, A + 5).setValue(QStringLiteral("Ауд."));
    ws->Cells(5, A + 2).setValue(QStringLiteral("Преподаватель"));
    Range legend = ws->Range(ws->Cells(4, A + 2), ws->Cells(5, A + 5));
    legend.Font().setItalic(true);
    legend.Font().setSize(8);
    legend.setHorizontalAlignment(xlCenter);
    grid(legend);

    // Head of the table.
    if (period) {
        ws->Cells(header, 1).setValue(QStringLiteral("День"));
        ws->Cells(header, 2).setValue(QStringLiteral("№"));
        ws->Cells(header, 3).setValue(QStringLiteral("Часы"));
    } else {
        ws->Cells(header, 1).setValue(QStringLiteral("№"));
        ws->Cells(header, 2).setValue(QStringLiteral("Часы"));
    }
    ws->Cells(header, A).setValue(QStringLiteral("Группа:"));
    ws->Cells(header, A).setHorizontalAlignment(xlRight);
    Range head = ws->Range(ws->Cells(header, 1), ws->Cells(header, A + 5));
    head.Font().setBold(true);
    head.setVerticalAlignment(xlCenter);
    ws->Range(ws->Cells(header, A + 2), ws->Cells(header, A + 5)).setHorizontalAlignment(xlCenter);
    ws->Range(ws->Cells(header, 1), ws->Cells(header, A - 1)).setHorizontalAlignment(xlCenter);
    ws->Range(ws->Cells(header, A + 2), ws->Cells(header, A + 5)).Interior().setColor(0xE0E0E0);
    grid(ws->Range(ws->Cells(header, 1), ws->Cells(header, A + 5)));
    ws->Rows(header).setRowHeight(20);
    ws->Cells(subgroups, A + 2).setValue(1.0);
    ws->Cells(subgroups, A + 4).setValue(2.0);
    Range subs = ws->Range(ws->Cells(subgroups, A + 2), ws->Cells(subgroups, A + 5));
    subs.Font().setSize(8);
    subs.setHorizontalAlignment(xlCenter);
    grid(subs);

    // Four slots of two rows each.
    for (int u = 1; u <= 4; ++u) {
        const int r = 6 + 2 * u;
        ws->Cells(r, P + 1).setValue(QStringLiteral("'%1").arg(u));
        ws->Cells(r, P + 2).setValue(QStringLiteral("'%1").arg(2 * u - 1));
        ws->Cells(r + 1, P + 2).setValue(QStringLiteral("'%1").arg(2 * u));
        ws->Range(ws->Cells(r, P + 1), ws->Cells(r + 1, P + 1)).Merge();
        Range lead = ws->Range(ws->Cells(r, P + 1), ws->Cells(r + 1, A));
        lead.setHorizontalAlignment(xlCenter);
        lead.setVerticalAlignment(xlCenter);
        grid(lead);
        ws->Cells(r, P + 1).Font().setBold(true);
        ws->Range(ws->Cells(r, P + 3), ws->Cells(r + 1, P + 3)).Font().setSize(7);
        Range slot = ws->Range(ws->Cells(r, A + 1), ws->Cells(r + 1, A + 5));
        slot.Font().setSize(9);
        slot.setVerticalAlignment(xlCenter);
        edge(slot, xlEdgeTop, xlThin);
        edge(slot, xlEdgeBottom, xlThin);
        edge(slot, xlInsideVertical, xlThin);
        edge(ws->Range(ws->Cells(r, A + 2), ws->Cells(r + 1, A + 5)), xlEdgeRight, xlThin);
        ws->Range(ws->Cells(r + 1, A + 2), ws->Cells(r + 1, A + 5)).Font().setItalic(true);
    }
    if (period) grid(ws->Range(ws->Cells(8, 1), ws->Cells(15, 1)));

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1);
    ws->Range(QStringLiteral("A1")).Select();

    wb->SaveAs(folder + (period ? QStringLiteral("/Расписание на период (шаблон).xlsx")
                                : QStringLiteral("/Расписание на день (шаблон).xlsx")));
}

// The substitution sheet: title in row 1, A2 left for the date line, column heads in rows 4 and 5 (the main
// timetable in columns 3-6, the current one in 7-10); the print writes its rows from row 6 and frames them.
void writeSubstitutionSheet(const QString& folder) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("Замена"));
    styleSheet(ws);
    const double widths[10] = {14, 6, 5, 26, 22, 10, 5, 26, 22, 10};
    for (int c = 0; c < 10; ++c) ws->Columns(c + 1).setColumnWidth(widths[c]);

    ws->Cells(1, 1).setValue(QStringLiteral("Изменения в расписании занятий"));
    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(1, 1).Font().setSize(14);
    ws->Rows(1).setRowHeight(21);
    ws->Cells(2, 1).Font().setBold(true);
    ws->Cells(2, 1).Font().setSize(12);

    ws->Cells(4, 1).setValue(QStringLiteral("Группа"));
    ws->Cells(4, 2).setValue(QStringLiteral("Пара"));
    ws->Cells(4, 3).setValue(QStringLiteral("По расписанию"));
    ws->Cells(4, 7).setValue(QStringLiteral("Замена"));
    ws->Range(ws->Cells(4, 1), ws->Cells(5, 1)).Merge();
    ws->Range(ws->Cells(4, 2), ws->Cells(5, 2)).Merge();
    ws->Range(ws->Cells(4, 3), ws->Cells(4, 6)).Merge();
    ws->Range(ws->Cells(4, 7), ws->Cells(4, 10)).Merge();
    const char* const heads[4] = {"П/г", "Дисциплина", "Преподаватель", "Ауд."};
    for (int k = 0; k < 4; ++k) {
        ws->Cells(5, 3 + k).setValue(QString::fromUtf8(heads[k]));
        ws->Cells(5, 7 + k).setValue(QString::fromUtf8(heads[k]));
    }
    Range head = ws->Range(ws->Cells(4, 1), ws->Cells(5, 10));
    head.Font().setBold(true);
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    head.Interior().setColor(0xE0E0E0);
    grid(head);
    edge(head, xlEdgeTop, xlMedium);
    edge(head, xlEdgeBottom, xlMedium);
    edge(head, xlEdgeLeft, xlMedium);
    edge(head, xlEdgeRight, xlMedium);
    edge(ws->Range(ws->Cells(4, 3), ws->Cells(5, 6)), xlEdgeLeft, xlMedium);
    edge(ws->Range(ws->Cells(4, 3), ws->Cells(5, 6)), xlEdgeRight, xlMedium);

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.PrintTitleRows = QStringLiteral("$4:$5");
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1);
    ws->Range(QStringLiteral("A1")).Select();
    wb->SaveAs(folder + QStringLiteral("/Листок замены (шаблон).xlsx"));
}

// The individual teacher timetable: one block of head rows 1-4 (the name in A2, week heads in row 3, column
// heads in row 4), then seven days of four lesson rows from row 5; columns A and B the day and the lesson
// number, then four weeks of group, subgroup, subject and classroom ending in column 18.
void writeTeacherTimetable(const QString& folder) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("Расписание"));
    styleSheet(ws);
    constexpr int kCols = 18;
    ws->Columns(1).setColumnWidth(13);
    ws->Columns(2).setColumnWidth(4);
    for (int w = 0; w < 4; ++w) {
        ws->Columns(4 * w + 3).setColumnWidth(12);
        ws->Columns(4 * w + 4).setColumnWidth(4);
        ws->Columns(4 * w + 5).setColumnWidth(20);
        ws->Columns(4 * w + 6).setColumnWidth(7);
    }

    ws->Cells(1, 1).setValue(QStringLiteral("Индивидуальное расписание преподавателя"));
    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(1, 1).Font().setSize(12);
    ws->Cells(2, 1).Font().setBold(true);
    ws->Cells(2, 1).Font().setSize(12);
    for (int w = 0; w < 4; ++w) {
        ws->Cells(3, 4 * w + 3).setValue(QStringLiteral("'%1-я неделя").arg(w + 1));
        ws->Range(ws->Cells(3, 4 * w + 3), ws->Cells(3, 4 * w + 6)).Merge();
        ws->Cells(3, 4 * w + 3).setHorizontalAlignment(xlCenter);
        ws->Cells(3, 4 * w + 3).Font().setBold(true);
    }
    ws->Cells(4, 1).setValue(QStringLiteral("День"));
    ws->Cells(4, 2).setValue(QStringLiteral("№"));
    const char* const heads[4] = {"Группа", "П/г", "Дисциплина", "Ауд."};
    for (int w = 0; w < 4; ++w)
        for (int k = 0; k < 4; ++k) ws->Cells(4, 4 * w + 3 + k).setValue(QString::fromUtf8(heads[k]));
    Range head = ws->Range(ws->Cells(4, 1), ws->Cells(4, kCols));
    head.Font().setBold(true);
    head.setHorizontalAlignment(xlCenter);
    head.Interior().setColor(0xE0E0E0);
    grid(head);

    const char* const days[7] = {"Понедельник", "Вторник", "Среда", "Четверг", "Пятница", "Суббота", "Воскресенье"};
    for (int d = 0; d < 7; ++d) {
        const int first = 5 + 4 * d, last = first + 3;
        ws->Cells(first, 1).setValue(QString::fromUtf8(days[d]));
        ws->Cells(first, 1).Font().setBold(true);
        for (int i = 1; i <= 4; ++i) ws->Cells(first + i - 1, 2).setValue(QStringLiteral("'%1").arg(i));
        grid(ws->Range(ws->Cells(first, 2), ws->Cells(last, kCols)));
        ws->Range(ws->Cells(first, 2), ws->Cells(last, 2)).setHorizontalAlignment(xlCenter);
        for (int w = 0; w < 4; ++w)
            ws->Range(ws->Cells(first, 4 * w + 4), ws->Cells(last, 4 * w + 4)).setHorizontalAlignment(xlCenter);
        Range dayCol = ws->Range(ws->Cells(first, 1), ws->Cells(last, 1));
        edge(dayCol, xlEdgeLeft, xlMedium);
        edge(dayCol, xlEdgeRight, xlThin);
        edge(ws->Range(ws->Cells(last, 1), ws->Cells(last, kCols)), xlEdgeBottom, xlMedium);
    }

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1);
    ws->Range(QStringLiteral("A1")).Select();
    wb->SaveAs(folder + QStringLiteral("/Расписание преподавателя (шаблон).xlsx"));
}

// The main timetable with the objects as rows (also the current timetable with the dates across): lead columns
// 1-4 (object, lesson number, hours, time), head rows 4-8 over one block of five columns (5-9: a zero-width
// first column, then subject and classroom of two subgroups), and four lesson pairs in rows 9-16; the print
// copies the block for every day or date and rows 11-12 for every further lesson.
void writeMainTimetable(const QString& folder) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("Расписание"));
    styleSheet(ws);
    ws->Columns(1).setColumnWidth(12);
    ws->Columns(2).setColumnWidth(4);
    ws->Columns(3).setColumnWidth(5);
    ws->Columns(4).setColumnWidth(14);
    // The block's columns keep the sheet's standard width: every inserted block takes the widths of the columns
    // it lands in.
    ws->Columns(5).setColumnWidth(0);

    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(1, 1).Font().setSize(14);
    ws->Rows(1).setRowHeight(21);
    ws->Cells(2, 1).Font().setBold(true);
    ws->Cells(2, 1).Font().setSize(12);
    ws->Range(ws->Cells(1, 1), ws->Cells(2, 1)).setHorizontalAlignment(xlCenter);

    const char* const lead[4] = {"Группа", "№", "Часы", "Время"};
    for (int c = 1; c <= 4; ++c) {
        ws->Cells(4, c).setValue(QString::fromUtf8(lead[c - 1]));
        ws->Range(ws->Cells(4, c), ws->Cells(8, c)).Merge();
    }
    Range leadHead = ws->Range(ws->Cells(4, 1), ws->Cells(8, 4));
    leadHead.Font().setBold(true);
    leadHead.setHorizontalAlignment(xlCenter);
    leadHead.setVerticalAlignment(xlCenter);
    leadHead.setWrapText(true);
    leadHead.Interior().setColor(0xE0E0E0);
    grid(leadHead);

    // The block's head: date or week (4), day (5), what a lesson cell holds (6, 7), subgroups (8).
    ws->Cells(6, 6).setValue(QStringLiteral("Дисциплина"));
    ws->Cells(6, 9).setValue(QStringLiteral("Ауд."));
    ws->Cells(7, 6).setValue(QStringLiteral("Преподаватель"));
    ws->Cells(8, 6).setValue(QStringLiteral("'1"));
    ws->Cells(8, 8).setValue(QStringLiteral("'2"));
    Range head = ws->Range(ws->Cells(4, 5), ws->Cells(8, 9));
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    ws->Range(ws->Cells(4, 5), ws->Cells(5, 9)).Font().setBold(true);
    ws->Range(ws->Cells(4, 5), ws->Cells(5, 9)).Interior().setColor(0xE0E0E0);
    Range legend = ws->Range(ws->Cells(6, 5), ws->Cells(8, 9));
    legend.Font().setItalic(true);
    legend.Font().setSize(8);
    grid(ws->Range(ws->Cells(4, 6), ws->Cells(8, 9)));
    ws->Rows(4).setRowHeight(15);
    ws->Rows(5).setRowHeight(26);

    for (int u = 1; u <= 4; ++u) {
        const int r = 7 + 2 * u;
        ws->Cells(r, 2).setValue(QStringLiteral("'%1").arg(u));
        ws->Cells(r, 3).setValue(QStringLiteral("'%1").arg(2 * u - 1));
        ws->Cells(r + 1, 3).setValue(QStringLiteral("'%1").arg(2 * u));
        ws->Range(ws->Cells(r, 2), ws->Cells(r + 1, 2)).Merge();
        Range lead = ws->Range(ws->Cells(r, 2), ws->Cells(r + 1, 4));
        lead.setHorizontalAlignment(xlCenter);
        lead.setVerticalAlignment(xlCenter);
        grid(lead);
        ws->Cells(r, 2).Font().setBold(true);
        ws->Range(ws->Cells(r, 3), ws->Cells(r + 1, 4)).Font().setSize(7);
        Range pair = ws->Range(ws->Cells(r, 5), ws->Cells(r + 1, 9));
        pair.Font().setSize(8);
        pair.setVerticalAlignment(xlCenter);
        edge(pair, xlEdgeTop, xlThin);
        edge(pair, xlEdgeBottom, xlThin);
        edge(pair, xlInsideVertical, xlThin);
        edge(ws->Range(ws->Cells(r, 6), ws->Cells(r + 1, 9)), xlEdgeRight, xlThin);
        ws->Range(ws->Cells(r + 1, 6), ws->Cells(r + 1, 9)).Font().setItalic(true);
    }
    Range names = ws->Range(ws->Cells(9, 1), ws->Cells(16, 1));
    names.Font().setBold(true);
    names.setWrapText(true);
    grid(names);

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.PrintTitleRows = QStringLiteral("$4:$8");
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1);
    ws->Range(QStringLiteral("A1")).Select();
    wb->SaveAs(folder + QStringLiteral("/Основное расписание (шаблон).xlsx"));
}

// The two-week form: lead columns 1-4 (day, lesson number, hours, time), head rows 4-7 over one group block of
// four columns (5-8: subject and classroom of two subgroups), and four slots of four rows in rows 8-23, week 1
// over week 2; the print copies the block for every group and rows 12-15 for every further slot.
void writeTwoWeekTimetable(const QString& folder) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("Расписание"));
    styleSheet(ws);
    ws->Columns(1).setColumnWidth(5);
    ws->Columns(2).setColumnWidth(4);
    ws->Columns(3).setColumnWidth(5);
    ws->Columns(4).setColumnWidth(14);

    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(1, 1).Font().setSize(14);
    ws->Rows(1).setRowHeight(21);
    ws->Cells(2, 1).Font().setBold(true);
    ws->Cells(2, 1).Font().setSize(12);

    const char* const lead[4] = {"День", "№", "Часы", "Время"};
    for (int c = 1; c <= 4; ++c) ws->Cells(7, c).setValue(QString::fromUtf8(lead[c - 1]));
    ws->Cells(6, 4).setHorizontalAlignment(xlRight);
    ws->Cells(6, 4).Font().setBold(true);
    Range leadHead = ws->Range(ws->Cells(7, 1), ws->Cells(7, 4));
    leadHead.Font().setBold(true);
    leadHead.setHorizontalAlignment(xlCenter);
    grid(leadHead);

    ws->Cells(4, 8).setValue(QStringLiteral("Ауд."));
    ws->Cells(7, 5).setValue(1.0);
    ws->Cells(7, 7).setValue(2.0);
    Range legend = ws->Range(ws->Cells(4, 5), ws->Cells(5, 8));
    legend.Font().setItalic(true);
    legend.Font().setSize(8);
    legend.setHorizontalAlignment(xlCenter);
    Range name = ws->Range(ws->Cells(6, 5), ws->Cells(6, 8));
    name.Font().setBold(true);
    name.Font().setSize(11);
    name.Interior().setColor(0xE0E0E0);
    Range subs = ws->Range(ws->Cells(7, 5), ws->Cells(7, 8));
    subs.Font().setSize(8);
    subs.setHorizontalAlignment(xlCenter);
    grid(ws->Range(ws->Cells(4, 5), ws->Cells(7, 8)));
    ws->Rows(6).setRowHeight(18);

    for (int i = 1; i <= 4; ++i) {
        const int R = 4 + 4 * i;
        ws->Cells(R, 2).setValue(QStringLiteral("'%1").arg(i));
        ws->Cells(R, 3).setValue(QStringLiteral("'%1").arg(2 * i - 1));
        ws->Cells(R + 2, 3).setValue(QStringLiteral("'%1").arg(2 * i));
        ws->Range(ws->Cells(R, 2), ws->Cells(R + 3, 2)).Merge();
        ws->Range(ws->Cells(R, 3), ws->Cells(R + 1, 3)).Merge();
        ws->Range(ws->Cells(R + 2, 3), ws->Cells(R + 3, 3)).Merge();
        Range lead = ws->Range(ws->Cells(R, 2), ws->Cells(R + 3, 4));
        lead.setHorizontalAlignment(xlCenter);
        lead.setVerticalAlignment(xlCenter);
        grid(lead);
        ws->Cells(R, 2).Font().setBold(true);
        ws->Range(ws->Cells(R, 3), ws->Cells(R + 3, 4)).Font().setSize(7);
        Range slot = ws->Range(ws->Cells(R, 5), ws->Cells(R + 3, 8));
        slot.Font().setSize(8);
        slot.setVerticalAlignment(xlCenter);
        edge(slot, xlEdgeTop, xlThin);
        edge(slot, xlEdgeBottom, xlThin);
        edge(slot, xlEdgeLeft, xlThin);
        edge(slot, xlEdgeRight, xlThin);
        edge(slot, xlInsideVertical, xlThin);
        // The fraction's line between the weeks.
        edge(ws->Range(ws->Cells(R + 1, 5), ws->Cells(R + 1, 8)), xlEdgeBottom, xlThin);
        ws->Range(ws->Cells(R + 1, 5), ws->Cells(R + 1, 8)).Font().setItalic(true);
        ws->Range(ws->Cells(R + 3, 5), ws->Cells(R + 3, 8)).Font().setItalic(true);
    }
    Range days = ws->Range(ws->Cells(8, 1), ws->Cells(23, 1));
    days.Font().setBold(true);
    grid(days);

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.PrintTitleRows = QStringLiteral("$4:$7");
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1);
    ws->Range(QStringLiteral("A1")).Select();
    wb->SaveAs(folder + QStringLiteral("/Основное на 2 недели (шаблон).xlsx"));
}
// The board's workload sheet: title in row 1 across the seventeen columns, column heads in rows 3 and 4 with the
// four lesson columns J to M under one head in row 3 and their numbers in row 4; the print writes its rows from
// row 5, inserts lesson columns at K for longer days and frames the rows.
void writeWorkloadSheet(const QString& folder) {
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    ws->setName(QStringLiteral("Нагрузка"));
    styleSheet(ws);
    constexpr int kCols = 17;
    const double widths[kCols] = {4, 18, 10, 4, 22, 7, 7, 7, 8, 12, 12, 12, 12, 12, 11, 11, 11};
    for (int c = 0; c < kCols; ++c) ws->Columns(c + 1).setColumnWidth(widths[c]);

    ws->Cells(1, 1).setValue(QStringLiteral("Лист нагрузки"));
    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(1, 1).Font().setSize(14);
    ws->Range(ws->Cells(1, 1), ws->Cells(1, kCols)).Merge();
    ws->Cells(1, 1).setHorizontalAlignment(xlCenter);
    ws->Rows(1).setRowHeight(21);

    const char* const heads[kCols] = {"№",
                                      "Преподаватель",
                                      "Группа",
                                      "П/г",
                                      "Дисциплина",
                                      "План, час.",
                                      "Факт, час.",
                                      "Всего, час.",
                                      "Остаток, час.",
                                      "Занятия дня по парам",
                                      "",
                                      "",
                                      "",
                                      "Аудитория",
                                      "Свободных",
                                      "Окончание",
                                      "Начало"};
    for (int c = 1; c <= kCols; ++c) {
        if (c >= 10 && c <= 13) continue;
        ws->Cells(3, c).setValue(QString::fromUtf8(heads[c - 1]));
        ws->Range(ws->Cells(3, c), ws->Cells(4, c)).Merge();
    }
    ws->Cells(3, 10).setValue(QString::fromUtf8(heads[9]));
    ws->Range(ws->Cells(3, 10), ws->Cells(3, 13)).Merge();
    for (int n = 1; n <= 4; ++n) ws->Cells(4, 9 + n).setValue(QStringLiteral("'%1").arg(n));
    Range head = ws->Range(ws->Cells(3, 1), ws->Cells(4, kCols));
    head.Font().setBold(true);
    head.setWrapText(true);
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    head.Interior().setColor(0xE0E0E0);
    grid(head);
    edge(head, xlEdgeTop, xlMedium);
    edge(head, xlEdgeBottom, xlMedium);
    edge(head, xlEdgeLeft, xlMedium);
    edge(head, xlEdgeRight, xlMedium);
    ws->Rows(3).setRowHeight(15);
    ws->Rows(4).setRowHeight(28);

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.PrintTitleRows = QStringLiteral("$3:$4");
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1);
    ws->Range(QStringLiteral("A1")).Select();
    wb->SaveAs(folder + QStringLiteral("/Лист нагрузки (шаблон).xlsx"));
}

// The hours-taught prints: the heading in row 1, the title rows 2 to 4, the captions in rows 5 and 6 (the block of
// a cross-tab gets one column here, which the print widens) and the list from row 7. (The transfer report's lesson
// list prints into the lesson journal's template.) Widths are of the sheet's columns from A.
struct HoursLayout {
    const char* name;
    const char* heading;
    std::vector<double> widths;
    int block = 0;  // the cross-tab's column, with its caption in row 5
    const char* blockCaption = "";
};

const std::vector<HoursLayout> kHoursForms = {
    {"Учет по аудиториям", "Учет выполненных часов по аудиториям", {5, 24, 26, 9, 10}, 4, "Выполнено, час."},
    {"Расшифровка по аудиториям", "Расшифровка выполненных часов по аудиториям", {5, 24, 20, 16, 10, 20, 11}},
    {"Справка-выписка из журналов", "Справка-выписка из журналов учебных групп", {5, 8, 26, 12, 8, 12, 12, 14}},
    {"Справка-выписка по дням", "Справка-выписка из журналов учебных групп по дням", {5, 8, 24, 12, 4, 12, 12, 14}},
    {"Учет по типам", "Справка о выполнении учебной нагрузки", {5, 28, 9, 10}, 3, "Выполнено по типам, час."},
    {"Расшифровка по типам", "Расшифровка выполнения учебной нагрузки", {5, 24, 6, 30, 18, 11}},
    {"Справка о передаче нагрузки",
     "Справка о передаче учебной нагрузки",
     {5, 7, 22, 7, 22, 10, 5, 24, 9, 16, 12},
     9,
     "Передано по месяцам, час."},
};

void writeHoursForm(const QString& folder, const HoursLayout& l) {
    const QString path = folder + u'/' + QString::fromUtf8(l.name) + QStringLiteral(" (шаблон).xlsx");
    QFile::remove(path);
    Application app;
    Workbook* wb = app.Workbooks().Add();
    Worksheet* ws = wb->ActiveSheet();
    styleSheet(ws);
    const int n = int(l.widths.size());
    for (int c = 0; c < n; ++c) ws->Columns(c + 1).setColumnWidth(l.widths[c]);
    ws->Cells(1, 1).setValue(QString::fromUtf8(l.heading));
    ws->Cells(1, 1).Font().setBold(true);
    ws->Cells(1, 1).Font().setSize(14);
    ws->Rows(1).setRowHeight(21);
    const int captions = 5, captionRows = 2;
    for (int r = 2; r < captions; ++r) {
        ws->Cells(r, 1).Font().setBold(true);
        ws->Cells(r, 1).Font().setSize(12);
    }
    Range head = ws->Range(ws->Cells(captions, 1), ws->Cells(captions + captionRows - 1, n));
    head.Font().setBold(true);
    head.setHorizontalAlignment(xlCenter);
    head.setVerticalAlignment(xlCenter);
    head.setWrapText(true);
    head.Interior().setColor(0xE0E0E0);
    for (int r = captions; r < captions + captionRows; ++r) ws->Rows(r).setRowHeight(40);
    ws->Cells(5, 1).setValue(QStringLiteral("№"));
    ws->Range(ws->Cells(5, 1), ws->Cells(6, 1)).Merge();
    if (l.block > 0) ws->Cells(5, l.block).setValue(QString::fromUtf8(l.blockCaption));

    PageSetup& ps = ws->PageSetup();
    ps.Orientation = xlLandscape;
    ps.Zoom = 0;
    ps.FitToPagesWide = 1;
    ps.FitToPagesTall = 0;
    ps.PrintTitleRows = QStringLiteral("$5:$6");
    ps.LeftMargin = ps.RightMargin = CentimetersToPoints(1);
    ps.TopMargin = ps.BottomMargin = CentimetersToPoints(1);
    ws->Range(QStringLiteral("A1")).Select();
    wb->SaveAs(path);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication qapp(argc, argv);
    const QStringList args = qapp.arguments();
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: gen_templates <folder>\n");
        return 2;
    }
    const QString folder = args[1];
    QDir().mkpath(folder);
    try {
        for (const BookLayout& b : kBooks) {
            const QString path = folder + QStringLiteral("/Справочник ") + QString::fromUtf8(b.genitive) +
                                 QStringLiteral(" (шаблон).xlsx");
            QFile::remove(path);
            writeBook(folder, b);
        }
        for (const JournalTemplate& t : kJournals) {
            QFile::remove(folder + u'/' + QString::fromUtf8(t.file));
            writeJournal(folder, t);
        }
        QFile::remove(folder + QStringLiteral("/Расписание студента (шаблон).xlsx"));
        writeStudentTimetable(folder);
        QFile::remove(folder + QStringLiteral("/76-КД-с.xlsx"));
        writeForm76(folder);
        writeForm(folder, QStringLiteral("Табель (шаблон).xlsx"), &forms::LayOutT13);
        writeForm(folder, QStringLiteral("Табель (шаблон)1.xlsx"), [](Worksheet& ws) {
            ws.setName(QStringLiteral("Табель"));
            forms::LayOutOkud(ws);
        });
        writeForm(folder, QStringLiteral("Факт по группам за месяц (шаблон).xlsx"), [](Worksheet& ws) {
            ws.setName(QStringLiteral("Учет часов"));
            forms::LayOutMonthlyHours(ws);
        });
        for (bool period : {false, true}) {
            QFile::remove(folder + (period ? QStringLiteral("/Расписание на период (шаблон).xlsx")
                                           : QStringLiteral("/Расписание на день (шаблон).xlsx")));
            writeTimetableGrid(folder, period);
        }
        QFile::remove(folder + QStringLiteral("/Листок замены (шаблон).xlsx"));
        writeSubstitutionSheet(folder);
        QFile::remove(folder + QStringLiteral("/Расписание преподавателя (шаблон).xlsx"));
        writeTeacherTimetable(folder);
        QFile::remove(folder + QStringLiteral("/Основное расписание (шаблон).xlsx"));
        writeMainTimetable(folder);
        QFile::remove(folder + QStringLiteral("/Основное на 2 недели (шаблон).xlsx"));
        writeTwoWeekTimetable(folder);
        QFile::remove(folder + QStringLiteral("/Лист нагрузки (шаблон).xlsx"));
        writeWorkloadSheet(folder);
        writeForm(folder, QStringLiteral("Анализ выполнения (сводный) (шаблон).xlsx"),
                  [](Worksheet& ws) { forms::LayOutFulfilment(ws, false); });
        writeForm(folder, QStringLiteral("Анализ выполнения (шаблон).xlsx"),
                  [](Worksheet& ws) { forms::LayOutFulfilment(ws, true); });
        writeForm(folder, QStringLiteral("Анализ нагрузки (шаблон).xlsx"), &forms::LayOutAnalysis);
        for (const HoursLayout& l : kHoursForms) writeHoursForm(folder, l);
    } catch (const vb::RuntimeError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
