#pragma once
// The substitution journal: for each date of a period, the current timetable compared with the main
// timetable valid on that date; every changed, cancelled or added lesson with both sides.
// A period of a whole term compares a university's tens of thousands of lessons, so the list compares the first
// dates at once and the following ones as the user scrolls towards them; the sort and the print compare the rest first.
#include <memory>

#include "journals/journalframe.h"

class QDateEdit;
class SubstitutionReader;
struct ZamJournalRow;
class QLabel;

class frmListZam : public JournalFrame {
    Q_OBJECT
public:
    explicit frmListZam(QWidget* parent = nullptr);
    ~frmListZam() override;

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
    bool rowsLeft() const override;
    void readRows(int rows) override;

private:
    void pickerChanged(int index);
    void addRows(const QList<ZamJournalRow>& rows);

    std::unique_ptr<SubstitutionReader> reader_;

    QDateEdit* DTPicker1[2] = {nullptr, nullptr};
    QLabel* Метка2[2] = {nullptr, nullptr};
};
