#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <memory>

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
    // The file is written when the command ends and the program waits for the user again.
    QEventLoop idle;
    QTimer::singleShot(0, &idle, &QEventLoop::quit);
    idle.exec();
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

// What the opener reported, once it has ended.
struct Outcome {
    bool told = false;
    bool opened = false;
    void operator()(bool o) {
        told = true;
        opened = o;
    }
};

// Opens and waits, the event loop running, for the opener's outcome.
bool openAndWait(const QString& pathOrUrl) {
    auto outcome = std::make_shared<Outcome>();
    shell::OpenDocument(pathOrUrl, [outcome](bool opened) { (*outcome)(opened); });
    // Long enough for an opener on a loaded machine; a hung one fails here rather than hanging the suite.
    EXPECT_TRUE(QTest::qWaitFor([&] { return outcome->told; }, 60000)) << "the opener never ended";
    return outcome->opened;
}

}  // namespace

// The opener is handed the file or the address as it is, and its failure is seen for both.
TEST(Shell, TheOpenerIsHandedFilesAndAddressesAsTheyAre) {
    FakeOpener fake("printf '%s\\n' \"$1\" >> \"$(dirname \"$0\")/asked\"\nexit 3");
    const QString asked = fake.file("asked");
    const QString book = fake.file("Документы/Анализ выполнения.xlsx");
    const QString mail = QStringLiteral("mailto:help@example.org?subject=x");
    EXPECT_FALSE(openAndWait(book));
    EXPECT_FALSE(openAndWait(mail));
    EXPECT_EQ(QString::fromUtf8(testutil::readFile(asked)).split(u'\n', Qt::SkipEmptyParts), (QStringList{book, mail}));
}

// What the desktop's opener answers when it ends decides whether a file counts as opened, however long it takes:
// an opener that finds no program only after seconds is a failure, not an opener at work. The call returns at once
// and the outcome comes with the opener's end.
TEST(Shell, OpeningADocumentFollowsTheOpenersExitStatusWhenItEnds) {
    const struct {
        const char* name;
        QByteArray body;
        bool opened;
    } cases[] = {
        {"no program for the file", "exit 3", false},
        {"opener failed", "exit 4", false},
        {"opened and returned", "exit 0", true},
        // The desktop's opener tried its programs one after another for seconds before it gave up.
        {"no program, found out slowly", "sleep 3\nexit 3", false},
        {"ran the viewer until it was closed", "sleep 3\nexit 0", true},
        // Killed on its way: it said nothing of the file, which counts as not opened.
        {"opener killed", "kill -KILL $$", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeOpener fake("touch \"$(dirname \"$0\")/started\"\n" + c.body);
        const QString book = fake.file("Книга.xlsx");
        testutil::writeFile(book, "x");
        auto outcome = std::make_shared<Outcome>();
        shell::OpenDocument(book, [outcome](bool opened) { (*outcome)(opened); });
        // Nothing is known before the opener has run at all: the call did not wait for it.
        if (!QFileInfo::exists(fake.file("started"))) {
            EXPECT_FALSE(outcome->told);
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->told; }, 60000)) << "the opener never ended";
        EXPECT_EQ(outcome->opened, c.opened);
    }
}

// An opener that cannot be started at all is a failure too, and is told.
TEST(Shell, AnOpenerThatCannotStartIsAFailure) {
    FakeOpener fake("exit 0");
    // The script names an interpreter that is not there: the system refuses to start it.
    testutil::writeFile(fake.file("xdg-open"), "#!/nonexistent/interpreter\nexit 0\n");
    QFile::setPermissions(fake.file("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(openAndWait(fake.file("Книга.xlsx")));
}

// Without the desktop's opener on the system (no xdg-utils) nothing opens the file, and that is what is told.
TEST(Shell, WithoutTheDesktopsOpenerADocumentCountsAsNotOpened) {
    testutil::TempAppDir nothing;
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(nothing.path()));
    shell::setOpenRecorder(nullptr);
    const auto back = qScopeGuard([&] {
        qputenv("PATH", path);
        shell::setOpenRecorder(&recordNothing);
    });
    const QString book = nothing.file("Книга.xlsx");
    testutil::writeFile(book, "x");
    EXPECT_FALSE(openAndWait(book));
    EXPECT_EQ(shell::OpenersAtWork(), 0);
}

// A workbook the desktop cannot open is told by its name and the folder it lies in, so that the user can open it
// by hand; a folder and an address are named as they are.
TEST(Shell, AWorkbookTheDesktopCannotOpenIsToldWithItsFolder) {
    FakeOpener fake("sleep 3\nexit 3");
    QDir().mkpath(fake.file("Документы"));
    const QString book = fake.file("Документы/76-КД-с.xlsx");
    testutil::writeFile(book, "x");
    ui::Script s{ui::button(ui::vbOK)};
    shell::OpenDocumentOrSay(book, QStringLiteral("книгу"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.messages().isEmpty(); }, 60000)) << "the opener never ended";
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_EQ(s.messages()[0],
              QStringLiteral("Не удалось открыть книгу \"76-КД-с.xlsx\". В системе не найдена программа, которая "
                             "открывает файлы, папки и веб-страницы (пакет xdg-utils), или для этого вида файлов не "
                             "назначена программа. Файл находится в папке \"") +
                  QDir::toNativeSeparators(fake.file("Документы")) +
                  QStringLiteral("\": откройте его оттуда вручную."));
    EXPECT_EQ(s.asked()[0].style, ui::vbExclamation);
    EXPECT_EQ(shell::CannotOpenText(fake.file("Документы"), QStringLiteral("папку")),
              QStringLiteral("Не удалось открыть папку \"") + QDir::toNativeSeparators(fake.file("Документы")) +
                  QStringLiteral("\". В системе не найдена программа, которая открывает файлы, папки и веб-страницы "
                                 "(пакет xdg-utils), или для этого вида файлов не назначена программа."));
}

namespace {
QStringList g_handed;  // what the recording opener was handed, in order
void recordHanded(const QString& pathOrUrl) { g_handed << pathOrUrl; }

// Opening recorded into g_handed, with the answer `opened`, for the length of a scope.
struct RecordedOpener {
    explicit RecordedOpener(bool opened) {
        g_handed.clear();
        shell::setOpenRecorder(&recordHanded);
        shell::setOpenResult(opened);
    }
    ~RecordedOpener() {
        shell::setOpenResult(true);
        shell::setOpenRecorder(&recordNothing);
    }
};
}  // namespace

// A document the desktop has answered for, opened or not (its message read), is no longer under way: asked for again
// at once, it goes to the opener again, as the user clicking twice for a closed viewer expects.
TEST(Shell, ADocumentAnsweredForCanBeOpenedAgainAtOnce) {
    const struct {
        const char* name;
        bool opened;
        int messages;
    } cases[] = {{"opened", true, 0}, {"not opened, its message read", false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordedOpener opener(c.opened);
        testutil::TempAppDir dir;
        const QString book = dir.file("Документы/Табель.xlsx");
        ui::Script s{ui::button(ui::vbOK), ui::button(ui::vbOK)};
        shell::OpenDocumentOrSay(book, QStringLiteral("книгу"));
        shell::OpenDocumentOrSay(book, QStringLiteral("книгу"));
        EXPECT_EQ(g_handed, (QStringList{book, book}));
        EXPECT_EQ(s.messages().size(), 2 * c.messages);
    }
}
