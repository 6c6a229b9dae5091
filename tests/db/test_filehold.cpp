// The file is the program's alone while it has it open: another process (any program that reads or writes through
// the engine) is kept out from the opening to the close, whatever else the program does with the file meanwhile,
// and a command that closes and opens the file again keeps it across the gap.
#include <sys/stat.h>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>

#include "dbfixture.h"
#include "outsideprocess.h"
#include "platform/db/cleanfile.h"
#include "platform/db/filehold.h"
#include "testutil.h"

using namespace dbtest;

namespace {

const QString kOk = QStringLiteral("ok");
const QString kBusy = QStringLiteral("busy");

// What the program does with the file beside its connection: reading it whole for its signature, opening and
// closing a descriptor of it. Each close of a descriptor drops every lock of the engine's kind the process holds.
void touchTheFileBeside(const QString& path) {
    (void)dao::FileSignature(path);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    (void)f.read(100);
    f.close();
}

}  // namespace

TEST_F(DbTest, AnotherProcessGetsInOnlyAsTheOpenModeAllows) {
    makeTypes();
    db->Close();
    struct Case {
        const char* name;
        dao::OpenMode mode;
        const QString& read;
        const QString& write;
    } cases[] = {
        {"exclusive", dao::dbExclusive, kBusy, kBusy},
        {"shared", dao::dbShared, kBusy, kBusy},
        {"read-only", dao::dbReadOnly, kOk, kBusy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Opened twice: the second opening finds the file as this run closed it, and takes it by its signature.
        for (int round = 0; round < 2; ++round) {
            dao::Database d;
            d.Open(path(), c.mode);
            outside::Tried t = outside::tryFile(path());
            EXPECT_EQ(t.read, c.read) << "round " << round;
            EXPECT_EQ(t.write, c.write) << "round " << round;
            touchTheFileBeside(path());
            t = outside::tryFile(path());
            EXPECT_EQ(t.read, c.read) << "after a descriptor closed beside it, round " << round;
            EXPECT_EQ(t.write, c.write) << "after a descriptor closed beside it, round " << round;
            d.Close();
        }
        const outside::Tried after = outside::tryFile(path());
        EXPECT_EQ(after.read, kOk) << "the close left the file held";
        EXPECT_EQ(after.write, kOk) << "the close left the file held";
    }
}

TEST_F(DbTest, AHoldKeepsTheFileFromOthersAcrossACloseAndAnOpening) {
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
    db->Close();
    db = dao::OpenDatabase(path(), true);
    {
        dao::FileHold hold(path());
        ASSERT_TRUE(hold.held());
        EXPECT_TRUE(dao::HoldsFile(path()));
        db->Close();
        outside::Tried t = outside::tryFile(path());
        EXPECT_EQ(t.read, kBusy) << "the gap between the close and the opening let another process in";
        EXPECT_EQ(t.write, kBusy);
        // The program's own connections get in: the hold is the process's, not the other connection's.
        db = dao::OpenDatabase(path(), true);
        EXPECT_EQ(db->OpenRecordset(QStringLiteral("T"))->RecordCount(), 1);
        // Within the process the file stays exclusive to that connection.
        EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(), true); }), 3051);
        EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(), false); }), 3045);
    }
    // The hold gone, the connection keeps the file.
    EXPECT_EQ(outside::tryFile(path()).read, kBusy);
    db->Close();
    EXPECT_FALSE(dao::HoldsFile(path()));
    EXPECT_EQ(outside::tryFile(path()).write, kOk);
}

TEST_F(DbTest, AFileAnotherProcessReadsIsRefusedAndTakenOnceItLetsGo) {
    makeTypes();
    db->Close();
    {
        outside::Holder other(path());
        ASSERT_TRUE(other.holding());
        EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(), true); }), 3051);
        EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(), false); }), 3045);
        EXPECT_EQ(errorOf([&] { dao::FileHold hold(path()); }), 3051);
        EXPECT_FALSE(dao::HoldsFile(path())) << "a refused opening left a hold behind";
        // Reading beside another reader is what a read-only opening allows.
        dao::Database ro;
        ro.Open(path(), dao::dbReadOnly);
        EXPECT_TRUE(ro.TableDefs.contains(QStringLiteral("T")));
    }
    auto again = dao::OpenDatabase(path(), true);
    EXPECT_EQ(outside::tryFile(path()).read, kBusy);
}

TEST_F(DbTest, ANewFileIsHeldFromItsCreation) {
    const QString made = path(QStringLiteral("new.db"));
    auto created = dao::CreateDatabase(made);
    EXPECT_TRUE(dao::HoldsFile(made));
    EXPECT_EQ(outside::tryFile(made).read, kBusy);
    created->Close();
    EXPECT_EQ(outside::tryFile(made).read, kOk);
}

// Where the file system keeps no locks of the hold's kind (some network shares), the engine's own locks guard the file:
// the usage log says the file is not held, and a change another program keeps out is refused as locked data, not
// lost.
TEST_F(DbTest, OnAFileSystemWithoutHoldsAChangeAnotherProgramKeepsOutIsRefusedAsLocked) {
    makeTypes();
    db->Close();
    QStringList notes;
    dao::setUnheldNote([&](const QString& text) { notes << text; });
    dao::detail::setHoldRefusal(ENOLCK);
    const auto restore = qScopeGuard([] {
        dao::detail::setHoldRefusal(0);
        dao::setUnheldNote(nullptr);
    });
    dao::Database d;
    d.Open(path(), dao::dbShared);
    ASSERT_EQ(notes.size(), 1);
    EXPECT_TRUE(notes[0].contains(QStringLiteral("не закреплён за программой"))) << notes[0].toStdString();
    EXPECT_FALSE(dao::HoldsFile(path()));
    {
        outside::Holder other(path());
        ASSERT_TRUE(other.holding());
        QString said;
        const int error = errorOf([&] {
            try {
                d.Execute(QStringLiteral("INSERT INTO T (L) VALUES (77);"));
            } catch (const vb::RuntimeError& e) {
                said = e.description();
                throw;
            }
        });
        EXPECT_EQ(error, 3260);
        EXPECT_TRUE(said.startsWith(QStringLiteral("Не удалось сохранить изменения: данные заблокированы.")))
            << said.toStdString();
    }
    // Let go, the file takes the change.
    d.Execute(QStringLiteral("INSERT INTO T (L) VALUES (77);"));
    EXPECT_EQ(d.OpenRecordset(QStringLiteral("SELECT Count(*) FROM T WHERE L = 77;"), dao::dbOpenSnapshot)->value(0).toInt(), 1);
}

// A file the run first opens for reading only and then for writing is held for writing from the second opening:
// another process may read it no longer; while another process reads it, the writing connection is refused and the
// reading one goes on.
TEST_F(DbTest, AFileOpenedForReadingIsTakenForWritingByALaterConnection) {
    makeTypes();
    db->Close();
    dao::Database reader;
    reader.Open(path(), dao::dbReadOnly);
    EXPECT_EQ(outside::tryFile(path()).read, kOk);
    {
        outside::Holder other(path());
        ASSERT_TRUE(other.holding());
        EXPECT_EQ(errorOf([&] { dao::OpenDatabase(path(), false); }), 3045);
        EXPECT_TRUE(reader.OpenRecordset(QStringLiteral("T"))->Eof());
    }
    {
        auto writer = dao::OpenDatabase(path(), false);
        writer->Execute(QStringLiteral("INSERT INTO T (L) VALUES (5)"));
        const outside::Tried t = outside::tryFile(path());
        EXPECT_EQ(t.read, kBusy);
        EXPECT_EQ(t.write, kBusy);
    }
    EXPECT_EQ(reader.OpenRecordset(QStringLiteral("T"))->RecordCount(), 1);
    reader.Close();
    EXPECT_EQ(outside::tryFile(path()).write, kOk);
}

// Where the file system keeps no holds, an exclusive opening meets another program's reading through the engine's
// own locks: it is refused as a file another program has open, and a shared opening still reads beside it.
TEST_F(DbTest, OnAFileSystemWithoutHoldsAnExclusiveOpeningMeetsAnotherProgramsReading) {
    makeTypes();
    db->Execute(QStringLiteral("INSERT INTO T (L) VALUES (5)"));
    db->Close();
    dao::setUnheldNote([](const QString&) {});
    dao::detail::setHoldRefusal(ENOLCK);
    const auto restore = qScopeGuard([] {
        dao::detail::setHoldRefusal(0);
        dao::setUnheldNote(nullptr);
    });
    {
        outside::Holder other(path());
        ASSERT_TRUE(other.holding());
        QString said;
        const int error = errorOf([&] {
            try {
                dao::OpenDatabase(path(), true);
            } catch (const vb::RuntimeError& e) {
                said = e.description();
                throw;
            }
        });
        EXPECT_EQ(error, 3051);
        EXPECT_EQ(said,
                  QStringLiteral("Файл базы данных «%1» уже открыт другой программой или другой копией программы.")
                      .arg(path()));
        auto shared = dao::OpenDatabase(path(), false);
        EXPECT_EQ(shared->OpenRecordset(QStringLiteral("T"))->value(QStringLiteral("L")).toInt(), 5);
    }
    // Let go, the file is the program's alone again.
    auto alone = dao::OpenDatabase(path(), true);
    alone->Execute(QStringLiteral("INSERT INTO T (L) VALUES (6)"));
    EXPECT_EQ(alone->OpenRecordset(QStringLiteral("T"))->RecordCount(), 2);
}

// Where the file system keeps no holds, two connections of the run reach the file through the engine's locks: one
// that begins its transaction while the other writes in its own is refused as locked data, begins nothing, and
// begins once the other has committed.
TEST_F(DbTest, OnAFileSystemWithoutHoldsATransactionBesideAWritingOneIsRefusedAsLocked) {
    makeTypes();
    db->Close();
    dao::setUnheldNote([](const QString&) {});
    dao::detail::setHoldRefusal(ENOLCK);
    const auto restore = qScopeGuard([] {
        dao::detail::setHoldRefusal(0);
        dao::setUnheldNote(nullptr);
    });
    auto writing = dao::OpenDatabase(path(), false);
    auto second = dao::OpenDatabase(path(), false);
    writing->BeginTrans();
    writing->Execute(QStringLiteral("INSERT INTO T (L) VALUES (1)"));
    try {
        second->BeginTrans();
        ADD_FAILURE() << "begun";
    } catch (const vb::RuntimeError& e) {
        EXPECT_EQ(e.number(), 3260);
        EXPECT_TRUE(e.description().startsWith(QStringLiteral("Не удалось сохранить изменения: данные заблокированы.")))
            << e.description().toStdString();
    }
    EXPECT_EQ(second->transactionLevel(), 0);
    writing->CommitTrans();
    second->BeginTrans();
    second->Execute(QStringLiteral("INSERT INTO T (L) VALUES (2)"));
    second->CommitTrans();
    EXPECT_EQ(writing->OpenRecordset(QStringLiteral("T"))->RecordCount(), 2);
}

// A copy never takes the place of a file another process works on, nor of the open file itself however its path is
// spelt (a link to its folder): the file there stays as it was, byte for byte and by its identity on the disk, and
// the refusal names it.
TEST_F(DbTest, ACopyNeverReplacesAHeldFileOrTheOpenFileUnderAnotherName) {
    makeTypes();
    const QString elsewhere = path(QStringLiteral("elsewhere.db"));
    {
        auto other = dao::CreateDatabase(elsewhere);
        other->Execute(QStringLiteral("CREATE TABLE OTHER (X LONG);"));
    }
    const QString link = path(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(dir_.path(), link));
    const auto identity = [](const QString& file) {
        struct stat st {};
        ::stat(QFile::encodeName(file).constData(), &st);
        return std::pair{st.st_dev, st.st_ino};
    };
    const QByteArray otherBytes = testutil::readFile(elsewhere);
    const auto otherId = identity(elsewhere), ownId = identity(path());
    {
        outside::Holder holder(elsewhere);
        ASSERT_TRUE(holder.holding());
        try {
            db->CopyTo(elsewhere);
            ADD_FAILURE() << "the held file was replaced";
        } catch (const dao::DbError& e) {
            EXPECT_EQ(e.number(), 3051);
            EXPECT_TRUE(e.description().contains(elsewhere)) << e.description().toStdString();
        }
        EXPECT_EQ(identity(elsewhere), otherId);
        EXPECT_EQ(testutil::readFile(elsewhere), otherBytes);
    }
    for (const QString& self :
         {path(), link + QStringLiteral("/test.db"), dir_.path() + QStringLiteral("/./test.db")}) {
        SCOPED_TRACE(self.toStdString());
        EXPECT_NE(errorOf([&] { db->CopyTo(self); }), 0);
        EXPECT_EQ(identity(path()), ownId) << "the open file was replaced";
        EXPECT_EQ(outside::tryFile(path()).read, kBusy);
        EXPECT_TRUE(db->TableDefs.contains(QStringLiteral("T")));
    }
    // Let go, the same file is replaced at the copy's word, and the copy asked to stay held is held from before it
    // took the name.
    dao::FileHold kept;
    db->CopyTo(elsewhere, {}, &kept);
    EXPECT_NE(identity(elsewhere), otherId);
    EXPECT_TRUE(kept.held());
    EXPECT_TRUE(dao::HoldsFile(elsewhere));
    EXPECT_EQ(outside::tryFile(elsewhere).read, kBusy);
    kept.release();
    EXPECT_EQ(outside::tryFile(elsewhere).read, kOk);
}

// One file however it is reached; two files however alike their names; a name not yet taken by its real folder.
TEST_F(DbTest, SameFileKnowsAFileByItsIdentity) {
    makeTypes();
    const QString link = path(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(dir_.path(), link));
    ASSERT_TRUE(QFile::link(path(), path(QStringLiteral("alias.db"))));
    testutil::writeFile(path(QStringLiteral("other.db")), "x");
    const struct {
        QString a, b;
        bool same;
    } cases[] = {
        {path(), path(), true},
        {path(), link + QStringLiteral("/test.db"), true},
        {path(), path(QStringLiteral("alias.db")), true},
        {path(), dir_.path() + QStringLiteral("/sub/../test.db"), false},  // no folder "sub": no such path
        {path(), path(QStringLiteral("other.db")), false},
        {path(QStringLiteral("new.db")), link + QStringLiteral("/new.db"), true},
        {path(QStringLiteral("new.db")), path(QStringLiteral("new2.db")), false},
        {path(QStringLiteral("new.db")), path(), false},
        {QString(), path(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.a + QStringLiteral(" | ") + c.b).toStdString());
        EXPECT_EQ(dao::SameFile(c.a, c.b), c.same);
        EXPECT_EQ(dao::SameFile(c.b, c.a), c.same);
    }
}

// A hold moved to another keeps the file held once, and the file is let go when the last owner goes: never while an
// owner is left, never twice.
TEST_F(DbTest, AMovedHoldKeepsTheFileUntilItsLastOwnerGoes) {
    makeTypes();
    db->Close();
    {
        dao::FileHold first(path());
        dao::FileHold second(std::move(first));
        EXPECT_FALSE(first.held());
        EXPECT_TRUE(second.held());
        first.release();  // a moved-from hold gives nothing back
        EXPECT_EQ(outside::tryFile(path()).read, kBusy);
        dao::FileHold third;
        third = std::move(second);
        EXPECT_FALSE(second.held());
        EXPECT_EQ(outside::tryFile(path()).read, kBusy);
        // Moved onto itself it stays held.
        dao::FileHold& same = third;
        third = std::move(same);
        EXPECT_TRUE(third.held());
        EXPECT_EQ(outside::tryFile(path()).read, kBusy);
        // A hold moved onto one that holds another file lets that one go.
        const QString made = path(QStringLiteral("new.db"));
        dao::CreateDatabase(made)->Close();
        dao::FileHold onNew(made);
        EXPECT_EQ(outside::tryFile(made).read, kBusy);
        onNew = std::move(third);
        EXPECT_EQ(outside::tryFile(made).read, kOk);
        EXPECT_EQ(outside::tryFile(path()).read, kBusy);
    }
    EXPECT_EQ(outside::tryFile(path()).read, kOk);
    EXPECT_FALSE(dao::HoldsFile(path()));
}
