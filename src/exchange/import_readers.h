#pragma once
// The rows loaded for import and the readers of text and CSV sources. The rows are a plain model: the
// import dialog shows them and the check and import passes work on them without the dialog.
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <array>

#include "exchange/import_columns.h"
#include "platform/compat/vberror.h"

namespace imp {

// One loaded source row: cell i belongs to column i of the set.
struct ImportRow {
    QStringList cells;
    QString mark;           // "удалить": to be removed at the end of the check pass
    bool selected = false;  // chosen in the dialog's list
    // The whole text of each cell that was cut to its column's length, by column: the passes tell how many values
    // go in cut and the usage log keeps what they were.
    QMap<int, QString> uncut;
};
using ImportList = QList<ImportRow>;

// The most data rows one file may bring; a longer file is refused without reading past the limit.
inline constexpr int kMaxImportRows = 200000;

// File types in the order of the file dialog's filter list.
enum FileType { TypeSpreadsheet = 1, TypeDirector = 2, TypeText = 3, TypeCsv = 4, TypeDocument = 5, TypeDatabase = 6 };
QString ImportFilter();
// The type whose pattern the file name matches; 0 for none.
int FileTypeOf(const QString& path);

// How loading ended. Ok: rows loaded, finishing step done. Closed: the reader has said why and the dialog is not
// shown. WentOn: the reader has said what failed; the rows loaded so far are shown with the result line, without
// the finishing step. NoTable: the reader has said so; the list is shown empty, without the result line.
// Refused: the reader has said in its own message why nothing was loaded (required columns missing); the
// dialog is not shown.
enum class LoadStatus {
    Ok,
    OpenFailed,
    BadEncoding,
    NulBytes,
    TooLarge,
    LineTooLong,
    NotSupported,
    Closed,
    WentOn,
    NoTable,
    Refused
};
QString LoadMessage(LoadStatus status);  // the user's message for a refusal; "" for Ok and for the reader's own

// A fault of the file that a reader finds itself (a table shorter than its header says, a workbook without
// sheets): its description is a sentence that says what is wrong, for the user, not an unexpected error.
class FileRefusal : public vb::RuntimeError {
public:
    FileRefusal(int number, const QString& description) : vb::RuntimeError(number, description) {}
};
// The end of a reader that failed with e: a FileRefusal is told as what is wrong with the file ("… Импорт не
// выполнен.") and refuses the file; any other failure takes the closing form (closing) or the going-on form.
LoadStatus ReaderFailure(const vb::RuntimeError& e, bool closing);

// What a file holds, by its first bytes and, for packages, their parts: the file type whose reader takes it,
// kUnknownPackage for a zip or compound file that tells no type (it may be damaged), 0 for anything else
// unknown. A text file counts as CSV when its first line holds "," or ";", else as text; a compound
// file (the old binary formats) as the type its extension names, or by the streams it holds.
inline constexpr int kUnknownPackage = -1;
// A file that is plainly no text (a PDF, a picture, an archive, or bytes that no text holds): refused for a text
// or CSV import as "not a text file" rather than read for an encoding it cannot have.
inline constexpr int kNotText = -2;
int ContentTypeOf(const QString& path);
// When the file cannot be what the chosen type reads (a CSV file or a document for "Таблица Microsoft Excel",
// a database for "Документ Microsoft Word"), the message that says so and which type to choose; "" when it
// may be.
QString TypeMismatchMessage(const QString& path, int chosenType);

// The text encodings the readers recognise.
enum class TextEncoding { Utf8, Utf16LE, Utf16BE, Windows1251, Koi8R, Unknown };
// Chooses the encoding from the start of a file: a byte-order mark, then NUL bytes (refused), then valid
// UTF-8. Else Windows-1251 or KOI8-R: the one in which more of `captions` appear (without regard to case),
// and when that does not decide, the one that reads more like Russian text (RussianScore).
TextEncoding DetectEncoding(const QByteArray& sample, const QStringList& captions = {});

// How much a text reads like Russian: over its characters beyond ASCII, the sum of the logarithms of each
// letter's share in Russian text, letter case ignored; a character that is no Russian letter counts as rarer
// than any letter. Single-byte code pages give one character per byte, so their readings of the same bytes
// compare by this sum.
double RussianScore(const QString& text);

// The required columns (check 1 or 2) that a reader's column map (source positions, 0 for none) leaves
// without a source column; `selfFilled` is a column the reader fills itself (-1 for none).
QStringList MissingRequiredColumns(const ImportSet& set, const QList<int>& map, int selfFilled = -1);
// When required columns are missing, tells which (and that no header was found, when none was) and returns
// Refused; otherwise returns Ok and says nothing.
LoadStatus RefuseMissingColumns(const ImportSet& set, const QList<int>& map, bool headerFound, int selfFilled = -1);

// Splits a CSV record, as spreadsheet programs write it, at "," and ";" into at most 21 fields (words 0..20,
// the rest stay ""). A field that begins with a double quote is quoted: up to its closing quote, separators
// and line breaks are its text and a doubled quote is one quote; the quotes around it are not. An unquoted
// field keeps its blanks, and a quote inside it is an ordinary character. Returns the number of separators
// found; `unclosed`, when given, tells that the record ended inside a quoted field (its line break was a
// line break of the text, and the next line goes on with it).
int Translation_line_in_words(const QString& s, std::array<QString, 21>& words, bool* unclosed = nullptr);

// The text reader: the header line names the one column that the following lines fill.
LoadStatus ReadTextImport(const QString& path, const ImportSet& set, ImportList& rows);
// The CSV reader: the header's fields name the columns; "#" lines are comments.
LoadStatus ReadCsvImport(const QString& path, const ImportSet& set, ImportList& rows);
// The reader of a file type, with the finishing step.
LoadStatus LoadImportFile(const QString& path, int fileType, const ImportSet& set, ImportList& rows);

// The finishing step after a reader: the workload plan column as lessons (with Check1; lessonHours 0 counts as 2),
// the students' sex as "Ж" or "М".
void FinishImportRows(const ImportSet& set, ImportList& rows, int lessonHours);
// The settings row's academic hours per lesson, as the finishing step reads it.
int ImportLessonHours();

// Cuts every cell longer than its text column to the column's length, keeping the whole text in the row's `uncut`.
// LoadImportFile runs it on what any reader loaded.
void CutToTargets(const ImportSet& set, ImportList& rows);

// The two ways a failing reader ends, each with its message box: the closing form ("Произошла непредвиденная
// ошибка: ", stop icon; returns Closed) and the going-on form ("Непредвиденная ошибка, продолжение импорта
// невозможно. Ошибка: ", exclamation icon; returns WentOn).
LoadStatus ClosingForm(int number, const QString& description);
LoadStatus GoingOnForm(int number, const QString& description);

}  // namespace imp
