// The window the user works in stays in front with the keyboard after the program's messages and questions: the
// boxes are shown as they are in a normal run and closed with a click on their button.
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include "planner/frmOsnRasp.h"
#include "platform/db/db.h"
#include "print/frmPrintZ.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

class Front : public ProgramOnSample {};

// Every message box shown and closed by a click on its button: Yes to a question, else its default one; its text
// kept.
void clickEveryBox(Program& p) {
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind != ui::Kind::MsgBox) return ui::button(ui::vbCancel);
        p.messages << q.text;
        return ui::dialog([](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            if (!box) return int(QDialog::Rejected);
            QAbstractButton* button = box->defaultButton();
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove(u'&') == QStringLiteral("Да")) button = b;
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box, 20000)) << "the box never came up";
            if (button) QTest::mouseClick(button, Qt::LeftButton);
            // The test's own way out: a box the click left open would hold the test in its loop for ever.
            if (box->isVisible()) {
                ADD_FAILURE() << "the click left the box open: " << box->text().toStdString();
                box->done(QDialog::Rejected);
            }
            return box->result();
        });
    });
}

}  // namespace

// The board's print (Ctrl+P, Печать, the saved file's message closed with OK) leaves the print window in front with
// the keyboard; the builder's «Составить» with its final message and the compaction question leaves the builder
// active, and Esc, typed wherever the keyboard then is, closes it.
TEST_F(Front, TheWindowThatAskedIsActiveAgainAfterItsMessages) {
    {
        SCOPED_TRACE("the board's print");
        Program p;
        ASSERT_NE(p.main, nullptr);
        activateMain(p.main);
        frmDocument* board = p.board();
        ASSERT_NE(board, nullptr);
        QTest::keyClick(board->grid, Qt::Key_P, Qt::ControlModifier);
        QCoreApplication::processEvents();
        QMdiSubWindow* print = p.active();
        ASSERT_TRUE(print && qobject_cast<frmPrintZ*>(print->widget()));
        clickEveryBox(p);
        QTest::mouseClick(qobject_cast<frmPrintZ*>(print->widget())->Command1, Qt::LeftButton);
        // The window system hands the keyboard back in its own time: waited for, then looked at once all that
        // was pending has been delivered, so that a later move of the keyboard is seen too.
        (void)QTest::qWaitFor(
            [&] {
                return !p.messages.isEmpty() && p.main->MDIArea->activeSubWindow() == print &&
                       print->widget()->isAncestorOf(QApplication::focusWidget());
            },
            20000);
        QCoreApplication::processEvents();
        ASSERT_FALSE(p.messages.isEmpty());
        EXPECT_EQ(p.main->MDIArea->activeSubWindow(), print) << "the board came in front of the print window";
        EXPECT_TRUE(print->widget()->isAncestorOf(QApplication::focusWidget()))
            << "the keyboard is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
    }
    {
        SCOPED_TRACE("the builder's «Составить»");
        Program p;
        ASSERT_NE(p.main, nullptr);
        rsRasp->Edit();
        rsRasp->setValue(QStringLiteral("LockOR"), false);
        rsRasp->Update();
        ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
        QCoreApplication::processEvents();
        // Watched: the builder is taken down once Esc has closed it.
        QPointer<frmOsnRasp> builder = frmOsnRasp::openInstance();
        ASSERT_NE(builder.data(), nullptr);
        // The user's click on «Составить» activates the builder, as a window manager does.
        builder->activateWindow();
        QApplication::setActiveWindow(builder);
        QCoreApplication::processEvents();
        clickEveryBox(p);
        QTest::mouseClick(builder->Command1[0], Qt::LeftButton);
        (void)QTest::qWaitFor(
            [&] {
                return p.messages.contains(QStringLiteral("Расписание составлено и сохранено.")) &&
                       QApplication::activeWindow() == builder.data();
            },
            20000);
        QCoreApplication::processEvents();
        ASSERT_TRUE(p.messages.contains(QStringLiteral("Расписание составлено и сохранено.")))
            << p.messages.join(u'\n').toStdString();
        EXPECT_EQ(QApplication::activeWindow(), builder.data())
            << "active: "
            << (QApplication::activeWindow() ? QApplication::activeWindow()->metaObject()->className() : "none") << " "
            << p.messages.join(u'|').toStdString();
        QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(keys, nullptr);
        QTest::keyClick(keys, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_TRUE(!builder || !builder->isVisible()) << "Esc did not reach the builder";
    }
}
