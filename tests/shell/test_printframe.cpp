// The frame every print runs in: the form's template, its sheet named, the layout, the book saved.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QStatusBar>
#include <QTest>

#include "data/globals.h"
#include "data/status.h"
#include "override.h"
#include "platform/compat/vberror.h"
#include "platform/shell/shell.h"
#include "platform/ui/ui.h"
#include "platform/xl/workbook.h"
#include "shell/frmMain.h"
#include "shell/printframe.h"
#include "testutil.h"

namespace {

QStringList g_opened;

class PrintFrame : public ::testing::Test {
protected:
    void SetUp() override {
        g_opened.clear();
        shell::setOpenRecorder([](const QString& path) { g_opened << path; });
        QDir(dir.path()).mkpath(QStringLiteral("Шаблоны"));
        QDir(dir.path()).mkpath(QStringLiteral("Документы"));
    }
    void TearDown() override { shell::setOpenRecorder([](const QString&) {}); }

    // A template of two sheets, the first in front with a heading in A1; the second is named `second`.
    void writeTemplate(const QString& second) {
        xl::Application maker;
        xl::Workbook* wb = maker.Workbooks().Add();
        xl::Worksheet* first = wb->Worksheets(1);
        first->setName(QStringLiteral("Форма"));
        first->Cells(1, 1).setValue(QStringLiteral("Заголовок формы"));
        wb->AddSheet(first)->setName(second);
        first->Activate();
        wb->SaveAs(dir.file(QStringLiteral("Шаблоны/Форма.xlsx")));
    }
    PrintFrameValues values() const {
        PrintFrameValues v;
        SetOutcomeTexts(v, QStringLiteral("Печатная форма"));
        v.templateFile = QStringLiteral("Форма.xlsx");
        v.templateHead = QStringLiteral("Шаблон формы");
        v.sheetName = QStringLiteral("Нагрузка");
        v.baseName = QStringLiteral("Печать");
        return v;
    }
    testutil::TempAppDir dir;
};

}  // namespace

// The print's sheet takes its name on the template's sheet in front; where the template's other sheet already bears
// that name, the print goes on in a blank book under the name the book gives its sheet, and is saved all the same:
// the user is shown the print alone, not the template's book besides.
TEST_F(PrintFrame, ASheetNameTheTemplateAlreadyUsesPrintsIntoABlankBook) {
    const struct {
        const char* secondSheet;
        QStringList sheets;  // of the saved book
        QString heading;     // A1 of the printed sheet
    } cases[] = {
        {"Прочее", {QStringLiteral("Нагрузка"), QStringLiteral("Прочее")}, QStringLiteral("Заголовок формы")},
        {"Нагрузка", {QStringLiteral("Лист1")}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.secondSheet);
        writeTemplate(QString::fromUtf8(c.secondSheet));
        ui::Script s{ui::button(ui::vbOK)};
        const QString saved = RunPrintFrame(values(), [](xl::Application& app, PrintProgress&) {
            app.Cells(2, 1).setValue(QStringLiteral("Строка печати"));
        });
        ASSERT_FALSE(saved.isEmpty()) << s.messages().join(" | ").toStdString();
        EXPECT_EQ(s.messages(), QStringList{"Печатная форма выполнена и сохранена в файле \"" +
                                            QFileInfo(saved).fileName() + "\"."});
        EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма выполнена."));
        EXPECT_EQ(g_opened, QStringList{saved});
        xl::Application reader;
        xl::Workbook* book = reader.Workbooks().Open(saved);
        QStringList sheets;
        for (int i = 1; i <= book->SheetCount(); ++i) sheets << book->Worksheets(i)->Name();
        EXPECT_EQ(sheets, c.sheets);
        xl::Worksheet* printed = book->ActiveSheet();
        EXPECT_EQ(printed->Cells(1, 1).Value().toString(), c.heading);
        EXPECT_EQ(printed->Cells(2, 1).Value().toString(), QStringLiteral("Строка печати"));
        g_opened.clear();
        QFile::remove(saved);
    }
}

// A template that is no workbook (damaged, or another kind of file under its name): the print goes on in a blank
// book as without a template, and the usage log names the template and why it was not read.
TEST_F(PrintFrame, ADamagedTemplateIsLoggedAndThePrintGoesOnWithoutIt) {
    const QString damaged = dir.file(QStringLiteral("Шаблоны/Форма.xlsx"));
    testutil::writeFile(damaged, QByteArray("не книга").repeated(50));
    ui::Script s{ui::button(ui::vbOK)};
    const QString saved = RunPrintFrame(values(), [](xl::Application& app, PrintProgress&) {
        app.Cells(2, 1).setValue(QStringLiteral("Строка печати"));
    });
    ASSERT_FALSE(saved.isEmpty()) << s.messages().join(" | ").toStdString();
    EXPECT_EQ(s.messages(), QStringList{"Печатная форма выполнена и сохранена в файле \"" + QFileInfo(saved).fileName() +
                                        "\"."});
    const QString log = QString::fromUtf8(testutil::readFile(dir.file(QStringLiteral("logger"))));
    EXPECT_EQ(log.count(QStringLiteral("Шаблон \"") + QDir::toNativeSeparators(damaged) +
                        QStringLiteral("\" не прочитан, печать выполняется без шаблона: ")),
              1)
        << log.toStdString();
    xl::Application reader;
    xl::Worksheet* printed = reader.Workbooks().Open(saved)->ActiveSheet();
    EXPECT_EQ(printed->Cells(1, 1).Value().toString(), QString());
    EXPECT_EQ(printed->Cells(2, 1).Value().toString(), QStringLiteral("Строка печати"));
}

// With the main window open the print shows its progress in the status bar, step by step, or as a bar that runs
// when the number of steps is not known; the bar goes once the print is done.
TEST_F(PrintFrame, TheProgressIsShownInTheMainWindowsStatusBarAndGoesWhenDone) {
    writeTemplate(QStringLiteral("Прочее"));
    testutil::Override<bool> started(AppStarted, true);
    frmMain main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    const auto bars = [&] { return main.sbStatusBar->findChildren<QProgressBar*>(); };
    ASSERT_TRUE(bars().isEmpty());
    struct Seen {
        bool visible = false;
        int value = -1, maximum = -1;
    };
    for (const bool known : {true, false}) {
        SCOPED_TRACE(known ? "steps known" : "steps unknown");
        Seen seen;
        ui::Script s{ui::button(ui::vbOK)};
        const QString saved = RunPrintFrame(values(), [&](xl::Application& app, PrintProgress& progress) {
            if (known)
                progress.start(4);
            else
                progress.startUnknown();
            for (int i = 0; i < 3; ++i) progress.step();
            app.Cells(2, 1).setValue(QStringLiteral("Строка печати"));
            const QList<QProgressBar*> shown = bars();
            if (shown.size() != 1) return;
            seen = {shown[0]->isVisible(), shown[0]->value(), shown[0]->maximum()};
        });
        ASSERT_FALSE(saved.isEmpty()) << s.messages().join(" | ").toStdString();
        EXPECT_TRUE(seen.visible);
        EXPECT_EQ(seen.maximum, known ? 4 : 0);
        if (known) {
            EXPECT_EQ(seen.value, 3);
        }
        EXPECT_TRUE(bars().isEmpty());
        QFile::remove(saved);
        g_opened.clear();
    }
}

// A layout stopped by an error it did not handle (another program took a table the form reads, say) leaves the rest
// of the sheet blank: what was printed is saved and shown, but the message and the status line say the form is not
// whole and why, and the usage log has the error; a form that ran whole is told as done.
TEST_F(PrintFrame, ALayoutStoppedByAnErrorIsSavedButNotToldAsDone) {
    writeTemplate(QStringLiteral("Прочее"));
    ui::Script s{ui::button(ui::vbOK)};
    const QString saved = RunPrintFrame(values(), [](xl::Application& app, PrintProgress&) {
        app.Cells(2, 1).setValue(QStringLiteral("Строка печати"));
        throw vb::RuntimeError(3078, QStringLiteral("Не найдена таблица SPGRUP."));
    });
    ASSERT_FALSE(saved.isEmpty()) << s.messages().join(" | ").toStdString();
    EXPECT_EQ(s.messages(), QStringList{"Печатная форма выполнена и сохранена в файле \"" +
                                        QFileInfo(saved).fileName() +
                                        "\".\r\nФорма заполнена не полностью из-за ошибки: 3078 Не найдена таблица "
                                        "SPGRUP."});
    ASSERT_EQ(s.asked().size(), 1);
    EXPECT_EQ(s.asked()[0].style & 0xF0, int(ui::vbExclamation));
    EXPECT_EQ(StatusText(), QStringLiteral("Печатная форма заполнена не полностью."));
    EXPECT_EQ(g_opened, QStringList{saved});
    const QString log = QString::fromUtf8(testutil::readFile(dir.file(QStringLiteral("logger"))));
    EXPECT_TRUE(log.contains(QStringLiteral("3078 Не найдена таблица SPGRUP."))) << log.toStdString();
    xl::Application reader;
    EXPECT_EQ(reader.Workbooks().Open(saved)->ActiveSheet()->Cells(2, 1).Value().toString(),
              QStringLiteral("Строка печати"));
}
