#pragma once
// What the crash tests share: the state of a database file, the folders of one run, and running the program or
// the crash driver in a child process that is killed at a chosen moment.
#include <gtest/gtest.h>

#include <QMap>
#include <QString>
#include <QStringList>

namespace crashkit {

// The kill moments, as parts of the untouched run's duration.
inline constexpr double kMoments[] = {0.1, 0.5, 0.9};
inline const QString kSample = QStringLiteral("Пример.db");

// ---- The state of a database file ----

struct State {
    bool exists = false;
    QString integrity;                  // PRAGMA integrity_check
    QMap<QString, QStringList> tables;  // each table's rows as text, sorted
    bool operator==(const State& o) const {
        return exists == o.exists && integrity == o.integrity && tables == o.tables;
    }
};

// The file as a program opening it would find it: a hot journal beside it is played back (in a copy, so that
// the file itself stays as it is). Columns named DT, the clock's time a row was written, are left out: two runs
// of one command differ there and nowhere else. withRows false: the engine's verdict alone.
State readState(const QString& path, bool withRows = true);
// Which tables differ, for a failure's message.
QString difference(const State& a, const State& b);
int rowCount(const State& s);

// Every file and folder under `folder`, hidden ones included, by relative path; and the ".db" files among them.
QStringList entries(const QString& folder);
QStringList databaseFiles(const QString& folder);
// Whether a journal that a later opening plays back lies beside the database file.
bool hasHotJournal(const QString& path);
// The hidden files an unfinished write leaves aside (".~raspisanie.<process>@<machine>.<name>.tmp" and its journal).
QStringList asideFiles(const QString& folder);

// ---- One run's folders: the program folder and the per-user settings ----

struct Work {
    QString root;
    QString app() const { return root + QStringLiteral("/app"); }
    QString config() const { return root + QStringLiteral("/config"); }
    QString ini() const { return config() + QStringLiteral("/raspisanie/raspisanie.ini"); }
    QString db() const { return app() + u'/' + kSample; }
    QString lastFile() const;  // the file used last, as the settings hold it
};
Work makeWork(const QString& root);

// ---- Children ----

struct ChildRun {
    bool killed = false;
    int exitCode = -1;
    qint64 durationMs = -1;  // from "begin" to "end", or to the main window's log line
    QString output;
};

// The crash driver with `arguments`; killed `killAtMs` after it says "begin", or run to its end when below 0.
ChildRun runDriver(const Work& w, const QStringList& arguments, double killAtMs = -1);
// "The program starts normally on it": start-up opens the file used last, and the driver ends well.
void expectStarts(const Work& w);

// The program itself, laid in `w`'s program folder so that its folder is that one.
void layProgram(const Work& w);
// Runs the program until its main window is open (killAtMs below 0) or for killAtMs; it is killed either way, as
// a power cut would end it.
ChildRun runProgram(const Work& w, double killAtMs = -1);

// Nothing beside the database that the untouched run did not leave too. The engine's journal of a database
// file is part of that file (a later opening plays it back), not a stray file.
void expectNoStrayFile(const Work& w, const QStringList& allowed);

// The table of findings, printed at the end for the record.
void record(const QString& command, double moment, const QString& found);
void printFindings();

// The current timetable deleted by SQL on a closed copy.
void thin(const QString& path);

}  // namespace crashkit
