#include "shell.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace shell {

namespace {
QString g_appPath;
void (*g_recorder)(const QString&) = nullptr;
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
        return true;
    }
    const bool isUrl = pathOrUrl.contains(QLatin1String("://")) ||
                       pathOrUrl.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    const QUrl url = isUrl ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

void setOpenRecorder(void (*recorder)(const QString&)) { g_recorder = recorder; }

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
