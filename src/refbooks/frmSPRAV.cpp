// The reference book window: loading, activation, filters, layout, filling and closing.
#include "frmSPRAV.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <cmath>
#include <memory>

#include "data/globals.h"
#include "data/lists.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/ui/questions.h"
#include "refbooks/frmSD1.h"
#include "refbooks/rowcommands.h"
#include "refbooks/sprmodel.h"
#include "refbooks/sprprint.h"

namespace {

// The settings section shared by both sides: Form_Activate reads the filter from it and
// Form_Unload writes it back, so the section and the key names have to agree in the two methods.
const QString kUser = QStringLiteral("User");
constexpr int kTwips = 15;  // twips per pixel

// One clock for all windows. It is returned by reference so that setClock can replace it, and as a
// function-local static it exists from its first use on.
std::function<QDateTime()>& clockFn() {
    static std::function<QDateTime()> c = [] { return QDateTime::currentDateTime(); };
    return c;
}

// Whole seconds from one moment to another, as the clock shows them.
qint64 wholeSeconds(const QDateTime& from, const QDateTime& to) {
    // Each moment is cut to its second before subtracting, so the result counts changes of the
    // clock's second, not elapsed time: 10:00:00.900 to 10:00:01.100 gives 1, while 10:00:01.000
    // to 10:00:01.999 gives 0.
    const auto secs = [](const QDateTime& t) { return t.toSecsSinceEpoch(); };
    return secs(to) - secs(from);
}

// Callers still bound the number for their own use: Form_Activate accepts a view of 0 to 2 only,
// and chooseFilterEntry checks the position against the list.
int settingNumber(const QString& key) { return IntSetting(kUser, key, 0, -32768, 32767); }

// The keys here must equal the keys in SprButtons(). A key without an entry gets an empty icon, so
// a new button works without one.
QIcon buttonIcon(const QString& key) {
    static const QHash<QString, QStyle::StandardPixmap> icons = {
        {QStringLiteral("keyAdd"), QStyle::SP_FileIcon},
        {QStringLiteral("keyEdit"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("keyCopy"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("keyDel"), QStyle::SP_TrashIcon},
        {QStringLiteral("keyImp"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("keyCopyTo"), QStyle::SP_ArrowRight},
        {QStringLiteral("keyNagrLock"), QStyle::SP_DialogApplyButton},
        {QStringLiteral("keyAllDay"), QStyle::SP_DialogDiscardButton},
        {QStringLiteral("keyAnl"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("keyJur"), QStyle::SP_FileDialogListView},
        {QStringLiteral("keyIndRasp"), QStyle::SP_ComputerIcon},
    };
    const auto it = icons.constFind(key);
    return it == icons.constEnd() ? QIcon() : QApplication::style()->standardIcon(*it);
}

}  // namespace

// One set of hooks serves all windows, created at the first call. Its members start as empty
// functions, and calling an empty std::function throws, so each has to be tested before use.
frmSPRAV::Hooks& frmSPRAV::hooks() {
    static Hooks h;
    return h;
}

// An empty function puts the system clock back.
void frmSPRAV::setClock(std::function<QDateTime()> clock) {
    clockFn() = clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); };
}

void InstallRefbooks() {
    // The factory takes no argument: the constructor reads the kind from TipSpr, which must
    // therefore be set before the window is created.
    RegisterChildWindow(QStringLiteral("frmSPRAV"), [] { return new frmSPRAV; });
    InstallRecordEditor();
    InstallRowCommands();
    InstallRefbookPrints();
}

// ---- Loading ----

frmSPRAV::frmSPRAV(QWidget* parent) : ChildWindow(QStringLiteral("frmSPRAV"), parent) {
    // A moment this far back lets the Form_Activate call at the end of the constructor pass its
    // one-second guard.
    const QDateTime start(QDate(1900, 1, 1), QTime(0, 0));
    LastActivate = start;
    ThisActivate = start;
    FirstActivate = true;
    CopyVibTip = 2;
    const int kind = TipSpr;
    buildControls();

    // Tool bar and filters of the kind.
    const SprFilterDef filter = SprFilter(kind);
    // The actions carry their button key as object name, set in buildControls, which is why the
    // controls are built first.
    for (QAction* a : Toolbar1->actions()) a->setVisible(SprButtonShown(a->objectName(), kind));
    if (QAction* copyTo = Toolbar1->findChild<QAction*>(QStringLiteral("keyCopyTo")))
        copyTo->setToolTip(Term(copyTo->toolTip()));
    Метка2[0]->setVisible(filter.label);
    Cm1[0]->setVisible(filter.combo0);
    Cm1[1]->setVisible(false);  // the students window shows it at its first activation
    Toolbar1->adjustSize();
    // Integer division: 50 / 15 moves the strip 3 pixels clear of the tool bar, whose width is
    // final only after adjustSize.
    const int frameLeft = Toolbar1->width() + 50 / kTwips;
    Рамка4->move(frameLeft, 0);
    Рамка4->setVisible(filter.combo0);
    // Without the view button the combo box takes its place at the strip's left edge, as 10 / 15
    // is 0.
    if (!filter.label) Cm1[0]->move(10 / kTwips, Cm1[0]->y());

    // The definition, the columns and the first fill.
    def = BuildSprDefinition(kind);
    setWindowTitle(Term(SprTitle(kind)));
    SkipOnError([&] { InitLV(Спр, def.ColCaptions, def.ColAlign); });
    if (kind == 0) SkipOnError([&] { InitLV(Спр2, def.ColCaptions, def.ColAlign); });
    Спр->show();
    Спр2->setVisible(kind == 0);
    for (QLabel* l : Label1) l->setVisible(kind == 0);
    resize(kind == 0 ? QSize(1000, 560) : QSize(760, 420));
    // This needs def and the list columns set up above. For the workload, lesson times and
    // students no filter entry is chosen yet; Form_Activate then restores the saved one, and that
    // choice runs Ref again through Cm1_Click.
    Ref();
    Form_Activate();
}

// Creates the controls for all kinds alike; the constructor then hides what its kind does not use.
void frmSPRAV::buildControls() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1->setIconSize(QSize(16, 16));
    for (int i = 0; i < SprButtonCount; ++i) {
        const SprButtonDef& b = SprButtons()[i];
        QAction* a = b.separator ? Toolbar1->addSeparator()
                                 : Toolbar1->addAction(buttonIcon(QString::fromLatin1(b.key)), QString());
        a->setObjectName(QString::fromLatin1(b.key));
        if (*b.tooltip) a->setToolTip(QString::fromUtf8(b.tooltip));
    }
    // The flag stays set for the whole command, including any event loop the command runs before
    // it returns.
    connect(Toolbar1, &QToolBar::actionTriggered, this, [this](QAction* a) {
        fromToolbar_ = true;
        Toolbar1_ButtonClick(a->objectName());
        fromToolbar_ = false;
    });

    Рамка4 = new QFrame(this);
    Рамка4->setObjectName(QStringLiteral("Рамка4"));
    Метка2[0] = new QLabel(Рамка4);
    Метка2[0]->setObjectName(QStringLiteral("Метка2"));
    // The Tag is the only store of the workload's view. view() reads it back, so the window starts
    // in view 0 until Form_Activate puts in the saved one.
    Метка2[0]->setProperty("Tag", QStringLiteral("0"));
    Метка2[0]->setAlignment(Qt::AlignCenter);
    Метка2[0]->setFrameShape(QFrame::Panel);
    Метка2[0]->setFrameShadow(QFrame::Raised);
    Метка2[0]->setGeometry(2, 3, 24, 22);
    Метка2[0]->installEventFilter(this);
    for (int i = 0; i < 2; ++i) {
        Cm1[i] = new QComboBox(Рамка4);
        Cm1[i]->setObjectName(QStringLiteral("Cm1"));
        // A combo box has a line edit only once it is editable, and lineEdit() is used below
        // without a check, so this call has to come first.
        InstallTypeAhead(Cm1[i]);
        Cm1[i]->setMaxVisibleItems(30);
        // The combo box holds the keyboard and hands its keys to its line edit past the edit's filters: both are
        // watched, the box for the user's keys, the edit for keys sent to it alone.
        Cm1[i]->installEventFilter(this);
        Cm1[i]->lineEdit()->installEventFilter(this);
        // Index -1, which comes from clearing the list or dropping the choice, does not refill the
        // rows.
        connect(Cm1[i], &QComboBox::currentIndexChanged, this, [this, i](int index) {
            if (index >= 0) Cm1_Click(i);
        });
    }
    Cm1[0]->setGeometry(30, 2, 230, 24);
    Cm1[1]->setGeometry(266, 2, 170, 24);
    Рамка4->resize(440, 28);

    // The loop runs over the addresses of the two members, so both lists are created and set up
    // alike. The viewport is watched as well because mouse events reach it and not the list
    // itself.
    for (QTreeWidget** lv : {&Спр, &Спр2}) {
        *lv = new QTreeWidget(this);
        (*lv)->setSelectionMode(QAbstractItemView::ExtendedSelection);
        (*lv)->setRootIsDecorated(false);
        (*lv)->setUniformRowHeights(true);
        (*lv)->installEventFilter(this);
        (*lv)->viewport()->installEventFilter(this);
    }
    Спр->setObjectName(QStringLiteral("Спр"));
    Спр2->setObjectName(QStringLiteral("Спр2"));
    // Qt counts header sections from 0, while the sort columns in def count from 1.
    connect(Спр->header(), &QHeaderView::sectionClicked, this, [this](int i) { Спр_ColumnClick(i + 1); });
    connect(Спр2->header(), &QHeaderView::sectionClicked, this, [this](int i) { Спр2_ColumnClick(i + 1); });
    connect(Спр, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { Спр_ItemClick(item); });
    // This catches moves of the current row by keyboard. While Ref refills the list filling_ keeps
    // it quiet, and Ref fetches the linked rows itself at the end.
    connect(Спр, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item && !filling_) Спр_ItemClick(item);
    });

    // Even labels are captions and odd ones the hours, set in bold. ShowTotals fills all but the
    // first, and Form_Resize moves them from the top to the bottom edge.
    static const char* const footer[6] = {"Всего часов:", "0", "", "0", "", "0"};
    static const int lefts[6] = {4, 92, 150, 290, 380, 520};
    static const int widths[6] = {86, 56, 138, 88, 138, 60};
    for (int i = 0; i < 6; ++i) {
        Label1[i] = new QLabel(QString::fromUtf8(footer[i]), this);
        Label1[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        Label1[i]->setGeometry(lefts[i], 0, widths[i], 16);
        if (i % 2 == 1) {
            QFont f = Label1[i]->font();
            f.setBold(true);
            Label1[i]->setFont(f);
        }
    }
}

// ---- Activation ----

bool frmSPRAV::event(QEvent* e) {
    // The sub-window is unknown while the constructor runs; it becomes the parent later, and this
    // event is the sign of it.
    if (e->type() == QEvent::ParentChange) followSubWindow();
    // Outside the main window's frame the window's own activation stands for the sub-window's.
    if (e->type() == QEvent::WindowActivate && !qobject_cast<QMdiSubWindow*>(parentWidget()) && ui::TurnedTo())
        Form_Activate();
    return ChildWindow::event(e);
}

void frmSPRAV::followSubWindow() {
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Connected once only: a second connection would run the activation twice for each change of
    // state.
    if (!sub || subWindowHooked_) return;
    subWindowHooked_ = true;
    // The book opens with the keyboard in its list, so Insert adds a row at once; the filter above the list would
    // otherwise take it, as the first control of the window.
    auto opening = std::make_shared<bool>(true);
    // The flag is shared through a pointer because the lambda is not mutable and could not change
    // a plain captured copy.
    connect(sub, &QMdiSubWindow::windowStateChanged, this,
            [this, opening](Qt::WindowStates before, Qt::WindowStates now) {
                // Only the step from inactive to active counts. Maximizing a window that is
                // already active changes its state too, but has the active flag on both sides.
                if (!(now & Qt::WindowActive) || (before & Qt::WindowActive)) return;
                Form_Activate();
                // Form_Activate may have returned at its one-second guard, before its own
                // setFocus, so the focus is set here as well.
                if (*opening) Спр->setFocus(Qt::OtherFocusReason);
                *opening = false;
            });
}

void frmSPRAV::Form_Activate() {
    ThisActivate = clockFn()();
    // The activation that showing the window raises right after loading, and any other within the same
    // second of the clock, changes nothing.
    if (wholeSeconds(LastActivate, ThisActivate) < 1) return;
    // Only an accepted activation moves this mark. After one at 10:00:05, another at 10:00:05.8 is
    // dropped without extending the wait, and one at 10:00:06.1 passes.
    LastActivate = ThisActivate;
    const int kind = def.Kind;
    if (kind == 0 && FirstActivate) {
        FirstActivate = false;
        int v = 0;
        SkipOnError([&] { v = settingNumber(QStringLiteral("Tip")); });
        if (v < 0 || v > 2) v = 0;
        Метка2[0]->setProperty("Tag", QString::number(v));
        // The Tag and the sort columns must be in place before an entry is chosen below, since
        // that choice runs Ref, which reads both. The group view sorts by column 2, the other two
        // by column 3.
        def.SortCol = def.SortCol2 = v == 1 ? 2 : 3;
        SkipOnError([&] { SetNagrView(0, v); });
        SkipOnError([&] { chooseFilterEntry(settingNumber(QStringLiteral("ListIndex"))); });
    } else if ((kind == 10 || kind == 15) && FirstActivate) {
        FirstActivate = false;
        // Both kinds are filtered by group, so the list is always filled with object kind 1.
        SkipOnError([&] { SetNagrView(0, 1); });
        const QString key = kind == 10 ? QStringLiteral("ListIndexUrTime") : QStringLiteral("ListIndexStud");
        SkipOnError([&] { chooseFilterEntry(settingNumber(key)); });
        if (kind == 15) {
            SkipOnError([&] {
                const QSignalBlocker quiet(Cm1[1]);
                Cm1[1]->clear();
                Cm1[1]->addItem(QStringLiteral("Все подгруппы"));
                FillList(Cm1[1], ListSubgroups, true);
                Cm1[1]->setCurrentIndex(-1);
            });
            // The order counts: Ref passes the subgroup on only while this box is shown, so it is
            // shown first. The signal blocker ended with the lambda above, so choosing entry 0, a
            // change from -1, refills the rows.
            Cm1[1]->show();
            Cm1[1]->setCurrentIndex(0);
        }
    } else if (kind != 0 && kind != 10 && kind != 15) {
        // The other tables are read again at each accepted activation. The three filtered kinds
        // are not, once their first activation is over.
        Ref();
    }
    Спр->setFocus();
}

// A saved position may no longer fit the list: with 12 entries, 15 or -1 both lead to entry 0.
// Moving from no choice to an entry fires the box's signal and so runs Ref; an empty list leaves
// the rows as they are.
void frmSPRAV::chooseFilterEntry(int position) {
    QComboBox* c = Cm1[0];
    if (c->count() == 0) return;
    c->setCurrentIndex(position >= 0 && position < c->count() ? position : 0);
}

// ---- Filters ----

void frmSPRAV::SetNagrView(int index, int objKind) {
    static const char* const whose[3] = {"преподавателя", "группы", "аудитории"};
    if (objKind < 0 || objKind > 2) return;
    Метка2[index]->setText(TermLetter[objKind]);
    Метка2[index]->setToolTip(QStringLiteral("Нагрузка ") + Term(QString::fromUtf8(whose[objKind])));
    // Refilling the box must not run Ref, so its signals are held back. The box is left without a
    // choice, and the caller picks an entry afterwards; the Tag is the caller's to set too.
    const QSignalBlocker quiet(Cm1[index]);
    FillList(Cm1[index], objKind);
    Cm1[index]->setCurrentIndex(-1);
    Cm1[index]->setEditText(QString());
}

// The index is not needed, since Ref reads both boxes itself.
void frmSPRAV::Cm1_Click(int) { Ref(); }

int frmSPRAV::view() const {
    const int v = Метка2[0]->property("Tag").toString().toInt();
    return v;
}

std::optional<qint32> frmSPRAV::chosenKey() const {
    // No choice and a key of 0 are kept apart: only a negative index gives an empty result.
    const int i = ComboIndex(Cm1[0]);
    if (i < 0) return std::nullopt;
    return Cm1[0]->itemData(i).toInt();
}

// ---- Filling ----

void frmSPRAV::Ref() {
    // The record editor raises SprVer after each stored row. Keeping the value of this fill lets
    // Ref_cur() tell which state of the data the window shows.
    refCur_ = SprVer;
    const int kind = def.Kind;
    switch (kind) {
        case 0: def.SprSQL = WorkloadSQL(view(), chosenKey(), ChasUr); break;
        case 10: def.SprSQL = LessonTimesSQL(chosenKey()); break;
        // isVisibleTo(this) is true for a shown box even while the window itself is still hidden,
        // as it is during the constructor; isVisible() would be false then. A hidden box passes
        // -1.
        case 15: def.SprSQL = StudentsSQL(chosenKey(), Cm1[1]->isVisibleTo(this) ? Cm1[1]->currentIndex() : -1); break;
        default: break;
    }
    // If reading fails this stays empty, and the window goes on with no rows and default sums.
    SprRows read;
    SkipOnError([&] { read = ReadSprRows(def, def.SprSQL, kind == 0, def.SortCol, ChasUr); });
    if (kind == 0) OrderByKey(read.rows);
    // Keeps currentItemChanged from calling Спр_ItemClick while rows are replaced and the current
    // one is set.
    filling_ = true;
    ShowRows(Спр, read.rows);
    // After a fill the first row read is the selected one, wherever the order puts it.
    for (int r = 0; r < read.rows.size(); ++r)
        if (read.rows[r].order == 0) Спр->setCurrentItem(Спр->topLevelItem(r));
    filling_ = false;
    if (kind != 0 && kind != 15) Спр->setFocus();
    if (kind == 0) ShowTotals(read.sums);
    // Sorted only after the current row is set, because the loop above pairs rows and list items
    // by position. SortCol counts from 1 and ColSortKind from 0, hence the - 1.
    if (kind == 10)
        SkipOnError([&] { SortLV(Спр, def.SortCol, def.SortDesc, def.ColSortKind.value(def.SortCol - 1), 0); });
    if (kind == 0) {
        // Cleared here as well as in RefLinked, which is not called when no row is selected;
        // otherwise the linked rows of the previous fill would stay.
        Спр2->clear();
        if (QTreeWidgetItem* current = Спр->currentItem(); current && current->isSelected()) RefLinked(current);
    }
    // The new rows may hold longer texts, so the column widths are worked out again.
    Form_Resize();
}

void frmSPRAV::ShowTotals(const WorkloadSums& sums) {
    if (def.Kind != 0) return;
    const WorkloadFooter f = MakeFooter(view(), sums, chosenKey(), ChasUr, KolNed);
    Label1[1]->setText(f.total);
    Label1[2]->setText(f.planCaption);
    Label1[3]->setText(f.plan);
    Label1[4]->setText(f.factCaption);
    Label1[5]->setText(f.fact);
    QPalette p = Label1[3]->palette();
    // Both colours are set explicitly, so a red from an earlier fill does not stay.
    p.setColor(QPalette::WindowText, f.planRed ? QColor(255, 0, 0) : QColor(0, 0, 192));
    Label1[3]->setPalette(p);
}

void frmSPRAV::RefLinked(QTreeWidgetItem* item) {
    if (def.Kind != 0) return;
    Спр2->clear();
    if (Спр->topLevelItemCount() == 0 || !item) return;
    const int n = def.n();
    // The leading "0" makes an empty cell read as 0 and leaves a number as it is: "17" becomes
    // "017", still 17. With 0 there are no linked rows to look up, and the lower list stays empty.
    const qint64 stream = qint64(vb::Val(QStringLiteral("0") + item->text(n - 1)));
    if (stream == 0) return;
    SprRows linked;
    SkipOnError([&] { linked = ReadSprRows(def, LinkedSQL(stream, ChasUr), false, 1, ChasUr); });
    ShowRows(Спр2, linked.rows);
    // The linked rows take the text colour of the row they belong to.
    const QBrush colour = item->foreground(1);
    for (int r = 0; r < Спр2->topLevelItemCount(); ++r)
        for (int j = 1; j <= n; ++j) Спр2->topLevelItem(r)->setForeground(j, colour);
    SkipOnError([&] { SortLV(Спр2, def.SortCol2, def.SortDesc2, def.ColSortKind.value(def.SortCol2 - 1), 0); });
}

// ---- Layout ----

// The columns' shares leave a list of few columns mostly empty while its names are cut (the departments' one
// column takes a quarter of the width): a column whose texts are cut takes the room the list has left over, as
// far as its longest text, the columns on the left first. No column is made narrower than its share.
void frmSPRAV::widenCutColumns(QTreeWidget* lv) {
    if (lv->topLevelItemCount() == 0) return;
    int used = 0;
    for (int c = 0; c < lv->columnCount(); ++c)
        if (!lv->isColumnHidden(c)) used += lv->columnWidth(c);
    int spare = lv->viewport()->width() - used;
    for (int c = 0; c < lv->columnCount() && spare > 0; ++c) {
        if (lv->isColumnHidden(c) || lv->columnWidth(c) <= 0) continue;
        // QTreeView makes this method protected, while its base class has it public; the cast only
        // opens the access, and the virtual call still reaches the tree's version.
        const int need = static_cast<const QAbstractItemView*>(lv)->sizeHintForColumn(c);
        if (need <= lv->columnWidth(c)) continue;
        // With 80 pixels spare, a column of 150 that needs 260 grows to 230; nothing is left and
        // the columns after it keep their widths.
        const int more = std::min(need - lv->columnWidth(c), spare);
        lv->setColumnWidth(c, lv->columnWidth(c) + more);
        spare -= more;
    }
}

void frmSPRAV::resizeEvent(QResizeEvent* e) {
    ChildWindow::resizeEvent(e);
    Form_Resize();
}

// Works in twips, 15 to a pixel, and turns to pixels only when a list is placed. Ref calls it as
// well as resizeEvent.
void frmSPRAV::Form_Resize() {
    const double W = double(width()) * kTwips, H = double(height()) * kTwips;
    const bool workload = def.Kind == 0;
    // A list is drawn once after its move and its column widths.
    auto place = [&](QTreeWidget* lv, double left, double top, double w, double h) {
        if (w < 0 || h < 0) return;  // a move to a negative size is skipped: the list keeps its last layout
        // Switched off only after the size check, so an early return cannot leave the list without
        // updates.
        lv->setUpdatesEnabled(false);
        lv->setGeometry(int(std::lround(left / kTwips)), int(std::lround(top / kTwips)), int(std::lround(w / kTwips)),
                        int(std::lround(h / kTwips)));
        const auto widths = LVColumnWidths(float(w), lv->columnCount(), def.ColWidthDiv, def.ColMinWidth, 0);
        // A column for which no width was worked out keeps the one it has.
        for (int i = 0; i < widths.size(); ++i)
            if (widths[i])
                lv->setColumnWidth(i, ColumnWidthForCaption(lv, i, int(std::lround(std::floor(*widths[i]) / kTwips))));
        // Must follow the loop: it measures the room left over by the widths just set.
        widenCutColumns(lv);
        lv->setUpdatesEnabled(true);
    };
    place(Спр, 50, 600, W - 100, workload ? H * 0.5 : H - 650);
    if (!workload) return;
    // The totals stand on the bottom edge, whole, and the lower list ends above them.
    const int totals = std::min(int(std::lround((H - 230) / kTwips)), height() - Label1[0]->height());
    // For a window 560 pixels high, H is 8400 and the totals, 16 high, stand at 544. The list
    // starts at 4850 twips, pixel 323, and takes the smaller of 3350 and 8160 - 4850 = 3310, which
    // is 221 pixels, so it ends exactly at 544.
    place(Спр2, 50, H * 0.5 + 650, W - 100, std::min(H * 0.5 - 850, totals * kTwips - (H * 0.5 + 650)));
    for (QLabel* l : Label1) l->move(l->x(), totals);
}

// ---- Closing ----

void frmSPRAV::closeEvent(QCloseEvent* e) {
    Form_Unload();
    ChildWindow::closeEvent(e);
}

void frmSPRAV::Form_Unload() {
    // A window can receive more than one close event; the filter is saved at the first.
    if (unloaded_) return;
    unloaded_ = true;
    // Each save is wrapped on its own, so an error in one does not stop the next. The workload's
    // view and position are written only when an entry is chosen, which keeps the earlier pair
    // otherwise; the two kinds below write -1 too, and chooseFilterEntry turns that into entry 0.
    SkipOnError([&] {
        if (def.Kind == 0 && ComboIndex(Cm1[0]) >= 0) {
            settings::SaveSetting(kUser, QStringLiteral("Tip"), QString::number(view()));
            settings::SaveSetting(kUser, QStringLiteral("ListIndex"), QString::number(ComboIndex(Cm1[0])));
        }
    });
    SkipOnError([&] {
        if (def.Kind == 15)
            settings::SaveSetting(kUser, QStringLiteral("ListIndexStud"), QString::number(ComboIndex(Cm1[0])));
    });
    SkipOnError([&] {
        if (def.Kind == 10)
            settings::SaveSetting(kUser, QStringLiteral("ListIndexUrTime"), QString::number(ComboIndex(Cm1[0])));
    });
}
