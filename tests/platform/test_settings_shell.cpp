#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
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

namespace {

void recordNothing(const QString&) {}

// The desktop's opener replaced by a script for the length of a test, and opening no longer recorded.
class FakeOpener {
public:
    explicit FakeOpener(const QByteArray& body) : path_(qgetenv("PATH")) {
        const QString file = dir_.file("xdg-open");
        testutil::writeFile(file, "#!/bin/sh\n" + body + "\n");
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", QFile::encodeName(dir_.path()) + ':' + path_);
        shell::setOpenRecorder(nullptr);
    }
    ~FakeOpener() {
        qputenv("PATH", path_);
        shell::setOpenRecorder(&recordNothing);
    }
    QString file(const char* name) const { return dir_.file(name); }

private:
    testutil::TempAppDir dir_;
    QByteArray path_;
};

}  // namespace

// The opener is handed the file or the address as it is, and its failure is seen for both.
TEST(Shell, TheOpenerIsHandedFilesAndAddressesAsTheyAre) {
    FakeOpener fake("printf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/asked\"\nexit 3");
    const QString asked = fake.file("asked");
    const QString book = fake.file("Документы/Анализ выполнения.xlsx");
    const QString mail = QStringLiteral("mailto:help@example.org?subject=x");
    EXPECT_FALSE(shell::OpenDocument(book));
    EXPECT_FALSE(shell::OpenDocument(mail));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(asked)).split(u'\n', Qt::SkipEmptyParts), (QStringList{book, mail}));
}

// What the desktop's opener answers decides whether a file counts as opened: its exit status when it ends at
// once, success while it stays running with the program it started.
TEST(Shell, OpeningADocumentFollowsTheOpenersExitStatus) {
    const struct {
        const char* name;
        QByteArray body;
        bool opened;
    } cases[] = {
        {"no program for the file", "exit 3", false},
        {"opener failed", "exit 4", false},
        {"opened and returned", "exit 0", true},
        {"stays running with the program", "exec sleep 5", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpener fake(c.body);
        const QString book = fake.file("Книга.xlsx");
        testutil::writeFile(book, "x");
        QElapsedTimer t;
        t.start();
        EXPECT_EQ(shell::OpenDocument(book), c.opened);
        EXPECT_LT(t.elapsed(), 4000);
    }
}

TEST(Shell, AWorkbookTheDesktopCannotOpenIsTold) {
    FakeOpener fake("exit 3");
    const QString book = fake.file("76-КД-с.xlsx");
    testutil::writeFile(book, "x");
    ui::Script s{ui::button(ui::vbOK)};
    EXPECT_FALSE(shell::OpenDocumentOrSay(book, QStringLiteral("книгу")));
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_TRUE(s.messages()[0].startsWith(QStringLiteral("Не удалось открыть книгу \"") + book + u'"'))
        << s.messages()[0].toStdString();
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
}
