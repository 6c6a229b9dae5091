// The board's keyboard over the model: cursor and far-corner moves, scrolling at the edges, hot keys.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QTest>

#include "board/boardgrid.h"
#include "board/boardkeys.h"
#include "board/boardmodel.h"
#include "data/globals.h"
#include "override.h"
#include "testutil.h"

using namespace board;

namespace {

// Three columns of four rows with three subgroup lines: column 1 shows its lines (but row 2 a single
// label), columns 0 and 2 show single labels on line 0.
class BoardKeys : public ::testing::Test {
protected:
    // Three subgroups, their lines shown without the subgroup marks.
    testutil::Override<int> kolPgr_{KolPgr, 3};
    testutil::Override<bool> showPodch_{ShowPodch, false};
    // Lays the board out by hand, without a database or a shown grid. The operations and callbacks
    // are lambdas that record their calls, so a test reads from log and status what a key set off.
    void SetUp() override {
        m.vkd = m.vkg = 3;
        m.UrVid = 4;
        m.LinesCreated = 3;
        m.SkipVertChange = true;
        // The large step, 6, is bigger than the whole range of 0 to 5, so one page key reaches an
        // end from anywhere: from 2, page up gives 0 and page down is held at 5 instead of
        // reaching 8.
        m.barMax = 5;
        m.barLarge = 6;
        m.vertMin = 1;
        m.vertMax = 5;
        for (int c = 0; c < 3; ++c)
            for (int r = 0; r < 4; ++r)
                for (int l = 0; l < 3; ++l) m.cell(c, r, l).visible = l == 0 || (c == 1 && r != 2);
        m.status = [this](const QString& s) { status = s; };
        m.showCounts = [this](BoardModel&) { log += QStringLiteral("counts "); };
        // Each recorded word ends with a space, so several calls in a row stay readable and a
        // comparison of the whole string checks both their order and that nothing else was called.
        ops.Otmn = [this] { log += QStringLiteral("Otmn "); };
        ops.zapr = [this] { log += QStringLiteral("zapr "); };
        ops.voss = [this] { log += QStringLiteral("voss "); };
        ops.Jurnal = [this] { log += QStringLiteral("Jurnal "); };
        ops.ChAu = [this] { log += QStringLiteral("ChAu "); };
        ops.ChPr = [this] { log += QStringLiteral("ChPr "); };
        ops.occupancy = [this](int kind) { log += QStringLiteral("occupancy%1 ").arg(kind); };
        ops.focusWorkload = [this] { log += QStringLiteral("workload "); };
        ops.focusHeader = [this](int c) { log += QStringLiteral("header%1 ").arg(c); };
    }
    BoardModel m;
    BoardKeyOps ops;
    QString log, status;
};

struct MoveCase {
    const char* name;
    int nv, selEnd, bar, vert;
    int key, shift;
    int wantNv, wantSelEnd, wantBar, wantVert;
};

// A plain arrow moves the cursor and brings the far corner to it, while with Shift only the far
// corner moves and neither scroll value changes. Home and End leave both corners alone: 110 with
// 200 stays as it was and only the bar moves.
TEST_F(BoardKeys, CursorAndFarCornerMoves) {
    const MoveCase cases[] = {
        {"left onto the last subgroup line", 200, 200, 2, 1, 37, 0, 102, 102, 2, 1},
        {"left onto a single label", 100, 100, 2, 1, 37, 0, 0, 0, 2, 1},
        {"left on a line", 102, 102, 2, 1, 37, 0, 101, 101, 2, 1},
        {"left in the first column scrolls", 0, 0, 2, 1, 37, 0, 0, 0, 1, 1},
        {"left in the first column at 0", 0, 210, 0, 1, 37, 0, 0, 0, 0, 1},
        {"right skips hidden lines", 0, 0, 2, 1, 39, 0, 100, 100, 2, 1},
        {"right on a line", 100, 100, 2, 1, 39, 0, 101, 101, 2, 1},
        {"right from the last line", 102, 102, 2, 1, 39, 0, 200, 200, 2, 1},
        {"right from a single row of a split column", 120, 120, 2, 1, 39, 0, 220, 220, 2, 1},
        {"right in the last column scrolls", 210, 210, 2, 1, 39, 0, 210, 210, 3, 1},
        {"right in the last column at the maximum", 210, 210, 5, 1, 39, 0, 210, 210, 5, 1},
        {"up on row 0 shows the previous lesson", 101, 101, 2, 3, 38, 0, 101, 101, 2, 2},
        {"up on row 0 at the minimum", 101, 101, 2, 1, 38, 0, 101, 101, 2, 1},
        {"down onto a single label", 112, 112, 2, 1, 40, 0, 120, 120, 2, 1},
        {"down on the last row", 230, 230, 2, 4, 40, 0, 230, 230, 2, 5},
        {"down on the last row at the maximum", 230, 230, 2, 5, 40, 0, 230, 230, 2, 5},
        {"page up", 110, 110, 2, 1, 33, 0, 110, 110, 0, 1},
        {"page down stops at the maximum", 110, 110, 2, 1, 34, 0, 110, 110, 5, 1},
        {"home", 110, 200, 4, 1, 36, 0, 110, 200, 0, 1},
        {"end", 110, 200, 1, 1, 35, 0, 110, 200, 5, 1},
        {"shift right from the last line", 0, 102, 2, 1, 39, 1, 0, 200, 2, 1},
        {"shift right on a single label of the last column", 0, 210, 2, 1, 39, 1, 0, 210, 2, 1},
        {"shift right with ctrl", 0, 0, 2, 1, 39, 3, 0, 100, 2, 1},
        {"shift left onto the last line", 0, 210, 2, 1, 37, 1, 0, 112, 2, 1},
        {"shift left in the first column", 10, 0, 2, 1, 37, 1, 10, 0, 2, 1},
        {"shift down onto a single label", 0, 112, 2, 1, 40, 1, 0, 120, 2, 1},
        {"shift up on row 0 does not scroll", 0, 101, 2, 3, 38, 1, 0, 101, 2, 3},
        {"numeric keypad 1 is no occupancy key", 101, 210, 2, 1, 97, 0, 101, 210, 2, 1},
        {"shift right onto a shown line", 0, 100, 2, 1, 39, 1, 0, 101, 2, 1},
        {"shift left on a line", 0, 101, 2, 1, 37, 1, 0, 100, 2, 1},
        {"shift left onto a single label", 0, 220, 2, 1, 37, 1, 0, 120, 2, 1},
        {"shift up", 0, 110, 2, 1, 38, 1, 0, 100, 2, 1},
        {"shift down on the last row", 0, 230, 2, 1, 40, 1, 0, 230, 2, 1},
        {"shift with a letter keeps the far corner", 0, 110, 2, 1, 65, 1, 0, 110, 2, 1},
    };
    // One model serves all the rows, so both corners and both scroll values are set anew before
    // each key; otherwise a row would start from where the last one ended.
    for (const MoveCase& c : cases) {
        SCOPED_TRACE(c.name);
        m.nv = c.nv;
        m.SelEnd = c.selEnd;
        m.barValue = c.bar;
        m.vertValue = c.vert;
        BoardKeyDown(m, c.key, c.shift, ops);
        EXPECT_EQ(m.nv, c.wantNv);
        EXPECT_EQ(m.SelEnd, c.wantSelEnd);
        EXPECT_EQ(m.barValue, c.wantBar);
        EXPECT_EQ(m.vertValue, c.wantVert);
        EXPECT_TRUE(m.cell(m.nv).CellSel);
        EXPECT_TRUE(m.cell(m.SelEnd).CellSel);
    }
}

// The log is compared whole, so a missing or additional call fails too: Enter with Ctrl is
// followed by the counts, Enter with Shift and Ctrl runs ChAu and then ChPr without them.
TEST_F(BoardKeys, HotKeysCallTheirOperations) {
    struct HotCase {
        int key, shift;
        const char* want;
    };
    const HotCase cases[] = {
        {46, 0, "Otmn "},
        {45, 0, "zapr "},
        {119, 0, "voss "},
        {120, 0, "Jurnal "},
        {13, 0, "workload "},
        {13, 1, "ChAu "},
        {13, 2, "ChPr counts "},
        {13, 3, "ChAu ChPr "},
        {49, 0, "occupancy0 "},
        {52, 0, "occupancy3 "},
        {27, 0, "counts header1 "},
        {27, 2, "counts "},
        {65, 0, "counts "},
        {16, 0, ""},
        {17, 2, ""},
        {18, 4, ""},
    };
    for (const HotCase& c : cases) {
        SCOPED_TRACE(c.key * 10 + c.shift);
        log.clear();
        // The cursor stands in column 1, which is why Escape is expected to name header1. The add
        // mode is switched on before every key, so that a key which drops it can be seen to do so.
        m.nv = m.SelEnd = 101;
        m.SelAdd = true;
        BoardKeyDown(m, c.key, c.shift, ops);
        EXPECT_EQ(log, QString::fromUtf8(c.want));
        // A modifier pressed alone leaves even the add mode alone.
        EXPECT_EQ(m.SelAdd, c.key == 16 || c.key == 17 || c.key == 18 || (c.shift & kCtrlBit) != 0);
    }
}

// A board whose operations and panels are not wired (no workload list, no strip) takes their keys as keys that do
// nothing: no error is passed over, and the cursor keys still move.
TEST(BareBoardKeys, KeysOfOperationsNotWiredDoNothingAndLeaveNoError) {
    // The log file is read back from this directory at the end, so it has to exist before the
    // first key is pressed.
    testutil::TempAppDir dir;
    BoardModel m;
    m.vkd = m.vkg = 2;
    m.UrVid = 4;
    m.nv = m.SelEnd = 110;
    const BoardKeyOps none;
    for (const auto& [key, shift] : std::initializer_list<std::pair<int, int>>{
             {46, 0}, {45, 0}, {119, 0}, {120, 0}, {13, 0}, {13, 1}, {13, 2}, {49, 0}, {27, 0}})
        BoardKeyDown(m, key, shift, none);
    EXPECT_EQ(m.nv, 110);
    BoardKeyDown(m, 38, 0, none);
    EXPECT_EQ(m.nv, 100);
    // Row 0 of column 1 is cell 100, where the key Up has just put the cursor; the call has to get
    // through without a timer callback being set on the model.
    SelectColumnTop(m, 1);
    EXPECT_EQ(m.nv, 100);
    const QByteArray log = testutil::readFile(dir.file(QStringLiteral("logger")));
    // Only the phrase of a passed-over error is looked for, so other lines in the log do not
    // disturb the test.
    EXPECT_FALSE(QString::fromUtf8(log).contains(QStringLiteral("Пропущена ошибка"))) << log.toStdString();
}

// An nv of -1 stands for no cursor. The far corner and the bar get values other than zero, so that
// a key that moved or cleared them would show.
TEST_F(BoardKeys, NoCursorIgnoresEveryKey) {
    m.nv = -1;
    m.SelEnd = 5;
    m.barValue = 2;
    for (int key : {37, 39, 34, 46, 13}) BoardKeyDown(m, key, 0, ops);
    EXPECT_EQ(m.nv, -1);
    EXPECT_EQ(m.SelEnd, 5);
    EXPECT_EQ(m.barValue, 2);
    EXPECT_TRUE(log.isEmpty());
}

// Left in column 0 with the bar at 0 has nowhere to go, yet the flag must be set: it follows the
// key and not an actual change of the bar.
TEST_F(BoardKeys, ScrollKeysSetTheKeyboardScrollFlag) {
    m.nv = m.SelEnd = 0;
    m.barValue = 0;
    BoardKeyDown(m, 37, 0, ops);  // even at 0
    EXPECT_TRUE(m.KeyScroll);
}

TEST_F(BoardKeys, SelectAllTakesEveryShownLineOfEveryColumn) {
    m.nv = 110;
    m.SelAdd = true;
    m.Метка4_Click();
    EXPECT_EQ(m.nv, 0);
    EXPECT_EQ(m.SelEnd, 232);
    EXPECT_EQ(status, QStringLiteral("Выделено ячеек: 18"));
}

TEST_F(BoardKeys, GridKeysMoveTheCursor) {
    BoardGrid g(m);
    g.keyOps = ops;
    m.nv = m.SelEnd = 200;
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QCoreApplication::sendEvent(&g, &left);
    EXPECT_EQ(m.nv, 102);
    // Shift with Down goes on from the far corner that Left has just put on 102: one row further
    // on the same line is 112.
    QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
    QCoreApplication::sendEvent(&g, &shiftDown);
    EXPECT_EQ(m.SelEnd, 112);
    log.clear();
    QKeyEvent ctrlEnter(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    QCoreApplication::sendEvent(&g, &ctrlEnter);
    EXPECT_EQ(log, QStringLiteral("ChPr counts "));
    log.clear();
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QCoreApplication::sendEvent(&g, &f8);
    EXPECT_EQ(log, QStringLiteral("voss "));
}

// Two cells are marked and OneCell is off beforehand, so the test sees that the former selection
// is cleared and not merely added to. The load timer must be restarted exactly once.
TEST_F(BoardKeys, EnterInAColumnDateSelectsItsTopCellAlone) {
    m.nv = m.SelEnd = 210;
    m.cell(210).CellSel = m.cell(111).CellSel = true;
    m.OneCell = false;
    int restarts = 0;
    m.restartNagrTimer = [&] { ++restarts; };
    SelectColumnTop(m, 1);
    EXPECT_EQ(m.nv, 100);
    EXPECT_EQ(m.SelEnd, 100);
    EXPECT_EQ(m.MarkedCells(), 1);
    EXPECT_TRUE(m.cell(100).CellSel);
    EXPECT_TRUE(m.OneCell);
    EXPECT_EQ(restarts, 1);
}

// The grid shown, each key typed on it: the key reaches the operation or the move it stands for, the keypad's
// digits and the keys the board does not know only reselect, and a modifier alone does nothing.
TEST_F(BoardKeys, EachKeyTypedOnTheGridReachesWhatItStandsFor) {
    BoardGrid g(m);
    g.keyOps = ops;
    g.resize(400, 300);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* log;
        int nv, bar;  // after the key, from cell 110 and bar 2
    };
    const Case cases[] = {
        {Qt::Key_1, Qt::NoModifier, "occupancy0 ", 110, 2},
        {Qt::Key_4, Qt::NoModifier, "occupancy3 ", 110, 2},
        {Qt::Key_1, Qt::KeypadModifier, "counts ", 110, 2},
        {Qt::Key_A, Qt::NoModifier, "counts ", 110, 2},
        {Qt::Key_Space, Qt::NoModifier, "counts ", 110, 2},
        {Qt::Key_F9, Qt::NoModifier, "Jurnal ", 110, 2},
        {Qt::Key_Insert, Qt::NoModifier, "zapr ", 110, 2},
        {Qt::Key_Delete, Qt::NoModifier, "Otmn ", 110, 2},
        {Qt::Key_Enter, Qt::KeypadModifier, "workload ", 110, 2},
        {Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier, "ChAu ", 110, 2},
        {Qt::Key_Escape, Qt::NoModifier, "counts header1 ", 110, 2},
        {Qt::Key_Shift, Qt::ShiftModifier, "", 110, 2},
        {Qt::Key_Control, Qt::ControlModifier, "", 110, 2},
        {Qt::Key_Alt, Qt::AltModifier, "", 110, 2},
        {Qt::Key_Up, Qt::NoModifier, "counts ", 100, 2},
        {Qt::Key_Right, Qt::NoModifier, "counts ", 111, 2},
        {Qt::Key_PageUp, Qt::NoModifier, "counts ", 110, 0},
        {Qt::Key_PageDown, Qt::NoModifier, "counts ", 110, 5},
        {Qt::Key_Home, Qt::NoModifier, "counts ", 110, 0},
        {Qt::Key_End, Qt::NoModifier, "counts ", 110, 5},
    };
    for (const Case& c : cases) {
        // The modifiers belong to the trace text, because the digit 1 occurs twice, once from the
        // main keys and once from the keypad, with different results.
        SCOPED_TRACE(QKeySequence(c.key).toString().toStdString() + " " + std::to_string(c.mods.toInt()));
        m.nv = m.SelEnd = 110;
        m.barValue = 2;
        log.clear();
        QTest::keyClick(&g, c.key, c.mods);
        EXPECT_EQ(log, QString::fromUtf8(c.log));
        EXPECT_EQ(m.nv, c.nv);
        EXPECT_EQ(m.barValue, c.bar);
    }
}

}  // namespace
