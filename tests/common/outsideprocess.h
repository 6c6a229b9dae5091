#pragma once
// Another process at a database file (the dbprobe program, which reaches it through the engine's own locks as any
// other program does): what it finds when it tries the file once, a read it keeps open, and a poller that tries the
// file every few milliseconds while a test works. Test programs that include this define RASP_DBPROBE.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTest>

namespace outside {

// What the other process found: "ok", "busy" or "error …" for a read and for a write.
struct Tried {
    QString read;
    QString write;
};

inline Tried tryFile(const QString& path) {
    QProcess p;
    p.start(QStringLiteral(RASP_DBPROBE), {QStringLiteral("try"), path});
    Tried t;
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        t.read = t.write = QStringLiteral("error no answer");
        return t;
    }
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
        if (line.startsWith(QLatin1String("read "))) t.read = line.mid(5);
        if (line.startsWith(QLatin1String("write "))) t.write = line.mid(6);
    }
    return t;
}

// Starts the probe in `mode` on `path` and waits until it says `word`; false when it ends without saying it.
inline bool startSaying(QProcess& p, const char* mode, const QString& path, const QByteArray& word, QByteArray* out) {
    p.start(QStringLiteral(RASP_DBPROBE), {QString::fromLatin1(mode), path});
    return QTest::qWaitFor(
               [&] {
                   p.waitForReadyRead(50);
                   *out += p.readAllStandardOutput();
                   return out->contains(word) || p.state() == QProcess::NotRunning;
               },
               60000) &&
           out->contains(word);
}

// A process with a read transaction open on the file, until it goes.
class Holder {
public:
    explicit Holder(const QString& path) {
        QByteArray out;
        holding_ = startSaying(p_, "hold", path, "holding", &out);
    }
    ~Holder() {
        p_.closeWriteChannel();
        if (!p_.waitForFinished(30000)) p_.kill();
        p_.waitForFinished();
    }
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    bool holding() const { return holding_; }

private:
    QProcess p_;
    bool holding_ = false;
};

// A process waiting in the kernel for the lock every reader of the engine takes first: it gets in the moment the
// file is let go, however short the gap.
class Waiter {
public:
    explicit Waiter(const QString& path) { waiting_ = startSaying(p_, "wait", path, "waiting", &out_); }
    ~Waiter() { finish(); }
    Waiter(const Waiter&) = delete;
    Waiter& operator=(const Waiter&) = delete;
    bool waiting() const { return waiting_; }
    // Ends the waiter; the times it got the lock, a line each.
    QStringList finish() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
        out_ += p_.readAllStandardOutput();
        QStringList in;
        for (const QString& line : QString::fromUtf8(out_).split(u'\n', Qt::SkipEmptyParts))
            if (line.startsWith(QLatin1String("in "))) in << line.mid(3);
        return in;
    }

private:
    QProcess p_;
    QByteArray out_;
    bool waiting_ = false;
};

// A process that watches for a file to take a name and tries it the moment it does: whether the file was the
// program's from its first moment under that name.
class NameWatcher {
public:
    explicit NameWatcher(const QString& path) {
        QByteArray out;
        watching_ = startSaying(p_, "appear", path, "watching", &out);
        out_ = out;
    }
    ~NameWatcher() {
        if (p_.state() != QProcess::NotRunning) {
            p_.kill();
            p_.waitForFinished();
        }
    }
    NameWatcher(const NameWatcher&) = delete;
    NameWatcher& operator=(const NameWatcher&) = delete;
    bool watching() const { return watching_; }
    // What it found once the name was taken: "busy", "in lock FILE", or "none" when no file took the name.
    QString found() {
        (void)QTest::qWaitFor(
            [&] {
                p_.waitForReadyRead(20);
                out_ += p_.readAllStandardOutput();
                return p_.state() == QProcess::NotRunning;
            },
            5000);
        out_ += p_.readAllStandardOutput();
        for (const QString& line : QString::fromUtf8(out_).split(u'\n', Qt::SkipEmptyParts))
            if (line == QLatin1String("busy") || line.startsWith(QLatin1String("in lock"))) return line;
        return QStringLiteral("none");
    }

private:
    QProcess p_;
    QByteArray out_;
    bool watching_ = false;
};

// A process trying the file every few milliseconds. Each step the test asks of it is answered before it returns,
// so that the test knows where the poller stands.
class Poller {
public:
    explicit Poller(const QString& path) {
        p_.start(QStringLiteral(RASP_DBPROBE), {QStringLiteral("poll"), path});
        started_ = p_.waitForStarted(30000);
    }
    ~Poller() {
        if (p_.state() != QProcess::NotRunning) finish();
    }
    Poller(const Poller&) = delete;
    Poller& operator=(const Poller&) = delete;

    bool started() const { return started_; }
    // Stops trying (before the program leaves the file), and tries again.
    bool pause() { return ask("pause", "paused"); }
    bool resume() { return ask("resume", "resumed"); }
    // Tries another file from now on (the one the program went on with).
    bool follow(const QString& path) { return ask("file " + path.toUtf8(), "file"); }
    // Ends the poller; the times it got in, a line each ("read FILE", "write FILE"), and how often it tried.
    QStringList finish() {
        if (p_.state() != QProcess::NotRunning) {
            ask("quit", "polls ");
            p_.closeWriteChannel();
            if (!p_.waitForFinished(30000)) p_.kill();
            p_.waitForFinished();
        }
        read();
        QStringList in;
        for (const QString& line : QString::fromUtf8(out_).split(u'\n', Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("in "))) in << line.mid(3);
            if (line.startsWith(QLatin1String("polls "))) polls_ = line.section(u' ', 1, 1).toLong();
        }
        return in;
    }
    long polls() const { return polls_; }

private:
    void read() {
        p_.waitForReadyRead(20);
        out_ += p_.readAllStandardOutput();
    }
    bool ask(const QByteArray& command, const QByteArray& answer) {
        const int from = out_.size();
        p_.write(command + '\n');
        p_.waitForBytesWritten(10000);
        return QTest::qWaitFor(
                   [&] {
                       read();
                       return out_.indexOf(answer, from) >= 0 || p_.state() == QProcess::NotRunning;
                   },
                   60000) &&
               out_.indexOf(answer, from) >= 0;
    }

    QProcess p_;
    QByteArray out_;
    bool started_ = false;
    long polls_ = 0;
};

}  // namespace outside
