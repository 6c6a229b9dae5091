// The disk under the open database goes away while the program runs (a removable disk pulled out, a network folder
// gone: its file system lazily unmounted after the start). Whatever command writes first, its write fails before
// the commit (the engine cannot make its journal where the folder was), and the program names the file, says the
// disk is gone and offers Save as, as compaction and the check do; Save as keeps the work on another disk.
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QToolBar>

#include "data/status.h"
#include "refbooks/frmSD1.h"
#include "refbooks/frmSPRAV.h"
#include "shell/statuspanel.h"
#include "tmpfs.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

const QString kOffer = QStringLiteral("Сохранить открытую базу данных в другом месте");

// Cancels the first lesson of the current timetable on the board: the board switched to it with its tool button
// (the sample's main timetable is locked), a click on the lesson's cell, then Delete.
void cancelALessonOnTheBoard(Program& p) {
    frmDocument* b = p.board();
    ASSERT_NE(b, nullptr);
    // At its first size the board's tool bar may fold its last buttons away (on a narrow screen, with a long date in
    // its top bar): the board is maximized first, as a user does to reach them.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(b->parentWidget())) {
        sub->showMaximized();
        QCoreApplication::processEvents();
    }
    for (QAction* a : b->Toolbar1->actions())
        if (a->objectName() == QLatin1String("keyCur")) {
            QWidget* button = b->Toolbar1->widgetForAction(a);
            ASSERT_TRUE(button && button->isVisible());
            QTest::mouseClick(button, Qt::LeftButton);
        }
    QCoreApplication::processEvents();
    ASSERT_FALSE(b->model.mainTimetable);
    int lesson = -1;
    for (int i = 0; i < b->model.vkd * 100 && lesson < 0; ++i)
        if (b->model.cell(i).CellKey[5] > 0 && b->grid->cellRect(i).isValid()) lesson = i;
    ASSERT_GE(lesson, 0) << "no lesson on the board";
    QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(lesson).center());
    QTest::keyClick(b->grid, Qt::Key_Delete);
    QCoreApplication::processEvents();
}

// What the test does in the record editor when it opens.
std::function<int(QDialog*)> g_inEditor;

// Opens the first subject of its reference book with Enter, types a new name and saves it with Ctrl+Enter.
void saveARowOfAReferenceBook(Program& p) {
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Дисциплины")}));
    QCoreApplication::processEvents();
    auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr);
    ASSERT_NE(book, nullptr);
    ASSERT_GT(book->Спр->topLevelItemCount(), 0);
    clickRow(book->Спр, 0);
    bool edited = false;
    g_inEditor = [&](QDialog* d) {
        auto* editor = qobject_cast<frmSD1*>(d);
        if (!editor) return int(QDialog::Rejected);
        d->show();
        d->activateWindow();
        QApplication::setActiveWindow(d);
        QCoreApplication::processEvents();
        QWidget* field = editor->focusWidget() ? editor->focusWidget() : d;
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        for (const QChar ch : QStringLiteral("Черчение"))
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        QTest::keyClick(field, Qt::Key_Return, Qt::ControlModifier);
        QCoreApplication::processEvents();
        edited = true;
        // A row that could not be stored keeps its editor open; it is left without saving.
        if (d->isVisible()) {
            editor->EdModified = false;
            d->close();
        }
        return d->result();
    };
    const auto done = qScopeGuard([] { g_inEditor = nullptr; });
    book->Спр->setFocus();
    QTest::keyClick(book->Спр, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edited) << "the record editor did not open";
}

class LostDisk : public ProgramOnSample {};

}  // namespace

TEST_F(LostDisk, AWriteOnAVanishedDiskNamesTheFileAndOffersSaveAs) {
    // The record editor, worked by the test's own hands.
    const ui::Answer editor =
        ui::dialog([](QDialog* d) { return g_inEditor ? g_inEditor(d) : int(QDialog::Rejected); });
    const struct {
        const char* name;
        void (*write)(Program&);
        // What the command itself asks before the offer.
        std::vector<ui::Answer> own;
    } commands[] = {
        {"board: cancel a lesson", &cancelALessonOnTheBoard, {}},
        // The editor, then its own message that the row was not stored.
        {"reference book: save a row", &saveARowOfAReferenceBook, {editor, ui::button(ui::vbOK)}},
    };
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base;
        const QString mountPoint = base.filePath(QStringLiteral("Флешка"));
        testutil::Tmpfs disk(mountPoint, 32 << 20);
        if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here: " << disk.why().toStdString();
        const QString file = mountPoint + QStringLiteral("/Колледж.db");
        const QString saved = base.filePath(QStringLiteral("Сохранённая.db"));
        StartOn start(file);
        ASSERT_TRUE(start.ready());
        QStringList statuses;  // kept until the program has ended, which may still say something
        {
            Program p;
            ASSERT_NE(p.main, nullptr);
            ASSERT_EQ(PathBD, file);
            disk.unmount();
            const QRect place = p.main->frameGeometry();

            // The command's own questions, then Yes to the offer and a file on a disk that is there for Save as;
            // a question more fails the test.
            ui::setTestMode([](const ui::Question& q) {
                ADD_FAILURE() << "Unscripted question: " << ui::describe(q).toStdString();
                return ui::button(ui::vbCancel);
            });
            ui::Script script;
            for (const ui::Answer& a : c.own) script.add(a);
            script.add(ui::button(ui::vbYes));
            script.add(ui::text(saved));
            // Every status line is kept as the panel shows it, the command's own before the offer's.
            QPointer<StatusPanel> panel = qobject_cast<StatusPanel*>(p.main->panelStatus);
            ASSERT_NE(panel, nullptr);
            setStatusSink([&statuses, panel](const QString& text) {
                statuses << text;
                if (panel) panel->showText(text);
            });
            c.write(p);
            QCoreApplication::processEvents();
            EXPECT_EQ(script.unanswered(), 0u);

            QStringList offers, said = statuses;
            said << StatusText();
            for (const ui::Question& q : script.asked()) {
                said << ui::describe(q);
                if (q.kind == ui::Kind::MsgBox && q.text.contains(kOffer)) {
                    offers << q.text;
                    EXPECT_EQ(q.style, ui::vbYesNo + ui::vbExclamation);
                }
            }
            ASSERT_EQ(offers.size(), 1) << said.join(u'\n').toStdString();
            EXPECT_TRUE(offers[0].contains("\"" + QDir::toNativeSeparators(file) + "\" недоступен"))
                << offers[0].toStdString();
            // The command's own failure gives the same reason as the offer, and never the file's write protection
            // (the engine's 3027).
            EXPECT_TRUE(said.filter(QStringLiteral("3043 Файл базы данных «") + QDir::toNativeSeparators(file) +
                                    QStringLiteral("» недоступен"))
                            .size() == 1)
                << said.join(u'\n').toStdString();
            for (const QString& text : said) {
                EXPECT_FALSE(text.contains(QStringLiteral("только для чтения"))) << text.toStdString();
                EXPECT_FALSE(text.contains(QStringLiteral("3027"))) << text.toStdString();
            }
            // However long the reason on the status line, the main window keeps its place.
            EXPECT_EQ(p.main->frameGeometry(), place);
            // Save as took the work to the other disk and the program goes on with it there.
            EXPECT_EQ(PathBD, QFileInfo(saved).absoluteFilePath()) << said.join(u'\n').toStdString();
            EXPECT_TRUE(QFileInfo(saved).isFile());
            // Nothing was written where the disk was.
            EXPECT_TRUE(QDir(mountPoint).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        }
    }
}

// The record editor's save fails on the vanished disk and says so in its own box; the offer to save elsewhere comes
// only once the user has answered that box, not over it while it is still up (the box held open a moment, as a
// user reads it).
TEST_F(LostDisk, TheOfferComesAfterTheSavesOwnMessageIsAnswered) {
    QTemporaryDir base;
    const QString mountPoint = base.filePath(QStringLiteral("Флешка"));
    testutil::Tmpfs disk(mountPoint, 32 << 20);
    if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here: " << disk.why().toStdString();
    const QString file = mountPoint + QStringLiteral("/Колледж.db");
    const QString saved = base.filePath(QStringLiteral("Сохранённая.db"));
    StartOn start(file);
    ASSERT_TRUE(start.ready());
    Program p;
    ASSERT_NE(p.main, nullptr);
    disk.unmount();
    ui::setTestMode([](const ui::Question& q) {
        ADD_FAILURE() << "Unscripted question: " << ui::describe(q).toStdString();
        return ui::button(ui::vbCancel);
    });
    const auto clickButton = [](QDialog* box, const QString& caption) {
        for (QPushButton* b : box->findChildren<QPushButton*>())
            if (plain(b->text()) == caption) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption.toStdString();
    };
    bool errorUp = false, offered = false, offerOverError = false;
    QString errorText;
    ui::Script script;
    script.add(ui::dialog([](QDialog* d) { return g_inEditor ? g_inEditor(d) : int(QDialog::Rejected); }));
    // The editor's own message, read for a moment before OK.
    script.add(ui::dialog([&](QDialog* box) {
        errorUp = true;
        errorText = qobject_cast<QMessageBox*>(box) ? qobject_cast<QMessageBox*>(box)->text() : QString();
        QTest::qWait(600);
        errorUp = false;
        clickButton(box, QStringLiteral("OK"));
        return 0;
    }));
    script.add(ui::dialog([&](QDialog* box) {
        offered = true;
        offerOverError = errorUp;
        clickButton(box, QStringLiteral("Да"));
        return 0;
    }));
    script.add(ui::text(saved));
    saveARowOfAReferenceBook(p);
    EXPECT_TRUE(QTest::qWaitFor([&] { return offered && PathBD == QFileInfo(saved).absoluteFilePath(); }, 20000))
        << "the offer did not come, or Save as did not take the work elsewhere";
    EXPECT_FALSE(errorText.contains(kOffer)) << "the first box was the offer, not the save's own";
    EXPECT_FALSE(offerOverError) << "the offer came up over the save's own message";
    EXPECT_EQ(script.unanswered(), 0u);
}
