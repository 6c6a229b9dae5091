// Undo across an end of the program: whatever the journal held when the file was opened, nothing of it is taken
// back or applied a second time. The program is ended with Файл → Выход and started again on the same file, and
// the lessons are read back from the file.
#include <QDrag>
#include <QMimeData>
#include <QToolBar>

#include "board/picsquare.h"
#include "data/journal.h"
#include "data/lookups.h"
#include "data/status.h"
#include "platform/db/db.h"
#include "sample/sample.h"
#include "shell/startupfile.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

QStringList lessons() { return lessonRowsWithoutKeys(); }
// A short account of how two lists of lessons differ, for a failure.
std::string differ(const QStringList& now, const QStringList& before) {
    QStringList gone, come;
    for (const QString& r : before)
        if (!now.contains(r)) gone << r;
    for (const QString& r : now)
        if (!before.contains(r)) come << r;
    return QStringLiteral("%1 rows against %2; gone: %3; come: %4")
        .arg(now.size())
        .arg(before.size())
        .arg(gone.mid(0, 3).join(QStringLiteral("; ")), come.mid(0, 3).join(QStringLiteral("; ")))
        .toStdString();
}
// The rows that stand more than once in a sorted list.
QStringList doubled(const QStringList& rows) {
    QStringList out;
    for (qsizetype i = 1; i < rows.size(); ++i)
        if (rows[i] == rows[i - 1]) out << rows[i];
    return out;
}

// The board in front on the current timetable (the sample's main timetable is locked), as its tool button shows it.
frmDocument* currentTimetable(Program& p) {
    frmDocument* b = p.board();
    if (!b) return nullptr;
    if (b->model.mainTimetable)
        for (QAction* a : b->Toolbar1->actions())
            if (a->objectName() == QLatin1String("keyCur")) {
                QWidget* button = b->Toolbar1->widgetForAction(a);
                if (button) QTest::mouseClick(button, Qt::LeftButton);
            }
    QCoreApplication::processEvents();
    return b->model.mainTimetable ? nullptr : b;
}

// The first cell of the board that holds a lesson, or an empty whole-group cell, within the visible rows; in the
// column of `beside` and another lesson number when it is given.
int firstCell(frmDocument* b, bool withLesson, int beside = -1) {
    const int column = beside < 0 ? -1 : beside / 100;
    for (int i = column < 0 ? 0 : column * 100; i < (column < 0 ? b->model.vkd : column + 1) * 100; ++i) {
        if (!withLesson && (i % 10 != 0 || (beside >= 0 && i / 10 == beside / 10))) continue;
        const auto& c = b->model.cell(i);
        const bool lesson = c.CellKey[5] > 0;
        const bool banned = c.CellBan[0] || c.CellBan[1] || c.CellBan[2];
        if (lesson == withLesson && !banned && b->grid->cellRect(i).isValid() &&
            b->grid->rect().contains(b->grid->cellRect(i).center()))
            return i;
    }
    return -1;
}

void clickCell(frmDocument* b, int cell) {
    QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(cell).center());
    QCoreApplication::processEvents();
}

void press(frmMain* main, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    activateMain(main);
    QTest::keyClick(main, key, modifiers);
    QCoreApplication::processEvents();
}

// The captions as the user reads them (the access letters' marks left out).
QString undoCaption(frmMain* main) {
    return progtest::plain(main->findChild<QAction*>(QStringLiteral("mnuEditUndo"))->text());
}
QString redoCaption(frmMain* main) {
    return progtest::plain(main->findChild<QAction*>(QStringLiteral("mnuEditRedo"))->text());
}

// Ends the program as the user does, with Файл → Выход, and closes its file as the program's end does.
void exitProgram(Program& p) {
    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Выход")}));
    QCoreApplication::processEvents();
    EXPECT_FALSE(p.main->isVisible());
    CloseDatabaseAtExit();
}

class RestartUndo : public ProgramOnSample {};

}  // namespace

// A lesson moved by dragging its square and the move undone; the program ended and started again; a lesson assigned
// and undone: a second Undo offers nothing, and no lesson is doubled in the file.
TEST_F(RestartUndo, AMoveUndoneBeforeTheEndIsNotUndoneAgainAfterTheStart) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Колледж.db"));
    StartOn start(file);
    ASSERT_TRUE(start.ready());
    QStringList before;
    {
        Program p;
        ASSERT_NE(p.main, nullptr);
        frmDocument* b = currentTimetable(p);
        ASSERT_NE(b, nullptr);
        before = lessons();
        // Within the lesson's day, a working day.
        const int from = firstCell(b, true), to = firstCell(b, false, from);
        ASSERT_GE(from, 0);
        ASSERT_GE(to, 0);
        clickCell(b, from);
        // The lesson's square dragged onto an empty cell: the drag ends in a drop on that cell.
        int drags = 0;
        frmDocument::runLessonDrag = [&](QDrag* drag, bool) {
            ++drags;
            const QPoint target = b->grid->cellRect(to).center();
            QDragEnterEvent enter(target, Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(b->grid, &enter);
            QDropEvent drop(QPointF(target), Qt::MoveAction, drag->mimeData(), Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(b->grid, &drop);
        };
        ASSERT_TRUE(b->Pic->isVisible());
        const QPoint square = b->Pic->rect().center();
        QTest::mousePress(b->Pic, Qt::LeftButton, Qt::NoModifier, square);
        QMouseEvent move(QEvent::MouseMove, QPointF(square + QPoint(30, 0)),
                         QPointF(b->Pic->mapToGlobal(square + QPoint(30, 0))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(b->Pic, &move);
        frmDocument::runLessonDrag = nullptr;
        QCoreApplication::processEvents();
        ASSERT_EQ(drags, 1);
        ASSERT_TRUE(lessons() != before) << StatusText().toStdString() << p.messages.join(u'\n').toStdString();
        ASSERT_EQ(lessons().size(), before.size());
        EXPECT_EQ(undoCaption(p.main), QStringLiteral("Отменить отмену занятия"));
        press(p.main, Qt::Key_Backspace, Qt::AltModifier);
        ASSERT_TRUE(lessons() == before) << differ(lessons(), before);
        exitProgram(p);
    }
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_EQ(PathBD, QFileInfo(file).absoluteFilePath());
    ASSERT_TRUE(lessons() == before) << differ(lessons(), before);
    EXPECT_EQ(undoCaption(p.main), QStringLiteral("Нельзя отменить"));
    EXPECT_EQ(redoCaption(p.main), QStringLiteral("Нельзя вернуть"));
    frmDocument* b = currentTimetable(p);
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return b->Нагрузка->topLevelItemCount() > 0; }, 10000));
    const int empty = firstCell(b, false);
    ASSERT_GE(empty, 0);
    clickCell(b, empty);
    // The workload's first row clicked and assigned with Enter, every question answered yes.
    answerYes(p);
    clickRow(b->Нагрузка, 0);
    QTest::keyClick(b->Нагрузка, Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(lessons().size(), before.size() + 1)
        << StatusText().toStdString() << p.messages.join(u'\n').toStdString();
    EXPECT_EQ(undoCaption(p.main), QStringLiteral("Отменить назначение занятия"));
    press(p.main, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(lessons() == before) << differ(lessons(), before);
    EXPECT_EQ(undoCaption(p.main), QStringLiteral("Нельзя отменить"));
    EXPECT_EQ(redoCaption(p.main), QStringLiteral("Вернуть назначение занятия"));
    press(p.main, Qt::Key_Z, Qt::ControlModifier);
    const QStringList after = lessons();
    EXPECT_TRUE(doubled(after).isEmpty()) << doubled(after).join(u'\n').toStdString();
    EXPECT_TRUE(after == before) << differ(after, before);
}

// The sample's journal holds the rows that created its current timetable. A lesson cancelled on the board and Ctrl+Z
// twice: the first takes the cancellation back, the second finds nothing to take back, and the current timetable is
// whole.
TEST_F(RestartUndo, TheCreationOfTheCurrentTimetableFromAnEarlierRunIsNotUndone) {
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("Колледж.db"));
    StartOn start(file);
    ASSERT_TRUE(start.ready());
    // The sample as a first start builds it: the shared one may have had its journal cut by the tests before.
    const QString fresh = folder.filePath(QStringLiteral("Пример.db"));
    ASSERT_TRUE(CreateSampleBD(fresh));
    CloseProgramDatabase();
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::copy(fresh, file));
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_EQ(PathBD, QFileInfo(file).absoluteFilePath());
    ASSERT_GT(RecCount(QStringLiteral("SELECT ID FROM [LAST] WHERE KOM = 'создание текущего расписания'")), 1000);
    const QStringList before = lessons();
    frmDocument* b = currentTimetable(p);
    ASSERT_NE(b, nullptr);
    const int lesson = firstCell(b, true);
    ASSERT_GE(lesson, 0);
    clickCell(b, lesson);
    QTest::keyClick(b->grid, Qt::Key_Delete);
    QCoreApplication::processEvents();
    ASSERT_EQ(lessons().size(), before.size() - 1) << StatusText().toStdString();
    EXPECT_EQ(undoCaption(p.main), QStringLiteral("Отменить отменить занятие"));
    press(p.main, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(lessons() == before) << differ(lessons(), before);
    EXPECT_EQ(undoCaption(p.main), QStringLiteral("Нельзя отменить"));
    press(p.main, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(lessons() == before) << differ(lessons(), before);
}
