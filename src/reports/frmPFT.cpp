#include "frmPFT.h"

#include <QAction>
#include <QHash>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lists.h"
#include "data/reportkind.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "reports/hoursprint.h"
#include "reports/hoursqueries.h"

namespace {

QString caption(int kind) {
    return kind == 0 ? QStringLiteral("Учет по типам занятий") : QStringLiteral("Учет по типам групп");
}

}  // namespace

const QList<ColumnRow>& frmPFT::summaryTable() {
    static const QList<ColumnRow> t = {
        {{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Преподаватель", "Группа"}, {"FAMIO", "GRP"}, 0, {7.5, 7.5}, 1400, 0},
        {{"", ""}, {"", ""}, 1, {20, 20}, 300, 1, true},
        {{"Всего, час.", "Всего, час."}, {"CNTI2", "CNTI2"}, 1, {12, 12}, 500, 1},
        {{"Номер в БД", "Номер в БД"}, {"IDP", "IDG"}, 0, {0, 0}, 0, 0},
    };
    return t;
}

// The type column (index 4) reads lesson types; kind 1 puts the group type in its place.
const QList<ColumnRow>& frmPFT::breakdownTable() {
    static const QList<ColumnRow> t = {
        {{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Группа", "Преподаватель"}, {"GRP", "FAMIO"}, 0, {7.5, 7.5}, 1400, 0},
        {{"П/г", "П/г"}, {"IDGG", "IDGG"}, 2, {18, 18}, 300, 0},
        {{"Дисциплина", "Дисциплина"}, {"[SPPRED.NAIM]", "[SPPRED.NAIM]"}, 0, {12, 12}, 500, 0},
        {{"Тип занятия", "Тип занятия"}, {"[SPTIPZ.NAIM]", "[SPTIPZ.NAIM]"}, 0, {12, 12}, 500, 0},
        {{"Выполнено, час.", "Выполнено, час."}, {"CNTI2", "CNTI2"}, 1, {12, 12}, 500, 1},
        {{"Номер в БД", "Номер в БД"}, {"IDG", "IDP"}, 0, {0, 0}, 0, 0},
    };
    return t;
}

frmPFT::frmPFT(QWidget* parent) : frmPFA(QStringLiteral("frmPFT"), TipPFT == 1 ? 1 : 0, "PFT", parent) {
    setWindowTitle(caption(ReportKind));
    SummaryColumns.ExpandedAt = 2;
    keyFiltr->setVisible(false);
}

void frmPFT::Ref() {
    const int m = mode();
    showMode(caption(ReportKind), m);
    filling = true;
    SkipOnError([&] {
        SummaryColumns =
            BuildColumns(summaryTable(), m,
                         ReportKind == 0 ? listColumns(ListLessonTypes, QStringLiteral("IDZ"), QStringLiteral("NAIM"),
                                                       QStringLiteral("Не указан"))
                                         : listColumns(ListGroupTypes, QStringLiteral("IDF"), QStringLiteral("NAIM"),
                                                       QStringLiteral("Не указан")));
        if (m == 0 || m == 1) SummaryColumns.Captions[1] = TermName[WordSet()][m];
    });
    QVariantList totals = SummaryColumns.zeroTotals();
    QList<int> present = SummaryColumns.allPresent();
    setUpList(Лист, SummaryColumns);
    SkipOnError([&] {
        const QString sql = hours::TypeSummarySql(ReportKind, m, PeriodStart, PeriodEnd, ChasUr);
        FillOtchet2(Лист, sql, present, SummaryColumns.ExpandedAt, SummaryColumns.Captions, SummaryColumns.FieldNames,
                    SummaryColumns.NumericFlags, totals, 1, 0, QString(), 1, QString());
    });
    if (m == 0 && ReportKind == 1) SkipOnError([&] { showTeacherTotals(); });
    selectPosition(Лист, reselect_[0]);
    filling = false;
    SkipOnError([&] { RefSpr(); });
}

// A teacher's total counts a stream lesson once whatever the groups' types, so it is read from the lessons, not
// added up from the type columns; one query serves every row. The totals row keeps the sum of the type rows'
// figures. A teacher without a figure, or every teacher when the query fails, shows a single blank.
void frmPFT::showTeacherTotals() {
    QHash<qint32, QString> byTeacher;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(hours::TypeTeacherTotalsSql(PeriodStart, PeriodEnd, ChasUr), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            const QVariant v = rs->value(QStringLiteral("CNTI2"));
            byTeacher.insert(vb::CLng(rs->value(QStringLiteral("idp"))),
                             IsBlank(v) ? QStringLiteral(" ") : ValueText(v));
        }
    });
    const int key = Лист->columnCount() - 1, total = key - 1;
    for (int r = 0; r < Лист->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = Лист->topLevelItem(r);
        if (it->text(1) == kTotalsLabel) continue;
        const qint32 idp = vb::CLng(vb::Val(QStringLiteral("0") + it->text(key).trimmed()));
        it->setText(total, byTeacher.value(idp, QStringLiteral(" ")));
    }
}

void frmPFT::RefSpr() {
    const int m = mode();
    SkipOnError([&] {
        BreakdownColumns = BuildColumns(breakdownTable(), m);
        if (ReportKind == 1) {
            BreakdownColumns.Captions[4] = QStringLiteral("Тип группы");
            BreakdownColumns.FieldNames[4] = QStringLiteral("[SPTIPG.NAIM]");
        }
        for (int i : {1, 3, 4}) BreakdownColumns.Captions[i] = Term(BreakdownColumns.Captions[i].toString());
    });
    setUpList(Спр, BreakdownColumns);
    if (Лист->topLevelItemCount() == 0) return;
    const qint32 object = selectedKey(Лист, Лист->columnCount() - 1);
    if (object == 0) return;
    QVariantList totals = BreakdownColumns.zeroTotals();
    QList<int> present;
    SkipOnError([&] {
        const QString sql = hours::TypeBreakdownSql(ReportKind, m, object, PeriodStart, PeriodEnd, ChasUr);
        FillOtchet2(Спр, sql, present, 0, BreakdownColumns.Captions, BreakdownColumns.FieldNames,
                    BreakdownColumns.NumericFlags, totals, 2, m == 0 ? 1 : 0, QString(), 1, QString());
    });
    selectPosition(Спр, reselect_[1]);
}

// The breakdown row carries its group's (teacher's) key, so the journal never looks a group up by its name.
void frmPFT::Jurnal() {
    QWidget* active = focusWidget();
    if (active != Лист && active != Спр) return;
    BreakdownFocused = active == Спр;
    hours::JournalSelection s;
    s.mode = mode();
    s.key = selectedKey(Лист, Лист->columnCount() - 1);
    if (const int tag = selectedTag(Лист)) reselect_[0] = tag;
    s.second = BreakdownFocused;
    s.secondKey = selectedKey(Спр, Спр->columnCount() - 1);
    if (const int tag = selectedTag(Спр)) reselect_[1] = tag;
    s.start = PeriodStart;
    s.end = PeriodEnd;
    openJournal(hours::SelectionJournalSql(s));
}

// The breakdown's object is named in the summary's first column.
void frmPFT::bPrint_click() {
    HoursPrintContext c;
    c.mode = mode();
    c.kind = ReportKind;
    c.start = PeriodStart;
    c.end = PeriodEnd;
    c.objectColumn = 1;
    PrintHoursList(*this, c);
}
