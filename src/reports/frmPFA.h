#pragma once
// Hours by classroom: for a period, the hours each teacher (or group) spent in each classroom, with a
// breakdown of the selected row by the other kind of object and by classroom.
#include "reports/hoursframe.h"
#include "reports/hoursqueries.h"

class QDateEdit;

class frmPFA : public HoursFrame {
    Q_OBJECT
public:
    explicit frmPFA(QWidget* parent = nullptr);

    void Ref() override;
    void Jurnal() override;
    void bPrint_click() override;

    QDateEdit* picker(int i) const { return День[i]; }
    QDate PeriodStart, PeriodEnd;

    // The column tables of the two lists (the classroom block stands at index 3 of the summary).
    static const QList<ColumnRow>& summaryTable();
    static const QList<ColumnRow>& breakdownTable();

protected:
    // The expanded columns of a summary: one per row of reference list `listKind` (its key and its name, a
    // comma in the name shown as a blank), then the column "0" of the lessons without one, captioned `none`.
    static ExpandedColumns listColumns(int listKind, const QString& keyField, const QString& nameField,
                                       const QString& none);
    // The windows with two date pickers share this loading; `prefix` names their settings keys ("PFA": "TipPFA",
    // "PFAd0", "PFAd1", each followed by `kind`).
    frmPFA(const QString& name, int kind, const char* prefix, QWidget* parent);

    void RefSpr() override;
    // What the kinds of window with two date pickers differ in; the classroom window's own here.
    virtual QString reportCaption() const;
    // The summary's columns in mode `m`, and its query.
    virtual ColumnSet summaryColumns(int m) const;
    virtual QString summarySql(int m) const;
    // The summary's name column: it begins the rows' tool tips, holds the totals label (in the breakdown too) and
    // names a breakdown's object in the print.
    virtual int nameColumn() const { return 2; }
    // Work after the summary is filled, before its breakdown.
    virtual void afterSummary(int m) { (void)m; }
    // The breakdown's columns in mode `m`, its query for the summary's `object`, and which of its rows have no totals.
    virtual ColumnSet breakdownColumns(int m) const;
    virtual QString breakdownSql(int m, qint32 object) const;
    virtual int breakdownNoTotals(int m) const {
        (void)m;
        return 0;
    }
    // The keys of the breakdown's selected row that the journal of a breakdown row selects by.
    virtual void breakdownKeys(hours::JournalSelection& s) const;
    QWidget* lastPeriodControl() const override;
    QWidget* focusAfterActivation() const override;
    void Form_Unload() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QDateEdit* День[2] = {nullptr, nullptr};
    int ReportKind = 0;
    int reselect_[2] = {0, 0};

private:
    void pickerChanged(int i);
    // The settings keys: the prefix's name followed by the window's own report kind.
    QString key(const char* name) const;

    QString prefix_;
};
