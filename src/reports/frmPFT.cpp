// Hours by lesson type or group type: what this window changes of the hours-by-classroom window it derives from,
// namely its caption, column tables, queries and the teachers' totals read from the lessons.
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

QString frmPFT::reportCaption() const { return caption(ReportKind); }

ColumnSet frmPFT::summaryColumns(int m) const {
    ColumnSet c = BuildColumns(summaryTable(), m,
                               ReportKind == 0 ? listColumns(ListLessonTypes, QStringLiteral("IDZ"),
                                                             QStringLiteral("NAIM"), QStringLiteral("Не указан"))
                                               : listColumns(ListGroupTypes, QStringLiteral("IDF"),
                                                             QStringLiteral("NAIM"), QStringLiteral("Не указан")));
    if (m == 0 || m == 1) c.Captions[nameColumn()] = TermName[WordSet()][m];
    return c;
}

QString frmPFT::summarySql(int m) const {
    return hours::TypeSummarySql(ReportKind, m, PeriodStart, PeriodEnd, ChasUr);
}

void frmPFT::afterSummary(int m) {
    if (m == 0 && ReportKind == 1) SkipOnError([&] { showTeacherTotals(); });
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

ColumnSet frmPFT::breakdownColumns(int m) const {
    ColumnSet c = BuildColumns(breakdownTable(), m);
    if (ReportKind == 1) {
        c.Captions[4] = QStringLiteral("Тип группы");
        c.FieldNames[4] = QStringLiteral("[SPTIPG.NAIM]");
    }
    for (int i : {1, 3, 4}) c.Captions[i] = Term(c.Captions[i].toString());
    return c;
}

QString frmPFT::breakdownSql(int m, qint32 object) const {
    return hours::TypeBreakdownSql(ReportKind, m, object, PeriodStart, PeriodEnd, ChasUr);
}

// The breakdown row carries its group's (teacher's) key, so the journal never looks a group up by its name.
void frmPFT::breakdownKeys(hours::JournalSelection& s) const { s.secondKey = selectedKey(Спр, Спр->columnCount() - 1); }
