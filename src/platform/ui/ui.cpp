// Every message box, notice, input box, modal dialog and file or folder dialog, with the test script that answers
// them and records what was asked; texts fitted to the screen. Where a notice stands: aside.cpp. Window rules:
// windows.cpp.
#include "ui.h"

#include "aside.h"
#include "questions.h"

#include "windows.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <optional>

namespace ui {

namespace {
QString g_title = QStringLiteral("Ливорта-расписание");
Script* g_script = nullptr;
bool g_testMode = false;
std::function<Answer(const Question&)> g_unscripted;

const char* kindName(Kind k) {
    switch (k) {
    case Kind::MsgBox: return "MsgBox";
    case Kind::InputBox: return "InputBox";
    case Kind::ShowModal: return "ShowModal";
    case Kind::OpenFile: return "GetOpenFileName";
    case Kind::SaveFile: return "GetSaveFileName";
    case Kind::Folder: return "GetFolder";
    }
    return "?";
}
}  // namespace

struct ScriptAccess {
    // Returns the scripted answer, or nothing when the real dialog is to be shown.
    static std::optional<Answer> answer(const Question& q) {
        if (g_script) {
            g_script->asked_.push_back(q);
            if (!g_script->answers_.empty()) {
                Answer a = std::move(g_script->answers_.front());
                g_script->answers_.pop_front();
                return a;
            }
        }
        if (g_testMode) {
            if (g_unscripted) return g_unscripted(q);
            return Answer{vbCancel, {}, {}, {}};
        }
        return std::nullopt;
    }
};

QString appTitle() { return g_title; }
void setAppTitle(const QString& title) { g_title = title; }

Script::Script(std::initializer_list<Answer> answers) : answers_(answers), previous_(g_script) { g_script = this; }
Script::~Script() { g_script = previous_; }

QStringList Script::messages() const {
    QStringList out;
    for (const auto& q : asked_)
        if (q.kind == Kind::MsgBox) out << q.text;
    return out;
}

void setTestMode(std::function<Answer(const Question&)> unscriptedHandler) {
    g_testMode = true;
    g_unscripted = std::move(unscriptedHandler);
}
bool testMode() { return g_testMode; }

QString describe(const Question& q) {
    return QStringLiteral("%1(\"%2\", style %3, title \"%4\")")
        .arg(QLatin1String(kindName(q.kind)), q.text)
        .arg(q.style)
        .arg(q.title);
}

namespace {
// Questions asked through this file and not yet answered, and of them the message and input boxes.
int g_questions = 0;
int g_messages = 0;
struct Asking {
    explicit Asking(bool message = false) : message_(message) {
        ++g_questions;
        if (message_) ++g_messages;
    }
    ~Asking() {
        --g_questions;
        if (message_) --g_messages;
    }
    Asking(const Asking&) = delete;
    Asking& operator=(const Asking&) = delete;

private:
    bool message_;
};
}  // namespace

bool MessageOpen() { return g_messages > 0; }
int OpenQuestions() { return g_questions; }

namespace {
// Follows which window of the program is the active one, to tell for each activation whether the one before it was
// a question. What was active is remembered by whether it was a question as well, since a box is often gone (closed
// and deleted) by the time the window behind it is activated again.
class ActivationWatch : public QObject {
public:
    // The application's watch, made at the first call: a child of the application, gone with it.
    static ActivationWatch* get() {
        static QPointer<ActivationWatch> watch;
        if (!watch && QCoreApplication::instance()) watch = new ActivationWatch;
        return watch.data();
    }
    bool fromQuestion() const { return fromQuestion_; }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::WindowActivate || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow()) return false;
        // Activated again with no other window of the program between: back from another program, or from none.
        if (w == active_) {
            fromQuestion_ = false;
            return false;
        }
        fromQuestion_ = activeIsQuestion_;
        active_ = w;
        activeIsQuestion_ =
            qobject_cast<QMessageBox*>(w) || qobject_cast<QInputDialog*>(w) || qobject_cast<QFileDialog*>(w);
        return false;
    }

private:
    ActivationWatch() : QObject(QCoreApplication::instance()) { parent()->installEventFilter(this); }
    QPointer<QWidget> active_;
    bool activeIsQuestion_ = false;
    bool fromQuestion_ = false;
};

// Starts following the activations before a question is shown, so that the window it hands back to knows.
void watchActivations() { ActivationWatch::get(); }
}  // namespace

bool TurnedTo() {
    const ActivationWatch* watch = ActivationWatch::get();
    return !watch || !watch->fromQuestion();
}

namespace {
// The pixels of a message box around its text: across, the box's margins and its icon beside the text; down, the
// window manager's title bar and border, the box's margins, the row of buttons and the spacing between them. Taken
// generously, so that a text measured against what is left fits whatever the style and window manager add.
constexpr int kBoxRoomAcross = 110;
constexpr int kBoxRoomDown = 170;

// Cuts the words wider than `room` in the middle; the white space stays as it was (line breaks included).
QString cutWideWords(const QString& text, const QFontMetrics& fm, int room) {
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        qsizetype j = i;
        const bool space = text[i].isSpace();
        while (j < text.size() && text[j].isSpace() == space) ++j;
        const QString run = text.mid(i, j - i);
        out += !space && fm.horizontalAdvance(run) > room ? fm.elidedText(run, Qt::ElideMiddle, room) : run;
        i = j;
    }
    return out;
}

// The lines a paragraph takes wrapped into `width` pixels, broken only between words: at least as many as the box,
// which may break after other characters as well and widens itself for a wide word, ever shows.
int wrappedLines(const QString& paragraph, const QFontMetrics& fm, int width) {
    int lines = 1;
    int used = 0;
    qsizetype i = 0;
    const qsizetype n = paragraph.size();
    while (i < n) {
        qsizetype j = i;
        while (j < n && !paragraph[j].isSpace()) ++j;
        qsizetype k = j;
        while (k < n && paragraph[k].isSpace()) ++k;
        const int word = fm.horizontalAdvance(paragraph.mid(i, j - i));
        if (used > 0 && used + word > width) {
            ++lines;
            used = 0;
        }
        if (used == 0 && word > width) {
            lines += (word - 1) / width;
            used = word - (word - 1) / width * width;
        } else {
            used += word;
        }
        used += fm.horizontalAdvance(paragraph.mid(j, k - j));  // blanks at a line's end take no line of their own
        i = k;
    }
    return lines;
}

// The paragraph cut in the middle, "…" in its place, to at most `most` lines of `width` pixels.
QString cutToLines(const QString& paragraph, const QFontMetrics& fm, int width, int most) {
    if (wrappedLines(paragraph, fm, width) <= most) return paragraph;
    int length = most * width;
    QString cut = fm.elidedText(paragraph, Qt::ElideMiddle, length);
    // Words broken at a line's end leave part of each line empty: shorter again until the words fit the lines.
    while (length > width / 2 && wrappedLines(cut, fm, width) > most) {
        length -= width / 4;
        cut = fm.elidedText(paragraph, Qt::ElideMiddle, length);
    }
    return cut;
}
}  // namespace

QSize MessageBoxRoom() { return {kBoxRoomAcross, kBoxRoomDown}; }

QString FitText(const QString& text, const QFont& font, const QRect& area) {
    const QFontMetrics fm(font);
    const QString words = cutWideWords(text, fm, std::max(fm.averageCharWidth() * 20, area.width() - 200));
    // The box wraps its text at about half the screen's width (Qt's message box: at most 500 pixels across the box),
    // and may be no taller than the screen.
    const int width = std::max(fm.averageCharWidth() * 20, std::min(area.width() / 2, 500) - kBoxRoomAcross);
    const int most = std::max(3, (area.height() - kBoxRoomDown) / fm.lineSpacing());
    const QStringList paragraphs = words.split(u'\n');
    const auto linesAt = [&](int cap, QStringList* cut) {
        int total = 0;
        for (const QString& p : paragraphs) {
            const QString shown = cutToLines(p, fm, width, cap);
            total += wrappedLines(shown, fm, width);
            if (cut) *cut << shown;
        }
        return total;
    };
    int longest = 1;
    for (const QString& p : paragraphs) longest = std::max(longest, wrappedLines(p, fm, width));
    if (linesAt(longest, nullptr) <= most) return words;
    // The longest paragraphs are cut, each to the same number of lines, the most that lets the whole text fit;
    // a paragraph shorter than that stays whole.
    int fits = 1;
    for (int lo = 2, hi = longest - 1; lo <= hi;) {
        const int mid = (lo + hi) / 2;
        if (linesAt(mid, nullptr) <= most) {
            fits = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    QStringList cut;
    if (linesAt(fits, &cut) <= most) return cut.join(u'\n');
    // More paragraphs than the screen has lines for, each already one line: the first and the last stay, "…" in
    // place of those between.
    QStringList head, tail;
    int room = most - 1;
    for (qsizetype front = 0, back = cut.size() - 1; front <= back;) {
        const bool fromFront = head.size() <= tail.size();
        const QString& p = cut[fromFront ? front : back];
        const int lines = wrappedLines(p, fm, width);
        if (lines > room) break;
        room -= lines;
        if (fromFront) {
            head << p;
            ++front;
        } else {
            tail.prepend(p);
            --back;
        }
    }
    return (head + QStringList{QStringLiteral("…")} + tail).join(u'\n');
}

namespace {
QPointer<QWidget> g_asker;  // the window that asked the last question shown

// Gives the keyboard back, once a question shown on the screen has gone, to the window that asked it, at the control
// that had it: the window manager hands the activation to whichever window it likes (the main window, or none), and
// Esc, Enter or the next key would go astray.
class GiveBack {
public:
    explicit GiveBack(QWidget* asker) : asker_(asker), focus_(QApplication::focusWidget()) { g_asker = asker; }
    ~GiveBack() {
        QWidget* target = focus_ && focus_->isVisible() && focus_->isEnabled() ? focus_.data() : nullptr;
        QWidget* window = target ? target->window() : asker_.data();
        if (!window || !window->isVisible()) return;
        if (!window->isActiveWindow()) HandBackTo(window);
        if (target) target->setFocus(Qt::ActiveWindowFocusReason);
    }
    GiveBack(const GiveBack&) = delete;
    GiveBack& operator=(const GiveBack&) = delete;

private:
    QPointer<QWidget> asker_;
    QPointer<QWidget> focus_;
};
}  // namespace

QWidget* WorkingWindow() {
    if (QWidget* active = QApplication::activeWindow(); active && active->isVisible()) return active;
    return g_asker && g_asker->isVisible() ? g_asker.data() : nullptr;
}

// The room a window manager's title bar takes beside the title: the window's icon and its three buttons.
constexpr int kTitleBarRoom = 160;

namespace {
// The free area of the screen the box comes up on, beside `near`.
QRect screenArea(const QWidget* near) {
    const QScreen* screen = near ? near->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
}

void setIcon(QMessageBox& box, int style) {
    switch (iconOf(style)) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
}

// A short message would make the box narrower than its title: the window manager then cuts the title
// ("Ливо…ание"). The box is kept as wide as the title in a bold face beside the title bar's icon and buttons.
// Set last: setting the icon lays the box out anew.

void keepTitleWhole(QMessageBox& box, const QString& title) {
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        QFont bold = box.font();
        bold.setBold(true);
        const int wide = QFontMetrics(bold).horizontalAdvance(title) + kTitleBarRoom;
        grid->addItem(new QSpacerItem(wide, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      grid->columnCount());
        box.setProperty(kTitleWidth, wide);
    }
}
}  // namespace

int MsgBox(const QString& text, int style, const QString& title) {
    const Asking asking(true);
    const QString t = title.isEmpty() ? g_title : title;
    // A scripted answer gives the button; one that drives a dialog gets the real box, shown as always.
    std::function<int(QDialog*)> drive;
    if (auto a = ScriptAccess::answer(Question{Kind::MsgBox, text, style, t, {}})) {
        if (!a->onDialog) return a->button;
        drive = std::move(a->onDialog);
    }

    watchActivations();
    const GiveBack giveBack(FrontWindow());
    QMessageBox box(FrontWindow());
    // A box with no window of the program under it (a refusal at start-up) has nothing to come in front of: a
    // window manager that keeps a new window from taking the activation stacks it under the window in use, which may
    // be another copy's main window started the same second. It stays over the desktop's windows until answered.
    if (!box.parentWidget()) box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.setWindowTitle(t);
    box.setText(FitText(text, box.font(), screenArea(FrontWindow())));
    setIcon(box, style);
    struct B { const char* caption; int result; QMessageBox::ButtonRole role; };
    std::vector<B> set;
    switch (buttonsOf(style)) {
        // «Да», «Нет» and «Отмена» answer their first letter as well, typed alone or with Alt, as a desktop's boxes do.
        case vbOKCancel:
            set = {{"OK", vbOK, QMessageBox::AcceptRole}, {"&Отмена", vbCancel, QMessageBox::RejectRole}};
            break;
        case vbAbortRetryIgnore:
            set = {{"Прервать", vbAbort, QMessageBox::RejectRole},
                   {"Повторить", vbRetry, QMessageBox::AcceptRole},
                   {"Пропустить", vbIgnore, QMessageBox::AcceptRole}};
            break;
        case vbYesNoCancel:
            set = {{"&Да", vbYes, QMessageBox::YesRole},
                   {"&Нет", vbNo, QMessageBox::NoRole},
                   {"&Отмена", vbCancel, QMessageBox::RejectRole}};
            break;
        case vbYesNo: set = {{"&Да", vbYes, QMessageBox::YesRole}, {"&Нет", vbNo, QMessageBox::NoRole}}; break;
        case vbRetryCancel:
            set = {{"Повторить", vbRetry, QMessageBox::AcceptRole}, {"&Отмена", vbCancel, QMessageBox::RejectRole}};
            break;
        default: set = {{"OK", vbOK, QMessageBox::AcceptRole}}; break;
    }
    std::vector<QPushButton*> buttons;
    for (const auto& b : set) buttons.push_back(box.addButton(QString::fromUtf8(b.caption), b.role));
    const int def = std::min<int>(defaultOf(style), static_cast<int>(buttons.size()) - 1);
    box.setDefaultButton(buttons[def]);
    int escape = -1;
    for (size_t i = 0; i < set.size(); ++i)
        if (set[i].result == vbCancel) escape = static_cast<int>(i);
    if (escape < 0 && set.size() == 1) escape = 0;
    if (escape >= 0) box.setEscapeButton(buttons[escape]);
    // The box takes the keyboard as it opens, so that Enter answers it: a window manager does not always give
    // the focus to a new window (it may keep it on the window that was active, or on none).
    const auto takeKeyboard = [&box] {
        if (box.isActiveWindow() && box.defaultButton() && box.defaultButton()->hasFocus()) return;
        box.raise();
        box.activateWindow();
        if (QPushButton* b = box.defaultButton()) b->setFocus(Qt::ActiveWindowFocusReason);
    };
    // Once as it opens, and again each time the window manager hands the activation back to another window of the
    // program while the box is up (it may keep the focus on the window that was active): the box is modal, so no
    // other window of the program is the user's to work in meanwhile. It is taken back when that happens, however
    // late, not after a fixed moment that a busy machine may let pass first. A window of another program taking the
    // focus is left alone, and so is a dialog opened over the box; a window manager that insists has its way after
    // a few rounds.
    QTimer::singleShot(0, &box, takeKeyboard);
    int retakes = 0;
    const QMetaObject::Connection retake = QObject::connect(
        qApp, &QGuiApplication::focusWindowChanged, &box, [&box, &retakes, takeKeyboard](QWindow* now) {
            constexpr int kMostRetakes = 8;
            if (!now || !box.isVisible() || now == box.windowHandle() || retakes >= kMostRetakes) return;
            if (QApplication::activeModalWidget() != &box || now->transientParent() == box.windowHandle()) return;
            ++retakes;
            QTimer::singleShot(0, &box, takeKeyboard);
        });
    keepTitleWhole(box, t);
    if (drive) QTimer::singleShot(0, &box, [&box, &drive] { drive(&box); });
    box.exec();
    QObject::disconnect(retake);
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return set[i].result;
    return escape >= 0 ? set[escape].result : set[def].result;
}

void Notice(const QString& text, int style, const QString& title) {
    const QString t = title.isEmpty() ? g_title : title;
    std::function<int(QDialog*)> drive;
    {
        const Asking asking(true);
        if (auto a = ScriptAccess::answer(Question{Kind::MsgBox, text, style, t, {}})) {
            if (!a->onDialog) return;
            drive = std::move(a->onDialog);
        }
    }
    // The box belongs to the modal dialog the user works in while one is up (a box of the main window would be
    // locked out by it until it closes), otherwise to the main window, whichever window has the keyboard.
    watchActivations();
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* owner = modal && modal->isVisible() ? modal : mainWindow();
    if (!owner) owner = FrontWindow();
    auto* box = new QMessageBox(owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->setWindowTitle(t);
    box->setText(FitText(text, box->font(), screenArea(owner)));
    setIcon(*box, style);
    QPushButton* ok = box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box->setDefaultButton(ok);
    box->setEscapeButton(ok);
    keepTitleWhole(*box, t);
    std::function<void()> whenUp;
    if (drive) {
        const QPointer<QMessageBox> alive(box);
        whenUp = [alive, drive] {
            if (alive) drive(alive.data());
        };
    }
    ShowAside(box, owner && owner == modal ? owner : nullptr, std::move(whenUp));
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    const Asking asking(true);
    const QString t = title.isEmpty() ? g_title : title;
    if (auto a = ScriptAccess::answer(Question{Kind::InputBox, prompt, 0, t, defaultText}))
        return a->button == vbCancel ? QString() : a->text;
    watchActivations();
    bool ok = false;
    const QString r = QInputDialog::getText(FrontWindow(), t, prompt, QLineEdit::Normal, defaultText, &ok);
    return ok ? r : QString();
}

int ShowModal(QDialog* dialog) {
    const Asking asking;
    // The dialog belongs to the window the user works in while it is up, whoever made it: the window manager
    // keeps a dialog above the window it belongs to, so one made without an owner, or for the main window while
    // another window is in front, could come up beneath that window. Its maker's ownership comes back after.
    QPointer<QDialog> alive(dialog);
    QPointer<QWidget> maker = dialog->parentWidget();
    QWidget* front = FrontWindow();
    const bool lent = front && front != dialog && !dialog->isAncestorOf(front) && (!maker || maker->window() != front);
    const Qt::WindowFlags flags = dialog->windowFlags();
    if (lent) dialog->setParent(front, flags);
    const auto giveBack = [&] {
        if (lent && alive && !alive->isVisible()) alive->setParent(maker, flags);
    };
    if (auto a = ScriptAccess::answer(Question{Kind::ShowModal, dialog->windowTitle(), 0, dialog->windowTitle(), {}})) {
        const int result = a->onDialog             ? a->onDialog(dialog)
                           : a->button == vbCancel ? QDialog::Rejected
                                                   : QDialog::Accepted;
        giveBack();
        return result;
    }
    int result = 0;
    {
        const GiveBack keyboard(front);
        result = dialog->exec();
    }
    giveBack();
    return result;
}

QString GetOpenFileName(const QString& title, const QString& dir, const QString& filter) {
    if (auto a = ScriptAccess::answer(Question{Kind::OpenFile, title, 0, title, dir})) return a->text;
    watchActivations();
    return QFileDialog::getOpenFileName(FrontWindow(), title, dir, filter);
}

QString GetOpenFileName(const QString& title, const QString& dir, const QString& filter, int* filterIndex) {
    const int wanted = filterIndex ? *filterIndex : 0;
    if (auto a = ScriptAccess::answer(Question{Kind::OpenFile, title, 0, title, dir, wanted})) {
        if (filterIndex) *filterIndex = a->filterIndex;
        return a->text;
    }
    watchActivations();
    const QStringList filters = filter.split(QStringLiteral(";;"));
    QString chosen = wanted >= 1 && wanted <= filters.size() ? filters[wanted - 1] : QString();
    const QString path = QFileDialog::getOpenFileName(FrontWindow(), title, dir, filter, &chosen);
    if (filterIndex) *filterIndex = static_cast<int>(filters.indexOf(chosen)) + 1;
    return path;
}

QString GetSaveFileName(const QString& title, const QString& path, const QString& filter) {
    if (auto a = ScriptAccess::answer(Question{Kind::SaveFile, title, 0, title, path})) return a->text;
    watchActivations();
    return QFileDialog::getSaveFileName(FrontWindow(), title, path, filter);
}

QString GetFolder(const QString& title, const QString& dir) {
    if (auto a = ScriptAccess::answer(Question{Kind::Folder, title, 0, title, dir})) return a->text;
    watchActivations();
    return QFileDialog::getExistingDirectory(FrontWindow(), title, dir);
}

}  // namespace ui
