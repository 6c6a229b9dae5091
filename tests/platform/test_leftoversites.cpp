// The sites a publishing run wrote aside and never put in place: a later start removes those of ended runs that bear
// the program's mark, and nothing else that looks alike.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "platform/files/ownfiles.h"
#include "platform/files/ownsites.h"
#include "testutil.h"

namespace {

TEST(LeftoverSites, OnlyMarkedSitesOfEndedRunsGo) {
    testutil::TempAppDir dir;
    const QString ended = QStringLiteral("2147483646"), running = QString::number(::getpid());
    const struct {
        const char* what;
        QString name;
        int mark;  // 0 none, 1 the program's, 2 another text
        bool goes;
    } cases[] = {
        {"an ended run's site", ".~raspisanie." + ended + ".www.site", 1, true},
        {"an ended run's old site kept aside", ".~raspisanie." + ended + ".www.site.old", 1, true},
        {"this run's own site", ".~raspisanie." + running + ".www.site", 1, false},
        {"a running program's site", ".~raspisanie.1.www.site", 1, false},
        {"no mark", ".~raspisanie." + ended + ".docs.site", 0, false},
        {"another program's mark", ".~raspisanie." + ended + ".notes.site", 2, false},
        {"a name of another kind", ".~raspisanie." + ended + ".www.backup", 1, false},
        {"no number", ".~raspisanie.x.www.site", 1, false},
    };
    for (const auto& c : cases) {
        const QString folder = dir.file(c.name);
        ASSERT_TRUE(QDir().mkpath(folder));
        testutil::writeFile(folder + "/index.htm", "<html></html>");
        if (c.mark == 1) {
            ASSERT_TRUE(ownfiles::MarkStagedSite(folder));
        } else if (c.mark == 2) {
            testutil::writeFile(ownfiles::StagedSiteMark(folder), "заметки другой программы");
        }
    }
    QStringList noted;
    ownfiles::setRemovalNote([&](const QString& path) { noted << QFileInfo(path).fileName(); });
    EXPECT_EQ(ownfiles::RemoveLeftoverSites(dir.path()), 2);
    ownfiles::setRemovalNote({});
    QStringList gone;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(!QFileInfo::exists(dir.file(c.name)), c.goes);
        if (c.goes) gone << c.name;
    }
    noted.sort();
    gone.sort();
    EXPECT_EQ(noted, gone);
    // A folder that is not there, or none named, holds nothing to remove.
    EXPECT_EQ(ownfiles::RemoveLeftoverSites(dir.file("нет такой папки")), 0);
    EXPECT_EQ(ownfiles::RemoveLeftoverSites(QString()), 0);
}

}  // namespace
