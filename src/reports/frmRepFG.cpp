// The "Учет часов за месяц" dialog: its controls, kept choice of groups, keys and the print button. The print
// itself is in repfg.cpp; the parts it shares with the timesheet dialog are in reportdialog.cpp.
#include "frmRepFG.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/openers.h"
#include "data/status.h"
#include "data/utils.h"
#include "monthsettings.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/ui/keyboardback.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "repfg.h"
#include "reportdialog.h"

namespace {
// Qt clears this pointer when the window is deleted on close, so the next Open builds a new window
// instead of using a dead one.
QPointer<frmRepFG> g_window;
}

frmRepFG::frmRepFG(QWidget* parent) : QWidget(parent, ui::OwnedWindowFlags()) {
    setWindowTitle(QStringLiteral("Учет часов за месяц"));
    setObjectName(QStringLiteral("frmRepFG"));
    setAttribute(Qt::WA_DeleteOnClose);

    FrameMonth = new QGroupBox(QStringLiteral("Выберите месяц и год расчета"), this);
    Cm1 = new QComboBox(FrameMonth);
    reportdialog::MakeYearBox(FrameMonth, Text1, UD1);
    auto* ml = new QHBoxLayout(FrameMonth);
    ml->addWidget(Cm1, 1);
    ml->addWidget(Text1);
    ml->addWidget(UD1);
    ml->setSpacing(2);

    FrameGroups = reportdialog::MakeChoiceBox(this, QStringLiteral("Группы"), Выбор, cmdVib, rtb1);
    QHBoxLayout* buttons = reportdialog::MakeButtons(this, Комманда2, bPrint, bCancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(FrameMonth);
    main->addWidget(FrameGroups);
    main->addLayout(buttons);
    // The window keeps its designed size (4125 x 4085 twips), grown only where its texts need more room.
    const QSize designed(275, 272);
    // The larger of each dimension wins: a size hint of 300 x 250 gives 300 x 272.
    setFixedSize(designed.expandedTo(sizeHint()));

    // The index is captured by value because the loop variable is gone by the time a button is
    // clicked. Qt does not emit clicked for setChecked, so code that checks a button that way has
    // to set cmdVib's state itself.
    for (int i = 0; i < 2; ++i) connect(Выбор[i], &QRadioButton::clicked, this, [this, i] { Выбор_Click(i); });
    connect(cmdVib, &QPushButton::clicked, this, [this] { cmdVib_Click(); });
    connect(bPrint, &QPushButton::clicked, this, [this] { bPrint_Click(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });

    // Runs last because it fills the month and year controls and retitles FrameGroups, which must
    // exist by then.
    Form_Load();
}

frmRepFG* frmRepFG::Open(QWidget* parent) {
    // The parent counts only when the window is created; a later call brings the open window
    // forward and ignores its argument.
    if (!g_window) g_window = new frmRepFG(parent);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

void frmRepFG::Form_Load() {
    reportdialog::RestoreMonthAndYear(Cm1, Text1, UD1);
    VibTipG = 0;
    VibKolG = 0;
    VibIDsG.clear();
    FrameGroups->setTitle(Term(FrameGroups->title()));
}

// Only the button's state changes here; the keys already chosen stay until a print with "Все"
// checked resets the mode and count.
void frmRepFG::Выбор_Click(int index) { cmdVib->setEnabled(index != 0); }

QVariantMap frmRepFG::viewState() const { return reportdialog::ChoiceViewState(this, VibTipG, VibKolG, VibIDsG); }

void frmRepFG::restoreView(const QVariantMap& state) {
    reportdialog::RestoreChoiceView(this, state, VibTipG, VibKolG, VibIDsG, Выбор[1], cmdVib);
}

void frmRepFG::cmdVib_Click() { reportdialog::ChooseInto(VibTipG, VibKolG, VibIDsG, 0, rtb1); }

void frmRepFG::bPrint_Click() {
    const PrintStatusScope print;
    // This reset comes before the month and year checks, so it holds even when the print is then
    // refused.
    if (Выбор[0]->isChecked()) {
        VibTipG = 0;
        VibTip = 0;
        VibKol = 0;
    }
    // A combo box without a selection has index -1, and its empty data would reach the print as
    // month 0.
    if (Cm1->currentIndex() < 0) {
        ui::MsgBox(QStringLiteral("Выберите месяц."), ui::vbCritical);
        return;
    }
    if (!reportdialog::YearGiven(Text1)) return;
    // The window takes no input while it prints; afterwards the keyboard is back where it was.
    const ui::ControlsOffWhileRunning running({this}, bPrint);
    repfg::Print(Cm1->currentData().toInt(), Cm1->currentText(), Text1->text(),
                 ChooserSelection{VibTipG, VibKolG, VibIDsG});
}

// The month is saved as its position in the list, not as the month number that the print takes
// from the item's data; no selection (-1) is saved as 0. Each setting has its own SkipOnError, so
// a failure in one does not keep the other from being tried.
void frmRepFG::bCancel_Click() {
    SkipOnError([&] {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Tabel_M"),
                              QString::number(std::max(Cm1->currentIndex(), 0)));
    });
    SkipOnError([&] {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("Tabel_Y"),
                              QString::number(qint64(vb::Val(Text1->text()))));
    });
    // Closing also deletes the window, through WA_DeleteOnClose, so the controls must be read
    // before this call.
    close();
}

// Keys that HandleKey does not take go on to QWidget, which keeps Qt's default handling for them.
void frmRepFG::keyPressEvent(QKeyEvent* e) {
    if (!reportdialog::HandleKey(
            e, [this] { bCancel_Click(); }, [this] { bPrint_Click(); }))
        QWidget::keyPressEvent(e);
}
