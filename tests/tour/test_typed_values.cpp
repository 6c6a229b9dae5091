// Numbers and dates typed into the boxes of the program's windows are the values the windows store, as if the
// arrows had set them, however the typing ends: Tab, Enter, or the window's OK clicked at once. The boxes are found
// by walking each window's widgets (every page of its tabs), so a box added later is walked too; the table says
// only how each window is opened and closed and where the value of each of its boxes is read back. A box the walk
// finds with no read-back in the table fails the test.
#include <gtest/gtest.h>

#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include "data/globals.h"
#include "numberfields.h"
#include "platform/db/db.h"
#include "platform/settings/settings.h"
#include "shell/supportcontact.h"
#include "wholeprogram.h"

namespace {

using namespace progtest;

QVariant raspValue(const char* field) {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT * FROM RASP;"), dao::dbOpenSnapshot);
    return rs->value(QString::fromLatin1(field));
}
QString raspNumber(const char* field) { return QString::number(qint64(raspValue(field).toDouble())); }
QString raspDate(const char* field) {
    return raspValue(field).toDateTime().date().toString(QStringLiteral("dd.MM.yyyy"));
}
QString startWeekOfProjectInUse() {
    auto rs = DB->OpenRecordset(QStringLiteral("SELECT FW FROM SPRASP WHERE IDR=?;"), dao::dbOpenSnapshot,
                                {qint64(raspValue("VEROS").toDouble())});
    return QString::number(qint64(rs->value(QStringLiteral("FW")).toDouble()) + 1);
}

// Where the value of a box is read back once its window has taken it; null: the box's value is read by a command
// of the window that the table does not run (why is said in the entry).
struct Box {
    const char* name;
    std::function<QString()> stored;
    int step = 1;  // the value typed: the one shown, this many steps (days) on
};

// A window with boxes: the command that opens it, the button that makes it take its values, and its boxes.
struct Window {
    const char* command;  // the menu item's name
    const char* ok;       // the caption of the button that stores what the window shows
    QList<Box> boxes;
    const char* enabling = nullptr;  // the caption of the option that enables boxes disabled at first
};

const QList<Window>& windows() {
    static const QList<Window> table = {
        {"mnuToolsOptions",
         "OK",
         {{"DT0", [] { return raspDate("DATR"); }},
          {"DT1_0", [] { return raspDate("DATNT"); }, -1},
          {"DT1_1", [] { return raspDate("DATKT"); }},
          {"Text12", [] { return raspNumber("MNJ"); }, -1},
          {"Text1", [] { return raspNumber("UrMax"); }},
          {"Text11", [] { return raspNumber("KN"); }},
          {"Text2", [] { return raspNumber("MinAv"); }},
          {"Text3", [] { return raspNumber("MaxAv"); }, -1},
          {"Text4", [] { return raspNumber("MaxPgg"); }},
          {"Text7", [] { return raspNumber("RD_SC"); }},
          {"mailPort", [] { return QString::number(LoadSupportMailSettings().port); }},
          {"timeout",
           [] {
               return settings::GetSetting(QStringLiteral("Settings"), QStringLiteral("МПТаймаутСайт"), QString());
           }}}},
        {"mnuOperAkt",
         "OK",
         {{"Text11", startWeekOfProjectInUse},
          {"UpDown8", startWeekOfProjectInUse},
          // The period is what «Создать текущее расписание» and «Удалить текущее расписание» act on: the current
          // timetable's tests type it and run them; OK keeps no period.
          {"DTPicker1_0", nullptr},
          {"DTPicker1_1", nullptr}}},
        // The print reads its date and its number of days when «Печать» is clicked and keeps neither: the print's
        // own tests type them and read the printed book.
        {"mnuReportTek", "Печать", {{"DTPicker1", nullptr}, {"Text3", nullptr}, {"UpDown3", nullptr}}, "дней:"},
    };
    return table;
}

// How a typing ends.
enum class Finish { Tab, Enter, Button };
const char* finishName(Finish f) {
    switch (f) {
        case Finish::Tab: return "Tab, then the button";
        case Finish::Enter: return "Enter, then the button";
        case Finish::Button: return "the button at once";
    }
    return "";
}

class TypedValues : public ProgramOnSample {};

// The box named `name` of `w` brought into sight and reach: the page of the window's tab strip that holds it is
// clicked.
QWidget* showBox(QWidget* w, const QString& name) {
    const auto shown = [&]() -> QWidget* {
        for (const NumberBox& b : shownBoxes(w))
            if (b.box && b.box->objectName() == name && b.box->isVisible() && b.box->isEnabled()) return b.box;
        return nullptr;
    };
    if (QWidget* box = shown()) return box;
    for (QTabBar* bar : w->findChildren<QTabBar*>())
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isVisible()) continue;
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(i).center());
            QCoreApplication::processEvents();
            if (QWidget* box = shown()) return box;
        }
    return nullptr;
}

// Types the value into the box by keys and ends the typing as `finish` says; the button is then clicked.
void typeAndFinish(QWidget* box, const QString& value, Finish finish, QPushButton* button) {
    const Qt::Key key = finish == Finish::Tab ? Qt::Key_Tab : finish == Finish::Enter ? Qt::Key_Return : Qt::Key_unknown;
    if (auto* date = qobject_cast<QDateTimeEdit*>(box)) {
        enterDate(date, DateEntry::ClickSelectAll);
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : date;
        QTest::keyClicks(keys, value);
        if (key != Qt::Key_unknown) QTest::keyClick(keys, key);
    } else {
        QWidget* line = qobject_cast<QLineEdit*>(box) ? box : box->findChild<QLineEdit*>();
        QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, QPoint(6, line->height() / 2));
        QTest::keyClick(line, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(line, value);
        if (key != Qt::Key_unknown) QTest::keyClick(line, key);
    }
    QCoreApplication::processEvents();
    if (button && button->isVisible()) QTest::mouseClick(button, Qt::LeftButton);
    QCoreApplication::processEvents();
}

// The value a box shows, as typed: a number, or a date as dd.MM.yyyy.
QString shownValue(QWidget* box) {
    if (auto* d = qobject_cast<QDateTimeEdit*>(box)) return d->date().toString(QStringLiteral("dd.MM.yyyy"));
    bool ok = false;
    const int n = shownNumber(box, &ok);
    return ok ? QString::number(n) : boxText(box);
}
// Another value the box takes: its own stepped on by `step` (days for a date), or back when that is past its range.
QString otherValue(QWidget* box, int step) {
    if (auto* d = qobject_cast<QDateTimeEdit*>(box)) {
        QDate v = d->date().addDays(step);
        if (v < d->minimumDate() || v > d->maximumDate()) v = d->date().addDays(-step);
        return v.toString(QStringLiteral("dd.MM.yyyy"));
    }
    bool ok = false;
    const int n = shownNumber(box, &ok);
    int v = n + step;
    if (auto* s = qobject_cast<QSpinBox*>(box); s && (v < s->minimum() || v > s->maximum())) v = n - step;
    return QString::number(v);
}

TEST_F(TypedValues, EveryBoxOfEveryWindowStoresTheValueTypedIntoIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    answerYes(p);
    // The sample keeps the main timetable locked, which refuses a change of its weeks; the lock is lifted for the
    // test and set again.
    const QVariant locked = rsRasp->value(QStringLiteral("LockOR"));
    const auto lock = [](const QVariant& v) {
        rsRasp->Edit();
        rsRasp->setValue(QStringLiteral("LockOR"), v);
        rsRasp->Update();
    };
    lock(false);

    for (const Window& win : windows()) {
        QAction* command = p.main->menuItem(QString::fromLatin1(win.command));
        ASSERT_NE(command, nullptr) << win.command;
        // Opens the window and runs `act` on it: a modal dialog while the program shows it, a window of its own
        // once it has opened. Whatever the window asks is answered Yes.
        const auto withWindow = [&](const std::function<void(QWidget*)>& act) {
            bool acted = false;
            ui::setTestMode([&](const ui::Question& q) {
                if (q.kind == ui::Kind::ShowModal)
                    return ui::dialog([&](QDialog* d) {
                        d->setAttribute(Qt::WA_ShowModal, true);
                        d->show();
                        (void)QTest::qWaitForWindowExposed(d);
                        acted = true;
                        act(d);
                        return d->result();
                    });
                if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
                const int buttons = ui::buttonsOf(q.style);
                return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
            });
            const QList<QWidget*> before = QApplication::topLevelWidgets();
            const QList<QMdiSubWindow*> childrenBefore = p.main->MDIArea->subWindowList();
            clickMenuItem(p.main, command);
            QCoreApplication::processEvents();
            if (!acted) {
                // A window of its own, or a child window inside the main window.
                QWidget* w = newTopLevel(before, p.main);
                QPointer<QMdiSubWindow> child;
                for (QMdiSubWindow* sub : p.main->MDIArea->subWindowList())
                    if (!w && !childrenBefore.contains(sub) && sub->widget()) {
                        child = sub;
                        w = sub->widget();
                    }
                ASSERT_NE(w, nullptr) << win.command << " opened no window";
                (void)QTest::qWaitForWindowExposed(w->window());
                QPointer<QWidget> alive = w;
                act(w);
                if (child) child->close();
                if (alive && alive->isVisible()) alive->close();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            answerYes(p);
        };

        // The boxes the walk finds, each with its entry in the table; each takes a number typed into it as the
        // number it holds, and its arrows step on from it.
        QStringList found;
        withWindow([&](QWidget* w) {
            if (win.enabling)
                for (QRadioButton* r : w->findChildren<QRadioButton*>())
                    if (r->isVisible() && plain(r->text()) == QString::fromUtf8(win.enabling))
                        QTest::mouseClick(r, Qt::LeftButton, Qt::NoModifier, QPoint(6, r->height() / 2));
            onEveryPage(w, [&] {
                for (const NumberBox& b : shownBoxes(w))
                    if (!found.contains(b.box->objectName())) found << b.box->objectName();
            });
            for (const QString& c : numbersNotTaken(w)) ADD_FAILURE() << win.command << ": " << c.toStdString();
            w->close();
        });
        for (const Box& b : win.boxes)
            EXPECT_TRUE(found.contains(QLatin1String(b.name)))
                << win.command << ": the walk found no box " << b.name << " of the table";
        for (const QString& name : found) {
            bool listed = false;
            for (const Box& b : win.boxes) listed = listed || name == QLatin1String(b.name);
            EXPECT_TRUE(listed) << win.command << ": the box «" << name.toStdString()
                                << "» has no read-back in the table";
        }

        for (const Box& entry : win.boxes) {
            if (!entry.stored) continue;
            const QString name = QString::fromLatin1(entry.name);
            QString original, other;
            withWindow([&](QWidget* w) {
                QWidget* box = showBox(w, name);
                ASSERT_NE(box, nullptr) << win.command << ": no box " << entry.name;
                original = shownValue(box);
                other = otherValue(box, entry.step);
                w->close();
            });
            if (original.isEmpty() || entry.stored() != original) {
                ADD_FAILURE() << win.command << ": the box " << entry.name << " shows \"" << original.toStdString()
                              << "\", stored \"" << entry.stored().toStdString() << '"';
                continue;
            }
            // The value stepped on, the original, the stepped one again, and the original back last.
            const struct {
                Finish finish;
                bool steppedValue;
            } turns[] = {{Finish::Tab, true}, {Finish::Enter, false}, {Finish::Button, true}, {Finish::Tab, false}};
            for (const auto& turn : turns) {
                const QString want = turn.steppedValue ? other : original;
                withWindow([&](QWidget* w) {
                    QWidget* box = showBox(w, name);
                    ASSERT_NE(box, nullptr);
                    QPushButton* button = nullptr;
                    for (QPushButton* b : w->findChildren<QPushButton*>())
                        if (b->isVisible() && plain(b->text()) == QLatin1String(win.ok)) button = b;
                    ASSERT_NE(button, nullptr) << win.command << ": no button " << win.ok;
                    // A window that OK closes may be gone by the time the typing has finished.
                    const QPointer<QWidget> alive = w;
                    typeAndFinish(box, want, turn.finish, button);
                    if (alive && alive->isVisible()) {
                        ADD_FAILURE() << win.command << ": " << entry.name << " typed " << want.toStdString()
                                      << " and " << finishName(turn.finish) << ": the window stayed open; asked "
                                      << p.messages.join(u'|').toStdString();
                        w->close();
                    }
                });
                EXPECT_EQ(entry.stored(), want) << win.command << ": the box " << entry.name << " typed "
                                                << want.toStdString() << " and " << finishName(turn.finish);
            }
        }
    }
    lock(locked);
}

// A start week typed past the main timetable's weeks is not stored by OK: the window says so and stays open with
// the keyboard in the box, and the week stored stays; one within the weeks is stored.
TEST_F(TypedValues, AStartWeekTypedPastTheCycleIsRefusedByOK) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    answerYes(p);
    const QString stored = startWeekOfProjectInUse();
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    clickMenuItem(p.main, p.main->menuItem(QStringLiteral("mnuOperAkt")));
    QCoreApplication::processEvents();
    QPointer<QWidget> w = newTopLevel(before, p.main);
    ASSERT_NE(w, nullptr);
    // The window chooses the project in use as it becomes active: what is typed before that would be replaced.
    ASSERT_TRUE(testutil::becomesActive(w));
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("Text11"));
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled()) << "the sample's main timetable has one week";
    QPushButton* ok = nullptr;
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("OK")) ok = b;
    ASSERT_NE(ok, nullptr);
    const struct {
        const char* typed;
        const char* message;  // the start of the message; "" none, the window closes
        bool pasted;          // a week past the arrows comes by a paste: its digit would be refused as it is typed
    } cases[] = {
        {"3", "Номер начальной недели превышает", true},
        {"0", "Номер начальной недели должен быть числом от 1 до 2.", false},
        {"x", "Номер начальной недели должен быть числом от 1 до 2.", false},
    };
    ASSERT_EQ(KolNed, 2);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        p.messages.clear();
        if (c.pasted) {
            progtest::pasteInto(box, QString::fromUtf8(c.typed));
            QTest::mouseClick(ok, Qt::LeftButton);
            QCoreApplication::processEvents();
        } else {
            typeAndFinish(box, QString::fromUtf8(c.typed), Finish::Button, ok);
        }
        ASSERT_TRUE(w && w->isVisible()) << "OK closed the window";
        ASSERT_EQ(p.messages.size(), 1);
        EXPECT_TRUE(p.messages[0].startsWith(QString::fromUtf8(c.message))) << p.messages[0].toStdString();
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(startWeekOfProjectInUse(), stored);
    }
    typeAndFinish(box, stored, Finish::Button, ok);
    EXPECT_TRUE(!w || !w->isVisible());
    EXPECT_EQ(startWeekOfProjectInUse(), stored);
    if (w) w->close();
}

// The transfer report's year typed: a year of the arrows' range is the academic year the report shows (the label
// beside it says which); a year past the range, or one left half typed, leaves the report on the year it showed
// and the box shows that year again when it is left.
TEST_F(TypedValues, TheTransferReportsYearTypedIsTheYearItShows) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(clickMenuItem(p.main, p.main->menuItem(QStringLiteral("mnuReportPFY"))));
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = p.active();
    ASSERT_NE(sub, nullptr);
    QWidget* w = sub->widget();
    auto* year = w->findChild<QLineEdit*>(QStringLiteral("Text1"));
    auto* label = w->findChild<QLineEdit*>(QStringLiteral("Text2"));
    ASSERT_TRUE(year && label);
    const struct {
        const char* typed;
        Qt::Key finish;
        const char* box;
        const char* label;
    } cases[] = {
        {"2019", Qt::Key_Tab, "2019", "2019-2020"},
        {"2021", Qt::Key_Return, "2021", "2021-2022"},
        {"1800", Qt::Key_Tab, "2021", "2021-2022"},
        {"20", Qt::Key_Return, "2021", "2021-2022"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        typeNumber(year, QString::fromLatin1(c.typed), c.finish);
        EXPECT_EQ(year->text().toStdString(), c.box);
        EXPECT_EQ(label->text().toStdString(), c.label);
    }
    sub->close();
    QCoreApplication::processEvents();
}

}  // namespace
