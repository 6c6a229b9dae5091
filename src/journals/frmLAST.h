#pragma once
// The change-log viewer: every row of the change journal with the kind of the change ("-" removed, "+"
// added, "?" changed) and the lesson as the row holds it; a removed lesson is greyed. One viewer at a time.
#include "journals/journalframe.h"

class frmLAST : public JournalFrame {
    Q_OBJECT
public:
    explicit frmLAST(QWidget* parent = nullptr);

    void Ref() override;
    void bPrint_click() override;

protected:
    int sortKind(int column) const override;
};
