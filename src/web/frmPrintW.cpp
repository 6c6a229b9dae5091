// The publishing window: its controls, the stored choices, the working date with its week and delayed store, and
// "Начать" handing the choices to a run with the window as its view. The run itself is in webrun.cpp.
#include "frmPrintW.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

#include "current/calc.h"
#include "data/globals.h"
#include "data/longcommand.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "settings/frmOptions.h"
#include "shell/frmMain.h"
#include "webrun.h"

namespace {

const QString kUser = QStringLiteral("User");

QString user(const QString& key, const QString& def) { return settings::GetSetting(kUser, key, def); }

// Twips of the stored layout in pixels.
int px(int twips) { return twips / 15; }

}  // namespace

frmPrintW::frmPrintW(QWidget* parent) : ChildWindow(QStringLiteral("frmPrintW"), parent) {
    setWindowTitle(QStringLiteral("Публикация веб-страниц"));

    DTPicker1 = new QDateEdit(this);
    DTPicker1->setCalendarPopup(true);
    DTPicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DTPicker1->setMinimumDate(QDate(1899, 12, 30));
    DTPicker1->setGeometry(8, 8, 120, 24);
    Метка2[0] = new QLabel(this);
    Метка2[0]->setGeometry(136, 8, 60, 24);

    Frame4 = new QGroupBox(QStringLiteral("Публиковать расписание"), this);
    Frame4->setGeometry(8, 38, 379, 86);
    const char* const sections[6] = {"списки", "основное", "текущее", "на день", "выполнение", "журналы"};
    for (int i = 0; i < 6; ++i) {
        Check1[i] = new QCheckBox(QString::fromUtf8(sections[i]), Frame4);
        Check1[i]->setGeometry(i < 3 ? 12 : 192, 22 + (i % 3) * 20, 170, 18);
    }
    Check1[6] = new QCheckBox(QStringLiteral("открывать страницу"), this);
    Check1[6]->setGeometry(8, 132, 176, 20);
    Command3 = new QPushButton(QStringLiteral("Параметры..."), this);
    Command3->setGeometry(190, 129, 96, 26);
    Command2 = new QPushButton(QStringLiteral("Время..."), this);
    Command2->setGeometry(291, 129, 96, 26);

    Label1 = new QLabel(QStringLiteral("Папка веб-сайта:"), this);
    Label1->setGeometry(8, 165, 120, 20);
    Text1 = new QLineEdit(this);
    Text1->setGeometry(130, 163, 257, 24);

    Frame1 = new QGroupBox(QStringLiteral("Дополнительные свойства"), this);
    Frame1->setGeometry(8, 193, 379, 80);
    Label2 = new QLabel(QStringLiteral("Кодировка файла:"), Frame1);
    Label2->setGeometry(12, 14, 124, 22);
    Cm2 = new QComboBox(Frame1);
    Cm2->addItems({QStringLiteral("Windows-1251"), QStringLiteral("UTF-8")});
    Cm2->setToolTip(QStringLiteral("По умолчанию используется кодировка Windows-1251"));
    Cm2->setGeometry(140, 14, 150, 22);
    Chk3[0] = new QCheckBox(QStringLiteral("Выводить время занятий в расписание"), Frame1);
    Chk3[0]->setGeometry(12, 36, 355, 20);

    Text2 = new QPlainTextEdit(this);
    Text2->setReadOnly(true);
    PBar1 = new QProgressBar(this);
    PBar1->setTextVisible(false);
    Command1 = new QPushButton(QStringLiteral("Начать"), this);
    Command1->setDefault(true);
    cmdApply = new QPushButton(QStringLiteral("Помощь"), this);
    CancelButton = new QPushButton(QStringLiteral("Отмена"), this);
    Text2->setGeometry(8, 0, 379, 150);
    PBar1->setGeometry(8, 0, 379, 14);
    Command1->setGeometry(8, 0, 100, 28);
    cmdApply->setGeometry(147, 0, 100, 28);
    CancelButton->setGeometry(287, 0, 100, 28);

    Timer1 = new QTimer(this);
    Timer1->setInterval(1800);
    Timer1->setSingleShot(true);

    Form_Load();
    Form_Resize();

    connect(DTPicker1, &QDateEdit::dateChanged, this, [this] { DTPicker1_Change(); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(cmdApply, &QPushButton::clicked, this, [] { ShowManual(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
}

void frmPrintW::Form_Load() {
    SkipOnError([&] {
        const QString folder = user(QStringLiteral("www_path"), QStringLiteral("www"));
        Text1->setText(folder.trimmed().isEmpty() ? QStringLiteral("www") : folder);
    });
    SkipOnError([&] {
        if (Cm2->count() > 0) Cm2->setCurrentIndex(IntSetting(kUser, QStringLiteral("www_Cm2"), 0, 0, Cm2->count() - 1));
    });
    SkipOnError([&] { SetBoxValue(Chk3[0], BoxSetting(kUser, QStringLiteral("www_chk3"), 0)); });
    // The lesson type's box stands 855 twips from the frame's top, as wide and high as the lesson-times box.
    Chk3[1] = new QCheckBox(QStringLiteral("Тип занятий"), Frame1);
    Chk3[1]->setGeometry(Chk3[0]->x(), px(855), Chk3[0]->width(), Chk3[0]->height());
    SkipOnError([&] { SetBoxValue(Chk3[1], BoxSetting(kUser, QStringLiteral("www_chk3.1"), 0)); });
    SkipOnError([&] {
        // An empty column is day 0.
        WorkDate = WorkingDate(QDate(1899, 12, 30));
        DTPicker1->setDate(WorkDate);
    });
    SkipOnError([&] { showWeek(); });
    const QString pub = web::PubChecks(FlagSetting(kUser, QStringLiteral("www_pub"), QStringLiteral("1111110")));
    for (int i = 0; i < 7; ++i) SkipOnError([&] { SetBoxValue(Check1[i], pub.mid(i, 1)); });
}

void frmPrintW::Form_Resize() {
    Frame1->resize(Frame1->width(), Chk3[1]->y() + Chk3[1]->height() + px(50));
    Text2->move(Text2->x(), Frame1->y() + Frame1->height() + px(50));
    PBar1->move(PBar1->x(), Text2->y() + Text2->height());
    for (QPushButton* b : {Command1, cmdApply, CancelButton}) b->move(b->x(), PBar1->y() + PBar1->height() + 4);
    // The window keeps one size.
    setFixedSize(395, CancelButton->y() + CancelButton->height() + 8);
}

void frmPrintW::showWeek() {
    const QString week = QString::number(NomNed(WorkDate, false));
    Метка2[0]->setText(week);
    Метка2[0]->setToolTip(QStringLiteral("Неделя: ") + week);
}

void frmPrintW::DTPicker1_Change() {
    if (DTPicker1->date() == WorkDate) return;
    WorkDate = DTPicker1->date();
    SkipOnError([&] { showWeek(); });
    Timer1->stop();
    Timer1->start();
}

void frmPrintW::Timer1_Timer() {
    Timer1->stop();
    StoreInSettingsRow(QStringLiteral("DATR"), QDateTime(WorkDate, QTime(0, 0)));
    // The main window's status bar shows the working date just stored.
    SkipOnError([] {
        if (frmMain* main = frmMain::instance()) main->ShowWorkingDate();
    });
    repaint();
    SkipOnError([] { CalcItogi(0, 0, 0); });
}

void frmPrintW::takeDateChange() {
    // Digits still being typed into the date box become its date when the box gives up the keyboard.
    if (DTPicker1->hasFocus()) Command1->setFocus(Qt::OtherFocusReason);
    if (Timer1->isActive()) Timer1_Timer();
}

void frmPrintW::closeEvent(QCloseEvent* event) {
    // The window and its timer go: a date changed just before is stored now or never.
    takeDateChange();
    ChildWindow::closeEvent(event);
}

void frmPrintW::AddLog(const QString& line) {
    log_ += line + QStringLiteral("\r\n");
    Text2->setPlainText(QString(log_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    Text2->verticalScrollBar()->setValue(Text2->verticalScrollBar()->maximum());
    Text2->repaint();
}

void frmPrintW::Command1_Click() {
    // The run publishes the box's date: that date is the working date from now on, not one stored a little later
    // or, with the window closed before the timer, never.
    takeDateChange();
    log_.clear();
    Text2->clear();
    if (Text1->text().trimmed().isEmpty()) Text1->setText(QStringLiteral("www"));
    web::RunChoices choices;
    choices.folderText = Text1->text();
    choices.encoding = Cm2->currentIndex();
    choices.lessonTimes = BoxValue(Chk3[0]);
    choices.showTypes = BoxValue(Chk3[1]);
    for (int i = 0; i < 7; ++i) choices.checks[i] = BoxValue(Check1[i]);
    choices.workDate = DTPicker1->date();
    web::RunView view;
    view.addLog = [this](const QString& line) { AddLog(line); };
    view.progress = [this](int value, int maximum) {
        PBar1->setMaximum(maximum);
        PBar1->setValue(value);
    };
    // A run over a large institution takes many seconds: at its progress points the event loop turns (a page takes
    // well under a millisecond, so a few times a second), the window is painted and «Отмена» answers; nothing else
    // takes the user's input, so the date cannot change inside the run.
    LongCommand busy;
    busy_ = &busy;
    view.repaint = [&busy] { busy.turn(); };
    view.stoppable = [this, &busy] { busy.allowStop(CancelButton); };
    view.stopAsked = [&busy] { return busy.stopAsked(); };
    view.unstoppable = [this] { CancelButton->setEnabled(false); };
    bool stopped = false;
    {
        web::WebRun run(choices, std::move(view));
        run.Command1_Click();
        stopped = run.Stopped;
    }
    // A click on the greyed button made on the way and not yet delivered finds it still greyed: no click outlives the
    // run to close the window later.
    LongCommand::TurnNow();
    busy_ = nullptr;
    CancelButton->setEnabled(true);
    // «Отмена» clicked inside the run and heard: the run has stopped, and the window closes as the button says. A run
    // that went on to its end keeps the window, whatever was clicked on the way.
    if (stopped) CancelButton_Click();
}

void frmPrintW::CancelButton_Click() {
    // Inside a run the window stays until the run has stopped; past the point the run can stop at, the button is
    // not offered, and nothing asks it to.
    if (busy_) {
        if (CancelButton->isEnabled()) busy_->askStop();
        return;
    }
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
}

void frmPrintW::Command2_Click() {
    if (frmMain* main = frmMain::instance()) main->mnuSpravohnikTime_Click();
}

void frmPrintW::Command3_Click() { ShowOptions(QStringLiteral("frmPrintW"), 5); }

void frmPrintW::showEvent(QShowEvent* event) {
    // Inside the main window: a fixed frame without minimize and maximize buttons, first shown in the middle
    // of the main window's work area.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->setWindowFlags(Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint);
        if (!placed_ && sub->mdiArea()) {
            placed_ = true;
            sub->adjustSize();
            const QRect area = sub->mdiArea()->viewport()->rect();
            sub->move(std::max(0, area.center().x() - sub->width() / 2),
                      std::max(0, area.center().y() - sub->height() / 2));
        }
    }
    ChildWindow::showEvent(event);
}

void frmPrintW::keyPressEvent(QKeyEvent* event) {
    if (!TakeManualAndEscapeKeys(event)) ChildWindow::keyPressEvent(event);
}

void InstallWeb() {
    RegisterChildWindow(QStringLiteral("frmPrintW"), [] { return new frmPrintW; });
}
