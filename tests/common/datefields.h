#pragma once
// Dates typed into a window's date fields as a user types them: the field entered by a click, Ctrl+A, Tab,
// Shift+Tab or a double click on its year, the date typed in one of its written forms, then Tab or Enter.
#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

namespace progtest {

// Eats Enter on its way to the window, so that a date field's Enter does not also press the window's default
// button while the tour tries the field.
class EnterEater : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

// The ways a user enters a date field before typing.
enum class DateEntry { ClickSelectAll, Click, Tab, ShiftTab, DoubleClickYear };

inline const char* entryName(DateEntry e) {
    switch (e) {
        case DateEntry::ClickSelectAll: return "a click and Ctrl+A";
        case DateEntry::Click: return "a click";
        case DateEntry::Tab: return "Tab";
        case DateEntry::ShiftTab: return "Shift+Tab";
        case DateEntry::DoubleClickYear: return "a double click on the year";
    }
    return "";
}

// The next (or previous) control of the field's window that Tab stops at.
inline QWidget* tabNeighbour(QWidget* field, bool before) {
    for (QWidget* w = before ? field->previousInFocusChain() : field->nextInFocusChain(); w && w != field;
         w = before ? w->previousInFocusChain() : w->nextInFocusChain())
        if (w->window() == field->window() && !field->isAncestorOf(w) && w->isVisible() && w->isEnabled() &&
            (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return w;
    return nullptr;
}

// Enters the field as the user does: a click on its day (with Ctrl+A after it), Tab from the control before it,
// Shift+Tab from the one after it, or a double click on its year. Where Tab would not reach it from a neighbour
// (a window's own Tab handling), it takes the keyboard the way Tab gives it.
inline void enterDate(QDateTimeEdit* field, DateEntry e) {
    QLineEdit* line = field->findChild<QLineEdit*>();
    const auto atChar = [line](int i) {
        for (int x = 0; x < line->width(); ++x)
            if (line->cursorPositionAt(QPoint(x, line->height() / 2)) > i) return QPoint(x, line->height() / 2);
        return QPoint(8, line->height() / 2);
    };
    switch (e) {
        case DateEntry::ClickSelectAll:
        case DateEntry::Click:
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, atChar(0));
            if (e == DateEntry::ClickSelectAll) QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            break;
        case DateEntry::Tab:
        case DateEntry::ShiftTab: {
            const bool tab = e == DateEntry::Tab;
            if (QWidget* from = tabNeighbour(field, tab)) {
                from->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
                QTest::keyClick(from, tab ? Qt::Key_Tab : Qt::Key_Backtab, tab ? Qt::NoModifier : Qt::ShiftModifier);
            }
            if (!field->hasFocus()) field->setFocus(tab ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            break;
        }
        case DateEntry::DoubleClickYear: {
            const QPoint year = atChar(int(line->text().size()) - 2);
            QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, year);
            QTest::mouseDClick(line, Qt::LeftButton, Qt::NoModifier, year);
            break;
        }
    }
    QCoreApplication::processEvents();
}

// The user's way of typing a date: the field entered, the date typed, then Tab or Enter.
inline void typeDate(QDateTimeEdit* field, const QString& text, Qt::Key finish,
                     DateEntry entry = DateEntry::ClickSelectAll) {
    enterDate(field, entry);
    QWidget* keys = field->hasFocus() && QApplication::focusWidget() ? QApplication::focusWidget() : field;
    QTest::keyClicks(keys, text);
    EnterEater eater;
    QPointer<QWidget> window = field->window();
    window->installEventFilter(&eater);
    QTest::keyClick(keys, finish);
    if (window) window->removeEventFilter(&eater);
    QCoreApplication::processEvents();
}

// Every date field takes a date typed, however it was entered (a click, Ctrl+A, Tab, Shift+Tab, a double click on
// its year) and in every form (with separators, the digits alone, a day and month, a day alone where the keyboard
// is in the day), finished by Tab or by Enter; the date it showed is typed back last.
inline QStringList datesNotTaken(QWidget* w) {
    QStringList out;
    QList<QPointer<QDateTimeEdit>> fields;
    for (QDateTimeEdit* f : w->findChildren<QDateTimeEdit*>())
        if (f->isVisibleTo(w) && f->isEnabled() && !f->isReadOnly() &&
            f->displayedSections() ==
                (QDateTimeEdit::DaySection | QDateTimeEdit::MonthSection | QDateTimeEdit::YearSection))
            fields << f;
    const struct {
        int day;  // 0: the month's last day
        const char* form;
        bool dayOnly;  // typed where the keyboard is in the day, or over the whole date
    } forms[] = {{7, "dd.MM.yyyy", false}, {0, "d.M.yy", false}, {13, "ddMMyyyy", false},
                 {27, "ddMMyy", false},    {9, "d.M", false},    {3, "d", true}};
    const DateEntry entries[] = {DateEntry::ClickSelectAll, DateEntry::Click, DateEntry::Tab, DateEntry::ShiftTab,
                                 DateEntry::DoubleClickYear};
    int turn = 0;
    for (const QPointer<QDateTimeEdit>& f : fields) {
        if (!f || !f->isVisible()) continue;
        const QDate was = f->date();
        const QString name = f->objectName().isEmpty() ? QStringLiteral("без имени") : f->objectName();
        bool failed = false;
        for (const DateEntry entry : entries)
            for (const auto& c : forms) {
                if (failed || !f) break;
                if (c.dayOnly && entry != DateEntry::ClickSelectAll && entry != DateEntry::Click &&
                    entry != DateEntry::Tab)
                    continue;
                const QDate now = f->date();
                QDate want(now.year(), now.month(), c.day ? c.day : now.daysInMonth());
                if (want == now) want = want.addDays(-1);
                if (c.dayOnly && want.month() != now.month()) continue;
                if (QString::fromLatin1(c.form) == QStringLiteral("d.M") && want.year() != now.year()) continue;
                if (want < f->minimumDate() || want > f->maximumDate()) continue;
                const QString typed = want.toString(QString::fromLatin1(c.form));
                const Qt::Key finish = ++turn % 2 ? Qt::Key_Tab : Qt::Key_Return;
                typeDate(f, typed, finish, entry);
                if (!f) return out;
                if (f->date() != want) {
                    out << QStringLiteral("the date field %1 entered by %2 took \"%3\" and %4 as %5")
                               .arg(name, QString::fromLatin1(entryName(entry)), typed,
                                    finish == Qt::Key_Tab ? QStringLiteral("Tab") : QStringLiteral("Enter"),
                                    f->date().toString(QStringLiteral("dd.MM.yyyy")));
                    failed = true;
                }
            }
        if (f && f->date() != was) typeDate(f, was.toString(QStringLiteral("dd.MM.yyyy")), Qt::Key_Tab);
    }
    return out;
}

}  // namespace progtest
