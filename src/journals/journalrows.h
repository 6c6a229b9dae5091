#pragma once
// The rows of the lesson journal, the change-log viewer and the register of unassigned workload, read from
// the database and formatted without a window: each cell's text, the row's colour, the lesson date's tool
// tip, the register's query, period, caption and stream colours.
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One list row; cells[k] is sub-item k (cells[0], the sort key, stays empty).
struct JournalRow {
    QStringList cells;
    QColor color;       // invalid: the list's own colour
    int colorFrom = 1;  // the first sub-item that takes `color`
    QString dateTip;    // the tool tip of sub-item 2; empty for none
};

// What a refresh read: `failed` when the query could not run or a row could not be read (the rows read so
// far stay).
struct JournalFill {
    QList<JournalRow> rows;
    bool failed = false;
};

// The date of a main-timetable lesson as the journals show it: " Нед." week ", " weekday " д." short
// weekday name (" Нед.2, 1 д.пн" for 13.09.1999).
QString MainDateText(const QDate& d);

// The lesson journal's rows of a lesson-list query (sub-items 1..14).
JournalFill ReadLessonJournal(const QString& sql);

// The lesson journal read a part at a time in the order of its query, so that a query of a whole term shows its first
// rows at once: the query's lessons are listed by their keys alone when the reader is made, and each `next` reads the
// rows of the following keys, at least `rows` of them unless the list ends first. A query not of the lesson-journal
// form (LessonListSelect and its own WHERE and ORDER BY), or whose keys cannot be read so, is read whole by the first
// `next`.
class LessonJournalReader {
public:
    explicit LessonJournalReader(const QString& sql);
    JournalFill next(int rows);
    bool atEnd() const { return done_ >= keys_.size() && !whole_; }
    // The rows of the query when the reader was made; -1 when it is read whole.
    qint64 total() const { return whole_ ? -1 : keys_.size(); }

private:
    QString sql_;
    QList<qint64> keys_;
    qsizetype done_ = 0;
    bool whole_ = false;  // not of the form, or its keys could not be read: the first `next` reads it whole
};

// The change-log viewer's query of the journal rows whose key lies in after..through (after left out), in journal
// order; its rows are sub-items 1..16.
QString ChangeLogSQL(qint64 after, qint64 through);

// The change log read a part at a time in journal order, so that a journal of any length shows its first rows at
// once: each `next` reads on from the last row read, at least `rows` rows unless the journal ends first. The
// journal's extent is taken when the reader is made; rows written later wait for the next refresh.
class ChangeLogReader {
public:
    ChangeLogReader();
    JournalFill next(int rows);
    bool atEnd() const { return after_ >= last_; }
    // Rows of the journal when the reader was made.
    qint64 total() const { return total_; }

private:
    qint64 after_ = 0, last_ = 0, total_ = 0;
};

// ---- The register of unassigned workload ----

// The project in use for the register: its period and caption.
struct RegisterProject {
    QDate first, last;
    QString caption;
};
// From the project row of the version in use (none: no such project). A missing date counts as
// 30.12.1899; a last date before 2000 becomes 01.01.2270.
RegisterProject RegisterProjectOf(std::optional<int> idr, const QVariant& dat1, const QVariant& dat2,
                                  const QString& memo);
// Reads the project of the version in use (GetVeros) from the database.
RegisterProject ReadRegisterProject();
QString RegisterSQL(int chasUr, const QDate& first, const QDate& last);
// The palette colour (0xBBGGRR) of each row by its stream number: 0 for a row outside streams; the first
// row of each stream takes the next palette colour in turn, and the stream's later rows the same.
QList<qint32> StreamColors(const QList<qint32>& streams, const qint32 (&palette)[8]);
// The register's rows (sub-items 1..20; sub-item 10 is shown in bold).
JournalFill ReadRegister(int chasUr, const QDate& first, const QDate& last);
