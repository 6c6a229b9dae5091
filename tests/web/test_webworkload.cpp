// The workload fulfilment pages and the lesson journal pages: which rows each object's page lists, the figures
// and links of a row, the journal's choice of lessons, and reading every journal at once against a query per
// workload row.
#include <sqlite3.h>
#include <QDirIterator>

#include "data/globals.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/shell/shell.h"
#include "web/webrun.h"
#include "web_fixture.h"

using namespace web;

namespace {

void ignoreOpen(const QString&) {}

class WorkloadPagesTest : public WebDb {
protected:
    void SetUp() override {
        WebDb::SetUp();
        shell::setOpenRecorder(&ignoreOpen);
        KolNed = 2;
        KolDn = 6;
        ChasUr = 2;
        setRasp("DATR", QDate(2026, 9, 9));
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (1, 'Иванов И.И.');");
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (12, 'Сидоров С.С.');");
        DB->Execute("INSERT INTO SPPREP (IDP, FAMIO) VALUES (20, 'Без нагрузки');");
        DB->Execute("INSERT INTO SPOTD (IDO, KOD, SOKR) VALUES (41, '09', 'ИСП');");
        DB->Execute("INSERT INTO SPGRUP (IDG, NAIM, IDO) VALUES (1, 'ИСП-11', 41);");
        DB->Execute("INSERT INTO SPGRUP (IDG, NAIM, IDO) VALUES (2, 'ИСП-12', 41);");
        DB->Execute("INSERT INTO SPAUD (IDT, NAIM) VALUES (31, 'Лекционная');");
        DB->Execute("INSERT INTO SPKAUD (IDA, KAUDI, MEMO, IDT) VALUES (1, '101', '', 31);");
        DB->Execute("INSERT INTO SPKAUD (IDA, KAUDI, MEMO, IDT) VALUES (2, '102', '', 31);");
        DB->Execute("INSERT INTO SPPRED (IDD, NAIM) VALUES (1, 'Физика');");
        DB->Execute("INSERT INTO SPPRED (IDD, NAIM) VALUES (2, 'Химия <б>');");
        DB->Execute("INSERT INTO SPTIPZ (IDZ, NAIM) VALUES (51, 'Лекция');");
    }
    void TearDown() override {
        setPerSlotReading(false);
        WebDb::TearDown();
    }

    void workload(int idn, int idp, int idg, int idd, int ida, int idz, int idgg, const QVariant& chsem,
                  const QVariant& cur, const QVariant& urDay, int nazna = 3) {
        DB->Execute(
            "INSERT INTO SPNAGR (IDN, IDP, IDG, IDD, IDT, IDA, IDZ, IDGG, CHSEM, CPL, CUR, UR_DAY, NAZNA, CH, DATNN, "
            "DATKK) VALUES (?, ?, ?, ?, 31, ?, ?, ?, ?, 30, ?, ?, ?, 4, ?, ?);",
            QVariantList{idn, idp, idg, idd, ida, idz, idgg, chsem, cur, urDay, nazna, QDate(2026, 9, 1),
                         QDate(2026, 12, 27)});
    }
    void lesson(QDate dat, int ur, int idp, int idg, int idgg, int ida, int idn, int idr = 0, bool ban = false) {
        DB->Execute(
            "INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE) "
            "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, ?, False);",
            QVariantList{dat, ur, idp, idg, idgg, ida, idn, idr, ban});
    }

    // Teacher 12 teaches a stream of Физика to both groups in classroom 101 (rows 317 and 318); teacher 1 teaches
    // Химия to subgroup 1 of group 1 with no mandatory classroom (row 5, no total hours); row 9 has a lesson
    // type that does not exist.
    void fixture() {
        workload(317, 12, 1, 1, 1, 51, 0, 72, 35, 1.5);
        workload(318, 12, 2, 1, 1, 51, 0, 72, 80, 0.125);
        workload(5, 1, 1, 2, 0, 51, 1, 0, 4, QVariant());
        workload(9, 1, 2, 1, 2, 7, 0, 10, 1, 1.0);
    }

    void publish(int section, QDate workDate = QDate(2026, 9, 9)) {
        RunChoices c;
        c.folderText = QStringLiteral("www");
        c.checks = {0, 0, 0, 0, 0, 0, 1};
        c.checks[section] = 1;
        c.workDate = workDate;
        RunView view;
        view.addLog = [this](const QString& line) { log_ += line + u'\n'; };
        view.progress = [this](int value, int) { lastBar_ = value; };
        WebRun run(c, view);
        run.Command1_Click();
        allOk_ = run.AllOk;
    }
    QString page(const QString& name) { return webtest::readPage(site(name)); }
    QStringList files(const QString& pattern) {
        QStringList out;
        QDirIterator it(dir_.file(QStringLiteral("www")), {pattern}, QDir::Files);
        while (it.hasNext()) out << QFileInfo(it.next()).fileName();
        out.sort();
        return out;
    }
    int rows(const QString& p) { return static_cast<int>(p.count(QStringLiteral("<tr><td class=\"vp\""))); }

    QString log_;
    int lastBar_ = -1;
    bool allOk_ = false;
};

TEST_F(WorkloadPagesTest, EachObjectListsItsOwnRowsWithTheirFigures) {
    fixture();
    publish(4);
    EXPECT_TRUE(allOk_) << log_.toStdString();
    EXPECT_TRUE(log_.contains(QStringLiteral("Создание страниц выполнения нагрузки...")));
    EXPECT_EQ(files(QStringLiteral("v*.htm")),
              QStringList({"va1.htm", "va2.htm", "vg1.htm", "vg2.htm", "vp1.htm", "vp12.htm", "vp20.htm"}));

    const QString p12 = page(QStringLiteral("vp12.htm"));
    EXPECT_TRUE(p12.contains(QStringLiteral("<title>Выполнение нагрузки: Преподаватель: Сидоров С.С.</title>")));
    EXPECT_TRUE(p12.contains(QStringLiteral("<h1>Преподаватель: Сидоров С.С.</h1>")));
    for (const char* link : {"href=\"hp.htm\"", "href=\"cp12.htm\"", "href=\"bp12.htm\"", "href=\"vp12.htm\""})
        EXPECT_TRUE(p12.contains(QString::fromLatin1(link))) << link;
    // The header row, and the stream's rows one by one with their own figures.
    EXPECT_TRUE(p12.contains(QStringLiteral(
        "<tr><td class=\"hd\" align=\"right\">№ п.п</td><td class=\"hd\" style=\"text-align:left\">Преподаватель</td>"
        "<td class=\"hd\" style=\"text-align:center\">Группа</td>")));
    EXPECT_TRUE(p12.contains(
        QStringLiteral("<td class=\"hd\" style=\"text-align:right\">План в 2 нед., час.</td><td class=\"hd\" "
                       "style=\"text-align:right\">Факт в 2 нед., час.</td>")));
    EXPECT_EQ(rows(p12), 2);
    EXPECT_TRUE(p12.contains(QStringLiteral(
        "<tr><td class=\"vp\" align=\"right\">1.</td><td class=\"vp\" align=\"left\">Сидоров С.С.</td>\r\n"
        "<td class=\"vp\" align=\"center\">ИСП-11</td>\r\n<td class=\"vp\" align=\"center\">0</td>\r\n"
        "<td class=\"vp\" align=\"left\"><a href=\"j317.htm\">Физика</a></td>\r\n"
        "<td class=\"vp\" align=\"right\">Лекция</td>\r\n<td class=\"vp\" align=\"right\">72</td>\r\n"
        "<td class=\"vp\" align=\"right\">30</td>\r\n<td class=\"vp\" align=\"right\"><a "
        "href=\"j317.htm\">35</a></td>\r\n"
        "<td class=\"vp\" align=\"right\">37</td>\r\n<td class=\"vp\" align=\"right\">18,0</td>\r\n"
        "<td class=\"vp\" align=\"right\">6</td>\r\n<td class=\"vp\" align=\"center\">27.12.2026</td>\r\n"
        "<td class=\"vp\" align=\"left\"><img src=\"images/graf0.gif\" height=\"5\" width=\"49\" alt=\"49%\" > "
        "</td>\r\n</tr>")))
        << p12.toStdString();
    // 0.125 rounds half to even to 0.12 before it is multiplied; a row held beyond its total draws a wide bar.
    EXPECT_TRUE(p12.contains(QStringLiteral(">1,4</td>")));
    EXPECT_TRUE(p12.contains(QStringLiteral("width=\"111\" alt=\"111%\"")));

    // Without total hours the bar is a blank, without a per-day figure the per-cycle plan is empty, and the
    // names are escaped.
    const QString p1 = page(QStringLiteral("vp1.htm"));
    EXPECT_EQ(rows(p1), 1);  // row 9's lesson type is missing: on no page
    EXPECT_TRUE(p1.contains(QStringLiteral("<a href=\"j5.htm\">Химия &lt;б&gt;</a>")));
    EXPECT_TRUE(p1.contains(QStringLiteral("<td class=\"vp\" align=\"center\">1</td>")));
    EXPECT_TRUE(p1.contains(QStringLiteral("<td class=\"vp\" align=\"right\"></td>\r\n")));
    EXPECT_TRUE(p1.contains(QStringLiteral("<td class=\"vp\" align=\"left\">&nbsp;</td>\r\n</tr>")));

    // A row without a mandatory classroom is on its teacher's and group's pages, on no classroom page.
    EXPECT_EQ(rows(page(QStringLiteral("vg1.htm"))), 2);
    EXPECT_EQ(rows(page(QStringLiteral("va1.htm"))), 2);
    EXPECT_EQ(rows(page(QStringLiteral("va2.htm"))), 0);
    EXPECT_TRUE(page(QStringLiteral("va1.htm")).contains(QStringLiteral("<h1>Аудитория: 101</h1>")));
    // An object without rows still gets its page with the header row only.
    const QString p20 = page(QStringLiteral("vp20.htm"));
    EXPECT_EQ(rows(p20), 0);
    EXPECT_TRUE(p20.contains(QStringLiteral("№ п.п")));
}

// A table the workload or journal pages read is missing (a file of an older program, or damaged): the pages that need
// it are not written, the others are, the usage log says what could not be read, and the run does not end as a success.
TEST_F(WorkloadPagesTest, AMissingTableLeavesItsPagesOutAndTheRunEndsWithErrors) {
    fixture();
    const struct {
        const char* table;
        int section;
        const char* pattern;  // of the pages that are still written
        QStringList written;
    } cases[] = {
        {"SPKAUD", 4, "v*.htm", {"vg1.htm", "vg2.htm", "vp1.htm", "vp12.htm", "vp20.htm"}},
        {"SPNAGR", 5, "j*.htm", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        QDir(dir_.file(QStringLiteral("www"))).removeRecursively();
        QDir().mkpath(dir_.file(QStringLiteral("www")));
        const QString gone = QString::fromLatin1(c.table);
        ASSERT_EQ(sqlite3_exec(DB->handle(), QStringLiteral("ALTER TABLE %1 RENAME TO gone;").arg(gone).toUtf8().constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        log_.clear();
        // Each run a command of its own: the usage log says an error once per command.
        WriteLog(QStringLiteral("Веб-страницы"));
        publish(c.section);
        EXPECT_EQ(files(QString::fromLatin1(c.pattern)), c.written);
        EXPECT_FALSE(allOk_) << log_.toStdString();
        const QString usage = QString::fromUtf8(testutil::readFile(dir_.file(QStringLiteral("logger"))));
        EXPECT_TRUE(usage.contains("Пропущена ошибка")) << usage.toStdString();
        ASSERT_EQ(sqlite3_exec(DB->handle(), QStringLiteral("ALTER TABLE gone RENAME TO %1;").arg(gone).toUtf8().constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
}

TEST_F(WorkloadPagesTest, AMissingTemplateLeavesTheSectionOutAndTheRunGoesOn) {
    fixture();
    QFile::remove(tpl(QStringLiteral("v.htm")));
    publish(4);
    EXPECT_FALSE(allOk_);
    EXPECT_TRUE(log_.contains(QStringLiteral("Страницы выполнения нагрузки не созданы.")));
    EXPECT_TRUE(files(QStringLiteral("v*.htm")).isEmpty());
}

TEST_F(WorkloadPagesTest, AJournalListsTheCurrentLessonsUpToTheWorkingDate) {
    fixture();
    lesson(QDate(2026, 9, 8), 2, 12, 1, 0, 1, 317);
    lesson(QDate(2026, 9, 7), 3, 12, 1, 0, 0, 317);
    lesson(QDate(2026, 9, 9), 1, 12, 1, 0, 1, 317);           // on the working date: listed
    lesson(QDate(2026, 9, 10), 1, 12, 1, 0, 1, 317);          // after it: not listed
    lesson(QDate(2026, 9, 8), 4, 12, 1, 0, 1, 317, 0, true);  // a ban
    lesson(QDate(2026, 9, 8), 5, 12, 1, 0, 1, 317, 1);        // a main-timetable lesson
    lesson(QDate(2026, 9, 8), 2, 12, 2, 0, 1, 318);
    lesson(QDate(2026, 9, 8), 6, 1, 1, 1, 2, 5);
    lesson(QDate(2026, 9, 8), 3, 1, 2, 0, 2, 7);  // of a workload row deleted since: in no journal
    publish(5);
    EXPECT_TRUE(allOk_) << log_.toStdString();
    EXPECT_EQ(files(QStringLiteral("j*.htm")), QStringList({"j317.htm", "j318.htm", "j5.htm", "j9.htm"}));

    const QString j = page(QStringLiteral("j317.htm"));
    EXPECT_TRUE(j.contains(QStringLiteral("<title>Журнал занятий: Физика</title>")));
    EXPECT_TRUE(j.contains(
        QStringLiteral("<h1>Журнал занятий</h1>\r\n<ul class=zg><li class=zgr>Физика</li><li>09.09.2026</li></ul>")));
    for (const char* link : {"href=\"hg.htm\"", "href=\"cg.htm\"", "href=\"bg.htm\"", "href=\"vg.htm\""})
        EXPECT_TRUE(j.contains(QString::fromLatin1(link))) << link;
    EXPECT_TRUE(j.contains(QStringLiteral(
        "<tr><td class=\"hd\" align=\"right\">№ п.п</td><td class=\"hd\" align=\"center\">Дата</td><td class=\"hd\" "
        "align=\"center\">Час</td><td class=\"hd\" align=\"center\">Группа</td><td class=\"hd\" "
        "align=\"center\">П/г</td><td class=\"hd\" align=\"center\">Преподаватель</td><td class=\"hd\" "
        "align=\"center\">Аудитория</td></tr>"
        "<tr><td class=\"vp\" align=\"right\">1.</td><td class=\"vp\" align=\"center\">07.09.2026</td><td "
        "class=\"vp\" align=\"center\">3</td><td class=\"vp\" align=\"center\">ИСП-11</td><td class=\"vp\" "
        "align=\"center\">0</td><td class=\"vp\" align=\"center\">Сидоров С.С.</td><td class=\"vp\" "
        "align=\"center\"></td></tr>"
        "<tr><td class=\"vp\" align=\"right\">2.</td><td class=\"vp\" align=\"center\">08.09.2026</td>")))
        << j.toStdString();
    EXPECT_EQ(rows(j), 3);
    EXPECT_TRUE(j.contains(QStringLiteral("09.09.2026</td>")));
    EXPECT_FALSE(j.contains(QStringLiteral("10.09.2026</td>")));
    EXPECT_EQ(rows(page(QStringLiteral("j318.htm"))), 1);
    EXPECT_EQ(rows(page(QStringLiteral("j9.htm"))), 0);  // every workload row gets its page
    EXPECT_EQ(rows(page(QStringLiteral("j5.htm"))), 1);
}

TEST_F(WorkloadPagesTest, ReadingEveryJournalAtOnceGivesTheSamePagesAsAQueryPerRow) {
    fixture();
    for (int d = 0; d < 10; ++d) {
        lesson(QDate(2026, 9, 1).addDays(d), 1 + d % 4, 12, 1, 0, 1, 317);
        lesson(QDate(2026, 9, 1).addDays(d), 1 + d % 4, 12, 2, 0, 1, 318);
        lesson(QDate(2026, 9, 1).addDays(d), 5, 1, 1, 1, d % 2 + 1, 5);
    }
    publish(5);
    std::map<QString, QByteArray> once;
    for (const QString& f : files(QStringLiteral("j*.htm"))) once[f] = testutil::readFile(site(f));
    setPerSlotReading(true);
    publish(5);
    std::map<QString, QByteArray> perRow;
    for (const QString& f : files(QStringLiteral("j*.htm"))) perRow[f] = testutil::readFile(site(f));
    EXPECT_EQ(once.size(), 4u);
    EXPECT_TRUE(once == perRow);
}

TEST_F(WorkloadPagesTest, WithoutWorkloadRowsNoJournalIsWrittenAndTheBarStaysAtZero) {
    publish(5);
    EXPECT_TRUE(allOk_);
    EXPECT_TRUE(files(QStringLiteral("j*.htm")).isEmpty());
    EXPECT_EQ(lastBar_, 0);
}

}  // namespace
