// The per-user settings store: the file checked before it is opened, values read, changes gathered and written
// when the program is idle or at a Hold's end, the problems told; and the settings of another program's file.
#include "settings.h"
#include "settingswrites.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace settings {

namespace {
QString g_path;

// Writes are gathered in memory and the file is written once when the program has finished what it was doing:
// at the end of a command (the event loop about to wait for the user), at the end of a hold, at exit. A write per
// key rewrote the file and forced it to the disk dozens of times at every start.
int g_holds = 0;
bool g_pending = false;
int g_writes = 0;
// The program's end: from the main window's close on, the writes wait for the one at exit.
bool g_holdUntilFlush = false;

// The store's own write on the next pass of the event loop (Qt's default) would come in the middle of a command
// that lets events through; the writes come when this layer says.
class HoldOwnUpdates : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::UpdateRequest; }
};

// The program's own file is a few kilobytes; one of megabytes is no file of the program's.
constexpr qint64 kLargestFile = 256 * 1024;

// What the store's file allows this run: its values read, and the run's changes kept in it.
struct FileCheck {
    bool read = true;
    bool kept = true;
    QString why;  // for the usage log and the status line, when the file is passed over
};

bool writableFolder(const QString& folder) { return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0; }

// Looks at what the path is before anything opens it: a named pipe in its place would hold the start for good, a
// folder or a device takes no writes, a file of megabytes or of bytes no text holds is not the program's, and a
// file or folder closed for writing would let the run's changes go without a word.
FileCheck checkFile(const QString& path) {
    FileCheck c;
    const QString folder = QFileInfo(path).absolutePath();
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) {
        if (errno != ENOENT) {
            c.read = c.kept = false;
            c.why = QStringLiteral("файл не открывается (") + QString::fromLocal8Bit(strerror(errno)) + u')';
        } else if (!QDir().mkpath(folder) || !writableFolder(folder)) {
            c.kept = false;
            c.why = QStringLiteral("папка настроек ") + folder + QStringLiteral(" закрыта для записи");
        }
        return c;
    }
    if (S_ISDIR(st.st_mode)) {
        c.read = c.kept = false;
        c.why = QStringLiteral("на месте файла настроек папка");
    } else if (!S_ISREG(st.st_mode)) {
        c.read = c.kept = false;
        c.why = QStringLiteral("на месте файла настроек не файл, а канал или устройство");
    } else if (st.st_size > kLargestFile) {
        c.read = c.kept = false;
        c.why = QStringLiteral("файл настроек слишком велик (%1 байт)").arg(st.st_size);
    } else if (::access(QFile::encodeName(path).constData(), R_OK) != 0) {
        c.read = c.kept = false;
        c.why = QStringLiteral("нет права читать файл настроек");
    } else {
        QFile f(path);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.read(kLargestFile + 1) : QByteArray();
        QStringDecoder utf8(QStringDecoder::Utf8);
        // decode() only describes the work; the text made from it is what runs the decoder and sets its error.
        (void)QString(utf8.decode(bytes));
        if (bytes.contains('\0') || utf8.hasError()) {
            c.read = c.kept = false;
            c.why = QStringLiteral("файл настроек повреждён (в нём не текст)");
        } else if (::access(QFile::encodeName(path).constData(), W_OK) != 0 || !writableFolder(folder)) {
            c.kept = false;
            c.why = QStringLiteral("файл настроек или его папка закрыты для записи");
        } else if (bytes.isEmpty()) {
            c.why = QStringLiteral("файл настроек пуст");
        }
    }
    return c;
}

std::function<void(const QString&, const QString&, bool)> g_problemSink;
// The reasons told for the current file: each once a run.
QStringList g_told;

struct Untold {
    QString path, why;
    bool kept;
};
// Found before anyone listens (a read before the start installs its sink): told when the sink comes.
QList<Untold> g_untold;

void tell(const QString& path, const QString& why, bool kept) {
    if (why.isEmpty() || g_told.contains(why)) return;
    g_told << why;
    if (g_problemSink)
        g_problemSink(path, why, kept);
    else
        g_untold << Untold{path, why, kept};
}

// The store of a run whose file cannot be used: the values read from the file, when it could be read, and the run's
// changes, in memory only.
struct MemoryStore {
    QHash<QString, QVariant> values;
};

struct Store {
    QString path;
    std::unique_ptr<QSettings> file;      // the file, when the run's changes are kept in it
    std::unique_ptr<MemoryStore> memory;  // otherwise
    QString problem;                      // why the changes are not kept
};

Store& current() {
    static Store s;
    const QString path = storePath();
    if ((s.file || s.memory) && s.path == path) return s;
    // A store left for another file takes what was gathered for it along (its destructor writes it).
    s.file.reset();
    s.memory.reset();
    s.path = path;
    s.problem.clear();
    g_told.clear();
    g_untold.clear();
    g_pending = false;
    const FileCheck check = checkFile(path);
    if (check.kept) {
        s.file = std::make_unique<QSettings>(path, QSettings::IniFormat);
        s.file->installEventFilter(new HoldOwnUpdates(s.file.get()));
    } else {
        s.memory = std::make_unique<MemoryStore>();
        if (check.read) {
            const QSettings read(path, QSettings::IniFormat);
            for (const QString& key : read.allKeys()) s.memory->values.insert(key, read.value(key));
        }
        s.problem = check.why;
    }
    tell(path, check.why, check.kept);
    return s;
}

QVariant value(const QString& name) {
    Store& s = current();
    return s.file ? s.file->value(name) : s.memory->values.value(name);
}

void writeWhenIdle() {
    if (g_holds == 0 && !g_holdUntilFlush) Flush();
}

// The first gathered write ties the file's writing to the end of each command and to the program's end.
void noteChange() {
    g_pending = true;
    static bool tied = false;
    if (tied) return;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) return;
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(app->thread());
    if (!dispatcher) return;
    tied = true;
    QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, app, &writeWhenIdle);
    qAddPostRoutine(&Flush);
}

QString fullKey(const QString& section, const QString& key) { return section + u'/' + key; }
}  // namespace

QString storePath() {
    if (!g_path.isEmpty()) return g_path;
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/raspisanie/raspisanie.ini");
}

void setStorePath(const QString& path) {
    if (path != g_path) Flush();
    g_path = path;
}

QString GetSetting(const QString& section, const QString& key, const QString& defaultValue) {
    const QVariant v = value(fullKey(section, key));
    if (!v.isValid()) return defaultValue;
    return v.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    Store& s = current();
    const QString name = fullKey(section, key);
    // A value written again as it stands changes nothing in the file.
    const QVariant old = s.file ? s.file->value(name) : s.memory->values.value(name);
    if (old.isValid() && old.typeId() == QMetaType::QString && old.toString() == value) return;
    if (s.file)
        s.file->setValue(name, value);
    else
        s.memory->values.insert(name, value);
    noteChange();
}

void DeleteSetting(const QString& section, const QString& key) {
    Store& s = current();
    const QString name = fullKey(section, key);
    if (s.file) {
        if (!s.file->contains(name)) return;
        s.file->remove(name);
    } else if (!s.memory->values.remove(name)) {
        return;
    }
    noteChange();
}

void Flush() {
    g_holdUntilFlush = false;
    if (!g_pending) return;
    g_pending = false;
    Store& s = current();
    if (!s.file) return;
    // Written aside and renamed over the old file, so that a program killed at any moment leaves the old file or
    // the new one, never half of it.
    s.file->setAtomicSyncRequired(true);
    s.file->sync();
    ++g_writes;
    if (s.file->status() != QSettings::NoError && s.problem.isEmpty()) {
        s.problem = QStringLiteral("файл настроек не записан");
        tell(s.path, s.problem, false);
    }
}

QString StoreProblem() { return current().problem; }

void setProblemSink(std::function<void(const QString& path, const QString& why, bool kept)> sink) {
    g_problemSink = std::move(sink);
    if (!g_problemSink) return;
    for (const Untold& u : std::exchange(g_untold, {})) g_problemSink(u.path, u.why, u.kept);
}

void HoldUntilFlush() { g_holdUntilFlush = true; }

int FileWrites() { return g_writes; }

Hold::Hold() { ++g_holds; }
Hold::~Hold() {
    if (--g_holds == 0 && g_pending && !g_holdUntilFlush && !QAbstractEventDispatcher::instance()) Flush();
}

namespace {
// Beside the program's own file: "<folder of the store>/<app>.ini".
QString appPath(const QString& app) {
    const QString own = storePath();
    const qsizetype slash = own.lastIndexOf(u'/');
    return (slash >= 0 ? own.left(slash + 1) : QString()) + app + QStringLiteral(".ini");
}
}  // namespace

QString GetAppSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue) {
    const QString path = appPath(app);
    if (!checkFile(path).read) return defaultValue;
    QSettings s(path, QSettings::IniFormat);
    const QVariant v = s.value(fullKey(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveAppSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    const QString path = appPath(app);
    if (!checkFile(path).kept) return;
    QSettings s(path, QSettings::IniFormat);
    s.setValue(fullKey(section, key), value);
    s.sync();
}

}  // namespace settings
