#pragma once
// The change-log viewer: every row of the change journal with the kind of the change ("-" removed, "+"
// added, "?" changed) and the lesson as the row holds it; a removed lesson is greyed. One viewer at a time.
// The journal grows by tens of thousands of rows a term, so the list reads its first rows at once and the
// following ones as the user scrolls towards them; a header click orders the journal where it is and the list reads
// its first rows again; the print reads the rest first.
#include <memory>

#include "journals/journalframe.h"

class ChangeLogReader;

class frmLAST : public JournalFrame {
    Q_OBJECT
public:
    explicit frmLAST(QWidget* parent = nullptr);
    ~frmLAST() override;

    void Ref() override;
    void bPrint_click() override;

protected:
    int sortKind(int column) const override;
    bool rowsLeft() const override;
    void readRows(int rows) override;
    qint64 rowTotal(bool count) override;
    void readRowsAt(int from, const QList<QTreeWidgetItem*>& items) override;
    qint64 rowKey(int position) const override;
    int rowPosition(qint64 key) const override;
    bool orderRows(const QList<JournalSort>& sorts) override;

private:
    std::unique_ptr<ChangeLogReader> reader_;
};
