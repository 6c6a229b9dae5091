#pragma once
// The workload sheet: the rows of the board's workload list, as they stand on the screen, written into a
// workbook made from the template "Лист нагрузки (шаблон).xlsx" and saved under the first free name in
// "Документы".
#include <QString>

class QTreeWidget;

namespace board {

// Lesson columns of the sheet: one per lesson of the day, one more for lesson 0 when it is allowed.
int SheetLessonColumns(int kolUr, bool nulUr);

// Prints the list (PrintNagrSheet). Returns the saved file's full path, or the empty text when the user declined
// the print without the template or the save failed.
QString PrintNagrSheet(const QTreeWidget& list);

}  // namespace board
