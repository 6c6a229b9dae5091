#pragma once
// The arithmetic of the lesson query builder and its value chooser, free of windows: the condition and
// display text of a criterion, the WHERE part the criteria make together, the builder's two SQL texts, the
// count caption, and the reading of a display text back into a choice.
//
// Choices reach the SQL only as item keys (numbers) and SqlDate dates; no typed text goes into it.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

// The conditions of criteria 1..11 at indexes 1..11; 0 and 12 stay empty.
using Conditions = std::array<QString, 13>;

// " WHERE " and the set conditions, each in parentheses, joined by " AND "; empty when none is set.
QString SelectWhere(const Conditions& usl);
// The count SQL and the list SQL of the builder for a WHERE part.
QString SelectCountSQL(const QString& where);
QString SelectListSQL(const QString& where);

// "Запросу соответствует n занятий (запретов)" with the hours when a lesson is more than one hour, and ".".
QString CountCaption(qint64 n, int chasUr);

// ---- The value chooser ----

// The captions of the builder's rows and of the chooser for criteria 1..11 ("" outside).
QString CriterionCaption(int k);
QString ChooserCaption(int k);
// The condition piece before an item's key, "((UROKI.IDP)=" …; "" for criterion 9 and outside 1..11.
QString CriterionPrefix(int k);
// The four record kinds of criterion 11.
const QStringList& RecordKindTexts();

// One list item of the chooser.
struct ChoiceItem {
    QString text;
    qint32 value = 0;
};

struct Choice {
    QString text;  // the display text of the builder's row
    QString sql;   // the condition
};

// A list criterion's choice: the marked items (positions in list order), else the current item (-1 none).
Choice ListChoice(int k, const QList<ChoiceItem>& items, const QList<int>& marked, int current);
// Criterion 11's condition from the marked positions, or the current one when none is marked; `veros` is
// the main-timetable version of the settings row.
QString RecordKindCondition(const QList<int>& marked, int current, int veros);

// What reopening the chooser restores from a display text: the marked positions and the current item
// (-1 none).
struct RestoredChoice {
    QList<int> marked;
    int current = -1;
};
RestoredChoice RestoreListChoice(const QString& text, const QStringList& itemTexts);

// The date criterion: option 0 exact day, 1 before, 2 after, 3 a period; dates[0..4] the five pickers.
// `osnDate` gives the reference-calendar day that stands for a real day.
Choice DateChoice(int option, const std::array<QDate, 5>& dates, const std::function<QDate(const QDate&)>& osnDate);

// The option and picker dates a display text gives back; the defaults stay where the text says nothing.
struct DateState {
    int option = 0;
    std::array<QDate, 5> dates;
};
DateState RestoreDateChoice(const QString& text, DateState defaults);
