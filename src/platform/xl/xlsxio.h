#pragma once
// Reading and writing workbooks as .xlsx files.
#include <QString>

namespace xl {

class Workbook;

// Fills an empty workbook from an .xlsx file: its sheets with values, styles, merges, column
// widths, row heights, hidden rows and columns and page settings. Raises vb::RuntimeError(1004)
// when the file is missing, not a workbook, or damaged.
void ReadXlsx(Workbook& wb, const QString& path);

// Writes the workbook to an .xlsx file. Raises vb::RuntimeError(1004) when it cannot.
void WriteXlsx(const Workbook& wb, const QString& path);

}  // namespace xl
