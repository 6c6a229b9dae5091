// Typed dates: the reader of what is typed over a date field's whole text or into one of its sections, and a date
// field entered every way a user enters it (a click, Tab, Shift+Tab, a double click on a section) with each form
// typed.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <functional>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/ui/datetyping.h"

namespace {

QDate d(const char* text) { return QDate::fromString(QString::fromLatin1(text), QStringLiteral("dd.MM.yyyy")); }

}  // namespace

// Each form over the whole text, in a field that shows 15.03.2021: its digits-only forms (a day alone, day and
// month, 6 and 8 digits) and the forms with separators, inside and outside the field's range.
TEST(TypedDate, ReadsEachFormAsTheFieldTakesIt) {
    const QDate shown = d("15.03.2021");
    const struct {
        const char* typed;
        const char* min;
        const char* max;
        const char* want;  // "" none
    } cases[] = {
        {"7", "", "", "07.03.2021"},
        {"07", "", "", "07.03.2021"},
        {"31", "", "", "31.03.2021"},
        {"7.9", "", "", "07.09.2021"},
        {"7.9.20", "", "", "07.09.2020"},
        {"07.09.2020", "", "", "07.09.2020"},
        {"7/9/2020", "", "", "07.09.2020"},
        {"070920", "", "", "07.09.2020"},
        {"07092020", "", "", "07.09.2020"},
        {"29022020", "", "", "29.02.2020"},
        // Two digits of a year: this century, or the last where only the last is taken.
        {"7.9.85", "01.01.1950", "31.12.2010", "07.09.1985"},
        {"070985", "01.01.1950", "31.12.2010", "07.09.1985"},
        {"7.9.20", "01.01.1950", "31.12.2010", ""},
        // Outside the range, or no date at all.
        {"07092040", "01.01.2000", "31.12.2030", ""},
        {"7", "10.03.2021", "31.12.2030", ""},
        {"29022021", "", "", ""},
        {"31.4.2021", "", "", ""},
        {"0709", "", "", ""},
        {"0709202", "", "", ""},
        {"7.9.202", "", "", ""},
        {"123", "", "", ""},
        {"", "", "", ""},
        {"..", "", "", ""},
        // Letters, or more figures than a day or a month has, or more parts than a date has.
        {"a.9.2020", "", "", ""},
        {"7.b.2020", "", "", ""},
        {"7.9.xx", "", "", ""},
        {"007.9.2020", "", "", ""},
        {"7.009.2020", "", "", ""},
        {"7.9.2020.1", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QDate got = ui::TypedDate(QString::fromLatin1(c.typed), shown, d(c.min), d(c.max));
        EXPECT_EQ(got, d(c.want)) << got.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    }
}

// Digits typed into one section replace that section; a whole date typed there is a whole date.
TEST(TypedDate, DigitsInASectionReplaceThatSectionOnly) {
    const QDate shown = d("31.03.2020");
    using S = QDateTimeEdit::Section;
    const struct {
        S section;
        const char* typed;
        const char* want;
    } cases[] = {
        {S::DaySection, "7", "07.03.2020"},
        {S::DaySection, "28", "28.03.2020"},
        {S::DaySection, "32", ""},
        {S::MonthSection, "9", "30.09.2020"},  // the 31st of a month of 30 days: its last
        {S::MonthSection, "12", "31.12.2020"},
        {S::MonthSection, "13", ""},
        {S::YearSection, "21", "31.03.2021"},
        {S::YearSection, "2019", "31.03.2019"},
        {S::YearSection, "8", ""},
        {S::YearSection, "892", ""},
        {S::YearSection, "8.9.20", "08.09.2020"},
        {S::YearSection, "20.12.2020", "20.12.2020"},
        {S::YearSection, "08092020", "08.09.2020"},
        {S::MonthSection, "080920", "08.09.2020"},
        // More figures than the section has: no date; a section the field does not tell reads the whole text.
        {S::DaySection, "123", ""},
        {S::MonthSection, "012", ""},
        {S::NoSection, "7", "07.03.2020"},
        {S::NoSection, "7.9", "07.09.2020"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QDate got = ui::SectionDate(QString::fromLatin1(c.typed), c.section, shown, d("01.01.2000"),
                                          d("31.12.2030"));
        EXPECT_EQ(got, d(c.want)) << got.toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    }
    // A field that shows no date yet has nothing to put the typed figures into.
    for (const S section : {S::DaySection, S::YearSection})
        EXPECT_EQ(ui::SectionDate(QStringLiteral("7"), section, QDate()), QDate());
    EXPECT_EQ(ui::TypedDate(QStringLiteral("07.09.2020"), QDate()), QDate());
    // A year of two digits that only the last century makes in the field's range.
    EXPECT_EQ(ui::SectionDate(QStringLiteral("85"), S::YearSection, shown, d("01.01.1950"), d("31.12.2010")),
              d("31.03.1985"));
    // 29 February in a year without it.
    EXPECT_EQ(ui::SectionDate(QStringLiteral("2021"), S::YearSection, d("29.02.2020")), d("28.02.2021"));
}

namespace {

// A window with a text box before and after a date field, as a dialog has them.
struct DateWindow {
    QWidget window;
    QLineEdit* before = new QLineEdit(&window);
    QDateEdit* field = new QDateEdit(&window);
    QLineEdit* after = new QLineEdit(&window);
    DateWindow() {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(before);
        l->addWidget(field);
        l->addWidget(after);
        field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        field->setDateRange(QDate(2000, 1, 1), QDate(2030, 12, 31));
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window, 1000);
    }
    QLineEdit* line() const { return field->findChild<QLineEdit*>(); }
    // A point inside the i-th character of the shown text.
    QPoint atChar(int i) const {
        QLineEdit* l = line();
        for (int x = 0; x < l->width(); ++x)
            if (l->cursorPositionAt(QPoint(x, l->height() / 2)) > i) return QPoint(x, l->height() / 2);
        return QPoint(l->width() / 2, l->height() / 2);
    }
};

enum class Entry { Click, Tab, ShiftTab, DoubleClickDay, DoubleClickMonth, DoubleClickYear };

const char* nameOf(Entry e) {
    switch (e) {
        case Entry::Click: return "click";
        case Entry::Tab: return "Tab";
        case Entry::ShiftTab: return "Shift+Tab";
        case Entry::DoubleClickDay: return "double click on the day";
        case Entry::DoubleClickMonth: return "double click on the month";
        case Entry::DoubleClickYear: return "double click on the year";
    }
    return "";
}

void enter(DateWindow& w, Entry e) {
    switch (e) {
        case Entry::Click: QTest::mouseClick(w.line(), Qt::LeftButton, Qt::NoModifier, w.atChar(0)); break;
        case Entry::Tab:
            w.before->setFocus();
            QTest::keyClick(w.before, Qt::Key_Tab);
            break;
        case Entry::ShiftTab:
            w.after->setFocus();
            QTest::keyClick(w.after, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case Entry::DoubleClickDay:
        case Entry::DoubleClickMonth:
        case Entry::DoubleClickYear: {
            const int at = e == Entry::DoubleClickDay ? 0 : e == Entry::DoubleClickMonth ? 3 : 7;
            QTest::mouseClick(w.line(), Qt::LeftButton, Qt::NoModifier, w.atChar(at));
            QTest::mouseDClick(w.line(), Qt::LeftButton, Qt::NoModifier, w.atChar(at));
            break;
        }
    }
    QCoreApplication::processEvents();
}

}  // namespace

// However the field is entered, a whole date typed replaces the whole date, and digits typed into the section the
// keyboard is in replace that section only; nothing typed becomes a year outside the field's range.
TEST(TypedDate, AFieldEnteredAnyWayTakesWhatIsTyped) {
    const QDate was(2021, 3, 15);
    const char* const whole[] = {"07.09.2020", "7.9.20", "07092020", "070920", "8.9.20", "20.12.2020"};
    const struct {
        Entry entry;
        const char* digits;
        QDate want;
    } sections[] = {
        {Entry::Click, "7", QDate(2021, 3, 7)},          {Entry::Tab, "7", QDate(2021, 3, 7)},
        {Entry::ShiftTab, "20", QDate(2020, 3, 15)},     {Entry::ShiftTab, "2019", QDate(2019, 3, 15)},
        {Entry::DoubleClickDay, "9", QDate(2021, 3, 9)}, {Entry::DoubleClickMonth, "9", QDate(2021, 9, 15)},
        {Entry::DoubleClickYear, "22", QDate(2022, 3, 15)},
    };
    for (const Qt::Key finish : {Qt::Key_Tab, Qt::Key_Return}) {
        for (const Entry e : {Entry::Click, Entry::Tab, Entry::ShiftTab, Entry::DoubleClickDay,
                              Entry::DoubleClickMonth, Entry::DoubleClickYear})
            for (const char* typed : whole) {
                SCOPED_TRACE(std::string(nameOf(e)) + ", " + typed + (finish == Qt::Key_Tab ? ", Tab" : ", Enter"));
                DateWindow w;
                w.field->setDate(was);
                enter(w, e);
                ASSERT_TRUE(w.field->hasFocus());
                QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(typed));
                QTest::keyClick(QApplication::focusWidget(), finish);
                const QDate want = ui::TypedDate(QString::fromLatin1(typed), was);
                ASSERT_TRUE(want.isValid());
                EXPECT_EQ(w.field->date(), want) << w.field->date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
            }
        for (const auto& c : sections) {
            SCOPED_TRACE(std::string(nameOf(c.entry)) + ", " + c.digits + (finish == Qt::Key_Tab ? ", Tab" : ", Enter"));
            DateWindow w;
            w.field->setDate(was);
            enter(w, c.entry);
            QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.digits));
            QTest::keyClick(QApplication::focusWidget(), finish);
            EXPECT_EQ(w.field->date(), c.want) << w.field->date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
        }
    }
    // A year the field does not take leaves the date as it was: 2040 is beyond it.
    DateWindow w;
    w.field->setDate(was);
    enter(w, Entry::ShiftTab);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2040"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(w.field->date(), was);
}

// The keys of a date being typed: Backspace takes back the last character typed (the field shows what is left),
// nothing is typed past the ten characters of a whole date, Escape leaves the date as it was, and leaving the field
// by a click elsewhere takes what was typed. A field that cannot be changed, or a digit typed with Ctrl, starts no
// typing; a date the field cannot show is not taken.
TEST(TypedDate, TheKeysOfATypedDate) {
    const QDate was(2021, 3, 15);
    const struct {
        const char* name;
        std::function<void(DateWindow& w)> keys;
        QDate want;
    } cases[] = {
        {"Backspace",
         [](DateWindow& w) {
             QTest::keyClicks(w.line(), QStringLiteral("07.09.20219"));
             EXPECT_EQ(w.line()->text(), QStringLiteral("07.09.2021"));
             QTest::keyClick(w.line(), Qt::Key_Backspace);
             EXPECT_EQ(w.line()->text(), QStringLiteral("07.09.202"));
             QTest::keyClicks(w.line(), QStringLiteral("0"));
             QTest::keyClick(w.line(), Qt::Key_Tab);
         },
         QDate(2020, 9, 7)},
        {"Escape",
         [](DateWindow& w) {
             QTest::keyClicks(w.line(), QStringLiteral("07092020"));
             QTest::keyClick(w.line(), Qt::Key_Escape);
             EXPECT_EQ(w.line()->text(), QStringLiteral("15.03.2021"));
         },
         QDate(2021, 3, 15)},
        {"a click on another box",
         [](DateWindow& w) {
             QTest::keyClicks(w.line(), QStringLiteral("07092020"));
             QTest::mouseClick(w.after, Qt::LeftButton);
         },
         QDate(2020, 9, 7)},
        {"a field that cannot be changed",
         [](DateWindow& w) {
             w.field->setReadOnly(true);
             QTest::keyClicks(w.line(), QStringLiteral("07092020"));
             QTest::keyClick(w.line(), Qt::Key_Tab);
         },
         QDate(2021, 3, 15)},
        {"Ctrl with a digit",
         [](DateWindow& w) {
             QTest::keyClick(w.line(), Qt::Key_7, Qt::ControlModifier);
             QTest::keyClick(w.line(), Qt::Key_Tab);
         },
         QDate(2021, 3, 15)},
        {"separators other than a dot, then Shift+Tab",
         [](DateWindow& w) {
             QTest::keyClicks(w.line(), QStringLiteral("7-9 2020"));
             EXPECT_EQ(w.line()->text(), QStringLiteral("7-9 2020"));
             // Shift comes first, as the user presses it: the date is left, not walked back to its month.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
             EXPECT_TRUE(w.before->hasFocus());
         },
         QDate(2020, 9, 7)},
        {"commas and a slash, then Tab",
         [](DateWindow& w) {
             QTest::keyClicks(w.line(), QStringLiteral("7,9/2020"));
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
             EXPECT_TRUE(w.after->hasFocus());
         },
         QDate(2020, 9, 7)},
        {"a day the month has not",
         [](DateWindow& w) {
             QTest::keyClicks(w.line(), QStringLiteral("31.02.2021"));
             QTest::keyClick(w.line(), Qt::Key_Return);
             EXPECT_EQ(w.line()->text(), QStringLiteral("15.03.2021"));
         },
         QDate(2021, 3, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DateWindow w;
        w.field->setDate(was);
        // The whole date selected, as entering the field by Tab leaves it.
        enter(w, Entry::Tab);
        ASSERT_TRUE(w.field->hasFocus());
        w.line()->selectAll();
        c.keys(w);
        EXPECT_EQ(w.field->date(), c.want) << w.field->date().toString(QStringLiteral("dd.MM.yyyy")).toStdString();
    }
}

namespace {

// A window with a date field, a number box, a tool button that takes no keyboard and a command key, as a window
// with a tool bar has them; the button and the key note the date and the number, and what the boxes show, when
// they run.
struct CommandWindow {
    QWidget window;
    QDateEdit* field = new QDateEdit(&window);
    QSpinBox* number = new QSpinBox(&window);
    QToolButton* button = new QToolButton(&window);
    QAction* command = new QAction(&window);
    QString seen;
    CommandWindow() {
        auto* l = new QVBoxLayout(&window);
        l->addWidget(field);
        l->addWidget(number);
        l->addWidget(button);
        field->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        field->setDate(QDate(2021, 3, 15));
        number->setRange(4, 20);
        number->setValue(8);
        button->setText(QStringLiteral("Начать"));
        button->setFocusPolicy(Qt::NoFocus);
        command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
        window.addAction(command);
        const auto note = [this] {
            seen = QStringLiteral("%1 %2 / %3 %4")
                       .arg(field->date().toString(QStringLiteral("dd.MM.yyyy")), field->text())
                       .arg(number->value())
                       .arg(number->text());
        };
        QObject::connect(button, &QToolButton::clicked, &window, note);
        QObject::connect(command, &QAction::triggered, &window, note);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window, 1000);
    }
    QLineEdit* lineOf(QWidget* w) const { return w->findChild<QLineEdit*>(); }
};

}  // namespace

// A date or a number typed and followed at once by a click on a button that takes no keyboard (a tool bar's) or by
// a command's key is what the command reads and what the box shows when it runs; a number left unfinished below the
// box's range is the box's own number again, shown as such, before the command reads it.
TEST(TypedDate, ATypedValueIsTakenBeforeAButtonOrAKeyThatTakesNoKeyboard) {
    const struct {
        const char* name;
        bool date;
        const char* typed;
        bool byKey;
        const char* want;
    } cases[] = {
        {"a date, then the button", true, "07092020", false, "07.09.2020 07.09.2020 / 8 8"},
        {"a date, then the key", true, "07092020", true, "07.09.2020 07.09.2020 / 8 8"},
        {"a number, then the button", false, "12", false, "15.03.2021 15.03.2021 / 12 12"},
        {"a number below the range, then the button", false, "1", false, "15.03.2021 15.03.2021 / 8 8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandWindow w;
        QWidget* box = c.date ? static_cast<QWidget*>(w.field) : w.number;
        QLineEdit* line = w.lineOf(box);
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(4, line->height() / 2));
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, QString::fromLatin1(c.typed));
        if (c.byKey)
            QTest::keyClick(line, Qt::Key_P, Qt::ControlModifier);
        else
            QTest::mouseClick(w.button, Qt::LeftButton);
        EXPECT_EQ(w.seen.toStdString(), std::string(c.want));
    }
}
