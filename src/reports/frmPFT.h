#pragma once
// Hours by lesson type (kind 0) or by group type (kind 1): for a period, the hours each teacher (or group)
// taught of each type, with a breakdown of the selected row by the other kind of object, subgroup, subject
// and type. The window's kind is the one handed over in TipPFT when it is created.
#include "reports/frmPFA.h"

class frmPFT : public frmPFA {
    Q_OBJECT
public:
    explicit frmPFT(QWidget* parent = nullptr);

    int kind() const { return ReportKind; }

    static const QList<ColumnRow>& summaryTable();
    static const QList<ColumnRow>& breakdownTable();

protected:
    QString reportCaption() const override;
    ColumnSet summaryColumns(int m) const override;
    QString summarySql(int m) const override;
    int nameColumn() const override { return 1; }
    void afterSummary(int m) override;
    ColumnSet breakdownColumns(int m) const override;
    QString breakdownSql(int m, qint32 object) const override;
    int breakdownNoTotals(int m) const override { return m == 0 ? 1 : 0; }
    void breakdownKeys(hours::JournalSelection& s) const override;

private:
    // Teacher mode of kind 1: each teacher's "Всего, час." from the lessons themselves.
    void showTeacherTotals();
};
