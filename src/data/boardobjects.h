#pragma once
// The objects of a timetable board's column, in the order the board lists them. A board keeps the
// position of its object in this list (the per-user setting ListIndex), so everything that opens a
// board at an object finds the position here, and the board fills its list from here too.
#include <QList>
#include <QString>

struct BoardObject {
    qint32 id = 0;
    QString name;   // what lists and journals show of it: FAMIO, the group's NAIM, the classroom's KAUDI
    QString shown;  // the board's own caption of it (a classroom's number with its note)
};

// Kind 0 teachers by name, 1 groups by name, 2 classrooms by number and note, 3 classroom types by
// name. Throws the database layer's error when the list cannot be read; an unknown kind gives nothing.
QList<BoardObject> BoardObjects(int kind);

// The position of the first object whose trimmed name equals the trimmed text (letter case counts),
// or the number of objects when none does.
int BoardObjectIndex(const QList<BoardObject>& objects, const QString& name);
