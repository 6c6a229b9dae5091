// The program started as a user starts it, from a program folder laid out as the build lays it out (the program
// with its resources and its charts module beside it): what its process has loaded once the main window is painted.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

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
    void start(QProcess& p, const QString& quitWhenShown) const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        env.insert(QStringLiteral("RASP_QUIT_WHEN_SHOWN"), quitWhenShown);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(program(), {});
    }

private:
    QTemporaryDir root_;
};

// The files the program's process has mapped once its main window is painted (the program then ended); nothing
// when no window came.
QString mappedOnceShown(const ProgramFolder& f) {
    QProcess p;
    f.start(p, QStringLiteral("stay"));
    QByteArray out;
    while (!out.contains("shown ") && p.state() != QProcess::NotRunning && p.waitForReadyRead(120000))
        out += p.readAllStandardOutput();
    QString maps;
    if (out.contains("shown ")) {
        QFile file(QStringLiteral("/proc/") + QString::number(p.processId()) + QStringLiteral("/maps"));
        if (file.open(QIODevice::ReadOnly)) maps = QString::fromUtf8(file.readAll());
    }
    p.kill();
    p.waitForFinished();
    return maps;
}

}  // namespace

// The charts library and the OpenGL libraries it brings are loaded with the first chart, not by the start: the
// program as built, on its second start (the first made the sample), has none of them when its window is painted.
TEST(ProgramStart, TheChartsLibraryIsNotLoadedBeforeTheFirstWindow) {
    ProgramFolder f;
    EXPECT_TRUE(QFileInfo::exists(f.app() + QStringLiteral("/raspcharts.so")))
        << "the build lays no charts module beside the program";
    {
        QProcess first;
        f.start(first, QStringLiteral("1"));
        ASSERT_TRUE(first.waitForFinished(180000));
        ASSERT_TRUE(first.readAllStandardOutput().contains("shown ")) << "the first start showed no window";
    }
    const QString maps = mappedOnceShown(f);
    ASSERT_TRUE(maps.contains(QStringLiteral("libQt6Widgets"))) << "no window shown, or its process not read";
    for (const char* library : {"libQt6Charts", "libQt6OpenGLWidgets", "libQt6OpenGL.so", "raspcharts.so"})
        EXPECT_FALSE(maps.contains(QLatin1String(library))) << library << " is loaded before the first window";
}

namespace {

// A display of its own for the program: an X server in memory, with the program that presses keys in its windows.
class VirtualDisplay {
public:
    VirtualDisplay() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            return;
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"),
                                              QStringLiteral("-screen"), QStringLiteral("0"),
                                              QStringLiteral("1280x800x24"), QStringLiteral("-nolisten"),
                                              QStringLiteral("tcp")});
        QByteArray out;
        while (!out.contains('\n') && server_.state() != QProcess::NotRunning && server_.waitForReadyRead(30000))
            out += server_.readAllStandardOutput();
        if (out.contains('\n')) name_ = u':' + QString::fromLatin1(out.trimmed());
    }
    ~VirtualDisplay() {
        server_.terminate();
        server_.waitForFinished(30000);
    }
    QString name() const { return name_; }
    // xdotool on this display; its standard output.
    QByteArray xdotool(const QStringList& args) const {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), name_);
        p.setProcessEnvironment(env);
        p.start(QStringLiteral("xdotool"), args);
        p.waitForFinished(120000);
        return p.readAllStandardOutput();
    }

private:
    QProcess server_;
    QString name_;
};

}  // namespace

// A program password the user does not give: the start ends before the main window, with nothing on the screen,
// and the program ends by itself without an error.
TEST(ProgramStart, AStartRefusedAtThePasswordEndsTheProgram) {
    VirtualDisplay display;
    if (display.name().isEmpty()) GTEST_SKIP() << "no X server in memory or no xdotool here";
    ProgramFolder f;
    QSettings(f.config() + QStringLiteral("/raspisanie/raspisanie.ini"), QSettings::IniFormat)
        .setValue(QStringLiteral("User/Passw"), QStringLiteral("pbkdf2-sha256$1000$c2FsdA==$aGFzaA=="));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), f.config());
    env.insert(QStringLiteral("DISPLAY"), display.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("RASP_QUIT_WHEN_SHOWN"));
    p.setProcessEnvironment(env);
    p.start(f.program(), {});
    ASSERT_TRUE(p.waitForStarted(60000));
    // The password window: the one that takes the keyboard once it is on the screen.
    QByteArray id;
    for (int i = 0; i < 600 && id.isEmpty() && p.state() == QProcess::Running; ++i) {
        const QByteArray found = display.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--pid"), QString::number(p.processId()),
                                                  QStringLiteral("--name"), QStringLiteral(".")});
        if (found.trimmed().isEmpty()) {
            p.waitForFinished(200);
            continue;
        }
        // The splash goes before the password is asked: the window wanted has the password box and two buttons.
        id = found.trimmed().split('\n').last();
    }
    ASSERT_FALSE(id.isEmpty()) << "no password window came";
    // Esc in the password window until the program has gone (the first keys may reach the splash before it goes).
    for (int i = 0; i < 120 && p.state() == QProcess::Running; ++i) {
        const QByteArray found = display.xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                  QStringLiteral("--pid"), QString::number(p.processId()),
                                                  QStringLiteral("--name"), QStringLiteral(".")});
        for (const QByteArray& w : found.trimmed().split('\n')) {
            if (w.isEmpty()) continue;
            display.xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::fromLatin1(w)});
            display.xdotool({QStringLiteral("key"), QStringLiteral("--window"), QString::fromLatin1(w),
                             QStringLiteral("Escape")});
        }
        p.waitForFinished(500);
    }
    ASSERT_TRUE(p.waitForFinished(60000)) << "the program went on after the password was refused";
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 0);
    // Nothing of the database was touched: no sample made in the program folder.
    EXPECT_FALSE(QFileInfo::exists(f.app() + QStringLiteral("/Пример.db")));
}
