#pragma once
// The value chooser of the lesson query builder: one or several teachers, groups, subgroups, classrooms,
// subjects, departments, specialties, classroom types, lesson numbers or record kinds, or one date
// condition. The builder hands over the criterion (RekvNom) and its row's display text (RekvText); on OK
// the chooser hands back the new display text and condition (RekvText, RekvSQL) with DialOK true.
#include <QDialog>

class QDateEdit;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;

// The criterion being edited (1..11), its display text and its condition.
inline int RekvNom = 0;
inline QString RekvText;
inline QString RekvSQL;

class frmSelDial : public QDialog {
    Q_OBJECT
public:
    explicit frmSelDial(QWidget* parent = nullptr);

    QListWidget* List1 = nullptr;     // the values of a list criterion
    QFrame* Frame1 = nullptr;         // the date condition, instead of List1
    QRadioButton* Op1[4] = {};        // "Дата точно:", "Раньше:", "Позже:", "С даты:"
    QDateEdit* DT1[5] = {};           // the dates of Op1, then "по дату:"
    QPushButton* OKButton = nullptr;  // "Выбрать"
    QPushButton* CancelButton = nullptr;
    QPushButton* Комманда2 = nullptr;  // "Помощь"

    void OKButton_Click();
    void CancelButton_Click();
    void Op1_Click(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void loadList();
    void loadDates();
    int option() const;
    int criterion_ = 0;
    bool done_ = false;
};
