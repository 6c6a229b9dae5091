// The file the program works on, as the user learns it: a start that opens the sample in place of the file used last
// says so at every start and shows the sample's name in the title, until the user opens another file, which becomes
// the one used last.
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "wholeprogram.h"

using namespace progtest;

namespace {

class LastFile : public ProgramOnSample {};

// The program ended from its menu, as a user ends it, and its file closed as the end of a run closes it.
void exitProgram(Program& p) {
    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Выход")}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.main->isVisible());
    CloseDatabaseAtExit();
}

QString lastFile() { return settings::GetSetting(QStringLiteral("User"), LastDatabaseKey(), QString()); }

}  // namespace

TEST_F(LastFile, TheSampleInPlaceOfARefusedFileIsNamedAtEachStartUntilTheUserOpensAnother) {
    QTemporaryDir elsewhere;
    const QString refused = elsewhere.filePath(QStringLiteral("Колледж.db"));
    testutil::writeFile(refused, "Расписание звонков: 8:30, 10:10, 11:50.\n");
    // The program folder holds its sample already, so that the start need not build one.
    const QString sample = QFileInfo(dir_->file(QStringLiteral("Пример.db"))).absoluteFilePath();
    const auto removeSample = qScopeGuard([&] { QFile::remove(sample); });
    StartOn start(sample);
    ASSERT_TRUE(start.ready());
    const QString other = elsewhere.filePath(QStringLiteral("Другой.db"));
    ASSERT_TRUE(QFile::copy(sample, other));
    settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), refused);

    const auto startsOnTheSample = [&](Program& p) {
        ASSERT_NE(p.main, nullptr);
        ASSERT_EQ(p.messages.size(), 2) << p.messages.join(u'\n').toStdString();
        EXPECT_EQ(p.messages[0], "Файл " + refused + " не является базой данных программы или повреждён.");
        EXPECT_TRUE(p.messages[1].startsWith("Не открыт файл базы данных \"" + refused + "\"") &&
                    p.messages[1].contains("Вместо него открыт пример базы данных \"" + sample + "\""))
            << p.messages[1].toStdString();
        EXPECT_EQ(PathBD, sample);
        EXPECT_TRUE(p.main->windowTitle().endsWith(QStringLiteral(" (Пример.db)")))
            << p.main->windowTitle().toStdString();
        EXPECT_EQ(lastFile(), refused);
    };
    {
        Program p;
        startsOnTheSample(p);
        exitProgram(p);
    }
    {
        Program p;
        startsOnTheSample(p);
        // Файл - Открыть: the file chosen is open, named in the title, and is the one used last from now on.
        {
            ui::Script s{ui::text(other)};
            ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Открыть базу данных...")}));
            QCoreApplication::processEvents();
            EXPECT_EQ(s.unanswered(), 0u);
            EXPECT_EQ(s.messages(), QStringList{});
        }
        EXPECT_EQ(PathBD, QFileInfo(other).absoluteFilePath());
        EXPECT_TRUE(p.main->windowTitle().endsWith(QStringLiteral(" (Другой.db)")))
            << p.main->windowTitle().toStdString();
        EXPECT_EQ(lastFile(), QFileInfo(other).absoluteFilePath());
        exitProgram(p);
    }
    Program p;
    ASSERT_NE(p.main, nullptr);
    EXPECT_EQ(p.messages, QStringList{});
    EXPECT_EQ(PathBD, QFileInfo(other).absoluteFilePath());
}
