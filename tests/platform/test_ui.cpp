#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/ui/syscolor.h"
#include "platform/ui/windows.h"
#include "platform/ui/ui.h"

TEST(UiScript, AnswersInOrderAndRecordsQuestions) {
    ui::Script script{ui::button(ui::vbNo), ui::text(QStringLiteral("ответ")),
                      ui::text(QStringLiteral("/tmp/a.xlsx"))};
    EXPECT_EQ(ui::MsgBox(QStringLiteral("Продолжить?"), ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2), ui::vbNo);
    EXPECT_EQ(ui::InputBox(QStringLiteral("Имя:"), QString(), QStringLiteral("x")), QStringLiteral("ответ"));
    EXPECT_EQ(ui::GetOpenFileName(QStringLiteral("Открыть"), QString(), QString()), QStringLiteral("/tmp/a.xlsx"));

    ASSERT_EQ(script.asked().size(), 3u);
    const auto& q = script.asked()[0];
    EXPECT_EQ(q.kind, ui::Kind::MsgBox);
    EXPECT_EQ(q.text, QStringLiteral("Продолжить?"));
    EXPECT_EQ(ui::buttonsOf(q.style), ui::vbYesNo);
    EXPECT_EQ(ui::iconOf(q.style), ui::vbQuestion);
    EXPECT_EQ(ui::defaultOf(q.style), 1);
    EXPECT_EQ(q.title, ui::appTitle());
    EXPECT_EQ(script.asked()[1].defaultText, QStringLiteral("x"));
    EXPECT_EQ(script.messages(), QStringList{QStringLiteral("Продолжить?")});
}

TEST(UiScript, ModalDialogIsHandedToTheScript) {
    QDialog dlg;
    dlg.setWindowTitle(QStringLiteral("Параметры"));
    auto* edit = new QLineEdit(&dlg);
    ui::Script script{ui::dialog([](QDialog* d) {
        d->findChild<QLineEdit*>()->setText(QStringLiteral("5"));
        return int(QDialog::Accepted);
    })};
    EXPECT_EQ(ui::ShowModal(&dlg), QDialog::Accepted);
    EXPECT_EQ(edit->text(), QStringLiteral("5"));
    EXPECT_EQ(script.asked().at(0).text, QStringLiteral("Параметры"));
}

TEST(UiScript, CancelledInputBoxGivesEmptyText) {
    ui::Script script{ui::button(ui::vbCancel)};
    EXPECT_EQ(ui::InputBox(QStringLiteral("?")), QString());
}

TEST(UiScript, UnscriptedQuestionFailsTheTestWithItsText) {
    EXPECT_NONFATAL_FAILURE(ui::MsgBox(QStringLiteral("Неожиданный вопрос")), "Неожиданный вопрос");
    ui::Script script;  // an empty script still fails on the first question
    EXPECT_NONFATAL_FAILURE(ui::MsgBox(QStringLiteral("Второй вопрос")), "Второй вопрос");
}

// A file, folder or input question no script answers fails the test, naming the kind of question and its title, and
// answers as a cancel: nothing chosen, nothing typed, the dialog rejected.
TEST(UiScript, AnUnscriptedFileFolderOrInputQuestionFailsTheTestAndIsCancelled) {
    int filterIndex = 2;
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Параметры печати"));
    const struct {
        const char* said;
        std::function<bool()> ask;  // true when the answer is a cancel's
    } cases[] = {
        {"GetOpenFileName(\"Открыть файл\"",
         [] { return ui::GetOpenFileName(QStringLiteral("Открыть файл"), QString(), QString()).isEmpty(); }},
        {"GetOpenFileName(\"Импорт\"",
         [&] {
             return ui::GetOpenFileName(QStringLiteral("Импорт"), QString(), QStringLiteral("a (*.a);;b (*.b)"),
                                        &filterIndex)
                        .isEmpty() &&
                    filterIndex == 0;
         }},
        {"GetSaveFileName(\"Сохранить как\"",
         [] { return ui::GetSaveFileName(QStringLiteral("Сохранить как"), QString(), QString()).isEmpty(); }},
        {"GetFolder(\"Папка сайта\"", [] { return ui::GetFolder(QStringLiteral("Папка сайта"), QString()).isEmpty(); }},
        {"InputBox(\"Имя:\"", [] { return ui::InputBox(QStringLiteral("Имя:"), QString(), QStringLiteral("x")).isEmpty(); }},
        {"ShowModal(\"Параметры печати\"", [&] { return ui::ShowModal(&dialog) == QDialog::Rejected; }},
    };
    for (const auto& c : cases) {
        // No trace of the case here: its text would be in every failure's message and match the check itself.
        bool cancelled = false;
        EXPECT_NONFATAL_FAILURE(cancelled = c.ask(), c.said);
        EXPECT_TRUE(cancelled) << c.said;
    }
}

// The toolkit's own texts (standard buttons, the file dialog) come in Russian, as the program's own do.
TEST(ToolkitTexts, StandardButtonsAndTheFileDialogSpeakRussian) {
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Save | QDialogButtonBox::Cancel);
    EXPECT_EQ(box.button(QDialogButtonBox::Open)->text(), QStringLiteral("Открыть"));
    EXPECT_EQ(box.button(QDialogButtonBox::Save)->text(), QStringLiteral("Сохранить"));
    EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));

    QFileDialog files(nullptr, QStringLiteral("Открыть базу данных"));
    files.setOption(QFileDialog::DontUseNativeDialog);
    EXPECT_EQ(files.labelText(QFileDialog::LookIn), QStringLiteral("Перейти к:"));
    EXPECT_EQ(files.labelText(QFileDialog::FileType), QStringLiteral("Типы файлов:"));
}

// Each system colour a text is painted in reads against each system colour a background is painted in, in the
// light theme the program starts with and in a dark one: no colour falls through to the window's own background.
TEST(SystemColours, EveryTextColourReadsOnEveryBackground) {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
    dark.setColor(QPalette::WindowText, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
    dark.setColor(QPalette::Text, QColor(0xEE, 0xEE, 0xEE));
    dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    dark.setColor(QPalette::ButtonText, QColor(0xEE, 0xEE, 0xEE));
    const struct {
        const char* name;
        QPalette palette;
    } themes[] = {{"the program's", QApplication::palette()}, {"a dark", dark}};
    const struct {
        int index;
        const char* name;
    } texts[] = {{8, "window text"}, {17, "greyed text"}, {18, "button text"}},
      backgrounds[] = {{5, "window background"}, {15, "button face"}};
    for (const auto& theme : themes)
        for (const auto& t : texts)
            for (const auto& b : backgrounds) {
                const QColor fore = ui::ColorOf(ui::SystemColour(t.index), theme.palette);
                const QColor back = ui::ColorOf(ui::SystemColour(b.index), theme.palette);
                EXPECT_GE(ui::Contrast(fore, back), 4.5)
                    << theme.name << " theme: " << t.name << " " << fore.name().toStdString() << " on " << b.name << " "
                    << back.name().toStdString();
            }
    // A colour of its own is the stored blue, green and red.
    EXPECT_EQ(ui::ColorOf(0x2CBFCB, dark), QColor(0xCB, 0xBF, 0x2C));
}

// Each system colour takes its own role of the theme's palette, told apart by a palette whose every role has a colour
// of its own, light and dark: a text colour taken for another (the window's background for the list's, the window's
// text for the buttons') may still read well and pass the contrast test above. Greyed text is the theme's as well: it
// lies between the window text and the window background, apart from both, and reads on that background.
TEST(SystemColours, EachTakesItsRoleOfTheTheme) {
    const QPalette::ColorRole roles[] = {
        QPalette::Window, QPalette::WindowText,  QPalette::Base,        QPalette::Text,
        QPalette::Button, QPalette::ButtonText,  QPalette::Highlight,   QPalette::HighlightedText,
        QPalette::Light,  QPalette::Midlight,    QPalette::Mid,         QPalette::Dark,
        QPalette::Shadow, QPalette::ToolTipBase, QPalette::ToolTipText, QPalette::Link};
    const auto theme = [&](bool dark) {
        QPalette p;
        int k = 0;
        for (const QPalette::ColorRole r : roles) {
            ++k;
            p.setColor(r, QColor(40 + k * 11, 200 - k * 7, 30 + k * 13));
        }
        p.setColor(QPalette::Base, dark ? QColor(0x18, 0x18, 0x20) : QColor(0xFC, 0xFA, 0xF6));
        p.setColor(QPalette::Text, dark ? QColor(0xF0, 0xEE, 0xE0) : QColor(0x10, 0x12, 0x18));
        return p;
    };
    const struct {
        int index;
        const char* name;
        QPalette::ColorRole role;
    } colours[] = {
        {1, "desktop", QPalette::Window},
        {4, "menu", QPalette::Window},
        {5, "window background", QPalette::Base},
        {7, "menu text", QPalette::WindowText},
        {8, "window text", QPalette::Text},
        {13, "selection", QPalette::Highlight},
        {14, "selected text", QPalette::HighlightedText},
        {15, "button face", QPalette::Button},
        {16, "button shadow", QPalette::Dark},
        {18, "button text", QPalette::ButtonText},
        {20, "button highlight", QPalette::Light},
        {21, "dark shadow", QPalette::Shadow},
        {22, "light of 3-D elements", QPalette::Midlight},
        {23, "tool tip text", QPalette::ToolTipText},
        {24, "tool tip background", QPalette::ToolTipBase},
        // The colours of the window frames and captions, which the toolkit draws no more: the theme's nearest.
        {0, "scroll bar", QPalette::Button},
        {2, "active caption", QPalette::Highlight},
        {3, "inactive caption", QPalette::Mid},
        {6, "window frame", QPalette::Shadow},
        {9, "caption text", QPalette::HighlightedText},
        {10, "active border", QPalette::Window},
        {11, "inactive border", QPalette::Window},
        {12, "application work space", QPalette::Dark},
        {19, "inactive caption text", QPalette::WindowText},
        {26, "hot-tracked item", QPalette::Link},
        {27, "active caption's gradient", QPalette::Highlight},
        {28, "inactive caption's gradient", QPalette::Mid},
        {29, "highlighted menu item", QPalette::Highlight},
        {30, "menu bar", QPalette::Window},
        // An index no theme has: the text colour, which at least stays readable.
        {25, "no such colour", QPalette::Text},
        {31, "no such colour", QPalette::Text},
    };
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette p = theme(dark);
        for (const auto& c : colours)
            EXPECT_EQ(ui::ColorOf(ui::SystemColour(c.index), p), p.color(QPalette::Active, c.role)) << c.name;
        const QColor grey = ui::ColorOf(ui::SystemColour(17), p);
        const QColor text = p.color(QPalette::Text), base = p.color(QPalette::Base);
        EXPECT_NE(grey, text);
        EXPECT_NE(grey, base);
        const auto between = [](int v, int a, int b) { return v >= std::min(a, b) && v <= std::max(a, b); };
        EXPECT_TRUE(between(grey.red(), text.red(), base.red()) && between(grey.green(), text.green(), base.green()) &&
                    between(grey.blue(), text.blue(), base.blue()))
            << grey.name().toStdString();
        EXPECT_GE(ui::Contrast(grey, base), 4.5) << grey.name().toStdString();
    }
}

namespace {
// The window the user works in: a field with the keyboard, in front.
void showFront(QWidget& front, QLineEdit*& field) {
    front.setWindowTitle(QStringLiteral("Окно в работе"));
    field = new QLineEdit(&front);
    front.resize(300, 120);
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    field->setFocus();
}
}  // namespace

// A message box takes the keyboard as it opens, even when the window manager leaves the focus where it was: the
// first activation of the box is taken back to the window in front, as a window manager that keeps the focus on
// the active window does. Return (or Esc) on whatever has the keyboard then answers the box.
TEST(MessageBoxKeys, TheBoxTakesTheKeyboardAsItOpens) {
    QWidget front;
    QLineEdit* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(showFront(front, field));

    // Gives the activation back to `front` when a message box is activated the first time, as a window manager that
    // keeps the focus on the window that was active does, at once or (a busy machine, a slow window manager) a
    // while later (never when lateMs is below 0); notes when `front` has been active again after that.
    struct KeepFocus : QObject {
        QWidget* front;
        QSet<QObject*> seen;
        int lateMs = 0;
        bool tookBack = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() != QEvent::WindowActivate) return false;
            if (qobject_cast<QMessageBox*>(o) && !seen.contains(o)) {
                seen.insert(o);
                if (lateMs >= 0) QTimer::singleShot(lateMs, front, [w = front] { w->activateWindow(); });
            } else if (o == front && !seen.isEmpty()) {
                tookBack = true;
            }
            return false;
        }
    } keep;
    keep.front = &front;
    qApp->installEventFilter(&keep);

    const struct {
        const char* name;
        int style;
        Qt::Key key;
        int answer;
    } cases[] = {
        {"information, Return", ui::vbInformation, Qt::Key_Return, ui::vbOK},
        {"question with No by default, Return", ui::vbYesNo + ui::vbQuestion + ui::vbDefaultButton2, Qt::Key_Return,
         ui::vbNo},
        {"question with Yes by default, Enter", ui::vbYesNo + ui::vbQuestion, Qt::Key_Enter, ui::vbYes},
        {"Yes, No, Cancel, Esc", ui::vbYesNoCancel + ui::vbExclamation, Qt::Key_Escape, ui::vbCancel},
    };
    // A window manager that hands a window's activation to the modal box over it (openbox) never lets `front` take
    // it back: there the box is only seen to take the keyboard as that window manager gives it.
    const std::vector<int> takenBack = QGuiApplication::platformName() == QLatin1String("offscreen")
                                           ? std::vector<int>{0, 300}
                                           : std::vector<int>{-1};
    for (const int lateMs : takenBack)
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (lateMs < 0    ? ", not taken back"
                                                : lateMs > 0 ? ", taken back late"
                                                             : ", taken back at once"));
            // Each box is new to the window manager, wherever it lies in memory.
            keep.lateMs = lateMs;
            keep.seen.clear();
            keep.tookBack = false;
            bool answeredByKey = false;
            ui::Script s{ui::dialog([&](QDialog* box) {
                // The window manager has taken the first activation back, and the box has the keyboard again; then the
                // user presses the key where the keyboard is.
                const auto onBox = [&] {
                    QWidget* f = QApplication::focusWidget();
                    return (keep.tookBack || keep.lateMs < 0) && f && f->window() == box;
                };
                EXPECT_TRUE(QTest::qWaitFor(onBox, 20000))
                    << (keep.tookBack ? "" : "the activation was never taken back; ") << "the keyboard is on "
                    << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                                    : "nothing");
                QWidget* target = QApplication::focusWidget();
                QTest::keyClick(target ? target : static_cast<QWidget*>(box), c.key);
                answeredByKey = !box->isVisible();
                if (box->isVisible()) box->done(QDialog::Rejected);  // the test's own way out
                return 0;
            })};
            const int answer = ui::MsgBox(QStringLiteral("Печатная форма выполнена."), c.style);
            EXPECT_TRUE(answeredByKey);
            if (answeredByKey) {
                EXPECT_EQ(answer, c.answer);
            }
        }
    qApp->removeEventFilter(&keep);
}

// A notice that comes while the user types keeps away from the keyboard: a key typed into the window the user works in
// after the notice came and before the platform activated the notice (a busy machine lets that happen) must not let
// the activation stay, or the next words go to the notice (and a blank presses its OK). The keyboard comes back to the
// field, the following keys reach it, and the notice waits.
TEST(NoticeKeys, AKeyTypedBeforeTheNoticeIsActivatedLeavesTheKeyboardWhereTheUserTypes) {
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        GTEST_SKIP() << "only the offscreen platform activates a window shown without activation; openbox does not";
    QWidget front;
    QLineEdit* field = nullptr;
    ASSERT_NO_FATAL_FAILURE(showFront(front, field));
    QPointer<QDialog> notice;
    ui::Script s{ui::dialog([&](QDialog* box) {
        notice = box;
        return 0;
    })};
    // Notes the platform's activation of the notice (this platform activates every window it shows).
    struct Activations : QObject {
        bool notice = false;
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::WindowActivate && qobject_cast<QMessageBox*>(o)) notice = true;
            return false;
        }
    } activations;
    qApp->installEventFilter(&activations);
    ui::Notice(QStringLiteral("Не удается открыть Руководство пользователя."));
    // The key goes in at once, while the platform's activation of the notice still waits in its queue.
    QTest::keyClick(front.windowHandle(), 'a');
    EXPECT_TRUE(QTest::qWaitFor([&] { return activations.notice; }, 20000)) << "the platform never activated the notice";
    qApp->removeEventFilter(&activations);
    ASSERT_FALSE(notice.isNull()) << "the notice was answered by a key";
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == front.windowHandle(); }, 5000))
        << "the notice kept the keyboard";
    for (const char key : {'b', ' ', 'c'}) QTest::keyClick(QGuiApplication::focusWindow(), key);
    EXPECT_EQ(field->text(), QStringLiteral("ab c"));
    ASSERT_FALSE(notice.isNull()) << "a blank typed in the field answered the notice";
    EXPECT_TRUE(notice->isVisible());
    notice->close();
}

// A box with a short message is still as wide as its title beside the window manager's title bar (its icon and
// three buttons), so that the title is not cut ("Ливо…ание"), whatever the length of the message.
TEST(MessageBoxTitle, TheBoxIsAsWideAsItsTitleBesideTheTitleBarsButtons) {
    const struct {
        const char* text;
        const char* title;
    } cases[] = {
        {"Готово.", ""},
        {"Нет", "Проверка расписания преподавателей"},
        {"Текст сообщения, который сам по себе длиннее заголовка окна и раздвигает окно по ширине.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int shown = 0, needed = 0;
        ui::Script s{ui::dialog([&](QDialog* box) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box, 20000));
            QFont bold = box->font();
            bold.setBold(true);
            // The title, then at least an icon and three buttons of 32 pixels each.
            needed = QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + 4 * 32;
            shown = box->width();
            box->done(QDialog::Rejected);
            return 0;
        })};
        ui::MsgBox(QString::fromUtf8(c.text), ui::vbInformation, QString::fromUtf8(c.title));
        EXPECT_GE(shown, needed);
    }
}

// Every set of buttons a message can offer: the box shows its buttons with their Russian captions, the icon the
// style names (none when it names none), the default button the style picks, and a click on any button answers
// with that button.
TEST(MessageBoxButtons, EachSetShowsItsButtonsAndAClickAnswersWithTheButtonClicked) {
    const struct {
        const char* name;
        int style;
        QStringList captions;
        QMessageBox::Icon icon;
        const char* byDefault;
        const char* click;
        int answer;
    } cases[] = {
        {"OK alone, no icon", ui::vbOKOnly, {"OK"}, QMessageBox::NoIcon, "OK", "OK", ui::vbOK},
        {"OK, Cancel",
         ui::vbOKCancel + ui::vbInformation,
         {"OK", "&Отмена"},
         QMessageBox::Information,
         "OK",
         "Отмена",
         ui::vbCancel},
        {"Abort, Retry, Ignore",
         ui::vbAbortRetryIgnore + ui::vbCritical + ui::vbDefaultButton2,
         {"Прервать", "Повторить", "Пропустить"},
         QMessageBox::Critical,
         "Повторить",
         "Пропустить",
         ui::vbIgnore},
        {"Yes, No, Cancel",
         ui::vbYesNoCancel + ui::vbQuestion + ui::vbDefaultButton3,
         {"&Да", "&Нет", "&Отмена"},
         QMessageBox::Question,
         "Отмена",
         "Нет",
         ui::vbNo},
        {"Retry, Cancel",
         ui::vbRetryCancel + ui::vbExclamation,
         {"Повторить", "&Отмена"},
         QMessageBox::Warning,
         "Повторить",
         "Повторить",
         ui::vbRetry},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QStringList shown;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString byDefault;
        ui::Script s{ui::dialog([&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            EXPECT_TRUE(box);
            if (!box) return int(QDialog::Rejected);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box, 20000));
            icon = box->icon();
            byDefault = box->defaultButton() ? box->defaultButton()->text().remove(u'&') : QString();
            QAbstractButton* wanted = nullptr;
            for (QAbstractButton* b : box->buttons()) {
                shown << b->text();
                if (QString(b->text()).remove(u'&') == QString::fromUtf8(c.click)) wanted = b;
            }
            EXPECT_TRUE(wanted);
            if (wanted) QTest::mouseClick(wanted, Qt::LeftButton);
            if (box->isVisible()) box->done(QDialog::Rejected);  // the test's own way out
            return 0;
        })};
        const int answer = ui::MsgBox(QStringLiteral("Не удалось записать файл."), c.style);
        shown.sort();
        QStringList captions = c.captions;
        captions.sort();
        EXPECT_EQ(shown, captions);
        EXPECT_EQ(icon, c.icon);
        EXPECT_EQ(byDefault, QString::fromUtf8(c.byDefault));
        EXPECT_EQ(answer, c.answer);
    }
}

// «Да», «Нет» and «Отмена» answer the first letter of their caption, typed alone or with Alt, in every box that shows
// them, as a desktop's boxes do; a letter of no button answers nothing.
TEST(MessageBoxButtons, YesNoAndCancelAnswerTheirFirstLetter) {
    const struct {
        const char* name;
        int style;
        QChar letter;
        Qt::KeyboardModifiers modifiers;
        int answer;
    } cases[] = {
        {"Д in Yes, No, Cancel", ui::vbYesNoCancel, u'д', Qt::NoModifier, ui::vbYes},
        {"Н in Yes, No, Cancel", ui::vbYesNoCancel, u'н', Qt::NoModifier, ui::vbNo},
        {"О in Yes, No, Cancel", ui::vbYesNoCancel + ui::vbDefaultButton1, u'о', Qt::NoModifier, ui::vbCancel},
        {"Alt+Н in Yes, No", ui::vbYesNo, u'н', Qt::AltModifier, ui::vbNo},
        {"Д in Yes, No", ui::vbYesNo + ui::vbDefaultButton2, u'д', Qt::NoModifier, ui::vbYes},
        {"О in OK, Cancel", ui::vbOKCancel, u'о', Qt::NoModifier, ui::vbCancel},
        {"О in Retry, Cancel", ui::vbRetryCancel, u'о', Qt::NoModifier, ui::vbCancel},
        {"a letter of no button, then Н", ui::vbYesNo, u'ж', Qt::NoModifier, ui::vbNo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bool closedByTheLetter = false;
        ui::Script s{ui::dialog([&](QDialog* d) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d, 20000));
            QWidget* focus = d->focusWidget() ? d->focusWidget() : d;
            QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(c.letter.toUpper().unicode()), QString(c.letter),
                                c.modifiers);
            if (c.letter == u'ж') {
                QCoreApplication::processEvents();
                EXPECT_TRUE(d->isVisible()) << "a letter of no button answered the box";
                QTest::sendKeyEvent(QTest::Click, focus, Qt::Key(QChar(u'Н').unicode()), QStringLiteral("н"),
                                    Qt::NoModifier);
            }
            closedByTheLetter = QTest::qWaitFor([d] { return !d->isVisible(); }, 20000);
            if (d->isVisible()) d->done(QDialog::Rejected);  // the test's own way out
            return 0;
        })};
        const int answer = ui::MsgBox(QStringLiteral("Сохранить изменения?"), c.style);
        EXPECT_TRUE(closedByTheLetter);
        EXPECT_EQ(answer, c.answer);
    }
}

namespace {
// A path of at least `length` characters whose folders have spaces in their names, as a user's documents often do:
// the box wraps it between its words, into as many lines as it takes.
QString pathOfFoldersWithSpaces(int length) {
    QString path = QStringLiteral("/home/Мария Иванова/Мои документы");
    for (int i = 1; path.size() < length; ++i) path += QStringLiteral("/Папка номер %1 с расписанием").arg(i);
    return path + QStringLiteral("/расписание колледжа.db");
}
}  // namespace

// A message too long for the screen, whether a path of many folders with spaces (many words, none of them wide) or a
// list of many lines, is cut in the middle: the box, its frame and its buttons stay on the screen, its text keeps the
// beginning and the end with "…" between, and the question keeps the whole text. A short message is shown as it is.
// The ctest entries test_platform_1024x768 and test_platform_1280x800 run it on those screens.
TEST(MessageBoxFits, ALongTextIsCutInTheMiddleAndTheBoxStaysOnEveryScreen) {
    const QString path = pathOfFoldersWithSpaces(3400);
    QStringList lines;
    for (int i = 1; i <= 120; ++i) lines << QStringLiteral("Группа %1: занятия не поставлены.").arg(100 + i);
    const struct {
        const char* name;
        QString text;
        QString head, tail;
        bool cut;
    } cases[] = {
        {"a long path of folders with spaces", QStringLiteral("Файл «%1» не найден.").arg(path),
         QStringLiteral("Файл «/home/Мария Иванова/Мои документы/Папка номер 1 с"),
         QStringLiteral("с расписанием/расписание колледжа.db» не найден."), true},
        {"many lines", QStringLiteral("Не составлено:\n") + lines.join(u'\n'),
         QStringLiteral("Не составлено:\nГруппа 101: занятия не поставлены.\n"),
         QStringLiteral("\nГруппа 220: занятия не поставлены."), true},
        {"a short message",
         QStringLiteral("Файл «/home/Мария Иванова/Мои документы/расписание.db» не найден."),
         {},
         {},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString shown;
        ui::Script s{ui::dialog([&](QDialog* d) {
            auto* box = qobject_cast<QMessageBox*>(d);
            EXPECT_TRUE(box);
            if (!box) return int(QDialog::Rejected);
            EXPECT_TRUE(QTest::qWaitForWindowExposed(box, 20000));
            QCoreApplication::processEvents();
            shown = box->text();
            const QRect screen = box->screen()->availableGeometry();
            const auto at = [](const QRect& r) {
                return QStringLiteral("%1×%2 at %3,%4")
                    .arg(r.width())
                    .arg(r.height())
                    .arg(r.x())
                    .arg(r.y())
                    .toStdString();
            };
            EXPECT_TRUE(screen.contains(box->frameGeometry()))
                << "the box " << at(box->frameGeometry()) << " on a screen " << at(screen);
            QPushButton* ok = box->defaultButton();
            EXPECT_TRUE(ok);
            if (!ok) return int(QDialog::Rejected);
            const QRect button(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            EXPECT_TRUE(screen.contains(button)) << "OK " << at(button) << " on a screen " << at(screen);
            QTest::mouseClick(ok, Qt::LeftButton);
            if (box->isVisible()) box->done(QDialog::Rejected);  // the test's own way out
            return 0;
        })};
        EXPECT_EQ(ui::MsgBox(c.text, ui::vbExclamation), ui::vbOK);
        EXPECT_EQ(s.messages(), QStringList{c.text}) << "the question keeps the whole text";
        if (!c.cut) {
            EXPECT_EQ(shown, c.text);
            continue;
        }
        EXPECT_LT(shown.size(), c.text.size());
        EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(c.head)) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(c.tail)) << shown.toStdString();
    }
}

// What a message box adds around its text, its frame and the window manager's title bar included, fits the room that
// the text's measure leaves for it: a box whose text was cut to the screen's lines is no taller than the screen. Run
// under a window manager (scripts/test-x.sh) the frame counts its title bar.
TEST(MessageBoxFits, TheRoomLeftAroundTheTextCoversWhatTheBoxAdds) {
    const QString text = QStringLiteral(
        "Расписание группы ТР-11 на неделю изменено другим пользователем, пока было открыто это окно. Сохранить "
        "ваши изменения поверх его изменений?");
    QSize added;
    ui::Script s{ui::dialog([&](QDialog* d) {
        auto* box = qobject_cast<QMessageBox*>(d);
        EXPECT_TRUE(box);
        if (!box) return int(QDialog::Rejected);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box, 20000));
        // Under a window manager the frame is known once the manager has framed the box.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return box->frameGeometry() != box->geometry(); }, 20000));
        }
        const auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
        EXPECT_TRUE(label);
        if (label) added = box->frameGeometry().size() - label->size();
        box->done(QDialog::Rejected);
        return int(QDialog::Rejected);
    })};
    ui::MsgBox(text, ui::vbYesNoCancel + ui::vbQuestion);
    ASSERT_TRUE(added.isValid()) << "the box was shown";
    EXPECT_LE(added.height(), ui::MessageBoxRoom().height()) << "down";
    EXPECT_LE(added.width(), ui::MessageBoxRoom().width()) << "across";
}

// A text cut to a screen's lines counts each line it takes, no more and no fewer: a paragraph of exactly as many lines
// as there is room for stays whole, one more line is cut, and a word wider than a line takes the lines it wraps into.
TEST(MessageBoxFits, ATextOfExactlyTheRoomStaysWholeAndOneLineMoreIsCut) {
    const QFont font = QApplication::font();
    const QFontMetrics fm(font);
    constexpr int kLines = 6;
    // The box's text is at most half the screen wide, less the room across: on a screen 1000 pixels wide,
    // `line` pixels.
    const int line = std::max(fm.averageCharWidth() * 20, 500 - ui::MessageBoxRoom().width());
    const QRect area(0, 0, 1000, ui::MessageBoxRoom().height() + kLines * fm.lineSpacing());
    // A word of at least `least` pixels across: two such words never share a line when `least` is over half a line.
    const auto word = [&](int least) {
        QString w;
        while (fm.horizontalAdvance(w) <= least) w += u'ш';
        return w;
    };
    const QString lineWord = word(line * 3 / 5);
    const QString twoLineWord = word(line * 3 / 2);
    ASSERT_LE(fm.horizontalAdvance(lineWord), line);
    ASSERT_LE(fm.horizontalAdvance(twoLineWord), line * 2);
    // A screen on which two half words and the blank between them fill a line to its last pixel.
    const QString halfWord = word(line * 2 / 5);
    const int full = 2 * fm.horizontalAdvance(halfWord) + fm.horizontalAdvance(u' ');
    const QRect fullArea(0, 0, 2 * (full + ui::MessageBoxRoom().width()), area.height());
    ASSERT_GE(full, fm.averageCharWidth() * 20);
    const auto words = [&](const QString& first, int more) {
        QStringList list{first};
        for (int i = 0; i < more; ++i) list << lineWord;
        return list.join(u' ');
    };
    const struct {
        const char* name;
        QString text;
        bool whole;
        QRect area = {};
    } cases[] = {
        {"a paragraph of exactly the room", words(lineWord, kLines - 1), true},
        {"a paragraph one line longer", words(lineWord, kLines), false},
        {"a wide word and lines up to the room", words(twoLineWord, kLines - 2), true},
        {"a wide word and one line more", words(twoLineWord, kLines - 1), false},
        {"paragraphs of exactly the room", QStringList(kLines, lineWord).join(u'\n'), true},
        {"paragraphs of one line more", QStringList(kLines + 1, lineWord).join(u'\n'), false},
        {"lines filled to the last pixel", QStringList(2 * kLines, halfWord).join(u' '), true, fullArea},
        {"lines filled to the last pixel, and one word more", QStringList(2 * kLines + 1, halfWord).join(u' '), false,
         fullArea},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString shown = ui::FitText(c.text, font, c.area.isNull() ? area : c.area);
        if (c.whole) {
            EXPECT_EQ(shown, c.text);
        } else {
            EXPECT_NE(shown, c.text);
            EXPECT_TRUE(shown.contains(u'…')) << shown.toStdString();
        }
    }
}

// The program's icon on a disabled button or menu item is drawn greyed, as every other icon is; a size between its
// pictures is the next larger picture scaled down to it; a size beyond the largest is the largest; a copy of the icon a
// window changes keeps drawing the program's picture.
TEST(ProgramIcon, GreyedWhenDisabledAndEverySizeAskedForDrawn) {
    const auto saturated = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 128 && c.hsvSaturation() > 60) ++n;
            }
        return n;
    };
    const QIcon icon = ui::ProgramIcon();
    const QImage normal = icon.pixmap(QSize(32, 32), QIcon::Normal).toImage();
    const QImage disabled = icon.pixmap(QSize(32, 32), QIcon::Disabled).toImage();
    ASSERT_FALSE(disabled.isNull());
    EXPECT_GT(saturated(normal), 50);
    EXPECT_EQ(saturated(disabled), 0);
    EXPECT_NE(normal.convertToFormat(QImage::Format_ARGB32), disabled.convertToFormat(QImage::Format_ARGB32));

    EXPECT_EQ(icon.actualSize(QSize(20, 20)), QSize(20, 20));
    const QImage between = icon.pixmap(QSize(20, 20)).toImage();
    EXPECT_EQ(between.size(), QSize(20, 20));
    EXPECT_GT(saturated(between), 20);
    const QPixmap beyond = icon.pixmap(QSize(512, 512));
    EXPECT_FALSE(beyond.isNull());
    EXPECT_LE(beyond.width(), 512);

    QIcon changed = icon;
    changed.addPixmap(QPixmap(8, 8));  // the copy gets an engine of its own
    EXPECT_EQ(changed.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32),
              normal.convertToFormat(QImage::Format_ARGB32));
}

// A window whose controls are placed by hand is grown so that no text is cut: a button with an icon as wide as its text
// and its icon, a field as wide as the text it holds (with its frame or without); a button without a text, a masked
// password and the field of a combo box set no bound of their own.
TEST(FitToTexts, EveryShownTextIsWholeAndWhatShowsNoTextKeepsItsSize) {
    QWidget window;
    window.resize(120, 200);
    const QString publish = QStringLiteral("Опубликовать расписание на сайте колледжа");
    auto* iconButton = new QPushButton(ui::ProgramIcon(), publish, &window);
    iconButton->setGeometry(4, 4, 60, 26);
    auto* bare = new QPushButton(&window);
    bare->setGeometry(4, 34, 20, 26);
    const QString path = QStringLiteral("/home/user/Документы/Расписание на весенний семестр 2026 года.xlsx");
    auto* framed = new QLineEdit(path, &window);
    framed->setGeometry(4, 64, 50, 22);
    auto* frameless = new QLineEdit(path, &window);
    frameless->setFrame(false);
    frameless->setGeometry(4, 90, 50, 22);
    auto* password = new QLineEdit(QStringLiteral("очень длинный пароль пользователя программы"), &window);
    password->setEchoMode(QLineEdit::Password);
    password->setGeometry(4, 116, 50, 22);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    combo->setGeometry(4, 142, 60, 22);
    combo->lineEdit()->setText(QStringLiteral("a"));
    ui::FitToTexts(&window);
    EXPECT_GE(iconButton->width(),
              iconButton->fontMetrics().horizontalAdvance(publish) + iconButton->iconSize().width());
    EXPECT_EQ(bare->width(), 20);
    EXPECT_GT(framed->width(), framed->fontMetrics().horizontalAdvance(path));
    EXPECT_GT(frameless->width(), frameless->fontMetrics().horizontalAdvance(path));
    EXPECT_EQ(password->width(), 50);
    EXPECT_GE(window.width(), framed->geometry().right());
}

// In a window arranged by a layout, a text the layout's field was given too little room for still shows whole: its
// designed maximum gives way.
TEST(FitToTexts, ALayoutsFieldOutgrowsItsDesignedMaximum) {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    const QString path = QStringLiteral("/home/user/Документы/Расписание на весенний семестр 2026 года.xlsx");
    auto* field = new QLineEdit(path);
    field->setMaximumWidth(40);
    layout->addWidget(field);
    ui::FitToTexts(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_GT(field->width(), field->fontMetrics().horizontalAdvance(path));
}

// A dialog comes up over the window the user works in, whoever made it (a dialog of a window behind, or of none, would
// come up beneath the front window), and goes back to its maker once it is closed.
TEST(DialogOwner, ADialogComesUpOverTheFrontWindowAndGoesBackToItsMaker) {
    QWidget behind;
    behind.setWindowTitle(QStringLiteral("Главное окно"));
    behind.resize(300, 200);
    behind.show();
    QWidget front;
    front.setWindowTitle(QStringLiteral("Окно в работе"));
    front.resize(200, 100);
    front.show();
    front.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
    const struct {
        const char* name;
        QWidget* maker;
    } cases[] = {{"made by the window behind", &behind}, {"made by no window", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog* dialog = new QDialog(c.maker);
        dialog->setWindowTitle(QStringLiteral("Параметры"));
        QWidget* owner = nullptr;
        ui::Script s{ui::dialog([&](QDialog* d) {
            owner = d->parentWidget();
            return int(QDialog::Accepted);
        })};
        EXPECT_EQ(ui::ShowModal(dialog), QDialog::Accepted);
        EXPECT_EQ(owner, &front);
        EXPECT_EQ(dialog->parentWidget(), c.maker);
        EXPECT_TRUE(dialog->isWindow());
        delete dialog;
    }
}

// A notice that comes while a dialog is up belongs to that dialog (a box of the main window would be locked out by it),
// under the title it was given; when the user closes the dialog before answering the notice, the notice stays, over to
// the main window, until it is answered.
TEST(NoticeOwner, ANoticeOfAnOpenDialogOutlivesTheDialog) {
    QWidget main;
    main.setWindowTitle(QStringLiteral("Главное окно"));
    main.resize(500, 400);
    ui::setMainWindow(&main);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    QDialog dialog(&main);
    dialog.setWindowTitle(QStringLiteral("Параметры"));
    dialog.resize(300, 200);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeModalWidget() == &dialog; }, 20000));
    QPointer<QDialog> notice;
    ui::Script s{ui::dialog([&](QDialog* box) {
        notice = box;
        return 0;
    })};
    ui::Notice(QStringLiteral("Файл не удалось открыть."), ui::vbExclamation, QStringLiteral("Открытие файла"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !notice.isNull() && notice->isVisible(); }, 20000));
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("Открытие файла"));
    EXPECT_EQ(s.asked().at(0).title, QStringLiteral("Открытие файла"));
    EXPECT_EQ(notice->parentWidget(), &dialog);
    dialog.activateWindow();
    QTest::keyClick(&dialog, Qt::Key_Escape);
    ASSERT_FALSE(dialog.isVisible());
    ASSERT_FALSE(notice.isNull()) << "the notice went with the dialog";
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->parentWidget(), &main);
    auto* ok = notice->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return notice.isNull() || !notice->isVisible(); }, 20000));
    ui::setMainWindow(nullptr);
}

// A notice stands beside the window the user works in, on whichever side of it the screen has room, never over it.
TEST(NoticePlace, ANoticeStandsBesideTheWindowTheUserWorksInWhereverThereIsRoom) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const int halfW = area.width() / 2, halfH = area.height() / 2;
    const struct {
        const char* name;
        QRect front;
    } cases[] = {
        {"the left half", QRect(area.left(), area.top(), halfW, area.height())},
        {"the right half", QRect(area.left() + halfW, area.top(), area.width() - halfW, area.height())},
        {"the upper half", QRect(area.left(), area.top(), area.width(), halfH)},
        {"the lower half", QRect(area.left(), area.top() + halfH, area.width(), area.height() - halfH)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget front;
        front.setWindowTitle(QStringLiteral("Окно в работе"));
        auto* field = new QLineEdit(&front);
        front.setGeometry(c.front);
        front.show();
        front.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&front));
        field->setFocus();
        QPointer<QDialog> notice;
        ui::Script s{ui::dialog([&](QDialog* box) {
            notice = box;
            return 0;
        })};
        ui::Notice(QStringLiteral("Не удается открыть Руководство пользователя."));
        // The notice is judged where it shows, in its frame, once the window manager has framed, placed and shown it
        // (exposed). The toolkit may never learn the frame of a window whose frame it asked for before the window
        // manager had framed it; the notice's frame is then taken as the front window's (the same title bar and
        // border, and a grip at the foot the notice has not).
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !notice.isNull() && notice->isVisible() && notice->windowHandle()->isExposed(); }, 20000));
        const QRect inFront = front.geometry(), framedFront = front.frameGeometry();
        const QMargins frontFrame(inFront.left() - framedFront.left(), inFront.top() - framedFront.top(),
                                  framedFront.right() - inFront.right(), framedFront.bottom() - inFront.bottom());
        const QRect shown = notice->frameGeometry() != notice->geometry() ? notice->frameGeometry()
                                                                          : notice->geometry() + frontFrame;
        EXPECT_FALSE(shown.intersects(framedFront))
            << shown.x() << "," << shown.y() << " " << shown.width() << "x" << shown.height();
        EXPECT_TRUE(area.contains(shown));
        delete notice.data();
    }
}
