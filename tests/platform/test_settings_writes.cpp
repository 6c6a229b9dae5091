// When the per-user settings reach the disk: once a command, whole or not at all.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "testutil.h"

namespace {

// The command ends: the event loop is about to wait for the user.
void endCommand() {
    QEventLoop idle;
    QTimer::singleShot(0, &idle, &QEventLoop::quit);
    idle.exec();
}

// What the file on the disk holds under "Section/Key" (read from its bytes: a settings object of this process would
// show what is still gathered in memory).
QString onDisk(const QString& file, const QString& key) {
    const QString section = u'[' + key.section(u'/', 0, 0) + u']';
    const QString name = key.section(u'/', 1) + u'=';
    bool inSection = false;
    for (const QString& line : QString::fromUtf8(testutil::readFile(file)).split(u'\n')) {
        if (line.startsWith(u'['))
            inSection = line.trimmed() == section;
        else if (inSection && line.startsWith(name))
            return line.mid(name.size()).trimmed();
    }
    return {};
}

constexpr int kWriterKeys = 300;
const char* const kWriterVariable = "RASP_SETTINGS_WRITER";

}  // namespace

// A command writes many keys; the file is written once, when the command ends, with all of them. A value written
// again as it stands, and a key deleted that is not there, write nothing; a hold keeps the writes back until the
// command after it ends.
TEST(SettingsWrites, ACommandsWritesReachTheFileOnceWhenItEnds) {
    testutil::TempAppDir dir;
    const QString file = settings::storePath();
    const struct {
        const char* what;
        std::function<void()> command;
        int writes;                // file writes once the command has ended
        QList<QStringList> holds;  // key, value the file holds then
    } cases[] = {
        {"nine keys",
         [] {
             for (int i = 0; i < 9; ++i)
                 settings::SaveSetting("User", QStringLiteral("K%1").arg(i), QString::number(i));
         },
         1,
         {{"User/K0", "0"}, {"User/K8", "8"}}},
        {"the same values again",
         [] {
             for (int i = 0; i < 9; ++i)
                 settings::SaveSetting("User", QStringLiteral("K%1").arg(i), QString::number(i));
         },
         0,
         {{"User/K8", "8"}}},
        {"a key that is not there deleted", [] { settings::DeleteSetting("User", "Nothing"); }, 0, {{"User/K8", "8"}}},
        {"one changed, one deleted",
         [] {
             settings::SaveSetting("User", "K0", "zero");
             settings::DeleteSetting("User", "K8");
         },
         1,
         {{"User/K0", "zero"}, {"User/K8", ""}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int before = settings::FileWrites();
        c.command();
        EXPECT_EQ(settings::FileWrites(), before) << "written before the command ended";
        endCommand();
        EXPECT_EQ(settings::FileWrites() - before, c.writes);
        for (const QStringList& kv : c.holds) EXPECT_EQ(onDisk(file, kv[0]), kv[1]) << kv[0].toStdString();
    }

    // Held: nothing written while the event loop runs, the whole at the end of the command after the hold.
    const int before = settings::FileWrites();
    {
        const settings::Hold hold;
        settings::SaveSetting("User", "Held", "1");
        endCommand();
        endCommand();
        EXPECT_EQ(settings::FileWrites(), before);
        EXPECT_EQ(onDisk(file, "User/Held"), "");
    }
    endCommand();
    EXPECT_EQ(settings::FileWrites(), before + 1);
    EXPECT_EQ(onDisk(file, "User/Held"), "1");

    // A step that must be on the disk before the next writes at once.
    settings::SaveSetting("User", "Now", "1");
    settings::Flush();
    EXPECT_EQ(onDisk(file, "User/Now"), "1");
    EXPECT_EQ(settings::FileWrites(), before + 2);
}

// The writer of the next test, run in a child process: generation after generation, every key of the file takes
// the generation's number, written whole at the end of each generation.
TEST(SettingsWrites, DISABLED_Writer) {
    const QString file = qEnvironmentVariable(kWriterVariable);
    ASSERT_FALSE(file.isEmpty());
    settings::setStorePath(file);
    const QString filler = QString(40, u'x');
    for (int generation = 1;; ++generation) {
        for (int k = 0; k < kWriterKeys; ++k)
            settings::SaveSetting("User", QStringLiteral("K%1").arg(k), QString::number(generation) + filler);
        settings::Flush();
    }
}

// A program killed at any moment leaves the old file or the new one: every key of one generation, never a file cut
// short or one that mixes two generations.
TEST(SettingsWrites, AKillAtAnyMomentLeavesTheOldFileOrTheNew) {
    testutil::TempAppDir dir;
    const QString file = dir.file("killed.ini");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kWriterVariable), file);
    QRandomGenerator random(78);
    int generationsSeen = 0;
    for (int round = 0; round < 12; ++round) {
        SCOPED_TRACE(round);
        QProcess writer;
        writer.setProcessEnvironment(env);
        writer.start(QCoreApplication::applicationFilePath(),
                     {"--gtest_also_run_disabled_tests", "--gtest_filter=SettingsWrites.DISABLED_Writer"});
        ASSERT_TRUE(writer.waitForStarted(60000)) << "the writer did not start within a minute";
        // Until the writer has written its file twice, then a little longer: somewhere within a write, or between
        // two. Waiting for the second generation rather than a fixed time keeps the kills among the writes however
        // slowly the writer runs (a busy machine, a sanitizer build); the random moment after it is where the kill
        // falls, not a wait for anything.
        QElapsedTimer clock;
        clock.start();
        while (onDisk(file, "User/K0").section(u'x', 0, 0).toInt() < 2 && clock.elapsed() < 60000 &&
               writer.state() == QProcess::Running)
            writer.waitForFinished(2);
        ASSERT_GE(onDisk(file, "User/K0").section(u'x', 0, 0).toInt(), 2)
            << "the writer did not write its file twice within a minute: "
            << writer.readAllStandardOutput().toStdString();
        writer.waitForFinished(int(random.bounded(3, 40)));
        ASSERT_EQ(writer.state(), QProcess::Running) << writer.readAllStandardOutput().toStdString();
        writer.kill();
        ASSERT_TRUE(writer.waitForFinished(60000)) << "the killed writer did not end within a minute";

        const QString first = onDisk(file, "User/K0");
        ASSERT_FALSE(first.isEmpty()) << "the file is cut short";
        for (int k = 0; k < kWriterKeys; ++k)
            ASSERT_EQ(onDisk(file, QStringLiteral("User/K%1").arg(k)), first) << "key " << k;
        generationsSeen = std::max(generationsSeen, first.section(u'x', 0, 0).toInt());
        QFile::remove(file);
        QFile::remove(file + QStringLiteral(".lock"));
    }
    // The kills came while the writer was writing, not before its first file.
    EXPECT_GT(generationsSeen, 1);
}
