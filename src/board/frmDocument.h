#pragma once
// The timetable board window: the tool bar of view switches, the top bar with the board's object or date,
// the painted grid of columns and cells, the two scroll bars, the view buttons, the information panel and
// the workload list. Everything the board shows lives in `model`; the window lays it out, paints it and
// turns the user's actions into the model's operations.
#include <QDateEdit>
#include <QDateTime>
#include <array>
#include <functional>

#include "board/boardmodel.h"
#include "platform/db/db.h"
#include "shell/childwindow.h"

class QAction;
class QComboBox;
class QDrag;
class QFrame;
class QLabel;
class QMdiSubWindow;
class QMimeData;
class QScrollBar;
class QToolBar;
class QTimer;
class QToolButton;
class QTreeWidget;

namespace board {
struct WorkloadPick;
class InfoStripView;
class PicSquare;
class BoardGrid;
}  // namespace board

namespace board {
// The board's date picker: its arrows step whole days and stop at the picker's limits, whatever part of the
// date the format shows.
class DayPicker : public QDateEdit {
    Q_OBJECT
public:
    using QDateEdit::QDateEdit;
    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
};
}  // namespace board

class frmDocument : public ChildWindow {
    Q_OBJECT
public:
    frmDocument();
    ~frmDocument() override;
    // Builds a board's widgets beforehand, known to nobody and not loaded: start-up does so while its splash waits,
    // as nothing of them depends on the database.
    static void Prebuild();
    // A board: the one built beforehand, now taking its place among the boards and loaded, or a new one.
    static frmDocument* Create();
    // Takes down a board built beforehand that no window took.
    static void DropPrebuilt();

    board::BoardModel model;

    // The four moments of a board's life; the settings dialog and the refresh call them by name.
    void Form_Load() override;
    void Form_Activate() override;
    void Form_Deactivate() override;
    void Form_Unload();
    void Form_Resize() override;
    void SyncModes();
    // What the board shows (its timetable, view, object, date, cursor and workload filter) and its workload list
    // (whether it was filled, its sort and the user's place in it): a board the database check brings back shows
    // its own again, whatever the windows closed after it stored, and fills its list at once rather than when it
    // is next in front.
    QVariantMap viewState() const override;
    void restoreView(const QVariantMap& state) override;

    void Ref() override;
    void All_Ref() override;
    void Toolbar1_ButtonClick(const QString& key) override;
    void УстановитьПГА(int tip) override;
    // Hands the cursor cell's lesson, or its column's object, to the lesson information window and opens it.
    void prop() override;
    void switchWorkloadFocus() override;
    // The lesson operations and the lesson journal. Each reports itself to `operationHook` first; while a hook is
    // set the lesson operations (and a drop) go no further, so tests watch what reaches them, and the journal
    // opens as always.
    void Nazn() override;
    void ChPr() override;
    void ChAu() override;
    void Otmn() override;
    void voss() override;
    void zapr() override;
    void Jurnal() override;
    // The print command: the workload sheet while the workload list has the focus, else the timetable print
    // dialog for the timetable the board shows.
    void bPrint_click() override;
    // The workload list's filters from the main window's "Показать наг&рузки" items.
    void NagrView(int n) override;
    void NagrView2() override;
    // The deferred refill of the workload list and the refill itself.
    void RestartNagrTimer();
    void Timer1_Timer();
    // Sorts the workload list by a header index (1-based), as a header click does.
    void Нагрузка_ColumnClick(int header);
    // A lesson of the board dropped on the list: the selected cells' lessons are cancelled.
    void ListDrop();
    // A lesson or a workload row dropped on the cell `index`: moved, copied or assigned there.
    void DropLesson(int index, const QMimeData* data);
    // The list's focus, a click on it and the release of a navigation key show its selected workload on the
    // board; losing the focus takes the underlines off.
    void Нагрузка_GotFocus();
    void Нагрузка_LostFocus();
    // The left button moved over the list: its selected row is dragged towards the cells, carrying its
    // workload code.
    void Нагрузка_MouseMove();
    int refills = 0;
    int SortCol = 0;
    bool SortDesc = false;
    QTimer* Timer1 = nullptr;  // the workload list's refill, tried until this board is the active one
    static inline std::function<void(const QString& name)> operationHook;
    int ldocc() const override { return model.ldocc; }
    // The width at which the tool bar with its object or date box, and the period view's heads with every day's
    // name, show whole; 0 when they do already.
    int wholeWidth() const override;
    int nv() const override { return model.nv; }
    QString Метка1(int index) const override;
    // The designed size, which the main window's frame takes for a new board.
    QSize sizeHint() const override;

    // The view buttons by index 0..8, as a click does.
    void Вид_Click(int index);

    // How many full loads (creation or reload) and handled activations this window has run.
    int loads = 0;
    int activations = 0;

    // The square at the cursor's cell: the occupancy overlay (left button; keys 1-4 and the main window's
    // "Занятость" items come here too), the "Занятость" menu (right button), and the lesson's drag.
    void Pic_MouseDown(int button, int shift, double x, double y) override;
    void Pic_MouseMove(bool leftHeld, int shift);
    // Keeps the square at the lower right corner of the cursor's cell.
    void УстановитьКвадрат();
    // Runs the drag of a lesson from the square or of a row from the workload list; tests replace it, so that no
    // drag loop runs.
    static inline std::function<void(QDrag* drag, bool copy)> runLessonDrag;

    // The clock of the one-second activation guard; tests replace it.
    static inline std::function<QDateTime()> clock;

    // Controls.
    QToolBar* Toolbar1 = nullptr;            // the lesson commands, the modes and the views (kToolButtons)
    QFrame* Frame2 = nullptr;                // the line under the tool bar
    QWidget* Рамка4 = nullptr;               // the top bar: holds the three holder controls below
    QLabel* holderHead = nullptr;            // Метка2(1000)
    QComboBox* holderList = nullptr;         // Cm1(1000)
    board::DayPicker* holderDate = nullptr;  // День(1000)
    board::DayPicker* columnDate = nullptr;  // a column's День while the user picks its date
    QComboBox* columnList = nullptr;         // a column's Cm1 while the user picks its object
    board::BoardGrid* grid = nullptr;        // the columns and their cells
    QScrollBar* Полоса = nullptr;            // the horizontal scroll bar: columns
    QScrollBar* Верт = nullptr;              // the vertical scroll bar: lesson rows
    std::array<QToolButton*, 9> Вид{};  // the view buttons, "Меньше секций" … "Увеличить количество секций"
    QFrame* Frame5 = nullptr;               // the information panel
    board::InfoStripView* strip = nullptr;  // the information strip inside Frame5
    QTreeWidget* Нагрузка = nullptr;
    board::PicSquare* Pic = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    struct Unloaded {};
    // The board's widgets alone: not yet among the boards, not loaded.
    explicit frmDocument(Unloaded);
    // Takes the board's place among the boards and loads it.
    void load();
    // The constructor's steps, in the order it takes them (frmDocument_setup.cpp).
    void makeToolBar();
    void makeTopBar();
    void makeGrid();
    void makeBars();
    void makeWorkloadList();
    void wireWorkloadList();
    void acceptLessonDrops();
    void wireModel();
    void installKeyHooks();
    // The workload list's selected row as the assign command reads it.
    board::WorkloadPick workloadPick() const;
    const board::BoardModel* lessonDraggedFrom() const;
    void syncControls();
    void setUpPicker(board::DayPicker* picker);
    void editHead(int column);
    void setUpChooser(QComboBox* combo, bool holder);
    bool settleChooser(QComboBox* combo, int index);
    bool operation(const char* name);
    void placeStrip();
    // The tool bar, the object or date box right of it and the line under them, at the window's width.
    void placeBars();
    void fitStripFrame();
    board::BoardLayout layoutFor(double W, double H) const;
    // A width for the workload list's `column` no narrower than its caption (ColumnWidthForCaption, measured once).
    int listColumnFit(int column, int width) const;
    // Puts the board on a date, as an activation does; keepFilled as BoardModel::FillColumn's.
    void showDate(const QDate& date, bool keepFilled = false);
    // Sorts the workload list by SortCol and SortDesc.
    void sortWorkload();
    QMdiSubWindow* subWindow() const;
    bool isActiveBoard() const;
    bool syncing_ = false;
    bool unloaded_ = false;
    bool connected_ = false;
    bool active_ = false;
    bool listSorted_ = false;  // the workload list shows the order of a header click, not its own
    // Just loaded, with the program not yet back in its event loop: the first activation finds the columns as the
    // load filled them, unless the lessons were written since (loadedLessons_).
    bool freshLoad_ = false;
    dao::Database::TableMark loadedLessons_;
    QPoint listPress_;  // where the left button went down in the workload list
    QList<QAction*> keys_;
};

namespace board {
// Registers the board under "frmDocument" so that the main window's factory creates it.
void InstallBoard();
}  // namespace board
