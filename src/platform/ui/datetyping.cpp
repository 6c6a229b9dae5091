#include "datetyping.h"

#include <QApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QValidator>

namespace ui {

namespace {

constexpr int kLongest = 10;  // "dd.MM.yyyy"

bool isSeparator(QChar c) { return c == u'.' || c == u',' || c == u'/' || c == u'-' || c == u' '; }

// A field of days, months and years only: a time field keeps the toolkit's section editing.
bool isDateField(const QDateTimeEdit* edit) {
    constexpr auto dateSections = QDateTimeEdit::DaySection | QDateTimeEdit::MonthSection | QDateTimeEdit::YearSection;
    const auto sections = edit->displayedSections();
    return (sections & dateSections) == dateSections && !(sections & ~dateSections);
}

QLineEdit* editorOf(QDateTimeEdit* edit) { return edit->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly); }

QDateTimeEdit* dateFieldOf(QObject* o) {
    auto* edit = qobject_cast<QDateTimeEdit*>(o);
    if (!edit && qobject_cast<QLineEdit*>(o)) edit = qobject_cast<QDateTimeEdit*>(o->parent());
    return edit && isDateField(edit) ? edit : nullptr;
}

class DateTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::FocusOut && type != QEvent::Hide) return false;
        QDateTimeEdit* edit = dateFieldOf(watched);
        if (!edit) return false;
        if (type != QEvent::KeyPress) {
            if (edit == typing_) finish(true);
            return false;
        }
        return key(edit, static_cast<QKeyEvent*>(event));
    }

private:
    bool key(QDateTimeEdit* edit, QKeyEvent* e) {
        const QString text = e->text();
        const QChar c = text.size() == 1 ? text[0] : QChar();
        const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (edit != typing_) {
            if (typing_) finish(true);
            // A digit typed over the whole text, over more than one section or over the day starts a typed date;
            // a digit in the month or the year alone is the toolkit's own editing of that section.
            if (!plain || !c.isDigit() || edit->isReadOnly() || !startsADate(edit)) return false;
            typing_ = edit;
            typed_.clear();
            // The field's validator would complete or correct every partial date as it is typed.
            if (QLineEdit* line = editorOf(edit)) {
                validator_ = line->validator();
                line->setValidator(nullptr);
            }
        }
        if (plain && (c.isDigit() || isSeparator(c))) {
            if (typed_.size() < kLongest) typed_ += c;
            show();
            return true;
        }
        switch (e->key()) {
            case Qt::Key_Backspace:
                typed_.chop(1);
                show();
                return true;
            case Qt::Key_Escape: finish(false); return true;
            default:
                // Tab, Enter and every other key take the typed date first and then do their own work. A date typed
                // whole is left with Tab as a text field is, not walked through section by section.
                finish(true);
                if (e->key() == Qt::Key_Tab) edit->setCurrentSection(edit->sectionAt(edit->sectionCount() - 1));
                if (e->key() == Qt::Key_Backtab) edit->setCurrentSection(edit->sectionAt(0));
                return false;
        }
    }

    // A selection over more than one section, or one that starts the text (the day, where a date starts).
    static bool startsADate(QDateTimeEdit* edit) {
        const QLineEdit* line = editorOf(edit);
        if (!line || !line->hasSelectedText()) return false;
        if (line->selectionStart() == 0) return true;
        for (const QChar c : line->selectedText())
            if (!c.isDigit()) return true;
        return false;
    }

    void show() {
        QLineEdit* line = typing_ ? editorOf(typing_) : nullptr;
        if (!line) return;
        // The digits as typed; the field's own reading of its text waits until the date is whole.
        const QSignalBlocker quiet(line);
        line->setText(typed_);
        line->setCursorPosition(int(typed_.size()));
    }

    void finish(bool take) {
        QPointer<QDateTimeEdit> edit = typing_;
        const QString typed = typed_;
        const QPointer<const QValidator> validator = validator_;
        typing_ = nullptr;
        typed_.clear();
        validator_ = nullptr;
        if (!edit) return;
        if (QLineEdit* line = editorOf(edit); line && validator) line->setValidator(validator);
        const QDate date = take ? TypedDate(typed, edit->date()) : QDate();
        const bool fits = date.isValid() && date >= edit->minimumDate() && date <= edit->maximumDate();
        if (take && !typed.isEmpty() && !fits) QApplication::beep();
        if (fits) edit->setDate(date);
        // The field's text again, whether the date changed or not.
        if (QLineEdit* line = editorOf(edit)) {
            const QString shown = edit->locale().toString(edit->date(), edit->displayFormat());
            if (line->text() != shown) {
                const QSignalBlocker quiet(line);
                line->setText(shown);
            }
        }
    }

    QPointer<QDateTimeEdit> typing_;
    QString typed_;
    QPointer<const QValidator> validator_;
};

}  // namespace

QDate TypedDate(const QString& text, QDate shown) {
    static const QRegularExpression separators(QStringLiteral("[.,/ \\-]+"));
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QStringList parts = t.split(separators, Qt::SkipEmptyParts);
    if (parts.size() == 1) {
        // Digits only: a day of the month shown, ddMMyyyy or ddMMyy.
        const QString d = parts[0];
        if (d.size() <= 2)
            parts << QString::number(shown.month());
        else if (d.size() == 8 || d.size() == 6)
            parts = {d.left(2), d.mid(2, 2), d.mid(4)};
        else
            return {};
    }
    if (parts.size() == 2) parts << QString::number(shown.year());
    if (parts.size() != 3) return {};
    bool okDay = false, okMonth = false, okYear = false;
    const int day = parts[0].toInt(&okDay), month = parts[1].toInt(&okMonth);
    int y = parts[2].toInt(&okYear);
    if (!okDay || !okMonth || !okYear || parts[0].size() > 2 || parts[1].size() > 2) return {};
    if (parts[2].size() == 2)
        y += 2000;
    else if (parts[2].size() != 4)
        return {};
    return QDate(y, month, day);
}

void InstallDateTyping() {
    static DateTyping* typing = nullptr;
    if (typing || !qApp) return;
    typing = new DateTyping(qApp);
    qApp->installEventFilter(typing);
}

}  // namespace ui
