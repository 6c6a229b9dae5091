#pragma once
// The workload analysis of teachers, groups, classrooms or classroom types: per object with planned
// (non-practice) workload its number of workload rows (for a type: its classrooms), its term hours and the
// weekly and daily hours they make on average. One window per kind; the kind is fixed when it opens.
#include <QVariantList>

#include "journals/journalrules.h"
#include "reports/hoursrules.h"
#include "shell/childwindow.h"

class QTreeWidget;

class frmAnl : public ChildWindow {
    Q_OBJECT
public:
    // Opens for the kind in TipAnl.
    explicit frmAnl(QWidget* parent = nullptr);

    void Ref() override;
    void bPrint_click() override;
    void Form_Activate() override;
    void Form_Resize() override;
    // A click on the header of list column `section` (counted from 0).
    void ColumnClick(int section);
    // The sort and the user's place in the list.
    QVariantMap viewState() const override;
    void restoreView(const QVariantMap& state) override;

    // The object word of a kind: "преподавателей", "групп", "аудиторий", "типов аудиторий".
    static QString AnalysisWord(int mode);
    QTreeWidget* list() const { return Лист; }
    QSize sizeHint() const override { return QSize(760, 440); }

    int Mode = 0;
    QVariantList Captions, WidthFactors, WidthLimits, Alignments;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTreeWidget* Лист = nullptr;
    ActivationThrottle throttle_;
    bool activatedBefore_ = false;
    SortState sort_{0, false};
};

// Registers the fulfilment report and the workload analysis with the main window's window factory.
void InstallFulfilmentReports();
