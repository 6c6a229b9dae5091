// The readers of yes/no, check box, date and switch settings: what a user or the program wrote reads as written;
// anything else stored (a word, `inf`, `nan`) is damaged: it gives the default and one line of the usage log, as a
// damaged number does.
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>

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

// A date reads as the program writes it, a set of switches as digits only; anything else is damaged, the default,
// one line of the usage log. A damaged value of many lines is told on one line, cut after its first 40 characters,
// and once a start however often it is read.
TEST(DateAndFlagSettings, WhatIsWrittenReadsAndAnythingElseIsDamagedLoggedOnceAndCut) {
    testutil::TempAppDir dir;
    const QDate fallback(2020, 9, 1);
    const struct {
        const char* stored;
        QDate date;  // null: damaged
    } dates[] = {
        {"07.09.2026", QDate(2026, 9, 7)},
        {" 07.09.2026 ", QDate(2026, 9, 7)},
        {"31.02.2026", QDate()},
        {"завтра", QDate()},
    };
    for (const auto& c : dates) {
        SCOPED_TRACE(c.stored);
        ForgetToldSettings();
        QFile::remove(dir.file("logger"));
        settings::SaveSetting("User", "Day", QString::fromUtf8(c.stored));
        EXPECT_EQ(DateSetting("User", "Day", fallback), c.date.isValid() ? c.date : fallback);
        const QString log = QString::fromUtf8(testutil::readFile(dir.file("logger")));
        EXPECT_EQ(log.count(QStringLiteral("Параметр User\\Day не прочитан (\"") + QString::fromUtf8(c.stored) +
                            QStringLiteral("\"), взято значение по умолчанию 01.09.2020")),
                  c.date.isValid() ? 0 : 1)
            << log.toStdString();
    }
    EXPECT_EQ(DateSetting("User", "NoDay", fallback), fallback);

    const struct {
        const char* stored;
        const char* reads;  // "": damaged
    } flags[] = {{"0110", "0110"}, {" 101 ", "101"}, {"01a1", ""}, {"１０", ""}};
    for (const auto& c : flags) {
        SCOPED_TRACE(c.stored);
        ForgetToldSettings();
        QFile::remove(dir.file("logger"));
        settings::SaveSetting("User", "Steps", QString::fromUtf8(c.stored));
        EXPECT_EQ(FlagSetting("User", "Steps", "111"), *c.reads ? QString::fromUtf8(c.reads) : QStringLiteral("111"));
        EXPECT_EQ(QString::fromUtf8(testutil::readFile(dir.file("logger"))).count(QStringLiteral("Параметр User\\Steps")),
                  *c.reads ? 0 : 1);
    }
    EXPECT_EQ(FlagSetting("User", "NoSteps", "111"), QStringLiteral("111"));

    ForgetToldSettings();
    QFile::remove(dir.file("logger"));
    const QString damaged = QStringLiteral("первая строка\nвторая строка ") + QString(200, u'ж');
    settings::SaveSetting("User", "Steps", damaged);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(FlagSetting("User", "Steps", "111"), QStringLiteral("111"));
    const QStringList lines = QString::fromUtf8(testutil::readFile(dir.file("logger")))
                                  .split(u'\n', Qt::SkipEmptyParts)
                                  .filter(QStringLiteral("Параметр User\\Steps"));
    ASSERT_EQ(lines.size(), 1) << lines.join(u'\n').toStdString();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("Параметр User\\Steps не прочитан (\"") +
                                  damaged.left(40).replace(u'\n', u' ') +
                                  QStringLiteral("…\"), взято значение по умолчанию 111")))
        << lines[0].toStdString();
}

// A setting stored blank (an empty value or spaces, as a hand-edited settings file leaves it) is the default without
// a word, for every reader: it is no damaged value.
TEST(BlankSetting, IsTheDefaultWithoutALineOfTheUsageLog) {
    testutil::TempAppDir dir;
    for (const char* blank : {"", "   "}) {
        SCOPED_TRACE(std::string("\"") + blank + "\"");
        ForgetToldSettings();
        QFile::remove(dir.file("logger"));
        settings::SaveSetting("User", "Blank", QString::fromLatin1(blank));
        ASSERT_TRUE(settings::GetSetting("User", "Blank", QStringLiteral("нет")) != QLatin1String("нет"))
            << "the blank value was not stored";
        EXPECT_EQ(BoolSetting("User", "Blank", true), true);
        EXPECT_EQ(IntSetting("User", "Blank", 7, 0, 10), 7);
        EXPECT_EQ(BoxSetting("User", "Blank", 2), 2);
        EXPECT_EQ(DateSetting("User", "Blank", QDate(2026, 9, 1)), QDate(2026, 9, 1));
        EXPECT_EQ(FlagSetting("User", "Blank", "0101"), "0101");
        EXPECT_FALSE(testutil::readFile(dir.file("logger")).contains("Blank"))
            << testutil::readFile(dir.file("logger")).toStdString();
    }
}
