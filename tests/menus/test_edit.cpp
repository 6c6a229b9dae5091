// The clipboard commands on the control in front, and the calculator.
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>

#include "menus_fixture.h"
#include "platform/ui/ui.h"
#include "shell/remoteaccess.h"

using namespace menus;

namespace {

class EditTest : public MenuTest {
protected:
    template <typename W>
    W* control(RecordingWindow* window, const QString& name = QString()) {
        auto* layout = window->layout() ? window->layout() : new QVBoxLayout(window);
        auto* w = new W(window);
        w->setObjectName(name);
        layout->addWidget(w);
        w->show();
        QApplication::setActiveWindow(main);
        w->setFocus();
        return w;
    }
    QString clip() const { return QGuiApplication::clipboard()->text(); }
};

TEST_F(EditTest, CopyCutAndPasteWorkOnTheWholeTextOfATextBox) {
    RecordingWindow* w = openChild("frmSelect");
    auto* edit = control<QLineEdit>(w);
    edit->setText(QStringLiteral("Иванов И.И."));
    edit->setSelection(0, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
    main->Click("mnuEditCopy");
    EXPECT_EQ(clip(), QStringLiteral("Иванов И.И."));
    main->Click("mnuEditCut");
    EXPECT_EQ(clip(), QStringLiteral("Иванов И.И."));
    EXPECT_EQ(edit->text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("Петров"));
    edit->setText(QStringLiteral("что-то"));
    main->Click("mnuEditPaste");
    EXPECT_EQ(edit->text(), QStringLiteral("Петров"));
    // None of the three writes a log line.
    EXPECT_TRUE(logActions(dir).isEmpty());
}

TEST_F(EditTest, CopyOnACheckBoxTakesItsValueAndPasteLeavesItAlone) {
    RecordingWindow* w = openChild("frmSelect");
    auto* box = control<QCheckBox>(w);
    box->setText(QStringLiteral("Подпись"));
    box->setTristate(true);
    for (const auto& [state, text] : {std::pair{Qt::Unchecked, "0"}, {Qt::Checked, "1"}, {Qt::PartiallyChecked, "2"}}) {
        SCOPED_TRACE(text);
        box->setCheckState(state);
        main->Click("mnuEditCopy");
        EXPECT_EQ(clip(), QString::fromLatin1(text));
        // A check box has no text to paste into or cut: its state stays whatever the clipboard holds.
        for (const char* pasted : {"0", "1", "2"}) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
            main->Click("mnuEditPaste");
            EXPECT_EQ(box->checkState(), state);
        }
        main->Click("mnuEditCut");
        EXPECT_EQ(box->checkState(), state);
        EXPECT_EQ(box->text(), QStringLiteral("Подпись"));
    }
}

TEST_F(EditTest, CopyOnABoardsGridTakesTheSelectedCell) {
    RecordingWindow* board = openChild("frmDocument");
    control<QLineEdit>(board, QStringLiteral("Комбо2"));
    main->Click("mnuEditCopy");
    EXPECT_EQ(clip(), QStringLiteral("ячейка 7"));
}

// The assistant's page is shown, not edited: the tool bar's Вырезать and Вставить pressed while it is in front
// leave the page whole (Копировать still takes its text).
TEST_F(EditTest, CutAndPasteOnTheAssistantsPageLeaveItWhole) {
    QDir().mkpath(QFileInfo(AssistPath).path());
    testutil::writeFile(AssistPath, QStringLiteral("<html><body><p>Добро пожаловать в Помощник</p>"
                                                   "<p><a href=\"Ссылка\">Ссылка</a></p></body></html>")
                                        .toUtf8());
    main->Click("mnuBrowser");
    QMdiSubWindow* sub = main->MDIArea->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto* page = sub->widget()->findChild<QTextBrowser*>();
    ASSERT_NE(page, nullptr);
    QApplication::setActiveWindow(main);
    page->setFocus();
    const QString shown = page->toPlainText();
    ASSERT_TRUE(shown.contains(QStringLiteral("Добро пожаловать"))) << shown.toStdString();
    const auto press = [&](const char* key) {
        QWidget* button = main->tbToolBar->widgetForAction(main->toolButton(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    press("Cut");
    EXPECT_EQ(page->toPlainText(), shown);
    EXPECT_TRUE(clip().contains(QStringLiteral("Добро пожаловать")));
    QGuiApplication::clipboard()->setText(QStringLiteral("вставка"));
    press("Paste");
    EXPECT_EQ(page->toPlainText(), shown);
}

class FakeLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList&, QString*) override {
        started << program;
        return true;
    }
    QStringList started;
};

class CalculatorTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        path_ = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        previous_ = setProcessLauncher(&launcher);
    }
    void TearDown() override {
        setProcessLauncher(previous_);
        qputenv("PATH", path_);
        EditTest::TearDown();
    }
    void install(const char* name) {
        const QString p = bin.path() + u'/' + QString::fromLatin1(name);
        testutil::writeFile(p, "#!/bin/sh\n");
        QFile::setPermissions(p, QFile::permissions(p) | QFile::ExeOwner);
    }
    QTemporaryDir bin;
    FakeLauncher launcher;
    QByteArray path_;
    ProcessLauncher* previous_ = nullptr;
};

TEST_F(CalculatorTest, TheFirstDesktopCalculatorFoundIsStarted) {
    install("xcalc");
    install("galculator");
    main->Click("mnuToolsCacl");
    EXPECT_EQ(launcher.started, QStringList{bin.path() + QStringLiteral("/galculator")});
    EXPECT_EQ(logActions(dir), QStringList{QStringLiteral("Калькулятор")});
}

TEST_F(CalculatorTest, WithoutACalculatorTheUserIsToldAndNothingStarts) {
    ui::Script s{ui::button(ui::vbOK)};
    main->Click("mnuToolsCacl");
    EXPECT_TRUE(launcher.started.isEmpty());
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_EQ(s.asked()[0].text,
              QStringLiteral("Файл программы \"Калькулятор\" не найден. Воспользуйтесь ярлыком в меню "
                             "приложений: Стандартные - Калькулятор"));
    EXPECT_EQ(s.asked()[0].style, ui::vbInformation);
}

}  // namespace
