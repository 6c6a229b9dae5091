// The first start writes the sample institution. The program itself is killed at 10, 50 and 90 per cent of an
// untouched first start; what it leaves is no database or the whole sample, and the next start goes on with the
// one file "Пример.db" and nothing else beside it.
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>

#include "crash_harness.h"

using namespace crashkit;

namespace {

class FirstStart : public ::testing::Test {
protected:
    void TearDown() override { printFindings(); }
    QTemporaryDir root_;
};

TEST_F(FirstStart, KillLeavesNoDatabaseOrTheWholeSample) {
    const Work ref = makeWork(root_.filePath(QStringLiteral("first-untouched")));
    layProgram(ref);
    const ChildRun untouched = runProgram(ref);
    ASSERT_GE(untouched.durationMs, 0) << untouched.output.toStdString();
    const State after = readState(ref.db());
    ASSERT_EQ(after.integrity, "ok");
    ASSERT_EQ(databaseFiles(ref.app()), QStringList{kSample});
    const QStringList allowed = entries(ref.app());
    std::printf("first start: %lld ms untouched\n", static_cast<long long>(untouched.durationMs));

    for (const double moment : kMoments) {
        SCOPED_TRACE(moment);
        const Work w = makeWork(root_.filePath(QStringLiteral("first-%1").arg(qRound(moment * 100))));
        layProgram(w);
        const ChildRun run = runProgram(w, moment * static_cast<double>(untouched.durationMs));
        QString found = run.killed ? QStringLiteral("killed; ") : QStringLiteral("had ended; ");
        const QStringList files = databaseFiles(w.app());
        if (files.isEmpty()) {
            found += QStringLiteral("no database (before)");
        } else {
            EXPECT_EQ(files, QStringList{kSample});
            const State s = readState(w.db());
            EXPECT_EQ(s.integrity, "ok");
            EXPECT_TRUE(s == after) << rowCount(s) << " rows; the whole sample has " << rowCount(after);
            found += files.join(u',') +
                     (s == after ? QStringLiteral(": after") : QStringLiteral(": HALF (%1 rows)").arg(rowCount(s)));
        }
        if (!asideFiles(w.app()).isEmpty()) found += QStringLiteral("; unfinished file aside");
        // The next start opens the sample, or makes it when there was none, and leaves nothing else behind.
        const ChildRun restart = runProgram(w);
        EXPECT_GE(restart.durationMs, 0) << restart.output.toStdString();
        EXPECT_EQ(databaseFiles(w.app()), QStringList{kSample});
        EXPECT_TRUE(readState(w.db()) == after);
        expectNoStrayFile(w, allowed);
        record(QStringLiteral("first start"), moment, found);
    }
}

// Started with the shown-probe, the program reports the moment its main window is painted and the memory it holds
// then, closes the window as a user does, and ends normally: the close records the file it used as closed clean,
// so that the next start takes it as it was left.
TEST_F(FirstStart, ShownProbeClosesTheWindowAndTheProgramEndsCleanly) {
    const Work w = makeWork(root_.filePath(QStringLiteral("shown")));
    layProgram(w);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), w.config());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("RASP_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.start(w.app() + QStringLiteral("/raspisanie"), {});
    ASSERT_TRUE(p.waitForFinished(300000)) << "the program did not end after its window was shown";
    const QString output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(p.exitCode(), 0) << output.toStdString();
    bool told = false;
    for (const QString& line : output.split(u'\n')) {
        const QStringList f = line.split(u' ');
        if (f.size() != 3 || f[0] != QLatin1String("shown")) continue;
        told = true;
        EXPECT_GT(f[1].toLongLong(), 0) << line.toStdString();
        EXPECT_GT(f[2].toLongLong(), 0) << line.toStdString();  // resident kilobytes
    }
    EXPECT_TRUE(told) << output.toStdString();
    const QString clean = QSettings(w.ini(), QSettings::IniFormat).value(QStringLiteral("User/CleanBD")).toString();
    EXPECT_TRUE(clean.startsWith(w.db() + u'|')) << clean.toStdString();
}

}  // namespace
