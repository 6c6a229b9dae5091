// The record editor: opening, building the fields, placing them and loading the row.
#include "frmSD1.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "data/globals.h"
#include "data/lists.h"
#include "data/lookups.h"
#include "data/reportlist.h"
#include "data/settingvalues.h"
#include "data/textlimit.h"
#include "data/utils.h"
#include "data/workingdate.h"
#include "platform/compat/dayserial.h"
#include "platform/compat/vb.h"
#include "platform/db/db.h"
#include "platform/ui/ui.h"
#include "refbooks/frmSPRAV.h"
#include "refbooks/sd1rules.h"

namespace {

// The rows open in an editor of this program. The database file is held by this one program, so the only
// other editor of a row can be a second editor window here; it gets the row read-only.
QSet<QString>& lockedRows() {
    // Entries are built in openRow from the table, the row number and, for kind 10, the group. The
    // set is shared by all editor windows; an entry left behind would keep its row read-only until
    // the program ends.
    static QSet<QString> rows;
    return rows;
}

QDateTime variantDateTime(const QVariant& v) { return vb::DateTimeFromSerial(vb::DaySerial(v)); }

// Keeps an up-down control at the right end inside its box, the box's text clear of it.
class UpDownPlacer : public QObject {
public:
    // The placer is a child of the up-down control and goes away together with it.
    UpDownPlacer(QWidget* upDown, QLineEdit* box) : QObject(upDown), upDown_(upDown), box_(box) {}
    void place() {
        const int frame = box_->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, box_);
        // Half the box's height, kept within 12..16 pixels: a box 24 high gives 12, one 40 high
        // gives 16 instead of 20.
        const int width = std::clamp(box_->height() / 2, 12, 16);
        upDown_->setGeometry(box_->width() - frame - width, frame, width, box_->height() - 2 * frame);
        // The right margin keeps long text from running under the arrows.
        box_->setTextMargins(0, 0, width, 0);
    }

protected:
    // Follows the box's size changes and returns false, so the box still handles the event itself.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Resize) place();
        return false;
    }

private:
    QWidget* upDown_;
    QLineEdit* box_;
};

// A little up-down control: each press moves the number in its buddy box by one, within 0..99. It sits inside the
// box at its right end, so the two are drawn as one control wherever the box is placed or however it is grown.
QWidget* makeUpDown(QLineEdit* buddy) {
    auto* w = new QWidget(buddy);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    for (int step : {1, -1}) {
        auto* b = new QToolButton(w);
        b->setArrowType(step > 0 ? Qt::UpArrow : Qt::DownArrow);
        b->setAutoRepeat(true);
        // Pressing an arrow leaves the keyboard where it was; taking the focus would count as
        // leaving the field.
        b->setFocusPolicy(Qt::NoFocus);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // The new number goes through setText, so it raises textChanged and reaches Text_Change
        // just as typing does. The box is the connection's context, so the connection ends with
        // it.
        QObject::connect(b, &QToolButton::clicked, buddy, [buddy, step] {
            if (!buddy->isEnabled()) return;
            // At the ends the number stays put: 99 pressed up remains 99, and 0 pressed down
            // remains 0.
            const int n = std::clamp(int(vb::Val(buddy->text())) + step, 0, 99);
            buddy->setText(QString::number(n));
        });
        box->addWidget(b);
    }
    auto* placer = new UpDownPlacer(w, buddy);
    buddy->installEventFilter(placer);
    // Placed once by hand, as the filter reacts only to later size changes.
    placer->place();
    return w;
}

}  // namespace

frmSD1::Rules& frmSD1::rules() {
    static Rules r;
    return r;
}

// Builds the window and loads the row at once. Loading can fail and unload the window before it
// was ever shown, so whoever creates an editor must ask unloaded() before showing it.
frmSD1::frmSD1(QWidget* parent) : QDialog(parent) {
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowIcon(QApplication::windowIcon());
    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame2 = new QFrame(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    LbPrim = new QLabel(QStringLiteral("Например: 8.00-8.45   8.50-9.35, если есть перемена между занятиями или: "
                                       "8.00-9.20, если нет перемены."),
                        Frame2);
    LbPrim->setWordWrap(true);
    LbPrim->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Ok = new QPushButton(QStringLiteral("OK"), this);
    Cancel = new QPushButton(QStringLiteral("Отмена"), this);
    Комманда2 = new QPushButton(QStringLiteral("Помощь"), this);
    // Neither button is the window's default or cancel button: Enter and Esc belong to the window's keys.
    for (QPushButton* b : {Ok, Cancel, Комманда2}) {
        b->setAutoDefault(false);
        b->setDefault(false);
        b->installEventFilter(this);
    }
    connect(Ok, &QPushButton::clicked, this, [this] { Ok_Click(); });
    connect(Cancel, &QPushButton::clicked, this, [this] { Cancel_Click(); });
    // A click on «Помощь» leaves the keyboard in the field it was in: leaving a field runs its rules (an empty
    // list field of a new row is settled), and asking for help is no edit of the row.
    Комманда2->setFocusPolicy(Qt::TabFocus);
    connect(Комманда2, &QPushButton::clicked, this, [this] { Комманда2_Click(); });
    // Comes last because loading puts the buttons into the tab order and lays out both frames and
    // the note.
    Form_Load();
}

frmSD1::~frmSD1() {
    // Covers a window destroyed without unloadWindow; after unloadWindow the key is empty and
    // nothing is removed.
    if (!lockKey_.isEmpty()) lockedRows().remove(lockKey_);
}

// Kind 10 uses -1 for the lesson numbered 0, because SprID 0 already means a new record. A copy
// counts as existing too, since its source row has to be read.
bool frmSD1::rowExists() const { return (EdKind == 10 && SprID == -1) || SprID > 0; }

// Works both during construction and on a shown window. Before showing, unloaded_ is the only sign
// left to the caller; afterwards done() closes the dialog with the result that DialOK holds.
void frmSD1::unloadWindow() {
    unloaded_ = true;
    if (!lockKey_.isEmpty()) lockedRows().remove(lockKey_);
    // Cleared so that the destructor does not remove the key again: by then another editor may
    // hold the same row.
    lockKey_.clear();
    if (EdRs) SkipOnError([&] { EdRs->Close(); });
    EdRs.reset();
    if (isVisible()) done(DialOK ? QDialog::Accepted : QDialog::Rejected);
}

void frmSD1::Form_Load() {
    // 1. Start state.
    EdLoading = true;
    // Stays false unless the row is accepted, so a window closed any other way reports rejection.
    DialOK = false;
    // New rows and copies count as modified from the start. Editing row 7 gives EdModified false,
    // copying it gives true with newRecord_ false, and SprID 0 gives true for both.
    EdModified = SprCopy || SprID == 0;
    newRecord_ = SprID == 0 && !SprCopy;
    EdReadOnly = false;
    EdKind = TipSpr;
    // 2. The kind's table, key, word and naming field.
    kindDef = SprKind(EdKind);
    // 3. The row's query.
    const QString T = kindDef.table, K = kindDef.key;
    // A lesson number repeats from group to group, so the row needs the group as well. SprID -1
    // with SprFiltrID 12 asks for number 0 and idg=12.
    if (EdKind == 10) {
        const qint32 n = SprID == -1 ? 0 : SprID;
        EdSql = QStringLiteral("SELECT * FROM ") + T + QStringLiteral(" WHERE ") + T + u'.' + K + u'=' +
                QString::number(n) + QStringLiteral(" and idg=") + QString::number(SprFiltrID) + u';';
    } else {
        // Workload rows get an extra calculated column CH2, the stored CH times ChasUr: CH 10 with
        // ChasUr 2 reads as 20.
        const QString e =
            EdKind == 0 ? QStringLiteral(", CH*") + QString::number(ChasUr) + QStringLiteral(" as CH2") : QString();
        EdSql = QStringLiteral("SELECT *") + e + QStringLiteral(" FROM ") + T + QStringLiteral(" WHERE ((") + T + u'.' +
                K + QStringLiteral(")=") + QString::number(SprID) + QStringLiteral(");");
    }
    // 4. The row and its edit lock.
    if (rowExists() && !openRow()) return;
    // 5, 6. The fields of the kind.
    fields = BuildSd1Fields(EdKind);
    // One slot per field for its value as loaded: the text, 1 or 0 for a box, the list position,
    // or the date as text. A slot stays empty when nothing was loaded.
    Tag = QStringList();
    for (int i = 0; i < fields.n(); ++i) Tag << QString();
    // 7-10. Controls, their values and their places.
    createControls();
    // Errors are skipped field by field, so one unreadable value leaves its own control at its
    // default and the rest still load.
    for (int i = 0; i < fields.n(); ++i) SkipOnError([&] { loadField(i); });
    placement = LayoutSd1(EdKind, fields);
    placeControls();
    // 11. Rules of particular kinds.
    kindRules();
    // The rules of workload and student records can unload the window when their reference book is
    // not open; there is nothing left to caption then.
    if (unloaded_) return;
    // 12. Caption.
    // A record with nothing in its naming field (a project, a teacher without a personnel number) is captioned by
    // its kind alone rather than by a colon with nothing after it.
    {
        const QString name = (SprID == 0 || SprCopy) ? QStringLiteral("Новая") : EdName;
        setWindowTitle(name.trimmed().isEmpty() ? kindDef.word : kindDef.word + QStringLiteral(": ") + name);
    }
    // 13.
    EdLoading = false;
    // The keyboard starts in the first field that takes it: typing fills the record at once, and Tab goes on
    // through the fields in their order.
    for (int i = 0; i < fields.n(); ++i)
        if (QWidget* w = FieldControl(i); w && w->isEnabled() && w->focusPolicy() != Qt::NoFocus) {
            w->setFocus(Qt::OtherFocusReason);
            break;
        }
}

// Returns false only when the row could not be found and the window was unloaded. A row held
// elsewhere still returns true, with EdReadOnly set.
bool frmSD1::openRow() {
    bool found = false;
    SkipOnError([&] {
        EdRs = DB->OpenRecordset(EdSql, dao::dbOpenDynaset);
        // A failed query and an empty result both leave found false and lead to the same message.
        found = !EdRs->Eof();
    });
    if (!found) {
        ui::MsgBox(QStringLiteral("Не найдена ") +
                       (SprCopy ? QStringLiteral("копируемая") : QStringLiteral("редактируемая")) +
                       QStringLiteral(" запись. Обновите окно (F3), выделите другую строку."),
                   ui::vbOKOnly + ui::vbExclamation);
        unloadWindow();
        return false;
    }
    if (SprCopy) return true;  // a copy only reads its source
    // Row 15 of SPNAGR gives SPNAGR:15; for kind 10 the group is added at the end, as lesson 3 of
    // two groups is two different rows.
    const QString key = kindDef.table.toUpper() + u':' + QString::number(SprID) +
                        (EdKind == 10 ? u':' + QString::number(SprFiltrID) : QString());
    bool locked = lockedRows().contains(key);
    if (!locked) {
        try {
            // The record is put into editing already on opening, so a row that cannot be edited
            // shows up now and not after the user has typed.
            EdRs->Edit();
        } catch (...) {
            LogPassedError();
            locked = true;
        }
    }
    if (locked) {
        ui::MsgBox(QStringLiteral("Извините, но эта строка (или соседняя строка) данного справочника редактируется "
                                  "другим пользователем. Одновременное внесение изменений несколькими "
                                  "пользователями в одну строку может привести к порче данных. Попробуйте "
                                  "отредактировать строку в другое время. Сейчас возможен только просмотр."),
                   ui::vbOKOnly + ui::vbExclamation);
        // This must be known before createControls, which disables the fields by it. lockKey_
        // stays empty, so closing this window does not release the lock of the editor that holds
        // the row.
        EdReadOnly = true;
    } else {
        lockKey_ = key;
        lockedRows().insert(key);
    }
    return true;
}

// Makes one control and one caption per field. The control goes into the map of its type under the
// field's index, and index_ leads back from the widget to the field for code that starts from a
// widget.
void frmSD1::createControls() {
    QWidget* fieldFrame = EdKind == 10 ? Frame2 : Frame1;
    for (int i = 0; i < fields.n(); ++i) {
        // The caption is made outside this guard, so it exists even when the control fails;
        // placeControls reads a caption for each field.
        SkipOnError([&] {
            QWidget* control = nullptr;
            switch (fields.FldCtl[i]) {
                case CtlText: {
                    auto* t = new QLineEdit(Frame1);
                    // A text column's field takes what the column takes; the definitions' length is for the others.
                    if (!LimitToColumn(t, kindDef.table, fields.FldColumn[i])) LimitText(t, fields.FldCode[i]);
                    connect(t, &QLineEdit::textChanged, this, [this, i] { Text_Change(i); });
                    Text1[i] = t;
                    control = t;
                    break;
                }
                case CtlCombo: {
                    auto* c = new QComboBox(fieldFrame);
                    c->setEditable(true);
                    InstallTypeAhead(c);
                    FillList(c, fields.FldCode[i], false);
                    c->setCurrentIndex(-1);
                    // Connected after the list is filled and its selection cleared, so neither
                    // step calls Cm1_Click.
                    connect(c, &QComboBox::currentIndexChanged, this, [this, i] { Cm1_Click(i); });
                    // Typing in the text part marks the row even when the text ends as it was.
                    connect(c->lineEdit(), &QLineEdit::textEdited, this, [this] {
                        if (!EdLoading) SetModified();
                    });
                    // In an editable list the keyboard goes to its inner text box, so that box is
                    // watched and mapped to the field along with the list itself.
                    c->lineEdit()->installEventFilter(this);
                    index_[c->lineEdit()] = i;
                    Cm1[i] = c;
                    control = c;
                    break;
                }
                case CtlCheck: {
                    auto* c = new QCheckBox(Frame1);
                    connect(c, &QCheckBox::stateChanged, this, [this, i] { Ch1_Click(i); });
                    Ch1[i] = c;
                    control = c;
                    break;
                }
                case CtlDate:
                case CtlTime: {
                    auto* d = new QDateTimeEdit(Frame1);
                    d->setCalendarPopup(false);
                    if (fields.FldCtl[i] == CtlTime) {
                        d->setDisplayFormat(QStringLiteral("H:mm:ss"));
                        // Day zero of the day serials: a time alone is a serial below 1, which
                        // falls on this date.
                        d->setDateTime(QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
                        // The picker cannot show an empty time, so the set remembers which time
                        // fields have no value. Those of a new record start in it, and loadField
                        // takes out the ones that are stored.
                        emptyTimes_.insert(i);
                    } else {
                        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
                        d->setDateTime(QDateTime(WorkingDate(), QTime(0, 0)));
                    }
                    connect(d, &QDateTimeEdit::dateTimeChanged, this, [this, i] { DT1_Change(i); });
                    DT1[i] = d;
                    control = d;
                    break;
                }
                case CtlMemo: {
                    auto* t = new QPlainTextEdit(fieldFrame);
                    t->setTabChangesFocus(true);
                    if (!LimitToColumn(t, kindDef.table, fields.FldColumn[i])) LimitText(t, fields.FldCode[i]);
                    connect(t, &QPlainTextEdit::textChanged, this, [this, i] { Text_Change(i); });
                    Text2[i] = t;
                    control = t;
                    break;
                }
                case CtlUpDown: {
                    auto* t = new QLineEdit(fieldFrame);
                    LimitText(t, fields.FldCode[i]);
                    connect(t, &QLineEdit::textChanged, this, [this, i] { Text_Change(i); });
                    Text4[i] = t;
                    UpDn1[i] = makeUpDown(t);
                    UpDn1[i]->setEnabled(!EdReadOnly);
                    control = t;
                    break;
                }
                default: break;
            }
            if (control) {
                control->setEnabled(!EdReadOnly);
                control->installEventFilter(this);
                index_[control] = i;
            }
        });
        auto* label = new QLabel(fields.FldCaption[i], EdKind == 10 ? Frame2 : Frame1);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Captions of up to 18 characters stay on one line, longer ones may wrap. placeControls
        // measures the height of wrapped captions by the width they get.
        label->setWordWrap(fields.FldCaption[i].size() > 18);
        Label1[i] = label;
    }
    // The tab order follows the fields.
    QWidget* previous = nullptr;
    // Fields without a control are passed over, and the next control is chained to the last one
    // found.
    for (int i = 0; i < fields.n(); ++i) {
        QWidget* w = FieldControl(i);
        if (!w) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }
    if (previous) {
        setTabOrder(previous, Ok);
        setTabOrder(Ok, Cancel);
        setTabOrder(Cancel, Комманда2);
    }
}

void frmSD1::loadField(int i) {
    const bool exists = rowExists() && EdRs && !EdRs->Eof();
    const int ctl = fields.FldCtl[i];
    if (!exists) {
        // A new lesson time takes the group of the caller's filter.
        if (EdKind == 10 && i == 0 && Cm1.contains(0)) {
            // When the list lacks the group, findData gives -1 and nothing is selected.
            Cm1[0]->setCurrentIndex(Cm1[0]->findData(SprFiltrID));
            Tag[0] = QString::number(Cm1[0]->currentIndex());
        }
        // Other fields of a new record keep the defaults from createControls until kindRules
        // presets some of them.
        return;
    }
    const QVariant V = EdRs->value(fields.FldColumn[i]);
    switch (ctl) {
        case CtlText:
        case CtlMemo:
        case CtlUpDown: {
            const QString text = V.isNull() ? QString() : ValueText(V);
            if (ctl == CtlText) Text1[i]->setText(text);
            if (ctl == CtlMemo) Text2[i]->setPlainText(text);
            if (ctl == CtlUpDown) Text4[i]->setText(text);
            Tag[i] = text;
            break;
        }
        case CtlCheck: {
            // Any non-zero number ticks the box, so both 1 and -1 count as on; Null leaves it
            // clear.
            const bool on = !V.isNull() && vb::Val0(V) != 0;
            Ch1[i]->setChecked(on);
            Tag[i] = on ? QStringLiteral("1") : QStringLiteral("0");
            break;
        }
        case CtlDate:
        case CtlTime:
            if (fields.FldCtl[i] == CtlTime) {
                if (V.isNull())
                    emptyTimes_.insert(i);
                else
                    emptyTimes_.remove(i);
            }
            // A Null date leaves the picker at its starting value and the slot in Tag empty, which
            // is how the two cases differ.
            if (V.isNull()) break;
            DT1[i]->setDateTime(variantDateTime(V));
            // Read back from the picker after setting it, so the remembered text has the picker's
            // own form and precision.
            Tag[i] = pickerTag(i);
            break;
        case CtlCombo: {
            QComboBox* c = Cm1[i];
            if (EdKind == 15 && i == 5) {
                // This list is chosen by position and not by key: 0 takes the first entry, any
                // other number the second.
                c->setCurrentIndex(vb::Val0(V) == 0 ? 0 : 1);
            } else if (EdKind == 10 && i == 0 && SprCopy) {
                c->setCurrentIndex(c->findData(SprFiltrID));
            } else {
                Tag[i] = QStringLiteral("-1");
                // In these three fields 0 is a real key with an entry of its own. Elsewhere 0
                // means no choice: a stored 0 selects nothing, while a stored 5 is looked up in
                // the list.
                const bool zeroKey = (EdKind == 0 && i == 2) || (EdKind == 15 && i == 4) || (EdKind == 11 && i == 1);
                const QString s = V.toString().trimmed();
                bool number = false;
                const qint64 key = s.toLongLong(&number);
                if (!V.isNull() && number && (key > 0 || zeroKey))
                    c->setCurrentIndex(c->findData(QVariant(key).toInt()));
                else
                    c->setCurrentIndex(-1);
            }
            // Taken after the selection, so a key missing from the list is remembered as -1, the
            // position the list really has.
            Tag[i] = QString::number(c->currentIndex());
            break;
        }
        default: break;
    }
    // The naming field also supplies the window's caption. A list contributes its visible text,
    // not the stored key. kindRules may replace this name afterwards.
    if (i == kindDef.nameFld && (ctl == CtlText || ctl == CtlMemo || ctl == CtlUpDown || ctl == CtlCombo)) {
        if (ctl == CtlText) EdName = Text1[i]->text();
        if (ctl == CtlMemo) EdName = Text2[i]->toPlainText();
        if (ctl == CtlUpDown) EdName = Text4[i]->text();
        if (ctl == CtlCombo) EdName = Cm1[i]->currentText();
    }
}

QString frmSD1::pickerTag(int i) const { return DT1[i]->dateTime().toString(Qt::ISODate); }

// Strips the part the field does not hold: a time field gives its time on day zero, such as
// 1899-12-30 08:30, and a date field gives its date at midnight.
QDateTime frmSD1::pickerValue(int i) const {
    const QDateTime v = DT1[i]->dateTime();
    if (fields.FldCtl[i] == CtlTime) return QDateTime(QDate(1899, 12, 30), v.time());
    return QDateTime(v.date(), QTime(0, 0));
}

// Turns the layout's twips into pixels. Widths use the plain factor, heights are also stretched
// with the row height, and one extra width for the caption column moves the controls to the right
// together.
void frmSD1::placeControls() {
    constexpr double kTwips = 15.0;  // twips per pixel
    // The rows grow when this machine's fonts make a box taller than the 24 pixels a row was laid out for.
    int tallest = 0;
    for (int i = 0; i < fields.n(); ++i) {
        const int ctl = fields.FldCtl[i];
        if (ctl == CtlText || ctl == CtlCombo || ctl == CtlDate || ctl == CtlTime || ctl == CtlUpDown)
            tallest = std::max(tallest, FieldControl(i)->sizeHint().height());
    }
    // With a tallest box of 28 the row becomes 30 and vs 1.25, so 360 twips are 24 pixels across
    // but 30 down. Boxes of up to 22 keep the row at 24.
    rowPx_ = std::max(24, tallest + 2);
    const double vs = rowPx_ / 24.0;
    const auto px = [](int t) { return int(std::lround(t / kTwips)); };
    const auto py = [&](int t) { return int(std::lround(t / kTwips * vs)); };

    // The caption column grows when a caption would be cut. A caption's box may begin left of the frame (the
    // specialties' shift); only its part inside the frame counts.
    const auto labelLeft = [&](const Sd1FieldPlace& p) { return std::max(px(p.label.left), 2); };
    int extra = 0;
    for (int i = 0; i < fields.n(); ++i) {
        QLabel* l = Label1[i];
        const Sd1FieldPlace& p = placement.fields[i];
        const int avail = px(p.label.left + p.label.width) - labelLeft(p);
        if (!p.twoLines) {
            extra = std::max(extra, l->fontMetrics().horizontalAdvance(l->text()) + 4 - avail);
        } else {
            // The width is raised by 4 pixels until the wrapped caption fits its height, and the
            // search stops about 400 pixels on. If 100 is available and 113 is needed, it tries
            // 104, 108 and 112 and settles at 116, so extra becomes at least 16.
            int w = avail;
            while (w < avail + 400 && l->heightForWidth(w) > py(p.label.height)) w += 4;
            extra = std::max(extra, w - avail);
        }
    }
    extra = std::max(extra, 0);

    for (int i = 0; i < fields.n(); ++i) {
        const Sd1FieldPlace& p = placement.fields[i];
        const int left = labelLeft(p);
        // A wrapped caption takes the height of its lines at the width it gets, not at its own preferred width,
        // so that it does not reach over the caption below.
        const int labelW = px(p.label.left + p.label.width) + extra - left;
        const int textH = Label1[i]->wordWrap() ? Label1[i]->heightForWidth(labelW) : Label1[i]->sizeHint().height();
        Label1[i]->setGeometry(left, py(p.label.top), labelW, std::max(py(p.label.height), textH));
        QWidget* w = FieldControl(i);
        if (!w) continue;
        const int ctl = fields.FldCtl[i];
        int h = py(p.control.height);
        if (ctl != CtlMemo) h = std::max(h, w->sizeHint().height());
        if (ctl == CtlCheck) {
            // A box taller than its place is centred on it: with 20 pixels planned and 24 needed,
            // it starts 2 pixels higher.
            w->setGeometry(px(p.control.left) + extra, py(p.control.top) - (h - py(p.control.height)) / 2,
                           std::max(px(p.control.width), w->sizeHint().width()), h);
            continue;
        }
        // Kept within the row so that a number box does not reach into the next one: at the normal
        // row of 24 the limit is 23 pixels.
        if (ctl == CtlUpDown) h = std::min(h, rowPx_ - 2 + py(15));
        // A number box takes its up-down control's place too: the control is inside it.
        const int width = ctl == CtlUpDown ? px(p.upDown.left + p.upDown.width) - px(p.control.left) : px(p.control.width);
        w->setGeometry(px(p.control.left) + extra, py(p.control.top), width, h);
    }
    QFrame* shown = placement.frame2 ? Frame2 : Frame1;
    (placement.frame2 ? Frame1 : Frame2)->hide();
    shown->show();
    if (placement.frame2) {
        LbPrim->setGeometry(px(placement.note.left) + extra, py(placement.note.top), px(placement.note.width),
                            std::max(py(placement.note.height), LbPrim->heightForWidth(px(placement.note.width))));
    } else {
        LbPrim->hide();
    }
    const int frameW = px(placement.frame.width) + extra;
    int frameH = py(placement.frame.height);
    // The wrapped note may need more height than planned, so the frame reaches at least 8 pixels
    // below it and pushes the buttons down.
    if (placement.frame2) frameH = std::max(frameH, LbPrim->geometry().bottom() + 8);
    shown->setGeometry(0, 0, frameW, frameH);
    const int buttonTop = frameH + py(100);
    int right = 0, bottom = 0;
    QPushButton* buttons[3] = {Ok, Cancel, Комманда2};
    for (int b = 0; b < 3; ++b) {
        const int w = std::max(px(Sd1ButtonWidth), buttons[b]->sizeHint().width());
        const int h = std::max(py(Sd1ButtonHeight), buttons[b]->sizeHint().height());
        // A button keeps its planned place unless the one before it came out wider; then it moves
        // right, leaving 6 pixels between them.
        const int left = std::max(px(Sd1ButtonLeft[b]), right + (b ? 6 : 0));
        buttons[b]->setGeometry(left, buttonTop, w, h);
        right = left + w;
        bottom = buttonTop + h;
    }
    const int clientW = std::max(px(placement.clientWidth()) + extra, right + px(50));
    const int clientH = std::max(buttonTop + py(placement.clientHeight() - placement.buttonTop), bottom + 6);
    // The size is fixed, so the places worked out here need no recalculation while the window is
    // open.
    setFixedSize(clientW, clientH);
}

// Gives null for an index out of range and for a field whose control was not made, so callers test
// the result.
QWidget* frmSD1::FieldControl(int i) const {
    if (i < 0 || i >= fields.n()) return nullptr;
    switch (fields.FldCtl[i]) {
        case CtlText: return Text1.value(i);
        case CtlCombo: return Cm1.value(i);
        case CtlCheck: return Ch1.value(i);
        case CtlDate:
        case CtlTime: return DT1.value(i);
        case CtlMemo: return Text2.value(i);
        case CtlPassword: return Text1.value(i);
        case CtlUpDown: return Text4.value(i);
        default: return nullptr;
    }
}

// Read-only wins over the rule for the control, while the caption follows the rule alone.
void frmSD1::setEnabledRule(int field, bool on) {
    if (QWidget* w = FieldControl(field)) w->setEnabled(on && !EdReadOnly);
    if (Label1.contains(field)) Label1[field]->setEnabled(on);
}

// ---- Rules of particular kinds at opening ----

void frmSD1::kindRules() {
    // Field 3 can be filled only while box 2 is ticked.
    if (EdKind == 9) SkipOnError([&] { setEnabledRule(3, Ch1[2]->isChecked()); });
    // A false result means the window was unloaded, so no further rule may touch it; the student
    // rules below work the same way.
    if (EdKind == 0 && !workloadRules()) return;
    if (EdKind == 15 && SprID == 0 && !studentRules()) return;
    if (EdKind == 16 && SprID == 0) {
        SkipOnError([&] {
            DT1[0]->setDateTime(variantDateTime(rsRasp->value(QStringLiteral("DATNT"))));
            DT1[1]->setDateTime(variantDateTime(rsRasp->value(QStringLiteral("DATKT"))));
        });
    }
    if (EdKind == 2) {
        // Replaces the name from loadField: a group's caption joins the text of its first list and
        // its own name.
        SkipOnError([&] { EdName = Cm1[0]->currentText() + u' ' + Text1[1]->text(); });
        SkipOnError([&] {
            const QVariant datnt = rsRasp->value(QStringLiteral("DATNT")),
                           datkt = rsRasp->value(QStringLiteral("DATKT"));
            const bool stored = rowExists() && EdRs && !EdRs->Eof();
            // A new row, or a stored one without its own date, shows the date from rsRasp. Start
            // and end are judged separately, so a row with just a start date keeps it and gets the
            // common end.
            if (!stored || EdRs->value(QStringLiteral("DATNN")).isNull()) DT1[8]->setDateTime(variantDateTime(datnt));
            if (!stored || EdRs->value(QStringLiteral("DATKK")).isNull()) DT1[9]->setDateTime(variantDateTime(datkt));
        });
    }
}

namespace {
// Finds an open reference book by its exact window caption, and gives null when there is none.
frmSPRAV* openBook(const QString& caption) {
    for (QWidget* w : QApplication::allWidgets())
        if (auto* book = qobject_cast<frmSPRAV*>(w))
            if (book->windowTitle() == caption) return book;
    return nullptr;
}
}  // namespace

// Needs the workload book open: the starting choice of a new row and the name for the caption come
// from its list. Without it the window is unloaded and false returned.
bool frmSD1::workloadRules() {
    SkipOnError([&] { setEnabledRule(11, Cm1[2]->currentIndex() != 0); });
    frmSPRAV* book = openBook(QStringLiteral("Нагрузка"));
    if (!book) {
        unloadWindow();
        return false;
    }
    if (SprID == 0) {
        SkipOnError([&] { Text1[6]->setText(QStringLiteral("0")); });
        SkipOnError([&] { Ch1[7]->setChecked(SettingsRowFlag("NO_CALC", false)); });
        const auto periodDates = [&] {
            SkipOnError([&] {
                DT1[9]->setDateTime(variantDateTime(rsRasp->value(QStringLiteral("DATNT"))));
                DT1[10]->setDateTime(variantDateTime(rsRasp->value(QStringLiteral("DATKT"))));
            });
        };
        periodDates();
        SkipOnError([&] {
            Cm1[2]->setCurrentIndex(0);
            Ch1[11]->setEnabled(false);
            Label1[11]->setEnabled(false);
        });
        const int p = book->Cm1[0]->currentIndex();
        int m = book->view();
        // The book's view number is also the index of the list field to preset, except that view 2
        // belongs to field 4.
        if (m == 2) m = 4;
        SkipOnError([&] {
            // The choice is carried over by position, not by key, so the book's list and this one
            // must run in the same order.
            Cm1[m]->setCurrentIndex(p);
            // Remembered as if loaded, so the preset choice and the remembered one agree.
            Tag[m] = QString::number(p);
        });
        // Choosing in the list above runs Cm1_Click, so the common dates are set again before a
        // group's own dates are applied.
        periodDates();
        // Every group's own dates stand in for the period, the first group of the list included.
        if (m == 1 && p >= 0) {
            SkipOnError([&] {
                const QString g = QString::number(Cm1[1]->itemData(Cm1[1]->currentIndex()).toInt());
                const QString sql =
                    QStringLiteral("SELECT * FROM SPGRUP WHERE ((SPGRUP.IDG)=") + g + QStringLiteral(");");
                const double d1 = vb::DaySerial(GetFieldValue(sql, QStringLiteral("DATNN")));
                // A serial of 0 or less means the group has no such date, and the common one
                // stays. The end date below is treated in the same way on its own.
                if (d1 > 0) DT1[9]->setDateTime(vb::DateTimeFromSerial(d1));
                const double d2 = vb::DaySerial(GetFieldValue(sql, QStringLiteral("DATKK")));
                if (d2 > 0) DT1[10]->setDateTime(vb::DateTimeFromSerial(d2));
            });
        }
        SkipOnError([&] {
            // The type of lesson with the lowest IDZ is proposed; if the list does not contain it,
            // the selection stays as it is.
            const int z = int(
                vb::Val0(GetFieldValue(QStringLiteral("SELECT * FROM SPTIPZ ORDER BY IDZ;"), QStringLiteral("IDZ"))));
            const int at = Cm1[14]->findData(z);
            if (at >= 0) Cm1[14]->setCurrentIndex(at);
        });
    }
    SkipOnError([&] {
        // Field 8 opens for typing only when box 7 is ticked. In a read-only window both stay
        // closed, whatever the box says.
        const bool byHand = Ch1[7]->isChecked();
        Text1[8]->setEnabled(byHand && !EdReadOnly);
        Label1[8]->setEnabled(byHand);
        Ch1[7]->setEnabled(!EdReadOnly);
        Label1[7]->setEnabled(!EdReadOnly);
    });
    SkipOnError([&] { EdName = book->Cm1[0]->currentText(); });
    return true;
}

// Presets for a new student; kindRules calls it for SprID 0 alone. It needs the students' book
// open, as the entry chosen there fills field 3.
bool frmSD1::studentRules() {
    SkipOnError([&] {
        const QDate datr = WorkingDate(QDate());
        // Starts fifteen years before the working date: 1 September 2024 would give 1 September
        // 2009.
        DT1[6]->setDateTime(QDateTime(datr.addYears(-15), QTime(0, 0)));
    });
    frmSPRAV* book = openBook(Term(QStringLiteral("Студенты")));
    if (!book) {
        unloadWindow();
        return false;
    }
    SkipOnError([&] {
        const int p = book->Cm1[0]->currentIndex();
        Cm1[3]->setCurrentIndex(p);
        Tag[3] = QString::number(p);
    });
    SkipOnError([&] {
        // Both lists start at their first entry, and Tag gets the same position, so these presets
        // match the remembered values.
        Cm1[4]->setCurrentIndex(0);
        Tag[4] = QStringLiteral("0");
        Cm1[5]->setCurrentIndex(0);
        Tag[5] = QStringLiteral("0");
    });
    return true;
}

// ---- Installing ----

void InstallRecordEditor() {
    // The rules are installed before the hook that opens editors, so no editor is opened through
    // it without them.
    InstallRecordRules();
    frmSPRAV::hooks().editor = [] {
        frmSD1 editor(QApplication::activeWindow());
        // The constructor has already loaded the row; if that unloaded the window, the user has
        // had any message due and nothing is shown.
        if (editor.unloaded()) return;
        ui::ShowModal(&editor);
    };
}
