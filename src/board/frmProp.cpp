#include "board/frmProp.h"

#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

#include "data/globals.h"
#include "data/openers.h"
#include "data/utils.h"
#include "platform/ui/ui.h"
#include "shell/childwindow.h"
#include "shell/frmMain.h"

using namespace board;

namespace {

constexpr int kTwips = 15;
QRect Twips(int left, int top, int width, int height) {
    return QRect(left / kTwips, top / kTwips, width / kTwips, height / kTwips);
}

QLabel* Label(QWidget* parent, const QString& text, int left, int top, int width, bool right = false) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(Twips(left, top, width, 255));
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return l;
}

// The tabs: caption, tool tip.
const char* const kTabs[4][2] = {{"Занятие", "Информация о занятии"},
                                 {"Преподаватель", "Информация о преподавателе"},
                                 {"Группа", "Информация о группе"},
                                 {"Аудитория", "Информация об аудитории"}};

// A caption and its figure in a frame's two-column grid: left captions at 240 (figures at 1920), right ones at
// 2760 (figures at 4320).
struct FigureRow {
    int top;
    bool right;
    const char* caption;
    int index;
};
const FigureRow kLessonFigures[] = {
    {240, false, "Всего, час.:", 13},
    {240, true, "План в 2 нед.:", 19},
    {480, false, "Отклонение, +,-:", 14},
    {480, true, "Факт в 2 нед.:", 20},
};
const FigureRow kLessonCurrent[] = {
    {240, false, "Выполнено, час.:", 33},
    {240, true, "Кол-во запретов/день:", 39},
    {480, true, "Нераб.дней/период:", 40},
    {720, true, "Остаток уч.дней:", 41},
};
const FigureRow kObjectFigures[] = {
    {240, false, "Всего, час.:", 13},           {240, true, "План в 2 нед.:", 19},
    {480, false, "в т.ч. в осн.расп-и:", 14},   {480, true, "Факт в 2 нед.:", 20},
    {720, false, "         в тек.расп-и:", 15}, {720, true, "Отклонение, +,-:", 21},
};
const FigureRow kObjectCurrent[] = {
    {240, false, "Выполнено, час.:", 33},
    {1560, false, "Факт в 2 нед., час.:", 56},
    {1560, true, "Факт в день, час.:", 64},
};
// Header rows of the object pages.
const char* const kHeaders[3][4] = {{"Кафедра:", "Аудитория:", "Кл. руководство:", "Примечание:"},
                                    {"Специальность:", "Аудитория:", "Кл.руководитель:", "Примечание:"},
                                    {"Код:", "Примечание:", "Тип аудитории:", nullptr}};

}  // namespace

frmProp::frmProp(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Информация"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowMinMaxButtonsHint);
    setFixedSize(5595 / kTwips, 6270 / kTwips);
    tbsOptions = new QTabWidget(this);
    tbsOptions->setObjectName(QStringLiteral("tbsOptions"));
    tbsOptions->setGeometry(Twips(120, 120, 5415, 5685));
    QFont bold = font();
    bold.setBold(true);
    QFont title = bold;
    title.setPointSizeF(title.pointSizeF() * 9.75 / 8.25);
    auto figures = [&](int page, QGroupBox* frame, const FigureRow* rows, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            const FigureRow& r = rows[i];
            QLabel* c = Label(frame, QString::fromUtf8(r.caption), r.right ? 2760 : 240, r.top, r.right ? 1560 : 1680);
            const QString text = QString::fromUtf8(r.caption);
            if (text.startsWith(QStringLiteral("План в 2"))) planCaptions_.push_back(c);
            if (text == QStringLiteral("Факт в 2 нед.:")) factCaptions_.push_back(c);
            if (text.startsWith(QStringLiteral("Факт в 2 нед., час."))) factHoursCaptions_.push_back(c);
            values[static_cast<size_t>(page)][r.index] =
                Label(frame, QStringLiteral("12345"), r.right ? 4320 : 1920, r.top, 495, true);
        }
    };
    for (int page = 0; page < 4; ++page) {
        auto* w = new QWidget;
        tbsOptions->addTab(w, QString::fromUtf8(kTabs[page][0]));
        tbsOptions->setTabToolTip(page, QString::fromUtf8(kTabs[page][1]));
        const bool lesson = page == 0;
        const int tops[2][3] = {{120, 2160, 3120}, {0, 1560, 2760}};
        const int heights[2][3] = {{1905, 855, 1965}, {1425, 1095, 2205}};
        for (int f = 0; f < 3; ++f) {
            auto* g = new QGroupBox(w);
            g->setGeometry(Twips(0, tops[lesson ? 0 : 1][f], 5175, heights[lesson ? 0 : 1][f]));
            if (f == 0) g->setFont(title);
            fr[static_cast<size_t>(page)][static_cast<size_t>(f)] = g;
        }
        auto& v = values[static_cast<size_t>(page)];
        QGroupBox* head = fr[static_cast<size_t>(page)][0];
        // The frames' own captions are bold; their labels are not.
        auto plain = [&](QLabel* l) {
            l->setFont(font());
            return l;
        };
        if (lesson) {
            plain(Label(head, QStringLiteral("Группа:"), 240, 360, 1440));
            v[0] = plain(Label(head, QStringLiteral("Группа"), 1680, 360, 2295));
            plain(Label(head, QStringLiteral("П/г:"), 4080, 360, 600));
            v[1] = plain(Label(head, QStringLiteral("0"), 4680, 360, 375));
            plain(Label(head, QStringLiteral("Преподаватель:"), 240, 600, 1440));
            v[2] = plain(Label(head, QStringLiteral("Преподаватель"), 1680, 600, 3375));
            plain(Label(head, QStringLiteral("Аудитория:"), 240, 840, 1440));
            v[3] = plain(Label(head, QStringLiteral("Аудитория"), 1680, 840, 3375));
            QLabel* load = Label(head, QStringLiteral("Нагрузка:"), 120, 1080, 840);
            QFont b = font();
            b.setBold(true);
            load->setFont(b);
            auto* line = new QFrame(head);
            line->setFrameShape(QFrame::HLine);
            line->setGeometry(Twips(960, 1200 - 15, 4080, 30));
            plain(Label(head, QStringLiteral("Преподаватель:"), 240, 1320, 1440));
            v[4] = plain(Label(head, QStringLiteral("Преподаватель"), 1680, 1320, 2295));
            v[6] = plain(Label(head, QStringLiteral("Группа:"), 3960, 1320, 1095));
            plain(Label(head, QStringLiteral("Аудитория:"), 240, 1560, 1440));
            v[5] = plain(Label(head, QStringLiteral("Аудитория"), 1680, 1560, 2295));
            v[7] = plain(Label(head, QStringLiteral("Группа:"), 3960, 1560, 1095));
            figures(page, fr[0][1], kLessonFigures, std::size(kLessonFigures));
            figures(page, fr[0][2], kLessonCurrent, std::size(kLessonCurrent));
        } else {
            const int kind = page - 1;
            for (int r = 0; r < 4 && kHeaders[kind][r]; ++r) {
                plain(Label(head, QString::fromUtf8(kHeaders[kind][r]), 240, 360 + 240 * r, 1440));
                v[4 + r] = plain(Label(head, QStringLiteral("12345"), 1680, 360 + 240 * r, 3375));
            }
            figures(page, fr[static_cast<size_t>(page)][1], kObjectFigures, std::size(kObjectFigures));
            figures(page, fr[static_cast<size_t>(page)][2], kObjectCurrent, std::size(kObjectCurrent));
        }
    }
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setGeometry(Twips(2040, 5880, 1095, 315));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmdCancel->setGeometry(Twips(3240, 5880, 1095, 315));
    cmdApply = new QPushButton(QStringLiteral("При&менить"), this);
    cmdApply->setGeometry(Twips(4440, 5880, 1095, 315));
    cmdApply->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The window sees these keys whichever of its controls has the focus.
    for (const auto& [keys, code, shift] :
         {std::tuple{QKeySequence(Qt::CTRL | Qt::Key_Tab), 9, 2}, std::tuple{QKeySequence(Qt::Key_F1), 112, 0}}) {
        auto* s = new QShortcut(keys, this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, code = code, shift = shift] {
            int k = code;
            Form_KeyDown(k, shift);
        });
    }
    showInfo(PropDesign());
}

bool frmProp::Form_Load(bool onBoard) {
    const PropInfo info = LoadPropInfo(PropID, PropCm, PropIDN, Основное, nedel, onBoard);
    if (!info.shown) return false;
    tbsOptions->setCurrentIndex(0);
    showInfo(info);
    return true;
}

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
    for (QLabel* l : planCaptions_) l->setText(info.planCaption);
    for (QLabel* l : factCaptions_) l->setText(info.factCaption);
    for (QLabel* l : factHoursCaptions_) l->setText(info.factHoursCaption);
}

void frmProp::Form_KeyDown(int& keyCode, int shift) {
    if (keyCode == 9 && shift == 2) {
        const int next = tbsOptions->currentIndex() + 1;
        tbsOptions->setCurrentIndex(next >= tbsOptions->count() ? 0 : next);
        keyCode = 0;
    }
    if (keyCode == 112) {
        SkipOnError([] { ShowManual(); });
        keyCode = 0;
    }
}

void ShowProp(QWidget* owner, bool mainTimetable, const QString& week) {
    frmProp dialog(owner);
    dialog.Основное = mainTimetable;
    dialog.nedel = week;
    bool onBoard = false;
    SkipOnError([&] {
        frmMain* main = frmMain::instance();
        ChildWindow* active = main ? main->ActiveChild() : nullptr;
        onBoard = active && active->tag() == QStringLiteral("frmDocument");
    });
    if (!dialog.Form_Load(onBoard)) return;
    ui::ShowModal(&dialog);
}
