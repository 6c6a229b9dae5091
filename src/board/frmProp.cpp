// The lesson information window: its four tabs of labels laid out, and ShowProp. What the labels say is read in
// propinfo.cpp.
#include "board/frmProp.h"

#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/openers.h"
#include "data/utils.h"
#include "platform/ui/ui.h"
#include "shell/childwindow.h"
#include "shell/frmMain.h"

using namespace board;

namespace {

// Twips per pixel at 96 dpi (1440 / 96). The sizes below are written in twips and divided by it:
// 5595 x 6270 twips become 373 x 418 pixels.
constexpr int kTwips = 15;

// The label is created without a parent; the grid layout it is added to gives it one, and with it
// an owner.
QLabel* Label(const QString& text, bool right = false) {
    auto* l = new QLabel(text);
    // Names and figures of the user's data, shown as typed.
    l->setTextFormat(Qt::PlainText);
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return l;
}

// The tabs: caption, tool tip.
const char* const kTabs[4][2] = {{"Занятие", "Информация о занятии"},
                                 {"Преподаватель", "Информация о преподавателе"},
                                 {"Группа", "Информация о группе"},
                                 {"Аудитория", "Информация об аудитории"}};

// A caption and its figure in a frame's two-column grid (the left or the right pair of a row).
struct FigureRow {
    // Grid row inside the frame. Rows may be skipped, and a row may have only one of its two
    // pairs.
    int row;
    // False puts the caption in column 0 and the figure in column 1; true uses columns 2 and 3.
    bool right;
    const char* caption;
    // Key of the figure's label in `values` for its page, and the key under which showInfo looks
    // for its text. Both figure frames of a page share one map, so an index must not occur twice
    // within a page; different pages may reuse it, as 13 is here and in kObjectFigures.
    int index;
};
const FigureRow kLessonFigures[] = {
    {0, false, "Всего, час.:", 13},
    {0, true, "План в 2 нед.:", 19},
    {1, false, "Отклонение, +,-:", 14},
    {1, true, "Факт в 2 нед.:", 20},
};
// Rows 1 and 2 have no left pair, so those cells stay empty.
const FigureRow kLessonCurrent[] = {
    {0, false, "Выполнено, час.:", 33},
    {0, true, "Кол-во запретов/день:", 39},
    {1, true, "Нераб.дней/период:", 40},
    {2, true, "Остаток уч.дней:", 41},
};
// Shared by the teacher, group and classroom pages; each page gets labels of its own under the
// same indices.
const FigureRow kObjectFigures[] = {
    {0, false, "Всего, час.:", 13},  {0, true, "План в 2 нед.:", 19},          {1, false, "в т.ч. в осн.расп-и:", 14},
    {1, true, "Факт в 2 нед.:", 20}, {2, false, "         в тек.расп-и:", 15}, {2, true, "Отклонение, +,-:", 21},
};
// The current timetable's frame of an object page shows its first row and, lower down, the cycle's and the
// day's lessons.
const FigureRow kObjectCurrent[] = {
    {0, false, "Выполнено, час.:", 33},
    {4, false, "Факт в 2 нед., час.:", 56},
    {4, true, "Факт в день, час.:", 64},
};
// Header rows of the object pages.
const char* const kHeaders[3][4] = {{"Кафедра:", "Аудитория:", "Кл. руководство:", "Примечание:"},
                                    {"Специальность:", "Аудитория:", "Кл.руководитель:", "Примечание:"},
                                    {"Код:", "Примечание:", "Тип аудитории:", nullptr}};

}  // namespace

// Builds every widget once and records the ones whose text changes: frames in `fr`, figures in
// `values`, variable captions in the three caption lists. The texts given to the figures here are
// placeholders.
frmProp::frmProp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Информация"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    setMinimumSize(5595 / kTwips, 6270 / kTwips);
    auto* outer = new QVBoxLayout(this);
    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    outer->addWidget(tbsOptions);
    QFont title = font();
    title.setBold(true);
    // Scales the dialog's own font in the ratio 9.75 to 8.25, so a base of 8.25 points gives a
    // title of 9.75.
    title.setPointSizeF(title.pointSizeF() * 9.75 / 8.25);
    // Captions and figures of a frame in four columns: caption, figure, caption, figure.
    auto figures = [&](int page, QGroupBox* frame, const FigureRow* rows, size_t count) {
        auto* grid = new QGridLayout(frame);
        grid->setColumnStretch(1, 1);
        grid->setColumnStretch(3, 1);
        grid->setHorizontalSpacing(12);
        for (size_t i = 0; i < count; ++i) {
            const FigureRow& r = rows[i];
            const QString text = QString::fromUtf8(r.caption);
            QLabel* c = Label(text);
            // These captions are found by their text, so rewording one in the tables without
            // changing the test here would leave it out of showInfo's updates. The second test is
            // an exact match and the third a longer prefix, which keeps "Факт в 2 нед.:" and "Факт
            // в 2 нед., час.:" in separate lists.
            if (text.startsWith(QStringLiteral("План в 2"))) planCaptions_.push_back(c);
            if (text == QStringLiteral("Факт в 2 нед.:")) factCaptions_.push_back(c);
            if (text.startsWith(QStringLiteral("Факт в 2 нед., час."))) factHoursCaptions_.push_back(c);
            QLabel* v = Label(QStringLiteral("12345"), true);
            grid->addWidget(c, r.row, r.right ? 2 : 0);
            grid->addWidget(v, r.row, r.right ? 3 : 1);
            values[static_cast<size_t>(page)][r.index] = v;
        }
        // rowCount() is one past the last used row, so the stretch goes to an empty row below and
        // the figures stay together at the top.
        grid->setRowStretch(grid->rowCount(), 1);
    };
    for (int page = 0; page < 4; ++page) {
        auto* w = new QWidget;
        tbsOptions->addTab(w, QString::fromUtf8(kTabs[page][0]));
        tbsOptions->setTabToolTip(page, QString::fromUtf8(kTabs[page][1]));
        auto* column = new QVBoxLayout(w);
        for (int f = 0; f < 3; ++f) {
            auto* g = new QGroupBox(w);
            fr[static_cast<size_t>(page)][static_cast<size_t>(f)] = g;
            column->addWidget(g);
        }
        column->addStretch(1);
        auto& v = values[static_cast<size_t>(page)];
        QGroupBox* head = fr[static_cast<size_t>(page)][0];
        // The object's frame has a larger bold caption; its labels keep the window's font.
        head->setFont(title);
        auto* grid = new QGridLayout(head);
        grid->setHorizontalSpacing(12);
        grid->setColumnStretch(1, 1);
        // Child widgets inherit the frame's title font. Setting weight and size explicitly on this
        // copy makes both override the inherited ones, even though the values equal the dialog's.
        QFont plain = font();
        plain.setBold(false);
        plain.setPointSizeF(font().pointSizeF());
        // Returns the label it placed, so that a value label can be stored in `v` in the same
        // statement.
        auto add = [&](QLabel* l, int row, int col, int span = 1) {
            l->setFont(plain);
            grid->addWidget(l, row, col, 1, span);
            return l;
        };
        if (page == 0) {
            add(Label(QStringLiteral("Группа:")), 0, 0);
            v[0] = add(Label(QStringLiteral("Группа")), 0, 1);
            add(Label(QStringLiteral("П/г:")), 0, 2);
            v[1] = add(Label(QStringLiteral("0")), 0, 3);
            add(Label(QStringLiteral("Преподаватель:")), 1, 0);
            v[2] = add(Label(QStringLiteral("Преподаватель")), 1, 1, 3);
            add(Label(QStringLiteral("Аудитория:")), 2, 0);
            v[3] = add(Label(QStringLiteral("Аудитория")), 2, 1, 3);
            // Added to the grid directly because `add` would give it the plain font; this heading
            // is bold.
            QLabel* load = Label(QStringLiteral("Нагрузка:"));
            grid->addWidget(load, 3, 0);
            QFont b = plain;
            b.setBold(true);
            load->setFont(b);
            auto* line = new QFrame;
            line->setFrameShape(QFrame::HLine);
            grid->addWidget(line, 3, 1, 1, 3);
            add(Label(QStringLiteral("Преподаватель:")), 4, 0);
            v[4] = add(Label(QStringLiteral("Преподаватель")), 4, 1);
            // Spans the caption and figure columns of the right pair, so the whole text, caption
            // included, is set as one value.
            v[6] = add(Label(QStringLiteral("Группа:")), 4, 2, 2);
            add(Label(QStringLiteral("Аудитория:")), 5, 0);
            v[5] = add(Label(QStringLiteral("Аудитория")), 5, 1);
            v[7] = add(Label(QStringLiteral("Группа:")), 5, 2, 2);
            figures(page, fr[0][1], kLessonFigures, std::size(kLessonFigures));
            figures(page, fr[0][2], kLessonCurrent, std::size(kLessonCurrent));
        } else {
            const int kind = page - 1;
            // Stops at the null that ends a shorter list: the classroom page has three header
            // rows, hence labels 4 to 6 and no 7.
            for (int r = 0; r < 4 && kHeaders[kind][r]; ++r) {
                add(Label(QString::fromUtf8(kHeaders[kind][r])), r, 0);
                v[4 + r] = add(Label(QStringLiteral("12345")), r, 1);
            }
            figures(page, fr[static_cast<size_t>(page)][1], kObjectFigures, std::size(kObjectFigures));
            figures(page, fr[static_cast<size_t>(page)][2], kObjectCurrent, std::size(kObjectCurrent));
        }
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    outer->addLayout(buttons);
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmdApply = new QPushButton(QStringLiteral("При&менить"), this);
    cmdApply->setEnabled(false);
    for (QPushButton* b : {cmdOK, cmdCancel, cmdApply}) {
        b->setMinimumSize(1095 / kTwips, 315 / kTwips);
        buttons->addWidget(b);
    }
    // ShowProp does not look at the dialog's result, so OK and Cancel both just close the window.
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The window sees these keys whichever of its controls has the focus.
    for (const auto& [keys, code, shift] :
         {std::tuple{QKeySequence(Qt::CTRL | Qt::Key_Tab), 9, 2}, std::tuple{QKeySequence(Qt::Key_F1), 112, 0}}) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        // The key code and shift are copied into the handler, since it runs long after the loop
        // variables are gone.
        connect(s, &QShortcut::activated, this, [this, code = code, shift = shift] {
            // Form_KeyDown zeroes the key it handles, so it gets a fresh copy each time and the
            // captured code stays intact for the next press.
            int k = code;
            Form_KeyDown(k, shift);
        });
    }
    // Must come last: showInfo goes through the frames, value labels and caption lists filled
    // above.
    showInfo(PropDesign());
}

// Combines the globals set by the board with the members set by ShowProp. When there is nothing to
// show it returns before touching any widget.
bool frmProp::Form_Load(bool onBoard) {
    const PropInfo info = LoadPropInfo(PropID, PropCm, PropIDN, Основное, nedel, onBoard);
    if (!info.shown) return false;
    tbsOptions->setCurrentIndex(0);
    showInfo(info);
    return true;
}

// Used for the design texts and for the loaded ones. A value whose index has no label on its page
// is skipped, and a label for which `info` has no value keeps its previous text.
void frmProp::showInfo(const PropInfo& info) {
    setWindowTitle(info.title);
    for (size_t p = 0; p < 4; ++p) {
        for (size_t f = 0; f < 3; ++f) {
            fr[p][f]->setTitle(info.page[p].frameCaption[f]);
            fr[p][f]->setVisible(info.page[p].frameVisible[f]);
        }
        for (const auto& [index, text] : info.page[p].value)
            if (QLabel* l = values[p].count(index) ? values[p].at(index) : nullptr) l->setText(text);
    }
    // These captions occur on several pages, so one text from `info` goes to each label in the
    // list.
    for (QLabel* l : planCaptions_) l->setText(info.planCaption);
    for (QLabel* l : factCaptions_) l->setText(info.factCaption);
    for (QLabel* l : factHoursCaptions_) l->setText(info.factHoursCaption);
}

void frmProp::Form_KeyDown(int& keyCode, int shift) {
    if (keyCode == 9 && shift == 2) {
        const int next = tbsOptions->currentIndex() + 1;
        // Wraps round: from the last of the four tabs, index 3, next is 4, which equals count()
        // and selects tab 0.
        tbsOptions->setCurrentIndex(next >= tbsOptions->count() ? 0 : next);
        keyCode = 0;
    }
    if (keyCode == 112) {
        SkipOnError([] { ShowManual(); });
        keyCode = 0;
    }
}

// The members must be set before Form_Load, which passes them on to the loading. The dialog lives
// on the stack, so it is destroyed on return, whether or not it was shown.
void ShowProp(QWidget* owner, bool mainTimetable, const QString& week) {
    frmProp dialog(owner);
    dialog.Основное = mainTimetable;
    dialog.nedel = week;
    bool onBoard = false;
    SkipOnError([&] {
        frmMain* main = frmMain::instance();
        ChildWindow* active = main ? main->ActiveChild() : nullptr;
        // Assigned last, after the null checks, so without a main window or an active child
        // onBoard is false.
        onBoard = active && active->tag() == QStringLiteral("frmDocument");
    });
    if (!dialog.Form_Load(onBoard)) return;
    ui::ShowModal(&dialog);
}
