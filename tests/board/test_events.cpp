// Mouse selection, drag-over and drops on the painted grid, without a database.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>

#include "board/boardgrid.h"
#include "board/boardmodel.h"
#include "board/fillcolumn.h"
#include "data/globals.h"
#include "override.h"

using namespace board;

namespace {

void mouse(QWidget* w, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
           Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, mods);
    QCoreApplication::sendEvent(w, &e);
}

class GridEvents : public ::testing::Test {
protected:
    // Three subgroups, their lines shown without the subgroup marks.
    testutil::Override<int> kolPgr_{KolPgr, 3};
    testutil::Override<bool> showPodch_{ShowPodch, false};
    void SetUp() override {
        m.vkd = m.vkg = 2;
        m.UrVid = 4;
        m.LinesCreated = 3;
        LayoutInput in;
        in.W = 12000;
        in.H = 8000;
        in.vkg = 2;
        in.KolPgr = 3;
        m.layout = ComputeLayout(in);
        // Every row split into its three subgroup lines.
        for (int c = 0; c < 2; ++c)
            for (int r = 0; r < 4; ++r)
                for (int l = 0; l < 3; ++l) m.cell(c, r, l).visible = true;
        m.showCounts = [this](BoardModel&) { ++counts; };
        g = std::make_unique<BoardGrid>(m);
        g->resize(900, 500);
    }
    // The application routes drag events only during a real drag; the widget's own handler is called here.
    void drag(QEvent* e) { static_cast<QObject*>(g.get())->event(e); }
    int selected() const {
        int n = 0;
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 100; ++i) n += m.cell(c * 100 + i).CellSel ? 1 : 0;
        return n;
    }

    BoardModel m;
    std::unique_ptr<BoardGrid> g;
    int counts = 0;
};

TEST_F(GridEvents, RowHeadSelectsEveryLineOfTheRowInEveryColumn) {
    mouse(g.get(), QEvent::MouseButtonPress, QPoint(Px(150), g->cellRect(10).center().y()), Qt::LeftButton);
    EXPECT_EQ(selected(), 6);
    for (int idx : {10, 11, 12, 110, 111, 112}) EXPECT_TRUE(m.cell(idx).CellSel) << idx;
}

TEST_F(GridEvents, CtrlAddsARectangleAndTheStripFollowsTheDrag) {
    mouse(g.get(), QEvent::MouseButtonPress, g->cellRect(0).center(), Qt::LeftButton);
    mouse(g.get(), QEvent::MouseMove, g->cellRect(11).center(), Qt::LeftButton);
    mouse(g.get(), QEvent::MouseButtonRelease, g->cellRect(11).center(), Qt::LeftButton);
    EXPECT_EQ(selected(), 4);  // rows 0-1, lines 0-1 of column 0
    EXPECT_EQ(counts, 1);
    mouse(g.get(), QEvent::MouseButtonPress, g->cellRect(130).center(), Qt::LeftButton, Qt::ControlModifier);
    mouse(g.get(), QEvent::MouseMove, g->cellRect(131).center(), Qt::LeftButton, Qt::ControlModifier);
    EXPECT_EQ(selected(), 6);
    for (int idx : {0, 1, 10, 11, 130, 131}) EXPECT_TRUE(m.cell(idx).CellSel) << idx;
    mouse(g.get(), QEvent::MouseButtonPress, g->cellRect(20).center(), Qt::LeftButton);
    EXPECT_EQ(selected(), 1);
}

TEST_F(GridEvents, ADraggedLessonLightsOnlyCellsItMayLandOn) {
    m.cell(0).CellColor = kEmptyCell;
    m.cell(10).CellColor = kLessonCell;
    m.cell(10).CellKey[5] = 5;
    m.cell(20).CellColor = kBanned;
    m.cell(30).CellColor = kMainSlot;
    m.cell(130).CellColor = kMainSlot;
    m.cell(130).CellKey[5] = 6;  // a current lesson over a main one
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 100; ++i) m.cell(c * 100 + i).CellSel = false;
    QMimeData data;
    data.setData(QString::fromLatin1(kMimeLesson), QByteArray("5"));
    struct Case {
        int cell, lit;
    } cases[] = {{0, 0}, {10, -1}, {20, -1}, {30, 30}, {130, -1}};
    for (const Case& c : cases) {
        QDragMoveEvent e(g->cellRect(c.cell).center(), Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        drag(&e);
        EXPECT_EQ(g->dropTarget(), c.lit) << c.cell;
    }
    // A selected cell is a target too, unless it is banned without a lesson.
    m.cell(10).CellSel = m.cell(20).CellSel = true;
    EXPECT_TRUE(AcceptsDrop(m, 10));
    EXPECT_FALSE(AcceptsDrop(m, 20));
    // Something that is neither a lesson nor a workload row lights nothing.
    QMimeData text;
    text.setText(QStringLiteral("x"));
    QDragMoveEvent other(g->cellRect(0).center(), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    drag(&other);
    EXPECT_FALSE(other.isAccepted());
}

// A lesson or a workload row dropped on a cell goes to the lesson operations, on a column's object chooser (the
// day view's heads only) to the chooser; anything else is refused where it enters and lands nowhere. Every drop
// settles the selection, and a grid without the operations takes drops quietly.
TEST_F(GridEvents, DropsLandOnTheirCellOrChooserAndOtherDataNowhere) {
    QMimeData lesson, workload, text;
    lesson.setData(QString::fromLatin1(kMimeLesson), QByteArray("5"));
    workload.setData(QString::fromLatin1(kMimeWorkload), QByteArray("7"));
    text.setText(QStringLiteral("x"));
    QStringList landed;
    int changes = 0;
    g->dropped = [&](int index, const QMimeData* d) {
        landed << QStringLiteral("cell %1 %2").arg(index).arg(QString::fromLatin1(d->data(d->formats().first())));
    };
    g->chooserDropped = [&](int c) { landed << QStringLiteral("chooser %1").arg(c); };
    g->selectionChanged = [&] { ++changes; };
    const QRect head = g->frameRect(1);
    const QPoint chooser(head.left() + Px(405) + 10, head.top() + 5);
    ASSERT_EQ(g->hitTest(chooser).kind, GridHit::Head);
    struct Case {
        const char* name;
        bool periodView;
        QPoint at;
        QMimeData* data;
        bool entered;
        const char* landed;  // empty: nowhere
    };
    const Case cases[] = {
        {"a lesson on a cell", false, g->cellRect(110).center(), &lesson, true, "cell 110 5"},
        {"a workload row on a cell", true, g->cellRect(20).center(), &workload, true, "cell 20 7"},
        {"a lesson on a day view's chooser", false, chooser, &lesson, true, "chooser 1"},
        {"a lesson on a period view's head", true, chooser, &lesson, true, ""},
        {"text on a cell", false, g->cellRect(110).center(), &text, false, ""},
        {"text on a chooser", false, chooser, &text, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.periodView = c.periodView;
        landed.clear();
        counts = changes = 0;
        QDragEnterEvent enter(c.at, Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        drag(&enter);
        EXPECT_EQ(enter.isAccepted(), c.entered);
        QDropEvent drop(QPointF(c.at), Qt::CopyAction, c.data, Qt::LeftButton, Qt::NoModifier);
        drag(&drop);
        EXPECT_EQ(landed.join(u';'), QString::fromUtf8(c.landed));
        EXPECT_EQ(counts, 1);
        EXPECT_EQ(changes, 1);
    }
    g->dropped = nullptr;
    g->chooserDropped = nullptr;
    g->selectionChanged = nullptr;
    m.periodView = false;
    for (const QPoint& at : {g->cellRect(110).center(), chooser}) {
        QDropEvent drop(QPointF(at), Qt::CopyAction, &lesson, Qt::LeftButton, Qt::NoModifier);
        drag(&drop);
    }
    EXPECT_TRUE(landed.isEmpty());
}

TEST_F(GridEvents, KindLetterClicksTurnTheKind) {
    m.objectSource = [](int kind) {
        QList<BoardObject> list;
        for (int i = 1; i <= 3; ++i) list << BoardObject{kind * 10 + i, QString::number(i), QString::number(i)};
        return list;
    };
    m.periodView = false;
    m.column(0).kindTag = QStringLiteral("0");
    m.nv = m.SelEnd = 0;
    m.SelectCells(0, 0);
    // A lesson of teacher 2, group 12 and classroom 23; the stand-in fill of the column clears it.
    auto lesson = [&] { m.cell(0).CellKey = {7, 2, 12, 23, 1, 9}; };
    const QPoint letter = g->frameRect(0).topLeft() + QPoint(Px(200), Px(150));
    mouse(g.get(), QEvent::MouseButtonPress, letter, Qt::LeftButton);  // no hook: the grid only reports
    struct Case {
        QString from;
        bool left;
        QString to;
        int entry;
    } cases[] = {{"0", true, "1", 1},  {"1", true, "2", 2},  {"2", true, "0", 1},
                 {"0", false, "2", 2}, {"-1", true, "0", 1}, {"-1", false, "2", 2}};
    for (const Case& c : cases) {
        m.column(0).kindTag = c.from;
        lesson();
        m.Метка2_MouseDown(0, c.left);
        EXPECT_EQ(m.column(0).kindTag, c.to) << c.from.toStdString();
        EXPECT_EQ(m.column(0).listIndex, c.entry) << c.from.toStdString();
    }
    EXPECT_EQ(m.column(0).headCaption, KindLetter(2));
    // Another column than the selected cell's starts at its first object.
    m.column(1).kindTag = QStringLiteral("0");
    m.Метка2_MouseDown(1, true);
    EXPECT_EQ(m.column(1).listIndex, 0);
    // In the period view only the holder's letter turns, and every column follows it.
    m.periodView = true;
    m.column(0).kindTag = QStringLiteral("0");
    m.Метка2_MouseDown(0, true);
    EXPECT_EQ(m.column(0).kindTag, QStringLiteral("0"));
    m.column(kHolder).kindTag = QStringLiteral("0");
    lesson();
    m.Метка2_MouseDown(kHolder, true);
    EXPECT_EQ(m.column(0).kindTag, QStringLiteral("1"));
    EXPECT_EQ(m.column(1).kindTag, QStringLiteral("1"));
    EXPECT_EQ(m.column(kHolder).listIndex, 1);
}

TEST(GridPaint, StoredColoursAsPainted) {
    QPalette pal;
    pal.setColor(QPalette::ButtonText, QColor(1, 2, 3));
    pal.setColor(QPalette::Button, QColor(4, 5, 6));
    pal.setColor(QPalette::Base, QColor(7, 8, 9));
    EXPECT_EQ(PaintColor(static_cast<qint32>(0x80000012), pal), QColor(1, 2, 3));  // the text of empty cells
    EXPECT_EQ(PaintColor(static_cast<qint32>(0x8000000F), pal), QColor(4, 5, 6));
    EXPECT_EQ(PaintColor(static_cast<qint32>(0x80000005), pal), QColor(7, 8, 9));
    EXPECT_EQ(PaintColor(16711680, pal), QColor(0, 0, 255));  // 0xBBGGRR: blue
    EXPECT_EQ(PaintColor(2932683, pal), QColor(203, 191, 44));
}

}  // namespace
