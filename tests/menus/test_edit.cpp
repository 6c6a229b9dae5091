// The clipboard commands on the control in front, and the calculator.
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTextBrowser>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

#include "menus_fixture.h"
#include "platform/ui/ui.h"
#include "shell/remoteaccess.h"

using namespace menus;

namespace {

// Fixture for the clipboard tests and, through CalculatorTest, for the calculator ones. It puts a
// widget in front with the focus, sends a command by tool bar click or by item name, and reads the
// result back from the clipboard and the widget.
class EditTest : public MenuTest {
protected:
    // Adds a W to the window, which owns it as parent, and leaves it with the focus, so the
    // control created last is the one the commands meet. Rows of a table may call it repeatedly on
    // one window.
    template <typename W>
    W* control(RecordingWindow* window, const QString& name = QString()) {
        // A QVBoxLayout built with the window as parent installs itself there, so a second call
        // finds it through layout() and adds to it.
        auto* layout = window->layout() ? window->layout() : new QVBoxLayout(window);
        auto* w = new W(window);
        w->setObjectName(name);
        layout->addWidget(w);
        w->show();
        // Focus follows the active window: in an inactive one setFocus would merely note the
        // widget as the one to receive focus later, and QApplication::focusWidget() would not
        // return it.
        QApplication::setActiveWindow(main);
        w->setFocus();
        return w;
    }
    QString clip() const { return QGuiApplication::clipboard()->text(); }
    // The tool bar's button for `key`, pressed with the mouse.
    void press(const char* key) {
        QWidget* button = main->tbToolBar->widgetForAction(main->toolButton(QString::fromLatin1(key)));
        // ASSERT_NE returns from press alone. The calling test is marked failed but runs on.
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    }
};

// What Копировать takes from each kind of control in front, and what Вырезать and Вставить do to it: a text the
// user may change is emptied and replaced; a caption, a value, a list or a text shown read-only stays as it is.
TEST_F(EditTest, EachKindOfControlGivesItsTextOrValueAndOnlyAnEditableTextIsCutOrPasted) {
    RecordingWindow* w = openChild("frmSelect");
    // One row of the table. `copied` is what the clipboard must hold after Copy and still after
    // Cut.
    struct Case {
        const char* name;
        std::function<QWidget*()> make;
        QString copied;
        // What the control shows after Вырезать, and after Вставить of "вставка"; empty: as it was.
        QString afterCut, afterPaste;
        // Reads the control before and after each command. A row may bring its own reader, as the
        // formatted text area does, because QTextEdit is none of the types textOf casts to.
        std::function<QString(QWidget*)> shown;
    };
    const auto textOf = [](QWidget* c) -> QString {
        if (auto* p = qobject_cast<QPlainTextEdit*>(c)) return p->toPlainText();
        if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
        if (auto* cb = qobject_cast<QComboBox*>(c)) return cb->currentText();
        if (auto* l = qobject_cast<QListWidget*>(c)) return l->currentItem() ? l->currentItem()->text() : QString();
        // Covers the number, decimal and date boxes. text() includes the suffix, so the number box
        // reads "42 ч" here while Copy is expected to give the bare "42".
        if (auto* sp = qobject_cast<QAbstractSpinBox*>(c)) return sp->text();
        // The mark makes a changed state as visible as a changed caption: a checked "По неделям"
        // reads "По неделям+".
        if (auto* b = qobject_cast<QAbstractButton*>(c)) return b->text() + (b->isChecked() ? "+" : "-");
        return {};
    };
    // The lambdas run one at a time in the loop, so no two of these controls exist together.
    // QLabel accepts no focus by default, hence the policy and the second setFocus in its row. The
    // decimal's expected text is built with QLocale, since the separator depends on the locale.
    const std::vector<Case> cases = {
        {"label", [&] { auto* l = control<QLabel>(w); l->setText("Подпись"); l->setFocusPolicy(Qt::StrongFocus); l->setFocus(); return l; },
         "Подпись", "", "", textOf},
        {"button", [&] { auto* b = control<QPushButton>(w); b->setText("Выбрать"); return b; }, "Выбрать", "", "", textOf},
        {"text area", [&] { auto* p = control<QPlainTextEdit>(w); p->setPlainText("строка 1\nстрока 2"); return p; },
         "строка 1\nстрока 2", "\x01", "вставка", textOf},
        {"formatted text area", [&] { auto* t = control<QTextEdit>(w); t->setPlainText("заметка"); return t; },
         "заметка", "\x01", "вставка", [](QWidget* c) { return qobject_cast<QTextEdit*>(c)->toPlainText(); }},
        {"read-only text area", [&] { auto* p = control<QPlainTextEdit>(w); p->setPlainText("отчёт"); p->setReadOnly(true); return p; },
         "отчёт", "", "", textOf},
        {"read-only text box", [&] { auto* e = control<QLineEdit>(w); e->setText("итог"); e->setReadOnly(true); return e; },
         "итог", "", "", textOf},
        {"editable list", [&] { auto* cb = control<QComboBox>(w); cb->setEditable(true); cb->addItems({"пн", "вт"}); cb->setCurrentIndex(1); return cb; },
         "вт", "\x01", "вставка", textOf},
        {"fixed list", [&] { auto* cb = control<QComboBox>(w); cb->addItems({"пн", "вт"}); cb->setCurrentIndex(1); return cb; },
         "вт", "", "", textOf},
        {"list with a current row", [&] { auto* l = control<QListWidget>(w); l->addItems({"первая", "вторая"}); l->setCurrentRow(1); return l; },
         "вторая", "", "", textOf},
        {"list without one", [&] { auto* l = control<QListWidget>(w); l->addItems({"первая"}); l->setCurrentItem(nullptr); return l; },
         "", "", "", textOf},
        {"number box", [&] { auto* sp = control<QSpinBox>(w); sp->setSuffix(" ч"); sp->setValue(42); return sp; }, "42", "", "", textOf},
        {"decimal box", [&] { auto* sp = control<QDoubleSpinBox>(w); sp->setDecimals(1); sp->setValue(2.5); return sp; },
         QLocale().toString(2.5, 'f', 1), "", "", textOf},
        {"date", [&] { auto* d = control<QDateEdit>(w); d->setDate(QDate(2026, 9, 7)); return d; }, "07.09.2026", "", "", textOf},
        {"switch on", [&] { auto* r = control<QRadioButton>(w); r->setText("По неделям"); r->setChecked(true); return r; },
         "True", "", "", textOf},
        {"switch off", [&] { auto* r = control<QRadioButton>(w); r->setText("По дням"); return r; }, "False", "", "", textOf},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* control = c.make();
        // The commands are tested on the focused control, so a row without focus would prove
        // nothing. A failure here ends the whole test, with the remaining rows not run.
        ASSERT_TRUE(control->hasFocus() || QApplication::focusWidget() == control);
        const QString before = c.shown(control);
        // A known old text shows whether Copy wrote at all. The list without a current row expects
        // an empty clipboard, so there too "прежнее" has to go.
        QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
        press("Copy");
        EXPECT_EQ(clip(), c.copied);
        press("Cut");
        EXPECT_EQ(clip(), c.copied);
        // An empty afterCut already means "unchanged", so an emptied control needs a marker of its
        // own: "\x01" expects an empty text, and other values expect the text read before.
        EXPECT_EQ(c.shown(control), c.afterCut == "\x01" ? QString() : before);
        QGuiApplication::clipboard()->setText(QStringLiteral("вставка"));
        press("Paste");
        // Paste follows Cut on the same control. An editable text is empty by now and must show
        // exactly "вставка"; the others must still show what they did at the start.
        EXPECT_EQ(c.shown(control), c.afterPaste.isEmpty() ? before : c.afterPaste);
        // Deleting the control also takes it out of the layout and the window, so the next row
        // starts without it.
        delete control;
    }
}

TEST_F(EditTest, CopyCutAndPasteWorkOnTheWholeTextOfATextBox) {
    RecordingWindow* w = openChild("frmSelect");
    auto* edit = control<QLineEdit>(w);
    edit->setText(QStringLiteral("Иванов И.И."));
    // Selects "Ива". A copy limited to the selection would give those three letters instead of the
    // whole name.
    edit->setSelection(0, 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
    main->Click("mnuEditCopy");
    EXPECT_EQ(clip(), QStringLiteral("Иванов И.И."));
    main->Click("mnuEditCut");
    EXPECT_EQ(clip(), QStringLiteral("Иванов И.И."));
    EXPECT_EQ(edit->text(), QString());
    QGuiApplication::clipboard()->setText(QStringLiteral("Петров"));
    // The box gets a text again after the cut, so that a paste which inserted instead of replacing
    // would leave part of "что-то" behind.
    edit->setText(QStringLiteral("что-то"));
    main->Click("mnuEditPaste");
    EXPECT_EQ(edit->text(), QStringLiteral("Петров"));
    // None of the three writes a log line.
    EXPECT_TRUE(logActions(dir).isEmpty());
}

// With no window inside the main window the three commands have nothing to work on, not even a text box of a window
// beside the main window that has the keyboard: the clipboard and that box keep their texts, and nothing is logged.
TEST_F(EditTest, WithNoWindowOpenCopyCutAndPasteChangeNothing) {
    ASSERT_TRUE(main->LoadedWindows().isEmpty());
    // Having no parent, this box is a top-level window of its own, outside the main window.
    QLineEdit beside;
    beside.setText(QStringLiteral("чужой текст"));
    beside.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&beside));
    QApplication::setActiveWindow(&beside);
    beside.setFocus();
    // Activation may take effect later through the event loop. Without waiting for the focus the
    // commands could run before the box has the keyboard, and the test would pass without trying
    // the case.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == &beside; }));
    QGuiApplication::clipboard()->setText(QStringLiteral("прежнее"));
    for (const char* item : {"mnuEditCopy", "mnuEditCut", "mnuEditPaste"}) {
        SCOPED_TRACE(item);
        main->Click(QString::fromLatin1(item));
        EXPECT_EQ(clip(), QStringLiteral("прежнее"));
        EXPECT_EQ(beside.text(), QStringLiteral("чужой текст"));
    }
    EXPECT_TRUE(logActions(dir).isEmpty());
}

TEST_F(EditTest, CopyOnACheckBoxTakesItsValueAndPasteLeavesItAlone) {
    RecordingWindow* w = openChild("frmSelect");
    auto* box = control<QCheckBox>(w);
    box->setText(QStringLiteral("Подпись"));
    box->setTristate(true);
    // The expected texts are not Qt's enum values: Qt numbers PartiallyChecked 1 and Checked 2,
    // while the copy gives "1" for checked and "2" for partially checked.
    for (const auto& [state, text] : {std::pair{Qt::Unchecked, "0"}, {Qt::Checked, "1"}, {Qt::PartiallyChecked, "2"}}) {
        SCOPED_TRACE(text);
        box->setCheckState(state);
        main->Click("mnuEditCopy");
        EXPECT_EQ(clip(), QString::fromLatin1(text));
        // A check box has no text to paste into or cut: its state stays whatever the clipboard holds.
        for (const char* pasted : {"0", "1", "2"}) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(pasted));
            main->Click("mnuEditPaste");
            // Two of the three pasted values differ from the current state, so a paste that turned
            // the clipboard into a state would show: a checked box would be changed by "0" or "2".
            EXPECT_EQ(box->checkState(), state);
        }
        main->Click("mnuEditCut");
        EXPECT_EQ(box->checkState(), state);
        EXPECT_EQ(box->text(), QStringLiteral("Подпись"));
    }
}

TEST_F(EditTest, CopyOnABoardsGridTakesTheSelectedCell) {
    RecordingWindow* board = openChild("frmDocument");
    // The line edit is left without text, so the "ячейка 7" expected below cannot be its own. Its
    // name and the focus are what put it in front on the board.
    control<QLineEdit>(board, QStringLiteral("Комбо2"));
    main->Click("mnuEditCopy");
    EXPECT_EQ(clip(), QStringLiteral("ячейка 7"));
}

// The assistant's page is shown, not edited: the tool bar's Вырезать and Вставить pressed while it is in front
// leave the page whole (Копировать still takes its text).
TEST_F(EditTest, CutAndPasteOnTheAssistantsPageLeaveItWhole) {
    // The page has to be on disk before mnuBrowser is clicked, and its folder before the page.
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
    // Makes sure the written page was loaded; comparing an empty page with itself later would
    // prove nothing.
    ASSERT_TRUE(shown.contains(QStringLiteral("Добро пожаловать"))) << shown.toStdString();
    const auto press = [&](const char* key) {
        QWidget* button = main->tbToolBar->widgetForAction(main->toolButton(QString::fromLatin1(key)));
        ASSERT_NE(button, nullptr) << key;
        QTest::mouseClick(button, Qt::LeftButton);
    };
    press("Cut");
    EXPECT_EQ(page->toPlainText(), shown);
    // No Copy came before, so the page's text reached the clipboard through Cut, which copies even
    // where it may not remove.
    EXPECT_TRUE(clip().contains(QStringLiteral("Добро пожаловать")));
    QGuiApplication::clipboard()->setText(QStringLiteral("вставка"));
    press("Paste");
    EXPECT_EQ(page->toPlainText(), shown);
}

// Records program starts without running anything, and fails those named in `refused`.
class FakeLauncher : public ProcessLauncher {
public:
    bool startDetached(const QString& program, const QStringList&, QString* error) override {
        // Matches the bare file name, so tests can refuse "galculator" without knowing the
        // temporary folder. A refused attempt returns before `started` is touched, and writes
        // through `error`, which therefore must not be null.
        if (refused.contains(QFileInfo(program).fileName())) {
            *error = QStringLiteral("не запускается");
            return false;
        }
        started << program;
        return true;
    }
    // Full paths as passed in, in order of successful start.
    QStringList started;
    QStringList refused;  // names of programs whose start fails
};

// Makes the calculator search depend on the test alone: PATH is narrowed to a temporary folder
// that starts empty, and the process launcher is replaced by the recording one. Both are global to
// the process and are put back in TearDown.
class CalculatorTest : public EditTest {
protected:
    void SetUp() override {
        EditTest::SetUp();
        path_ = qgetenv("PATH");
        qputenv("PATH", bin.path().toLocal8Bit());
        previous_ = setProcessLauncher(&launcher);
    }
    void TearDown() override {
        // The launcher is a member and dies with the fixture, so the global pointer must be put
        // back before that.
        setProcessLauncher(previous_);
        qputenv("PATH", path_);
        EditTest::TearDown();
    }
    void install(const char* name) {
        const QString p = bin.path() + u'/' + QString::fromLatin1(name);
        // The content hardly matters, since FakeLauncher never executes the file; it has to exist
        // under the right name.
        testutil::writeFile(p, "#!/bin/sh\n");
        // A search for programs on PATH passes over files without execute permission.
        QFile::setPermissions(p, QFile::permissions(p) | QFile::ExeOwner);
    }
    QTemporaryDir bin;
    FakeLauncher launcher;
    QByteArray path_;
    ProcessLauncher* previous_ = nullptr;
};

TEST_F(CalculatorTest, TheFirstDesktopCalculatorFoundIsStarted) {
    install("xcalc");
    // Installed after xcalc yet expected to start, so the order of installation does not decide.
    install("galculator");
    main->Click("mnuToolsCacl");
    EXPECT_EQ(launcher.started, QStringList{bin.path() + QStringLiteral("/galculator")});
    EXPECT_EQ(logActions(dir), QStringList{QStringLiteral("Калькулятор")});
}

// A calculator that is installed but does not start gives way to the next one found; when none starts, the user
// is told as when none is installed.
TEST_F(CalculatorTest, ACalculatorThatDoesNotStartGivesWayToTheNext) {
    install("xcalc");
    install("galculator");
    launcher.refused << QStringLiteral("galculator");
    {
        // A script without answers: the check below expects that no message was shown, as the
        // second calculator started.
        ui::Script s;
        main->Click("mnuToolsCacl");
        EXPECT_TRUE(s.asked().empty());
        EXPECT_EQ(launcher.started, QStringList{bin.path() + QStringLiteral("/xcalc")});
    }
    // The list accumulates over clicks, so the xcalc start from the block above must go before the
    // next check.
    launcher.started.clear();
    // "galculator" is still in the list, so now both installed programs fail.
    launcher.refused << QStringLiteral("xcalc");
    ui::Script s{ui::button(ui::vbOK)};
    main->Click("mnuToolsCacl");
    EXPECT_TRUE(launcher.started.isEmpty());
    // Stops the test before asked()[0] would index an empty list.
    ASSERT_EQ(s.asked().size(), 1u);
    EXPECT_TRUE(s.asked()[0].text.startsWith(QStringLiteral("Файл программы \"Калькулятор\" не найден.")));
}

TEST_F(CalculatorTest, WithoutACalculatorTheUserIsToldAndNothingStarts) {
    // Nothing is installed here, so PATH leads to an empty folder. The scripted OK answers the one
    // message expected.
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
