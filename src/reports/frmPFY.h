#pragma once
// Workload transfer: the lessons of the current timetable given by a teacher other than the workload row's own,
// one summary row per workload row and teacher who gave its lessons, with the hours of each month of the
// academic year, and the lessons of the selected row one by one below (a double-click opens a board there).
#include "reports/hoursframe.h"

class QComboBox;
class QLineEdit;

class frmPFY : public HoursFrame {
    Q_OBJECT
public:
    explicit frmPFY(QWidget* parent = nullptr);

    void Ref() override;
    void bPrint_click() override;

    QComboBox* monthBox() const { return Cm1; }
    QLineEdit* yearBox() const { return Text1; }
    QLineEdit* yearLabel() const { return Text2; }
    UpDown* yearUpDown() const { return UD1; }
    QDate PeriodStart, PeriodEnd;

    static const QList<ColumnRow>& summaryTable();
    static const QList<ColumnRow>& breakdownTable();

protected:
    void RefSpr() override;
    void breakdownAction() override;
    QWidget* lastPeriodControl() const override;
    int totalsLabelColumn(const QTreeWidget* list) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The chosen month: 0 for the whole academic year, else its number.
    int month() const;
    // The year display and the period follow the month and the year.
    void showPeriod();

    QComboBox* Cm1 = nullptr;    // the month, or "Весь учебный год"
    QLineEdit* Text1 = nullptr;  // the academic year's first year, typed or by UD1
    QLineEdit* Text2 = nullptr;  // the academic year shown as "yyyy-yyyy", read-only
    UpDown* UD1 = nullptr;       // Text1's arrows
    bool LoadDone = false;
};
