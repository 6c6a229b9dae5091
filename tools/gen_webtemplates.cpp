// Writes the page templates of the published web site into the folder given on the command line
// (resources/Веб-шаблоны): the index page, the section templates b, c, h and v in Windows-1251, the style sheet
// and the picture of the fulfilment bars. Run it again after changing a page here and commit what it writes.
#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <cstdio>

#include "web/webfooter.h"

namespace {

// Both ends of the year range come from the same constant, so a fresh template reads "Y-Y" for a
// start year Y. The marker text and the year are taken from web/webfooter.h rather than typed
// here, so the templates change with that header once the tool is run again.
QString footer() {
    return QStringLiteral("<div class=\"footer\">") + QString::fromUtf8(web::kFooterMarker) +
           QString::number(web::kFooterStartYear) + u'-' + QString::number(web::kFooterStartYear) +
           QStringLiteral("</div>\r\n");
}

// The title goes in as raw markup, so callers pass a whole title element and not just its text.
// The body is left open: each page built on this must end with the closing body and html tags
// itself.
QString head(const QString& title) {
    return QStringLiteral(
               "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\r\n"
               "<html>\r\n<head>\r\n"
               "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">\r\n") +
           title +
           QStringLiteral(
               "\r\n<link rel=\"stylesheet\" type=\"text/css\" href=\"style.css\">\r\n</head>\r\n<body>\r\n");
}

// The bar of links every section page carries: home, then the object's (or the kind's) page in each section,
// the page's own section marked.
QString menu(int current) {
    // The first string of each pair is an HTML comment standing in for a file name, so the second
    // link comes out as href="<!-- Неделя ссылка -->.htm" and leads nowhere until that comment is
    // replaced. The order of the rows is what `current` counts by: 0 to 3 for the pages b, c, h
    // and v, as main() passes them.
    const char* const links[4][2] = {{"<!-- Основное ссылка -->", "Основное расписание"},
                                     {"<!-- Неделя ссылка -->", "Текущее расписание"},
                                     {"<!-- Один день ссылка -->", "Расписание на день"},
                                     {"<!-- Итоги ссылка -->", "Выполнение нагрузки"}};
    QString out = QStringLiteral("<div class=\"menu\"><a href=\"index.htm\">Главная</a>");
    for (int i = 0; i < 4; ++i)
        out += QStringLiteral("<a") + (i == current ? QStringLiteral(" class=\"cur\"") : QString()) +
               QStringLiteral(" href=\"") + QString::fromUtf8(links[i][0]) + QStringLiteral(".htm\">") +
               QString::fromUtf8(links[i][1]) + QStringLiteral("</a>");
    return out + QStringLiteral("</div>\r\n");
}

// The title element stays empty and the heading, the table rows and the update time are only HTML
// comments, places to be filled later; changing their text changes what a filler has to look for.
// The table class has to be one that kStyle describes, "rasp" or "vp" here.
QString sectionPage(int current, const QString& tableClass) {
    return head(QStringLiteral("<title></title>")) + menu(current) +
           QStringLiteral("<div class=\"page\">\r\n<!-- Заголовок -->\r\n<table class=\"") + tableClass +
           QStringLiteral(
               "\" cellspacing=\"1\" cellpadding=\"2\">\r\n<!-- Таблица -->\r\n</table>\r\n"
               "<p class=\"upd\"><!-- Обновлено --></p>\r\n</div>\r\n") +
           footer() + QStringLiteral("</body>\r\n</html>\r\n");
}

QString indexPage() {
    // The two words are filled by the program as every page's are; the other cells are the site's own.
    const char* const kinds[3][2] = {{"p", "преподаватели"}, {"g", "группы"}, {"a", "аудитории"}};
    QString rows;
    for (const auto& k : kinds) {
        // The kind's letter follows the section's letter in a link: "b" and "p" give bp.htm, the
        // main timetable of the teachers.
        const QString l = QString::fromLatin1(k[0]);
        rows += QStringLiteral("<tr><td class=\"hd\">") + QString::fromUtf8(k[1]) + QStringLiteral("</td>");
        // The order of the sections must match the column captions in the heading row below, since
        // nothing else ties a link to its caption. Only the "h" column is worded as a day; the
        // others lead to a list.
        for (const char* s : {"b", "c", "h", "v"})
            rows += QStringLiteral("<td class=\"vp\"><a class=\"z0\" href=\"") + QString::fromLatin1(s) + l +
                    QStringLiteral(".htm\">") +
                    (QString::fromLatin1(s) == u'h' ? QStringLiteral("на день") : QStringLiteral("список")) +
                    QStringLiteral("</a></td>");
        rows += QStringLiteral("</tr>\r\n");
    }
    return head(QStringLiteral("<title>Расписание занятий</title>")) +
           QStringLiteral(
               "<div class=\"menu\"><a class=\"cur\" href=\"index.htm\">Главная</a></div>\r\n"
               "<div class=\"page\">\r\n<h1>Расписание занятий</h1>\r\n"
               "<table class=\"rasp\" cellspacing=\"1\" cellpadding=\"2\">\r\n"
               "<tr><td class=\"hd\">&nbsp;</td><td class=\"hd\">Основное расписание</td>"
               "<td class=\"hd\">Текущее расписание</td><td class=\"hd\">Расписание на день</td>"
               "<td class=\"hd\">Выполнение нагрузки</td></tr>\r\n") +
           rows + QStringLiteral("</table>\r\n</div>\r\n") + footer() + QStringLiteral("</body>\r\n</html>\r\n");
}

// The text is plain ASCII, so main() writes it without the encoder; a Cyrillic letter added here
// would go out as it is in the source and not in Windows-1251.
const char* const kStyle =
    "body { font-family: Arial, Helvetica, sans-serif; font-size: 10pt; margin: 0; background: #F4F6FA; "
    "color: #1E2A3A; }\r\n"
    ".menu { background: #2F5C8F; padding: 7px 12px; }\r\n"
    ".menu a { color: #FFFFFF; text-decoration: none; margin-right: 20px; font-weight: bold; }\r\n"
    ".menu a:hover, .menu a.cur { text-decoration: underline; }\r\n"
    ".page { padding: 6px 16px; }\r\n"
    "h1 { font-size: 15pt; color: #2F5C8F; margin: 10px 0 8px 0; }\r\n"
    "table.rasp, table.vp { background: #B8C4D6; border: 0; }\r\n"
    "td { font-size: 10pt; }\r\n"
    "td.hd, td.hd a.hd { background: #DCE4F0; color: #1E2A3A; font-weight: bold; padding: 3px 6px; }\r\n"
    "td.hd0 { background: #2F5C8F; height: 3px; padding: 0; font-size: 1px; line-height: 1px; }\r\n"
    "td.ur { background: #FFCF63; padding: 3px 6px; vertical-align: top; }\r\n"
    "td.nul { background: #FFFFFF; }\r\n"
    "td.vp { background: #FFFFFF; padding: 2px 6px; }\r\n"
    "a { color: #1E3F66; }\r\n"
    "a.z0 { color: #1E3F66; text-decoration: none; }\r\n"
    "a.z1 { color: #7A1F1F; font-weight: bold; text-decoration: none; }\r\n"
    "a.z2 { color: #1F5A2A; text-decoration: none; }\r\n"
    "a.z3 { color: #1E3F66; font-style: italic; text-decoration: none; }\r\n"
    "a.z0:hover, a.z1:hover, a.z2:hover, a.z3:hover { text-decoration: underline; }\r\n"
    "ul.zg { list-style: none; padding: 0; margin: 0 0 8px 0; }\r\n"
    "ul.zg li { display: inline; margin-right: 16px; }\r\n"
    "li.zgr { font-weight: bold; }\r\n"
    ".upd { color: #5A6678; font-size: 8pt; margin-top: 8px; }\r\n"
    ".footer { color: #5A6678; font-size: 8pt; padding: 6px 16px; border-top: 1px solid #B8C4D6; }\r\n";

// One pixel of the bars' colour, stretched by the pages to the bar's width.
const unsigned char kBar[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                              0x00, 0x2F, 0x5C, 0x8F, 0xFF, 0xFF, 0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00,
                              0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

// An existing file is replaced. The file is opened without the Text flag, so the line ends already
// in the pages and the bytes of the picture are not translated on Windows. A failed open or a
// short write is reported with the path and returned as false, leaving the caller to go on with
// the other files.
bool write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Qt's own list is used instead of argv because on Windows it is taken from the Unicode
    // command line, so a folder with a Cyrillic name arrives intact.
    const QStringList args = QCoreApplication::arguments();
    // The first argument is the program's name, so two entries mean exactly one folder.
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: gen_webtemplates <folder>\n");
        return 2;
    }
    const QString dir = args[1];
    // Missing parents are made too, so this one call also creates the output folder itself;
    // opening a file for writing would not.
    QDir().mkpath(dir + QStringLiteral("/images"));
    // The encoding must agree with the charset that head() declares, or browsers would show the
    // Cyrillic text garbled.
    QStringEncoder cp1251("windows-1251");
    bool ok = write(dir + QStringLiteral("/index.htm"), cp1251(indexPage()));
    // The call stands to the left of && so that it runs even when an earlier file failed; with
    // `ok` first, one failure would skip all the files after it.
    ok = write(dir + QStringLiteral("/b.htm"), cp1251(sectionPage(0, QStringLiteral("rasp")))) && ok;
    ok = write(dir + QStringLiteral("/c.htm"), cp1251(sectionPage(1, QStringLiteral("rasp")))) && ok;
    ok = write(dir + QStringLiteral("/h.htm"), cp1251(sectionPage(2, QStringLiteral("rasp")))) && ok;
    ok = write(dir + QStringLiteral("/v.htm"), cp1251(sectionPage(3, QStringLiteral("vp")))) && ok;
    ok = write(dir + QStringLiteral("/style.css"), QByteArray(kStyle)) && ok;
    // The size is given because the picture contains zero bytes: taken as a C string it would end
    // at the eighth byte, leaving 7 of its 35.
    ok = write(dir + QStringLiteral("/images/graf0.gif"),
               QByteArray(reinterpret_cast<const char*>(kBar), sizeof kBar)) &&
         ok;
    return ok ? 0 : 1;
}
