// The prints' template names and paths in "Шаблоны", the question to print without a missing one, and the output
// folder "Документы" with its first free file name. The workbook itself is in workbook.cpp.
#include "templates.h"

#include <QFileInfo>

#include "platform/shell/shell.h"

namespace xl {

QString TemplateFileName(const QString& printName) { return printName + QStringLiteral(" (шаблон).xlsx"); }

QString TemplatePath(const QString& printName) {
    return shell::InAppPath(QStringLiteral("Шаблоны/") + TemplateFileName(printName));
}

bool ConfirmTemplate(const QString& head, const QString& printName, int style) {
    return ConfirmTemplateFile(head, TemplateFileName(printName), style);
}

bool ConfirmTemplateFile(const QString& head, const QString& fileName, int style) {
    if (QFileInfo(shell::InAppPath(QStringLiteral("Шаблоны/") + fileName)).isFile()) return true;
    const QString text = head + QStringLiteral(" не найден! Он должен находиться в файле \"") + fileName +
                         QStringLiteral("\" в папке \"Шаблоны\". Выполнить печать без шаблона?");
    return ui::MsgBox(text, style) == ui::vbYes;
}

QString DocumentsFolder() {
    const QString docs = shell::InAppPath(QStringLiteral("Документы"));
    return QFileInfo(docs).isDir() ? docs : shell::AppPath();
}

QString OutputFileName(const QString& baseName) {
    return shell::FirstFreeFileName(DocumentsFolder() + u'/' + baseName + QStringLiteral(".xlsx"));
}

}  // namespace xl
