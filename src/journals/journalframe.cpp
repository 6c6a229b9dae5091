// The frame the journal windows share: the report list read a part at a time as the user scrolls, the refresh on
// activation, the layout, the keys, the sort by a column and the view kept. What each journal lists is in its own
// window's file.
#include "journalframe.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelection>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <algorithm>
#include <limits>

#include "data/boardobjects.h"
#include "data/globals.h"
#include "data/gotodoc.h"
#include "data/longcommand.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "data/waitscope.h"
#include "journals/journalprint.h"
#include "journals/journalrows.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/ui/questions.h"

namespace {
// Twips of the frame's layout in pixels: the list's top and the height kept free around it, with and
// without the band above the list.
constexpr int kTop = 610 / 15, kMargin = 460 / 15, kLeft = 50 / 15;
constexpr int kListTop = 50 / 15, kListMargin = 100 / 15;

const QString kWaitText = QStringLiteral("Пожалуста, подождите. Идет создание списка...");

// The waiting text over a read of the list's rows. When the read ends with the text still showing, the line says
// again what it said before (the window's count of rows), which nothing else would write back; a read that failed has
// written its failure over the text, and that stays.
class RowsWait {
public:
    explicit RowsWait(QObject* window) : window_(window), before_(StatusText()), wait_(kWaitText) {}
    ~RowsWait() {
        if (StatusText() == kWaitText && before_ != kWaitText) SetWindowStatusText(window_, before_);
    }
    RowsWait(const RowsWait&) = delete;
    RowsWait& operator=(const RowsWait&) = delete;

private:
    QObject* window_;
    QString before_;
    WaitScope wait_;
};
}  // namespace

JournalFrame::JournalFrame(const QString& name, bool dateOnlyClock, QWidget* parent)
    : ChildWindow(name, parent), throttle_([] { return clock(); }, dateOnlyClock) {
    band = new QWidget(this);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(4, 2, 4, 2);
    Toolbar1 = new QToolBar(band);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Замена = new QTreeWidget(this);
    Замена->setObjectName(QStringLiteral("Замена"));
    setUpList();
}

JournalFrame::JournalFrame(const QString& name, ListOnly, QWidget* parent)
    : ChildWindow(name, parent), throttle_([] { return clock(); }, false), listOnly_(true) {
    Замена = new QTreeWidget(this);
    Замена->setObjectName(QStringLiteral("Спр"));
    setUpList();
}

void JournalFrame::setUpList() {
    Замена->setRootIsDecorated(false);
    Замена->setUniformRowHeights(true);
    Замена->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Ctrl and Shift pick several rows: the prints then take only the selected ones.
    Замена->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Замена->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Замена->header()->setSectionsClickable(true);
    Замена->installEventFilter(this);
    connect(Замена->header(), &QHeaderView::sectionClicked, this, [this](int c) { columnClick(c); });
    connect(Замена, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (Замена->topLevelItemCount() > 0) OpenDocAtRow();
    });
    connect(Замена->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { readOnNearEnd(); });
    connect(Замена->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { readOnNearEnd(); });
}

void JournalFrame::clearList() {
    Замена->clear();
    unread_.clear();
    sorts_.clear();
}

void JournalFrame::ensureRows(int rows) {
    const int have = Замена->topLevelItemCount();
    const bool inOrder = unread_.isEmpty() && rowsLeft() && have < rows;
    bool gaps = false;
    for (int i = 0; !inOrder && i < std::min(rows, int(unread_.size())) && !gaps; ++i) gaps = unread_.testBit(i);
    if (!inOrder && !gaps) return;
    const RowsWait wait(this);
    if (inOrder) readRows(rows - have);
    if (gaps) readPlaces(0, rows);
}

QList<QStringList> JournalFrame::rowTexts(qsizetype from, qsizetype count, bool& atEnd) {
    QList<QStringList> out;
    if ((rowsLeft() || !unread_.isEmpty()) && rowReader && rowReader->total() >= 0) {
        for (JournalRow& r : rowReader->copy(from, count, atEnd)) out << std::move(r.cells);
        return out;
    }
    // Every row in the list, or a query read whole at its first part.
    const qsizetype upto = from + count;
    if (rowsLeft() || !unread_.isEmpty()) ensureRows(int(std::min<qsizetype>(upto, std::numeric_limits<int>::max())));
    const int n = Замена->topLevelItemCount();
    for (qsizetype p = std::max<qsizetype>(from, 0); p < std::min<qsizetype>(upto, n); ++p) {
        const QTreeWidgetItem* item = Замена->topLevelItem(int(p));
        QStringList cells;
        for (int c = 0; c < Замена->columnCount(); ++c) cells << item->text(c);
        out << std::move(cells);
    }
    atEnd = upto >= n && !rowsLeft();
    return out;
}

PrintRows JournalFrame::printRows() {
    QList<int> picked;
    for (const QModelIndex& i : Замена->selectionModel()->selectedRows()) picked << i.row();
    if (picked.size() < 2) {
        return PrintRows{[this] {
                             if (!rowsLeft() && unread_.isEmpty()) return qint64(Замена->topLevelItemCount());
                             qint64 total = -1;
                             SkipOnError([&] { total = rowTotal(false); });
                             return total;
                         },
                         [this](qsizetype from, qsizetype count, bool& atEnd) { return rowTexts(from, count, atEnd); }};
    }
    std::sort(picked.begin(), picked.end());
    return PrintRows{[n = qint64(picked.size())] { return n; },
                     [this, picked](qsizetype from, qsizetype count, bool& atEnd) {
                         QList<QStringList> out;
                         const qsizetype end = std::min(from + count, picked.size());
                         for (qsizetype i = from; i < end;) {
                             // Picked rows next to each other are read together.
                             qsizetype j = i + 1;
                             while (j < end && picked[j] == picked[j - 1] + 1) ++j;
                             bool last = false;
                             out << rowTexts(picked[i], j - i, last);
                             i = j;
                         }
                         atEnd = end >= picked.size();
                         return out;
                     }};
}

bool JournalFrame::placeAllRows() {
    qint64 total = -1;
    SkipOnError([&] { total = rowTotal(true); });
    if (total < 0) return false;
    const int have = Замена->topLevelItemCount();
    if (unread_.isEmpty()) unread_ = QBitArray(have, false);
    if (total > have) {
        // Places without texts: what a row costs before it is read is its item alone.
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(total) - have);
        for (qint64 i = have; i < total; ++i) items << new QTreeWidgetItem;
        Замена->addTopLevelItems(items);
        unread_.resize(int(total));
        unread_.fill(true, have, int(total));
    }
    return true;
}

void JournalFrame::readPlaces(int first, int last) {
    last = std::min(last, int(unread_.size()));
    for (int i = std::max(first, 0); i < last;) {
        if (!unread_.testBit(i)) {
            ++i;
            continue;
        }
        int j = i;
        QList<QTreeWidgetItem*> items;
        for (; j < last && unread_.testBit(j); ++j) {
            items << Замена->topLevelItem(j);
            unread_.clearBit(j);
        }
        SkipOnError([&] { readRowsAt(i, items); });
        i = j;
    }
}

namespace {
// The rows a screen of the list shows (at least one).
int screenRows(const QTreeWidget* list) {
    const int row = list->topLevelItemCount() > 0 ? list->visualItemRect(list->topLevelItem(0)).height() : 0;
    return std::max(list->viewport()->height() / std::max(row, list->fontMetrics().height()), 1) + 1;
}
}  // namespace

void JournalFrame::readShownPlaces() {
    const int n = Замена->topLevelItemCount();
    if (unread_.isEmpty() || n == 0) return;
    const QRect area = Замена->viewport()->rect();
    const QModelIndex top = Замена->indexAt(QPoint(1, area.top() + 1));
    const QModelIndex bottom = Замена->indexAt(QPoint(1, area.bottom() - 1));
    const int first = top.isValid() ? top.row() : 0;
    const int last = bottom.isValid() ? bottom.row() : std::min(n - 1, first + screenRows(Замена));
    const int screen = last - first + 1;
    readPlaces(first - screen, last + 1 + screen);
}

void JournalFrame::readOnNearEnd() {
    // Looked at once the list has laid its rows out: while a refill runs, the scroll bar passes through ranges that
    // say nothing of where the user is.
    if (checkPending_ || (!rowsLeft() && unread_.isEmpty())) return;
    checkPending_ = true;
    QTimer::singleShot(0, this, [this] {
        checkPending_ = false;
        if (!Замена->isVisible()) return;
        // Every row has its place: the rows that came into view are read.
        if (!unread_.isEmpty()) {
            readShownPlaces();
            return;
        }
        if (!rowsLeft()) return;
        const QScrollBar* bar = Замена->verticalScrollBar();
        // Within a page or two of the last row read (or no scrolling yet: the part does not fill the list).
        if (bar->maximum() - bar->value() > 2 * std::max(bar->pageStep(), 1)) return;
        readRows(kPart);
    });
}

void JournalFrame::Form_Activate() {
    if (!throttle_.activate()) return;
    // The rows read again come back in the order the user sorted them, on the row the user stood on: the sort the
    // header shows and the next click on it go by the order kept, and the list is not left in another under it.
    const bool shown = Замена->topLevelItemCount() > 0;
    const QVariantMap place = shown ? ListPlace(Замена) : QVariantMap();
    SkipOnError([&] { Ref(); });
    if (shown) putBackView(place);
    if (Замена->isVisible()) Замена->setFocus();
}

void JournalFrame::putBackView(const QVariantMap& place) {
    if (lastSorted_ > 1) {
        sorts_ = {JournalSort{lastSorted_ - 1, descending_}};
        sortList();
    }
    // The row the user stood on: read up to it, or, far beyond the rows read, shown at once in its place.
    const int row = place.value(QStringLiteral("row"), -1).toInt();
    const int have = Замена->topLevelItemCount();
    if (row >= have) {
        qint64 total = -1;
        SkipOnError([&] { total = rowTotal(false); });
        if (!(total >= 0 && row >= have + kPart && placeAllRows())) ensureRows(row + 1);
    }
    if (!unread_.isEmpty() && row >= 0) {
        const int screen = screenRows(Замена);
        readPlaces(row - 2 * screen, row + 2 * screen);
    }
    RestoreListPlace(Замена, place);
    readShownPlaces();
}

void JournalFrame::Form_Resize() {
    const int top = listOnly_ ? kListTop : kTop;
    const int w = width() - 2 * kLeft, h = listOnly_ ? height() - kListMargin : height() - kTop - kMargin / 2;
    if (band) band->setGeometry(0, 0, width(), kTop);
    if (w > 0 && h > 0) Замена->setGeometry(kLeft, top, w, h);
    SkipOnError([&] { SizeLV(Замена, factors, minimums, alignments, 0); });
    fitDateColumns();
}

JournalFrame::~JournalFrame() = default;

bool JournalFrame::rowsLeft() const { return rowReader && !rowReader->atEnd(); }

void JournalFrame::readRows(int rows) {
    if (rowReader) showRows(rowReader->next(rows), 0, rowReader->total());
}

qint64 JournalFrame::rowTotal(bool) { return rowReader ? rowReader->total() : -1; }

void JournalFrame::readRowsAt(int from, const QList<QTreeWidgetItem*>& items) {
    if (rowReader) fillRows(items, rowReader->at(from, items.size()));
}

qint64 JournalFrame::rowKey(int position) const { return rowReader ? rowReader->keyAt(position) : -1; }

int JournalFrame::rowPosition(qint64 key) const { return rowReader ? int(rowReader->positionOf(key)) : -1; }

bool JournalFrame::orderRows(const QList<JournalSort>& sorts) { return rowReader && rowReader->order(sorts); }

void JournalFrame::fitDateColumns() {
    for (int c = 0; c < Замена->columnCount(); ++c) {
        if (Замена->isColumnHidden(c) || Замена->columnWidth(c) <= 0 || sortKind(c) != SortDate) continue;
        const int before = Замена->columnWidth(c);
        Замена->resizeColumnToContents(c);
        if (Замена->columnWidth(c) < before) Замена->setColumnWidth(c, before);
    }
}

void JournalFrame::resizeEvent(QResizeEvent* e) {
    ChildWindow::resizeEvent(e);
    Form_Resize();
}

void JournalFrame::columnClick(int column) {
    const int index = column + 1;
    if (index == lastSorted_) descending_ = !descending_;
    lastSorted_ = index;
    if (index < 2) return;
    sorts_ << JournalSort{column, descending_};
    sortList();
}

void JournalFrame::sortList() {
    const JournalSort s = sorts_.last();
    // The row the user stands on and the rows picked, known by their keys, so that the new order finds them again.
    const int currentRow = Замена->currentIndex().row();
    const qint64 current = currentRow >= 0 ? rowKey(currentRow) : -1;
    QList<qint64> picked;
    for (const QModelIndex& i : Замена->selectionModel()->selectedRows()) picked << rowKey(i.row());
    bool ordered = false;
    // Every row already has its place (End, or a sort that carried the user's row far down): the places stay for the
    // new order, emptied of the rows read in the order before, rather than a hundred thousand list items destroyed
    // here and made again for the user's row. False, nothing done, when the rows have no places yet.
    const auto keepPlaces = [this] {
        const int have = Замена->topLevelItemCount();
        if (unread_.isEmpty() || unread_.size() != have) return false;
        qint64 total = -1;
        SkipOnError([&] { total = rowTotal(true); });
        if (total < 0) return false;
        // As emptying the list leaves it: no row of the user's, none picked, the first row at the top.
        Замена->selectionModel()->reset();
        // Rows removed since the places were given lose theirs; rows added get theirs below.
        while (Замена->topLevelItemCount() > total) delete Замена->topLevelItem(Замена->topLevelItemCount() - 1);
        unread_.resize(Замена->topLevelItemCount());
        // A place read in the order before shows nothing until it is read again: its texts, colour, tip and font go
        // at once (an item's data copied over tells the list nothing, so it is painted again as a whole).
        static const QTreeWidgetItem empty;
        for (int i = 0; i < unread_.size(); ++i)
            if (!unread_.testBit(i)) *Замена->topLevelItem(i) = empty;
        unread_.fill(true);
        Замена->viewport()->update();
        Замена->verticalScrollBar()->setValue(0);
        placeAllRows();
        readPlaces(0, kPart);
        fitDateColumns();
        return true;
    };
    {
        const RowsWait wait(this);
        // The keys of a hundred thousand rows are read a slice at a time: the window is painted between two slices,
        // and takes no click or key until the list is in its new order.
        const LongCommand busy;
        SkipOnError([&] { ordered = orderRows(sorts_); });
        LongCommand::Turn();
        if (ordered && !keepPlaces()) {
            Замена->clear();
            unread_.clear();
            readRows(kPart);
        }
    }
    if (!ordered) {
        // Sorted in the list: every row read first.
        ensureRows(std::numeric_limits<int>::max());
        SkipOnError([&] { SortLV(Замена, s.column + 1, s.descending, sortKind(s.column), 0); });
        return;
    }
    Замена->header()->setSectionsClickable(true);
    Замена->header()->setSortIndicator(0, s.descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // As a sort in the list leaves them: the same rows picked, and the view on the row the user stands on, wherever
    // the new order puts it.
    const int at = current >= 0 ? rowPosition(current) : -1;
    QList<int> rows;
    for (qint64 k : picked)
        if (const int p = k >= 0 ? rowPosition(k) : -1; p >= 0) rows << p;
    std::sort(rows.begin(), rows.end());
    const int furthest = std::max(at, rows.isEmpty() ? -1 : rows.last());
    if (furthest >= Замена->topLevelItemCount() && !placeAllRows()) ensureRows(furthest + 1);
    if (at >= 0 && !unread_.isEmpty()) {
        const int screen = screenRows(Замена);
        readPlaces(at - screen, at + screen);
    }
    QItemSelection selection;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] <= rows[j] + 1) ++j;
        if (rows[j] < Замена->topLevelItemCount())
            selection.select(Замена->model()->index(rows[i], 0), Замена->model()->index(rows[j], 0));
        i = j + 1;
    }
    if (at >= 0 && at < Замена->topLevelItemCount())
        Замена->setCurrentItem(Замена->topLevelItem(at), 0, QItemSelectionModel::NoUpdate);
    Замена->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    readShownPlaces();
}

QVariantMap JournalFrame::viewState() const {
    QVariantMap state = choiceState();
    state[QStringLiteral("sortColumn")] = lastSorted_;
    state[QStringLiteral("descending")] = descending_;
    state[QStringLiteral("place")] = ListPlace(Замена);
    return state;
}

void JournalFrame::restoreView(const QVariantMap& state) {
    SkipOnError([&] {
        if (restoreChoice(state)) Ref();
    });
    lastSorted_ = state.value(QStringLiteral("sortColumn")).toInt();
    descending_ = state.value(QStringLiteral("descending")).toBool();
    putBackView(state.value(QStringLiteral("place")).toMap());
}

void JournalFrame::Toolbar1_ButtonClick(const QString& key) {
    // The list-only windows have no tool bar: the main window's calls aimed at one find nothing here.
    if (listOnly_) return;
    LogToolButton(Toolbar1, key, windowTitle());
    SkipOnError([&] { toolKey(key); });
}

bool JournalFrame::eventFilter(QObject* watched, QEvent* e) {
    if (watched == Замена && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_End && !Замена->currentIndex().isValid() && Замена->topLevelItemCount() > 0) {
            // A list with no row of the user's yet (just filled or sorted) would take End to its first row: End goes
            // from the first row to the last, as it does from any other.
            Замена->selectionModel()->setCurrentIndex(Замена->model()->index(0, 0), QItemSelectionModel::NoUpdate);
        }
        if (k->key() == Qt::Key_End && (rowsLeft() || !unread_.isEmpty())) {
            // End, with Ctrl or without, goes to the real last row at once, not to the last row read: every row gets
            // its place and the last screens are read; the list then moves there itself.
            const RowsWait wait(this);
            if (placeAllRows()) {
                const int n = Замена->topLevelItemCount();
                readPlaces(n - 2 * screenRows(Замена), n);
            } else {
                ensureRows(std::numeric_limits<int>::max());
            }
        }
        if (k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier) {
            if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
                if (Замена->topLevelItemCount() > 0) OpenDocAtRow();
                return true;
            }
            if (k->key() == Qt::Key_Escape) {
                if (listOnly_)
                    closeWindow();
                else if (QWidget* t = escapeTarget())
                    t->setFocus();
                return true;
            }
        }
    }
    return ChildWindow::eventFilter(watched, e);
}

bool JournalFrame::event(QEvent* e) {
    if (e->type() == QEvent::ParentChange) {
        auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
        if (sub && !hooked_) {
            hooked_ = true;
            connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates was, Qt::WindowStates now) {
                if ((now & Qt::WindowActive) && !(was & Qt::WindowActive)) Form_Activate();
            });
        }
    }
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow*>(parentWidget()) && ui::TurnedTo())
        Form_Activate();
    return ChildWindow::event(e);
}

void JournalFrame::keyPressEvent(QKeyEvent* e) {
    const bool plain = e->modifiers() == Qt::NoModifier || e->modifiers() == Qt::KeypadModifier;
    if (listOnly_ && plain && e->key() == Qt::Key_Escape) {
        closeWindow();
        return;
    }
    ChildWindow::keyPressEvent(e);
}

void JournalFrame::readCurrentRow() {
    const int row = Замена->currentIndex().row();
    if (row >= 0) readPlaces(row, row + 1);
}

void JournalFrame::OpenDocAtRow() {
    readCurrentRow();
    SkipOnError([&] { GoToDoc(Замена); });
}

void JournalFrame::closeWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

namespace {
void setRowLook(QTreeWidgetItem* item, const JournalRow& r, int boldColumn, const QFont& bold) {
    if (r.color.isValid())
        for (int i = r.colorFrom; i < r.cells.size(); ++i) item->setForeground(i, r.color);
    if (!r.dateTip.isEmpty()) item->setToolTip(2, r.dateTip);
    if (boldColumn > 0) item->setFont(boldColumn, bold);
}
}  // namespace

void JournalFrame::showRows(const JournalFill& fill, int boldColumn, qint64 total) {
    QList<QTreeWidgetItem*> items;
    items.reserve(fill.rows.size());
    QFont bold = Замена->font();
    bold.setBold(true);
    for (const JournalRow& r : fill.rows) {
        auto* item = new QTreeWidgetItem(r.cells);
        setRowLook(item, r, boldColumn, bold);
        items.append(item);
    }
    Замена->addTopLevelItems(items);
    fitDateColumns();
    // The count is this window's own: it gives way when another window comes in front.
    SetWindowStatusText(this, fill.failed ? QStringLiteral("Возникли ошибки при формировании списка.")
                                          : QStringLiteral("Строк: ") +
                                                QString::number(total >= 0 ? total : Замена->topLevelItemCount()));
}

void JournalFrame::fillRows(const QList<QTreeWidgetItem*>& items, const JournalFill& fill, int boldColumn) {
    QFont bold = Замена->font();
    bold.setBold(true);
    for (qsizetype i = 0; i < items.size() && i < fill.rows.size(); ++i) {
        const JournalRow& r = fill.rows[i];
        for (int c = 0; c < r.cells.size(); ++c)
            if (!r.cells[c].isEmpty()) items[i]->setText(c, r.cells[c]);
        setRowLook(items[i], r, boldColumn, bold);
    }
    if (fill.failed) SetStatusText(QStringLiteral("Возникли ошибки при формировании списка."));
}

// ---- Hand-over to a board ----

namespace {
const QString kUser = QStringLiteral("User");

int byteSetting(const QString& key, int defaultValue) { return IntSetting(kUser, key, defaultValue, 0, 255); }
}  // namespace

HandOverInput StoredBoardView() {
    HandOverInput in;
    in.urCur = byteSetting(QStringLiteral("UrCur"), 1);
    in.urVid = byteSetting(QStringLiteral("UrVid"), 4);
    in.kolUr = KolUr;
    in.kolPgr = KolPgr;
    in.kolNed = KolNed;
    return in;
}

std::optional<int> GroupIndex(const QString& name) {
    try {
        const QList<BoardObject> groups = BoardObjects(1);
        const int i = BoardObjectIndex(groups, name);
        if (i < groups.size()) return i;
    } catch (...) {
        LogPassedError();
    }
    return std::nullopt;
}

void OpenBoardOn(int kind, const QString& name) {
    const QList<BoardObject> objects = BoardObjects(kind);
    const int i = BoardObjectIndex(objects, name);
    if (i >= objects.size()) return;
    settings::SaveSetting(kUser, QStringLiteral("ListIndex"), QString::number(i));
    settings::SaveSetting(kUser, QStringLiteral("Tip"), QString::number(kind));
    settings::SaveSetting(kUser, QStringLiteral("Osn"), QStringLiteral("True"));
    DocPos = false;
    if (LoadNewDocHook) LoadNewDocHook();
}

void ApplyHandOver(const HandOver& h) {
    const auto save = [](const char* key, const QString& value) {
        settings::SaveSetting(kUser, QString::fromLatin1(key), value);
    };
    if (h.listIndex) save("ListIndex", QString::number(*h.listIndex));
    save("Osn", h.osn);
    if (h.nv) save("NV", QString::number(*h.nv));
    save("Hrono", h.hrono);
    save("Tip", h.tip);
    save("Cur_data", vb::DateText(h.curData));
    save("UrCur", QString::number(h.urCur));
    if (h.urVid) save("UrVid", QString::number(*h.urVid));
    DocPos = true;
    if (LoadNewDocHook) LoadNewDocHook();
}
