#include "frmTabel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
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
#include "data/utils.h"
#include "frmRepFG.h"
#include "monthsettings.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"
#include "shell/frmMain.h"
#include "tabelprint.h"
#include "updown.h"

namespace {

QPointer<frmTabel> g_window;

const QString kUser = QStringLiteral("User");

// The date text the window keeps in Tabel_Date.
QString dateText(const QDate& d) { return d.toString(QStringLiteral("dd.MM.yyyy")); }

}  // namespace

frmTabel::frmTabel(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Табель учета использования рабочего времени"));
    setAttribute(Qt::WA_DeleteOnClose);

    FrameShablon = new QGroupBox(QStringLiteral("Выберите шаблон "), this);
    Combo1 = new QComboBox(FrameShablon);
    (new QVBoxLayout(FrameShablon))->addWidget(Combo1);

    FrameDate = new QGroupBox(QStringLiteral("Выберите дату для расчета"), this);
    DT1 = new QDateEdit(FrameDate);
    DT1->setCalendarPopup(true);
    DT1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    Cm1 = new QComboBox(FrameDate);
    Text1 = new QLineEdit(FrameDate);
    Text1->setMaximumWidth(70);
    UD1 = new UpDown(FrameDate);
    UD1->setRange(1999, 2050);
    auto* dl = new QHBoxLayout(FrameDate);
    dl->addWidget(DT1);
    dl->addWidget(Cm1, 1);
    dl->addWidget(Text1);
    dl->addWidget(UD1);
    dl->setSpacing(2);

    FramePrep = new QGroupBox(QStringLiteral("Преподаватели"), this);
    Выбор[0] = new QRadioButton(QStringLiteral("Все"), FramePrep);
    Выбор[1] = new QRadioButton(QStringLiteral("Выбрать"), FramePrep);
    Выбор[0]->setChecked(true);
    cmdVib = new QPushButton(QStringLiteral("Выбрать..."), FramePrep);
    cmdVib->setEnabled(false);
    rtb1 = new QPlainTextEdit(QStringLiteral("Все"), FramePrep);
    rtb1->setReadOnly(true);
    rtb1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    rtb1->setFixedHeight(70);
    auto* pl = new QGridLayout(FramePrep);
    pl->addWidget(Выбор[0], 0, 0);
    pl->addWidget(Выбор[1], 1, 0);
    pl->addWidget(cmdVib, 1, 1);
    pl->addWidget(rtb1, 2, 0, 1, 2);

    PBar1 = new QProgressBar(this);
    PBar1->setTextVisible(false);
    PBar1->setFixedHeight(12);

    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    bPrint = new QPushButton(QStringLiteral("Печать"), this);
    bCancel = new QPushButton(QStringLiteral("Отмена"), this);
    bPrint->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Комманда2);
    buttons->addStretch();
    buttons->addWidget(bPrint);
    buttons->addWidget(bCancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(FrameShablon);
    main->addWidget(FrameDate);
    main->addWidget(FramePrep);
    main->addWidget(PBar1);
    main->addLayout(buttons);
    setMinimumWidth(340);

    connect(Combo1, &QComboBox::activated, this, [this](int) { Combo1_Click(); });
    connect(UD1, &QSpinBox::valueChanged, this, [this](int v) { Text1->setText(QString::number(v)); });
    connect(Text1, &QLineEdit::textEdited, this, [this](const QString& t) { FollowYear(UD1, t); });
    for (int i = 0; i < 2; ++i) connect(Выбор[i], &QRadioButton::clicked, this, [this, i] { Выбор_Click(i); });
    connect(cmdVib, &QPushButton::clicked, this, [this] { cmdVib_Click(); });
    connect(bPrint, &QPushButton::clicked, this, [this] { bPrint_Click(); });
    connect(bCancel, &QPushButton::clicked, this, [this] { bCancel_Click(); });
    connect(Комманда2, &QPushButton::clicked, this, [] { ShowManual(); });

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
    SkipOnError([&] { FillList(Combo1, 122); });
    SkipOnError([&] {
        const int layout = monthsettings::Number(QStringLiteral("Tabel_Shablon"), 0);
        const int index = Combo1->findData(layout);
        Combo1->setCurrentIndex(index >= 0 ? index : 0);
    });
    SkipOnError([&] { monthsettings::FillMonths(Cm1); });
    SkipOnError([&] { Cm1->setCurrentIndex(monthsettings::MonthIndex()); });
    SkipOnError([&] {
        const int year = monthsettings::Year();
        Text1->setText(QString::number(year));
        const QSignalBlocker quiet(UD1);
        UD1->setValue(year);
    });
    SkipOnError([&] {
        const QString stored = settings::GetSetting(kUser, QStringLiteral("Tabel_Date"));
        const QDate d = QDate::fromString(stored, QStringLiteral("dd.MM.yyyy"));
        DT1->setDate(d.isValid() ? d : monthsettings::Today());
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

void frmTabel::cmdVib_Click() {
    bool link = false;
    SetVibNom(TabVibTip, TabVibKol, TabVibIDs, nullptr, 1, false, link, 0);
    if (DialOK) rtb1->setPlainText(VibText);
}

void frmTabel::bPrint_Click() {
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
    // The progress bar moves per teacher; the window takes no input until the print is done.
    setEnabled(false);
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
    setEnabled(true);
}

void frmTabel::bCancel_Click() { close(); }

void frmTabel::Form_Unload() {
    // The date, the month and the year are all kept, whichever layout was printed last.
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("Tabel_Date"), dateText(DT1->date())); });
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("Tabel_M"), QString::number(Cm1->currentIndex())); });
    SkipOnError([&] { settings::SaveSetting(kUser, QStringLiteral("Tabel_Y"), Text1->text()); });
}

void frmTabel::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_F1:
            ShowManual();
            e->accept();
            return;
        case Qt::Key_Escape:
            bCancel_Click();
            e->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            bPrint_Click();
            e->accept();
            return;
        default: QWidget::keyPressEvent(e);
    }
}

void frmTabel::closeEvent(QCloseEvent* e) {
    Form_Unload();
    e->accept();
}

void InstallReports() {
    frmMain::setWindowOpener(QStringLiteral("frmTabel"), [] { frmTabel::Open(frmMain::instance()); });
    frmMain::setWindowOpener(QStringLiteral("frmRepFG"), [] { frmRepFG::Open(frmMain::instance()); });
}
