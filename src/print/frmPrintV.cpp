// The older chooser of the objects to print: its lists by object kind, tick all and none, and OK handing the
// choice back through the program-wide Vib values. The dialog the prints use is frmPrintZ.
#include "frmPrintV.h"

#include <algorithm>

#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "data/globals.h"
#include "data/lists.h"
#include "data/openers.h"
#include "data/utils.h"
#include "platform/ui/ui.h"

namespace {

constexpr double kTwip = 1.0 / 15;  // pixels per twip at 96 dpi

// Adding 0.5 before the cut to int rounds to the nearest pixel, which holds only for sizes that
// are not negative: px(5040) gives 336 and px(3375) gives 225.
int px(int twips) { return int(twips * kTwip + 0.5); }

}  // namespace

frmPrintV::frmPrintV(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Выбор групп"));
    setModal(true);
    Frame1 = new QGroupBox(this);
    // These captions are for groups. Form_Load rewrites the first three for the kind in bMod; the
    // fourth, for subgroups, stays as set here.
    const char* const options[4] = {"Все группы", "Выбор специальностей", "Выбор групп", "Выбор подгрупп"};
    for (int i = 0; i < 4; ++i) {
        Выбор[i] = new QRadioButton(QString::fromUtf8(options[i]), Frame1);
        connect(Выбор[i], &QRadioButton::clicked, this, [this, i] { Выбор_Click(i); });
    }
    // The lists use the same index as their options, so slot 0, "everything", has no list and
    // stays null. Code that indexes Отд by an option must leave out 0 first.
    for (int i = 1; i <= 3; ++i) {
        Отд[i] = new QTreeWidget(Frame1);
        Отд[i]->setRootIsDecorated(false);
    }
    Command2[0] = new QPushButton(QStringLiteral("+"), Frame1);
    Command2[0]->setToolTip(QStringLiteral("Отметить все"));
    Command2[1] = new QPushButton(QStringLiteral("-"), Frame1);
    Command2[1]->setToolTip(QStringLiteral("Разотметить все"));
    for (int i = 0; i < 2; ++i) connect(Command2[i], &QPushButton::clicked, this, [this, i] { Command2_Click(i); });
    Check1 = new QCheckBox(QStringLiteral("Связать нагрузки"), this);
    Command1 = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cmdApply = new QPushButton(QStringLiteral("Помощь"), this);
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
}

void frmPrintV::Form_Load() {
    // Cleared before anything else, so that closing the window in any way other than a successful
    // OK leaves the caller with a refusal.
    DialOK = false;
    static const char* const texts[3][4] = {
        {"Выбор групп", "Все группы", "Выбор специальностей", "Выбор групп"},
        {"Выбор преподавателей", "Все преподаватели", "Выбор кафедр", "Выбор преподавателей"},
        {"Выбор аудиторий", "Все аудитории", "Выбор типов аудиторий", "Выбор аудиторий"},
    };
    // A bMod above 2 takes the captions and lists of groups, but subgroups() tests bMod itself, so
    // the subgroup list is then not offered.
    const int kind = bMod <= 2 ? bMod : 0;
    setWindowTitle(Term(QString::fromUtf8(texts[kind][0])));
    for (int i = 0; i < 3; ++i) Выбор[i]->setText(Term(QString::fromUtf8(texts[kind][i + 1])));
    Выбор[0]->setChecked(true);

    // Kinds of the reference lists: first and second level by object kind, the subgroups.
    static const int lists[3][2] = {
        {ListSpecialties, ListGroups}, {ListDepartments, ListTeachers}, {ListRoomTypes, ListRooms}};
    const int last = subgroups() ? 3 : 2;
    for (int i = 1; i <= last; ++i) {
        QTreeWidget* v = Отд[i];
        v->setEnabled(false);
        v->clear();
        v->setColumnCount(2);
        v->setHeaderLabels({QString::number(v->width()), QString()});
        // The hidden second column holds each row's key as text. Form_Load compares it with VibIDs
        // and Command1_Click stores it there, so FillLVGroups has to keep the key in column 1.
        v->setColumnHidden(1, true);
        v->header()->hide();
        SkipOnError([&] { FillLVGroups(v, i == 3 ? ListSubgroups : lists[kind][i - 1]); });
        // A tree row shows a check box only once it has a check state, so every row gets one here,
        // even though unticked is what it means.
        for (int k = 0; k < v->topLevelItemCount(); ++k) v->topLevelItem(k)->setCheckState(0, Qt::Unchecked);
    }
    // Only the first two lists are counted. With 12 and 40 rows the capacity is 40, and
    // Command1_Click starts with 41 key slots; ticked subgroups may need more.
    capacity_ = std::max(Отд[1]->topLevelItemCount(), Отд[2]->topLevelItemCount());

    // The previous choice.
    const int tip = VibTip >= 0 && VibTip <= last ? VibTip : 0;
    // setChecked does not emit clicked, so the handler is called by hand on the next line; without
    // it all the lists would stay disabled. A previous level that is not offered now, such as 3
    // without subgroups, has already become 0.
    Выбор[tip]->setChecked(true);
    Выбор_Click(tip);
    if (tip != 0)
        for (int k = 0; k < Отд[tip]->topLevelItemCount(); ++k) {
            QTreeWidgetItem* item = Отд[tip]->topLevelItem(k);
            const qint32 key = item->text(1).toInt();
            // Keys sit in VibIDs from index 1, slot 0 being unused. The second bound guards
            // against a VibKol larger than the list really holds. A key whose row is gone simply
            // ticks nothing.
            for (int j = 1; j <= VibKol && j < VibIDs.size(); ++j)
                if (VibIDs[j] == key) item->setCheckState(0, Qt::Checked);
        }
    Form_Resize();
}

// Works from the captions' size hints and from bPgg and bSvs, so it has to run after Form_Load has
// set the texts, and again if any of these change.
void frmPrintV::Form_Resize() {
    const bool sub = subgroups();
    const int columns = sub ? 3 : 2;
    const int gap = 6, optionsHeight = 2 * Выбор[0]->sizeHint().height() + gap;
    // The designed sizes; a caption that needs more room widens its list and the window with it.
    int listWidth = (px(sub ? 7335 : 4935) - gap * (columns + 1)) / columns;
    // The width starts at 155 px with either two or three lists. If a caption needs 180 in the
    // two-list form, the frame becomes 2 * 180 + 18 = 378 instead of 329, and the window 386
    // instead of 336.
    for (int i = 1; i <= columns; ++i) listWidth = std::max(listWidth, Выбор[i]->sizeHint().width());
    const int frame = std::max(px(sub ? 7335 : 4935), columns * listWidth + gap * (columns + 1));
    const int width = std::max(px(sub ? 7425 : 5040), frame + 8);
    const int listHeight = px(bSvs ? 3015 : 3375);
    int y = 18;
    Выбор[0]->setGeometry(gap, y, frame - 2 * gap, Выбор[0]->sizeHint().height());
    y += Выбор[0]->sizeHint().height() + gap;
    for (int i = 1; i <= 3; ++i) {
        const int x = gap + (i - 1) * (listWidth + gap);
        Выбор[i]->setGeometry(x, y, listWidth, Выбор[i]->sizeHint().height());
        Отд[i]->setGeometry(x, y + optionsHeight / 2, listWidth, listHeight);
        // The third option and list are placed even when not offered; their position is then
        // outside the frame, and hiding them keeps them out of sight.
        Выбор[i]->setVisible(i < 3 || sub);
        Отд[i]->setVisible(i < 3 || sub);
        Отд[i]->setColumnWidth(0, listWidth - 4);
    }
    int bottom = y + optionsHeight / 2 + listHeight + gap;
    Command2[0]->setGeometry(gap, bottom, 32, 26);
    Command2[1]->setGeometry(gap + 38, bottom, 32, 26);
    bottom += 26 + gap;
    Frame1->setGeometry(4, 4, frame, bottom);
    int y2 = bottom + 10;
    Check1->setVisible(bSvs);
    if (bSvs) {
        Check1->setGeometry(10, y2, frame - 12, Check1->sizeHint().height());
        y2 += Check1->sizeHint().height() + gap;
    }
    const int bw =
        std::max({90, Command1->sizeHint().width(), CancelButton->sizeHint().width(), cmdApply->sizeHint().width()});
    QPushButton* buttons[3] = {Command1, CancelButton, cmdApply};
    // Places the buttons from the right edge: with a width of 336 and buttons of 90 they start at
    // 48, 144 and 240, leaving a gap of 6 at the end.
    for (int k = 0; k < 3; ++k) buttons[k]->setGeometry(width - (3 - k) * (bw + gap), y2, bw, 28);
    setFixedSize(width, y2 + 28 + 10);
}

// Index 0 matches no list and so disables all three. The enabled state also tells Command2_Click
// which list to work on.
void frmPrintV::Выбор_Click(int index) {
    SkipOnError([&] {
        for (int i = 1; i <= 3; ++i) Отд[i]->setEnabled(i == index);
    });
}

void frmPrintV::Command2_Click(int index) {
    SkipOnError([&] {
        for (int i = 1; i <= 3; ++i) {
            // With "everything" chosen no list is enabled, so the tick buttons change nothing.
            if (!Отд[i]->isEnabled()) continue;
            for (int k = 0; k < Отд[i]->topLevelItemCount(); ++k)
                Отд[i]->topLevelItem(k)->setCheckState(0, index == 0 ? Qt::Checked : Qt::Unchecked);
        }
    });
}

void frmPrintV::Command1_Click() {
    VibIDs = QList<qint32>(capacity_ + 1, 0);
    VibText.clear();
    VibKol = 0;
    if (Выбор[0]->isChecked()) {
        VibTip = 0;
        VibText = QStringLiteral("Все, ");
    } else {
        VibTip = Выбор[1]->isChecked() ? 1 : Выбор[2]->isChecked() ? 2 : 3;
        QTreeWidget* v = Отд[VibTip];
        for (int k = 0; k < v->topLevelItemCount(); ++k) {
            QTreeWidgetItem* item = v->topLevelItem(k);
            if (item->checkState(0) != Qt::Checked) continue;
            ++VibKol;
            VibText += item->text(0).trimmed() + QStringLiteral(", ");
            // A subgroup list longer than the capacity grows the key list with it.
            if (VibKol >= VibIDs.size()) VibIDs.resize(VibKol + 1);
            VibIDs[VibKol] = item->text(1).toInt();
        }
    }
    // Drops the ", " left after the last name: "A, B, " becomes "A, B", and "Все, " becomes "Все".
    if (VibText.size() > 1) VibText.chop(2);
    if (VibTip == 0 || VibKol != 0) {
        DialOK = true;
        // Cuts the spare slots, leaving the unused slot 0 plus one per key: three ticked rows give
        // a size of 4, "everything" gives 1.
        VibIDs.resize(VibKol + 1);
        VibSvyaz = Check1->isChecked();
        accept();
        return;
    }
    ui::MsgBox(QStringLiteral("Ничего не выбрано! Отметьте галочками нужные строки, либо нажмите кнопку Отмена."),
               ui::vbOKOnly + ui::vbExclamation);
}

void frmPrintV::CancelButton_Click() {
    DialOK = false;
    reject();
}

void frmPrintV::cmdApply_Click() {
    SkipOnError([] { ShowManual(); });
}

void frmPrintV::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        cmdApply_Click();
        e->accept();
        return;
    }
    // Other keys go to QDialog, which gives Esc its usual meaning of rejecting; DialOK is still
    // false then.
    QDialog::keyPressEvent(e);
}
