// The database check of the running program and Undo around it: Сервис → Проверить базу данных brings every window
// back as the user left it, and after the builder's compaction and the check Undo and Redo still take the composed
// timetable back and bring it again.
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolBar>

#include "data/journal.h"
#include "data/status.h"
#include "journals/frmSelDial.h"
#include "planner/frmOsnRasp.h"
#include "platform/db/db.h"
#include "reports/frmTabel.h"
#include "shell/frmEditTech.h"
#include "teacherchooser.h"
#include "wholeprogram.h"

using namespace progtest;
using testutil::clickHeader;

namespace {

// What the user sees of a window: its caption and place, each list's rows, current row and scroll, its dates and
// its switches.
QStringList seen(QWidget* w, const QRect& place) {
    QStringList out{
        w->windowTitle(),
        QStringLiteral("место %1,%2 %3×%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())};
    const auto texts = [](const QTreeWidgetItem* item) {
        QStringList cells;
        for (int c = 1; c < item->columnCount(); ++c) cells << item->text(c);
        return cells.join(u'|');
    };
    for (QTreeWidget* list : w->findChildren<QTreeWidget*>()) {
        if (!list->isVisibleTo(w)) continue;
        QStringList rows;
        for (int r = 0; r < list->topLevelItemCount(); ++r) rows << texts(list->topLevelItem(r));
        out << list->objectName() + QStringLiteral(": ") + QString::number(rows.size()) + QStringLiteral(" строк: ") +
                   rows.join(QStringLiteral("; "));
        out << list->objectName() + QStringLiteral(" текущая: ") +
                   (list->currentItem() ? texts(list->currentItem()) : QStringLiteral("нет"));
        out << list->objectName() + QStringLiteral(" прокрутка: ") +
                   QString::number(list->verticalScrollBar()->value());
    }
    for (QDateEdit* d : w->findChildren<QDateEdit*>())
        if (d->isVisibleTo(w)) out << d->objectName() + QStringLiteral(": ") + d->date().toString(Qt::ISODate);
    for (QLineEdit* e : w->findChildren<QLineEdit*>())
        if (e->isVisibleTo(w) && !qobject_cast<QAbstractSpinBox*>(e->parentWidget()))
            out << e->objectName() + QStringLiteral(": ") + e->text();
    for (QComboBox* c : w->findChildren<QComboBox*>())
        if (c->isVisibleTo(w)) out << c->objectName() + QStringLiteral(": ") + c->currentText();
    for (QRadioButton* r : w->findChildren<QRadioButton*>())
        if (r->isVisibleTo(w) && r->isChecked()) out << r->text() + QStringLiteral(" выбрано");
    for (QAction* a : w->findChildren<QAction*>())
        if (a->isCheckable()) out << a->objectName() + (a->isChecked() ? QStringLiteral(" нажата") : QString());
    return out;
}

// Everything the user has open, one window a text: the child windows, the one in front, the windows beside the
// main window.
QStringList everythingSeen(frmMain* main) {
    QStringList out;
    for (QMdiSubWindow* sub : main->LoadedWindows()) out << seen(sub->widget(), sub->geometry()).join(u'\n');
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != main && w->isVisible() && !w->inherits("QMenu") && !w->objectName().isEmpty())
            out << QStringLiteral("рядом: ") + seen(w, w->geometry()).join(u'\n');
    out.sort();
    if (QMdiSubWindow* front = main->MDIArea->currentSubWindow())
        out << QStringLiteral("впереди: ") + front->widget()->windowTitle();
    return out;
}

void clickTool(QToolBar* bar, const QString& key) {
    for (QAction* a : bar->actions())
        if (a->objectName() == key) {
            QWidget* b = bar->widgetForAction(a);
            ASSERT_NE(b, nullptr) << key.toStdString();
            QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
            return;
        }
    ADD_FAILURE() << "no button " << key.toStdString();
}


// The user's keys on the main window: Alt+Backspace for Undo, F4 for Redo.
void pressOnMain(frmMain* main, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    activateMain(main);
    QTest::keyClick(main, key, modifiers);
    QCoreApplication::processEvents();
}

class DatabaseCheck : public ProgramOnSample {};

}  // namespace

// Сервис → Проверить базу данных closes every window that reads the file and opens each again as the user left it:
// the same kinds in the same places, the same one in front, the windows beside the main window shown again, each
// list with its query, period or mode, its sort, its current row and its scroll.
TEST_F(DatabaseCheck, CheckingTheDatabaseBringsEveryWindowBackAsTheUserLeftIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    // The board the start opens, with its workload list as the user sees it before opening anything else: one
    // brought back behind the other windows shows it filled all the same.
    {
        frmDocument* board = p.board();
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(QTest::qWaitFor([&] { return board->Нагрузка->topLevelItemCount() > 0; }, 10000));
    }
    // The teacher chooser of the lesson query builder: the user clicks the second teacher and OK.
    AnswerTheSecondTeacher(p);
    const QString ops = QStringLiteral("Операции"), reports = QStringLiteral("Отчеты");
    // The windows of each kind as the user opens them and what the user does in each.
    const struct {
        QStringList command;
        std::function<void(QWidget*)> use;
    } kinds[] = {
        {{QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Преподаватели")},
         [](QWidget* book) {
             auto* list = book->findChild<QTreeWidget*>(QStringLiteral("Спр"));
             ASSERT_NE(list, nullptr);
             clickHeader(list, 2);
             clickRow(list, 2);
         }},
        {{reports, QStringLiteral("Лист проблем")},
         [](QWidget* problems) { clickTool(problems->findChild<QToolBar*>(QStringLiteral("Toolbar1")), "keyCur"); }},
        {{reports, QStringLiteral("Журнал замен занятий")}, {}},
        {{reports, QStringLiteral("Анализ нагрузки"), QStringLiteral("Групп")},
         [](QWidget* analysis) {
             auto* list = analysis->findChild<QTreeWidget*>();
             ASSERT_NE(list, nullptr);
             clickHeader(list, 3);
             clickHeader(list, 3);
             clickRow(list, 4);
         }},
        {{reports, QStringLiteral("Выполнение нагрузки")},
         [](QWidget* report) {
             // Groups instead of teachers, the summary sorted by its second column, a row chosen in it.
             auto* mode = report->findChild<QLabel*>(QStringLiteral("Метка2_0"));
             ASSERT_NE(mode, nullptr);
             QTest::mouseClick(mode, Qt::LeftButton, Qt::NoModifier, mode->rect().center());
             auto* summary = report->findChild<QTreeWidget*>(QStringLiteral("Лист"));
             ASSERT_NE(summary, nullptr);
             ASSERT_GT(summary->topLevelItemCount(), 3);
             clickHeader(summary, 2);
             clickRow(summary, 2);
         }},
        {{reports, QStringLiteral("Табель по преподавателям...")},
         [](QWidget* w) {
             // Moved aside, the teachers to be chosen, another month or day.
             auto* timesheet = qobject_cast<frmTabel*>(w);
             ASSERT_NE(timesheet, nullptr);
             timesheet->move(timesheet->x() - 29, timesheet->y() + 41);
             // On its caption: the button takes no click on the empty width beyond it.
             QTest::mouseClick(timesheet->Выбор[1], Qt::LeftButton, Qt::NoModifier,
                               QPoint(8, timesheet->Выбор[1]->height() / 2));
             ASSERT_TRUE(timesheet->cmdVib->isEnabled());
             QWidget* period = timesheet->Cm1->isVisible() ? static_cast<QWidget*>(timesheet->Cm1)
                                                           : static_cast<QWidget*>(timesheet->DT1);
             QTest::keyClick(period, Qt::Key_Down);
         }},
        {{ops, QStringLiteral("Выборка занятий...")},
         [&p](QWidget* builder) {
             // The teacher criterion through its chooser, then the journal of what it picks.
             auto* criteria = builder->findChild<QTreeWidget*>(QStringLiteral("Лист"));
             ASSERT_NE(criteria, nullptr);
             QTreeWidgetItem* teacher = criteria->topLevelItem(0);
             QTest::mouseClick(criteria->viewport(), Qt::LeftButton, Qt::NoModifier,
                               criteria->visualItemRect(teacher).center());
             QTest::keyClick(criteria, Qt::Key_Return);
             ASSERT_FALSE(teacher->text(1).isEmpty());
             // The chooser gone, the desktop gives the main window the activation back.
             QApplication::setActiveWindow(p.main);
             auto* search = builder->findChild<QPushButton*>(QStringLiteral("Поиск"));
             ASSERT_TRUE(search && search->isEnabled());
             QTest::mouseClick(search, Qt::LeftButton);
             QCoreApplication::processEvents();
             // The journal: sorted by the group, a row chosen and the list paged on.
             QMdiSubWindow* sub = p.main->MDIArea->currentSubWindow();
             QWidget* journal = sub ? sub->widget() : nullptr;
             ASSERT_TRUE(journal && journal->objectName() == QStringLiteral("frmUROKI"));
             auto* list = journal->findChild<QTreeWidget*>();
             ASSERT_NE(list, nullptr);
             ASSERT_GT(list->topLevelItemCount(), 20);
             clickHeader(list, 5);
             clickRow(list, 3);
             QTest::keyClick(list, Qt::Key_PageDown);
             QTest::keyClick(list, Qt::Key_PageDown);
             ASSERT_GT(list->verticalScrollBar()->value(), 0);
         }},
        {{ops, QStringLiteral("Основное расписание...")},
         [](QWidget* w) {
             // The chosen groups instead of all, and the run's protocol in its text window.
             auto* builder = qobject_cast<frmOsnRasp*>(w);
             ASSERT_NE(builder, nullptr);
             QTest::mouseClick(builder->Выбор[1], Qt::LeftButton);
             ASSERT_TRUE(builder->Выбор[1]->isChecked());
             QTest::mouseClick(builder->Command4, Qt::LeftButton);
             ASSERT_NE(frmEditTech::openInstance(), nullptr);
         }},
        {{ops, QStringLiteral("Текущее расписание...")},
         [](QWidget* current) { current->move(current->x() + 37, current->y() + 23); }},
        // Last: the calendar goes when another window of the program becomes active.
        {{QStringLiteral("Сервис"), QStringLiteral("Календарь")}, {}},
    };
    for (const auto& kind : kinds) {
        const std::string name = kind.command.join(QStringLiteral(" → ")).toStdString();
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        QMdiSubWindow* front = p.main->MDIArea->currentSubWindow();
        // The user turns to the main window, whose menu the command is in, before choosing it.
        activateMain(p.main);
        ASSERT_TRUE(p.choose(kind.command)) << name;
        QCoreApplication::processEvents();
        QMdiSubWindow* now = p.main->MDIArea->currentSubWindow();
        QWidget* opened = now != front && now ? now->widget() : nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!before.contains(w) && w->isVisible() && !w->inherits("QMenu")) opened = w;
        ASSERT_NE(opened, nullptr) << name;
        // The user works in the window once the window manager has made it the active one; the next command comes
        // after that, not while the activation is still on its way.
        ASSERT_TRUE(testutil::becomesActive(opened->window())) << name;
        if (kind.use) kind.use(opened);
        if (::testing::Test::HasFatalFailure()) return;
    }
    const QStringList was = everythingSeen(p.main);
    ASSERT_TRUE(was.join(u'\n').contains(QStringLiteral("Текущее расписание")));
    ASSERT_TRUE(was.join(u'\n').contains(QStringLiteral("Календарь")));

    p.messages.clear();
    ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Проверить базу данных")}));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(p.messages, QStringList{QStringLiteral("Проверка базы данных завершена. Ошибок не найдено.")});
    const QStringList is = everythingSeen(p.main);
    EXPECT_EQ(is.size(), was.size());
    for (int i = 0; i < std::max(is.size(), was.size()); ++i)
        EXPECT_EQ(is.value(i).left(3000).toStdString(), was.value(i).left(3000).toStdString()) << "window " << i;
    // With RASP_SHOTS set, the desktop after the check is held for a picture of the whole screen.
    if (const QString shots = qEnvironmentVariable("RASP_SHOTS"); !shots.isEmpty())
        p.main->grab().save(shots + QStringLiteral("/after-check.png"));
    holdForPicture(QStringLiteral("after-check"));
}

// The builder proposes the compaction right after composing; afterwards, and after the check of the file, Undo
// still takes the composed timetable back row for row, and Redo brings it again.
TEST_F(DatabaseCheck, UndoAndRedoTakeTheComposedTimetableBackAfterTheCompactionAndTheCheck) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    // The sample keeps its main timetable locked; the clerk unlocks it in the settings first.
    rsRasp->Edit();
    rsRasp->setValue(QStringLiteral("LockOR"), false);
    rsRasp->Update();
    const QStringList before = lessonRowsWithoutKeys();
    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
    QCoreApplication::processEvents();
    frmOsnRasp* builder = frmOsnRasp::openInstance();
    ASSERT_NE(builder, nullptr);
    answerYes(p);
    QTest::mouseClick(builder->Command1[0], Qt::LeftButton);
    QCoreApplication::processEvents();
    ASSERT_TRUE(p.messages.contains(QStringLiteral("Расписание составлено и сохранено.")))
        << p.messages.join('\n').toStdString();
    ASSERT_TRUE(StatusText().startsWith(QStringLiteral("Сжатие базы данных выполнено"))) << StatusText().toStdString();
    const QStringList composed = lessonRowsWithoutKeys();
    ASSERT_NE(composed, before);
    builder->close();
    QCoreApplication::processEvents();

    const struct {
        const char* name;
        std::function<void()> run;
    } afterwards[] = {
        {"the compaction", [] {}},
        {"the check",
         [&] {
             ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Проверить базу данных")}));
         }},
    };
    for (const auto& a : afterwards) {
        SCOPED_TRACE(a.name);
        a.run();
        QCoreApplication::processEvents();
        EXPECT_EQ(plain(p.main->menuItem(QStringLiteral("mnuEditUndo"))->text()),
                  QStringLiteral("Отменить составление основного расписания"));
        EXPECT_TRUE(p.main->menuItem(QStringLiteral("mnuEditUndo"))->isEnabled());
        pressOnMain(p.main, Qt::Key_Backspace, Qt::AltModifier);
        EXPECT_EQ(StatusText(), QStringLiteral("Последнее действие отменено."));
        EXPECT_TRUE(lessonRowsWithoutKeys() == before) << "Undo did not bring the previous timetable back";
        // The composition's group starts with the removal of the timetable it replaces.
        EXPECT_EQ(plain(p.main->menuItem(QStringLiteral("mnuEditRedo"))->text()),
                  QStringLiteral("Вернуть удаление основного расписани (вер.1)"));
        EXPECT_TRUE(p.main->menuItem(QStringLiteral("mnuEditRedo"))->isEnabled());
        pressOnMain(p.main, Qt::Key_F4);
        EXPECT_EQ(StatusText(), QStringLiteral("Действие возвращено."));
        EXPECT_TRUE(lessonRowsWithoutKeys() == composed) << "Redo did not bring the composed timetable back";
    }
}

namespace {

// The holder's object list of the board (in the period view) or the workload book's filter put on the entry of this
// text with the arrow keys, as a user picks it from the keyboard.
void pickWithArrows(QComboBox* box, const QString& wanted) {
    ASSERT_NE(box, nullptr);
    const int at = box->findText(wanted);
    ASSERT_GE(at, 0) << wanted.toStdString() << " not in the list";
    box->setFocus();
    for (int guard = 0; box->currentIndex() != at && guard < 400; ++guard)
        QTest::keyClick(box, box->currentIndex() < at ? Qt::Key_Down : Qt::Key_Up);
    ASSERT_EQ(box->currentText(), wanted);
    QCoreApplication::processEvents();
}

// A kind letter clicked until it shows the letter wanted ("Г" for groups).
void clickKindTo(QLabel* letter, const QString& wanted) {
    ASSERT_NE(letter, nullptr);
    for (int guard = 0; letter->text() != wanted && guard < 4; ++guard) {
        QTest::mouseClick(letter, Qt::LeftButton, Qt::NoModifier, letter->rect().center());
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(letter->text(), wanted);
}

// The board in front put on a group in the period view, its cursor clicked on Tuesday's lesson `lesson`.
void boardOnGroup(Program& p, const QString& group, int lesson) {
    frmDocument* b = p.board();
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->model.periodView);
    clickKindTo(b->holderHead, QStringLiteral("Г"));
    pickWithArrows(b->holderList, group);
    const int row = lesson - b->model.UrCur;
    ASSERT_GE(row, 0);
    const int tuesday = board::CellIndex(1, row, 0);
    ASSERT_TRUE(b->grid->cellRect(tuesday).isValid());
    QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(tuesday).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(b->model.nv, tuesday);
}

// The workload book opened from its menu, filtered to a group, a row chosen.
void bookOnGroup(Program& p, const QString& group) {
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Нагрузка")}));
    QCoreApplication::processEvents();
    QWidget* book = p.active() ? p.active()->widget() : nullptr;
    ASSERT_TRUE(book && book->objectName() == QStringLiteral("frmSPRAV"));
    clickKindTo(book->findChild<QLabel*>(QStringLiteral("Метка2")), QStringLiteral("Г"));
    pickWithArrows(book->findChild<QComboBox*>(QStringLiteral("Cm1")), group);
    auto* list = book->findChild<QTreeWidget*>(QStringLiteral("Спр"));
    ASSERT_NE(list, nullptr);
    ASSERT_GT(list->topLevelItemCount(), 1);
    clickRow(list, 1);
}

// What the board shows beyond its lists and boxes: its cursor, the lesson rows it shows and the dates of its days.
QString boardPlace(frmMain* main) {
    QStringList out;
    for (QMdiSubWindow* sub : main->LoadedWindows())
        if (auto* b = qobject_cast<frmDocument*>(sub->widget())) {
            QStringList dates;
            for (int c = 0; c < b->model.vkd; ++c) dates << b->model.column(c).date.toString(Qt::ISODate);
            out << QStringLiteral("курсор %1, с урока %2, %3, %4")
                       .arg(b->model.nv)
                       .arg(b->model.UrCur)
                       .arg(b->model.mainTimetable ? QStringLiteral("основное") : QStringLiteral("текущее"))
                       .arg(dates.join(u' '));
        }
    return out.join(u'\n');
}

}  // namespace

// The board on one group, the workload book filtered to another: the check brings each back on its own group, the
// board with its cursor and days, whichever of the two was opened first (each order in a program of its own).
TEST_F(DatabaseCheck, TheBoardAndTheWorkloadBookKeepTheirOwnGroupsThroughTheCheckInEitherOrder) {
    const QString boardGroup = QStringLiteral("Б 31"), bookGroup = QStringLiteral("Б 24");
    for (const bool boardFirst : {true, false}) {
        SCOPED_TRACE(boardFirst ? "the board first" : "the workload book first");
        Program p;
        ASSERT_NE(p.main, nullptr);
        answerYes(p);
        if (boardFirst) {
            // The board the start opened, put in front with a click on it.
            for (QMdiSubWindow* sub : p.main->LoadedWindows())
                if (qobject_cast<frmDocument*>(sub->widget())) p.main->MDIArea->setActiveSubWindow(sub);
            boardOnGroup(p, boardGroup, 2);
            bookOnGroup(p, bookGroup);
        } else {
            // The board the start opened goes (put in front, then Файл → Закрыть), so that the book is opened
            // before the board.
            for (QMdiSubWindow* sub : p.main->LoadedWindows())
                if (qobject_cast<frmDocument*>(sub->widget())) {
                    p.main->MDIArea->setActiveSubWindow(sub);
                    ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Закрыть")}));
                }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            for (QMdiSubWindow* sub : p.main->LoadedWindows())
                ASSERT_EQ(qobject_cast<frmDocument*>(sub->widget()), nullptr) << "the board stayed";
            bookOnGroup(p, bookGroup);
            boardOnGroup(p, boardGroup, 2);
        }
        if (HasFatalFailure()) return;
        int boards = 0;
        for (QMdiSubWindow* sub : p.main->LoadedWindows()) boards += qobject_cast<frmDocument*>(sub->widget()) ? 1 : 0;
        ASSERT_EQ(boards, 1);
        const QStringList was = everythingSeen(p.main);
        const QString wasPlace = boardPlace(p.main);
        ASSERT_TRUE(was.join(u'\n').contains(boardGroup)) << was.join(u'\n').toStdString();
        ASSERT_TRUE(was.join(u'\n').contains(bookGroup));

        p.messages.clear();
        ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Проверить базу данных")}));
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.messages, QStringList{QStringLiteral("Проверка базы данных завершена. Ошибок не найдено.")});
        const QStringList is = everythingSeen(p.main);
        ASSERT_EQ(is.size(), was.size());
        for (int i = 0; i < is.size(); ++i)
            EXPECT_EQ(is[i].left(3000).toStdString(), was[i].left(3000).toStdString()) << "window " << i;
        EXPECT_EQ(boardPlace(p.main).toStdString(), wasPlace.toStdString());
    }
}
