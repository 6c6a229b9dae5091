#include "settings.h"
#include "settingswrites.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>

namespace settings {

namespace {
QString g_path;

// Writes are gathered in memory and the file is written once when the program has finished what it was doing:
// at the end of a command (the event loop about to wait for the user), at the end of a hold, at exit. A write per
// key rewrote the file and forced it to the disk dozens of times at every start.
int g_holds = 0;
bool g_pending = false;
int g_writes = 0;

// The store's own write on the next pass of the event loop (Qt's default) would come in the middle of a command
// that lets events through; the writes come when this layer says.
class HoldOwnUpdates : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::UpdateRequest; }
};

QSettings& store() {
    static std::unique_ptr<QSettings> s;
    static QString openedPath;
    const QString path = storePath();
    if (!s || openedPath != path) {
        // A store left for another file takes what was gathered for it along (its destructor writes it).
        s = std::make_unique<QSettings>(path, QSettings::IniFormat);
        s->installEventFilter(new HoldOwnUpdates(s.get()));
        openedPath = path;
        g_pending = false;
    }
    return *s;
}

void writeWhenIdle() {
    if (g_holds == 0) Flush();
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
    const QVariant v = store().value(fullKey(section, key));
    if (!v.isValid()) return defaultValue;
    return v.toString();
}

void SaveSetting(const QString& section, const QString& key, const QString& value) {
    QSettings& s = store();
    const QString name = fullKey(section, key);
    // A value written again as it stands changes nothing in the file.
    const QVariant old = s.value(name);
    if (old.isValid() && old.typeId() == QMetaType::QString && old.toString() == value) return;
    s.setValue(name, value);
    noteChange();
}

void DeleteSetting(const QString& section, const QString& key) {
    QSettings& s = store();
    const QString name = fullKey(section, key);
    if (!s.contains(name)) return;
    s.remove(name);
    noteChange();
}

void Flush() {
    if (!g_pending) return;
    g_pending = false;
    // Written aside and renamed over the old file, so that a program killed at any moment leaves the old file or
    // the new one, never half of it.
    QSettings& s = store();
    s.setAtomicSyncRequired(true);
    s.sync();
    ++g_writes;
}

int FileWrites() { return g_writes; }

Hold::Hold() { ++g_holds; }
Hold::~Hold() {
    if (--g_holds == 0 && g_pending && !QAbstractEventDispatcher::instance()) Flush();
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
    QSettings s(appPath(app), QSettings::IniFormat);
    const QVariant v = s.value(fullKey(section, key));
    return v.isValid() ? v.toString() : defaultValue;
}

void SaveAppSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    QSettings s(appPath(app), QSettings::IniFormat);
    s.setValue(fullKey(section, key), value);
    s.sync();
}

}  // namespace settings
