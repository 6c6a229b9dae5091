// The disk under the open database goes away while the program runs (a removable disk pulled out, a network folder
// gone: its file system lazily unmounted after the start). Whatever command writes first, it is refused naming the
// file and saying the disk is gone, and the program offers Save as, as compaction and the check do.
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>

#include "data/status.h"
#include "platform/settings/settings.h"
#include "refbooks/frmSD1.h"
#include "refbooks/frmSPRAV.h"
#include "sample/sample.h"
#include "tmpfs.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

// Cancels the lesson under a click on the first board with the Delete key.
void cancelALessonOnTheBoard(Program& p) {
    frmDocument* b = p.board();
    ASSERT_NE(b, nullptr);
    int lesson = -1;
    for (int i = 0; i < b->model.vkd * 100 && lesson < 0; ++i)
        if (b->model.cell(i).CellKey[5] > 0 && b->grid->cellRect(i).isValid()) lesson = i;
    ASSERT_GE(lesson, 0) << "no lesson on the board";
    QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(lesson).center());
    QTest::keyClick(b->grid, Qt::Key_Delete);
    QCoreApplication::processEvents();
}

// The record editor when it comes: what the test does in it.
std::function<int(QDialog*)> g_inDialog;

// Renames the first subject in its record editor and saves it with Ctrl+Enter.
void saveARowOfAReferenceBook(Program& p) {
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Дисциплины")}));
    QCoreApplication::processEvents();
    auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr);
    ASSERT_NE(book, nullptr);
    ASSERT_GT(book->Спр->topLevelItemCount(), 0);
    clickRow(book->Спр, 0);
    bool edited = false;
    g_inDialog = [&](QDialog* d) {
        auto* editor = qobject_cast<frmSD1*>(d);
        if (!editor) return int(QDialog::Rejected);
        d->show();
        d->activateWindow();
        QApplication::setActiveWindow(d);
        QCoreApplication::processEvents();
        QWidget* field = editor->focusWidget() ? editor->focusWidget() : d;
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QStringLiteral("Черчение"));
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
    const auto done = qScopeGuard([] { g_inDialog = nullptr; });
    book->Спр->setFocus();
    QTest::keyClick(book->Спр, Qt::Key_F9);
    QCoreApplication::processEvents();
    EXPECT_TRUE(edited) << "the record editor did not open";
}

class LostDisk : public ProgramOnSample {};

}  // namespace

TEST_F(LostDisk, AWriteOnAVanishedDiskNamesTheFileAndOffersSaveAs) {
    const struct {
        const char* name;
        void (*write)(Program&);
    } commands[] = {
        {"board: cancel a lesson", &cancelALessonOnTheBoard},
        {"reference book: save a row", &saveARowOfAReferenceBook},
    };
    const QString sample = dir_->file(QStringLiteral("Пример.db"));
    ASSERT_TRUE(QFileInfo::exists(sample));
    const auto backToTheSample =
        qScopeGuard([&] { settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), sample); });
    for (const auto& c : commands) {
        SCOPED_TRACE(c.name);
        QTemporaryDir base;
        const QString mountPoint = base.filePath(QStringLiteral("Флешка"));
        testutil::Tmpfs disk(mountPoint, 32 << 20);
        if (!disk.mounted()) GTEST_SKIP() << "a file system cannot be mounted here: " << disk.why().toStdString();
        // The program starts on its file on that disk, as it does on the file used last.
        const QString file = mountPoint + QStringLiteral("/Колледж.db");
        ASSERT_TRUE(QFile::copy(sample, file));
        settings::SaveSetting(QStringLiteral("User"), LastDatabaseKey(), file);
        Program p;
        ASSERT_NE(p.main, nullptr);
        ASSERT_EQ(PathBD, file);
        // Yes to the command's own questions; No to the offer, which is then asked of nothing else.
        QList<ui::Question> asked;
        ui::setTestMode([&](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) asked << q;
            if (q.kind == ui::Kind::ShowModal) return g_inDialog ? ui::dialog(g_inDialog) : ui::button(ui::vbCancel);
            const int buttons = ui::buttonsOf(q.style);
            if (q.text.contains(QStringLiteral("Сохранить открытую базу данных в другом месте")))
                return ui::button(ui::vbNo);
            return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
        });
        disk.unmount();
        const QRect place = p.main->frameGeometry();

        c.write(p);
        QCoreApplication::processEvents();
        QStringList offers, said{StatusText()};
        for (const ui::Question& q : asked) {
            said << q.text;
            if (q.text.contains(QStringLiteral("Сохранить открытую базу данных в другом месте"))) {
                offers << q.text;
                EXPECT_EQ(q.style, ui::vbYesNo + ui::vbExclamation);
            }
        }
        ASSERT_EQ(offers.size(), 1) << said.join(u'\n').toStdString();
        EXPECT_TRUE(offers[0].contains("\"" + QDir::toNativeSeparators(file) + "\" недоступен"))
            << offers[0].toStdString();
        // The reason given is the disk, never the file's write protection.
        for (const QString& text : said)
            EXPECT_FALSE(text.contains(QStringLiteral("только для чтения"))) << text.toStdString();
        // However long the reason on the status line, the main window keeps its place.
        EXPECT_EQ(p.main->frameGeometry(), place);
        // The connection still holds the work for Save as, and nothing was written where the disk was.
        EXPECT_EQ(PathBD, file);
        EXPECT_TRUE(QDir(mountPoint).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    }
}
