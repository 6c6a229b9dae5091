// The busy pointer and the status line painted at once before a long read; the progress of a long command is
// longcommand.cpp.
#include "waitscope.h"

#include <QApplication>
#include <QStatusBar>

#include "status.h"

WaitScope::WaitScope(const QString& text) {
    pointer_ = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (pointer_) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    SetStatusText(text);
    if (!pointer_) return;
    // Painted straight away: the read that follows gives the event loop no turn until it ends.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible())
            for (QStatusBar* bar : top->findChildren<QStatusBar*>())
                if (bar->isVisible()) bar->repaint();
}

WaitScope::~WaitScope() {
    if (pointer_) QApplication::restoreOverrideCursor();
}
