#pragma once
// The reference book window: one window class for every reference table and the teaching workload, by the
// table kind handed over in TipSpr. It lists the rows of its kind in the list Спр (and, for the workload, the
// rows linked with the selected one in Спр2, with the hours totals in the footer), filters the workload by
// teacher, group or classroom and the lesson times and students by group, and runs the commands of its own
// tool bar and of the main window's Действия menu.
#include <QDateTime>
#include <QElapsedTimer>
#include <functional>

#include "refbooks/spravdefs.h"
#include "shell/childwindow.h"

class QComboBox;
class QFrame;
class QLabel;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
struct WorkloadSums;

// The reference books' hand-over values to the record editor and the lesson journal.
inline qint32 SprID = 0;       // the row to edit or copy; 0 a new row; -1 lesson 0 of the lesson times
inline bool SprCopy = false;   // the editor makes a new row as a copy of SprID
inline qint32 SprFiltrID = 0;  // the key chosen in the calling window's filter; 0 none
inline QString JurSQL;         // a complete lesson query for the next lesson journal window; "" none

class frmSPRAV : public ChildWindow {
    Q_OBJECT
public:
    // Loads the window for the kind in TipSpr: tool bar, filters, definition, columns, the first fill and the
    // first activation.
    explicit frmSPRAV(QWidget* parent = nullptr);

    // ---- Child-window interface ----
    void Ref() override;
    void bPrint_click() override;
    void Jurnal() override;
    void Toolbar1_ButtonClick(const QString& key) override;
    int SprKind() const override { return def.Kind; }
    double Ref_cur() const override { return refCur_; }

    // ---- Commands that later parts of the program provide; until they are installed nothing happens ----
    struct Hooks {
        std::function<void()> editor;                                // the record editor, modal
        std::function<void(frmSPRAV&, QTreeWidget*)> deleteRows;     // deleting the selected rows
        std::function<void(frmSPRAV&, QTreeWidget*)> copyToGroups;   // copying rows to other groups
        std::function<void(frmSPRAV&, QTreeWidget*)> linkWorkloads;  // linking or unlinking workloads
        std::function<void(frmSPRAV&)> print;                        // printing the list
        std::function<void(frmSPRAV&)> individualTimetables;         // the students' own timetables
        std::function<void()> import;                                // the import window, modal
    };
    static Hooks& hooks();
    // The clock of the activation guard; tests set their own.
    static void setClock(std::function<QDateTime()> clock);

    // ---- Events and operations ----
    // The main window shows and hides its Действия menu as reference book windows come and go in front.
    void Form_Activate();
    void Form_Resize();
    // Keys of the window, seen before its controls; true when consumed.
    bool Form_KeyDown(int keyCode, int shift);
    void Cm1_Click(int index);
    void Метка2_MouseDown(int index, int button);
    void Спр_ColumnClick(int column);   // 1-based header position
    void Спр2_ColumnClick(int column);  // 1-based header position
    void Спр_DblClick();
    void Спр_ItemClick(QTreeWidgetItem* item);
    void ListKeyDown(int keyCode, int shift, int lv);
    void DelAllNagr();
    void SetNagrView(int index, int objKind);
    // The workload's view, the filter chosen, the sort and the user's place in the list.
    QVariantMap viewState() const override;
    void restoreView(const QVariantMap& state) override;

    // The view of the workload window (0 teacher, 1 group, 2 classroom), held in Метка2(0)'s Tag.
    int view() const;
    // The key chosen in Cm1(0), or none.
    std::optional<qint32> chosenKey() const;

    SprDefinition def;
    int CopyVibTip = 2;  // the copy-to-groups chooser's level, kept while the window lives

    QToolBar* Toolbar1;  // the window's own commands, those of its kind shown
    QTreeWidget* Спр;    // the rows of the kind
    QTreeWidget* Спр2;   // the workload's rows linked with the selected one
    QFrame* Рамка4;      // the filter strip above the list
    QLabel* Метка2[1];   // the filter's view button: teacher, group or classroom
    QComboBox* Cm1[2];   // the filter: [0] the teacher, group or classroom, [1] the subgroup (students)
    QLabel* Label1[6];  // the workload's footer: "Всего часов:", the plan's and the fact's caption, each with its hours

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void widenCutColumns(QTreeWidget* lv);
    void buildControls();
    void ShowTotals(const WorkloadSums& sums);
    void RefLinked(QTreeWidgetItem* item);
    void AddRow();
    void EditRow(QTreeWidget* list);
    void CopyRow(QTreeWidget* list);
    void OpenEditor(QTreeWidget* list);
    void ListPopup(int button);
    void sortColumnClick(QTreeWidget* list, int column, int& sortCol, bool& sortDesc);
    bool typeAhead(QTreeWidget* list, const QString& typed);
    void chooseFilterEntry(int position);
    void Form_Unload();
    QTreeWidget* targetList() const;
    QString activeControlName() const;
    void followSubWindow();

    bool FirstActivate = true;
    QDateTime LastActivate;
    QDateTime ThisActivate;
    double refCur_ = 0;
    bool filling_ = false;      // Спр is being refilled
    bool fromToolbar_ = false;  // a tool bar button is being handled
    bool unloaded_ = false;
    bool subWindowHooked_ = false;
    QString typed_;          // the letters typed into a list so far
    QElapsedTimer typedAt_;  // when the last of them came
};

// Registers the reference book window under "frmSPRAV" for the main window's factory.
void InstallRefbooks();
