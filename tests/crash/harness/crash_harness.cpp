/*
 * Runs the program or the crash driver as a child process, kills it at a chosen moment and turns
 * what is left on disk into values that tests can compare. A Work gives each run its own folders,
 * and a child is pointed at them through its environment, so runs share no settings. An untouched
 * run comes first, because its durationMs scales the later kill moments. After a kill, readState
 * and the folder listings must look before expectStarts or another runProgram, since a restart may
 * repair or replace what the kill left. The findings list is the state shared between calls.
 */
#include "crash_harness.h"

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

#include "platform/db/db.h"
#include "testutil.h"

namespace crashkit {

namespace {

// In runDriver this limits each wait for more output, not the whole command: any output starts it
// afresh. In runProgram it bounds the whole wait for the main window.
constexpr int kPatienceMs = 120000;

// The type is asked before the text, because sqlite3_column_text may convert the value and make a
// later type query meaningless.
QString textOf(sqlite3_stmt* st, int column) {
    if (sqlite3_column_type(st, column) == SQLITE_NULL) return QStringLiteral("NULL");
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, column)));
}

// A statement that can't be prepared yields one "error: ..." entry instead of an empty list, so
// the failure shows up in the compared state and isn't taken for an empty table.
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
    // The SELECT has no ORDER BY, so the order may follow the storage layout. Sorting makes the
    // comparison depend on content alone; duplicate rows stay and still count.
    rows.sort();
    return rows;
}

}  // namespace

// The file as a program opening it would find it. The check works on a copy with its journal: SQLite rolls
// a hot journal back in the copy, so the restart that follows still meets the file exactly as the kill left it.
State readState(const QString& path, bool withRows) {
    State s;
    // A missing file gives the default State, so two missing files compare equal.
    if (!QFileInfo::exists(path)) return s;
    s.exists = true;
    QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("snapshot.db"));
    QFile::copy(path, copy);
    // SQLite looks for a journal under the database's own name plus "-journal", so the copied
    // journal must be named after snapshot.db to be played back.
    if (QFileInfo::exists(path + QStringLiteral("-journal")))
        QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal"));
    try {
        dao::Database db;
        db.Open(copy, dao::dbShared);
        // A sound file gives the single row "ok"; otherwise the rows describe the problems and are
        // joined into one text.
        s.integrity = column0(db.handle(), QStringLiteral("PRAGMA integrity_check")).join(u'\n');
        if (withRows)
            for (const QString& t : column0(
                     db.handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name")))
                s.tables.insert(t, rowsOf(db.handle(), t));
    } catch (const vb::RuntimeError& e) {
        s.integrity = QStringLiteral("not opened: ") + e.description();
    }
    return s;
}

// A table absent from b counts as having no rows: five rows against none reads "LAST 5/0 rows".
// Equal counts, as in "LAST 5/5 rows", mean that the contents differ.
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

bool hasHotJournal(const QString& path) {
    // A journal whose transaction has ended has its header zeroed or is gone; a live one starts with the magic.
    static const QByteArray magic = QByteArray::fromHex("d9d505f920a163d7");
    return testutil::readFile(path + QStringLiteral("-journal")).startsWith(magic);
}

QStringList asideFiles(const QString& folder) {
    QStringList out;
    // ".tmp" may stand anywhere in the name, not just at its end, so the "-journal" of such a file
    // is found too.
    for (const QString& e : entries(folder))
        if (QFileInfo(e).fileName().startsWith(u'.') && e.contains(QLatin1String(".tmp"))) out << e;
    return out;
}

QString Work::lastFile() const { return QSettings(ini(), QSettings::IniFormat).value("User/LastBD").toString(); }

Work makeWork(const QString& root) {
    Work w{root};
    QDir().mkpath(w.app());
    QDir().mkpath(w.config() + QStringLiteral("/raspisanie"));
    // The tip of the day waits for a click; a user switches it off in its own window.
    QSettings(w.ini(), QSettings::IniFormat).setValue("User/Show Tips at Startup", "0");
    // The temporary QSettings writes its change out when it is destroyed, so the ini file is ready
    // before a child starts.
    return w;
}

namespace {

QProcessEnvironment environmentOf(const Work& w) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), w.config());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

}  // namespace

ChildRun runDriver(const Work& w, const QStringList& arguments, double killAtMs) {
    ChildRun r;
    QProcess p;
    p.setProcessEnvironment(environmentOf(w));
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(QStringLiteral(CRASH_DRIVER), arguments);
    if (!p.waitForStarted()) return r;
    QByteArray out;
    // Output piles up in `out`, so "end" is found even when it arrived in the same chunk as
    // "begin". False means a timeout or that the child ended without the line.
    const auto waitFor = [&](const QByteArray& line) {
        while (!out.contains(line)) {
            if (!p.waitForReadyRead(kPatienceMs)) return false;
            out += p.readAllStandardOutput();
        }
        return true;
    };
    if (!waitFor("begin\n")) {
        // A driver that runs on without a word is a hang, said by the test's name; one that ended says why below.
        if (p.state() == QProcess::Running)
            ADD_FAILURE() << "the crash driver said nothing for " << kPatienceMs / 1000
                          << " s: " << arguments.join(u' ').toStdString();
        p.kill();
        p.waitForFinished(kPatienceMs);
        r.exitCode = p.exitCode();
        r.output = QString::fromUtf8(out + p.readAllStandardError());
        return r;
    }
    // Timing starts once "begin" is read, which keeps start-up out of both the duration and the
    // kill moment. With 2000 ms untouched, moment 0.5 kills about 1000 ms after this point.
    QElapsedTimer clock;
    clock.start();
    if (killAtMs >= 0) {
        // True here means the driver ended before the moment came; killed then stays false and the
        // real exit code is reported.
        if (!p.waitForFinished(static_cast<int>(killAtMs))) {
            p.kill();
            r.killed = true;
        }
    } else if (waitFor("end\n")) {
        r.durationMs = clock.elapsed();
    } else if (p.state() == QProcess::Running) {
        ADD_FAILURE() << "the crash driver's command did not end within " << kPatienceMs / 1000
                      << " s of its last word: " << arguments.join(u' ').toStdString();
        p.kill();
    }
    // A driver already ended (its command finished, or it ended when killed) has nothing to wait for.
    if (p.state() != QProcess::NotRunning && !p.waitForFinished(kPatienceMs)) {
        ADD_FAILURE() << "the crash driver did not end within " << kPatienceMs / 1000 << " s";
        p.kill();
    }
    // QProcess gives a meaningful exit code only after a normal exit, so a crash becomes -1. A
    // killed run keeps its initial -1.
    if (!r.killed) r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.output = QString::fromUtf8(out + p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

void expectStarts(const Work& w) {
    // The driver stores its path argument as the file used last before opening it, so the path
    // already in the settings is passed on to keep that choice.
    QString last = w.lastFile();
    if (last.isEmpty()) last = w.db();
    const ChildRun r = runDriver(w, {QStringLiteral("start"), last});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
}

void layProgram(const Work& w) {
    const QString target = w.app() + QStringLiteral("/raspisanie");
    // A hard link costs no copying and, unlike a symbolic link, doesn't lead back to the build
    // folder. It can't cross file systems, hence the copy as fallback.
    if (::link(QFile::encodeName(QStringLiteral(RASP_PROGRAM)).constData(), QFile::encodeName(target).constData()) !=
        0) {
        ASSERT_TRUE(QFile::copy(QStringLiteral(RASP_PROGRAM), target));
    }
}

bool mainWindowOpened(const Work& w) {
    return testutil::readFile(w.app() + QStringLiteral("/logger")).contains("Открыто главное окно");
}

ChildRun runProgram(const Work& w, double killAtMs) {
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
        // The loop also ends on a timeout or when the program exits, so the log is asked again;
        // without the line durationMs stays -1.
        if (mainWindowOpened(w))
            r.durationMs = clock.elapsed();
        else if (p.state() == QProcess::Running)
            ADD_FAILURE() << "the program's main window did not open within " << kPatienceMs / 1000 << " s";
    }
    // Must be read before the kill, after which the process no longer counts as running.
    r.killed = p.state() == QProcess::Running;
    p.kill();
    p.waitForFinished(kPatienceMs);
    r.output = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return r;
}

void expectNoStrayFile(const Work& w, const QStringList& allowed) {
    const QStringList found = entries(w.app());
    for (const QString& e : found) {
        // Chopping the 8 characters of "-journal" turns "Пример.db-journal" into "Пример.db"; the
        // journal is excused only if that database is there.
        if (e.endsWith(QLatin1String(".db-journal")) && found.contains(e.chopped(8))) continue;
        EXPECT_TRUE(allowed.contains(e)) << "stray file " << e.toStdString();
    }
}

QStringList& findings() {
    static QStringList rows;
    return rows;
}

void record(const QString& command, double moment, const QString& found) {
    // The command is padded on the right to 11 characters to line up with the printed heading; 0.5
    // becomes "50 %".
    findings() << QStringLiteral("%1 | %2 % | %3").arg(command, -11).arg(qRound(moment * 100), 2).arg(found);
}

void printFindings() {
    std::printf("\ncommand     | kill | state found\n");
    for (const QString& row : findings()) std::printf("%s\n", qPrintable(row));
    // Emptied after printing, so a later call in the same process lists only new rows.
    findings().clear();
}

void thin(const QString& path) {
    dao::Database db;
    db.Open(path, dao::dbExclusive);
    // Deleting rows normally leaves free pages inside the file, which gives a later compact
    // something to reclaim.
    db.Execute(QStringLiteral("DELETE FROM UROKI WHERE IDR=0"));
    db.Execute(QStringLiteral("DELETE FROM LAST"));
}

}  // namespace crashkit
