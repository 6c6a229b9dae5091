// The record editor: change marks, numeric input rules, dependent fields, keys and closing.
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/reportlist.h"
#include "frmSD1.h"
#include "platform/compat/vb.h"
#include "platform/ui/ui.h"

// Handles what the user does in the editor's fields, from a single keystroke to closing the
// window. A change handler does nothing while EdLoading is set; otherwise it compares the control
// with the field's Tag and calls SetModified when they differ, which turns on EdModified and the
// star in the title. Keys and focus moves come in through eventFilter, which hands Enter and Esc
// to Form_KeyDown and the leaving of a one-line text to its number check. Cancel_Click and
// closeEvent both ask changedByUser() whether there is anything to save before they let the window
// go.
void frmSD1::SetModified() {
    touched_ = true;
    if (!(windowTitle() + u' ').contains(u'*') || !EdModified) {
        setWindowTitle(windowTitle() + QStringLiteral(" *"));
        EdModified = true;
    }
}

void frmSD1::Text_Change(int i) {
    if (EdLoading) return;
    QString text;
    if (Text1.contains(i))
        text = Text1[i]->text();
    else if (Text2.contains(i))
        text = Text2[i]->toPlainText();
    else if (Text4.contains(i))
        text = Text4[i]->text();
    // The mark only goes on: typing the loaded value back does not take it off again.
    if (text != Tag.value(i)) SetModified();
}

// Checks a one-line text when the focus leaves it, for fields under numeric rule 1 or 2 only.
// CheckNumber judges the text and returns the messages to show, the text the box is to hold and
// where the caret goes after a refusal.
void frmSD1::Text1_LostFocus(int i) {
    if (EdLoading || !Text1.contains(i) || inLostFocus_) return;
    const int rule = fields.FldNum.value(i);
    if (rule != 1 && rule != 2) return;
    QLineEdit* box = Text1[i];
    // The message boxes and the setFocus below move the focus themselves; the flag keeps such a
    // move from starting a second check inside this one.
    inLostFocus_ = true;
    const Sd1NumVerdict v = CheckNumber(box->text(), rule, fields.FldReq.value(i), EdKind == 3 && i == 5);
    for (const Sd1Message& m : v.messages) ui::MsgBox(m.text, m.style);
    if (rule == 1 && !v.refused && v.text.isEmpty() && box->text().isEmpty()) {
        // An empty phone becomes "0" and is cleared again: both are changes of the box.
        box->setText(QStringLiteral("0"));
    }
    if (box->text() != v.text) box->setText(v.text);
    if (v.refused) {
        // Taken after the box has its final text, since the remembered pair has to match what the
        // box now shows.
        refusedShown_ = {i, box->text()};
        box->setFocus(Qt::OtherFocusReason);
        // Must follow setFocus: gaining the focus selects the whole text in eventFilter, and
        // placing the caret drops that selection.
        if (v.caretAtStart) box->setCursorPosition(0);
        if (v.selectAll) box->selectAll();
    }
    inLostFocus_ = false;
}

void frmSD1::Cm1_Click(int i) {
    if (EdLoading || !Cm1.contains(i)) return;
    QComboBox* c = Cm1[i];
    // Tag holds a list position as text: with "2" loaded, choosing position 2 again marks nothing,
    // while position 3 does.
    if (int(vb::Val(Tag.value(i))) != c->currentIndex()) SetModified();
    if (EdKind != 0) return;
    if (i == 4 && c->currentIndex() >= 0) {
        // The classroom brings its classroom type.
        SkipOnError([&] {
            const QString key = QString::number(c->itemData(c->currentIndex()).toInt());
            const int type = int(vb::Val0(GetFieldValue(
                QStringLiteral("SELECT SPKAUD.* From SPKAUD WHERE (((SPKAUD.IDA)=") + key + QStringLiteral("));"),
                QStringLiteral("IDT"))));
            // Tag[5] is changed along with the box, so a type brought in by the classroom becomes
            // the value that later choices in field 5 are compared with.
            Tag[5] = QStringLiteral("-1");
            if (type <= 0) {
                Cm1[5]->setCurrentIndex(-1);
            } else {
                const int at = Cm1[5]->findData(type);
                // findData turns the type's ID into its position in the list, and Tag keeps the
                // position: type 7 found third gives "2".
                if (at >= 0) {
                    Cm1[5]->setCurrentIndex(at);
                    Tag[5] = QString::number(at);
                }
            }
        });
    }
    // Only position 0 of field 2 switches field 11 off; with nothing chosen the position is -1 and
    // field 11 stays on.
    if (i == 2) SkipOnError([&] { setEnabledRule(11, Cm1[2]->currentIndex() != 0); });
}

void frmSD1::Cm1_LostFocus(int i) {
    if (!Cm1.contains(i)) return;
    ComboAutoFind(Cm1[i]);
    if (EdKind == 0 && i == 2 && !EdLoading) SkipOnError([&] { setEnabledRule(11, Cm1[2]->currentIndex() != 0); });
}

void frmSD1::Ch1_Click(int i) {
    if (EdLoading || !Ch1.contains(i)) return;
    const int state = Ch1[i]->isChecked() ? 1 : 0;
    if (int(vb::Val(Tag.value(i))) != state) SetModified();
    // Runs for whichever box was clicked, as field 8 depends on box 7 alone and setting the same
    // state again changes nothing.
    if (EdKind == 0) SkipOnError([&] { setEnabledRule(8, Ch1[7]->isChecked()); });
    if (EdKind == 9 && i == 2) SkipOnError([&] { setEnabledRule(3, Ch1[2]->isChecked()); });
}

void frmSD1::DT1_Change(int i) {
    if (EdLoading || !DT1.contains(i)) return;
    // A touched time no longer counts as empty, even when it is set to the value it was loaded
    // with.
    emptyTimes_.remove(i);
    if (pickerTag(i) != Tag.value(i)) SetModified();
}

void frmSD1::NextField(int i) {
    // With five fields, Enter in field 3 goes to field 4, and Enter in field 4 goes to OK.
    if (i + 1 >= fields.n()) {
        Ok->setFocus(Qt::TabFocusReason);
        return;
    }
    // A field that cannot take the focus (switched off, or without a control) leaves it where it is.
    if (QWidget* w = FieldControl(i + 1); w && w->isEnabled()) w->setFocus(Qt::TabFocusReason);
}

void frmSD1::focusField(int i) {
    if (QWidget* w = FieldControl(i); w && w->isEnabled()) w->setFocus(Qt::OtherFocusReason);
}

bool frmSD1::Form_KeyDown(int keyCode, int shift) {
    constexpr int kEnter = 13, kEscape = 27;
    QWidget* focus = focusWidget();
    int field = -1;
    char kind = 0;
    // The focus may sit on an inner part of a control, so the search climbs the parents until it
    // meets a widget known to index_. If it finds none, as on a button, kind stays 0 and plain
    // Enter is passed on.
    for (QWidget* w = focus; w && w != this; w = w->parentWidget()) {
        auto it = index_.constFind(w);
        if (it == index_.constEnd()) continue;
        field = *it;
        if (Cm1.value(field) == w || (Cm1.contains(field) && w == Cm1[field]->lineEdit()))
            kind = 'c';
        else if (DT1.value(field) == w)
            kind = 'd';
        else if (Ch1.value(field) == w)
            kind = 'h';
        else if (Text1.value(field) == w)
            kind = 't';
        else if (Text2.value(field) == w)
            kind = 'm';
        else if (Text4.value(field) == w)
            kind = 'n';
        break;
    }
    if (keyCode == kEnter && shift == 0) {
        // The lesson-number box goes on too: a time typed after its Enter belongs to the time box, never to the
        // number. The lesson-time box keeps its Enter (a new line).
        if (kind == 'c' || kind == 'd' || kind == 'h' || kind == 't' || kind == 'n') {
            NextField(field);
            return true;
        }
        return false;
    }
    if (keyCode == kEnter && shift == 2) {
        // Ctrl+Enter saves without moving the focus, so the combo's leaving step is run by hand
        // first, for text typed but not yet settled.
        if (kind == 'c') Cm1_LostFocus(field);
        Ok_Click();
        return true;
    }
    if (keyCode == kEscape && shift == 0) {
        Cancel_Click();
        return true;
    }
    return false;
}

bool frmSD1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        int code = 0;
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) code = 13;
        if (k->key() == Qt::Key_Escape) code = 27;
        // Bits: 1 Shift, 2 Ctrl, 4 Alt, so Ctrl+Shift gives 3 and matches none of the shortcuts.
        // The keypad modifier is not counted, which lets the keypad's Enter act like the main one.
        int shift = 0;
        if (k->modifiers() & Qt::ShiftModifier) shift |= 1;
        if (k->modifiers() & Qt::ControlModifier) shift |= 2;
        if (k->modifiers() & Qt::AltModifier) shift |= 4;
        if (code && Form_KeyDown(code, shift)) return true;
    } else if (event->type() == QEvent::FocusIn) {
        // Entering a text box selects its whole text, so typing replaces it.
        const auto it = index_.constFind(watched);
        if (it != index_.constEnd()) {
            if (Text1.value(*it) == watched) Text1[*it]->selectAll();
            if (Text2.value(*it) == watched) Text2[*it]->selectAll();
        }
    } else if (event->type() == QEvent::FocusOut) {
        // A message box or a drop-down list taking the focus is not leaving the field.
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            const auto it = index_.constFind(watched);
            if (it != index_.constEnd()) {
                const int i = *it;
                if (Text1.value(i) == watched)
                    Text1_LostFocus(i);
                else if (Cm1.contains(i) && (watched == Cm1[i] || watched == Cm1[i]->lineEdit()) && EdKind == 0 &&
                         i == 2 && !EdLoading)
                    SkipOnError([&] { setEnabledRule(11, Cm1[2]->currentIndex() != 0); });
            }
        }
    }
    // Focus events are passed on after the work above; only a key that Form_KeyDown has used up
    // stops here.
    return QDialog::eventFilter(watched, event);
}

void frmSD1::keyPressEvent(QKeyEvent* event) {
    // Enter, Esc and Ctrl+Enter are the window's own keys (Form_KeyDown), never the dialog's default buttons.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Keys that Form_KeyDown let through can still arrive here, such as Shift+Enter in a
        // one-line text; accepting them ends their way.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// A new record counts as changed so that OK stores it as it stands; leaving it without having put anything in it (a
// paste refused for want of room is nothing put in) asks no question.
bool frmSD1::changedByUser() const { return EdModified && (touched_ || !newRecord_); }

void frmSD1::Cancel_Click() {
    if (!changedByUser()) {
        unloadWindow();
        return;
    }
    const int answer = ui::MsgBox(QStringLiteral("Сохранить изменения?"), ui::vbYesNoCancel + ui::vbExclamation);
    if (answer == ui::vbYes) {
        Ok_Click();
    } else if (answer == ui::vbNo) {
        // Cleared before unloading, so that a close event that follows finds nothing changed and
        // does not ask again. The third answer, Cancel, does nothing and leaves the editor open.
        EdModified = false;
        unloadWindow();
    }
}

// QDialog's own reject would hide the window without the question about unsaved changes.
void frmSD1::reject() { Cancel_Click(); }

void frmSD1::closeEvent(QCloseEvent* event) {
    if (unloaded_ || !changedByUser()) {
        unloaded_ = true;
        event->accept();
        QDialog::closeEvent(event);
        return;
    }
    const int answer = ui::MsgBox(QStringLiteral("Сохранить изменения?"), ui::vbYesNoCancel + ui::vbExclamation);
    if (answer == ui::vbYes) {
        Ok_Click();
        // EdModified still set after Ok_Click is taken to mean that the row was not stored, so the
        // window stays open with the input in it.
        if (EdModified) {
            event->ignore();
            return;
        }
    } else if (answer == ui::vbNo) {
        // QDialog::closeEvent calls reject() on a visible dialog, and that leads to Cancel_Click;
        // with the mark still set, the user would be asked a second time.
        EdModified = false;
    } else {
        event->ignore();
        return;
    }
    unloaded_ = true;
    event->accept();
    QDialog::closeEvent(event);
}

void frmSD1::Комманда2_Click() { ShowManual(); }
