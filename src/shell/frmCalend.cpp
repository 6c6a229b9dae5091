#include "frmCalend.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QEvent>
#include <QVBoxLayout>

frmCalend::frmCalend(QWidget* parent) : QWidget(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Календарь"));
    setAttribute(Qt::WA_DeleteOnClose);
    MonthView1 = new QCalendarWidget(this);
    MonthView1->setSelectedDate(QDate::currentDate());
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);  // 120 twips
    layout->addWidget(MonthView1);
}

bool frmCalend::ClosesFor(const QWidget* self, const QWidget* nowActive) {
    return nowActive && nowActive != self && !self->isAncestorOf(nowActive);
}

void frmCalend::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() && ClosesFor(this, QApplication::activeWindow()))
        close();
}
