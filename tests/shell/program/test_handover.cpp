// Windows that hand a value to the window they open (a lesson query, the timetable to print) show the same thing
// whichever of two such windows the user opens first: a value one of them leaves behind is none of the other's.
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>

#include "journals/frmUROKI.h"
#include "override.h"
#include "print/frmPrintZ.h"
#include "refbooks/frmSPRAV.h"  // JurSQL
#include "wholeprogram.h"

using namespace progtest;

namespace {

class WindowOrder : public ProgramOnSample {};

// The child window in front: its caption and, for a list, its row count and first rows.
QString frontShows(Program& p) {
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = p.main->MDIArea->currentSubWindow();
    QWidget* w = sub ? sub->widget() : nullptr;
    if (!w) return QStringLiteral("нет окна");
    QStringList out{w->windowTitle()};
    QTreeWidget* list = nullptr;
    if (auto* journal = qobject_cast<frmUROKI*>(w))
        list = journal->list();
    else if (!(list = w->findChild<QTreeWidget*>(QStringLiteral("Спр"))))
        list = w->findChild<QTreeWidget*>();
    if (list) {
        out << QStringLiteral("строк: %1").arg(list->topLevelItemCount());
        for (int r = 0; r < std::min(5, list->topLevelItemCount()); ++r) {
            QStringList cells;
            for (int c = 2; c < list->columnCount(); ++c) cells << list->topLevelItem(r)->text(c);
            out << cells.join(u'|');
        }
    }
    return out.join(u'\n');
}

// The board's tool button, clicked.
bool clickBoardTool(frmDocument* board, const char* key) {
    for (QAction* a : board->Toolbar1->actions())
        if (a->objectName() == QLatin1String(key))
            if (QWidget* b = board->Toolbar1->widgetForAction(a)) {
                QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, b->rect().center());
                return true;
            }
    return false;
}

// The board brought in front by F2, its cursor put on a lesson by a click, its lesson journal opened by its button.
QString boardJournal(Program& p) {
    frmDocument* b = p.board();
    if (!b) return QStringLiteral("нет планшета");
    bool onLesson = false;
    for (int i = 0; i < b->model.vkd * 100 && !onLesson; ++i)
        if (b->model.cell(i).CellKey[5] > 0 && b->grid->cellRect(i).isValid()) {
            QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(i).center());
            onLesson = true;
        }
    if (!onLesson) return QStringLiteral("нет занятия на планшете");
    QCoreApplication::processEvents();
    if (!clickBoardTool(b, "keyJur")) return QStringLiteral("нет кнопки журнала");
    return frontShows(p);
}

// The lesson query builder with no criterion, and its journal by the button below the criteria.
QString builderJournal(Program& p) {
    if (!p.choose({QStringLiteral("Операции"), QStringLiteral("Выборка занятий...")})) return QStringLiteral("нет");
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = p.main->MDIArea->currentSubWindow();
    auto* search = sub ? sub->widget()->findChild<QPushButton*>(QStringLiteral("Поиск")) : nullptr;
    if (!search || !search->isEnabled()) return QStringLiteral("нет кнопки поиска");
    QTest::mouseClick(search, Qt::LeftButton);
    return frontShows(p);
}

QString printCommand(Program& p, const QString& item) {
    if (!p.choose({QStringLiteral("Отчеты"), item})) return QStringLiteral("нет пункта ") + item;
    return frontShows(p);
}

// The board brought in front by F2 and printed by Ctrl+P.
QString boardPrint(Program& p) {
    frmDocument* b = p.board();
    if (!b) return QStringLiteral("нет планшета");
    QTest::keyClick(b->grid, Qt::Key_P, Qt::ControlModifier);
    return frontShows(p);
}

// A window of the menus by its command: a reference book, an analysis.
QString menuWindow(Program& p, const QStringList& command) {
    if (!p.choose(command)) return QStringLiteral("нет пункта ") + command.join(u'/');
    return frontShows(p);
}

}  // namespace

// Each pair of windows in both orders, each in a program of its own: the second window shows what it shows when it
// comes first.
TEST_F(WindowOrder, EachWindowShowsTheSameWhicheverOfTwoIsOpenedFirst) {
    using Open = std::function<QString(Program&)>;
    const struct {
        const char* what;
        Open first, second;
    } pairs[] = {
        // The board's journal hands its query over; the builder's journal takes the builder's criteria.
        {"журнал занятий планшета и выборки", boardJournal, builderJournal},
        // The print of each timetable is told which one by the command that opens it.
        {"печать текущего и основного расписания",
         [](Program& p) { return printCommand(p, QStringLiteral("Печать текущего расписания...")); },
         [](Program& p) { return printCommand(p, QStringLiteral("Печать основного расписания...")); }},
        // The board's print asks for the timetable the board shows (the main one), the menu's for the current one.
        {"печать с планшета и печать текущего расписания", boardPrint,
         [](Program& p) { return printCommand(p, QStringLiteral("Печать текущего расписания...")); }},
        // Each reference book is told its kind by the command that opens it.
        {"справочники преподавателей и групп",
         [](Program& p) {
             return menuWindow(
                 p, {QStringLiteral("Справочники"), QStringLiteral("Преподаватели"), QStringLiteral("Преподаватели")});
         },
         [](Program& p) {
             return menuWindow(p, {QStringLiteral("Справочники"), QStringLiteral("Учебные группы"),
                                   QStringLiteral("Учебные группы")});
         }},
        // Each workload analysis is told its kind by the command that opens it.
        {"анализ нагрузки преподавателей и групп",
         [](Program& p) {
             return menuWindow(
                 p, {QStringLiteral("Отчеты"), QStringLiteral("Анализ нагрузки"), QStringLiteral("Преподавателей")});
         },
         [](Program& p) {
             return menuWindow(p,
                               {QStringLiteral("Отчеты"), QStringLiteral("Анализ нагрузки"), QStringLiteral("Групп")});
         }},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.what);
        QString alone[2], after[2];
        for (int order = 0; order < 2; ++order) {
            // A program of its own starts with none of the values the other order's windows handed on.
            const testutil::Override<QString> query(JurSQL);
            const testutil::Override<int> version(RaspIDR);
            const testutil::Override<qint16> kind(TipSpr);
            const testutil::Override<int> analysis(TipAnl);
            Program p;
            ASSERT_NE(p.main, nullptr);
            const Open& one = order == 0 ? pair.first : pair.second;
            const Open& other = order == 0 ? pair.second : pair.first;
            alone[order] = one(p);
            after[1 - order] = other(p);
        }
        // Opened first (alone) and opened after the other: the same window, the same rows.
        EXPECT_EQ(after[0].toStdString(), alone[0].toStdString()) << "the first window opened second";
        EXPECT_EQ(after[1].toStdString(), alone[1].toStdString()) << "the second window opened first";
        EXPECT_NE(alone[0], alone[1]);
    }
}
