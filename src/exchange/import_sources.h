#pragma once
// The readers of spreadsheet workbooks and word-processor documents for the import dialog. Nothing is driven
// through another program's automation: workbooks and documents are read as files.
#include "exchange/import_readers.h"

namespace imp {

// The largest part of a workbook or document package that a reader unpacks.
inline constexpr qint64 kMaxPackagePart = qint64(64) * 1024 * 1024;

// Spreadsheet reader: ".xlsx" through the workbook reader (the sheet that was active when it was saved; a
// formula gives its stored result), ".xls" through libfreexl (its first sheet). The captions are looked for
// without regard to case; the first row holding one is the header. Lesson times take the name of the group
// filterGroup in their group column. Failures end in the closing form.
LoadStatus ReadSpreadsheetImport(const QString& path, const ImportSet& set, ImportList& rows, qint32 filterGroup);

// Word-processor reader: the first table of a ".docx" body (a cell's paragraphs joined by CR); a ".doc" is
// first converted to ".docx" by LibreOffice. No table: its message and an empty list (NoTable). A row lacking a
// cell reads it as "". Failures end in the going-on form.
LoadStatus ReadDocumentImport(const QString& path, const ImportSet& set, ImportList& rows);

// Converts a binary ".doc" to a ".docx" in outDir with LibreOffice found on PATH; the converted file's path, or
// "" when LibreOffice is missing or fails.
QString ConvertDocToDocx(const QString& path, const QString& outDir);

}  // namespace imp
