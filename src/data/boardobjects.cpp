// The objects of a board's column and an object's place among them, read through the reference list definitions of
// lists.cpp so that they agree with every list of the kind. The board's own list is filled in src/board.
#include "boardobjects.h"

#include "data/globals.h"
#include "data/lists.h"
#include "platform/db/db.h"

QList<BoardObject> BoardObjects(int kind) {
    static const char* const kNames[] = {"FAMIO", "NAIM", "KAUDI", "NAIM"};
    QList<BoardObject> out;
    if (kind < 0 || kind > 3) return out;
    // The same definitions fill the reference lists of the windows, so every list of a kind agrees.
    const QString sql = SprListDef(kind, 0).toString();
    const QString key = SprListDef(kind, 1).toString();
    const QString shown = SprListDef(kind, 2).toString();
    const QString name = QString::fromLatin1(kNames[kind]);
    if (!DB) throw dao::DbError(3420, QStringLiteral("Объект недействителен или больше не существует."));
    auto rs = DB->OpenRecordset(sql, dao::dbOpenSnapshot);
    for (; !rs->Eof(); rs->MoveNext())
        out << BoardObject{rs->value(key).toInt(), rs->value(name).toString(), rs->value(shown).toString()};
    return out;
}

int BoardObjectIndex(const QList<BoardObject>& objects, const QString& name) {
    const QString wanted = name.trimmed();
    for (int i = 0; i < objects.size(); ++i)
        if (objects[i].name.trimmed() == wanted) return i;
    return int(objects.size());
}
