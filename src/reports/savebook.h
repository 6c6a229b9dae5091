#pragma once
// The end of every print of this folder: the workbook saved under the first free name in "Документы", the
// main window brought forward, the user told, the status line set and the workbook shown.
#include <QString>

namespace xl {
class Application;
class Workbook;
}  // namespace xl

// The texts of the end of a print: the message before the quoted file name, the status after saving, the message
// and the status when the file could not be written.
struct SaveTexts {
    QString saved, done, notSaved, notSavedStatus;
};
void SaveAndShow(xl::Application& app, xl::Workbook* wb, const QString& baseName, const SaveTexts& texts);

// `noun` names the print in its messages ("табеля", "отчета"); `notSavedStatus` is the status line when the
// file could not be written.
void SaveAndShow(xl::Application& app, xl::Workbook* wb, const QString& baseName, const QString& noun,
                 const QString& notSavedStatus);
