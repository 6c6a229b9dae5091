// The list pages: nine pages, their titles, headings, links and order, escaped names, and a missing template.
#include <sqlite3.h>

#include <QPlainTextEdit>
#include <QProgressBar>

#include "data/utils.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "web/frmPrintW.h"
#include "web/webrun.h"
#include "web_fixture.h"

namespace {

// The log's line while the new site takes the old one's place.
const QString kReplacing = QStringLiteral("Прежний веб-сайт заменяется новым; остановить создание уже нельзя.");

// Registered in SetUp as the receiver of what the program would open. It drops the path, since no
// test here looks at it.
void ignoreOpen(const QString&) {}

// Serves both as expected text and as the mark by which rows() finds the table. It stops before
// the column's heading because that differs between teachers, groups and classrooms. If the pages'
// markup changes here, rows() gives an empty string.
const QString kHeaderCell = QStringLiteral("<tr><td align=right class=hd width=\"5%\">№ п.п</td><td class=hd>");

// A test calls fill() first if it needs objects, then run(), and then reads the finished pages
// from the site's folder through page() or rows(). What is compared is therefore the written file,
// after encoding and after the new site has replaced the old one.
class ListPagesTest : public WebDb {
protected:
    void SetUp() override {
        WebDb::SetUp();
        shell::setOpenRecorder(&ignoreOpen);
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("www_pub"), QStringLiteral("1000001"));
    }
    // The names go in out of order so that a row's place and its object's number differ. The
    // teachers are numbered 1, 2, 3 as inserted but listed as 2, 3, 1, which shows that the links
    // follow the number and not the place.
    void fill() {
        for (const char* f : {"Сидоров С.С.", "<b>&\"", "Антонов А.А."})
            DB->Execute("INSERT INTO SPPREP (FAMIO) VALUES (?);", {QString::fromUtf8(f)});
        DB->Execute("INSERT INTO SPOTD (KOD, SOKR, NAIM) VALUES ('09.02.07', 'ИСП', 'Программирование');");
        DB->Execute("INSERT INTO SPOTD (KOD, SOKR, NAIM) VALUES ('08.02.01', 'СЭЗ', 'Строительство');");
        // The second value is the specialty's number: 1 is ИСП, 2 is СЭЗ, and 0 belongs to no
        // specialty. The spaces in " Б-2 " must not reach the page.
        const struct {
            const char* naim;
            int ido;
        } groups[] = {{"С-21", 2}, {"И-11", 1}, {"Я-1", 0}, {" Б-2 ", 0}, {"А-31", 1}};
        for (const auto& g : groups)
            DB->Execute("INSERT INTO SPGRUP (NAIM, IDO) VALUES (?, ?);", {QString::fromUtf8(g.naim), g.ido});
        // Three states of the note: filled, Null and empty. A filled one follows the name after a
        // space, as in "101 Лаборатория"; the other two leave the bare name with no trailing
        // space.
        DB->Execute("INSERT INTO SPKAUD (KAUDI, MEMO) VALUES ('101', 'Лаборатория');");
        DB->Execute("INSERT INTO SPKAUD (KAUDI) VALUES ('102');");
        DB->Execute("INSERT INTO SPKAUD (KAUDI, MEMO) VALUES ('100', '');");
    }
    // The handler is called directly on a window that is not shown. The bar's maximum is checked
    // here, so each test that uses run() also covers it. The returned log ends with a line feed,
    // which the expected texts include.
    QString run() {
        frmPrintW w;
        ui::Script none;
        w.Command1_Click();
        EXPECT_EQ(w.PBar1->maximum(), 5);
        return w.Text2->toPlainText();
    }
    QString page(const char* name) { return webtest::readPage(site(QString::fromLatin1(name))); }

    // The rows of a list page's table, one per line.
    QString rows(const char* name) {
        const QString p = page(name);
        // The cut runs from the header row to the first closing table tag after it. If either is
        // missing the result is empty, so a comparison fails plainly instead of matching some
        // other part of the page.
        const qsizetype from = p.indexOf(kHeaderCell);
        const qsizetype to = p.indexOf(QStringLiteral("</table>"), from);
        if (from < 0 || to < 0) return QString();
        // A line feed goes between rows that touch, so the expected rows can be joined with line
        // feeds and a failure is readable line by line.
        return p.mid(from, to - from).trimmed().replace(QStringLiteral("</tr><tr>"), QStringLiteral("</tr>\n<tr>"));
    }
};

// The text must be given already escaped, as it stands in the page. The number is filled in first;
// the address and text then go in together in one call, so a percent sign with a digit in the
// first is not taken for a place to fill.
QString row(int n, const char* href, const char* text) {
    return QStringLiteral(
               "<tr><td class=ur align=right>%1. </td><td class=ur><a class=z0 href=\"%2.htm\" "
               "title=\"Открыть расписание\">%3</a></td></tr>")
        .arg(n)
        .arg(QString::fromUtf8(href), QString::fromUtf8(text));
}

TEST_F(ListPagesTest, NinePagesTitledHeadedAndLinked) {
    fill();
    EXPECT_EQ(run(), QStringLiteral("Создание страниц-списков...\n") + kReplacing + QStringLiteral("\nЗавершено.\n"));
    const struct {
        const char* file;
        const char* title;
        const char* heading;
        // The second letter is the same in all four links of a page: a list of groups links to the
        // other lists of groups, and so on. Its own name is among the four, so cp.htm also links
        // to cp.htm.
        const char* links;  // one-day, current, main, fulfilment
    } cases[] = {
        {"bp.htm", "Основное: преподаватели", "Список преподавателей", "hp cp bp vp"},
        {"bg.htm", "Основное: групы", "Список групп", "hg cg bg vg"},
        {"ba.htm", "Основное: аудитории", "Список аудиторий", "ha ca ba va"},
        {"cp.htm", "Текущее: преподаватели", "Список преподавателей", "hp cp bp vp"},
        {"cg.htm", "Текущее: групы", "Список групп", "hg cg bg vg"},
        {"ca.htm", "Текущее: аудитории", "Список аудиторий", "ha ca ba va"},
        {"vp.htm", "Итоги: преподаватели", "Список преподавателей", "hp cp bp vp"},
        {"vg.htm", "Итоги: групы", "Список групп", "hg cg bg vg"},
        {"va.htm", "Итоги: аудитории", "Список аудиторий", "ha ca ba va"},
    };
    for (const auto& c : cases) {
        const QString p = page(c.file);
        ASSERT_FALSE(p.isEmpty()) << c.file;
        EXPECT_TRUE(p.contains(QStringLiteral("<TITLE>") + QString::fromUtf8(c.title) + QStringLiteral("</TITLE>")))
            << c.file;
        EXPECT_TRUE(p.contains(QStringLiteral("<h1>") + QString::fromUtf8(c.heading) + QStringLiteral("</h1>")))
            << c.file;
        for (const QString& link : QString::fromLatin1(c.links).split(u' '))
            EXPECT_TRUE(p.contains(QStringLiteral("href=\"") + link + QStringLiteral(".htm\"")))
                << c.file << link.toStdString();
        // The stamp can be compared as fixed text because the fixture's clock stands still.
        EXPECT_TRUE(p.contains(QStringLiteral("Обновлено: 05.09.2024 в 14:30."))) << c.file;
        // The placeholders are HTML comments, so one left anywhere in the page means that it was
        // not filled.
        EXPECT_FALSE(p.contains(QStringLiteral("<!--"))) << c.file;
    }
}

// Groups show the two-step order: Б-2 and Я-1 have no specialty and come first, then А-31 and И-11
// under ИСП, then С-21 under СЭЗ. By name alone А-31 would lead. The numbering runs on through the
// whole list and does not restart at a new specialty.
TEST_F(ListPagesTest, RowsInNameOrderWithNumbersAndEscapedNames) {
    fill();
    run();
    // The Latin "<" sorts before the Cyrillic letters, so this name leads the list. Its three
    // special characters appear as entities.
    EXPECT_EQ(rows("cp.htm"), QStringList({kHeaderCell + QStringLiteral("Фамилия И.О.</td></tr>"),
                                           row(1, "cp2", "&lt;b&gt;&amp;&quot;"), row(2, "cp3", "Антонов А.А."),
                                           row(3, "cp1", "Сидоров С.С.")})
                                  .join(u'\n'));
    // Groups without a specialty first, by name; then by the specialty's short name and the group's name.
    EXPECT_EQ(rows("bg.htm"),
              QStringList({kHeaderCell + QStringLiteral("Наименование группы</td></tr>"), row(1, "bg4", "Б-2"),
                           row(2, "bg3", "Я-1"), row(3, "bg5", "А-31"), row(4, "bg2", "И-11"), row(5, "bg1", "С-21")})
                  .join(u'\n'));
    // The numbers 3, 1, 2 in the addresses are the order of insertion, while the rows follow the
    // names 100, 101, 102.
    EXPECT_EQ(rows("va.htm"),
              QStringList({kHeaderCell + QStringLiteral("Наименование аудитории</td></tr>"), row(1, "va3", "100"),
                           row(2, "va1", "101 Лаборатория"), row(3, "va2", "102")})
                  .join(u'\n'));
}

// The run is driven without the window, with a view that has just its progress callback set. Nine
// pages are written but the bar has five steps, so 5 must appear once: pages six to nine add no
// value to the list.
TEST_F(ListPagesTest, TheBarReachesFiveAfterTheFifthPageAndStaysThere) {
    web::RunChoices choices;
    choices.folderText = QStringLiteral("www");
    choices.checks = {1, 0, 0, 0, 0, 0, 1};
    QList<int> values;
    web::RunView view;
    // The callback keeps a reference to values, so the list is declared before the run and
    // outlives it.
    view.progress = [&](int value, int maximum) {
        EXPECT_EQ(maximum, 5);
        values << value;
    };
    web::WebRun run(choices, view);
    ui::Script none;
    run.Command1_Click();
    // Reset at the start, a step per page up to the maximum, reset at the end.
    EXPECT_EQ(values, (QList<int>{0, 1, 2, 3, 4, 5, 0}));
}

// Without fill() there are no classrooms. The page is still written, with its heading row and no
// row beneath it.
TEST_F(ListPagesTest, AKindWithoutObjectsHasTheHeaderRowOnly) {
    run();
    EXPECT_EQ(rows("ba.htm"), kHeaderCell + QStringLiteral("Наименование аудитории</td></tr>"));
}

// The first letter of a page's name is that of its template, so without c.htm the pages cp, cg and
// ca are lost. The run goes on with the other six and the new site still takes the old one's
// place; the last line of the log tells of the errors.
TEST_F(ListPagesTest, AMissingTemplateSkipsItsThreeListsOnly) {
    fill();
    QFile::remove(tpl(QStringLiteral("c.htm")));
    const QString log = run();
    EXPECT_EQ(log, QStringLiteral("Создание страниц-списков...\nФайл шаблона не найден: ") +
                       dir_.file(QStringLiteral("Веб-шаблоны/c.htm")) +
                       QStringLiteral("\nСтраницы списков не созданы.\n") + kReplacing +
                       QStringLiteral("\nЗавершено с ошибками.\n"));
    for (const char* f : {"bp.htm", "bg.htm", "ba.htm", "vp.htm", "vg.htm", "va.htm"})
        EXPECT_TRUE(QFile::exists(site(QString::fromLatin1(f)))) << f;
    for (const char* f : {"cp.htm", "cg.htm", "ca.htm"}) EXPECT_FALSE(QFile::exists(site(QString::fromLatin1(f)))) << f;
}

// The classrooms' table missing (a file of an older program, or damaged): the lists of the teachers and groups are
// written whole, the classrooms' lists hold their header row only, and the run ends with errors, not as a success.
TEST_F(ListPagesTest, AListThatCannotBeReadLeavesItsPageBareAndTheRunEndsWithErrors) {
    fill();
    // The rename goes through the raw SQLite handle, past the program's own database layer. The
    // query for classrooms then fails, while those for teachers and groups are untouched.
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE SPKAUD RENAME TO gone;", nullptr, nullptr, nullptr), SQLITE_OK);
    WriteLog(QStringLiteral("Веб-страницы"));
    const QString log = run();
    EXPECT_TRUE(log.endsWith(QStringLiteral("Завершено с ошибками.\n"))) << log.toStdString();
    EXPECT_EQ(rows("ba.htm"), kHeaderCell + QStringLiteral("Наименование аудитории</td></tr>"));
    EXPECT_TRUE(rows("bp.htm").contains(QStringLiteral("Антонов А.А.")));
    // The failed query does not stop the run; it is noted in the file logger in the working
    // folder, where the cause can be found.
    EXPECT_TRUE(QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger")))).contains("Пропущена ошибка"));
    // The name is put back after the checks, so the database leaves the test with the table it
    // started with.
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE gone RENAME TO SPKAUD;", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST_F(ListPagesTest, TemplatesAreFoundWhateverTheLetterCase) {
    // The folder is renamed first, so the second rename has to look for the template under the
    // folder's new name.
    QDir(dir_.path()).rename(QStringLiteral("Веб-шаблоны"), QStringLiteral("ВЕБ-ШАБЛОНЫ"));
    QDir(dir_.file(QStringLiteral("ВЕБ-ШАБЛОНЫ"))).rename(QStringLiteral("b.htm"), QStringLiteral("B.HTM"));
    EXPECT_EQ(run(), QStringLiteral("Создание страниц-списков...\n") + kReplacing + QStringLiteral("\nЗавершено.\n"));
    EXPECT_TRUE(QFile::exists(site(QStringLiteral("bp.htm"))));
    // The pictures are copied from the renamed folder too, so the copying must find it in the same
    // way as the reading of the templates.
    EXPECT_TRUE(QFile::exists(site(QStringLiteral("images/graf0.gif"))));
}

// Guards the shipped files against an edit that breaks the filling without any error: a
// placeholder that is absent or misspelt is simply not found, and the page comes out incomplete.
TEST_F(ListPagesTest, TheShippedTemplatesHoldWhatThePagesNeed) {
    const QString dir = webtest::shippedTemplates();
    for (const char* name : {"b.htm", "c.htm", "h.htm", "v.htm"}) {
        const QString t = webtest::readPage(dir + u'/' + QString::fromLatin1(name));
        // Exactly one of each, because every occurrence of a placeholder is filled: a second table
        // placeholder would put the whole list on the page twice.
        for (const char* p : {"<!-- Таблица -->", "<title></title>", "<!-- Заголовок -->", "<!-- Обновлено -->"})
            EXPECT_EQ(t.count(QString::fromUtf8(p)), 1) << name << " " << p;
        // These stand inside the address, just before ".htm", so their value is a bare page name
        // such as "hp". They may occur more than once, hence contains and not a count.
        for (const char* p : {"<!-- Один день ссылка -->", "<!-- Неделя ссылка -->", "<!-- Основное ссылка -->",
                              "<!-- Итоги ссылка -->"})
            EXPECT_TRUE(t.contains(QStringLiteral("href=\"") + QString::fromUtf8(p) + QStringLiteral(".htm\"")))
                << name;
        EXPECT_TRUE(t.contains(QStringLiteral("href=\"index.htm\""))) << name;
        // This declaration is the text exchanged when a page is written as UTF-8; without it the
        // page would not state its new encoding.
        EXPECT_TRUE(t.contains(QStringLiteral("charset=windows-1251"))) << name;
        // The check stops after the dash because the end year is rewritten whenever a page is
        // made.
        EXPECT_TRUE(t.contains(QStringLiteral("Ливорта-расписание © 2024-"))) << name;
        EXPECT_TRUE(t.contains(QStringLiteral("href=\"style.css\""))) << name;
    }
    const QString index = webtest::readPage(dir + QStringLiteral("/index.htm"));
    for (const char* p : {"группы", "преподаватели", "charset=windows-1251", "Ливорта-расписание © 2024-", "bp.htm",
                          "cg.htm", "ha.htm", "vp.htm"})
        EXPECT_TRUE(index.contains(QString::fromUtf8(p))) << p;
    const QByteArray css = testutil::readFile(dir + QStringLiteral("/style.css"));
    // The pages name these classes in their markup, such as z0 for a list's links and ur for its
    // cells. Renaming one in the style sheet alone would leave those parts unstyled.
    for (const char* c :
         {"a.z0", "a.z1", "a.z2", "a.z3", "td.ur", "td.nul", "td.hd", "td.hd0", "td.vp", "ul.zg", "li.zgr"})
        EXPECT_TRUE(css.contains(c)) << c;
    EXPECT_TRUE(testutil::readFile(dir + QStringLiteral("/images/graf0.gif")).startsWith("GIF89a"));
}

}  // namespace
