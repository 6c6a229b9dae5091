#pragma once
// The substitution journal: for each date of a period, the current timetable compared with the main
// timetable valid on that date; every changed, cancelled or added lesson with both sides.
#include "journals/journalframe.h"

class QDateEdit;
class QLabel;

class frmListZam : public JournalFrame {
    Q_OBJECT
public:
    explicit frmListZam(QWidget* parent = nullptr);

    void Ref() override;
    void bPrint_click() override;

    QDateEdit* picker(int i) const { return DTPicker1[i]; }

protected:
    void OpenDocAtRow() override;
    QWidget* escapeTarget() const override;
    int sortKind(int column) const override { return ZamSortKind(column); }
    void toolKey(const QString& key) override;
    QVariantMap choiceState() const override;
    bool restoreChoice(const QVariantMap& state) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void pickerChanged(int index);

    QDateEdit* DTPicker1[2] = {nullptr, nullptr};
    QLabel* Метка2[2] = {nullptr, nullptr};
};
