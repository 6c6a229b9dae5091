// The timetable print dialog: its controls, the choices loaded and stored, and "Печать" running the print form
// the choice names. The forms themselves are in printgrid, printlz, printprep and the rows prints.
#include "frmPrintZ.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/status.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/dayserial.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "platform/ui/updown.h"
#include "printgrid.h"
#include "printlz.h"
#include "printprep.h"
#include "printrows.h"
#include "printvalues.h"
#include "settings/frmOptions.h"
#include "shell/frmMain.h"

// Returns a reference to one shared table, built on first use, so an assignment through it
// replaces a form for every dialog. Each default calls choice() only when it runs, and so gets the
// values of that moment. The leading :: in the first one is needed because the member Print_LZ
// would otherwise hide the free function.
frmPrintZ::Forms& frmPrintZ::forms() {
    static Forms f{[](frmPrintZ& w) { ::Print_LZ(w.choice()); }, [](frmPrintZ& w) { Print_OsnTek(w.choice()); },
                   [](frmPrintZ& w) { Print_Prep(w.choice()); }, [](frmPrintZ& w) { Print_Osn(w.choice()); },
                   [](frmPrintZ& w) {
                       // A selection made for teachers or classrooms prints every group.
                       Print_TwoWeek(TwoWeekChoice(w.choice(), w.Op2[0]->isChecked()));
                   }};
    return f;
}

frmPrintZ::frmPrintZ(QWidget* parent) : ChildWindow(QStringLiteral("frmPrintZ"), parent) {
    setWindowTitle(QStringLiteral("Печать текущего расписания"));

    Frame1 = new QGroupBox(QStringLiteral("Печатать"), this);
    Метка2 = new QLabel(Frame1);
    DTPicker1 = new QDateEdit(Frame1);
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("ddd dd MMMM yyyy"));
    Op1[0] = new QRadioButton(QStringLiteral("Расписание"), Frame1);
    Op1[1] = new QRadioButton(QStringLiteral("Лист замен"), Frame1);

    Frame2 = new QGroupBox(QStringLiteral("Выводить по"), Frame1);
    auto* l2 = new QVBoxLayout(Frame2);
    const char* const kinds[3] = {"группам", "преподавателям", "аудиториям"};
    // Radio buttons exclude each other within one parent, so each set has its own frame as parent.
    // Placed directly in Frame1, these would switch off "Расписание" and "Лист замен".
    for (int i = 0; i < 3; ++i) l2->addWidget(Op2[i] = new QRadioButton(QString::fromUtf8(kinds[i]), Frame2));

    Frame4 = new QGroupBox(QStringLiteral("Период печати"), Frame1);
    auto* l4 = new QGridLayout(Frame4);
    const char* const periods[3] = {"день", "неделя", "дней:"};
    for (int i = 0; i < 3; ++i) l4->addWidget(Op3[i] = new QRadioButton(QString::fromUtf8(periods[i]), Frame4), i, 0);
    Text3 = new QLineEdit(QStringLiteral("6"), Frame4);
    Text3->setFixedWidth(36);
    UpDown3 = new QSpinBox(Frame4);
    // This range is also the rule for typed text: Command1_Click checks Text3 against the minimum
    // and maximum set here, so changing it changes both the check and its message.
    UpDown3->setRange(1, 31);
    UpDown3->setValue(6);
    UpDown3->setFixedWidth(40);
    auto* days = new QHBoxLayout;
    days->addWidget(Text3);
    days->addWidget(UpDown3);
    l4->addLayout(days, 3, 0);

    Frame5 = new QGroupBox(QStringLiteral("Даты по"), Frame1);
    auto* l5 = new QVBoxLayout(Frame5);
    l5->addWidget(Op4[0] = new QRadioButton(QStringLiteral("вертикали"), Frame5));
    l5->addWidget(Op4[1] = new QRadioButton(QStringLiteral("горизонтали"), Frame5));

    auto* l1 = new QGridLayout(Frame1);
    auto* dateRow = new QHBoxLayout;
    dateRow->addWidget(Метка2);
    dateRow->addWidget(DTPicker1, 1);
    l1->addLayout(dateRow, 0, 0, 1, 2);
    l1->addWidget(Op1[0], 1, 0, 1, 2);
    l1->addWidget(Frame2, 2, 0);
    l1->addWidget(Frame4, 2, 1, 2, 1, Qt::AlignTop);
    l1->addWidget(Frame5, 3, 0);
    l1->addWidget(Op1[1], 4, 0, 1, 2);

    Frame3 = new QGroupBox(QStringLiteral("Группы"), this);
    Выбор[0] = new QRadioButton(QStringLiteral("Все"), Frame3);
    Выбор[1] = new QRadioButton(QStringLiteral("Выбрать"), Frame3);
    cmdVib = new QPushButton(QStringLiteral("Выбрать..."), Frame3);
    lblVib = new QLabel(QStringLiteral("Все"), Frame3);
    lblVib->setFrameShape(QFrame::StyledPanel);
    lblVib->setFrameShadow(QFrame::Sunken);
    lblVib->setWordWrap(true);
    lblVib->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblVib->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Room for three lines of text plus 8 px, so a short selection such as "Все" does not shrink
    // the label to one line.
    lblVib->setMinimumHeight(3 * lblVib->fontMetrics().lineSpacing() + 8);
    auto* l3 = new QGridLayout(Frame3);
    l3->addWidget(Выбор[0], 0, 0);
    l3->addWidget(Выбор[1], 0, 1);
    l3->addWidget(cmdVib, 0, 2);
    l3->addWidget(lblVib, 1, 0, 1, 3);
    Выбор[0]->setChecked(true);
    cmdVib->setEnabled(false);

    Check1 = new QCheckBox(QStringLiteral("Запреты"), this);
    Ck2 = new QCheckBox(QStringLiteral("Печатать тип занятий"), this);

    Command1 = new QPushButton(QStringLiteral("Печать"), this);
    Command1->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    cmdApply = new QPushButton(QStringLiteral("Помощь"), this);
    Command2 = new QPushButton(QStringLiteral("Время..."), this);
    Command3 = new QPushButton(QStringLiteral("Параметры..."), this);
    Command4 = new QPushButton(QStringLiteral("С дробями"), this);

    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(Frame3);
    left->addWidget(Check1);
    left->addWidget(Ck2);
    left->addStretch();
    auto* right = new QVBoxLayout;
    for (QPushButton* b : {Command1, CancelButton, cmdApply}) right->addWidget(b);
    right->addSpacing(16);
    for (QPushButton* b : {Command2, Command3, Command4}) right->addWidget(b);
    right->addStretch();
    auto* all = new QHBoxLayout(this);
    all->addLayout(left, 1);
    all->addLayout(right);

    // The clicked signal comes from the user and not from setChecked. Code that sets a radio
    // button therefore has to call the matching handler itself, as Form_Load does.
    for (int i = 0; i < 2; ++i) {
        connect(Op1[i], &QRadioButton::clicked, this, [this, i] { Op1_Click(i); });
        connect(Выбор[i], &QRadioButton::clicked, this, [this, i] { Выбор_Click(i); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(Op2[i], &QRadioButton::clicked, this, [this, i] { Op2_Click(i); });
        connect(Op3[i], &QRadioButton::clicked, this, [this, i] { Op3_Click(i); });
    }
    ui::LinkArrowsToBox(UpDown3, Text3);
    // The number and date boxes carry their members' names, so that they can be told apart from outside the window.
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    Text3->setObjectName(QStringLiteral("Text3"));
    UpDown3->setObjectName(QStringLiteral("UpDown3"));
    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { DTPicker1_Change(); });
    connect(cmdVib, &QPushButton::clicked, this, [this] { cmdVib_Click(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { cmdApply_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });

    // Comes last, since it uses nearly every control made above and relies on the date signal
    // being connected.
    Form_Load();
}

// Zero and negative numbers count as the same timetable, the current one: -1 and 0 match, while 2
// and 3 are different versions and do not.
bool frmPrintZ::answersHandOver() const { return std::max(PrnIDR, 0) == std::max(RaspIDR, 0); }

void frmPrintZ::Form_Load() {
    // 1-2. The mode, fixed for the dialog's life.
    PrnIDR = RaspIDR;
    // PrnIDR has to be set before this, because mainMode() reads it, and so do Op2_Click and the
    // later steps that depend on the mode.
    const bool main = mainMode();
    if (!main) {
        Command4->hide();
        Frame5->show();
        Check1->hide();
    } else {
        Check1->setEnabled(true);
        Frame5->show();
        setWindowTitle(QStringLiteral("Печать основного расписания"));
        // The period, date and sheet choice are only hidden, not removed, so they still hold
        // values that choice() and Command1_Click read.
        for (QWidget* w : std::initializer_list<QWidget*>{Frame4, Op1[0], Op1[1], Метка2, DTPicker1}) w->hide();
        Frame1->setTitle(QStringLiteral("Печатать расписание"));
    }
    const PrintDialogSettings s = ReadPrintDialogSettings(main);
    if (main) Check1->setChecked(s.bans);
    // 3. Lesson types from the user's preference.
    Ck2->setChecked(ShowTipZ);
    // 4. Layout.
    Op4[s.horizontal ? 1 : 0]->setChecked(true);
    // 5. What to print.
    Op1[s.timetable ? 0 : 1]->setChecked(true);
    if (!s.timetable && PrnIDR == 0) EnableOptions(false);
    // 6. Kind.
    PrnTip = s.PrnTip;
    // PrnTip and the button order differ in the first two kinds: PrnTip 0 is teachers (button 1),
    // 1 is groups (button 0), and 2 is classrooms in both. Command1_Click applies the same swap
    // backwards, so the two must be changed together.
    const int op2 = PrnTip == 0 ? 1 : PrnTip == 1 ? 0 : 2;
    Op2[op2]->setChecked(true);
    // Called by hand to set the titles and the layout captions, which setChecked alone would leave
    // as they were built.
    Op2_Click(op2);
    // 7. Period.
    PrnPer = s.PrnPer;
    // The stored period is used directly as an index, so ReadPrintDialogSettings has to return 0,
    // 1 or 2.
    Op3[PrnPer]->setChecked(true);
    Op3_Click(PrnPer);
    EnableDays(PrnPer == 2);
    // 8. Date.
    SkipOnError([&] {
        const QDate d = WorkingDate();
        if (d.isValid()) DTPicker1->setDate(d);
    });
    // dateChanged is emitted only when the date really changes. This call fills the week label
    // even if the working date is invalid or equals the one already shown.
    DTPicker1_Change();
    // 9. No selection.
    PrnVibIDs.clear();
    PrnVibTip = 0;
    PrnVibKol = 0;
}

// Copies the dialog's state for a print form. The kind and period come from the fields, not from
// the radio buttons, so a caller must refresh PrnTip and PrnPer first; the date, days and check
// boxes are read from the controls at once.
PrintChoice frmPrintZ::choice() const {
    PrintChoice c;
    c.PrnIDR = PrnIDR;
    c.PrnTip = PrnTip;
    c.PrnPer = PrnPer;
    c.date = DTPicker1->date();
    c.days = Text3->text();
    // The box is hidden outside the main timetable, so its tick is ignored there.
    c.bans = mainMode() && Check1->isChecked();
    c.types = Ck2->isChecked();
    c.PrnVibTip = PrnVibTip;
    c.PrnVibKol = PrnVibKol;
    c.PrnVibIDs = PrnVibIDs;
    return c;
}

void frmPrintZ::EnableOptions(bool en) {
    for (QWidget* w : std::initializer_list<QWidget*>{Frame2, Op2[0], Op2[1], Op2[2], Op3[0], Op3[1], Op3[2], Выбор[0],
                                                      Выбор[1], Text3, UpDown3, Frame4, Frame3, lblVib})
        w->setEnabled(en);
    // Enabling the options must not enable this button while "Все" is chosen, hence the extra
    // test.
    cmdVib->setEnabled(en && !Выбор[0]->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{Frame5, Op4[0], Op4[1]}) w->setEnabled(en);
}

void frmPrintZ::EnableDays(bool en) {
    Text3->setEnabled(en);
    UpDown3->setEnabled(en);
}

void frmPrintZ::Op1_Click(int index) {
    if (PrnIDR == 0) EnableOptions(index == 0);
}

void frmPrintZ::Op3_Click(int index) { EnableDays(index == 2); }

void frmPrintZ::Выбор_Click(int index) { cmdVib->setEnabled(index == 1); }

void frmPrintZ::clearSelection() {
    lblVib->setText(QStringLiteral("Все"));
    VibText.clear();
    PrnVibIDs.clear();
    PrnVibTip = 0;
    PrnVibKol = 0;
}

void frmPrintZ::Op2_Click(int index) {
    Frame3->setTitle(index == 0   ? Term(QStringLiteral("Группы"))
                     : index == 1 ? Term(QStringLiteral("Преподаватели"))
                                  : QStringLiteral("Аудитории"));
    // The chosen keys belong to one kind of object and mean nothing in another list, so a change
    // of kind drops them. Clicking the kind already chosen keeps the selection.
    if (index != lastOp2_) clearSelection();
    if (mainMode()) {
        // In the main timetable the same two layout buttons get a second meaning for teachers, a
        // general or an individual report. Both meanings are read from Op4[1] and stored as
        // s.horizontal.
        const bool teachers = index == 1;
        Frame5->setTitle(teachers ? QStringLiteral("Отчет") : QStringLiteral("Даты по"));
        Op4[0]->setText(teachers ? QStringLiteral("общий") : QStringLiteral("вертикали"));
        Op4[1]->setText(teachers ? QStringLiteral("индивидуальный") : QStringLiteral("горизонтали"));
    } else {
        // For the current timetable the captions stay, and the layout choice is greyed for
        // teachers instead.
        for (QWidget* w : std::initializer_list<QWidget*>{Frame5, Op4[0], Op4[1]}) w->setEnabled(index != 1);
    }
    lastOp2_ = index;
}

void frmPrintZ::DTPicker1_Change() {
    const int week = NomNed(DTPicker1->date());
    Метка2->setText(QString::number(week));
    Метка2->setToolTip(QStringLiteral("Неделя: ") + QString::number(week));
    SkipOnError([&] { HoliLabel(Метка2, DTPicker1, false); });
}

void frmPrintZ::cmdVib_Click() {
    // This is the button's index, with groups 0 and teachers 1. It is not PrnTip, which has these
    // two the other way round.
    const int kind = Op2[0]->isChecked() ? 0 : Op2[1]->isChecked() ? 1 : 2;
    bool link = false;
    SkipOnError([&] { SetVibNom(PrnVibTip, PrnVibKol, PrnVibIDs, lblVib, kind, false, link, 0); });
}

// The common path of all the dialog's prints. The form is called with the dialog itself, so it
// sees the fields as the caller left them; a caller that changes one for the run may restore it
// afterwards.
void frmPrintZ::runForm(const std::function<void(frmPrintZ&)>& form) {
    if (!form) return;
    // A print of every teacher or group of a large institution takes seconds: the window is painted as it goes. While
    // it runs neither this dialog nor any other window takes a command. The dialog is not disabled for that: a
    // disabled window gives up the keyboard, and the window manager would hand it, and the front, to the board
    // behind once the print's message closes.
    // «Отмена» would close the dialog, which no click does while the print runs (nor does it stop the print): the
    // button is not offered meanwhile, rather than taking a click that does nothing.
    CancelButton->setEnabled(false);
    // It has a name so that it lives to the end of the function; an unnamed object would be
    // destroyed at once, before the form runs.
    const LongCommand busy;
    SkipOnError([&] { form(*this); });
    // A click made on the way and not yet delivered finds the button still greyed, not the dialog's «Отмена».
    LongCommand::TurnNow();
    CancelButton->setEnabled(true);
}

// Checks the days, refreshes PrnTip and PrnPer, stores the settings and then runs one form. The
// order matters, because the form reads those fields through choice(). The toolbar's bPrint_click
// and the Enter key come here too.
void frmPrintZ::Command1_Click() {
    // A number of days the arrows do not offer (a word, none, past a month) would print a period turned round or
    // longer than the arrows allow: it is refused aloud, and the keyboard goes back to the box.
    if (Op3[2]->isChecked() && Text3->isEnabled() && !Text3->isHidden()) {
        bool number = false;
        // toInt reports failure for blank text or a word, and the range test catches the rest: " 7
        // " passes as 7, while 0 and 32 are refused.
        const int days = Text3->text().trimmed().toInt(&number);
        if (!number || days < UpDown3->minimum() || days > UpDown3->maximum()) {
            ui::MsgBox(QStringLiteral("Число дней должно быть числом от %1 до %2.")
                           .arg(UpDown3->minimum())
                           .arg(UpDown3->maximum()),
                       ui::vbExclamation);
            Text3->setFocus(Qt::OtherFocusReason);
            Text3->selectAll();
            return;
        }
    }
    // Made only after the number check, so a refused count returns without starting it; it lasts
    // until the print is over.
    const PrintStatusScope print;
    // 1-2.
    PrnTip = Op2[0]->isChecked() ? 1 : Op2[1]->isChecked() ? 0 : 2;
    // Both fields are read again from the buttons because Op2_Click and Op3_Click do not store
    // them, and Command4_Click may have left PrnTip at groups.
    PrnPer = Op3[0]->isChecked() ? 0 : Op3[1]->isChecked() ? 1 : 2;
    // 3.
    PrintDialogSettings s;
    s.timetable = Op1[0]->isChecked();
    s.horizontal = Op4[1]->isChecked();
    s.PrnTip = PrnTip;
    s.PrnPer = PrnPer;
    s.bans = mainMode() && Check1->isChecked();
    // Stored before the print starts, so the choices are kept whatever the form does. The first
    // argument keeps to the mode that Form_Load passed when reading.
    SkipOnError([&] { WritePrintDialogSettings(mainMode(), s); });
    // 4. "Все" prints every object; the chosen set stays for "Выбрать".
    const bool all = Выбор[0]->isChecked();
    const int savedTip = PrnVibTip;
    // Only the level is zeroed, while the count and keys stay. A set at level 2 with three keys is
    // printed as 0, everything, and goes back to 2 after the switch.
    if (all) PrnVibTip = 0;
    // 5.
    switch (DispatchPrint(mainMode(), s.timetable, PrnTip, s.horizontal)) {
        case PrintForm::LZ: runForm(forms().LZ); break;
        // This form is not in the table of forms() and cannot be replaced there, but it still goes
        // through runForm for the same handling of clicks during a print.
        case PrintForm::Grid: runForm([](frmPrintZ& w) { Print_Grid(w.choice()); }); break;
        case PrintForm::OsnTek: runForm(forms().OsnTek); break;
        case PrintForm::Prep: runForm(forms().Prep); break;
        case PrintForm::Osn: runForm(forms().Osn); break;
    }
    // 6.
    if (all) PrnVibTip = savedTip;
}

// Runs the sheet directly, without checking the number of days, storing the settings or reading
// the buttons into PrnTip and PrnPer.
void frmPrintZ::Print_LZ() { runForm(forms().LZ); }

void frmPrintZ::Command2_Click() {
    // Does nothing when there is no main window.
    if (frmMain* main = frmMain::instance()) main->mnuSpravohnikTime_Click();
}

void frmPrintZ::Command3_Click() {
    SkipOnError([] { ShowOptions(QStringLiteral("frmPrintZ"), 4); });
}

void frmPrintZ::Command4_Click() {
    // The two-week form is always of groups, and the dialog keeps that kind afterwards.
    PrnTip = 1;
    // Bypasses Command1_Click, so the settings are not stored and "Все" does not zero PrnVibTip
    // for this form.
    runForm(forms().TwoWeek);
}

void frmPrintZ::cmdApply_Click() { ShowManual(); }

void frmPrintZ::CancelButton_Click() {
    // Inside the main window the dialog sits in a subwindow frame, and closing that frame takes
    // the dialog with it. Without one, the dialog closes itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frmPrintZ::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        ShowManual();
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Escape) {
        CancelButton_Click();
        e->accept();
        return;
    }
    // Arrives here only if the focused control has not used the key itself. It then prints exactly
    // as the button does, including the check of the days.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        Command1_Click();
        e->accept();
        return;
    }
    ChildWindow::keyPressEvent(e);
}

void frmPrintZ::showEvent(QShowEvent* e) {
    ChildWindow::showEvent(e);
    // Placing is done once, so a window the user has moved stays where it is when shown again. The
    // flag is set only after the subwindow and its area are found, so a show before that leaves
    // the placing for a later one.
    if (placed_) return;
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || !sub->mdiArea()) return;
    placed_ = true;
    // Its own size, centred in the main window's work area.
    sub->adjustSize();
    sub->setFixedSize(sub->sizeHint());
    // Subwindow positions count from the viewport's corner, so only its size matters here.
    const QRect area = sub->mdiArea()->viewport()->rect();
    // An area 1000 wide and a window of 400 give x = 300. In an area of 300 the result would be
    // -50, and the limit of 0 keeps the left edge in view; the height works the same way.
    sub->move(std::max(0, (area.width() - sub->width()) / 2), std::max(0, (area.height() - sub->height()) / 2));
}

void InstallPrint() {
    // The function given here builds a new dialog when called, and its constructor runs Form_Load,
    // so RaspIDR must already name the wanted timetable by then.
    RegisterChildWindow(QStringLiteral("frmPrintZ"), [] { return new frmPrintZ; });
}
