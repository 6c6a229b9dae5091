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
