#pragma once
// The prints of the journal windows. The register of unassigned workload, the lesson journal and the
// change-log viewer print the columns the user picks in the column chooser, one sheet row per list row below
// a header; the problem list and the substitution journal print every column under a title that names their
// day or period. Either prints the rows its window hands it (only the selected ones when two or more are
// selected), writes every data cell as text, frames the rows, and saves the workbook under the first free name in
// "Документы".
#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>
#include <functional>

// The rows a journal print takes, in the list's order, read while the workbook is written: how many there are (-1
// while not known), and the texts of `count` rows from position `from` on (cells[k] is sub-item k; fewer rows where
// some have gone since the list was made), `atEnd` telling that no row follows them.
struct PrintRows {
    std::function<qint64()> total;
    std::function<QList<QStringList>(qsizetype from, qsizetype count, bool& atEnd)> read;
};

// ---- Prints with a column choice ----

struct JournalPrintForm {
    QString building;          // the status text while the print is made
    QString chooserKey;        // the per-user key of the column choice
    int notOffered = 0;        // captions at the end of the list the chooser leaves out
    int printed = 0;           // the printed columns, captions 1 to printed
    QString templateFile;      // in "Шаблоны"
    QString templateHead;      // the missing-template question's head
    QString sheetName;         // also the saved file's base name
    bool projectLine = false;  // row 2 names the project of the main timetable in use
    int headerRow = 3;         // the data rows follow it
    QString outcome;           // "Печатная форма …", the head of the closing texts
};

JournalPrintForm RegisterPrintForm();
// `noun` is the lesson journal's word for lessons ("занятий" through the terminology).
JournalPrintForm LessonJournalPrintForm(const QString& noun);
JournalPrintForm ChangeLogPrintForm();

// The project line of the register: "Проект: " number ". " first day "-" last day " " note; empty when the
// main timetable in use has no project row.
QString RegisterProjectLine();

// Asks for the columns (before a row is read), then prints the rows' sub-items 1 to form.printed under the captions 1
// to form.printed and leaves out the columns not chosen. The rows are read as they are written, straight into the
// file, as a long command: the waiting text, the progress bar and «Отмена», which stops it with no workbook left.
void PrintJournal(const JournalPrintForm& form, const PrintRows& rows, const QVariantList& captions);

// ---- The problem sheet and the substitution journal sheet ----

struct SheetPrintForm {
    QString question;      // asked first; No prints nothing
    QString building;      // the status text while the print is made
    QString templateFile;  // in "Шаблоны"
    QString templateHead;  // the missing-template question's head
    QString sheetName;
    QString baseName;  // of the saved file
    QString title;     // written into A2
    QString outcome;   // "Печатная форма …", the head of the closing texts
    int headingRow = 4;
    QStringList headings;  // written into the heading row; empty: the template's own headings pass through Term
    int termHeadings = 0;  // the number of template headings passed through Term
    int firstRow = 5;
    int columns = 7;                // sub-items 1 to columns
    QList<QPair<int, int>> blocks;  // column ranges framed each on its own
    // A row whose columns `emptySide` hold nothing but the first (the subgroup number) has lost its lesson there:
    // the second of those columns then reads `emptyText`. 0: no such side.
    QPair<int, int> emptySide{0, 0};
    QString emptyText;
};

// The problem sheet of one day: in the main timetable named by its weekday ("за: среду."), otherwise by its
// date with the weekday and, in a cycle of several weeks, the week (`week`).
SheetPrintForm ProblemSheetForm(const QDate& d, bool mainMode, int kolNed, int week, const QVariantList& captions);
// The substitution journal sheet of a period; `week` is the week of its first day.
SheetPrintForm SubstitutionSheetForm(const QDate& first, const QDate& last, int kolNed, int week);

// Asks the form's question, then prints the rows as PrintJournal does.
void PrintSheet(const SheetPrintForm& form, const PrintRows& rows);
