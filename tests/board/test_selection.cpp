// The board's selection over the model: the range rule of SelectCells, the gestures that feed it, the colours
// of selected cells with and without the keyboard focus, and the column object choosers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>
#include <QTest>

#include "board/boardgrid.h"
#include "board/boardmodel.h"
#include "data/globals.h"
#include "override.h"

using namespace board;

namespace {

QList<int> Marked(const BoardModel& m) {
    QList<int> out;
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 100; ++i)
            if (m.cell(c * 100 + i).CellSel) out << c * 100 + i;
    return out;
}

// Four columns of three rows with three subgroup lines: column 0 shows single labels, column 1 its lines in
// every row, column 2 in rows 0 and 1 (row 2 a single label), column 3 only in row 1.
class Selection : public ::testing::Test {
protected:
    // Three subgroups, their lines shown without the subgroup marks.
    testutil::Override<int> kolPgr_{KolPgr, 3};
    testutil::Override<bool> showPodch_{ShowPodch, false};
    void SetUp() override {
        m.vkd = m.vkg = 4;
        m.UrVid = 3;
        m.LinesCreated = 3;
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 3; ++r)
                for (int l = 0; l < 3; ++l)
                    m.cell(c, r, l).visible = l == 0 || c == 1 || (c == 2 && r != 2) || (c == 3 && r == 1);
        m.status = [this](const QString& s) { status = s; };
        m.restartNagrTimer = [this] { ++restarts; };
    }
    // The layout of a board of four columns, three lessons and three subgroups, for a grid shown on it.
    void layOut() {
        LayoutInput in;
        in.W = 9000;
        in.H = 6000;
        in.vkg = 4;
        in.UrVid = 3;
        in.KolPgr = 3;
        m.layout = ComputeLayout(in);
    }
    void mark(const QList<int>& cells) {
        for (int c = 0; c < 4; ++c)
            for (int i = 0; i < 100; ++i) m.cell(c * 100 + i).CellSel = false;
        for (int idx : cells) m.cell(idx).CellSel = true;
    }
    BoardModel m;
    QString status;
    int restarts = 0;
};

TEST_F(Selection, RangesOfTheCursorAndTheFarCorner) {
    struct Case {
        const char* name;
        int a, b;
        bool add;
        QList<int> before, want;
        int count;
    } cases[] = {
        {"single labels at both ends widen to every line between",
         0,
         220,
         false,
         {},
         {0, 10, 20, 100, 101, 102, 110, 111, 112, 120, 121, 122, 200, 201, 202, 210, 211, 212, 220},
         19},
        {"an end showing its line 1 keeps the last column to line 0",
         0,
         210,
         false,
         {},
         {0, 10, 100, 101, 102, 110, 111, 112, 200, 210},
         10},
        {"runs across columns like text", 101, 210, false, {}, {101, 102, 111, 112, 200, 210}, 6},
        {"a rectangle over columns with and without lines",
         0,
         320,
         false,
         {},
         {0,   10,  20,  100, 101, 102, 110, 111, 112, 120, 121, 122,
          200, 201, 202, 210, 211, 212, 220, 300, 310, 311, 312, 320},
         24},
        {"the same rectangle spanned the other way",
         320,
         0,
         false,
         {},
         {0,   10,  20,  100, 101, 102, 110, 111, 112, 120, 121, 122,
          200, 201, 202, 210, 211, 212, 220, 300, 310, 311, 312, 320},
         24},
        {"one cell clears every other mark", 111, 111, false, {0, 112}, {111}, 1},
        {"one hidden cell selects nothing", 221, 221, false, {0}, {}, 0},
        {"Ctrl adds to the earlier marks", 111, 111, true, {0, 320}, {0, 111, 320}, 3},
        {"a hidden mark outside is kept in add mode but not counted", 111, 111, true, {0, 221}, {0, 111, 221}, 2},
        {"a hidden mark outside is cleared without add mode", 111, 111, false, {221}, {111}, 1},
    };
    for (const Case& c : cases) {
        mark(c.before);
        m.SelAdd = c.add;
        m.SelectCells(c.a, c.b);
        EXPECT_EQ(Marked(m), c.want) << c.name;
        EXPECT_EQ(status, QStringLiteral("Выделено ячеек: %1").arg(c.count)) << c.name;
        EXPECT_EQ(m.OneCell, c.count == 1) << c.name;
    }
}

TEST_F(Selection, AddModeCountsEarlierMarksAlsoWhileTheGridIsWithoutTheFocus) {
    // The marks of another column are painted in the unfocused colour while the workload list has the focus;
    // a Ctrl press on a cell still finds two cells selected, so a one-cell operation does not take the cursor
    // cell alone.
    mark({0});
    m.Комбо2_LostFocus();
    ASSERT_EQ(m.BackColor(0), 12629943);
    m.SelAdd = true;
    m.SelectCells(111, 111);
    EXPECT_EQ(status, QStringLiteral("Выделено ячеек: 2"));
    EXPECT_FALSE(m.OneCell);
}

TEST_F(Selection, LessonNumberColumnFrameAndCornerGestures) {
    struct Case {
        const char* name;
        std::function<void(BoardModel&)> gesture;
        QList<int> before;
        int nv, selEnd;
        QList<int> want;
    } cases[] = {
        {"a lesson number takes every line of every column, the last one too",
         [](BoardModel& b) { b.Метка3_MouseDown(1, false); },
         {20},
         10,
         312,
         {10, 110, 111, 112, 210, 211, 212, 310, 311, 312}},
        {"with Ctrl the row is added",
         [](BoardModel& b) { b.Метка3_MouseDown(1, true); },
         {20},
         10,
         312,
         {10, 20, 110, 111, 112, 210, 211, 212, 310, 311, 312}},
        {"a column's frame takes the column",
         [](BoardModel& b) { b.Рамка1_MouseDown(2, false); },
         {0},
         200,
         222,
         {200, 201, 202, 210, 211, 212, 220}},
        {"the corner label takes every shown cell",
         [](BoardModel& b) { b.Метка4_Click(); },
         {},
         0,
         322,
         {0,   10,  20,  100, 101, 102, 110, 111, 112, 120, 121, 122,
          200, 201, 202, 210, 211, 212, 220, 300, 310, 311, 312, 320}},
    };
    for (const Case& c : cases) {
        mark(c.before);
        m.SelAdd = true;  // the corner label clears it
        restarts = 0;
        c.gesture(m);
        EXPECT_EQ(m.nv, c.nv) << c.name;
        EXPECT_EQ(m.SelEnd, c.selEnd) << c.name;
        EXPECT_EQ(Marked(m), c.want) << c.name;
        EXPECT_EQ(status, QStringLiteral("Выделено ячеек: %1").arg(c.want.size())) << c.name;
        EXPECT_EQ(restarts, 1) << c.name;
    }
}

TEST_F(Selection, SelectedCellsShowTheFocusedColourOnlyWhileTheGridHasTheFocus) {
    layOut();
    m.cell(0).CellColor = 2932683;
    m.SelectCells(110, 110);
    BoardGrid g(m);
    g.resize(600, 300);
    auto shown = [&](int idx) {
        QImage image(g.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::black);
        g.render(&image);
        return image.pixelColor(g.cellRect(idx).center());
    };
    bool boardActive = true;
    m.boardActive = [&] { return boardActive; };
    auto focus = [&](QEvent::Type type, Qt::FocusReason reason) {
        QFocusEvent e(type, reason);
        QCoreApplication::sendEvent(&g, &e);
    };
    const QColor focused(160, 176, 207), unfocused(183, 183, 192);
    struct Case {
        const char* name;
        QEvent::Type type;
        Qt::FocusReason reason;
        bool boardActive;
        qint32 back;
        QColor colour;
    } cases[] = {
        {"the grid gets the focus", QEvent::FocusIn, Qt::TabFocusReason, true, 13611168, focused},
        {"another control of the board takes it", QEvent::FocusOut, Qt::TabFocusReason, true, 12629943, unfocused},
        {"it comes back", QEvent::FocusIn, Qt::MouseFocusReason, true, 13611168, focused},
        {"a window of another kind is active", QEvent::FocusOut, Qt::MouseFocusReason, false, 13611168, focused},
        {"back once more", QEvent::FocusIn, Qt::MouseFocusReason, true, 13611168, focused},
        {"the context menu borrows it", QEvent::FocusOut, Qt::PopupFocusReason, true, 13611168, focused},
    };
    for (const Case& c : cases) {
        boardActive = c.boardActive;
        focus(c.type, c.reason);
        EXPECT_EQ(m.BackColor(110), c.back) << c.name;
        EXPECT_EQ(shown(110), c.colour) << c.name;
        // A cell that is not selected keeps its own colour.
        EXPECT_EQ(shown(0), QColor(203, 191, 44)) << c.name;
    }
}

// The mouse on the shown grid: a left drag across cells moves the far corner, moves onto the same cell or off the
// cells leave it, and the release settles the selection (the strip and the workload list follow) unless it lands
// outside the board; a right button held while moving or released drags nothing.
TEST_F(Selection, ALeftDragAcrossCellsMovesTheFarCornerAndItsReleaseSettlesTheSelection) {
    layOut();
    int counts = 0, changes = 0;
    bool offBoard = false;
    m.showCounts = [&](BoardModel&) { ++counts; };
    BoardGrid g(m);
    g.selectionChanged = [&] { ++changes; };
    g.releasedOff = [&](const QPoint&) { return offBoard; };
    g.resize(600, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    const QPoint start = g.cellRect(0).center(), far = g.cellRect(210).center();
    const QPoint head = g.frameRect(1).topLeft() + QPoint(g.frameRect(1).width() / 2, 2);
    ASSERT_NE(g.hitTest(head).kind, GridHit::Cell);

    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, start);
    ASSERT_EQ(m.nv, 0);
    counts = changes = 0;
    restarts = 0;
    QTest::mouseMove(&g, start + QPoint(2, 1));  // the same cell
    QTest::mouseMove(&g, head);                  // off the cells
    EXPECT_EQ(m.SelEnd, 0);
    EXPECT_EQ(changes, 0);
    QTest::mouseMove(&g, far);
    EXPECT_EQ(m.SelEnd, 210);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Marked(m), (QList<int>{0, 10, 100, 101, 102, 110, 111, 112, 200, 210}));
    EXPECT_EQ(counts, 0) << "the strip waits for the release";
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, far);
    EXPECT_EQ(counts, 1);
    EXPECT_EQ(restarts, 1);
    // A right button neither drags nor settles anything.
    QTest::mousePress(&g, Qt::RightButton, Qt::NoModifier, far);
    counts = restarts = changes = 0;
    QTest::mouseMove(&g, start);
    QTest::mouseRelease(&g, Qt::RightButton, Qt::NoModifier, start);
    EXPECT_EQ(m.nv, 0);
    EXPECT_EQ(m.SelEnd, 210);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(counts, 0);
    // Released outside the board: the selection stays unsettled.
    offBoard = true;
    QTest::mousePress(&g, Qt::LeftButton, Qt::NoModifier, far);
    counts = restarts = 0;
    QTest::mouseRelease(&g, Qt::LeftButton, Qt::NoModifier, far);
    EXPECT_EQ(counts, 0);
    EXPECT_EQ(restarts, 0);
}

// Objects of every kind: kind × 100 + 1 .. kind × 100 + 5 (teachers 1..5).
class Choosers : public ::testing::Test {
protected:
    void SetUp() override {
        m.objectSource = [](int kind) {
            QList<BoardObject> list;
            for (int i = 1; i <= 5; ++i) {
                const QString name = QStringLiteral("%1-%2").arg(kind).arg(i);
                list << BoardObject{kind * 100 + i, name, name};
            }
            return list;
        };
        m.columnFiller = [this](BoardModel&, int c) { fills << c; };
        m.status = [this](const QString& s) { said << s; };
        m.periodView = false;
        m.vkd = m.vkg = 3;
        for (int c = 0; c < 3; ++c) {
            m.column(c).kindTag = QString::number(c);  // a teacher, a group and a classroom column
            m.Cm1_Fill(c, c);
            m.column(c).listIndex = 0;
        }
        m.column(kHolder).kindTag = QStringLiteral("2");
        // Lessons: teacher 3 with group 104; teacher 2 with group 103; teacher 5 in a classroom.
        m.cell(0).CellKey = {7, 3, 104, 201, 1, 9};
        m.cell(100).CellKey = {8, 2, 103, 202, 1, 10};
        m.cell(200).CellKey = {9, 5, 101, 201, 1, 11};
        fills.clear();
    }
    BoardModel m;
    QList<int> fills;
    QStringList said;
};

TEST_F(Choosers, ADropTurnsTheColumnToTheOtherPartyOfTheCursorLesson) {
    struct Case {
        const char* name;
        int nv, target;
        bool period;
        QList<int> changed;
        QString kind;
        int entry;
    } cases[] = {
        {"a teacher's lesson leads to its group", 0, 2, false, {2}, "1", 3},
        {"a group's lesson leads to its teacher", 100, 0, false, {0}, "0", 1},
        {"a classroom's lesson leads to its teacher", 200, 1, false, {1}, "0", 4},
        {"on the top bar every column follows", 0, kHolder, true, {0, 1, 2}, "1", 3},
        {"an empty cursor cell changes nothing", 10, 2, false, {}, "", 0},
        {"no cursor changes nothing", -1, 2, false, {}, "", 0},
    };
    for (const Case& c : cases) {
        SetUp();
        m.periodView = c.period;
        m.nv = c.nv;
        m.Cm1_DragDrop(c.target);
        EXPECT_EQ(fills, c.changed) << c.name;
        for (int col = 0; col < 3; ++col) {
            const bool changed = c.changed.contains(col);
            EXPECT_EQ(m.column(col).kindTag, changed ? c.kind : QString::number(col)) << c.name << " " << col;
            EXPECT_EQ(m.column(col).listIndex, changed ? c.entry : 0) << c.name << " " << col;
        }
        EXPECT_EQ(m.column(kHolder).kindTag, QStringLiteral("2")) << c.name;
    }
    // A partner that the new list does not hold: the column turns but shows nothing and is not refilled.
    SetUp();
    m.cell(0).CellKey[2] = 999;
    m.nv = 0;
    m.Cm1_DragDrop(1);
    EXPECT_EQ(m.column(1).kindTag, QStringLiteral("1"));
    EXPECT_EQ(m.column(1).listIndex, -1);
    EXPECT_TRUE(fills.isEmpty());
}

TEST_F(Choosers, AFocusedChooserShowsItsObjectAndDayHint) {
    m.column(1).objects[0].shown = QStringLiteral(" Б-11 ");
    m.column(1).hint = QStringLiteral("Рекомендуется в день: 2,0 час.");
    m.Cm1_GotFocus(1);
    EXPECT_EQ(said, QStringList{QStringLiteral("Б-11: Рекомендуется в день: 2,0 час.")});
    // Without a hint, without a chosen object, or hidden in the period view: the status bar keeps its text.
    said.clear();
    m.Cm1_GotFocus(0);
    m.column(1).listIndex = -1;
    m.Cm1_GotFocus(1);
    m.column(1).listIndex = 0;
    m.periodView = true;
    m.Cm1_GotFocus(1);
    EXPECT_TRUE(said.isEmpty());
}

}  // namespace
