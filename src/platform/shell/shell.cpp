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

namespace {
// Runs the desktop's opener on a file or an address. The opener tells by its exit status when there is no
// program for the target; one still running after a moment has started the program and waits for it, and
// is left to run (ending it would end that program), so that counts as opened.
bool runOpener(const QString& opener, const QString& target) {
    auto* p = new QProcess;
    p->setProgram(opener);
    p->setArguments({target});
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    if (!p->waitForStarted(3000)) {
        delete p;
        return false;
    }
    if (p->waitForFinished(2000)) {
        const bool opened = p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0;
        delete p;
        return opened;
    }
    QObject::connect(p, &QProcess::finished, p, &QObject::deleteLater);
    return true;
}
}  // namespace

bool OpenDocument(const QString& pathOrUrl) {
    if (g_recorder) {
        g_recorder(pathOrUrl);
        return g_recordedResult;
    }
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (!opener.isEmpty()) return runOpener(opener, pathOrUrl);
    const QUrl url = isAddress(pathOrUrl) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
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
