// The message for a write the database file's disk had no room for, naming the file, or the folder of a file still
// written aside. Telling a full disk from other errors is IsDiskFull in the header; each command shows the text.
#include "data/diskfull.h"

#include <QFileInfo>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/asidefile.h"
#include "platform/db/db.h"

QString DiskFullText(const QString& notSaved, const QString& path) {
    QString file = path;
    if (file.isEmpty() && DB) file = DB->Name();
    if (file.isEmpty()) file = PathBD;
    QString text = QStringLiteral("Недостаточно места на диске, где находится файл базы данных");
    // A file still being written aside has a name the user never sees: its folder is named instead.
    if (!file.isEmpty() && dao::IsOpenAsideFile(file))
        text = QStringLiteral("Недостаточно места на диске в папке «") + QFileInfo(file).absolutePath() + u'»';
    else if (!file.isEmpty())
        text += QStringLiteral(" «") + file + u'»';
    text += QStringLiteral(". ");
    if (!notSaved.isEmpty()) text += notSaved + u' ';
    return text + QStringLiteral("Освободите место на диске и повторите.");
}

QString CaughtErrorText(const vb::CaughtError& e, const QString& notSaved, const QString& unexpected,
                        const QString& path) {
    return IsDiskFull(e) ? DiskFullText(notSaved, path) : unexpected;
}

void PassOverUnlessDiskFull(const std::source_location& where) {
    if (IsDiskFull(vb::CurrentError())) throw;
    LogPassedError(where);
}
