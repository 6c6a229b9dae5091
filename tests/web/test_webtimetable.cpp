// The main and the current timetable pages: week and day blocks, subgroup columns, the lesson-number range,
// the cells of stream and split slots, lesson times, the page names and links, and the reading of each
// object's period at once against a query per slot.
#include <sqlite3.h>

#include <set>
#include <QDirIterator>
#include <QRegularExpression>

#include "data/globals.h"
#include "data/utils.h"
#include "data/lookups.h"
#include "override.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "web/webcells.h"
#include "web/webrun.h"
#include "web_fixture.h"

using namespace web;

namespace {

void ignoreOpen(const QString&) {}

const QString kStreamCell = QStringLiteral(
    "<a class=\"z1\" href=\"bg1.htm\" title=\"Расписание группы\">ИСП-11</a> <a class=\"z1\" href=\"bg2.htm\" "
    "title=\"Расписание группы\">ИСП-12</a> <a class=\"z2\" href=\"ba1.htm\" title=\"Расписание "
    "аудитории\">101</a><BR><a class=\"z3\" href=\"j5.htm\" title=\"Журнал занятий\">Физика</a></TD>");

class TimetablePagesTest : public WebDb {
    // What SetUp and the test set of this is put back as the test found it.
    testutil::Override<int> kolPgrKept_{KolPgr};

protected:
    void SetUp() override {
        WebDb::SetUp();
        shell::setOpenRecorder(&ignoreOpen);
        KolNed = 2;
        KolPgr = 3;
        setRasp("VEROS", 1);
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (1, 'Иванов И.И.');");
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (2, 'Петров П.П.');");
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (12, 'Сидоров С.С.');");
        DB->Execute("INSERT INTO SPGRUP (IDG, NAIM, IDO) VALUES (1, 'ИСП-11', 0);");
        DB->Execute("INSERT INTO SPGRUP (IDG, NAIM, IDO) VALUES (2, 'ИСП-12', 0);");
        DB->Execute("INSERT INTO SPGRUP (IDG, NAIM, IDO) VALUES (7, 'ИСП-17', 0);");
        DB->Execute("INSERT INTO SPKAUD (IDA, KAUDI, MEMO) VALUES (1, '101', '');");
        DB->Execute("INSERT INTO SPPRED (IDD, NAIM) VALUES (1, 'Физика');");
    }
    void TearDown() override {
        setPerSlotReading(false);
        WebDb::TearDown();
    }

    void lesson(double dat, int ur, int idp, int idg, int idgg, int ida, int idr = 1, bool ban = false, int idn = 5) {
        DB->Execute(
            "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, False);",
            QVariantList{vb::DateFromSerial(dat), ur, idp, idg, idgg, ida, idn, idr, ban});
    }

    // The fixture of the main timetable: a stream of teacher 12 with groups 1 and 2 in classroom 101 on the
    // first Monday; on the first Tuesday group 1 split: subgroup 1 with teacher 1 in 101, subgroup 2 with
    // teacher 2 without classroom, subgroup 4 (above the three subgroups) with teacher 1; a ban of lesson 0.
    void mainFixture() {
        lesson(36409, 1, 12, 1, 0, 1);
        lesson(36409, 1, 12, 2, 0, 1);
        lesson(36410, 2, 1, 1, 1, 1);
        lesson(36410, 2, 2, 1, 2, 0);
        lesson(36410, 2, 1, 1, 4, 1);
        lesson(36411, 0, 0, 2, 0, 0, 1, true);
        lesson(36416, 3, 12, 1, 0, 1, 2);  // another version
    }

    void publish(int section, QDate workDate = QDate(2026, 9, 9), bool ok = true) {
        RunChoices c;
        c.folderText = QStringLiteral("www");
        c.checks = {0, 0, 0, 0, 0, 0, 1};
        c.checks[section] = 1;
        c.workDate = workDate;
        WebRun run(c, RunView{});
        run.Command1_Click();
        EXPECT_EQ(run.AllOk, ok);
    }
    QString page(const QString& name) { return webtest::readPage(site(name)); }
    // The site's pages of a section, name by name.
    std::map<QString, QByteArray> pages(const QString& prefix) {
        std::map<QString, QByteArray> out;
        QDirIterator it(dir_.file(QStringLiteral("www")), {prefix + QStringLiteral("*.htm")}, QDir::Files);
        while (it.hasNext()) {
            const QString f = it.next();
            out[QFileInfo(f).fileName()] = testutil::readFile(f);
        }
        return out;
    }
};

int count(const QString& text, const QString& what) { return static_cast<int>(text.count(what)); }

TEST_F(TimetablePagesTest, TeacherPageShowsTheStreamOnceAndLinksItsPages) {
    mainFixture();
    publish(1);
    const QString p = page(QStringLiteral("bp12.htm"));
    EXPECT_TRUE(p.contains(QStringLiteral("<title>Основное расписание: Преподаватель: Сидоров С.С.</title>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<h1>Преподаватель: Сидоров С.С.</h1>")));
    for (const char* link : {"href=\"hp.htm\"", "href=\"cp12.htm\"", "href=\"bp12.htm\"", "href=\"vp12.htm\""})
        EXPECT_TRUE(p.contains(QString::fromLatin1(link))) << link;
    // Row 0 (from the ban) opens every day; the stream is one cell three columns wide.
    EXPECT_TRUE(p.contains(
        QStringLiteral(
            "<TR><TD align=center class=hd rowspan=\"5\">Пн</TD><TD align=center class=hd>0</TD><TD class=nul nowrap "
            "colspan=\"3\">&nbsp;</TD></TR><TR><TD align=center class=hd>1</TD><TD "
            "onmouseover=\"this.style.backgroundColor='#FFDF93'\" onmouseout=\"this.style.backgroundColor='#FFCF63'\" "
            "class=\"ur\" nowrap colspan=\"3\">") +
        kStreamCell))
        << p.toStdString();
    EXPECT_EQ(count(p, QStringLiteral("rowspan=\"5\"")), 14);
    EXPECT_EQ(count(p, QStringLiteral("class=\"ur\"")), 1);  // the other version is not shown
    // Weeks of the cycle, and the separators of days (P + 2) and weeks (P × KolNed + 2).
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<tr><td align=right class=hd width=\"2%\">День</td><td class=hd width=\"2%\">Пара</td> <td align=right "
        "class=hd width=\"100%\" colspan=\"3\">Неделя 2</td></tr><TR><td align=right class=hd0 "
        "colspan=\"8\">&nbsp;</td></TR>\r\n")));
    EXPECT_EQ(count(p, QStringLiteral("<TR><td align=right class=hd0 colspan=\"5\">&nbsp;</td></TR>\r\n")), 13);
}

TEST_F(TimetablePagesTest, GroupPageSplitsASubgroupSlot) {
    mainFixture();
    publish(1);
    const QString p = page(QStringLiteral("bg1.htm"));
    EXPECT_TRUE(p.startsWith(QStringLiteral("<!DOCTYPE")));
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<tr><td align=right class=hd width=\"2%\">&nbsp;</td><td class=hd width=\"2%\">&nbsp;</td><td "
        "align=center class=hd colspan=\"1\" width=\"32%\">1</td><td align=center class=hd colspan=\"1\" "
        "width=\"32%\">2</td><td align=center class=hd colspan=\"1\" width=\"32%\">3</td></tr><tr><td")));
    const QString filled = QStringLiteral(
        "<TD onmouseover=\"this.style.backgroundColor='#FFDF93'\" onmouseout=\"this.style.backgroundColor='#FFCF63'\" "
        "class=\"ur\" nowrap colspan=\"1\">");
    // Subgroup 4 is beyond the three columns; the lesson without classroom links classroom 0.
    EXPECT_TRUE(p.contains(
        QStringLiteral("<TD align=center class=hd>2</TD>") + filled +
        QStringLiteral("<a class=\"z1\" href=\"j5.htm\" title=\"Журнал занятий\">Физика</a> <a class=\"z2\" "
                       "href=\"ba1.htm\" title=\"Расписание аудитории\">101</a><BR><a class=\"z3\" href=\"bp1.htm\" "
                       "title=\"Расписание преподавателя\">Иванов И.И.</a></TD>") +
        filled +
        QStringLiteral("<a class=\"z1\" href=\"j5.htm\" title=\"Журнал занятий\">Физика</a><BR><a class=\"z3\" "
                       "href=\"bp2.htm\" title=\"Расписание преподавателя\">Петров П.П.</a></TD><TD class=nul "
                       "nowrap colspan=\"1\">&nbsp;</TD></TR>")))
        << p.toStdString();
    EXPECT_EQ(count(p, QStringLiteral("Иванов И.И.")), 1);
    // The ban of group 2 never shows.
    EXPECT_EQ(count(page(QStringLiteral("bg2.htm")), QStringLiteral("class=\"ur\"")), 1);
}

TEST_F(TimetablePagesTest, WithoutLessonsEveryDayHasRowsOneToFour) {
    KolPgr = 5;
    publish(1);
    const QString p = page(QStringLiteral("bg7.htm"));
    EXPECT_EQ(count(p, QStringLiteral("rowspan=\"4\">")), 14);
    EXPECT_EQ(count(p, QStringLiteral("<TD align=center class=hd>1</TD><TD class=nul nowrap colspan=\"5\">")), 14);
    EXPECT_EQ(count(p, QStringLiteral("<TD align=center class=hd>0</TD>")), 0);
    EXPECT_EQ(count(p, QStringLiteral("width=\"19%\"")), 5);
    EXPECT_TRUE(p.contains(QStringLiteral(">Вс</TD>")));
    for (const char* name : {"bp1.htm", "bp2.htm", "bp12.htm", "bg1.htm", "bg2.htm", "ba1.htm"})
        EXPECT_TRUE(QFileInfo::exists(site(QString::fromLatin1(name)))) << name;
}

// Every day block (every object's block on the one-day pages) has one row per lesson number from the first to
// the last, in order, and the lesson at the last number shows in its row.
TEST_F(TimetablePagesTest, EveryBlockHasARowPerLessonNumberUpToTheLast) {
    const double tuesday = vb::ToSerial(QDate(2026, 9, 15));
    struct Case {
        int section;
        const char* page;
        int blocks;
    };
    for (const Case& c : {Case{1, "bg7.htm", 14}, Case{2, "cg7.htm", 14}, Case{3, "hg.htm", 3}}) {
        SCOPED_TRACE(c.page);
        DB->Execute("DELETE FROM UROKI;");
        const bool main = c.section == 1;
        lesson(main ? 36410 : tuesday, 2, 1, 7, 0, 1, main ? 1 : 0);
        lesson(main ? 36410 : tuesday, 6, 1, 7, 0, 1, main ? 1 : 0);
        publish(c.section, c.section == 3 ? QDate(2026, 9, 15) : QDate(2026, 9, 9));
        const QString p = page(QString::fromLatin1(c.page));
        const QStringList blocks = p.split(QStringLiteral("rowspan=\"")).mid(1);
        ASSERT_EQ(blocks.size(), c.blocks);
        static const QRegularExpression number(QStringLiteral("<TD align=center class=hd>(\\d+)</TD>"));
        for (const QString& block : blocks) {
            EXPECT_TRUE(block.startsWith(QStringLiteral("6\">"))) << block.left(40).toStdString();
            QList<int> numbers;
            for (const auto& m : number.globalMatch(block)) numbers << m.captured(1).toInt();
            EXPECT_EQ(numbers, (QList<int>{1, 2, 3, 4, 5, 6}));
        }
        EXPECT_EQ(count(p, QStringLiteral("<TD align=center class=hd>6</TD>") + TdUrStr(3)), 1) << p.toStdString();
        EXPECT_EQ(count(p, QStringLiteral("class=\"ur\"")), 2);
    }
}

TEST_F(TimetablePagesTest, TimeShowsOnlyInFilledSlotsOfAGroupWithItsOwnTimes) {
    mainFixture();
    DB->Execute("INSERT INTO UR_TIME (IDUR, NAIM, IDG) VALUES (1, '8.30 - 10.05', 1);");
    DB->Execute("INSERT INTO UR_TIME (IDUR, NAIM, IDG) VALUES (2, '10.15 - 11.50', 0);");
    DB->Execute("INSERT INTO UR_TIME (IDUR, NAIM, IDG) VALUES (3, '12.00 - 13.35', 1);");
    // A lesson's time entered twice for the group: the first entry is the one shown.
    DB->Execute("INSERT INTO UR_TIME (IDUR, NAIM, IDG) VALUES (1, '9.00 - 10.35', 1);");
    RunChoices c;
    c.folderText = QStringLiteral("www");
    c.checks = {0, 1, 0, 0, 0, 0, 1};
    c.lessonTimes = 1;
    WebRun run(c, RunView{});
    run.Command1_Click();
    const QString p = page(QStringLiteral("bp12.htm"));
    EXPECT_EQ(count(p, QStringLiteral("<TD align=center class=hd>1 Пара:<br>8.30<br>-</TD>")), 1) << p.toStdString();
    // Group 1's Tuesday slot has no time row of its own; row 3 holds nothing.
    const QString g = page(QStringLiteral("bg1.htm"));
    EXPECT_EQ(count(g, QStringLiteral("Пара:")), 1);
    EXPECT_EQ(count(g, QStringLiteral("<TD align=center class=hd>2</TD>")), 14);
}

TEST_F(TimetablePagesTest, CurrentPagesRunACycleFromTheWorkingDate) {
    // Wednesday 9 September 2026; one week: Wednesday to Tuesday, no week suffix.
    KolNed = 1;
    lesson(vb::ToSerial(QDate(2026, 9, 10)), 2, 1, 7, 0, 1, 0);
    lesson(vb::ToSerial(QDate(2026, 9, 8)), 2, 1, 7, 0, 1, 0);   // before the working date
    lesson(vb::ToSerial(QDate(2026, 9, 16)), 0, 1, 7, 0, 1, 0);  // after the period: still adds row 0
    publish(2);
    const QString p = page(QStringLiteral("cg7.htm"));
    EXPECT_TRUE(p.contains(QStringLiteral("<title>Текущее расписание: Группа: ИСП-17</title>")));
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<tr><td align=right class=hd width=\"2%\">День</td><td class=hd width=\"2%\">Пара</td> <td align=right "
        "class=hd colspan=\"3\">&nbsp;</td></tr><TR><td align=right class=hd0 colspan=\"5\">&nbsp;</td></TR>\r\n"
        "<TR><TD align=center class=hd rowspan=\"5\">09.09.2026<br>Ср</TD>")))
        << p.toStdString();
    EXPECT_TRUE(p.contains(QStringLiteral("rowspan=\"5\">15.09.2026<br>Вт</TD>")));
    EXPECT_FALSE(p.contains(QStringLiteral("16.09.2026")));
    EXPECT_EQ(count(p, QStringLiteral("class=\"ur\"")), 1);
    EXPECT_TRUE(p.contains(QStringLiteral("href=\"cp1.htm\"")));
    EXPECT_FALSE(p.contains(QStringLiteral("href=\"bp1.htm\"")));
}

TEST_F(TimetablePagesTest, CurrentPagesOfATwoWeekCycleCarryTheWeekNumber) {
    publish(2);
    const QString p = page(QStringLiteral("cp1.htm"));
    EXPECT_EQ(count(p, QStringLiteral("rowspan=\"4\">")), 14);
    EXPECT_EQ(count(p, QStringLiteral("<TR><td align=right class=hd0 colspan=\"5\">&nbsp;</td></TR>")), 14);
    int weeks[3] = {};
    for (int i = 0; i < 14; ++i) {
        const QDate d = QDate(2026, 9, 9).addDays(i);
        const int w = NomNed(d);
        ASSERT_TRUE(w == 1 || w == 2);
        ++weeks[w];
        EXPECT_TRUE(p.contains(d.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("<br>") +
                               QStringList{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"}[d.dayOfWeek() - 1] + u'-' +
                               QString::number(w) + QStringLiteral("</TD>")))
            << i;
    }
    EXPECT_EQ(weeks[1], 7);
    EXPECT_EQ(weeks[2], 7);
}

TEST_F(TimetablePagesTest, OneDayPagesListEveryObjectWithItsLessonsOfTheDay) {
    // Thursday 10 September 2026: a stream of teacher 12 with groups 1 and 2; subgroup 2 of group 7 alone.
    const double day = vb::ToSerial(QDate(2026, 9, 10));
    lesson(day, 1, 12, 1, 0, 1, 0);
    lesson(day, 1, 12, 2, 0, 1, 0);
    lesson(day, 2, 2, 7, 2, 0, 0);
    lesson(day + 1, 3, 2, 7, 0, 0, 0);  // another day
    publish(3, QDate(2026, 9, 10));
    const QString p = page(QStringLiteral("hp.htm"));
    EXPECT_TRUE(p.contains(QStringLiteral("<title>Расписание на день: по преподавателям</title>")));
    EXPECT_TRUE(p.contains(QStringLiteral("<h1>Расписание на день по преподавателям</h1>\r\n<ul class=zg><li "
                                          "class=zgr>10.09.2026 Чт</li><li>Неделя ") +
                           QString::number(NomNed(QDate(2026, 9, 10))) + QStringLiteral("</li></ul>")));
    EXPECT_TRUE(p.contains(QStringLiteral(
        "<tr><td align=center class=hd width=\"2%\">Преподаватель</td><td class=hd width=\"2%\">Пара</td> <td "
        "align=right class=hd width=\"100%\" colspan=\"3\">&nbsp;</td></tr><TR><td align=right class=hd0 "
        "colspan=\"5\">&nbsp;</td></TR>\r\n<TR><TD align=center class=hd rowspan=\"4\"><a class=hd "
        "href=\"cp1.htm\" title=\"Текущее расписание на неделю\">Иванов И.И.</a></TD>")))
        << p.toStdString();
    QString stream = kStreamCell;
    stream.replace(QStringLiteral("href=\"bg"), QStringLiteral("href=\"vg"))
        .replace(QStringLiteral("href=\"ba"), QStringLiteral("href=\"va"));
    EXPECT_TRUE(p.contains(QStringLiteral("title=\"Текущее расписание на неделю\">Сидоров С.С.</a></TD><TD "
                                          "align=center class=hd>1</TD>") +
                           TdUrStr(3) + stream));
    EXPECT_EQ(count(p, QStringLiteral("class=\"ur\"")), 2);
    EXPECT_EQ(count(p, QStringLiteral("rowspan=\"4\"")), 3);
    const QString g = page(QStringLiteral("hg.htm"));
    EXPECT_TRUE(g.contains(
        QStringLiteral("<TD align=center class=hd>2</TD><TD class=nul nowrap colspan=\"1\">&nbsp;</TD>") + TdUrStr(1)))
        << g.toStdString();
    EXPECT_EQ(count(g, QStringLiteral("class=\"ur\"")), 3);
    EXPECT_TRUE(QFileInfo::exists(site(QStringLiteral("ha.htm"))));
}

TEST_F(TimetablePagesTest, OneDayHeadingOfAOneWeekCycleHasNoWeek) {
    KolNed = 1;
    lesson(vb::ToSerial(QDate(2025, 1, 1)), 0, 0, 1, 0, 0, 0, true);  // a ban of lesson 0 on another day
    publish(3, QDate(2026, 9, 10));
    const QString p = page(QStringLiteral("ha.htm"));
    EXPECT_TRUE(p.contains(QStringLiteral("<ul class=zg><li class=zgr>10.09.2026 Чт</li></ul>")));
    EXPECT_EQ(count(p, QStringLiteral("rowspan=\"5\"><a class=hd href=\"ca1.htm\"")), 1);
    EXPECT_EQ(count(p, QStringLiteral("<TD align=center class=hd>0</TD><TD class=nul")), 1);
}

// A main timetable page heads each week of the cycle with its number; a cycle of one week has no number to give, and
// its one block is headed by a blank.
TEST_F(TimetablePagesTest, MainPagesNumberTheWeeksOnlyOfACycleOfSeveral) {
    mainFixture();
    for (const int weeks : {2, 1}) {
        SCOPED_TRACE(weeks);
        KolNed = weeks;
        publish(1);
        const QString p = page(QStringLiteral("bg1.htm"));
        EXPECT_EQ(count(p, QStringLiteral(">Неделя 1</td></tr>")), weeks > 1 ? 1 : 0);
        EXPECT_EQ(count(p, QStringLiteral(">Неделя 2</td></tr>")), weeks > 1 ? 1 : 0);
        EXPECT_EQ(count(p, QStringLiteral("\">&nbsp;</td></tr><TR><td align=right class=hd0")), weeks > 1 ? 0 : 1);
    }
}

// The classrooms' table missing (a file of an older program, or damaged): the main and one-day pages of the teachers
// and groups are still written, no main page of a classroom, the usage log says what could not be read, and the run
// does not end as a success.
TEST_F(TimetablePagesTest, AMissingTableLeavesItsPagesOutAndTheRunEndsWithErrors) {
    mainFixture();
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE SPKAUD RENAME TO gone;", nullptr, nullptr, nullptr), SQLITE_OK);
    const struct {
        int section;
        QString prefix;
        std::set<QString> written;
    } cases[] = {
        {1, "b", {"bg1.htm", "bg2.htm", "bg7.htm", "bp1.htm", "bp12.htm", "bp2.htm"}},
        {3, "h", {"ha.htm", "hg.htm", "hp.htm"}},  // the classrooms' one-day page bare, its list unread
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.section);
        // Each run a command of its own: the usage log says an error once per command.
        WriteLog(QStringLiteral("Веб-страницы"));
        publish(c.section, QDate(2026, 9, 9), false);
        std::set<QString> names;
        for (const auto& [name, bytes] : pages(c.prefix)) names.insert(name);
        EXPECT_EQ(names, c.written);
    }
    EXPECT_TRUE(QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger")))).contains("Пропущена ошибка"));
    ASSERT_EQ(sqlite3_exec(DB->handle(), "ALTER TABLE gone RENAME TO SPKAUD;", nullptr, nullptr, nullptr), SQLITE_OK);
}

TEST_F(TimetablePagesTest, ReadingEachPeriodAtOnceGivesThePagesOfTheQueryPerSlot) {
    mainFixture();
    lesson(vb::ToSerial(QDate(2026, 9, 10)), 1, 12, 1, 0, 1, 0);
    lesson(vb::ToSerial(QDate(2026, 9, 10)), 1, 12, 2, 0, 1, 0);
    lesson(vb::ToSerial(QDate(2026, 9, 11)), 3, 2, 1, 2, 0, 0);
    for (int section : {1, 2, 3}) {
        const QString prefix = QStringList{"", "b", "c", "h"}[section];
        publish(section, QDate(2026, 9, 10));
        const auto batched = pages(prefix);
        setPerSlotReading(true);
        publish(section, QDate(2026, 9, 10));
        setPerSlotReading(false);
        const auto perSlot = pages(prefix);
        ASSERT_EQ(batched.size(), section == 3 ? 3u : 7u);
        EXPECT_TRUE(batched == perSlot) << section;
    }
}

}  // namespace
