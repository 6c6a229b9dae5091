// Windows that hand a value to the window they open (a lesson query, the timetable to print) show the same thing
// whichever of two such windows the user opens first: a value one of them leaves behind is none of the other's.
#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>

#include "data/chartstate.h"  // GrafFromDoc, GrafIDG
#include "data/reportkind.h"  // TipPFT
#include "journals/LView.h"
#include "journals/frmUROKI.h"
#include "override.h"
#include "planner/frmOsnRasp.h"
#include "print/frmPrintZ.h"
#include "refbooks/frmSPRAV.h"  // JurSQL
#include "reports/frmTabel.h"
#include "settings/VibNom.h"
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
    // The difficulty chart: its tab, its class and the days it charts.
    if (auto* chart = qobject_cast<LView*>(w)) {
        out << chart->tabs()->tabText(chart->tabs()->currentIndex()) << chart->classes()->currentText()
            << chart->chartLabels().join(u'|');
        QStringList values;
        for (double v : chart->chartValues()) values << QString::number(v);
        out << values.join(u'|');
        return out.join(u'\n');
    }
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

// The board's difficulty chart, opened by its tool button for the group the board shows.
QString boardChart(Program& p) {
    frmDocument* b = p.board();
    if (!b) return QStringLiteral("нет планшета");
    // The board is put on the second group of its list, so its group is not the one the chart lists first (and not
    // the one a board of an earlier run was left on).
    for (int up = b->holderList->currentIndex(); up > 0; --up) QTest::keyClick(b->holderList, Qt::Key_Up);
    QTest::keyClick(b->holderList, Qt::Key_Down);
    QCoreApplication::processEvents();
    if (!clickBoardTool(b, "keyGraf")) return QStringLiteral("нет кнопки графика");
    return frontShows(p);
}

// The chart the user left in front is closed by «Файл» → «Закрыть» before the other is opened: one chart window
// serves both commands, and each command must find its own group, not the one the last chart was opened with.
void closeChart(Program& p) {
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = p.main->MDIArea->currentSubWindow();
    if (sub && qobject_cast<LView*>(sub->widget())) p.choose({QStringLiteral("Файл"), QStringLiteral("Закрыть")});
    QCoreApplication::processEvents();
}

// The window of this kind that the command opened, wherever it stands (in the work area or on its own).
template <class W>
W* openedWindow() {
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::allWidgets())
        if (auto* found = qobject_cast<W*>(w); found && found->isVisible()) return found;
    return nullptr;
}

// A radio button or a check box clicked on its mark, where a click always reaches it.
void clickMark(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, QPoint(6, b->height() / 2)); }

// The chooser's button of this caption.
QPushButton* chooserButton(VibNom* chooser, const QString& caption) {
    for (QPushButton* b : chooser->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}

// The level the chooser opens on and the names it has ticked.
QString ticked(VibNom* chooser) {
    QStringList out{QStringLiteral("уровень %1").arg(chooser->selectedLevel())};
    for (int level = 1; level <= 3; ++level)
        for (QCheckBox* box : chooser->boxes(level))
            if (box->isVisible() && box->isChecked()) out << box->text();
    return out.join(u'|');
}

// The chooser opened by `button`, shown to the user, worked by `act` and closed by `closeWith`; what it showed when
// it opened.
QString workChooser(QPushButton* button, const std::function<void(VibNom*)>& act, const QString& closeWith) {
    QString shown = QStringLiteral("нет выбора");
    ui::Script s{ui::dialog([&](QDialog* d) {
        auto* chooser = static_cast<VibNom*>(d);
        chooser->show();
        QCoreApplication::processEvents();
        shown = ticked(chooser);
        act(chooser);
        if (QPushButton* b = chooserButton(chooser, closeWith)) QTest::mouseClick(b, Qt::LeftButton);
        chooser->hide();
        return d->result();
    })};
    QTest::mouseClick(button, Qt::LeftButton);
    return shown;
}

// The timesheet's "Выбрать" and its chooser: the first two teachers ticked and confirmed.
QString timesheetChoice(Program& p) {
    if (!p.choose({QStringLiteral("Отчеты"), QStringLiteral("Табель по преподавателям...")}))
        return QStringLiteral("нет пункта табеля");
    auto* w = openedWindow<frmTabel>();
    if (!w) return QStringLiteral("нет табеля");
    clickMark(w->Выбор[1]);
    const QString opened = workChooser(
        w->cmdVib,
        [](VibNom* chooser) {
            clickMark(chooser->option(2));
            if (QPushButton* none = chooserButton(chooser, QStringLiteral("--")))
                QTest::mouseClick(none, Qt::LeftButton);
            for (QCheckBox* box : chooser->boxes(2).mid(0, 2)) clickMark(box);
        },
        QStringLiteral("OK"));
    return opened + u'\n' + w->rtb1->toPlainText();
}

// The main-timetable window's "Выбрать" and its chooser, looked at and cancelled: the groups it would work on.
QString builderChoice(Program& p) {
    if (!p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}))
        return QStringLiteral("нет пункта основного расписания");
    auto* w = openedWindow<frmOsnRasp>();
    if (!w) return QStringLiteral("нет окна основного расписания");
    clickMark(w->Выбор[1]);
    const QString opened = workChooser(
        w->cmdVib, [](VibNom*) {}, QStringLiteral("Отмена"));
    return opened + u'\n' + w->scopeText();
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
        // Each list window is told its kind by the command that opens it (the substitution journal, the problem list).
        {"журнал замен и лист проблем",
         [](Program& p) {
             return menuWindow(p, {QStringLiteral("Отчеты"), QStringLiteral("Журнал замен занятий")});
         },
         [](Program& p) {
             return menuWindow(p, {QStringLiteral("Отчеты"), QStringLiteral("Лист проблем")});
         }},
        // Each hours report is told its kind (by lesson types, by group types) by the command that opens it.
        {"учет по типам занятий и по типам групп",
         [](Program& p) {
             return menuWindow(p, {QStringLiteral("Отчеты"), QStringLiteral("Учет по типам занятий")});
         },
         [](Program& p) {
             return menuWindow(p, {QStringLiteral("Отчеты"), QStringLiteral("Учет по типам групп")});
         }},
        // The board's chart is given the board's group and version; the menu's chart, closed or not opened before,
        // keeps none of them.
        {"график трудности с планшета и из меню",
         [](Program& p) {
             closeChart(p);
             return boardChart(p);
         },
         [](Program& p) {
             closeChart(p);
             return menuWindow(p, {QStringLiteral("Отчеты"), QStringLiteral("Динамика трудности расписания")});
         }},
        // The main-timetable window's "Выбрать" takes the choice made in its own chooser, never the teachers the
        // timesheet's chooser left behind.
        {"выбор в табеле и в окне основного расписания", timesheetChoice, builderChoice},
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
            const testutil::Override<int> list(TipLV);
            const testutil::Override<int> hours(TipPFT);
            const testutil::Override<bool> chartFromBoard(GrafFromDoc);
            const testutil::Override<qint32> chartGroup(GrafIDG);
            const testutil::Override<int> boardVersion(DocIDR);
            const testutil::Override<int> chooserLevel(VibTip);
            const testutil::Override<qint32> chooserCount(VibKol);
            const testutil::Override<QList<qint32>> chooserIds(VibIDs);
            const testutil::Override<QString> chooserText(VibText);
            const testutil::Override<bool> chooserLink(VibSvyaz);
            const testutil::Override<bool> dialogConfirmed(DialOK);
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
