// The status line: a line longer than the status bar never widens the main window past its place on the screen. The
// panel shows what fits, and the whole line is in its tool tip and in the usage log; a line that fits is shown as
// it is, with no tip and no log line.
#include <QLabel>
#include <QScreen>
#include <QTest>

#include "data/status.h"
#include "mainwin_fixture.h"
#include "platform/ui/ui.h"

using namespace mainwin;

namespace {

class StatusLine : public MainWinTest {};

TEST_F(StatusLine, ALongLineNeverWidensTheMainWindow) {
    setDatabaseStep([](const QString&) { return true; });
    ui::Script s{ui::dialog([](QDialog*) { return int(QDialog::Rejected); })};  // the tip of the day
    ASSERT_TRUE(Main({}));
    frmMain* main = frmMain::instance();
    ASSERT_NE(main, nullptr);
    QCoreApplication::processEvents();
    // The main window's place is its frame's, known once the window manager has framed the window.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    const QRect screen = main->screen()->availableGeometry();
    const QRect place = main->frameGeometry();
    const QString reason = QStringLiteral(
        "3043 Файл базы данных «/media/flash/Колледж.db» недоступен: диск или сетевая папка, где он находится, "
        "отключены, либо файл перемещён или заменён другим. Изменение не записано. ");
    const struct {
        const char* name;
        QString text;
        bool cut;
    } lines[] = {
        {"short", QStringLiteral("Отменено занятий: 1"), false},
        {"a failed cancel", QStringLiteral("Занятия не были отмены. Произошли ошибки: ") + reason, true},
        {"ten thousand characters", reason.repeated(50), true},
        {"short again", QStringLiteral("Готово"), false},
    };
    for (const auto& l : lines) {
        SCOPED_TRACE(l.name);
        const qint64 logged = QFileInfo(dir.file(QStringLiteral("logger"))).size();
        SetStatusText(l.text);
        QCoreApplication::processEvents();
        EXPECT_EQ(main->frameGeometry(), place);
        EXPECT_TRUE(screen.contains(main->frameGeometry()));
        EXPECT_EQ(main->panelStatus->text(), l.text);
        EXPECT_EQ(main->panelStatus->toolTip(), l.cut ? l.text : QString());
        const QByteArray log = testutil::readFile(dir.file(QStringLiteral("logger"))).mid(logged);
        EXPECT_EQ(QString::fromUtf8(log).contains(QStringLiteral("Строка состояния: ") + l.text), l.cut);
    }
}

}  // namespace
