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
// How long the desktop's opener may take to say whether it could open the file; a slower one is opening it.
constexpr int kOpenerWaitMs = 2000;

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
    const QUrl url = isAddress(pathOrUrl) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    // The desktop's opener says by its exit status whether it found a program for the file or page; Qt's own
    // call reports only that the opener started, so a file that nothing opens would pass for opened.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) return QDesktopServices::openUrl(url);
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted(kOpenerWaitMs)) {
        delete process;
        return false;
    }
    if (process->waitForFinished(kOpenerWaitMs)) {
        const bool opened = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
        delete process;
        return opened;
    }
    // Still running: the opener runs the viewer itself and ends with it. It found one, and goes on on its own.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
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
