// The keyboard after a window's command that switches its buttons off while it runs: back on the button the user
// pressed, so that the next Enter presses it again and does not press «Помощь», which the disabling handed the
// keyboard to.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "../current/calc_fixture.h"
#include "current/frmTekRas.h"
#include "planner/frmOsnRasp.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/ui/windows.h"
#include "reports/frmRepFG.h"

namespace {

QStringList g_opened;
void recordOpened(const QString& path) { g_opened << path; }

// The control the keyboard is on, as the user reads it.
std::string where(QWidget* w) {
    if (!w) return "nothing";
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return "the button «" + b->text().toStdString() + "»";
    return w->metaObject()->className() + (" " + w->objectName().toStdString());
}

class KeyboardBack : public CalcDb {
protected:
    void SetUp() override {
        CalcDb::SetUp();
        ui::InstallWindowRules();
        testutil::writeFile(dir_.file("Руководство пользователя.pdf"), "%PDF-1.4\n");
        g_opened.clear();
        shell::setOpenRecorder(&recordOpened);
    }
    void TearDown() override {
        shell::setOpenRecorder([](const QString&) {});
        CalcDb::TearDown();
    }
};

TEST_F(KeyboardBack, AfterACommandTheKeyboardIsBackOnTheButtonPressedAndEnterPressesItAgain) {
    frmTekRas::compactDatabase = [] {};
    frmOsnRasp::compactDatabase = [] {};
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        std::function<QPushButton*(QWidget*)> button;
        // The questions of one run of the command, each answered No: it is declined, or ends at its first question.
        int questions;
    } cases[] = {
        {"Текущее расписание: «Создать текущее расписание»", [] { return frmTekRas::Open(); },
         [](QWidget* w) { return static_cast<frmTekRas*>(w)->Command1[0]; }, 2},
        {"Текущее расписание: «Удалить текущее расписание»", [] { return frmTekRas::Open(); },
         [](QWidget* w) { return static_cast<frmTekRas*>(w)->Command1[1]; }, 2},
        {"Основное расписание: «Удалить основное расписание»", [] { return frmOsnRasp::Open(); },
         [](QWidget* w) { return static_cast<frmOsnRasp*>(w)->Command1[2]; }, 2},
        // The whole window is off while it prints.
        {"Учет часов за месяц: «Печать»", [] { return frmRepFG::Open(); },
         [](QWidget* w) { return static_cast<frmRepFG*>(w)->bPrint; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_opened.clear();
        QPointer<QWidget> w = c.open();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.data()));
        QPushButton* pressed = c.button(w);
        {
            ui::Script s;
            for (int q = 0; q < c.questions; ++q) s.add(ui::button(ui::vbNo));
            QTest::mouseClick(pressed, Qt::LeftButton);
            EXPECT_FALSE(s.messages().isEmpty()) << "the command did not run";
        }
        ASSERT_TRUE(w);
        EXPECT_TRUE(pressed->isEnabled());
        EXPECT_EQ(w->focusWidget(), pressed) << "the keyboard is on " << where(w->focusWidget());
        {
            // Enter runs the same command again, and opens no manual.
            ui::Script s;
            for (int q = 0; q < c.questions; ++q) s.add(ui::button(ui::vbNo));
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w.data(), Qt::Key_Return);
            EXPECT_FALSE(s.messages().isEmpty()) << "Enter did not run the command again";
        }
        EXPECT_EQ(g_opened, QStringList()) << "Enter opened the manual";
        EXPECT_EQ(w->focusWidget(), pressed);
        w->close();
        QTest::qWait(0);
    }
    frmTekRas::compactDatabase = nullptr;
    frmOsnRasp::compactDatabase = nullptr;
}

}  // namespace
