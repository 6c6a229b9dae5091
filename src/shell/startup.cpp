// Start-up: the terminology, the settings file's problems told, the command line, then password, splash, database
// step and main window in turn. The database step lives above this library and is installed through a hook here.
#include "startup.h"

#include <QApplication>
#include <QDateTime>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

#include "data/diskfull.h"
#include "data/globals.h"
#include "data/settingvalues.h"
#include "data/status.h"
#include "data/utils.h"
#include "frmLogin.h"
#include "frmMain.h"
#include "frmSplash.h"
#include "password.h"
#include "platform/compat/heapwarm.h"
#include "platform/compat/vb.h"
#include "platform/compat/vberror.h"
#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "platform/shell/shell.h"
#include "platform/ui/afterpaint.h"
#include "platform/ui/ui.h"

namespace {

DatabaseStep g_databaseStep;
// The letters the main window and its first board draw, in the fonts they draw them in (the window's, the board's
// smaller cell font, bold, the menus' and the child windows' titles), drawn once where nobody sees them: the fonts
// are found and the letters rendered while the splash waits anyway, not in the first board's load and paint.
void WarmGlyphs() {
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const QString text = QStringLiteral("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя"
                                        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.,:;-()/«»№ ");
    const QFont base = QApplication::font();
    QFont cell = base;
    cell.setPointSizeF(std::max(6.0, cell.pointSizeF() * 0.85));
    QFont bold = base;
    bold.setBold(true);
    for (const QFont& f :
         {base, cell, bold, QApplication::font("QMenuBar"), QApplication::font("QMdiSubWindowTitleBar")}) {
        p.setFont(f);
        p.drawText(0, 40, text);
    }
}

// The memory the database step and the main window's first paint take on a college's file.
constexpr std::size_t kStartHeapBytes = 6 * 1024 * 1024;
// How long the start's settings wait at most for the main window's first paint.
constexpr int kSettingsWaitForPaintMs = 2000;
std::function<void()> g_afterFirstPaint;
std::function<void()> g_prepare, g_dropPrepared;
void (*g_stepHook)(const char*) = nullptr;

void fillTerminology() {
    const char* const letters[3] = {"П", "Г", "А"};
    const char* const names[3] = {"Преподаватель", "Группа", "Аудитория"};
    const char* const datives[3] = {"преподавателям", "группам", "аудиториям"};
    for (int kind = 0; kind < 3; ++kind) {
        TermLetter[kind] = QString::fromUtf8(letters[kind]);
        TermName[kind] = QString::fromUtf8(names[kind]);
        TermDative[kind] = QString::fromUtf8(datives[kind]);
    }
    const qint32 palette[8] = {0xFF0000, 0x008200, 0xCE009C, 0x000084, 0x31CF00, 0x0065FF, 0x9C00CE, 0xAACC00};
    for (int i = 0; i < 8; ++i) Colors[i] = palette[i];
}

// From the splash on, an unexpected error is shown and start-up goes on with its next step.
template <typename F>
void guarded(F&& f) {
    try {
        f();
    } catch (const vb::RuntimeError& e) {
        ui::MsgBox(CaughtErrorText({e.number(), e.description()}, QStringLiteral("Изменения не сохранены."),
                                   QStringLiteral("Произошла непредвиденная ошибка. ") + QString::number(e.number()) +
                                       QStringLiteral(" ") + e.description()),
                   ui::vbOKOnly);
    } catch (const std::exception& e) {
        ui::MsgBox(QStringLiteral("Произошла непредвиденная ошибка. 0 ") + QString::fromUtf8(e.what()), ui::vbOKOnly);
    }
}

// A settings file the program cannot use is told in the usage log at once, and, when the run's settings will not be
// kept, once in the status line: before the main window there is none, so the start tells it after the window.
QString g_notKept;
bool g_mainShown = false;

void tellSettingsProblem(const QString& path, const QString& why, bool kept) {
    WriteLog(QStringLiteral("Файл настроек ") + path + QStringLiteral(": ") + why +
             (kept ? QStringLiteral(", взяты значения по умолчанию")
                   : QStringLiteral(", взяты значения по умолчанию, настройки этого сеанса не будут сохранены")));
    if (kept) return;
    const QString text =
        QStringLiteral("Настройки не будут сохранены в этот раз: ") + why + QStringLiteral(" (") + path + u')';
    if (g_mainShown)
        SetStatusText(text);
    else
        g_notKept = text;
}

}  // namespace

void setDatabaseStep(DatabaseStep step) { g_databaseStep = std::move(step); }

void setAfterFirstPaintStep(std::function<void()> step) { g_afterFirstPaint = std::move(step); }

void setSplashPreparation(std::function<void()> prepare, std::function<void()> drop) {
    g_prepare = std::move(prepare);
    g_dropPrepared = std::move(drop);
}

void setStartupStepHook(void (*hook)(const char* step)) { g_stepHook = hook; }

void TellStartupStep(const char* step) {
    if (g_stepHook) g_stepHook(step);
}

bool Main(const QStringList& /*arguments*/) {
    // The settings start-up writes reach the file together, once the main window is open and the program waits
    // for the user.
    const settings::Hold hold;
    ForgetToldSettings();
    g_notKept.clear();
    g_mainShown = false;
    settings::setProblemSink(&tellSettingsProblem);
    const QDateTime now = QDateTime::currentDateTime();
    WriteLog(QStringLiteral("Открыта программа ") + now.date().toString(QStringLiteral("dd.MM.yyyy")) +
             QStringLiteral(" ") + now.time().toString(QStringLiteral("HH:mm:ss")));

    // A damaged preference takes its default, with a line in the usage log, and start-up goes on.
    PrintBig = BoolSetting(QStringLiteral("User"), QStringLiteral("Uvelpech"), false);
    ChasUr = 2;
    BadExit = IntSetting(QStringLiteral("User"), QStringLiteral("AppClose"), 0, 0, 1);
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("AppClose"), QStringLiteral("1"));
    AssistPath = shell::InAppPath(QStringLiteral("Помощник/index.htm"));
    fillTerminology();

    // Without a program password to ask in between, the splash stays on screen from its first showing to its
    // second: taking it off the screen and building it again only cost the start time and made it flicker.
    const bool askPassword = password::PasswordIsSet();
    QPointer<frmSplash> splash = new frmSplash;
    // The splash's second, once it is on screen, makes the tool bars' pictures, builds the main window's frame and
    // the first board's widgets, renders the letters the window draws and readies the memory the database step and
    // the main window take next (about what they take on a college's file): nothing of the database.
    // Each page the system first gives cost those steps more than the work on it, a third of their time.
    // A second cut short before it comes leaves all of it to the steps that need it.
    QTimer warmUp;
    warmUp.setSingleShot(true);
    QObject::connect(&warmUp, &QTimer::timeout, [] {
        frmMain::PrepareToolBarIcons();
        frmMain::Prebuild();
        if (g_prepare) guarded([] { g_prepare(); });
        WarmGlyphs();
        WarmHeap(kStartHeapBytes);
    });
    warmUp.start(100);
    splash->waitShown(!askPassword);
    warmUp.stop();
    TellStartupStep("splash");

    // The program password, when one is set, is asked before anything of the database is touched; a user
    // who cannot give it gets no further.
    bool allowed = true;
    guarded([&] { allowed = CheckProgramPassword(); });
    // What the splash's second built and the start did not take (all of it, when the start ends before the main
    // window) goes.
    const auto unused = qScopeGuard([] {
        frmMain::DropPrebuilt();
        if (g_dropPrepared) g_dropPrepared();
    });
    if (!allowed) return false;

    guarded([&] {
        // The splash that closed for the password dialog is built again.
        if (!splash) splash = new frmSplash;
        splash->showAgain();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });

    bool opened = false;
    guarded([&] { opened = g_databaseStep && g_databaseStep(QString()); });
    if (!opened) return false;
    TellStartupStep("database");

    AppStarted = true;
    bool shown = false;
    guarded([&] {
        auto* main = frmMain::Create();
        main->Form_Load();
        // The start's settings reach the disk once the window is painted: written when the program first waited,
        // their synced lock file and file held the first paint back by milliseconds. A window the desktop does not
        // paint soon (not on the screen shown) does not keep them from the disk for long.
        settings::HoldUntilFlush();
        QTimer::singleShot(kSettingsWaitForPaintMs, main, &settings::Flush);
        // Watched before it is shown: its first paint may come with the showing.
        ui::AfterFirstPaint(main, main, [] {
            settings::Flush();
            if (g_afterFirstPaint) guarded([] { g_afterFirstPaint(); });
        });
        main->show();
        shown = true;
    });
    g_mainShown = shown;
    if (shown) TellStartupStep("window");
    if (shown && !g_notKept.isEmpty()) SetStatusText(g_notKept);
    g_notKept.clear();
    return shown;
}
