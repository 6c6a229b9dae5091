#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "testutil.h"

TEST(Settings, DefaultsAndRoundTrip) {
    testutil::TempAppDir dir;
    EXPECT_EQ(settings::GetSetting("User", "AppClose", "0"), QStringLiteral("0"));
    settings::SaveSetting("User", "AppClose", "1");
    settings::SaveSetting("Settings", "MainLeft", "1200");
    EXPECT_EQ(settings::GetSetting("User", "AppClose", "0"), QStringLiteral("1"));
    EXPECT_EQ(settings::GetSetting("Settings", "MainLeft"), QStringLiteral("1200"));
    EXPECT_EQ(settings::GetSetting("User", "MainLeft", "x"), QStringLiteral("x"));  // sections are apart
    settings::DeleteSetting("User", "AppClose");
    EXPECT_EQ(settings::GetSetting("User", "AppClose", "d"), QStringLiteral("d"));
    EXPECT_TRUE(QFile::exists(dir.file("settings.ini")));
}

TEST(Shell, AppPathIsRedirectable) {
    testutil::TempAppDir dir;
    EXPECT_EQ(shell::AppPath(), QDir::cleanPath(dir.path()));
    EXPECT_EQ(shell::InAppPath("logger"), QDir::cleanPath(dir.path()) + "/logger");
}

TEST(Shell, FirstFreeFileName) {
    testutil::TempAppDir dir;
    const QString base = dir.file("Расписание.xlsx");
    EXPECT_EQ(shell::FirstFreeFileName(base), base);
    testutil::writeFile(base, "x");
    EXPECT_EQ(shell::FirstFreeFileName(base), dir.file("Расписание (1).xlsx"));
    testutil::writeFile(dir.file("Расписание (1).xlsx"), "x");
    EXPECT_EQ(shell::FirstFreeFileName(base), dir.file("Расписание (2).xlsx"));
    testutil::writeFile(dir.file("logger"), "x");
    EXPECT_EQ(shell::FirstFreeFileName(dir.file("logger")), dir.file("logger (1)"));
}
