#pragma once
// Remote help from technical support: the command "AnyDesk" starts the remote-access program
// when it is installed and otherwise opens its download page in the desktop's browser (the
// program never downloads and runs anything itself), and the notice asking the user to tell
// support the connection data, which the user may switch off once for good.
#include <QString>
#include <QStringList>

// Starts other programs as separate processes without waiting for them. Tests put a fake
// in its place so that nothing is ever started.
class ProcessLauncher {
public:
    virtual ~ProcessLauncher() = default;
    // True when the program started; otherwise `error` says why.
    virtual bool startDetached(const QString& program, const QStringList& args, QString* error) = 0;
};
ProcessLauncher& processLauncher();
// Installs a launcher (nullptr: the real one); returns the one that was installed before.
ProcessLauncher* setProcessLauncher(ProcessLauncher* launcher);

// The installed remote-access program (full path, found on the search path), or empty.
QString FindRemoteAccessProgram();
// The official download page of the remote-access program.
QString RemoteAccessDownloadPage();

// The notice of the remote-access commands: shown unless the user has switched it off
// (setting "Settings" / "УдаленДоступСооб"); the answer No switches it off.
void ShowRemoteAccessNotice(const QString& text);

// The command "AnyDesk".
void StartRemoteAccess();
// Shows the notice, starts the program and tells the status bar; a failure to start is reported.
void RunRemoteAccess(const QString& program);
