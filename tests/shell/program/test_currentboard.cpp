// The current timetable created and deleted from its window while a board shows it: the board shows at once what
// the command wrote or took away, as it shows it after a refresh.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QToolBar>

#include "board/frmDocument.h"
#include "current/frmTekRas.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

class CurrentTimetableBoard : public ProgramOnSample {};

// Every shown line of every cell: the key of its lesson and its caption.
QStringList cellsShown(const frmDocument* b) {
    QStringList out;
    for (int c = 0; c < b->model.vkd; ++c)
        for (int i = 0; i < 100; ++i) {
            const board::BoardCell& cell = b->model.cell(c * 100 + i);
            if (cell.visible)
                out << QString::number(c * 100 + i) + u':' + QString::number(cell.CellKey[5]) + u':' + cell.caption;
        }
    return out;
}

int lessonsShown(const frmDocument* b) {
    int n = 0;
    for (int c = 0; c < b->model.vkd; ++c)
        for (int i = 0; i < 100; ++i)
            if (b->model.cell(c * 100 + i).visible && b->model.cell(c * 100 + i).CellKey[5] > 0) ++n;
    return n;
}

}  // namespace

TEST_F(CurrentTimetableBoard, TheOpenBoardShowsWhatTheCommandWroteAtOnce) {
    // The commands rewrite the current timetable: a file of the test's own.
    const StartOn own(dir_->file(QStringLiteral("текущее.db")));
    ASSERT_TRUE(own.ready());
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmDocument* b = p.board();
    ASSERT_NE(b, nullptr);
    QAction* current = nullptr;
    for (QAction* a : b->Toolbar1->actions())
        if (a->objectName() == QStringLiteral("keyCur")) current = a;
    ASSERT_NE(current, nullptr);
    QTest::mouseClick(b->Toolbar1->widgetForAction(current), Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_FALSE(b->model.mainTimetable);
    ASSERT_GT(lessonsShown(b), 0) << "the sample's current timetable shows on the board";

    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Текущее расписание...")}));
    QCoreApplication::processEvents();
    frmTekRas* window = frmTekRas::Open(p.main);
    ASSERT_TRUE(window->isVisible());
    // Each command answered as a user who goes through with it, then declines the compaction.
    const struct {
        const char* name;
        QPushButton* button;
        bool lessonsAfter;
    } cases[] = {{"deleted", window->Command1[1], false}, {"created", window->Command1[0], true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::setTestMode([&p](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
            if (q.text.startsWith(QStringLiteral("Для стабильной работы"))) return ui::button(ui::vbNo);
            const int buttons = ui::buttonsOf(q.style);
            return ui::button(buttons == ui::vbYesNo ? ui::vbYes : ui::vbOK);
        });
        QTest::mouseClick(c.button, Qt::LeftButton);
        QCoreApplication::processEvents();
        const QStringList shown = cellsShown(b);
        EXPECT_EQ(lessonsShown(b) > 0, c.lessonsAfter) << p.messages.join(u'\n').toStdString();
        ASSERT_TRUE(p.choose({QStringLiteral("Вид"), QStringLiteral("Обновить")}));
        QCoreApplication::processEvents();
        EXPECT_EQ(shown, cellsShown(b)) << "the board shows what a refresh shows";
    }
}
