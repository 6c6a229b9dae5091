#include "journalframe.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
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
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "data/waitscope.h"
#include "journals/journalrows.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"

namespace {
// Twips of the frame's layout in pixels: the list's top and the height kept free around it, with and
// without the band above the list.
constexpr int kTop = 610 / 15, kMargin = 460 / 15, kLeft = 50 / 15;
constexpr int kListTop = 50 / 15, kListMargin = 100 / 15;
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

void JournalFrame::ensureRows(int rows) {
    if (!rowsLeft() || Замена->topLevelItemCount() >= rows) return;
    const WaitScope wait(QStringLiteral("Пожалуста, подождите. Идет создание списка..."));
    readRows(rows - Замена->topLevelItemCount());
}

void JournalFrame::readOnNearEnd() {
    // Looked at once the list has laid its rows out: while a refill runs, the scroll bar passes through ranges that
    // say nothing of where the user is.
    if (checkPending_ || !rowsLeft()) return;
    checkPending_ = true;
    QTimer::singleShot(0, this, [this] {
        checkPending_ = false;
        if (!rowsLeft() || !Замена->isVisible()) return;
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
    // The row the user stood on, and a sort of the whole list, need the rows up to it.
    ensureRows(lastSorted_ > 0 ? std::numeric_limits<int>::max() : place.value(QStringLiteral("row")).toInt() + 1);
    if (lastSorted_ > 0) SkipOnError([&] { SortLV(Замена, lastSorted_, descending_, sortKind(lastSorted_ - 1), 0); });
    RestoreListPlace(Замена, place);
}

void JournalFrame::Form_Resize() {
    const int top = listOnly_ ? kListTop : kTop;
    const int w = width() - 2 * kLeft, h = listOnly_ ? height() - kListMargin : height() - kTop - kMargin / 2;
    if (band) band->setGeometry(0, 0, width(), kTop);
    if (w > 0 && h > 0) Замена->setGeometry(kLeft, top, w, h);
    SkipOnError([&] { SizeLV(Замена, factors, minimums, alignments, 0); });
    fitDateColumns();
}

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
    ensureRows(std::numeric_limits<int>::max());
    SkipOnError([&] { SortLV(Замена, index, descending_, sortKind(column), 0); });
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
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow*>(parentWidget())) Form_Activate();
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

void JournalFrame::OpenDocAtRow() {
    SkipOnError([&] { GoToDoc(Замена); });
}

void JournalFrame::closeWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void JournalFrame::showRows(const JournalFill& fill, int boldColumn, qint64 total) {
    QList<QTreeWidgetItem*> items;
    items.reserve(fill.rows.size());
    QFont bold = Замена->font();
    bold.setBold(true);
    for (const JournalRow& r : fill.rows) {
        auto* item = new QTreeWidgetItem(r.cells);
        if (r.color.isValid())
            for (int i = r.colorFrom; i < r.cells.size(); ++i) item->setForeground(i, r.color);
        if (!r.dateTip.isEmpty()) item->setToolTip(2, r.dateTip);
        if (boldColumn > 0) item->setFont(boldColumn, bold);
        items.append(item);
    }
    Замена->addTopLevelItems(items);
    fitDateColumns();
    // The count is this window's own: it gives way when another window comes in front.
    SetWindowStatusText(this, fill.failed ? QStringLiteral("Возникли ошибки при формировании списка.")
                                          : QStringLiteral("Строк: ") +
                                                QString::number(total >= 0 ? total : Замена->topLevelItemCount()));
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
