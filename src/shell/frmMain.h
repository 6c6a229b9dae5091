#pragma once
// The main window: the multi-document frame in which every board, list and reference book opens, with its
// two tool bars and its status bar, its placement on the screen, the factories of its child windows and the
// operations it runs on the child window in front.
#include <QMainWindow>
#include <QString>
#include <functional>

#include "data/journal.h"

class ChildWindow;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QStatusBar;
class QTimer;
class QToolBar;

// A rectangle as left, top, right, bottom.
struct WinRect {
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const WinRect&) const = default;
};

// Twips per pixel of the screen (1440 per inch at 96 pixels per inch).
constexpr int TwipsPerPixel = 15;
WinRect PixelsToTwips(const WinRect& r);
// Whether inner lies inside outer, with 120 twips to spare on every side.
bool RectInside(const WinRect& inner, const WinRect& outer);

// The window's placement in twips and its state (0 normal, 2 maximized).
struct MainPlacement {
    double left = 0, top = 0, width = 0, height = 0;
    int state = 0;
};
// Where the main window goes: the stored "Settings" keys MainLeft .. MainState inside the primary work area
// `primary`, then checked against the work area `nearest` of the monitor it lands on (both in twips). A
// stored value that is not a number gives the fixed fallback 1000, 1000, 10000 × 7000.
MainPlacement ComputeMainPlacement(const WinRect& primary, const std::function<WinRect(const MainPlacement&)>& nearest);

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;
    // The main window while it exists.
    static frmMain* instance();

    QMdiArea* MDIArea;
    QToolBar* tbToolBar;  // standard tool bar
    QToolBar* tbSpr;      // reference-book tool bar
    QStatusBar* sbStatusBar;
    QLabel* panelStatus;  // "Готово" when idle
    QLabel* panelDate;    // the working date
    QLabel* panelWeek;    // "Неделя: n"
    // The three bar items of the Вид menu; the menu bar takes them in.
    QAction* mnuViewToolbar;
    QAction* mnuViewToolbar1;
    QAction* mnuViewStatusBar;
    QTimer* Timer1;  // archive mail; never armed here
    QTimer* Timer2;  // refresh by the change counter; never fires
    QTimer* Timer3;
    QTimer* TimerAvtoObn;

    // The load: placement, bars, status panels, the first board, preferences, the tip of the day, the folders
    // beside the program, the assistant, the title, and the log line. Start-up runs it once before showing.
    void Form_Load();
    void RestoreMainPos();
    // The work area in pixels: the primary monitor's, or that of the monitor nearest to the window.
    WinRect GetWorkArea(bool primaryOnly) const;
    // The title without the database file's name.
    QString AppTitleText() const;

    // A button of a tool bar by its key (none when there is no such button).
    QAction* toolButton(const QString& key) const;
    QAction* sprButton(const QString& key) const;
    void tbToolBar_ButtonClick(QAction* button);

    // The bar items of the Вид menu.
    void mnuViewToolbar_Click();
    void mnuViewToolbar1_Click();
    void mnuViewStatusBar_Click();
    // The working commands shown or hidden; the main window hides them only when it loads before start-up
    // has opened a database.
    void ShowWorkCommands(bool flag);
    // The assistant, whatever its start-up setting says.
    void mnuBrowser_Click();
    // Child windows side by side, each the full height.
    void mnuWindowTileVertical_Click();

    // ---- Factories of child windows ----
    void LoadNewDoc();
    void LoadNewSpr();
    void LoadNewLV();
    void LoadNewAnl();
    void LoadNewPFT(const QString& windowName, const QString& caption);

    // ---- The child window in front ----
    // The active child window, or none.
    ChildWindow* ActiveChild() const;
    // Runs an operation on the active child window; nothing when there is none, and a failure is ignored.
    void CallActive(const std::function<void(ChildWindow&)>& operation);
    // Refills the board in front after a change made elsewhere.
    void ref_forms();
    // "&Закрыть": closes the active child window.
    void mnuFileClose_Click();
    // The child windows in the order they were opened.
    QList<QMdiSubWindow*> LoadedWindows() const;

    // ---- Undo and Redo ----
    const UndoRedoState& undoRedoState() const { return undoRedo_; }
    // The commands live above this library; start-up installs them.
    static void setUndoRedoCommands(std::function<void()> undo, std::function<void()> redo);
    void Undo();
    void Redo();

    // A command by its handler's name, as the assistant's links name them; unknown names do nothing.
    void RunCommand(const QString& command);

signals:
    // The Undo and Redo captions or states changed (undoRedoState() has them).
    void undoRedoChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createBars();
    void Form_Unload();
    void applyUndoRedo(const UndoRedoState& state);
    QMdiSubWindow* showChild(ChildWindow* window);
    void bringForward(QMdiSubWindow* sub, bool repaint);
    void applyPlacement(const MainPlacement& p);

    UndoRedoState undoRedo_;
    bool unloaded_ = false;
};
