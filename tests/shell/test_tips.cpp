/*
 * Checks the tip window and the free functions behind it: splitting a file's bytes into tips,
 * stepping through 1-based tip numbers, and the start-up setting. The fixture tests put
 * TIPOFDAY.TXT in a temporary application folder before they construct frmTip, because the window
 * takes the tips in while it is being built. They then click its buttons and compare the label
 * with the file's lines. The plain tests call the functions on literal values, and the last one
 * runs the project's own tips file through TipLines.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStringEncoder>

#include "platform/settings/settings.h"
#include "shell/frmTip.h"
#include "testutil.h"

namespace {
class Tips : public ::testing::Test {
protected:
    void writeTips(const QByteArray& bytes) { testutil::writeFile(dir.file("TIPOFDAY.TXT"), bytes); }
    testutil::TempAppDir dir;
};
}  // namespace

TEST_F(Tips, ThreeTipsWrapBothWays) {
    writeTips("Первый совет\r\nВторой совет\r\nТретий совет\r\n");
    frmTip w;
    const QStringList tips{"Первый совет", "Второй совет", "Третий совет"};
    ASSERT_EQ(w.Tips, tips);
    ASSERT_TRUE(tips.contains(w.lblTipText->text())) << "the first tip is one of the file's";
    // The starting tip is not fixed, so only the agreement of number and text is checked:
    // CurrentTip 1 stands for index 0.
    EXPECT_EQ(w.lblTipText->text(), tips.value(w.CurrentTip - 1));

    // "Следующий" walks forwards from wherever it started and goes round after the third.
    while (w.CurrentTip != 3) w.cmdNextTip->click();
    EXPECT_EQ(w.lblTipText->text(), QStringLiteral("Третий совет"));
    w.cmdNextTip->click();
    EXPECT_EQ(w.CurrentTip, 1);
    EXPECT_EQ(w.lblTipText->text(), QStringLiteral("Первый совет"));

    // "Предыдущий" from the first goes round to the third.
    w.Command1->click();
    EXPECT_EQ(w.CurrentTip, 3);
    EXPECT_EQ(w.lblTipText->text(), QStringLiteral("Третий совет"));
    w.Command1->click();
    EXPECT_EQ(w.lblTipText->text(), QStringLiteral("Второй совет"));
}

TEST(TipNumbers, RandomCoversEveryTipAndSteppingWraps) {
    EXPECT_EQ(RandomTipNumber(0.0, 3), 1);
    // The expected numbers fit the whole part of fraction times count, plus one: 0.34 * 3 = 1.02
    // gives 2, and 0.9999 * 3 = 2.9997 gives 3, not 4.
    EXPECT_EQ(RandomTipNumber(0.34, 3), 2);
    EXPECT_EQ(RandomTipNumber(0.9999, 3), 3);
    EXPECT_EQ(NextTipNumber(3, 3), 1);
    EXPECT_EQ(NextTipNumber(1, 3), 2);
    EXPECT_EQ(PreviousTipNumber(1, 3), 3);
    EXPECT_EQ(PreviousTipNumber(3, 3), 2);
}

TEST(TipLines, EmptyLineIsATipAndTheLastLineEndIsNot) {
    EXPECT_EQ(TipLines("a\r\n\r\nc\r\n"), (QStringList{"a", "", "c"}));
    // A bare line feed also separates tips, and a last line without an ending still counts.
    EXPECT_EQ(TipLines("a\nb"), (QStringList{"a", "b"}));
    // The three leading bytes are the UTF-8 byte order mark, which must not become part of the
    // first tip.
    EXPECT_EQ(TipLines("\xEF\xBB\xBFодин\r\n"), QStringList{"один"});
    EXPECT_TRUE(TipLines("").isEmpty());
    // A file saved in the Windows code page still reads.
    QStringEncoder cp1251("windows-1251");
    EXPECT_EQ(TipLines(QByteArray(cp1251(QStringLiteral("Совет дня\r\nЕщё один\r\n")))),
              (QStringList{"Совет дня", "Ещё один"}));
}

TEST_F(Tips, EmptyLineInTheMiddleShowsAsAnEmptyLabel) {
    writeTips("один\r\n\r\nтри\r\n");
    frmTip w;
    while (w.CurrentTip != 2) w.cmdNextTip->click();
    EXPECT_EQ(w.lblTipText->text(), QString());
}

TEST_F(Tips, MissingFileShowsHowToMakeOne) {
    frmTip w;
    EXPECT_EQ(w.lblTipText->text(),
              QStringLiteral("Файл TIPOFDAY.TXT не найден! \r\nСоздайте текстовый файл TIPOFDAY.TXT, используя "
                             "текстовый редактор, создавая по 1 строке на совет. Поместите его в папке приложения. "));
    // With no tips there is nothing to step through, so both buttons must leave the message
    // standing.
    const QString before = w.lblTipText->text();
    w.cmdNextTip->click();
    w.Command1->click();
    EXPECT_EQ(w.lblTipText->text(), before);
}

// A folder under the file's name is no file of tips: the window says how to make one, as when there is none.
TEST_F(Tips, AFolderInPlaceOfTheFileShowsHowToMakeOne) {
    ASSERT_TRUE(QDir().mkpath(dir.file("TIPOFDAY.TXT")));
    frmTip w;
    EXPECT_TRUE(w.Tips.isEmpty());
    EXPECT_TRUE(w.lblTipText->text().startsWith(QStringLiteral("Файл TIPOFDAY.TXT не найден! ")))
        << w.lblTipText->text().toStdString();
}

TEST_F(Tips, EmptyFileLeavesTheLabelEmptyAndButtonsDoNothing) {
    writeTips("");
    frmTip w;
    // An existing file without tips gives no message, unlike a missing one. QString() compares
    // equal to any empty string.
    EXPECT_EQ(w.lblTipText->text(), QString());
    w.cmdNextTip->click();
    w.Command1->click();
    EXPECT_EQ(w.lblTipText->text(), QString());
}

TEST_F(Tips, ShowAtStartupDefaultsToOnAndIsSwitchedOffByTheBox) {
    writeTips("a\r\n");
    EXPECT_TRUE(TipsWantedAtStartup());
    {
        frmTip w;
        EXPECT_TRUE(w.chkLoadTipsAtStartup->isChecked());
        // The setting reads "1" here although the test never stored it.
        EXPECT_EQ(settings::GetSetting("User", "Show Tips at Startup"), QStringLiteral("1"));
        w.chkLoadTipsAtStartup->click();
        // The click is stored at once, while the window is still open.
        EXPECT_EQ(settings::GetSetting("User", "Show Tips at Startup"), QStringLiteral("0"));
    }
    EXPECT_FALSE(TipsWantedAtStartup());
    frmTip again;  // the menu command still opens it
    EXPECT_FALSE(again.chkLoadTipsAtStartup->isChecked());
    EXPECT_EQ(again.lblTipText->text(), QStringLiteral("a"));
}

TEST_F(Tips, FileIsReadAgainAtEveryOpening) {
    writeTips("старый\r\n");
    {
        // With a single tip the random start cannot affect the label.
        frmTip w;
        EXPECT_EQ(w.lblTipText->text(), QStringLiteral("старый"));
    }
    writeTips("новый\r\n");
    frmTip w;
    EXPECT_EQ(w.lblTipText->text(), QStringLiteral("новый"));
}

TEST(ShippedTips, OneRealTipPerLine) {
    const QByteArray bytes = testutil::readFile(QStringLiteral(RASP_SOURCE_DIR "/resources/TIPOFDAY.TXT"));
    const QStringList tips = TipLines(bytes);
    // Stops here if the file yields too little, since the loop below would pass on an empty list.
    ASSERT_GE(tips.size(), 10);
    for (const QString& t : tips) {
        EXPECT_FALSE(t.trimmed().isEmpty());
        // U+FFFD is what Qt's decoder substitutes for malformed bytes.
        EXPECT_FALSE(t.contains(u'\uFFFD')) << "valid UTF-8";
    }
}
