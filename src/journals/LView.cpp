// The "Динамика трудности расписания" window: its two tabs with the class, subgroup and period choosers, the chart
// drawn from the sums, and its settings kept per user. The sums are computed in difficulty.cpp.
#include "LView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

#include "data/chartstate.h"
#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "journals/difficulty.h"
#include "platform/charts/barchart.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"

namespace {

const QString kUser = QStringLiteral("User");

// Reads back what saveSettings wrote: both sides must use the same section and the same two keys,
// or the period falls back to the default each time.
QDate storedDate(const QString& key, const QDate& fallback) { return DateSetting(kUser, key, fallback); }

// Said in place of the chart when no subject has a score: the scores come with the subjects' import.
const QString kNoScores = QStringLiteral(
    "Нет данных для построения графика: ни у одной дисциплины не задана трудность. Трудность дисциплин "
    "загружается в справочник «Дисциплины» командой импорта (столбец «Трудность»).");

}  // namespace

// Builds the widgets first, then restores the period and charts once through RefGr, and only then
// connects the signals. The tab order matters: the other methods take index 0 for the main
// timetable and any other index for the current one.
LView::LView(QWidget* parent) : ChildWindow(QStringLiteral("LView"), parent) {
    setWindowTitle(QStringLiteral("Динамика трудности расписания"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);

    Tb1 = new QTabBar(this);
    Tb1->setObjectName(QStringLiteral("Tb1"));
    Tb1->addTab(QStringLiteral("Основное расписание"));
    Tb1->setTabData(0, QStringLiteral("keyOsR"));
    Tb1->addTab(QStringLiteral("Текущее расписание"));
    Tb1->setTabData(1, QStringLiteral("keyFR"));
    Tb1->setExpanding(false);
    layout->addWidget(Tb1);

    selector = new QFrame(this);
    selector->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(selector);
    Label3 = new QLabel(QStringLiteral("Выберите класс:"), selector);
    Cm1 = new QComboBox(selector);
    Cm1->setObjectName(QStringLiteral("Cm1"));
    Cm1->setMinimumWidth(200);
    Label6 = new QLabel(QStringLiteral("Выберите подгруппу:"), selector);
    Cm2 = new QComboBox(selector);
    Cm2->setObjectName(QStringLiteral("Cm2"));
    Label2 = new QLabel(QStringLiteral("С:"), selector);
    Label1 = new QLabel(QStringLiteral("По:"), selector);
    DT1 = new QDateEdit(selector);
    DT1->setObjectName(QStringLiteral("DT1"));
    DT2 = new QDateEdit(selector);
    DT2->setObjectName(QStringLiteral("DT2"));
    for (QDateEdit* p : {DT1, DT2}) {
        p->setCalendarPopup(true);
        p->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    grid->addWidget(Label3, 0, 0);
    grid->addWidget(Cm1, 0, 1);
    grid->addWidget(Label6, 1, 0);
    grid->addWidget(Cm2, 1, 1);
    grid->addWidget(Label2, 0, 3);
    grid->addWidget(DT1, 1, 3);
    grid->addWidget(Label1, 0, 4);
    grid->addWidget(DT2, 1, 4);
    grid->setColumnStretch(2, 1);
    grid->setColumnStretch(5, 1);
    layout->addWidget(selector);

    chartFrame = new QFrame(this);
    chartFrame->setFrameShape(QFrame::StyledPanel);
    auto* chartLayout = new QVBoxLayout(chartFrame);
    Label4 = new QLabel(chartFrame);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setWordWrap(true);
    Label4->hide();
    // The charts library comes with the first chart; where it cannot, the chart's place says why and the log has it.
    QString why;
    // chart_ is used straight away whether or not a reason came back, so MakeBarChart has to
    // return an object with a view even when it fills why.
    chart_ = charts::MakeBarChart(chartFrame, &why);
    if (!why.isEmpty()) WriteLog(QStringLiteral("Библиотека диаграмм не загружена: ") + why);
    MSChart2 = chart_->view();
    MSChart2->setObjectName(QStringLiteral("MSChart2"));
    MSChart2->setMinimumSize(400, 240);
    chartLayout->addWidget(Label4);
    chartLayout->addWidget(MSChart2, 1);
    layout->addWidget(chartFrame, 1);
    resize(900, 560);

    {
        const QSignalBlocker b1(DT1), b2(DT2);
        const QDate today = QDate::currentDate();
        // With nothing stored the period is the last week: opened on 10 March, it runs from 3 to
        // 10 March.
        DT1->setDate(storedDate(QStringLiteral("DT1_Nagr"), today.addDays(-7)));
        DT2->setDate(storedDate(QStringLiteral("DT2_Nagr"), today));
    }
    SkipOnError([&] { RefGr(); });

    connect(Tb1, &QTabBar::currentChanged, this, [this] { SkipOnError([&] { RefGr(); }); });
    // currentIndexChanged also fires when code changes the list, which is why RefGr and Cm2fill
    // block the signals of the combo boxes they refill.
    connect(Cm1, &QComboBox::currentIndexChanged, this, [this] { classChosen(); });
    connect(Cm2, &QComboBox::currentIndexChanged, this, [this] { subgroupChosen(); });
    connect(DT1, &QDateEdit::dateChanged, this, [this] { startChanged(); });
    connect(DT2, &QDateEdit::dateChanged, this, [this] { endChanged(); });
}

// Covers a window destroyed without a close event. The date editors are still alive here, since
// child widgets are deleted later, by the QWidget destructor.
LView::~LView() { saveSettings(); }

void LView::closeEvent(QCloseEvent* e) {
    saveSettings();
    ChildWindow::closeEvent(e);
}

// Runs once per window, from closeEvent or the destructor, whichever comes first; saved_ turns the
// second call into a no-op. Clearing GrafFromDoc ends the board's request, so that a window opened
// later doesn't start from that class and version.
void LView::saveSettings() {
    if (saved_) return;
    saved_ = true;
    settings::SaveSetting(kUser, QStringLiteral("DT1_Nagr"), vb::DateText(DT1->date()));
    settings::SaveSetting(kUser, QStringLiteral("DT2_Nagr"), vb::DateText(DT2->date()));
    GrafFromDoc = false;
}

// The timetable version the main tab charts, worked out at each call because GrafFromDoc and
// DocIDR are shared state that can change while the window is open. It is 0 if the lookup fails.
int LView::CurRasp() const {
    int v = 0;
    SkipOnError([&] { v = ChartVersion(GrafFromDoc, DocIDR); });
    return v;
}

// Refills the subgroup list for the class chosen in Cm1; idosr is the timetable version, which the
// callers give as 0 on the current timetable's tab. It has to run before GrOsn or GrTek, since
// both read subgroup(). Signals are blocked because the caller draws the chart itself; otherwise
// each change of the list would draw it again through subgroupChosen.
void LView::Cm2fill(int idosr) {
    const QSignalBlocker b(Cm2);
    Cm2->clear();
    // The class is the chosen item's key: its shown name never goes into a query.
    const int g = Cm1->currentIndex() >= 0 ? Cm1->currentData().toInt() : 0;
    int n = 0, m = 0;
    SkipOnError([&] { n = SubgroupSpread(idosr, g); });
    SkipOnError([&] { m = int(vb::Val0(GetFieldValue(QStringLiteral("SELECT MAXPGG FROM RASP;"), "MAXPGG"))); });
    const bool split = n > 0;
    Cm2->setVisible(split);
    Label6->setVisible(split);
    // The list was cleared above, so for a class without subgroups subgroup() gives 0.
    if (!split) return;
    for (int i = 0; i < m; ++i) Cm2->addItem(QStringLiteral("Подгруппа ") + QString::number(i + 1), i);
    // The last subgroup is preselected: with m = 2 the list holds 1 and 2, index 1 is chosen and
    // subgroup() returns 2. With m = 0 the index is -1 and subgroup() returns 0.
    Cm2->setCurrentIndex(Cm2->count() - 1);
}

int LView::subgroup() const { return Cm2->count() > 0 && Cm2->currentIndex() >= 0 ? Cm2->currentIndex() + 1 : 0; }

// Rebuilds the window for the tab now chosen: class list, visible date fields, subgroups, then the
// chart. The class is settled first because Cm2fill reads it from Cm1 and the chart from
// GrafSelIDG.
void LView::RefGr() {
    const bool main = Tb1->currentIndex() == 0;
    {
        filling_ = true;
        const QSignalBlocker b(Cm1);
        FillList(Cm1, ListGroupNames);
        // The board's class, or the first where there is none (a class deleted since the board asked): the chart is
        // always of the class the list shows.
        const int i = main && GrafFromDoc ? Cm1->findData(GrafIDG) : -1;
        if (i >= 0) {
            Cm1->setCurrentIndex(i);
            GrafSelIDG = GrafIDG;
        } else if (Cm1->count() > 0) {
            Cm1->setCurrentIndex(0);
            GrafSelIDG = Cm1->currentData().toInt();
        } else {
            // No class to show: none is charted, not the class chosen before it was deleted.
            GrafSelIDG = 0;
        }
        filling_ = false;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{DT1, Label1, DT2, Label2}) w->setVisible(!main);
    // Nothing of the other tab's chart stays: its labels would name days this tab does not chart.
    clearChart();
    if (main) {
        Cm2fill(CurRasp());
        GrOsn(GrafSelIDG);
        return;
    }
    // A start on a day off moves back to the last school day. With KolDn = 5, a Sunday (day 7)
    // steps back twice to Friday (day 5). Without the test for KolDn > 0 a zero would never end
    // the loop, as weekdays count from 1.
    QDate start = DT1->date();
    while (KolDn > 0 && start.dayOfWeek() > KolDn) start = start.addDays(-1);
    {
        // Unblocked, the change would reach startChanged, which overwrites the end date with start
        // + 7 and draws a chart of its own.
        const QSignalBlocker b(DT1);
        DT1->setDate(start);
    }
    Cm2fill(0);
    GrTek(GrafSelIDG, DT1->date(), DT2->date());
}

void LView::classChosen() {
    if (filling_ || Cm1->currentIndex() < 0) return;
    GrafSelIDG = Cm1->currentData().toInt();
    if (Tb1->currentIndex() == 0) {
        Cm2fill(CurRasp());
        GrOsn(GrafSelIDG);
    } else {
        Cm2fill(0);
        GrTek(GrafSelIDG, DT1->date(), DT2->date());
    }
}

// Leaves Cm2 as it is: refilling it here would put the choice back to the last subgroup.
void LView::subgroupChosen() {
    if (Cm1->currentIndex() >= 0) GrafSelIDG = Cm1->currentData().toInt();
    if (Tb1->currentIndex() == 0)
        GrOsn(GrafSelIDG);
    else
        GrTek(GrafSelIDG, DT1->date(), DT2->date());
}

// A new start date sets the end a week later, 1 March giving 8 March. The end field's signal is
// blocked so that the chart is drawn once, with both dates in place.
void LView::startChanged() {
    {
        const QSignalBlocker b(DT2);
        DT2->setDate(DT1->date().addDays(7));
    }
    GrTek(GrafSelIDG, DT1->date(), DT2->date());
}

void LView::endChanged() { GrTek(GrafSelIDG, DT1->date(), DT2->date()); }

// Charts the main timetable. Missing rows are reported before missing scores, and either message
// takes the chart's place.
void LView::GrOsn(int g) {
    const int p = CurRasp();
    QList<DaySum> rows;
    SkipOnError([&] { rows = MainDaySums(p, g, subgroup()); });
    if (rows.isEmpty()) {
        showMessage(QStringLiteral("Нет данных для построения графика"));
        return;
    }
    if (toldUnscored(g)) return;
    chart_->setTitle(QStringLiteral("График суммарной трудности предметов в проекте основного расписания"), 19);
    chart_->setAxisTitles(QStringLiteral("Дни"), QStringLiteral("Трудность"), 14);
    draw(rows);
}

// Charts the current timetable over the period. Unlike GrOsn it reports missing data in the
// chart's own title, so the chart widget has to stay visible.
void LView::GrTek(int g, const QDate& start, const QDate& end) {
    // A month after a day takes its genitive form: "01 марта 2024".
    const QLocale ru(QLocale::Russian, QLocale::Russia);
    const QString format = QStringLiteral("dd MMMM yyyy");
    chart_->setTitle(QStringLiteral("График суммарной трудности предметов в текущем расписании за ") +
                     ru.toString(start, format) + u'-' + ru.toString(end, format));
    chart_->setAxisTitles(QStringLiteral("Дни"), QStringLiteral("Трудность"));
    CurrentSums sums;
    SkipOnError([&] { sums = CurrentDaySums(g, subgroup(), start, end); });
    if (sums.noData) {
        // The title asks for another period; bars of an earlier period under it would contradict it.
        clearChart();
        // Set after the clearing, so the request stands whatever clear() does to the title.
        chart_->setTitle(QStringLiteral("Нет данных для построения графика. Выберите период."));
        return;
    }
    if (toldUnscored(g)) return;
    draw(sums.rows);
}

// Returns true when the message has replaced the chart, and the caller must then not draw. scored
// starts as true, so a check that fails doesn't claim that scores are missing.
bool LView::toldUnscored(int g) {
    bool scored = true;
    SkipOnError([&] { scored = AnySubjectScored(g); });
    if (!scored) showMessage(kNoScores);
    return !scored;
}

// Label4 and MSChart2 take turns in the frame; clearChart or draw brings the chart back.
void LView::showMessage(const QString& text) {
    Label4->setText(text);
    Label4->show();
    MSChart2->hide();
}

void LView::clearChart() {
    chart_->clear();
    Label4->hide();
    MSChart2->show();
}

void LView::draw(const QList<DaySum>& rows) {
    Label4->hide();
    MSChart2->show();
    QStringList labels;
    QList<double> values;
    // Repeated labels are told apart by trailing blanks: three days labelled "A" become "A", "A "
    // and "A  ", each with its own bar.
    for (const DaySum& r : rows) {
        // The same label twice would make one category of two days.
        QString label = r.label;
        while (labels.contains(label)) label += u' ';
        labels << label;
        values << r.value;
    }
    chart_->showBars(QStringLiteral("Трудность"), labels, values);
}

QString LView::chartTitle() const { return chart_->title(); }

// Strips the blanks draw added, so equal labels can appear again; match them to chartValues by
// position, not by text.
QStringList LView::chartLabels() const {
    QStringList out;
    for (const QString& c : chart_->labels()) out << c.trimmed();
    return out;
}

QList<double> LView::chartValues() const { return chart_->values(); }
