// Whole dates typed into every date field: the typed text read into a date, a section's digits, and the filter
// that every date field and number box of the program gets at start.
#include "datetyping.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QDateTimeEdit>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTimer>
#include <QValidator>
#include <algorithm>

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

bool within(QDate d, QDate min, QDate max) {
    return d.isValid() && (min.isNull() || d >= min) && (max.isNull() || d <= max);
}

// The year a typed year stands for: four digits as they are, two digits in this century or the last, whichever
// the field takes with the day and month given; 0 when none.
int yearOf(const QString& digits, int month, int day, QDate min, QDate max) {
    bool ok = false;
    const int y = digits.toInt(&ok);
    if (!ok || y < 0) return 0;
    if (digits.size() == 4) return within(QDate(y, month, day), min, max) ? y : 0;
    if (digits.size() != 2) return 0;
    for (const int century : {2000, 1900})
        if (within(QDate(century + y, month, day), min, max)) return century + y;
    return 0;
}

bool allDigits(const QString& t) {
    if (t.isEmpty()) return false;
    for (const QChar c : t)
        if (!c.isDigit()) return false;
    return true;
}

// What a number box takes, for the note that tells a refused keystroke.
QString rangeOf(const QAbstractSpinBox* spin) {
    if (const auto* s = qobject_cast<const QSpinBox*>(spin)) return WholeNumberRange(s->minimum(), s->maximum());
    if (const auto* d = qobject_cast<const QDoubleSpinBox*>(spin))
        return QStringLiteral("Введите число от %1 до %2.")
            .arg(d->locale().toString(d->minimum()), d->locale().toString(d->maximum()));
    return QStringLiteral("Недопустимое значение.");
}

// A printable keystroke a box refuses: a number box's, when the text it would make is no number of the box's range
// (swallowed here, as the box would swallow it, with the note); a text box's, when the box is full (the box refuses
// it itself; the note says why).
bool refusedKeystroke(QObject* watched, QKeyEvent* e) {
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
    const QString typed = e->text();
    if (typed.isEmpty() || !typed.at(0).isPrint()) return false;
    auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
    auto* line = qobject_cast<QLineEdit*>(watched);
    if (!spin && line) spin = qobject_cast<QAbstractSpinBox*>(line->parent());
    if (spin) {
        if (qobject_cast<QDateTimeEdit*>(spin) || spin->isReadOnly() || !spin->isEnabled()) return false;
        line = spin->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        if (!line) return false;
        QString text = line->text();
        int at = line->cursorPosition();
        if (line->hasSelectedText()) {
            at = line->selectionStart();
            text.remove(at, line->selectedText().size());
        }
        text.insert(at, typed);
        at += int(typed.size());
        if (spin->validate(text, at) != QValidator::Invalid) return false;
        TellRefused(spin, rangeOf(spin));
        return true;
    }
    if (line && !line->isReadOnly() && line->isEnabled() && line->maxLength() < 32767 && !line->hasSelectedText() &&
        line->text().size() >= line->maxLength())
        TellRefused(line, QStringLiteral("Поле вмещает не более %1 знаков.").arg(line->maxLength()));
    return false;
}

class DateTyping : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::KeyPress && refusedKeystroke(watched, static_cast<QKeyEvent*>(event))) return true;
        if (type == QEvent::MouseButtonPress) {
            clickElsewhere(watched);
            return false;
        }
        if (type == QEvent::FocusOut) numberLeft(watched);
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
    // A click lands somewhere: a tool button or a list takes no keyboard, so the box being typed into is not told
    // it was left. The typed date or number is taken before the click does its work, which may well read it. A
    // click on the field's own arrows takes the typed date too, so the arrows step from it.
    void clickElsewhere(QObject* target) {
        auto* w = qobject_cast<QWidget*>(target);
        if (!w) return;
        if (typing_ && w != editorOf(typing_)) {
            finish(true);
            return;
        }
        auto* focus = QApplication::focusWidget();
        auto* spin = focus ? qobject_cast<QAbstractSpinBox*>(focus) : nullptr;
        if (!spin && focus) spin = qobject_cast<QAbstractSpinBox*>(focus->parentWidget());
        if (!spin || qobject_cast<QDateTimeEdit*>(spin) || spin == w || spin->isAncestorOf(w)) return;
        if (!numberShown(spin)) TellRefused(spin, rangeOf(spin));
        spin->interpretText();
    }

    // A number box left with a text that makes no number of its range goes back to its number, with a beep.
    static void numberLeft(QObject* watched) {
        // The keyboard is in the box's text, or in the box itself when the text is not its focus proxy: one of the
        // two is told it lost the keyboard.
        auto* spin = qobject_cast<QAbstractSpinBox*>(watched);
        if (spin && spin->focusProxy()) return;
        if (!spin && qobject_cast<QLineEdit*>(watched)) spin = qobject_cast<QAbstractSpinBox*>(watched->parent());
        if (spin && !qobject_cast<QDateTimeEdit*>(spin) && !numberShown(spin)) TellRefused(spin, rangeOf(spin));
    }

    // Whether the box's text is a number its range takes.
    static bool numberShown(QAbstractSpinBox* spin) {
        if (spin->isReadOnly()) return true;
        QString text = spin->text();
        int at = 0;
        return spin->validate(text, at) == QValidator::Acceptable;
    }

    bool key(QDateTimeEdit* edit, QKeyEvent* e) {
        const QString text = e->text();
        const QChar c = text.size() == 1 ? text[0] : QChar();
        const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Shift pressed alone begins Shift+Tab (or a capital): the typing goes on until the key itself comes, which
        // then takes the date and does its work. Ctrl and Alt alone still take it, since the command of a combination
        // of theirs comes as a shortcut that never reaches this filter as a key.
        if (e->key() == Qt::Key_Shift) return false;
        if (edit != typing_) {
            if (typing_) finish(true);
            // A digit starts a typed date, wherever the keyboard is in the field and whatever is selected.
            if (!plain || !c.isDigit() || edit->isReadOnly()) return false;
            start(edit);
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
                // is left with Tab as a text field is, not walked through section by section.
                finish(true);
                if (e->key() == Qt::Key_Tab) edit->setCurrentSection(edit->sectionAt(edit->sectionCount() - 1));
                if (e->key() == Qt::Key_Backtab) edit->setCurrentSection(edit->sectionAt(0));
                return false;
        }
    }

    // Where the typing goes: over a selection of more than one section, the whole date; else the section the
    // keyboard is in, the text around it shown as it was while its digits are typed.
    void start(QDateTimeEdit* edit) {
        typing_ = edit;
        typed_.clear();
        section_ = QDateTimeEdit::NoSection;
        before_.clear();
        after_.clear();
        QLineEdit* line = editorOf(edit);
        if (!line) return;
        const QString selected = line->selectedText();
        const bool several = !selected.isEmpty() && !allDigits(selected);
        const QDateTimeEdit::Section section = edit->currentSection();
        const bool digitsSection = section == QDateTimeEdit::DaySection || section == QDateTimeEdit::MonthSection ||
                                   section == QDateTimeEdit::YearSection;
        if (!several && digitsSection) {
            // The section's digits: the selected ones, or the run of digits the keyboard is in. A section of
            // letters (a month's or a weekday's name) has none: what is typed there is a whole date.
            const QString shown = line->text();
            int from = -1, to = -1;
            if (!selected.isEmpty()) {
                from = line->selectionStart();
                to = from + int(selected.size());
            } else {
                const int at = line->cursorPosition();
                from = to = at;
                while (from > 0 && shown[from - 1].isDigit()) --from;
                while (to < shown.size() && shown[to].isDigit()) ++to;
                if (from == to) from = to = -1;
            }
            if (from >= 0) {
                section_ = section;
                before_ = shown.left(from);
                after_ = shown.mid(to);
            }
        }
        // The field's validator would complete or correct every partial date as it is typed.
        validator_ = line->validator();
        line->setValidator(nullptr);
    }

    void show() {
        QLineEdit* line = typing_ ? editorOf(typing_) : nullptr;
        if (!line) return;
        // The digits as typed, in their section while they fit it; the field's own reading of its text waits until
        // the date is whole.
        const int room = section_ == QDateTimeEdit::YearSection ? 4 : 2;
        const bool inSection = section_ != QDateTimeEdit::NoSection && allDigits(typed_) && typed_.size() <= room;
        const QSignalBlocker quiet(line);
        line->setText(inSection ? before_ + typed_ + after_ : typed_);
        line->setCursorPosition(int((inSection ? before_ : QString()).size() + typed_.size()));
    }

    void finish(bool take) {
        QPointer<QDateTimeEdit> edit = typing_;
        const QString typed = typed_;
        const QDateTimeEdit::Section section = section_;
        const QPointer<const QValidator> validator = validator_;
        typing_ = nullptr;
        typed_.clear();
        validator_ = nullptr;
        if (!edit) return;
        if (QLineEdit* line = editorOf(edit); line && validator) line->setValidator(validator);
        QDate date;
        if (take)
            date = section == QDateTimeEdit::NoSection
                       ? TypedDate(typed, edit->date(), edit->minimumDate(), edit->maximumDate())
                       : SectionDate(typed, section, edit->date(), edit->minimumDate(), edit->maximumDate());
        const bool fits = within(date, edit->minimumDate(), edit->maximumDate());
        if (take && !typed.isEmpty() && !fits)
            TellRefused(edit,
                        QStringLiteral("«") + typed + QStringLiteral("» не является датой, которую принимает поле."));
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
    QDateTimeEdit::Section section_ = QDateTimeEdit::NoSection;  // NoSection: the whole date
    QString before_, after_;                                     // the text around the section typed into
    QPointer<const QValidator> validator_;
};

}  // namespace

QDate TypedDate(const QString& text, QDate shown, QDate min, QDate max) {
    static const QRegularExpression separators(QStringLiteral("[.,/ \\-]+"));
    const QString t = text.trimmed();
    if (t.isEmpty() || !shown.isValid()) return {};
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
    bool okDay = false, okMonth = false;
    const int day = parts[0].toInt(&okDay), month = parts[1].toInt(&okMonth);
    if (!okDay || !okMonth || parts[0].size() > 2 || parts[1].size() > 2) return {};
    const int year = yearOf(parts[2], month, day, min, max);
    return year ? QDate(year, month, day) : QDate();
}

QDate SectionDate(const QString& text, QDateTimeEdit::Section section, QDate shown, QDate min, QDate max) {
    const QString t = text.trimmed();
    if (!shown.isValid()) return {};
    // A whole date typed from a section is a whole date.
    if (!allDigits(t) || t.size() == 6 || t.size() == 8) return TypedDate(t, shown, min, max);
    const int n = t.toInt();
    QDate d;
    switch (section) {
        case QDateTimeEdit::DaySection:
            if (t.size() <= 2) d = QDate(shown.year(), shown.month(), n);
            break;
        case QDateTimeEdit::MonthSection:
            if (t.size() <= 2 && n >= 1 && n <= 12)
                d = QDate(shown.year(), n, std::min(shown.day(), QDate(shown.year(), n, 1).daysInMonth()));
            break;
        case QDateTimeEdit::YearSection: {
            // The shown day and month in the year typed (29 February in a year without it: the 28th).
            QList<int> years;
            if (t.size() == 4) years = {n};
            if (t.size() == 2) years = {2000 + n, 1900 + n};
            for (const int y : years) {
                const QDate in(y, shown.month(), std::min(shown.day(), QDate(y, shown.month(), 1).daysInMonth()));
                if (within(in, min, max)) return in;
            }
            return {};
        }
        default: return TypedDate(t, shown, min, max);
    }
    return within(d, min, max) ? d : QDate();
}

QString WholeNumberRange(int minimum, int maximum) {
    return QStringLiteral("Введите целое число от %1 до %2.").arg(minimum).arg(maximum);
}

void TellRefused(QWidget* box, const QString& why) {
    QApplication::beep();
    if (!box || !box->isVisible()) return;
    // A window of its own under the box, like a tool tip, but one that a move of the keyboard (the Tab that left the
    // box) does not take away at once: it stays its few seconds, or until the next refusal.
    static QPointer<QLabel> note;
    static QPointer<QTimer> gone;
    if (!note) {
        note = new QLabel;
        note->setObjectName(QStringLiteral("refusalNote"));
        note->setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        note->setAttribute(Qt::WA_ShowWithoutActivating);
        note->setForegroundRole(QPalette::ToolTipText);
        note->setBackgroundRole(QPalette::ToolTipBase);
        note->setAutoFillBackground(true);
        note->setMargin(4);
        note->setFrameStyle(QFrame::Box | QFrame::Plain);
        gone = new QTimer(note);
        gone->setSingleShot(true);
        QObject::connect(gone, &QTimer::timeout, note, &QWidget::hide);
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, note, &QObject::deleteLater);
    }
    note->setText(why);
    note->adjustSize();
    note->move(box->mapToGlobal(QPoint(0, box->height() + 2)));
    note->show();
    note->raise();
    gone->start(4000);
}

void InstallDateTyping() {
    static DateTyping* typing = nullptr;
    if (typing || !qApp) return;
    typing = new DateTyping(qApp);
    qApp->installEventFilter(typing);
}

}  // namespace ui
