#pragma once
// Reading and writing workbooks as .xlsx files.
#include <QString>
#include <functional>

struct zip;

namespace xl {

class Workbook;

// What a reader accepts of a file it did not write: parts larger than maxPartBytes once unpacked and sheets
// with more than maxRow rows of values are refused with 1004.
struct ReadLimits {
    qint64 maxPartBytes = qint64(512) * 1024 * 1024;
    // Rows that hold a value; empty rows do not count, whatever their formats.
    int maxRow = 1048576;
    // Only the cells with values (and their formats): empty cells and rows are not kept, however formatted.
    bool valuesOnly = false;
};

// Fills an empty workbook from an .xlsx file: its sheets with values, styles, merges, column
// widths, row heights, hidden rows and columns and page settings. Raises vb::RuntimeError(1004)
// when the file is missing, not a workbook, damaged, beyond the limits, or when a part it names lies
// outside the package.
void ReadXlsx(Workbook& wb, const QString& path, const ReadLimits& limits = {});

// A relationship's target in a zip package as a part name: relative to baseFolder ("xl/", "" for the root), or
// from the root when it starts with "/". "" when the target climbs out of the package.
QString PackagePartName(const QString& baseFolder, const QString& target);

// Reads one part of an open zip package whole (names compared without regard to case). Missing: no such part.
// Failed: the part is larger than maxBytes unpacked, cannot be opened or is damaged; `why` says which.
enum class PartRead { Ok, Missing, Failed };
PartRead ReadZipPart(struct zip* package, const QString& name, qint64 maxBytes, QByteArray& data, QString& why);

// Writes the workbook to an .xlsx file. Raises vb::RuntimeError(1004) when it cannot.
void WriteXlsx(const Workbook& wb, const QString& path);
// Called at every row while a workbook is written: the program paints a long command's window there. None by
// default.
void setWriteProgress(void (*step)());
// Runs the library's packing of a workbook (its sheets made into text and zipped at the close, one step of seconds
// on a large print, streamed or kept whole): the program runs it beside a long command's painted window. None by
// default: it runs where it is called.
void setPackRunner(void (*runner)(const std::function<void()>&));
// Asked once a workbook is packed, just before it takes its name: true when the user stopped the command meanwhile;
// the book is then not saved (nothing is left under its name nor beside it) and WriteStopped is raised. None by
// default: the book takes its name.
void setLastLook(bool (*stopped)());

}  // namespace xl
