// The keys of the small dialogs, pressed on the shown dialog: F1 opens the user manual beside the program and
// leaves the dialog open, Escape closes it as Отмена does; the monthly hours' Escape keeps the month chosen and
// its Enter prints.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "../current/calc_fixture.h"
#include "platform/settings/settings.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "print/frmPrintV.h"
#include "reports/frmRepFG.h"
#include "settings/VibNom.h"
#include "settings/frmUrDial.h"
#include "shell/childwindow.h"
#include "shell/frmBrowser.h"
#include "shell/frmEditTech.h"
#include "shell/frmLogin.h"
#include "shell/frmLogin2.h"
#include "shell/frmTPmail.h"
#include "shell/frmTip.h"

namespace {

QStringList g_opened;
void recordOpened(const QString& path) { g_opened << path; }

class DialogKeys : public CalcDb {
    testutil::Override<bool> dialOkKept_{DialOK};

protected:
    void SetUp() override {
        CalcDb::SetUp();
        manual_ = dir_.file("Руководство пользователя.pdf");
        testutil::writeFile(manual_, "%PDF-1.4\n");
        g_opened.clear();
        shell::setOpenRecorder(&recordOpened);
    }
    void TearDown() override {
        shell::setOpenRecorder([](const QString&) {});
        CalcDb::TearDown();
    }
    QString manual_;
};

TEST_F(DialogKeys, F1OpensTheManualAndEscapeCancels) {
    struct Case {
        const char* name;
        std::function<std::unique_ptr<QDialog>()> make;
    } cases[] = {
        {"the print's object chooser",
         [] {
             auto d = std::make_unique<frmPrintV>();
             d->bMod = 1;
             d->Form_Load();
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"the chooser of objects",
         [] {
             auto d = std::make_unique<VibNom>();
             d->bMod = 0;
             d->Form_Load();
             return std::unique_ptr<QDialog>(std::move(d));
         }},
        {"the choice of columns",
         [] {
             auto d = std::make_unique<frmUrDial>();
             QVariantList sc{QString()};
             for (const char* item : {"Дата", "Номер занятия", "Учебная группа", "Дисциплина"})
                 sc << QString::fromUtf8(item);
             sc << QString();
             d->univers(sc, QStringLiteral("KeysTest"), 0, QString(), 0, false);
             return std::unique_ptr<QDialog>(std::move(d));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_opened.clear();
        std::unique_ptr<QDialog> d = c.make();
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(d.get(), 20000));
        QTest::keyClick(d.get(), Qt::Key_F1);
        EXPECT_EQ(g_opened, QStringList{manual_});
        EXPECT_TRUE(d->isVisible());
        QTest::keyClick(d.get(), Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->result(), QDialog::Rejected);
        EXPECT_FALSE(DialOK);
    }
}

TEST_F(DialogKeys, TheMonthlyHoursEscapeKeepsTheMonthAndEnterPrints) {
    QPointer<frmRepFG> w = frmRepFG::Open(nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data(), 20000));
    // Enter prints: without the template in the program folder the print asks first, and No ends it.
    ui::Script s{ui::button(ui::vbNo)};
    QTest::keyClick(w.data(), Qt::Key_Return);
    ASSERT_EQ(s.messages().size(), 1);
    EXPECT_EQ(s.messages()[0], "Шаблон табеля не найден! Он должен находиться в файле \"Факт по группам за месяц "
                               "(шаблон).xlsx\" в папке \"Шаблоны\". Выполнить печать без шаблона?");
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->isVisible());
    // Escape closes the window and keeps the month and the year for the next time.
    QTest::keyClick(w->Cm1, Qt::Key_Down);
    const int month = w->Cm1->currentIndex();
    w->Text1->selectAll();
    QTest::keyClicks(w->Text1, QStringLiteral("2031"));
    QTest::keyClick(w.data(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.isNull(); }, 20000));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("Tabel_M")), QString::number(month));
    EXPECT_EQ(settings::GetSetting(QStringLiteral("User"), QStringLiteral("Tabel_Y")), QStringLiteral("2031"));
}

// The shell's own windows: F1 opens the manual and leaves the window as it was, whatever has the keyboard in it;
// the other keys go on to the window (Escape closes a dialog as Отмена does and leaves the others open).
TEST_F(DialogKeys, F1InTheShellsWindowsOpensTheManualAndOtherKeysGoOn) {
    // A child window of the main window with no keys of its own.
    class PlainChild : public ChildWindow {
    public:
        PlainChild() : ChildWindow(QStringLiteral("frmPlain")) { setAttribute(Qt::WA_DeleteOnClose, false); }
    };
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        bool dialog;  // Escape closes it
    } cases[] = {
        {"the tip of the day", [] { return new frmTip; }, true},
        {"the password", [] { return frmLogin::instance(); }, true},
        {"the password's confirmation", [] { return new frmLogin2(frmLogin::instance()); }, true},
        {"the assistant's page", [] { return new frmBrowser; }, false},
        {"a child window", [] { return new PlainChild; }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_opened.clear();
        QPointer<QWidget> w = c.make();
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.data(), 20000));
        QWidget* keyboard = w->focusWidget() ? w->focusWidget() : w.data();
        QTest::keyClick(keyboard, Qt::Key_F1);
        EXPECT_EQ(g_opened, QStringList{manual_});
        ASSERT_TRUE(w);
        EXPECT_TRUE(w->isVisible());
        QTest::keyClick(w.data(), Qt::Key_Escape);
        EXPECT_EQ(g_opened, QStringList{manual_}) << "a key other than F1 opened the manual";
        ASSERT_TRUE(w);
        EXPECT_EQ(w->isVisible(), !c.dialog);
        if (auto* d = qobject_cast<QDialog*>(w.data())) {
            EXPECT_EQ(d->result(), QDialog::Rejected);
        }
        if (w.data() == frmLogin::instance())
            frmLogin::resetInstance();
        else
            delete w.data();
    }
    frmLogin::resetInstance();
}

// Tab leaves a box of several lines as it leaves a field of one, typing nothing into it; Shift+Tab goes back the same
// way; Ctrl+Tab types a tab where one is wanted and leaves the keyboard in the box.
TEST_F(DialogKeys, TabLeavesEveryBoxOfSeveralLinesAndCtrlTabTypesATab) {
    ui::InstallWindowRules();
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        std::function<QPlainTextEdit*(QWidget*)> box;
    } cases[] = {
        {"the support letter's «Текст сообщения»", [] { return new frmTPmail; },
         [](QWidget* d) { return static_cast<frmTPmail*>(d)->Text2; }},
        {"the text editor", [] { return new frmEditTech; },
         [](QWidget* d) { return static_cast<frmEditTech*>(d)->Text2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> d(c.make());
        QPlainTextEdit* box = c.box(d.get());
        box->setReadOnly(false);
        d->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(d.get()));
        QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
        ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
        QTest::keyClicks(box, QStringLiteral("Please help"));
        for (const Qt::KeyboardModifiers mods :
             {Qt::KeyboardModifiers(Qt::NoModifier), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
            QTest::keyClick(box, mods == Qt::ShiftModifier ? Qt::Key_Backtab : Qt::Key_Tab, mods);
            EXPECT_FALSE(box->hasFocus()) << "Tab stayed in the box, with modifiers " << int(mods);
            EXPECT_EQ(box->toPlainText(), QStringLiteral("Please help"));
            box->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }));
            box->moveCursor(QTextCursor::End);
        }
        QTest::keyClick(box, Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_TRUE(box->hasFocus());
        EXPECT_EQ(box->toPlainText(), QStringLiteral("Please help\t"));
        d->hide();
    }
}

// A date box is left by one Tab wherever its keyboard is, forward and back, as a field is.
TEST(TabKeys, ADateBoxIsLeftByOneTab) {
    ui::InstallWindowRules();
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* before = new QLineEdit(&w);
    auto* date = new QDateEdit(QDate(2026, 9, 30), &w);
    date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    auto* after = new QLineEdit(&w);
    for (QWidget* c : {static_cast<QWidget*>(before), static_cast<QWidget*>(date), static_cast<QWidget*>(after)})
        layout->addWidget(c);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    struct Case {
        const char* name;
        Qt::FocusReason entered;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        QWidget* reaches;
    } cases[] = {
        {"Tab after Tab", Qt::TabFocusReason, Qt::Key_Tab, Qt::NoModifier, after},
        {"Shift+Tab after Tab", Qt::TabFocusReason, Qt::Key_Backtab, Qt::ShiftModifier, before},
        {"Tab after Shift+Tab", Qt::BacktabFocusReason, Qt::Key_Tab, Qt::NoModifier, after},
        {"Shift+Tab after a click", Qt::MouseFocusReason, Qt::Key_Backtab, Qt::ShiftModifier, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        date->setFocus(c.entered);
        ASSERT_TRUE(QTest::qWaitFor([&] { return date->hasFocus(); }));
        QTest::keyClick(date, c.key, c.mods);
        EXPECT_TRUE(c.reaches->hasFocus());
    }
}

// Enter or the keypad's Enter on a focused button presses it once in any window; Enter held down presses it no
// more, and Shift+Enter does not press it.
TEST(ButtonKeys, EnterPressesTheFocusedButtonOnceAndOnlyAPlainOne) {
    ui::InstallWindowRules();
    QWidget w;
    auto* layout = new QVBoxLayout(&w);
    auto* plain = new QPushButton(QStringLiteral("Печать"), &w);
    layout->addWidget(new QLineEdit(&w));
    layout->addWidget(plain);
    int pressed = 0;
    QObject::connect(plain, &QPushButton::clicked, [&] { ++pressed; });
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const struct Case {
        const char* name;
        std::function<void()> press;
        int wanted;  // presses of the plain button
    } cases[] = {
        {"Enter", [&] { QTest::keyClick(plain, Qt::Key_Return); }, 1},
        {"the keypad's Enter", [&] { QTest::keyClick(plain, Qt::Key_Enter, Qt::KeypadModifier); }, 1},
        {"Shift+Enter", [&] { QTest::keyClick(plain, Qt::Key_Return, Qt::ShiftModifier); }, 0},
        {"Enter held down",
         [&] {
             QTest::keyPress(plain, Qt::Key_Return);
             // The repeats the keyboard sends while the key is held.
             for (int k = 0; k < 3; ++k) {
                 QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), true);
                 QApplication::sendEvent(plain, &repeat);
             }
             QTest::keyRelease(plain, Qt::Key_Return);
         },
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pressed = 0;
        plain->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return plain->hasFocus(); }));
        c.press();
        EXPECT_EQ(pressed, c.wanted);
    }
}

}  // namespace
