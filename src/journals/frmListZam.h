#pragma once
// The substitution journal: for each date of a period, the current timetable compared with the main
// timetable valid on that date; every changed, cancelled or added lesson with both sides.
// A period of a whole term compares a university's tens of thousands of lessons, so the list compares the first
// dates at once and the following ones as the user scrolls towards them; the sort and the print compare the rest first.
// The rows compared are kept in the window, where a header click sorts them; the list shows them a part at a time.
#include <limits>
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
    qint64 rowTotal(bool count) override;
    void readRowsAt(int from, const QList<QTreeWidgetItem*>& items) override;
    qint64 rowKey(int position) const override;
    int rowPosition(qint64 key) const override;
    bool orderRows(const QList<JournalSort>& sorts) override;
    QList<QStringList> rowTexts(qsizetype from, qsizetype count, bool& atEnd) override;

private:
    void pickerChanged(int index);
    // Compares the dates after those compared until at least `rows` more rows are kept, `dates` dates are compared, or
    // the period ends.
    void compare(int rows, int dates = std::numeric_limits<int>::max());

    std::unique_ptr<SubstitutionReader> reader_;
    // The rows compared, in the order of their dates; the list's order (positions to rows); each row's sort key, as a
    // header click leaves it (a cell that cannot be keyed keeps the key of the click before).
    QList<ZamJournalRow> rows_;
    QList<int> order_;
    QStringList keys_;
    mutable QList<int> positions_;  // rows to positions, made when first asked for

    QDateEdit* DTPicker1[2] = {nullptr, nullptr};  // the period's first and last day
    QLabel* Метка2[2] = {nullptr, nullptr};        // each one's week number, red on a day off
};
