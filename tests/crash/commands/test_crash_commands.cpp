// Killing the program in the middle of a long command leaves the database as it was before the command or as
// the command leaves it, never half; the program starts normally on what it finds, and no file of its own is
// left beside the database.
//
// Each command first runs untouched in the crash driver, which opens the database as start-up does and runs the
// command as its menu does; that run gives the duration, the state after the command and the files it leaves.
// Then, on fresh copies, the command runs again and is killed with SIGKILL at 10, 50 and 90 per cent of that
// duration.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "crash_harness.h"

using namespace crashkit;

namespace {

// ---- The fixture: one sample database made by a first start, copied for every run ----

class CrashTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        root_ = new QTemporaryDir;
        const Work master = makeWork(root_->filePath(QStringLiteral("master")));
        const ChildRun r = runDriver(master, {QStringLiteral("start"), master.db()});
        ASSERT_EQ(r.exitCode, 0) << r.output.toStdString();
        ASSERT_TRUE(QFileInfo::exists(master.db()));
        // A second, different database: the sample without its current timetable, as a start leaves it (the
        // start recounts what depends on the lessons).
        const Work thinned = makeWork(root_->filePath(QStringLiteral("thinned")));
        ASSERT_TRUE(QFile::copy(master.db(), thinned.db()));
        thin(thinned.db());
        const ChildRun t = runDriver(thinned, {QStringLiteral("start"), thinned.db()});
        ASSERT_EQ(t.exitCode, 0) << t.output.toStdString();
    }
    static void TearDownTestSuite() {
        delete root_;
        root_ = nullptr;
        printFindings();
    }
    static QString masterDb(bool thinned = false) {
        return root_->filePath((thinned ? QStringLiteral("thinned/app/") : QStringLiteral("master/app/")) + kSample);
    }

    // A fresh program folder holding a copy of the sample.
    static Work copyOfSample(const QString& name, bool thinned) {
        const Work w = makeWork(root_->filePath(name));
        EXPECT_TRUE(QFile::copy(masterDb(thinned), w.db()));
        return w;
    }

    static QTemporaryDir* root_;
};

QTemporaryDir* CrashTest::root_ = nullptr;

// One command of the driver: how its copy is prepared and which path its file dialog is given.
struct DriverCase {
    const char* command;
    const char* dialogPath;  // relative to the run's folder; empty when the command asks for no file
    bool thinned;            // the sample without its current timetable (free pages for compacting)
    const char* label;       // the case's name, where one command has several cases
    bool early = false;      // killed also in the first few per cent, where a short copy is still being written
};

// The folder of the dialog's path when it lies outside the program folder ("" otherwise): a command writes there too.
QString otherFolder(const DriverCase& c) {
    const QString folder = QFileInfo(QString::fromUtf8(c.dialogPath)).path();
    return *c.dialogPath && folder != QLatin1String("app") && QString::fromLatin1(c.command) != QLatin1String("restore")
               ? folder
               : QString();
}

class DriverCommand : public CrashTest, public ::testing::WithParamInterface<DriverCase> {
protected:
    Work prepare(const QString& name) {
        const DriverCase& c = GetParam();
        Work w = copyOfSample(QString::fromLatin1(c.label) + u'-' + name, c.thinned);
        if (!otherFolder(c).isEmpty()) QDir().mkpath(w.root + u'/' + otherFolder(c));
        // The file restored is the other database.
        if (QString::fromLatin1(c.command) == QLatin1String("restore")) {
            QDir().mkpath(w.root + QStringLiteral("/disk"));
            EXPECT_TRUE(QFile::copy(masterDb(true), w.root + u'/' + QString::fromUtf8(c.dialogPath)));
        }
        return w;
    }
    QStringList arguments(const Work& w) const {
        QStringList a{QString::fromLatin1(GetParam().command), w.db()};
        if (*GetParam().dialogPath) a << w.root + u'/' + QString::fromUtf8(GetParam().dialogPath);
        return a;
    }
};

TEST_P(DriverCommand, KillLeavesTheStateBeforeOrAfter) {
    const QString command = QString::fromLatin1(GetParam().label);
    const QString other = otherFolder(GetParam());
    const Work ref = prepare(QStringLiteral("untouched"));
    const State before = readState(ref.db());
    ASSERT_EQ(before.integrity, "ok");
    const ChildRun untouched = runDriver(ref, arguments(ref));
    ASSERT_EQ(untouched.exitCode, 0) << untouched.output.toStdString();
    ASSERT_GE(untouched.durationMs, 0);
    // Every database file the command leaves, by name, as it leaves it.
    QMap<QString, State> after;
    for (const QString& f : databaseFiles(ref.app())) after.insert(f, readState(ref.app() + u'/' + f));
    ASSERT_TRUE(after.contains(kSample));
    ASSERT_EQ(after[kSample].integrity, "ok");
    // The start after a kill writes into the usage log each leftover of the cut write it removes.
    const QStringList allowed = entries(ref.app()) << QStringLiteral("logger");
    QMap<QString, State> afterOther;
    if (!other.isEmpty())
        for (const QString& f : databaseFiles(ref.root + u'/' + other))
            afterOther.insert(f, readState(ref.root + u'/' + other + u'/' + f));
    std::printf("%s: %lld ms untouched\n", qPrintable(command), static_cast<long long>(untouched.durationMs));

    QList<double> moments(std::begin(kMoments), std::end(kMoments));
    if (GetParam().early) moments = QList<double>{0.01, 0.03} + moments;
    for (const double moment : moments) {
        SCOPED_TRACE(moment);
        const Work w = prepare(QString::number(qRound(moment * 100)));
        const ChildRun run = runDriver(w, arguments(w), moment * static_cast<double>(untouched.durationMs));
        QStringList found;
        found << (run.killed ? QStringLiteral("killed") : QStringLiteral("had ended"));
        const QStringList files = databaseFiles(w.app());
        for (const QString& f : files) {
            const State s = readState(w.app() + u'/' + f);
            EXPECT_EQ(s.integrity, "ok") << f.toStdString();
            // The open file is the state before or after; a file the command writes is complete or absent (a
            // copy taken before the command's own changes equals the state before).
            const bool isBefore = s == before;
            const bool isAfter = after.contains(f) && s == after[f];
            EXPECT_TRUE(isBefore || isAfter)
                << f.toStdString() << " differs from the state before in " << difference(s, before).toStdString()
                << " and from the state after in " << difference(s, after.value(f)).toStdString();
            found << f + QStringLiteral(": ") +
                         (isBefore && isAfter ? QStringLiteral("before = after")
                          : isBefore          ? QStringLiteral("before")
                          : isAfter           ? QStringLiteral("after")
                                              : QStringLiteral("HALF (%1 rows)").arg(rowCount(s))) +
                         (hasHotJournal(w.app() + u'/' + f) ? QStringLiteral(" (its journal played back)") : QString());
        }
        if (!asideFiles(w.app()).isEmpty()) found << QStringLiteral("unfinished file aside");
        // A copy written into another folder is whole or absent there, and what an unfinished write left aside
        // in that folder is gone after the next start.
        const QString otherPath = other.isEmpty() ? QString() : w.root + u'/' + other;
        if (!other.isEmpty()) {
            for (const QString& f : databaseFiles(otherPath)) {
                const State s = readState(otherPath + u'/' + f);
                EXPECT_EQ(s.integrity, "ok") << f.toStdString();
                const bool whole = s == before || (afterOther.contains(f) && s == afterOther[f]);
                EXPECT_TRUE(whole) << f.toStdString() << " differs from the copied database in "
                                   << difference(s, before).toStdString();
                found << other + u'/' + f + QStringLiteral(": ") +
                             (whole ? QStringLiteral("whole") : QStringLiteral("HALF"));
            }
            if (!asideFiles(otherPath).isEmpty()) found << QStringLiteral("unfinished file aside in ") + other;
        }
        // The start recounts what depends on the lessons, so only soundness is compared after it.
        expectStarts(w);
        if (!other.isEmpty()) {
            EXPECT_EQ(asideFiles(otherPath), QStringList{}) << "left in " << other.toStdString() << " after a start";
        }
        for (const QString& f : files)
            EXPECT_EQ(readState(w.app() + u'/' + f, false).integrity, "ok") << f.toStdString();
        expectNoStrayFile(w, allowed);
        record(command, moment, found.join(QStringLiteral("; ")));
    }
}

const DriverCase kDriverCases[] = {
    {"tek-create", "", false, "tek-create"},
    {"tek-delete", "", false, "tek-delete"},
    {"clear", "", false, "clear"},
    {"saveas", "app/Копия.db", false, "saveas"},
    {"saveas", "elsewhere/Копия.db", false, "saveas-elsewhere", true},
    {"restore", "disk/Копия.db", false, "restore"},
    {"compact", "", true, "compact"},
};

INSTANTIATE_TEST_SUITE_P(Commands, DriverCommand, ::testing::ValuesIn(kDriverCases), [](const auto& info) {
    QString n = QString::fromLatin1(info.param.label);
    return n.remove(u'-').toStdString();
});

// The first start writes the sample institution; a kill leaves no database or the whole sample, and the next
// start goes on with the one file "Пример.db".

}  // namespace
