// The program started as a user starts it, from a program folder laid out as the build lays it out (the program
// with its resources and its charts module beside it): what its process has loaded once the main window is painted,
// and what it has written to its file once its first run ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>

#include <xcb/xcb.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include "outsideprocess.h"
#include "platform/db/db.h"

namespace {

// A program folder of its own (the program hard-linked or copied, all else the build laid beside it linked) and
// settings of its own, with the tip of the day switched off.
class ProgramFolder {
public:
    ProgramFolder() {
        QDir().mkpath(app());
        const QString built = QStringLiteral(RASP_PROGRAM);
        if (::link(QFile::encodeName(built).constData(), QFile::encodeName(program()).constData()))
            QFile::copy(built, program());
        const QDir laid = QFileInfo(built).dir();
        for (const QString& name : laid.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
            if (name != QLatin1String("raspisanie") && !name.contains(QLatin1String(".db")) &&
                !name.startsWith(QLatin1String("logger")))
                QFile::link(laid.filePath(name), app() + u'/' + name);
        QDir().mkpath(config() + QStringLiteral("/raspisanie"));
        QSettings(config() + QStringLiteral("/raspisanie/raspisanie.ini"), QSettings::IniFormat)
            .setValue(QStringLiteral("User/Show Tips at Startup"), QStringLiteral("0"));
    }
    QString app() const { return root_.path() + QStringLiteral("/app"); }
    QString config() const { return root_.path() + QStringLiteral("/config"); }
    QString program() const { return app() + QStringLiteral("/raspisanie"); }

    // Starts the program; `quitWhenShown` "1" closes it as a user does once its window is painted, "stay" leaves it
    // waiting for the user.
    // On the offscreen platform unless `platform` names another (the tests' own X server's).
    void start(QProcess& p, const QString& quitWhenShown, const QString& platform = QStringLiteral("offscreen")) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("RASP_QUIT_WHEN_SHOWN"), quitWhenShown);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        p.setProcessEnvironment(env);
        p.start(program(), {});
    }

private:
    QTemporaryDir root_;
};

// Starts the program and waits for its end; false when it showed no window.
bool startAndClose(const ProgramFolder& f) {
    QProcess p;
    f.start(p, QStringLiteral("1"));
    return p.waitForFinished(180000) && p.readAllStandardOutput().contains("shown ");
}

// What `read` gives of the program's process (its number) once its main window is painted (the program then
// ended); nothing when no window came.
QString readOnceShown(const ProgramFolder& f, const std::function<QString(const QString& proc)>& read) {
    QProcess p;
    f.start(p, QStringLiteral("stay"));
    QByteArray out;
    while (!out.contains("shown ") && p.state() != QProcess::NotRunning && p.waitForReadyRead(120000))
        out += p.readAllStandardOutput();
    QString text;
    if (out.contains("shown ")) text = read(QStringLiteral("/proc/") + QString::number(p.processId()));
    p.kill();
    p.waitForFinished();
    return text;
}

QString fileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The files the program's process has mapped once its main window is painted.
QString mappedOnceShown(const ProgramFolder& f) {
    return readOnceShown(f, [](const QString& proc) { return fileText(proc + QStringLiteral("/maps")); });
}

// The names of the program's threads once its main window is painted, one a line.
QString threadsOnceShown(const ProgramFolder& f) {
    return readOnceShown(f, [](const QString& proc) {
        QString names;
        for (const QString& task : QDir(proc + QStringLiteral("/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            names += fileText(proc + QStringLiteral("/task/") + task + QStringLiteral("/comm"));
        return names;
    });
}

}  // namespace

// The libraries of commands the first window does not need are loaded with their first use, not by the start: the
// charts library and the OpenGL libraries it brings (the first chart), the workbook libraries and those they bring
// (the first workbook written, read or imported), the encryption library (the first password or stored secret).
// The program as built, on its second start (the first made the sample), has none of them when its window is
// painted.
TEST(ProgramStart, TheLibrariesOfLaterCommandsAreNotLoadedBeforeTheFirstWindow) {
    ProgramFolder f;
    EXPECT_TRUE(QFileInfo::exists(f.app() + QStringLiteral("/raspcharts.so")))
        << "the build lays no charts module beside the program";
    ASSERT_TRUE(startAndClose(f)) << "the first start showed no window";
    const QString maps = mappedOnceShown(f);
    ASSERT_TRUE(maps.contains(QStringLiteral("libQt6Widgets"))) << "no window shown, or its process not read";
    for (const char* library : {"libQt6Charts", "libQt6OpenGLWidgets", "libQt6OpenGL.so", "raspcharts.so",
                                "libxlsxwriter", "libminizip", "libzip.so", "libbz2", "libfreexl", "libcrypto",
                                "libssl"})
        EXPECT_FALSE(maps.contains(QLatin1String(library))) << library << " is loaded before the first window";
}

// The main window's first paint draws long lines and large fills, which the toolkit cuts into slices for its shared
// helper threads: the program keeps one such thread, where the toolkit's own choice is one a processor core.
TEST(ProgramStart, ThePaintingOfTheFirstWindowKeepsOneHelperThread) {
    ProgramFolder f;
    ASSERT_TRUE(startAndClose(f)) << "the first start showed no window";
    const QString threads = threadsOnceShown(f);
    ASSERT_FALSE(threads.isEmpty()) << "no window shown, or its process not read";
    EXPECT_LE(threads.count(QStringLiteral("Thread (pooled)")), 1) << threads.toStdString();
}

// The start puts off counting the current timetable's totals until its window is painted, and then counts them: a
// file whose stored totals are stale (as when the working date has moved on since) has them counted by a start the
// user ends as soon as the window is there.
TEST(ProgramStart, TheTotalsPutOffUntilTheWindowIsPaintedAreCounted) {
    ProgramFolder f;
    ASSERT_TRUE(startAndClose(f)) << "the first start showed no window";
    const QString file = f.app() + QStringLiteral("/Пример.db");
    const auto stale = [&] {
        auto db = dao::OpenDatabase(file);
        auto rs = db->OpenRecordset(QStringLiteral("SELECT Count(*) FROM SPNAGR WHERE CPL = -7"), dao::dbOpenSnapshot);
        return rs->value(0).toInt();
    };
    {
        auto db = dao::OpenDatabase(file);
        db->Execute(QStringLiteral("UPDATE SPNAGR SET CPL = -7"));
    }
    ASSERT_GT(stale(), 0) << "the sample has no workload";
    ASSERT_TRUE(startAndClose(f)) << "the second start showed no window";
    EXPECT_EQ(stale(), 0);
}

namespace {

// A user at the program's screen, reached the way a remote user reaches it: the program runs on the toolkit's VNC
// screen, and keys come over the remote frame buffer protocol (the toolkit's server speaks version 3.3, without a
// password). Under the offscreen screen nothing outside the process can press a key in it.
class RemoteKeyboard {
public:
    // A port nothing listens on now, for the program's screen.
    static quint16 freePort() {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0)) return 0;
        return probe.serverPort();
    }

    // Connects to the screen on `port` once the program has opened it (false when it never does).
    bool connect(quint16 port, const QProcess& program) {
        const bool reached = QTest::qWaitFor(
            [&] {
                if (program.state() == QProcess::NotRunning) return true;
                socket_.abort();
                socket_.connectToHost(QHostAddress::LocalHost, port);
                return socket_.waitForConnected(1000);
            },
            120000);
        if (!reached || socket_.state() != QAbstractSocket::ConnectedState) return false;
        // The server's version, then ours; the server's choice of no password; shared, then the screen's own
        // description (its size, its pixels, its name).
        if (!readExactly(12).startsWith("RFB ")) return false;
        socket_.write("RFB 003.003\n");
        if (readExactly(4) != QByteArray("\0\0\0\1", 4)) return false;
        socket_.write(QByteArray(1, '\1'));
        const QByteArray init = readExactly(24);
        if (init.size() != 24) return false;
        const quint32 nameLength = (quint8(init[20]) << 24) | (quint8(init[21]) << 16) | (quint8(init[22]) << 8) |
                                   quint8(init[23]);
        return readExactly(nameLength).size() == int(nameLength);
    }

    // A key pressed and let go; `keysym` as X names keys (0xff1b Esc).
    void press(quint32 keysym) {
        for (const char down : {'\1', '\0'}) {
            QByteArray event(8, '\0');
            event[0] = 4;
            event[1] = down;
            for (int i = 0; i < 4; ++i) event[4 + i] = char((keysym >> (24 - 8 * i)) & 0xff);
            socket_.write(event);
        }
        socket_.flush();
        // What the server sends meanwhile (pictures of the screen, were they asked for) is not looked at.
        socket_.readAll();
    }

private:
    QByteArray readExactly(qint64 n) {
        QByteArray out;
        while (out.size() < n && (socket_.bytesAvailable() > 0 || socket_.waitForReadyRead(30000)))
            out += socket_.read(n - out.size());
        return out;
    }
    QTcpSocket socket_;
};

}  // namespace

// A program password set, and the user who cannot give it closes the password window with Esc: the program ends
// there, quietly and at once, before anything of the database is touched (no sample made, no main window) and
// without waiting on a window nobody sees.
TEST(ProgramStart, ThePasswordWindowClosedUnansweredEndsTheProgramBeforeTheDatabase) {
    ProgramFolder f;
    {
        QSettings ini(f.config() + QStringLiteral("/raspisanie/raspisanie.ini"), QSettings::IniFormat);
        // The form a stored password takes; what it hides does not matter here, nobody types it.
        ini.setValue(QStringLiteral("User/Passw"),
                     QStringLiteral("pbkdf2-sha256$100000$AAECAwQFBgcICQoLDA0ODw==$"
                                    "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8="));
    }
    const quint16 port = RemoteKeyboard::freePort();
    ASSERT_NE(port, 0);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), f.config());
    env.insert(QStringLiteral("RASP_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("vnc:port=") + QString::number(port));
    p.setProcessEnvironment(env);
    p.start(f.program(), {});
    ASSERT_TRUE(p.waitForStarted(60000));
    RemoteKeyboard user;
    ASSERT_TRUE(user.connect(port, p)) << "the program's screen was not reached";
    // The splash goes by itself; the password window comes after it, and Esc is pressed until the program ends
    // (an Esc before the password window only hurries the splash).
    QByteArray out;
    const bool ended = QTest::qWaitFor(
        [&] {
            out += p.readAllStandardOutput();
            if (p.state() == QProcess::NotRunning) return true;
            if (out.contains("step splash")) user.press(0xff1b);
            return p.waitForFinished(200);
        },
        180000);
    out += p.readAllStandardOutput();
    if (!ended) {
        p.kill();
        p.waitForFinished();
    }
    ASSERT_TRUE(ended) << "the program went on waiting after its password window was closed: " << out.constData();
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(out.contains("step splash")) << out.constData();
    EXPECT_FALSE(out.contains("step database")) << "the database was opened without the password";
    EXPECT_FALSE(out.contains("shown ")) << "the main window was shown without the password";
    EXPECT_FALSE(QFileInfo::exists(f.app() + QStringLiteral("/Пример.db"))) << "the sample was made without the password";
}

// A program folder after a first start, whose last file is an institution's own (a copy of the sample): `file`.
void institutionsOwnFile(const ProgramFolder& f, QString* file) {
    ASSERT_TRUE(startAndClose(f)) << "the first start showed no window";
    *file = f.app() + QStringLiteral("/Колледж.db");
    ASSERT_TRUE(QFile::copy(f.app() + QStringLiteral("/Пример.db"), *file));
    QSettings(f.config() + QStringLiteral("/raspisanie/raspisanie.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("User/LastBD"), *file);
}

// An institution's own file (not the sample) is the program's alone from its start to its end: another process
// that reads or writes through the engine finds it locked, and a second copy of the program started on it is refused
// (it says why, as the usage log tells, and shows no main window). Once the program has ended the file is free.
TEST(ProgramStart, ASecondCopyAndAnotherProgramAreKeptOutOfTheOpenFile) {
    ProgramFolder f;
    QString file;
    ASSERT_NO_FATAL_FAILURE(institutionsOwnFile(f, &file));
    QProcess first;
    f.start(first, QStringLiteral("stay"));
    QByteArray out;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            first.waitForReadyRead(100);
            out += first.readAllStandardOutput();
            return out.contains("shown ") || first.state() == QProcess::NotRunning;
        },
        180000));
    ASSERT_TRUE(out.contains("shown ")) << "the first copy showed no window";
    const outside::Tried tried = outside::tryFile(file);
    EXPECT_EQ(tried.read, QStringLiteral("busy"));
    EXPECT_EQ(tried.write, QStringLiteral("busy"));

    const QString log = f.app() + QStringLiteral("/logger");
    const auto refusals = [&] {
        return fileText(log).count(QStringLiteral("файл занят другой программой: ") + file);
    };
    const int before = refusals();
    QProcess second;
    f.start(second, QStringLiteral("1"));
    QByteArray secondOut;
    const bool told = QTest::qWaitFor(
        [&] {
            second.waitForReadyRead(100);
            secondOut += second.readAllStandardOutput();
            return refusals() > before || second.state() == QProcess::NotRunning;
        },
        180000);
    secondOut += second.readAllStandardOutput();
    EXPECT_TRUE(told && refusals() > before) << "the second copy did not say that the file is taken";
    EXPECT_FALSE(secondOut.contains("shown ")) << "the second copy opened its window on the taken file";
    second.kill();
    second.waitForFinished();
    EXPECT_EQ(outside::tryFile(file).write, QStringLiteral("busy")) << "the second copy let the file go";

    first.kill();
    first.waitForFinished();
    EXPECT_EQ(outside::tryFile(file).write, QStringLiteral("ok"));
}

namespace {

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(r);
    return a;
}

// The values of a property of 32-bit items, empty when there is none.
QList<quint32> property32(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name) {
    QList<quint32> out;
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, name, XCB_ATOM_ANY, 0, 4096), nullptr);
    if (r && r->format == 32) {
        const auto* v = static_cast<const quint32*>(xcb_get_property_value(r));
        for (int i = 0; i < xcb_get_property_value_length(r) / 4; ++i) out << v[i];
    }
    free(r);
    return out;
}

// The processes of the windows the window manager stacks, from the bottom up.
QList<qint64> stackedProcesses(xcb_connection_t* c) {
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    QList<qint64> out;
    for (const quint32 w : property32(c, root, atom(c, "_NET_CLIENT_LIST_STACKING"))) {
        const QList<quint32> pid = property32(c, w, atom(c, "_NET_WM_PID"));
        out << (pid.isEmpty() ? 0 : qint64(pid.first()));
    }
    return out;
}

}  // namespace

// Two copies started in the same second on one file: the refused copy's message stands in front of the first copy's
// windows, where the user sees it, not under them. Only a window manager stacks windows: the test needs the X server
// and window manager that scripts/test-x.sh gives each test program.
TEST(ProgramStart, TheRefusalOfACopyStartedBesideAnotherComesToTheFront) {
    auto* x = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !x)
        GTEST_SKIP() << "windows are stacked only by a window manager on an X server (scripts/test-x.sh)";
    xcb_connection_t* c = x->connection();
    ProgramFolder f;
    QString file;
    ASSERT_NO_FATAL_FAILURE(institutionsOwnFile(f, &file));
    const QString log = f.app() + QStringLiteral("/logger");
    const auto refusals = [&] { return fileText(log).count(QStringLiteral("файл занят другой программой: ") + file); };
    // The second copy starts the moment the first has taken the file, as when both are started in the same second.
    QProcess copies[2];
    QByteArray out[2];
    f.start(copies[0], QStringLiteral("stay"), QStringLiteral("xcb"));
    // Only looked at, never tried: a try would itself keep the first copy out for a moment.
    const auto taken = [&file] {
        const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        struct flock fl {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        const bool held = ::fcntl(fd, F_OFD_GETLK, &fl) == 0 && fl.l_type != F_UNLCK;
        ::close(fd);
        return held;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return taken() || copies[0].state() == QProcess::NotRunning; }, 180000));
    f.start(copies[1], QStringLiteral("stay"), QStringLiteral("xcb"));
    int shown = -1;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int i = 0; i < 2; ++i) {
                copies[i].waitForReadyRead(50);
                out[i] += copies[i].readAllStandardOutput();
                if (out[i].contains("shown ")) shown = i;
            }
            return (shown >= 0 && refusals() > 0) || copies[0].state() == QProcess::NotRunning ||
                   copies[1].state() == QProcess::NotRunning;
        },
        180000))
        << "no copy showed its window, or none was refused";
    ASSERT_GE(shown, 0);
    const qint64 working = copies[shown].processId(), refused = copies[1 - shown].processId();
    // Once the working copy's main window and the refusal are both stacked, the refusal is over it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QList<qint64> s = stackedProcesses(c);
            return s.count(working) >= 1 && s.count(refused) >= 1;
        },
        60000))
        << "the working copy's window or the refusal never came up";
    const QList<qint64> stacked = stackedProcesses(c);
    EXPECT_GT(stacked.lastIndexOf(refused), stacked.lastIndexOf(working))
        << "the refusal stands under the other copy's window";
    for (QProcess& p : copies) {
        p.kill();
        p.waitForFinished();
    }
}
