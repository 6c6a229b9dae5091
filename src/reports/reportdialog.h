#pragma once
// The parts the timesheet dialog and the monthly-hours dialog share: the year box with its up-down arrows,
// the box of the chooser's choice, the button row with its keys, the month and year they restore, and the
// chooser's choice they keep, hand back and ask for.
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;

namespace reportdialog {

// The year's text box and its up-down arrows (1999 to 2050), each following the other.
void MakeYearBox(QWidget* parent, QLineEdit*& text, QSpinBox*& upDown);

// The choice box: "Все" selected, "Выбрать", the disabled "Выбрать..." and the chooser's summary "Все".
QGroupBox* MakeChoiceBox(QWidget* parent, const QString& title, QRadioButton* (&options)[2], QPushButton*& choose,
                         QPlainTextEdit*& summary);

// "Помощь" on the left, "Печать" (the default) and "Отмена" on the right; F1 anywhere in the window opens the
// manual before any control sees the key, as "Помощь" does.
QHBoxLayout* MakeButtons(QWidget* window, QPushButton*& help, QPushButton*& print, QPushButton*& cancel);

// True when the year box holds a year a month can be printed of (its leading number, 1 to 9999); otherwise the
// user is told "Введите год." and false: a print of no month would be empty or not made at all, without a word.
bool YearGiven(const QLineEdit* year);

// The stored month index and year (Tabel_M, Tabel_Y) into the month list, the year box and its arrows.
void RestoreMonthAndYear(QComboBox* month, QLineEdit* year, QSpinBox* upDown);

// The chooser's choice a dialog keeps (its kind, how many, which) with the dialog's controls: what the dialog's
// viewState gives.
QVariantMap ChoiceViewState(const QWidget* window, int kind, qint32 count, const QList<qint32>& ids);

// The controls and the choice back from what ChoiceViewState gave (nothing for an empty state); "Выбрать..." is
// enabled when `chosen` ("Выбрать") is checked.
void RestoreChoiceView(QWidget* window, const QVariantMap& state, int& kind, qint32& count, QList<qint32>& ids,
                       const QRadioButton* chosen, QPushButton* choose);

// Opens the chooser (in its `mode`) on the kept choice; after OK the choice is the new one and `summary` shows it.
void ChooseInto(int& kind, qint32& count, QList<qint32>& ids, int mode, QPlainTextEdit* summary);

// The width a window of its own needs for the window manager's title bar to show its caption whole: the caption
// in a bold face, with the window's icon before it and the three frame buttons after it.
int TitleWidth(const QWidget* window);

// Esc runs `cancel`, Enter runs `print`; false for any other key.
bool HandleKey(QKeyEvent* e, const std::function<void()>& cancel, const std::function<void()>& print);

}  // namespace reportdialog
