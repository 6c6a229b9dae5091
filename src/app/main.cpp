// The program's entry point.
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>

#include "platform/compat/vb.h"
#include "platform/ui/ui.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("raspisanie"));
    vb::SetRussianLocale();

    QMainWindow w;
    w.setWindowTitle(ui::appTitle());
    w.setCentralWidget(new QMdiArea(&w));
    w.resize(1024, 700);
    w.show();
    return QApplication::exec();
}
