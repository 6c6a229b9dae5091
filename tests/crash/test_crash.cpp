// Killing the program in the middle of a long command leaves the database as it was before the command or as
// the command leaves it, never half; the program starts normally on what it finds, and no file of its own is
// left beside the database.
//
// Each command first runs untouched in a child process, which gives its duration, the state after it and the
// files it leaves. Then, on fresh copies, it runs again and is killed with SIGKILL at 10, 50 and 90 per cent of
// that duration. The first start runs the program itself; every other command runs in the crash driver, which
// opens the database as start-up does and runs the command as its menu does.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

#include "platform/db/db.h"
#include "testutil.h"

namespace {

const double kMoments[] = {0.1, 0.5, 0.9};
const QString kSample = QStringLiteral("Пример.db");
constexpr int kPatienceMs = 120000;

// ---- The state of a database file ----

struct State {
    bool exists = false;
    QString integrity;
    QMap<QString, QStringList> tables;  // each table's rows as text, sorted
    bool operator==(const State& o) const {
        return exists == o.exists && integrity == o.integrity && tables == o.tables;
    }
};

QString textOf(sqlite3_stmt* st, int column) {
    if (sqlite3_column_type(st, column) == SQLITE_NULL) return QStringLiteral("NULL");
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}

QStringList column0(sqlite3* h, const QString& sql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(h))};
    while (sqlite3_step(st) == SQLITE_ROW) out << textOf(st, 0);
    sqlite3_finalize(st);
    return out;
}

// Every column but DT, the clock's time a lesson or journal row was written: two runs of one command differ
// there and nowhere else.
QStringList rowsOf(sqlite3* h, const QString& table) {
    QStringList columns;
    for (const QString& c :
         column0(h, QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table)))
        if (c.compare(QLatin1String("DT"), Qt::CaseInsensitive) != 0) columns << u'"' + c + u'"';
    QStringList rows;
    sqlite3_stmt* st = nullptr;
    const QString sql = QStringLiteral("SELECT %1 FROM \"%2\"").arg(columns.join(u','), table);
    if (sqlite3_prepare_v2(h, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
        return {QStringLiteral("error: ") + QString::fromUtf8(sqlite3_errmsg(h))};
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList cells;
        for (int c = 0; c < sqlite3_column_count(st); ++c) cells << textOf(st, c);
        rows << cells.join(u'|');
    }
    sqlite3_finalize(st);
    rows.sort();
    return rows;
}

// The file as a program opening it would find it. The check works on a copy with its journal: SQLite rolls
// a hot journal back in the copy, so the restart that follows still meets the file exactly as the kill left it.
State readState(const QString& path) {
    State s;
    if (!QFileInfo::exists(path)) return s;
    s.exists = true;
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("snapshot.db"));
    QFile::copy(path, copy);
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal"));
    try {
        dao::Database db;
        db.Open(copy, dao::dbShared);
        s.integrity = column0(db.handle(), QStringLiteral("PRAGMA integrity_check")).join(u'\n');
        for (const QString& t :
             column0(db.handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
            s.tables.insert(t, rowsOf(db.handle(), t));
    } catch (const vb::RuntimeError& e) {
        s.integrity = QStringLiteral("not opened: ") + e.description();
    }
    return s;
}

// Which tables differ, for a failure's message.
QString difference(const State& a, const State& b) {
    QStringList out;
    for (auto it = a.tables.begin(); it != a.tables.end(); ++it)
        if (b.tables.value(it.key()) != it.value())
            out << QStringLiteral("%1 %2/%3 rows")
                       .arg(it.key())
                       .arg(it.value().size())
                       .arg(b.tables.value(it.key()).size());
    return out.join(QStringLiteral(", "));
}

int rowCount(const State& s) {
    int n = 0;
    for (const QStringList& rows : s.tables) n += static_cast<int>(rows.size());
    return n;
}

// Every file and folder under `folder`, hidden ones included, by relative path.
QStringList entries(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

QStringList databaseFiles(const QString& folder) {
    QStringList out;
    for (const QString& e : entries(folder))
        if (e.endsWith(QLatin1String(".db"))) out << e;
    return out;
}

// ---- A case's folders: the program folder and the per-user settings of one run ----

struct Work {
    QString root;
    QString app() const { return root + QStringLiteral("/app"); }
    QString config() const { return root + QStringLiteral("/config"); }
    QString ini() const { return config() + QStringLiteral("/raspisanie/raspisanie.ini"); }
    QString db() const { return app() + u'/' + kSample; }
    QString lastFile() const { return QSettings(ini(), QSettings::IniFormat).value("User/LastBD").toString(); }
};

Work makeWork(const QString& root) {
    Work w{root};
    QDir().mkpath(w.app());
    QDir().mkpath(w.config() + QStringLiteral("/raspisanie"));
    // The tip of the day waits for a click; a user switches it off in its own window.
    QSettings(w.ini(), QSettings::IniFormat).setValue("User/Show Tips at Startup", "0");
    return w;
}

QProcessEnvironment environmentOf(const Work& w) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), w.config());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

// ---- Running a child ----

struct ChildRun {
    bool killed = false;
    int exitCode = -1;
    qint64 durationMs = -1;  // from "begin" to "end", or to the main window's log line
    QString output;
};

// The driver: `killAtMs` below 0 lets the command run to its end.
ChildRun runDriver(const Work& w, const QStringList& arguments, double killAtMs = -1) {
    ChildRun r;
    QProcess p;
    p.setProcessEnvironment(environmentOf(w));
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(CRASH_DRIVER), arguments);
    if (!p.waitForStarted()) return r;
    QByteArray out;
    const auto waitFor = [&](const QByteArray& line) {
        while (!out.contains(line)) {
            if (!p.waitForReadyRead(kPatienceMs)) return false;
            out += p.readAllStandardOutput();
        }
        return true;
    };
    if (!waitFor("begin\n")) {
        p.waitForFinished(kPatienceMs);
        r.exitCode = p.exitCode();
        r.output = QString::fromUtf8(out + p.readAllStandardError());
        return r;
    }
    QElapsedTimer clock;
    clock.start();
    if (killAtMs >= 0) {
        if (!p.waitForFinished(static_cast<int>(killAtMs))) {
            p.kill();
            r.killed = true;
        }
    } else if (waitFor("end\n")) {
        r.durationMs = clock.elapsed();
    }
    p.waitForFinished(kPatienceMs);
    if (!r.killed) r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(out + p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

// "The program starts normally on it": start-up opens the file used last, then the driver ends.
void expectStarts(const Work& w) {
    QString last = w.lastFile();
    if (last.isEmpty()) last = w.db();
    const ChildRun r = runDriver(w, {QStringLiteral("start"), last});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

// The program itself, in `w`'s program folder: the executable is laid there so that its folder is that one.
void layProgram(const Work& w) {
    const QString target = w.app() + QStringLiteral("/raspisanie");
    if (::link(QFile::encodeName(QStringLiteral(RASP_PROGRAM)).constData(), QFile::encodeName(target).constData()) !=
        0) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(RASP_PROGRAM), target));
    }
}

bool mainWindowOpened(const Work& w) {
    return testutil::readFile(w.app() + QStringLiteral("/logger")).contains("Открыто главное окно");
}

// Runs the program until its main window is open (killAtMs below 0) or until killAtMs; it is killed either way,
// as a power cut would end it.
ChildRun runProgram(const Work& w, double killAtMs = -1) {
    ChildRun r;
    QProcess p;
    p.setProcessEnvironment(environmentOf(w));
    QElapsedTimer clock;
    p.start(w.app() + QStringLiteral("/raspisanie"), {});
    clock.start();
    if (!p.waitForStarted()) return r;
    if (killAtMs >= 0) {
        p.waitForFinished(static_cast<int>(killAtMs));
    } else {
        // The main window writes its line to the usage log once it is open; the program then waits for the user.
        while (!mainWindowOpened(w) && clock.elapsed() < kPatienceMs && p.state() == QProcess::Running)
            p.waitForFinished(10);
        if (mainWindowOpened(w)) r.durationMs = clock.elapsed();
    }
    r.killed = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished(kPatienceMs);
    r.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

// Nothing beside the database that the untouched run did not leave too. The engine's journal of a database
// file is part of that file (a later opening plays it back), not a stray file.
void expectNoStrayFile(const Work& w, const QStringList& allowed) {
    const QStringList found = entries(w.app());
    for (const QString& e : found) {
        if (e.endsWith(QLatin1String(".db-journal")) && found.contains(e.chopped(8))) continue;
        EXPECT_TRUE(allowed.contains(e)) << "stray file " << e.toStdString();
    }
}

// ---- The table of findings, for the record ----

QStringList& findings() {
    static QStringList rows;
    return rows;
}

void record(const QString& command, double moment, const QString& found) {
    findings() << QStringLiteral("%1 | %2 % | %3").arg(command, -11).arg(qRound(moment * 100), 2).arg(found);
}

void printFindings() {
    std::printf("\ncommand     | kill | state found\n");
    for (const QString& row : findings()) std::printf("%s\n", qPrintable(row));
    findings().clear();
}

// The current timetable deleted by SQL on a closed copy.
void thin(const QString& path) {
    dao::Database db;
    db.Open(path, dao::dbExclusive);
    db.Execute(QStringLiteral("DELETE FROM UROKI WHERE IDR=0"));
    db.Execute(QStringLiteral("DELETE FROM LAST"));
}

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
};

class DriverCommand : public CrashTest, public ::testing::WithParamInterface<DriverCase> {
protected:
    Work prepare(const QString& name) {
        const DriverCase& c = GetParam();
        Work w = copyOfSample(QString::fromLatin1(c.command) + u'-' + name, c.thinned);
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
    const QString command = QString::fromLatin1(GetParam().command);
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
    expectStarts(ref);
    const QStringList allowed = entries(ref.app());
    std::printf("%s: %lld ms untouched\n", qPrintable(command), static_cast<long long>(untouched.durationMs));

    for (const double moment : kMoments) {
        SCOPED_TRACE(moment);
        const Work w = prepare(QString::number(qRound(moment * 100)));
        const ChildRun run = runDriver(w, arguments(w), moment * static_cast<double>(untouched.durationMs));
        QStringList found;
        found << (run.killed ? QStringLiteral("killed") : QStringLiteral("had ended"));
        for (const QString& f : databaseFiles(w.app())) {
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
                                              : QStringLiteral("HALF (%1 rows)").arg(rowCount(s)));
        }
        expectStarts(w);
        expectNoStrayFile(w, allowed);
        record(command, moment, found.join(QStringLiteral("; ")));
    }
}

const DriverCase kDriverCases[] = {
    {"tek-create", "", false},         {"tek-delete", "", false},           {"clear", "", false},
    {"saveas", "app/Копия.db", false}, {"restore", "disk/Копия.db", false}, {"compact", "", true},
};

INSTANTIATE_TEST_SUITE_P(Commands, DriverCommand, ::testing::ValuesIn(kDriverCases), [](const auto& info) {
    QString n = QString::fromLatin1(info.param.command);
    return n.remove(u'-').toStdString();
});

// The first start writes the sample institution; a kill leaves no database or the whole sample, and the next
// start goes on with the one file "Пример.db".
class FirstStart : public ::testing::Test {
protected:
    void TearDown() override { printFindings(); }
    QTemporaryDir root_;
};

TEST_F(FirstStart, KillLeavesNoDatabaseOrTheWholeSample) {
    const Work ref = makeWork(root_.filePath(QStringLiteral("first-untouched")));
    layProgram(ref);
    const ChildRun untouched = runProgram(ref);
    ASSERT_GE(untouched.durationMs, 0) << untouched.output.toStdString();
    const State after = readState(ref.db());
    ASSERT_EQ(after.integrity, "ok");
    ASSERT_EQ(databaseFiles(ref.app()), QStringList{kSample});
    const QStringList allowed = entries(ref.app());
    std::printf("first start: %lld ms untouched\n", static_cast<long long>(untouched.durationMs));

    for (const double moment : kMoments) {
        SCOPED_TRACE(moment);
        const Work w = makeWork(root_.filePath(QStringLiteral("first-%1").arg(qRound(moment * 100))));
        layProgram(w);
        const ChildRun run = runProgram(w, moment * static_cast<double>(untouched.durationMs));
        QString found = run.killed ? QStringLiteral("killed; ") : QStringLiteral("had ended; ");
        const QStringList files = databaseFiles(w.app());
        if (files.isEmpty()) {
            found += QStringLiteral("no database (before)");
        } else {
            EXPECT_EQ(files, QStringList{kSample});
            const State s = readState(w.db());
            EXPECT_EQ(s.integrity, "ok");
            EXPECT_TRUE(s == after) << rowCount(s) << " rows; the whole sample has " << rowCount(after);
            found += files.join(u',') +
                     (s == after ? QStringLiteral(": after") : QStringLiteral(": HALF (%1 rows)").arg(rowCount(s)));
        }
        // The next start opens the sample, or makes it when there was none, and leaves nothing else behind.
        const ChildRun restart = runProgram(w);
        EXPECT_GE(restart.durationMs, 0) << restart.output.toStdString();
        EXPECT_EQ(databaseFiles(w.app()), QStringList{kSample});
        EXPECT_TRUE(readState(w.db()) == after);
        expectNoStrayFile(w, allowed);
        record(QStringLiteral("first start"), moment, found);
    }
}

}  // namespace
