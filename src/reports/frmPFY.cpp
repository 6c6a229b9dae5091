// The workload transfer window: the month columns of the academic year, its month and year boxes, the summary by
// workload row and the lessons below, a board opened on a double-click, and the print.
#include "frmPFY.h"
#include "platform/ui/datetyping.h"

#include <QApplication>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/gotodoc.h"
#include "data/lists.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "reports/hoursprint.h"
#include "reports/hoursqueries.h"

namespace {

// The years the academic year's arrows reach.
constexpr int kFirstYear = 1999;
constexpr int kLastYear = 2050;

// The month columns, September to August, each filled from the cross-tab column of its month number.
ExpandedColumns monthColumns() {
    ExpandedColumns block;
    block.captions =
        QStringLiteral("Сентябрь,Октябрь,Ноябрь,Декабрь,Январь,Февраль,Март,Апрель,Май,Июнь,Июль,Август").split(u',');
    block.fields = QStringLiteral("9,10,11,12,1,2,3,4,5,6,7,8").split(u',');
    block.factor = 24;
    block.minimum = 200;
    return block;
}

}  // namespace

const QList<ColumnRow>& frmPFY::summaryTable() {
    static const QList<ColumnRow> t = {
        {{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Таб. №", "Таб. №"}, {"[SPPREP_1.TABNOM]", "[SPPREP_1.TABNOM]"}, 0, {0, 0}, 0, 0},
        {{"Снято у преподавателя", "Снято у преподавателя"},
         {"[SPPREP_1.FAMIO]", "[SPPREP_1.FAMIO]"},
         0,
         {12, 12},
         1400,
         0},
        {{"Таб. №", "Таб. №"}, {"[SPPREP.TABNOM]", "[SPPREP.TABNOM]"}, 0, {0, 0}, 0, 0},
        {{"Передано преподавателю", "Передано преподавателю"},
         {"[SPPREP.FAMIO]", "[SPPREP.FAMIO]"},
         0,
         {12, 12},
         1400,
         0},
        {{"Группа", "Группа"}, {"GR", "GR"}, 2, {18, 18}, 500, 0},
        {{"П/г", "П/г"}, {"IDGG", "IDGG"}, 2, {24, 24}, 100, 0},
        {{"Дисциплина", "Дисциплина"}, {"[SPPRED.Naim]", "[SPPRED.Naim]"}, 0, {12, 12}, 500, 0},
        {{"", ""}, {"", ""}, 1, {24, 24}, 200, 1, true},
        {{"Всего с начала учебного года, час.", "Всего с начала учебного года, час."},
         {"CID2", "CID2"},
         1,
         {20, 20},
         500,
         1},
        {{"Подпись", "Подпись"}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"Номер преподавателя", "Номер преподавателя"}, {"[UROKI.IDP]", "[UROKI.IDP]"}, 0, {0, 0}, 0, 0},
        {{"Номер в БД", "Номер в БД"}, {"IDN", "IDN"}, 0, {0, 0}, 0, 0},
    };
    return t;
}

// The lesson journal's layout, which GoToDoc reads.
const QList<ColumnRow>& frmPFY::breakdownTable() {
    static const QList<ColumnRow> t = {
        {{"", ""}, {"", ""}, 0, {0, 0}, 0, 0},
        {{"№ п.п", "№ п.п"}, {"№ п.п", "№ п.п"}, 1, {22, 22}, 340, 0},
        {{"Дата", "Дата"}, {"DAT", "DAT"}, 2, {12, 12}, 660, 0},
        {{"Пара", "Пара"}, {"URT", "URT"}, 2, {22, 22}, 340, 0},
        {{"Преподаватель", "Преподаватель"}, {"FAMIO", "FAMIO"}, 0, {7.5, 7.5}, 1400, 0},
        {{"Группа", "Группа"}, {"GRUP", "GRUP"}, 0, {14, 14}, 660, 0},
        {{"П/г", "П/г"}, {"IDGG", "IDGG"}, 2, {30, 30}, 340, 0},
        {{"Дисциплина", "Дисциплина"}, {"[SPPRED.NAIM]", "[SPPRED.NAIM]"}, 0, {12, 12}, 900, 0},
        {{"Аудитория", "Аудитория"}, {"KAUDI", "KAUDI"}, 2, {18, 18}, 640, 0},
        {{"Тип аудитории", "Тип аудитории"}, {"[SPAUD.NAIM]", "[SPAUD.NAIM]"}, 0, {12, 12}, 990, 0},
        {{"Кафедра", "Кафедра"}, {"[SPKAF.NAIM]", "[SPKAF.NAIM]"}, 0, {12, 12}, 990, 0},
        {{"Специальность", "Специальность"}, {"[SPOTD.NAIM]", "[SPOTD.NAIM]"}, 0, {12, 12}, 990, 0},
        {{"Расписание", "Расписание"}, {"TRASP", "TRASP"}, 0, {12, 12}, 990, 0},
        {{"Тип записи", "Тип записи"}, {"TZAP", "TZAP"}, 0, {12, 12}, 990, 0},
        {{"Номер в БД", "Номер в БД"}, {"ID", "ID"}, 0, {0, 0}, 0, 0},
    };
    return t;
}

frmPFY::frmPFY(QWidget* parent) : HoursFrame(QStringLiteral("frmPFY"), parent) {
    setWindowTitle(QStringLiteral("Передача нагрузки"));
    SummaryColumns.ExpandedAt = 8;
    BreakdownColumns.ExpandedAt = 20;
    keyFiltr->setVisible(false);
    keyJurn->setVisible(false);
    Рамка4[0]->hide();

    auto* row = Рамка4[1]->layout();
    Cm1 = new QComboBox(Рамка4[1]);
    Cm1->setObjectName(QStringLiteral("Cm1"));
    Cm1->setToolTip(QStringLiteral("Фильтр по месяцам"));
    Text2 = new QLineEdit(Рамка4[1]);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setToolTip(QStringLiteral("Учебный год"));
    Text2->setReadOnly(true);
    Text2->setFixedWidth(Text2->fontMetrics().horizontalAdvance(QStringLiteral("0000-00000")) + 12);
    Text1 = new QLineEdit(Рамка4[1]);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(4);
    Text1->setFixedWidth(Text1->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    UD1 = new UpDown(Text1, kFirstYear, kLastYear, Рамка4[1]);
    UD1->setObjectName(QStringLiteral("UD1"));
    UD1->setToolTip(QStringLiteral("Выберите учебный год"));
    row->addWidget(Cm1);
    row->addWidget(Text2);
    row->addWidget(Text1);
    row->addWidget(UD1);
    watchKeys({Cm1});

    Cm1->addItem(QStringLiteral("Весь учебный год"), 0);
    SkipOnError([&] { FillList(Cm1, ListMonths, true); });
    Cm1->setCurrentIndex(0);
    UD1->setValue(OpeningAcademicYear(WorkingDate(), QDate::currentDate()));
    showPeriod();
    connect(Cm1, &QComboBox::currentIndexChanged, this, [this] {
        if (!LoadDone) return;
        showPeriod();
        SkipOnError([&] { Ref(); });
    });
    // A year typed counts as one the arrows set once it is a year of their range; a year still being typed, or one
    // past the range, leaves the report on the academic year the label beside it shows. The box left with such a
    // text shows that year again, with a beep.
    connect(Text1, &QLineEdit::textChanged, this, [this] {
        bool ok = false;
        const int year = Text1->text().trimmed().toInt(&ok);
        if (!ok || year < kFirstYear || year > kLastYear) return;
        if (year != UD1->value()) {
            const QSignalBlocker quiet(Text1);
            UD1->setValue(year);
        }
        showPeriod();
        SkipOnError([&] { Ref(); });
    });
    connect(Text1, &QLineEdit::editingFinished, this, [this] {
        if (Text1->text().trimmed() == QString::number(UD1->value())) return;
        ui::TellRefused(Text1, ui::WholeNumberRange(kFirstYear, kLastYear));
        const QSignalBlocker quiet(Text1);
        Text1->setText(QString::number(UD1->value()));
    });
    LoadDone = true;
    // The month and year stand 100 twips right of the tool bar's last shown button.
    placeFrames(0, Toolbar1->sizeHint().width() * 15 + 100, 3495);
    resize(sizeHint());
}

int frmPFY::month() const {
    const int i = Cm1->currentIndex();
    if (i <= 0) return 0;
    bool ok = false;
    const int m = Cm1->itemData(i).toInt(&ok);
    return ok && m >= 1 && m <= 12 ? m : i;
}

void frmPFY::showPeriod() {
    // The year as the arrows hold it: a year still being typed ("20") leaves the last whole one in force.
    const TransferPeriod p = TransferPeriodOf(month(), UD1->value());
    Text2->setText(p.label);
    PeriodStart = p.start;
    PeriodEnd = p.end;
}

QWidget* frmPFY::lastPeriodControl() const { return Cm1; }

int frmPFY::totalsLabelColumn(const QTreeWidget*) const { return 2; }

void frmPFY::breakdownAction() { GoToDoc(Спр); }

bool frmPFY::eventFilter(QObject* watched, QEvent* e) {
    if (monthBoxEnter(watched, e, Cm1)) return true;
    return HoursFrame::eventFilter(watched, e);
}

// ---- The summary ----

void frmPFY::Ref() {
    showMode(QStringLiteral("Передача нагрузки"), -1);
    showPeriod();
    filling = true;
    SkipOnError([&] { SummaryColumns = BuildColumns(summaryTable(), 0, monthColumns()); });
    QVariantList totals = SummaryColumns.zeroTotals();
    QList<int> present = SummaryColumns.allPresent();
    setUpList(Лист, SummaryColumns);
    // The fill's stream rule: a stream given to several groups at once adds to the totals once.
    SkipOnError([&] {
        FillOtchet2(Лист, hours::TransferSummarySql(PeriodStart, PeriodEnd, ChasUr), present, SummaryColumns.ExpandedAt,
                    SummaryColumns.Captions, SummaryColumns.FieldNames, SummaryColumns.NumericFlags, totals, 2, 0,
                    QString(), 2, QString(), true);
    });
    filling = false;
    SkipOnError([&] { RefSpr(); });
}

// ---- The lessons of the selected row ----

void frmPFY::RefSpr() {
    showPeriod();
    SkipOnError([&] { BreakdownColumns = BuildColumns(breakdownTable(), 0); });
    // The lesson list has no block; its position lies past the columns.
    BreakdownColumns.ExpandedAt = 20;
    setUpList(Спр, BreakdownColumns);
    if (Лист->topLevelItemCount() == 0) return;
    const int last = Лист->columnCount() - 1;
    const qint32 idn = selectedKey(Лист, last);
    if (idn == 0) return;
    const qint32 idp = selectedKey(Лист, last - 1);
    if (idp == 0) return;
    QVariantList totals = BreakdownColumns.zeroTotals();
    QList<int> present;
    SkipOnError([&] {
        FillOtchet2(Спр, hours::TransferLessonsSql(idp, idn, PeriodStart, PeriodEnd), present, 0,
                    BreakdownColumns.Captions, BreakdownColumns.FieldNames, BreakdownColumns.NumericFlags, totals, 2, 1,
                    QString(), 0, QString());
    });
}

void frmPFY::bPrint_click() {
    HoursPrintContext c;
    c.entryIndex = Cm1->currentIndex();
    c.entry = Cm1->currentText();
    c.year = QString::number(UD1->value());
    c.label = Text2->text();
    c.objectColumn = 0;
    PrintHoursList(*this, c);
}
