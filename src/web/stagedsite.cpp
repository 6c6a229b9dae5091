#include "stagedsite.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/files/ownsites.h"

namespace web {

namespace {

// The site as it stands, into the new folder: files linked (a page written later replaces its link, so the old
// site's file stays as it was), copied where the disk has no links; folders made.
bool fillFrom(const QString& site, const QString& staging) {
    const QDir source(site);
    QDirIterator it(site, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString target = staging + u'/' + source.relativeFilePath(entry.filePath());
        if (entry.isSymLink()) {
            if (!QFile::link(entry.symLinkTarget(), target)) return false;
        } else if (entry.isDir()) {
            if (!QDir().mkpath(target)) return false;
        } else if (::link(QFile::encodeName(entry.filePath()).constData(), QFile::encodeName(target).constData()) !=
                       0 &&
                   !QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

QString errnoText() { return QString::fromLocal8Bit(std::strerror(errno)); }

// Only a folder that holds a site and nothing else is swapped whole: its pages and style sheets, and the pictures'
// folder; a folder the user keeps other things in (a home folder typed as the site's), or one that is a disk of its
// own and so cannot change places with another folder, is written page by page in place.
bool swappable(const QString& site) {
    struct stat own {
    }, parent{};
    if (::stat(QFile::encodeName(site).constData(), &own) != 0 ||
        ::stat(QFile::encodeName(QFileInfo(site).absolutePath()).constData(), &parent) != 0 ||
        own.st_dev != parent.st_dev)
        return false;
    const QStringList folders = QDir(site).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& f : folders)
        if (f.compare(QLatin1String("images"), Qt::CaseInsensitive) != 0 ||
            !QDir(site + u'/' + f).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty())
            return false;
    return true;
}

}  // namespace

StagedSite::StagedSite(const QString& site) : site_(QFileInfo(site).absoluteFilePath()) {
    staging_ = ownfiles::StagedSitePath(site_);
    if (!swappable(site_)) return;
    if (QFileInfo::exists(staging_)) QDir(staging_).removeRecursively();
    if (!QDir().mkdir(staging_)) return;
    QFile::setPermissions(staging_, QFileInfo(site_).permissions());
    ready_ = ownfiles::MarkStagedSite(staging_) && fillFrom(site_, staging_);
    if (!ready_) QDir(staging_).removeRecursively();
}

StagedSite::~StagedSite() {
    if (ready_) QDir(staging_).removeRecursively();
}

QString StagedSite::swapIn() {
    if (!ready_) return {};
    const QByteArray from = QFile::encodeName(staging_), to = QFile::encodeName(site_);
    // The mark that lets a next start remove the folder is no part of the site.
    ownfiles::UnmarkStagedSite(staging_);
    // One step: at every moment the site's name holds a whole site.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_EXCHANGE) != 0) {
        // A disk that cannot exchange two names: the old site steps aside and the new one takes its name.
        const QString aside = staging_ + QStringLiteral(".old");
        const QByteArray old = QFile::encodeName(aside);
        if (std::rename(to.constData(), old.constData()) != 0)
            return QStringLiteral("Не удалось заменить папку сайта ") + QDir::toNativeSeparators(site_) +
                   QStringLiteral(": ") + errnoText();
        ownfiles::MarkStagedSite(aside);
        if (std::rename(from.constData(), to.constData()) != 0) {
            const QString why = errnoText();
            ownfiles::UnmarkStagedSite(aside);
            std::rename(old.constData(), to.constData());
            ownfiles::MarkStagedSite(staging_);
            return QStringLiteral("Не удалось заменить папку сайта ") + QDir::toNativeSeparators(site_) +
                   QStringLiteral(": ") + why;
        }
        QDir(aside).removeRecursively();
        ready_ = false;
        return {};
    }
    // The old site now lies under the hidden name.
    ownfiles::MarkStagedSite(staging_);
    QDir(staging_).removeRecursively();
    ready_ = false;
    return {};
}

}  // namespace web
