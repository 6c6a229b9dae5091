// Start-up, launch to main window shown: the program against a bare Qt main window launched just before it, round
// after round, on a second start (the sample made, the settings written, the run before closed as a user closes it)
// and on a first start (nothing there). Each child, once its window is painted and it waits for the user
// (RASP_QUIT_WHEN_SHOWN), reports the moment and its resident memory and closes its window as a user does; the
// children use the caller's platform (offscreen unless QT_QPA_PLATFORM says otherwise, e.g. xcb under a window
// manager). Counters: the bare window's time, the program's time beyond its one-second splash and their ratio, the
// resident memory of both once shown, and in one more start, counted by strace, the settings file's writes (renamed
// into place) and disk syncs until the window is shown and in the close that follows.
// RASP_STARTUP_OTHER=<another build of the program> launches that build too in every round, right after this one,
// with a folder and settings of its own: two builds compared interleaved (the other_* counters).
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <ctime>
#include <memory>

namespace {

constexpr double kSplashMs = 1000;

qint64 monotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

// A program folder of its own (the program hard-linked or copied, its resources linked) and settings of its own.
class Folder {
public:
    explicit Folder(const QString& built = QStringLiteral(RASP_PROGRAM)) {
        QDir().mkpath(app());
        const QString program = app() + QStringLiteral("/raspisanie");
        // The program folder is the folder of the executable: a hard link (or a copy), never a symbolic link.
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program).constData()))
            QFile::copy(built, program);
        const QDir resources = QFileInfo(QStringLiteral(RASP_PROGRAM)).dir();
        // Only the program's resources: a database, its journal or the usage log left in the build's folder by a
        // run there belongs to that run, and a journal linked in beside a new sample would be taken for its own.
        const auto runData = [](const QString& name) {
            return name.contains(QLatin1String(".db")) || name.startsWith(QLatin1String("logger")) ||
                   name.startsWith(QLatin1String(".~"));
        };
        for (const QString& name : resources.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            if (name != QLatin1String("raspisanie") && !runData(name))
                QFile::link(resources.filePath(name), app() + u'/' + name);
        reset();
    }
    QString app() const { return root_.path() + QStringLiteral("/app"); }
    QString config() const { return root_.path() + QStringLiteral("/config"); }
    QString program() const { return app() + QStringLiteral("/raspisanie"); }
    // As before a first start: no database, no settings but the tip of the day switched off.
    void reset() const {
        QDir(config()).removeRecursively();
        QDir().mkpath(config() + QStringLiteral("/raspisanie"));
        for (const QString& name :
             QDir(app()).entryList({QStringLiteral("*.db"), QStringLiteral("logger*")}, QDir::Files | QDir::Hidden))
            QFile::remove(app() + u'/' + name);
        QSettings(config() + QStringLiteral("/raspisanie/raspisanie.ini"), QSettings::IniFormat)
            .setValue(QStringLiteral("User/Show Tips at Startup"), QStringLiteral("0"));
    }
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("RASP_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

private:
    QTemporaryDir root_;
};

// What one launch showed: the milliseconds from the launch to its report of the painted window and its resident
// memory then (ms -1 when it reported none).
struct Shown {
    double ms = -1;
    double residentMb = 0;
};

// Launches `program` and waits for its end.
Shown launch(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    const qint64 start = monotonicNs();
    p.start(program, arguments);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("shown ")) continue;
        const QList<QByteArray> f = line.split(' ');
        return {double(f.value(1).toLongLong() - start) / 1e6, f.value(2).toDouble() / 1024};
    }
    return {};
}

// The settings file's writes (a file renamed into the settings folder) and disk syncs (fsync, fdatasync of files in
// that folder) in one start: until the window is shown and the program waits for the user (`start`), and in the
// user's close that follows (`end`).
struct SettingsDisk {
    int writesStart = -1, writesEnd = -1, syncsStart = -1, syncsEnd = -1;
};

SettingsDisk settingsDisk(const Folder& f, const QString& log) {
    QProcess p;
    p.setProcessEnvironment(f.environment());
    p.start(QStringLiteral("strace"),
            {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-y"), QStringLiteral("-e"),
             QStringLiteral("trace=fsync,fdatasync,write,rename,renameat,renameat2"), QStringLiteral("-o"), log,
             f.program()});
    if (!p.waitForFinished(180000)) return {};
    QFile file(log);
    if (!file.open(QIODevice::ReadOnly)) return {};
    SettingsDisk d{0, 0, 0, 0};
    bool shown = false;
    const QByteArray folder = QFile::encodeName(f.config());
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.contains("write(1") && line.contains("shown ")) shown = true;
        if (!line.contains(folder) || line.contains("= -1")) continue;
        if (line.contains("fsync(") || line.contains("fdatasync(")) ++(shown ? d.syncsEnd : d.syncsStart);
        // A file renamed (or linked, from an unnamed temporary file) onto the settings file itself.
        if ((line.contains("rename") || line.contains("linkat(")) && line.contains(".ini\")"))
            ++(shown ? d.writesEnd : d.writesStart);
    }
    return d;
}

// The rounds' sums of one launched program.
struct Sums {
    double ms = 0, residentMb = 0;
    void add(const Shown& s) {
        ms += s.ms;
        residentMb += s.residentMb;
    }
};

void measure(benchmark::State& state, bool firstStart) {
    Folder f;
    const QProcessEnvironment env = f.environment();
    const QString otherBuild = qEnvironmentVariable("RASP_STARTUP_OTHER");
    std::unique_ptr<Folder> other = otherBuild.isEmpty() ? nullptr : std::make_unique<Folder>(otherBuild);
    if (!firstStart && launch(f.program(), {}, env).ms < 0) state.SkipWithError("the program showed no window");
    if (!firstStart && other && launch(other->program(), {}, other->environment()).ms < 0)
        state.SkipWithError("the other build showed no window");
    Sums bare, program, otherProgram;
    int rounds = 0;
    for (auto _ : state) {
        if (firstStart) {
            state.PauseTiming();
            f.reset();
            if (other) other->reset();
            state.ResumeTiming();
        }
        const Shown b = launch(QStringLiteral(RASP_BARE_WINDOW), {}, env);
        const Shown p = launch(f.program(), {}, env);
        const Shown o = other ? launch(other->program(), {}, other->environment()) : Shown{0, 0};
        if (b.ms < 0 || p.ms < 0 || o.ms < 0) {
            state.SkipWithError("no window shown");
            break;
        }
        state.SetIterationTime(p.ms / 1000);
        bare.add(b);
        program.add(p);
        otherProgram.add(o);
        ++rounds;
    }
    if (rounds == 0) return;
    const double bareMs = bare.ms / rounds;
    state.counters["bare_ms"] = bareMs;
    state.counters["beyond_splash_ms"] = program.ms / rounds - kSplashMs;
    state.counters["beyond_splash_per_bare"] = (program.ms / rounds - kSplashMs) / bareMs;
    state.counters["rss_bare_MB"] = bare.residentMb / rounds;
    state.counters["rss_MB"] = program.residentMb / rounds;
    if (other) {
        state.counters["other_beyond_splash_ms"] = otherProgram.ms / rounds - kSplashMs;
        state.counters["other_beyond_splash_per_bare"] = (otherProgram.ms / rounds - kSplashMs) / bareMs;
        state.counters["other_rss_MB"] = otherProgram.residentMb / rounds;
    }
    if (firstStart) f.reset();
    const SettingsDisk d = settingsDisk(f, f.app() + QStringLiteral("/strace.log"));
    state.counters["settings_writes_start"] = d.writesStart;
    state.counters["settings_writes_end"] = d.writesEnd;
    state.counters["settings_syncs_start"] = d.syncsStart;
    state.counters["settings_syncs_end"] = d.syncsEnd;
}

void BM_SecondStart(benchmark::State& state) { measure(state, false); }
void BM_FirstStart(benchmark::State& state) { measure(state, true); }

BENCHMARK(BM_SecondStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
