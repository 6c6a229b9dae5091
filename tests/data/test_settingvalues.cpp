// The reader of yes/no settings: what a user or the program wrote reads as written; anything else stored (a word,
// `inf`, `nan`) is damaged: it gives the default and one line of the usage log, as a damaged number does.
#include <gtest/gtest.h>

#include "data/settingvalues.h"
#include "data/utils.h"
#include "platform/settings/settings.h"
#include "testutil.h"

TEST(YesNoSetting, WhatIsWrittenReadsAndAnythingElseIsDamagedLoggedAndTheDefault) {
    testutil::TempAppDir dir;
    const struct {
        const char* stored;
        int reads;  // 1 yes, 0 no, -1 damaged: the default
    } cases[] = {
        {"True", 1}, {"False", 0}, {"Истина", 1}, {"Ложь", 0}, {"-1", 1},     {"0", 0},
        {"1", 1},    {" 0 ", 0},   {"0,5", 1},    {"inf", -1}, {"-inf", -1},  {"nan", -1},
        {"NaN", -1}, {"INF", -1},  {"да", -1},    {"oui", -1}, {"1e999", -1}, {"True1", -1},
    };
    for (const auto& c : cases)
        for (const bool def : {false, true}) {
            SCOPED_TRACE(std::string(c.stored) + (def ? ", default yes" : ", default no"));
            ForgetToldSettings();
            QFile::remove(dir.file("logger"));
            settings::SaveSetting("User", "Flag", QString::fromUtf8(c.stored));
            EXPECT_EQ(BoolSetting("User", "Flag", def), c.reads < 0 ? def : c.reads == 1);
            const QString log = QString::fromUtf8(testutil::readFile(dir.file("logger")));
            const QString line = QStringLiteral("Параметр User\\Flag не прочитан (\"") + QString::fromUtf8(c.stored) +
                                 QStringLiteral("\"), взято значение по умолчанию ") +
                                 (def ? QStringLiteral("True") : QStringLiteral("False"));
            EXPECT_EQ(log.count(line), c.reads < 0 ? 1 : 0) << log.toStdString();
            EXPECT_EQ(log.count(QStringLiteral("Параметр ")), c.reads < 0 ? 1 : 0) << log.toStdString();
        }
    // Missing or empty: the default, without a word.
    QFile::remove(dir.file("logger"));
    for (const bool def : {false, true}) {
        settings::SaveSetting("User", "Flag", QString());
        EXPECT_EQ(BoolSetting("User", "Flag", def), def);
        EXPECT_EQ(BoolSetting("User", "Missing", def), def);
    }
    EXPECT_FALSE(testutil::readFile(dir.file("logger")).contains("Flag"));
}

// A check box's stored state: 0, 1 or 2 as written; anything else (a word, `inf`, a half, a number past 2) is damaged,
// the default, one line of the usage log.
TEST(BoxSetting, ZeroOneAndTwoReadAndAnythingElseIsDamagedLoggedAndTheDefault) {
    testutil::TempAppDir dir;
    const struct {
        const char* stored;
        int reads;  // the state, -1 damaged: the default
    } cases[] = {{"0", 0},    {"1", 1},     {" 2 ", 2},   {"1,0", 1},  {"3", -1}, {"-1", -1},
                 {"0.5", -1}, {"inf", -1},  {"nan", -1},  {"да", -1},  {"True", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ForgetToldSettings();
        QFile::remove(dir.file("logger"));
        settings::SaveSetting("User", "Box", QString::fromUtf8(c.stored));
        EXPECT_EQ(BoxSetting("User", "Box", 1), c.reads < 0 ? 1 : c.reads);
        const QString log = QString::fromUtf8(testutil::readFile(dir.file("logger")));
        EXPECT_EQ(log.count(QStringLiteral("Параметр User\\Box не прочитан (\"") + QString::fromUtf8(c.stored)),
                  c.reads < 0 ? 1 : 0)
            << log.toStdString();
    }
    EXPECT_EQ(BoxSetting("User", "Missing", 2), 2);
}
