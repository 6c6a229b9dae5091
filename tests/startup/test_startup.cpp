// The program started as a user starts it, from a program folder laid out as the build lays it out (the program
// with its resources and its charts module beside it): what its process has loaded once the main window is painted,
// and what it has written to its file once its first run ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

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

// Starts the program and waits for its end; false when it showed no window.
bool startAndClose(const ProgramFolder& f) {
    QProcess p;
    f.start(p, QStringLiteral("1"));
    return p.waitForFinished(180000) && p.readAllStandardOutput().contains("shown ");
}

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
