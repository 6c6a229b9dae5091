// The occupancy overlay: busy and banned rows of a teacher, group, classroom or classroom type painted into a
// board's columns, what occupies a busy cell in its tool tip, the stream's other parties, the kind chosen from
// the column, and the one-shot kind request.
#include "board/boardmodel.h"
#include "board/fillcolumn.h"
#include "board/occupancy.h"
#include "lessondb.h"
#include "override.h"

using namespace board;
using lessondb::Lesson;
using lessondb::Workload;

namespace {

const QDate kMonday = DayToDate(kCycleStart);

class Occupancy : public lessondb::LessonDb {
    testutil::Override<int> tipZanyatKept_{TipZanyat};  // set by SetUp and the tests

protected:
    void SetUp() override {
        LessonDb::SetUp();
        ivanov = teacher(QStringLiteral("Иванов"));
        petrov = teacher(QStringLiteral("Петров"));
        g1 = group(QStringLiteral("Г1"));
        g2 = group(QStringLiteral("Г2"));
        g3 = group(QStringLiteral("Г3"));
        lecture = roomType(QStringLiteral("Лекционная"));
        r101 = room(QStringLiteral("101"), lecture);
        r102 = room(QStringLiteral("102"), lecture);
        r103 = room(QStringLiteral("103"), lecture);
        physics = subject(QStringLiteral("Физика"));
        InstallContents(m);
        m.status = [this](const QString& t) { status = t; };
        m.vkd = 1;
        m.UrVid = 4;
        m.UrCur = 1;
        m.periodView = false;
        m.mainTimetable = true;
        m.nv = -1;
        TipZanyat = -1;
    }
    // Column c shows the object of the kind on the date.
    void show(int c, int kind, qint32 id, const QDate& date = kMonday) { lessondb::ShowObject(m, c, kind, id, date); }
    qint32 busy(int row, int line = 0, int c = 0) { return m.cell(c, row, line).busyColor; }
    const QString& tip(int row, int line = 0, int c = 0) { return m.cell(c, row, line).toolTip; }

    BoardModel m;
    QString status;
    qint32 ivanov = 0, petrov = 0, g1 = 0, g2 = 0, g3 = 0, lecture = 0, r101 = 0, r102 = 0, r103 = 0, physics = 0;
};

TEST_F(Occupancy, ALessonOutweighsABanInEitherOrderAndABanAloneIsYellow) {
    for (bool banFirst : {false, true}) {
        DB->Execute("DELETE FROM UROKI");
        const Lesson lesson{kMonday, 2, ivanov, g1, 0, r101, physics};
        const Lesson ban{kMonday, 2, ivanov, 0, 0, 0, 0, 0, 1, true};
        if (banFirst) add(ban);
        add(lesson);
        if (!banFirst) add(ban);
        add(Lesson{kMonday, 3, ivanov, 0, 0, 0, 0, 0, 1, true});
        add(Lesson{kMonday, 255, ivanov, 0, 0, 0, 0, 0, 1, true});  // a whole-day ban is not shown
        show(0, 1, g2);
        BusyLookup(m, 0, ivanov, 0, 0, 0);
        EXPECT_EQ(busy(1), 8438015) << banFirst;
        EXPECT_EQ(busy(1, 1), 8438015) << "every line of the row";
        EXPECT_EQ(busy(2), 8454143);
        EXPECT_EQ(busy(0), -1);
        EXPECT_EQ(busy(3), -1);
        EXPECT_EQ(tip(2), QString()) << "a ban adds nothing to the tip";
        EXPECT_EQ(status, QStringLiteral("Занятость преподавателя: Иванов"));
    }
}

TEST_F(Occupancy, TheTipListsWhatOccupiesTheCell) {
    add(Lesson{kMonday, 1, ivanov, g1, 0, r101, physics});
    add(Lesson{kMonday, 2, ivanov, g1, 0, 0, physics});  // no classroom
    show(0, 1, g2);
    BusyCellText(m, 0, 0);
    ShowBusy(m, 0, ivanov, 0, 0);
    EXPECT_EQ(tip(0), QStringLiteral("А: 101, Д: Физика, П: Иванов, Г: Г1, "));
    EXPECT_EQ(tip(3), QString()) << "mode 0 empties every cell of the column";
    BusyCellText(m, 0, 1);
    EXPECT_EQ(tip(0), QStringLiteral("101, Физика, Иванов, Г1"));
    EXPECT_EQ(tip(1), QStringLiteral(", Физика, Иванов, Г1"));
    // Two lessons in one row sharing the classroom list it once.
    DB->Execute("DELETE FROM UROKI");
    add(Lesson{kMonday, 1, ivanov, g1, 0, r101, physics});
    add(Lesson{kMonday, 1, petrov, g2, 0, r101, physics});
    show(0, 1, g2);
    BusyLookup(m, 2, r101, 0, 0, 0);
    EXPECT_EQ(tip(0), QStringLiteral("101, Физика, Иванов, Г1, Петров, Г2"));
    EXPECT_EQ(status, QStringLiteral("Занятость аудитории: 101"));
}

TEST_F(Occupancy, AClassroomTypeIsBusyOnlyWhenEveryRoomIsTaken) {
    // Row 1: three rooms; row 2: two; row 3: one stream of three groups in one room.
    for (qint32 r : {r101, r102, r103}) add(Lesson{kMonday, 1, ivanov, g1, 0, r, physics});
    for (qint32 r : {r101, r102}) add(Lesson{kMonday, 2, ivanov, g1, 0, r, physics});
    for (qint32 g : {g1, g2, g3}) add(Lesson{kMonday, 3, ivanov, g, 0, r101, physics});
    add(Lesson{kMonday, 4, ivanov, g1, 0, r101, physics, 0, 2});  // another version
    for (qint32 r : {r102, r103}) add(Lesson{kMonday, 4, 0, 0, 0, r, 0, 0, 1, true});
    show(0, 0, ivanov);
    BusyLookup(m, 3, lecture, 0, 0, 0);
    EXPECT_EQ(busy(0), 8438015);
    EXPECT_EQ(busy(1), -1);
    EXPECT_EQ(busy(2), -1) << "a stream in one room takes one room";
    EXPECT_EQ(busy(3), -1) << "bans and other versions take no room";
    EXPECT_EQ(status, QStringLiteral("Занятость типа аудиторий: Лекционная"));
    EXPECT_EQ(RoomsOfType(lecture), 3);
    EXPECT_EQ(RoomsTaken(lecture, kMonday, 1), (std::map<int, int>{{1, 3}, {2, 2}, {3, 1}}));
    const qint32 empty = roomType(QStringLiteral("Пустой"));
    ClearBusy(m);
    BusyLookup(m, 3, empty, 0, 0, 0);
    EXPECT_EQ(busy(0), -1) << "a type without rooms is never busy";
}

// A busy lesson number outside the rows shown paints no row; scrolled into view it paints its own row.
TEST_F(Occupancy, ABusyHourOutsideTheShownRowsPaintsNothingUntilScrolledIntoView) {
    for (qint32 r : {r101, r102, r103}) add(Lesson{kMonday, 6, ivanov, g1, 0, r, physics});
    add(Lesson{kMonday, 6, petrov, g2, 0, r101, physics});
    struct Case {
        int urCur;
        std::vector<qint32> rows;
    } cases[] = {{1, {-1, -1, -1, -1, -1, -1}}, {3, {-1, -1, -1, 8438015, -1, -1}}};
    for (const Case& c : cases) {
        for (int kind : {3, 0}) {
            SCOPED_TRACE(testing::Message() << "first lesson " << c.urCur << ", kind " << kind);
            m.UrCur = c.urCur;
            show(0, 1, g3);
            BusyLookup(m, kind, kind == 3 ? lecture : petrov, 0, 0, 0);
            EXPECT_EQ((std::vector<qint32>{busy(0), busy(1), busy(2), busy(3), busy(4), busy(5)}), c.rows);
        }
    }
}

TEST_F(Occupancy, AGroupsSubgroupLeavesItsOtherSubgroupFree) {
    add(Lesson{kMonday, 1, ivanov, g1, 1, r101, physics});
    add(Lesson{kMonday, 2, ivanov, g1, 2, r101, physics});
    add(Lesson{kMonday, 3, ivanov, g1, 0, r101, physics});
    show(0, 0, petrov);
    ShowBusy(m, 1, g1, 0, 2);
    EXPECT_EQ(busy(0), -1);
    EXPECT_EQ(busy(1), 8438015);
    EXPECT_EQ(busy(2), 8438015);
}

TEST_F(Occupancy, TheSquarePaintsTheColumnsOtherPartyAndItsStream) {
    // A stream of three groups taught by Иванов; Г2 and Г3 have lessons of their own.
    const qint32 n1 = add(Workload{ivanov, g1, 0, 0, physics, 72, 4, 0, 0, false, 5});
    add(Workload{ivanov, g2, 0, 0, physics, 72, 4, 0, 0, false, 5});
    add(Workload{0, g3, 0, 0, physics, 72, 4, 0, 0, false, 5});
    add(Lesson{kMonday, 1, ivanov, g1, 0, r101, physics, n1});
    add(Lesson{kMonday, 2, petrov, g2, 0, r102, physics});
    add(Lesson{kMonday, 3, petrov, g3, 0, r103, physics});
    add(Lesson{kMonday, 4, petrov, g1, 0, r103, physics});
    show(0, 0, ivanov);
    m.nv = m.SelEnd = 0;
    int focused = 0, popups = 0;
    PicMouseDown(
        m, 1, [&] { ++focused; }, [&] { ++popups; });
    EXPECT_EQ(focused, 1);
    EXPECT_EQ(popups, 0);
    EXPECT_EQ(TipZanyat, -1);
    // A teacher's column shows the groups: all three of the stream.
    for (int row = 0; row < 4; ++row) EXPECT_EQ(busy(row), 8438015) << row;
    EXPECT_EQ(tip(1), QStringLiteral("102, Физика, Петров, Г2"));
    EXPECT_TRUE(m.cell(0).CellSel) << "the selection collapsed to the cursor";
    // The next selection takes the overlay off; the tips stay until the column is filled again.
    m.SelectCells(0, 0);
    EXPECT_EQ(busy(1), -1);
    EXPECT_EQ(tip(1), QStringLiteral("102, Физика, Петров, Г2"));
    // The teacher of a stream without a teacher on one row: only the teachers set are painted.
    testutil::Override<int> tipZanyatKept(TipZanyat, 0);
    PicMouseDown(m, 1, {}, {});
    EXPECT_EQ(busy(0), 8438015);
    EXPECT_EQ(busy(1), -1);
    m.FillColumn(0);
    EXPECT_EQ(busy(0), -1) << "a fill takes the overlay off";
}

// In the period view the square paints every day shown. From a group's column it shows the teacher's week; asked
// for the group, a subgroup's lesson shows what keeps that subgroup busy: the whole group's lessons and its own.
TEST_F(Occupancy, InThePeriodViewTheSquarePaintsEveryDayAndASubgroupsLessonItsSubgroup) {
    Workload sub{petrov, g2, 0, 0, physics, 72, 4};
    sub.idgg = 1;
    const qint32 n = add(sub);
    add(Lesson{kMonday, 1, petrov, g2, 1, r101, physics, n});
    add(Lesson{kMonday.addDays(1), 2, petrov, g1, 0, r102, physics});
    add(Lesson{kMonday.addDays(2), 3, petrov, g3, 0, r103, physics});
    add(Lesson{kMonday.addDays(1), 3, ivanov, g2, 2, r101, physics});  // the other subgroup
    add(Lesson{kMonday.addDays(2), 4, ivanov, g2, 1, r101, physics});  // the same subgroup
    add(Lesson{kMonday.addDays(1), 4, ivanov, g2, 0, r102, physics});  // the whole group
    m.periodView = true;
    for (int day = 0; day < 3; ++day) show(day, 1, g2, kMonday.addDays(day));
    auto painted = [&] {
        QStringList out;
        for (int c = 0; c < 3; ++c)
            for (int row = 0; row < 4; ++row)
                if (busy(row, 0, c) == 8438015) out << QStringLiteral("%1:%2").arg(c).arg(row + 1);
        return out;
    };
    m.nv = m.SelEnd = 0;
    PicMouseDown(m, 1, {}, {});
    EXPECT_EQ(painted(), (QStringList{"0:1", "1:2", "2:3"}));
    EXPECT_EQ(status, QStringLiteral("Занятость преподавателя: Петров"));
    testutil::Override<int> tipZanyatKept(TipZanyat, 1);
    m.nv = m.SelEnd = 0;
    PicMouseDown(m, 1, {}, {});
    EXPECT_EQ(painted(), (QStringList{"0:1", "1:4", "2:4"}));
    EXPECT_EQ(status, QStringLiteral("Занятость группы: Г2"));
}

TEST_F(Occupancy, TheKindRequestIsOneShot) {
    add(Lesson{kMonday, 1, ivanov, g1, 0, 0, physics});
    show(0, 0, ivanov);
    struct Case {
        const char* what;
        int nv, kind, button;
        bool paints;
    };
    const Case cases[] = {
        {"an empty cell", 10, 2, 1, false},
        {"a lesson without a classroom, by classroom", 0, 2, 1, false},
        {"a lesson without a classroom, by its type", 0, 3, 1, false},
        {"the right button pops the menu up", 0, 0, 2, false},
        {"no cursor", -1, 0, 1, false},
        {"the teacher", 0, 0, 1, true},
        {"a kind the board does not have", 0, 7, 1, false},
    };
    for (const Case& c : cases) {
        ClearBusy(m);
        m.nv = c.nv;
        TipZanyat = c.kind;
        int popups = 0;
        PicMouseDown(m, c.button, {}, [&] { ++popups; });
        EXPECT_EQ(TipZanyat, -1) << c.what;
        EXPECT_EQ(busy(0) == 8438015, c.paints) << c.what;
        EXPECT_EQ(popups, c.button == 2 && c.nv >= 0 ? 1 : 0) << c.what;
    }
}

TEST_F(Occupancy, AnObjectNumberedAboveSixteenBitsIsShownLikeAnyOther) {
    DB->Execute("INSERT INTO SPPREP (IDP, FAMIO, IDK, IDA, IP) VALUES (40000, 'Сорокин', 0, 0, 0)");
    add(Lesson{kMonday, 2, 40000, g1, 0, r101, physics});
    show(0, 1, g1);
    m.nv = m.SelEnd = 10;
    testutil::Override<int> tipZanyatKept(TipZanyat, 0);
    PicMouseDown(m, 1, {}, {});
    EXPECT_EQ(busy(1), 8438015);
    EXPECT_EQ(status, QStringLiteral("Занятость преподавателя: Сорокин"));
}

TEST_F(Occupancy, TheMainTimetableInUseReadsAnEmptyVersionAsTheFirst) {
    add(Lesson{kMonday, 1, ivanov, g1, 0, r101, physics, 0, 1});
    add(Lesson{kMonday, 2, ivanov, g1, 0, r101, physics, 0, 0});  // the current timetable's
    setRasp("VEROS", QVariant());
    show(0, 1, g2);
    ShowBusy(m, 0, ivanov, 0, 0);
    EXPECT_EQ(busy(0), 8438015);
    EXPECT_EQ(busy(1), -1);
    // The current view reads version 0 on its real date.
    m.mainTimetable = false;
    ClearBusy(m);
    m.column(0).date = kMonday;
    ShowBusy(m, 0, ivanov, 0, 0);
    EXPECT_EQ(busy(0), -1);
    EXPECT_EQ(busy(1), 8438015);
}

TEST_F(Occupancy, TheLessonDragCopiesWithCtrlAndMovesWithout) {
    add(Lesson{kMonday, 1, ivanov, g1, 0, r101, physics});
    show(0, 0, ivanov);
    m.nv = 10;  // empty
    EXPECT_FALSE(PicMouseMove(m, true, false));
    m.nv = 0;
    EXPECT_FALSE(PicMouseMove(m, false, false)) << "no button held";
    m.SelAdd = true;
    EXPECT_EQ(PicMouseMove(m, true, true), m.cell(0).CellKey[5]);
    EXPECT_TRUE(m.DragLesson);
    EXPECT_TRUE(m.DragCopy);
    EXPECT_FALSE(m.SelAdd);
    PicMouseMove(m, true, false);
    EXPECT_FALSE(m.DragCopy);
}

}  // namespace
