// The lesson query builder's value chooser: the list or the date options of one criterion, the choice read back
// from its display text, and OK handing back the text and the condition. The texts and conditions are made in
// selectrules.cpp.
#include "frmSelDial.h"

#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/utils.h"
#include "journals/selectrules.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"

namespace {

// Lets the user pick the value of one query criterion and hands it back through the globals
// RekvText, RekvSQL and DialOK. The constructor copies RekvNom, so the caller sets RekvNom and
// RekvText before creating the dialog. Criterion 9 shows the date frame and the others show the
// list, and each is filled first and then marked from the earlier text. OK, Cancel and closing the
// window all settle the globals, and done_ records that this has already happened. The caller
// reads the result only when DialOK is true.
QDate settingsDate(const char* field) {
    try {
        if (rsRasp) {
            const QDate d = vb::DayDate(rsRasp->value(QString::fromLatin1(field)));
            if (d.isValid()) return d;
        }
    } catch (...) {
        LogPassedError();
    }
    // Reached when rsRasp is null, when the field holds no valid date and after an exception, so
    // the caller gets a valid day in each case.
    return QDate::currentDate();
}

// The reference list of criteria 1..8 (list kinds of FillList).
int listKind(int k) {
    switch (k) {
        case 1: return ListTeachers;
        case 2: return ListGroups;
        case 3: return ListSubgroups;
        case 4: return ListRooms;
        case 5: return ListSubjects;
        case 6: return ListDepartments;
        case 7: return TipUch == 0 ? ListSpecialties : ListSpecialtyNames;
        case 8: return ListRoomTypes;
        // Criteria 10 and 11 have no reference list: the -1 sends loadList on to fill them itself.
        default: return -1;
    }
}

}  // namespace

frmSelDial::frmSelDial(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSelDial"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Cleared before anything is shown, so that only OK can make the caller take the result.
    DialOK = false;
    criterion_ = RekvNom;

    List1 = new QListWidget(this);
    List1->setObjectName(QStringLiteral("List1"));
    List1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    List1->setMinimumSize(360, 300);
    List1->installEventFilter(this);
    connect(List1, &QListWidget::itemDoubleClicked, this, [this] { OKButton_Click(); });

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(Frame1);
    const char* const options[4] = {"Дата точно:", "Раньше:", "Позже:", "С даты:"};
    // There are five date fields for four options: the fifth is the end of the period that the
    // last option starts, so it is placed in the grid separately below.
    for (int i = 0; i < 5; ++i) {
        DT1[i] = new QDateEdit(Frame1);
        DT1[i]->setObjectName(QStringLiteral("DT1_%1").arg(i));
        DT1[i]->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        DT1[i]->setCalendarPopup(true);
    }
    for (int i = 0; i < 4; ++i) {
        Op1[i] = new QRadioButton(QString::fromUtf8(options[i]), Frame1);
        Op1[i]->setObjectName(QStringLiteral("Op1_%1").arg(i));
        grid->addWidget(Op1[i], i, 0);
        grid->addWidget(DT1[i], i, 1);
        connect(Op1[i], &QRadioButton::clicked, this, [this, i] { Op1_Click(i); });
    }
    grid->addWidget(new QLabel(QStringLiteral("по дату:"), Frame1), 4, 0, Qt::AlignRight);
    grid->addWidget(DT1[4], 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("(включительно)"), Frame1), 5, 1);

    OKButton = new QPushButton(QStringLiteral("Выбрать"), this);
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    connect(OKButton, &QPushButton::clicked, this, &frmSelDial::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmSelDial::CancelButton_Click);
    connect(Комманда2, &QPushButton::clicked, this, [] { SkipOnError([] { ShowManual(); }); });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    buttons->addWidget(Комманда2);
    buttons->addStretch();
    auto* main = new QHBoxLayout(this);
    main->addWidget(List1);
    main->addWidget(Frame1);
    main->addLayout(buttons);
    // The window keeps the size its layout asks for, so hiding the list or the date frame below
    // also shrinks the window to what is left.
    main->setSizeConstraint(QLayout::SetFixedSize);

    setWindowTitle(ChooserCaption(criterion_));
    if (criterion_ == 9) {
        List1->hide();
        SkipOnError([&] { loadDates(); });
    } else {
        Frame1->hide();
        SkipOnError([&] { loadList(); });
    }
}

void frmSelDial::loadDates() {
    DateState defaults;
    const QDate today = QDate::currentDate();
    // The three single-date options start at today, and the period starts at the DATNT and DATKT
    // dates of rsRasp. RestoreDateChoice receives these as the defaults beside the earlier text.
    defaults.dates = {today, today, today, settingsDate("DATNT"), settingsDate("DATKT")};
    const DateState st = RestoreDateChoice(RekvText, defaults);
    for (int i = 0; i < 5; ++i) DT1[i]->setDate(st.dates[i]);
    Op1[st.option]->setChecked(true);
    // setChecked does not emit clicked, so the date fields are enabled by a direct call.
    Op1_Click(st.option);
}

void frmSelDial::loadList() {
    const int kind = listKind(criterion_);
    if (kind >= 0) {
        SkipOnError([&] { FillList(List1, kind); });
    } else if (criterion_ == 10) {
        // Lesson 0 is offered only when NulUr is set: with KolUr at 8 the list runs 0 to 8,
        // otherwise 1 to 8. The number is also stored as the item's data, which OK reads back.
        for (int n = NulUr ? 0 : 1; n <= KolUr; ++n) {
            auto* item = new QListWidgetItem(QString::number(n), List1);
            item->setData(Qt::UserRole, n);
        }
    } else if (criterion_ == 11) {
        // These items carry no data of their own; OK builds their condition from the row
        // positions, so the order of the texts matters.
        List1->addItems(RecordKindTexts());
    }
    // The earlier choice is found again by the displayed texts, so this has to follow the filling
    // of the list.
    QStringList texts;
    for (int i = 0; i < List1->count(); ++i) texts << List1->item(i)->text();
    const RestoredChoice r = RestoreListChoice(RekvText, texts);
    for (int i : r.marked) List1->item(i)->setSelected(true);
    // The current item is only pointed at, never marked by it: a single earlier value comes back as the
    // current, unmarked item.
    if (r.current >= 0)
        List1->selectionModel()->setCurrentIndex(List1->model()->index(r.current, 0), QItemSelectionModel::NoUpdate);
}

int frmSelDial::option() const {
    for (int i = 0; i < 4; ++i)
        if (Op1[i]->isChecked()) return i;
    return 0;
}

void frmSelDial::Op1_Click(int index) {
    // Only the chosen option's date can be edited. Option 1 enables DT1[1] alone, while option 3
    // enables DT1[3] and, through the next line, the end date DT1[4].
    for (int i = 0; i < 4; ++i) DT1[i]->setEnabled(i == index);
    DT1[4]->setEnabled(DT1[3]->isEnabled());
}

void frmSelDial::OKButton_Click() {
    // A second call after the dialog has been settled must not rebuild the result.
    if (done_) return;
    // Both are emptied first and assigned together at the end, so an error in between cannot leave
    // the old text beside a new condition.
    RekvText.clear();
    RekvSQL.clear();
    SkipOnError([&] {
        Choice c;
        if (criterion_ == 9) {
            std::array<QDate, 5> dates;
            for (int i = 0; i < 5; ++i) dates[i] = DT1[i]->date();
            c = DateChoice(option(), dates, [](const QDate& d) { return OsnDate(d); });
        } else {
            QList<ChoiceItem> items;
            QList<int> marked;
            for (int i = 0; i < List1->count(); ++i) {
                QListWidgetItem* item = List1->item(i);
                items << ChoiceItem{item->text(), qint32(vb::Val0(item->data(Qt::UserRole)))};
                if (item->isSelected()) marked << i;
            }
            // The current row goes along with the marked ones because an earlier single value is
            // restored as current but unmarked. It is -1 when no row is current.
            const int current = List1->currentRow();
            c = ListChoice(criterion_, items, marked, current);
            if (criterion_ == 11) {
                int veros = 0;
                SkipOnError([&] { veros = int(vb::Val0(rsRasp->value(QStringLiteral("VEROS")))); });
                // Replaces only the condition; the display text from ListChoice stays.
                c.sql = RecordKindCondition(marked, current, veros);
            }
        }
        RekvText = c.text;
        RekvSQL = c.sql;
    });
    done_ = true;
    DialOK = true;
    accept();
}

void frmSelDial::CancelButton_Click() {
    // RekvSQL may keep an old value here, which does no harm because the caller reads neither
    // string when DialOK is false.
    RekvText.clear();
    DialOK = false;
    done_ = true;
    reject();
}

bool frmSelDial::eventFilter(QObject* watched, QEvent* e) {
    if (watched == List1 && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            OKButton_Click();
            // The key is consumed, so the same Enter does not go on to the list or to the default
            // button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void frmSelDial::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_F1: SkipOnError([] { ShowManual(); }); return;
        // Handled here rather than by QDialog, whose own Escape would reject the dialog without
        // resetting the globals.
        case Qt::Key_Escape: CancelButton_Click(); return;
        default: QDialog::keyPressEvent(e);
    }
}

void frmSelDial::closeEvent(QCloseEvent* e) {
    // Closing from the title bar counts as a cancel. After OK or Cancel the result is already
    // settled, and a close event must not wipe it.
    if (!done_) {
        RekvText.clear();
        DialOK = false;
    }
    QDialog::closeEvent(e);
}
