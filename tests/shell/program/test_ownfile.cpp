// The file is the program's alone while it has it open: another process that tries the file every few milliseconds
// through the engine's own locks (as any other program, or another copy of this one, reaches it) never gets in
// through a whole working session on an institution's own file, whatever the commands do with it: the board, the
// builder with its compaction, the current timetable made and removed, the check that closes and opens the file
// three times, the compaction, Save as, another file opened and this one again, and a restore that puts another
// file in its place.
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

#include "current/frmTekRas.h"
#include "data/status.h"
#include "outsideprocess.h"
#include "planner/frmOsnRasp.h"
#include "platform/db/filehold.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

class OwnFile : public ProgramOnSample {
protected:
    static QString sampleFile() { return dir_->file(QStringLiteral("sample.db")); }
};

void pressOnMain(frmMain* main, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    activateMain(main);
    QTest::keyClick(main, key, modifiers);
    QCoreApplication::processEvents();
}

// The current timetable's window, opened from the menu.
frmTekRas* currentTimetableWindow(Program& p) {
    if (!p.choose({QStringLiteral("Операции"), QStringLiteral("Текущее расписание...")})) return nullptr;
    QCoreApplication::processEvents();
    for (QMdiSubWindow* sub : p.main->MDIArea->subWindowList())
        if (auto* w = qobject_cast<frmTekRas*>(sub->widget())) return w;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* t = qobject_cast<frmTekRas*>(w); t && t->isVisible()) return t;
    return nullptr;
}

}  // namespace

TEST_F(OwnFile, NoOtherProcessGetsInThroughAWholeSession) {
    QTemporaryDir base;
    const QString file = base.filePath(QStringLiteral("Колледж.db"));
    const QString other = base.filePath(QStringLiteral("Филиал.db"));
    const QString saved = base.filePath(QStringLiteral("Колледж 2.db"));
    StartOn start(file);
    ASSERT_TRUE(start.ready());
    ASSERT_TRUE(QFile::copy(sampleFile(), other));
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_EQ(PathBD, file);

    // Every file dialog is answered by the next of these; every question by Yes, every message by OK.
    QStringList chosen;
    ui::setTestMode([&](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        if (q.kind == ui::Kind::OpenFile || q.kind == ui::Kind::SaveFile)
            return chosen.isEmpty() ? ui::button(ui::vbCancel) : ui::text(chosen.takeFirst());
        if (q.kind == ui::Kind::ShowModal) return ui::button(ui::vbCancel);
        const int buttons = ui::buttonsOf(q.style);
        return ui::button(buttons == ui::vbYesNo || buttons == ui::vbYesNoCancel ? ui::vbYes : ui::vbOK);
    });

    // One process tries the file every few milliseconds; another waits in the kernel for the file to be let go
    // and gets in at once, however short a gap a command leaves.
    outside::Poller poller(file);
    ASSERT_TRUE(poller.started());
    ASSERT_TRUE(poller.resume());
    auto waiter = std::make_unique<outside::Waiter>(file);
    ASSERT_TRUE(waiter->waiting());
    QStringList in;
    // The program leaves a file only when the user goes on with another one; then both follow.
    const auto switchFile = [&](const QStringList& menu, const QStringList& answers, const QString& then) {
        in << waiter->finish();
        ASSERT_TRUE(poller.pause());
        chosen = answers;
        ASSERT_TRUE(p.choose(menu));
        QCoreApplication::processEvents();
        ASSERT_EQ(PathBD, then) << p.messages.join(u'\n').toStdString();
        ASSERT_TRUE(poller.follow(then));
        ASSERT_TRUE(poller.resume());
        waiter = std::make_unique<outside::Waiter>(then);
        ASSERT_TRUE(waiter->waiting());
    };

    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"a lesson cancelled on the board and the cancellation undone",
         [&] {
             frmDocument* b = p.board();
             ASSERT_NE(b, nullptr);
             // The sample's main timetable is locked: the board shows the current one.
             for (QAction* a : b->Toolbar1->actions())
                 if (a->objectName() == QLatin1String("keyCur"))
                     QTest::mouseClick(b->Toolbar1->widgetForAction(a), Qt::LeftButton);
             QCoreApplication::processEvents();
             ASSERT_FALSE(b->model.mainTimetable);
             int lesson = -1;
             for (int i = 0; i < b->model.vkd * 100 && lesson < 0; ++i)
                 if (b->model.cell(i).CellKey[5] > 0 && b->grid->cellRect(i).isValid()) lesson = i;
             ASSERT_GE(lesson, 0);
             QTest::mouseClick(b->grid, Qt::LeftButton, Qt::NoModifier, b->grid->cellRect(lesson).center());
             QTest::keyClick(b->grid, Qt::Key_Delete);
             QCoreApplication::processEvents();
             pressOnMain(p.main, Qt::Key_Backspace, Qt::AltModifier);
         }},
        {"the main timetable composed, and the file compacted after it",
         [&] {
             rsRasp->Edit();
             rsRasp->setValue(QStringLiteral("LockOR"), false);
             rsRasp->Update();
             ASSERT_TRUE(p.choose({QStringLiteral("Операции"), QStringLiteral("Основное расписание...")}));
             QCoreApplication::processEvents();
             frmOsnRasp* builder = frmOsnRasp::openInstance();
             ASSERT_NE(builder, nullptr);
             QTest::mouseClick(builder->Command1[0], Qt::LeftButton);
             QCoreApplication::processEvents();
             EXPECT_TRUE(p.messages.contains(QStringLiteral("Расписание составлено и сохранено.")));
             builder->close();
             QCoreApplication::processEvents();
         }},
        {"the current timetable made and removed",
         [&] {
             for (const auto& [button, done] :
                  {std::pair{0, "Текущее расписание создано."}, std::pair{1, "Текущее расписание удалено."}}) {
                 frmTekRas* w = currentTimetableWindow(p);
                 ASSERT_NE(w, nullptr);
                 QTest::mouseClick(w->Command1[button], Qt::LeftButton);
                 QCoreApplication::processEvents();
                 EXPECT_TRUE(p.messages.contains(QString::fromUtf8(done))) << p.messages.join(u'\n').toStdString();
                 if (w && w->isVisible()) w->close();
                 QCoreApplication::processEvents();
             }
         }},
        {"the database check",
         [&] {
             ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Проверить базу данных")}));
             EXPECT_EQ(p.messages.value(p.messages.size() - 1),
                       QStringLiteral("Проверка базы данных завершена. Ошибок не найдено."));
         }},
        {"the compaction",
         [&] {
             ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Сжать базу данных")}));
             EXPECT_TRUE(StatusText().startsWith(QStringLiteral("Сжатие базы данных выполнено")))
                 << StatusText().toStdString();
         }},
        {"Save as",
         [&] {
             switchFile({QStringLiteral("Файл"), QStringLiteral("Сохранить базу данных как...")}, {saved}, saved);
         }},
        {"another file opened, and this one again",
         [&] {
             switchFile({QStringLiteral("Файл"), QStringLiteral("Открыть базу данных...")}, {other}, other);
             switchFile({QStringLiteral("Файл"), QStringLiteral("Открыть базу данных...")}, {saved}, saved);
         }},
        {"another file restored in its place",
         [&] {
             chosen = {other};
             ASSERT_TRUE(p.choose({QStringLiteral("Файл"), QStringLiteral("Восстановить со съемного диска")}));
             EXPECT_TRUE(std::any_of(p.messages.begin(), p.messages.end(), [](const QString& m) {
                 return m.startsWith(QStringLiteral("База данных восстановлена из файла"));
             })) << p.messages.join(u'\n').toStdString();
         }},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        s.run();
        QCoreApplication::processEvents();
        EXPECT_EQ(PathBD, QFileInfo(PathBD).absoluteFilePath());
        EXPECT_TRUE(dao::HoldsFile(PathBD)) << "the program no longer holds its file";
    }
    in << waiter->finish() << poller.finish();
    EXPECT_TRUE(in.isEmpty()) << "another process got in: " << in.join(u'\n').toStdString();
    EXPECT_GT(poller.polls(), 20) << "the other process hardly tried";
}

// When the check cannot open the file again (here: its read right taken away meanwhile), the user is told that no
// file is open now, and neither the title nor the status line goes on naming the file or the check.
TEST_F(OwnFile, ACheckThatCannotOpenTheFileAgainSaysThatNoFileIsOpen) {
    QTemporaryDir base;
    const QString file = base.filePath(QStringLiteral("Колледж.db"));
    StartOn start(file);
    ASSERT_TRUE(start.ready());
    {
        Program p;
        ASSERT_NE(p.main, nullptr);
        ASSERT_EQ(PathBD, file);
        ASSERT_TRUE(p.main->windowTitle().contains(QStringLiteral("Колледж.db")));
        ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::WriteOwner));
        ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Проверить базу данных")}));
        QCoreApplication::processEvents();
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(DB, nullptr);
        const QString last = p.messages.value(p.messages.size() - 1);
        EXPECT_TRUE(last.startsWith(QStringLiteral("Не удалось открыть базу данных после проверки.")) &&
                    last.endsWith(QStringLiteral("База данных не открыта.")))
            << p.messages.join(u'\n').toStdString();
        EXPECT_EQ(StatusText(), QStringLiteral("Проверка базы данных не завершена. База данных не открыта."));
        EXPECT_FALSE(p.main->windowTitle().contains(QStringLiteral("Колледж.db")))
            << p.main->windowTitle().toStdString();
    }
}
