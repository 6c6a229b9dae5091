// The Т-13 and ОКУД 0504421 timesheet prints: the chosen teachers, the sheets per group type, each teacher's
// block written and the workbook saved. The figures come from tabelcalc.cpp, the rows from tabelqueries.cpp.
#include "tabelprint.h"

#include "data/globals.h"
#include "data/lookups.h"
#include "data/status.h"
#include "data/utils.h"
#include "formtemplates.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/templates.h"
#include "platform/xl/workbook.h"
#include "savebook.h"
#include "tabelqueries.h"

namespace tabel {

namespace {

const QString kTemplateHead = QStringLiteral("Шаблон табеля");

// A teacher as the prints need it. idp is the key under which the month's rows are looked up; name
// and number stay variants, so that a null in the table reaches put as a null and writes nothing.
struct Teacher {
    int idp = 0;
    QVariant name, number;
};

// The chosen teachers in the order of their names.
QList<Teacher> chosenTeachers(const ChooserSelection& who) {
    QList<Teacher> out;
    // The list is filled row by row, so a read that fails midway leaves the teachers gathered up
    // to then, and a query that fails at once leaves the list empty.
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT SPPREP.* From SPPREP ORDER BY SPPREP.FAMIO;"),
                                    dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            if (!who.admits(rs->value(QStringLiteral("IDK")), rs->value(QStringLiteral("IDP")))) continue;
            out << Teacher{int(vb::Val0(rs->value(QStringLiteral("IDP")))), rs->value(QStringLiteral("FAMIO")),
                           rs->value(QStringLiteral("TABNOM"))};
        }
    });
    return out;
}

QString institutionName() {
    return GetFieldValue(QStringLiteral("select * from rasp"), QStringLiteral("naim")).toString();
}

// Writes one cell. A null or invalid value leaves whatever the template holds there, and each
// write is guarded by itself, so one refused cell does not cost the rest of the block.
void put(xl::Worksheet* ws, int row, int column, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return;
    SkipOnError([&] { ws->Cells(row, column).setValue(v); });
}

// The two rows from `first` copied and inserted at `at`, the rows below moving down.
void insertCopy(xl::Application& app, xl::Worksheet* ws, int first, int at) {
    // Insert places the copied rows only while the copy is pending, so nothing may come between
    // the two calls. Copying the whole rows brings their formatting along with their contents.
    SkipOnError([&] {
        ws->Rows(first, first + 1).Copy();
        ws->Rows(at, at + 1).Insert();
    });
    // Stands outside the guard so that the pending copy is dropped even when the insertion failed.
    app.setCutCopyMode(false);
}

// Saves the workbook as "Табель <period>" in "Документы" and tells the user.
void saveTimesheet(xl::Application& app, xl::Workbook* wb, const Period& p) {
    SaveAndShow(app, wb, QStringLiteral("Табель ") + p.text(), QStringLiteral("табеля"),
                QStringLiteral("Печатная форма табеля выполнена, но не сохранена."));
}

// The group types of the sheets: every lesson, groups without a type, then each type, with their names.
QList<std::pair<int, QString>> sheetTypes() {
    // The two fixed entries do not depend on the table: if reading sptipg fails, the total sheet
    // and the sheet for groups without a type are still printed.
    QList<std::pair<int, QString>> out{{kAllTypes, QStringLiteral("Итого")}, {0, QStringLiteral("Не указано")}};
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(QStringLiteral("select idf, naim from sptipg order by idf"), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) out << std::pair{int(vb::Val0(rs->value(0))), rs->value(1).toString()};
    });
    return out;
}

// Fills the two-row block whose upper row is r; k counts teachers from 0, so the printed number is
// k + 1. Of the totals, days go to the upper row and hours to the lower, with the first half in
// column 21 and the whole period in 22.
void writeT13Block(xl::Worksheet* ws, int r, int k, const Teacher& t, const T13Block& b) {
    put(ws, r, 2, double(k + 1));
    put(ws, r, 3, t.name);
    put(ws, r, 4, t.number);
    SkipOnError([&] { ws->Cells(r, 4).setHorizontalAlignment(xl::xlCenter); });
    // Slots count from 1 and the cells array from 0, hence s - 1.
    for (int s = 1; s <= kSlots; ++s) put(ws, SlotInLowerRow(s) ? r + 1 : r, SlotColumn(s), b.cells[s - 1].value());
    put(ws, r + 1, 21, double(b.hoursFirstHalf));
    put(ws, r + 1, 22, double(b.hours));
    put(ws, r, 21, double(b.daysFirstHalf));
    put(ws, r, 22, double(b.days));
    for (int i = 0; i < b.reasons.size(); ++i) {
        // Each reason takes two neighbouring columns, the code and then its count.
        put(ws, r + ReasonRowOffset(i), ReasonColumn(i), b.reasons[i].code);
        put(ws, r + ReasonRowOffset(i), ReasonColumn(i) + 1, double(b.reasons[i].count));
    }
}

}  // namespace

void PrintT13(const Period& p, const ChooserSelection& who, const Progress& progress) {
    if (!xl::ConfirmTemplate(kTemplateHead, QStringLiteral("Табель"))) return;
    const auto types = sheetTypes();
    const QString P = p.text();
    const QString templateName = QStringLiteral("Шаблон");

    xl::Application app;
    xl::Workbook* wb = nullptr;
    xl::Worksheet* pattern = nullptr;
    try {
        wb = app.AddWorkbook(xl::TemplatePath(QStringLiteral("Табель")));
        try {
            pattern = wb->Worksheets(templateName);
        } catch (const vb::RuntimeError&) {
            // Without the template the print lays out the form's sheet itself.
            pattern = wb->Worksheets(1);
            forms::LayOutT13(*pattern);
        }
        pattern->Select();
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(e.description() + u' ' + QString::number(e.number()), ui::vbInformation);
        return;
    }

    // The headers go onto the pattern ahead of the sheet copying, so they need not be written
    // again for each group type.
    const QList<QVariant> headers = SlotHeaders(p);
    for (int s = 1; s <= headers.size(); ++s) {
        put(pattern, SlotHeaderRow(s), SlotColumn(s), headers[s - 1]);
        // Slots past the end of the period are crossed out in row 19, the lower row of the first
        // block: with 30 days, slot 31 gets the X. Blocks copied from that pair take the mark with
        // them.
        if (s > p.days()) put(pattern, 19, SlotColumn(s), QStringLiteral("X"));
    }

    ChasUr = ReadChasUr();
    const int kolDn = KolDn;
    const Holidays holidays = HolidayKeys();
    const QList<Teacher> teachers = chosenTeachers(who);
    const QVariant institution = institutionName();
    const int total = int(types.size() * teachers.size());
    int done = 0;
    for (int i = 0; i < types.size(); ++i) {
        xl::Worksheet* ws = nullptr;
        try {
            ws = wb->Worksheets(1)->Copy(wb->Worksheets(i + 1));
        } catch (const vb::RuntimeError&) {
            // The other types' sheets are still printed; the one left out is named by the failure in the usage log.
            LogPassedError();
            continue;
        }
        QString name = P + u' ' + types[i].second;
        // Excel allows 31 characters in a sheet name, and a long type name loses its end because
        // the period stands first. If two shortened names coincide, the second renaming is refused
        // and that sheet keeps the name the copy gave it.
        SkipOnError([&] { ws->setName(Left31(CleanFileName(name, QString()))); });
        SetStatusText(QStringLiteral("Идет печать табеля. Подождите..."));
        // One read serves all teachers of the sheet; a teacher missing from the hash gets an empty
        // month from value() below and still has a block.
        const QHash<int, TeacherMonth> months = ReadTeacherMonths(p, types[i].first);
        int k = 0;
        for (const Teacher& t : teachers) {
            // Blocks are two rows high from row 18: k = 0 takes rows 18 and 19, k = 1 takes 20 and
            // 21.
            const int r = 2 * k + 18;
            // The block is copied before it is filled, so the next teacher finds an empty one.
            insertCopy(app, ws, r, r + 2);
            const T13Block b = ComputeT13(p, months.value(t.idp), ChasUr, kolDn, holidays);
            writeT13Block(ws, r, k, t, b);
            ++k;
            if (progress) progress(++done, total);
        }
        // Each teacher leaves an empty copy below, so one pair is over at the end: after 3
        // teachers it is rows 24 and 25. With no teachers nothing was copied, and the pattern pair
        // stays.
        if (k > 0) SkipOnError([&] { ws->Rows(2 * k + 18, 2 * k + 19).Delete(); });
        put(ws, 9, 27, vb::DateText(p.d1));
        put(ws, 9, 29, vb::DateText(p.last()));
        // Appends to the text already in the cell, so it may run only once per sheet.
        SkipOnError([&] { ws->Cells(4, 2).setValue(ws->Cells(4, 2).Text() + u' ' + institution.toString()); });
        SkipOnError([&] { ws->Range(QStringLiteral("A1")).Select(); });
    }
    // Excel asks for confirmation before deleting a sheet, which would halt the print; alerts are
    // back on before saving.
    app.DisplayAlerts = false;
    SkipOnError([&] { wb->Worksheets(templateName)->Delete(); });
    app.DisplayAlerts = true;
    SkipOnError([&] { app.ActiveSheet()->Range(QStringLiteral("A1")).Select(); });
    saveTimesheet(app, wb, p);
}

void PrintOKUD(const Period& month, const ChooserSelection& who, const Progress& progress) {
    const QString file = QStringLiteral("Табель (шаблон)1.xlsx");
    if (!xl::ConfirmTemplateFile(kTemplateHead, file)) return;
    xl::Application app;
    xl::Workbook* wb = nullptr;
    xl::Worksheet* ws = nullptr;
    try {
        wb = app.AddWorkbook(shell::InAppPath(QStringLiteral("Шаблоны/") + file));
        ws = wb->ActiveSheet();
        // Guarded separately from the surrounding try, so a refused sheet name does not end the
        // print.
        SkipOnError([&] { ws->setName(month.text()); });
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(e.description() + u' ' + QString::number(e.number()), ui::vbInformation);
        return;
    }
    SetStatusText(QStringLiteral("Идет печать табеля. Подождите..."));
    ChasUr = ReadChasUr();
    const Holidays holidays = HolidayKeys();
    const QList<Teacher> teachers = chosenTeachers(who);
    const QHash<int, TeacherMonth> months = ReadTeacherMonths(month, kAllTypes);
    bool inserted = false;
    int n = 0;
    for (const Teacher& t : teachers) {
        const int r = 13 + 2 * n;
        // The template has room for 20 teachers; each further one gets a copy of the pattern pair.
        if (r >= 53) {
            // Source and target are the same row: the copy lands at r and the pattern pair moves
            // down to r + 2, where the next teacher finds it. The first insertion comes at n = 20,
            // where r = 13 + 40 = 53.
            insertCopy(app, ws, r, r);
            inserted = true;
        }
        const OkudBlock b = ComputeOkud(month, months.value(t.idp), ChasUr, KolDn, holidays);
        put(ws, r, 1, t.name);
        put(ws, r, 13, t.number);
        SkipOnError([&] { ws->Cells(r, 13).setHorizontalAlignment(xl::xlCenter); });
        put(ws, r, 29, QStringLiteral("Учитель"));
        for (int d = 1; d <= kSlots; ++d) {
            put(ws, r, OkudDayColumn(d), b.hours[d - 1].value());
            put(ws, r + 1, OkudDayColumn(d), b.codes[d - 1].value());
        }
        put(ws, r, 101, double(b.hoursFirstHalf));
        put(ws, r, 172, double(b.hoursMonth));
        put(ws, r + 1, 101, double(b.absentFirstHalf));
        put(ws, r + 1, 186, double(b.absentMonth));
        // An empty reason becomes an invalid variant, which put passes over.
        put(ws, r + 1, 179, b.reason.isEmpty() ? QVariant() : QVariant(b.reason));
        ++n;
        if (progress) progress(n, int(teachers.size()));
    }
    // The pattern pair below the last teacher goes when nothing follows it.
    if (inserted) {
        SkipOnError([&] {
            // n now counts the teachers written: after 21 the pattern pair is at rows 55 and 56.
            // It is deleted only if column 1 is empty both there and in row 57.
            if (!ws->Cells(13 + 2 * n, 1).Value().isValid() && !ws->Cells(15 + 2 * n, 1).Value().isValid())
                ws->Rows(13 + 2 * n, 14 + 2 * n).Delete();
        });
    }
    put(ws, 4, 72, vb::DateText(month.d1));
    put(ws, 4, 90, vb::DateText(month.last()));
    put(ws, 5, 29, institutionName());
    // Taken once, so both date cells agree even if midnight passes between the writes.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    put(ws, 4, 164, today);
    put(ws, 8, 164, today);
    SkipOnError([&] { ws->Range(QStringLiteral("A1")).Select(); });
    saveTimesheet(app, wb, month);
}

}  // namespace tabel
