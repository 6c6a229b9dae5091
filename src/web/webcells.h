#pragma once
// The parts of a lesson cell of the timetable pages: the links of a lesson to its teacher, group, classroom
// and lesson journal, and the opening markup of a filled and of an empty cell.
#include <QString>
#include <optional>

namespace dao {
class Recordset;
}

namespace web {

// One link of a lesson: its text (as the database holds it) and its markup.
struct WebLink {
    QString text;
    QString markup;
};

// Link kinds.
enum LinkKind : int { LinkTeacher = 0, LinkGroup = 1, LinkClassroom = 2, LinkSubject = 3 };

// The link of the lesson on which `lesson` stands: kind 0 to the teacher's page, 1 the group's, 2 the
// classroom's (each page name `prefix` + "p"/"g"/"a" + key + ".htm"), 3 the journal page "j" + workload key +
// ".htm" with the subject's name, followed by the lesson type's short name in brackets when `showTypes`. The
// class is "z" + `position`. No link for another kind. A missing field of the row raises the database error.
std::optional<WebLink> CellLinks(dao::Recordset& lesson, int kind, int position, const QString& prefix, bool showTypes);

// The opening markup of a filled lesson cell `span` columns wide; the caller adds the content and "</TD>".
QString TdUrStr(int span);
// The opening markup of an empty lesson cell with its "&nbsp;"; the caller adds "</TD>".
QString TdNulStr(int span);

}  // namespace web
