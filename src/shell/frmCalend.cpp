// The calendar window: its controls and the rule that closes it when another window of the program becomes
// active. Nothing is handed back to a caller.
#include "frmCalend.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "frmMain.h"
#include "platform/ui/windows.h"

frmCalend::frmCalend(QWidget* parent) : QWidget(parent, ui::OwnedWindowFlags()) {
    setWindowTitle(QStringLiteral("Календарь"));
    setObjectName(QStringLiteral("frmCalend"));
    setAttribute(Qt::WA_DeleteOnClose);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setSelectedDate(QDate::currentDate());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);  // 120 twips
    layout->addWidget(MonthView1);
    // A window of its own that a keyboard user can leave too: Escape or its own button closes it.
    auto* buttons = new QDialogButtonBox(this);
    cmdClose = buttons->addButton(QStringLiteral("Закрыть"), QDialogButtonBox::RejectRole);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);
    layout->addWidget(buttons);
}

void frmCalend::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool frmCalend::ClosesFor(const QWidget* self, const QWidget* nowActive) {
    return nowActive && nowActive != self && !self->isAncestorOf(nowActive);
}

void frmCalend::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The activation that windows closed and opened again pass around is not the user's moving elsewhere.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && !frmMain::ReopeningWindows() &&
        ClosesFor(this, QApplication::activeWindow()))
        close();
}
