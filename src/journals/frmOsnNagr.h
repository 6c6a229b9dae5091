#pragma once
// The register of unassigned workload: the workload rows whose planned lessons the main timetable in use
// does not yet hold in full, within the project's period, with the hours planned, placed and still to
// place; the rows of one stream share a colour. A row opens a board on its group (on its teacher when it
// has no group).
#include "journals/journalframe.h"

class frmOsnNagr : public JournalFrame {
    Q_OBJECT
public:
    explicit frmOsnNagr(QWidget* parent = nullptr);

    void Ref() override;
    void bPrint_click() override;

protected:
    void OpenDocAtRow() override;
    int sortKind(int column) const override;
};
