// The board without a window: layout arithmetic, clamps of the stored state, the two views, scrolling,
// the view options and the date pickers.
#include <gtest/gtest.h>

#include "board/boardmodel.h"
#include "data/globals.h"
#include "override.h"

using namespace board;

namespace {

TEST(BoardLayout, WorkedExampleOfANormalScaleBoard) {
    LayoutInput in;
    in.W = 12000;
    in.H = 8000;
    in.UrVid = 4;
    in.vkg = 6;
    in.vkv = 1;
    in.KolPgr = 2;
    const BoardLayout l = ComputeLayout(in);
    EXPECT_EQ(l.ColW, 1908);
    EXPECT_EQ(l.CellW, 1888);
    EXPECT_EQ(l.SubColW, 954);
    EXPECT_EQ(l.SubCellW, 934);
    EXPECT_DOUBLE_EQ(l.BandH, 2315);
    EXPECT_EQ(l.fit, 3);
    EXPECT_EQ(l.barTop, 2960);
    EXPECT_TRUE(l.panelVisible);
    EXPECT_EQ(l.panelTop, 3215);
    EXPECT_EQ(l.listTop, 4110);
    EXPECT_EQ(l.listHeight, 3935);
    EXPECT_TRUE(l.listVisible);
}

TEST(BoardLayout, BandsAreOnlyLoweredToWhatFits) {
    struct Case {
        double H;
        int vkv, want;
    } cases[] = {{8000, 2, 2}, {8000, 5, 3}, {3000, 2, 1}, {500, 3, 1}, {8000, 1, 1}};
    for (const Case& c : cases) {
        LayoutInput in;
        in.W = 12000;
        in.H = c.H;
        in.vkv = c.vkv;
        EXPECT_EQ(ComputeLayout(in).vkv, c.want) << c.H << " " << c.vkv;
    }
}

TEST(BoardLayout, PanelAndListNeedTheirHeight) {
    LayoutInput in;
    in.W = 12000;
    in.H = 1920 + 1899;  // just below base + 1900
    EXPECT_FALSE(ComputeLayout(in).panelVisible);
    EXPECT_FALSE(ComputeLayout(in).listFits);
    in.InfVid = false;
    in.H = 1920 + 1635;
    EXPECT_TRUE(ComputeLayout(in).listFits);
    in.InfNag = false;
    EXPECT_FALSE(ComputeLayout(in).listVisible);
}

TEST(BoardLayout, LessonColumnsOfTheWorkloadList) {
    const QList<int> w = WorkloadColumnWidths(11900, false, 6, false);
    ASSERT_EQ(w.size(), 37);
    EXPECT_EQ(w[9], 0);  // lesson 0 not allowed
    for (int p = 10; p <= 15; ++p) EXPECT_EQ(w[p], RoundEven(11900 / 15.0 * 4 * 1.4 * 0.8 / 6));
    for (int p = 16; p <= 29; ++p) EXPECT_EQ(w[p], 0);
    EXPECT_EQ(w[1], 1400);  // a narrow teacher column keeps its minimum
    EXPECT_EQ(WorkloadColumnWidths(11900, true, 6, false).size(), 38);
}

TEST(BoardLayout, HalvesRoundToTheEvenNeighbour) {
    EXPECT_EQ(RoundEven(1907.5), 1908);
    EXPECT_EQ(RoundEven(954.5), 954);
}

TEST(BoardState, RowsAreClampedToTheLessonsOfADay) {
    struct Case {
        int kolUr;
        bool nulUr;
        int urVid, urCur;
        int wantKolUr, wantVid, wantCur;
    } cases[] = {
        {8, false, 12, 7, 8, 8, 1}, {8, true, 12, 7, 8, 9, 0},     {25, false, 4, 1, 20, 4, 1},
        {2, false, 2, 0, 4, 4, 1},  {12, false, 12, 1, 12, 10, 1},  // ten rows at most
        {8, false, 4, 9, 8, 4, 5},
    };
    for (const Case& c : cases) {
        int kolUr = c.kolUr, urVid = c.urVid, urCur = c.urCur;
        ClampRows(kolUr, c.nulUr, urVid, urCur);
        EXPECT_EQ(kolUr, c.wantKolUr);
        EXPECT_EQ(urVid, c.wantVid) << c.kolUr << " " << c.urVid;
        EXPECT_EQ(urCur, c.wantCur) << c.kolUr << " " << c.urCur;
    }
}

TEST(BoardState, ACursorOutsideTheCellsBecomesCellZero) {
    EXPECT_EQ(ClampCursor(9999, 6, 4, 2), 0);
    EXPECT_EQ(ClampCursor(-1, 6, 4, 2), 0);
    EXPECT_EQ(ClampCursor(531, 6, 4, 2), 531);
    EXPECT_EQ(ClampCursor(541, 6, 4, 2), 0);  // row 4 is not shown
    EXPECT_EQ(ClampCursor(532, 6, 4, 2), 0);  // line 2 does not exist
}

// A model with a list of objects of every kind and a record of the fills.
class ModelTest : public ::testing::Test {
    // What SetUp and the test set of these is put back as the test found it.
    testutil::Override<int> kolNedKept_{KolNed}, kolUrKept_{KolUr}, kolPgrKept_{KolPgr};
    testutil::Override<bool> nulUrKept_{NulUr};

protected:
    void SetUp() override {
        KolNed = 2;
        KolUr = 8;
        KolPgr = 2;
        NulUr = false;
        m.objectSource = [this](int kind) {
            QList<BoardObject> list;
            for (int i = 0; i < objects; ++i)
                list << BoardObject{kind * 1000 + i + 1, QStringLiteral("o%1").arg(i), QStringLiteral("o%1").arg(i)};
            return list;
        };
        m.weekOf = [](const QDate& d, bool) { return (DateToDay(d) - kCycleStart) / 7 + 1; };
        m.columnFiller = [this, filler = m.columnFiller](BoardModel& b, int c) {
            fills << c;
            filler(b, c);
        };
        m.status = [this](const QString& s) { status = s; };
    }
    // A day view of six columns whose holder shows the teachers, the ninth of them chosen.
    void dayViewOfTeachersFromTheNinth() {
        m.vkg = m.vkd = 6;
        m.column(kHolder).kindTag = QStringLiteral("0");
        m.Cm1_Fill(kHolder, 0);
        m.column(kHolder).listIndex = 8;
        m.column(kHolder).date = QDate(2026, 1, 1);
        m.ShowDay(false);
    }
    void periodBoard(int columns, bool main = true) {
        m.vkg = columns;
        m.vkd = columns;
        for (int c = 6; c < columns; ++c) m.AddColumn(c);
        m.mainTimetable = main;
        m.column(0).kindTag = QStringLiteral("1");
        m.Cm1_Fill(0, 1);
        m.column(0).listIndex = 2;
        m.column(kHolder).date = CycleFirst();
        m.Hrono();
        fills.clear();
    }
    QStringList weekLabels() const {
        QStringList out;
        for (int c = 0; c < m.vkd; ++c) out << m.column(c).headCaption;
        return out;
    }
    BoardModel m;
    int objects = 10;
    QList<int> fills;
    QString status;
};

TEST_F(ModelTest, PeriodViewOfATwoWeekCycleScrolls) {
    periodBoard(7);
    EXPECT_EQ(m.barMax, 7);
    EXPECT_EQ(m.barValue, 0);
    EXPECT_EQ(m.column(kHolder).listIndex, 2);
    EXPECT_EQ(m.column(6).objectKey(), 1003);
    m.Полоса_Change(3);
    EXPECT_EQ(m.column(0).date, QDate(1999, 9, 9));
    EXPECT_EQ(m.column(6).date, QDate(1999, 9, 15));
    EXPECT_EQ(weekLabels(), (QStringList{"1", "1", "1", "1", "2", "2", "2"}));
    EXPECT_EQ(m.column(kHolder).date, QDate(1999, 9, 9));
    EXPECT_EQ(fills.size(), 7);
}

TEST_F(ModelTest, ACycleShorterThanTheBoardStartsOnItsFirstDay) {
    periodBoard(21);
    EXPECT_EQ(m.barMax, 0);
    EXPECT_EQ(m.column(0).date, CycleFirst());
    EXPECT_EQ(m.column(20).date, QDate(1999, 9, 26));
}

TEST_F(ModelTest, CurrentPeriodViewBarRestsInTheMiddle) {
    m.column(kHolder).date = QDate(2026, 3, 2);
    periodBoard(7, false);
    EXPECT_EQ(m.barMax, 56);
    const QDate first = m.column(0).date;
    int shift = 0;
    for (int to : {29, 30, 27, 56, 0}) {
        shift += to - m.barValue;
        m.Полоса_Change(to);
        EXPECT_EQ(m.barValue, 28);
        EXPECT_EQ(m.column(0).date, first.addDays(shift));
    }
}

TEST_F(ModelTest, ScrollingCarriesTheMarksWithTheirDates) {
    periodBoard(7);
    m.SelectCells(310, 310);
    m.Полоса_Change(1);
    EXPECT_TRUE(m.cell(210).CellSel);
    EXPECT_FALSE(m.cell(310).CellSel);
    EXPECT_EQ(m.nv, 210);
    EXPECT_EQ(status, QStringLiteral("Выделено ячеек: 1"));
    // The only mark scrolls off: the cursor goes to the first column.
    m.SelectCells(0, 0);
    m.Полоса_Change(2);
    EXPECT_EQ(m.nv, 0);
    EXPECT_EQ(m.MarkedCells(), 1);
    // To the left, dropping every mark: the last column.
    m.SelectCells(600, 600);
    m.Полоса_Change(1);
    EXPECT_EQ(m.nv, 600);
}

TEST_F(ModelTest, DayViewShowsConsecutiveObjects) {
    dayViewOfTeachersFromTheNinth();
    EXPECT_EQ(m.barMax, 4);
    EXPECT_EQ(m.barValue, 4);
    EXPECT_EQ(m.column(0).listIndex, 4);
    EXPECT_EQ(m.column(5).listIndex, 9);
    EXPECT_EQ(m.column(0).date, QDate(1999, 9, 19));  // held inside the cycle
    m.Полоса_Change(2);
    EXPECT_EQ(m.column(0).listIndex, 2);
    EXPECT_EQ(m.column(5).listIndex, 7);
    // A list shorter than the board: the columns past it show nothing.
    objects = 3;
    m.column(kHolder).kindTag = QStringLiteral("1");
    m.Cm1_Fill(kHolder, 1);
    m.ShowDay(false);
    EXPECT_EQ(m.barMax, 0);
    EXPECT_EQ(m.column(2).listIndex, 2);
    EXPECT_EQ(m.column(3).listIndex, -1);
}

// Scrolling the day view moves each column's object, its kind and its marks along; a column coming in takes the
// holder's kind and the next object. Scrolled by the keys, the marks stay where the keys put them.
TEST_F(ModelTest, DayViewScrollingCarriesEachColumnsKindAndMarks) {
    dayViewOfTeachersFromTheNinth();
    ASSERT_EQ(m.barValue, 4);
    // Column 0 turned to the groups, a cell of column 3 marked.
    m.column(0).kindTag = QStringLiteral("1");
    m.Cm1_Fill(0, 1);
    m.SelectEntry(0, 5);
    m.SelectCells(310, 310);
    m.Полоса_Change(3);
    EXPECT_EQ(m.column(0).kind(), 0) << "the column coming in takes the holder's kind";
    EXPECT_EQ(m.column(0).objectKey(), 4);
    EXPECT_EQ(m.column(1).kind(), 1) << "the group moved one column on";
    EXPECT_EQ(m.column(1).objectKey(), 1006);
    EXPECT_EQ(m.column(5).objectKey(), 9);
    EXPECT_TRUE(m.cell(410).CellSel);
    EXPECT_FALSE(m.cell(310).CellSel);
    EXPECT_EQ(m.nv, 410);
    EXPECT_EQ(status, QStringLiteral("Выделено ячеек: 1"));
    // To the right, the group goes back to column 0 and the object after the last comes in.
    m.Полоса_Change(4);
    EXPECT_EQ(m.column(0).kind(), 1);
    EXPECT_EQ(m.column(0).objectKey(), 1006);
    EXPECT_EQ(m.column(5).kind(), 0);
    EXPECT_EQ(m.column(5).objectKey(), 10);
    EXPECT_TRUE(m.cell(310).CellSel);
    // By the keys: the marks and the cursor stay.
    m.KeyScroll = true;
    m.Полоса_Change(3);
    EXPECT_EQ(m.column(5).objectKey(), 9);
    EXPECT_TRUE(m.cell(310).CellSel);
    EXPECT_EQ(m.nv, 310);
}

TEST_F(ModelTest, DayViewDateIsHeldToTheCycle) {
    m.periodView = false;
    struct Case {
        QDate in, want;
    } cases[] = {{QDate(1999, 9, 1), QDate(1999, 9, 6)},
                 {QDate(1999, 9, 20), QDate(1999, 9, 19)},
                 {QDate(1999, 9, 12), QDate(1999, 9, 12)},
                 {QDate(2026, 5, 5), QDate(1999, 9, 19)}};
    for (const Case& c : cases) {
        m.День_Change(kHolder, c.in);
        EXPECT_EQ(m.column(kHolder).date, c.want) << c.in.toString().toStdString();
        EXPECT_EQ(m.column(3).date, c.want);
    }
}

TEST_F(ModelTest, APeriodDateStaysInsideTheCycle) {
    periodBoard(7);
    m.День_Change(3, QDate(1999, 9, 6));
    EXPECT_EQ(m.column(3).date, QDate(1999, 9, 9));
    EXPECT_EQ(m.column(0).date, QDate(1999, 9, 6));
    EXPECT_EQ(m.barValue, 0);
    m.День_Change(0, QDate(1999, 9, 19));
    EXPECT_EQ(m.column(0).date, QDate(1999, 9, 13));
    EXPECT_EQ(m.barValue, 7);
    // The current timetable: any date, and the bar stays in the middle.
    m.mainTimetable = false;
    m.Hrono();
    m.День_Change(2, QDate(2026, 4, 10));
    EXPECT_EQ(m.column(0).date, QDate(2026, 4, 8));
    EXPECT_EQ(m.barValue, 28);
}

TEST_F(ModelTest, ColumnAndBandButtonsRefuseBeyond84Columns) {
    struct Case {
        int button, vkg, vkv, wantVkg, wantVkv;
    } cases[] = {{1, 12, 7, 12, 7}, {8, 42, 2, 42, 2}, {1, 50, 1, 50, 1}, {8, 6, 10, 6, 10},
                 {1, 6, 1, 7, 1},   {8, 6, 1, 6, 2},   {0, 1, 1, 1, 1},   {7, 6, 1, 6, 1}};
    for (const Case& c : cases) {
        BoardModel b;
        b.objectSource = m.objectSource;
        b.vkg = c.vkg;
        b.vkv = c.vkv;
        b.vkd = c.vkg * c.vkv;
        for (int i = 6; i < b.vkd; ++i) b.AddColumn(i);
        b.Вид_Click(c.button);
        EXPECT_EQ(b.vkg, c.wantVkg) << c.button << " " << c.vkg << "x" << c.vkv;
        EXPECT_EQ(b.vkv, c.wantVkv) << c.button << " " << c.vkg << "x" << c.vkv;
        EXPECT_EQ(b.vkd, b.vkg * b.vkv);
    }
}

TEST_F(ModelTest, DroppedColumnsLoseTheirMarksAndTheCursorComesBack) {
    for (int button : {0, 7}) {
        BoardModel b;
        b.objectSource = m.objectSource;
        b.vkg = 6;
        b.vkv = button == 7 ? 2 : 1;
        b.vkd = b.vkg * b.vkv;
        for (int i = 6; i < b.vkd; ++i) b.AddColumn(i);
        b.Hrono();
        const int last = (b.vkd - 1) * 100 + 20;
        b.nv = b.SelEnd = last;
        b.SelectCells(last, last);
        b.Вид_Click(button);
        EXPECT_EQ(b.nv, (b.vkd - 1) * 100 + 20) << button;
        EXPECT_TRUE(b.cell(b.nv).CellSel);
        EXPECT_FALSE(b.cell(last).CellSel);
        EXPECT_EQ(b.MarkedCells(), 1);
    }
}

// Marks left in the columns that stay keep the cursor where it is, and the status line counts them.
TEST_F(ModelTest, DroppingAColumnKeepsTheOtherMarksAndCountsThem) {
    BoardModel b;
    b.objectSource = m.objectSource;
    QStringList said;
    b.status = [&](const QString& text) { said << text; };
    b.vkg = 6;
    b.vkv = 1;
    b.vkd = 6;
    b.Hrono();
    b.nv = b.SelEnd = 510;
    b.SelectCells(110, 110);
    b.cell(210).CellSel = true;
    b.cell(510).CellSel = true;
    said.clear();
    b.Вид_Click(0);
    EXPECT_EQ(b.vkd, 5);
    EXPECT_EQ(b.MarkedCells(), 2);
    EXPECT_FALSE(b.cell(510).CellSel);
    EXPECT_TRUE(said.contains(QStringLiteral("Выделено ячеек: 2"))) << said.join(u'|').toStdString();
}

TEST_F(ModelTest, RowButtons) {
    m.UrVid = 5;
    m.Hrono();
    m.UrVid = 4;
    m.nv = m.SelEnd = 30;
    m.Вид_Click(5);
    EXPECT_EQ(m.UrVid, 4);
    m.Вид_Click(6);
    EXPECT_EQ(m.UrVid, 5);
    m.nv = m.SelEnd = 40;
    m.Вид_Click(5);
    EXPECT_EQ(m.UrVid, 4);
    EXPECT_EQ(m.nv, 30);
    EXPECT_TRUE(m.cell(30).CellSel);
    m.UrVid = 8;
    m.Вид_Click(6);  // KolUr 8, lesson 0 not allowed
    EXPECT_EQ(m.UrVid, 8);
    NulUr = true;
    m.Вид_Click(6);
    EXPECT_EQ(m.UrVid, 9) << "lesson 0 takes one more row";
    m.Вид_Click(6);
    EXPECT_EQ(m.UrVid, 9);
    // A selection reaching into the row dropped ends on the row above; its start stays.
    m.UrVid = 5;
    m.nv = 10;
    m.SelEnd = 240;
    m.SelectCells(m.nv, m.SelEnd);
    m.Вид_Click(5);
    EXPECT_EQ(m.UrVid, 4);
    EXPECT_EQ(m.nv, 10);
    EXPECT_EQ(m.SelEnd, 230);
    EXPECT_TRUE(m.cell(230).CellSel);
    EXPECT_FALSE(m.cell(240).CellSel);
}

// The kind menu in the period view shows the cursor lesson's object of the kind chosen; one no longer listed gives
// the first object, and a kind with nothing listed leaves the holder without an object.
TEST_F(ModelTest, TheKindMenuInThePeriodViewShowsTheLessonsObjectOrTheFirst) {
    periodBoard(6);
    struct Case {
        const char* what;
        int kind, key, listed, wantIndex;
    } cases[] = {
        {"a listed group", 1, 1004, 10, 3},
        {"a teacher no longer listed", 0, 77, 10, 0},
        {"nothing listed", 2, 2001, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        objects = c.listed;
        m.nv = m.SelEnd = 0;
        m.OneCell = true;
        m.cell(0).CellKey[static_cast<size_t>(c.kind + 1)] = c.key;
        m.УстановитьПГА(c.kind);
        EXPECT_EQ(m.column(kHolder).kind(), c.kind);
        EXPECT_EQ(m.column(kHolder).listIndex, c.wantIndex);
        for (int col = 0; col < m.vkd; ++col) EXPECT_EQ(m.column(col).kind(), c.kind) << col;
    }
}

TEST_F(ModelTest, HolderHintGetsTheFullKey) {
    QList<qint32> hints;
    m.dayHint = [&](BoardModel&, int index, qint32 id, int) {
        if (index == kHolder) hints << id;
    };
    m.objectSource = [](int) { return QList<BoardObject>{{40000, "a", "a"}, {70001, "b", "b"}}; };
    periodBoard(6);
    m.column(kHolder).listIndex = 1;
    hints.clear();
    m.All_Ref();
    EXPECT_EQ(hints, QList<qint32>{70001});
    EXPECT_EQ(fills, (QList<int>{0, 1, 2, 3, 4, 5}));
    // The day view leaves the holder's hint alone.
    m.periodView = false;
    hints.clear();
    m.All_Ref();
    EXPECT_TRUE(hints.isEmpty());
}

TEST_F(ModelTest, ASelectionRunsAcrossColumnsLikeText) {
    m.vkd = 6;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r)
            for (int l = 0; l < 2; ++l) m.cell(c, r, l).visible = true;
    m.SelectCells(211, 410);  // line 1 of column 2 to line 0 of column 4, in row 1
    QList<int> marked;
    for (int c = 0; c < 6; ++c)
        for (int r = 0; r < 4; ++r)
            for (int l = 0; l < 2; ++l)
                if (m.cell(c, r, l).CellSel) marked << CellIndex(c, r, l);
    EXPECT_EQ(marked, (QList<int>{211, 310, 311, 410}));
    EXPECT_FALSE(m.OneCell);
    EXPECT_EQ(status, QStringLiteral("Выделено ячеек: 4"));
    // A single cell on line 0 whose line 1 is hidden: that cell alone.
    m.cell(1, 0, 1).visible = false;
    m.SelectCells(100, 100);
    EXPECT_EQ(m.MarkedCells(), 1);
    EXPECT_TRUE(m.OneCell);
}

TEST_F(ModelTest, LinesOfMoreSubgroupsAreCreatedOnce) {
    m.vkd = 8;
    m.CreateLines(3);
    EXPECT_EQ(m.LinesCreated, 3);
    EXPECT_TRUE(m.cell(7, 9, 2).visible);
    m.cell(7, 9, 2).visible = false;
    m.CreateLines(3);
    EXPECT_FALSE(m.cell(7, 9, 2).visible);
    m.CreateLines(14);  // held at ten lines
    EXPECT_EQ(m.LinesCreated, 10);
}

TEST_F(ModelTest, VerticalBarRenumbersTheRows) {
    m.SkipVertChange = true;
    m.Верт_Change(5);
    EXPECT_EQ(m.UrCur, 5);
    EXPECT_EQ(m.rowNumbers[3], 8);
    EXPECT_TRUE(fills.isEmpty());
    m.SkipVertChange = false;
    m.Верт_Change(4);
    EXPECT_EQ(fills.size(), 6);
}

}  // namespace
