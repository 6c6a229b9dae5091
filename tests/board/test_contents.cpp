// What the board's cells show, filled from a small database: lesson captions, tool tips and colours, the main
// timetable behind a current column, bans, the head marks, the underline of a workload and the strip.
#include <gtest/gtest.h>

#include <QLabel>

#include "board/boardmodel.h"
#include "board/fillcolumn.h"
#include "board/infostrip.h"
#include "data/globals.h"
#include "data/lookups.h"
#include "data/utils.h"
#include "lessondb.h"
#include "override.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "schemadb.h"
#include "testutil.h"

using namespace board;

namespace {

const QDate kMonday = DayToDate(kCycleStart);  // Monday of the reference cycle's first week
const QDate kCurrent(2026, 9, 7);              // a Monday of the term

struct Lesson {
    QDate dat;
    int ur = 1, idp = 1, idg = 1, idgg = 0, ida = 1, idd = 1, idn = 1, idr = 1;
    bool zp = false, more = false;
    int idnn = 0, idi = 0;
};

class BoardContents : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolNedKept_{KolNed}, kolDnKept_{KolDn}, kolPgrKept_{KolPgr}, chasUrKept_{ChasUr};
    testutil::Override<bool> showTipZKept_{ShowTipZ}, showPodchKept_{ShowPodch};
    testutil::Override<qint32[8]> colorsKept_{Colors};
    testutil::Override<QString[3]> termLetterKept_{TermLetter};  // the letters the cells are read in

protected:
    void SetUp() override {
        path_ = dir_.file("test.db");
        ASSERT_TRUE(testutil::copyFullSchema(path_));
        DB = dao::OpenDatabase(path_, true);
        rsRasp = DB->OpenRecordset("RASP", dao::dbOpenTable);
        rsRasp->Edit();
        rsRasp->setValue("VEROS", 1);
        rsRasp->Update();
        KolNed = 2;
        KolDn = 6;
        KolPgr = 2;
        ChasUr = 2;
        ShowTipZ = false;
        ShowPodch = false;
        Colors[0] = 16711680;
        TermLetter[0] = QStringLiteral("П");
        TermLetter[1] = QStringLiteral("Г");
        TermLetter[2] = QStringLiteral("А");
        exec("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES ('Петров', 0, 0, 0)");
        exec("INSERT INTO SPPREP (FAMIO, IDK, IDA, IP) VALUES ('Сидоров', 0, 0, 0)");
        for (const char* g : {"Г1", "Г2", "Г3"})
            exec(QStringLiteral("INSERT INTO SPGRUP (NAIM, IDO, IDA, IDP, IG) VALUES ('%1', 0, 0, 0, 0)")
                     .arg(QString::fromUtf8(g)));
        exec("INSERT INTO SPKAUD (KAUDI, IDT, IA) VALUES ('101', 0, 0)");
        exec("INSERT INTO SPKAUD (KAUDI, IDT, IA) VALUES ('205', 0, 0)");
        exec("INSERT INTO SPPRED (NAIM) VALUES ('Физика')");
        // SPRASP row 1: the main timetable's project behind the term.
        exec("UPDATE SPRASP SET DAT1=#09/01/2026#, DAT2=#12/31/2026#, DEY=True, FW=0 WHERE IDR=1");
        InvalidateProjectCache();
        InstallContents(m);
        m.vkd = 1;
        m.UrVid = 4;
        m.UrCur = 1;
        m.periodView = false;
        m.mainTimetable = true;
        m.nv = -1;
        m.OneCell = false;
    }
    void TearDown() override {
        CloseRs(rsRasp);
        if (DB) DB->Close();
        DB.reset();
    }
    void exec(const QString& sql) { DB->Execute(sql); }
    void exec(const char* sql) { DB->Execute(QString::fromUtf8(sql)); }
    void add(const Lesson& l) {
        DB->Execute(QStringLiteral("INSERT INTO UROKI (DAT, UR, IDP, IDG, IDGG, IDA, IDD, IDN, IDR, ZP, MORE, IDNN, "
                                   "IDI) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                    {l.dat.startOfDay(), l.ur, l.idp, l.idg, l.idgg, l.ida, l.idd, l.idn, l.idr, l.zp ? -1 : 0,
                     l.more ? -1 : 0, l.idnn, l.idi});
    }
    // Column c shows the object id of the kind on the date.
    void show(int c, int kind, qint32 id, const QDate& date) { lessondb::ShowObject(m, c, kind, id, date); }
    const BoardCell& at(int row, int line = 0, int c = 0) const { return m.cell(CellIndex(c, row, line)); }

    testutil::TempAppDir dir_;
    QString path_;
    BoardModel m;
};

TEST_F(BoardContents, TeacherColumnCaptionsTipsAndColours) {
    add({kMonday, 1, 1, 1, 0, 1, 1, 1});
    for (int g = 1; g <= 3; ++g) add({kMonday, 2, 1, g, 0, 1, 1, 10 + g, 1, false, false, 7});
    add({kMonday, 3, 1, 2, 0, 1, 1, 2, 1, false, true});
    add({kMonday, 1, 2, 1, 0, 1, 1, 3});     // another teacher
    add({kMonday.addDays(1), 4, 1, 1});      // another day
    add({kMonday, 1, 1, 1, 0, 1, 1, 1, 2});  // another version
    show(0, 0, 1, kMonday);

    EXPECT_EQ(at(0).caption, QStringLiteral("Г1   101\rФизика"));
    EXPECT_EQ(at(0).toolTip, QString());
    EXPECT_EQ(at(0).foreColor, static_cast<qint32>(0x80000012));
    EXPECT_FALSE(at(0).bold);  // the main timetable is not bold
    EXPECT_EQ(at(0).CellColor, static_cast<qint32>(0x80000005));
    EXPECT_EQ(at(0).CellKey[1], 1);
    EXPECT_EQ(at(0).text(0, 0), QStringLiteral("Г1"));
    EXPECT_EQ(at(0).text(0, 3), QStringLiteral("Физика"));

    EXPECT_EQ(at(1).caption, QStringLiteral("Физика   101\rГ1 Г2 Г3"));
    EXPECT_EQ(at(1).foreColor, 16711680);
    EXPECT_EQ(at(1).toolTip, QStringLiteral("Поточное занятие: Петров, Г1-0, 101, Физика | Петров, Г2-0, 101, "
                                            "Физика | Петров, Г3-0, 101, Физика | "));

    EXPECT_EQ(at(2).foreColor, 11559088);
    EXPECT_EQ(at(2).toolTip, QStringLiteral("Занятие сверх нагрузки. "));
    EXPECT_EQ(at(2).text(0, 5), QStringLiteral("Занятие сверх нагрузки"));

    EXPECT_EQ(at(3).caption, QString());
    EXPECT_EQ(at(3).toolTip, QStringLiteral("Нет занятия. "));
    EXPECT_EQ(at(3).CellKey[5], 0);
    EXPECT_FALSE(at(4).visible);  // beyond the shown rows
}

TEST_F(BoardContents, TypesAndCurrentBoldness) {
    testutil::Override<bool> showTipZKept(ShowTipZ, true);
    exec("UPDATE SPTIPZ SET SHNAME='лк' WHERE IDZ=1");
    exec("INSERT INTO SPNAGR (IDP, IDG, IDD, IDZ, CH) VALUES (1, 1, 1, 1, 10)");
    add({kMonday, 1, 1, 1, 0, 1, 1, 1});
    show(0, 0, 1, kMonday);
    EXPECT_EQ(at(0).caption, QStringLiteral("Г1   101\rФизика    лк"));
    EXPECT_EQ(at(0).text(0, 3), QStringLiteral("Физика (лк)"));
}

TEST_F(BoardContents, GroupColumnSubgroupsAndRowsOutOfView) {
    add({kMonday, 2, 1, 1, 2, 1, 1, 1});
    add({kMonday, 5, 1, 1, 0, 1, 1, 1});  // UR = UrCur + UrVid: one past the last row
    show(0, 1, 1, kMonday);
    EXPECT_EQ(at(1, 1).caption, QStringLiteral("Петров   101\rФизика"));
    EXPECT_TRUE(at(1, 1).visible);
    EXPECT_TRUE(at(1, 0).visible);
    EXPECT_EQ(at(1, 0).caption, QString());
    EXPECT_EQ(at(1, 0).text(1, 1), QStringLiteral("2"));
    EXPECT_FALSE(at(0, 1).visible);  // other rows stay whole
    for (int r = 0; r < 4; ++r) EXPECT_NE(at(r).caption, QStringLiteral("Петров   101\rФизика")) << r;
    // In a teacher column the same lesson takes line 0.
    show(1, 0, 1, kMonday);
    EXPECT_EQ(at(1, 0, 1).caption, QStringLiteral("Г1   101\rФизика"));
    EXPECT_FALSE(at(1, 1, 1).visible);
}

TEST_F(BoardContents, CurrentViewShowsTheMainTimetableBehind) {
    m.mainTimetable = false;
    const QDate ref = OsnDate(kCurrent);
    // Row 1: the same lesson; row 2: another classroom; row 3: free over a main lesson; row 4: no main lesson.
    for (int ur = 1; ur <= 3; ++ur) add({ref, ur, 1, 1, 0, 1, 1, 1, 1});
    add({kCurrent, 1, 1, 1, 0, 1, 1, 1, 0});
    add({kCurrent, 2, 1, 1, 0, 2, 1, 1, 0});
    add({kCurrent, 4, 1, 1, 0, 1, 1, 1, 0});
    show(0, 0, 1, kCurrent);

    EXPECT_EQ(at(0).CellColor, kMainSlot);
    EXPECT_FALSE(at(0).bold);
    EXPECT_EQ(at(0).toolTip, QStringLiteral("Осн.расп.: Г1, 101, Физика. "));
    EXPECT_TRUE(at(0).CellOsn);
    EXPECT_EQ(at(1).CellColor, kMainSlot);
    EXPECT_TRUE(at(1).bold);
    EXPECT_TRUE(at(1).toolTip.endsWith(QStringLiteral("Осн.расп.: Г1, 101, Физика. ")));
    EXPECT_EQ(at(2).caption, QString());
    EXPECT_EQ(at(2).CellColor, 14737632);
    EXPECT_EQ(at(2).toolTip, QStringLiteral("Нет занятия. Осн.расп.: Г1, 101, Физика. "));
    EXPECT_EQ(at(2).text(2, 0), QStringLiteral("Г1"));  // the main slot of the row
    EXPECT_EQ(at(2).CellKey[5], 0);
    EXPECT_TRUE(at(3).bold);
    EXPECT_EQ(at(3).CellColor, static_cast<qint32>(0x80000005));
    EXPECT_FALSE(at(3).CellOsn);
}

TEST_F(BoardContents, CurrentGroupRowSplitOverAWholeGroupMainLesson) {
    m.mainTimetable = false;
    add({OsnDate(kCurrent), 1, 1, 1, 0, 1, 1, 1, 1});
    add({kCurrent, 1, 1, 1, 1, 1, 1, 1, 0});
    add({kCurrent, 1, 2, 1, 2, 1, 1, 1, 0});
    show(0, 1, 1, kCurrent);
    for (int l = 0; l < 2; ++l) {
        EXPECT_EQ(at(0, l).CellColor, kMainSlot) << l;
        EXPECT_TRUE(at(0, l).toolTip.endsWith(QStringLiteral("Осн.расп.: Петров, 101, Физика. "))) << l;
    }
}

TEST_F(BoardContents, BansOfTheColumnsObjectAndOfItsLessons) {
    add({kMonday, 255, 1, 0, 0, 0, 0, 0, 1, true});
    add({kMonday, 2, 1, 1, 0, 1, 1, 1});
    show(0, 0, 1, kMonday);
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ(at(r).CellColor, 2932683) << r;
        EXPECT_EQ(at(r).foreColor, 255) << r;
        EXPECT_TRUE(at(r).CellBan[0]) << r;
        EXPECT_EQ(at(r).BanText[0], QStringLiteral("Причина не указана")) << r;
    }
    EXPECT_EQ(at(0).toolTip, QStringLiteral("Нет занятия. Запрет у преподавателя: Причина не указана. "));
    EXPECT_EQ(at(1).caption, QStringLiteral("Г1   101\rФизика"));  // the lesson stays, in red
    EXPECT_EQ(at(1).toolTip, QStringLiteral("Запрет у преподавателя: Причина не указана. "));

    // A group column: the teacher of its lessons is banned at lesson 2; two subgroup lessons of that teacher.
    add({kMonday, 2, 1, 2, 1, 1, 1, 1});
    add({kMonday, 2, 1, 2, 2, 1, 1, 1});
    show(1, 1, 2, kMonday);
    EXPECT_TRUE(at(1, 0, 1).CellBan[0]);
    EXPECT_EQ(at(1, 0, 1).foreColor, 255);
    EXPECT_EQ(at(1, 0, 1).CellColor, static_cast<qint32>(0x80000005));
    EXPECT_EQ(at(1, 0, 1).toolTip, QStringLiteral("Запрет у преподавателя: Причина не указана. "));
    EXPECT_FALSE(at(1, 0, 1).CellBan[1]);
    EXPECT_FALSE(at(1, 1, 1).CellBan[0]);  // only the first matching line
    EXPECT_EQ(at(1, 1, 1).foreColor, static_cast<qint32>(0x80000012));
    EXPECT_FALSE(at(0, 0, 1).CellBan[0]);  // an empty cell has no lesson whose teacher is banned
}

// A ban of the group itself on a row its subgroups' lessons split marks every line of the row.
TEST_F(BoardContents, AGroupsBanOnARowSplitIntoSubgroupsMarksEachLine) {
    for (int pg : {1, 2}) add({kMonday, 2, pg, 3, pg, 1, 1, 1});
    add({kMonday, 2, 0, 3, 0, 0, 0, 0, 1, true});
    show(0, 1, 3, kMonday);
    for (int l = 0; l < 2; ++l) {
        SCOPED_TRACE(l);
        ASSERT_TRUE(at(1, l).visible);
        EXPECT_TRUE(at(1, l).CellBan[1]);
        EXPECT_EQ(at(1, l).CellColor, 2932683);
        EXPECT_EQ(at(1, l).toolTip, QStringLiteral("Запрет у группы: Причина не указана. "));
    }
}

TEST_F(BoardContents, TheBanMetLastWinsAndOtherTimetablesAreLeftOut) {
    add({kMonday, 1, 1, 0, 0, 0, 0, 0, 1, true, false, 0, 2});
    add({kMonday, 255, 1, 0, 0, 0, 0, 0, 1, true, false, 0, 3});
    add({kMonday, 2, 1, 0, 0, 0, 0, 0, 2, true});  // another version
    add({kMonday, 3, 1, 0, 0, 0, 0, 0, 0, true});  // the current timetable
    show(0, 0, 1, kMonday);
    const QString two = GetFieldValue("SELECT NAIM FROM SPPRIH WHERE IDI=2", "NAIM").toString();
    const QString three = GetFieldValue("SELECT NAIM FROM SPPRIH WHERE IDI=3", "NAIM").toString();
    ASSERT_FALSE(three.isEmpty());
    EXPECT_EQ(at(0).BanReason[0], 3);
    EXPECT_EQ(at(0).BanText[0], three);
    EXPECT_EQ(at(0).toolTip, QStringLiteral("Нет занятия. Запрет у преподавателя: ") + two +
                                 QStringLiteral(". Запрет у преподавателя: ") + three + QStringLiteral(". "));
    EXPECT_EQ(at(1).toolTip.count(QStringLiteral("Запрет")), 1);
}

// The ban index puts a date's lessons before its bans because true is stored as -1.
TEST_F(BoardContents, BanIndexOrdersLessonsBeforeBans) {
    add({kMonday, 1, 1, 0, 0, 0, 0, 0, 1, true});
    add({kMonday, 2, 1, 1, 0, 1, 1, 1});
    auto rs = DB->OpenRecordset("UROKI", dao::dbOpenTable);
    rs->setIndex("Zapret");
    rs->MoveFirst();
    EXPECT_FALSE(rs->value("ZP").toBool());
    rs->MoveNext();
    EXPECT_TRUE(rs->value("ZP").toBool());
    rs->Seek("=", true, kMonday.startOfDay());
    ASSERT_FALSE(rs->NoMatch());
    EXPECT_EQ(rs->value("UR").toInt(), 1);
}

TEST_F(BoardContents, ColumnWithoutObjectAndTheHolder) {
    add({kMonday, 1, 1, 1, 0, 1, 1, 1});
    show(0, 0, 1, kMonday);
    m.column(0).listIndex = -1;
    m.column(0).hint = QStringLiteral("old");
    m.FillColumn(0);
    EXPECT_EQ(at(0).caption, QString());
    EXPECT_EQ(at(0).toolTip, QStringLiteral("Нет занятия. "));
    EXPECT_EQ(m.column(0).hint, QString());
    m.FillColumn(kHolder);  // changes nothing
}

TEST_F(BoardContents, DayHintOfAnObject) {
    exec("INSERT INTO SPNAGR (IDP, IDG, IDD, CH) VALUES (1, 1, 1, 10)");
    exec("INSERT INTO SPNAGR (IDP, IDG, IDD, CH) VALUES (1, 2, 1, 5)");
    show(0, 0, 1, kMonday);
    EXPECT_EQ(m.column(0).hint, QStringLiteral("Рекомендуется в день: 2,5 час."));
    show(0, 0, 2, kMonday);
    EXPECT_EQ(m.column(0).hint, QStringLiteral("Рекомендуется в день: 0,0 час."));
    struct Case {
        double x;
        const char* text;
    } cases[] = {{0.25, "Рекомендуется в день: 0,2 час."},
                 {0.75, "Рекомендуется в день: 0,8 час."},
                 {3.5, "Рекомендуется в день: 3,5 час."}};
    for (const Case& c : cases) EXPECT_EQ(DayHintText(c.x), QString::fromUtf8(c.text)) << c.x;
}

TEST_F(BoardContents, DayHintReachesTheStatusBarOfTheFocusedList) {
    QStringList said;
    m.status = [&](const QString& t) { said << t; };
    int focus = -2;
    m.focusedControl = [&] { return focus; };
    m.column(0).objects = {BoardObject{1, QStringLiteral("Петров"), QStringLiteral(" Петров ")}};
    m.column(0).listIndex = 0;
    DayHint(m, 0, 1, 0);
    EXPECT_TRUE(said.isEmpty());  // no control has the focus
    focus = 3;                    // another column's list
    DayHint(m, 0, 1, 0);
    EXPECT_TRUE(said.isEmpty());
    focus = 0;
    DayHint(m, 0, 1, 0);
    focus = -1;  // the cells
    DayHint(m, 0, 1, 0);
    EXPECT_EQ(said, QStringList({QStringLiteral("Петров: Рекомендуется в день: 0,0 час."), QStringLiteral("Готово")}));
}

TEST_F(BoardContents, HolidayMarksOfDatedHeads) {
    exec("INSERT INTO HOLI (DAY, MN, NAIM) VALUES (8, 3, 'Международный женский день')");
    m.periodView = true;
    const QDate march8(2027, 3, 8);  // a Monday
    struct Case {
        QDate date;
        bool main, red;
        const char* tip;
    } cases[] = {
        {QDate(2026, 9, 12), false, false, ""},  // Saturday
        {QDate(2026, 9, 13), false, true, ""},   // Sunday
        {march8, false, true, "Международный женский день"},
        {march8, true, false, ""},
    };
    for (const Case& c : cases) {
        m.mainTimetable = c.main;
        m.column(0).date = c.date;
        HolidayMark(m, 0);
        EXPECT_EQ(m.column(0).headRed, c.red) << c.date.toString().toStdString();
        EXPECT_EQ(m.column(0).dateToolTip, QString::fromUtf8(c.tip));
    }
    // The holder of the period view is only reset.
    m.column(kHolder).headRed = true;
    HolidayMark(m, kHolder);
    EXPECT_FALSE(m.column(kHolder).headRed);
}

TEST_F(BoardContents, InformationStripOfTheSelectedCell) {
    add({kMonday, 1, 1, 1, 0, 1, 1, 1});
    add({kMonday, 1, 2, 1, 0, 1, 0, 0, 1, true, false, 0, 0});  // the group
    add({kMonday, 1, 0, 0, 0, 1, 0, 0, 1, true, false, 0, 2});  // the classroom
    show(0, 1, 1, kMonday);
    m.nv = m.SelEnd = 0;
    m.SelectCells(0, 0);
    ShowCounts(m);
    const InfoStrip& s = m.strip;
    EXPECT_EQ(s.caption[0], QStringLiteral("Основное:"));
    EXPECT_EQ(s.caption[3], QStringLiteral("Петров"));
    EXPECT_EQ(s.caption[27], QStringLiteral("Запреты:"));
    EXPECT_EQ(s.caption[28], QString());
    EXPECT_EQ(s.caption[29], QStringLiteral("Г"));
    EXPECT_EQ(s.foreColor[29], 255);
    EXPECT_EQ(s.toolTip[29], QStringLiteral("Причина не указана"));
    EXPECT_EQ(s.caption[30], QStringLiteral("А"));
    EXPECT_FALSE(s.toolTip[30].isEmpty());
    EXPECT_EQ(s.caption[20], QStringLiteral("Всего:"));

    m.SelEnd = 10;
    m.SelectCells(0, 10);
    ASSERT_FALSE(m.OneCell);
    ShowCounts(m);
    for (const QString& t : s.caption) EXPECT_EQ(t, QString());
}

// A name typed with markup in it (a group "<i>G1</i>") shows in the strip as typed, brackets and all, not in italics.
TEST(InfoStripLabels, NamesWithMarkupShowAsTyped) {
    InfoStripView view;
    InfoStrip s;
    const QString typed = QStringLiteral("<i>G1</i>");
    for (QString& c : s.caption) c = typed;
    for (QString& c : s.boxCaption) c = typed;
    s.boxVisible.fill(true);
    s.label26Visible = s.label31Visible = s.label32Visible = true;
    view.showStrip(s);
    const auto check = [&](QLabel* l) {
        const int shown = l->fontMetrics().horizontalAdvance(typed);
        EXPECT_GE(l->sizeHint().width(), shown) << l->objectName().toStdString();
    };
    for (int i = 0; i < 33; ++i) check(view.Label1(i));
    for (int i = 0; i < 10; ++i) check(view.Label2(i));
}

// Labels 26, 31 and 32 show only while their switch is on and they have a caption; a label with a colour of its
// own is painted in it, the others in the strip's colour.
TEST(InfoStripLabels, TheSwitchedLabelsShowOnlyWhenOnAndFilledAndAColourIsPainted) {
    InfoStripView view;
    for (const bool on : {false, true})
        for (const char* caption : {"", "Занятие"}) {
            SCOPED_TRACE(std::string(on ? "on, " : "off, ") + caption);
            InfoStrip s;
            for (QString& c : s.caption) c = QString::fromUtf8(caption);
            s.label26Visible = s.label31Visible = s.label32Visible = on;
            s.foreColor[3] = 255;  // red
            view.showStrip(s);
            for (int i : {26, 31, 32}) EXPECT_EQ(!view.Label1(i)->isHidden(), on && *caption) << i;
            EXPECT_EQ(!view.Label1(25)->isHidden(), *caption != 0) << "a label without a switch";
            EXPECT_EQ(view.Label1(3)->styleSheet(), QStringLiteral("color: #ff0000;"));
            EXPECT_EQ(view.Label1(4)->styleSheet(), QString());
        }
}

TEST_F(BoardContents, CurrentStripShowsTheMainSubgroups) {
    m.mainTimetable = false;
    testutil::Override<int> kolPgrKept(KolPgr, 3);
    const QDate ref = OsnDate(kCurrent);
    add({ref, 1, 1, 1, 1, 1, 1, 1, 1});
    add({ref, 1, 2, 1, 2, 2, 1, 1, 1});
    show(0, 1, 1, kCurrent);
    m.nv = m.SelEnd = 0;
    m.SelectCells(0, 0);
    ShowCounts(m);
    EXPECT_EQ(m.strip.caption[0], QStringLiteral("Текущее:"));
    EXPECT_EQ(m.strip.caption[7], QStringLiteral("Основное:"));
    EXPECT_EQ(m.strip.caption[8], QString());
    EXPECT_TRUE(m.strip.boxVisible[2]);
    EXPECT_EQ(m.strip.boxCaption[0], QStringLiteral("1"));
    EXPECT_EQ(m.strip.boxCaption[1], QStringLiteral("2"));
    EXPECT_EQ(m.strip.boxCaption[2], QString());
    EXPECT_EQ(m.strip.boxToolTip[1], QStringLiteral("Г1, Сидоров, 205, Физика."));
}

// The strip of a current lesson names the main lesson behind it: a whole group's, or the one of the cell's own
// subgroup.
TEST_F(BoardContents, CurrentStripNamesTheMainLessonBehindTheCell) {
    m.mainTimetable = false;
    const QDate ref = OsnDate(kCurrent);
    struct Case {
        const char* what;
        std::vector<Lesson> lessons;
        int line;
        QStringList main;  // group, subgroup, teacher, subject, classroom
    } cases[] = {
        {"a whole group's", {{ref, 1, 1, 1, 0, 1, 1, 1, 1}, {kCurrent, 1, 1, 1, 0, 1, 1, 1, 0}}, 0,
         {"Г1", "0", "Петров", "Физика", "101"}},
        {"the cell's subgroup's",
         {{ref, 1, 2, 1, 2, 2, 1, 1, 1}, {kCurrent, 1, 1, 1, 1, 1, 1, 1, 0}, {kCurrent, 1, 2, 1, 2, 2, 1, 1, 0}}, 1,
         {"Г1", "2", "Сидоров", "Физика", "205"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        exec("DELETE FROM UROKI");
        for (const Lesson& l : c.lessons) add(l);
        show(0, 1, 1, kCurrent);
        m.nv = m.SelEnd = CellIndex(0, 0, c.line);
        m.SelectCells(m.nv, m.SelEnd);
        ShowCounts(m);
        EXPECT_EQ(m.strip.caption[7], QStringLiteral("Основное:"));
        EXPECT_EQ((QStringList{m.strip.caption[8], m.strip.caption[9], m.strip.caption[10], m.strip.caption[11],
                               m.strip.caption[12]}),
                  c.main);
        EXPECT_FALSE(m.strip.boxVisible[0]);
    }
}

TEST_F(BoardContents, HighlightOfAStreamsWorkloads) {
    exec("INSERT INTO SPNAGR (IDP, IDG, IDD, CH, IDNN) VALUES (1, 1, 1, 10, 5)");
    exec("INSERT INTO SPNAGR (IDP, IDG, IDD, CH, IDNN) VALUES (1, 2, 1, 10, 5)");
    exec("INSERT INTO SPNAGR (IDP, IDG, IDD, CH, IDNN) VALUES (1, 3, 1, 10, 0)");
    add({kMonday, 1, 1, 1, 0, 1, 1, 1});
    add({kMonday, 2, 1, 1, 0, 1, 1, 3});
    add({kMonday, 3, 1, 2, 0, 1, 1, 2});
    show(0, 1, 1, kMonday);
    show(1, 1, 2, kMonday);
    HighlightNagr(m, 1);
    EXPECT_TRUE(at(0, 0, 0).underline);
    EXPECT_FALSE(at(1, 0, 0).underline);
    EXPECT_TRUE(at(2, 0, 1).underline);
    HighlightNagr(m, 0);
    EXPECT_TRUE(at(0, 0, 0).underline);
    HighlightNagr(m, 3);
    EXPECT_FALSE(at(0, 0, 0).underline);
    EXPECT_TRUE(at(1, 0, 0).underline);
}

// A stream lesson is captioned by its subject and then its members in the words of the column: a classroom column
// names each teacher and group once, a group taught in subgroups too; a group column names the teachers. A current
// stream lesson over the same stream of the main timetable is not bold, one in another classroom is; the lesson type
// follows the subject when types are shown.
TEST_F(BoardContents, StreamCaptionsInEachKindOfColumnAndOverTheMainTimetable) {
    testutil::Override<bool> showTipZKept(ShowTipZ, true);
    exec("UPDATE SPTIPZ SET SHNAME='лк' WHERE IDZ=1");
    exec("INSERT INTO SPNAGR (IDP, IDG, IDD, IDZ, CH) VALUES (1, 1, 1, 1, 10)");
    add({kMonday, 1, 1, 1, 0, 1, 1, 1, 1, false, false, 7});
    add({kMonday, 1, 1, 2, 0, 1, 1, 1, 1, false, false, 7});
    add({kMonday, 1, 2, 3, 0, 1, 1, 1, 1, false, false, 7});
    add({kMonday, 2, 1, 1, 0, 1, 1, 1, 1, false, false, 8});
    add({kMonday, 2, 2, 1, 0, 2, 1, 1, 1, false, false, 8});
    for (int pg : {1, 2}) add({kMonday, 3, pg, 1, pg, 1, 1, 1, 1, false, false, 10});  // a group's two subgroups
    show(0, 2, 1, kMonday);  // classroom 101
    EXPECT_EQ(at(0).caption, QStringLiteral("Физика    лк   Г1\rПетров Г2 Сидоров Г3"));
    EXPECT_EQ(at(2).caption, QStringLiteral("Физика    лк   Г1\rПетров Сидоров"));
    EXPECT_EQ(at(0).toolTip.left(53), QStringLiteral("Поточное занятие: Петров, Г1-0, 101, Физика, лк | Пет"));
    show(0, 1, 1, kMonday);  // group Г1
    EXPECT_EQ(at(1).caption, QStringLiteral("Физика    лк   101\rПетров Сидоров"));

    // The current timetable over the same week day of the main one.
    m.mainTimetable = false;
    const QDate ref = OsnDate(kCurrent);
    for (int ur = 1; ur <= 2; ++ur)
        for (int g = 1; g <= 2; ++g) {
            add({ref, ur, 1, g, 0, 1, 1, 1, 1, false, false, 9});
            add({kCurrent, ur, 1, g, 0, ur, 1, 1, 0, false, false, 9});  // row 2 in classroom 205
        }
    show(0, 0, 1, kCurrent);  // teacher Петров
    EXPECT_EQ(at(0).caption, QStringLiteral("Физика    лк   101\rГ1 Г2"));
    EXPECT_FALSE(at(0).bold);
    EXPECT_EQ(at(1).caption, QStringLiteral("Физика    лк   205\rГ1 Г2"));
    EXPECT_TRUE(at(1).bold);
    EXPECT_EQ(at(1).text(2, 3), QStringLiteral("Физика (лк)"));  // the main timetable's lesson behind line 0
}

// A column filled after the database went away shows nothing and tells the user to restart.
TEST_F(BoardContents, AColumnFilledWithoutADatabaseShowsNothingAndSaysToRestart) {
    add(Lesson{kMonday});
    show(0, 0, 1, kMonday);
    ASSERT_NE(at(0).CellKey[5], 0);
    std::unique_ptr<dao::Database> kept = std::move(DB);
    {
        ui::Script s{ui::button(ui::vbOK)};
        m.FillColumn(0);
        DB = std::move(kept);
        ASSERT_EQ(s.asked().size(), 1u);
        EXPECT_EQ(s.asked()[0].text, "Нет соединения с базой данных. Перезапустите программу.");
        EXPECT_EQ(s.asked()[0].style, ui::vbCritical);
    }
    EXPECT_EQ(at(0).CellKey[5], 0);
    EXPECT_TRUE(at(0).caption.isEmpty());
}

}  // namespace
