// The file commands never write over a file another process works on, know the open file however its path is spelt,
// and hold the file they go on with from its first moment under its name. The other process is a real one (the
// tests' probe), and the links are made by the test.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <functional>

#include "current/workingstate.h"
#include "data/globals.h"
#include "data/utils.h"
#include "menus_fixture.h"
#include "outsideprocess.h"
#include "platform/db/db.h"
#include "platform/db/filehold.h"
#include "platform/ui/ui.h"
#include "schemadb.h"
#include "shell/dbfile.h"
#include "shell/frmMain.h"
#include "testutil.h"

namespace {

QString quoted(const QString& path) { return "\"" + QDir::toNativeSeparators(path) + "\""; }

std::pair<dev_t, ino_t> identity(const QString& file) {
    struct stat st {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return {st.st_dev, st.st_ino};
}

QString institutionIn(const QString& path) {
    auto db = dao::OpenDatabase(path, false);
    QString name;
    {
        auto rs = db->OpenRecordset("SELECT NAIM FROM RASP;", dao::dbOpenSnapshot);
        name = rs->value(0).toString();
    }
    db->Close();
    return name;
}

void setInstitution(const QString& path, const QString& name) {
    auto db = dao::OpenDatabase(path, true);
    db->Execute("UPDATE RASP SET NAIM=?;", {name});
    db->Close();
}

// A window of the file that writes as it closes, as a window whose changes the user saves on its way out.
class WritingWindow : public ChildWindow {
public:
    WritingWindow() : ChildWindow(QStringLiteral("frmSPRAV")) { setWindowTitle(QStringLiteral("Справочник")); }

protected:
    void closeEvent(QCloseEvent* e) override {
        DB->Execute("UPDATE RASP SET NAIM=?;", {QStringLiteral("Записано при закрытии")});
        e->accept();
    }
};

class HeldFiles : public ::testing::Test {
    testutil::Override<bool> appStartedKept_{AppStarted};
    testutil::Override<QString> pathBdKept_{PathBD}, selDriveKept_{SelDrive};

protected:
    void SetUp() override {
        dbfile::setHooks({[] { LoadWorkingState(); }, {}});
        first = dir.file("first.db");
        ASSERT_TRUE(testutil::copyFullSchema(first));
        setInstitution(first, "Первый колледж");
        ASSERT_TRUE(dbfile::SwitchTo(first));
    }
    void TearDown() override {
        dbfile::CloseDatabase();
        PathBD.clear();
        dbfile::setHooks({});
    }
    testutil::TempAppDir dir;
    QString first;
};

}  // namespace

// Another copy of the program works on a file of the same name elsewhere: Save as to it and a copy onto its disk are
// refused with the exclusive-access text naming it, before any window of the file closes; the file stays the same
// file, byte for byte, and the program goes on with its own.
TEST_F(HeldFiles, NoCommandWritesOverAFileAnotherProcessWorksOn) {
    AppStarted = true;
    frmMain main;
    main.show();
    QTemporaryDir disk;
    const QString theirs = disk.filePath("first.db");
    ASSERT_TRUE(testutil::copyFullSchema(theirs));
    setInstitution(theirs, "Другой колледж");
    const struct {
        const char* name;
        std::function<void()> command;
        ui::Answer answer;
        QString refusal;
    } cases[] = {
        {"Save as", dbfile::SaveAsCommand, ui::text(theirs),
         "Не удалось сохранить базу данных в файл " + quoted(theirs) + ": "},
        {"a copy onto a removable disk", dbfile::CopyToDiskCommand, ui::text(disk.path()),
         "Не удалось скопировать базу данных в " + quoted(theirs) + ": "},
    };
    const QString held = QStringLiteral("Файл базы данных «") + theirs +
                         QStringLiteral("» уже открыт другой программой или другой копией программы.");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QMdiSubWindow* sub = main.MDIArea->addSubWindow(new WritingWindow);
        sub->show();
        const QByteArray before = testutil::readFile(theirs);
        const auto id = identity(theirs);
        {
            outside::Holder other(theirs);
            ASSERT_TRUE(other.holding());
            ui::Script s{c.answer, ui::button(ui::vbOK)};
            c.command();
            ASSERT_EQ(s.messages().size(), 1) << s.messages().join('\n').toStdString();
            EXPECT_EQ(s.messages()[0], c.refusal + held);
            EXPECT_EQ(s.unanswered(), 0u);
        }
        EXPECT_EQ(identity(theirs), id) << "the held file was replaced";
        EXPECT_EQ(testutil::readFile(theirs), before);
        EXPECT_EQ(institutionIn(theirs), QStringLiteral("Другой колледж"));
        EXPECT_EQ(PathBD, first);
        EXPECT_TRUE(dao::HoldsFile(first));
        EXPECT_EQ(main.MDIArea->subWindowList().size(), 1) << "a window of the file closed for nothing";
        EXPECT_EQ(institutionIn(disk.filePath("first.db")), QStringLiteral("Другой колледж"));
        EXPECT_TRUE(menus::logActions(dir).join('\n').contains(held)) << "the refusal left no line in the usage log";
        for (QMdiSubWindow* w : main.MDIArea->subWindowList()) {
            w->widget()->setAttribute(Qt::WA_DeleteOnClose);
            delete w;
        }
    }
}

// The open file reached through a link to its folder is the open file: Save as to it and a restore from it change
// nothing, as for its own path, a copy onto "a disk" that is its own folder is refused, and the file stays the
// program's, the same file.
TEST_F(HeldFiles, TheOpenFileReachedThroughALinkIsKnownAsTheOpenFile) {
    const QString link = dir.file("ссылка");
    ASSERT_TRUE(QFile::link(dir.path(), link));
    const QString viaLink = link + QStringLiteral("/first.db");
    const auto id = identity(first);
    const struct {
        const char* name;
        std::function<void()> command;
        ui::Answer answer;
        QStringList messages;
    } cases[] = {
        {"Save as", dbfile::SaveAsCommand, ui::text(viaLink), {}},
        {"a copy onto a removable disk",
         dbfile::CopyToDiskCommand,
         ui::text(link),
         {QStringLiteral("Выберите другую папку: база данных уже находится в ней.")}},
        {"a restore", dbfile::RestoreFromDiskCommand, ui::text(viaLink), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::Script s{c.answer};
        if (!c.messages.isEmpty()) s.add(ui::button(ui::vbOK));
        c.command();
        EXPECT_EQ(s.messages(), c.messages);
        EXPECT_EQ(s.unanswered(), 0u);
        EXPECT_EQ(identity(first), id) << "the open file was replaced";
        EXPECT_EQ(PathBD, first);
        EXPECT_EQ(outside::tryFile(first).read, QStringLiteral("busy"));
    }
}

// Save as, Create and a restore: the file under its name is the program's from its first moment there; a process
// that tries it the instant the name is taken finds it held.
TEST_F(HeldFiles, ANewFileIsHeldFromItsFirstMomentUnderItsName) {
    const QString copy = dir.file("Колледж 2.db");
    const QString created = dir.file("Новая.db");
    QTemporaryDir disk;
    const QString copyOnDisk = disk.filePath("first.db");
    ASSERT_TRUE(testutil::copyFullSchema(copyOnDisk));
    const struct {
        const char* name;
        std::function<void()> command;
        QList<ui::Answer> answers;
        QString file;
    } cases[] = {
        {"Save as", dbfile::SaveAsCommand, {ui::text(copy)}, copy},
        {"Create", dbfile::CreateDatabaseCommand, {ui::text(created)}, created},
        {"a restore",
         dbfile::RestoreFromDiskCommand,
         {ui::text(copyOnDisk), ui::button(ui::vbYes), ui::button(ui::vbOK)},
         first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dbfile::SwitchTo(first));
        outside::NameWatcher watcher(c.file);
        ASSERT_TRUE(watcher.watching());
        ui::Script s;
        for (const ui::Answer& a : c.answers) s.add(a);
        c.command();
        EXPECT_EQ(s.unanswered(), 0u) << s.messages().join('\n').toStdString();
        EXPECT_EQ(PathBD, c.file);
        EXPECT_EQ(watcher.found(), QStringLiteral("busy"));
    }
}

namespace {

// Each time the program lets one of `paths` go wholly, another process tries it at once, at exactly that moment.
class LetGoWatch {
public:
    explicit LetGoWatch(QStringList paths) : paths_(std::move(paths)) {
        paths_.removeDuplicates();
        dao::detail::setLetGoProbe([this](quint64 device, quint64 inode) {
            for (const QString& path : paths_) {
                const auto id = identity(path);
                if (quint64(id.first) == device && quint64(id.second) == inode)
                    found_ << path + QStringLiteral(": ") + outside::tryFile(path).read;
            }
        });
    }
    ~LetGoWatch() { dao::detail::setLetGoProbe(nullptr); }
    LetGoWatch(const LetGoWatch&) = delete;
    LetGoWatch& operator=(const LetGoWatch&) = delete;
    // The times `path` was let go, with what the other process found each time.
    QStringList of(const QString& path) const {
        QStringList out;
        for (const QString& f : found_)
            if (f.startsWith(path + QStringLiteral(": "))) out << f;
        return out;
    }

private:
    QStringList paths_;
    QStringList found_;
};

}  // namespace

// Every command that closes a file and opens it again, or goes from one file to another, keeps each file it goes on
// with from other processes across every gap: a file the program has after the command was never let go during it,
// and one it left was let go once, at the end. The other process tries the file at the very moment of each letting
// go.
TEST_F(HeldFiles, EveryCommandKeepsItsFileAcrossEachGap) {
    const QString second = dir.file("second.db");
    ASSERT_TRUE(testutil::copyFullSchema(second));
    const QString compacted = dir.file("compacted.db");
    ASSERT_TRUE(testutil::copyFullSchema(compacted));
    const QString created = dir.file("Новая.db");
    const QString saved = dir.file("Сохранённая.db");
    const QString bad = dir.file("bad.db");
    testutil::writeFile(bad, QByteArray("this is no database at all").repeated(100));
    QTemporaryDir disk;
    const QString copyOnDisk = disk.filePath("first.db");
    ASSERT_TRUE(testutil::copyFullSchema(copyOnDisk));
    setInstitution(copyOnDisk, "Восстановленный");

    const struct {
        const char* name;
        std::function<void()> prepare;
        std::function<void()> command;
        QList<ui::Answer> answers;
        QString after;  // the file open after the command
    } cases[] = {
        {"the check", {}, dbfile::CheckCommand, {ui::button(ui::vbOK)}, first},
        {"the compaction's fallback to opening the file afresh",
         [&] {
             ASSERT_TRUE(dbfile::SwitchTo(compacted));
             CloseRs(rsLast);
             DB->Execute("DROP TABLE LAST;");
         },
         dbfile::CompactCommand,
         {ui::button(ui::vbOK)},
         QString()},
        {"Create",
         [this] { ASSERT_TRUE(dbfile::SwitchTo(first)); },
         dbfile::CreateDatabaseCommand,
         {ui::text(created)},
         created},
        {"Open, and the opening from its first look", {}, dbfile::OpenDatabaseCommand, {ui::text(second)}, second},
        {"the switch back from a file refused",
         [this] { ASSERT_TRUE(dbfile::SwitchTo(first)); },
         dbfile::OpenDatabaseCommand,
         {ui::text(bad), ui::button(ui::vbOK)},
         first},
        {"Save as", {}, dbfile::SaveAsCommand, {ui::text(saved)}, saved},
        {"a restore",
         [this] { ASSERT_TRUE(dbfile::SwitchTo(first)); },
         dbfile::RestoreFromDiskCommand,
         {ui::text(copyOnDisk), ui::button(ui::vbYes), ui::button(ui::vbOK)},
         first},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.prepare) c.prepare();
        const QString before = PathBD;
        LetGoWatch watch({first, second, compacted, created, saved, before});
        ui::Script s;
        for (const ui::Answer& a : c.answers) s.add(a);
        c.command();
        EXPECT_EQ(s.unanswered(), 0u) << s.messages().join('\n').toStdString();
        EXPECT_EQ(PathBD, c.after) << s.messages().join('\n').toStdString();
        if (!c.after.isEmpty()) {
            EXPECT_TRUE(watch.of(c.after).isEmpty())
                << "the file was let go in a gap: " << watch.of(c.after).join('\n').toStdString();
        }
        if (before != c.after) {
            EXPECT_LE(watch.of(before).size(), 1) << watch.of(before).join('\n').toStdString();
        }
    }
}
