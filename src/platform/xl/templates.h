#pragma once
// Where the prints find their templates and put their workbooks.
#include <QString>

#include "platform/ui/ui.h"

namespace xl {

// "<print name> (шаблон).xlsx", the template's file name.
QString TemplateFileName(const QString& printName);
// The template's full path in the folder "Шаблоны" beside the program.
QString TemplatePath(const QString& printName);
// True when the template exists; otherwise asks whether to print without it:
// `head` + " не найден! Он должен находиться в файле "<file>" в папке "Шаблоны". Выполнить печать без шаблона?"
// and answers true for Yes.
bool ConfirmTemplate(const QString& head, const QString& printName,
                     int style = ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
// The same for a template of any file name in "Шаблоны".
bool ConfirmTemplateFile(const QString& head, const QString& fileName,
                         int style = ui::vbYesNo + ui::vbExclamation + ui::vbDefaultButton2);
// The folder the prints save into: "Документы" beside the program when it exists, else the program folder.
QString DocumentsFolder();
// The first free file name for a printed workbook: "<base>.xlsx", "<base> (1).xlsx", ...
QString OutputFileName(const QString& baseName);

}  // namespace xl
