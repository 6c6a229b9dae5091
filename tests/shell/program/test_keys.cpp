// The keyboard in the running program: every menu gives each item a letter of its own, Ctrl+Z and Ctrl+Y undo and
// redo beside Alt+Backspace and F4, Esc closes the timetable windows and Ctrl+F4 the child in front, the arrows move
// a list's highlight with its current row, and dates typed in the current timetable, the timesheet and the
// difficulty chart take whole. Enter in the workload book's filter goes to the list; the main-timetable window's
// keys; the board has the keyboard after the start, and its workload list takes a typed letter as an arrow.
#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>

#include "testutil.h"
#include "data/journal.h"
#include "data/status.h"
#include "datefields.h"
#include "planner/frmOsnRasp.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "refbooks/frmSPRAV.h"
#include "shell/frmBrowser.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

// The letter Alt (or the key in an open menu) chooses an item by: "" when it has none.
QString letterOf(const QAction* a) {
    const QKeySequence k = QKeySequence::mnemonic(a->text());
    return k.isEmpty() ? QString() : k.toString();
}

// Every menu of the bar, and each of its submenus, as shown now: the items that share a letter, and the items
// with none that the user can choose (the window list, numbered, has its digits).
QStringList repeatedLetters(QMenuBar* bar) {
    QStringList out;
    std::function<void(const QList<QAction*>&, const QString&)> walk = [&](const QList<QAction*>& items,
                                                                           const QString& where) {
        QHash<QString, QString> seen;
        for (QAction* a : items) {
            if (a->isSeparator() || !a->isVisible()) continue;
            const QString letter = letterOf(a);
            if (letter.isEmpty() && !plain(a->text()).isEmpty() && a->isEnabled())
                out << QStringLiteral("%1: «%2» has no letter").arg(where, plain(a->text()));
            if (!letter.isEmpty()) {
                if (seen.contains(letter))
                    out << QStringLiteral("%1: «%2» and «%3» share %4")
                               .arg(where, seen[letter], plain(a->text()), letter);
                seen.insert(letter, plain(a->text()));
            }
            if (a->menu()) walk(a->menu()->actions(), where + QStringLiteral(" → ") + plain(a->text()));
        }
    };
    walk(bar->actions(), QStringLiteral("строка меню"));
    return out;
}

// A key with its Cyrillic letter, as a Russian keyboard sends it.
void pressLetter(QWidget* w, QChar letter, Qt::KeyboardModifiers modifiers) {
    QTest::sendKeyEvent(QTest::Click, w, Qt::Key(letter.toUpper().unicode()), QString(letter.toLower()), modifiers);
    QCoreApplication::processEvents();
}

// A board with a lesson under its cursor, picked by a click.
frmDocument* boardOnALesson(Program& p) {
    frmDocument* b = p.board();
    if (!b) return nullptr;
    for (int i = 0; i < b->model.vkd * 100; ++i)
        if (b->model.cell(i).CellKey[5] > 0 && b->grid->cellRect(i).isValid()) {
            QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(i).center());
            break;
        }
    QCoreApplication::processEvents();
    return b;
}

class ProgramKeys : public ProgramOnSample {};

}  // namespace

// The dates the clerk typed in the current-timetable window and the timesheet: each takes whole, by Tab or by
// Enter.
TEST_F(ProgramKeys, ADateTypedInTheCurrentTimetableAndTheTimesheetTakesWhole) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    const struct {
        QStringList command;
        const char* window;
    } windows[] = {
        {{QStringLiteral("Операции"), QStringLiteral("Текущее расписание...")}, "frmTekRas"},
        {{QStringLiteral("Отчеты"), QStringLiteral("Табель по преподавателям...")}, "frmTabel"},
        {{QStringLiteral("Отчеты"), QStringLiteral("Динамика трудности расписания")}, "LView"},
    };
    const char* const typed[] = {"07.09.2020", "27.09.2020", "30.09.2020", "13.10.2020"};
    // The chart shows its dates once the subjects have difficulty scores.
    DB->Execute(QStringLiteral("UPDATE SPPRED SET TRUD=3"));
    for (const auto& w : windows) {
        SCOPED_TRACE(w.window);
        // The user turns to the main window, whose menu the command is in, before choosing it.
        activateMain(p.main);
        ASSERT_TRUE(p.choose(w.command));
        QCoreApplication::processEvents();
        QWidget* window = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits(w.window)) window = top;
        for (QMdiSubWindow* sub : p.main->MDIArea->subWindowList())
            if (sub->widget() && sub->widget()->inherits(w.window)) window = sub->widget();
        ASSERT_NE(window, nullptr);
        // The user types once the window is active, which a window manager makes it a moment later.
        ASSERT_TRUE(testutil::becomesActive(window->window()));
        // The chart's dates belong to its current-timetable tab, chosen by a click.
        if (QTabBar* tabs = window->findChild<QTabBar*>(); tabs && window->inherits("LView") && tabs->count() > 1) {
            QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
            QCoreApplication::processEvents();
        }
        QList<QDateEdit*> fields;
        for (QDateEdit* f : window->findChildren<QDateEdit*>())
            if (f->isVisibleTo(window) && f->isEnabled()) fields << f;
        ASSERT_FALSE(fields.isEmpty());
        for (QDateEdit* f : fields)
            for (const char* date : typed)
                for (const Qt::Key finish : {Qt::Key_Tab, Qt::Key_Return}) {
                    const QDate want = QDate::fromString(QString::fromLatin1(date), QStringLiteral("dd.MM.yyyy"));
                    if (want < f->minimumDate() || want > f->maximumDate()) continue;
                    typeDate(f, QString::fromLatin1(date), finish);
                    EXPECT_EQ(f->date(), want) << date << (finish == Qt::Key_Tab ? " Tab" : " Enter");
                    // Tab leaves the field for the next one, as it leaves a text field.
                    if (finish == Qt::Key_Tab) {
                        EXPECT_FALSE(f->hasFocus()) << date;
                    }
                }
        // However each field is entered, in every form.
        EXPECT_EQ(datesNotTaken(window), QStringList());
        window->close();
        QCoreApplication::processEvents();
    }
}

// Within each menu no two items share a letter, with nothing in front, a board or a reference book in front; Alt+Д
// opens the Действия menu shown at every press; the window list of Окно is numbered, the digits its letters.
TEST_F(ProgramKeys, EveryMenuGivesEachItemALetterOfItsOwn) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    EXPECT_EQ(repeatedLetters(p.main->menuBar()), QStringList()) << "nothing in front";
    ASSERT_NE(p.board(), nullptr);
    EXPECT_EQ(repeatedLetters(p.main->menuBar()), QStringList()) << "a board in front";
    for (int press = 0; press < 3; ++press) {
        activateMain(p.main);
        pressLetter(p.main, QChar(u'д'), Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), p.main->subMenu(QStringLiteral("mnuDey"))) << "press " << press;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        if (QMenuBar* bar = p.main->menuBar()) QTest::keyClick(bar, Qt::Key_Escape);
        QCoreApplication::processEvents();
    }
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Нагрузка")}));
    QCoreApplication::processEvents();
    EXPECT_EQ(repeatedLetters(p.main->menuBar()), QStringList()) << "the workload in front";
    for (int press = 0; press < 2; ++press) {
        activateMain(p.main);
        pressLetter(p.main, QChar(u'д'), Qt::AltModifier);
        EXPECT_EQ(QApplication::activePopupWidget(), p.main->subMenu(QStringLiteral("mnuDeySpr"))) << "press " << press;
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        QCoreApplication::processEvents();
    }

    // The window list: "1 …", "2 …", each digit its letter; the digit brings its window in front.
    QMenu* win = p.main->subMenu(QStringLiteral("mnuWindow"));
    ASSERT_NE(win, nullptr);
    win->popup(p.main->mapToGlobal(QPoint(40, 40)));
    (void)QTest::qWaitForWindowExposed(win, 500);
    QStringList listed;
    for (QAction* a : win->actions())
        if (a->property("windowList").toBool() && !a->isSeparator()) listed << a->text();
    ASSERT_EQ(listed.size(), p.main->LoadedWindows().size());
    for (int i = 0; i < listed.size(); ++i)
        EXPECT_TRUE(listed[i].startsWith(QStringLiteral("&%1 ").arg(i + 1))) << listed[i].toStdString();
    QMdiSubWindow* first = p.main->LoadedWindows().value(0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(p.active(), first);
    QTest::keyClick(win, Qt::Key_1);
    QCoreApplication::processEvents();
    EXPECT_EQ(p.active(), first) << "the digit 1 did not bring the first window in front";
}

// Ctrl+Z undoes and Ctrl+Y or Ctrl+Shift+Z redoes, as Alt+Backspace and F4 do, where the keyboard is not in a text
// field; in a text field the keys are the field's own.
TEST_F(ProgramKeys, UndoAndRedoAlsoTakeCtrlZAndCtrlY) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmDocument* board = boardOnALesson(p);
    ASSERT_NE(board, nullptr);
    // One lesson cancelled, with the main timetable's lock lifted.
    rsRasp->Edit();
    rsRasp->setValue(QStringLiteral("LockOR"), false);
    rsRasp->Update();
    answerYes(p);
    ASSERT_TRUE(clickMenuItem(p.main, p.main->menuItem(QStringLiteral("mnuDey4"))));
    QCoreApplication::processEvents();
    QAction* undo = p.main->menuItem(QStringLiteral("mnuEditUndo"));
    ASSERT_TRUE(undo->isEnabled());
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
        const char* status;
    } keys[] = {{Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", "Последнее действие отменено."},
                {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y", "Действие возвращено."},
                {Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", "Последнее действие отменено."},
                {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z", "Действие возвращено."}};
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        SetStatusText(QString());
        board->grid->setFocus();
        const int refills = board->refills;
        QTest::keyClick(QApplication::focusWidget(), k.key, k.modifiers);
        QCoreApplication::processEvents();
        EXPECT_EQ(StatusText(), QString::fromUtf8(k.status));
        // What the board does after each command (the workload list refilled, the strip above it laid out again)
        // leaves the command's word on the status line.
        EXPECT_TRUE(QTest::qWaitFor([&] { return board->refills > refills; }, 10000));
        QCoreApplication::processEvents();
        EXPECT_EQ(StatusText(), QString::fromUtf8(k.status)) << "after the workload list was refilled";
    }
    ASSERT_TRUE(undo->isEnabled());
}

namespace {

// What the Undo and Redo commands can reach: the journal's position, the lessons and the two commands' captions.
struct LessonState {
    qint64 journal = 0;
    int lessons = 0;
    QString undo, redo;
    bool operator==(const LessonState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LessonState& s) {
    return os << "journal at " << s.journal << ", " << s.lessons << " lessons, «" << s.undo.toStdString() << "» / «"
              << s.redo.toStdString() << "»";
}

LessonState lessonState(frmMain* main) {
    LessonState s;
    s.journal = JournalPosition();
    s.lessons = DB->OpenRecordset(QStringLiteral("SELECT Count(*) FROM UROKI"), dao::dbOpenSnapshot)->value(0).toInt();
    s.undo = main->menuItem(QStringLiteral("mnuEditUndo"))->text();
    s.redo = main->menuItem(QStringLiteral("mnuEditRedo"))->text();
    return s;
}

}  // namespace

// In a line field Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z do what the field does with them: an editable field takes back
// and gives back its typing, a read-only one does nothing. None of them undoes or redoes a lesson change of the
// board, whether the field can be typed into or not.
TEST_F(ProgramKeys, TheUndoKeysInALineFieldAreTheFieldsOwn) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_NE(boardOnALesson(p), nullptr);
    // One lesson cancelled, with the main timetable's lock lifted.
    rsRasp->Edit();
    rsRasp->setValue(QStringLiteral("LockOR"), false);
    rsRasp->Update();
    answerYes(p);
    ASSERT_TRUE(clickMenuItem(p.main, p.main->menuItem(QStringLiteral("mnuDey4"))));
    QCoreApplication::processEvents();
    // ... and taken back from the menu, so that either key, let through, would change something.
    ASSERT_TRUE(clickMenuItem(p.main, p.main->menuItem(QStringLiteral("mnuEditUndo"))));
    QCoreApplication::processEvents();
    const LessonState changed = lessonState(p.main);
    ASSERT_TRUE(p.main->menuItem(QStringLiteral("mnuEditUndo"))->isEnabled());
    ASSERT_TRUE(p.main->menuItem(QStringLiteral("mnuEditRedo"))->isEnabled());

    const struct {
        const char* name;
        QStringList command;
        std::function<QLineEdit*(QWidget* window)> field;
        std::function<void(QWidget* focus)> edit;  // the typing made before the keys; none in a read-only field
    } fields[] = {
        {"a line field (the month's report's year)",
         {QStringLiteral("Отчеты"), QStringLiteral("Выполнение за месяц")},
         [](QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("Text1")); },
         [](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Delete); }},
        {"a line field with arrows beside it (the transfer report's year)",
         {QStringLiteral("Отчеты"), QStringLiteral("Передача нагрузки")},
         [](QWidget* w) { return w->findChild<QLineEdit*>(QStringLiteral("Text1")); },
         [](QWidget* focus) { QTest::keyClick(focus, Qt::Key_Delete); }},
        {"an editable combo box (the workload book's filter)",
         {QStringLiteral("Справочники"), QStringLiteral("Нагрузка")},
         [](QWidget* w) {
             auto* book = qobject_cast<frmSPRAV*>(w);
             return book ? book->Cm1[0]->lineEdit() : nullptr;
         },
         [](QWidget* focus) { pressLetter(focus, QChar(u'ж'), Qt::NoModifier); }},
    };
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
        QKeySequence::StandardKey standard;
    } keys[] = {{Qt::Key_Z, Qt::ControlModifier, "Ctrl+Z", QKeySequence::Undo},
                {Qt::Key_Y, Qt::ControlModifier, "Ctrl+Y", QKeySequence::Redo},
                {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, "Ctrl+Shift+Z", QKeySequence::Redo}};
    for (const auto& f : fields) {
        SCOPED_TRACE(f.name);
        ASSERT_TRUE(p.choose(f.command));
        QCoreApplication::processEvents();
        ASSERT_NE(p.active(), nullptr);
        QLineEdit* field = f.field(p.active()->widget());
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->isVisible());
        ASSERT_EQ(field->isReadOnly(), !f.edit);
        for (const auto& k : keys) {
            SCOPED_TRACE(k.name);
            QTest::mouseClick(field, Qt::LeftButton);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus == field || (focus && focus->isAncestorOf(field)));
            const QString before = field->text();
            if (f.edit) f.edit(focus);
            QCoreApplication::processEvents();
            const QString edited = field->text();
            ASSERT_EQ(edited != before, bool(f.edit));
            // A redo key has something to give back once the typing is taken back.
            if (k.standard == QKeySequence::Redo) {
                QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
                QCoreApplication::processEvents();
                ASSERT_EQ(field->text(), before);
            }
            SetStatusText(QString());
            QTest::keyClick(focus, k.key, k.modifiers);
            QCoreApplication::processEvents();
            EXPECT_EQ(lessonState(p.main), changed);
            EXPECT_NE(StatusText(), QStringLiteral("Последнее действие отменено."));
            EXPECT_NE(StatusText(), QStringLiteral("Действие возвращено."));
            // What the field itself makes of the key on this desktop: its undo, its redo, or nothing.
            const bool fieldsOwn = QKeySequence::keyBindings(k.standard).contains(QKeySequence(k.key | k.modifiers));
            const QString expected = k.standard == QKeySequence::Undo ? before : fieldsOwn ? edited : before;
            EXPECT_EQ(field->text(), expected);
            // Each case starts from the field as it was.
            if (field->text() != before) QTest::keyClick(focus, Qt::Key_Z, Qt::ControlModifier);
            QCoreApplication::processEvents();
            ASSERT_EQ(lessonState(p.main), changed);
        }
    }
}

// Esc closes the main and the current timetable's windows as their Отмена does; Ctrl+F4 closes the child window in
// front as Ctrl+W does.
TEST_F(ProgramKeys, EscClosesTheTimetableWindowsAndCtrlF4TheChildInFront) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    for (const char* window : {"frmOsnRasp", "frmTekRas"}) {
        SCOPED_TRACE(window);
        ASSERT_TRUE(p.choose({QStringLiteral("Операции"), window == std::string("frmOsnRasp")
                                                              ? QStringLiteral("Основное расписание...")
                                                              : QStringLiteral("Текущее расписание...")}));
        QCoreApplication::processEvents();
        // Closed, the window deletes itself: the test must not read it afterwards.
        QPointer<QWidget> w;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->isVisible() && top->inherits(window)) w = top;
        ASSERT_NE(w, nullptr);
        w->activateWindow();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(!w || !w->isVisible());
    }
    for (const QKeySequence& close : {QKeySequence(Qt::CTRL | Qt::Key_F4), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        SCOPED_TRACE(close.toString().toStdString());
        activateMain(p.main);
        ASSERT_NE(p.board(), nullptr);
        ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Дисциплины")}));
        QCoreApplication::processEvents();
        const int open = p.main->LoadedWindows().size();
        QPointer<QWidget> front = p.active()->widget();
        activateMain(p.main);
        auto* book = qobject_cast<frmSPRAV*>(front.data());
        ASSERT_NE(book, nullptr);
        book->Спр->setFocus();
        QTest::keySequence(QApplication::focusWidget(), close);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(p.main->LoadedWindows().size(), open - 1);
        EXPECT_TRUE(!front || !front->isVisible());
    }
}

// The highlighted row of a list is the row Enter takes: the arrows move both together, in the board's workload
// list (whose current row starts in its hidden sort column) and in reference books' lists.
TEST_F(ProgramKeys, TheArrowsMoveTheHighlightWithTheCurrentRow) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    QList<QTreeWidget*> lists;
    frmDocument* board = boardOnALesson(p);
    ASSERT_NE(board, nullptr);
    lists << board->Нагрузка;
    // Books without a remembered filter, so that each lists more than a few rows.
    for (const QStringList& path :
         {QStringList{QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Преподаватели")},
          QStringList{QStringLiteral("Справочники"), QStringLiteral("Дисциплины")},
          QStringList{QStringLiteral("Справочники"), QStringLiteral("Аудитории"), QStringLiteral("Аудитории")}}) {
        ASSERT_TRUE(p.choose(path));
        QCoreApplication::processEvents();
        if (auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr)) lists << book->Спр;
    }
    ASSERT_EQ(lists.size(), 4);
    for (QTreeWidget* list : lists) {
        SCOPED_TRACE(list->window()->windowTitle().toStdString() + " " + list->objectName().toStdString());
        for (QMdiSubWindow* sub : p.main->LoadedWindows())
            if (sub->isAncestorOf(list)) p.main->MDIArea->setActiveSubWindow(sub);
        // The board fills its list at its timer's next tick.
        (void)QTest::qWaitFor([&] { return list->topLevelItemCount() > 3; }, 20000);
        ASSERT_GT(list->topLevelItemCount(), 3);
        list->setFocus();
        for (const Qt::Key key : {Qt::Key_Home, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            QTest::keyClick(list, key);
            QCoreApplication::processEvents();
            const QList<QTreeWidgetItem*> highlighted = list->selectedItems();
            ASSERT_EQ(highlighted.size(), 1);
            EXPECT_EQ(highlighted[0], list->currentItem())
                << "highlighted row " << list->indexOfTopLevelItem(highlighted[0]) << ", current row "
                << list->indexOfTopLevelItem(list->currentItem());
        }
        EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 2);
    }
}

// The workload list is one key away from the board's grid: F12 takes the keyboard there and back, Tab from the grid
// reaches it at once (the small scroll and view buttons come after it), and the board's context menu names F12 on
// its item, which moves the keyboard as the key does.
TEST_F(ProgramKeys, F12AndTabTakeTheKeyboardBetweenTheGridAndTheWorkloadList) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmDocument* b = boardOnALesson(p);
    ASSERT_NE(b, nullptr);
    QWidget* grid = b->grid;
    QWidget* list = b->Нагрузка;
    const struct {
        QWidget* from;
        QKeyCombination key;
        QWidget* to;
    } moves[] = {{grid, Qt::Key_F12, list},
                 {list, Qt::Key_F12, grid},
                 {grid, Qt::Key_Tab, list},
                 {list, Qt::Key_Escape, grid},
                 {list, QKeyCombination(Qt::ShiftModifier, Qt::Key_Backtab), grid}};
    for (const auto& m : moves) {
        SCOPED_TRACE(QKeySequence(m.key).toString().toStdString() + (m.from == grid ? " on the grid" : " in the list"));
        m.from->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        ASSERT_TRUE(m.from->hasFocus());
        QTest::keyClick(m.from, m.key.key(), m.key.keyboardModifiers());
        QCoreApplication::processEvents();
        EXPECT_TRUE(m.to->hasFocus()) << "the keyboard is in "
                                      << (QApplication::focusWidget()
                                              ? QApplication::focusWidget()->metaObject()->className()
                                              : "nothing");
    }

    // The context menu of the grid shows the key on its item; the item moves the keyboard too.
    grid->setFocus(Qt::MouseFocusReason);
    QTest::mouseClick(grid, Qt::RightButton, Qt::NoModifier, QPoint(grid->width() / 2, grid->height() / 2));
    QCoreApplication::processEvents();
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* item = nullptr;
    for (QAction* a : menu->actions())
        if (a->shortcut() == QKeySequence(Qt::Key_F12) && a->isVisible()) item = a;
    ASSERT_NE(item, nullptr) << "the board's context menu names no F12";
    EXPECT_TRUE(plain(item->text()).contains(QStringLiteral("нагрузки"))) << plain(item->text()).toStdString();
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(item).center());
    QCoreApplication::processEvents();
    EXPECT_TRUE(list->hasFocus());
}

// Enter in the workload book's filter box hands the keyboard to the list and leaves the filter as the typing chose
// it: the box does not take the key for a choice of its own.
TEST_F(ProgramKeys, EnterInTheWorkloadBooksFilterGoesToTheListAndKeepsTheFilter) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Нагрузка")}));
    QCoreApplication::processEvents();
    auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr);
    ASSERT_NE(book, nullptr);
    QComboBox* filter = book->Cm1[0];
    ASSERT_GT(filter->count(), 3);
    // Typed as a clerk types it: the box clicked, its text replaced by the first letters of an entry.
    for (const int entry : {2, filter->count() - 1}) {
        const QString wanted = filter->itemText(entry);
        SCOPED_TRACE(wanted.toStdString());
        QTest::mouseClick(filter, Qt::LeftButton, Qt::NoModifier, QPoint(10, filter->height() / 2));
        QCoreApplication::processEvents();
        QWidget* field = QApplication::focusWidget();
        ASSERT_TRUE(field == filter || filter->isAncestorOf(field));
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : wanted.left(std::max<qsizetype>(1, wanted.size() - 1))) pressLetter(field, c, {});
        const int chosen = filter->currentIndex();
        const QString text = filter->currentText();
        const int rows = book->Спр->topLevelItemCount();
        ASSERT_GE(chosen, 0);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_TRUE(book->Спр->hasFocus()) << "the keyboard is in "
                                           << (QApplication::focusWidget()
                                                   ? QApplication::focusWidget()->metaObject()->className()
                                                   : "nothing");
        EXPECT_EQ(filter->currentIndex(), chosen);
        EXPECT_EQ(filter->currentText(), text);
        EXPECT_EQ(book->Спр->topLevelItemCount(), rows);
    }
}

// The main-timetable window as the keyboard drives it: Tab leaves the «Группы» box, whose text stays as it was, and
// every button and option has a letter of its own, which presses it.
TEST_F(ProgramKeys, TheMainTimetableWindowsKeysLeaveTheGroupsBoxAndPressEachButtonByItsOwnLetter) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
    QCoreApplication::processEvents();
    frmOsnRasp* w = frmOsnRasp::openInstance();
    ASSERT_NE(w, nullptr);
    w->activateWindow();
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();

    const QString groups = w->rtb1->toPlainText();
    QTest::mouseClick(w->rtb1->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    ASSERT_TRUE(w->rtb1->hasFocus());
    QTest::keyClick(w->rtb1, Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_FALSE(w->rtb1->hasFocus()) << "Tab stayed in the groups box";
    EXPECT_EQ(w->rtb1->toPlainText(), groups);
    if (QWidget* next = QApplication::focusWidget()) QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QCoreApplication::processEvents();
    EXPECT_TRUE(w->rtb1->hasFocus()) << "Shift+Tab does not come back to the groups box";

    QHash<QString, QString> owners;
    QStringList faults;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(w)) continue;
        const QString letter = QKeySequence::mnemonic(b->text()).toString().toLower();
        if (letter.isEmpty())
            faults << QStringLiteral("«%1» has no letter").arg(plain(b->text()));
        else if (owners.contains(letter))
            faults << QStringLiteral("«%1» and «%2» share %3").arg(owners[letter], plain(b->text()), letter);
        else
            owners.insert(letter, plain(b->text()));
    }
    EXPECT_EQ(faults, QStringList());
    EXPECT_GE(owners.size(), 13);
    // Alt and the letter of «Выбрать» choose it, as a click does.
    ASSERT_TRUE(w->Выбор[0]->isChecked());
    const QString letter = QKeySequence::mnemonic(w->Выбор[1]->text()).toString(QKeySequence::PortableText);
    ASSERT_FALSE(letter.isEmpty());
    pressLetter(w, letter.back(), Qt::AltModifier);
    // A button pressed by its letter is seen pressed a moment before it acts.
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->Выбор[1]->isChecked(); }, 5000)) << letter.toStdString();
    EXPECT_TRUE(w->cmdVib->isEnabled());
}

// After the start the keyboard is the board's, not the assistant's opened beside it: the first arrow moves the
// board's cursor.
TEST_F(ProgramKeys, AfterTheStartTheBoardBesideTheAssistantHasTheKeyboard) {
    settings::SaveSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"), QStringLiteral("1"));
    Program p;
    ASSERT_NE(p.main, nullptr);
    QCoreApplication::processEvents();
    QMdiSubWindow* assistant = nullptr;
    QMdiSubWindow* boardSub = nullptr;
    for (QMdiSubWindow* sub : p.main->LoadedWindows()) {
        if (qobject_cast<frmBrowser*>(sub->widget()) && sub->isVisible()) assistant = sub;
        if (qobject_cast<frmDocument*>(sub->widget())) boardSub = sub;
    }
    ASSERT_NE(assistant, nullptr) << "the assistant did not open at the start";
    ASSERT_NE(boardSub, nullptr);
    EXPECT_EQ(p.active(), boardSub) << "the window in front is «"
                                    << (p.active() ? p.active()->windowTitle().toStdString() : "") << "»";
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(boardSub->isAncestorOf(focus)) << "the keyboard is in " << focus->metaObject()->className();
    auto* board = qobject_cast<frmDocument*>(boardSub->widget());
    const int before = board->model.nv;
    QTest::keyClick(focus, Qt::Key_Down);
    QCoreApplication::processEvents();
    EXPECT_NE(board->model.nv, before) << "the arrow did not move the board's cursor";
}

namespace {
// What the board shows of the workload row chosen in its list: the lessons underlined, the occupancy colours, and
// the status line.
QStringList boardPicture(frmDocument* b) {
    QStringList out;
    for (int i = 0; i < b->model.vkd * 100; ++i) {
        const auto& x = b->model.cell(i);
        if (x.underline || x.busyColor >= 0) out << QStringLiteral("%1:%2:%3").arg(i).arg(x.underline).arg(x.busyColor);
    }
    out << StatusText();
    return out;
}
}  // namespace

// A letter typed in the board's workload list moves the row as the list finds it, and the board follows the row as
// it follows the arrows: the row's lessons underlined, its teacher's or group's occupancy coloured, the status line.
TEST_F(ProgramKeys, ALetterTypedInTheWorkloadListMovesTheBoardsPictureWithTheRow) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmDocument* b = boardOnALesson(p);
    ASSERT_NE(b, nullptr);
    QTreeWidget* list = b->Нагрузка;
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->topLevelItemCount() > 3; }, 5000));
    // A column whose rows begin with different letters (one teacher's rows differ by group), and the first row
    // whose text there begins with another letter than the first row's.
    int column = -1, target = -1;
    for (int c = 0; c < list->columnCount() && target < 0; ++c) {
        if (list->isColumnHidden(c) || list->columnWidth(c) <= 0) continue;
        const QString first = list->topLevelItem(0)->text(c).trimmed();
        for (int r = 1; r < list->topLevelItemCount() && target < 0; ++r) {
            const QString t = list->topLevelItem(r)->text(c).trimmed();
            if (!t.isEmpty() && t.at(0).isLetter() && !first.isEmpty() && t.at(0).toLower() != first.at(0).toLower()) {
                column = c;
                target = r;
            }
        }
    }
    ASSERT_GT(target, 0) << "every row of the list begins with the same letter";
    // A click on the first row in that column: the list finds typed letters there.
    const auto clickFirst = [&] {
        list->scrollToTop();
        const QRect row = list->visualItemRect(list->topLevelItem(0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(list->header()->sectionViewportPosition(column) + 4, row.center().y()));
        QCoreApplication::processEvents();
    };
    clickFirst();
    ASSERT_EQ(list->currentIndex().column(), column);
    const QChar letter = list->topLevelItem(target)->text(column).trimmed().at(0);
    const QStringList atFirst = boardPicture(b);

    // By the arrows: the picture the row gives.
    for (int r = 0; r < target; ++r) QTest::keyClick(list, Qt::Key_Down);
    QCoreApplication::processEvents();
    ASSERT_EQ(list->indexOfTopLevelItem(list->currentItem()), target);
    const QStringList byArrows = boardPicture(b);
    ASSERT_NE(byArrows, atFirst) << "the two rows show the same on the board";

    // By the letter, from the first row again.
    clickFirst();
    ASSERT_NE(boardPicture(b), byArrows) << "the first row shows on the board what the other one does";
    pressLetter(list, letter, Qt::NoModifier);
    ASSERT_EQ(list->indexOfTopLevelItem(list->currentItem()), target) << "the list did not find the row";
    EXPECT_EQ(boardPicture(b), byArrows);
}
