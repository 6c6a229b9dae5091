// The length of a text column, with and without an open file, the refusal's wording, and the guard of a text box.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "data/globals.h"
#include "data/textlimit.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "popupmenu.h"
#include "testutil.h"

namespace {

// A file whose month names are wider than the program's own table gives them.
class OpenWideMonths {
public:
    OpenWideMonths() {
        DB = std::make_unique<dao::Database>();
        DB->Create(dir_.filePath(QStringLiteral("t.db")));
        DB->Execute(QStringLiteral("CREATE TABLE [MONTH] (MN BYTE, NAIM TEXT(40))"));
    }
    ~OpenWideMonths() { DB.reset(); }

private:
    QTemporaryDir dir_;
};

}  // namespace

// The open file's own column decides; with no file open the program's schema gives the length, and a column that is
// not text or not there has none.
TEST(TextColumnLength, TheOpenFileDecidesAndTheSchemaStandsInWithoutOne) {
    const struct {
        const char* table;
        const char* column;
        int open;    // with the file open
        int closed;  // with none
    } cases[] = {
        {"MONTH", "NAIM", 40, 15},
        {"month", "naim", 40, 15},
        {"MONTH", "MN", 0, 0},
        {"MONTH", "NOSUCH", 0, 0},
        {"SPKAF", "NAIM", 0, 50},  // a table the file lacks has no length in it
        {"NOSUCH", "NAIM", 0, 0},
    };
    {
        OpenWideMonths file;
        for (const auto& c : cases)
            EXPECT_EQ(TextColumnLength(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.open)
                << c.table << '.' << c.column;
    }
    // A file that is closed gives no lengths: the schema's stand in, as with no file, and nothing failed on the way.
    {
        testutil::TempAppDir app;
        OpenWideMonths file;
        DB->Close();
        for (const auto& c : cases)
            EXPECT_EQ(TextColumnLength(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.closed)
                << "closed: " << c.table << '.' << c.column;
        EXPECT_FALSE(QFile::exists(app.file(QStringLiteral("logger"))));
    }
    ASSERT_FALSE(DB);
    for (const auto& c : cases)
        EXPECT_EQ(TextColumnLength(QString::fromLatin1(c.table), QString::fromLatin1(c.column)), c.closed)
            << c.table << '.' << c.column;
}

TEST(TextLimitMessage, TheCountAgreesWithItsNumber) {
    const struct {
        int limit;
        const char* tail;
    } cases[] = {{1, "1 знака."},     {21, "21 знака."},   {101, "101 знака."}, {11, "11 знаков."},
                 {111, "111 знаков."}, {5, "5 знаков."},   {50, "50 знаков."},  {255, "255 знаков."}};
    for (const auto& c : cases)
        EXPECT_EQ(TextTooLongMessage(c.limit),
                  QStringLiteral("Текст не вставлен: он не помещается в поле, где может быть не более ") +
                      QString::fromUtf8(c.tail));
}

// A full text box takes a key typed over its selection (the selection goes), refuses one typed with nothing selected,
// and a line break counts as one character.
TEST(TextLimitGuard, AFullTextBoxTakesTypingOverItsSelectionOnly) {
    QPlainTextEdit box;
    LimitText(&box, 5);
    EXPECT_EQ(TextFieldLimit(&box), 5);
    testutil::showActive(&box);
    box.setFocus();
    box.setPlainText(QStringLiteral("abcde"));
    box.moveCursor(QTextCursor::End);
    QTest::keyClick(&box, Qt::Key_F);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("abcde"));
    QTest::keyClick(&box, Qt::Key_Left);
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(&box, Qt::Key_X);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("abxe"));
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("abx\ne"));
    QTest::keyClick(&box, Qt::Key_Y);
    EXPECT_EQ(box.toPlainText(), QStringLiteral("abx\ne"));
}

// A limit taken away (0) frees the box: any length is typed and pasted without a word.
TEST(TextLimitGuard, ALimitTakenAwayLetsALongPasteIn) {
    QLineEdit box;
    LimitText(&box, 3);
    EXPECT_EQ(TextFieldLimit(&box), 3);
    LimitText(&box, 0);
    EXPECT_EQ(TextFieldLimit(&box), 0);
    testutil::showActive(&box);
    box.setFocus();
    const QString longText(400, u'ж');
    QGuiApplication::clipboard()->setText(longText);
    ui::Script s;
    QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_TRUE(s.asked().empty());
    EXPECT_EQ(box.text(), longText);
    EXPECT_EQ(TextFieldColumn(&box), QString());
    EXPECT_EQ(TextFieldColumn(nullptr), QString());
}

// The paste command of a field's own menu goes through the same test as the paste key: a text that would not fit is
// refused with the message and the field keeps what it had; one that fits goes in.
TEST(TextLimitGuard, TheMenusPasteIsRefusedWhatWouldNotFit) {
    QLineEdit line;
    QPlainTextEdit box;
    const struct {
        const char* name;
        QWidget* field;
        QWidget* clicked;  // where the right button is pressed
        QString clipboard;
        QString after;
        bool told;
    } cases[] = {
        {"a line, too long", &line, &line, QStringLiteral("абвгд"), QStringLiteral("аб"), true},
        {"a line, fitting", &line, &line, QStringLiteral("вгд"), QStringLiteral("абвгд"), false},
        {"a text box, too long", &box, box.viewport(), QStringLiteral("где\nжз"), QStringLiteral("аб"), true},
        {"a text box, fitting with a line break", &box, box.viewport(), QStringLiteral("в\nг"),
         QStringLiteral("абв\nг"), false},
    };
    LimitText(&line, 5);
    LimitText(&box, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line.setText(QStringLiteral("аб"));
        box.setPlainText(QStringLiteral("аб"));
        box.moveCursor(QTextCursor::End);
        testutil::showActive(c.field);
        c.field->setFocus();
        QGuiApplication::clipboard()->setText(c.clipboard);
        ui::Script s{ui::button(ui::vbOK)};
        bool chosen = false;
        // The menu is closed by the choice of its paste command.
        testutil::WhenMenuUp look([&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->isSeparator() || a->text().isEmpty()) continue;
                if (a->text().section(u'\t', 0, 0) != QCoreApplication::translate(
                                                            c.field == &line ? "QLineEdit" : "QWidgetTextControl",
                                                            "&Paste"))
                    continue;
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                chosen = true;
            }
        });
        // A right click: the button, then the menu request the window system makes of it (the test's clicks reach
        // the widget without passing the window system).
        const QPoint at(c.clicked->width() - 4, c.clicked->height() / 2);
        QTest::mousePress(c.clicked, Qt::RightButton, {}, at);
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, c.clicked->mapToGlobal(at));
        QApplication::sendEvent(c.clicked, &request);
        QTest::mouseRelease(c.clicked, Qt::RightButton, {}, at);
        ASSERT_TRUE(QTest::qWaitFor([&] { return chosen; }, 5000));
        const QString text = c.field == &line ? line.text() : box.toPlainText();
        EXPECT_EQ(text, c.after);
        EXPECT_EQ(s.messages(), c.told ? QStringList{TextTooLongMessage(5)} : QStringList());
        c.field->hide();
    }
}

// Keys a limited text box meets that put no text past its limit: the keypad's Enter in a full box is refused as the
// main Enter is; a paste of nothing into a box holding more than its limit (a value another program wrote) says
// nothing; a read-only box is left to refuse a paste itself, without a word about its length.
TEST(TextLimitGuard, KeysThatAddNothingOrMeetAReadOnlyBoxSayNothing) {
    const struct {
        const char* name;
        QString text;
        bool readOnly;
        QString clipboard;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"the keypad's Enter in a full box", QStringLiteral("абвгд"), false, QStringLiteral("x"), Qt::Key_Enter,
         Qt::KeypadModifier},
        {"a paste of nothing into an overfull box", QStringLiteral("абвгдеж"), false, QString(), Qt::Key_V,
         Qt::ControlModifier},
        {"a long paste into a read-only box", QStringLiteral("аб"), true, QString(40, u'ж'), Qt::Key_V,
         Qt::ControlModifier},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPlainTextEdit box;
        LimitText(&box, 5);
        box.setPlainText(c.text);
        box.setReadOnly(c.readOnly);
        testutil::showActive(&box);
        box.setFocus();
        box.moveCursor(QTextCursor::End);
        QGuiApplication::clipboard()->setText(c.clipboard);
        ui::Script s;
        QTest::keyClick(&box, c.key, c.modifiers);
        EXPECT_EQ(box.toPlainText(), c.text);
        EXPECT_TRUE(s.asked().empty()) << s.messages().join(u'\n').toStdString();
    }
}

// A field to which its window gives a menu of its own keeps that menu: the guard shows no menu of its own over it.
TEST(TextLimitGuard, AFieldWithAMenuOfItsOwnKeepsIt) {
    QLineEdit line;
    LimitText(&line, 5);
    line.setContextMenuPolicy(Qt::CustomContextMenu);
    int asked = 0;
    QObject::connect(&line, &QWidget::customContextMenuRequested, [&] { ++asked; });
    testutil::showActive(&line);
    const QPoint at(line.width() / 2, line.height() / 2);
    QTest::mousePress(&line, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, line.mapToGlobal(at));
    QApplication::sendEvent(&line, &request);
    QTest::mouseRelease(&line, Qt::RightButton, {}, at);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

// Text dropped on a limited field goes through the same test as a paste: what would not fit is refused with the
// message and the field keeps what it had; what fits goes in where it is dropped; a drop that carries no text (a
// picture, say) is the field's own business and says nothing.
TEST(TextLimitGuard, ADroppedTextIsRefusedWhatWouldNotFit) {
    QLineEdit line;
    QPlainTextEdit box;
    const auto text = [](const QString& s) {
        auto* data = new QMimeData;
        data->setText(s);
        return data;
    };
    const auto picture = [] {
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), QByteArray("\x89PNG", 4));
        return data;
    };
    const struct {
        const char* name;
        QWidget* field;
        QWidget* target;  // where the drop lands
        std::function<QMimeData*()> data;
        QString after;
        bool told;
    } cases[] = {
        {"a line, too long", &line, &line, [&] { return text(QStringLiteral("вгде")); }, QStringLiteral("аб"), true},
        {"a line, fitting", &line, &line, [&] { return text(QStringLiteral("вгд")); }, QStringLiteral("абвгд"), false},
        {"a line, a picture", &line, &line, picture, QStringLiteral("аб"), false},
        {"a text box, too long", &box, box.viewport(), [&] { return text(QStringLiteral("в\nгде")); },
         QStringLiteral("аб"), true},
        {"a text box, fitting", &box, box.viewport(), [&] { return text(QStringLiteral("в\nг")); },
         QStringLiteral("абв\nг"), false},
    };
    LimitText(&line, 5);
    LimitText(&box, 5);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        line.setText(QStringLiteral("аб"));
        box.setPlainText(QStringLiteral("аб"));
        testutil::showActive(c.field);
        // The end of the text, where the drop lands.
        box.moveCursor(QTextCursor::End);
        const QPoint at = c.field == &line ? QPoint(line.width() - 4, line.height() / 2)
                                           : box.cursorRect().center() + QPoint(20, 0);
        const std::unique_ptr<QMimeData> data(c.data());
        ui::Script s{ui::button(ui::vbOK)};
        QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c.target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c.target, &move);
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(c.target, &drop);
        EXPECT_EQ(c.field == &line ? line.text() : box.toPlainText(), c.after);
        EXPECT_EQ(s.messages(), c.told ? QStringList{TextTooLongMessage(5)} : QStringList());
        c.field->hide();
    }
}
