// The information strip under the board follows the selection on the sample, as a user moves it: the scroll bar's
// arrows, its trough and the wheel over it, the scroll keys (Home, End, Page Up, Page Down, Right past the last
// column), the lesson-row arrows, a lesson number and a refill. After each move the strip says what a fresh
// reading of the cursor's cell says, and the commands (Ctrl+Enter, Delete) act on the cell the strip describes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>
#include <functional>

#include "board/boardgrid.h"
#include "board/fillcolumn.h"
#include "board/frmDocument.h"
#include "board/infostrip.h"
#include "boardinmain.h"
#include "current/undo.h"
#include "data/globals.h"
#include "override.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "sampledb.h"
#include "shell/frmMain.h"
#include "shell/frmSplash.h"

using namespace board;

namespace {

// The strip's labels that describe the cell: the lesson's lines, the main timetable's lesson behind it, the notice of
// a lesson beyond the norm and the bans.
const int kCellLabels[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 26, 27, 28, 29, 30};

class PanelFollows : public BoardInMainWindow {
protected:
    void toolButton(const char* key) {
        for (QAction* a : board_->Toolbar1->actions())
            if (a->objectName() == QLatin1String(key)) {
                QWidget* w = board_->Toolbar1->widgetForAction(a);
                ASSERT_NE(w, nullptr) << key;
                QTest::mouseClick(w, Qt::LeftButton);
                settle();
                return;
            }
        FAIL() << key;
    }
    void click(int index) {
        QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier, board_->grid->cellRect(index).center());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) { QTest::keyClick(grid(), k, mods); }
    // The horizontal bar's right or left arrow, or its trough beside the handle.
    void barArrow(bool right) {
        QScrollBar* bar = board_->Полоса;
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, QPoint(right ? bar->width() - 4 : 4, bar->height() / 2));
    }
    void wheelOverBar(bool forward) {
        QScrollBar* bar = board_->Полоса;
        const QPointF at(bar->width() / 2.0, bar->height() / 2.0);
        QWheelEvent e(at, bar->mapToGlobal(at), QPoint(), QPoint(0, forward ? -120 : 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &e);
    }
    // The shown cells holding a lesson.
    std::vector<int> lessons() const {
        std::vector<int> out;
        for (int c = 0; c < model().vkd; ++c)
            for (int row = 0; row < model().UrVid; ++row) {
                const int idx = CellIndex(c, row, 0);
                if (model().cell(idx).visible && model().cell(idx).CellKey[5] > 0 &&
                    board_->grid->cellRect(idx).isValid())
                    out.push_back(idx);
            }
        return out;
    }
    // What the strip shows of the cell, label by label.
    QStringList shownStrip() const {
        QStringList out;
        for (int i : kCellLabels) out << board_->strip->Label1(i)->text();
        return out;
    }
    // What a fresh reading of the cursor's cell gives.
    QStringList freshStrip() const {
        BoardModel copy = board_->model;
        ShowCounts(copy);
        QStringList out;
        for (int i : kCellLabels) out << copy.strip.caption[size_t(i)];
        return out;
    }
    // The strip after a move describes the cell at the cursor.
    void expectStripFollows(const QString& move) {
        settle();
        EXPECT_EQ(shownStrip(), freshStrip())
            << move.toStdString() << ": the strip under the board does not describe the cell at the cursor "
            << model().nv;
    }
};

// The user's way: a lesson of the current timetable clicked, then the bar's right arrow six times, which takes the
// lesson's mark off the board; Ctrl+Enter then speaks of the cell the strip shows.
TEST_F(PanelFollows, TheScrollArrowsMoveTheStripWithTheCursor) {
    toolButton("keyCur");
    if (!model().periodView) toolButton("keyHrono");
    ASSERT_FALSE(model().mainTimetable);
    ASSERT_TRUE(model().periodView);
    const std::vector<int> shown = lessons();
    ASSERT_FALSE(shown.empty());
    // A lesson of the first column: six days on, its mark has gone off the board and the cursor stands elsewhere.
    const int lesson = shown.front();
    const qint32 clicked = model().cell(lesson).CellKey[5];
    click(lesson);
    expectStripFollows(QStringLiteral("the click on a lesson"));
    ASSERT_FALSE(board_->strip->Label1(1)->text().isEmpty()) << "the clicked lesson is not in the strip";
    for (int i = 0; i < 6; ++i) {
        barArrow(true);
        expectStripFollows(QStringLiteral("right arrow %1").arg(i + 1));
    }
    ASSERT_NE(model().cell(model().nv).CellKey[5], clicked) << "the cursor still stands on the clicked lesson";
    // The cursor stands on the first day's first lesson row now, which the sample leaves empty on Sundays and on
    // some days of the week: there Ctrl+Enter refuses the empty cell the strip shows.
    if (model().cell(model().nv).CellKey[5] <= 0) {
        ui::Script s{ui::button(ui::vbOK)};
        const QStringList strip = shownStrip();
        key(Qt::Key_Return, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(strip.mid(1, 5).join(QString()).trimmed().isEmpty())
            << "Ctrl+Enter refused an empty cell while the strip showed " << strip.join(u'|').toStdString();
        EXPECT_EQ(s.messages(), QStringList{QStringLiteral("Для замены преподавателя выделите не пустую ячейку.")});
    }
    for (int i = 0; i < 3; ++i) {
        barArrow(false);
        expectStripFollows(QStringLiteral("left arrow %1").arg(i + 1));
    }
    const QDate first = model().column(0).date;
    wheelOverBar(true);
    expectStripFollows(QStringLiteral("the wheel over the bar"));
    EXPECT_NE(model().column(0).date, first) << "the wheel over the bar moved nothing";
    wheelOverBar(false);
    expectStripFollows(QStringLiteral("the wheel back"));
}

// Every other way the selection moves, in both views and both timetables: after each the strip is fresh.
TEST_F(PanelFollows, EveryMoveOfTheSelectionRefreshesTheStrip) {
    for (const char* timetable : {"keyCur", "keyRas"})
        for (const char* view : {"keyHrono", "keyDay"}) {
            toolButton(timetable);
            toolButton(view);
            const QString where = QString::fromLatin1(timetable) + u'/' + QString::fromLatin1(view) + u' ';
            SCOPED_TRACE(where.toStdString());
            const std::vector<int> shown = lessons();
            ASSERT_FALSE(shown.empty());
            struct Move {
                const char* name;
                std::function<void()> act;
            };
            const Move moves[] = {
                {"a click on a lesson", [&] { click(shown.front()); }},
                {"the right arrow", [&] { barArrow(true); }},
                {"the left arrow", [&] { barArrow(false); }},
                {"the trough",
                 [&] {
                     QScrollBar* bar = board_->Полоса;
                     QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                                       QPoint(bar->width() - 30, bar->height() / 2));
                 }},
                {"the wheel", [&] { wheelOverBar(true); }},
                {"a click on the last lesson", [&] { click(shown.back()); }},
                {"End", [&] { key(Qt::Key_End); }},
                {"Home", [&] { key(Qt::Key_Home); }},
                {"Page Down", [&] { key(Qt::Key_PageDown); }},
                {"Page Up", [&] { key(Qt::Key_PageUp); }},
                {"a lesson number",
                 [&] {
                     QTest::mouseClick(grid(), Qt::LeftButton, Qt::NoModifier,
                                       QPoint(Px(150), board_->grid->cellRect(CellIndex(0, 1, 0)).center().y()));
                 }},
                {"a click on a lesson again", [&] { click(shown.front()); }},
                {"the rows' down arrow",
                 [&] {
                     QScrollBar* bar = board_->Верт;
                     QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                                       QPoint(bar->width() / 2, bar->height() - 3));
                 }},
                {"a refill (F5)", [&] { key(Qt::Key_F5); }},
                {"the arrow keys",
                 [&] {
                     key(Qt::Key_Right);
                     key(Qt::Key_Down);
                 }},
            };
            for (const Move& m : moves) {
                m.act();
                expectStripFollows(where + QString::fromUtf8(m.name));
            }
        }
}

// Delete cancels the lesson the strip names after the bar moved the board under the cursor.
TEST_F(PanelFollows, DeleteCancelsTheLessonTheStripShows) {
    toolButton("keyCur");
    if (!model().periodView) toolButton("keyHrono");
    // Right in the last column scrolls by a key, and from then on the cursor keeps its place on the screen while the
    // bar moves the days under it; the lesson that comes under the cursor is the one to go.
    const std::vector<int> shown = lessons();
    ASSERT_FALSE(shown.empty());
    click(CellIndex(model().vkd - 1, CellRow(shown.front()), 0));
    key(Qt::Key_Right);
    expectStripFollows(QStringLiteral("Right in the last column"));
    int found = -1;
    for (int i = 0; i < 14 && found < 0; ++i) {
        barArrow(true);
        settle();
        if (model().OneCell && model().nv >= 0 && model().cell(model().nv).CellKey[5] > 0) found = model().nv;
    }
    ASSERT_GE(found, 0) << "no lesson came under the cursor";
    expectStripFollows(QStringLiteral("the arrows"));
    const qint32 id = model().cell(found).CellKey[5];
    const QStringList before = shownStrip();
    {
        ui::Script s{ui::button(ui::vbYes)};
        key(Qt::Key_Delete);
        settle();
    }
    EXPECT_NE(model().cell(found).CellKey[5], id)
        << "the lesson the strip showed (" << before.join(u'|').toStdString() << ") is still there";
    expectStripFollows(QStringLiteral("the cancel"));
    // The sample as it was, for the tests after this one.
    UndoLast();
    settle();
}

}  // namespace
