// Whatever stands where the settings file belongs, the program reads and goes on: a file it cannot use is neither
// opened nor written, the run takes the defaults (or what a file closed for writing holds), keeps its changes in
// memory and says once why.
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

#include "platform/settings/settings.h"
#include "platform/settings/settingswrites.h"
#include "testutil.h"
#include "tmpfs.h"
#include "watchdog.h"

namespace {

// What stands at a path: its kind and, for a file, its bytes.
QByteArray standing(const QString& path) {
    const QFileInfo fi(path);
    if (!fi.exists()) return "nothing";
    if (fi.isDir()) return "folder";
    if (!fi.isFile()) return "other";
    return QCryptographicHash::hash(testutil::readFile(path), QCryptographicHash::Sha256).toHex();
}

}  // namespace

TEST(SettingsFile, WhateverStandsAtItsPathTheRunReadsAndGoesOn) {
    testutil::TempAppDir dir;
    const QString stored = QStringLiteral("[User]\nKey=stored\n");
    const struct {
        const char* what;
        std::function<void(const QString& file)> make;
        const char* read;  // what "User/Key" reads as (its default is "default")
        bool kept;         // the run's changes reach the file
        const char* why;   // a part of the reason told, once; empty when nothing is told
    } cases[] = {
        {"nothing yet", [](const QString&) {}, "default", true, ""},
        {"the program's own file", [&](const QString& f) { testutil::writeFile(f, stored.toUtf8()); }, "stored", true,
         ""},
        {"a named pipe", [](const QString& f) { ASSERT_EQ(::mkfifo(QFile::encodeName(f).constData(), 0600), 0); },
         "default", false, "канал"},
        {"a folder", [](const QString& f) { ASSERT_TRUE(QDir().mkpath(f)); }, "default", false, "папка"},
        {"a value of a megabyte",
         [&](const QString& f) { testutil::writeFile(f, stored.toUtf8() + "Big=" + QByteArray(1 << 20, 'x') + "\n"); },
         "default", false, "слишком велик"},
        {"binary bytes",
         [&](const QString& f) {
             QByteArray bytes = stored.toUtf8();
             for (int i = 0; i < 512; ++i) bytes += char((i * 37) & 0xFF);
             testutil::writeFile(f, bytes);
         },
         "default", false, "не текст"},
        // Text in another encoding (a one-byte Cyrillic one), with no zero byte: still no text of the program's.
        {"text in another encoding",
         [](const QString& f) { testutil::writeFile(f, QByteArray("[User]\nKey=\xcf\xf0\xe8\xec\xe5\xf0\n")); },
         "default", false, "не текст"},
        {"an empty file", [](const QString& f) { testutil::writeFile(f, ""); }, "default", true, "пуст"},
        // Its folder's name taken by a file: the path leads nowhere, and the system's reason is told.
        {"a file where its folder belongs",
         [&](const QString& f) {
             const QString folder = QFileInfo(f).path();
             ASSERT_TRUE(QDir().rmdir(folder));
             testutil::writeFile(folder, stored.toUtf8());
         },
         "default", false, "файл не открывается ("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = dir.file(QStringLiteral("%1/raspisanie.ini").arg(QString::fromUtf8(c.what)));
        QDir().mkpath(QFileInfo(file).path());
        c.make(file);
        QStringList told;
        settings::setProblemSink([&](const QString& path, const QString& why, bool kept) {
            EXPECT_EQ(path, file);
            EXPECT_EQ(kept, c.kept);
            told << why;
        });
        const QByteArray before = standing(file);
        {
            // A read or a write that waits on the pipe fails here by name, the pipe let go.
            const testutil::Watchdog watch("reading and writing the settings", std::chrono::seconds(30),
                                           testutil::releasePipe(QFile::encodeName(file).toStdString()));
            settings::setStorePath(file);
            EXPECT_EQ(settings::GetSetting("User", "Key", "default"), QString::fromUtf8(c.read));
            settings::SaveSetting("User", "Key", "changed");
            settings::Flush();
            settings::SaveSetting("User", "Other", "1");
            settings::Flush();
        }
        // The run goes on with its own changes either way.
        EXPECT_EQ(settings::GetSetting("User", "Key", "default"), "changed");
        if (c.kept) {
            EXPECT_TRUE(settings::StoreProblem().isEmpty());
            EXPECT_TRUE(testutil::readFile(file).contains("Key=changed"));
        } else {
            EXPECT_EQ(standing(file), before) << "what stood there was touched";
            EXPECT_FALSE(settings::StoreProblem().isEmpty());
        }
        // A value taken away is gone for the run, from the file when the file keeps the changes; one never there
        // changes nothing.
        settings::DeleteSetting("User", "Other");
        settings::DeleteSetting("User", "Never");
        settings::Flush();
        EXPECT_EQ(settings::GetSetting("User", "Other", "gone"), "gone");
        EXPECT_EQ(settings::GetSetting("User", "Key", "default"), "changed");
        if (c.kept)
            EXPECT_FALSE(testutil::readFile(file).contains("Other="));
        else
            EXPECT_EQ(standing(file), before) << "what stood there was touched";
        if (*c.why) {
            ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
            EXPECT_TRUE(told[0].contains(QString::fromUtf8(c.why))) << told[0].toStdString();
        } else {
            EXPECT_EQ(told, QStringList{});
        }
        settings::setStorePath(dir.file("settings.ini"));
        settings::setProblemSink(nullptr);
    }
}

// A home on a disk mounted read-only: the file there is read, the folder for a first one cannot be made nor a first
// file written into a folder that is there, and either way the run keeps its changes in memory and says once that
// they will not be kept. Made for real: a small file system mounted read-only.
TEST(SettingsFile, OnADiskClosedForWritingTheRunSaysItsChangesWillNotBeKept) {
    testutil::TempAppDir dir;
    const QString home = dir.file("home");
    testutil::Tmpfs disk(home, 1 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "no file system can be mounted here: " << disk.why().toStdString();
    const QString file = home + QStringLiteral("/raspisanie/raspisanie.ini");
    QDir().mkpath(QFileInfo(file).path());
    testutil::writeFile(file, "[User]\nKey=stored\n");
    ASSERT_EQ(::mount(nullptr, QFile::encodeName(home).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    const struct {
        const char* what;
        QString file;
        const char* read;
    } cases[] = {
        {"the file there", file, "stored"},
        {"no folder yet", home + QStringLiteral("/другая/raspisanie.ini"), "default"},
        {"its folder there, no file yet", home + QStringLiteral("/raspisanie/другой.ini"), "default"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList told;
        settings::setProblemSink([&](const QString&, const QString& why, bool kept) {
            EXPECT_FALSE(kept);
            told << why;
        });
        settings::setStorePath(c.file);
        EXPECT_EQ(settings::GetSetting("User", "Key", "default"), QString::fromUtf8(c.read));
        settings::SaveSetting("User", "Key", "changed");
        settings::Flush();
        settings::SaveSetting("User", "Key", "again");
        settings::Flush();
        EXPECT_EQ(settings::GetSetting("User", "Key", "default"), "again");
        EXPECT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_TRUE(told.value(0).contains(QStringLiteral("закрыт"))) << told.value(0).toStdString();
        EXPECT_FALSE(settings::StoreProblem().isEmpty());
        settings::setStorePath(dir.file("settings.ini"));
        settings::setProblemSink(nullptr);
    }
    EXPECT_EQ(testutil::readFile(file), "[User]\nKey=stored\n");
}

// A disk that fills up during the run: the write of the changes fails, the file as it stood stays whole (never half
// of the new one), the run goes on with its changes in memory and says once that the file was not written. The
// other programs' files beside it are read and written as long as they can be, and passed over when they cannot.
TEST(SettingsFile, AWriteThatFailsOnAFullDiskLeavesTheOldFileAndSaysSo) {
    testutil::TempAppDir dir;
    const QString home = dir.file("full");
    testutil::Tmpfs disk(home, 64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << "no file system can be mounted here: " << disk.why().toStdString();
    const QString file = home + QStringLiteral("/raspisanie.ini");
    const QByteArray stored = "[User]\nKey=stored\n";
    testutil::writeFile(file, stored);
    QStringList told;
    settings::setProblemSink([&](const QString& path, const QString& why, bool kept) {
        EXPECT_EQ(path, file);
        EXPECT_FALSE(kept);
        told << why;
    });
    settings::setStorePath(file);
    EXPECT_EQ(settings::GetSetting("User", "Key", "default"), "stored");
    testutil::fillUp(home);
    settings::SaveSetting("User", "Key", QString(8000, u'ж'));
    settings::Flush();
    settings::SaveSetting("User", "Other", "1");
    settings::Flush();
    EXPECT_EQ(settings::GetSetting("User", "Key", "default"), QString(8000, u'ж'));
    EXPECT_EQ(testutil::readFile(file), stored);
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_EQ(told[0], QStringLiteral("файл настроек не записан"));
    EXPECT_EQ(settings::StoreProblem(), QStringLiteral("файл настроек не записан"));
    settings::setStorePath(dir.file("settings.ini"));
    settings::setProblemSink(nullptr);
}

// Another program's settings beside the program's own: a folder or a named pipe in the place of its file is neither
// read nor written (a pipe would hold the program for good), the default is read and a write goes nowhere; its own
// file, once it is there, is read and written.
TEST(SettingsFile, AnotherProgramsFileIsPassedOverWhenItIsNoFile) {
    testutil::TempAppDir dir;
    settings::setStorePath(dir.file("own/raspisanie.ini"));
    const QString other = dir.file("own/Vemrak.ini");
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"a folder", [&] { ASSERT_TRUE(QDir().mkpath(other)); }},
        {"a named pipe", [&] { ASSERT_EQ(::mkfifo(QFile::encodeName(other).constData(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir().mkpath(dir.file("own"));
        c.make();
        const QByteArray before = standing(other);
        {
            const testutil::Watchdog watch("reading and writing another program's settings", std::chrono::seconds(30),
                                           testutil::releasePipe(QFile::encodeName(other).toStdString()));
            EXPECT_EQ(settings::GetAppSetting("Vemrak", "User", "ViewKab", "1"), "1");
            settings::SaveAppSetting("Vemrak", "User", "ViewKab", "0");
            EXPECT_EQ(settings::GetAppSetting("Vemrak", "User", "ViewKab", "1"), "1");
        }
        EXPECT_EQ(standing(other), before) << "what stood there was touched";
        if (QFileInfo(other).isDir())
            QDir(other).removeRecursively();
        else
            QFile::remove(other);
    }
    settings::SaveAppSetting("Vemrak", "User", "ViewKab", "0");
    EXPECT_EQ(settings::GetAppSetting("Vemrak", "User", "ViewKab", "1"), "0");
    EXPECT_TRUE(testutil::readFile(other).contains("ViewKab=0"));
    settings::setStorePath(dir.file("settings.ini"));
}

// A file found unusable by a read before anyone listens (the start reads settings before its window says what it
// finds) is told when the listener comes, once, and not again at the next read.
TEST(SettingsFile, AProblemFoundBeforeAnyoneListensIsToldWhenTheListenerComes) {
    testutil::TempAppDir dir;
    const QString file = dir.file("early/raspisanie.ini");
    QDir().mkpath(QFileInfo(file).path());
    testutil::writeFile(file, QByteArray("[User]\nKey=\x01\x02\x00\xff", 16));
    settings::setProblemSink(nullptr);
    settings::setStorePath(file);
    EXPECT_EQ(settings::GetSetting("User", "Key", "default"), "default");
    QStringList told;
    settings::setProblemSink([&](const QString& path, const QString& why, bool kept) {
        EXPECT_EQ(path, file);
        EXPECT_FALSE(kept);
        told << why;
    });
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(QStringLiteral("не текст"))) << told[0].toStdString();
    EXPECT_EQ(settings::GetSetting("User", "Key", "default"), "default");
    EXPECT_EQ(told.size(), 1);
    settings::setProblemSink(nullptr);
    settings::setStorePath(dir.file("settings.ini"));
}
