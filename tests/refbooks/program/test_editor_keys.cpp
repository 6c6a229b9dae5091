// The record editor driven by the keyboard in the running program: it opens with the keyboard in its first field,
// Enter presses the focused button (and moves on in the fields), Помощь leaves an untouched row unchanged in every
// reference book, and the lesson-number box of the lesson times is whole with Enter leaving it.
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

#include "testutil.h"
#include "data/globals.h"
#include "data/workingdate.h"
#include "platform/db/db.h"
#include "refbooks/frmSD1.h"
#include "refbooks/frmSPRAV.h"
#include "settings/frmOptions.h"
#include "wholeprogram.h"

using namespace progtest;

namespace {

// The record editor that a key opens on the book's first row, run by `drive` while it is up; what it asked.
QStringList driveEditor(Program& p, frmSPRAV* book, Qt::Key opener, const std::function<void(frmSD1*)>& drive) {
    QStringList asked;
    ui::setTestMode([&](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) {
            asked << q.text;
            return ui::button(ui::vbNo);
        }
        if (q.kind != ui::Kind::ShowModal) return ui::button(ui::vbCancel);
        return ui::dialog([&](QDialog* d) {
            auto* editor = qobject_cast<frmSD1*>(d);
            if (!editor) return int(QDialog::Rejected);
            d->setAttribute(Qt::WA_ShowModal, true);
            d->show();
            d->activateWindow();
            QApplication::setActiveWindow(d);
            QCoreApplication::processEvents();
            drive(editor);
            QCoreApplication::processEvents();
            const bool open = d->isVisible();
            // A closed modal window gives the keyboard back to the window under it before it goes.
            if (!open) activateMain(p.main);
            if (open) {
                asked << QStringLiteral("(still open)");
                editor->EdModified = false;
                d->close();
            }
            d->setAttribute(Qt::WA_ShowModal, false);
            return d->result();
        });
    });
    book->Спр->setFocus();
    QTest::keyClick(book->Спр, opener);
    QCoreApplication::processEvents();
    ui::setTestMode([&p](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
        if (q.kind == ui::Kind::ShowModal) return ui::button(ui::vbCancel);
        return ui::button(ui::vbCancel);
    });
    return asked;
}

frmSPRAV* openBook(Program& p, const QStringList& path) {
    if (!p.choose(path)) return nullptr;
    QCoreApplication::processEvents();
    auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr);
    if (book && book->Спр->topLevelItemCount() > 0) clickRow(book->Спр, 0);
    return book;
}

class RecordEditorKeys : public ProgramOnSample {};

}  // namespace

// Insert and F9 in a reference book open the record editor with the keyboard in its first field: typing fills
// it, and Tab goes through the fields in their order, then to OK.
TEST_F(RecordEditorKeys, TheRecordEditorOpensWithTheKeyboardInItsFirstField) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    ASSERT_TRUE(p.choose({QStringLiteral("Справочники"), QStringLiteral("Дисциплины")}));
    auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr);
    ASSERT_NE(book, nullptr);
    ASSERT_GT(book->Спр->topLevelItemCount(), 0);
    clickRow(book->Спр, 0);
    for (const Qt::Key key : {Qt::Key_Insert, Qt::Key_F9}) {
        SCOPED_TRACE(key == Qt::Key_Insert ? "Insert" : "F9");
        QStringList stops;
        QString typed;
        int opened = 0;
        ui::setTestMode([&](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) {
                p.messages << q.text;
                return ui::button(ui::vbNo);
            }
            if (q.kind != ui::Kind::ShowModal) return ui::button(ui::vbCancel);
            return ui::dialog([&](QDialog* d) {
                auto* editor = qobject_cast<frmSD1*>(d);
                if (!editor) return int(QDialog::Rejected);
                ++opened;
                d->show();
                d->activateWindow();
                QApplication::setActiveWindow(d);
                QCoreApplication::processEvents();
                const auto where = [editor]() -> QString {
                    QWidget* f = editor->focusWidget();
                    for (int i = 0; i < editor->fields.n(); ++i)
                        if (QWidget* c = editor->FieldControl(i); c && f && (c == f || c->isAncestorOf(f)))
                            return QStringLiteral("поле %1").arg(i);
                    if (auto* b = qobject_cast<QAbstractButton*>(f)) return plain(b->text());
                    return f ? QLatin1String(f->metaObject()->className()) : QStringLiteral("никуда");
                };
                stops << where();
                QTest::keyClick(editor->focusWidget() ? editor->focusWidget() : d, Qt::Key_A, Qt::ControlModifier);
                QTest::keyClicks(editor->focusWidget() ? editor->focusWidget() : d, QStringLiteral("Proba"));
                typed = editor->Text1.value(0) ? editor->Text1[0]->text() : QString();
                for (int i = 1; i <= editor->fields.n(); ++i) {
                    QTest::keyClick(editor->focusWidget() ? editor->focusWidget() : d, Qt::Key_Tab);
                    stops << where();
                }
                editor->close();
                return d->result();
            });
        });
        book->Спр->setFocus();
        QTest::keyClick(book->Спр, key);
        QCoreApplication::processEvents();
        ASSERT_EQ(opened, 1);
        EXPECT_EQ(stops, (QStringList{QStringLiteral("поле 0"), QStringLiteral("поле 1"), QStringLiteral("поле 2"),
                                      QStringLiteral("OK")}));
        EXPECT_EQ(typed, QStringLiteral("Proba"));
    }
}

// Every reference book opens with the keyboard in its list: Insert, pressed at once where the keyboard is, opens the
// record editor on a new row, without a Tab or a click first.
TEST_F(RecordEditorKeys, InsertAddsARowAsSoonAsABookOpens) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    QList<QStringList> books;
    std::function<void(QMenu*, const QStringList&)> walk = [&](QMenu* menu, const QStringList& path) {
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            if (a->menu())
                walk(a->menu(), path + QStringList{plain(a->text())});
            else
                books << path + QStringList{plain(a->text())};
        }
    };
    walk(p.main->subMenu(QStringLiteral("mnuSpravohnik")), {QStringLiteral("Справочники")});
    ASSERT_GE(books.size(), 10);
    for (const QStringList& path : books) {
        SCOPED_TRACE(path.join(QStringLiteral(" → ")).toStdString());
        ASSERT_TRUE(p.choose(path));
        QCoreApplication::processEvents();
        auto* book = qobject_cast<frmSPRAV*>(p.active() ? p.active()->widget() : nullptr);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), book->Спр)
            << "the keyboard is in "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing");
        int opened = 0;
        ui::setTestMode([&](const ui::Question& q) {
            if (q.kind == ui::Kind::ShowModal)
                return ui::dialog([&](QDialog* d) {
                    if (qobject_cast<frmSD1*>(d)) ++opened;
                    return int(QDialog::Rejected);
                });
            return ui::button(ui::buttonsOf(q.style) == ui::vbYesNoCancel ? ui::vbNo : ui::vbCancel);
        });
        QWidget* keyboard = QApplication::focusWidget();
        QTest::keyClick(keyboard ? keyboard : p.main, Qt::Key_Insert);
        QCoreApplication::processEvents();
        EXPECT_EQ(opened, 1) << "Insert opened no record editor";
        ui::setTestMode([&p](const ui::Question& q) {
            if (q.kind == ui::Kind::MsgBox) p.messages << q.text;
            return ui::button(ui::vbCancel);
        });
        p.active()->close();
        QCoreApplication::processEvents();
    }
}

// Enter on a focused button presses it: OK and Отмена of the record editor and of Параметры; in the record
// editor's fields Enter still moves to the next field.
TEST_F(RecordEditorKeys, EnterPressesTheFocusedButton) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmSPRAV* book = openBook(p, {QStringLiteral("Справочники"), QStringLiteral("Дисциплины")});
    ASSERT_NE(book, nullptr);
    for (const char* button : {"OK", "Отмена"}) {
        SCOPED_TRACE(button);
        QString fieldAfterEnter;
        const QStringList asked = driveEditor(p, book, Qt::Key_Return, [&](frmSD1* editor) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            fieldAfterEnter = QApplication::focusWidget() == editor->FieldControl(1) ? "1" : "elsewhere";
            for (int i = 0; i < 8 && plain(qobject_cast<QPushButton*>(QApplication::focusWidget())
                                               ? qobject_cast<QPushButton*>(QApplication::focusWidget())->text()
                                               : QString()) != QString::fromUtf8(button);
                 ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(plain(qobject_cast<QPushButton*>(QApplication::focusWidget())->text()),
                      QString::fromUtf8(button));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        });
        EXPECT_EQ(fieldAfterEnter, QStringLiteral("1")) << "Enter in the first field did not move to the second";
        EXPECT_EQ(asked, QStringList());
    }

    // Параметры: Enter on its focused Отмена closes it.
    bool closed = false;
    ui::setTestMode([&](const ui::Question& q) {
        if (q.kind != ui::Kind::ShowModal) return ui::button(ui::vbNo);
        return ui::dialog([&](QDialog* d) {
            auto* options = dynamic_cast<frmOptions*>(d);
            if (!options) return int(QDialog::Rejected);
            d->show();
            d->activateWindow();
            // The keyboard is the dialog's once the window manager has activated it.
            EXPECT_TRUE(testutil::becomesActive(d));
            options->cmdCancel->setFocus(Qt::TabFocusReason);
            QTest::keyClick(options->cmdCancel, Qt::Key_Return);
            QCoreApplication::processEvents();
            closed = !d->isVisible();
            if (!closed) d->hide();
            return d->result();
        });
    });
    ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Параметры...")}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(closed) << "Enter on Отмена left Параметры open";
}

// «Помощь» in a record editor whose row the user did not touch changes nothing: no «*» in its title, and Esc
// closes it without asking to save. In every reference book of the menu.
TEST_F(RecordEditorKeys, HelpLeavesAnUntouchedRecordEditorUnchanged) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    QList<QStringList> books;
    std::function<void(QMenu*, QStringList)> walk = [&](QMenu* m, QStringList path) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || !a->isVisible()) continue;
            if (a->menu())
                walk(a->menu(), path + QStringList{plain(a->text())});
            else
                books << path + QStringList{plain(a->text())};
        }
    };
    walk(p.main->subMenu(QStringLiteral("mnuSpravohnik")), {QStringLiteral("Справочники")});
    ASSERT_GT(books.size(), 10);
    int tried = 0;
    for (const QStringList& path : books) {
        SCOPED_TRACE(path.join(QStringLiteral(" → ")).toStdString());
        frmSPRAV* book = openBook(p, path);
        if (!book || book->Спр->topLevelItemCount() == 0) continue;
        // An existing row (Enter) and a new one (Insert, which is new and asks on Esc whatever is typed).
        for (const Qt::Key opener : {Qt::Key_Return, Qt::Key_Insert}) {
            QString before, after;
            bool modified = true;
            const QStringList asked = driveEditor(p, book, opener, [&](frmSD1* editor) {
                if (editor->EdReadOnly) return;
                before = editor->windowTitle();
                QTest::mouseClick(editor->Комманда2, Qt::LeftButton);
                QCoreApplication::processEvents();
                after = editor->windowTitle();
                modified = editor->EdModified;
                editor->activateWindow();
                QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : editor, Qt::Key_Escape);
            });
            EXPECT_EQ(after, before) << (opener == Qt::Key_Return ? "Enter" : "Insert");
            if (opener != Qt::Key_Return) continue;
            EXPECT_FALSE(modified);
            EXPECT_EQ(asked, QStringList());
        }
        ++tried;
        p.active()->close();
        QCoreApplication::processEvents();
    }
    EXPECT_GT(tried, 8);
}

// The lesson-number box of a lesson-times row is drawn whole, its arrows inside it; Enter there goes on to the
// time, so a time typed next lands in the time box and the number stays.
TEST_F(RecordEditorKeys, TheLessonNumberBoxIsWholeAndEnterLeavesIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmSPRAV* book = openBook(p, {QStringLiteral("Справочники"), QStringLiteral("Время занятий")});
    ASSERT_NE(book, nullptr);
    QString number, time, numberWas;
    QRect box, arrows;
    driveEditor(p, book, Qt::Key_Return, [&](frmSD1* editor) {
        ASSERT_TRUE(editor->Text4.contains(1));
        QLineEdit* n = editor->Text4[1];
        box = QRect(n->mapToGlobal(QPoint(0, 0)), n->size());
        arrows = QRect(editor->UpDn1[1]->mapToGlobal(QPoint(0, 0)), editor->UpDn1[1]->size());
        numberWas = n->text();
        QTest::mouseClick(n, Qt::LeftButton, Qt::NoModifier, QPoint(4, n->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("8.30"));
        number = n->text();
        time = editor->Text2.contains(2) ? editor->Text2[2]->toPlainText() : QString();
        editor->EdModified = false;
    });
    EXPECT_TRUE(box.contains(arrows)) << "the arrows at " << arrows.x() << "," << arrows.y() << " " << arrows.width()
                                      << "×" << arrows.height() << " lie outside the box at " << box.x() << ","
                                      << box.y() << " " << box.width() << "×" << box.height();
    EXPECT_EQ(number, numberWas);
    EXPECT_TRUE(time.contains(QStringLiteral("8.30"))) << time.toStdString();
}

// An empty date in the record editor proposes the working date as it stands now, not as it stood at the start: the
// working date moved in Параметры (typed into its field, OK), a project without its first date shows the new one.
TEST_F(RecordEditorKeys, AnEmptyDateIsTheWorkingDateAsItStandsNow) {
    // A file of the test's own: OK in Параметры writes the settings row.
    const StartOn own(dir_->file(QStringLiteral("рабочая дата.db")));
    ASSERT_TRUE(own.ready());
    Program p;
    ASSERT_NE(p.main, nullptr);
    const QDate before = WorkingDate();
    const QDate moved = before.addDays(15);
    ui::setTestMode([&](const ui::Question& q) {
        if (q.kind == ui::Kind::MsgBox) return ui::button(ui::vbYes);
        if (q.kind != ui::Kind::ShowModal) return ui::button(ui::vbCancel);
        return ui::dialog([&](QDialog* d) {
            auto* o = dynamic_cast<frmOptions*>(d);
            if (!o) return int(QDialog::Rejected);
            d->setAttribute(Qt::WA_ShowModal, true);
            d->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(d));
            QTest::mouseClick(o->DT0, Qt::LeftButton, {}, QPoint(4, o->DT0->height() / 2));
            QTest::keyClick(o->DT0, Qt::Key_Home);
            QTest::keyClicks(o->DT0, moved.toString(QStringLiteral("dd.MM.yyyy")));
            QTest::keyClick(o->DT0, Qt::Key_Tab);
            EXPECT_EQ(o->DT0->date(), moved);
            QTest::mouseClick(o->cmdOK, Qt::LeftButton);
            EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, 10000));
            d->setAttribute(Qt::WA_ShowModal, false);
            return d->result();
        });
    });
    ASSERT_TRUE(p.choose({QStringLiteral("Сервис"), QStringLiteral("Параметры...")}));
    ASSERT_EQ(WorkingDate(), moved);
    DB->Execute(QStringLiteral("UPDATE SPRASP SET DAT1 = Null;"));
    frmSPRAV* book = openBook(p, {QStringLiteral("Справочники"), QStringLiteral("Проекты расписаний")});
    ASSERT_NE(book, nullptr);
    QDate proposed;
    driveEditor(p, book, Qt::Key_F9, [&](frmSD1* editor) {
        ASSERT_TRUE(editor->DT1.contains(0));
        proposed = editor->DT1[0]->date();
        editor->EdModified = false;
        QTest::keyClick(editor, Qt::Key_Escape);
    });
    EXPECT_EQ(proposed, moved) << "the start's working date was " << before.toString().toStdString();
}

// A list is found by what the user reads in it: the group editor's «Специальность», whose items read the code and
// then the name ("080110  Бухгалтерский учет"), takes the first letters of the name typed over its text, the rest of
// the item selected for typing on; Tab keeps the specialty chosen, and OK saves the group without a refusal.
TEST_F(RecordEditorKeys, AListItemIsFoundByAnyWordTheUserReadsInIt) {
    Program p;
    ASSERT_NE(p.main, nullptr);
    frmSPRAV* book = openBook(
        p, {QStringLiteral("Справочники"), QStringLiteral("Учебные группы"), QStringLiteral("Учебные группы")});
    ASSERT_NE(book, nullptr);
    QString own, shown, selected, left;
    int result = -1;
    const QStringList asked = driveEditor(p, book, Qt::Key_Return, [&](frmSD1* editor) {
        auto* specialty = qobject_cast<QComboBox*>(editor->FieldControl(0));
        ASSERT_NE(specialty, nullptr);
        own = specialty->currentText();
        // The first three letters of the specialty's name, typed over the whole text.
        const QString name = own.section(QStringLiteral("  "), 1);
        ASSERT_GE(name.size(), 3) << own.toStdString();
        QTest::mouseClick(specialty->lineEdit(), Qt::LeftButton);
        QTest::keyClick(specialty->lineEdit(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar letter : name.left(3))
            QTest::sendKeyEvent(QTest::Click, specialty->lineEdit(), Qt::Key_unknown, QString(letter), Qt::NoModifier);
        shown = specialty->currentText();
        selected = specialty->lineEdit()->selectedText();
        QTest::keyClick(specialty->lineEdit(), Qt::Key_Tab);
        left = specialty->currentText();
        QTest::mouseClick(editor->Ok, Qt::LeftButton);
        result = editor->result();
    });
    EXPECT_EQ(shown, own);
    EXPECT_EQ(selected, own.section(QStringLiteral("  "), 1).mid(3));
    EXPECT_EQ(left, own);
    EXPECT_EQ(asked, QStringList()) << "the save refused";
    EXPECT_EQ(result, int(QDialog::Accepted));
}
