// The monthly fulfilment statement window: the teacher and day columns, the month and year boxes, summary and
// per-day breakdown, lesson journal and print. Its SQL texts are in hoursqueries.cpp.
#include "frmPFM.h"

#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lists.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "reports/hoursprint.h"
#include "reports/hoursqueries.h"

namespace {

// Holds the report mode between openings. The month and year are not stored; the constructor
// derives them from the working date.
const QString kUser = QStringLiteral("User");

// The teacher columns of the group summary: every teacher of the reference book in its order.
ExpandedColumns teacherColumns() {
    // If the read fails, the block keeps the teachers collected so far, possibly none. Unlike the
    // classroom window's list, it gets no closing "0" column.
    ExpandedColumns block;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(SprListDef(ListTeachers, 0).toString(), dao::dbOpenSnapshot);
        // The field positions are looked up once, before the loop, instead of by name for each
        // record.
        const int idp = rs->fieldIndex(QStringLiteral("IDP")), famio = rs->fieldIndex(QStringLiteral("FAMIO"));
        for (; !rs->Eof(); rs->MoveNext()) {
            block.fields << QString::number(vb::CLng(rs->value(idp)));
            block.captions << rs->value(famio).toString().replace(u',', u' ');
        }
    });
    return block;
}

// The day columns of the breakdown: every day of the month, named by its day key.
ExpandedColumns dayColumns(const QDate& monthEnd) {
    ExpandedColumns block;
    // 43 and 80 repeat the figures of the expanded row in breakdownTable, so a change there
    // belongs here too.
    block.factor = 43;
    block.minimum = 80;
    // The last day of the month doubles as its length: 29.02.2024 gives 29 columns, 30.04.2024
    // gives 30.
    for (int d = 1; d <= monthEnd.day(); ++d) {
        // The field name is built from day, month and year, while the caption shows the bare day
        // number.
        block.fields << DayKey(d, monthEnd.month(), monthEnd.year());
        block.captions << QString::number(d);
    }
    return block;
}

}  // namespace

// Pairs are for mode 0 (teachers) and mode 1 (groups). Other code relies on the positions: the
// name at 2, the expanded block at 4 as set in the constructor, and the object key last, where
// RefSpr and Jurnal read it.
const QList<ColumnRow>& frmPFM::summaryTable() {
    static const QList<ColumnRow> t = {
        {{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Таб. №", "Код"}, {"TABNOM", "KOD"}, 0, {0, 0}, 0, 0},
        {{"Преподаватель", "Группа"}, {"FAMIO", "GRP"}, 0, {5, 7.5}, 1400, 0},
        {{"Выполнено на начало месяца, час.", "Выполнено на начало месяца, час."},
         {"CNT02", "CNT02"},
         1,
         {5, 12},
         500,
         1},
        {{"", ""}, {"", ""}, 1, {20, 20}, 300, 1, true},
        {{"Выполнено за месяц, час.", "Выполнено за месяц, час."}, {"CNT2", "CNT2"}, 1, {5, 12}, 500, 1},
        {{"Выполнено с начала года, час.", "Выполнено с начала года, час."}, {"CNTI2", "CNTI2"}, 1, {5, 12}, 500, 1},
        {{"Подпись", "Подпись"}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Номер в БД", "Номер в БД"}, {"[SPPREP.IDP]", "[SPGRUP.IDG]"}, 0, {0, 0}, 0, 0},
    };
    return t;
}

// Mode 0 breaks a teacher down by group, mode 1 a group by teacher.
const QList<ColumnRow>& frmPFM::breakdownTable() {
    // The name's captions are blank because RefSpr writes them once a summary row is selected. The
    // day block starts at index 4: in a month of 30 days the days take 4 to 33, the month's hours
    // 34, the year's 35, the signature 36 and the key 37. That is why the key is read from the
    // end.
    static const QList<ColumnRow> t = {
        {{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Код", "Таб. №"}, {"KOD", "TABNOM"}, 0, {0, 0}, 0, 0},
        {{"", ""}, {"GRP", "FAMIO"}, 0, {7.5, 7.5}, 1400, 0},
        {{"Выполнено на начало месяца, час.", "Выполнено на начало месяца, час."},
         {"CNT02", "CNT02"},
         1,
         {12, 12},
         500,
         1},
        {{"", ""}, {"", ""}, 1, {43, 43}, 80, 1, true},
        {{"Выполнено за месяц, час.", "Выполнено за месяц, час."}, {"CNT2", "CNT2"}, 1, {12, 12}, 500, 1},
        {{"Выполнено с начала года, час.", "Выполнено с начала года, час."}, {"CNTI2", "CNTI2"}, 1, {12, 12}, 500, 1},
        {{"Подпись", "Подпись"}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Номер в БД", "Номер в БД"}, {"[SPGRUP.IDG]", "[SPPREP.IDP]"}, 0, {0, 0}, 0, 0},
    };
    return t;
}

frmPFM::frmPFM(QWidget* parent) : HoursFrame(QStringLiteral("frmPFM"), parent) {
    setWindowTitle(QStringLiteral("Выполнение за месяц"));
    SummaryColumns.ExpandedAt = 4;
    BreakdownColumns.ExpandedAt = 4;
    // The breakdown here is built for the selected object's key in both modes, so the filter box
    // has no part in it.
    keyFiltr->setVisible(false);

    auto* row = Рамка4[1]->layout();
    Cm1 = new QComboBox(Рамка4[1]);
    Cm1->setObjectName(QStringLiteral("Cm1"));
    Cm1->setToolTip(QStringLiteral("Выберите месяц"));
    Text1 = new QLineEdit(Рамка4[1]);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setToolTip(QStringLiteral("Год"));
    Text1->setMaxLength(4);
    Text1->setFixedWidth(Text1->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    UD1 = new UpDown(Text1, 1999, 2050, Рамка4[1]);
    UD1->setObjectName(QStringLiteral("UD1"));
    UD1->setToolTip(QStringLiteral("Выберите год"));
    row->addWidget(Cm1);
    row->addWidget(Text1);
    row->addWidget(UD1);
    watchKeys({Cm1, Text1});

    // The month of the year the year box can show: a working date beyond its years opens on this year's month, so
    // that the statement is of the month the boxes show.
    const int openingYear = OpeningYear(WorkingDate(), QDate::currentDate());
    // The year may be replaced but the month is still the working date's: a working date in March
    // 2060 with an opening year of 2024 opens March 2024.
    const MonthSpan s = MonthSpanOf(openingYear, WorkingDate().month());
    MonthStart = s.MonthStart;
    MonthEnd = s.MonthEnd;
    YearStart = s.YearStart;
    SkipOnError([&] { FillList(Cm1, ListMonths); });
    // The list has to be filled first, as an index can't be selected in an empty box. Indexes
    // start at 0, so March is 2; periodChanged adds the 1 back.
    Cm1->setCurrentIndex(MonthEnd.month() - 1);
    UD1->setValue(openingYear);
    Метка2->setProperty("Tag", QString::number(IntSetting(kUser, "TipPFM", 0, 0, 1)));
    // Both boxes are connected after they hold their opening values, so setting those doesn't load
    // the report.
    connect(Cm1, &QComboBox::currentIndexChanged, this, [this] { periodChanged(); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { periodChanged(); });
    // periodChanged does nothing until this is set, at which point the period, the boxes and the
    // mode agree.
    LoadDone = true;
    placeFrames(1320, 1800, 3495);
    resize(sizeHint());
}

QWidget* frmPFM::lastPeriodControl() const { return Cm1; }

void frmPFM::Form_Unload() { settings::SaveSetting(kUser, "TipPFM", QString::number(mode())); }

// Column 1 matches the label column that Ref and RefSpr pass to FillOtchet2. The exception is the
// breakdown filled by FillOtchet, in mode 0.
int frmPFM::totalsLabelColumn(const QTreeWidget* list) const {
    // The teacher's breakdown takes its totals row from the teacher's own count, labelled beside the name.
    return list == Спр && mode() == 0 ? 2 : 1;
}

void frmPFM::periodChanged() {
    if (!LoadDone) return;
    // The leading zero gives an empty box a number to parse: "" becomes "0" and is turned away
    // below, "2024" becomes "02024" and reads as 2024.
    const int year = int(vb::Val(QStringLiteral("0") + Text1->text().trimmed()));
    // A year still being typed names no month yet.
    if (year < 100 || year > 9999) return;
    const MonthSpan s = MonthSpanOf(year, Cm1->currentIndex() + 1);
    // The three dates change together because the queries use two adjoining spans, YearStart to
    // MonthStart and MonthStart to MonthEnd. When a year is rejected above, all three keep their
    // old values.
    MonthStart = s.MonthStart;
    MonthEnd = s.MonthEnd;
    YearStart = s.YearStart;
    SkipOnError([&] { Ref(); });
}

bool frmPFM::eventFilter(QObject* watched, QEvent* e) {
    // A key handled for the month box ends here and doesn't reach the base filter.
    if (monthBoxEnter(watched, e, Cm1)) return true;
    return HoursFrame::eventFilter(watched, e);
}

// ---- The summary ----

void frmPFM::Ref() {
    const int m = mode();
    showMode(QStringLiteral("Выполнение часов на ") + vb::DateText(MonthEnd), m);
    filling = true;
    SkipOnError([&] {
        // Teacher columns are loaded for the group summary; the teacher summary passes an empty
        // block.
        SummaryColumns = BuildColumns(summaryTable(), m, m == 0 ? ExpandedColumns{} : teacherColumns());
        if (m == 0 || m == 1) SummaryColumns.Captions[2] = TermName[m];
    });
    QVariantList totals = SummaryColumns.zeroTotals();
    QList<int> present = SummaryColumns.allPresent();
    setUpList(Лист, SummaryColumns);
    // MonthSummarySql is given no dates, so the period reaches it through the stored queries
    // Count_S1 (the year before this month) and Count_S2 (the month itself). Both have to be
    // stored before the list is filled, or it would show the figures of an earlier period.
    SkipOnError([&] { hours::StoreQuery(QStringLiteral("Count_S1"), hours::CountS1Sql(m, YearStart, MonthStart)); });
    SkipOnError([&] { hours::StoreQuery(QStringLiteral("Count_S2"), hours::CountS2Sql(m, MonthStart, MonthEnd)); });
    SkipOnError([&] {
        FillOtchet2(Лист, hours::MonthSummarySql(m, ChasUr), present, SummaryColumns.ExpandedAt,
                    SummaryColumns.Captions, SummaryColumns.FieldNames, SummaryColumns.NumericFlags, totals, 2, 0,
                    QString(), 1, QString());
    });
    filling = false;
    // Runs after filling is cleared and the new rows are in place, since it starts from the
    // summary's selected key.
    SkipOnError([&] { RefSpr(); });
}

// ---- The per-day breakdown ----

void frmPFM::RefSpr() {
    const int m = mode();
    // Rebuilt on each call because the day columns follow MonthEnd: going from March to April
    // drops the column for the 31st.
    SkipOnError([&] { BreakdownColumns = BuildColumns(breakdownTable(), m, dayColumns(MonthEnd)); });
    setUpList(Спр, BreakdownColumns);
    if (Лист->topLevelItemCount() == 0) return;
    const qint32 key = selectedKey(Лист, Лист->columnCount() - 1);
    // Without a key there is no object to count for, so the stored queries are left untouched.
    if (key == 0) return;
    if (m == 0 || m == 1) {
        const QString other = TermName[1 - m];
        // setUpList has already drawn the header, so the caption goes both into the column set,
        // which is passed to the fill below, and into the visible header.
        BreakdownColumns.Captions[2] = other;
        Спр->headerItem()->setText(2, other);
    }
    // These two take the key without a mode and are stored for a teacher alone, the case in which
    // the fill below also passes a separate totals query.
    if (m == 0) {
        SkipOnError(
            [&] { hours::StoreQuery(QStringLiteral("Count_SD1I"), hours::CountSD1ISql(key, YearStart, MonthStart)); });
        SkipOnError(
            [&] { hours::StoreQuery(QStringLiteral("Count_SD2I"), hours::CountSD2ISql(key, MonthStart, MonthEnd)); });
    }
    // The key and the dates are written into the stored queries, as MonthBreakdownSql receives
    // neither. They therefore have to be stored again for each selected object before the list is
    // filled.
    SkipOnError(
        [&] { hours::StoreQuery(QStringLiteral("Count_SD1"), hours::CountSD1Sql(m, key, YearStart, MonthStart)); });
    SkipOnError(
        [&] { hours::StoreQuery(QStringLiteral("Count_SD2"), hours::CountSD2Sql(m, key, MonthStart, MonthEnd)); });
    QVariantList totals = BreakdownColumns.zeroTotals();
    QList<int> present = BreakdownColumns.allPresent();
    const ColumnSet& c = BreakdownColumns;
    SkipOnError([&] {
        // A teacher's totals row comes from its own query; a group's breakdown is filled with no
        // such query.
        if (m == 0)
            FillOtchet(Спр, hours::MonthBreakdownSql(m, ChasUr), hours::MonthBreakdownTotalsSql(ChasUr), present,
                       c.ExpandedAt, c.Captions, c.FieldNames, c.NumericFlags, totals, 0);
        else
            FillOtchet2(Спр, hours::MonthBreakdownSql(m, ChasUr), present, c.ExpandedAt, c.Captions, c.FieldNames,
                        c.NumericFlags, totals, 2, 0, QString(), 1, QString());
    });
}

// ---- The lesson journal ----

void frmPFM::Jurnal() {
    QWidget* active = focusWidget();
    if (active != Лист && active != Спр) return;
    hours::JournalSelection s;
    // Tells the journal query whether a breakdown row was chosen. secondKey is read in either
    // case, even when the summary has the focus.
    s.second = active == Спр;
    s.key = selectedKey(Лист, Лист->columnCount() - 1);
    s.secondKey = selectedKey(Спр, Спр->columnCount() - 1);
    s.mode = mode();
    // The journal covers the chosen month, although the row it is opened from also shows hours
    // since the start of the year.
    s.start = MonthStart;
    s.end = MonthEnd;
    openJournal(hours::SelectionJournalSql(s));
}

void frmPFM::bPrint_click() {
    HoursPrintContext c;
    c.mode = mode();
    // The print receives both the month's position in the box, counted from 0, and its displayed
    // name.
    c.entryIndex = Cm1->currentIndex();
    c.entry = Cm1->currentText();
    // The year is typed: it names the sheet and the file, so it keeps no character a file name may not hold.
    c.year = Text1->text();
    // The context's copy is cleaned, so the year box keeps what the user typed.
    CleanFileName(c.year, QString());
    c.trimObject = false;
    PrintHoursList(*this, c);
}
