#include "shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/ui/ui.h"

namespace shell {

namespace {
QString g_appPath;
void (*g_recorder)(const QString&) = nullptr;
bool g_recordedResult = true;

bool isAddress(const QString& pathOrUrl) {
    return pathOrUrl.contains(QLatin1String("://")) ||
           pathOrUrl.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}
QString cannotOpenText(const QString& pathOrUrl, const QString& what) {
    const QString shown = isAddress(pathOrUrl) ? pathOrUrl : QDir::toNativeSeparators(pathOrUrl);
    return QStringLiteral("Не удалось открыть ") + what + QStringLiteral(" \"") + shown +
           QStringLiteral(
               "\". В системе не найдена программа, которая открывает файлы, папки и веб-страницы "
               "(пакет xdg-utils), или для этого вида файлов не назначена программа.");
}
}  // namespace

QString AppPath() {
    if (!g_appPath.isEmpty()) return g_appPath;
    return QCoreApplication::applicationDirPath();
}

void setAppPath(const QString& path) { g_appPath = QDir::cleanPath(path); }

QString InAppPath(const QString& name) { return AppPath() + u'/' + name; }

bool OpenDocument(const QString& pathOrUrl) {
    if (g_recorder) {
        g_recorder(pathOrUrl);
        return g_recordedResult;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // The desktop's opener says by its exit status whether it found a program for the file or page; the
    // toolkit's own call only knows that the opener started, so a failure would pass unseen.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return false;
    auto* process = new QProcess;
    process->start(opener, {isAddress(pathOrUrl) ? pathOrUrl : QFileInfo(pathOrUrl).absoluteFilePath()});
    if (!process->waitForStarted(3000)) {
        delete process;
        return false;
    }
    // Most openers hand the file over and end at once. One still running after a while runs the program
    // itself: it is left to run, on past the program's own end, and forgotten when it ends.
    if (process->waitForFinished(3000)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
#else
    return QDesktopServices::openUrl(isAddress(pathOrUrl) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl));
#endif
}

void setOpenRecorder(void (*recorder)(const QString&)) { g_recorder = recorder; }
void setOpenResult(bool opened) { g_recordedResult = opened; }

bool OpenDocumentOrSay(const QString& pathOrUrl, const QString& what) {
    if (OpenDocument(pathOrUrl)) return true;
    ui::MsgBox(cannotOpenText(pathOrUrl, what), ui::vbExclamation);
    return false;
}

QString FirstFreeFileName(const QString& path) {
    if (!QFileInfo::exists(path)) return path;
    const QFileInfo fi(path);
    const QString dir = fi.path();
    const QString name = fi.fileName();
    const int dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const QString ext = dot > 0 ? name.mid(dot) : QString();
    for (int n = 1;; ++n) {
        const QString candidate = dir + u'/' + stem + QStringLiteral(" (%1)").arg(n) + ext;
        if (!QFileInfo::exists(candidate)) return candidate;
    }
}

}  // namespace shell
