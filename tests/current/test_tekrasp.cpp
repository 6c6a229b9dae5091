// Creating and deleting the current timetable.
#include <sqlite3.h>

#include "calc_fixture.h"
#include "current/tekrasp.h"
#include "current/undo.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/status.h"
#include "diskfull.h"
#include "override.h"
#include "platform/settings/settings.h"
#include "platform/ui/ui.h"

namespace {

class TekRaspTest : public CalcDb {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        setRasp("DATNT", QDate(2010, 9, 1));
        setRasp("DATKT", QDate(2010, 12, 31));
        setRasp("DATR", QDate(2010, 9, 1));
        setRasp("MNJ", 2);
        DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=False, FW=0", {QDate(2010, 9, 1), QDate(2010, 12, 31)});
        project_ = GetFieldValue("SELECT Min(IDR) AS m FROM SPRASP", "m").toInt();
        InvalidateProjectCache();
        OpenJournal();
        ResetUndoRedo();
        idn_ = addWorkload(3, 4, 72, QDate(2010, 9, 1), QDate(2010, 12, 31));
    }
    void TearDown() override {
        CloseRs(rsLast);
        CalcDb::TearDown();
    }

    TekRaspRequest request(QDate from, QDate to, int week = 2) {
        TekRaspRequest r;
        r.project = project_;
        r.startWeek = week;
        r.from = from;
        r.to = to;
        return r;
    }

    // Answers: create? Yes; delete the period's rows? OK; copy bans? as given; final message.
    bool create(QDate from, QDate to, bool bans = true, int week = 2) {
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(bans ? ui::vbYes : ui::vbNo),
                     ui::button(ui::vbOK)};
        const bool ok = CreateTekRaspForPeriod(request(from, to, week));
        messages_ = s.messages();
        return ok;
    }

    QList<QDate> currentDates(const QString& where = "ZP=False") {
        return dates("SELECT DAT FROM UROKI WHERE IDR=0 AND " + where + " ORDER BY DAT, UR");
    }

    int project_ = 0;
    int idn_ = 0;
    QStringList messages_;
};

}  // namespace

TEST_F(TekRaspTest, RealDatesTakeTheLessonsOfTheirWeekOfTheCycle) {
    addLesson(idn_, QDate(1999, 9, 15), 1, project_);  // reference day 36418: Wednesday of week 2
    addLesson(idn_, QDate(1999, 9, 6), 2, project_);   // reference day 36409: Monday of week 1
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    EXPECT_EQ(messages_.last(), "Текущее расписание создано.");
    // 1 September 2010 is a Wednesday in cycle week 2; the week after starts cycle week 1.
    EXPECT_EQ(currentDates(), (QList<QDate>{QDate(2010, 9, 1), QDate(2010, 9, 6), QDate(2010, 9, 15),
                                            QDate(2010, 9, 20), QDate(2010, 9, 29)}));
    // The project is now active from week 2 and the main timetable is locked.
    EXPECT_TRUE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {project_}).toBool());
    EXPECT_EQ(GetFieldValue("SELECT FW FROM SPRASP WHERE IDR=?", "FW", {project_}).toInt(), 1);
    EXPECT_TRUE(GetFieldValue("SELECT LockOR FROM RASP", "LockOR").toBool());
    EXPECT_EQ(NomNed(QDate(2010, 9, 6)), 1);
}

TEST_F(TekRaspTest, HolidaysWeekendsPracticeAndWorkloadPeriodsFilterTheCopy) {
    addHoliday(9, 1);
    const int late = addWorkload(3, 5, 10, QDate(2010, 9, 14), QDate(2010, 12, 31));
    addWorkload(0, 4, 0, QDate(2010, 9, 7), QDate(2010, 9, 7), 0, true);  // group 4 on practice on 7.9
    for (int day = 0; day < 7; ++day) {
        addLesson(idn_, QDate(1999, 9, 6 + day), 1, project_);
        addLesson(idn_, QDate(1999, 9, 13 + day), 1, project_);
        addLesson(late, QDate(1999, 9, 6 + day), 2, project_);
    }
    addLesson(0, QDate(1999, 9, 7), 3, project_, true, 0, 4);  // a ban of group 4 on Tuesday of week 1
    DB->Execute("UPDATE UROKI SET IDG=4 WHERE IDN=?", {idn_});
    testutil::Override<int> kolDnKept(KolDn, 5);
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 14)));
    QList<QDate> expected;
    for (QDate d : {QDate(2010, 9, 2), QDate(2010, 9, 3), QDate(2010, 9, 6), QDate(2010, 9, 8), QDate(2010, 9, 9),
                    QDate(2010, 9, 10), QDate(2010, 9, 13), QDate(2010, 9, 14)})
        expected << d;
    // Week 1 (6..10 September) lies before the later workload's first day: none of its lessons is copied.
    EXPECT_TRUE(dates("SELECT DAT FROM UROKI WHERE IDR=0 AND IDN=?", {late}).isEmpty());
    EXPECT_EQ(currentDates(), expected);  // no holiday, no weekend, no practice day of group 4
    EXPECT_EQ(currentDates("ZP=True"), QList<QDate>{QDate(2010, 9, 7)});  // its ban stays

    // Without copying bans, the ban is gone and the lessons come again.
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 14), false));
    EXPECT_TRUE(currentDates("ZP=True").isEmpty());
    EXPECT_EQ(currentDates().size(), expected.size());
}

TEST_F(TekRaspTest, LessonsBeyondTheNormAndTheRunningCount) {
    struct Case {
        double chsem;
        int mnj;
        int norm;
    };
    for (const Case c :
         {Case{72, 2, 36}, Case{7, 2, 4}, Case{6.5, 2, 3}, Case{7.5, 2, 4}, Case{0, 2, 0}, Case{5, 1, 5}})
        EXPECT_EQ(LessonNorm(c.chsem, c.mnj), c.norm) << c.chsem;
    EXPECT_THROW(LessonNorm(5, 0), vb::RuntimeError);

    DB->Execute("UPDATE SPNAGR SET CHSEM=8 WHERE IDN=?", {idn_});  // norm 4 lessons
    addLesson(idn_, QDate(2010, 8, 30), 1);                        // one current lesson before the period
    for (int week = 0; week < 2; ++week)
        for (int day = 0; day < 2; ++day) addLesson(idn_, QDate(1999, 9, 6 + 7 * week + day), 1, project_);
    ASSERT_TRUE(create(QDate(2010, 9, 6), QDate(2010, 9, 17), true, 1));
    EXPECT_EQ(moreFlags(idn_), (QList<bool>{false, false, false, false, true}));
    EXPECT_EQ(workload(idn_, "K_UR").toInt(), 5);
}

TEST_F(TekRaspTest, RefusalsChangeNothing) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    // The journal stands in its middle, the group after it undone: a refusal leaves it there, so the next command
    // cuts only what was undone and Undo reaches only what is in effect.
    for (bool one : {true, false, true})
        DB->Execute("INSERT INTO [LAST] (IDUR, REC, KOM, [ONE]) VALUES (1, 1, 'назначение занятия', ?)", {one});
    rsLast->Requery();
    rsLast->MoveFirst();
    rsLast->MoveNext();
    const qint64 position = JournalPosition();
    struct Case {
        QDate from, to;
        int week;
        const char* message;
    };
    const Case cases[] = {
        {QDate(2010, 9, 1), QDate(2010, 9, 30), 3,
         "Номер начальной недели превышает максимальное количество недель основного расписания. Установите "
         "параметр \"Начать с недели\" в значение не превышающее 2."},
        {QDate(2010, 9, 30), QDate(2010, 9, 1), 1, "Дата начала периода позднее даты его окончания."},
        {QDate(2010, 8, 31), QDate(2010, 9, 30), 1,
         "Дата начала периода раньше даты начала действия проекта. Она должна быть 01.09.2010 г. или позже."},
        {QDate(2010, 9, 1), QDate(2011, 1, 1), 1,
         "Дата окончания периода позже даты окончания действия проекта. Она должна быть 31.12.2010 г. или раньше."},
    };
    for (const auto& c : cases) {
        ui::Script s{ui::button(ui::vbOK)};
        EXPECT_FALSE(CreateTekRaspForPeriod(request(c.from, c.to, c.week)));
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_EQ(s.messages()[0], QString::fromUtf8(c.message));
        EXPECT_EQ(ui::iconOf(s.asked()[0].style), ui::vbExclamation);
    }
    // Saying No to the first question ends it too.
    ui::Script no{ui::button(ui::vbNo)};
    EXPECT_FALSE(CreateTekRaspForPeriod(request(QDate(2010, 9, 1), QDate(2010, 9, 30), 1)));
    EXPECT_EQ(no.messages()[0], "Создать текущее расписание на период с 01.09.2010 по 30.09.2010, используя проект " +
                                    QString::number(project_) + " основного расписания?");
    EXPECT_EQ(ui::defaultOf(no.asked()[0].style), 1);
    EXPECT_TRUE(currentDates().isEmpty());
    EXPECT_FALSE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {project_}).toBool());
    EXPECT_EQ(JournalPosition(), position);
}

TEST_F(TekRaspTest, UndoTakesTheCopyBackThenTheDeletion) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    const int byHand = addLesson(idn_, QDate(2010, 9, 7), 4);
    DB->Execute("UPDATE UROKI SET HAND=True WHERE ID=?", {byHand});
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    EXPECT_EQ(currentDates().size(), 2);  // the hand-placed lesson was replaced by the copy
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить создание текущего расписания");
    UndoLast();
    EXPECT_TRUE(currentDates().isEmpty());
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить удаление текущего расписания");
    UndoLast();
    EXPECT_EQ(currentDates(), QList<QDate>{QDate(2010, 9, 7)});
    // It comes back as placed by hand.
    EXPECT_TRUE(GetFieldValue("SELECT HAND FROM UROKI WHERE IDR=0", "HAND").toBool());
    EXPECT_FALSE(UndoRedo().undoEnabled);
    RedoLast();  // the deletion again
    EXPECT_TRUE(currentDates().isEmpty());
    RedoLast();  // the copy again, under new IDs that its journal rows follow
    EXPECT_EQ(currentDates().size(), 2);
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST] WHERE REC=1 AND IDUR NOT IN (SELECT ID FROM UROKI "
                            "WHERE IDR=0)",
                            "n")
                  .toInt(),
              0);
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить создание текущего расписания");
    EXPECT_FALSE(UndoRedo().redoEnabled);
}

// The change journal not open when the creation starts (it could not be opened with the file): the creation opens it
// and is journalled, so that one Undo takes the copy back.
TEST_F(TekRaspTest, ACreationWithTheJournalClosedOpensItAndCanBeUndone) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    CloseRs(rsLast);
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    ASSERT_FALSE(currentDates().isEmpty());
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить создание текущего расписания");
    UndoLast();
    EXPECT_EQ(StatusText(), "Последнее действие отменено.");
    EXPECT_TRUE(currentDates().isEmpty());
}

TEST_F(TekRaspTest, StartUpEntryCopiesTheWholeProjectAsOneGroup) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    addLesson(0, QDate(1999, 9, 7), 1, project_, true, 3);
    DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=? WHERE IDR=?", {QDate(2010, 9, 6), QDate(2010, 9, 19), project_});
    InvalidateProjectCache();
    if (project_ != 1) GTEST_SKIP() << "the fresh file's project is not number 1";
    settings::SaveSetting("User", "CreateBD", "1111111111111");  // too short: nothing happens
    CreateTekRasp();
    EXPECT_TRUE(currentDates().isEmpty());
    settings::SaveSetting("User", "CreateBD", "111111111111111");
    CreateTekRasp();
    EXPECT_EQ(currentDates(), QList<QDate>{QDate(2010, 9, 6)});
    EXPECT_EQ(currentDates("ZP=True"), QList<QDate>{QDate(2010, 9, 7)});
    EXPECT_EQ(settings::GetSetting("User", "RD_Tip"), "2");
    EXPECT_EQ(OsnIDR, 1);
    // Deletions and additions share one marker.
    auto groups = DB->OpenRecordset("SELECT Count(*) FROM (SELECT DISTINCT [ONE] FROM [LAST])", dao::dbOpenSnapshot);
    EXPECT_EQ(groups->value(0).toInt(), 1);
}

TEST_F(TekRaspTest, DeletingAutomaticLessonsOnlyKeepsThoseByHandAndTheBans) {
    const int automatic = addLesson(idn_, QDate(2010, 9, 6), 1);
    const int byHand = addLesson(idn_, QDate(2010, 9, 6), 2);
    DB->Execute("UPDATE UROKI SET HAND=True WHERE ID=?", {byHand});
    addLesson(0, QDate(2010, 9, 6), 3, 0, true, 3);
    addLesson(idn_, QDate(2010, 10, 6), 1);           // outside the period
    addLesson(idn_, QDate(2010, 9, 6), 1, project_);  // a project's row is never touched
    // Delete? Yes; lessons exist, delete anyway? Yes; automatic Yes, by hand No, bans Yes; confirm Yes; done.
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbNo),
                 ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    EXPECT_TRUE(DelTekRasp(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    EXPECT_EQ(s.messages()[0], "Текущее расписание в периоде c 01.09.2010 по 30.09.2010 будет удалено! Продолжить?");
    EXPECT_EQ(s.messages().last(), "Текущее расписание удалено.");
    auto left = DB->OpenRecordset("SELECT ID FROM UROKI WHERE IDR=0 ORDER BY ID", dao::dbOpenSnapshot);
    QList<int> ids;
    for (; !left->Eof(); left->MoveNext()) ids << left->value(0).toInt();
    EXPECT_FALSE(ids.contains(automatic));
    EXPECT_TRUE(ids.contains(byHand));
    EXPECT_EQ(ids.size(), 2);  // the lesson by hand and the one outside the period; the automatic ban went
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить удаление текущего расписания");
    UndoLast();
    EXPECT_EQ(currentDates("1=1").size(), 4);
}

TEST_F(TekRaspTest, ADeletionThatRemovesNothingLeavesUndoAndRedoAsTheyWere) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    const int byHand = addLesson(idn_, QDate(2010, 9, 7), 4);
    DB->Execute("UPDATE UROKI SET HAND=True WHERE ID=?", {byHand});
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    UndoLast();
    UndoLast();  // the lesson by hand is back; the creation waits to be redone
    ASSERT_EQ(currentDates(), QList<QDate>{QDate(2010, 9, 7)});
    const UndoRedoState before = UndoRedo();
    ASSERT_TRUE(before.redoEnabled);
    const int journalRows = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt();
    const qint64 position = JournalPosition();
    const bool marker = JurOne;

    // Answers on automatic lessons, lessons by hand and bans that pick none of the period's rows.
    struct Case {
        const char* what;
        int automatic, byHand, bans;
    };
    for (const Case& c : {Case{"No at every question", ui::vbNo, ui::vbNo, ui::vbNo},
                          Case{"automatic lessons only, the period has one by hand", ui::vbYes, ui::vbNo, ui::vbYes},
                          Case{"bans only", ui::vbNo, ui::vbNo, ui::vbYes}}) {
        SCOPED_TRACE(c.what);
        // Delete? Yes; lessons exist, delete anyway? Yes; the three answers; confirm Yes; done.
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(c.automatic), ui::button(c.byHand),
                     ui::button(c.bans),    ui::button(ui::vbYes), ui::button(ui::vbOK)};
        EXPECT_TRUE(DelTekRasp(QDate(2010, 9, 1), QDate(2010, 9, 30)));
        EXPECT_EQ(s.messages().last(), "Текущее расписание удалено.");
        EXPECT_EQ(currentDates(), QList<QDate>{QDate(2010, 9, 7)});
        EXPECT_EQ(UndoRedo().undoCaption, before.undoCaption);
        EXPECT_EQ(UndoRedo().undoEnabled, before.undoEnabled);
        EXPECT_EQ(UndoRedo().redoCaption, before.redoCaption);
        EXPECT_EQ(UndoRedo().redoEnabled, before.redoEnabled);
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), journalRows);
        EXPECT_EQ(JournalPosition(), position);
        EXPECT_EQ(JurOne, marker);
    }
    // The redo tail is whole: the creation comes back, deletion first.
    RedoLast();
    EXPECT_TRUE(currentDates().isEmpty());
    RedoLast();
    EXPECT_EQ(currentDates().size(), 2);
    EXPECT_EQ(UndoRedo().undoCaption, "Отменить создание текущего расписания");
}

TEST_F(TekRaspTest, AFailedDeletionLeavesTheJournalAndUndoAsTheyWere) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    // As after a start: the history is kept, Undo and Redo are not offered yet.
    ResetUndoRedo();
    const int journalRows = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt();
    const qint64 position = JournalPosition();
    const bool marker = JurOne;
    const QList<QDate> lessons = currentDates();
    ASSERT_FALSE(lessons.isEmpty());
    // The command fails once its rows are deleted and journalled, before it commits.
    const auto failing = [](int value, int maximum) {
        if (value == maximum && value > 0) throw std::runtime_error("сбой на диске");
    };
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                 ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    EXPECT_FALSE(DelTekRasp(QDate(2010, 9, 1), QDate(2010, 9, 30), failing));
    EXPECT_EQ(s.messages().last(), "Произошла непредвиденная ошибка: 51 сбой на диске");
    EXPECT_EQ(currentDates(), lessons);
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), journalRows);
    EXPECT_EQ(JournalPosition(), position);
    EXPECT_EQ(JurOne, marker);
    EXPECT_FALSE(UndoRedo().undoEnabled);
    EXPECT_EQ(UndoRedo().undoCaption, "Нельзя отменить");
    EXPECT_FALSE(UndoRedo().redoEnabled);
}

// A trigger another program left in the file keeps one of the lessons the deletion removes, without an error: the
// journal would name a removal that did not happen, so the command fails and takes everything back.
TEST_F(TekRaspTest, ALessonKeptBehindTheDeletionsBackFailsItAndLeavesEverything) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    addLesson(idn_, QDate(1999, 9, 6), 2, project_);
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    const int journalRows = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt();
    const qint64 position = JournalPosition();
    const QList<QDate> lessons = currentDates();
    ASSERT_GT(lessons.size(), 1);
    ASSERT_EQ(sqlite3_exec(DB->handle(),
                           "CREATE TEMP TRIGGER keep_first BEFORE DELETE ON main.UROKI WHEN OLD.UR = 1 AND OLD.IDR = 0 "
                           "BEGIN SELECT RAISE(IGNORE); END;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                 ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbOK)};
    EXPECT_FALSE(DelTekRasp(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    EXPECT_TRUE(s.messages().last().endsWith("Журнал изменений и занятия не совпадают.")) << s.messages().last().toStdString();
    EXPECT_EQ(s.asked().back().style, ui::vbCritical);
    EXPECT_EQ(currentDates(), lessons);
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), journalRows);
    EXPECT_EQ(JournalPosition(), position);
}

TEST_F(TekRaspTest, CopiesOfADayTakeNewIdsInTheOrderOfTheProjectRows) {
    // Added in this order, so read in this order; a ban among them keeps its flag.
    for (const int ur : {3, 1, 4, 2}) addLesson(idn_, QDate(1999, 9, 13), ur, project_, ur == 4);
    ASSERT_TRUE(create(QDate(2010, 9, 6), QDate(2010, 9, 6), true, 1));
    auto rs = DB->OpenRecordset("SELECT ID, UR, ZP FROM UROKI WHERE IDR=0 ORDER BY ID", dao::dbOpenSnapshot);
    QList<int> urs, ids;
    QList<bool> bans;
    for (; !rs->Eof(); rs->MoveNext()) {
        ids << rs->value("ID").toInt();
        urs << rs->value("UR").toInt();
        bans << rs->value("ZP").toBool();
    }
    EXPECT_EQ(urs, (QList<int>{3, 1, 4, 2}));
    EXPECT_EQ(bans, (QList<bool>{false, false, true, false}));
    auto journal = DB->OpenRecordset("SELECT IDUR FROM [LAST] WHERE REC=1 ORDER BY ID", dao::dbOpenSnapshot);
    QList<int> journalled;
    for (; !journal->Eof(); journal->MoveNext()) journalled << journal->value(0).toInt();
    EXPECT_EQ(journalled, ids);
}

// A project not yet in effect becomes so only when no project in effect shares its dates: one that holds its
// first or its last day, or starts or ends within it, refuses the creation and names itself; one in effect on
// other dates, or one not in effect at all, lets it go on.
TEST_F(TekRaspTest, AnotherProjectInEffectOverTheSameDatesRefusesTheCreation) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    DB->Execute("INSERT INTO SPRASP (DAT1, DAT2, MEMO, DEY, FW) VALUES (#01/01/2000#, #01/02/2000#, 'другой', True, 0)");
    const int other = GetFieldValue("SELECT Max(IDR) AS m FROM SPRASP", "m").toInt();
    ASSERT_NE(other, project_);
    struct Case {
        QDate from, to;
        bool inEffect, refused;
    } cases[] = {
        {QDate(2010, 8, 1), QDate(2010, 9, 15), true, true},    // holds the first day
        {QDate(2010, 12, 1), QDate(2011, 1, 31), true, true},   // holds the last day
        {QDate(2010, 10, 1), QDate(2010, 10, 31), true, true},  // lies within
        {QDate(2010, 8, 1), QDate(2011, 1, 31), true, true},    // holds the whole period
        {QDate(2010, 10, 1), QDate(2010, 10, 31), false, false},
        {QDate(2011, 1, 1), QDate(2011, 6, 30), true, false},  // after it
        {QDate(2010, 6, 1), QDate(2010, 8, 31), true, false},  // before it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from.toString(Qt::ISODate).toStdString() + " " + std::to_string(c.inEffect));
        DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=?, DEY=? WHERE IDR=?", {c.from, c.to, c.inEffect, other});
        DB->Execute("UPDATE SPRASP SET DEY=False WHERE IDR=?", {project_});
        DB->Execute("DELETE FROM UROKI WHERE IDR=0");
        InvalidateProjectCache();
        if (c.refused) {
            ui::Script s{ui::button(ui::vbOK)};
            EXPECT_FALSE(CreateTekRaspForPeriod(request(QDate(2010, 9, 1), QDate(2010, 9, 30))));
            ASSERT_EQ(s.messages().size(), 1);
            EXPECT_EQ(s.messages()[0], "Данный проект основного расписания нельзя сделать действующим, т.к. он "
                                       "совпадает по периоду с проектом " +
                                           QString::number(other) +
                                           ". Измените период этого проекта, либо отмените действие другого проекта. "
                                           "Текущее расписание не было создано.");
            EXPECT_EQ(ui::iconOf(s.asked()[0].style), ui::vbExclamation);
            EXPECT_FALSE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {project_}).toBool());
            EXPECT_TRUE(currentDates().isEmpty());
        } else {
            EXPECT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
            EXPECT_TRUE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {project_}).toBool());
            EXPECT_FALSE(currentDates().isEmpty());
        }
    }
}

// A project number the list does not hold: the user is asked whether to open the list of projects.
TEST_F(TekRaspTest, AMissingProjectOffersTheListOfProjects) {
    for (int answer : {ui::vbYes, ui::vbNo}) {
        int opened = 0;
        TekRaspRequest r = request(QDate(2010, 9, 1), QDate(2010, 9, 30));
        r.project = project_ + 100;
        r.openProjects = [&] { ++opened; };
        ui::Script s{ui::button(answer)};
        EXPECT_FALSE(CreateTekRaspForPeriod(r));
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_EQ(s.messages()[0], "В справочнике проектов не найден текущий проект. Откройте справочник проектов и "
                                   "добавьте строку. Открыть справочник проектов?");
        EXPECT_EQ(opened, answer == ui::vbYes ? 1 : 0);
    }
}

// The creation and the deletion of the current timetable on a disk without room for them: the message says so,
// naming the file and what was not done, and the lessons and the journal stay as they were.
TEST_F(TekRaspTest, ADiskWithoutRoomIsToldAsSuchAndTakesEverythingBack) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 15)));
    const QList<QDate> lessons = currentDates();
    ASSERT_FALSE(lessons.isEmpty());
    const int journalRows = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt();
    const qint64 position = JournalPosition();
    const struct {
        const char* name;
        int questions;
        std::function<bool()> run;
        QString notDone;
    } cases[] = {
        {"create", 3, [&] { return CreateTekRaspForPeriod(request(QDate(2010, 9, 1), QDate(2010, 9, 30))); },
         "Текущее расписание не создано."},
        {"delete", 6, [&] { return DelTekRasp(QDate(2010, 9, 1), QDate(2010, 9, 30), {}); },
         "Текущее расписание не удалено."},
    };
    // Full from the start, and full once the command's journal has taken its first pages.
    for (const long long room : {1024LL, 12LL * 1024})
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name + std::string(room > 1024 ? ", filling during it" : ", full from the start"));
            ui::Script s;
            for (int k = 0; k < c.questions; ++k) s.add(ui::button(k == 1 && c.questions == 3 ? ui::vbOK : ui::vbYes));
            s.add(ui::button(ui::vbOK));
            bool done = true;
            {
                testutil::DiskFullAfter full(room);
                done = c.run();
            }
            EXPECT_FALSE(done);
            EXPECT_EQ(s.unanswered(), 0u);
            ASSERT_FALSE(s.asked().empty());
            EXPECT_EQ(s.messages().last(), "Недостаточно места на диске, где находится файл базы данных «" +
                                               DB->Name() + "». " + c.notDone +
                                               " Освободите место на диске и повторите.");
            EXPECT_EQ(ui::iconOf(s.asked().back().style), ui::vbCritical);
            EXPECT_EQ(currentDates(), lessons);
            EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), journalRows);
            EXPECT_EQ(JournalPosition(), position);
            EXPECT_EQ(DB->transactionLevel(), 0);
        }
}

// A creation that fails after the project was made active and the period's rows deleted takes everything back:
// the project's state, the lock of the main timetable, the lessons, the journal, what Undo offers.
TEST_F(TekRaspTest, AFailedCreationTakesEverythingBack) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    const int kept = addLesson(idn_, QDate(2010, 9, 7), 4);
    DB->Execute("UPDATE UROKI SET HAND=True WHERE ID=?", {kept});
    setRasp("LockOR", false);
    const int journalRows = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt();
    const qint64 position = JournalPosition();
    struct Case {
        const char* stage;
        bool failInTick, failInProgress, dropACopy;
        const char* error;
    } cases[] = {{"after the project is made active", true, false, false, "51 сбой на диске"},
                 {"after the rows are deleted and copied", false, true, false, "51 сбой на диске"},
                 // The file takes fewer copies than the project has lessons for a day.
                 {"when the copies do not match the project", false, false, true,
                  "3000 Скопированные занятия не совпадают с занятиями проекта."}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stage);
        TekRaspRequest r = request(QDate(2010, 9, 1), QDate(2010, 9, 30));
        if (c.failInTick) r.tickActive = [] { throw std::runtime_error("сбой на диске"); };
        if (c.failInProgress)
            r.progress = [](int value, int maximum) {
                if (value == maximum && value > 1) throw std::runtime_error("сбой на диске");
            };
        if (c.dropACopy) {
            ASSERT_EQ(sqlite3_exec(DB->handle(),
                                   "CREATE TEMP TRIGGER drop_copy BEFORE INSERT ON UROKI WHEN NEW.IDR = 0 "
                                   "BEGIN SELECT RAISE(IGNORE); END;",
                                   nullptr, nullptr, nullptr),
                      SQLITE_OK);
        }
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        EXPECT_FALSE(CreateTekRaspForPeriod(r));
        if (c.dropACopy) {
            ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER temp.drop_copy;", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        ASSERT_FALSE(s.messages().isEmpty());
        EXPECT_EQ(s.messages().last(), QStringLiteral("Произошла непредвиденная ошибка: ") + QString::fromUtf8(c.error) +
                                           QStringLiteral(" Текущее расписание не было создано, либо не полностью."));
        EXPECT_EQ(ui::iconOf(s.asked().back().style), ui::vbCritical);
        EXPECT_EQ(currentDates(), QList<QDate>{QDate(2010, 9, 7)});
        EXPECT_FALSE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {project_}).toBool());
        EXPECT_FALSE(GetFieldValue("SELECT LockOR FROM RASP", "LockOR").toBool());
        // The project is not in effect for the dates that look it up either.
        int fw = 0;
        QDate d1, d2;
        EXPECT_EQ(GetProject(QDate(2010, 9, 7), fw, d1, d2), 0);
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), journalRows);
        EXPECT_EQ(JournalPosition(), position);
        EXPECT_FALSE(UndoRedo().undoEnabled);
    }
}

// A write the file refuses while the current timetable is created (a rule another program left in it): making the
// project active, journalling the copies, or storing each workload row's running count. The user is told it was not
// created, and the project's state, the lock of the main timetable, the lessons and the journal are as they were.
TEST_F(TekRaspTest, AWriteTheFileRefusesDuringTheCreationTakesEverythingBack) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    setRasp("LockOR", false);
    const int journalRows = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt();
    const qint64 position = JournalPosition();
    for (const char* refused : {"UPDATE ON SPRASP", "INSERT ON [LAST]", "UPDATE ON SPNAGR"}) {
        SCOPED_TRACE(refused);
        ASSERT_EQ(sqlite3_exec(DB->handle(),
                               (QByteArray("CREATE TEMP TRIGGER refuse BEFORE ") + refused +
                                " BEGIN SELECT RAISE(ABORT, 'locked'); END;")
                                   .constData(),
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbOK), ui::button(ui::vbYes), ui::button(ui::vbOK)};
        EXPECT_FALSE(CreateTekRaspForPeriod(request(QDate(2010, 9, 1), QDate(2010, 9, 30))));
        ASSERT_EQ(sqlite3_exec(DB->handle(), "DROP TRIGGER temp.refuse;", nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_EQ(s.unanswered(), 0u);
        ASSERT_FALSE(s.messages().isEmpty());
        EXPECT_TRUE(s.messages().last().startsWith("Произошла непредвиденная ошибка: "));
        EXPECT_TRUE(s.messages().last().endsWith(" Текущее расписание не было создано, либо не полностью."))
            << s.messages().last().toStdString();
        EXPECT_EQ(ui::iconOf(s.asked().back().style), ui::vbCritical);
        EXPECT_TRUE(currentDates().isEmpty());
        EXPECT_FALSE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {project_}).toBool());
        EXPECT_FALSE(GetFieldValue("SELECT LockOR FROM RASP", "LockOR").toBool());
        EXPECT_TRUE(workload(idn_, "K_UR").isNull() || workload(idn_, "K_UR").toInt() == 0);
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), journalRows);
        EXPECT_EQ(JournalPosition(), position);
        EXPECT_EQ(DB->transactionLevel(), 0);
    }
    // Once the file takes the writes again the same creation goes through.
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    EXPECT_FALSE(currentDates().isEmpty());
}

// The deletion asks before it does anything: a No to the first question, to "delete anyway" (asked only when the
// period holds lessons, not bans alone) or to the last confirmation leaves every row, the journal and Undo as they
// were; with bans alone in the period the three answers go straight to the confirmation.
TEST_F(TekRaspTest, ANoToAnyOfTheDeletionsQuestionsLeavesEverything) {
    const int lesson = addLesson(idn_, QDate(2010, 9, 6), 1);
    const int ban = addLesson(0, QDate(2010, 9, 7), 2, 0, true, 3);
    const QString first = "Текущее расписание в периоде c 01.09.2010 по 30.09.2010 будет удалено! Продолжить?";
    const QString anyway = "В текущем расписании имеются назначенные занятия. Все равно удалить?";
    const QString confirm = "Подтвердите удаление текущего расписания. Удаляем?";
    const int journalRows = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt();
    const qint64 position = JournalPosition();
    struct Case {
        const char* what;
        std::vector<int> answers;
        int lastAsked;  // 0 the first question, 1 "delete anyway", 2 the confirmation
    };
    const Case cases[] = {
        {"No to the first question", {ui::vbNo}, 0},
        {"No to deleting the lessons anyway", {ui::vbYes, ui::vbNo}, 1},
        {"No to the confirmation", {ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes, ui::vbYes, ui::vbNo}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ui::Script s;
        for (int a : c.answers) s.add(ui::button(a));
        EXPECT_FALSE(DelTekRasp(QDate(2010, 9, 1), QDate(2010, 9, 30)));
        ASSERT_EQ(s.messages().size(), qsizetype(c.answers.size()));
        EXPECT_EQ(s.messages().first(), first);
        EXPECT_EQ(s.messages().last(), (QStringList{first, anyway, confirm}[c.lastAsked]));
        EXPECT_EQ(ui::defaultOf(s.asked().back().style), 1);  // No is the default of every refusal
        EXPECT_EQ(currentDates("1=1"), (QList<QDate>{QDate(2010, 9, 6), QDate(2010, 9, 7)}));
        EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), journalRows);
        EXPECT_EQ(JournalPosition(), position);
    }
    // Bans alone: no question about lessons; automatic Yes, by hand Yes, bans Yes, confirm Yes, done.
    DB->Execute("DELETE FROM UROKI WHERE ID=?", {lesson});
    ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes), ui::button(ui::vbYes),
                 ui::button(ui::vbYes), ui::button(ui::vbOK)};
    EXPECT_TRUE(DelTekRasp(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    EXPECT_FALSE(s.messages().contains(anyway));
    EXPECT_EQ(s.messages().size(), 6);
    EXPECT_EQ(s.messages().last(), "Текущее расписание удалено.");
    EXPECT_TRUE(currentDates("1=1").isEmpty());
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST] WHERE IDUR=? AND REC=0", "n", {ban}).toInt(), 1);
}

// The copy at start-up: without project 1 it says so and copies nothing; when the copy fails half way (a settings
// row with no academic hours per lesson cannot give a lesson's norm) it says so and takes everything back: the
// period's lessons, the journal, the project's state and the lock of the main timetable.
TEST_F(TekRaspTest, TheStartUpCopyWithoutItsProjectOrFailingHalfWayLeavesEverything) {
    if (project_ != 1) GTEST_SKIP() << "the fresh file's project is not number 1";
    settings::SaveSetting("User", "CreateBD", "111111111111111");
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    const int kept = addLesson(idn_, QDate(2010, 9, 7), 4);
    setRasp("LockOR", false);
    DB->Execute("INSERT INTO [LAST] (IDUR, REC, KOM, [ONE]) VALUES (?, 1, 'назначение занятия', True)", {kept});
    rsLast->Requery();
    const int journalRows = GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt();

    setRasp("MNJ", 0);
    {
        ui::Script s{ui::button(ui::vbOK)};
        CreateTekRasp();
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_EQ(s.messages()[0], "Произошла непредвиденная ошибка: 11 Деление на ноль Текущее расписание не было "
                                   "создано, либо не полностью.");
        EXPECT_EQ(ui::iconOf(s.asked()[0].style), ui::vbCritical);
    }
    EXPECT_EQ(currentDates(), QList<QDate>{QDate(2010, 9, 7)});
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), journalRows);
    EXPECT_FALSE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {project_}).toBool());
    EXPECT_FALSE(GetFieldValue("SELECT LockOR FROM RASP", "LockOR").toBool());

    setRasp("MNJ", 2);
    DB->Execute("DELETE FROM SPRASP WHERE IDR=1");
    InvalidateProjectCache();
    {
        ui::Script s{ui::button(ui::vbOK)};
        CreateTekRasp();
        ASSERT_EQ(s.messages().size(), 1);
        EXPECT_EQ(s.messages()[0], "В справочнике проектов не найден текущий проект. Откройте справочник проектов и "
                                   "добавьте строку. Открыть справочник проектов?");
        EXPECT_EQ(ui::buttonsOf(s.asked()[0].style), ui::vbOKOnly);
    }
    EXPECT_EQ(currentDates(), QList<QDate>{QDate(2010, 9, 7)});
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), journalRows);
}

// Cancel at the notice that the period's rows go stops the creation before anything is written, the progress bar
// put back; a creation with workload only for the current timetable tells the user to place those lessons by hand.
TEST_F(TekRaspTest, CancelAtTheDeletionNoticeAndTheNoteOnWorkloadForTheCurrentTimetableOnly) {
    addLesson(idn_, QDate(1999, 9, 6), 1, project_);
    const int kept = addLesson(idn_, QDate(2010, 9, 7), 4);
    DB->Execute("UPDATE UROKI SET HAND=True WHERE ID=?", {kept});
    QList<std::pair<int, int>> bar;
    TekRaspRequest r = request(QDate(2010, 9, 1), QDate(2010, 9, 30));
    r.progress = [&](int value, int maximum) { bar << std::pair{value, maximum}; };
    {
        ui::Script s{ui::button(ui::vbYes), ui::button(ui::vbCancel)};
        EXPECT_FALSE(CreateTekRaspForPeriod(r));
        ASSERT_EQ(s.messages().size(), 2);
        EXPECT_EQ(s.messages()[1], "Необходимо удалить все текущие уроки и запреты из данного периода.");
        EXPECT_EQ(ui::buttonsOf(s.asked()[1].style), ui::vbOKCancel);
        EXPECT_EQ(ui::defaultOf(s.asked()[1].style), 1);
    }
    ASSERT_FALSE(bar.isEmpty());
    EXPECT_EQ(bar.last(), (std::pair{0, 1}));
    EXPECT_EQ(currentDates(), QList<QDate>{QDate(2010, 9, 7)});
    EXPECT_FALSE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {project_}).toBool());

    const int onlyCurrent = addWorkload(3, 9, 10, QDate(2010, 9, 1), QDate(2010, 12, 31));
    DB->Execute("UPDATE SPNAGR SET Po_Zam=True WHERE IDN=?", {onlyCurrent});
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    EXPECT_EQ(messages_.last(), "Текущее расписание создано.\r\nУ вас есть нагрузки, которые только для текущего "
                                "расписания. Вам неоходимо установить данные занятия вручную.");
    EXPECT_EQ(currentDates(), (QList<QDate>{QDate(2010, 9, 6), QDate(2010, 9, 20)}));
}

// The copy takes a project lesson only through a workload row that has both its dates: a row without its first or
// its last day copies none of its lessons, and neither does a lesson whose workload row is gone (its lessons before
// the period counting for no row); bans are copied whatever their workload. The other rows' running counts are
// written as usual.
TEST_F(TekRaspTest, LessonsOfAWorkloadRowWithoutItsDatesOrWithoutARowAreNotCopied) {
    const int noStart = addWorkload(3, 5, 72, QDate(), QDate(2010, 12, 31));
    const int noEnd = addWorkload(3, 6, 72, QDate(2010, 9, 1), QDate());
    const int gone = 999;
    int ur = 1;
    for (const int idn : {idn_, noStart, noEnd, gone}) addLesson(idn, QDate(1999, 9, 6), ur++, project_);
    addLesson(gone, QDate(1999, 9, 6), ur, project_, true, 3);  // a ban keeps no workload row
    addLesson(gone, QDate(2010, 8, 30), 1);                        // a lesson before the period
    ASSERT_TRUE(create(QDate(2010, 9, 6), QDate(2010, 9, 6)));  // the first week of the cycle
    EXPECT_EQ(messages_.last(), "Текущее расписание создано.");
    EXPECT_EQ(dates("SELECT DAT FROM UROKI WHERE IDR=0 AND ZP=False AND DAT>=? ORDER BY UR", {QDate(2010, 9, 6)}),
              QList<QDate>{QDate(2010, 9, 6)});
    EXPECT_EQ(dates("SELECT DAT FROM UROKI WHERE IDR=0 AND IDN=? AND DAT>=?", {idn_, QDate(2010, 9, 6)}).size(), 1);
    EXPECT_EQ(currentDates("ZP=True"), QList<QDate>{QDate(2010, 9, 6)});
    EXPECT_EQ(workload(idn_, "K_UR").toInt(), 1);
    for (const int idn : {noStart, noEnd}) EXPECT_EQ(workload(idn, "K_UR").toInt(), 0) << idn;
}

// The copy at start-up opens the boards on today when today lies in the project, and on the project's first day
// when the project lies wholly before or after today.
TEST_F(TekRaspTest, TheStartUpCopyShowsTheBoardsTodayWithinTheProjectElseItsFirstDay) {
    if (project_ != 1) GTEST_SKIP() << "the fresh file's project is not number 1";
    settings::SaveSetting("User", "CreateBD", "111111111111111");
    const QDate today = QDate::currentDate();
    const struct {
        const char* where;
        QDate first, last, shown;
    } cases[] = {
        {"today within", today.addDays(-3), today.addDays(3), today},
        {"today on the last day", today.addDays(-3), today, today},
        {"before today", today.addDays(-30), today.addDays(-10), today.addDays(-30)},
        {"after today", today.addDays(10), today.addDays(30), today.addDays(10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        DB->Execute("UPDATE SPRASP SET DAT1=?, DAT2=? WHERE IDR=1", {c.first, c.last});
        InvalidateProjectCache();
        settings::SaveSetting("User", "Cur_data", "01.01.2001");
        CreateTekRasp();
        EXPECT_EQ(settings::GetSetting("User", "Cur_data"), c.shown.toString("dd.MM.yyyy"));
    }
}

// A project without a lesson over a period without one: the creation is done and said so, the project is made the one
// in effect, and there is nothing in the journal to take back.
TEST_F(TekRaspTest, AnEmptyProjectOverAnEmptyPeriodMakesTheProjectActiveAndLeavesNothingToUndo) {
    ASSERT_TRUE(create(QDate(2010, 9, 1), QDate(2010, 9, 30)));
    ASSERT_FALSE(messages_.isEmpty());
    EXPECT_EQ(messages_.last(), "Текущее расписание создано.");
    EXPECT_TRUE(currentDates().isEmpty());
    EXPECT_TRUE(GetFieldValue("SELECT DEY FROM SPRASP WHERE IDR=?", "DEY", {project_}).toBool());
    EXPECT_EQ(GetFieldValue("SELECT Count(*) AS n FROM [LAST]", "n").toInt(), 0);
    EXPECT_FALSE(UndoRedo().undoEnabled);
}
