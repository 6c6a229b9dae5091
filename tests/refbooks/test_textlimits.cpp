// Text fields take no more than their columns hold: typing stops at the column's length, a paste or a drop that would
// not fit is refused and told instead of cut, and every field of a text column, in the record editor of each reference
// book and in the settings dialog, has its column's length.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QWindow>

#include "data/lookups.h"
#include "data/schema.h"
#include "data/textlimit.h"
#include "refbooks/frmSD1.h"
#include "settings/frmOptions.h"
#include "window_fixture.h"

namespace {

// The length the program's schema gives a text column; 0 for any other column.
int schemaLength(const QString& table, const QString& column) {
    const schema::Table* t = schema::findTable(table);
    const schema::Column* c = t ? schema::findColumn(*t, column) : nullptr;
    return c && c->type == dao::dbText ? c->size : 0;
}

// The text boxes of a window, the inner boxes of its lists and number and date pickers left out.
QList<QWidget*> textBoxes(QWidget* window) {
    QList<QWidget*> out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QPlainTextEdit*>(w)) continue;
        if (qobject_cast<QComboBox*>(w->parentWidget()) || qobject_cast<QAbstractSpinBox*>(w->parentWidget())) continue;
        out << w;
    }
    return out;
}

QString textOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

// `n` characters of a department's name, the words repeated as far as needed.
QString nameOf(int n) {
    QString s;
    while (s.size() < n) s += QStringLiteral("Гуманитарных дисциплин ");
    return s.left(n);
}

// Types a text key by key, letters beyond the Latin ones included.
void type(QWidget* box, const QString& text) {
    for (QChar ch : text) QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

QString refusal(int size) {
    return QStringLiteral("Текст не вставлен: он не помещается в поле, где может быть не более ") +
           QString::number(size) + QStringLiteral(" знаков.");
}

class TextLimits : public Window {
protected:
    void SetUp() override {
        Window::SetUp();
        frmSPRAV::hooks().editor = {};
        frmSD1::rules() = {};
        SprCopy = false;
        SprFiltrID = 0;
    }
    void TearDown() override {
        frmSD1::rules() = {};
        QGuiApplication::clipboard()->clear();
        Window::TearDown();
    }
    std::unique_ptr<frmSD1> edit(int kind) {
        TipSpr = static_cast<qint16>(kind);
        SprID = 0;
        return std::make_unique<frmSD1>();
    }
};

// The ways a user pastes: the two paste keys and the field's own menu.
enum class Paste { CtrlV, ShiftInsert, Menu };

void paste(QWidget* box, Paste how) {
    switch (how) {
        case Paste::CtrlV: QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier); break;
        case Paste::ShiftInsert: QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier); break;
        case Paste::Menu: {
            // Through the window, as the system hands a click over: only that path turns a right click into the
            // request for a menu.
            QTest::mouseClick(box->window()->windowHandle(), Qt::RightButton, Qt::NoModifier,
                              box->mapTo(box->window(), QPoint(5, 5)));
            ASSERT_TRUE(QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* action = nullptr;
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QStringLiteral("В&ставить"))) action = a;
            ASSERT_NE(action, nullptr);
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            ASSERT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }));
            break;
        }
    }
}

// Typed into the name of a department, a classroom type, a lesson type's short name and a lesson time (a tall box),
// the characters stop at the column's length. A paste longer than the room left is refused with a message and the
// text stays as it was, by each way of pasting; a paste that fits goes in, over the selection when there is one.
TEST_F(TextLimits, TypingStopsAtTheColumnsLengthAndALongerPasteIsRefusedAndTold) {
    const struct {
        const char* name;
        int kind, field;
    } cases[] = {
        {"department", 7, 0},
        {"classroom type", 5, 0},
        {"lesson type's short name", 12, 1},
        {"lesson time", 10, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = edit(c.kind);
        ASSERT_FALSE(ed->unloaded());
        testutil::showActive(ed.get());
        QWidget* box = ed->FieldControl(c.field);
        ASSERT_NE(box, nullptr);
        const int size = schemaLength(ed->kindDef.table, ed->fields.FldColumn[c.field]);
        ASSERT_GT(size, 0);
        box->setFocus();
        type(box, nameOf(size + 2));
        EXPECT_EQ(textOf(box), nameOf(size));

        // Longer than the whole field: refused however it comes (the editor selects the whole text when the
        // keyboard comes back to the field from its menu).
        QGuiApplication::clipboard()->setText(QString(size + 1, u'ю'));
        for (Paste how : {Paste::CtrlV, Paste::ShiftInsert, Paste::Menu}) {
            SCOPED_TRACE(int(how));
            ui::Script s{ui::button(ui::vbOK)};
            paste(box, how);
            EXPECT_EQ(s.messages(), QStringList{refusal(size)});
            EXPECT_EQ(textOf(box), nameOf(size));
        }
        // Two characters taken away leave room for two: three are refused whole, two go in.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_End);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClick(box, Qt::Key_Backspace);
        QGuiApplication::clipboard()->setText(QStringLiteral("абв"));
        {
            ui::Script s{ui::button(ui::vbOK)};
            paste(box, Paste::CtrlV);
            EXPECT_EQ(s.messages(), QStringList{refusal(size)});
        }
        EXPECT_EQ(textOf(box), nameOf(size - 2));
        QGuiApplication::clipboard()->setText(QStringLiteral("аб"));
        paste(box, Paste::CtrlV);
        EXPECT_EQ(textOf(box), nameOf(size - 2) + QStringLiteral("аб"));
        // With the whole text selected a paste of the full length replaces it.
        QGuiApplication::clipboard()->setText(QString(size, u'ю'));
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        paste(box, Paste::CtrlV);
        EXPECT_EQ(textOf(box), QString(size, u'ю'));
        ed->EdModified = false;
        ed->close();
    }
}

// The institution's name in the settings dialog, a box that keeps its selection: typing stops at the column's length,
// and its menu's paste refuses what would not fit in the room left and puts in what fits.
TEST_F(TextLimits, TheSettingsDialogsMenuPasteTakesWhatFitsAndRefusesTheRest) {
    frmOptions dialog;
    testutil::showActive(&dialog);
    QTest::mouseClick(dialog.tbsOptions, Qt::LeftButton, Qt::NoModifier, dialog.tbsOptions->tabRect(3).center());
    QLineEdit* box = dialog.Text6;
    ASSERT_TRUE(box->isVisible() && box->isEnabled());
    const int size = schemaLength("RASP", "NAIM");
    box->setFocus();
    box->clear();
    type(box, nameOf(size + 2));
    EXPECT_EQ(box->text(), nameOf(size));
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClick(box, Qt::Key_Backspace);
    QGuiApplication::clipboard()->setText(QStringLiteral("абв"));
    {
        ui::Script s{ui::button(ui::vbOK)};
        paste(box, Paste::Menu);
        EXPECT_EQ(s.messages(), QStringList{refusal(size)});
    }
    EXPECT_EQ(box->text(), nameOf(size - 2));
    QGuiApplication::clipboard()->setText(QStringLiteral("аб"));
    paste(box, Paste::Menu);
    EXPECT_EQ(box->text(), nameOf(size - 2) + QStringLiteral("аб"));
}

// Text dropped on a field from another program: what would not fit in the room left is refused with the message and
// the field keeps its text; what fits goes in. The tall box takes drops on its viewport.
TEST_F(TextLimits, ADroppedTextLongerThanTheRoomLeftIsRefusedAndTold) {
    const struct {
        const char* name;
        int kind, field;
    } cases[] = {
        {"department", 7, 0},
        {"lesson time", 10, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ed = edit(c.kind);
        ASSERT_FALSE(ed->unloaded());
        testutil::showActive(ed.get());
        QWidget* box = ed->FieldControl(c.field);
        ASSERT_NE(box, nullptr);
        auto* plain = qobject_cast<QPlainTextEdit*>(box);
        QWidget* target = plain ? plain->viewport() : box;
        const int size = schemaLength(ed->kindDef.table, ed->fields.FldColumn[c.field]);
        ASSERT_GT(size, 0);
        box->setFocus();
        type(box, nameOf(size - 2));
        ASSERT_EQ(textOf(box), nameOf(size - 2));
        const auto drop = [&](const QString& text) {
            QMimeData data;
            data.setText(text);
            const QPointF at(5, 5);
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &enter);
            QDragMoveEvent move(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(target, &dropped);
        };
        {
            ui::Script s{ui::button(ui::vbOK)};
            drop(QStringLiteral("абв"));
            EXPECT_EQ(s.messages(), QStringList{refusal(size)});
        }
        EXPECT_EQ(textOf(box), nameOf(size - 2));
        {
            ui::Script s;
            drop(QStringLiteral("аб"));
            EXPECT_TRUE(s.messages().isEmpty()) << s.messages().join(u'|').toStdString();
        }
        EXPECT_EQ(textOf(box).size(), size);
        EXPECT_EQ(textOf(box).count(QStringLiteral("аб")), 1);
        ed->EdModified = false;
        ed->close();
    }
}

// Every text box of the record editor of every reference book is one of its fields, and the field of a text column
// takes that column's length; a password has no box.
TEST_F(TextLimits, EveryRecordEditorFieldOfATextColumnTakesTheColumnsLength) {
    // The editors of workload rows and of students open only over their books.
    group("А-1");
    settings::SaveSetting("User", "Tip", "0");
    settings::SaveSetting("User", "ListIndex", "0");
    auto workload = open(0);
    auto students = open(15);
    int walked = 0;
    for (int kind = 0; kind <= 17; ++kind) {
        if (BuildSd1Fields(kind).n() == 0) continue;
        SCOPED_TRACE(kind);
        auto ed = edit(kind);
        ASSERT_FALSE(ed->unloaded());
        const QString table = ed->kindDef.table;
        for (QWidget* box : textBoxes(ed.get())) {
            int field = -1;
            for (int i = 0; i < ed->fields.n(); ++i)
                if (ed->FieldControl(i) == box) field = i;
            ASSERT_GE(field, 0) << "a text box that is no field";
            const QString column = ed->fields.FldColumn[field];
            const int size = schemaLength(table, column);
            if (size == 0) continue;
            EXPECT_EQ(TextFieldColumn(box), table.toUpper() + u'.' + column.toUpper()) << column.toStdString();
            EXPECT_EQ(TextFieldLimit(box), size) << column.toStdString();
            ++walked;
        }
        ed->EdModified = false;
    }
    EXPECT_GT(walked, 30);
}

// Every text column of the settings row has its box in the settings dialog, which takes the column's length.
TEST_F(TextLimits, EverySettingsRowTextColumnHasABoxOfItsLength) {
    frmOptions dialog;
    QStringList tied;
    for (QWidget* box : textBoxes(&dialog)) {
        const QString column = TextFieldColumn(box);
        if (column.isEmpty()) continue;
        tied << column;
        EXPECT_EQ(TextFieldLimit(box), schemaLength(column.section(u'.', 0, 0), column.section(u'.', 1)))
            << column.toStdString();
    }
    QStringList wanted;
    for (const schema::Column& c : schema::findTable(QStringLiteral("RASP"))->columns)
        if (c.type == dao::dbText) wanted << QStringLiteral("RASP.") + QString::fromLatin1(c.name).toUpper();
    tied.sort();
    wanted.sort();
    EXPECT_EQ(tied, wanted);
}

}  // namespace
