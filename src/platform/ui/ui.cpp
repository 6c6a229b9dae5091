// Every message box, notice, input box, modal dialog and file or folder dialog, with the test script that answers
// them and records what was asked; texts fitted to the screen, boxes placed beside the work. Window rules: windows.cpp.
#include "ui.h"

#include "questions.h"

#include "windows.h"

#include <QApplication>
#include <QCursor>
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
const char* const kTitleWidth = "titleWidth";  // the width a box keeps for its title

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

namespace {
// Keeps a notice that has just come up from taking the keyboard: a platform that activates every window it shows
// (the offscreen one, a window manager that ignores the wish) gives the activation to the box; until the user has
// clicked the box or pressed a key in it, that activation is none of the user's, and the window and control that had
// the keyboard get it back, once. The user's own turn to the box (a click on it) stays; so does an activation after
// the first one given back (the desktop's keyboard turning to it again).
class KeepUnfocused : public QObject {
public:
    KeepUnfocused(QWidget* box, QWidget* window, QWidget* focus) : box_(box), window_(window), focus_(focus) {
        setParent(box);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~KeepUnfocused() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    KeepUnfocused(const KeepUnfocused&) = delete;
    KeepUnfocused& operator=(const KeepUnfocused&) = delete;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // The user has turned to the box (a click on it, a key in it): what activates it from now on is the user's
            // doing. Keys and clicks in the window the user works in are that work going on: a key typed there after
            // the box came and before the platform activated it must not let that activation stay, or the next words
            // go to the box.
            if (e->spontaneous() && inBox(o)) done();
            break;
        case QEvent::WindowActivate:
            if (o == box_) {
                giveBack();
                done();
            }
            break;
        default: break;
        }
        return false;
    }

private:
    bool inBox(QObject* o) const {
        if (!box_) return false;
        if (auto* w = qobject_cast<QWidget*>(o)) return w->window() == box_;
        return o == box_->windowHandle();
    }
    void giveBack() {
        QWidget* window = window_ && window_->isVisible() ? window_.data() : nullptr;
        if (!window) return;
        window->activateWindow();
        QApplication::setActiveWindow(window);
        if (focus_ && focus_->isVisible() && focus_->window() == window) focus_->setFocus(Qt::ActiveWindowFocusReason);
    }
    void done() {
        QCoreApplication::instance()->removeEventFilter(this);
        deleteLater();
    }
    QPointer<QWidget> box_, window_, focus_;
};

// The window manager's frame around the box, on each side: known once it has framed the shown box; before that, as it
// frames the window the user works in or the main window (none where the platform draws no frames); with neither up,
// taken at a title bar and a border.
QMargins frameAround(const QWidget* box, const QWidget* working) {
    for (const QWidget* w : {box, working, static_cast<const QWidget*>(mainWindow())}) {
        if (!w || !w->isVisible()) continue;
        const QRect outer = w->frameGeometry(), inner = w->geometry();
        const QMargins framed(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                              outer.bottom() - inner.bottom());
        if (w != box || !framed.isNull()) return framed;
    }
    return QMargins(4, 32, 4, 4);
}

// The box's height, its frame left aside, when its text is wrapped to the given width.
int heightAtWidth(QWidget* box, int width) {
    QLayout* layout = box->layout();
    if (!layout) return box->sizeHint().height();
    // A short text the box showed on one line wraps too.
    if (auto* text = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) text->setWordWrap(true);
    layout->activate();
    return layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
}

// Draws the box's text and buttons closer together, for a strip of the screen above or below the window the user
// works in that a box of the usual spacing does not fit.
void tighten(QWidget* box) {
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (!grid) return;
    const QMargins m = grid->contentsMargins();
    grid->setContentsMargins(m.left(), std::min(m.top(), 4), m.right(), std::min(m.bottom(), 4));
    grid->setVerticalSpacing(std::min(grid->verticalSpacing(), 2));
    grid->activate();
}

// Places the box, with its frame, where it hides nothing of the window the user works in: beside it, in the room the
// screen has on its right, left, below or above; a box that is up is wrapped to the room (narrower, or wider and
// lower, its text and buttons closer together if that is what it takes). Where the user works in the main window, it
// goes to the main window's foot. A place that covers the control with the keyboard or the pointer is passed over, so
// that the click the user is about to make lands where it was aimed. Only where no room holds the box does it go
// where it covers least.
void placeAside(QWidget* box, QWidget* working, QWidget* focus) {
    box->ensurePolished();
    if (QLayout* layout = box->layout()) layout->activate();
    const QMargins margins = frameAround(box, working);
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize natural = (box->isVisible() ? box->size() : box->sizeHint().expandedTo(box->minimumSizeHint())) + frame;
    const QScreen* screen = working ? working->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    QWidget* main = mainWindow();
    const QRect busy = working && working != main && working->isVisible() ? working->frameGeometry() : QRect();
    const QRect keys = focus && focus->isVisible() ? QRect(focus->mapToGlobal(QPoint(0, 0)), focus->size()) : QRect();
    const QPoint pointer = QCursor::pos();
    const auto inside = [&area](int x, int y, const QSize& size) {
        return QRect(QPoint(std::clamp(x, area.left(), std::max(area.left(), area.right() + 1 - size.width())),
                            std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - size.height()))),
                     size);
    };
    const auto inTheWay = [&keys, &pointer](const QRect& r) { return r.intersects(keys) || r.contains(pointer); };
    // The size the box takes in a room: as it is, or, once it is up, wrapped to the room's width or to its own.
    const auto fit = [&](const QRect& room) -> std::optional<QSize> {
        if (natural.width() <= room.width() && natural.height() <= room.height()) return natural;
        if (!box->isVisible() || !box->layout()) return std::nullopt;
        const int narrowest =
            std::max(box->layout()->totalMinimumSize().width(), box->property(kTitleWidth).toInt()) + frame.width();
        for (const int width : {std::min(natural.width(), room.width()), room.width()}) {
            if (width < narrowest) continue;
            const QSize size(width, heightAtWidth(box, width - frame.width()) + frame.height());
            if (size.height() <= room.height()) return size;
        }
        // Across the whole strip, the text and the buttons closer together.
        if (room.width() < narrowest || room.width() < natural.width()) return std::nullopt;
        tighten(box);
        const QSize low(room.width(), heightAtWidth(box, room.width() - frame.width()) + frame.height());
        if (low.height() <= room.height()) return low;
        return std::nullopt;
    };
    std::optional<QRect> chosen;
    if (busy.isValid()) {
        const QRect rooms[] = {
            QRect(QPoint(busy.right() + 1, area.top()), area.bottomRight()),
            QRect(area.topLeft(), QPoint(busy.left() - 1, area.bottom())),
            QRect(QPoint(area.left(), busy.bottom() + 1), area.bottomRight()),
            QRect(area.topLeft(), QPoint(area.right(), busy.top() - 1)),
        };
        for (int side = 0; side < 4 && !chosen; ++side) {
            const QRect& room = rooms[side];
            if (!room.isValid()) continue;
            const std::optional<QSize> size = fit(room);
            if (!size) continue;
            QRect r;
            switch (side) {
            case 0: r = inside(room.left(), busy.top(), *size); break;
            case 1: r = inside(room.right() + 1 - size->width(), busy.top(), *size); break;
            case 2: r = inside(busy.left(), room.top(), *size); break;
            default: r = inside(busy.left(), room.bottom() + 1 - size->height(), *size); break;
            }
            if (!r.intersects(busy) && !inTheWay(r)) chosen = r;
        }
    }
    if (!chosen) {
        // At the main window's foot, then the screen's corners; where all of them cover the window the user works
        // in, the place that covers least of it.
        QList<QRect> places;
        if (main && main->isVisible()) {
            const QRect m = main->frameGeometry();
            places << inside(m.right() + 1 - natural.width(), m.bottom() + 1 - natural.height(), natural)
                   << inside(m.left(), m.bottom() + 1 - natural.height(), natural);
        }
        places << inside(area.right(), area.bottom(), natural) << inside(area.left(), area.bottom(), natural)
               << inside(area.right(), area.top(), natural) << inside(area.left(), area.top(), natural);
        if (busy.isValid())
            places << inside(busy.right() + 1, busy.top(), natural)
                   << inside(busy.left() - natural.width(), busy.top(), natural)
                   << inside(busy.left(), busy.bottom() + 1, natural)
                   << inside(busy.left(), busy.top() - natural.height(), natural);
        const auto covered = [&busy](const QRect& r) {
            const QRect both = r.intersected(busy);
            return both.isValid() ? qint64(both.width()) * both.height() : 0;
        };
        for (const QRect& r : places) {
            if (inTheWay(r)) continue;
            if (!chosen || covered(r) < covered(*chosen)) chosen = r;
        }
        if (!chosen) chosen = places.first();
    }
    // A message box measures itself anew on a change of its layout: that comes first, then the size of its place.
    QCoreApplication::sendPostedEvents(box, QEvent::LayoutRequest);
    if (box->isVisible() && chosen->size() != box->size() + frame) box->setFixedSize(chosen->size() - frame);
    // The place chosen is the frame's; the box itself goes inside it. A window manager that has not yet framed the box
    // takes a place asked for its frame as the box's own (the toolkit cannot tell it the frame it does not know), and
    // the title bar it adds would stand over the window beside: the box's own corner is asked for, within the frame.
    box->setGeometry(QRect(chosen->topLeft() + QPoint(margins.left(), margins.top()), box->size()));
}

// Shows the box beside the work without taking the keyboard. The box's own size is known only once it is up (a
// message box measures its text as it is shown): it is placed again then.
void showAside(QWidget* box) {
    QWidget* working = QApplication::activeWindow();
    QWidget* focus = QApplication::focusWidget();
    new KeepUnfocused(box, working, focus);
    placeAside(box, working, focus);
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->show();
    placeAside(box, working, focus);
}

// A notice waiting for its answer keeps out of the way of each window the user turns to after it came (the next
// dialog, opened over the place where the notice stands): it moves beside that window.
class StayAside : public QObject {
public:
    explicit StayAside(QWidget* box) : box_(box) {
        setParent(box);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~StayAside() override {
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
    }
    StayAside(const StayAside&) = delete;
    StayAside& operator=(const StayAside&) = delete;

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::WindowActivate || !box_ || !box_->isVisible() || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || w == box_ || w == mainWindow() || !w->isVisible()) return false;
        if (w->frameGeometry().intersects(box_->frameGeometry())) placeAside(box_, w, QApplication::focusWidget());
        return false;
    }

private:
    QPointer<QWidget> box_;
};

// A notice that belongs to a dialog open when it came stays when that dialog closes before the user has answered
// it: it goes over to the main window.
class OutliveOwner : public QObject {
public:
    OutliveOwner(QWidget* box, QWidget* owner) : box_(box) {
        setParent(box);
        owner->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Hide || !box_ || !box_->isVisible()) return false;
        o->removeEventFilter(this);
        QWidget* main = mainWindow();
        if (!main || main == o) return false;
        box_->setParent(main, box_->windowFlags());
        showAside(box_);
        return false;
    }

private:
    QPointer<QWidget> box_;
};
}  // namespace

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
    if (owner && owner == modal) new OutliveOwner(box, owner);
    new StayAside(box);
    showAside(box);
    if (drive) {
        const QPointer<QMessageBox> alive(box);
        QTimer::singleShot(0, box, [alive, drive] {
            if (alive) drive(alive.data());
        });
    }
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
