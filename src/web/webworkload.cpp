// The workload fulfilment pages (vp…, vg…, va…): each object's workload rows with their hours, and the lesson
// journal pages (j…): the lessons each workload row has had up to the working date.
#include <QHash>
#include <vector>

#include "data/globals.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "webrun.h"

namespace web {

namespace {

// The cast drops any fraction, so 7.9 becomes 7. Record keys, hour totals and the numbers in page
// names go through here, which makes keys from two recordsets comparable as plain integers.
int whole(const QVariant& v) { return static_cast<int>(vb::Val0(v)); }

// PageColumn::align is an index into this list: 0 left, 1 right, 2 center. Reordering the entries
// would realign columns in both page families.
const QStringList kAlign = {QStringLiteral("left"), QStringLiteral("right"), QStringLiteral("center")};

// One column of a page table: what its head says, how it is aligned, which field fills it.
struct PageColumn {
    QString caption;
    // Must stay within 0 to 2, since the table builders index kAlign with it unchecked.
    int align;
    // Has to be a column or alias of the query behind the table. For workload pages, workloadCell
    // gives four of these names special treatment.
    QString field;
};

// Sends the captions through TermArray as one list and returns the result in list form. Callers
// put the texts back by position, so this relies on the order being kept.
QStringList captionsThroughTerms(const std::vector<PageColumn>& columns) {
    QStringList captions;
    for (const PageColumn& c : columns) captions << c.caption;
    return TermArray(QVariant(captions)).toStringList();
}

// ---- Workload fulfilment ----

std::vector<PageColumn> workloadColumns() {
    // The week count is written into two captions: with KolNed at 2, the planned hours column is
    // headed "План в 2 нед., час.". workloadCell multiplies by the same global, so caption and
    // figure agree.
    const QString n = QString::number(KolNed);
    std::vector<PageColumn> columns = {
        {QStringLiteral("Преподаватель"), 0, QStringLiteral("FAMIO")},
        {QStringLiteral("Группа"), 2, QStringLiteral("GRUP")},
        {QStringLiteral("П/г"), 2, QStringLiteral("IDGG")},
        {QStringLiteral("Дисциплина"), 0, QStringLiteral("PREDMET")},
        {QStringLiteral("Тип занятия"), 1, QStringLiteral("TIPZ")},
        {QStringLiteral("Всего, час."), 1, QStringLiteral("CHSEM")},
        {QStringLiteral("План, час."), 1, QStringLiteral("CPL")},
        {QStringLiteral("Факт, час."), 1, QStringLiteral("CUR")},
        {QStringLiteral("Остаток, час."), 1, QStringLiteral("OST")},
        {QStringLiteral("План в ") + n + QStringLiteral(" нед., час."), 1, QStringLiteral("PLAN2NED")},
        {QStringLiteral("Факт в ") + n + QStringLiteral(" нед., час."), 1, QStringLiteral("NAZNA2")},
        {QStringLiteral("Окончание"), 2, QStringLiteral("DATKK")},
        {QStringLiteral("Процент выполнения, %"), 0, QStringLiteral("PROCENT")},
    };
    const QStringList captions = captionsThroughTerms(columns);
    // QStringList::value yields an empty string for an index past the end, so a shorter list would
    // leave a blank heading instead of reading out of range.
    for (size_t i = 0; i < columns.size(); ++i) columns[i].caption = captions.value(static_cast<int>(i));
    return columns;
}

// The letter completes the first sort column, and WorkloadPages reads its key from the field of
// the same name; the row matching there depends on this order. The inner joins drop workload rows
// lacking a group, subject, teacher, department, room type or lesson type, while the RIGHT JOIN
// keeps those without a classroom.
QString workloadSql(const QString& letter) {
    // The factor goes into the SQL as a whole number. With ChasUr at 2 the text reads "[NAZNA]*2
    // AS NAZNA2", and that alias fills the column of actual hours per cycle.
    const QString ch = QString::number(static_cast<int>(ChasUr));
    return QStringLiteral(
               "SELECT SPNAGR.*, SPPRED.NAIM AS PREDMET, trim(\"\" & SPGRUP.NAIM) as GRUP, SPGRUP.NAIM, SPPREP.FAMIO, "
               "SPKAUD.KAUDI, SPAUD.NAIM AS TAUD, [CH]*") +
           ch + QStringLiteral(" AS CH2, [CZP]*") + ch + QStringLiteral(" AS CZP2, [NAZNA]*") + ch +
           QStringLiteral(
               " AS NAZNA2, IIf([po_zam],\"Да\",\"Нет\") AS Po_Zam2 , IIf([Prakt],\"Да\",\"Нет\") AS Prakt2 , "
               "[SPNAGR.CHSEM]-[CUR] AS OST, [CUR]-[CPL] AS OTK, sptipz.naim as tipz ") +
           QStringLiteral(
               "FROM (SPPREP INNER JOIN (SPPRED INNER JOIN (SPOTD INNER JOIN (SPAUD INNER JOIN (SPGRUP INNER JOIN "
               "(SPKAUD RIGHT JOIN SPNAGR ON SPKAUD.IDA = SPNAGR.IDA) ON (SPGRUP.IDG = SPNAGR.IDG) AND (SPGRUP.IDG = "
               "SPNAGR.IDG) AND (SPGRUP.IDG = SPNAGR.IDG)) ON (SPAUD.IDT = SPNAGR.IDT) AND (SPAUD.IDT = SPNAGR.IDT)) "
               "ON (SPOTD.IDO = SPGRUP.IDO) AND (SPOTD.IDO = SPGRUP.IDO)) ON (SPPRED.IDD = SPNAGR.IDD) AND "
               "(SPPRED.IDD = SPNAGR.IDD)) ON (SPPREP.IDP = SPNAGR.IDP) AND (SPPREP.IDP = SPNAGR.IDP)) inner join  "
               "sptipz on SPNAGR.idz = sptipz.idz ") +
           QStringLiteral("ORDER BY SPNAGR.ID") + letter +
           QStringLiteral(", SPPREP.FAMIO, trim(\"\" & SPGRUP.NAIM), SPKAUD.KAUDI;");
}

// The target must match the name JournalPages finishes its page under: key 57 gives j57 in both
// places. The text is inserted as it stands, so the caller has to pass it through Html first.
QString journalLink(const QVariant& idn, const QString& text) {
    return QStringLiteral("<a href=\"j") + QString::number(whole(idn)) + QStringLiteral(".htm\">") + text +
           QStringLiteral("</a>");
}

// The cell text of one workload row in one column.
QString workloadCell(dao::Recordset& rs, const QString& field) {
    // Both the subject and the hours given lead to the lesson journal of this workload row.
    if (field == QLatin1String("PREDMET") || field == QLatin1String("CUR"))
        return journalLink(rs.value(QStringLiteral("IDN")), Html(ValueText(rs.value(field))));
    if (field == QLatin1String("PLAN2NED")) {
        const QVariant perDay = rs.value(QStringLiteral("UR_DAY"));
        // A row with no daily figure gets an empty cell, which keeps it distinct from a real plan
        // of 0.0.
        if (perDay.isNull() || perDay.toString().isEmpty()) return QString();
        // The daily figure is rounded to two places before it is scaled, and the product to one
        // place. With 0.1249 a day, 2 weeks and 6 days: 0.12 * 12 = 1.44, giving 1.4, whereas
        // scaling the unrounded figure would give 1.5.
        const double cycle = vb::RoundHalfEven(vb::RoundHalfEven(perDay.toDouble(), 2) * KolNed * KolDn, 1);
        return vb::Format(cycle, QStringLiteral("#0.0"));
    }
    if (field == QLatin1String("PROCENT")) {
        const int total = whole(rs.value(QStringLiteral("CHSEM")));
        // Guards the division below; a row with no hours in total shows a non-breaking space
        // instead of a bar.
        if (total <= 0) return QStringLiteral("&nbsp;");
        // Halves go to the even number and the result is not capped at 100: 45 hours given out of
        // 40 make 112.5, which becomes 112.
        const QString p = QString::number(
            static_cast<qint64>(vb::RoundHalfEven(vb::Val0(rs.value(QStringLiteral("CUR"))) / total * 100.0)));
        // The bar is the image stretched to one pixel per percent, with the figure itself as the
        // alternative text.
        return QStringLiteral("<img src=\"images/graf0.gif\" height=\"5\" width=\"") + p + QStringLiteral("\" alt=\"") +
               p + QStringLiteral("%\" > ");
    }
    return Html(ValueText(rs.value(field)));
}

// The number column is not part of the column list, so it is written by hand here and again at the
// start of each row. Leaving it out in one place would shift the headings against the cells.
QString workloadHeader(const std::vector<PageColumn>& columns) {
    QString head = QStringLiteral("<tr><td class=\"hd\" align=\"right\">№ п.п</td>");
    for (const PageColumn& c : columns)
        head += QStringLiteral("<td class=\"hd\" style=\"text-align:") + kAlign[c.align] + QStringLiteral("\">") +
                c.caption + QStringLiteral("</td>");
    return head + QStringLiteral("</tr>");
}

// ---- Lesson journals ----

std::vector<PageColumn> journalColumns() {
    // Each field named here must be selected by kJournalSelect, which lists its columns one by
    // one; a new column needs an entry in both.
    std::vector<PageColumn> columns = {
        {QStringLiteral("Дата"), 2, QStringLiteral("DAT")},
        {QStringLiteral("Час"), 2, QStringLiteral("UR")},
        {QStringLiteral("Группа"), 2, QStringLiteral("GR")},
        {QStringLiteral("П/г"), 2, QStringLiteral("IDGG")},
        {QStringLiteral("Преподаватель"), 2, QStringLiteral("FAMIO")},
        {QStringLiteral("Аудитория"), 2, QStringLiteral("KAUDI")},
    };
    const QStringList captions = captionsThroughTerms(columns);
    for (size_t i = 0; i < columns.size(); ++i) columns[i].caption = captions.value(static_cast<int>(i));
    return columns;
}

// The columns the journal shows and its key only: a term's lessons are read at once, and each column is held for
// every one of them.
const QString kJournalSelect = QStringLiteral(
    "SELECT UROKI.IDN, UROKI.DAT, UROKI.UR, UROKI.IDGG, SPPREP.FAMIO, SPKAUD.KAUDI, trim(\"\" & SPGRUP.NAIM) as GR "
    "FROM ((((UROKI LEFT JOIN SPPREP ON UROKI.IDP = SPPREP.IDP) LEFT JOIN SPKAUD ON UROKI.IDA = "
    "SPKAUD.IDA) LEFT JOIN SPPRED ON UROKI.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON UROKI.IDG = SPGRUP.IDG) LEFT JOIN "
    "SPOTD ON SPGRUP.IDO = SPOTD.IDO ");
// The key comes first because takeJournal consumes the set key by key; date, hour and subgroup
// then set the order of lessons within one journal.
const QString kJournalOrder = QStringLiteral("ORDER BY UROKI.IDN, UROKI.DAT, UROKI.UR, UROKI.IDGG;");

// The date is placed between # signs, so it must already be in SQL form, and lessons on that day
// are included. The text ends without a space or semicolon, letting callers append a further
// condition or the ORDER BY.
QString journalWhere(const QString& datr) {
    return QStringLiteral("Where (((UROKI.IDR) = 0) And ((UROKI.DAT) <= #") + datr +
           QStringLiteral("#) And ((UROKI.ZP) = False))");
}

// The caller supplies the running number, which starts again at 1 for each journal.
QString journalRow(dao::Recordset& rs, const std::vector<PageColumn>& columns, int number) {
    QString row =
        QStringLiteral("<tr><td class=\"vp\" align=\"right\">") + QString::number(number) + QStringLiteral(".</td>");
    for (const PageColumn& c : columns)
        row += QStringLiteral("<td class=\"vp\" align=\"") + kAlign[c.align] + QStringLiteral("\">") +
               Html(ValueText(rs.value(c.field))) + QStringLiteral("</td>");
    return row + QStringLiteral("</tr>");
}

// The journal rows of every workload row in one ordered pass: the current timetable's lessons up to the working date
// in workload key order, read beside the workload list (in the same order), so that only one page's rows are held.
std::unique_ptr<dao::Recordset> openJournals(const QString& datr) {
    return DB->OpenRecordset(kJournalSelect + journalWhere(datr) + u' ' + kJournalOrder, dao::dbOpenSnapshot);
}

// The rows of workload row `idn` from that pass as table rows; rows of lower keys (no workload row of the list) are
// passed over, and the set is left at the next workload row's first lesson.
QString takeJournal(dao::Recordset& rs, int idn, const std::vector<PageColumn>& columns) {
    QString rows;
    int number = 0;
    for (; !rs.Eof(); rs.MoveNext()) {
        const int key = whole(rs.value(QStringLiteral("IDN")));
        // Leaving before MoveNext keeps this lesson current for a later call.
        if (key > idn) break;
        if (key == idn) rows += journalRow(rs, columns, ++number);
    }
    return rows;
}

// The journal rows of one workload row with a query of its own (the straightforward reading, kept for
// comparison).
QString journalRowsOf(const QString& datr, int idn, const std::vector<PageColumn>& columns) {
    QString rows;
    auto rs = DB->OpenRecordset(kJournalSelect + journalWhere(datr) + QStringLiteral(" and idn = ") +
                                    QString::number(idn) + u' ' + kJournalOrder,
                                dao::dbOpenSnapshot);
    int number = 0;
    for (; !rs->Eof(); rs->MoveNext()) rows += journalRow(*rs, columns, ++number);
    return rows;
}

}  // namespace

// Writes one page per object for each of three kinds, by walking two recordsets side by side. Both
// must rise by the kind's key, as the workload rows are read once and never rewound. An object
// without workload rows still gets a page, holding just the table heading.
void WorkloadPages(WebRun& run) {
    const std::vector<PageColumn> columns = workloadColumns();
    const QString header = workloadHeader(columns);
    for (int kind = 0; kind < 3; ++kind) {
        const QString& letter = run.KindLetter[kind];
        const QString keyField = QStringLiteral("ID") + letter;
        std::unique_ptr<dao::Recordset> rows;
        std::unique_ptr<dao::Recordset> objects;
        // The two reads are guarded separately, so a failure in one does not prevent the other
        // from being tried.
        SkipOnError([&] { rows = DB->OpenRecordset(workloadSql(letter), dao::dbOpenSnapshot); });
        SkipOnError([&] { objects = DB->OpenRecordset(run.KindPageSql[kind], dao::dbOpenSnapshot); });
        // A read that failed (written to the usage log) leaves pages out or empty: the run cannot end as a success.
        if (!rows) run.AllOk = false;
        // Without the object list there is nothing to make pages from, so this kind is left out
        // and the next one is tried. Missing workload rows are milder: the pages are still
        // written, with the heading alone.
        if (!objects) {
            run.AllOk = false;
            continue;
        }
        int count = 0;
        // The count serves the progress display only; if it cannot be read it stays 0 and the
        // pages are made all the same.
        SkipOnError([&] { count = objects->RecordCount(); });
        run.setProgress(0, count);
        for (; !objects->Eof(); objects->MoveNext()) {
            const int key = whole(objects->value(keyField));
            const QString id = QString::number(key);
            const QString shown = Html(objects->value(run.KindNameField[kind]).toString());
            run.startPage();
            QString table = header;
            SkipOnError([&] {
                // The workload query runs in key order beside the object list: rows below this key belong to no
                // object (a classroom kind's rows without a mandatory classroom come first).
                int number = 0;
                // The loop has no starting step because the position carries over from the
                // previous object. For row keys 0, 3, 3, 5 and objects 3 and 5, the first page
                // skips 0 and takes two rows, and the second takes the last one.
                for (; rows && !rows->Eof(); rows->MoveNext()) {
                    const int rowKey = whole(rows->value(keyField));
                    // The row belongs to a later object, so it must stay current; advancing here
                    // would lose it.
                    if (rowKey > key) break;
                    if (rowKey < key) continue;
                    table += QStringLiteral("<tr><td class=\"vp\" align=\"right\">") + QString::number(++number) +
                             QStringLiteral(".</td>");
                    for (const PageColumn& c : columns)
                        table += QStringLiteral("<td class=\"vp\" align=\"") + kAlign[c.align] + QStringLiteral("\">") +
                                 workloadCell(*rows, c.field) + QStringLiteral("</td>\r\n");
                    table += QStringLiteral("</tr>");
                }
            });
            run.PageValues[2] = table;
            run.PageValues[3] = QStringLiteral("<title>Выполнение нагрузки: ") + run.KindTitle[kind] +
                                QStringLiteral(": ") + shown + QStringLiteral("</title>");
            run.PageValues[4] =
                QStringLiteral("<h1>") + run.KindTitle[kind] + QStringLiteral(": ") + shown + QStringLiteral("</h1>");
            // Slots 5 to 8 hold page names built from the kind's letter and the object's key. For
            // letter p and key 12 they are hp, cp12, bp12 and vp12, the last being the name this
            // page is finished under.
            run.PageValues[5] = u'h' + letter;
            run.PageValues[6] = u'c' + letter + id;
            run.PageValues[7] = u'b' + letter + id;
            run.PageValues[8] = u'v' + letter + id;
            run.finishPage(u'v' + letter + id);
            // Checked after finishPage, so the page in hand is completed; returning also gives up
            // the remaining kinds.
            if (run.Stopped) return;
        }
    }
}

// Writes one page per workload row, whether or not it has had lessons. The lessons come either
// from one pass shared by all pages or, when perSlotReading() is true, from a query for each page.
void JournalPages(WebRun& run) {
    const std::vector<PageColumn> columns = journalColumns();
    QString header = QStringLiteral("<tr><td class=\"hd\" align=\"right\">№ п.п</td>");
    for (const PageColumn& c : columns)
        header += QStringLiteral("<td class=\"hd\" align=\"") + kAlign[c.align] + QStringLiteral("\">") + c.caption +
                  QStringLiteral("</td>");
    header += QStringLiteral("</tr>");

    QString datr;
    datr = SqlDate(WorkingDate(QDate()));
    std::unique_ptr<dao::Recordset> list;
    SkipOnError([&] {
        // Sorting by IDN is what lets takeJournal move through the lessons in step with this list.
        // The left joins keep a workload row whose teacher, subject or group is not found, so it
        // still gets its page.
        list = DB->OpenRecordset(
            QStringLiteral(
                "SELECT SPNAGR.*, SPOTD.Sokr, SPGRUP.NAIM, SPPREP.FAMIO, SPPRED.NAIM AS PREDMET, trim(\"\" & "
                "SPGRUP.NAIM) as GR FROM (((SPNAGR LEFT JOIN SPPREP ON SPNAGR.IDP = SPPREP.IDP) LEFT JOIN "
                "SPPRED ON SPNAGR.IDD = SPPRED.IDD) LEFT JOIN SPGRUP ON SPNAGR.IDG = SPGRUP.IDG) LEFT JOIN "
                "SPOTD ON SPGRUP.IDO = SPOTD.IDO ORDER BY SPNAGR.IDN;"),
            dao::dbOpenSnapshot);
    });
    if (!list) {
        run.AllOk = false;  // no journal page written; the usage log says why
        return;
    }
    int count = 0;
    SkipOnError([&] { count = list->RecordCount(); });
    run.setProgress(0, count);
    std::unique_ptr<dao::Recordset> journals;
    // Opened once, ahead of the loop, since every page continues where the last one stopped. If
    // opening fails, the pages are written with the table heading only.
    if (!perSlotReading()) SkipOnError([&] { journals = openJournals(datr); });
    // The date for readers, the same on every page and therefore formatted once; datr holds the
    // SQL form used to select lessons.
    const QString dateText = run.choices.workDate.toString(QStringLiteral("dd.MM.yyyy"));
    for (; !list->Eof(); list->MoveNext()) {
        const int idn = whole(list->value(QStringLiteral("IDN")));
        const QString subject = Html(list->value(QStringLiteral("PREDMET")).toString());
        run.startPage();
        QString table = header;
        if (perSlotReading())
            SkipOnError([&] { table += journalRowsOf(datr, idn, columns); });
        else if (journals)
            SkipOnError([&] { table += takeJournal(*journals, idn, columns); });
        run.PageValues[2] = table;
        run.PageValues[3] = QStringLiteral("<title>Журнал занятий: ") + subject + QStringLiteral("</title>");
        run.PageValues[4] = QStringLiteral("<h1>Журнал занятий</h1>\r\n<ul class=zg><li class=zgr>") + subject +
                            QStringLiteral("</li><li>") + dateText + QStringLiteral("</li></ul>");
        // These names carry no key, unlike those of the workload pages: every journal page gets
        // the same four.
        run.PageValues[5] = QStringLiteral("hg");
        run.PageValues[6] = QStringLiteral("cg");
        run.PageValues[7] = QStringLiteral("bg");
        run.PageValues[8] = QStringLiteral("vg");
        // The name that the links from journalLink point to; change both together.
        run.finishPage(u'j' + QString::number(idn));
        if (run.Stopped) return;
    }
}

}  // namespace web
