// Hours by classroom: the window's column tables, period pickers, summary and breakdown, lesson journal and print.
// It is also the base of the hours-by-type window (frmPFT.cpp); the SQL texts are in hoursqueries.cpp.
#include "frmPFA.h"

#include <QDateEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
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

// The constructor reads the mode and both period dates from this section and Form_Unload writes
// them back, so the two sides have to go on sharing it.
const QString kUser = QStringLiteral("User");

}  // namespace

// Fields and captions grow in step, one pair per record, because position i in one list describes
// position i in the other. Rooms with the keys 4 and 9 give the fields "4", "9", "0".
ExpandedColumns frmPFA::listColumns(int listKind, const QString& keyField, const QString& nameField,
                                    const QString& none) {
    ExpandedColumns block;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(SprListDef(listKind, 0).toString(), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            block.fields << QString::number(vb::CLng(rs->value(keyField)));
            block.captions << rs->value(nameField).toString().replace(u',', u' ');
        }
    });
    // Added outside the guarded read, so lessons without an entry still have their column when the
    // reference list is empty or can't be read.
    block.fields << QStringLiteral("0");
    block.captions << none;
    return block;
}

// Each pair holds the caption or field for mode 0 (teachers) and then mode 1 (groups). Positions
// matter here: nameColumn() is 2, the row marked true at index 3 gives way to the classroom
// columns, and the last row is the object key that RefSpr and Jurnal read. With three classroom
// columns the block takes indexes 3 to 5, the total moves to 6 and the key to 7.
const QList<ColumnRow>& frmPFA::summaryTable() {
    static const QList<ColumnRow> t = {
        {{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Кафедра", "Специальность"}, {"NAIM", "[SPOTD.NAIM]"}, 0, {10, 10}, 500, 0},
        {{"Преподаватель", "Группа"}, {"FAMIO", "[SPGRUP.NAIM]"}, 0, {7.5, 7.5}, 1400, 0},
        {{"", ""}, {"", ""}, 1, {20, 20}, 300, 1, true},
        {{"Всего, час.", "Всего, час."}, {"CNTI2", "CNTI2"}, 1, {12, 12}, 500, 1},
        {{"Номер в БД", "Номер в БД"}, {"IDP", "IDG"}, 0, {0, 0}, 0, 0},
    };
    return t;
}

// The pairs are turned round against the summary: mode 0 lists a teacher's groups, mode 1 a
// group's teachers. The last two rows have to stay in this order, since breakdownKeys takes the
// object key from the last column but one and the classroom key from the last.
const QList<ColumnRow>& frmPFA::breakdownTable() {
    static const QList<ColumnRow> t = {
        {{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Специальность", "Кафедра"}, {"[SPOTD.NAIM]", "[SPKAF.NAIM]"}, 0, {10, 10}, 500, 0},
        {{"Группа", "Преподаватель"}, {"[SPGRUP.NAIM]", "FAMIO"}, 0, {7.5, 7.5}, 1400, 0},
        {{"Тип аудитории", "Тип аудитории"}, {"[SPAUD.NAIM]", "[SPAUD.NAIM]"}, 0, {12, 12}, 500, 0},
        {{"Аудитория", "Аудитория"}, {"KAUDI", "KAUDI"}, 2, {12, 12}, 500, 0},
        {{"Примечание", "Примечание"}, {"MEMO", "MEMO"}, 0, {12, 12}, 500, 0},
        {{"Выполнено, час.", "Выполнено, час."}, {"CNTI2", "CNTI2"}, 1, {12, 12}, 500, 1},
        {{"Номер объекта", "Номер объекта"}, {"IDG", "IDP"}, 0, {0, 0}, 0, 0},
        {{"Номер в БД", "Номер в БД"}, {"IDA", "IDA"}, 0, {0, 0}, 0, 0},
    };
    return t;
}

// The settings keys end in this window's own kind, whatever another window left in TipSpr.
frmPFA::frmPFA(QWidget* parent) : frmPFA(QStringLiteral("frmPFA"), 0, "PFA", parent) {
    setWindowTitle(QStringLiteral("Учет по аудиториям"));
    // Set after the shared constructor because the block's position belongs to this window's own
    // table. Ref later replaces the whole column set; if building it fails there, this value is
    // still in place.
    SummaryColumns.ExpandedAt = 3;
}

frmPFA::frmPFA(const QString& name, int kind, const char* prefix, QWidget* parent)
    : HoursFrame(name, parent), ReportKind(kind), prefix_(QString::fromLatin1(prefix)) {
    // The breakdown has no expanded block; RefSpr passes the same 0 when it fills the list.
    BreakdownColumns.ExpandedAt = 0;

    auto* row = Рамка4[1]->layout();
    const char* tips[2] = {"Дата начала периода (включительно)", "Дата окончания периода (включительно)"};
    for (int i = 0; i < 2; ++i) {
        День[i] = new QDateEdit(Рамка4[1]);
        День[i]->setObjectName(QStringLiteral("День_%1").arg(i));
        День[i]->setDisplayFormat(QStringLiteral("ddd dd MMMM yyyy"));
        День[i]->setCalendarPopup(true);
        День[i]->setToolTip(QString::fromUtf8(tips[i]));
        row->addWidget(День[i]);
        // The index is captured by value, so each picker reports which end of the period it
        // changes.
        connect(День[i], &QDateEdit::dateChanged, this, [this, i] { pickerChanged(i); });
    }
    watchKeys({День[0], День[1]});

    // Read through the settings' one reader (a damaged date is logged); the period's own rules then judge it.
    auto stored = [&](const char* k) { return vb::DateText(DateSetting(kUser, key(k), QDate())); };
    const DatePeriod p = OpeningPeriod(WorkingDate(), stored("PFAd0"), stored("PFAd1"), QDate::currentDate());
    PeriodStart = p.start;
    PeriodEnd = p.end;
    for (int i = 0; i < 2; ++i) {
        // The pickers are already connected, so an unblocked setDate could run pickerChanged and
        // with it Ref. That would happen before the stored mode is set below, and while virtual
        // calls still reach this class instead of a derived window's overrides.
        const QSignalBlocker b(День[i]);
        День[i]->setDate(i == 0 ? PeriodStart : PeriodEnd);
    }
    Метка2->setProperty("Tag", QString::number(IntSetting(kUser, key("TipPFA"), 0, 0, 1)));
    placeFrames(1920, 2520, 4335);
    resize(sizeHint());
}

// The name has to contain "PFA" for the prefix to take effect. Prefix "PFA" with kind 0 turns
// "PFAd1" into "PFAd10"; prefix "PFT" with kind 1 would turn it into "PFTd11".
QString frmPFA::key(const char* name) const {
    return QString::fromLatin1(name).replace(QStringLiteral("PFA"), prefix_) + QString::number(ReportKind);
}

QWidget* frmPFA::lastPeriodControl() const { return День[1]; }
// Jurnal records which list it was called from, and that list gets the focus again.
QWidget* frmPFA::focusAfterActivation() const { return BreakdownFocused ? Спр : Лист; }

void frmPFA::Form_Unload() {
    settings::SaveSetting(kUser, key("TipPFA"), QString::number(mode()));
    settings::SaveSetting(kUser, key("PFAd0"), День[0]->date().toString(QStringLiteral("dd.MM.yyyy")));
    settings::SaveSetting(kUser, key("PFAd1"), День[1]->date().toString(QStringLiteral("dd.MM.yyyy")));
}

// Replaces one end of the period, keeps the other, and reloads both lists, since Ref finishes with
// RefSpr.
void frmPFA::pickerChanged(int i) {
    (i == 0 ? PeriodStart : PeriodEnd) = День[i]->date();
    SkipOnError([&] { Ref(); });
}

// Enter moves from the first picker to the second and from there to the summary; Escape in the
// second goes back to the first. With Shift held none of this applies. The key still goes on to
// the base filter, whose answer is returned.
bool frmPFA::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (watched == День[0] || watched == День[1])) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (!(k->modifiers() & Qt::ShiftModifier)) {
            const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
            if (enter) (watched == День[0] ? static_cast<QWidget*>(День[1]) : Лист)->setFocus();
            if (k->key() == Qt::Key_Escape && watched == День[1]) День[0]->setFocus();
        }
    }
    return HoursFrame::eventFilter(watched, e);
}

// ---- The report ----

void frmPFA::Ref() {
    // Read once, so that the caption, columns and query of one run all belong to the same mode.
    const int m = mode();
    showMode(reportCaption(), m);
    filling = true;
    SkipOnError([&] { SummaryColumns = summaryColumns(m); });
    // Totals and presence flags are sized from the column set just built, so they have to follow
    // it.
    QVariantList totals = SummaryColumns.zeroTotals();
    QList<int> present = SummaryColumns.allPresent();
    setUpList(Лист, SummaryColumns);
    SkipOnError([&] {
        FillOtchet2(Лист, summarySql(m), present, SummaryColumns.ExpandedAt, SummaryColumns.Captions,
                    SummaryColumns.FieldNames, SummaryColumns.NumericFlags, totals, nameColumn(), 0, QString(),
                    nameColumn(), QString());
    });
    afterSummary(m);
    // Jurnal stores this tag; it is 0 until a journal has been opened from a tagged row. The row
    // has to be selected before RefSpr below, which loads the breakdown of the selected object.
    selectPosition(Лист, reselect_[0]);
    filling = false;
    SkipOnError([&] { RefSpr(); });
}

QString frmPFA::reportCaption() const { return QStringLiteral("Учет по аудиториям"); }

ColumnSet frmPFA::summaryColumns(int m) const {
    ColumnSet c = BuildColumns(
        summaryTable(), m,
        listColumns(ListRooms, QStringLiteral("IDA"), QStringLiteral("AUD"), QStringLiteral("Без аудитории")));
    if (m == 0 || m == 1) c.Captions[nameColumn()] = TermName[WordSet()][m];
    return c;
}

QString frmPFA::summarySql(int m) const { return hours::ClassroomSummarySql(m, PeriodStart, PeriodEnd, ChasUr); }

ColumnSet frmPFA::breakdownColumns(int m) const { return BuildColumns(breakdownTable(), m); }

// With the filter off the query gets 0 in place of the object. RefSpr returns early on a zero key,
// so a 0 arriving here from it can't be mistaken for a selected row.
QString frmPFA::breakdownSql(int m, qint32 object) const {
    return hours::ClassroomBreakdownSql(m, keyFiltr->isChecked() ? object : 0, PeriodStart, PeriodEnd, ChasUr);
}

void frmPFA::RefSpr() {
    const int m = mode();
    SkipOnError([&] { BreakdownColumns = breakdownColumns(m); });
    // Done before the early returns, so the list has the current mode's columns even when the
    // summary is empty or no keyed row is selected.
    setUpList(Спр, BreakdownColumns);
    if (Лист->topLevelItemCount() == 0) return;
    // Counted from the end because the number of classroom columns before the key varies with the
    // reference list.
    const qint32 object = selectedKey(Лист, Лист->columnCount() - 1);
    if (object == 0) return;
    QVariantList totals = BreakdownColumns.zeroTotals();
    QList<int> present;
    SkipOnError([&] {
        FillOtchet2(Спр, breakdownSql(m, object), present, 0, BreakdownColumns.Captions, BreakdownColumns.FieldNames,
                    BreakdownColumns.NumericFlags, totals, 2, breakdownNoTotals(m), QString(), nameColumn(),
                    QString());
    });
    selectPosition(Спр, reselect_[1]);
}

// Depends on s.second, so Jurnal has to set that first. A journal opened from the breakdown is
// narrowed by classroom as well as by the second object.
void frmPFA::breakdownKeys(hours::JournalSelection& s) const {
    s.classroom = s.second;
    s.secondKey = selectedKey(Спр, Спр->columnCount() - 2);
    s.classroomKey = selectedKey(Спр, Спр->columnCount() - 1);
}

void frmPFA::Jurnal() {
    QWidget* active = focusWidget();
    // With the focus outside both lists there is no row to open, and the remembered positions stay
    // as they are.
    if (active != Лист && active != Спр) return;
    BreakdownFocused = active == Спр;
    hours::JournalSelection s;
    s.mode = mode();
    s.key = selectedKey(Лист, Лист->columnCount() - 1);
    // A zero tag means there is nothing to remember, so the earlier position is kept.
    if (const int tag = selectedTag(Лист)) reselect_[0] = tag;
    s.second = BreakdownFocused;
    breakdownKeys(s);
    if (const int tag = selectedTag(Спр)) reselect_[1] = tag;
    s.start = PeriodStart;
    s.end = PeriodEnd;
    openJournal(hours::SelectionJournalSql(s));
}

void frmPFA::bPrint_click() {
    // The print gets the same mode and period that the lists were loaded with; objectColumn tells
    // it where the summary holds the object's name.
    HoursPrintContext c;
    c.mode = mode();
    c.kind = ReportKind;
    c.start = PeriodStart;
    c.end = PeriodEnd;
    c.objectColumn = nameColumn();
    PrintHoursList(*this, c);
}
