#pragma once
// The change-log viewer: every row of the change journal with the kind of the change ("-" removed, "+"
// added, "?" changed) and the lesson as the row holds it; a removed lesson is greyed. One viewer at a time.
// The journal grows by tens of thousands of rows a term, so the list reads its first rows at once and the
// following ones as the user scrolls towards them; a header click orders the journal where it is and the list reads
// its first rows again; the print reads the rest first.
#include "journals/journalframe.h"

class frmLAST : public JournalFrame {
    Q_OBJECT
public:
    explicit frmLAST(QWidget* parent = nullptr);
    ~frmLAST() override;

    void Ref() override;
    void bPrint_click() override;

protected:
    int sortKind(int column) const override;
};
