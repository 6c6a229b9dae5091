// The fulfilment report window: its column tables, the report date with its week and delayed store, the summary
// and the selected object's workload rows, and the lesson journal. Its SQL is in pfqueries, its figures in pfrules.
#include "frmPF.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "reports/hoursqueries.h"
#include "reports/pfqueries.h"
#include "reports/pfrules.h"
#include "shell/frmMain.h"

namespace {

const QString kUser = QStringLiteral("User");
constexpr int kDelayMs = 1800;
// Index of "idd" in summaryColumns; the two must move together, since Ref, RefSpr and Jurnal read
// the key from this column.
constexpr int kKeyColumn = 14;

// One list column. The caption may hold %N for the number of weeks; an empty field marks a column
// with nothing to read directly. Alignment is 0 left, 1 right, 2 centre; the sort kind is 0 for
// text, 1 for numbers and 2 for the date columns.
struct Column {
    const char* caption;
    const char* field;
    int alignment;
    double factor;
    int minimum;
    int sortKind;
};

// Splits the rows into parallel lists in which the position of a row is its list column, so the
// blank first row keeps column 0 empty. With kolNed 2 the caption "План в %N нед., час." becomes
// "План в 2 нед., час." before Term gets it.
ColumnSet columnsOf(std::initializer_list<Column> rows, int kolNed) {
    ColumnSet c;
    c.ExpandedAt = 0;
    const QString weeks = QString::number(kolNed);
    for (const Column& r : rows) {
        QString caption = QString::fromUtf8(r.caption);
        caption.replace(QStringLiteral("%N"), weeks);
        caption.replace(QStringLiteral("преподавателем"), Term(QStringLiteral("преподавателем")));
        c.Captions << Term(caption);
        c.FieldNames << QString::fromUtf8(r.field);
        c.Alignments << r.alignment;
        c.WidthFactors << r.factor;
        c.WidthLimits << r.minimum;
        c.NumericFlags << r.sortKind;
    }
    return c;
}


// The first selected row of a list in its order; none when nothing is selected. `second` tells whether
// another row is selected after it.
QTreeWidgetItem* firstSelected(const QTreeWidget* list, bool* second = nullptr) {
    QTreeWidgetItem* first = nullptr;
    if (second) *second = false;
    // Goes through the rows by position, because the order of Qt's own selection list is not tied
    // to it. It stops at the second hit: callers need to know only that there is one.
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = list->topLevelItem(r);
        if (!it->isSelected()) continue;
        if (first) {
            if (second) *second = true;
            break;
        }
        first = it;
    }
    return first;
}

}  // namespace

// The summary's columns in the order in which Ref writes them: the figures of pf::SummaryCells
// fill the columns from 2 on by position, so a row moved here would put figures under the wrong
// caption. Column 1 starts as the teacher's name, and Ref sets its caption and field for the
// current mode.
ColumnSet frmPF::summaryColumns(int kolNed) {
    return columnsOf({{"", "", 0, 0, 0, 0},
                      {"", "FAMIO", 0, 8, 1400, 0},
                      {"Всего, час.", "[SUM-CHSEM]", 1, 14, 500, 1},
                      {"Выполнено, час.", "[SUM-CUR]", 1, 14, 500, 1},
                      {"Выполнено преподавателем, час.", "[SUM-CUR]", 1, 14, 500, 1},
                      {"Остаток, час.", "OST", 1, 14, 500, 1},
                      {"Выполнено, %", "", 1, 20, 500, 1},
                      {"План, час.", "[SUM-CPL]", 1, 14, 500, 1},
                      {"Отклонение, +,-", "OTK", 1, 14, 500, 1},
                      {"Выполнение плана, %", "", 1, 20, 500, 1},
                      {"План в день, час.", "", 1, 14, 500, 1},
                      {"План в %N нед., час.", "", 1, 14, 500, 1},
                      {"Факт в %N нед., час.", "NAZNA2", 1, 14, 500, 1},
                      {"Отклонение, +,-", "", 1, 14, 500, 1},
                      {"Номер в БД", "idd", 0, 0, 0, 1}},
                     kolNed);
}

// Columns with a field are filled from the record by RefSpr. Those without one are calculated and
// written by fixed number: 11, 14, 15, 16, 18, 21 and 26. The substitution rows also address 9 and
// 30 by number, so inserting a column means changing RefSpr too.
ColumnSet frmPF::detailColumns(int kolNed) {
    return columnsOf({{"", "", 0, 0, 0, 0},
                      {"Преподаватель", "FAMIO", 0, 10, 1400, 0},
                      {"Группа", "GRUP", 0, 14, 800, 0},
                      {"П/г", "IDGG", 2, 30, 400, 1},
                      {"Дисциплина", "PREDMET", 0, 8, 1400, 0},
                      {"Аудитория", "KAUDI", 0, 20, 600, 0},
                      {"Тип аудитории", "TAUD", 0, 14, 800, 0},
                      {"Всего, час.", "CHSEM", 1, 20, 500, 1},
                      {"Выполнено, час.", "CUR", 1, 20, 500, 1},
                      {"Выполнено преподавателем, час.", "CURP", 1, 20, 500, 1},
                      {"Остаток, час.", "OST", 1, 20, 500, 1},
                      {"Выполнено, %", "", 1, 20, 500, 1},
                      {"План, час.", "CPL", 1, 20, 500, 1},
                      {"Отклонение, +,-", "OTK", 1, 20, 500, 1},
                      {"Выполнение плана, %", "", 1, 20, 500, 1},
                      {"План в день, час.", "", 1, 20, 500, 1},
                      {"План в %N нед., час.", "", 1, 20, 500, 1},
                      {"Факт в %N нед., час.", "NAZNA2", 1, 20, 500, 1},
                      {"Отклонение, +,-", "", 1, 20, 500, 1},
                      {"Начало", "DATNN", 2, 16, 800, 2},
                      {"Окончание", "DATKK", 2, 16, 800, 2},
                      {"Остаток дней", "", 1, 20, 500, 1},
                      {"Нерабочих дней", "CDO", 1, 20, 500, 1},
                      {"Практика, дней", "PRAKD", 1, 20, 500, 1},
                      {"Запретов, дней", "CZPD", 1, 20, 500, 1},
                      {"Запретов, час.", "CZP2", 1, 20, 500, 1},
                      {"Учебных дней", "", 1, 20, 500, 1},
                      {"Практика", "Prakt2", 2, 20, 500, 0},
                      {"Только в тек.расп.", "Po_Zam2", 2, 20, 500, 0},
                      {"Тип занятия", "TIPZ", 0, 14, 800, 0},
                      {"Примечание", "MEMO", 0, 14, 800, 0},
                      {"Номер в БД", "IDN", 0, 0, 0, 1}},
                     kolNed);
}

frmPF::frmPF(QWidget* parent) : HoursFrame(QStringLiteral("frmPF"), parent) {
    ModeCount = 3;
    setFirstSortColumn(1);
    if (!recalc) recalc = [] { CalcItogi(0, 0, 0); };

    auto* row = Рамка4[1]->layout();
    Метка2_1 = new QLabel(Рамка4[1]);
    Метка2_1->setObjectName(QStringLiteral("Метка2_1"));
    Метка2_1->setAlignment(Qt::AlignCenter);
    Метка2_1->setFrameShape(QFrame::Panel);
    Метка2_1->setFrameShadow(QFrame::Sunken);
    Метка2_1->setMinimumWidth(25);
    row->addWidget(Метка2_1);
    День = new QDateEdit(Рамка4[1]);
    День->setObjectName(QStringLiteral("День_0"));
    День->setDisplayFormat(QStringLiteral("ddd dd MMMM yyyy"));
    День->setCalendarPopup(true);
    День->setMinimumDate(QDate(1899, 12, 30));
    // Room for the longest date with the calendar button.
    День->setMinimumWidth(День->fontMetrics().horizontalAdvance(QStringLiteral("пн 30 сентября 2026")) + 40);
    row->addWidget(День);
    watchKeys({День});

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(kDelayMs);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });

    // The report date is the working date; a settings row without one shows day 0 of the date count.
    DatPF = ::WorkingDate(QDate(1899, 12, 30));
    {
        const QSignalBlocker b(День);
        День->setDate(DatPF);
    }
    showWeek();
    SkipOnError([&] { hours::StoreQuery(QStringLiteral("Count_UrPr"), pf::CountUrPrSql(DatPF)); });

    SummaryColumns = summaryColumns(KolNed);
    BreakdownColumns = detailColumns(KolNed);
    setUpList(Лист, SummaryColumns);
    setUpList(Спр, BreakdownColumns);
    // The mode of the last session, held to 0 to 2, with 0 when nothing is saved; Form_Unload
    // writes it back.
    Метка2->setProperty("Tag", QString::number(IntSetting(kUser, QStringLiteral("TipPF"), 0, 0, 2)));

    connect(День, &QDateEdit::dateChanged, this, [this] { День_Change(); });
    // A click in the calendar refreshes the lists at once, while storing the date and
    // recalculating still wait for the timer.
    if (QCalendarWidget* cal = День->calendarWidget())
        connect(cal, &QCalendarWidget::clicked, this, [this] { SkipOnError([&] { Ref(); }); });

    setWindowTitle(QStringLiteral("Выполнение нагрузки на ") + vb::DateText(DatPF));
    placeFrames(1920, 2400, 2415);
    resize(sizeHint());
}

QWidget* frmPF::lastPeriodControl() const { return День; }

int frmPF::totalsLabelColumn(const QTreeWidget*) const { return 0; }

void frmPF::Form_Unload() { settings::SaveSetting(kUser, QStringLiteral("TipPF"), QString::number(mode())); }

void frmPF::showWeek() {
    SkipOnError([&] {
        const QString week = QString::number(NomNed(DatPF));
        Метка2_1->setText(week);
        Метка2_1->setToolTip(QStringLiteral("Неделя: ") + week);
    });
}

// ---- The report date ----

void frmPF::День_Change() {
    const QDate d = День->date();
    if (d == DatPF) return;
    DatPF = d;
    showWeek();
    // The due time is kept beside the timer so that a timeout can tell whether the last change is
    // old enough. Changes at 0 and 1,000 ms lead to one store at 2,800 ms.
    dueAt_ = clock().addMSecs(kDelayMs);
    Timer1->start(kDelayMs);
}

void frmPF::Timer1_Timer() {
    // Each change restarts the timer; a turn that comes before the last change is old enough waits on.
    const qint64 left = clock().msecsTo(dueAt_);
    if (left > 0) {
        // Waits for only the rest, for example 500 ms when 1,300 of the 1,800 have passed. The cap
        // keeps a clock that was set back from stretching a single wait beyond one full delay.
        Timer1->start(int(std::min<qint64>(left, kDelayMs)));
        return;
    }
    Timer1->stop();
    // The order matters: the recalculation gets no date passed in, so the new one must be stored
    // first, and Ref comes last to read the totals made for it.
    StoreInSettingsRow(QStringLiteral("DATR"), DatPF);
    // The main window's status bar shows the working date just stored.
    SkipOnError([] {
        if (frmMain* main = frmMain::instance()) main->ShowWorkingDate();
    });
    // Paints the new date at once, since the recalculation below blocks the event loop.
    repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Errors are skipped here so that the next line still takes the wait cursor back.
    SkipOnError([&] { recalc(); });
    QApplication::restoreOverrideCursor();
    SkipOnError([&] { Ref(); });
}

bool frmPF::eventFilter(QObject* watched, QEvent* e) {
    if (watched == День && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Plain Enter, also that of the keypad, moves on to the summary; with Shift, Ctrl or Alt
        // the key goes to the base class.
        if (enter && !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            Лист->setFocus();
            return true;
        }
    }
    return HoursFrame::eventFilter(watched, e);
}

// ---- The summary ----

void frmPF::Ref() {
    const int m = std::clamp(mode(), 0, 2);
    const int words = WordSet();
    showMode(QStringLiteral("Выполнение нагрузки на ") + vb::DateText(DatPF), m);
    SkipOnError([&] { HoliLabel(Метка2_1, День, false); });
    static const char* const nameFields[3] = {"FAMIO", "OTD", "AUD"};
    SummaryColumns.Captions[1] = TermName[words][m];
    SummaryColumns.FieldNames[1] = QString::fromLatin1(nameFields[m]);
    SummaryColumns.FieldNames[kKeyColumn] = QStringLiteral("idd");

    // Read before the list is rebuilt, because the rows that carry the selection are replaced.
    const qint32 was = selectedKey(Лист, kKeyColumn);
    // Raised while the rows are replaced and the selection is set, and lowered before the
    // breakdown is filled at the end.
    filling = true;
    Лист->hide();
    setUpList(Лист, SummaryColumns);
    SkipOnError([&] {
        // A teacher's own lessons, counted up to the report date the window shows: the stored working date
        // follows it only when the timer fires.
        QHash<qint32, qint64> own;
        if (m == 0) {
            SkipOnError([&] {
                auto rs = DB->OpenRecordset(pf::OwnLessonsSql(DatPF), dao::dbOpenSnapshot);
                for (; !rs->Eof(); rs->MoveNext())
                    own.insert(vb::CLng(vb::Val0(rs->value(QStringLiteral("IDP")))),
                               qint64(vb::Val0(rs->value(QStringLiteral("N")))));
            });
        }
        auto rs = DB->OpenRecordset(pf::SummarySql(m, ChasUr), dao::dbOpenSnapshot);
        QList<QTreeWidgetItem*> items;
        for (; !rs->Eof(); rs->MoveNext()) {
            auto* it = new QTreeWidgetItem;
            it->setText(1, rs->value(QString::fromLatin1(nameFields[m])).toString());
            pf::SummaryValues v;
            v.chsem = rs->value(QStringLiteral("Sum-CHSEM"));
            v.cur = rs->value(QStringLiteral("Sum-CUR"));
            v.ost = rs->value(QStringLiteral("OST"));
            v.cpl = rs->value(QStringLiteral("Sum-CPL"));
            v.otk = rs->value(QStringLiteral("OTK"));
            v.urDay = rs->value(QStringLiteral("Sum-UR_DAY"));
            v.placed = rs->value(QStringLiteral("NAZNA2"));
            const QStringList figures = pf::SummaryCells(v, KolNed, KolDn);
            // Figure 0 goes to column 2, so the figures must come in the order of summaryColumns.
            for (int i = 0; i < figures.size(); ++i) it->setText(2 + i, figures[i]);
            const qint32 key = vb::CLng(vb::Val0(rs->value(QStringLiteral("idd"))));
            it->setText(kKeyColumn, QString::number(key));
            // Replaces the figure just written in column 4 and therefore follows the loop. Lessons
            // become hours: 12 lessons at ChasUr 2 give 24, and a teacher without an entry gets 0.
            // Groups and classrooms keep the figure from SummaryCells.
            if (m == 0) it->setText(4, QString::number(own.value(key) * ChasUr));
            for (int c = 2; c < kKeyColumn; ++c) it->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
            items << it;
        }
        Лист->addTopLevelItems(items);
    });
    // The object selected before stays selected; otherwise the first row.
    SkipOnError([&] {
        // Null for an empty list, which the check below lets pass. A key that is gone or 0 leaves
        // the first row as the pick.
        QTreeWidgetItem* pick = Лист->topLevelItem(0);
        for (int r = 0; r < Лист->topLevelItemCount(); ++r)
            if (was != 0 && Лист->topLevelItem(r)->text(kKeyColumn).toInt() == was) pick = Лист->topLevelItem(r);
        if (pick) {
            Лист->setCurrentItem(pick, 0, QItemSelectionModel::NoUpdate);
            pick->setSelected(true);
        }
    });
    Лист->show();
    filling = false;
    Form_Resize();
    if (keyFiltr->isChecked()) SkipOnError([&] { RefSpr(); });
}

void frmPF::summarySelectionChanged() {
    // Without the filter the breakdown does not follow the selection.
    if (keyFiltr->isChecked()) RefSpr();
}

// ---- The detail ----

void frmPF::RefSpr() {
    // Study days divide the banned lessons by the lessons of a day.
    if (KolUr < 4) KolUr = 4;
    // Cleared before the checks, so each early exit leaves an empty breakdown and no rows of an
    // earlier object.
    Спр->clear();
    if (Лист->topLevelItemCount() == 0) return;
    const bool filter = keyFiltr->isChecked();
    bool second = false;
    const QTreeWidgetItem* chosen = firstSelected(Лист, &second);
    // With the filter on, several selected objects give no breakdown; without it the first
    // selected one is used.
    if (!chosen || (second && filter)) return;
    // The "0" in front makes an empty key read as 0, which the next check takes as no object.
    const qint32 id = vb::CLng(vb::Val(QStringLiteral("0") + chosen->text(kKeyColumn).trimmed()));
    if (id == 0) return;
    const int m = std::clamp(mode(), 0, 2);
    const QVariantList& fields = BreakdownColumns.FieldNames;
    const int last = int(fields.size()) - 1;

    QList<QTreeWidgetItem*> items;
    SkipOnError([&] {
        auto rs = DB->OpenRecordset(pf::DetailSql(m, id, ChasUr), dao::dbOpenSnapshot);
        for (; !rs->Eof(); rs->MoveNext()) {
            auto* it = new QTreeWidgetItem;
            auto field = [&](const char* name) { return rs->value(QString::fromLatin1(name)); };
            // Each field is read on its own, so one that fails leaves only its cell empty. Columns
            // without a field are passed over here and filled below.
            for (int c = 1; c <= last; ++c) {
                const QString f = fields[c].toString();
                if (!f.isEmpty()) SkipOnError([&] { it->setText(c, ValueText(rs->value(f))); });
            }
            SkipOnError([&] {
                it->setText(11, pf::PercentText(field("CUR"), field("CHSEM"), false));
                it->setText(14, pf::PercentText(field("CUR"), field("CPL"), false));
                it->setText(15, pf::DayPlanText(field("UR_DAY")));
                it->setText(16, pf::CyclePlanText(field("UR_DAY"), KolNed, KolDn));
                it->setText(18, pf::CycleDeviationText(field("NAZNA2"), field("UR_DAY"), KolNed, KolDn));
                // Counted with the date shown, not the stored one. The unrounded value goes on to
                // the study days, while column 21 shows it rounded half to even, so 2.5 would read
                // 2.
                const double d = pf::DaysLeft(field("DATNN"), field("DATKK"), DatPF);
                it->setText(21, vb::NumText(vb::RoundHalfEven(d, 0)));
                it->setText(26, pf::StudyDaysText(d, field("CDO"), field("PRAKD"), field("CZPD"), field("CZP"), KolUr));
            });
            // Jurnal reads these keys from column 0, which shows no text.
            it->setData(0, TeacherRole, vb::Val0(field("IDP")));
            it->setData(0, GroupRole, vb::Val0(field("IDG")));
            items << it;
        }
    });

    if (filter && m == 0) {
        // The lessons the teacher gave on other teachers' workload, counted up to the date shown.
        SkipOnError([&] {
            // The date may have changed since the constructor stored this query, so it is written
            // anew before the substitutions are read.
            hours::StoreQuery(QStringLiteral("Count_UrPr"), pf::CountUrPrSql(DatPF));
            auto subs = DB->OpenRecordset(pf::SubstitutionsSql(id), dao::dbOpenSnapshot);
            const QString name = GetFieldValue(QStringLiteral("SELECT * FROM SPPREP WHERE ((SPPREP.IDP)=") +
                                                   QString::number(id) + QStringLiteral(");"),
                                               QStringLiteral("FAMIO"))
                                     .toString();
            QDate start, end;
            SkipOnError([&] {
                start = vb::DayDate(rsRasp->value(QStringLiteral("DATNT")));
                end = vb::DayDate(rsRasp->value(QStringLiteral("DATKT")));
            });
            for (; !subs->Eof(); subs->MoveNext()) {
                SkipOnError([&] {
                    const qint32 idn = vb::CLng(vb::Val0(subs->value(QStringLiteral("IDN"))));
                    const double count = vb::Val0(subs->value(QStringLiteral("Count-ID")));
                    auto rs =
                        DB->OpenRecordset(pf::SubstitutionRowSql(idn, ChasUr, start, end, DatPF), dao::dbOpenSnapshot);
                    // Leaves only this lambda, so the loop goes on with the next substitution.
                    if (rs->Eof()) return;
                    auto* it = new QTreeWidgetItem;
                    // The figures belong to the assigned teacher's workload, so they stay blank;
                    // only the naming columns and the note are taken over.
                    for (int c = 1; c <= last; ++c) it->setText(c, QStringLiteral(" "));
                    for (int c : {1, 2, 3, 4, 5, 6, 30})
                        SkipOnError([&] { it->setText(c, ValueText(rs->value(fields[c].toString()))); });
                    // Follows the loop, which has put the assigned teacher's name in column 1. The
                    // row shows the selected teacher, and the tooltip names the assigned one.
                    it->setText(1, name);
                    it->setToolTip(1, QStringLiteral("Закрепленный ") + Term(QStringLiteral("преподаватель")) +
                                          QStringLiteral(": ") + rs->value(QStringLiteral("FAMIO")).toString());
                    // Lessons given times hours per lesson: 3 at ChasUr 2 show 6, in the column
                    // for hours done by the teacher.
                    it->setText(9, vb::NumText(count * ChasUr));
                    // The key is the selected teacher, as in column 1, so the journal opened from
                    // this row asks for the lessons of that teacher.
                    it->setData(0, TeacherRole, id);
                    it->setData(0, GroupRole, vb::Val0(rs->value(QStringLiteral("IDG"))));
                    items << it;
                });
            }
        });
    }
    for (QTreeWidgetItem* it : items)
        for (int c = 1; c <= last; ++c)
            it->setTextAlignment(c, BreakdownColumns.Alignments[c].toInt() == 1   ? Qt::AlignRight | Qt::AlignVCenter
                                    : BreakdownColumns.Alignments[c].toInt() == 2 ? Qt::AlignCenter
                                                                                  : Qt::AlignLeft | Qt::AlignVCenter);
    Спр->addTopLevelItems(items);
}

// ---- The lesson journal ----

void frmPF::Jurnal() {
    // The list with the focus decides what the journal covers: the object from the summary, or the
    // row of the breakdown. With the focus elsewhere nothing opens.
    QWidget* active = focusWidget();
    if (active != Лист && active != Спр) return;
    const QTreeWidgetItem* summaryRow = firstSelected(Лист);
    if (!summaryRow) return;
    const qint32 id = vb::CLng(vb::Val(QStringLiteral("0") + summaryRow->text(kKeyColumn).trimmed()));
    const int m = std::clamp(mode(), 0, 2);
    QString condition;
    if (active == Лист) {
        static const char* const letters[3] = {"P", "G", "A"};
        // The mode picks the key letter: teacher 17 gives "AND UROKI.IDP=17", group 17 uses
        // UROKI.IDG and classroom 17 UROKI.IDA.
        condition = QStringLiteral("AND UROKI.ID") + QLatin1String(letters[m]) + u'=' + QString::number(id);
    } else {
        // The detail row's own keys: a name is no key (two teachers may share one).
        const QTreeWidgetItem* row = firstSelected(Спр);
        auto key = [row](int role) { return row ? vb::CLng(row->data(0, role).toDouble()) : 0; };
        if (m == 0) condition = QStringLiteral("and spprep.idp = ") + QString::number(key(TeacherRole));
        if (m == 1) condition = QStringLiteral("and uroki.idg = ") + QString::number(key(GroupRole));
        // Breakdown rows store no classroom key, so this mode uses the summary's.
        if (m == 2) condition = QStringLiteral("and uroki.ida =") + QString::number(id);
    }
    BreakdownFocused = active == Спр;
    openJournal(pf::JournalSql(condition, WorkingDate()));
}
