#pragma once
// The monthly fulfilment statement: for a month, the hours each teacher (or group) was taught before the
// month, in the month and since 1 September, with the teachers' columns in group mode, and the breakdown of
// the selected row by the other kind of object with one column per day of the month.
#include "reports/hoursframe.h"

class QComboBox;
class QLineEdit;

class frmPFM : public HoursFrame {
    Q_OBJECT
public:
    explicit frmPFM(QWidget* parent = nullptr);

    void Ref() override;
    void Jurnal() override;
    void bPrint_click() override;

    QComboBox* monthBox() const { return Cm1; }
    QLineEdit* yearBox() const { return Text1; }
    UpDown* yearUpDown() const { return UD1; }
    QDate MonthStart, MonthEnd, YearStart;

    static const QList<ColumnRow>& summaryTable();
    static const QList<ColumnRow>& breakdownTable();

protected:
    void RefSpr() override;
    QWidget* lastPeriodControl() const override;
    void Form_Unload() override;
    int totalsLabelColumn(const QTreeWidget* list) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The month or the year changed: the month's dates follow and the report is built again.
    void periodChanged();

    QComboBox* Cm1 = nullptr;    // the month
    QLineEdit* Text1 = nullptr;  // the year
    UpDown* UD1 = nullptr;       // the year's arrows
    bool LoadDone = false;
};
