// The board window's life and commands: creation, activation, layout, the tool bar's and the lesson commands, the
// workload list's timer and focus, and the board's registration. Its controls are made in frmDocument_setup.cpp, the
// choosers are frmDocument_choosers.cpp, the saved view frmDocument_view.cpp, and what it shows is boardmodel.cpp.
#include "board/frmDocument.h"

#include "board/fillcolumn.h"
#include "board/frmDocument_p.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QDrag>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "board/bans.h"
#include "board/boardgrid.h"
#include "board/frmKab.h"
#include "board/frmPrZap.h"
#include "board/frmProp.h"
#include "board/infostrip.h"
#include "board/lessonops.h"
#include "board/occupancy.h"
#include "board/picsquare.h"
#include "board/removal.h"
#include "board/workload.h"
#include "board/workloadsheet.h"
#include "data/chartstate.h"
#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "platform/ui/builtahead.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "refbooks/frmSPRAV.h"
#include "shell/frmMain.h"
#include "shell/shellhooks.h"

using namespace board;

namespace {

const QString kUser = QStringLiteral("User");
const QString kTag = QStringLiteral("frmDocument");

// Every board alive, in creation order.
QList<QPointer<frmDocument>>& boards() {
    static QList<QPointer<frmDocument>> list;
    return list;
}

// The board whose lesson is being dragged by its square, while the drag runs.
QPointer<frmDocument> lessonDragSource_;

}  // namespace

frmDocument::frmDocument() : frmDocument(Unloaded{}) { load(); }

frmDocument::frmDocument(Unloaded) : ChildWindow(QStringLiteral("frmDocument")) {
    setTag(kTag);
    setAttribute(Qt::WA_DeleteOnClose);
    // Each step makes its widgets after those of the step before: that order is also their order under Tab, but for
    // the workload list, which comes right after the grid; the small scroll and view buttons follow it.
    makeToolBar();
    makeTopBar();
    makeGrid();
    makeBars();
    makeWorkloadList();
    wireWorkloadList();
    setTabOrder(grid, Нагрузка);
    acceptLessonDrops();
    wireModel();
    installKeyHooks();
    resize(Px(12000), Px(8000));
}

void frmDocument::load() {
    boards().append(this);
    // The workload list's refill follows the cursor from the load on: a board built beforehand has nothing to refill
    // from before it (nor a database).
    Timer1->start();
    Form_Load();
}

namespace {
BuiltAhead<frmDocument> g_prebuilt;
}  // namespace

void frmDocument::Prebuild() {
    if (!g_prebuilt.kept()) g_prebuilt.keep(new frmDocument(Unloaded{}));
}

frmDocument* frmDocument::Create() {
    frmDocument* board = g_prebuilt.take();
    if (!board) return new frmDocument;
    board->load();
    return board;
}

void frmDocument::DropPrebuilt() { g_prebuilt.drop(); }

frmDocument::~frmDocument() {
    // The hooks on the board's widgets reach its model, which is gone before the widgets are: taken down (the grid
    // losing the focus as it goes), they must find no hook to run.
    const QObjectList children = this->children();
    for (QObject* child : children)
        if (auto* hook = dynamic_cast<board::EventHook*>(child)) delete hook;
    // The grid works on the model too: it goes now, while the model is whole, so that the window's own taking down
    // (a shown board gives up the focus as it is hidden) no longer reaches the grid's focus handling.
    delete grid;
    grid = nullptr;
    boards().removeAll(this);
    boards().removeAll(nullptr);
}

QSize frmDocument::sizeHint() const { return QSize(Px(12000), Px(8000)); }

QString frmDocument::Метка1(int index) const { return model.cell(index).caption; }

QMdiSubWindow* frmDocument::subWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

bool frmDocument::isActiveBoard() const {
    frmMain* main = frmMain::instance();
    if (!main) return true;
    ChildWindow* active = main->ActiveChild();
    if (!active || active->tag() != kTag) return false;
    QMdiSubWindow* sub = main->MDIArea->currentSubWindow();
    return !(sub && sub->isMinimized());
}

// ---- Creation ----

void frmDocument::Form_Load() {
    ++loads;
    model.LastActivated = model.ActivatedAt = QDateTime(QDate(1900, 1, 1), QTime(0, 0));
    SkipOnError([&] { ShowTipZ = BoolSetting(kUser, QStringLiteral("tipZ"), false); });
    // The lowest number that no other open board bears.
    SkipOnError([&] {
        QList<int> taken;
        if (frmMain* main = frmMain::instance()) {
            for (QMdiSubWindow* sub : main->LoadedWindows()) {
                auto* c = qobject_cast<ChildWindow*>(sub->widget());
                auto* d = qobject_cast<frmDocument*>(c);
                if (d && d->unloaded_) continue;  // closed, waiting to be deleted
                if (c && c != this && c->windowTitle().startsWith(QStringLiteral("Планшет"))) taken << c->ldocc();
            }
        }
        for (const QPointer<frmDocument>& b : boards())
            if (b && b != this && !b->unloaded_ && b->windowTitle().startsWith(QStringLiteral("Планшет")))
                taken << b->ldocc();
        int number = 1;
        while (number < 3 && taken.contains(number)) ++number;
        model.ldocc = number;
    });
    SkipOnError([&] {
        std::optional<QString> project;
        if (rsRasp && !rsRasp->Eof()) {
            project = QString();
            SkipOnError([&] {
                const QVariant veros = rsRasp->value(QStringLiteral("VEROS"));
                const QVariant v = GetFieldValue(
                    QStringLiteral("SELECT (\"№\" & idr & \", \" & dat1 & \"-\" & dat2 & \", \" & memo) as s FROM "
                                   "SPRASP WHERE ((SPRASP.IDR)=?);"),
                    QStringLiteral("s"), {veros.isNull() ? QVariant(0) : veros});
                if (!v.isNull()) project = v.toString();
            });
        }
        setWindowTitle(BoardCaption(model.ldocc, project ? &*project : nullptr));
    });
    const BoardModel::Stored stored = model.LoadState(BadExit != 0);
    placeBars();
    SkipOnError([&] { model.SetUpView(stored); });
    // The workload list's columns.
    SkipOnError([&] {
        Нагрузка->setColumnCount(0);
        Нагрузка->setHeaderLabels(WorkloadHeaders(ShowTipZ));
    });
    // The very first board of a user: the main timetable in the period view.
    if (!stored.osnStored) {
        Toolbar1_ButtonClick(QStringLiteral("keyRas"));
        Toolbar1_ButtonClick(QStringLiteral("keyHrono"));
    }
    syncControls();
    // A board is activated as soon as it is shown, which comes before the program waits again: its columns, just
    // filled, need not be read a second time for the same day. Anything run from the event loop ends that.
    freshLoad_ = true;
    if (DB) loadedLessons_ = DB->tableMark(QStringLiteral("UROKI"));
    QTimer::singleShot(0, this, [this] { freshLoad_ = false; });
}

BoardLayout frmDocument::layoutFor(double W, double H) const {
    LayoutInput in;
    in.W = W;
    in.H = H;
    in.vkg = model.vkg;
    in.vkv = model.vkv;
    in.UrVid = model.UrVid;
    in.UrVer = model.UrVer;
    in.InfVid = model.InfVid;
    in.InfNag = model.InfNag;
    in.KolPgr = model.kolPgr();
    in.KolUr = KolUr;
    in.NulUr = NulUr;
    in.tipZ = ShowTipZ;
    in.panelExtra = strip ? strip->extraHeight() : 0;
    return ComputeLayout(in);
}

// The narrowest width, from the present one on, at which every head's box holds the longest day name.
int frmDocument::wholeWidth() const {
    // The tool bar with the object or date box right of it, whole.
    const int bar = Toolbar1 && Рамка4 ? Toolbar1->sizeHint().width() + Рамка4->width() + 2 : 0;
    int days = 0;
    if (model.periodView && model.mainTimetable && grid) {
        const QFontMetrics fm = grid->fontMetrics();
        int longest = 0;
        for (int day = 0; day < 7; ++day)
            longest = std::max(longest, fm.horizontalAdvance(
                                            QLocale().toString(QDate(2020, 9, 7).addDays(day), QStringLiteral("dddd"))));
        const double H = height() * double(kTwipsPerPixel);
        for (int w = width(); w < 4000 && days == 0; w += 8)
            if (Px(layoutFor(w * double(kTwipsPerPixel), H).ColW - 410) - 4 >= longest) days = w;
    }
    const int need = std::max(bar, days);
    return need > width() ? need : 0;
}

// ---- Activation ----

void frmDocument::Form_Activate() {
    model.ActivatedAt = model.clock();
    if (model.LastActivated.secsTo(model.ActivatedAt) < 1) return;
    model.LastActivated = model.clock();
    if (!isActiveBoard()) return;
    ++activations;
    QDate date = model.column(kHolder).date;
    if (KolDoc >= 3 && DocPos) {
        DocPos = false;
        SkipOnError([&] { date = model.Reposition().date; });
    } else {
        SkipOnError([&] {
            const bool storedOsn = BoolSetting(kUser, QStringLiteral("Osn"), true);
            if (storedOsn == model.mainTimetable) {
                date = StoredBoardDate();
            }
        });
    }
    // A real date (today, or the current timetable's first day that the sample leaves stored) on a board of the
    // main timetable stands for its day of the reference cycle, as the main-timetable button maps it; the period
    // view then shows that week from its Monday rather than the cycle's last days from wherever they fit.
    SkipOnError([&] {
        if (!model.mainTimetable || (date >= CycleFirst() && date <= CycleLast(KolNed))) return;
        date = OsnDate(date);
        if (model.periodView) date = date.addDays(1 - date.dayOfWeek());
    });
    if (model.SprVerShown != SprVer) {
        for (int i = 0; i < kMaxColumns; ++i) model.column(i).kindTag.clear();
        model.column(kHolder).kindTag.clear();
        Form_Load();
        Form_Resize();
        model.SprVerShown = SprVer;
        // The reload ran creation again, which resets the guard; this activation stays the one handled.
        model.LastActivated = model.ActivatedAt;
    }
    // Only in the period view: a fill of the day view also tells the status line the hours recommended for the
    // object whose list has the focus, which the showing may have moved.
    showDate(date, std::exchange(freshLoad_, false) && model.periodView && DB &&
                       DB->tableMark(QStringLiteral("UROKI")) == loadedLessons_);
    SkipOnError([&] { grid->setFocus(); });
    Form_Resize();
    SyncModes();
    syncControls();
}

void frmDocument::showDate(const QDate& date, bool keepFilled) {
    SkipOnError([&] {
        model.column(kHolder).date = date;
        model.column(0).date = date;
        model.День_Change(model.periodView ? 0 : kHolder, date, keepFilled);
    });
}

void frmDocument::Form_Deactivate() {
    model.SaveState();
    SkipOnError([&] {
        frmMain* main = frmMain::instance();
        if (!main) return;
        QMdiSubWindow* sub = main->MDIArea->currentSubWindow();
        const int state = !sub ? 0 : sub->isMinimized() ? 1 : sub->isMaximized() ? 2 : 0;
        settings::SaveSetting(kUser, QStringLiteral("DocSverRazv"), QString::number(state));
    });
}

void frmDocument::Form_Unload() {
    if (unloaded_) return;
    unloaded_ = true;
    Form_Deactivate();
    KolDoc = std::max(0, KolDoc - 1);
}

void frmDocument::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmDocument::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    if (connected_) return;
    if (QMdiSubWindow* sub = subWindow()) {
        if (QMdiArea* area = sub->mdiArea()) {
            connected_ = true;
            connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
                if (!w) return;
                if (w == subWindow()) {
                    active_ = true;
                    Form_Activate();
                } else if (active_) {
                    active_ = false;
                    Form_Deactivate();
                }
            });
            if (area->currentSubWindow() == sub) {
                active_ = true;
                Form_Activate();
            }
        }
    }
}

// ---- Layout ----

void frmDocument::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    // The bars follow every size the window takes, in front or not (a board laid out beside the assistant while the
    // assistant had the keyboard); the rest is laid out for the board in front.
    placeBars();
    Form_Resize();
}

void frmDocument::placeBars() {
    const double W = width() * double(kTwipsPerPixel);
    SkipOnError([&] { Frame2->setGeometry(twips(0, 615, W, 30)); });
    // The object or date box keeps its place right of the bar, drawn in where the board is narrower than the two
    // together: the box stays whole (the user reads and chooses there what the board shows), and the buttons it
    // covers are reached through the bar's extension arrow, or their keys.
    const int frameLeft = std::max(0, std::min(Px(9000), width() - Рамка4->width()));
    SkipOnError([&] { Рамка4->move(frameLeft, Рамка4->y()); });
    SkipOnError([&] {
        Toolbar1->setGeometry(twips(0, 0, std::min({W, 9000.0, frameLeft * double(kTwipsPerPixel)}), 600));
    });
}

void frmDocument::Form_Resize() {
    if (frmMain* main = frmMain::instance()) {
        ChildWindow* active = main->ActiveChild();
        if (active && (active->tag() != kTag || active->windowTitle() != windowTitle())) return;
        if (QMdiSubWindow* sub = subWindow(); sub && sub->isMinimized()) return;
    }
    const double W = width() * double(kTwipsPerPixel);
    const double H = height() * double(kTwipsPerPixel);
    placeBars();
    // The strip's counters go under its lines where the board is too narrow for them beside, before the list is
    // placed under the strip.
    if (strip && Frame5) {
        const QMargins m = Frame5->contentsMargins();
        strip->setRoom(width() - Px(30) - Px(30) - m.left() - m.right() - Px(60));
    }
    const BoardLayout l = layoutFor(W, H);
    model.layout = l;
    if (model.vkv != l.vkv) {
        model.vkv = l.vkv;
        model.vkd = model.vkv * model.vkg;
    }
    if (model.nv > model.vkd * 100 - 1) {
        model.nv = 0;
        model.SelEnd = model.nv;
    }
    if (KolUr < 4) KolUr = 4;
    grid->setGeometry(twips(0, 720, W - 255, l.vkv * l.BandH));
    if (l.listFits) {
        // The list ends at the window's bottom edge, whatever the rounding of the twips. It is laid out where it
        // stands: hidden and shown again for it, it would lose the focus and be laid out twice at every resize.
        Нагрузка->setGeometry(twips(50, l.listTop, l.listWidth, l.listHeight).intersected(rect()));
        for (int n = 0; n < l.listColumns.size() && n < Нагрузка->columnCount(); ++n) {
            Нагрузка->setColumnWidth(n, listColumnFit(n, Px(l.listColumns[n])));
            Нагрузка->setColumnHidden(n, l.listColumns[n] == 0);
        }
        Нагрузка->setVisible(l.listVisible);
    } else {
        Нагрузка->hide();
    }
    Полоса->setGeometry(twips(0, l.barTop, l.barWidth, 255));
    for (int i = 0; i < 9; ++i) Вид[static_cast<size_t>(i)]->setGeometry(twips(W - 2270 + 255 * i, l.barTop, 255, 255));
    Frame5->setVisible(l.panelVisible);
    if (l.panelVisible) Frame5->setGeometry(twips(30, l.panelTop, 11895, l.panelHeight));
    fitStripFrame();
    // The cells are marked again for the new layout, but the selection is the same: the status line keeps what the
    // last command or the user's own selection said (a board laid out again when it comes forward, or when its
    // strip's texts change after a command, would otherwise cover a command's outcome with the cell count).
    {
        const StatusKept said;
        model.SelectCells(model.nv, model.SelEnd);
    }
    placeStrip();
    grid->update();
}

// The lesson numbers and the vertical bar beside the band of the cursor's column.
// Long names push the strip's labels to the right: its frame grows to hold them, as far as the window's edge
// (the workload list lies below it), and is never narrower than its own width unless the window is; where the
// labels need more than the window has, the strip puts its counters under its lines.
void frmDocument::fitStripFrame() {
    if (!Frame5 || !strip) return;
    const int base = twips(30, 0, 11895, 0).width();
    const QMargins m = Frame5->contentsMargins();
    const int want = strip->neededWidth() + m.left() + m.right() + Px(60);
    const int room = width() - Frame5->x() - Px(30);
    Frame5->resize(std::max(1, std::min(std::max(base, want), room)), Frame5->height());
}

void frmDocument::placeStrip() {
    const BoardLayout& l = model.layout;
    const double W = width() * double(kTwipsPerPixel);
    const double top0 = 720 + grid->stripBand() * l.BandH;
    syncing_ = true;
    Верт->setGeometry(twips(W - 255, top0 + 360, 255, model.UrVid * l.rowStep));
    Верт->setRange(model.vertMin, std::max(model.vertMin, KolUr + 1 - model.UrVid));
    Верт->setValue(model.UrCur);
    Верт->setEnabled(Верт->maximum() != Верт->minimum());
    syncing_ = false;
    УстановитьКвадрат();
    grid->update();
}

void frmDocument::УстановитьКвадрат() {
    if (model.nv < 0 || !Pic) return;
    const QRect cell = grid->cellRect(model.nv);
    Pic->setGeometry(cell.right() + 1 - Px(200) - Px(10), cell.bottom() + 1 - Px(200) - Px(25), Px(200), Px(200));
    Pic->setVisible(CellColumn(model.nv) < model.vkd && model.cell(model.nv).visible);
    Pic->raise();
}

void frmDocument::Pic_MouseDown(int button, int, double, double) {
    PicMouseDown(
        model, button, [this] { grid->setFocus(); },
        [] {
            frmMain* main = frmMain::instance();
            QAction* z = main ? main->menuItem(QStringLiteral("mnuZ0")) : nullptr;
            if (z && z->menu()) z->menu()->popup(QCursor::pos());
        });
    placeStrip();
}

// A lesson dragged here from another board leads a chooser to its own partner, not to this board's cursor.
const BoardModel* frmDocument::lessonDraggedFrom() const {
    return lessonDragSource_ && lessonDragSource_ != this ? &lessonDragSource_->model : nullptr;
}

void frmDocument::Pic_MouseMove(bool leftHeld, int shift) {
    const bool copy = shift & kCtrlBit;
    const std::optional<qint32> lesson = PicMouseMove(model, leftHeld, copy);
    if (!lesson) return;
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeLesson), QByteArray::number(*lesson));
    QPointer<QDrag> drag = new QDrag(Pic);
    drag->setMimeData(data);
    drag->setDragCursor(DragPicture(true), Qt::CopyAction);
    drag->setDragCursor(DragPicture(false), Qt::MoveAction);
    // A board the lesson lands on takes the lesson's cell and the copy flag from here.
    lessonDragSource_ = this;
    if (runLessonDrag)
        runLessonDrag(drag, copy);
    else
        drag->exec(Qt::CopyAction | Qt::MoveAction, copy ? Qt::CopyAction : Qt::MoveAction);
    if (lessonDragSource_ == this) lessonDragSource_ = nullptr;
    if (drag) drag->deleteLater();
    model.DragLesson = false;
}

// ---- Column heads ----

void frmDocument::setUpPicker(DayPicker* picker) {
    if (model.mainTimetable) {
        picker->setDisplayFormat(QStringLiteral("dddd"));
        picker->setCalendarPopup(false);
        picker->setDateRange(CycleFirst(), CycleLast(KolNed));
    } else {
        picker->setDisplayFormat(QStringLiteral("ddd dd MMMM yyyy"));
        picker->setCalendarPopup(true);
        picker->clearMinimumDate();
        picker->clearMaximumDate();
    }
    // The top bar's date shows whole, "вс 20 сентября 2026" included, at this desktop's fonts.
    if (picker == holderDate) {
        const int w = std::max(picker->width(), picker->sizeHint().width());
        picker->resize(w, picker->height());
        Рамка4->resize(std::max(Рамка4->width(), picker->geometry().right() + 1), Рамка4->height());
    }
}

// The date of a column (period view) or its object (day view), picked in place over the column's head.
void frmDocument::editHead(int c) {
    const QRect f = grid->frameRect(c);
    const QRect box(f.left() + Px(405), f.top(), std::max(Px(1500), Px(model.layout.ColW - 410)), Px(315));
    syncing_ = true;
    if (model.periodView) {
        columnList->hide();
        columnDate->setProperty("column", c);
        setUpPicker(columnDate);
        columnDate->setDate(model.column(c).date);
        columnDate->setGeometry(box);
        columnDate->show();
        columnDate->setFocus();
    } else {
        columnDate->hide();
        columnList->setProperty("column", c);
        columnList->clear();
        for (const BoardObject& o : model.column(c).objects) columnList->addItem(o.shown, o.id);
        columnList->setCurrentIndex(model.column(c).listIndex);
        columnList->setGeometry(box);
        columnList->show();
        columnList->setFocus();
        // The whole name is selected with the cursor at its start, so a narrow chooser shows the name's beginning.
        const int length = static_cast<int>(columnList->lineEdit()->text().size());
        columnList->lineEdit()->setSelection(length, -length);
    }
    syncing_ = false;
}

// ---- Controls from the model ----

void frmDocument::syncControls() {
    syncing_ = true;
    SkipOnError([&] {
        const BoardColumn& h = model.column(kHolder);
        holderHead->setText(h.headCaption);
        holderHead->setToolTip(h.headToolTip);
        holderHead->setStyleSheet(h.headRed ? QStringLiteral("color: red;") : QString());
        holderDate->setToolTip(h.dateToolTip);
        holderList->setToolTip(h.hint);
        // The list is rebuilt only when it changed, so that text being typed into it stays.
        bool same = holderList->count() == h.objects.size();
        for (int i = 0; same && i < holderList->count(); ++i)
            same = holderList->itemData(i).toInt() == h.objects[i].id && holderList->itemText(i) == h.objects[i].shown;
        if (!same) {
            holderList->clear();
            for (const BoardObject& o : h.objects) holderList->addItem(o.shown, o.id);
        }
        if (!same || holderList->currentIndex() != h.listIndex) holderList->setCurrentIndex(h.listIndex);
        holderList->setVisible(model.periodView);
        holderDate->setVisible(!model.periodView);
        setUpPicker(holderDate);
        if (h.date.isValid()) holderDate->setDate(h.date);
    });
    Полоса->setRange(0, std::max(0, model.barMax));
    Полоса->setPageStep(std::max(1, model.barLarge));
    Полоса->setValue(model.barValue);
    syncing_ = false;
    placeStrip();
}

void frmDocument::SyncModes() {
    auto check = [&](const char* key, bool on) {
        for (QAction* a : keys_)
            if (a->objectName() == QLatin1String(key)) a->setChecked(on);
    };
    check("keyRas", model.mainTimetable);
    check("keyCur", !model.mainTimetable);
    check("keyHrono", model.periodView);
    check("keyDay", !model.periodView);
    check("keyR1", model.AssignMode);
    check("keyR2", !model.AssignMode);
    SkipOnError([&] {
        frmMain* main = frmMain::instance();
        if (!main || main->ActiveChild() != this) return;
        frmMain::BoardMenuState s;
        s.current = !model.mainTimetable;
        s.day = !model.periodView;
        s.replaceMode = !model.AssignMode;
        s.workloadFilter = model.mainTimetable ? model.NagrOsnView : model.NagrTekView;
        s.unassignedOnly = model.NagrOsnView2;
        main->SetBoardMenuState(s);
    });
}

// ---- Commands ----

void frmDocument::Toolbar1_ButtonClick(const QString& key) {
    LogToolButton(Toolbar1, key, windowTitle());
    const QDate working = WorkingDate();
    if (key == QLatin1String("keyJur")) {
        // The journal window keeps the focus.
        SkipOnError([&] { Jurnal(); });
        return;
    }
    if (key == QLatin1String("keyGraf")) {
        // The chart opens on the class shown in the board's object list and charts the board's version.
        GrafFromDoc = true;
        GrafIDG = model.column(kHolder).objectKey();
        TipLV = 1;
        syncControls();
        SkipOnError([&] {
            if (frmMain* main = frmMain::instance()) main->LoadNewLV();
        });
        return;
    }
    const std::pair<const char*, void (frmDocument::*)()> operations[] = {
        {"keyNazn", &frmDocument::Nazn}, {"keyRe", &frmDocument::voss},   {"keyAud", &frmDocument::ChAu},
        {"keyPrep", &frmDocument::ChPr}, {"keyBusy", &frmDocument::zapr}, {"keyDel", &frmDocument::Otmn},
        {"keyProp", &frmDocument::prop}};
    bool operation = false;
    for (const auto& [name, run] : operations)
        if (key == QLatin1String(name)) {
            SkipOnError([&] { (this->*run)(); });
            operation = true;
            break;
        }
    if (!operation && model.ViewKey(key, working) && (key == QLatin1String("keyR1") || key == QLatin1String("keyR2")) &&
        model.restartNagrTimer)
        SkipOnError(model.restartNagrTimer);
    SyncModes();
    syncControls();
    SkipOnError([&] { grid->setFocus(); });
}

void frmDocument::Вид_Click(int index) {
    model.Вид_Click(index);
    Form_Resize();
    syncControls();
}

void frmDocument::switchWorkloadFocus() {
    if (Нагрузка->hasFocus())
        grid->setFocus(Qt::ShortcutFocusReason);
    else if (Нагрузка->isVisible())
        Нагрузка->setFocus(Qt::ShortcutFocusReason);
}

void frmDocument::prop() {
    PropID = 0;
    PropCm = 0;
    PropIDN = 0;
    if (model.nv < 0) return;
    const int c = CellColumn(model.nv);
    PropID = model.cell(model.nv).CellKey[5];
    const BoardColumn& col = model.column(c);
    if (col.listIndex >= 0 && col.listIndex < col.objects.size()) {
        bool ok = false;
        const int kind = col.kindTag.toInt(&ok);
        if (ok && kind >= 0 && kind <= 255) PropCm = kind;
        PropIDN = col.objectKey();
    }
    const QString week = model.periodView ? col.headCaption : model.column(kHolder).headCaption;
    SkipOnError([&] { ShowProp(this, model.mainTimetable, week); });
}

bool frmDocument::operation(const char* name) {
    if (operationHook) operationHook(QString::fromLatin1(name));
    return static_cast<bool>(operationHook);
}

WorkloadPick frmDocument::workloadPick() const {
    WorkloadPick pick;
    SkipOnError([&] {
        pick.rows = Нагрузка->topLevelItemCount() > 0;
        if (const QTreeWidgetItem* row = Нагрузка->currentItem()) pick.idnText = row->text(kWorkloadIdnColumn);
    });
    return pick;
}

void frmDocument::Nazn() {
    if (operation("Nazn")) return;
    board::Nazn(model, workloadPick(), [this] { return ShowKab(this); });
    grid->update();
}

void frmDocument::DropLesson(int index, const QMimeData* data) {
    if (operation("DropLesson")) return;
    const DragSource source = data->hasFormat(QLatin1String(kMimeLesson))     ? DragSource::Lesson
                              : data->hasFormat(QLatin1String(kMimeWorkload)) ? DragSource::Workload
                                                                              : DragSource::Other;
    frmDocument* from = source == DragSource::Lesson ? lessonDragSource_.data() : nullptr;
    if (from == this) from = nullptr;
    board::DropLesson(
        model, index, source, workloadPick(), [this] { return ShowKab(this); }, from ? &from->model : nullptr,
        data->data(QLatin1String(kMimeLesson)).toInt());
    grid->update();
    // A lesson from another board changes what that board and any other showing its old or new cell show; the
    // status line keeps saying what the drop did.
    if (from) {
        const QString outcome = StatusText();
        for (const QPointer<frmDocument>& b : boards())
            if (b && b != this) SkipOnError([&] { b->All_Ref(); });
        if (StatusText() != outcome) SetStatusText(outcome);
    }
}
void frmDocument::ChPr() {
    if (operation("ChPr")) return;
    board::ChPr(model, [this] { return ShowKab(this); });
    grid->update();
}
void frmDocument::ChAu() {
    if (operation("ChAu")) return;
    board::ChAu(model, [this] { return ShowKab(this); });
    grid->update();
}
void frmDocument::Otmn() {
    if (operation("Otmn")) return;
    board::Otmn(model);
    grid->update();
}
void frmDocument::voss() {
    if (operation("voss")) return;
    board::voss(model, [this] { return ShowKab(this); });
    grid->update();
}
void frmDocument::zapr() {
    if (operation("zapr")) return;
    board::zapr(model, [this](qint32 preselect) { return ShowPrZap(this, preselect); });
    grid->update();
}
void frmDocument::Jurnal() {
    operation("Jurnal");
    QString sql;
    bool rows = false;
    try {
        sql = CellJournalSQL(model);
        if (sql.isEmpty()) return;
        auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
        rows = !rs->Eof();
    } catch (...) {
        LogPassedError();
        return;
    }
    if (!rows) {
        ui::MsgBox(QStringLiteral("Журнал занятий по выбранным показателям пуст."), ui::vbInformation);
        JurSQL.clear();
        return;
    }
    JurSQL = sql;
    SkipOnError([&] {
        frmMain* main = frmMain::instance();
        if (main) main->OpenNewWindow(QStringLiteral("frmUROKI"));
    });
}

void frmDocument::bPrint_click() {
    if (focusWidget() == Нагрузка) {
        if (ui::MsgBox(QStringLiteral("Печатать лист нагрузки?"),
                       ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2) == ui::vbYes)
            SkipOnError([&] { PrintNagrSheet(*Нагрузка); });
        return;
    }
    RaspIDR = model.mainTimetable ? std::max(1, StoredVersion()) : 0;
    SkipOnError([&] {
        if (frmMain* main = frmMain::instance()) main->OpenWindow(QStringLiteral("frmPrintZ"));
    });
}

// ---- The workload list ----

void frmDocument::RestartNagrTimer() {
    Timer1->stop();
    Timer1->start();
}

void frmDocument::ListDrop() {
    model.SelectCells(model.nv, model.SelEnd);
    SkipOnError([&] { Otmn(); });
}

void frmDocument::Нагрузка_GotFocus() {
    QTreeWidgetItem* item = Нагрузка->currentItem();
    const qint32 idn = item ? static_cast<qint32>(vb::Val0(item->text(kWorkloadIdnColumn))) : 0;
    ShowWorkload(model, idn, Нагрузка->topLevelItemCount() > 0);
}

void frmDocument::Нагрузка_LostFocus() { ClearUnderlines(model); }

void frmDocument::Нагрузка_MouseMove() {
    if (Нагрузка->topLevelItemCount() == 0) return;
    Нагрузка_GotFocus();
    model.SelAdd = false;
    model.DragLesson = true;
    model.DragCopy = true;
    QTreeWidgetItem* item = Нагрузка->currentItem();
    auto* data = new QMimeData;
    data->setData(QString::fromLatin1(kMimeWorkload),
                  QByteArray::number(item ? static_cast<qint32>(vb::Val0(item->text(kWorkloadIdnColumn))) : 0));
    QPointer<QDrag> drag = new QDrag(Нагрузка);
    drag->setMimeData(data);
    drag->setDragCursor(DragPicture(true), Qt::CopyAction);
    if (runLessonDrag)
        runLessonDrag(drag, true);
    else
        drag->exec(Qt::CopyAction, Qt::CopyAction);
    if (drag) drag->deleteLater();
    model.DragLesson = false;
}

void frmDocument::NagrView(int n) {
    (model.mainTimetable ? model.NagrOsnView : model.NagrTekView) = n;
    SyncModes();
    Timer1_Timer();
}

void frmDocument::NagrView2() {
    if (!model.mainTimetable) return;
    model.NagrOsnView2 = !model.NagrOsnView2;
    SyncModes();
    Timer1_Timer();
}

void frmDocument::Timer1_Timer() {
    // Tried again at the next tick until this board is the active one and not minimised.
    if (!isActiveBoard()) return;
    Timer1->stop();
    ++refills;
    Нагрузка->clear();
    // A refill shows the rows in their own order again, whatever header the user clicked last.
    listSorted_ = false;
    const WorkloadList list = RefillWorkload(model);
    if (!list.refilled) return;
    SyncModes();
    SkipOnError([&] {
        for (int n = 0; n <= KolUr && n <= 20; ++n)
            Нагрузка->headerItem()->setText(kWorkloadLessonColumn + n, QString::number(n));
        const int u = list.selectedLesson;
        if (u >= 0 && u <= 20)
            Нагрузка->headerItem()->setText(kWorkloadLessonColumn + u,
                                            QStringLiteral("( ") + QString::number(u) + QStringLiteral(" )"));
        // The marked lesson's caption is wider than the number the column was sized for.
        for (int n = 0; n <= KolUr && n <= 20; ++n) {
            const int c = kWorkloadLessonColumn + n;
            if (c < Нагрузка->columnCount() && !Нагрузка->isColumnHidden(c))
                Нагрузка->setColumnWidth(c, listColumnFit(c, Нагрузка->columnWidth(c)));
        }
    });
    const QPalette pal = Нагрузка->palette();
    QList<QTreeWidgetItem*> items;
    for (const WorkloadRow& row : list.rows) {
        auto* item = new QTreeWidgetItem;
        for (int c = 0; c < static_cast<int>(row.cells.size()) && c < Нагрузка->columnCount(); ++c) {
            const WorkloadCell& x = row.cells[static_cast<size_t>(c)];
            item->setText(c, x.text);
            if (!x.tip.isEmpty()) item->setToolTip(c, x.tip);
            if (x.fore != kDefaultFore) item->setForeground(c, QColor(PaintColor(x.fore, pal)));
        }
        items << item;
    }
    Нагрузка->addTopLevelItems(items);
    if (list.info.found) {
        InfoStrip& s = model.strip;
        s.caption[21] = list.info.total;
        s.caption[23] = list.info.plan;
        s.caption[25] = list.info.fact;
        if (!list.info.over) {
            s.caption[31] = QStringLiteral("Реком-ся в день:");
            s.caption[32] = list.info.recommendation;
        }
        s.label32Visible = s.label31Visible = !list.info.over;
        s.label26Visible = list.info.over;
        if (strip) strip->showStrip(s);
    }
    if (Нагрузка->topLevelItemCount() > 0) Нагрузка->setCurrentItem(Нагрузка->topLevelItem(0));
    if (focusWidget() == Нагрузка) Нагрузка_GotFocus();
}

void frmDocument::УстановитьПГА(int tip) {
    model.УстановитьПГА(tip);
    syncControls();
}

void frmDocument::All_Ref() {
    model.All_Ref();
    grid->update();
}

void frmDocument::Ref() {
    Form_Deactivate();
    for (int i = 0; i <= model.vkd && i < kMaxColumns; ++i) model.column(i).kindTag.clear();
    Form_Load();
    Form_Resize();
    model.SprVerShown = SprVer;
}

// ---- Date picker ----

void board::DayPicker::stepBy(int steps) {
    QDate d = date().addDays(steps);
    if (d < minimumDate()) d = minimumDate();
    if (d > maximumDate()) d = maximumDate();
    setDate(d);
}

QAbstractSpinBox::StepEnabled board::DayPicker::stepEnabled() const {
    StepEnabled e = StepNone;
    if (date() > minimumDate()) e |= StepDownEnabled;
    if (date() < maximumDate()) e |= StepUpEnabled;
    return e;
}

// ---- Registration ----

namespace board {

void InstallBoard() {
    RegisterChildWindow(QStringLiteral("frmDocument"), [] { return frmDocument::Create(); });
}

}  // namespace board
