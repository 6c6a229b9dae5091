#pragma once
// The main window: the multi-document frame in which every board, list and reference book opens, with its
// two tool bars and its status bar, its placement on the screen, the factories of its child windows and the
// operations it runs on the child window in front.
#include <QHash>
#include <QMainWindow>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>

#include "data/journal.h"

class ChildWindow;
class QAction;
class QMenu;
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
    // Builds the window's frame (menus, tool bars, status bar), hidden and known to nobody yet: start-up does so while
    // its splash waits, as nothing of it depends on the database.
    static void Prebuild();
    // The main window: the one built beforehand, now taking its place as the program's main window, or a new one.
    static frmMain* Create();
    // Takes down a frame built beforehand that no start took (the database step failed).
    static void DropPrebuilt();
    // Makes the tool bars' pictures beforehand (start-up does so while its splash waits), so that building the
    // window takes them ready.
    static void PrepareToolBarIcons();

    QMdiArea* MDIArea;
    QToolBar* tbToolBar;  // standard tool bar
    QToolBar* tbSpr;      // reference-book tool bar
    QStatusBar* sbStatusBar;
    QLabel* panelStatus;  // "Готово" when idle
    QLabel* panelDate;    // the working date
    QLabel* panelWeek;    // "Неделя: n"
    // The three bar items of the Вид menu; the menu bar takes them in.
    QAction* mnuViewToolbar;   // "Стандартная": shows tbToolBar
    QAction* mnuViewToolbar1;  // "Справочники": shows tbSpr
    QAction* mnuViewStatusBar;
    QTimer* Timer1;  // archive mail; never armed here
    QTimer* Timer2;  // refresh by the change counter; never fires
    QTimer* Timer3;        // a minute's timer with nothing to do: never started
    QTimer* TimerAvtoObn;  // the automatic refresh's six-second timer, with nothing to do: never started

    // The load: placement, bars, status panels, the first board, preferences, the tip of the day, the folders
    // beside the program, the assistant, the title, and the log line. Start-up runs it once before showing.
    void Form_Load();
    void RestoreMainPos();
    // The status panels of the working date ("dd.MM.yyyy") and its week, from the settings row of the open
    // database: at load, after another database file is opened and after the settings dialog's OK.
    void ShowWorkingDate();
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

    // ---- The menu tree (frmMain_menu.cpp) ----
    // A menu item by its name (and index, for the items of a group such as mnuR and mnuNagr1); none when
    // there is no such item. A menu of the bar or a submenu is found by its name too (its menu action).
    QAction* menuItem(const QString& name, int index = -1) const;
    // The menu a menu item opens (a menu of the bar or a submenu), or none.
    QMenu* subMenu(const QString& name) const;
    // Runs the item's command as choosing it does: its log line, then its action. An unknown item does nothing.
    void Click(const QString& name, int index = -1);
    // A board reports its view so that the Вид items it shows carry the right ticks and states.
    struct BoardMenuState {
        bool current = false;         // shows the current timetable (else the main timetable)
        bool day = false;             // one day (else a period)
        bool replaceMode = false;     // replace mode (else assign mode)
        int workloadFilter = 0;       // 0..5, the ticked item of "Показать наг&рузки"
        bool unassignedOnly = false;  // "Только &неназначенные"
    };
    void SetBoardMenuState(const BoardMenuState& state);
    // The windows that are not child windows of the registry ("frmTekRas", "frmOptions" above this library;
    // the shell's own dialogs) are opened through an opener by name; start-up installs those of the higher
    // subsystems, and a test may replace any of them.
    static void setWindowOpener(const QString& windowName, std::function<void()> opener);
    // Opens a window by its name on its one shared instance: an open one is only brought forward.
    void OpenWindow(const QString& windowName);
    // Opens a new window of the registry by its name beside any open ones (the lesson journal of a report
    // row, say); none when no such window is registered.
    ChildWindow* OpenNewWindow(const QString& windowName);

    // The public handlers other windows call; each runs its menu item exactly as choosing it does.
    void mnuDeyJ_Click() { Click(QStringLiteral("mnuDeyJ")); }
    void mnuEditIzm_Click() { Click(QStringLiteral("mnuEditIzm")); }
    void mnuReportFG_Click() { Click(QStringLiteral("mnuReportFG")); }
    void mnuReportPFM_Click() { Click(QStringLiteral("mnuReportPFM")); }
    void mnuReportPFT_Click() { Click(QStringLiteral("mnuReportPFT")); }
    void mnuReportPFTA_Click() { Click(QStringLiteral("mnuReportPFTA")); }
    void mnuReportPFTG_Click() { Click(QStringLiteral("mnuReportPFTG")); }
    void mnuReportPFY_Click() { Click(QStringLiteral("mnuReportPFY")); }
    void mnuSpravohnicRASP_Click() { Click(QStringLiteral("mnuSpravohnicRASP")); }
    void mnuSpravohnikStud_Click() { Click(QStringLiteral("mnuSpravohnikStud")); }
    void mnuSpravohnikTime_Click() { Click(QStringLiteral("mnuSpravohnikTime")); }
    void mnuSpravohnikTipG_Click() { Click(QStringLiteral("mnuSpravohnikTipG")); }
    void mnuSpravohnikTipZ_Click() { Click(QStringLiteral("mnuSpravohnikTipZ")); }
    void mnuSpravohnikVidOb_Click() { Click(QStringLiteral("mnuSpravohnikVidOb")); }
    void mnuSpravohnikZapr_Click() { Click(QStringLiteral("mnuSpravohnikZapr")); }
    void mnuToolsAcc_Click() { Click(QStringLiteral("mnuToolsAcc")); }
    void mnuFileCr_Click() { Click(QStringLiteral("mnuFileCr")); }
    void mnuOperAkt_Click() { Click(QStringLiteral("mnuOperAkt")); }
    void mnuOperSel_Click() { Click(QStringLiteral("mnuOperSel")); }
    void mnuReportAA_Click() { Click(QStringLiteral("mnuReportAA")); }
    void mnuReportAG_Click() { Click(QStringLiteral("mnuReportAG")); }
    void mnuReportAP_Click() { Click(QStringLiteral("mnuReportAP")); }
    void mnuReportAT_Click() { Click(QStringLiteral("mnuReportAT")); }
    void mnuReportPF_Click() { Click(QStringLiteral("mnuReportPF")); }
    void mnuReportProb_Click() { Click(QStringLiteral("mnuReportProb")); }
    void mnuReportTabel_Click() { Click(QStringLiteral("mnuReportTabel")); }
    void mnuReportZam_Click() { Click(QStringLiteral("mnuReportZam")); }
    void mnuSpravohnicKaf_Click() { Click(QStringLiteral("mnuSpravohnicKaf")); }
    void mnuSpravohnicPredmet_Click() { Click(QStringLiteral("mnuSpravohnicPredmet")); }
    void mnuSpravohnicPrepod_Click() { Click(QStringLiteral("mnuSpravohnicPrepod")); }
    void mnuSpravohnikAud_Click() { Click(QStringLiteral("mnuSpravohnikAud")); }
    void mnuSpravohnikDay_Click() { Click(QStringLiteral("mnuSpravohnikDay")); }
    void mnuSpravohnikGrup_Click() { Click(QStringLiteral("mnuSpravohnikGrup")); }
    void mnuSpravohnikNagr_Click() { Click(QStringLiteral("mnuSpravohnikNagr")); }
    void mnuSpravohnikOtdel_Click() { Click(QStringLiteral("mnuSpravohnikOtdel")); }
    void mnuSpravohnikTipAud_Click() { Click(QStringLiteral("mnuSpravohnikTipAud")); }
    void mnuViewDoc_Click() { Click(QStringLiteral("mnuViewDoc")); }
    void mnuWindowTileHorizontal_Click() { Click(QStringLiteral("mnuWindowTileHorizontal")); }
    void mnuWindowCascade_Click() { Click(QStringLiteral("mnuWindowCascade")); }
    void mnuToolsOptions_Click() { Click(QStringLiteral("mnuToolsOptions")); }

    // ---- Commands of the menus (frmMain_commands.cpp) ----
    void mnuFilePrint_Click();
    void mnuEditCopy_Click();
    void mnuEditCut_Click();
    void mnuEditPaste_Click();
    void mnuToolsCacl_Click();
    void mnuToolsLock_Click();
    void mnuReportRasp_Click();
    void mnuReportTek_Click();
    void mnuDeyJ();
    void mnuNagr1_Click(int index);
    void mnuNagr2_Click();
    void tileHorizontal();
    void tile(Qt::Orientation direction);
    void cascade();
    // The clearing of the database.
    void mnuDel_Click();
    void tbSpr_ButtonClick(QAction* button);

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
    // After settings that shape the boards have changed: every board open now is visited once, in the order
    // the boards were opened; while more than one is open the visited board closes (storing its view), and the
    // one left is built afresh in place, so one board stays open, built for the new settings.
    void RebuildBoards();
    // "&Закрыть": closes the active child window.
    void mnuFileClose_Click();
    // The child windows in the order they were opened.
    QList<QMdiSubWindow*> LoadedWindows() const;
    // Shows a new child window inside the main window and makes it the active one.
    QMdiSubWindow* showChild(ChildWindow* window);

    // A window that reads the database as it can be opened again: its name, the hand-over values a child window
    // was created with (its kind, the record it shows), its place, and what the user made of it.
    struct ChildWindowRecord {
        QString name;
        QVariantList handOver;
        QRect geometry;
        Qt::WindowStates state;
        // The front child window; for a window beside the main window, the application's active window.
        bool active = false;
        // A window of its own beside the main window (the current timetable …), opened again by its name.
        bool beside = false;
        QVariantMap view;
    };
    // The windows that read the database open now: the child windows in the order they were opened, then the
    // windows beside the main window.
    QList<ChildWindowRecord> OpenChildWindows() const;
    // Opens the windows again, each where it was and as the user had it, the one that was in front in front
    // again. The hand-over values are put back as they were afterwards.
    void ReopenChildWindows(const QList<ChildWindowRecord>& windows);
    // True while windows are closed and opened again under the user's hands: the activation moves this makes
    // are none of the user's.
    static bool ReopeningWindows() { return reopening_ > 0; }
    class ReopeningScope {
    public:
        ReopeningScope() { ++reopening_; }
        ~ReopeningScope() { --reopening_; }
        ReopeningScope(const ReopeningScope&) = delete;
        ReopeningScope& operator=(const ReopeningScope&) = delete;
    };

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
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Unattached {};
    // The frame alone, not yet the program's main window.
    frmMain(Unattached, QWidget* parent);
    // Makes the frame the program's main window: the rest of the program reaches it from here on.
    void attach();
    void createBars();
    void createMenus();
    // The menus' part of the load: items hidden and shown, the manual and the assistant.
    void applyMenuLoadState();
    // The Действия menus and the board's Вид items follow the child window in front.
    void childActivated();
    void Form_Unload();
    void applyUndoRedo(const UndoRedoState& state);
    void bringForward(QMdiSubWindow* sub, bool repaint);
    // Makes the child window the active one, maximized when `maximize` and its size is not fixed, with the main
    // window in front.
    void activate(QMdiSubWindow* sub, bool maximize);
    void applyPlacement(const MainPlacement& p);
    // Moves and, where it must, shrinks a child window so that it lies whole inside the work area.
    void keepInside(QMdiSubWindow* sub) const;

    static inline int reopening_ = 0;
    UndoRedoState undoRedo_;
    bool unloaded_ = false;
    // Menu items by name ("mnuR#1" for an item of a group), and the menus by the name of their item.
    QHash<QString, QAction*> items_;
    QHash<QString, QMenu*> menus_;
};
