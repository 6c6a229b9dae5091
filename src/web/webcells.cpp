// A timetable page's lesson cell: its links to the teacher, group, classroom and journal pages, and the opening
// markup of a filled and an empty cell. The pages that use it are webtimetable.cpp.
#include "webcells.h"

#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "webpage.h"

namespace web {

namespace {

// Builds pieces of HTML for a lesson cell from the row a recordset stands on, without moving it or
// writing anything. CellLinks picks the fields by link kind, reads them through textOf and keyOf,
// then puts every kind through one shared anchor template. The two cell openers use no database
// row; they return an unclosed tag that the caller completes. No state is kept between calls.
QString textOf(const dao::Recordset& rs, const QString& field) { return rs.value(field).toString(); }

// A key as a whole number; an empty field counts as 0.
QString keyOf(const dao::Recordset& rs, const QString& field) {
    // The added zero gives Val a digit even for an empty field: "" is read as "0", while "57"
    // becomes "057" and still yields 57.
    return QString::number(static_cast<qint64>(vb::Val(QStringLiteral("0") + rs.value(field).toString())));
}

}  // namespace

std::optional<WebLink> CellLinks(dao::Recordset& lesson, int kind, int position, const QString& prefix,
                                 bool showTypes) {
    QString text;
    QString href;
    QString title;
    switch (kind) {
        case LinkTeacher:
            text = textOf(lesson, QStringLiteral("FAMIO"));
            href = prefix + u'p' + keyOf(lesson, QStringLiteral("IDP"));
            title = Term(QStringLiteral("Расписание преподавателя"));
            break;
        case LinkGroup:
            text = textOf(lesson, QStringLiteral("GR"));
            href = prefix + u'g' + keyOf(lesson, QStringLiteral("IDG"));
            title = Term(QStringLiteral("Расписание группы"));
            break;
        case LinkClassroom:
            text = textOf(lesson, QStringLiteral("KAUDI"));
            href = prefix + u'a' + keyOf(lesson, QStringLiteral("IDA"));
            title = QStringLiteral("Расписание аудитории");
            break;
        case LinkSubject:
            text = textOf(lesson, QStringLiteral("PREDMET"));
            // The type field is read only when asked for, so a query without shname works as long
            // as showTypes is false.
            if (showTypes) text += QStringLiteral(" (") + textOf(lesson, QStringLiteral("shname")) + u')';
            // The prefix is left out here, so a lesson links to the same journal page from every
            // section.
            href = u'j' + keyOf(lesson, QStringLiteral("IDN"));
            title = Term(QStringLiteral("Журнал занятий"));
            break;
        default: return std::nullopt;
    }
    WebLink link;
    // This copy stays unescaped; only the markup below passes through Html.
    link.text = text;
    // With kind 1, position 2, prefix "b" and IDG 57 this gives class "z2" and href "bg57.htm".
    // The title goes in unescaped, so it must hold no quotes or markup.
    link.markup = QStringLiteral("<a class=\"z") + QString::number(position) + QStringLiteral("\" href=\"") +
                  Html(href) + QStringLiteral(".htm\" title=\"") + title + QStringLiteral("\">") + Html(text) +
                  QStringLiteral("</a>");
    return link;
}

QString TdUrStr(int span) {
    // Leaving the cell sets a fixed inline colour, which then overrides the style sheet's
    // background for this cell.
    return QStringLiteral(
               "<TD onmouseover=\"this.style.backgroundColor='#FFDF93'\" "
               "onmouseout=\"this.style.backgroundColor='#FFCF63'\" class=\"ur\" nowrap colspan=\"") +
           QString::number(span) + QStringLiteral("\">");
}

QString TdNulStr(int span) {
    return QStringLiteral("<TD class=nul nowrap colspan=\"") + QString::number(span) + QStringLiteral("\">&nbsp;");
}

}  // namespace web
