// The main-timetable window: its controls, kept view, keys, the project and group choice, and the commands that
// run a builder or a deletion as the engines' host. The engines are in builder.cpp, oldbuilder.cpp and delosn.cpp.
#include "planner/frmOsnRasp.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "current/calc.h"
#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/settingvalues.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "planner/builder.h"
#include "planner/delosn.h"
#include "planner/oldbuilder.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/keyboardback.h"
#include "platform/ui/questions.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "settings/frmOptions.h"
#include "shell/frmEditTech.h"
#include "shell/frmMain.h"

namespace {
QPointer<frmOsnRasp> g_window;

// The window as it was designed: 6165 × 7815 twips.
constexpr int kWidth = 411, kHeight = 521;

// A setting of the settings row, read afresh so that a change made in the settings dialog counts at once.
bool raspFlag(const char* field) {
    const std::unique_ptr<dao::Recordset> row =
        DB->OpenRecordset(QStringLiteral("SELECT * FROM RASP;"), dao::dbOpenSnapshot);
    return !row->Eof() && SettingsRowFlag(field, false, row.get());
}
}  // namespace

frmOsnRasp::frmOsnRasp(QWidget* parent) : QWidget(parent, ui::OwnedWindowFlags()) {
    setWindowTitle(QStringLiteral("Основное расписание"));
    setObjectName(QStringLiteral("frmOsnRasp"));
    setAttribute(Qt::WA_DeleteOnClose);

    Label1 = new QLabel(QStringLiteral("Проект основного расписания:"), this);
    Cm1 = new QComboBox(this);
    Command2 = new QPushButton(QStringLiteral("&Проекты"), this);

    // Every button and option has a letter of its own in this window (Alt and the underlined letter); the two
    // captions "Выбрать" and the four beginning with "О" or "П" take a later letter.
    Frame1 = new QGroupBox(QStringLiteral("Группы"), this);
    Выбор[0] = new QRadioButton(QStringLiteral("&Все"), Frame1);
    Выбор[1] = new QRadioButton(QStringLiteral("Вы&брать"), Frame1);
    Выбор[0]->setChecked(true);
    cmdVib = new QPushButton(QStringLiteral("Выб&рать..."), Frame1);
    cmdVib->setEnabled(false);
    rtb1 = new QPlainTextEdit(Frame1);
    rtb1->setPlainText(QStringLiteral("Все\n"));
    rtb1->setFixedHeight(48);
    // The box shows the chosen scope: Tab goes on to the next control, as it does from every other box here.
    rtb1->setTabChangesFocus(true);
    auto* fl = new QGridLayout(Frame1);
    fl->addWidget(Выбор[0], 0, 0);
    fl->addWidget(Выбор[1], 0, 1);
    fl->addWidget(cmdVib, 0, 2);
    fl->addWidget(rtb1, 1, 0, 1, 3);

    auto* commands = new QGroupBox(this);
    Command1[0] = new QPushButton(QStringLiteral("&Составить основное расписание"), commands);
    Command1[1] = new QPushButton(QStringLiteral("&Досоставить основное расписание"), commands);
    Command1[2] = new QPushButton(QStringLiteral("&Удалить основное расписание"), commands);
    Text2 = new QPlainTextEdit(commands);
    Text2->setReadOnly(true);
    // A protocol line is a sentence: it wraps at the box's width, so it reads whole on a small screen.
    Text2->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Command4 = new QPushButton(QStringLiteral("&Открыть протокол"), commands);
    Command3 = new QPushButton(QStringLiteral("&Не назначено"), commands);
    auto* cl = new QVBoxLayout(commands);
    for (QPushButton* b : Command1) cl->addWidget(b);
    cl->addWidget(Text2, 1);
    auto* protocolButtons = new QHBoxLayout;
    protocolButtons->addWidget(Command4);
    protocolButtons->addWidget(Command3);
    cl->addLayout(protocolButtons);

    Options = new QPushButton(QStringLiteral("Пара&метры..."), this);
    Комманда2 = new QPushButton(QStringLiteral("Помо&щь"), this);
    OKButton = new QPushButton(QStringLiteral("O&K"), this);
    CancelButton = new QPushButton(QStringLiteral("О&тмена"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Options);
    buttons->addWidget(Комманда2);
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);

    auto* project = new QHBoxLayout;
    project->addWidget(Cm1, 1);
    project->addWidget(Command2);
    auto* main = new QVBoxLayout(this);
    main->addWidget(Label1);
    main->addLayout(project);
    main->addWidget(Frame1);
    main->addWidget(commands, 1);
    main->addLayout(buttons);
    // A fixed size; fonts wider than the designed ones widen it rather than cut a caption.
    setFixedSize(sizeHint().expandedTo(QSize(kWidth, kHeight)));

    connect(Cm1, &QComboBox::activated, this, [this](int) { Cm1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] {
        TipSpr = 16;
        if (openProjects) {
            stepAside();
            openProjects();
        }
    });
    for (int i = 0; i < 2; ++i) connect(Выбор[i], &QRadioButton::clicked, this, [this, i] { Выбор_Click(i); });
    connect(cmdVib, &QPushButton::clicked, this, [this] { cmdVib_Click(); });
    for (int i = 0; i < 3; ++i) connect(Command1[i], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] {
        if (openUnassigned) {
            stepAside();
            openUnassigned();
        }
    });
    connect(Options, &QPushButton::clicked, this, [this] { Options_Click(); });
    connect(Комманда2, &QPushButton::clicked, this, [] { ShowManual(); });
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, &QWidget::close);

    Form_Load();
    Form_Activate();
}

frmOsnRasp::~frmOsnRasp() = default;

// A window manager keeps a window above the one it belongs to (and minimizes them together), so what the builder opens
// inside the main window would stay behind it: the builder leaves the main window's ownership, staying where it is as
// a window of its own, until its command (Операции → Основное расписание) brings it back. The main window still
// closes it when the program ends.
void frmOsnRasp::stepAside() {
    if (!parentWidget()) return;
    const QRect frame = geometry();
    setParent(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setGeometry(frame);
    show();
}

frmOsnRasp* frmOsnRasp::Open(QWidget* parent) {
    if (!g_window) g_window = new frmOsnRasp(parent);
    if (parent && g_window->parentWidget() != parent) {
        // Back from stepping aside: it belongs to the main window again, where it stood.
        const QRect frame = g_window->geometry();
        g_window->setParent(parent, ui::OwnedWindowFlags());
        g_window->setGeometry(frame);
    }
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    return g_window;
}

frmOsnRasp* frmOsnRasp::openInstance() { return g_window; }

namespace {

// A scope as the window's kept state holds it, and back.
QVariantMap scopeState(const planner::Scope& scope) {
    QVariantList ids;
    for (qint32 id : scope.ScopeIDs) ids << id;
    return {{QStringLiteral("kind"), scope.ScopeKind},
            {QStringLiteral("count"), scope.ScopeCount},
            {QStringLiteral("ids"), ids}};
}

planner::Scope scopeFrom(const QVariantMap& state) {
    planner::Scope scope;
    scope.ScopeKind = state.value(QStringLiteral("kind")).toInt();
    scope.ScopeCount = state.value(QStringLiteral("count")).toInt();
    for (const QVariant& id : state.value(QStringLiteral("ids")).toList()) scope.ScopeIDs << id.toInt();
    return scope;
}

}  // namespace

QVariantMap frmOsnRasp::viewState() const {
    QVariantMap state{{QStringLiteral("project"), voss},
                      {QStringLiteral("chosenGroups"), Выбор[1]->isChecked()},
                      {QStringLiteral("scope"), scopeState(scope_)},
                      {QStringLiteral("chosen"), scopeState(chosen_)},
                      {QStringLiteral("scopeText"), rtb1->toPlainText()},
                      {QStringLiteral("protocol"), protocol_},
                      {QStringLiteral("protocolShown"), Text2->toPlainText()}};
    // The text window goes with this window, its parent.
    if (const frmEditTech* t = frmEditTech::openInstance(); t && t->isVisible() && t->parentWidget() == this) {
        state[QStringLiteral("textWindow")] = t->geometry();
        state[QStringLiteral("textWindowText")] = t->Text2->toPlainText();
        state[QStringLiteral("textWindowMode")] = t->mode;
        state[QStringLiteral("textWindowChanged")] = t->changed;
    }
    return state;
}

void frmOsnRasp::restoreView(const QVariantMap& state) {
    if (state.isEmpty()) return;
    voss = state.value(QStringLiteral("project")).toInt();
    Form_Activate();
    const bool chosen = state.value(QStringLiteral("chosenGroups")).toBool();
    Выбор[chosen ? 1 : 0]->setChecked(true);
    cmdVib->setEnabled(chosen);
    scope_ = scopeFrom(state.value(QStringLiteral("scope")).toMap());
    chosen_ = scopeFrom(state.value(QStringLiteral("chosen")).toMap());
    rtb1->setPlainText(state.value(QStringLiteral("scopeText")).toString());
    protocol_ = state.value(QStringLiteral("protocol")).toString();
    Text2->setPlainText(state.value(QStringLiteral("protocolShown")).toString());
    if (!state.contains(QStringLiteral("textWindow"))) return;
    frmEditTech* t = frmEditTech::Open(this, state.value(QStringLiteral("textWindowText")).toString(),
                                       state.value(QStringLiteral("textWindowMode")).toInt());
    t->setGeometry(state.value(QStringLiteral("textWindow")).toRect());
    t->changed = state.value(QStringLiteral("textWindowChanged")).toBool();
}

bool frmOsnRasp::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !busy_ && ui::TurnedTo()) Form_Activate();
    return QWidget::event(e);
}

void frmOsnRasp::keyPressEvent(QKeyEvent* e) {
    if (!TakeManualAndEscapeKeys(e, CancelButton)) QWidget::keyPressEvent(e);
}

void frmOsnRasp::closeEvent(QCloseEvent* e) {
    // A run or a deletion finishes inside its handler before the window may go.
    if (busy_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}

void frmOsnRasp::Form_Load() {
    protocol_.clear();
    Text2->clear();
    Frame1->setTitle(Term(QStringLiteral("Группы")));
    voss = GetVeros();
    scope_ = planner::Scope{};
}

void frmOsnRasp::Form_Activate() {
    try {
        if (ChooseProject(Cm1, voss)) Cm1_Click();
    } catch (...) {
        LogPassedError();
    }
}

void frmOsnRasp::Cm1_Click() { voss = ComboIndex(Cm1) < 0 ? 1 : std::max<qint32>(Cm1->currentData().toInt(), 0); }

void frmOsnRasp::Выбор_Click(int index) {
    Выбор[index]->setChecked(true);
    cmdVib->setEnabled(index == 1);
    if (index == 0) {
        scope_.ScopeKind = 0;
        scope_.ScopeCount = 0;
    } else {
        // The chooser's last results as this window's chooser gave them: the program-wide ones may be another
        // window's choice (the timesheet's teachers), whose keys would be taken for groups here.
        scope_.ScopeKind = chosen_.ScopeKind;
        scope_.ScopeCount = chosen_.ScopeCount;
        scope_.ScopeIDs = chosen_.ScopeIDs;
    }
}

void frmOsnRasp::cmdVib_Click() {
    int kind = scope_.ScopeKind;
    qint32 count = scope_.ScopeCount;
    QList<qint32> ids = scope_.ScopeIDs;
    bool link = false;
    SetVibNom(kind, count, ids, nullptr, 0, false, link, 0);
    if (DialOK) {
        scope_.ScopeKind = kind;
        scope_.ScopeCount = count;
        scope_.ScopeIDs = ids;
        chosen_ = scope_;
        rtb1->setPlainText(VibText);
    }
    setFixedSize(size());
}

QString frmOsnRasp::scopeText() const {
    switch (scope_.ScopeKind) {
        case 0: return QStringLiteral("по всем группам");
        case 1: return QStringLiteral("по специальностям: ") + rtb1->toPlainText();
        case 2: return QStringLiteral("по группам: ") + rtb1->toPlainText();
        default: return {};
    }
}

bool frmOsnRasp::locked() const {
    if (!raspFlag("LockOR")) return false;
    ui::MsgBox(QStringLiteral("Операции с основным расписанием запрещены. Снимите флажок в окне: \"Сервис, "
                              "Параметры\", чтобы разрешить их."),
               ui::vbExclamation);
    return true;
}

void frmOsnRasp::setBusy(bool busy) {
    busy_ = busy;
    if (busy)
        running_ = std::make_shared<ui::ControlsOffWhileRunning>(
            std::initializer_list<QWidget*>{Cm1, Command2, Frame1, Command1[0], Command1[1], Command1[2], Command4,
                                            Command3, Options, Комманда2, OKButton, CancelButton},
            OKButton);
    else
        running_.reset();
}

void frmOsnRasp::Command1_Click(int index) {
    if (Выбор[0]->isChecked()) {
        scope_.ScopeKind = 0;
        scope_.ScopeCount = 0;
    }
    if (locked()) return;
    if (ComboIndex(Cm1) < 0) {
        ui::MsgBox(QStringLiteral("Не выбран проект расписания. Добавьте в справочнике проектов новый проект, выберите "
                                  "его в списке проектов в этом окне, после чего повторите операцию. (расписание не "
                                  "составлено)"),
                   ui::vbExclamation);
        return;
    }
    const int project = Cm1->currentData().toInt();
    if (project < 1) {
        ui::MsgBox(QStringLiteral("Неверный номер проекта расписания (он дожен быть больше 0). Добавьте в справочнике "
                                  "проектов новый проект, выберите его в списке проектов в этом окне, после чего "
                                  "повторите операцию. (расписание не составлено)"),
                   ui::vbExclamation);
        return;
    }
    // The project is in use from here on, whatever the user answers next.
    StoreInSettingsRow(QStringLiteral("VEROS"), project);
    protocol_.clear();
    Text2->clear();
    const QString projectText = Cm1->currentText();
    setBusy(true);
    bool diskFull = false;
    if (index == 2) {
        diskFull = AskDelOsnRasp(projectText);
    } else {
        const int no = ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2;
        bool go = true;
        if (index == 1) {
            go = ui::MsgBox(QStringLiteral("Досоставить основное расписание в проекте: \"") + projectText +
                                QStringLiteral("\" ") + scopeText() +
                                QStringLiteral("?\n(Все назначенные ранее занятия останутся на своих местах)"),
                            no) == ui::vbYes;
        } else {
            const double lessons = vb::Val0(GetFieldValue(
                QStringLiteral("SELECT Count(UROKI.ID) AS [Count-ID] From UROKI WHERE (((UROKI.IDR)=?) AND "
                               "((UROKI.ZP)=False));"),
                QStringLiteral("Count-ID"), {project}));
            if (lessons > 0)
                go = ui::MsgBox(
                         QStringLiteral("Проект основного расписания: \"") + projectText +
                             QStringLiteral("\" уже существует. Если Вы нажмете \"Да\", то основное расписание ") +
                             scopeText() +
                             QStringLiteral(" будет полностью удалено и заменено на новое. Составить основное "
                                            "расписание?"),
                         no) == ui::vbYes;
        }
        if (!go) {
            setBusy(false);
            return;
        }
        const planner::RunEnd end = raspFlag("NewRaspMetod") ? s3(index, project) : s3_old(index, project);
        diskFull = end == planner::RunEnd::DiskFull;
    }
    setBusy(false);
    // Compaction writes a whole copy of the file beside it: a disk that had no room for the command has none for it.
    if (diskFull) return;
    if (ui::MsgBox(QStringLiteral("Для стабильной работы приложения рекомендуем вам выполнить сжатие базы данных. Это "
                                  "займет немного времени.\n\nВыполнить сейчас?"),
                   ui::vbYesNo + ui::vbQuestion) == ui::vbYes &&
        compactDatabase)
        compactDatabase();
}

void frmOsnRasp::AddProtocolLine(const QString& line, int useTerm) {
    const QString text = useTerm != 0 ? Term(line) : line;
    protocol_ += text + QStringLiteral("\r\n");
    Text2->appendPlainText(text);
    Text2->verticalScrollBar()->setValue(Text2->verticalScrollBar()->maximum());
    OsnProtokol = protocol_;
    // The run does not return to the message loop until it ends: the line shows now.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

planner::RunEnd frmOsnRasp::s3(int DoSost, int VerOsR) { return planner::s3(DoSost, VerOsR, scope_, *this); }

planner::RunEnd frmOsnRasp::s3_old(int DoSost, int VerOsR) { return planner::s3_old(DoSost, VerOsR, scope_, *this); }

bool frmOsnRasp::AskDelOsnRasp(const QString& project) {
    return planner::AskDelOsnRasp(project, voss, scope_, scopeText());
}

int frmOsnRasp::DelOsnRasp(int bansAnswer, bool automatic, bool byHand) {
    return planner::DelOsnRasp(voss, bansAnswer, automatic, byHand, scope_);
}

void frmOsnRasp::Command4_Click() { frmEditTech::Open(this, protocol_, frmEditTech::kTextViewer); }

void frmOsnRasp::Options_Click() {
    OptCaller = QStringLiteral("frmOsnRasp");
    ShowOptions(OptCaller, 2);
}

void frmOsnRasp::OKButton_Click() {
    if (locked()) return;
    if (ComboIndex(Cm1) >= 0) StoreInSettingsRow(QStringLiteral("VEROS"), std::max(Cm1->currentData().toInt(), 0));
    CalcNazna(GetVeros(), 0);
    close();
}

void InstallPlanner() {
    frmMain::setWindowOpener(QStringLiteral("frmOsnRasp"), [] { frmOsnRasp::Open(frmMain::instance()); });
    // A window the builder opens inside the main window comes in front of the builder with the main window.
    frmOsnRasp::openProjects = [] {
        if (frmMain* main = frmMain::instance()) {
            main->LoadNewSpr();
            main->raise();
            main->activateWindow();
        }
    };
    frmOsnRasp::openUnassigned = [] {
        if (frmMain* main = frmMain::instance()) {
            TipLV = 4;
            main->LoadNewLV();
            main->raise();
            main->activateWindow();
        }
    };
    frmOsnRasp::compactDatabase = [] {
        if (frmMain* main = frmMain::instance()) main->mnuToolsAcc_Click();
    };
}
