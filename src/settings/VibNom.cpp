// The multi-level chooser: its levels of check boxes filled from the lists, paged to the window's height, the
// tick-all and paging buttons, OK handing back the Vib values, and its hook. Callers use SetVibNom (data/openers).
#include "settings/VibNom.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/openers.h"
#include "data/utils.h"
#include "platform/compat/vb.h"
#include "platform/ui/ui.h"

namespace {
constexpr int tw(int twips) { return twips / 15; }
constexpr int kFrameHeight = 4095;
constexpr int kBoxWidth = 3450;

const char* const kNoRow =
    "Не выбрана ни одна строка! Отметьте галочками необходимые строки либо нажмите кнопку «Отмена».";

struct KindCaptions {
    const char* window;
    const char* level1;
    int list1;
    const char* level2;
    int list2;
};
const KindCaptions kKinds[3] = {
    {"Выбор групп", "Выбор специальностей", ListSpecialties, "Выбор групп", ListGroups},
    {"Выбор преподавателей", "Выбор кафедр", ListDepartments, "Выбор преподавателей", ListTeachers},
    {"Выбор аудиторий", "Выбор типов аудиторий", ListRoomTypes, "Выбор аудиторий", ListRooms},
};
}  // namespace

namespace {
// Where each wrapped line of the text begins (the first line at 0); empty for an empty text.
QList<int> lineStarts(const QString& text, int width, const std::function<int(const QString&)>& measure) {
    QList<int> starts;
    if (text.isEmpty()) return starts;
    starts << 0;
    int lineStart = 0;   // where the current line begins
    int wordSpace = -1;  // the last space seen on the current line; the current word follows it
    QString line;
    for (int i = 0; i < text.size();) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') && measure(line) > width && wordSpace + 1 > lineStart) {
            // The word before this space no longer fits: it starts the next line. A line that holds a
            // single word is never broken again, so a word wider than a line takes one line and the scan
            // moves on instead of coming back to the same word for ever.
            lineStart = wordSpace + 1;
            starts << lineStart;
            i = lineStart;
            line.clear();
            continue;
        }
        line += c;
        if (c == QLatin1Char(' ')) wordSpace = i;
        ++i;
    }
    return starts;
}
}  // namespace

int CountLines(const QString& text, int width, const std::function<int(const QString&)>& measure) {
    return static_cast<int>(lineStarts(text, width, measure).size());
}

QString WrapCaption(const QString& text, int width, const std::function<int(const QString&)>& measure) {
    QString out = text;
    // Each line after the first begins right after a space; that space becomes the line break.
    for (int start : lineStarts(text, width, measure))
        if (start > 0) out[start - 1] = QLatin1Char('\n');
    return out;
}

int VibNextPage(int page, int n, int rows) {
    if (rows <= 0) return page;
    ++page;
    const int last = n / rows - 1;
    if (page >= last) page = last;
    return std::max(page, 0);
}

int VibPrevPage(int page) { return std::max(page - 1, 0); }

QList<int> VibPageItems(int page, int rows, int n) {
    QList<int> out;
    for (int k = page * rows + 1; k <= (page + 2) * rows && k <= n; ++k) out << k;
    return out;
}

int VibRows(int boxHeight, int frameHeight) {
    if (boxHeight <= 0) return 0;
    int rows = static_cast<int>(vb::RoundHalfEven(static_cast<double>(frameHeight - 480) / (boxHeight + 10)));
    if ((boxHeight + 10) * rows + 240 > frameHeight && rows > 1) --rows;
    return rows;
}

VibNom::VibNom(QWidget* parent) : QDialog(parent) {
    setWindowTitle(Term(QStringLiteral("Выбор групп")));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(tw(7710), tw(5175));
    const int lefts[3] = {120, 2640, 5140};
    for (int k = 0; k < 3; ++k) {
        options_[k] = new QRadioButton(this);
        options_[k]->setGeometry(tw(lefts[k]), tw(120), tw(2390), tw(255));
        levels_[k].frame = new QGroupBox(this);
        levels_[k].frame->setGeometry(tw(120), tw(480), tw(7485), tw(kFrameHeight));
        connect(options_[k], &QRadioButton::clicked, this, [this, k] { Выбор_Click(k + 1); });
    }
    options_[0]->setText(Term(QStringLiteral("Выбор специальностей")));
    options_[1]->setText(Term(QStringLiteral("Выбор групп")));
    options_[2]->setText(QStringLiteral("Выбор подгрупп"));
    for (int k = 0; k < 3; ++k) levels_[k].frame->setTitle(options_[k]->text());

    tickAll_ = new QPushButton(QStringLiteral("+"), this);
    tickAll_->setGeometry(tw(120), tw(4675), tw(375), tw(375));
    tickAll_->setToolTip(QStringLiteral("Отметить все"));
    untickAll_ = new QPushButton(QStringLiteral("--"), this);
    untickAll_->setGeometry(tw(600), tw(4675), tw(375), tw(375));
    untickAll_->setToolTip(QStringLiteral("Отметить все"));
    prev_ = new QPushButton(QStringLiteral("<"), this);
    prev_->setGeometry(tw(1080), tw(4675), tw(375), tw(375));
    next_ = new QPushButton(QStringLiteral(">"), this);
    next_->setGeometry(tw(1560), tw(4675), tw(375), tw(375));
    Check1_ = new QCheckBox(QStringLiteral("Связать нагрузки"), this);
    Check1_->setGeometry(tw(2040), tw(4760), tw(1695), tw(195) + 4);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setGeometry(tw(3770), tw(4705), tw(1215), tw(315));
    cancel_ = new QPushButton(QStringLiteral("Отмена"), this);
    cancel_->setGeometry(tw(5070), tw(4705), tw(1215), tw(315));
    help_ = new QPushButton(QStringLiteral("Помощь"), this);
    help_->setGeometry(tw(6390), tw(4705), tw(1215), tw(315));
    for (auto* b : {tickAll_, untickAll_, prev_, next_, cancel_, help_}) b->setAutoDefault(false);
    ok_->setDefault(true);

    connect(tickAll_, &QPushButton::clicked, this, [this] { Отметить_Click(1); });
    connect(untickAll_, &QPushButton::clicked, this, [this] { Отметить_Click(0); });
    connect(prev_, &QPushButton::clicked, this, [this] { Cmd1_Click(0); });
    connect(next_, &QPushButton::clicked, this, [this] { Cmd1_Click(1); });
    connect(ok_, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    connect(help_, &QPushButton::clicked, this, [] { ShowManual(); });
}

void VibNom::fillLevel(int level, int listKind) {
    Level& L = levels_[level - 1];
    QList<qint32> ids;
    const QString joined = FillChoice(listKind, ids);
    L.texts = joined.isEmpty() ? QStringList() : joined.split(QStringLiteral("/*/"));
    L.ids = ids.mid(0, L.texts.size());
    while (L.ids.size() < L.texts.size()) L.ids << 0;
}

void VibNom::makeBoxes(int level) {
    Level& L = levels_[level - 1];
    qDeleteAll(L.boxes);
    L.boxes.clear();
    for (int k = 0; k < L.texts.size(); ++k) {
        auto* box = new QCheckBox(L.texts.at(k), L.frame);
        box->setChecked(true);
        if (k > 0) setTabOrder(L.boxes.last(), box);
        L.boxes << box;
    }
    // A caller's earlier choice at this level is restored; ids that are gone leave their boxes clear.
    if (VibTip == level && VibKol > 0) {
        const QList<qint32> previous = VibIDs.mid(1, VibKol);
        for (int k = 0; k < L.boxes.size(); ++k)
            if (!previous.contains(L.ids.at(k))) L.boxes.at(k)->setChecked(false);
    }
}

namespace {
// The captions measured as the dialog shows them: the width a box's caption needs beside its check mark, and the
// caption wrapped at spaces to a column's width (in twips, as the layout counts).
struct CaptionMeasure {
    explicit CaptionMeasure(const QWidget* dialog) : fm(dialog->font()) {
        // What a box takes beside its caption's text (the check mark, the room between them, the margins), as the
        // style draws it: a caption wrapped to a width that leaves this out would be cut at its end.
        QCheckBox probe(QStringLiteral("x"));
        probe.setFont(dialog->font());
        overhead = std::max(probe.sizeHint().width() - fm.horizontalAdvance(QStringLiteral("x")), tw(195));
    }
    int need(const QString& caption) const { return fm.horizontalAdvance(caption) + overhead; }
    int room(int width) const { return std::max(width - overhead, 1) * 15; }
    int measure(const QString& s) const { return fm.horizontalAdvance(s) * 15; }
    int height(const QString& caption, int width) const {
        return CountLines(caption, room(width), [this](const QString& t) { return measure(t); }) * fm.height() * 15 +
               250;
    }
    QString wrap(const QString& caption, int width) const {
        return WrapCaption(caption, room(width), [this](const QString& t) { return measure(t); });
    }
    QFontMetrics fm;
    int overhead = 0;
};

// The columns' room inside a level's frame: from the left column's edge to the right column's end as designed.
constexpr int kColumnsRoom = 3700 + kBoxWidth - 240;
}  // namespace

void VibNom::measureLevel(int level) {
    Level& L = levels_[level - 1];
    const CaptionMeasure m(this);
    // The rows are counted for two columns of half the room each, the widest a column is when the names of both
    // need more than the room; a level whose boxes all fit one column has the whole room.
    const int room = tw(kColumnsRoom);
    const auto measureAt = [&](int width) {
        L.boxHeight = 0;
        for (const QString& caption : L.texts) L.boxHeight = std::max(L.boxHeight, m.height(caption, width));
        L.rows = VibRows(L.boxHeight, kFrameHeight);
    };
    measureAt(room / 2);
    if (L.rows > 0 && L.texts.size() <= L.rows) measureAt(room);
}

void VibNom::Form_Load() {
    DialOK = false;
    for (auto& L : levels_) L.page = 0;
    VibText.clear();

    const KindCaptions& kc = kKinds[(bMod >= 0 && bMod <= 2) ? bMod : 0];
    setWindowTitle(Term(QString::fromUtf8(kc.window)));
    options_[0]->setText(Term(QString::fromUtf8(kc.level1)));
    options_[1]->setText(Term(QString::fromUtf8(kc.level2)));
    for (int k = 0; k < 3; ++k) levels_[k].frame->setTitle(options_[k]->text());

    fillLevel(1, kc.list1);
    fillLevel(2, kc.list2);
    levels_[2].texts.clear();
    levels_[2].ids.clear();
    if (bPgg) fillLevel(3, ListSubgroups);

    if (VibTip == 0) VibTip = 1;
    selected_ = (VibTip >= 1 && VibTip <= 3) ? VibTip : 1;

    makeBoxes(1);
    if (bPgg) {
        // The workload row being copied already has its own group; it is not offered as a target.
        const QString own =
            GetFieldValue(QStringLiteral("SELECT SPGRUP.NAIM as g FROM SPNAGR,SPGRUP WHERE IDN=") +
                              QString::number(DataNoUse) + QStringLiteral(" and SPNAGR.IDG=SPGRUP.IDG;"),
                          QStringLiteral("g"))
                .toString();
        const int at = static_cast<int>(levels_[1].texts.indexOf(own));
        if (at >= 0) {
            levels_[1].texts.removeAt(at);
            levels_[1].ids.removeAt(at);
        }
    }
    makeBoxes(2);
    if (bPgg) {
        const QVariant g = GetFieldValue(QStringLiteral("SELECT SPNAGR.IDGG as g FROM SPNAGR WHERE SPNAGR.IDN=") +
                                             QString::number(DataNoUse) + QStringLiteral(";"),
                                         QStringLiteral("g"));
        bool ok = false;
        const int sub = g.toInt(&ok);
        if (ok && sub >= 0 && sub < levels_[2].texts.size()) {
            levels_[2].texts.removeAt(sub);
            levels_[2].ids.removeAt(sub);
        }
    }
    makeBoxes(3);

    for (int level = 1; level <= 3; ++level) measureLevel(level);
    layoutPages();
    Form_Resize();
    options_[selected_ - 1]->setChecked(true);
    Выбор_Click(selected_);
}

void VibNom::layoutPages() {
    const CaptionMeasure m(this);
    const int room = tw(kColumnsRoom);
    for (auto& L : levels_) {
        for (auto* box : L.boxes) box->hide();
        const QList<int> shown = VibPageItems(L.page, L.rows, static_cast<int>(L.boxes.size()));
        const auto captionOf = [&](int item) {
            return item - 1 < L.texts.size() ? L.texts.at(item - 1) : L.boxes.at(item - 1)->text();
        };
        // The two columns of the page share the room: a column alone takes all of it; two whose names fit side by
        // side each get what their longest name needs and half of what is left, so that whole names show on one
        // line; two that do not fit get half each and wrap their names at spaces.
        int need[2] = {0, 0};
        for (int slot = 0; slot < shown.size(); ++slot)
            need[slot < L.rows ? 0 : 1] = std::max(need[slot < L.rows ? 0 : 1], m.need(captionOf(shown.at(slot))));
        if (need[1] == 0)
            L.widths[0] = room;
        else if (need[0] + need[1] <= room)
            L.widths[0] = need[0] + (room - need[0] - need[1]) / 2;
        else
            L.widths[0] = room / 2;
        L.widths[1] = need[1] == 0 ? 0 : room - L.widths[0];
        for (int slot = 0; slot < shown.size(); ++slot) {
            QCheckBox* box = L.boxes.at(shown.at(slot) - 1);
            const int column = slot < L.rows ? 0 : 1;
            const int width = std::max(L.widths[column], 1);
            const int left = tw(240) + (column == 0 ? 0 : L.widths[0]);
            const int top = (column == 0 ? slot : slot - L.rows) * (L.boxHeight + 10) + 240;
            const QString caption = captionOf(shown.at(slot));
            box->setText(m.wrap(caption, width));
            box->setGeometry(left, tw(top), width, tw(m.height(caption, width)));
            box->show();
        }
    }
}

void VibNom::Form_Resize() {
    const bool third = bMod == 0 && bPgg;
    options_[2]->setVisible(third);
    options_[2]->setEnabled(third);
    if (third) {
        options_[0]->setGeometry(tw(120), tw(120), tw(2390), tw(255));
        options_[1]->setGeometry(tw(2640), tw(120), tw(2390), tw(255));
    } else {
        options_[0]->setGeometry(tw(120), tw(120), tw(3825), tw(255));
        options_[1]->setGeometry(tw(3825 + 10), tw(120), tw(3825), tw(255));
    }
    Check1_->setVisible(bSvs);
}

void VibNom::Выбор_Click(int index) {
    if (index < 1 || index > 3) return;
    selected_ = index;
    for (int k = 0; k < 3; ++k) {
        const bool on = k == index - 1;
        levels_[k].frame->setGeometry(tw(120), tw(480), tw(7485), tw(kFrameHeight));
        levels_[k].frame->setVisible(on);
        levels_[k].frame->setEnabled(on);
        for (auto* box : levels_[k].boxes) box->setEnabled(on);
    }
    const Level& L = levels_[index - 1];
    // An empty level has no rows to page through.
    const bool paging = L.rows > 0 && L.boxes.size() >= 2 * L.rows;
    prev_->setEnabled(paging);
    next_->setEnabled(paging);
}

void VibNom::Cmd1_Click(int index) {
    Level& L = levels_[selected_ - 1];
    L.page = index == 0 ? VibPrevPage(L.page) : VibNextPage(L.page, static_cast<int>(L.boxes.size()), L.rows);
    layoutPages();
}

void VibNom::Отметить_Click(int index) {
    for (auto* box : levels_[selected_ - 1].boxes) box->setChecked(index == 1);
}

void VibNom::OKButton_Click() {
    const Level& L = levels_[selected_ - 1];
    VibTip = selected_;
    QList<qint32> ids{0};
    QString text;
    for (int k = 0; k < L.boxes.size(); ++k) {
        if (!L.boxes.at(k)->isChecked()) continue;
        ids << L.ids.at(k);
        text += L.texts.at(k) + QStringLiteral(", ");
    }
    // The copy writes only where the user ticked: the copied row's own group or subgroup, not offered,
    // is not added to the choice either.
    if (text.size() >= 2) text.chop(2);
    VibText = text;

    if (bPgg && bMod == 0 && selected_ == 1) {
        // A specialty that no group belongs to gives the copy nowhere to go.
        QString names;
        for (int k = 1; k < ids.size();) {
            const qint32 id = ids.at(k);
            if (RecCount(QStringLiteral("SELECT * FROM (SPGRUP INNER JOIN SPOTD ON SPOTD.IDO=SPGRUP.IDO) WHERE  "
                                        "SPOTD.IDO=") +
                         QString::number(id) + QStringLiteral(";")) == 0) {
                names += QStringLiteral(", ") + GetFieldValue(QStringLiteral("SELECT * FROM SPOTD WHERE IDO=") +
                                                                  QString::number(id) + QStringLiteral(";"),
                                                              QStringLiteral("Naim"))
                                                    .toString();
                ids.removeAt(k);
            } else {
                ++k;
            }
        }
        VibKol = static_cast<qint32>(ids.size()) - 1;
        VibIDs = ids;
        if (!names.isEmpty()) {
            names.remove(0, 1);
            ui::MsgBox(QStringLiteral("\"") + names + QStringLiteral("\" данные ") +
                           Term(QStringLiteral("специальности")) + QStringLiteral(" не используются в ") +
                           Term(QStringLiteral("группах")) + QStringLiteral("\""),
                       ui::vbExclamation);
            return;
        }
    }
    VibKol = static_cast<qint32>(ids.size()) - 1;
    VibIDs = ids;
    if (VibKol == 0) {
        ui::MsgBox(QString::fromUtf8(kNoRow), ui::vbExclamation);
        return;
    }
    DialOK = true;
    VibSvyaz = bSvs && Check1_->isChecked();
    accept();
}

void VibNom::CancelButton_Click() {
    DialOK = false;
    QDialog::reject();
}

void VibNom::reject() { CancelButton_Click(); }

void VibNom::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_F1) {
        ShowManual();
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

namespace {
void runVibNom(const VibNomProps& props) {
    VibNom dlg;
    dlg.bMod = props.bMod;
    dlg.bPgg = props.bPgg;
    dlg.bSvs = props.bSvs;
    dlg.DataNoUse = props.DataNoUse;
    dlg.Form_Load();
    ui::ShowModal(&dlg);
}
}  // namespace

void InstallVibNom() { setVibNomHook(&runVibNom); }
