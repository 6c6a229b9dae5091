// The "Аудитории" / "Преподаватели" picker window: its type box, "Только свободные", the list with its views and
// sorting, its buttons, and ShowKab. The rows and the checks of OK are kabpicker.cpp; the window only shows them.
#include "board/frmKab.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lists.h"
#include "data/openers.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"

using namespace board;

namespace {
// Layout numbers are given in twips, 15 to a pixel, and divided as integers: the list's 5295 by
// 2415 becomes 353 by 161 pixels. A number that is not a multiple of 15 loses its fraction.
constexpr int kTwips = 15;
QRect Twips(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}
const QString kApp = QStringLiteral("Vemrak");
const QString kUser = QStringLiteral("User");
// Ck1_Click paints banned rows with this colour and rowOf recognises a ban by it, so column 1 must
// not be given the same colour for another reason.
const QColor kBanColor(255, 0, 0);  // 255 as the stored colour
}  // namespace

frmKab::frmKab(QWidget* parent) : QDialog(parent) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    setFixedSize(5325 / kTwips, 3510 / kTwips);
    Метка1 = new QLabel(QStringLiteral("Тип"), this);
    Метка1->setGeometry(Twips(120, 180, 960, 375));
    Метка1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ck1 = new QComboBox(this);
    Ck1->setObjectName(QStringLiteral("Ck1"));
    Ck1->setToolTip(QStringLiteral("Типы кабинетов"));
    Ck1->setGeometry(Twips(1080, 120, 2055, 315));
    all_k = new QCheckBox(QStringLiteral("Только свободные"), this);
    all_k->setToolTip(QStringLiteral("Свободные кабинеты"));
    all_k->setGeometry(Twips(3240, 120, 1185, 375));
    const char* const tips[] = {"Список", "Таблица"};
    const QStyle::StandardPixmap pictures[] = {QStyle::SP_FileDialogListView, QStyle::SP_FileDialogDetailedView};
    // The button's index is also its view number, 0 for the names and 1 for the table, as
    // Cd1_Click and showView expect. The pair overlaps by a pixel here (296 + 25 against 320);
    // fitTopRow spaces it out.
    for (int i = 0; i < 2; ++i) {
        auto* b = new QToolButton(this);
        b->setToolTip(QString::fromUtf8(tips[i]));
        b->setIcon(style()->standardIcon(pictures[i]));
        b->setAutoRaise(false);
        b->setGeometry(Twips(4440 + 360 * i, 120, 375, 375));
        connect(b, &QToolButton::clicked, this, [this, i] { Cd1_Click(i); });
        Cd1[static_cast<size_t>(i)] = b;
    }
    LV1 = new QTreeWidget(this);
    LV1->setObjectName(QStringLiteral("LV1"));
    LV1->setRootIsDecorated(false);
    LV1->setGeometry(Twips(0, 600, 5295, 2415));
    names = new QListView(this);
    names->setObjectName(QStringLiteral("LV1names"));
    names->setGeometry(LV1->geometry());
    // Both views work on one model and one selection, so a sort, a fill or a choice made in LV1
    // shows in the names as well. The selection model has to follow setModel, which gives the view
    // a fresh one of its own.
    names->setModel(LV1->model());
    names->setModelColumn(1);
    names->setSelectionModel(LV1->selectionModel());
    names->setViewMode(QListView::IconMode);
    names->setMovement(QListView::Static);
    names->setResizeMode(QListView::Adjust);
    names->setWrapping(true);
    names->setWordWrap(true);
    names->setEditTriggers(QAbstractItemView::NoEditTriggers);
    names->hide();
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setGeometry(Twips(0, 3120, 1215, 315));
    OKButton->setDefault(true);
    No_kab = new QPushButton(QStringLiteral("Без аудитории"), this);
    No_kab->setGeometry(Twips(1320, 3120, 1335, 315));
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    CancelButton->setGeometry(Twips(2760, 3120, 1215, 315));
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    Комманда2->setGeometry(Twips(4080, 3120, 1215, 315));
    fitTopRow();
    connect(OKButton, &QPushButton::clicked, this, &frmKab::OKButton_Click);
    connect(No_kab, &QPushButton::clicked, this, &frmKab::No_kab_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmKab::CancelButton_Click);
    connect(Комманда2, &QPushButton::clicked, this, &frmKab::manual);
    // activated and clicked are sent for the user's actions only, so Form_Load can set the box and
    // the check mark without starting a reload.
    connect(Ck1, &QComboBox::activated, this, [this] { Ck1_Click(); });
    connect(all_k, &QCheckBox::clicked, this, [this] { all_k_Click(); });
    // A double click takes the row under the pointer as OK does, refusals and questions included.
    connect(LV1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        LV1->setCurrentItem(item);
        OKButton_Click();
    });
    // Qt counts sections from 0, the sort code from 1: a click on the name, tree column 1, arrives
    // as header 2.
    connect(LV1->header(), &QHeaderView::sectionClicked, this, [this](int section) { LV1_ColumnClick(section + 1); });
    connect(names, &QListView::doubleClicked, this, [this](const QModelIndex& index) {
        LV1->setCurrentItem(LV1->topLevelItem(index.row()));
        OKButton_Click();
    });
    Form_Load();
}

// The check box takes the width its caption needs at this desktop's fonts; the two view buttons follow it, and
// the dialog and its lists widen with them, so no button lies under the caption.
void frmKab::fitTopRow() {
    const int gap = 2;
    // The space to the right of the second button, kept when the window widens: 355 - 344 - 1 = 10
    // pixels, as right() is the last pixel inside the button.
    const int margin = width() - Cd1[1]->geometry().right() - 1;
    all_k->resize(std::max(all_k->width(), all_k->sizeHint().width()), all_k->height());
    // With a caption that fits the original 79 pixels, the box ends at 294 and the first button
    // goes to 297, the second to 324. The width needed is then 349 + 10 = 359, so the window and
    // both lists grow by 4.
    int x = std::max(Cd1[0]->x(), all_k->geometry().right() + 1 + gap);
    for (QToolButton* b : Cd1) {
        b->move(x, b->y());
        x += b->width() + gap;
    }
    const int w = Cd1[1]->geometry().right() + 1 + margin;
    if (w <= width()) return;
    const int grow = w - width();
    setFixedSize(w, height());
    for (QWidget* list : std::initializer_list<QWidget*>{LV1, names})
        list->resize(list->width() + grow, list->height());
}

// Runs at the end of the constructor, since it fills widgets made there. It reads the hand-over
// values at once, so they must be set before the dialog is constructed.
void frmKab::Form_Load() {
    bReady = false;
    KabMode = DialMode;
    if (KabMode == 2) {
        No_kab->hide();
        // Only the position is used: "Отмена" moves into the place of the hidden button and
        // "Помощь" closes up behind it.
        CancelButton->move(Twips(1320, 3120, 0, 0).topLeft());
        Комманда2->move(Twips(2640, 3120, 0, 0).topLeft());
    }
    const bool rooms = classrooms();
    setWindowTitle(
        rooms ? Term(QStringLiteral("Аудитории")) +
                    (KolChel > 0 ? QStringLiteral(" на количество чел: ") + QString::number(KolChel) : QString())
              : Term(QStringLiteral("Преподаватели")));
    Метка1->setText(rooms ? QStringLiteral("Тип ауд.:") : QStringLiteral("Кафедра:"));
    Ck1->clear();
    // The "all" entry carries 0 as its data, so a KabFiltr of 0 finds it in the search below. It
    // is added outside the guard and remains even if FillList fails.
    Ck1->addItem(rooms ? QStringLiteral("Все аудитории") : Term(QStringLiteral("Все преподаватели")), 0);
    SkipOnError([&] { FillList(Ck1, rooms ? ListRoomTypes : ListDepartments, true); });
    // A filter that names no entry falls back to the first entry, "all", rather than an empty list.
    int entry = 0;
    for (int i = 0; i < Ck1->count(); ++i)
        if (Ck1->itemData(i).toInt() == KabFiltr) {
            entry = i;
            break;
        }
    // This looks at the filter as the caller handed it over, so it has to come before Ck1_Click,
    // which overwrites KabFiltr with the data of the entry shown.
    if (board::SlotIDR > 0 && KabFiltr > 0) {
        Ck1->setEnabled(false);
        No_kab->setEnabled(false);
    }
    // A damaged view or filter is the picker's default, the table of all entries (and a line of the usage log).
    SkipOnError([&] {
        showView(AppIntSetting(kApp, kUser, rooms ? QStringLiteral("ViewKab") : QStringLiteral("ViewPrep"), 1, 0, 1));
    });
    SkipOnError([&] {
        const QString key = rooms ? QStringLiteral("All_k") : QStringLiteral("All_p");
        all_k->setChecked(AppBoxSetting(kApp, kUser, key, 0) != 0);
    });
    bReady = true;
    // Setting the index does not send activated, hence the direct call that fills the list. The
    // view and the check mark are restored by now, and the fill reads both.
    Ck1->setCurrentIndex(entry);
    Ck1_Click();
    answer.reset();
}

// The one place where the list is built, for a new type, a changed check mark and the first load.
// KabFiltr lives outside the dialog, so the choice made here outlasts the window.
void frmKab::Ck1_Click() {
    const bool rooms = classrooms();
    KabFiltr = Ck1->currentIndex() >= 0 ? Ck1->currentData().toInt() : 0;
    QVariantList captions, aligns, factors, minimums;
    for (const QString& c : KabCaptions(rooms)) {
        captions << c;
        aligns << 0;
        minimums << 0;
    }
    // One factor for each caption, matched by position: ten for classrooms, eight for teachers. A
    // column added to KabCaptions needs its factor here.
    static const double roomFactors[] = {0, 5, 7, 4, 4, 4, 10, 4, 4, 0};
    static const double teacherFactors[] = {0, 3.5, 5, 10, 4, 6, 4, 0};
    if (rooms)
        for (double f : roomFactors) factors << f;
    else
        for (double f : teacherFactors) factors << f;
    SkipOnError([&] { InitLV(LV1, TermArray(captions).toList(), aligns); });
    SkipOnError([&] { SizeLV(LV1, factors, minimums, aligns, 0); });
    // Columns left without width are hidden altogether. Their texts stay in the items, and rowOf
    // still reads them by column number.
    for (int i = 0; i < LV1->columnCount(); ++i) LV1->setColumnHidden(i, LV1->columnWidth(i) == 0);
    LV1->setVisible(view_ == 1);

    KabSlot slot = KabSlotFromHandOver(all_k->isChecked());
    slot.classrooms = rooms;
    const KabList list = BuildKabList(slot);
    QTreeWidgetItem* chosen = nullptr;
    for (size_t r = 0; r < list.rows.size(); ++r) {
        const KabRow& row = list.rows[r];
        auto* item = new QTreeWidgetItem(LV1, row.sub);
        // The red mark and its tip go on columns 0 and 1, and for classrooms on 2 as well; -1
        // stands for no third column. Column 1 must be among them, because rowOf reads the ban
        // back from there.
        if (row.banned)
            for (int c : {0, 1, rooms ? 2 : -1}) {
                if (c < 0) continue;
                item->setForeground(c, kBanColor);
                item->setToolTip(c, row.banTip);
            }
        // The preselected row is kept as an item, not as a number, because the sort below may move
        // it.
        if (static_cast<int>(r) == list.preselected) chosen = item;
    }
    // The order chosen by a header click stays for the new rows.
    if (SortCol >= 2) SkipOnError([&] { SortLV(LV1, SortCol, bDesc, SortText, 0); });
    if (chosen) LV1->setCurrentItem(chosen);
    // Every name and column head shows whole: the list and the window grow to them.
    GrowToList(this, LV1, {names});
    answer.reset();
    focusList();
}

void frmKab::all_k_Click() {
    // A call before loading is complete only raises the flag; it neither saves the mark nor
    // rebuilds the list.
    if (!bReady) {
        bReady = true;
        return;
    }
    SkipOnError([&] {
        settings::SaveAppSetting(kApp, kUser, classrooms() ? QStringLiteral("All_k") : QStringLiteral("All_p"),
                                 all_k->isChecked() ? QStringLiteral("1") : QStringLiteral("0"));
    });
    Ck1_Click();
}

void frmKab::Cd1_Click(int index) {
    // The names view has no header to click, so switching to it sorts by name, ascending. That
    // order is kept in the static members and also holds for the table afterwards.
    if (index == 0) {
        SortCol = 2;
        bDesc = false;
        SkipOnError([&] { SortLV(LV1, SortCol, bDesc, SortText, 0); });
    }
    showView(index);
    focusList();
    SkipOnError([&] {
        settings::SaveAppSetting(kApp, kUser, classrooms() ? QStringLiteral("ViewKab") : QStringLiteral("ViewPrep"),
                                 QString::number(index));
    });
}

void frmKab::LV1_ColumnClick(int header) {
    if (header == 1) return;
    // Only a second click on the same header turns the direction; a new header inherits it.
    // Starting unsorted, clicks on 3, 3 and 4 give ascending, descending, and then descending by
    // column 4.
    if (header == SortCol) bDesc = !bDesc;
    SortCol = header;
    SkipOnError([&] { SortLV(LV1, SortCol, bDesc, SortText, 0); });
}

// The row is rebuilt from what the item shows, since the KabList it came from is gone after the
// fill and sorting changes row numbers. A null item gives an empty row.
KabRow frmKab::rowOf(const QTreeWidgetItem* item) const {
    KabRow row;
    if (!item) return row;
    for (int c = 0; c < LV1->columnCount(); ++c) row.sub << item->text(c);
    row.banned = item->foreground(1).color() == kBanColor;
    row.banTip = item->toolTip(1);
    return row;
}

void frmKab::OKButton_Click() {
    // Without a chosen row there is nothing to hand back; the window stays open and says what is missing.
    QTreeWidgetItem* item = LV1->currentItem();
    // A row can remain current after it has been deselected, so both are tested.
    if (!item || !item->isSelected()) {
        QString text = QStringLiteral("Выберите строку в списке.");
        if (LV1->topLevelItemCount() == 0)
            text = (classrooms() ? QStringLiteral("В списке нет аудиторий.")
                                 : Term(QStringLiteral("В списке нет преподавателей."))) +
                   (all_k->isChecked() ? QStringLiteral(" Снимите отметку «Только свободные», чтобы увидеть всех.")
                                       : QString());
        // While asking_ is set, losing the front to the message does not close the picker. It must
        // be cleared again afterwards, or the picker would no longer give way to other windows.
        asking_ = true;
        ui::MsgBox(text, ui::vbOKOnly + ui::vbExclamation);
        asking_ = false;
        return;
    }
    const KabRow row = rowOf(item);
    asking_ = true;
    // A refusal leaves the window open with the row still chosen, so the user can take another.
    const bool accepted = KabAccept(row, classrooms(), KolChel);
    asking_ = false;
    if (!accepted) return;
    // The key is handed back whole: a classroom or teacher numbered above 32767 is still the one chosen.
    answer = row.id();
    accept();
}

void frmKab::No_kab_Click() {
    answer = 0;
    accept();
}

// Closing by the title bar also gives no answer, because a value is stored only just before
// accept().
void frmKab::CancelButton_Click() {
    answer.reset();
    reject();
}

// Switching shows one list and hides the other without refilling, as they share their rows.
void frmKab::showView(int view) {
    view_ = view == 1 ? 1 : 0;
    LV1->setVisible(view == 1);
    names->setVisible(view != 1);
}

// The list takes the focus with its current row in sight.
void frmKab::focusList() {
    QAbstractItemView* v = view_ == 1 ? static_cast<QAbstractItemView*>(LV1) : names;
    SkipOnError([&] {
        v->setFocus();
        if (QTreeWidgetItem* item = LV1->currentItem()) {
            LV1->scrollToItem(item);
            names->scrollTo(names->model()->index(LV1->indexOfTopLevelItem(item), 1));
        }
    });
}

void frmKab::manual() {
    asking_ = true;
    SkipOnError([] { ShowManual(); });
    asking_ = false;
}

bool frmKab::ClosesOnDeactivation(const QWidget* picker, const QWidget* active, bool ownQuestion) {
    // No active window means that another application is in front, and the picker stays open.
    // Otherwise the parents of the active window are followed upwards: a message box whose parent
    // is the picker leads back to it and does not close it.
    if (!active || ownQuestion) return false;
    for (const QWidget* w = active; w; w = w->parentWidget())
        if (w == picker) return false;
    return true;
}

bool frmKab::event(QEvent* event) {
    if (event->type() == QEvent::WindowDeactivate && isVisible()) {
        // The window that comes in front is known once the activation has settled.
        QTimer::singleShot(0, this, [this] {
            // Visibility is tested again because OK or "Отмена" may have closed the window before
            // the timer ran. With the dialog as its context, the call is dropped if the dialog is
            // destroyed first.
            if (isVisible() && ClosesOnDeactivation(this, QApplication::activeWindow(), asking_)) done(Rejected);
        });
    }
    return QDialog::event(event);
}

void frmKab::keyPressEvent(QKeyEvent* event) {
    // Only keys that the focused widget leaves unhandled arrive here. Escape and Enter go through
    // the button handlers, so the answer is cleared or checked just as with a click.
    switch (event->key()) {
        case Qt::Key_F1: manual(); return;
        case Qt::Key_Escape: CancelButton_Click(); return;
        case Qt::Key_Return:
        case Qt::Key_Enter: OKButton_Click(); return;
        default: QDialog::keyPressEvent(event);
    }
}

void frmKab::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The fill in the constructor asked for the focus before the window was shown; asking again
    // here brings the current row into sight in the visible list.
    focusList();
}

std::optional<qint32> ShowKab(QWidget* owner) {
    // The constructor already loads the list, ShowModal returns once the window is closed, and the
    // answer is copied out before the dialog goes out of scope.
    frmKab dialog(owner);
    ui::ShowModal(&dialog);
    return dialog.answer;
}
