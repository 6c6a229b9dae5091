// A bare Qt main window (a menu, a tool bar, a status bar, an empty frame), built and shown as the program builds
// its own: the start-up benchmark's measure of what any Qt program on this machine takes to show a window.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include "shownprobe.h"

int main(int argc, char** argv) {
    MarkStartupStep("main");
    QApplication app(argc, argv);
    QMainWindow window;
    window.menuBar()->addMenu(QStringLiteral("Файл"))->addAction(QStringLiteral("Выход"), &app, &QApplication::quit);
    window.addToolBar(QStringLiteral("Стандартная"))->addAction(QStringLiteral("Открыть"));
    window.setCentralWidget(new QMdiArea);
    window.statusBar()->showMessage(QStringLiteral("Готово"));
    window.resize(1024, 700);
    window.show();
    QuitWhenShown(&window);
    return QApplication::exec();
}
