// What windows of one subsystem open of another's inside the running program: a journal's row opens the board on
// its lesson, and the current timetable's window compacts the database when the user says yes.
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "current/frmTekRas.h"
#include "data/status.h"
#include "journals/frmSelDial.h"
#include "journals/journalframe.h"
#include "teacherchooser.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

class Links : public ProgramOnSample {};

// The visible top-level window of the given class, or null.
template <class W>
W* shownWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

}  // namespace

// A double click on a row of the lesson journal (the lesson query's result) brings a board in front, opened anew on
// the row's lesson.
TEST_F(Links, ALessonJournalRowOpensTheBoard) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    // The teacher chooser of the lesson query builder: the user clicks the second teacher and OK.
    AnswerTheSecondTeacher(p);
    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Выборка занятий...")}));
    QCoreApplication::processEvents();
    QWidget* builder = p.active() ? p.active()->widget() : nullptr;
    ASSERT_NE(builder, nullptr);
    auto* criteria = builder->findChild<QTreeWidget*>(QStringLiteral("Лист"));
    ASSERT_NE(criteria, nullptr);
    QTreeWidgetItem* teacher = criteria->topLevelItem(0);
    QTest::mouseClick(criteria->viewport(), Qt::LeftButton, Qt::NoModifier, criteria->visualItemRect(teacher).center());
    QTest::keyClick(criteria, Qt::Key_Return);
    QApplication::setActiveWindow(p.main);
    auto* search = builder->findChild<QPushButton*>(QStringLiteral("Поиск"));
    ASSERT_TRUE(search && search->isEnabled());
    QTest::mouseClick(search, Qt::LeftButton);
    QCoreApplication::processEvents();
    QMdiSubWindow* front = p.main->MDIArea->currentSubWindow();
    auto* journal = front ? qobject_cast<JournalFrame*>(front->widget()) : nullptr;
    ASSERT_NE(journal, nullptr);
    QTreeWidget* list = journal->list();
    ASSERT_GT(list->topLevelItemCount(), 0);
    const int boards = KolDoc;
    ASSERT_LT(boards, 3);
    QTreeWidgetItem* row = list->topLevelItem(0);
    list->scrollToItem(row);
    const QPoint at = list->visualItemRect(row).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    front = p.main->MDIArea->currentSubWindow();
    auto* board = front ? qobject_cast<frmDocument*>(front->widget()) : nullptr;
    ASSERT_NE(board, nullptr) << "no board in front after the double click";
    EXPECT_EQ(KolDoc, boards + 1);
}

// The question after the current timetable of a period is removed: Yes compacts the database at once (the status
// line gives the sizes), No leaves it as it is.
TEST_F(Links, RemovingTheCurrentTimetableOffersTheCompactionAndYesCompacts) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes ? "yes" : "no");
        QStringList asked;
        ui::setTestMode([&](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) asked << q.text;
            const int buttons = ui::buttonsOf(q.style);
            if (buttons == ui::vbYesNo) return ui::button(yes ? ui::vbYes : ui::vbNo);
            return ui::button(ui::vbOK);
        });
        ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Текущее расписание...")}));
        QCoreApplication::processEvents();
        auto* w = shownWindow<frmTekRas>();
        ASSERT_NE(w, nullptr);
        // A period far beyond the sample's: nothing of its current timetable goes.
        w->DTPicker1[0]->setDate(QDate(2199, 1, 1));
        w->DTPicker1[1]->setDate(QDate(2199, 1, 31));
        const QStringList before = lessonRowsWithoutKeys();
        SetStatusText(QString());
        QTest::mouseClick(w->Command1[1], Qt::LeftButton);
        QCoreApplication::processEvents();
        ASSERT_FALSE(asked.isEmpty());
        EXPECT_TRUE(asked.last().startsWith(QStringLiteral("Для стабильной работы приложения рекомендуем вам выполнить "
                                                           "сжатие базы данных.")))
            << asked.last().toStdString();
        EXPECT_EQ(StatusText().startsWith(QStringLiteral("Сжатие базы данных выполнено: ")), yes)
            << StatusText().toStdString();
        EXPECT_EQ(lessonRowsWithoutKeys(), before);
        QTest::mouseClick(w->CancelButton, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
}
