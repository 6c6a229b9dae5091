// The hours-report frame: tool bar, mode label and period strip, the two lists, activation refresh, keys, layout,
// column sort and the lesson journal; and the year box's arrows (UpDown). Each report's own part is in its file.
#include "hoursframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/openers.h"
#include "data/reportlist.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "refbooks/frmSPRAV.h"
#include "shell/frmMain.h"

namespace {

// Twips of the frame's layout, 15 to a pixel.
constexpr int px(double twips) { return int(twips / 15.0 + 0.5); }
// In twips, so the lists start 40 px down, the strip's frames stand 8 px down and 27 px high, and
// the mode label is 25 by 21 px.
constexpr int kListTop = 600, kFrameTop = 120, kFrameHeight = 400, kModeWidth = 375, kLabelHeight = 315;

// The keypad flag alone still counts as plain, because the keypad's own Enter carries it. The
// comparison is exact, so Shift together with the keypad flag is not plain.
bool plainKey(const QKeyEvent* k) { return k->modifiers() == Qt::NoModifier || k->modifiers() == Qt::KeypadModifier; }
// Qt reports the main Enter key as Key_Return and the keypad's as Key_Enter.
bool isEnter(const QKeyEvent* k) { return k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter; }

// A report list, whose rows are chosen whole: bringing a row into view scrolls the list up or down only. The
// toolkit would also slide it sideways to the cell last clicked (a day cut at the right edge of the breakdown),
// hiding the names at its left; the scroll bar and the Left and Right keys still move it sideways.
class RowList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    void scrollTo(const QModelIndex& index, ScrollHint hint) override {
        const int left = horizontalScrollBar()->value();
        QTreeWidget::scrollTo(index, hint);
        horizontalScrollBar()->setValue(left);
    }
};

}  // namespace

// The throttle gets a lambda that looks up `clock` on each call instead of a copy of it, so a
// clock replaced later also reaches frames that already exist.
HoursFrame::HoursFrame(const QString& name, QWidget* parent)
    : ChildWindow(name, parent), throttle_([] { return clock(); }) {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    // Each row holds the address of the member that receives the action. The key becomes the
    // action's object name, which toolButton searches for and Toolbar1_ButtonClick compares, so
    // all three places must use the same spelling.
    const struct {
        QAction** action;
        const char* key;
        const char* tip;
        QStyle::StandardPixmap icon;
    } buttons[] = {{&keyFiltr, "keyFiltr", "Фильтр", QStyle::SP_FileDialogListView},
                   {&keyAnl, "keyAnl", "Анализ нагрузки", QStyle::SP_FileDialogDetailedView},
                   {&keyJurn, "keyJurn", "Журнал занятий (F9)", QStyle::SP_FileDialogContentsView}};
    for (const auto& b : buttons) {
        QAction* a = Toolbar1->addAction(style()->standardIcon(b.icon), QString());
        a->setObjectName(QString::fromLatin1(b.key));
        a->setToolTip(QString::fromUtf8(b.tip));
        connect(a, &QAction::triggered, this, [this, a] { Toolbar1_ButtonClick(a->objectName()); });
        *b.action = a;
    }
    // A checkable action changes its state before it emits triggered, so the click handler already
    // finds the new state of the filter.
    keyFiltr->setCheckable(true);
    keyFiltr->setChecked(true);
    Toolbar1->addSeparator();

    for (int i = 0; i < 2; ++i) {
        Рамка4[i] = new QFrame(this);
        Рамка4[i]->setObjectName(QStringLiteral("Рамка4_%1").arg(i));
    }
    Метка2 = new QLabel(Рамка4[0]);
    Метка2->setObjectName(QStringLiteral("Метка2_0"));
    Метка2->setAlignment(Qt::AlignCenter);
    Метка2->setFrameShape(QFrame::Panel);
    Метка2->setFrameShadow(QFrame::Raised);
    Метка2->setCursor(Qt::PointingHandCursor);
    // The tag holds the mode as text and is its only store: mode() reads it, a press on the label
    // steps it, and viewState and restoreView carry it over.
    Метка2->setProperty("Tag", QStringLiteral("0"));
    // Centres the label in its frame by height: 400 - 315 = 85 twips, which is 6 px, so 3 px are
    // left above it and 3 px below.
    Метка2->setGeometry(0, px(kFrameHeight - kLabelHeight) / 2, px(kModeWidth), px(kLabelHeight));
    // QLabel has no click signal, so the press is caught in eventFilter.
    Метка2->installEventFilter(this);
    // The row is empty here. A report's period controls belong in this frame: periodControls looks
    // for them there, and Form_Resize widens the frame to this layout's size hint.
    auto* periodRow = new QHBoxLayout(Рамка4[1]);
    periodRow->setContentsMargins(0, 0, 0, 0);
    periodRow->setSpacing(4);

    // The loop runs over the addresses of the two members, so that each new list can be stored in
    // its member at the end of the pass.
    for (QTreeWidget** list : {&Лист, &Спр}) {
        auto* lv = new RowList(this);
        lv->setObjectName(list == &Лист ? QStringLiteral("Лист") : QStringLiteral("Спр"));
        lv->setRootIsDecorated(false);
        lv->setUniformRowHeights(true);
        lv->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lv->setSelectionBehavior(QAbstractItemView::SelectRows);
        lv->setEditTriggers(QAbstractItemView::NoEditTriggers);
        lv->header()->setSectionsClickable(true);
        connect(lv->header(), &QHeaderView::sectionClicked, this, [this, lv](int s) { ColumnClick(lv, s); });
        *list = lv;
    }
    // While `filling` is set the handler does nothing; otherwise rows selected by code, as in
    // selectPosition, would set off a rebuild of the breakdown.
    connect(Лист, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (!filling) SkipOnError([&] { summarySelectionChanged(); });
    });
    connect(Лист, &QTreeWidget::itemDoubleClicked, this, [this] { Jurnal(); });
    connect(Спр, &QTreeWidget::itemDoubleClicked, this, [this] { breakdownAction(); });
    watchKeys({Лист, Спр});
    WatchActivation(this, [this] { Form_Activate(); });
    setWindowIcon(QApplication::windowIcon());
}

// Finds an action by its object name and gives null when none matches, so callers must check the
// result.
QAction* HoursFrame::toolButton(const QString& key) const {
    for (QAction* a : Toolbar1->actions())
        if (a->objectName() == key) return a;
    return nullptr;
}

// The search goes through every depth of the frame, so the inner line edit of a date or spin box
// is listed besides the box itself. viewState and restoreView pair values with controls by
// position alone, so a report must create its controls in the same order each time.
QList<QWidget*> HoursFrame::periodControls() const {
    QList<QWidget*> out;
    for (QWidget* w : Рамка4[1]->findChildren<QWidget*>())
        if (qobject_cast<QDateEdit*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w))
            out << w;
    return out;
}

QVariantMap HoursFrame::viewState() const {
    QVariantList period;
    for (QWidget* w : periodControls()) period << ControlValue(w);
    QVariantMap state{{QStringLiteral("mode"), Метка2->property("Tag")}, {QStringLiteral("period"), period}};
    for (int which = 0; which < 2; ++which) {
        const QString n = QString::number(which);
        state[QStringLiteral("sortColumn") + n] = sort_[which].lastColumn;
        state[QStringLiteral("descending") + n] = sort_[which].descending;
        state[QStringLiteral("place") + n] = ListPlace(which == 0 ? Лист : Спр);
    }
    return state;
}

// An empty state changes nothing. Otherwise the order matters: mode and period first, then Ref to
// build the rows, then the sort and the place, which apply to rows that already exist.
void HoursFrame::restoreView(const QVariantMap& state) {
    if (state.isEmpty()) return;
    // A state without a mode removes the tag, and mode() then reads 0.
    Метка2->setProperty("Tag", state.value(QStringLiteral("mode")));
    const QList<QWidget*> controls = periodControls();
    const QVariantList period = state.value(QStringLiteral("period")).toList();
    // The controls are set quietly: the report is built once, below, from all of them.
    for (int i = 0; i < controls.size() && i < period.size(); ++i) {
        // The blocker lives for one pass of the loop, so each control sends its signals again as
        // soon as its value is set.
        const QSignalBlocker quiet(controls[i]);
        SetControlValue(controls[i], period[i]);
    }
    SkipOnError([&] { Ref(); });
    for (int which = 0; which < 2; ++which) {
        QTreeWidget* list = which == 0 ? Лист : Спр;
        const QString n = QString::number(which);
        const SortState wanted{state.value(QStringLiteral("sortColumn") + n, sort_[which].lastColumn).toInt(),
                               state.value(QStringLiteral("descending") + n).toBool()};
        // A list the user never sorted keeps the order the report fills it in.
        if (wanted.lastColumn != sort_[which].lastColumn || wanted.descending != sort_[which].descending) {
            // The order is recorded as well as applied, so the next header click starts from the
            // restored column and direction.
            sort_[which] = wanted;
            const ColumnSet& columns = which == 1 ? BreakdownColumns : SummaryColumns;
            SkipOnError([&] {
                SortLV(list, wanted.lastColumn, wanted.descending, ColumnSortKind(columns, wanted.lastColumn),
                       totalsLabelColumn(list));
            });
        }
        // The summary's current row rebuilds the breakdown before the breakdown's place is put back.
        RestoreListPlace(list, state.value(QStringLiteral("place") + n).toMap());
    }
}

// The leading zero lets a missing or empty tag read as 0; a tag of "2" becomes "02" and reads as
// 2.
int HoursFrame::mode() const { return int(vb::Val(QStringLiteral("0") + Метка2->property("Tag").toString())); }

// ---- Activation, layout, closing ----

QWidget* HoursFrame::focusAfterActivation() const { return Лист; }

// When the throttle refuses, neither the refresh nor the move of the focus takes place, so the
// focus stays where the user put it.
void HoursFrame::Form_Activate() {
    if (!throttle_.activate()) return;
    SkipOnError([&] { Ref(); });
    SkipOnError([&] {
        if (QWidget* w = focusAfterActivation(); w && w->isVisible()) w->setFocus();
    });
}

void HoursFrame::placeFrames(int modeLeft, int periodLeft, int periodWidth) {
    frameLeft_[0] = modeLeft;
    frameLeft_[1] = periodLeft;
    periodWidth_ = periodWidth;
    Form_Resize();
}

// Places everything from left to right and top to bottom: the tool bar, the mode label's frame,
// the period frame, then the two lists and their columns. Later places depend on earlier ones, so
// the tool bar must get its geometry before the frames read its right edge.
void HoursFrame::Form_Resize() {
    const QSize bar = Toolbar1->sizeHint();
    // The bar is at least 38 px high, which ends it 2 px above the lists.
    Toolbar1->setGeometry(0, 0, bar.width(), std::max(bar.height(), px(kListTop) - 2));
    const int top = px(kFrameTop), frameHeight = px(kFrameHeight);
    // The frames stand on the tool bar's strip, right of its buttons.
    int left = std::max(px(frameLeft_[0]), Toolbar1->geometry().right() + 4);
    // With the default places the label's frame starts at 128 px and is 25 px wide, and the gap is
    // 2520 - 1920 - 375 = 225 twips, or 15 px, so the period frame starts at 168 px. If a wide
    // tool bar pushes the label to 140 px, the period frame moves along to 180 px. isHidden,
    // unlike isVisible, does not count the label as hidden merely because the window has not been
    // shown yet.
    if (!Рамка4[0]->isHidden()) {
        Рамка4[0]->setGeometry(left, top, px(kModeWidth), frameHeight);
        left = Рамка4[0]->geometry().right() + 1 + px(frameLeft_[1] - frameLeft_[0] - kModeWidth);
    }
    // With the label hidden the period frame takes its own place, or the first free pixel after
    // the tool bar if that is further right.
    left = std::max(left, Рамка4[0]->isHidden() ? px(frameLeft_[1]) : 0);
    // The width given in twips is a minimum: 4335 twips make 289 px, and controls that need more
    // widen the frame.
    const int need = Рамка4[1]->layout() ? Рамка4[1]->layout()->sizeHint().width() : 0;
    Рамка4[1]->setGeometry(left, top, std::max(px(periodWidth_), need), frameHeight);

    // Units are twips, as the lists' widths are.
    const double W = width() * 15.0, H = height() * 15.0;
    // The clamps to 0 keep a very small window from giving negative sizes. In a window 520 px high
    // the breakdown starts at 297 px and its computed 227 px would end at 524, so the intersection
    // below cuts it to 223 px.
    Лист->setGeometry(px(50), px(kListTop), std::max(px(W - 100), 0), std::max(px(H * 0.5), 0));
    // The breakdown ends at the window's bottom edge: the twips' arithmetic would leave its last pixels below it.
    Спр->setGeometry(
        QRect(px(50), px(H * 0.5 + 450 + 100), std::max(px(W - 100), 0), std::max(px((H - 50) - (H * 0.5 + 450)), 0))
            .intersected(rect()));
    SkipOnError([&] {
        SizeLV(Лист, SummaryColumns.WidthFactors, SummaryColumns.WidthLimits, SummaryColumns.Alignments,
               SummaryColumns.ExpandedAt);
    });
    SkipOnError([&] {
        SizeLV(Спр, BreakdownColumns.WidthFactors, BreakdownColumns.WidthLimits, BreakdownColumns.Alignments,
               BreakdownColumns.ExpandedAt);
    });
}

void HoursFrame::resizeEvent(QResizeEvent* e) {
    ChildWindow::resizeEvent(e);
    Form_Resize();
}

void HoursFrame::closeEvent(QCloseEvent* e) {
    // The settings are written before the base class handles the close, while the controls they
    // come from still exist.
    SkipOnError([&] { Form_Unload(); });
    ChildWindow::closeEvent(e);
}

// ---- Tool bar and mode label ----

void HoursFrame::Toolbar1_ButtonClick(const QString& key) {
    LogToolButton(Toolbar1, key, windowTitle());
    SkipOnError([&] {
        if (key == QLatin1String("keyFiltr")) {
            // The filter concerns the breakdown only, so the summary is not rebuilt.
            RefSpr();
        } else if (key == QLatin1String("keyAnl")) {
            frmMain* main = frmMain::instance();
            // Leaves only the lambda; without a main window the button does nothing beyond the log
            // entry.
            if (!main) return;
            const int m = mode();
            if (m == 0) main->mnuReportAP_Click();
            if (m == 1) main->mnuReportAG_Click();
            if (m == 2) main->mnuReportAA_Click();
        } else if (key == QLatin1String("keyJurn")) {
            Jurnal();
        }
    });
}

void HoursFrame::Метка2_MouseDown(int button) {
    // The last argument is 1 for a report with two modes and 0 for one with three. The tag must
    // change before Ref runs, since the report is built for the mode it holds.
    SkipOnError([&] { TagToggle(Метка2, button, 3 - ModeCount); });
    SkipOnError([&] { Ref(); });
    SkipOnError([&] { Лист->setFocus(); });
}

// ---- Keys ----

void HoursFrame::watchKeys(const QList<QWidget*>& controls) {
    for (QWidget* w : controls) {
        // Null controls and repeated ones are passed over, so a report may hand in the same
        // control twice. The stored pointers are only compared, never followed.
        if (!w || watched_.contains(w)) continue;
        watched_ << w;
        w->installEventFilter(this);
    }
}

void HoursFrame::listKey(QTreeWidget* list, QKeyEvent* k, bool& consumed) {
    // This case comes first because the plain-key test below turns away keys with modifiers. Where
    // a report does not allow it, Ctrl+Enter falls through unconsumed and reaches the list as
    // usual.
    if (list == Спр && isEnter(k) && !plainKey(k) && breakdownEnterWithModifiers()) {
        breakdownAction();
        consumed = true;
        return;
    }
    if (!plainKey(k)) return;
    if (list == Лист) {
        if (isEnter(k)) {
            Спр->setFocus();
            consumed = true;
        } else if (k->key() == Qt::Key_Escape) {
            // Esc counts as used even when the report has no last period control.
            if (QWidget* w = lastPeriodControl()) w->setFocus();
            consumed = true;
        }
        return;
    }
    if (isEnter(k)) {
        breakdownAction();
        consumed = true;
    } else if (k->key() == Qt::Key_Escape) {
        Лист->setFocus();
        consumed = true;
    }
}

bool HoursFrame::eventFilter(QObject* watched, QEvent* e) {
    // Only a single press counts: Qt delivers the second press of a double-click as another event
    // type, so a quick double-click steps the mode once.
    if (watched == Метка2 && e->type() == QEvent::MouseButtonPress) {
        const auto* m = static_cast<QMouseEvent*>(e);
        // The left button is passed as 1, and any other button, the middle one included, as 2.
        Метка2_MouseDown(m->button() == Qt::LeftButton ? 1 : 2);
        return true;
    }
    if (e->type() == QEvent::KeyPress && watched_.contains(qobject_cast<QWidget*>(watched))) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_F1) {
            SkipOnError([] { ShowManual(); });
            return true;
        }
        // The journal opens, and the key still reaches the control.
        if (k->key() == Qt::Key_F9) SkipOnError([&] { Jurnal(); });
        // listKey reports through this flag whether the key was used. A key it leaves alone goes
        // on to the base class and then to the control, so arrows and paging still work in the
        // lists.
        bool consumed = false;
        if (watched == Лист || watched == Спр)
            SkipOnError([&] { listKey(static_cast<QTreeWidget*>(watched), k, consumed); });
        if (consumed) return true;
    }
    return ChildWindow::eventFilter(watched, e);
}

bool HoursFrame::monthBoxEnter(QObject* watched, QEvent* e, QWidget* monthBox) {
    if (watched != monthBox || e->type() != QEvent::KeyPress) return false;
    auto* k = static_cast<QKeyEvent*>(e);
    // Looser than plainKey: only Shift is excluded, so Ctrl+Enter also moves to the summary. On
    // false the caller goes on with its own handling of the event.
    if ((k->modifiers() & Qt::ShiftModifier) || !isEnter(k)) return false;
    Лист->setFocus();
    return true;
}

// ---- Lists ----

void HoursFrame::setUpList(QTreeWidget* list, const ColumnSet& c) {
    SkipOnError([&] { InitLV(list, c.Captions, c.Alignments); });
    SkipOnError([&] { SizeLV(list, c.WidthFactors, c.WidthLimits, c.Alignments, c.ExpandedAt); });
}

void HoursFrame::showMode(const QString& caption, int m) {
    setWindowTitle(caption);
    // The parent's title is set too, so a window that wraps this one shows the same caption.
    if (parentWidget()) parentWidget()->setWindowTitle(caption);
    // The captions are already set at this point; a mode outside 0 to 2 only leaves the label's
    // text and tip as they were, as it would index past the term tables.
    if (m < 0 || m > 2) return;
    Метка2->setText(TermLetter[WordSet()][m]);
    Метка2->setToolTip(QStringLiteral("По ") + TermDative[WordSet()][m]);
}

// The leading colons pick the global function; without them the method would call itself.
QDate HoursFrame::WorkingDate() { return ::WorkingDate(); }

int HoursFrame::totalsLabelColumn(const QTreeWidget*) const { return 2; }

// Records the column without sorting anything. restoreView compares a saved order with this record
// to tell whether the user sorted the list, so a report should set it before a view is restored.
void HoursFrame::setFirstSortColumn(int column) {
    for (SortState& s : sort_) s.lastColumn = column;
}

void HoursFrame::ColumnClick(QTreeWidget* list, int section) {
    const int which = list == Спр ? 1 : 0;
    // Qt counts header sections from 0 and the sort columns count from 1, so a click on the first
    // header gives 1.
    const int c = section + 1;
    // On false the rows keep their order.
    if (!ApplySortClick(sort_[which], c)) return;
    const ColumnSet& columns = which == 1 ? BreakdownColumns : SummaryColumns;
    SkipOnError([&] { SortLV(list, c, sort_[which].descending, ColumnSortKind(columns, c), totalsLabelColumn(list)); });
}

// Here `column` goes straight to the row's text and so counts from 0, unlike the sort columns. A
// cell " 45 " is read as "045" and gives 45, and an empty cell gives 0.
qint32 HoursFrame::selectedKey(const QTreeWidget* list, int column) {
    const QList<QTreeWidgetItem*> sel = list->selectedItems();
    if (sel.isEmpty()) return 0;
    // The first selected row in the list's order.
    QTreeWidgetItem* first = sel.first();
    // Qt does not promise selectedItems in row order, so the topmost row is found by comparing
    // indexes.
    for (QTreeWidgetItem* it : sel)
        if (list->indexOfTopLevelItem(it) < list->indexOfTopLevelItem(first)) first = it;
    return vb::CLng(vb::Val(QStringLiteral("0") + first->text(column).trimmed()));
}

int HoursFrame::selectedTag(const QTreeWidget* list) {
    // A `best` of -1 means no row seen yet; after that a row replaces the choice only when it
    // stands higher in the list.
    int best = -1, tag = 0;
    for (QTreeWidgetItem* it : list->selectedItems()) {
        const int at = list->indexOfTopLevelItem(it);
        if (best < 0 || at < best) {
            best = at;
            tag = ItemTag(it).toInt();
        }
    }
    return tag;
}

void HoursFrame::selectPosition(QTreeWidget* list, int position) {
    // The old value is put back at the end instead of false, so a report that is already filling
    // its lists can call this without ending its own quiet period.
    const bool was = filling;
    filling = true;
    list->clearSelection();
    if (position < 1) position = 1;
    for (int r = 0; r < list->topLevelItemCount(); ++r) {
        QTreeWidgetItem* it = list->topLevelItem(r);
        // Rows are found by their tag, not by their index, so a position still means the same row
        // after the list is sorted. When no row has that tag, nothing stays selected.
        if (ItemTag(it).toInt() != position) continue;
        // NoUpdate moves the current row without touching the selection, which the next line sets
        // by itself. The selection handler stays quiet meanwhile, so a caller that wants the
        // breakdown to follow must rebuild it.
        list->setCurrentItem(it, 0, QItemSelectionModel::NoUpdate);
        it->setSelected(true);
        break;
    }
    filling = was;
}

void HoursFrame::openJournal(const QString& sql) {
    JurSQL = sql;
    frmMain* main = frmMain::instance();
    ChildWindow* w =
        main ? main->OpenNewWindow(QStringLiteral("frmUROKI")) : CreateChildWindow(QStringLiteral("frmUROKI"));
    // The journal window takes the text; without one, no later journal may find it.
    if (!w) JurSQL.clear();
    // Only a window created without the main window is shown here; otherwise that is left to
    // OpenNewWindow.
    if (w && !main) w->show();
}

// ---- Up-down ----

UpDown::UpDown(QLineEdit* buddy, int minimum, int maximum, QWidget* parent)
    : QWidget(parent), buddy_(buddy), min_(minimum), max_(maximum), value_(minimum) {
    // The value starts at the minimum, but the text box is not written until setValue or step
    // runs.
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    for (const auto& [arrow, delta] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* b = new QToolButton(this);
        b->setArrowType(arrow);
        // A button held down repeats its click, so the number keeps moving.
        b->setAutoRepeat(true);
        b->setFixedSize(16, 12);
        // The step is copied into the lambda under a new name, because C++17 does not allow a
        // structured binding to be captured directly.
        connect(b, &QToolButton::clicked, this, [this, d = delta] { step(d); });
        col->addWidget(b);
    }
    setFixedSize(16, 24);
}

void UpDown::setValue(int v) {
    // A value outside the range becomes the nearer bound; the minimum must not exceed the maximum,
    // as std::clamp requires.
    value_ = std::clamp(v, min_, max_);
    if (buddy_) buddy_->setText(QString::number(value_));
}

void UpDown::step(int delta) {
    bool ok = false;
    const int typed = buddy_ ? buddy_->text().trimmed().toInt(&ok) : 0;
    // A number typed into the box takes over from the stored one. With a range of 2000 to 2100 and
    // 2024 stored, typing 2030 and clicking up gives 2031, while an empty box or 99 is ignored and
    // gives 2025. At 2100 a click up writes 2100 again.
    if (ok && typed >= min_ && typed <= max_) value_ = typed;
    setValue(value_ + delta);
}
