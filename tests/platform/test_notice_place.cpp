// Where a late message stands against the window the user works in: over none of its controls, a window inside the
// main window as well as a window of its own, and hidden until the user has left a window that leaves it no room.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>

#include "controlsonscreen.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"

using namespace testutil;

namespace {

// A window the user works in: a caption at its top, a field, a list, and a line of totals at its foot.
QWidget* workWindow() {
    auto* w = new QWidget;
    w->setWindowTitle(QStringLiteral("Нагрузка"));
    auto* layout = new QVBoxLayout(w);
    layout->addWidget(new QLabel(QStringLiteral("Печатать тип занятий")));
    layout->addWidget(new QLineEdit);
    auto* list = new QTreeWidget;
    list->setHeaderLabels({QStringLiteral("Дисциплина"), QStringLiteral("Часы")});
    layout->addWidget(list, 1);
    layout->addWidget(new QLabel(QStringLiteral("План в 2 нед., час.: 0     Назначено: 0     Осталось: 0")));
    return w;
}

// The main window of the program: a menu bar, a tool bar, a status bar, and its work area of windows.
struct Main {
    QMainWindow window;
    QMdiArea* area = new QMdiArea;
    Main() {
        window.setWindowTitle(QStringLiteral("Ливорта-расписание"));
        window.menuBar()->addMenu(QStringLiteral("&Файл"));
        window.addToolBar(QStringLiteral("Стандартная"))->addAction(QStringLiteral("Печать"));
        window.statusBar()->showMessage(QStringLiteral("Готово"));
        area->setOption(QMdiArea::DontMaximizeSubWindowOnActivation);
        window.setCentralWidget(area);
        ui::setMainWindow(&window);
    }
    ~Main() { ui::setMainWindow(nullptr); }
    Main(const Main&) = delete;
    Main& operator=(const Main&) = delete;
};

// Waits, within a generous limit, until the message stands where it covers none of `controls` and stays on the
// screen: a message box measures itself anew once it is up and is placed again, and the window manager frames it in
// its own time. The caller's checks then say what was wrong if it never got there.
void waitUntilAside(QDialog* notice, QWidget* main, const QList<Control>& controls, const QRect& area) {
    (void)QTest::qWaitFor(
        [&] {
            const QRect at = framed(notice, main);
            return covered(at, controls).empty() && area.contains(at);
        },
        20000);
}

}  // namespace

// A late message never covers a control of the window the user works in. Inside the main window, the window in front
// there is that window: the message stands beside it (not at the main window's foot, over its totals line), and over
// none of the main window's menu and tool bars. Where the screen leaves no such room (a window filling the main
// window, a window of its own filling the screen), the message waits unseen until the user has left that window
// (closed it), then shows, over none of the controls of the window the user works in then.
TEST(NoticePlace, ALateMessageCoversNoControlOfTheWindowInUseOnEveryScreen) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    enum class Where { RightOfTheWorkArea, FillingTheWorkArea, OwnWindowFillingTheScreen };
    const struct {
        const char* name;
        Where where;
    } cases[] = {
        {"a window inside the main window, standing at its foot", Where::RightOfTheWorkArea},
        {"a window filling the main window", Where::FillingTheWorkArea},
        {"a window of its own filling the screen", Where::OwnWindowFillingTheScreen},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Main main;
        main.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&main.window));
        main.window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main.window));
        // The whole work area, in its frame (not maximized: a window manager may frame a maximized window otherwise).
        main.window.move(area.topLeft());
        main.window.resize(area.size() - (main.window.frameGeometry().size() - main.window.size()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return main.window.frameGeometry() == area; }, 5000))
            << "the main window's frame is " << text(main.window.frameGeometry());
        QPointer<QMdiSubWindow> sub;
        QPointer<QDialog> own;
        QWidget* inUse = nullptr;
        if (c.where == Where::OwnWindowFillingTheScreen) {
            own = new QDialog(&main.window);
            own->setAttribute(Qt::WA_DeleteOnClose);
            auto* layout = new QVBoxLayout(own);
            layout->addWidget(workWindow());
            own->setWindowTitle(QStringLiteral("Параметры"));
            own->showMaximized();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(own));
            own->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(own));
            ASSERT_TRUE(QTest::qWaitFor([&] { return own->isMaximized(); }, 5000));
            inUse = own;
        } else {
            sub = main.area->addSubWindow(workWindow());
            sub->show();
            const QSize room = main.area->viewport()->size();
            if (c.where == Where::FillingTheWorkArea)
                sub->showMaximized();
            else
                sub->setGeometry(room.width() / 2, 0, room.width() - room.width() / 2, room.height());
            main.area->setActiveSubWindow(sub);
            sub->widget()->findChild<QLineEdit*>()->setFocus();
            inUse = sub;
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return main.area->activeSubWindow() == sub && sub->isVisible(); }, 20000));
        }
        QList<Control> controls = controlsOf(inUse);
        controls << controlsOf(main.window.menuBar())
                 << Control{QStringLiteral("the menu bar"),
                            QRect(main.window.menuBar()->mapToGlobal(QPoint()), main.window.menuBar()->size())};
        for (QToolBar* bar : main.window.findChildren<QToolBar*>()) controls << controlsOf(bar);
        QPointer<QDialog> notice;
        ui::Script s{ui::dialog([&](QDialog* box) {
            notice = box;
            return 0;
        })};
        ui::Notice(QStringLiteral("Не удается открыть Руководство пользователя."));
        const bool room = c.where == Where::RightOfTheWorkArea;
        if (room) {
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return !notice.isNull() && notice->isVisible() && notice->windowHandle()->isExposed(); }, 20000));
            waitUntilAside(notice, &main.window, controls, area);
            const QRect at = framed(notice, &main.window);
            EXPECT_EQ(covered(at, controls), "") << "the message at " << text(at) << " covers them";
            EXPECT_TRUE(area.contains(at)) << "the message at " << text(at) << " leaves the screen";
            delete notice.data();
            continue;
        }
        // The message is made at once, and kept hidden where there is no room.
        auto* waiting = main.window.findChild<QMessageBox*>();
        if (!waiting && own) waiting = own->findChild<QMessageBox*>();
        ASSERT_NE(waiting, nullptr) << "the message is gone";
        EXPECT_FALSE(waiting->isVisible()) << "the message at " << text(framed(waiting, &main.window)) << " covers "
                                           << covered(framed(waiting, &main.window), controls);
        EXPECT_TRUE(notice.isNull()) << "the message was up before the user left the window";
        // The user leaves the window: closes it.
        if (own) {
            QTest::keyClick(own->windowHandle(), Qt::Key_Escape);
        } else {
            sub->close();
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isNull() && notice->isVisible(); }, 20000))
            << "the message never came once the window was left";
        ASSERT_TRUE(QTest::qWaitFor([&] { return notice->windowHandle()->isExposed(); }, 20000));
        QList<Control> now = controlsOf(main.window.menuBar());
        for (QToolBar* bar : main.window.findChildren<QToolBar*>()) now << controlsOf(bar);
        if (QWidget* active = QApplication::activeWindow(); active && active != &main.window && active != notice)
            now << controlsOf(active);
        waitUntilAside(notice, &main.window, now, area);
        const QRect at = framed(notice, &main.window);
        EXPECT_EQ(covered(at, now), "") << "the message at " << text(at) << " covers them";
        EXPECT_TRUE(area.contains(at)) << "the message at " << text(at) << " leaves the screen";
        delete notice.data();
    }
}
