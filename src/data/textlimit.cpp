// The length limits of text fields: the declared length of a database column, and the guard that refuses pasted,
// dropped or typed text that would not fit, with a message. The columns' lengths come from the open file or schema.cpp.
#include "data/textlimit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDropEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "data/globals.h"
#include "data/schema.h"
#include "data/utils.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"

namespace {

const char* const kLimitProperty = "textLimit";
const char* const kColumnProperty = "textColumn";
const char* const kGuardName = "textLimitGuard";

// Text arriving in a field other than by typing it: pasted by key or by the context menu, middle-clicked from the
// selection, dropped. What would not fit whole is refused and the user told; what fits goes in as the field takes it.
// A plain text box has no length of its own, so the typing that would pass the limit is refused here too.
class LengthGuard : public QObject {
public:
    LengthGuard(QWidget* field, int limit) : QObject(field), field_(field), limit_(limit) {
        setObjectName(QString::fromLatin1(kGuardName));
        line_ = qobject_cast<QLineEdit*>(field);
        plain_ = qobject_cast<QPlainTextEdit*>(field);
        field->installEventFilter(this);
        // A text box takes clicks, menus and drops on its viewport.
        if (plain_) plain_->viewport()->installEventFilter(this);
    }
    void setLimit(int limit) { limit_ = limit; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The field is asked nothing for any other event: a field being destroyed still sends some (losing the
        // focus) after its own part is gone.
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::ContextMenu && type != QEvent::MouseButtonRelease &&
            type != QEvent::Drop)
            return false;
        if (limit_ <= 0 || readOnly()) return false;
        switch (type) {
            case QEvent::KeyPress: {
                auto* key = static_cast<QKeyEvent*>(event);
                if (key->matches(QKeySequence::Paste)) return !fitsOrTell(clipboardText(QClipboard::Clipboard), true);
                if (plain_ && typesText(*key)) return length(true) + typedLength(*key) > limit_;
                return false;
            }
            case QEvent::ContextMenu: return showMenu(static_cast<QContextMenuEvent*>(event));
            case QEvent::MouseButtonRelease: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                if (mouse->button() != Qt::MiddleButton || !QGuiApplication::clipboard()->supportsSelection())
                    return false;
                // The selection goes in where the button is let go; what is selected in the field stays.
                return !fitsOrTell(clipboardText(QClipboard::Selection), false);
            }
            case QEvent::Drop: {
                auto* drop = static_cast<QDropEvent*>(event);
                // A move inside the field does not change its length.
                if (drop->source() == field_ && drop->dropAction() == Qt::MoveAction) return false;
                if (!drop->mimeData() || !drop->mimeData()->hasText()) return false;
                if (fitsOrTell(drop->mimeData()->text(), false)) return false;
                drop->ignore();
                return true;
            }
            default: return false;
        }
    }

private:
    bool readOnly() const { return (line_ && line_->isReadOnly()) || (plain_ && plain_->isReadOnly()); }

    static QString clipboardText(QClipboard::Mode mode) { return QGuiApplication::clipboard()->text(mode); }

    // The characters in the field, less the selection when the new text is to replace it.
    int length(bool lessSelection) const {
        if (line_) return int(line_->text().size() - (lessSelection ? line_->selectedText().size() : 0));
        if (plain_)
            return int(plain_->toPlainText().size() - (lessSelection ? plain_->textCursor().selectedText().size() : 0));
        return 0;
    }

    // A key that puts characters in the text box: printable text, or a line break.
    static bool typesText(const QKeyEvent& key) {
        if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
        if (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) return true;
        return !key.text().isEmpty() && key.text().at(0).isPrint();
    }
    static int typedLength(const QKeyEvent& key) {
        return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter ? 1 : int(key.text().size());
    }

    bool fitsOrTell(QString text, bool replacesSelection) const {
        // A line break pasted as a pair of characters takes one place in a text box.
        if (plain_) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (text.isEmpty() || length(replacesSelection) + text.size() <= limit_) return true;
        ui::MsgBox(TextTooLongMessage(limit_), ui::vbOKOnly + ui::vbExclamation);
        return false;
    }

    // The field's own menu, its paste command going through the same test as the paste key.
    bool showMenu(QContextMenuEvent* event) {
        if (field_->contextMenuPolicy() != Qt::DefaultContextMenu) return false;
        QMenu* menu = line_ ? line_->createStandardContextMenu() : plain_->createStandardContextMenu(event->pos());
        if (!menu) return false;
        if (QAction* paste = pasteAction(menu)) {
            auto* checked = new QAction(paste->icon(), paste->text(), menu);
            checked->setEnabled(paste->isEnabled());
            connect(checked, &QAction::triggered, this, [this] {
                if (!fitsOrTell(clipboardText(QClipboard::Clipboard), true)) return;
                if (line_) line_->paste();
                if (plain_) plain_->paste();
            });
            menu->insertAction(paste, checked);
            menu->removeAction(paste);
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(event->globalPos());
        return true;
    }

    // The menu's paste command, known by its caption as the toolkit gives it (the key may follow a tab).
    QAction* pasteAction(QMenu* menu) const {
        const QString caption = QCoreApplication::translate(line_ ? "QLineEdit" : "QWidgetTextControl", "&Paste");
        for (QAction* a : menu->actions())
            if (a->text().section(u'\t', 0, 0) == caption) return a;
        return nullptr;
    }

    QWidget* field_;
    QLineEdit* line_ = nullptr;
    QPlainTextEdit* plain_ = nullptr;
    int limit_;
};

void guard(QWidget* field, int limit) {
    field->setProperty(kLimitProperty, limit);
    auto* g = field->findChild<LengthGuard*>(QString::fromLatin1(kGuardName), Qt::FindDirectChildrenOnly);
    if (g)
        g->setLimit(limit);
    else if (limit > 0)
        new LengthGuard(field, limit);
}

}  // namespace

int TextColumnLength(const QString& table, const QString& column) {
    if (DB && DB->isOpen()) {
        try {
            if (!DB->TableDefs.contains(table)) return 0;
            const dao::TableDef def = DB->TableDefs[table];
            if (!def.Fields.contains(column)) return 0;
            const dao::Field& f = def.Fields[column];
            return f.Type == dao::dbText ? f.Size : 0;
        } catch (...) {
            // The program's own schema gives the same length to a file that opened; the failure is kept in the log.
            LogPassedError();
        }
    }
    const schema::Table* t = schema::findTable(table);
    const schema::Column* c = t ? schema::findColumn(*t, column) : nullptr;
    return c && c->type == dao::dbText ? c->size : 0;
}

void LimitText(QLineEdit* field, int limit) {
    field->setMaxLength(limit > 0 ? limit : 32767);
    guard(field, limit);
}

void LimitText(QPlainTextEdit* field, int limit) { guard(field, limit); }

bool LimitToColumn(QLineEdit* field, const QString& table, const QString& column) {
    const int length = TextColumnLength(table, column);
    if (length <= 0) return false;
    field->setProperty(kColumnProperty, table.toUpper() + u'.' + column.toUpper());
    LimitText(field, length);
    return true;
}

bool LimitToColumn(QPlainTextEdit* field, const QString& table, const QString& column) {
    const int length = TextColumnLength(table, column);
    if (length <= 0) return false;
    field->setProperty(kColumnProperty, table.toUpper() + u'.' + column.toUpper());
    LimitText(field, length);
    return true;
}

int TextFieldLimit(const QWidget* field) {
    if (const auto* line = qobject_cast<const QLineEdit*>(field))
        return line->maxLength() == 32767 ? 0 : line->maxLength();
    return field ? field->property(kLimitProperty).toInt() : 0;
}

QString TextFieldColumn(const QWidget* field) {
    return field ? field->property(kColumnProperty).toString() : QString();
}

QString TextTooLongMessage(int limit) {
    const int tail = limit % 100;
    const bool one = tail % 10 == 1 && tail != 11;
    return QStringLiteral("Текст не вставлен: он не помещается в поле, где может быть не более ") +
           QString::number(limit) + (one ? QStringLiteral(" знака.") : QStringLiteral(" знаков."));
}
