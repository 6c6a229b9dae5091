// The site published from the sample institution with every section, in both encodings: the number of pages of
// each kind, every page readable in the character set it declares, and every link naming a page of the site.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <csignal>

#include "../common/sampledb.h"
#include "data/workingdate.h"
#include "platform/files/ownsites.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "web/webpage.h"
#include "web/webrun.h"
#include "web_fixture.h"

namespace {

void ignoreOpen(const QString&) {}

class WebSample : public SampleDb {
protected:
    void SetUp() override {
        ASSERT_TRUE(built_);
        shell::setOpenRecorder(&ignoreOpen);
        web::setClock([] { return QDateTime(QDate(2024, 9, 5), QTime(14, 30)); });
        webtest::copyTree(webtest::shippedTemplates(), dir_->file(QStringLiteral("Веб-шаблоны")));
    }
    void TearDown() override { web::setClock(nullptr); }

    // Publishes every section into a folder of its own; returns the folder.
    QString publish(int encoding, QString folder = {}) {
        if (folder.isEmpty()) folder = QStringLiteral("www%1").arg(encoding);
        QDir().mkpath(dir_->file(folder));
        web::RunChoices c;
        c.folderText = folder;
        c.encoding = encoding;
        c.checks = {1, 1, 1, 1, 1, 1, 1};
        c.workDate = WorkingDate();
        web::RunView view;
        view.addLog = [this](const QString& line) { log_ += line + u'\n'; };
        web::WebRun run(c, view);
        run.Command1_Click();
        EXPECT_TRUE(run.AllOk) << log_.toStdString();
        // RASP_WEB_OUT keeps the site for a look in a browser.
        const QString out = qEnvironmentVariable("RASP_WEB_OUT");
        if (!out.isEmpty()) webtest::copyTree(dir_->file(folder), out + QStringLiteral("/sample-") + folder);
        return dir_->file(folder);
    }
    QString log_;
};

TEST_F(WebSample, EveryPageOfBothEncodingsDecodesAndEveryLinkNamesAPageOfTheSite) {
    for (int encoding : {0, 1}) {
        SCOPED_TRACE(encoding);
        const QString site = publish(encoding);
        QSet<QString> names;
        QDirIterator it(site, {QStringLiteral("*.htm")}, QDir::Files);
        while (it.hasNext()) names.insert(QFileInfo(it.next()).fileName());

        const auto count = [&](const QString& pattern) {
            const QRegularExpression re(QRegularExpression::anchoredPattern(pattern));
            int n = 0;
            for (const QString& name : names) n += re.match(name).hasMatch() ? 1 : 0;
            return n;
        };
        EXPECT_EQ(count(QStringLiteral("[bcv][pga]\\.htm")), 9);
        EXPECT_EQ(count(QStringLiteral("h[pga]\\.htm")), 3);
        EXPECT_EQ(count(QStringLiteral("b[pga]\\d+\\.htm")), 127);
        EXPECT_EQ(count(QStringLiteral("c[pga]\\d+\\.htm")), 127);
        EXPECT_EQ(count(QStringLiteral("v[pga]\\d+\\.htm")), 127);
        EXPECT_EQ(count(QStringLiteral("j\\d+\\.htm")), 351);
        EXPECT_TRUE(names.contains(QStringLiteral("index.htm")));
        EXPECT_EQ(names.size(), 9 + 3 + 3 * 127 + 351 + 1);

        const QString charset = encoding == 0 ? QStringLiteral("windows-1251") : QStringLiteral("utf-8");
        const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
        const QRegularExpression keyZero(QRegularExpression::anchoredPattern(QStringLiteral("[bcvj][pga]?0\\.htm")));
        QStringList missing;
        for (const QString& name : names) {
            const QByteArray bytes = testutil::readFile(site + u'/' + name);
            const QString head = QString::fromLatin1(bytes.left(400)).toLower();
            ASSERT_TRUE(head.contains(QStringLiteral("charset=") + charset)) << name.toStdString();
            QStringDecoder decoder(encoding == 0 ? "windows-1251" : "utf-8", QStringDecoder::Flag::Stateless);
            const QString text = decoder.decode(bytes);
            ASSERT_FALSE(decoder.hasError()) << name.toStdString();
            ASSERT_FALSE(text.contains(QChar::ReplacementCharacter)) << name.toStdString();
            for (auto m = href.globalMatch(text); m.hasNext();) {
                const QString target = m.next().captured(1);
                if (target == QLatin1String("style.css") || names.contains(target)) continue;
                if (keyZero.match(target).hasMatch()) continue;  // a lesson without teacher, group or classroom
                missing << name + QStringLiteral(" → ") + target;
            }
        }
        missing.removeDuplicates();
        EXPECT_TRUE(missing.isEmpty()) << missing.mid(0, 20).join(u'\n').toStdString();
    }
}

}  // namespace

namespace {

// Every file under `folder` by relative path, with its bytes.
QMap<QString, QByteArray> filesOf(const QString& folder) {
    QMap<QString, QByteArray> out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out.insert(QDir(folder).relativeFilePath(path), testutil::readFile(path));
    }
    return out;
}

ino_t inode(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

// The pages at the top of the site, and how many of their links name a file that is there.
QPair<int, int> pagesAndLinks(const QString& site) {
    static const QRegularExpression href(QStringLiteral("href=\"([^\"]*)\""));
    int pages = 0, links = 0;
    for (const QFileInfo& page : QDir(site).entryInfoList({QStringLiteral("*.htm")}, QDir::Files)) {
        ++pages;
        const QString text = QString::fromLatin1(testutil::readFile(page.filePath()));
        for (auto m = href.globalMatch(text); m.hasNext();)
            links += QFileInfo::exists(site + u'/' + m.next().captured(1)) ? 1 : 0;
    }
    return {pages, links};
}

}  // namespace

// A run killed half way (the program ended by the system, the power cut) leaves the site it found, every page of it
// as it was, not new pages linking to pages the run never reached; the next start removes what the run left beside
// the site, and only that. The run is made in a child process that is killed at its 300th page. The folder may hold
// the user's own things beside the site (a folder of old pages, notes, a folder among the pictures, a link): a kill
// leaves them as they were too, and a run that ends keeps them, the very same files.
TEST_F(WebSample, ARunKilledHalfWayLeavesTheOldSiteWhole) {
    const struct {
        const char* folder;
        bool foreign;
    } cases[] = {{"www0", false}, {"www2", true}};
    const QStringList foreignFiles = {QStringLiteral("архив/2023/bp1.htm"), QStringLiteral("архив/заметки.txt"),
                                      QStringLiteral("images/свои/герб.gif")};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString name = QString::fromLatin1(c.folder);
        const QString site = publish(0, name);
        if (c.foreign) {
            for (const QString& f : foreignFiles) {
                QDir().mkpath(QFileInfo(site + u'/' + f).path());
                testutil::writeFile(site + u'/' + f, "<html><a href=\"bp.htm\">своё</a> " + f.toUtf8() + "</html>");
            }
            ASSERT_EQ(::symlink("архив/2023", QFile::encodeName(site + QStringLiteral("/последний")).constData()), 0);
        }
        const QMap<QString, QByteArray> before = filesOf(site);
        const QPair<int, int> figures = pagesAndLinks(site);
        ASSERT_GT(figures.first, 700);

        // The same site again in the other encoding, every page of it different.
        const auto runAgain = [&](web::RunView view) {
            web::RunChoices r;
            r.folderText = name;
            r.encoding = 1;
            r.checks = {1, 1, 1, 1, 1, 1, 1};
            r.workDate = WorkingDate();
            web::WebRun run(r, view);
            run.Command1_Click();
            return run.AllOk;
        };
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // A folder that cannot be replaced whole would be written in place after its question.
            ui::Script goOn{ui::button(ui::vbYes)};
            int pages = 0;
            web::RunView view;
            view.progress = [&](int, int) {
                if (++pages == 300) ::raise(SIGKILL);
            };
            runAgain(view);
            ::_exit(0);  // not reached but for a run of fewer pages
        }
        int status = 0;
        for (int waited = 0; ::waitpid(child, &status, WNOHANG) == 0; ++waited) {
            if (waited == 1200) {
                ::kill(child, SIGKILL);
                ::waitpid(child, &status, 0);
                FAIL() << "the child run hung";
            }
            QThread::msleep(50);
        }
        ASSERT_TRUE(WIFSIGNALED(status)) << "the run ended before its 300th page";

        const QMap<QString, QByteArray> after = filesOf(site);
        EXPECT_EQ(after.keys(), before.keys());
        QStringList changed;
        for (auto it = before.begin(); it != before.end(); ++it)
            if (after.value(it.key()) != it.value()) changed << it.key();
        EXPECT_TRUE(changed.isEmpty()) << changed.size() << " pages changed, e.g. "
                                       << changed.mid(0, 5).join(' ').toStdString();
        EXPECT_EQ(pagesAndLinks(site), figures);

        // What the killed run left beside the site goes; a folder of another program named alike stays.
        const QString foreign = dir_->file(QStringLiteral(".~raspisanie.2147483646.%1.site").arg(name));
        QDir().mkpath(foreign);
        testutil::writeFile(foreign + QStringLiteral("/заметки.txt"), "чужое");
        const QString left = dir_->file(QStringLiteral(".~raspisanie.%1.%2.site").arg(child).arg(name));
        EXPECT_TRUE(QFileInfo(left).isDir());
        EXPECT_EQ(ownfiles::RemoveLeftoverSites(dir_->path()), 1);
        EXPECT_FALSE(QFileInfo::exists(left));
        EXPECT_TRUE(QFileInfo::exists(foreign + QStringLiteral("/заметки.txt")));
        QDir(foreign).removeRecursively();

        // A run that ends puts the new site in place whole, and leaves nothing beside it; the user's files in it are
        // the same files as before.
        QMap<QString, ino_t> inodes;
        for (const QString& f : foreignFiles) inodes.insert(f, inode(site + u'/' + f));
        EXPECT_TRUE(runAgain({}));
        EXPECT_EQ(filesOf(site).keys(), before.keys());
        EXPECT_EQ(QDir(dir_->path()).entryList({QStringLiteral(".~raspisanie.*.site*")}, QDir::Dirs | QDir::Hidden),
                  QStringList());
        EXPECT_NE(filesOf(site).value(QStringLiteral("index.htm")), before.value(QStringLiteral("index.htm")));
        EXPECT_EQ(pagesAndLinks(site), figures);
        if (!c.foreign) continue;
        for (const QString& f : foreignFiles) {
            EXPECT_EQ(testutil::readFile(site + u'/' + f), before.value(f)) << f.toStdString();
            EXPECT_EQ(inode(site + u'/' + f), inodes.value(f)) << f.toStdString();
        }
        // The link as the user wrote it, relative.
        char target[64] = {};
        EXPECT_EQ(::readlink(QFile::encodeName(site + QStringLiteral("/последний")).constData(), target, 63),
                  qsizetype(qstrlen("архив/2023")));
        EXPECT_STREQ(target, "архив/2023");
    }
}
