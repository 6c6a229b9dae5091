#pragma once
// The child windows inside the main window. The main window calls its commands on whichever child window is
// in front through this interface; a window overrides the operations that suit it, and every other one does
// nothing, so a command aimed at a window that does not have it is a silent no-op.
//
// A window's name (`objectName()`: "frmDocument" for a board, "frmSPRAV" for a reference book …) and caption
// (`windowTitle()`) are how the main window finds and tells windows apart; its "Tag" property is the tag.
#include <QString>
#include <QWidget>
#include <functional>

#include "shell/restorableview.h"

class ChildWindow : public QWidget, public RestorableView {
    Q_OBJECT
public:
    explicit ChildWindow(const QString& name, QWidget* parent = nullptr);

    QString name() const { return objectName(); }
    QString tag() const;
    void setTag(const QString& tag);

    // Refill from the database.
    virtual void Ref() {}
    // Print the content.
    virtual void bPrint_click() {}
    // Lesson journal of the selected row.
    virtual void Jurnal() {}
    // Act as if the button of the window's own tool bar with this key were pressed.
    virtual void Toolbar1_ButtonClick(const QString& key) { (void)key; }
    // Reference books: the change count the window was last filled at.
    virtual double Ref_cur() const { return 0; }

    // Timetable boards.
    virtual void Nazn() {}
    virtual void ChPr() {}
    virtual void ChAu() {}
    virtual void Otmn() {}
    virtual void voss() {}
    virtual void zapr() {}
    virtual void prop() {}
    // The keyboard from the board's grid to its workload list, or from the list back to the grid.
    virtual void switchWorkloadFocus() {}
    virtual void NagrView(int n) { (void)n; }
    virtual void NagrView2() {}
    virtual void Pic_MouseDown(int button, int shift, double x, double y) {
        (void)button, (void)shift, (void)x, (void)y;
    }
    virtual void All_Ref() {}
    // A board built afresh in place for changed settings, in this order (the main window's RebuildBoards).
    virtual void Form_Deactivate() {}
    virtual void Form_Load() {}
    virtual void Form_Activate() {}
    virtual void Form_Resize() {}
    virtual void УстановитьПГА(int tip) { (void)tip; }
    // The board's number 1..3 (0 for any other window). A board chooses the first free number and its caption
    // "Планшет …" when it is created, and gives its place back (KolDoc - 1) when it unloads.
    virtual int ldocc() const { return 0; }
    // Index of the board's current cell label.
    virtual int nv() const { return 0; }
    // The caption of the board's cell label with this index; the copy command reads the current one.
    virtual QString Метка1(int index) const {
        (void)index;
        return {};
    }
    // Reference books: the kind they show (TipSpr when opened); -1 for any other window. The Действия menu of
    // a reference book offers the workload's and the students' own commands by it.
    virtual int SprKind() const { return -1; }
    // Whether this window, open already, is the one its command asks for with the hand-over values the command has
    // just set: one opened for another (the print dialog of the other timetable) gives way to a new one.
    virtual bool answersHandOver() const { return true; }
    // The width at which the window shows whole, which the main window's side-by-side layout gives it where it can;
    // 0: any width will do.
    virtual int wholeWidth() const { return 0; }

protected:
    // F1 opens the user manual in every child window, whichever control has the keyboard. Inside the main window
    // the main menu's F1 takes the key first; a window's own shortcut on it would make the key ambiguous, and the
    // toolkit then runs neither, so the windows keep no F1 shortcut of their own and F1 reaches here only where the
    // menu's item does not take it.
    void keyPressEvent(QKeyEvent* event) override;
};

// Calls `onActivate` each time the window becomes the active window: inside the main window, when its
// sub-window turns active; on its own, when it is activated as a top-level window.
void WatchActivation(ChildWindow* window, std::function<void()> onActivate);

// The windows of the later subsystems register here under their names ("frmDocument", "frmSPRAV", "LView",
// "frmListZam", "frmProb", "frmOsnNagr", "frmAnl", "frmPFT", …); the factories of the main window create them
// by name. A window reads its hand-over values (TipSpr, TipLV, …) and sets its caption when it is created.
using ChildWindowFactory = std::function<ChildWindow*()>;
void RegisterChildWindow(const QString& name, ChildWindowFactory factory);
void UnregisterChildWindow(const QString& name);
// A new window of that name, or none while no such window is registered.
ChildWindow* CreateChildWindow(const QString& name);
