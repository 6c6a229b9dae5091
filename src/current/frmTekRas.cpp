// The current-timetable window: its project, active flag, start week and period, its buttons and progress bar. The
// commands it starts (the checks, the questions, the copy and the deletion) are in tekrasp.cpp.
#include "frmTekRas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "current/tekrasp.h"
#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/keyboardback.h"
#include "platform/ui/questions.h"
#include "platform/ui/ui.h"
#include "platform/ui/updown.h"
#include "platform/ui/windows.h"

namespace {
QPointer<frmTekRas> g_window;

}  // namespace

frmTekRas::frmTekRas(QWidget* parent) : QWidget(parent, ui::OwnedWindowFlags()) {
    setWindowTitle(QStringLiteral("Текущее расписание"));
    setObjectName(QStringLiteral("frmTekRas"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto* projectFrame = new QGroupBox(QStringLiteral("Проект основного расписания"), this);
    Cm1 = new QComboBox(projectFrame);
    Command4 = new QPushButton(QStringLiteral("Проекты"), projectFrame);
    Check1 = new QCheckBox(QStringLiteral("Действует"), projectFrame);
    Label1 = new QLabel(QStringLiteral("Начать с недели: "), projectFrame);
    Text11 = new QLineEdit(QStringLiteral("1"), projectFrame);
    UpDown8 = new QSpinBox(projectFrame);
    UpDown8->setRange(1, 4);
    UpDown8->setFixedWidth(40);
    auto* pl = new QGridLayout(projectFrame);
    pl->addWidget(Cm1, 0, 0, 1, 3);
    pl->addWidget(Command4, 0, 3);
    pl->addWidget(Check1, 1, 0);
    pl->addWidget(Label1, 1, 1);
    auto* weekBox = new QHBoxLayout;
    weekBox->addWidget(Text11);
    weekBox->addWidget(UpDown8);
    pl->addLayout(weekBox, 1, 2);

    auto* periodFrame = new QGroupBox(QStringLiteral("Текущее расписание"), this);
    auto* gl = new QGridLayout(periodFrame);
    gl->addWidget(new QLabel(QStringLiteral("Период: с"), periodFrame), 0, 0);
    gl->addWidget(new QLabel(QStringLiteral("по"), periodFrame), 0, 2);
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = new QDateEdit(periodFrame);
        DTPicker1[i]->setCalendarPopup(true);
        DTPicker1[i]->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        gl->addWidget(DTPicker1[i], 0, 1 + 2 * i);
    }
    Command1[0] = new QPushButton(QStringLiteral("Создать текущее расписание"), periodFrame);
    Command1[1] = new QPushButton(QStringLiteral("Удалить текущее расписание"), periodFrame);
    gl->addWidget(Command1[0], 1, 0, 1, 2);
    gl->addWidget(Command1[1], 1, 2, 1, 2);
    PBar1 = new QProgressBar(periodFrame);
    PBar1->setTextVisible(false);
    gl->addWidget(PBar1, 2, 0, 1, 4);

    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Комманда2);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* main = new QVBoxLayout(this);
    main->addWidget(projectFrame);
    main->addWidget(periodFrame);
    main->addLayout(buttons);
    // A fixed size, as the window was designed (6135 x 4865 twips).
    setFixedSize(409, 324);

    ui::LinkArrowsToBox(UpDown8, Text11);
    // The number and date boxes carry their members' names, so that they can be told apart from outside the window.
    Text11->setObjectName(QStringLiteral("Text11"));
    UpDown8->setObjectName(QStringLiteral("UpDown8"));
    DTPicker1[0]->setObjectName(QStringLiteral("DTPicker1_0"));
    DTPicker1[1]->setObjectName(QStringLiteral("DTPicker1_1"));
    connect(Cm1, &QComboBox::activated, this, [this](int) { Cm1_Click(); });
    connect(Command4, &QPushButton::clicked, this, [] {
        TipSpr = 16;
        if (openProjects) openProjects();
    });
    connect(Command1[0], &QPushButton::clicked, this, [this] { Command1_Click(0); });
    connect(Command1[1], &QPushButton::clicked, this, [this] { Command1_Click(1); });
    connect(Комманда2, &QPushButton::clicked, this, [] { ShowManual(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);

    PBar1->setValue(0);
    Form_Activate();
}

frmTekRas* frmTekRas::Open(QWidget* parent) {
    if (!g_window) g_window = new frmTekRas(parent);
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

bool frmTekRas::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && ui::TurnedTo()) Form_Activate();
    return QWidget::event(e);
}

void frmTekRas::keyPressEvent(QKeyEvent* e) {
    if (!TakeManualAndEscapeKeys(e, CancelButton)) QWidget::keyPressEvent(e);
}

void frmTekRas::Form_Activate() {
    try {
        int v = rsRasp ? static_cast<int>(vb::Val0(rsRasp->value(QStringLiteral("VEROS")))) : 0;
        if (v == 0) v = 1;
        if (ChooseProject(Cm1, v)) Cm1_Click();
    } catch (...) {
        LogPassedError();
    }
    const bool weeks = KolNed != 1;
    Text11->setEnabled(weeks);
    UpDown8->setEnabled(weeks);
    Label1->setEnabled(weeks);
}

void frmTekRas::Cm1_Click() {
    if (ComboIndex(Cm1) < 0) return;
    project_ = Cm1->currentData().toInt();
    if (project_ == 0) project_ = 1;
    QDate start(2001, 1, 1), end(2200, 1, 1);
    try {
        auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM SPRASP WHERE ((SPRASP.IDR)=?);"), dao::dbOpenSnapshot,
                                    {project_});
        if (!rs->Eof()) {
            start = vb::DayDate(rs->value(QStringLiteral("DAT1")));
            end = vb::DayDate(rs->value(QStringLiteral("DAT2")));
            Text11->setText(QString::number(static_cast<int>(vb::Val0(rs->value(QStringLiteral("FW")))) + 1));
            Check1->setChecked(rs->value(QStringLiteral("DEY")).toBool());
        }
    } catch (...) {
        LogPassedError();
    }
    if (!end.isValid() || end.year() < 2000) end = QDate(2270, 1, 1);
    if (start.isValid()) DTPicker1[0]->setDate(start);
    DTPicker1[1]->setDate(end);
    UpDown8->setMaximum(std::max(KolNed, 1));
}

void frmTekRas::progress(int value, int maximum) {
    PBar1->setMaximum(std::max(maximum, 1));
    PBar1->setValue(std::min(value, PBar1->maximum()));
}

void frmTekRas::Command1_Click(int index) {
    // The creation takes the start week as OK takes it: a refused week creates nothing and offers no compaction.
    if (index == 0 && ComboIndex(Cm1) >= 0 && !startWeekTaken()) return;
    // The four buttons are off while the command runs; afterwards the keyboard is back on the button pressed.
    ui::ControlsOffWhileRunning running({Command1[0], Command1[1], OKButton, CancelButton}, OKButton);
    auto report = [this](int v, int m) { progress(v, m); };
    bool diskFull = false;
    bool changed = false;
    if (index == 0) {
        if (ComboIndex(Cm1) < 0) {
            ui::MsgBox(QStringLiteral("Выберите проект основного расписания из списка, после чего повторите операцию."),
                       ui::vbExclamation);
        } else {
            TekRaspRequest r;
            r.project = project_;
            r.startWeek = vb::Val(Text11->text());
            r.from = DTPicker1[0]->date();
            r.to = DTPicker1[1]->date();
            r.progress = report;
            r.weekOffset = [this] { StoreWeekOffset(); };
            r.tickActive = [this] { Check1->setChecked(true); };
            r.openProjects = [] {
                TipSpr = 16;
                if (openProjects) openProjects();
            };
            changed = CreateTekRaspForPeriod(r, &diskFull);
        }
    } else {
        changed = DelTekRasp(DTPicker1[0]->date(), DTPicker1[1]->date(), report, &diskFull);
    }
    running.done();
    // The boards open behind the window show the lessons the command wrote or took away, not the ones they held.
    if (changed && refreshBoards) SkipOnError(refreshBoards);
    // Compaction writes a whole copy of the file beside it: a disk that had no room for the command has none for it.
    if (diskFull) return;
    if (ui::MsgBox(QStringLiteral("Для стабильной работы приложения рекомендуем вам выполнить сжатие базы данных. Это "
                                  "займетне много времени.\n\nВыполнить сейчас?"),
                   ui::vbYesNo + ui::vbQuestion) == ui::vbYes &&
        compactDatabase)
        compactDatabase();
}

void frmTekRas::StoreWeekOffset() {
    ::StoreWeekOffset(vb::Val(Text11->text()), DTPicker1[0]->date(), DTPicker1[1]->date());
}

bool frmTekRas::startWeekTaken() {
    // The start week typed into its box is kept to the arrows' range: a week past the cycle would be stored as an
    // offset no week of the main timetable has, and a word or a week before the first would make no week at all.
    // The window stays open with the keyboard in the box.
    if (!Text11->isEnabled()) return true;
    bool number = false;
    const int week = Text11->text().trimmed().toInt(&number);
    if (number && week >= UpDown8->minimum() && week <= UpDown8->maximum()) return true;
    if (number && week > UpDown8->maximum())
        WarnStartWeekPastCycle();
    else
        ui::MsgBox(QStringLiteral("Номер начальной недели должен быть числом от 1 до %1.").arg(UpDown8->maximum()),
                   ui::vbExclamation);
    Text11->setFocus(Qt::OtherFocusReason);
    Text11->selectAll();
    return false;
}

void frmTekRas::OKButton_Click() {
    if (!startWeekTaken()) return;
    StoreInSettingsRow(QStringLiteral("VEROS"), project_);
    try {
        const bool stored = vb::Val0(GetFieldValue(QStringLiteral("SELECT DEY FROM SPRASP WHERE ((SPRASP.IDR)=?);"),
                                                   QStringLiteral("DEY"), {project_})) != 0;
        if (Check1->isChecked() && !stored) {
            int other = 0;
            if (!FindActiveProject(project_, other)) {
                WarnActiveProjectOverlap(other);
                Check1->setChecked(false);
            }
        }
        DB->Execute(QStringLiteral("UPDATE SPRASP SET SPRASP.FW = ?, SPRASP.DEY = ? WHERE ((SPRASP.IDR)=?);"),
                    {static_cast<int>(vb::Val(Text11->text())) - 1, Check1->isChecked(), project_});
    } catch (...) {
        LogPassedError();
    }
    StoreWeekOffset();
    close();
}
