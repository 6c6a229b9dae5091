// The program's own temporary files and staged sites: their names, the writes recorded per folder, and the
// leftovers of a writer gone on this machine told apart by name and content and removed. Nothing here opens a
// database: an unmarked copy's catalog is checked by the database layer through setCatalogCheck.
#include "platform/files/ownfiles.h"
#include "platform/files/ownsites.h"

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <QSysInfo>
#include <QUrl>
#include <cerrno>
#include <csignal>

#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"

namespace ownfiles {

namespace {

// No other program names its files so: a hidden name, the program's own word, the writer's process number.
const QString kPrefix = QStringLiteral(".~raspisanie.");

// Captures: the process, the machine, the target's name, the ending, the engine's journal ending.
const QRegularExpression& ownPattern() {
    static const QRegularExpression re(
        QStringLiteral("^\\.~raspisanie\\.(\\d+)@([A-Za-z0-9_%-]+)\\.(.+)\\.(tmp|part)(-journal|-wal|-shm)?$"));
    return re;
}

std::function<int(qint64)>& processProbe() {
    static std::function<int(qint64)> probe;
    return probe;
}

std::function<QString()>& machineName() {
    static std::function<QString()> name;
    return name;
}

// A process that the system will not let us signal (another user's) lives all the same.
bool processAlive(qint64 pid) {
    if (pid <= 0 || pid > 0x7fffffff) return false;
    const int answer = processProbe() ? processProbe()(pid) : (::kill(static_cast<pid_t>(pid), 0) == 0 ? 0 : errno);
    return answer == 0 || answer == EPERM;
}

// Written by this machine: the leftover rule may ask about its writer here.
bool madeHere(const QRegularExpressionMatch& m) { return m.captured(2) == MachineTag(); }

QByteArray head(const QString& path, int bytes) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.read(bytes);
}

std::function<void(const QString&)>& removalNote() {
    static std::function<void(const QString&)> note;
    return note;
}

bool removeNoted(const QString& path, bool folder = false) {
    if (!(folder ? QDir(path).removeRecursively() : QFile::remove(path))) return false;
    if (removalNote()) removalNote()(path);
    return true;
}

// The file begins as its writer begins it. An empty file is what a writer killed before its first page leaves.
bool startsAs(const QString& path, const QByteArray& magic) {
    if (QFileInfo(path).size() == 0) return true;
    return head(path, int(magic.size())) == magic;
}

// The engine's files beside a database begin with their own marks: a journal with its magic number, or with zeros
// once it is spent; a write-ahead log with one of its two magic numbers; a shared-memory index with its version.
bool engineSidecar(const QString& path, const QString& which) {
    const QByteArray h = head(path, 8);
    if (h.isEmpty()) return true;
    if (which == u"-journal") return h == QByteArray::fromHex("d9d505f920a163d7") || h.count('\0') == h.size();
    if (which == u"-wal")
        return h.startsWith(QByteArray::fromHex("377f0682")) || h.startsWith(QByteArray::fromHex("377f0683"));
    if (which == u"-shm") {
        const quint32 version = 3007000;
        return h.startsWith(QByteArray(reinterpret_cast<const char*>(&version), 4)) || h.count('\0') == h.size();
    }
    return false;
}

std::function<bool(const QString&)>& catalogCheck() {
    static std::function<bool(const QString&)> check;
    return check;
}

// A database copy of the program's own: its mark in the header, which the writer puts there first; or, for a copy
// of a file the program made before it marked its files, the catalog of column types that the program's database
// layer keeps in every file. Another program's database, a copy cut short before its header (zeros) and anything
// else stay. An empty file is what a writer killed before its first page leaves.
bool ownDatabaseCopy(const QString& path) {
    if (QFileInfo(path).size() == 0) return true;
    const QByteArray h = head(path, 100);
    if (h.size() < 100 || !h.startsWith(QByteArrayLiteral("SQLite format 3\0"))) return false;
    const auto byte = [&h](int i) { return quint32(quint8(h[i])); };
    if ((byte(68) << 24 | byte(69) << 16 | byte(70) << 8 | byte(71)) == kDatabaseMark) return true;
    const auto& check = catalogCheck();
    return check && check(path);
}

// A page the site's writer writes: markup from its first character (after a byte-order mark and blanks).
bool startsAsPage(const QString& path) {
    QByteArray h = head(path, 512);
    if (h.startsWith("\xEF\xBB\xBF")) h.remove(0, 3);
    h = h.trimmed();
    return h.isEmpty() || h.startsWith('<');
}

bool isKind(const QRegularExpressionMatch& m, const QString& path, Kind kind) {
    const QString target = m.captured(3);
    const QString ending = m.captured(4);
    const bool sidecar = !m.captured(5).isEmpty();
    switch (kind) {
        case Kind::DatabaseCopy:
            if (ending != u"tmp" || target.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive)) return false;
            // The engine's journal goes with its file: held to the engine's own marks, as the copy is to its own, and
            // kept beside a file that is not the program's, whose next opening would need it.
            if (sidecar) {
                const QString copy = path.chopped(m.captured(5).size());
                return engineSidecar(path, m.captured(5)) && (!QFileInfo::exists(copy) || ownDatabaseCopy(copy));
            }
            return ownDatabaseCopy(path);
        case Kind::Workbook:
            return ending == u"tmp" && !sidecar && target.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive) &&
                   startsAs(path, QByteArrayLiteral("PK\x03\x04"));
        case Kind::WebPage:
            return ending == u"part" && !sidecar && target.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive) &&
                   startsAsPage(path);
    }
    return false;
}

// The record of folders with a write going on.
const QString kSection = QStringLiteral("User");
const QString kKey = QStringLiteral("AsideFolders");

QStringList recordedFolders() { return settings::GetSetting(kSection, kKey).split(u'\n', Qt::SkipEmptyParts); }

void saveRecordedFolders(const QStringList& folders) {
    if (folders.isEmpty())
        settings::DeleteSetting(kSection, kKey);
    else
        settings::SaveSetting(kSection, kKey, folders.join(u'\n'));
}

// Writes of this process still open, per folder: a folder leaves the record when its last one ends.
QHash<QString, int>& openWrites() {
    // Kept to the end: a write still open in a program-wide value ends as the process does.
    static auto* writes = new QHash<QString, int>;
    return *writes;
}

}  // namespace

QString MachineTag() {
    QString name = machineName() ? machineName()() : QSysInfo::machineHostName();
    if (name.isEmpty()) name = QStringLiteral("localhost");
    return QString::fromLatin1(QUrl::toPercentEncoding(name.toLower(), QByteArray(), QByteArrayLiteral(".~")));
}

void setProcessProbe(std::function<int(qint64 pid)> probe) { processProbe() = std::move(probe); }

void setMachineName(std::function<QString()> name) { machineName() = std::move(name); }

void setRemovalNote(std::function<void(const QString& path)> note) { removalNote() = std::move(note); }

void setCatalogCheck(std::function<bool(const QString& path)> check) { catalogCheck() = std::move(check); }

QString TempPath(const QString& target, Kind kind) {
    const QFileInfo fi(target);
    return fi.absolutePath() + u'/' + kPrefix + QString::number(::getpid()) + u'@' + MachineTag() + u'.' +
           fi.fileName() + (kind == Kind::WebPage ? QStringLiteral(".part") : QStringLiteral(".tmp"));
}

int RemoveLeftovers(const QString& folder, Kind kind) {
    int removed = 0;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists()) return 0;
    for (const QString& name : dir.entryList({kPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = ownPattern().match(name);
        if (!m.hasMatch() || !madeHere(m)) continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == ::getpid() || processAlive(pid)) continue;
        const QString path = dir.absoluteFilePath(name);
        if (!isKind(m, path, kind)) continue;
        if (removeNoted(path)) ++removed;
    }
    return removed;
}

int RemoveAllLeftovers(const QString& folder) {
    int removed = 0;
    for (Kind k : {Kind::DatabaseCopy, Kind::Workbook, Kind::WebPage}) removed += RemoveLeftovers(folder, k);
    return removed;
}

bool HoldsOpenWrites(const QString& folder) {
    for (const QString& name : QDir(folder).entryList({kPrefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch m = ownPattern().match(name);
        if (!m.hasMatch() || !madeHere(m)) continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == ::getpid() || processAlive(pid)) return true;
    }
    return false;
}

RecordedWrite::RecordedWrite(const QString& folder) : folder_(QFileInfo(folder).absoluteFilePath()) {
    if (openWrites()[folder_]++ > 0) return;
    QStringList folders = recordedFolders();
    if (folders.contains(folder_)) return;
    folders << folder_;
    saveRecordedFolders(folders);
    // On the disk before the write begins: a kill during the write must find the folder on the record.
    settings::Flush();
}

RecordedWrite::~RecordedWrite() {
    auto it = openWrites().find(folder_);
    if (it == openWrites().end() || --*it > 0) return;
    openWrites().erase(it);
    QStringList folders = recordedFolders();
    if (folders.removeAll(folder_) > 0) saveRecordedFolders(folders);
}

int RemoveRecordedLeftovers() {
    int removed = 0;
    QStringList kept;
    for (const QString& folder : recordedFolders()) {
        removed += RemoveAllLeftovers(folder);
        // A write another running copy of the program has open there stays on the record.
        if (HoldsOpenWrites(folder) && !kept.contains(folder)) kept << folder;
    }
    saveRecordedFolders(kept);
    return removed;
}

namespace {

const QString kSiteMark = QStringLiteral(".~raspisanie-site");
const QByteArray kSiteMarkText = QByteArrayLiteral("Сайт, который программа «Ливорта-расписание» пишет целиком.\n");

}  // namespace

QString StagedSitePath(const QString& site) {
    const QFileInfo fi(site);
    return fi.absolutePath() + u'/' + kPrefix + QString::number(::getpid()) + u'.' + fi.fileName() +
           QStringLiteral(".site");
}

bool MarkStagedSite(const QString& folder) {
    QFile mark(folder + u'/' + kSiteMark);
    return mark.open(QIODevice::WriteOnly | QIODevice::Truncate) && mark.write(kSiteMarkText) == kSiteMarkText.size() &&
           mark.flush();
}

void UnmarkStagedSite(const QString& folder) { QFile::remove(StagedSiteMark(folder)); }

QString StagedSiteMark(const QString& folder) { return folder + u'/' + kSiteMark; }

int RemoveLeftoverSites(const QString& parent) {
    static const QRegularExpression re(QStringLiteral("^\\.~raspisanie\\.(\\d+)\\.(.+)\\.site(\\.old)?$"));
    int removed = 0;
    const QDir dir(parent);
    if (parent.isEmpty() || !dir.exists()) return 0;
    for (const QString& name : dir.entryList({kPrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch m = re.match(name);
        if (!m.hasMatch()) continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (pid == ::getpid() || processAlive(pid)) continue;
        const QString path = dir.absoluteFilePath(name);
        QFile mark(path + u'/' + kSiteMark);
        if (!mark.open(QIODevice::ReadOnly) || mark.read(kSiteMarkText.size() + 1) != kSiteMarkText) continue;
        mark.close();
        if (removeNoted(path, true)) ++removed;
    }
    return removed;
}

}  // namespace ownfiles
