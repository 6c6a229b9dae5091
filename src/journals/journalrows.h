#pragma once
// The rows of the lesson journal, the change-log viewer and the register of unassigned workload, read from
// the database and formatted without a window: each cell's text, the row's colour, the lesson date's tool
// tip, the register's query, period, caption and stream colours.
#include <QColor>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "journals/journalrules.h"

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

// The rows of a journal listed by their keys in the list's order and read a piece at a time by position, so that a
// journal of any length shows its first rows at once, reads on as the user scrolls, shows any row at once, and is
// sorted by a header click where its rows are: each click reads the clicked column's key of every row listed and sorts
// the keys by it, rows alike under it keeping the order the list had (their rank in it), so that a click costs the same
// however many came before it; only the rows shown are read. The extent is taken when the keys are listed; rows
// written later wait for the next refresh.
class JournalReader {
public:
    virtual ~JournalReader() = default;
    // The rows listed; -1 while not known (a query read whole by the first `next`).
    virtual qint64 total() const { return keys_.size(); }
    virtual bool atEnd() const { return done_ >= keys_.size(); }
    // The rows after those read in order: at least `rows` of them unless the list ends first. A row removed since it
    // was listed leaves no row.
    virtual JournalFill next(int rows);
    // The rows at positions from..from+count-1 of the list, one each (a row removed since it was listed comes back
    // with empty cells). From then on the list holds a place for every row, so nothing is left to read in order.
    JournalFill at(qsizetype from, qsizetype count);
    // The rows at positions from..from+count-1 for a print, leaving the list's places and its reading in order as they
    // are: a row removed since it was listed gives none. `atEnd` when no position follows. A failed read throws.
    QList<JournalRow> copy(qsizetype from, qsizetype count, bool& atEnd);
    // The key of the row at a position (-1 outside the list) and the position of a key (-1 when not listed).
    qint64 keyAt(qsizetype position) const { return position >= 0 && position < keys_.size() ? keys_[position] : -1; }
    qsizetype positionOf(qint64 key) const;
    // Lists the keys again in the order the header clicks `sorts` (oldest first) leave the list in, each click a
    // stable sort of the order before it (rows alike under every click stay in the journal's own order), and starts
    // the reading in order again at the first row. When `sorts` are the clicks this reader was last ordered by and one
    // more, only that one is sorted by. False, with nothing changed, when the journal cannot be ordered where its rows
    // are (the window then sorts the rows it read).
    bool order(const QList<JournalSort>& sorts);

protected:
    // Reads the rows of `keys` (in any order; a key no row answers gives none); each row's key is in cell keyCell().
    virtual void readRows(const QList<qint64>& keys, QList<JournalRow>& rows) = 0;
    virtual int keyCell() const = 0;
    // Whether the journal can be ordered where its rows are.
    virtual bool orderable() const { return true; }
    // The lessons' table the journal lists (UROKI or LAST), whose columns JournalSortKeySQL keys.
    virtual QString table() const = 0;
    // The Jet SQL of the rows listed whose keys lie between its two parameters (both included), one each, with its key
    // first and then the values of `expressions` (over the table and the tables it joins).
    virtual QString keyQuery(const QStringList& expressions) const = 0;
    // Gives a row read by position what depends on its place in the journal's own order (the lesson journal's number).
    virtual void placeRow(JournalRow& row) { (void)row; }
    // The place of a row in the journal's own order, from 1 (0: not listed).
    qsizetype ownNumber(qint64 key) const;

    QList<qint64> keys_;
    QList<qint64> own_;  // the keys in the journal's own order, as listed
    qsizetype done_ = 0;

private:
    // Reads the rows of keys_[from..from+count-1] in the list's order; `keep` gives a removed row an empty one.
    void readPlaced(qsizetype from, qsizetype count, bool keep, JournalFill& out);
    // The keys of `order` sorted by click `sorts[i]`, stably: the rows it keys alike keep their places in `order`. A
    // row removed since it was listed leaves the order.
    QList<qint64> sortedBy(const QList<qint64>& order, const QList<JournalSort>& sorts, qsizetype i) const;
    mutable QHash<qint64, qsizetype> positions_;  // made when first asked for
    mutable QHash<qint64, qsizetype> numbers_;    // the same of own_
    QList<JournalSort> sortedBy_;                 // the clicks keys_ is in the order of
};

// The Jet SQL of a lesson row's sort key under sub-item `column` of the lesson journal (1..14) and the change-log
// viewer (1..16), the lessons' table being `table` (UROKI or LAST): the text the list shows in that cell (a line break
// inside a value as one blank), so that the engine's JETTEXT order sorts as the list's own text order does. The date
// column's key is the date as yyyymmdd for a current-timetable lesson and the shown week and day for a main-timetable
// one; a lesson without a date takes the key `before`, the key of the sort before (as a stable sort by a key a cell
// cannot give leaves the row its previous key). Empty for a column that has no key in the journal (the lesson
// journal's number, which is the row's place in the journal's order).
QString JournalSortKeySQL(const QString& table, int column, const QString& before = QStringLiteral("\"\""));

// The lesson journal of a query: the query's lessons are listed by their keys alone when the reader is made (in the
// query's order, lessons alike in it by key), and their every column read a piece at a time. A query not of the
// lesson-journal form (LessonListSelect and its own WHERE and ORDER BY), or whose keys cannot be read so, is read
// whole by the first `next` and cannot be ordered where its rows are.
class LessonJournalReader : public JournalReader {
public:
    explicit LessonJournalReader(const QString& sql);
    qint64 total() const override { return whole_ ? -1 : keys_.size(); }
    bool atEnd() const override { return whole_ ? wholeRead_ : JournalReader::atEnd(); }
    JournalFill next(int rows) override;

protected:
    void readRows(const QList<qint64>& keys, QList<JournalRow>& rows) override;
    int keyCell() const override { return 14; }
    bool orderable() const override { return !whole_; }
    QString table() const override { return QStringLiteral("UROKI"); }
    QString keyQuery(const QStringList& expressions) const override;
    void placeRow(JournalRow& row) override;

private:
    // The FROM part with the outer joins the named tables need, from the lessons outwards.
    QString joinsFor(const QString& text) const;

    QString sql_;
    QString where_;  // the query's WHERE part (may be empty)
    bool whole_ = false;  // not of the form, or its keys could not be read: the first `next` reads it whole
    bool wholeRead_ = false;
};

// The change-log viewer's query of the journal rows of the keys listed (none: every row), in journal order; its rows
// are sub-items 1..16.
QString ChangeLogSQL(const QList<qint64>& keys);

// The change log, in journal order until a header click sorts it.
class ChangeLogReader : public JournalReader {
public:
    ChangeLogReader();
    JournalFill next(int rows) override;

protected:
    void readRows(const QList<qint64>& keys, QList<JournalRow>& rows) override;
    int keyCell() const override { return 16; }
    QString table() const override { return QStringLiteral("LAST"); }
    QString keyQuery(const QStringList& expressions) const override;

private:
    bool failed_ = false;  // the journal could not be listed: the first `next` reports it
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
