// The "Журнал замен занятий" window: its period pickers, the rows compared as the user scrolls, their sort, a board
// opened at a row, the print, and InstallJournals, which registers every journal window. The comparison is
// journalqueries.cpp and journalrules.cpp.
#include "frmListZam.h"

#include <QAction>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <limits>

#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/waitscope.h"
#include "data/workingdate.h"
#include "journals/LView.h"
#include "journals/frmLAST.h"
#include "journals/frmOsnNagr.h"
#include "journals/frmProb.h"
#include "journals/frmSelect.h"
#include "journals/frmUROKI.h"
#include "journals/journalprint.h"
#include "journals/journalqueries.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "shell/frmMain.h"

frmListZam::frmListZam(QWidget* parent) : JournalFrame(QStringLiteral("frmListZam"), true, parent) {
    setWindowTitle(QStringLiteral("Журнал замен занятий"));
    auto* row = static_cast<QHBoxLayout*>(band->layout());
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = new QDateEdit(band);
        DTPicker1[i]->setObjectName(QStringLiteral("DTPicker1_%1").arg(i));
        DTPicker1[i]->setDisplayFormat(QStringLiteral("ddd dd MMMM yyyy"));
        DTPicker1[i]->setCalendarPopup(true);
        DTPicker1[i]->setMinimumWidth(180);
        DTPicker1[i]->installEventFilter(this);
        Метка2[i] = new QLabel(band);
        Метка2[i]->setMinimumWidth(24);
        row->addWidget(DTPicker1[i]);
        row->addWidget(Метка2[i]);
    }
    row->addWidget(Toolbar1);
    row->addStretch();
    QAction* enter = Toolbar1->addAction(QStringLiteral("⏎"));
    enter->setObjectName(QStringLiteral("keyEnter"));
    enter->setToolTip(QStringLiteral("Перейти в планшет занятий"));
    QAction* prob = Toolbar1->addAction(QStringLiteral("!"));
    prob->setObjectName(QStringLiteral("keyProb"));
    prob->setToolTip(QStringLiteral("Лист проблем"));
    Toolbar1->addSeparator();
    for (QAction* a : {enter, prob})
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a->objectName()); });

    captions = TermArray(QVariantList{
                             QString(), QStringLiteral("Дата"), QStringLiteral("Неделя"), QStringLiteral("День недели"),
                             QStringLiteral("Группа"), ChasUr == 1 ? QStringLiteral("Час") : QStringLiteral("Пара"),
                             QStringLiteral("П/г"), QStringLiteral("Дисциплина"), QStringLiteral("Преподаватель"),
                             QStringLiteral("Аудитория"), QStringLiteral("П/г"), QStringLiteral("Дисциплина"),
                             QStringLiteral("Преподаватель"), QStringLiteral("Аудитория")})
                   .toList();
    factors = QVariantList{0, 15, 24, 24, 12, 24, 24, 8, 8, 15, 0, 8, 8, 15};
    minimums = QVariantList{0, 500, 300, 300, 500, 300, 300, 1000, 1000, 500, 0, 1000, 1000, 500};
    alignments = QVariantList{0, 2, 2, 2, 0, 2, 2, 0, 0, 0, 2, 0, 0, 0};
    SkipOnError([&] { InitLV(Замена, captions, alignments); });
    // The lesson taken off and the lesson put in its place have the same three columns: on screen each column
    // also says which timetable it shows (the printed journal keeps its own captions).
    for (int c = 7; c <= 13 && c < Замена->columnCount(); ++c)
        if (c != 10)
            Замена->headerItem()->setText(c, captions.value(c).toString() + (c < 10 ? QStringLiteral("\n(основное)")
                                                                                    : QStringLiteral("\n(текущее)")));
    resize(1000, 440);
    Form_Activate();
    for (QDateEdit* p : DTPicker1) {
        const QSignalBlocker b(p);
        p->setDate(WorkingDate());
    }
    connect(DTPicker1[0], &QDateEdit::dateChanged, this, [this] { pickerChanged(0); });
    connect(DTPicker1[1], &QDateEdit::dateChanged, this, [this] { pickerChanged(1); });
    Ref();
}

frmListZam::~frmListZam() = default;

QWidget* frmListZam::escapeTarget() const { return DTPicker1[1]; }

QVariantMap frmListZam::choiceState() const {
    return {{QStringLiteral("from"), DTPicker1[0]->date()}, {QStringLiteral("to"), DTPicker1[1]->date()}};
}

bool frmListZam::restoreChoice(const QVariantMap& state) {
    bool changed = false;
    for (int i = 0; i < 2; ++i) {
        const QDate d = state.value(i == 0 ? QStringLiteral("from") : QStringLiteral("to")).toDate();
        if (!d.isValid() || d == DTPicker1[i]->date()) continue;
        const QSignalBlocker b(DTPicker1[i]);
        DTPicker1[i]->setDate(d);
        changed = true;
    }
    return changed;
}

void frmListZam::pickerChanged(int index) {
    QDate first = DTPicker1[0]->date(), last = DTPicker1[1]->date();
    FollowPeriod(first, last, index);
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker b(DTPicker1[i]);
        DTPicker1[i]->setDate(i == 0 ? first : last);
    }
    Ref();
}

void frmListZam::Ref() {
    const QDate first = DTPicker1[0]->date(), last = DTPicker1[1]->date();
    SkipOnError([&] { setWindowTitle(ZamCaption(first, last, KolNed, NomNed(first))); });
    Замена->clear();
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("LZ_DAT1"), vb::DateText(first));
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("LZ_DAT2"), vb::DateText(last));
    const bool single = first == last;
    factors[1] = single ? 0 : 15;
    minimums[1] = single ? 0 : 500;
    for (int c : {2, 3}) {
        factors[c] = single ? 0 : 24;
        minimums[c] = single ? 0 : 300;
    }
    Form_Resize();
    for (int i = 0; i < 2; ++i) {
        const int week = NomNed(DTPicker1[i]->date());
        Метка2[i]->setText(QString::number(week));
        Метка2[i]->setToolTip(QStringLiteral("Неделя: ") + QString::number(week));
        SkipOnError([&] { HoliLabel(Метка2[i], DTPicker1[i], false); });
    }
    // What the comparison says of its dates is this window's: it gives way when another window comes in front.
    reader_ =
        std::make_unique<SubstitutionReader>(first, last, [this](const QString& s) { SetWindowStatusText(this, s); });
    rows_.clear();
    order_.clear();
    keys_.clear();
    positions_.clear();
    {
        const WaitScope wait(QStringLiteral("..."));
        readRows(kPart);
    }
    SetWindowStatusText(this, StatusText());
}

void frmListZam::compare(int rows, int dates) {
    if (!reader_) return;
    const QList<ZamJournalRow> more = reader_->next(rows, dates);
    for (const ZamJournalRow& r : more) {
        order_ << int(rows_.size());
        rows_ << r;
        keys_ << QString();
    }
    positions_.clear();
}

bool frmListZam::rowsLeft() const {
    return order_.size() > Замена->topLevelItemCount() || (reader_ && !reader_->atEnd());
}

void frmListZam::readRows(int rows) {
    const int have = Замена->topLevelItemCount();
    if (order_.size() - have < rows) compare(rows - int(order_.size() - have));
    const int upto = int(std::min<qsizetype>(order_.size(), qsizetype(have) + rows));
    QList<QTreeWidgetItem*> items;
    items.reserve(upto - have);
    for (int p = have; p < upto; ++p) items << new QTreeWidgetItem;
    readRowsAt(have, items);
    Замена->addTopLevelItems(items);
    fitDateColumns();
}

qint64 frmListZam::rowTotal(bool count) {
    if (reader_ && !reader_->atEnd()) {
        if (!count) return -1;
        {
            const WaitScope wait(QStringLiteral("..."));
            compare(std::numeric_limits<int>::max());
        }
        SetWindowStatusText(this, StatusText());
    }
    return order_.size();
}

qint64 frmListZam::rowKey(int position) const {
    return position >= 0 && position < order_.size() ? order_[position] : -1;
}

int frmListZam::rowPosition(qint64 key) const {
    if (positions_.size() != order_.size()) {
        positions_ = QList<int>(order_.size(), -1);
        for (int p = 0; p < order_.size(); ++p) positions_[order_[p]] = p;
    }
    return key >= 0 && key < positions_.size() ? positions_[key] : -1;
}

bool frmListZam::orderRows(const QList<JournalSort>& sorts) {
    // Every date compared first; then the newest click sorts the rows as the list's own sort does, stably, from
    // the order the clicks before left.
    if (sorts.isEmpty()) return false;
    rowTotal(true);
    const JournalSort s = sorts.last();
    const int kind = ZamSortKind(s.column);
    for (qsizetype i = 0; i < rows_.size(); ++i)
        if (const auto key = SortKey(ZamCells(rows_[i]).value(s.column), kind, false)) keys_[i] = *key;
    if (s.descending)
        std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) { return SortKeyLess(keys_[b], keys_[a]); });
    else
        std::stable_sort(order_.begin(), order_.end(), [this](int a, int b) { return SortKeyLess(keys_[a], keys_[b]); });
    positions_.clear();
    return true;
}

QList<QStringList> frmListZam::rowTexts(qsizetype from, qsizetype count, bool& atEnd) {
    // A list that holds every row prints its own; otherwise the dates after those compared are compared as the print
    // reaches them, in the list's order (a sorted list has compared them all).
    if (!rowsLeft()) return JournalFrame::rowTexts(from, count, atEnd);
    // A date at a time, with a progress point of the print between two: the rows of a piece are tens of dates of a
    // large institution, which compared at once held the window a quarter of a second. At the point every date
    // compared is kept, so that what the turn of the loop reads of the list finds it whole.
    while (order_.size() < from + count && reader_ && !reader_->atEnd()) {
        compare(int(std::min<qsizetype>(from + count - order_.size(), std::numeric_limits<int>::max())), 1);
        LongCommand::Turn();
    }
    QList<QStringList> out;
    for (qsizetype p = std::max<qsizetype>(from, 0); p < std::min(from + count, order_.size()); ++p)
        out << ZamCells(rows_[order_[p]]);
    atEnd = from + count >= order_.size() && (!reader_ || reader_->atEnd());
    return out;
}

void frmListZam::readRowsAt(int from, const QList<QTreeWidgetItem*>& items) {
    // Each cell says in its tool tip what it shows.
    static const char* const tips[] = {"",
                                       "Дата: ",
                                       "Неделя: ",
                                       "День недели: ",
                                       "Группа: ",
                                       "Пара уроков: ",
                                       "Подгруппа: ",
                                       "Снято занятие: ",
                                       "Освобожден преподаватель: ",
                                       "Освобождена аудитория: ",
                                       "Подгруппа: ",
                                       "Назначено занятие: ",
                                       "Назначен преподаватель: ",
                                       "Назначена аудитория: "};
    for (qsizetype i = 0; i < items.size() && from + i < order_.size(); ++i) {
        const QStringList cells = ZamCells(rows_[order_[from + i]]);
        for (int c = 1; c < cells.size(); ++c) {
            items[i]->setText(c, cells[c]);
            items[i]->setToolTip(c, QString::fromUtf8(tips[c]) + cells[c]);
        }
    }
}

void frmListZam::toolKey(const QString& key) {
    if (key == QStringLiteral("keyEnter")) {
        OpenDocAtRow();
    } else if (key == QStringLiteral("keyProb")) {
        TipLV = 3;
        if (frmMain* m = frmMain::instance()) m->LoadNewLV();
    }
}

bool frmListZam::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && (watched == DTPicker1[0] || watched == DTPicker1[1])) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (watched == DTPicker1[0])
                    DTPicker1[1]->setFocus();
                else
                    Замена->setFocus();
                return true;
            }
            if (k->key() == Qt::Key_Escape && watched == DTPicker1[1]) {
                DTPicker1[0]->setFocus();
                return true;
            }
        }
    }
    return JournalFrame::eventFilter(watched, e);
}

void frmListZam::OpenDocAtRow() {
    readCurrentRow();
    HandOverInput in = StoredBoardView();
    in.problemList = false;
    in.hasRows = Замена->topLevelItemCount() > 0;
    in.date = DTPicker1[0]->date();
    if (in.hasRows) {
        QTreeWidgetItem* row = Замена->currentItem() ? Замена->currentItem() : Замена->topLevelItem(0);
        in.groupIndex = GroupIndex(row->text(4));
        in.lessonCell = row->text(5);
        in.subgroupCell = row->text(6);
        if (const auto d = ListDate(row->text(1))) in.date = *d;
    }
    // The row's date reaches the board as the date it opens on; the working date that the other windows propose
    // (a new record's dates, the print's day) stays as it is.
    ApplyHandOver(OpenDocAtRowValues(in));
}

void frmListZam::bPrint_click() {
    const QDate first = DTPicker1[0]->date(), last = DTPicker1[1]->date();
    PrintSheet(SubstitutionSheetForm(first, last, KolNed, NomNed(first)), printRows());
}

void InstallJournals() {
    RegisterChildWindow(QStringLiteral("LView"), [] { return new LView; });
    RegisterChildWindow(QStringLiteral("frmProb"), [] { return new frmProb; });
    RegisterChildWindow(QStringLiteral("frmListZam"), [] { return new frmListZam; });
    RegisterChildWindow(QStringLiteral("frmOsnNagr"), [] { return new frmOsnNagr; });
    RegisterChildWindow(QStringLiteral("frmLAST"), [] { return new frmLAST; });
    RegisterChildWindow(QStringLiteral("frmSelect"), [] { return new frmSelect; });
    RegisterChildWindow(QStringLiteral("frmUROKI"), [] { return new frmUROKI; });
    // Every opening of the lesson journal makes a new window, with the query its opener left in JurSQL.
    frmMain::setWindowOpener(QStringLiteral("frmUROKI"), &OpenLessonJournal);
}
