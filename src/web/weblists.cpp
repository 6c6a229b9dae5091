// The list pages: bp, bg, ba, cp, cg, ca, vp, vg and va.
#include "data/globals.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "webrun.h"

namespace web {

namespace {

// The table rows of one list: the header row, then one numbered link per object of the kind in list order.
QString listRows(WebRun& run, int section, int kind) {
    const QString& letter = run.KindLetter[kind];
    QString rows = QStringLiteral("<tr><td align=right class=hd width=\"5%\">№ п.п</td><td class=hd>") +
                   run.ListColumnTitle[kind] + QStringLiteral("</td></tr>");
    // A list that cannot be read (written to the usage log) leaves its page bare: the run cannot end as a success.
    const bool listed = SkipOnError([&] {
        auto rs = DB->OpenRecordset(run.KindListSql[kind], dao::dbOpenSnapshot);
        const QString keyField = QStringLiteral("ID") + letter;
        for (int n = 1; !rs->Eof(); rs->MoveNext(), ++n) {
            rows += QStringLiteral("<tr><td class=ur align=right>") + QString::number(n) +
                    QStringLiteral(". </td><td class=ur><a class=z0 href=\"") + run.SectionLetter[section] + letter +
                    Html(rs->value(keyField).toString()) + QStringLiteral(".htm\" title=\"Открыть расписание\">") +
                    Html(rs->value(run.KindNameField[kind]).toString().trimmed()) + QStringLiteral("</a></td></tr>");
        }
    });
    if (!listed) run.AllOk = false;
    return rows;
}

}  // namespace

void ListPages(WebRun& run) {
    run.setProgress(0, 5);
    run.Repaint();
    run.AddLog(QStringLiteral("Создание страниц-списков..."));
    for (int section = 0; section < 3; ++section) {
        const QString& sectionLetter = run.SectionLetter[section];
        if (!run.readSectionTemplate(sectionLetter + QStringLiteral(".htm"),
                                     QStringLiteral("Страницы списков не созданы.")))
            continue;
        for (int kind = 0; kind < 3; ++kind) {
            const QString& letter = run.KindLetter[kind];
            run.startPage();
            run.PageValues[2] = listRows(run, section, kind);
            run.PageValues[3] = QStringLiteral("<TITLE>") + run.ListTitlePrefix[section] + run.KindPlural[kind] +
                                QStringLiteral("</TITLE>");
            run.PageValues[4] = QStringLiteral("<h1>Список ") + run.KindGenitive[kind] + QStringLiteral("</h1>");
            run.PageValues[5] = u'h' + letter;
            run.PageValues[6] = u'c' + letter;
            run.PageValues[7] = u'b' + letter;
            run.PageValues[8] = u'v' + letter;
            run.finishPage(sectionLetter + letter);
            if (run.Stopped) return;
        }
    }
}

}  // namespace web
