// The pure routines of the problem list, the substitution journal, the frame and the board hand-over.
#include <gtest/gtest.h>

#include <QTreeWidget>
#include <memory>

#include "data/reportlist.h"
#include "journals/journalrules.h"

namespace {

// One expected row; an invalid QColor() stands for a row without a colour of its own.
struct Expected {
    QString text;
    QColor color;
};

// Sets only what identifies the lesson and its classroom. The workload's demands, the classroom
// type and the over-norm flag keep their defaults until a case sets them.
ProbLesson lesson(qint32 idg, qint32 idp, qint32 ida, int ur, const QString& kaudi) {
    ProbLesson l;
    l.idg = idg;
    l.idp = idp;
    l.ida = ida;
    l.ur = ur;
    l.kaudi = kaudi;
    return l;
}

const QColor kBlue(0, 0, 255), kViolet(176, 96, 176), kRed(255, 0, 0);

}  // namespace

TEST(CheckLesson, GivesTheRowsTextsAndColoursOfEachRule) {
    // Only reason 2 has a text. Reason 0 is reported as not given, while an unknown one such as 77
    // leaves nothing after the colon.
    const auto reasons = [](qint32 idi) {
        return idi == 2 ? QStringLiteral("Нетрудоспособность (болезнь)") : QString();
    };
    struct Case {
        const char* name;
        ProbLesson l;
        QList<ProbBan> bans;
        QList<Expected> rows;
    };
    // Classroom 0 means none. The workload demands a classroom and a type, yet only the missing
    // classroom is reported, not the two mismatches as well.
    ProbLesson noRoom = lesson(1, 1, 0, 1, "");
    noRoom.nagrIda = 5;
    noRoom.nagrIdt = 3;
    // Classroom 4 against the demanded 5 and type 2 against 3 are separate faults, so one lesson
    // gives two rows.
    ProbLesson wrongRoom = lesson(1, 1, 4, 2, "101");
    wrongRoom.nagrIda = 5;
    wrongRoom.nagrIdt = 3;
    wrongRoom.kaudIdt = 2;
    ProbLesson beyond = lesson(1, 1, 5, 3, "102");
    beyond.more = true;
    ProbLesson noRule = lesson(1, 1, 4, 2, "101");  // workload with no mandatory classroom or type
    // A ban lists group, teacher, classroom, lesson and reason. An id of 0 names nobody: in the
    // last case the lesson's teacher and the bans' teacher are both 0, and no teacher row appears.
    // There the first matching ban also supplies the reason, and the whole-day ban after it adds
    // nothing.
    const QList<Case> cases = {
        {"no classroom", noRoom, {}, {{"Занятие вне аудитории", kBlue}}},
        {"wrong classroom of wrong type",
         wrongRoom,
         {},
         {{"Занятие не в обязательной аудитории", QColor()}, {"Занятие в аудитории другого типа", QColor()}}},
        {"no rule in the workload", noRule, {}, {}},
        {"beyond the norm and a group ban",
         beyond,
         {{1, 0, 0, 3, 2}},
         {{"Занятие превышает норму по нагрузке", kViolet}, {"Запрет у группы: Нетрудоспособность (болезнь)", kRed}}},
        {"teacher ban without reason",
         lesson(7, 9, 5, 4, "1"),
         {{0, 9, 0, 4, 0}},
         {{"Запрет у преподавателя: Причина не указана", kRed}}},
        {"classroom ban of an unknown reason",
         lesson(7, 9, 5, 4, "1"),
         {{0, 0, 5, 255, 77}},
         {{"Запрет у аудитории: ", kRed}}},
        {"ban at another lesson", lesson(7, 9, 5, 4, "1"), {{7, 9, 5, 3, 0}}, {}},
        {"a teacher ban (group 0) on a lesson without group", lesson(0, 9, 5, 4, "1"), {{0, 9, 0, 1, 0}}, {}},
        {"a lesson ban and a whole-day ban give one row",
         lesson(7, 0, 5, 4, "1"),
         {{7, 0, 0, 4, 2}, {7, 0, 0, 255, 0}},
         {{"Запрет у группы: Нетрудоспособность (болезнь)", kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<ProblemRow> rows = CheckLesson(c.l, c.bans, reasons);
        // Must be an ASSERT: the loop below indexes both lists by the same number. Row order is
        // checked too, so the workload rows have to come before the bans.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].text, c.rows[i].text);
            EXPECT_EQ(rows[i].color, c.rows[i].color);
        }
    }
}

TEST(CheckLesson, AWholeDayGroupBanGivesOneRowPerLesson) {
    // Each call looks at one lesson and knows nothing of the others, so a whole-day ban is
    // reported again for lessons 1 to 4. Its reason is 0, so an empty lookup will do.
    const QList<ProbBan> bans = {{3, 0, 0, 255, 0}};
    int count = 0;
    for (int ur = 1; ur <= 4; ++ur) count += CheckLesson(lesson(3, 1, 1, ur, "1"), bans, {}).size();
    EXPECT_EQ(count, 4);
}

// ---- Substitution pairing ----

namespace {

// The first argument picks the side: 1 puts the record in the main timetable, 0 in the current
// one. The group is the same throughout, so records meet by lesson and subgroup alone.
ZamRecord rec(qint32 idr, int ur, int idgg, qint32 idp, qint32 idd, qint32 ida, const char* teacher,
              const char* subject = "Математика", const char* room = "101") {
    return ZamRecord{idr, 10, ur, idgg, idp, idd, ida, teacher, subject, room, "ИС-11"};
}

// Each row as "ur/subgroup: main teacher|subject|room -> current teacher|subject|room".
QStringList describe(const QList<ZamRow>& rows) {
    // A side without a lesson has empty strings and prints as "||", which is how cancelled and
    // added lessons show up in the expected texts.
    QStringList out;
    for (const ZamRow& r : rows)
        out << QStringLiteral("%1 %2/%3: %4|%5|%6 -> %7|%8|%9")
                   .arg(r.group)
                   .arg(r.ur)
                   .arg(r.subgroup)
                   .arg(r.main.teacher, r.main.subject, r.main.room, r.current.teacher, r.current.subject,
                        r.current.room);
    return out;
}

}  // namespace

TEST(PairSubstitutions, CoversCancelledAddedChangedSplitAndSameLessons) {
    struct Case {
        const char* name;
        QList<ZamRecord> records;
        QStringList rows;
    };
    // Records are paired by lesson and subgroup slot, and a pair that is equal gives no row. The
    // whole group is slot 0, so replacing it by subgroups 1 and 2 gives one cancelled and two
    // added rows, not a change. With two subgroups, numbers 5 and 7 both fall into slot 2 and are
    // compared with the main lesson there; the row then shows subgroup 2.
    const QList<Case> cases = {
        {"cancelled", {rec(1, 1, 0, 5, 6, 7, "Иванов")}, {"ИС-11 1/0: Иванов|Математика|101 -> ||"}},
        {"added", {rec(0, 2, 0, 5, 6, 7, "Иванов")}, {"ИС-11 2/0: || -> Иванов|Математика|101"}},
        {"teacher changed",
         {rec(1, 1, 0, 5, 6, 7, "Иванов"), rec(0, 1, 0, 8, 6, 7, "Петров")},
         {"ИС-11 1/0: Иванов|Математика|101 -> Петров|Математика|101"}},
        {"whole group replaced by subgroups",
         {rec(1, 3, 0, 5, 6, 7, "Иванов"), rec(0, 3, 1, 5, 6, 7, "Иванов"),
          rec(0, 3, 2, 8, 6, 9, "Петров", "Математика", "202")},
         {"ИС-11 3/0: Иванов|Математика|101 -> ||", "ИС-11 3/1: || -> Иванов|Математика|101",
          "ИС-11 3/2: || -> Петров|Математика|202"}},
        {"identical", {rec(1, 1, 0, 5, 6, 7, "Иванов"), rec(0, 1, 0, 5, 6, 7, "Иванов")}, {}},
        {"identical, then another lesson cancelled",
         {rec(1, 1, 0, 5, 6, 7, "Иванов"), rec(0, 1, 0, 5, 6, 7, "Иванов"), rec(1, 2, 0, 5, 6, 7, "Иванов")},
         {"ИС-11 2/0: Иванов|Математика|101 -> ||"}},
        {"subgroup above KolPgr compared in slot KolPgr",
         {rec(1, 4, 2, 5, 6, 7, "Иванов"), rec(0, 4, 5, 5, 6, 7, "Иванов")},
         {}},
        {"subgroup above KolPgr differing",
         {rec(1, 4, 2, 5, 6, 7, "Иванов"), rec(0, 4, 7, 8, 6, 7, "Петров")},
         {"ИС-11 4/2: Иванов|Математика|101 -> Петров|Математика|101"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 2 is KolPgr, the highest subgroup slot.
        EXPECT_EQ(describe(PairSubstitutions(c.records, 2)), c.rows);
    }
}

TEST(ZamCaption, NamesTheDayWithItsWeekOrThePeriod) {
    // Only a single day can carry a week number; a period names its two dates and no week.
    EXPECT_EQ(ZamCaption(QDate(2024, 3, 5), QDate(2024, 3, 5), 2, 2),
              QStringLiteral("Журнал замен занятий за 05.03.2024 г.  Неделя: 2."));
    EXPECT_EQ(ZamCaption(QDate(2024, 3, 5), QDate(2024, 3, 5), 1, 1),
              QStringLiteral("Журнал замен занятий за 05.03.2024 г. ."));
    EXPECT_EQ(ZamCaption(QDate(2024, 3, 1), QDate(2024, 3, 5), 2, 1),
              QStringLiteral("Журнал замен занятий с 01.03.2024 г. по 05.03.2024 г."));
}

// ---- Frame ----

TEST(Frame, TwoActivationsWithinASecondRefreshOnce) {
    QDateTime now(QDate(2024, 3, 5), QTime(10, 0, 0));
    // The clock is a lambda holding now by reference, so moving now moves the throttle's time
    // without waiting.
    ActivationThrottle t([&now] { return now; });
    EXPECT_TRUE(t.activate());
    now = now.addMSecs(600);
    EXPECT_FALSE(t.activate());
    now = now.addMSecs(600);
    // The second is counted from the last accepted activation: 1200 ms have passed since that one,
    // though only 600 ms since the refused one.
    EXPECT_TRUE(t.activate());

    // With the second argument true an hour is not enough, and the next day's activation is
    // accepted again.
    ActivationThrottle daily([&now] { return now; }, true);
    EXPECT_TRUE(daily.activate());
    now = now.addSecs(3600);
    EXPECT_FALSE(daily.activate());
    now = now.addDays(1);
    EXPECT_TRUE(daily.activate());
}

TEST(Frame, MainDatesStayInsideTheCycle) {
    // The cycle starts on 6 September 1999 and lasts seven days per week of the second argument:
    // two weeks end on the 19th, one week on the 12th. Dates outside move to the nearer end.
    EXPECT_EQ(ClampMainDate(QDate(1999, 9, 25), 2), QDate(1999, 9, 19));
    EXPECT_EQ(ClampMainDate(QDate(1999, 9, 1), 2), QDate(1999, 9, 6));
    EXPECT_EQ(ClampMainDate(QDate(1999, 9, 15), 2), QDate(1999, 9, 15));
    EXPECT_EQ(ClampMainDate(QDate(1999, 9, 13), 1), QDate(1999, 9, 12));
}

TEST(Frame, TheOtherDateOfThePeriodFollows) {
    QDate first(2024, 3, 10), last(2024, 3, 5);
    // The last argument tells which date was just set: 0 the first, 1 the last. That one stays,
    // and the other is moved onto it only if the period would run backwards.
    FollowPeriod(first, last, 0);
    EXPECT_EQ(last, QDate(2024, 3, 10));
    first = QDate(2024, 3, 10);
    last = QDate(2024, 3, 2);
    FollowPeriod(first, last, 1);
    EXPECT_EQ(first, QDate(2024, 3, 2));
    first = QDate(2024, 3, 1);
    last = QDate(2024, 3, 5);
    FollowPeriod(first, last, 0);
    EXPECT_EQ(last, QDate(2024, 3, 5));
}

// ---- Opening a board at a row ----

TEST(OpenDocAtRow, GivesTheHandOverValues) {
    HandOverInput in;
    in.hasRows = true;
    in.groupIndex = 5;
    in.lessonCell = "3";
    in.subgroupCell = "2";
    in.date = QDate(2024, 3, 5);
    in.urCur = 1;
    in.urVid = 4;
    in.kolPgr = 2;
    in.kolUr = 8;
    HandOver h = OpenDocAtRowValues(in);
    EXPECT_EQ(h.listIndex, 5);
    // Lesson 3 is row 2 of a board that starts at lesson 1, and subgroup 2 adds 1: 2 * 10 + 1 =
    // 21.
    EXPECT_EQ(h.nv, 21);
    EXPECT_EQ(h.osn, "False");
    EXPECT_EQ(h.hrono, "True");
    EXPECT_EQ(h.tip, "1");
    EXPECT_EQ(h.urCur, 1);
    EXPECT_EQ(h.urVid, 4);
    EXPECT_EQ(h.curData, QDate(2024, 3, 5));

    struct Case {
        const char* lesson;
        const char* subgroup;
        int urCur;
        int nv, first;
    };
    // The board shows four lessons, and its first one moves only as far as needed. Lesson 6 makes
    // it 3, so the row is 3 and nv 31; lesson 2 above a board starting at 5 makes it 2. Lesson 12
    // is cut to the last lesson, 8, which gives first 5 and nv 30. Empty, zero or unreadable
    // cells, and a subgroup above kolPgr, add nothing.
    const Case cases[] = {
        {"6", "2", 1, 31, 3}, {"2", "3", 5, 0, 2}, {"12", "1", 1, 30, 5}, {"", "0", 1, 0, 1}, {"0", "x", 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lesson);
        in.lessonCell = c.lesson;
        in.subgroupCell = c.subgroup;
        in.urCur = c.urCur;
        h = OpenDocAtRowValues(in);
        EXPECT_EQ(h.nv, c.nv);
        EXPECT_EQ(h.urCur, c.first);
    }
}

TEST(OpenDocAtRow, MainModeOpensTheBoardWithinTheCycle) {
    HandOverInput in;
    in.hasRows = true;
    in.lessonCell = "1";
    in.mainMode = true;
    in.kolNed = 2;
    in.date = QDate(1999, 9, 16);
    HandOver h = OpenDocAtRowValues(in);
    // Six days are shown, so in a cycle ending on the 19th the board can start no later than the
    // 14th. The 16th is then day column 2, and each column adds 100 to nv.
    EXPECT_EQ(h.curData, QDate(1999, 9, 14));
    EXPECT_EQ(h.dayColumn, 2);
    EXPECT_EQ(h.nv, 200);
    EXPECT_EQ(h.osn, "True");
    in.date = QDate(1999, 9, 13);
    h = OpenDocAtRowValues(in);
    EXPECT_EQ(h.curData, QDate(1999, 9, 13));
    EXPECT_EQ(h.dayColumn, 0);

    in.kolNed = 1;
    // A one-week cycle ends on the 12th, so the latest start is the 7th, and the 7th to the 12th
    // fill columns 0 to 5.
    for (int i = 0; i < 6; ++i) {
        in.date = QDate(1999, 9, 7).addDays(i);
        h = OpenDocAtRowValues(in);
        EXPECT_EQ(h.curData, QDate(1999, 9, 7));
        EXPECT_EQ(h.dayColumn, i);
    }
    in.date = QDate(1999, 9, 6);
    EXPECT_EQ(OpenDocAtRowValues(in).curData, QDate(1999, 9, 6));
}

TEST(OpenDocAtRow, AnEmptyListOrTheSubstitutionJournalWritesLess) {
    HandOverInput in;
    in.hasRows = false;
    in.groupIndex = 3;
    in.mainMode = true;
    in.kolNed = 2;
    in.date = QDate(1999, 9, 16);
    HandOver h = OpenDocAtRowValues(in);
    // Without rows there is no cell to point at, so these stay unset, but the date is still handed
    // over and fitted into the cycle.
    EXPECT_FALSE(h.nv.has_value());
    EXPECT_FALSE(h.listIndex.has_value());
    EXPECT_EQ(h.curData, QDate(1999, 9, 14));

    // The substitution journal opens the current timetable even though mainMode is still set: the
    // date passes unchanged and urVid is left out.
    in.problemList = false;
    in.hasRows = true;
    in.lessonCell = "2";
    in.date = QDate(2024, 3, 5);
    h = OpenDocAtRowValues(in);
    EXPECT_EQ(h.osn, "False");
    EXPECT_EQ(h.curData, QDate(2024, 3, 5));
    EXPECT_EQ(h.dayColumn, 0);
    EXPECT_FALSE(h.urVid.has_value());
}

TEST(Frame, LessonNumbersSortAsNumbersAndGroupsAsText) {
    auto lv = std::make_unique<QTreeWidget>();
    lv->setColumnCount(8);
    for (const char* ur : {"9", "10", "2"}) {
        // The tree owns the items created with it as parent and deletes them itself.
        auto* item = new QTreeWidgetItem(lv.get());
        item->setText(1, QStringLiteral("ИС-%1").arg(ur));
        item->setText(2, QString::fromLatin1(ur));
    }
    // SortLV counts columns from 1 and ProbSortKind from 0, so both mean the lesson column here.
    // Sorted as text, 10 would come before 2, which is just what the group column does below.
    SortLV(lv.get(), 3, false, ProbSortKind(2), 0);
    EXPECT_EQ(lv->topLevelItem(0)->text(2), "2");
    EXPECT_EQ(lv->topLevelItem(1)->text(2), "9");
    EXPECT_EQ(lv->topLevelItem(2)->text(2), "10");
    SortLV(lv.get(), 2, false, ProbSortKind(1), 0);
    EXPECT_EQ(lv->topLevelItem(0)->text(1), "ИС-10");
    // In the substitution journal column 1 holds the date, 3 the weekday and 4 the group, so its
    // kinds differ from the problem list's.
    EXPECT_EQ(ZamSortKind(1), 2);
    EXPECT_EQ(ZamSortKind(3), 3);
    EXPECT_EQ(ZamSortKind(4), 0);
}
