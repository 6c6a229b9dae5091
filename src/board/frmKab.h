#pragma once
// "Аудитории" / "Преподаватели": the picker from which the lesson operations take a classroom or a teacher for
// one lesson slot. The caller sets the hand-over values (DialMode 1 classrooms, else teachers; SlotDate, NomUr,
// SlotIDR, UrokID, KabFiltr, KabPrior, KolChel) and shows it with ShowKab, which gives the answer: the key of
// the row taken, 0 for "Без аудитории", nothing for "Отмена" or any other way of closing.
#include <QDialog>
#include <array>
#include <optional>

#include "board/kabpicker.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

class frmKab : public QDialog {
    Q_OBJECT
public:
    explicit frmKab(QWidget* parent = nullptr);

    QLabel* Метка1 = nullptr;           // "Тип ауд.:" or "Кафедра:", Ck1's caption
    QComboBox* Ck1 = nullptr;           // the classroom type or the department the list shows
    QCheckBox* all_k = nullptr;         // "Только свободные"
    std::array<QToolButton*, 2> Cd1{};  // the views "Список" and "Таблица"
    QTreeWidget* LV1 = nullptr;         // the slot's classrooms or teachers, as a table
    QListView* names = nullptr;         // the names-only view of LV1's rows
    QPushButton* OKButton = nullptr;
    QPushButton* No_kab = nullptr;  // "Без аудитории"; hidden for teachers
    QPushButton* CancelButton = nullptr;
    QPushButton* Комманда2 = nullptr;  // "Помощь"

    int KabMode = 1;
    bool bReady = false;
    std::optional<qint32> answer;  // set by OK and "Без аудитории" as they close the window
    // The header the list was last sorted by (counted from 1) and its direction, kept from one opening to the
    // next while the program runs.
    static inline int SortCol = 0;
    static inline bool bDesc = false;

    void Form_Load();
    void Ck1_Click();
    void all_k_Click();
    void Cd1_Click(int index);
    void LV1_ColumnClick(int header);
    void OKButton_Click();
    void No_kab_Click();
    void CancelButton_Click();
    // The row a view shows, as the checks read it (its texts and the red mark of a ban).
    board::KabRow rowOf(const QTreeWidgetItem* item) const;
    bool classrooms() const { return KabMode == 1; }
    // Whether the picker gives up when `active` comes in front: another window of the program does, but not a
    // window of the picker's own (its questions, the manual's message).
    static bool ClosesOnDeactivation(const QWidget* picker, const QWidget* active, bool ownQuestion);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void showView(int view);
    void focusList();
    void manual();
    bool asking_ = false;
    void fitTopRow();
    int view_ = 1;  // 0 names only, 1 the table
};

// Shows the picker modally over `owner` with the hand-over values as the caller set them; its answer.
std::optional<qint32> ShowKab(QWidget* owner);
