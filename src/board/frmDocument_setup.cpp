// The board window's controls made and wired: the tool bar, the top bar, the grid with its scroll bars and view
// buttons, the workload list and its drops, the model's notices and the key hooks. What they do once made is in
// frmDocument.cpp.
#include "board/frmDocument.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "board/boardgrid.h"
#include "board/frmDocument_p.h"
#include "board/infostrip.h"
#include "board/occupancy.h"
#include "board/picsquare.h"
#include "board/workload.h"
#include "data/globals.h"
#include "data/reportlist.h"
#include "data/status.h"
#include "data/utils.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "shell/frmMain.h"
#include "shell/shellhooks.h"

using namespace board;

namespace {

// The workload list's header: Qt measures every caption each time the list asks the header's height, and the list
// asks at each change of a column's width or visibility, which a board's layout makes forty at a time. The height
// is kept until something it depends on changes: a caption, the number of columns, a column shown or hidden, the
// font or the style.
class WorkloadHeader : public QHeaderView {
public:
    explicit WorkloadHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
        keepMinimumSectionSize();
        connect(this, &QHeaderView::sectionCountChanged, this, [this] { forget(); });
        // The sorted column's caption makes room for the sort mark.
        connect(this, &QHeaderView::sortIndicatorChanged, this, [this] { forget(); });
    }
    // As wide and as tall as the widest and the tallest shown caption, measured again when the captions or the
    // columns shown change: a column shown again at the size it was hidden at tells no resize, and the toolkit's own
    // kept measure then stays that of the columns shown before.
    QSize sizeHint() const override {
        QByteArray shown(count(), '\0');
        for (int i = 0; i < count(); ++i) shown[i] = isSectionHidden(i) ? '\0' : '\1';
        if (!hint_.isValid() || shown != hintShown_) {
            QSize hint(0, 0);
            for (int i = 0; i < count(); ++i)
                if (!isSectionHidden(i)) hint = hint.expandedTo(sectionSizeFromContents(i));
            hint_ = hint;
            hintShown_ = shown;
        }
        return hint_;
    }
    // The narrowest `column` may be shown for its caption, as ColumnWidthForCaption measures it: the layout sets
    // the list's forty-odd columns at each resize, and each measure of a caption costs as much as a row's fill. The
    // measure counts the room for the sort mark whether the column is shown or not.
    int captionFit(const QTreeWidget* list, int column) const {
        const auto kept = fits_.constFind(column);
        if (kept != fits_.cend()) return *kept;
        const int fit = ColumnWidthForCaption(list, column, 1);
        fits_.insert(column, fit);
        return fit;
    }
    void setModel(QAbstractItemModel* model) override {
        if (this->model()) disconnect(this->model(), nullptr, this, nullptr);
        QHeaderView::setModel(model);
        forget();
        if (model) {
            // Only the captions changed are measured again (the layout sets the lessons' captions one by one).
            connect(model, &QAbstractItemModel::headerDataChanged, this,
                    [this](Qt::Orientation orientation, int first, int last) {
                        if (orientation != Qt::Horizontal) return;
                        for (int i = first; i <= last; ++i) {
                            sizes_.remove(i);
                            fits_.remove(i);
                        }
                        hint_ = QSize();
                    });
            connect(model, &QAbstractItemModel::modelReset, this, [this] { forget(); });
        }
    }

protected:
    bool event(QEvent* e) override {
        if (e->type() == QEvent::FontChange || e->type() == QEvent::StyleChange) {
            forget();
            keepMinimumSectionSize();
        }
        return QHeaderView::event(e);
    }
    // Each caption measured once: the header's own size and each column's fit both ask for it.
    QSize sectionSizeFromContents(int logicalIndex) const override {
        const auto kept = sizes_.constFind(logicalIndex);
        if (kept != sizes_.cend()) return *kept;
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        sizes_.insert(logicalIndex, size);
        return size;
    }

private:
    // The narrowest a column may be, as the toolkit reckons it for a header that is given none (the widest
    // character of the font and the style's margins), set once for the font and the style: reckoned afresh at
    // each asking, it cost every caption set (forty at a layout) a pass over all the columns that each measured
    // the font again.
    void keepMinimumSectionSize() {
        setMinimumSectionSize(fontMetrics().maxWidth() +
                              2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this));
    }
    void forget() {
        sizes_.clear();
        hint_ = QSize();
        fits_.clear();
    }
    mutable QSize hint_;
    mutable QByteArray hintShown_;  // which columns were shown when hint_ was measured
    mutable QHash<int, int> fits_;
    mutable QHash<int, QSize> sizes_;
};

// The workload list's captions; the panel that fills the list owns what its rows say.

// The tool bar, left to right. The hot keys named in the tips are the grid's (see boardkeys).
struct ToolButton {
    const char* key;  // empty for an unnamed separator
    enum Style { Button, Check, Separator } style;
    bool pressed;  // at creation; creation and activation set the modes afterwards
    bool hidden;
    const char* description;
    const char* tip;
    const char* glyph;  // the button's picture
};
const ToolButton kToolButtons[] = {
    {"keyNazn", ToolButton::Button, false, false, "Назначить / заменить занятие",
     "Назначить / заменить занятие (Enter)", "✎"},
    {"keyPrep", ToolButton::Button, false, false, "Заменить преподавателя", "Заменить преподавателя (Ctrl+Enter)",
     "⇄П"},
    {"keyAud", ToolButton::Button, false, false, "Заменить аудиторию", "Заменить аудиторию (Shift+Enter)", "⇄А"},
    {"key1", ToolButton::Separator, false, false, "Разделитель", "", ""},
    {"keyDel", ToolButton::Button, false, false, "Отменить занятие", "Отменить занятие (Delete)", "✖"},
    {"keyRe", ToolButton::Button, false, false, "Восстановить занятие", "Восстановить занятие (F8)", "↺"},
    {"keyBusy", ToolButton::Button, false, false, "Запретить занятие", "Запретить занятие (Insert)", "⊘"},
    {"key2", ToolButton::Separator, false, false, "Разделитель", "", ""},
    {"keyR1", ToolButton::Check, true, false, "Режим назначения", "Режим назначения", "Н"},
    {"keyR2", ToolButton::Check, false, false, "Режим замены", "Режим замены", "З"},
    {"key3", ToolButton::Separator, false, false, "Разделитель", "", ""},
    {"keyHrono", ToolButton::Check, true, false, "Расписание на период", "Расписание на период", "7"},
    {"keyDay", ToolButton::Check, false, false, "Расписание на день", "Расписание на день", "1"},
    {"key4", ToolButton::Separator, false, false, "Разделитель", "", ""},
    {"keyRas", ToolButton::Check, true, false, "Основное расписание", "Основное расписание", "О"},
    {"keyCur", ToolButton::Check, false, false, "Текущее расписание", "Текущее расписание", "Т"},
    {"", ToolButton::Separator, false, false, "Разделитель", "", ""},
    {"keyJur", ToolButton::Button, false, false, "Журнал занятий", "Журнал занятий (F9)", "☰"},
    {"keyProp", ToolButton::Button, false, false, "Информация", "Информация (Alt+Enter)", "ℹ"},
    {"", ToolButton::Separator, false, false, "Разделитель", "", ""},
    {"keyGraf", ToolButton::Button, false, false, "Динамика трудности расписания", "Динамика трудности расписания",
     "∿"},
    {"keyS", ToolButton::Separator, false, true, "", "", ""},
};
const char* const kViewTips[] = {"Меньше секций",
                                 "Больше секций",
                                 "Спрятать/показать информационную панель",
                                 "Спрятать/показать лист нагрузки",
                                 "Масштаб ячеек",
                                 "Уменьшить секцию",
                                 "Увеличить секцию",
                                 "Уменьшить количество секций",
                                 "Увеличить количество секций"};
const char* const kViewGlyphs[] = {"◂", "▸", "i", "≡", "▭", "−", "+", "⇡", "⇣"};

}  // namespace

int frmDocument::listColumnFit(int column, int width) const {
    const auto* header = dynamic_cast<const WorkloadHeader*>(Нагрузка->header());
    if (!header || width <= 0 || column >= Нагрузка->columnCount())
        return ColumnWidthForCaption(Нагрузка, column, width);
    return std::max(width, header->captionFit(Нагрузка, column));
}

// The tool bar of commands and view switches, with the line under it.
void frmDocument::makeToolBar() {
    Toolbar1 = new QToolBar(this);
    Toolbar1->setObjectName(QStringLiteral("Toolbar1"));
    // Pictures only, each with its tip: all the buttons fit the bar at the board's first width.
    Toolbar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
    Toolbar1->setIconSize(QSize(20, 20));
    for (const ToolButton& b : kToolButtons) {
        QAction* a = b.style == ToolButton::Separator ? Toolbar1->addSeparator() : Toolbar1->addAction(QString());
        a->setObjectName(QString::fromLatin1(b.key));
        a->setVisible(!b.hidden);
        a->setWhatsThis(QString::fromUtf8(b.description));
        if (b.style != ToolButton::Separator) {
            a->setIcon(ui::GlyphIcon(QString::fromUtf8(b.glyph)));
            a->setIconText(QString::fromUtf8(b.description));
            a->setToolTip(QString::fromUtf8(b.tip));
            a->setCheckable(b.style == ToolButton::Check);
            a->setChecked(b.pressed);
            if (!b.hidden)
                connect(a, &QAction::triggered, this,
                        [this, k = QString::fromLatin1(b.key)] { Toolbar1_ButtonClick(k); });
        }
        keys_ << a;
    }
    Frame2 = new QFrame(this);
    Frame2->setFrameShape(QFrame::HLine);
}

// The top bar: the kind letter, the chooser and the date picker of the period view's object.
void frmDocument::makeTopBar() {
    Рамка4 = new QWidget(this);
    Рамка4->setObjectName(QStringLiteral("Рамка4"));
    holderHead = new QLabel(Рамка4);
    holderHead->setAlignment(Qt::AlignCenter);
    holderHead->setGeometry(twips(0, 15, 375, 315));
    holderList = new QComboBox(Рамка4);
    holderList->setObjectName(QStringLiteral("Cm1_1000"));
    holderList->setGeometry(twips(360, 20, 3825, 315));
    holderDate = new DayPicker(Рамка4);
    holderDate->setObjectName(QStringLiteral("День_1000"));
    holderDate->setGeometry(twips(360, 15, 1900, 315));
    // The date with the longest month's name shows whole, its arrows beside it.
    const int dateWidth = holderDate->fontMetrics().horizontalAdvance(QStringLiteral("ср 30 сентября 0000")) + 44;
    if (holderDate->width() < dateWidth) holderDate->resize(dateWidth, holderDate->height());
    Рамка4->setGeometry(twips(9000, 90, 4300, 420));
    Рамка4->resize(std::max({Рамка4->width(), holderDate->geometry().right() + 2, holderList->geometry().right() + 2}),
                   Рамка4->height());
    connect(holderDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        if (syncing_) return;
        model.День_Change(kHolder, d);
        syncControls();
    });
    // The holder's kind letter turns the kind of the period view's object.
    holderHead->installEventFilter(new EventHook(this, [this](QEvent* event) {
        if (event->type() != QEvent::MouseButtonPress) return false;
        model.Метка2_MouseDown(kHolder, static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton);
        syncControls();
        return true;
    }));
}

// The painted grid with its square handle and the pickers that open over a column's head, and what the grid's
// keys, clicks, menus and drops do.
void frmDocument::makeGrid() {
    grid = new BoardGrid(model, this);
    grid->selectionChanged = [this] { placeStrip(); };
    grid->headClicked = [this](int c) { editHead(c); };
    grid->keyOps.Otmn = [this] { Otmn(); };
    grid->keyOps.zapr = [this] { zapr(); };
    grid->keyOps.voss = [this] { voss(); };
    grid->keyOps.Jurnal = [this] { Jurnal(); };
    grid->keyOps.ChAu = [this] { ChAu(); };
    grid->keyOps.ChPr = [this] { ChPr(); };
    grid->keyOps.occupancy = [this](int kind) {
        TipZanyat = kind;
        Pic_MouseDown(1, 0, 0, 0);
    };
    Pic = new PicSquare(grid);
    Pic->resize(Px(200), Px(200));
    Pic->mouseDown = [this](int button, int shift) { Pic_MouseDown(button, shift, 0, 0); };
    Pic->mouseMove = [this](bool left, int shift) { Pic_MouseMove(left, shift); };
    // The occupancy overlay lasts until the grid gains or loses the focus; a popup menu over it does not count.
    grid->installEventFilter(new EventHook(this, [this](QEvent* event) {
        if (event->type() != QEvent::FocusIn && event->type() != QEvent::FocusOut) return false;
        const Qt::FocusReason why = static_cast<QFocusEvent*>(event)->reason();
        if (why != Qt::PopupFocusReason && why != Qt::MenuBarFocusReason) ClearBusy(model);
        return false;
    }));
    grid->keyOps.focusWorkload = [this] { Нагрузка->setFocus(); };
    grid->keyOps.focusHeader = [this](int c) { editHead(c); };
    grid->keyHandled = [this] { syncControls(); };
    grid->kindClicked = [this](int c, bool left) {
        model.Метка2_MouseDown(c, left);
        syncControls();
    };
    grid->kindDoubleClicked = [this](int c) {
        model.Метка2_DblClick(c);
        syncControls();
    };
    // The main window's Действия menu as the cells' context menu.
    grid->contextMenu = [](const QPoint& at) {
        SkipOnError([&] {
            frmMain* main = frmMain::instance();
            QAction* dey = main ? main->menuItem(QStringLiteral("mnuDey")) : nullptr;
            if (dey && dey->menu()) dey->menu()->popup(at);
        });
    };
    columnDate = new DayPicker(grid);
    columnDate->hide();
    columnList = new QComboBox(grid);
    columnList->hide();
    connect(columnDate, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        const int c = columnDate->property("column").toInt();
        if (syncing_ || c < 0 || c >= model.vkd) return;
        model.День_Change(c, d);
        syncControls();
        syncing_ = true;
        columnDate->setDate(model.column(c).date);
        syncing_ = false;
    });
    connect(columnDate, &QDateEdit::editingFinished, this, [this] {
        // Opening its calendar is not leaving the picker: a day is still to be picked there.
        if (columnDate->calendarPopup() && columnDate->calendarWidget()->isVisible()) return;
        columnDate->hide();
    });
    setUpChooser(holderList, true);
    setUpChooser(columnList, false);
    grid->chooserDropped = [this](int c) {
        model.Cm1_DragDrop(c, lessonDraggedFrom());
        syncControls();
    };
    grid->dropped = [this](int index, const QMimeData* data) { DropLesson(index, data); };
    grid->releasedOff = [this](const QPoint& at) {
        if (!holderList->isVisible() || !holderList->rect().contains(holderList->mapFromGlobal(at))) return false;
        model.Cm1_DragDrop(kHolder);
        syncControls();
        return true;
    };
}

// The two scroll bars and the view buttons.
void frmDocument::makeBars() {
    Полоса = new QScrollBar(Qt::Horizontal, this);
    Полоса->setObjectName(QStringLiteral("Полоса"));
    Полоса->setSingleStep(1);
    // A drag of the thumb shifts once, when it is let go.
    Полоса->setTracking(false);
    connect(Полоса, &QScrollBar::valueChanged, this, [this](int v) {
        if (syncing_) return;
        model.Полоса_Change(v);
        syncControls();
    });
    Верт = new QScrollBar(Qt::Vertical, this);
    Верт->setObjectName(QStringLiteral("Верт"));
    connect(Верт, &QScrollBar::valueChanged, this, [this](int v) {
        if (syncing_) return;
        model.Верт_Change(v);
        syncControls();
    });
    for (int i = 0; i < 9; ++i) {
        Вид[static_cast<size_t>(i)] = new QToolButton(this);
        Вид[static_cast<size_t>(i)]->setText(QString::fromUtf8(kViewGlyphs[i]));
        Вид[static_cast<size_t>(i)]->setToolTip(QString::fromUtf8(kViewTips[i]));
        connect(Вид[static_cast<size_t>(i)], &QToolButton::clicked, this, [this, i] { Вид_Click(i); });
    }
}

// The information panel and the workload list.
void frmDocument::makeWorkloadList() {
    Frame5 = new QFrame(this);
    Frame5->setObjectName(QStringLiteral("Frame5"));
    Frame5->setFrameShape(QFrame::StyledPanel);
    Нагрузка = new QTreeWidget(this);
    Нагрузка->setObjectName(QStringLiteral("Нагрузка"));
    {
        // The tree's own header's settings, kept.
        const QHeaderView* own = Нагрузка->header();
        auto* header = new WorkloadHeader(Нагрузка);
        header->setSectionsMovable(own->sectionsMovable());
        header->setFirstSectionMovable(own->isFirstSectionMovable());
        header->setStretchLastSection(own->stretchLastSection());
        header->setDefaultAlignment(own->defaultAlignment());
        header->setSectionsClickable(own->sectionsClickable());
        header->setHighlightSections(own->highlightSections());
        header->setCascadingSectionResizes(own->cascadingSectionResizes());
        header->setSortIndicatorShown(own->isSortIndicatorShown());
        header->setTextElideMode(own->textElideMode());
        Нагрузка->setHeader(header);
    }
    Нагрузка->setRootIsDecorated(false);
    strip = new InfoStripView(Frame5);
    auto* stripLayout = new QVBoxLayout(Frame5);
    stripLayout->setContentsMargins(0, 0, 0, 0);
    stripLayout->addWidget(strip);
    connect(strip, &board::InfoStripView::neededWidthChanged, this, [this] { fitStripFrame(); });
    // A lesson with longer names can move the counters under the lines, or back: the list under the strip follows.
    connect(strip, &board::InfoStripView::extraHeightChanged, this, [this] { Form_Resize(); }, Qt::QueuedConnection);
}

// What the workload list's keys, clicks, drags, header and menu do, and the refill timer that follows the cursor.
void frmDocument::wireWorkloadList() {
    // Enter or a double click in the workload list assigns the selected row to the selected cell.
    auto assign = [this] {
        if (Нагрузка->topLevelItemCount() == 0) return;
        Nazn();
        grid->setFocus();
    };
    connect(Нагрузка, &QTreeWidget::itemDoubleClicked, this, assign);
    auto* listKeys = new EventHook(this, [this, assign](QEvent* event) {
        if (event->type() != QEvent::KeyPress) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
            assign();
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            grid->setFocus();
            return true;
        }
        return false;
    });
    Нагрузка->installEventFilter(listKeys);
    // The selected workload on the board: on the focus, a click and the release of a navigation key, or of a letter
    // typed to find a row (the list's own search moves the row as an arrow does).
    Нагрузка->installEventFilter(new EventHook(this, [this](QEvent* event) {
        switch (event->type()) {
            case QEvent::FocusIn: Нагрузка_GotFocus(); return false;
            case QEvent::FocusOut: Нагрузка_LostFocus(); return false;
            case QEvent::KeyRelease: {
                auto* e = static_cast<QKeyEvent*>(event);
                static const int keys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right,
                                           Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
                const bool navigation = std::find(std::begin(keys), std::end(keys), e->key()) != std::end(keys);
                const bool typed = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                                   !e->text().isEmpty() && e->text().at(0).isPrint();
                if (!e->isAutoRepeat() && (navigation || typed)) Нагрузка_GotFocus();
                return false;
            }
            default: return false;
        }
    }));
    Нагрузка->viewport()->installEventFilter(new EventHook(this, [this](QEvent* event) {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
                listPress_ = static_cast<QMouseEvent*>(event)->position().toPoint();
                return false;
            case QEvent::MouseButtonRelease:
                // A release after a double click that assigned the row, and gave the keyboard to the board, is no
                // click of the list: the board keeps its selection as its own.
                if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton && !grid->hasFocus())
                    Нагрузка_GotFocus();
                return false;
            case QEvent::MouseMove: {
                // Only the left button, and only once the pointer has really moved, so that a click stays a click.
                auto* e = static_cast<QMouseEvent*>(event);
                if (e->buttons() != Qt::LeftButton ||
                    (e->position().toPoint() - listPress_).manhattanLength() < QApplication::startDragDistance())
                    return false;
                if (Нагрузка->topLevelItemCount() == 0) return true;
                Нагрузка_MouseMove();
                return true;
            }
            default: return false;
        }
    }));
    // One refill 350 ms after the last change of the selected cell.
    Timer1 = new QTimer(this);
    Timer1->setInterval(350);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    model.restartNagrTimer = [this] { RestartNagrTimer(); };
    Нагрузка->header()->setSectionsClickable(true);
    connect(Нагрузка->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { Нагрузка_ColumnClick(column + 1); });
    // The right button pops up the main window's workload filters, with rows or without.
    Нагрузка->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Нагрузка, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        SkipOnError([&] {
            frmMain* main = frmMain::instance();
            QAction* menu = main ? main->menuItem(QStringLiteral("mnuNagr0")) : nullptr;
            if (menu && menu->menu()) menu->menu()->popup(Нагрузка->viewport()->mapToGlobal(at));
        });
    });
}

// What a drop on the workload list does.
void frmDocument::acceptLessonDrops() {
    // A lesson dragged from the board and dropped on the list is cancelled.
    Нагрузка->setAcceptDrops(true);
    Нагрузка->viewport()->setAcceptDrops(true);
    Нагрузка->viewport()->installEventFilter(new EventHook(this, [this](QEvent* event) {
        // Whether the event is a drag or drop, from the board, of data in the format.
        auto dragged = [&](const char* format) {
            if (event->type() != QEvent::DragEnter && event->type() != QEvent::DragMove &&
                event->type() != QEvent::Drop)
                return false;
            const QMimeData* data = static_cast<QDropEvent*>(event)->mimeData();
            return data && data->hasFormat(QString::fromLatin1(format)) && model.DragLesson;
        };
        const bool lesson = dragged(kMimeLesson);
        // A row of the list dropped back on it ends its drag and assigns nothing.
        const bool row = dragged(kMimeWorkload);
        if (row) {
            static_cast<QDropEvent*>(event)->acceptProposedAction();
            if (event->type() == QEvent::Drop) model.DragLesson = false;
            return true;
        }
        auto lit = [this](bool on) {
            QPalette pal = Нагрузка->palette();
            pal.setColor(QPalette::Base, on ? PaintColor(kSelFocused, pal) : palette().color(QPalette::Base));
            Нагрузка->setPalette(pal);
        };
        switch (event->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove:
                if (!lesson) return false;
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                if (event->type() == QEvent::DragEnter) lit(true);
                return true;
            case QEvent::DragLeave: lit(false); return false;
            case QEvent::Drop:
                if (!lesson) return false;
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                lit(false);
                ListDrop();
                return true;
            default: return false;
        }
    }));
}

// What the model asks of its window.
void frmDocument::wireModel() {
    InstallContents(model);
    model.showCounts = [this](BoardModel& b) {
        ShowCounts(b);
        if (strip) strip->showStrip(b.strip);
    };
    // Its reports give way to a print's outcome until the user acts again.
    model.status = [](const QString& text) { SetReportText(text); };
    model.focusedControl = [this] {
        const QWidget* w = focusWidget();
        if (!w) return -2;
        if (w == holderList) return kHolder;
        if (w == columnList) return columnList->property("column").toInt();
        return -1;
    };
    // Without any active child window the selection is repainted too.
    model.boardActive = [this] {
        frmMain* main = frmMain::instance();
        return !main || !main->ActiveChild() || isActiveBoard();
    };
    model.changed = [this] {
        if (grid) grid->update();
    };
    model.clock = [] {
        if (clock) return clock();
        const QDateTime now = QDateTime::currentDateTime();
        return now.addMSecs(-now.time().msec());
    };
}

// The keys the board sees before its controls.
void frmDocument::installKeyHooks() {
    // The board sees every key before its controls: F1 opens the manual and goes no further; Alt+Enter opens
    // the lesson information and then reaches the control too.
    auto* preview = new EventHook(this, [this](QEvent* event) {
        if (event->type() != QEvent::KeyPress) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (shellhooks::HandleHelpKey(e)) return true;
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        const Qt::KeyboardModifiers mods = e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (enter && mods == Qt::AltModifier) SkipOnError([&] { prop(); });
        return false;
    });
    installEventFilter(preview);
    // Enter in a column's date picker goes to the top cell of that column, Esc to the board's object; Enter in
    // the board date goes to the object of the cursor's column.
    auto dayKey = [this](QEvent* event, bool holder) {
        if (event->type() != QEvent::KeyPress) return false;
        auto* e = static_cast<QKeyEvent*>(event);
        if (e->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
        const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
        if (holder) {
            if (enter) SkipOnError([&] { editHead(model.nv >= 0 ? CellColumn(model.nv) : 0); });
            return enter;
        }
        if (enter) {
            SelectColumnTop(model, columnDate->property("column").toInt());
            columnDate->hide();
            SkipOnError([&] { grid->setFocus(); });
            grid->update();
            return true;
        }
        if (e->key() == Qt::Key_Escape) {
            columnDate->hide();
            SkipOnError([&] { holderList->setFocus(); });
            return true;
        }
        return false;
    };
    columnDate->installEventFilter(new EventHook(this, [dayKey](QEvent* e) { return dayKey(e, false); }));
    holderDate->installEventFilter(new EventHook(this, [dayKey](QEvent* e) { return dayKey(e, true); }));
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(preview);
}
