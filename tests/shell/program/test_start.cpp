// The program as it comes up, before the user has touched it: the board it opens is ready to work with, and is on
// screen before the assistant's page; what the start leaves out (the charts library) comes with its first window.
#include <QFile>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTextBrowser>
#include <QTimer>
#include <optional>

#include "journals/LView.h"
#include "shell/frmBrowser.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

class Start : public ProgramOnSample {};

// The board's own menu on the main window's menu bar, as the user sees it there.
bool boardMenuShown(frmMain* main) {
    for (QAction* a : main->menuBar()->actions())
        if (a->isVisible() && a->objectName() == QStringLiteral("mnuDey")) return true;
    return false;
}

// What the main window holds as its first paint begins: what the user sees first.
class FirstPaint : public QObject {
public:
    bool seen = false;
    bool boardShown = false;
    QString boardObject;  // what the head of the board's first column names
    bool assistantShown = false;
    QString assistantPage;  // the text on the assistant's page
    QStringList frameTitles, windowTitles;  // of each child window on screen: its frame's title bar, its own title

    bool eventFilter(QObject* o, QEvent* e) override {
        frmMain* main = frmMain::instance();
        if (seen || e->type() != QEvent::Paint || !main || o != main) return false;
        seen = true;
        for (QMdiSubWindow* sub : main->LoadedWindows()) {
            if (sub->isVisible() && sub->widget()) {
                frameTitles << sub->windowTitle();
                windowTitles << sub->widget()->windowTitle();
            }
            auto* d = qobject_cast<frmDocument*>(sub->widget());
            if (!d || !sub->isVisible() || !d->grid->isVisible()) continue;
            boardShown = true;
            boardObject = d->grid->headText(0);
        }
        if (frmBrowser* b = frmBrowser::openInstance()) {
            assistantShown = b->isVisible();
            assistantPage = b->WebBrowser1->toPlainText();
        }
        return false;
    }
};

// The program started with the assistant beside the board, its main window's first paint watched.
struct StartedWithAssistant {
    FirstPaint first;
    std::optional<Program> program;
    StartedWithAssistant() {
        settings::SaveSetting(QStringLiteral("User"), QStringLiteral("IsOurHelp"), QStringLiteral("1"));
        qApp->installEventFilter(&first);
        program.emplace(true);
        // Under a real X server the window is painted once the server has shown it, which may be after the start.
        if (program->main) static_cast<void>(QTest::qWaitFor([&] { return first.seen; }, 10000));
        qApp->removeEventFilter(&first);
    }
};

// Whether a library whose file name holds `name` is loaded in this process.
bool loaded(const QString& name) {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && QString::fromUtf8(maps.readAll()).contains(name);
}

}  // namespace

// The first paint shows the board with its object and the assistant's window in its place; the assistant's page
// comes after that paint, by itself.
TEST_F(Start, TheBoardIsPaintedBeforeTheAssistantsPage) {
    StartedWithAssistant started;
    const FirstPaint& first = started.first;
    ASSERT_NE(started.program->main, nullptr);
    ASSERT_TRUE(first.seen) << "the main window was not painted";
    EXPECT_TRUE(first.boardShown) << "the first paint has no board";
    EXPECT_FALSE(first.boardObject.trimmed().isEmpty()) << "the board names no object at the first paint";
    EXPECT_TRUE(first.assistantShown) << "the assistant's window is not in its place at the first paint";
    EXPECT_EQ(first.assistantPage, QString()) << "the board waited for the assistant's page";
    frmBrowser* assistant = frmBrowser::openInstance();
    ASSERT_NE(assistant, nullptr);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return assistant->WebBrowser1->toPlainText().contains(QStringLiteral("Здравствуйте!")); }, 10000))
        << "the assistant's page did not come";
    holdForPicture(QStringLiteral("start-with-assistant"));
}

// Each child window's frame carries the window's title from the first paint on (the start builds the frames with no
// title and gives it when they are placed), and goes on following it.
TEST_F(Start, EveryFrameCarriesItsWindowsTitleFromTheFirstPaintOn) {
    StartedWithAssistant started;
    const FirstPaint& first = started.first;
    frmMain* main = started.program->main;
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(first.seen) << "the main window was not painted";
    EXPECT_EQ(first.windowTitles.size(), 2) << "the board and the assistant are not both on screen";
    EXPECT_EQ(first.frameTitles, first.windowTitles);
    for (QMdiSubWindow* sub : main->LoadedWindows()) {
        QWidget* w = sub->widget();
        ASSERT_NE(w, nullptr);
        const QString renamed = w->windowTitle() + QStringLiteral(" (2)");
        w->setWindowTitle(renamed);
        EXPECT_EQ(sub->windowTitle(), renamed) << "the frame no longer follows its window's title";
    }
}

// The difficulty chart, chosen from the menu as a user chooses it, draws its bars: the charts library, which the
// start does not load, comes with it.
TEST_F(Start, TheChartFromTheMenuDrawsItsBars) {
    // Subjects with difficulty scores, as the chart needs; the sample's own scores come back afterwards.
    QList<std::pair<QVariant, QVariant>> scores;
    for (auto rs = DB->OpenRecordset(QStringLiteral("SELECT IDD, TRUD FROM SPPRED;"), dao::dbOpenSnapshot);
         !rs->Eof(); rs->MoveNext())
        scores.append({rs->value(QStringLiteral("IDD")), rs->value(QStringLiteral("TRUD"))});
    const auto back = qScopeGuard([&] {
        for (const auto& [idd, trud] : scores)
            DB->Execute(QStringLiteral("UPDATE SPPRED SET TRUD = ") +
                        (trud.isNull() ? QStringLiteral("Null") : QString::number(trud.toInt())) +
                        QStringLiteral(" WHERE IDD = ") + QString::number(idd.toInt()) + u';');
    });
    DB->Execute(QStringLiteral("UPDATE SPPRED SET TRUD = (IDD MOD 7) + 3;"));
    Program p(true);
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Отчеты"), QStringLiteral("Динамика трудности расписания")}));
    LView* chart = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            QMdiSubWindow* sub = p.main->MDIArea->activeSubWindow();
            chart = sub ? qobject_cast<LView*>(sub->widget()) : nullptr;
            return chart && chart->isVisible();
        },
        10000))
        << "no chart window came";
    ASSERT_TRUE(QTest::qWaitForWindowExposed(chart->window()));
    QWidget* view = chart->chartView();
    EXPECT_TRUE(view->inherits("QChartView")) << "the chart's place says: "
                                              << view->property("text").toString().toStdString();
    EXPECT_TRUE(view->isVisible());
    EXPECT_FALSE(chart->chartLabels().isEmpty());
    double top = 0;
    for (double v : chart->chartValues()) top = std::max(top, v);
    EXPECT_GT(top, 0) << "no bar drawn";
    EXPECT_TRUE(loaded(QStringLiteral("libQt6Charts"))) << "the chart was drawn without the charts library";
    holdForPicture(QStringLiteral("chart-from-menu"));
}

// Started, and left alone: the workload list under the board is filled once, its refill timer stops instead of
// waking the program again and again, and the board's «Действия» menu is on the menu bar.
TEST_F(Start, TheBoardIsReadyWithoutAClick) {
    Program p(true);
    ASSERT_NE(p.main, nullptr);
    frmDocument* board = nullptr;
    for (QMdiSubWindow* sub : p.main->LoadedWindows())
        if (auto* d = qobject_cast<frmDocument*>(sub->widget())) board = d;
    ASSERT_NE(board, nullptr) << "the start opens a board";
    EXPECT_TRUE(QTest::qWaitFor([&] { return board->Нагрузка->topLevelItemCount() > 0; }, 10000))
        << "the workload list stayed empty";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !board->Timer1->isActive(); }, 10000)) << "the refill timer runs on";
    const int refills = board->refills;
    QTest::qWait(1000);
    EXPECT_EQ(board->refills, refills) << "the list was filled again with nothing changed";
    EXPECT_TRUE(boardMenuShown(p.main));
}

// The first board's widgets are built while the splash waits, known to no window and not loaded (their list's refill
// does not run before the database is open); the board the start then shows is that one, as it would have been
// built after the database step; a start that ends without a main window leaves no board behind.
TEST_F(Start, TheBoardBuiltWhileTheSplashWaitsIsTheBoardTheStartShows) {
    const auto hiddenBoards = [] {
        QList<frmDocument*> list;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<frmDocument*>(w)) list << d;
        return list;
    };
    const auto view = [](frmDocument* d) {
        QStringList v{d->windowTitle(), QString::number(d->ldocc()), QString::number(KolDoc)};
        for (int c = 0; c < 3; ++c) v << d->grid->headText(c);
        for (int i = 0; i < 12; ++i) v << d->Метка1(i);
        for (int c = 0; c < d->Нагрузка->columnCount(); ++c) v << d->Нагрузка->headerItem()->text(c);
        for (const QAction* a : d->findChildren<QAction*>())
            v << a->objectName() + QString::number(a->isEnabled()) + QString::number(a->isChecked());
        return v;
    };
    QStringList views[2];
    for (const int delay : {0, 300}) {
        SCOPED_TRACE(delay);
        frmSplash::setDelay(delay);
        QList<frmDocument*> atDatabase;
        bool refillRunning = true, mainKnown = true;
        setDatabaseStep([&](const QString&) {
            atDatabase = hiddenBoards();
            refillRunning = !atDatabase.isEmpty() && atDatabase.first()->Timer1->isActive();
            mainKnown = frmMain::instance() != nullptr;
            return true;
        });
        Program p(true);
        ASSERT_NE(p.main, nullptr);
        frmDocument* board = nullptr;
        for (QMdiSubWindow* sub : p.main->LoadedWindows())
            if (auto* d = qobject_cast<frmDocument*>(sub->widget())) board = d;
        ASSERT_NE(board, nullptr);
        if (delay) {
            ASSERT_EQ(atDatabase.size(), 1) << "no board was built while the splash waited";
            EXPECT_EQ(board, atDatabase.first());
            EXPECT_FALSE(refillRunning) << "the board built beforehand refilled its list before the database step";
            EXPECT_FALSE(mainKnown);
        } else {
            EXPECT_TRUE(atDatabase.isEmpty());
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return board->Нагрузка->topLevelItemCount() > 0; }, 10000))
            << "the workload list stayed empty";
        views[delay ? 1 : 0] = view(board);
    }
    EXPECT_EQ(views[1], views[0]);

    // The database step fails: the board built for the start goes with it.
    frmSplash::setDelay(300);
    setDatabaseStep([](const QString&) { return false; });
    {
        Program p(true);
        EXPECT_EQ(p.main, nullptr);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(hiddenBoards().isEmpty()) << "the failed start left its board behind";
    setDatabaseStep([](const QString&) { return true; });
    frmSplash::setDelay(0);
}
