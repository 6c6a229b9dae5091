#pragma once
// The fulfilment report: for the report date, one row per teacher, group or classroom with the term's plan
// against the hours done, and below it the workload rows of the selected object (for a teacher with the
// filter down, also the rows of other teachers on which the teacher stood in). The report date is the
// program's working date: 1800 ms after its last change the window stores it and recounts the workload
// figures of the whole database once.
#include <QDateTime>
#include <functional>

#include "reports/hoursframe.h"

class QDateEdit;
class QTimer;

class frmPF : public HoursFrame {
    Q_OBJECT
public:
    explicit frmPF(QWidget* parent = nullptr);

    void Ref() override;
    void Jurnal() override;
    void bPrint_click() override;

    // The timer's turn: stores the report date and recounts once the last change is 1800 ms old.
    void Timer1_Timer();
    // The recount after a date change; tests count it.
    static inline std::function<void()> recalc;

    QDateEdit* picker() const { return День; }
    QLabel* weekLabel() const { return Метка2_1; }
    QTimer* timer() const { return Timer1; }
    QDate DatPF;

    // The summary's and the detail's column tables for the weeks of the cycle.
    static ColumnSet summaryColumns(int kolNed);
    static ColumnSet detailColumns(int kolNed);

    // The keys a detail row stands for: its teacher and its group.
    static constexpr int TeacherRole = Qt::UserRole + 10;
    static constexpr int GroupRole = Qt::UserRole + 11;

protected:
    void RefSpr() override;
    void summarySelectionChanged() override;
    // The detail list opens the lesson journal on Enter whatever modifier is held.
    bool breakdownEnterWithModifiers() const override { return true; }
    QWidget* lastPeriodControl() const override;
    int totalsLabelColumn(const QTreeWidget* list) const override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void День_Change();
    void showWeek();

    QDateEdit* День = nullptr;
    QLabel* Метка2_1 = nullptr;  // the week number of День's date
    QTimer* Timer1 = nullptr;    // stores the chosen date as the working date once the user stops changing it
    QDateTime dueAt_;
};
