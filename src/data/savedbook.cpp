// How a print's message names the workbook it saved, with the folder when it did not go to "Документы" (and a line in
// the usage log); where the book is written is the print's own.
#include "data/savedbook.h"

#include <QDir>
#include <QFileInfo>

#include "data/lognote.h"
#include "platform/shell/shell.h"

QString SavedBookName(const QString& fullName, bool withoutExtension) {
    const QFileInfo saved(fullName);
    const QString name = u'"' + (withoutExtension ? saved.completeBaseName() : saved.fileName()) + u'"';
    const QString documents = shell::InAppPath(QStringLiteral("Документы"));
    if (QFileInfo(saved.absolutePath()) == QFileInfo(documents)) return name;
    const QString folder = QDir::toNativeSeparators(saved.absolutePath());
    LogNote(QStringLiteral("Папки \"Документы\" нет: книга записана в папку ") + folder + QStringLiteral(" в файл ") +
            saved.fileName());
    return name + QStringLiteral(" в папке \"") + folder + QStringLiteral("\" (папки \"Документы\" в папке программы нет)");
}
