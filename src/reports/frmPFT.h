#pragma once
// Hours by lesson type (kind 0) or by group type (kind 1): for a period, the hours each teacher (or group)
// taught of each type, with a breakdown of the selected row by the other kind of object, subgroup, subject
// and type. The window's kind is the one handed over in TipPFT when it is created.
#include "reports/frmPFA.h"

class frmPFT : public frmPFA {
    Q_OBJECT
public:
    explicit frmPFT(QWidget* parent = nullptr);

    void Ref() override;
    void Jurnal() override;
    void bPrint_click() override;

    int kind() const { return ReportKind; }

    static const QList<ColumnRow>& summaryTable();
    static const QList<ColumnRow>& breakdownTable();

protected:
    void RefSpr() override;

private:
    // Teacher mode of kind 1: each teacher's "Всего, час." from the lessons themselves.
    void showTeacherTotals();
};
