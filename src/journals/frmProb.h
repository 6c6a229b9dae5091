#pragma once
// The problem list: every lesson of one day of the main or the current timetable that breaks a placement
// rule, one row per broken rule.
#include "journals/journalframe.h"

class QDateEdit;
class QLabel;
class QAction;

class frmProb : public JournalFrame {
    Q_OBJECT
public:
    explicit frmProb(QWidget* parent = nullptr);

    void Ref() override;
    void bPrint_click() override;

    bool mainMode() const { return mode_; }
    QDateEdit* picker() const { return DTPicker1; }

protected:
    void OpenDocAtRow() override;
    QWidget* escapeTarget() const override;
    int sortKind(int column) const override { return ProbSortKind(column); }
    void toolKey(const QString& key) override;
    QVariantMap choiceState() const override;
    bool restoreChoice(const QVariantMap& state) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickerChanged();
    void setDate(const QDate& d);

    QDateEdit* DTPicker1 = nullptr;  // the day (a weekday of the cycle in the main timetable)
    QLabel* Метка2 = nullptr;        // its week number, red on a day off
    QAction* keyRas = nullptr;
    QAction* keyCur = nullptr;
    bool mode_ = true;
};
