// The timesheet dialog: its controls, the layout and period it keeps, the teachers' choice and the print with its
// progress; and the main window's openers of both report dialogs. The sheets are written in tabelprint.cpp.
#include "frmTabel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/lists.h"
#include "data/openers.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "frmRepFG.h"
#include "monthsettings.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/ui/keyboardback.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "reportdialog.h"
#include "shell/frmMain.h"
#include "tabelprint.h"

namespace {

QPointer<frmTabel> g_window;

const QString kUser = QStringLiteral("User");

// The date text the window keeps in Tabel_Date.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

}  // namespace

frmTabel::frmTabel(QWidget* parent) : QWidget(parent, ui::OwnedWindowFlags()) {
    setWindowTitle(QStringLiteral("Табель учета использования рабочего времени"));
    setObjectName(QStringLiteral("frmTabel"));
    setAttribute(Qt::WA_DeleteOnClose);

    FrameShablon = new QGroupBox(QStringLiteral("Выберите шаблон "), this);
    Combo1 = new QComboBox(FrameShablon);
    (new QVBoxLayout(FrameShablon))->addWidget(Combo1);

    FrameDate = new QGroupBox(QStringLiteral("Выберите дату для расчета"), this);
    DT1 = new QDateEdit(FrameDate);
    DT1->setCalendarPopup(true);
    DT1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Cm1 = new QComboBox(FrameDate);
    reportdialog::MakeYearBox(FrameDate, Text1, UD1);
    auto* dl = new QHBoxLayout(FrameDate);
    dl->addWidget(DT1);
    dl->addWidget(Cm1, 1);
    dl->addWidget(Text1);
    dl->addWidget(UD1);
    dl->setSpacing(2);

    FramePrep = reportdialog::MakeChoiceBox(this, QStringLiteral("Преподаватели"), Выбор, cmdVib, rtb1);

    PBar1 = new QProgressBar(this);
    PBar1->setTextVisible(false);
    PBar1->setFixedHeight(12);

    QHBoxLayout* buttons = reportdialog::MakeButtons(this, Комманда2, bPrint, bCancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(FrameShablon);
    main->addWidget(FrameDate);
    main->addWidget(FramePrep);
    main->addWidget(PBar1);
    main->addLayout(buttons);
    // The caption is long; the window is as wide as its title bar needs to show it whole.
    setMinimumWidth(std::max(340, reportdialog::TitleWidth(this)));

    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    for (int i = 0; i < 2; ++i) connect(Выбор[i], &QRadioButton::clicked, this, [this, i] { Выбор_Click(i); });
    connect(cmdVib, &QPushButton::clicked, this, [this] { cmdVib_Click(); });
    connect(bPrint, &QPushButton::clicked, this, [this] { bPrint_Click(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });

    Form_Load();
}

frmTabel::~frmTabel() { Form_Unload(); }

frmTabel* frmTabel::Open(QWidget* parent) {
    if (!g_window) g_window = new frmTabel(parent);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

void frmTabel::Form_Load() {
    SkipOnError([&] { FillList(Combo1, ListTimesheetForms); });
    SkipOnError([&] {
        const int layout = monthsettings::Number(QStringLiteral("Tabel_Shablon"), 0);
        const int index = Combo1->findData(layout);
        Combo1->setCurrentIndex(index >= 0 ? index : 0);
    });
    reportdialog::RestoreMonthAndYear(Cm1, Text1, UD1);
    SkipOnError([&] {
        DT1->setDate(DateSetting(kUser, QStringLiteral("Tabel_Date"), monthsettings::Today()));
    });
    TabVibTip = 0;
    TabVibKol = 0;
    TabVibIDs.clear();
    Combo1_Click();
    FramePrep->setTitle(Term(FramePrep->title()));
}

void frmTabel::Combo1_Click() {
    const bool t13 = Combo1->currentIndex() == 0;
    DT1->setVisible(t13);
    Cm1->setVisible(!t13);
    Text1->setVisible(!t13);
    UD1->setVisible(!t13);
}

void frmTabel::Выбор_Click(int index) { cmdVib->setEnabled(index != 0); }

QVariantMap frmTabel::viewState() const { return reportdialog::ChoiceViewState(this, TabVibTip, TabVibKol, TabVibIDs); }

void frmTabel::restoreView(const QVariantMap& state) {
    reportdialog::RestoreChoiceView(this, state, TabVibTip, TabVibKol, TabVibIDs, Выбор[1], cmdVib);
}

void frmTabel::cmdVib_Click() { reportdialog::ChooseInto(TabVibTip, TabVibKol, TabVibIDs, 1, rtb1); }

void frmTabel::bPrint_Click() {
    const PrintStatusScope print;
    if (Combo1->currentIndex() < 0) {
        Combo1->setCurrentIndex(0);
        Combo1_Click();
    }
    settings::SaveSetting(kUser, QStringLiteral("Tabel_Shablon"), Combo1->currentData().toString());
    const int layout = monthsettings::Number(QStringLiteral("Tabel_Shablon"), 0);
    if (layout == 1) {
        if (Cm1->currentIndex() < 0) {
            ui::MsgBox(QStringLiteral("Выберите месяц."), ui::vbCritical);
            return;
        }
        if (!reportdialog::YearGiven(Text1)) return;
        settings::SaveSetting(kUser, QStringLiteral("Tabel_M"), QString::number(Cm1->currentIndex()));
        settings::SaveSetting(kUser, QStringLiteral("Tabel_Y"), Text1->text());
    } else {
        settings::SaveSetting(kUser, QStringLiteral("Tabel_Date"), dateText(DT1->date()));
    }
    if (Выбор[0]->isChecked()) {
        VibTip = 0;
        VibKol = 0;
        TabVibTip = 0;
    }
    const ChooserSelection who{TabVibTip, TabVibKol, TabVibIDs};
    // The progress bar moves per teacher; the window takes no input until the print is done, and afterwards the
    // keyboard is back where it was.
    ui::ControlsOffWhileRunning running({this}, bPrint);
    PBar1->setValue(0);
    const tabel::Progress progress = [this](int done, int total) {
        PBar1->setMaximum(std::max(total, 1));
        PBar1->setValue(done);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    if (layout == 1) {
        const int year = int(vb::Val(Text1->text()));
        const QDate first(year, Cm1->currentData().toInt(), 1);
        // A year box that does not hold a year gives no period to print.
        if (first.isValid() && year > 0) tabel::PrintOKUD(tabel::CalendarMonth(first.month(), year), who, progress);
    } else {
        tabel::PrintT13(tabel::MonthFrom(DT1->date()), who, progress);
    }
    PBar1->setValue(0);
    running.done();
}

void frmTabel::bCancel_Click() {
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("Tabel_Date"), dateText(DT1->date())); });
    close();
}

void frmTabel::Form_Unload() {
    // The layout printed last decides, not the one shown now: after a print of form Т-13 (or before any print)
    // a close keeps the month and the year as they stand, after a print of another layout it keeps the date.
    // The period that print used was stored by the print itself.
    int layout = 0;
    SkipOnError([&] { layout = monthsettings::Number(QStringLiteral("Tabel_Shablon"), 0); });
    if (layout != 0) {
        SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("Tabel_Date"), dateText(DT1->date())); });
    } else {
        SkipOnError(
            [&] { settings::SaveSetting(kUser, QStringLiteral("Tabel_M"), QString::number(Cm1->currentIndex())); });
        SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("Tabel_Y"), Text1->text()); });
    }
}

void frmTabel::keyPressEvent(QKeyEvent* e) {
    if (!reportdialog::HandleKey(
            e, [this] { bCancel_Click(); }, [this] { bPrint_Click(); }))
        QWidget::keyPressEvent(e);
}

void frmTabel::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

void InstallReports() {
    frmMain::setWindowOpener(QStringLiteral("frmTabel"), [] { frmTabel::Open(frmMain::instance()); });
    frmMain::setWindowOpener(QStringLiteral("frmRepFG"), [] { frmRepFG::Open(frmMain::instance()); });
}
