// Remote help: finding and starting the remote-access program or opening its download page, and the notice
// about the connection data. The pages about it are shown by frmObnova.cpp.
#include "remoteaccess.h"

#include <QProcess>
#include <QStandardPaths>

#include "data/settingvalues.h"
#include "data/status.h"
#include "platform/compat/vb.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "supportcontact.h"

namespace {

// The launcher in use while no other is installed. It starts the program through QProcess,
// detached, so the child lives on when the local QProcess object is destroyed at the end of the
// call.
class RealLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList& args, QString* error) override {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        if (p.startDetached()) return true;
        // The reason is read while the QProcess still exists; a caller that does not want it may
        // pass null.
        if (error) *error = p.errorString();
        return false;
    }
};

RealLauncher g_real;
// Not owned here: whoever installs a launcher must keep it alive until another, or nullptr,
// replaces it.
ProcessLauncher* g_launcher = nullptr;

}  // namespace

ProcessLauncher& processLauncher() { return g_launcher ? *g_launcher : g_real; }

// The returned pointer is nullptr when the real launcher was in use, so passing it back here
// restores the earlier state in either case.
ProcessLauncher* setProcessLauncher(ProcessLauncher* launcher) {
    ProcessLauncher* before = g_launcher;
    g_launcher = launcher;
    return before;
}

QString FindRemoteAccessProgram() { return QStandardPaths::findExecutable(QStringLiteral("anydesk")); }

QString RemoteAccessDownloadPage() { return QStringLiteral("https://anydesk.com/ru/downloads/linux"); }

void ShowRemoteAccessNotice(const QString& text) {
    const QString section = QStringLiteral("Settings");
    const QString key = QStringLiteral("УдаленДоступСооб");
    // The setting holds "hidden", not "shown": with no value stored the default false lets the
    // notice appear.
    if (BoolSetting(section, key, false)) return;
    // Only No is stored. After Yes nothing is written, and the next call asks again.
    if (ui::MsgBox(text, ui::vbYesNo + ui::vbInformation) == ui::vbNo)
        settings::SaveSetting(section, key, QStringLiteral("True"));
}

void RunRemoteAccess(const QString& program) {
    // Comes before the start and waits for the answer; either answer goes on to start the program.
    ShowRemoteAccessNotice(
        QStringLiteral("Cообщите нам название программы и данные для подключения к Вашему компьютеру") +
        SupportContactWords() + QStringLiteral("\r\n\r\nПоказывать это сообщение в дальнейшем?"));
    QString error;
    if (!processLauncher().startDetached(program, {}, &error)) {
        SetStatusText(QStringLiteral("Программа удаленного доступа не запущена"));
        ui::MsgBox(QStringLiteral("Не удалось запустить программу удаленного доступа ") + program +
                       (error.isEmpty() ? QString() : QStringLiteral(": ") + error),
                   ui::vbExclamation);
        // Without this return the status text about a successful start would replace the failure
        // text.
        return;
    }
    SetStatusText(QStringLiteral("Запуск программы удаленного доступа..."));
}

void StartRemoteAccess() {
    const QString program = FindRemoteAccessProgram();
    if (!program.isEmpty()) {
        RunRemoteAccess(program);
        return;
    }
    if (ui::MsgBox(QStringLiteral("К сожалению, программа для удаленного доступа не найдена. Скачать с официального "
                                  "сайта и запустить программу AnyDesk?"),
                   ui::vbYesNo + ui::vbQuestion) != ui::vbYes)
        return;
    // The user installs the program from its makers' own page; the next use of the command starts it.
    const QString page = RemoteAccessDownloadPage();
    // The page is captured by value, so its text stays valid even if the result arrives after this
    // function has returned.
    shell::OpenDocument(page, [page](bool opened) {
        if (!opened) {
            ui::MsgBox(QStringLiteral("Не удалось открыть страницу загрузки программы AnyDesk: ") + page,
                       ui::vbExclamation);
            return;
        }
        SetStatusText(QStringLiteral("Открыта страница загрузки программы удаленного доступа"));
    });
}
