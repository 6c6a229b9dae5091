// The page functions: the update stamp, the lesson-number cell, the footer's year range, filling and writing a
// page in both encodings, and reading a template.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QTemporaryDir>

#include "platform/files/ownfiles.h"
#include "tmpfs.h"
#include "web/webpage.h"
#include "web_fixture.h"

using namespace web;

namespace {

// The range of years follows directly after the trailing space. Pages written by these tests end
// with it even when their text has no notice, so it recurs in the expected results.
const QString kMarker = QStringLiteral("Ливорта-расписание © ");

// Fixes the time and gives each test a folder of its own. The clock is shared by the whole
// program, not held by the object, so it has to be set before the test and taken away after it.
class PageFiles : public ::testing::Test {
protected:
    void SetUp() override {
        setClock([] { return QDateTime(QDate(2024, 9, 5), QTime(14, 30)); });
    }
    // Removes the fixed clock; otherwise it would stay in force for later tests in the same
    // process.
    void TearDown() override { setClock(nullptr); }
    QString file(const QString& name) const { return dir_.path() + u'/' + name; }
    QTemporaryDir dir_;
};

// The second time has a single-digit month and hour, which must be padded: 9:05 gives "09:05". The
// new clock takes effect at once, so the time is not kept from the first call.
TEST_F(PageFiles, UpdatedStampReadsTheClock) {
    EXPECT_EQ(UpdatedStamp(), QStringLiteral("Обновлено: 05.09.2024 в 14:30."));
    setClock([] { return QDateTime(QDate(2026, 1, 31), QTime(9, 5)); });
    EXPECT_EQ(UpdatedStamp(), QStringLiteral("Обновлено: 31.01.2026 в 09:05."));
}

// Words are split at the space, so in "8.30 - 10.00" the second word is the dash and the end time
// is lost. The second break appears only with a second word; an empty time still leaves the first
// one after the label. Escaping is done on the words taken, so "<i>8&30" stays one word.
TEST(BrInHTML, TakesTheFirstTwoWordsOfTheLessonTime) {
    const struct {
        const char* time;
        const char* cell;
    } cases[] = {
        {"8.30 10.00", "1 Пара:<br>8.30<br>10.00"},
        {"8.30 - 10.00", "1 Пара:<br>8.30<br>-"},
        {"", "1 Пара:<br>"},
        {"8.30", "1 Пара:<br>8.30"},
        // The sample's times: two halves on two lines; the line feed stays in front of the second.
        {"8.00-8.45\r\n8.50-9.35", "1 Пара:<br>8.00-8.45<br>\n8.50-9.35"},
        {"8.30 10.00 <b>", "1 Пара:<br>8.30<br>10.00"},
        {"<i>8&30 10.00", "1 Пара:<br>&lt;i&gt;8&amp;30<br>10.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrInHTML(QString::fromUtf8(c.time), QStringLiteral("1 Пара:")), QString::fromUtf8(c.cell)) << c.time;
}

// The start year after the marker is kept and the end year becomes the clock's, even where the old
// range ran backwards, as in 2024-2019. An empty page stays empty and gets no notice.
TEST_F(PageFiles, TimeControlBringsTheYearRangeUpToDate) {
    const QString now = kMarker + QStringLiteral("2024-2024");
    const struct {
        QString page;
        QString expected;
    } cases[] = {
        // No notice: appended at the very end.
        {QStringLiteral("<p>x</p>"), QStringLiteral("<p>x</p>") + now},
        // One notice ending in an earlier year: only the end year changes, what follows stays.
        {QStringLiteral("<div>") + kMarker + QStringLiteral("2024-2019</div>"),
         QStringLiteral("<div>") + now + QStringLiteral("</div>")},
        // Two notices: both brought up to date.
        {kMarker + QStringLiteral("2024-2020 a ") + kMarker + QStringLiteral("2024-2021 b"),
         now + QStringLiteral(" a ") + now + QStringLiteral(" b")},
        // A marker in other letter case is no marker.
        {QStringLiteral("ЛИВОРТА-РАСПИСАНИЕ © 2024-2020"), QStringLiteral("ЛИВОРТА-РАСПИСАНИЕ © 2024-2020") + now},
        {QString(), QString()},
    };
    for (const auto& c : cases) EXPECT_EQ(TimeControl(c.page, false), c.expected) << c.page.toStdString();

    // Seven years on, 2024-2024 becomes 2024-2031, and the full stop after the range is still
    // there.
    setClock([] { return QDateTime(QDate(2031, 2, 1), QTime(8, 0)); });
    EXPECT_EQ(TimeControl(kMarker + QStringLiteral("2024-2024."), false), kMarker + QStringLiteral("2024-2031."));
}

// The notice in the page is already current, so with false the text must come back unchanged. With
// true the whole opening tag of the lesson column is exchanged for a fixed one, which also centres
// it and goes from 2% to 15%.
TEST_F(PageFiles, TimeControlWidensTheLessonColumnOnlyWithLessonTimes) {
    const QString page =
        QStringLiteral("<tr><TD class=hd WIDTH=\"2%\">Пара</td></tr>") + kMarker + QStringLiteral("2024-2024");
    EXPECT_EQ(TimeControl(page, false), page);
    EXPECT_EQ(TimeControl(page, true), QStringLiteral("<tr><td class=hd align=center width=\"15%\">Пара</td></tr>") +
                                           kMarker + QStringLiteral("2024-2024"));
}

// Placeholders and values are paired by their place in the two lists. The words "группы" and
// "преподаватели" are their own values, so the step just brings their letter case into line. The
// table placeholder occurs twice and is filled twice; the one for the link is not in the list and
// stays.
TEST_F(PageFiles, WritePageFillsEveryPlaceholderWhateverItsCase) {
    const QStringList placeholders = {QStringLiteral("группы"), QStringLiteral("преподаватели"),
                                      QStringLiteral("<!-- Таблица -->"), QStringLiteral("<title></title>"),
                                      QStringLiteral("<!-- Обновлено -->")};
    const QStringList values = {QStringLiteral("группы"), QStringLiteral("преподаватели"),
                                QStringLiteral("<tr><td>1</td></tr>"), QStringLiteral("<TITLE>Т</TITLE>"),
                                QStringLiteral("Обновлено")};
    const QString tpl = QStringLiteral(
                            "<meta charset=windows-1251><TITLE></TITLE>ПРЕПОДАВАТЕЛИ и Группы"
                            "<table><!-- ТАБЛИЦА --></table><table><!-- Таблица --></table><!-- Итоги ссылка -->") +
                        kMarker + QStringLiteral("2024-2020");
    // An empty result means success; otherwise the result is the reason as text for the log.
    ASSERT_EQ(WritePage(tpl, file("p.htm"), placeholders, values, dir_.path(), {}), QString());
    EXPECT_EQ(webtest::readPage(file("p.htm")),
              QStringLiteral("<meta charset=windows-1251><TITLE>Т</TITLE>преподаватели и группы"
                             "<table><tr><td>1</td></tr></table><table><tr><td>1</td></tr></table>"
                             "<!-- Итоги ссылка -->") +
                  kMarker + QStringLiteral("2024-2024"));
}

// The pairs are worked through in order on the whole text. "A B" becomes "b B" after the first
// pair; the second then finds both letters, whatever their case, and gives "a a". The first pair
// is not tried again, so the order of the list matters when a value may contain a placeholder.
TEST_F(PageFiles, AValueIsSearchedByTheLaterPlaceholdersOnly) {
    const QStringList placeholders = {QStringLiteral("A"), QStringLiteral("B")};
    ASSERT_EQ(WritePage(QStringLiteral("A B"), file("p.htm"), placeholders, {QStringLiteral("b"), QStringLiteral("a")},
                        dir_.path(), {}),
              QString());
    EXPECT_EQ(webtest::readPage(file("p.htm")), QStringLiteral("a a") + kMarker + QStringLiteral("2024-2024"));
}

// The first of the two options turns on UTF-8. The first declaration is found in mixed case and
// rewritten, while the second keeps its old text. The sample mixes characters inside and outside
// Windows-1251, as well as an emoji that takes two QChars.
TEST_F(PageFiles, Utf8ChangesOnlyTheFirstCharsetAndConvertsEveryCharacter) {
    const QString tpl = QStringLiteral(
        "<meta content=\"text/html; CHARSET=Windows-1251\"><meta charset=windows-1251>"
        "Расписание группы ИСП-11 — «ёлка» € 漢字 😀");
    ASSERT_EQ(WritePage(tpl, file("u.htm"), {}, {}, dir_.path(), {true, false}), QString());
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(file("u.htm"))),
              QStringLiteral("<meta content=\"text/html; charset=UTF-8\"><meta charset=windows-1251>"
                             "Расписание группы ИСП-11 — «ёлка» € 漢字 😀") +
                  kMarker + QStringLiteral("2024-2024"));
    // Without any declaration the page is still UTF-8.
    ASSERT_EQ(WritePage(QStringLiteral("ёж"), file("v.htm"), {}, {}, dir_.path(), {true, false}), QString());
    // Compared as bytes, so the file must also start without a byte order mark.
    EXPECT_EQ(testutil::readFile(file("v.htm")),
              (QStringLiteral("ёж") + kMarker + QStringLiteral("2024-2024")).toUtf8());
}

// The number sign, the dash and the euro sign exist in Windows-1251 and stay single bytes. Others
// become decimal references: 漢 is U+6F22, which is 28450. The emoji is two UTF-16 units but must
// give one reference, 128512.
TEST_F(PageFiles, Windows1251WritesMissingCharactersAsReferences) {
    ASSERT_EQ(WritePage(QStringLiteral("ёлка № 1 — € 漢 😀"), file("w.htm"), {}, {}, dir_.path(), {}), QString());
    const QByteArray bytes = testutil::readFile(file("w.htm"));
    EXPECT_EQ(webtest::cp1251(bytes),
              QStringLiteral("ёлка № 1 — € &#28450; &#128512;") + kMarker + QStringLiteral("2024-2024"));
    // A question mark is the usual substitute for a character that an encoding lacks, and the text
    // has none of its own.
    EXPECT_FALSE(bytes.contains('?'));
    EXPECT_EQ(EncodePage(QStringLiteral("Я©"), false), QByteArray("\xDF\xA9"));
    // Half of a pair (a name cut in a damaged file) is a reference of its own and takes nothing after it along.
    const QChar high(char16_t(0xD83D));
    // 0xD83D is 55357. The letter after it must survive, and below, with the half at the very end,
    // there is no next character to look at.
    EXPECT_EQ(EncodePage(QString(high) + QStringLiteral("Я"), false), QByteArray("&#55357;\xDF"));
    EXPECT_EQ(EncodePage(QStringLiteral("Я") + high, false), QByteArray("\xDF&#55357;"));
}

// The old file is far longer than the new page, so any remainder of it would show up behind the
// new text.
TEST_F(PageFiles, WritePageReplacesAnOlderPageAndNeedsItsFolder) {
    testutil::writeFile(file("old.htm"), QByteArray(5000, 'x'));
    ASSERT_EQ(WritePage(QStringLiteral("new"), file("old.htm"), {}, {}, dir_.path(), {}), QString());
    EXPECT_EQ(webtest::readPage(file("old.htm")), QStringLiteral("new") + kMarker + QStringLiteral("2024-2024"));

    // The folder is checked, not created, and the message names the folder from its own parameter
    // instead of the page's path.
    const QString missing = file("nowhere");
    EXPECT_EQ(WritePage(QStringLiteral("x"), missing + QStringLiteral("/p.htm"), {}, {}, missing, {}),
              QStringLiteral("Путь (папка) для размещения веб-страниц не существует: ") + missing);
    EXPECT_FALSE(QFile::exists(missing + QStringLiteral("/p.htm")));
}

// The text is handed over on success alone: through both failures it must still read "kept". An
// existing but empty file counts as an error, so a run does not produce blank pages from it.
TEST_F(PageFiles, ReadTemplateGivesTheTextOrTheReason) {
    QString text = QStringLiteral("kept");
    const QString missing = file("b.htm");
    EXPECT_EQ(ReadTemplate(missing, text), QStringLiteral("Файл шаблона не найден: ") + missing);
    EXPECT_EQ(text, QStringLiteral("kept"));

    testutil::writeFile(file("empty.htm"), QByteArray());
    const QString error = ReadTemplate(file("empty.htm"), text);
    EXPECT_TRUE(error.startsWith(QStringLiteral("Ошибка: "))) << error.toStdString();
    EXPECT_EQ(text, QStringLiteral("kept"));

    // Windows-1251, found whatever the letter case of its name.
    testutil::writeFile(file("C.HTM"), QByteArray("\xCF\xF0\xE8\xE2\xE5\xF2"));
    // The request is in small letters and the file's name in capitals. The bytes written are
    // Windows-1251, so "Привет" also shows that the template is decoded from it.
    EXPECT_EQ(ReadTemplate(file("c.htm"), text), QString());
    EXPECT_EQ(text, QStringLiteral("Привет"));
}

// A template the system will not read, and a page that cannot take its place: the reason is the error 75 or 57 the
// run logs, with the path; a page that cannot be written leaves the old page and nothing of its own beside it.
TEST_F(PageFiles, AnUnreadableTemplateOrAnUnwritablePageSaysWhy) {
    QString text = QStringLiteral("kept");
    // A folder under the template's name exists, so this is not the "not found" message but error
    // 75.
    ASSERT_TRUE(QDir().mkpath(file("folder.htm")));
    const QString asFolder = ReadTemplate(file("folder.htm"), text);
    EXPECT_TRUE(asFolder.startsWith(QStringLiteral("Ошибка: 75 "))) << asFolder.toStdString();
    EXPECT_TRUE(asFolder.endsWith(QStringLiteral(": ") + file("folder.htm"))) << asFolder.toStdString();
    // Opened, but no byte of it can be read.
    const QString unreadable = ReadTemplate(QStringLiteral("/proc/self/mem"), text);
    // On Linux this file opens, but reading it from address 0 fails. The failure thus comes while
    // reading and gets number 57, not the 75 of a failed opening.
    EXPECT_TRUE(unreadable.startsWith(QStringLiteral("Ошибка: 57 "))) << unreadable.toStdString();
    EXPECT_TRUE(unreadable.endsWith(QStringLiteral(": /proc/self/mem"))) << unreadable.toStdString();
    EXPECT_EQ(text, QStringLiteral("kept"));

    // About 20 KB in UTF-8, since ж takes two bytes. It fits on the 64 KB disk mounted below, so
    // the writing fails for the reason each case sets up and not for its size.
    const QString page = QStringLiteral("<html>") + QString(10000, u'ж') + QStringLiteral("</html>");
    const struct {
        const char* name;
        std::function<QString(const QString& folder)> make;  // gives the page's path
    } cases[] = {
        {"a folder where the page goes",
         [](const QString& folder) {
             // The inner folder keeps a.htm from being empty, so it cannot simply be replaced by
             // the page.
             QDir().mkpath(folder + QStringLiteral("/a.htm/мои"));
             return folder + QStringLiteral("/a.htm");
         }},
        {"a folder under the name it is written under first",
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/b.htm");
             testutil::writeFile(path, "old page");
             // A page is first written under a temporary name and then moved into place. A folder
             // under that name stops the first step, and the old page must remain.
             QDir().mkpath(ownfiles::TempPath(path, ownfiles::Kind::WebPage));
             return path;
         }},
        {"a full disk",
         [](const QString& folder) {
             const QString path = folder + QStringLiteral("/c.htm");
             testutil::writeFile(path, "old page");
             // The old page is written before the disk is filled; the other way round there would
             // be no room for it.
             testutil::fillUp(folder);
             return path;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString folder = file(QString::fromUtf8(c.name));
        QDir().mkpath(folder);
        // The folder must exist before the disk is mounted on it, and make() runs afterwards so
        // that its files land on the small disk.
        testutil::Tmpfs disk(folder, 64 * 1024);
        // The skip leaves the whole test, not just this case; the checks of the templates above
        // have run by then.
        if (!disk.mounted()) GTEST_SKIP() << "no file system can be mounted here: " << disk.why().toStdString();
        const QString path = c.make(folder);
        // Where a folder stands in the page's place there is no content to compare, so an empty
        // value is used here and again after the attempt.
        const QByteArray before = QFileInfo(path).isFile() ? testutil::readFile(path) : QByteArray();
        // The listing is taken after make(), so it includes what the case itself put there, and
        // with hidden entries, so that a leftover temporary file would be noticed.
        const QStringList beside = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString why = WritePage(page, path, {}, {}, folder, {true, false});
        EXPECT_TRUE(why.startsWith(QStringLiteral("Ошибка: 75 "))) << why.toStdString();
        // The message names the page the user knows, even when it was the temporary name that
        // could not be written.
        EXPECT_TRUE(why.endsWith(QStringLiteral(": ") + path)) << why.toStdString();
        EXPECT_EQ(QFileInfo(path).isFile() ? testutil::readFile(path) : QByteArray(), before);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), beside);
    }
}

// The path is matched part by part and the result carries the names as they stand on the disk.
// Where a part is not found, it and the rest are added as asked: "нет/Images" follows the
// corrected "Веб-шаблоны". A returned path is therefore no proof that the file exists.
TEST_F(PageFiles, FindNoCaseFollowsTheNamesOnTheDisk) {
    QDir().mkpath(file("Веб-шаблоны/Images"));
    EXPECT_EQ(FindNoCase(dir_.path(), QStringLiteral("веб-шаблоны/images")), file("Веб-шаблоны/Images"));
    EXPECT_EQ(FindNoCase(dir_.path(), QStringLiteral("ВЕБ-ШАБЛОНЫ/нет/Images")), file("Веб-шаблоны/нет/Images"));
}

}  // namespace
