// Start-up, launch to main window shown: the program against a bare Qt main window launched just before it, round after
// round, on a second start (the sample made, the settings written, the run before closed as a user closes it) and on a
// first start (nothing there). Each child, once its window is painted and it waits for the user (RASP_QUIT_WHEN_SHOWN),
// reports the moment and its resident memory and closes its window as a user does; the children use the caller's
// platform (offscreen unless QT_QPA_PLATFORM says otherwise, e.g. xcb under a window manager). Counters: the bare
// window's time, the program's time beyond its one-second splash and their ratio (of the rounds' means, and the median
// of each round's own), the resident memory of both once shown, the steps of each (the moments each child reports,
// "step <name> <ns>": the libraries loaded before main, the application object, the splash, the database, the main
// window's load, its first paint; the bare window's libraries and its window up to the paint), and in one more start,
// counted by strace, the settings file's writes (renamed into place) and disk syncs until the window is shown and in
// the close that follows.
// RASP_STARTUP_OTHER=<another build of the program> launches that build too in every round, right after this one,
// with a folder and settings of its own: two builds compared interleaved (the other_* counters).
// The second start again under a real X server (Xvfb) with a window manager (openbox), started by the benchmark: the
// start as the user sees it, where the window is mapped and framed before its first paint.
// The idle minute: each of the two started again and left waiting for the user, from its painted window on, for a
// minute (RASP_IDLE_SECONDS shortens it): its wake-ups (the context switches of its main thread), its processor time
// and its resident memory, beside those of the bare window.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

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
        if (!display_.isEmpty()) {
            env.insert(QStringLiteral("DISPLAY"), display_);
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        }
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }
    // The X display the children show their windows on (":<n>"); empty: the caller's platform.
    void setDisplay(const QString& display) { display_ = display; }

private:
    QTemporaryDir root_;
    QString display_;
};

// A real X server without a monitor (Xvfb) with a window manager (openbox) on it, as a user's desktop shows the
// windows: each window is mapped, framed and given the focus by the manager before it is painted. Both are ended
// with the object. `error()` says what is missing when the screen could not be made.
class VirtualScreen {
public:
    VirtualScreen() {
        // The server writes its display number on the descriptor given once it takes connections.
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                               QStringLiteral("-screen"), QStringLiteral("0"),
                                               QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                                               QStringLiteral("tcp")});
        if (!server_.waitForStarted(10000)) {
            error_ = "Xvfb did not start (scripts/deps.sh installs it)";
            return;
        }
        QByteArray out;
        while (!out.contains('\n') && server_.waitForReadyRead(30000)) out += server_.readAllStandardOutput();
        bool number = false;
        const int n = out.trimmed().toInt(&number);
        if (!number) {
            error_ = "Xvfb told no display number";
            return;
        }
        display_ = QStringLiteral(":%1").arg(n);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        manager_.setProcessEnvironment(env);
        manager_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!manager_.waitForStarted(10000)) {
            error_ = "openbox did not start (scripts/deps.sh installs it)";
            return;
        }
        // The manager is at work once it has named itself on the root window.
        for (int tries = 0; tries < 600; ++tries) {
            QProcess probe;
            probe.setProcessEnvironment(env);
            probe.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
            if (probe.waitForFinished(10000) && probe.readAllStandardOutput().contains("window id")) return;
            if (manager_.state() != QProcess::Running) break;
            QThread::msleep(50);
        }
        error_ = "openbox did not take the screen";
    }
    ~VirtualScreen() {
        for (QProcess* p : {&manager_, &server_}) {
            p->terminate();
            if (!p->waitForFinished(10000)) {
                p->kill();
                p->waitForFinished();
            }
        }
    }
    const char* error() const { return error_; }
    const QString& display() const { return display_; }

private:
    QProcess server_, manager_;
    QString display_;
    const char* error_ = nullptr;
};

// What one launch showed: the milliseconds from the launch to its report of the painted window and its resident
// memory then (ms -1 when it reported none), and the milliseconds from the launch to the end of each step it told.
struct Shown {
    double ms = -1;
    double residentMb = 0;
    QHash<QByteArray, double> steps;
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
    Shown shown;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (line.startsWith("step ")) shown.steps.insert(f.value(1), double(f.value(2).toLongLong() - start) / 1e6);
        if (!line.startsWith("shown ")) continue;
        shown.ms = double(f.value(1).toLongLong() - start) / 1e6;
        shown.residentMb = f.value(2).toDouble() / 1024;
    }
    return shown;
}

// The steps of the start, each from the end of the one before it ("launch": the launch itself; "shown": the first
// paint) to its own end, as the counter names them.
struct Step {
    const char* counter;
    const char* from;
    const char* to;
};
const Step kProgramSteps[] = {{"libs", "launch", "main"},        {"setup", "main", "application"},
                              {"splash", "application", "splash"}, {"database", "splash", "database"},
                              {"window", "database", "window"},    {"paint", "window", "shown"},
                              // After the first paint: the assistant's page.
                              {"assistant_after_paint", "shown", "assistant"}};
const Step kBareSteps[] = {{"libs", "launch", "main"}, {"window", "main", "shown"}};

// The milliseconds of `step` in one launch; nothing when the launch did not tell both its ends.
std::optional<double> stepMs(const Shown& s, const Step& step) {
    const auto at = [&](const char* name) -> std::optional<double> {
        if (!qstrcmp(name, "launch")) return 0.0;
        if (!qstrcmp(name, "shown")) return s.ms;
        if (!s.steps.contains(name)) return std::nullopt;
        return s.steps.value(name);
    };
    const auto from = at(step.from), to = at(step.to);
    if (!from || !to) return std::nullopt;
    return *to - *from;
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

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The rounds' sums of one launched program, its steps' among them (with the rounds that told each).
struct Sums {
    double ms = 0, residentMb = 0;
    QHash<QByteArray, std::pair<double, int>> steps;
    template <std::size_t N>
    void add(const Shown& s, const Step (&kinds)[N]) {
        ms += s.ms;
        residentMb += s.residentMb;
        for (const Step& step : kinds)
            if (const auto v = stepMs(s, step)) {
                auto& [sum, count] = steps[step.counter];
                sum += *v;
                ++count;
            }
    }
    // Each step's mean as a counter "<prefix>step_<name>_ms".
    void report(benchmark::State& state, const std::string& prefix) const {
        for (auto it = steps.cbegin(); it != steps.cend(); ++it)
            if (it->second > 0)
                state.counters[prefix + "step_" + it.key().toStdString() + "_ms"] = it->first / it->second;
    }
};

void measure(benchmark::State& state, bool firstStart, const QString& display = {}) {
    Folder f;
    f.setDisplay(display);
    const QProcessEnvironment env = f.environment();
    const QString otherBuild = qEnvironmentVariable("RASP_STARTUP_OTHER");
    std::unique_ptr<Folder> other = otherBuild.isEmpty() ? nullptr : std::make_unique<Folder>(otherBuild);
    if (other) other->setDisplay(display);
    if (!firstStart && launch(f.program(), {}, env).ms < 0) state.SkipWithError("the program showed no window");
    if (!firstStart && other && launch(other->program(), {}, other->environment()).ms < 0)
        state.SkipWithError("the other build showed no window");
    Sums bare, program, otherProgram;
    // Each round's own ratio, its bare window launched just before: the median of those is what a load that comes
    // and goes during the rounds moves least.
    std::vector<double> ratios, otherRatios;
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
        const Shown o = other ? launch(other->program(), {}, other->environment()) : Shown{0, 0, {}};
        if (b.ms < 0 || p.ms < 0 || o.ms < 0) {
            state.SkipWithError("no window shown");
            break;
        }
        state.SetIterationTime(p.ms / 1000);
        bare.add(b, kBareSteps);
        program.add(p, kProgramSteps);
        otherProgram.add(o, kProgramSteps);
        ratios.push_back((p.ms - kSplashMs) / b.ms);
        if (other) otherRatios.push_back((o.ms - kSplashMs) / b.ms);
        ++rounds;
    }
    if (rounds == 0) return;
    const double bareMs = bare.ms / rounds;
    state.counters["bare_ms"] = bareMs;
    state.counters["beyond_splash_ms"] = program.ms / rounds - kSplashMs;
    state.counters["beyond_splash_per_bare"] = (program.ms / rounds - kSplashMs) / bareMs;
    state.counters["beyond_splash_per_bare_median"] = median(ratios);
    state.counters["rss_bare_MB"] = bare.residentMb / rounds;
    state.counters["rss_MB"] = program.residentMb / rounds;
    state.counters["rss_above_bare_MB"] = (program.residentMb - bare.residentMb) / rounds;
    bare.report(state, "bare_");
    program.report(state, "");
    if (other) {
        state.counters["other_beyond_splash_ms"] = otherProgram.ms / rounds - kSplashMs;
        state.counters["other_beyond_splash_per_bare"] = (otherProgram.ms / rounds - kSplashMs) / bareMs;
        state.counters["other_beyond_splash_per_bare_median"] = median(otherRatios);
        state.counters["other_rss_MB"] = otherProgram.residentMb / rounds;
        otherProgram.report(state, "other_");
    }
    if (firstStart) f.reset();
    const SettingsDisk d = settingsDisk(f, f.app() + QStringLiteral("/strace.log"));
    state.counters["settings_writes_start"] = d.writesStart;
    state.counters["settings_writes_end"] = d.writesEnd;
    state.counters["settings_syncs_start"] = d.syncsStart;
    state.counters["settings_syncs_end"] = d.syncsEnd;
}

// What the kernel counts of a running process: the context switches of its main thread, its processor time in
// milliseconds and its resident memory in kilobytes.
struct ProcessCounts {
    qint64 switches = 0;
    double cpuMs = 0;
    qint64 rssKb = 0;
};

qint64 statusField(const QByteArray& status, const QByteArray& name) {
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(name + ':')) return line.mid(name.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

ProcessCounts countsOf(qint64 pid) {
    ProcessCounts c;
    const QString proc = QStringLiteral("/proc/") + QString::number(pid);
    // The main thread's: the one that waits for the user and that the timers wake. Threads of the toolkit that come
    // and go between two readings would take their counts with them.
    QFile mainThread(proc + QStringLiteral("/task/") + QString::number(pid) + QStringLiteral("/status"));
    if (mainThread.open(QIODevice::ReadOnly)) {
        const QByteArray status = mainThread.readAll();
        c.switches = statusField(status, "voluntary_ctxt_switches") + statusField(status, "nonvoluntary_ctxt_switches");
    }
    QFile stat(proc + QStringLiteral("/stat"));
    if (stat.open(QIODevice::ReadOnly)) {
        // The fields after the command's name, which ends with the last ')': utime and stime are the 12th and 13th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        c.cpuMs = double(fields.value(11).toLongLong() + fields.value(12).toLongLong()) * 1000.0 /
                  double(sysconf(_SC_CLK_TCK));
    }
    QFile status(proc + QStringLiteral("/status"));
    if (status.open(QIODevice::ReadOnly)) c.rssKb = statusField(status.readAll(), "VmRSS");
    return c;
}

// Starts `program`, waits for its painted window and counts what it does, waiting for the user, for `seconds`;
// nothing when it showed no window.
std::optional<ProcessCounts> idle(const QString& program, QProcessEnvironment env, int seconds) {
    env.insert(QStringLiteral("RASP_QUIT_WHEN_SHOWN"), QStringLiteral("stay"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, {});
    QByteArray out;
    while (!out.contains("shown ") && p.state() != QProcess::NotRunning && p.waitForReadyRead(120000))
        out += p.readAllStandardOutput();
    std::optional<ProcessCounts> counts;
    if (out.contains("shown ")) {
        const ProcessCounts before = countsOf(p.processId());
        QThread::sleep(static_cast<unsigned long>(seconds));
        if (p.state() == QProcess::Running) {
            const ProcessCounts after = countsOf(p.processId());
            counts = ProcessCounts{after.switches - before.switches, after.cpuMs - before.cpuMs, after.rssKb};
        }
    }
    p.kill();
    p.waitForFinished();
    return counts;
}

void BM_IdleMinute(benchmark::State& state) {
    const int seconds =
        qEnvironmentVariableIsSet("RASP_IDLE_SECONDS") ? qEnvironmentVariableIntValue("RASP_IDLE_SECONDS") : 60;
    Folder f;
    QProcessEnvironment env = f.environment();
    env.remove(QStringLiteral("RASP_QUIT_WHEN_SHOWN"));
    // The sample made and the settings written by a first start: what is measured is a later start, left alone.
    if (launch(f.program(), {}, f.environment()).ms < 0) state.SkipWithError("the program showed no window");
    for (auto _ : state) {
        const auto bare = idle(QStringLiteral(RASP_BARE_WINDOW), env, seconds);
        const auto program = idle(f.program(), env, seconds);
        if (!bare || !program) {
            state.SkipWithError("no window shown");
            break;
        }
        state.SetIterationTime(seconds);
        state.counters["bare_wakeups"] = double(bare->switches);
        state.counters["bare_cpu_ms"] = bare->cpuMs;
        state.counters["bare_rss_kb"] = double(bare->rssKb);
        state.counters["wakeups"] = double(program->switches);
        state.counters["cpu_ms"] = program->cpuMs;
        state.counters["rss_kb"] = double(program->rssKb);
    }
}

void BM_SecondStart(benchmark::State& state) { measure(state, false); }
void BM_FirstStart(benchmark::State& state) { measure(state, true); }

// The second start as the user sees it: on a real X server with a window manager, from the launch to the main
// window's first paint, beside the bare window launched the same way in each round.
void BM_SecondStartUnderX(benchmark::State& state) {
    const VirtualScreen screen;
    if (screen.error()) {
        state.SkipWithError(screen.error());
        return;
    }
    measure(state, false, screen.display());
}

BENCHMARK(BM_SecondStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_SecondStartUnderX)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);
BENCHMARK(BM_FirstStart)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_IdleMinute)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
