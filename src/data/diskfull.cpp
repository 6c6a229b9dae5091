#include "data/diskfull.h"

#include "data/globals.h"
#include "platform/db/db.h"

QString DiskFullText(const QString& notSaved, const QString& path) {
    QString file = path;
    if (file.isEmpty() && DB) file = DB->Name();
    if (file.isEmpty()) file = PathBD;
    QString text = QStringLiteral("Недостаточно места на диске, где находится файл базы данных");
    if (!file.isEmpty()) text += QStringLiteral(" «") + file + u'»';
    text += QStringLiteral(". ");
    if (!notSaved.isEmpty()) text += notSaved + u' ';
    return text + QStringLiteral("Освободите место на диске и повторите.");
}

QString CaughtErrorText(const vb::CaughtError& e, const QString& notSaved, const QString& unexpected,
                        const QString& path) {
    return IsDiskFull(e) ? DiskFullText(notSaved, path) : unexpected;
}
