#pragma once
// A month calendar to look at. It goes away by itself as soon as another window of the program becomes
// active; switching to another application leaves it open. Escape or its own button closes it.
#include <QWidget>

class QCalendarWidget;
class QPushButton;

class frmCalend : public QWidget {
    Q_OBJECT
public:
    explicit frmCalend(QWidget* parent = nullptr);

    QCalendarWidget* MonthView1;  // the calendar, opened on today
    QPushButton* cmdClose;        // "Закрыть"

    // Whether the calendar closes when the active window of the program changes to `nowActive`
    // (none: another application).
    static bool ClosesFor(const QWidget* self, const QWidget* nowActive);

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
